/*
 * Drives the document window through its widgets, found by object name, and checks the generated
 * page, what the view shows and every text raised through Dialogs. Each test writes the record's
 * setup fields, starts Velmora and clicks btn5 to open the window, then chooses a kind, generates
 * with xpbtn1 and reads py1.html back. The tests also cover the template database piyu.dat: how it
 * is found in the working and program folders, what happens when it is missing or locked by
 * another process, and how grade and date pick its templates. The last tests cover saving and
 * printing, and the help link handed to the desktop.
 */
#include "docgen/DocumentWindow.h"

#include "TemplateSource.h"
#include "docgen/DocumentExport.h"
#include "engine/WorkDocument.h"
#include "platform/PageView.h"
#include "ui/common/Dialogs.h"
#include "ui/common/Fonts.h"
#include "ui/common/UiGuard.h"

#include "support/TestSupport.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using TestSupport::gbk;

namespace {

// Stands in for the desktop: records the files it is asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // The URLs in the order the handler received them.
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

} // namespace

class DocumentWindowTest : public WindowFixture
{
protected:
    // Fields edt1 to edt8 carry the same keys as the setup section written in writeFields.
    QLineEdit* field(int number) { return find<QLineEdit>(QStringLiteral("edt%1").arg(number)); }
    QComboBox* kindBox() { return find<QComboBox>(QStringLiteral("cbb1")); }
    PageView* pageView() { return find<PageView>(QStringLiteral("wb1")); }
    QString resultPage() const { return filePath(QStringLiteral("py1.html")); }
    // Starts Velmora and opens the document window, which is built then.
    void startAndOpen()
    {
        // The window is built only when btn5 opens it, so find calls are valid only after this.
        start();
        clickButton(QStringLiteral("btn5"));
    }

    void writeFields()
    {
        // Field order is teacher, grade, class, boys, girls, class size, school and subject, as
        // the expected texts show: 21 and 19 appear as boys and girls, 40 as the whole class.
        writeRecord(QStringLiteral("[setup]\r\nedt1=王芳\r\nedt2=七年级\r\nedt3=2班\r\nedt4=21\r\nedt5=19\r\n"
                                   "edt6=40\r\nedt7=实验中学\r\nedt8=语文\r\n"));
    }
    void typeChinese(QWidget* widget, const QString& text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(widget, &event);
    }
    void chooseKind(const QString& kind)
    {
        QLineEdit* editor = kindBox()->lineEdit();
        // Selecting all and pressing Delete empties the edit, so the kind typed next replaces the
        // old one; with an empty kind the box is simply left empty.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        typeChinese(editor, kind);
    }
    void generate()
    {
        auto* button = find<QPushButton>(QStringLiteral("xpbtn1"));
        // Clicks the centre so the press lands inside the button's rectangle.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // What the fixture's plan template gives with the fields of writeFields().
    QByteArray expectedPlanPage(const QString& date) const
    {
        // The first template of the fixture's directory is the plan; value(0) gives a default
        // template if the directory reads empty.
        const WorkDocument::Template plan =
            TemplateSource::readDirectory(QStringLiteral(VELMORA_FIXTURE_TEMPLATES)).value(0);
        // The arguments are the field values in edt order, the kind, the template's title and
        // body, and the date, exactly what the window should pass for writeFields.
        return WorkDocument::pageBytes(
            {{QStringLiteral("王芳"), QStringLiteral("七年级"), QStringLiteral("2班"), QStringLiteral("21"),
              QStringLiteral("19"), QStringLiteral("40"), QStringLiteral("实验中学"), QStringLiteral("语文")},
             QStringLiteral("班级工作计划"),
             plan.title,
             plan.body,
             date});
    }
};

TEST_F(DocumentWindowTest, creationFillsTheFieldsAndOffersTheSixKinds)
{
    writeFields();
    startAndOpen();
    // Starting with the database present raises no message at all.
    EXPECT_TRUE(Dialogs::takeShownTexts().isEmpty());
    EXPECT_EQ(find<QWidget>(QStringLiteral("TForm7"))->windowTitle(),
              QStringLiteral("班主任工作文案随机生成"));
    EXPECT_EQ(field(1)->text(), QStringLiteral("王芳"));
    EXPECT_EQ(field(8)->text(), QStringLiteral("语文"));
    EXPECT_TRUE(kindBox()->isEditable());
    QStringList kinds;
    for (int i = 0; i < kindBox()->count(); ++i)
        kinds.append(kindBox()->itemText(i));
    // The editable box offers exactly WorkDocument::kKinds in order and starts on the plan kind.
    EXPECT_EQ(kinds, QStringList(WorkDocument::kKinds.begin(), WorkDocument::kKinds.end()));
    EXPECT_EQ(kindBox()->currentText(), QStringLiteral("班级工作计划"));
}

TEST_F(DocumentWindowTest, generationWritesThePageWithTheOutputDialogsDateAndShowsItReadable)
{
    writeFields();
    startAndOpen();
    // btn4 reveals the output settings holding the date field suiEdit2.
    clickButton(QStringLiteral("btn4"));
    auto* date = find<QLineEdit>(QStringLiteral("suiEdit2"));
    date->clear();
    QTest::keyClicks(date, QStringLiteral("2021"));
    typeChinese(date, QStringLiteral("年3月5日"));
    generate();

    EXPECT_TRUE(Dialogs::takeShownTexts().isEmpty());
    // Byte equality checks both the text and the encoding of the page file against
    // WorkDocument::pageBytes.
    EXPECT_EQ(TestSupport::readFile(resultPage()), expectedPlanPage(QStringLiteral("2021年3月5日")));
    EXPECT_EQ(pageView()->source(), QUrl::fromLocalFile(resultPage()));
    const QString shown = pageView()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("实验中学七年级2班班级工作计划"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("A老师的班级工作计划"))) << "the title keeps its letters";
    EXPECT_TRUE(shown.contains(QStringLiteral("本学期我担任实验中学七年级2班的班主任，全班40人")));
    EXPECT_TRUE(shown.contains(QStringLiteral("2021年3月5日")));

    // The next generation's page replaces the shown one, also at the same path.
    chooseKind(QStringLiteral("家长会"));
    generate();
    EXPECT_TRUE(pageView()->toPlainText().contains(QStringLiteral("你们好！我是2班的班主任王芳。")));
}

TEST_F(DocumentWindowTest, shownPageCanBeSelectedAndCopiedWithItsParagraphs)
{
    writeFields();
    startAndOpen();
    generate();
    // Clicking the viewport gives the view focus, so Ctrl+A and Ctrl+C act on the page.
    QTest::mouseClick(pageView()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::keyClick(pageView(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pageView(), Qt::Key_C, Qt::ControlModifier);
    QStringList lines;
    // Lines are trimmed and blank ones dropped, so only the paragraphs and their order are
    // compared, not the spacing between them.
    for (const QString& line : QApplication::clipboard()->text().split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    EXPECT_EQ(lines,
              (QStringList{
                  QStringLiteral("实验中学七年级2班班级工作计划"),
                  QStringLiteral("A老师的班级工作计划"),
                  QStringLiteral("本学期我担任实验中学七年级2班的班主任，全班40人，其中男生21人，女生19人。"),
                  QStringLiteral("我任教语文，会和各科老师一起关心每一个孩子。"),
                  QStringLiteral("王芳"),
                  find<QLineEdit>(QStringLiteral("suiEdit2"))->text(),
              }));
}

TEST_F(DocumentWindowTest, kindWithoutTemplateReportsAndLeavesPageAndViewAlone)
{
    writeFields();
    startAndOpen();
    generate();
    const QByteArray page = TestSupport::readFile(resultPage());
    const QString shown = pageView()->toPlainText();

    // Kinds containing quote characters must be matched as plain text: each reports that no
    // template belongs to it and leaves both the page file and the shown text unchanged.
    for (const QString& kind : {QStringLiteral("班会\"设计"), QStringLiteral("\" or \"\"=\"")}) {
        chooseKind(kind);
        generate();
        EXPECT_EQ(Dialogs::takeShownTexts(),
                  QStringList{UiGuard::errorText(
                      QStringLiteral("文案模板库中没有属于“%1”的文案，请换一个文案类别").arg(kind))});
        EXPECT_EQ(TestSupport::readFile(resultPage()), page);
        EXPECT_EQ(pageView()->toPlainText(), shown);
    }
    // An empty kind and a lone wildcard draw from every template.
    for (const QString& kind : {QString(), QStringLiteral("%")}) {
        chooseKind(kind);
        generate();
        EXPECT_TRUE(Dialogs::takeShownTexts().isEmpty());
        // The page heading is school, grade and class followed by the kind, so an empty kind ends
        // it at 2班 and % appears literally; the page file is compared as gbk() bytes.
        EXPECT_TRUE(TestSupport::readFile(resultPage())
                        .contains(gbk(QStringLiteral("实验中学七年级2班%1").arg(kind))));
    }
}

TEST_F(DocumentWindowTest, missingDatabaseIsReportedAtStartAndAtEachGenerationUntilItIsThere)
{
    writeFields();
    const QString database = filePath(QStringLiteral("piyu.dat"));
    const QString kept = filePath(QStringLiteral("kept.dat"));
    // Renaming the database away from the program folder leaves no copy in the working folder
    // either, so the search fails.
    ASSERT_TRUE(QFile::rename(database, kept));
    startAndOpen();
    const QString missing = UiGuard::errorText(
        QStringLiteral("找不到文案模板库 piyu.dat：当前工作文件夹“%1”和程序文件夹“%2”中都没有它")
            .arg(QDir::toNativeSeparators(workingDir()), QDir::toNativeSeparators(programDir())));
    EXPECT_EQ(Dialogs::takeShownTexts(), QStringList{missing});
    EXPECT_EQ(field(7)->text(), QStringLiteral("实验中学")) << "the fields are filled all the same";

    generate();
    EXPECT_EQ(Dialogs::takeShownTexts(), QStringList{missing});
    EXPECT_FALSE(QFile::exists(resultPage()));

    // Putting the file back is enough: the next generation finds it without a restart.
    ASSERT_TRUE(QFile::rename(kept, database));
    generate();
    EXPECT_TRUE(Dialogs::takeShownTexts().isEmpty());
    EXPECT_EQ(TestSupport::readFile(resultPage()),
              expectedPlanPage(find<QLineEdit>(QStringLiteral("suiEdit2"))->text()));
}

TEST_F(DocumentWindowTest, databaseInTheWorkingDirectoryWinsOverTheProgramDirectorys)
{
    writeFields();
    // A copy placed in the working folder holds only this plan, so seeing its body proves it was
    // chosen over the program folder's copy.
    TemplateSource::writeDatabase(QDir(workingDir()).filePath(QStringLiteral("piyu.dat")),
                                  {{QStringLiteral("工作目录里的计划"),
                                    QStringLiteral("A的计划。"),
                                    QStringLiteral("班级工作计划"),
                                    {}}});
    startAndOpen();
    generate();
    EXPECT_TRUE(pageView()->toPlainText().contains(QStringLiteral("王芳的计划。")))
        << pageView()->toPlainText().toStdString();
}

TEST_F(DocumentWindowTest, databaseHeldByAnotherProcessIsReportedAndRetried)
{
    writeFields();
    const QString database = filePath(QStringLiteral("piyu.dat"));
    // Another process holds the program folder's database while Velmora starts.
    TestSupport::ForeignLock other(database);
    ASSERT_TRUE(other.held());
    startAndOpen();
    const QStringList shown = Dialogs::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    // Exactly one message is raised at start, and it says the file is in use by another program.
    EXPECT_TRUE(shown[0].contains(QStringLiteral("正被另一个程序使用"))) << shown[0].toStdString();

    other.release();
    generate();
    EXPECT_TRUE(Dialogs::takeShownTexts().isEmpty());
    EXPECT_TRUE(QFile::exists(resultPage()));
    // After a successful generation the database stays open, so another process can no longer lock
    // it.
    EXPECT_FALSE(TestSupport::anotherProcessCanLock(database)) << "now Velmora holds it";
}

TEST_F(DocumentWindowTest, readOnlyProgramDirectoryReportsThePageItCannotCreate)
{
    writeFields();
    TestSupport::writeFile(filePath(QStringLiteral("py.html")),
                           gbk(QStringLiteral("<html><p>欢迎使用文案生成</p></html>")));
    startAndOpen();
    EXPECT_TRUE(pageView()->toPlainText().contains(QStringLiteral("欢迎使用文案生成")))
        << "a GBK page reads right";
    if (!TestSupport::makeImmutable(programDir(), true))
        GTEST_SKIP() << "file system without the immutable attribute";
    // The guard clears the immutable attribute even when an assertion fails, so the fixture can
    // clean up the folder.
    const auto writable = qScopeGuard([&] { TestSupport::makeImmutable(programDir(), false); });
    generate();
    const QStringList shown = Dialogs::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(
        shown[0].startsWith(QStringLiteral("无法写入文件“%1”：").arg(QDir::toNativeSeparators(resultPage()))))
        << shown[0].toStdString();
    // After the failed write the view keeps showing the welcome page instead of the result page.
    EXPECT_EQ(pageView()->source(), QUrl::fromLocalFile(filePath(QStringLiteral("py.html"))));
}

TEST_F(DocumentWindowTest, gradeDecidesTheTemplatesDrawnAndAnotherDrawShowsAnotherDocument)
{
    // Seventh grade should match only the junior high templates, never the lower primary one.
    writeFields(); // 七年级
    const auto plan = [](const QString& title, QList<TemplateFit::Stage> stages) {
        return WorkDocument::Template{title,
                                      QStringLiteral("GBC的计划。"),
                                      QStringLiteral("班级工作计划"),
                                      {std::move(stages), std::nullopt}};
    };
    TemplateSource::writeDatabase(QDir(workingDir()).filePath(QStringLiteral("piyu.dat")),
                                  {plan(QStringLiteral("初中计划甲"), {TemplateFit::Stage::JuniorHigh}),
                                   plan(QStringLiteral("小学计划"), {TemplateFit::Stage::LowerPrimary}),
                                   plan(QStringLiteral("初中计划乙"), {TemplateFit::Stage::JuniorHigh})});
    startAndOpen();
    QStringList shown;
    for (int i = 0; i < 12; ++i) {
        generate();
        const QString page = pageView()->toPlainText();
        // Each page is reduced to a marker, or kept whole so that a failure message shows what was
        // drawn.
        shown.append(page.contains(QStringLiteral("初中计划甲"))   ? QStringLiteral("甲")
                     : page.contains(QStringLiteral("初中计划乙")) ? QStringLiteral("乙")
                                                                   : page);
    }
    for (int i = 0; i < shown.size(); ++i) {
        ASSERT_TRUE(shown[i] == QStringLiteral("甲") || shown[i] == QStringLiteral("乙"))
            << shown[i].toStdString();
        if (i > 0) {
            // With two fitting templates and no repeat of the one just shown, the draws must
            // alternate.
            EXPECT_NE(shown[i], shown[i - 1]) << "draw " << i << " repeated the document just shown";
        }
    }
}

TEST_F(DocumentWindowTest, dateOfTheDocumentDecidesTheTerm)
{
    writeFields();
    const auto plan = [](const QString& title, TemplateFit::Term term) {
        // Each template fits any stage and only one term.
        return WorkDocument::Template{
            title, QStringLiteral("GBC的计划。"), QStringLiteral("班级工作计划"), {{}, term}};
    };
    TemplateSource::writeDatabase(QDir(workingDir()).filePath(QStringLiteral("piyu.dat")),
                                  {plan(QStringLiteral("秋季计划"), TemplateFit::Term::Autumn),
                                   plan(QStringLiteral("春季计划"), TemplateFit::Term::Spring)});
    startAndOpen();
    clickButton(QStringLiteral("btn4"));
    auto* date = find<QLineEdit>(QStringLiteral("suiEdit2"));
    struct Case
    {
        QString date;
        QString title;
    };
    // January 18 counts as the autumn term, February 20 as spring and September 1 as autumn again.
    const Case cases[] = {
        {QStringLiteral("2027年1月18日"), QStringLiteral("秋季计划")},
        {QStringLiteral("2027年2月20日"), QStringLiteral("春季计划")},
        {QStringLiteral("2027年9月1日"), QStringLiteral("秋季计划")},
    };
    for (const Case& c : cases) {
        date->clear();
        typeChinese(date, c.date);
        // With one fitting template per term, every one of three draws must show it.
        for (int i = 0; i < 3; ++i) {
            generate();
            EXPECT_TRUE(pageView()->toPlainText().contains(c.title)) << c.date.toStdString();
        }
    }
}

TEST_F(DocumentWindowTest, emptyFieldThatTheDrawnTemplateUsesIsAskedAboutFirst)
{
    // The record leaves out edt4 and edt5, the two fields the plan template's boys and girls
    // figures use.
    writeRecord(
        QStringLiteral("[setup]\r\nedt1=王芳\r\nedt2=七年级\r\nedt3=2班\r\nedt6=40\r\nedt7=实验中学\r\n"
                       "edt8=语文\r\n"));
    startAndOpen();
    // The next question is answered No.
    Dialogs::setNextAnswer(false);
    generate();
    EXPECT_EQ(Dialogs::takeShownTexts(),
              QStringList{QStringLiteral("以下栏目为空：班男生数、班女生数，仍然生成吗？")});
    EXPECT_FALSE(QFile::exists(resultPage())) << "No generates nothing";
    // Save stays disabled because no document has been generated yet.
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("xpbtn2"))->isEnabled());

    Dialogs::setNextAnswer(true);
    generate();
    Dialogs::takeShownTexts();
    // With Yes the empty fields come out as nothing, leaving 男生人 and 女生人.
    EXPECT_TRUE(pageView()->toPlainText().contains(QStringLiteral("其中男生人，女生人。")));
}

TEST_F(DocumentWindowTest, shownDocumentIsSavedInTheFormatOfTheTypedSuffixAndPrinted)
{
    writeFields();
    // The class letter H is kept as it is, and <实验> must stay text rather than markup in every
    // format.
    writeRecord(QStringLiteral("[setup]\r\nedt1=王芳\r\nedt2=七年级\r\nedt3=H班\r\nedt4=21\r\nedt5=19\r\n"
                               "edt6=40\r\nedt7=<实验>中学\r\nedt8=语文\r\n"));
    startAndOpen();
    auto* save = find<QPushButton>(QStringLiteral("xpbtn2"));
    auto* print = find<QPushButton>(QStringLiteral("xpbtn3"));
    EXPECT_EQ(save->text(), QStringLiteral("保存文档(&S)"));
    EXPECT_EQ(print->text(), QStringLiteral("打印(&P)"));
    EXPECT_FALSE(save->isEnabled()) << "nothing to save before the first document";
    generate();
    const QString date = find<QLineEdit>(QStringLiteral("suiEdit2"))->text();
    const QString first =
        QStringLiteral("本学期我担任<实验>中学七年级H班的班主任，全班40人，其中男生21人，女生19人。");
    EXPECT_TRUE(pageView()->toPlainText().contains(first)) << "the class stays H班 and <实验> is text";

    struct Case
    {
        QString typed;
        QString filter;
        QString written;
    };
    const QStringList filters = DocumentExport::filters();
    // A typed suffix decides the format over the filter, and a name without a suffix takes the
    // filter's: filters[0] gives .odt and filters[1] gives .txt, so 计划.ODT under the text filter
    // is still written as a zip.
    const Case cases[] = {
        {QStringLiteral("计划.txt"), filters[0], QStringLiteral("计划.txt")},
        {QStringLiteral("计划一"), filters[1], QStringLiteral("计划一.txt")},
        {QStringLiteral("计划二"), filters[0], QStringLiteral("计划二.odt")},
        {QStringLiteral("计划.ODT"), filters[1], QStringLiteral("计划.ODT")},
    };
    for (const Case& c : cases) {
        Dialogs::setNextFileAnswer(filePath(c.typed), c.filter);
        click(save);
        EXPECT_EQ(Dialogs::takeShownTexts(),
                  (QStringList{QStringLiteral("保存文档"),
                               QStringLiteral("文案已保存到文件：\n%1")
                                   .arg(QDir::toNativeSeparators(filePath(c.written)))}));
    }
    const QString text =
        QStringLiteral("<实验>中学七年级H班班级工作计划\r\nA老师的班级工作计划\r\n\r\n") + first +
        QStringLiteral("\r\n\r\n我任教语文，会和各科老师一起关心每一个孩子。\r\n\r\n王芳\r\n") + date +
        QStringLiteral("\r\n");
    // The text file is UTF-8 with a byte order mark, CRLF line ends and a blank line between
    // paragraphs.
    EXPECT_EQ(TestSupport::readFile(filePath(QStringLiteral("计划.txt"))), "\xEF\xBB\xBF" + text.toUtf8());
    EXPECT_EQ(TestSupport::readFile(filePath(QStringLiteral("计划一.txt"))), "\xEF\xBB\xBF" + text.toUtf8());
    const QString content = QString::fromUtf8(
        TestSupport::zipEntry(filePath(QStringLiteral("计划二.odt")), QStringLiteral("content.xml")));
    EXPECT_TRUE(content.contains(first.toHtmlEscaped())) << content.toStdString();
    // The ODT body uses the first family of the document font at size 12, and the title is given
    // 18pt for both Latin and Asian text.
    EXPECT_TRUE(content.contains(QStringLiteral("fo:font-family=\"%1\"")
                                     .arg(Fonts::documentFont(Fonts::kSong, 12).families().value(0))))
        << "the page's face";
    EXPECT_TRUE(content.contains(QStringLiteral("fo:font-size=\"18pt\""))) << "the title keeps its size";
    EXPECT_TRUE(content.contains(QStringLiteral("style:font-size-asian=\"18pt\""))) << "in Chinese too";
    EXPECT_TRUE(TestSupport::readFile(filePath(QStringLiteral("计划.ODT"))).startsWith("PK"));

    // The answer is a PDF path, so printing writes the pages to that file for the test to read.
    Dialogs::setNextAnswer(filePath(QStringLiteral("打印.pdf")));
    click(print);
    const QString printed = TestSupport::printedPdfPages(filePath(QStringLiteral("打印.pdf"))).join(u'\n');
    for (const QString& line : {QStringLiteral("A老师的班级工作计划"), QStringLiteral("王芳"), date})
        EXPECT_TRUE(printed.contains(line)) << printed.toStdString();
}

TEST_F(DocumentWindowTest, moreDocumentsLinkOpensTheHelpBesideTheProgram)
{
    startAndOpen();
    UrlRecorder desktop;
    // Every file URL the window opens now reaches the recorder instead of the desktop; the guard
    // unsets the handler so later tests get the default back.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
    auto* link = find<QLabel>(QStringLiteral("MLabel1"));
    EXPECT_EQ(link->text().contains(QStringLiteral("更多协助文案……")), true);
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    // The link opens velmora-help.html in the program folder exactly once.
    EXPECT_EQ(desktop.opened,
              QList<QUrl>{QUrl::fromLocalFile(filePath(QStringLiteral("velmora-help.html")))});
    // A desktop without a browser opens nothing, so the window says where the page is.
    EXPECT_TRUE(find<QLabel>(QStringLiteral("lblHelpLocation"))
                    ->text()
                    .contains(QDir::toNativeSeparators(filePath(QStringLiteral("velmora-help.html")))));
}

#include "DocumentWindowTest.moc"
