/*
 * UI tests for the student-comment output dialog (TForm4). They cover the select-all toggle, the
 * roster snapshot taken when the dialog is shown, the text, PDF and other file outputs, the
 * signature and date closing, refusals, replace and failure messages, printing to a PDF file, the
 * print layout dialog and comments that overflow their boxes. Answers for the next file, print or
 * choice prompt are queued through Dialogs before the click that asks for them.
 * Dialogs::takeShownTexts drains the messages shown so far, so each test drains first, then acts,
 * then compares.
 */
#include "support/TestSupport.h"
#include "support/WindowFixture.h"

#include "output/OutputFormat.h"
#include "store/record/PrintLayout.h"
#include "store/record/RecordFile.h"
#include "ui/common/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

using TestSupport::readFile;

namespace {
// The UTF-8 byte order mark that every text-file output must begin with.
const QByteArray kBom = QByteArrayLiteral("\xEF\xBB\xBF");
const QString kRefusal = QStringLiteral("请先选择需要输出的学生。");
} // namespace

// A class of four: a comment with a line break, a name with a rare character, a student never
// commented on and one whose comment was stored without the name prefix.
class OutputDialogTest : public WindowFixture
{
protected:
    // The record lists four students and a teacher. Comments are written after the record and
    // before start(), so the main window loads them.
    void SetUp() override
    {
        WindowFixture::SetUp();
        // The second name holds a character outside the Basic Multilingual Plane, which a QString
        // stores as a UTF-16 surrogate pair.
        writeRecord(QStringLiteral("[md]\r\nmd=张三 王𠀾 赵六 孙七\r\n[setup]\r\nteacher=王老师\r\n"));
        const RecordFile record(recordPath());
        record.write(RecordFile::kCommentSection, QStringLiteral("张三"),
                     QStringLiteral("张三：上课认真。\n作业按时完成。"));
        record.write(RecordFile::kCommentSection, QStringLiteral("王𠀾"), QStringLiteral("王𠀾：乐于助人。"));
        record.write(RecordFile::kCommentSection, QStringLiteral("孙七"), QStringLiteral("积极发言。"));
        start();
    }

    QDialog* dialog() { return find<QDialog>(QStringLiteral("TForm4")); }
    // The dialog's controls; other windows use some of the same names.
    template <typename T> T* control(const char* name)
    {
        // Searches only inside the output dialog; a missing control is reported and null is
        // returned.
        T* widget = dialog()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << "no control named " << name;
        return widget;
    }
    QListWidget* outputList() { return control<QListWidget>("suiListBox1"); }
    template <typename T = QPushButton> void click(const char* name)
    {
        QTest::mouseClick(control<T>(name), Qt::LeftButton);
    }
    void openDialog()
    {
        // The main window's "输出学生评语"
        QTest::mouseClick(
            find<QWidget>(QStringLiteral("pnl1"))->findChild<QPushButton*>(QStringLiteral("btn4")),
            Qt::LeftButton);
        // An ASSERT here only leaves this helper; the test goes on after a failure.
        ASSERT_TRUE(dialog()->isVisible());
    }
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        WindowFixture::clickRow(outputList(), row, modifiers);
    }
    QStringList rows() { return rowTexts(outputList()); }
    QStringList selectedNames() { return selectedRowTexts(outputList()); }
    // Drops the "(&A)" mnemonic suffix so that captions compare as plain text.
    QString toggleCaption() { return control<QPushButton>("btn1")->text().remove(QStringLiteral("(&A)")); }
    // Chinese arrives from the input method as committed text; it replaces the box's whole text.
    void retype(const char* lineEdit, const QString& text)
    {
        auto* edit = control<QLineEdit>(lineEdit);
        edit->setFocus();
        // Ctrl+A selects all, so the committed string replaces the box's text instead of adding to
        // it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(edit, &event);
    }
    // Presses "输出文件" and answers the save dialog with `typed` under the filter of `format`.
    void outputToFile(const QString& typed, OutputFormat format = OutputFormat::Text)
    {
        // The filter is chosen by the format's position in filters(), so the OutputFormat order
        // must match the filter list.
        Dialogs::setNextFileAnswer(typed, OutputFormats::filters().at(static_cast<int>(format)));
        click("btn2");
    }
};

TEST_F(OutputDialogTest, toggleFollowsItsOwnCaptionAcrossShowings)
{
    openDialog();
    EXPECT_EQ(toggleCaption(), QStringLiteral("全部选择"));
    click("btn1");
    EXPECT_EQ(selectedNames(), rows());
    EXPECT_EQ(toggleCaption(), QStringLiteral("全部不选"));
    click("btn1");
    EXPECT_TRUE(selectedNames().isEmpty());
    EXPECT_EQ(toggleCaption(), QStringLiteral("全部选择"));

    // All students are left selected when the dialog is closed. Reopening clears the selection but
    // keeps the "全部不选" caption, so the next click follows the caption, selects nothing, and flips
    // the caption back.
    click("btn1");
    click("btn4"); // "返回软件"
    EXPECT_FALSE(dialog()->isVisible());
    openDialog();
    EXPECT_TRUE(selectedNames().isEmpty());
    EXPECT_EQ(toggleCaption(), QStringLiteral("全部不选"));
    click("btn1");
    EXPECT_TRUE(selectedNames().isEmpty());
    EXPECT_EQ(toggleCaption(), QStringLiteral("全部选择"));
}

TEST_F(OutputDialogTest, showingTakesTheStudentListOfThatMoment)
{
    openDialog();
    const QStringList roster = {QStringLiteral("张三"), QStringLiteral("王𠀾"), QStringLiteral("赵六"),
                                QStringLiteral("孙七")};
    EXPECT_EQ(rows(), roster);
    clickRow(1);

    // Swaps the main window's roster for two new names while the dialog is open.
    window().replaceRoster({{QStringLiteral("甲"), {}, {}}, {QStringLiteral("乙"), {}, {}}});
    EXPECT_EQ(rows(), roster) << "an open dialog keeps the names it was shown with";
    EXPECT_EQ(selectedNames(), QStringList{QStringLiteral("王𠀾")});

    // Closing through the close box, like "返回软件", lets the next showing read the roster anew with
    // nothing selected.
    dialog()->close(); // the close box
    EXPECT_FALSE(dialog()->isVisible());
    openDialog();
    EXPECT_EQ(rows(), QStringList({QStringLiteral("甲"), QStringLiteral("乙")}));
    EXPECT_TRUE(selectedNames().isEmpty());
}

TEST_F(OutputDialogTest, textFileHoldsTheChosenInListOrderWithTheirCommentsOfNow)
{
    openDialog();
    // Rows 3, 0 and 2 are clicked in that order, yet the file lists them in list order 0, 2, 3.
    clickRow(3);
    clickRow(0, Qt::ControlModifier);
    clickRow(2, Qt::ControlModifier);
    // The teacher goes on writing 张三's comment in the main window while the dialog is open.
    auto* students = find<QListWidget>(QStringLiteral("suiListBox2"));
    // Selects the first student in the main window, so the committed text below goes to that
    // student's comment in the editor.
    QTest::mouseClick(students->viewport(), Qt::LeftButton, {},
                      students->visualItemRect(students->item(0)).center());
    QInputMethodEvent event;
    event.setCommitString(QStringLiteral("很好。"));
    QApplication::sendEvent(find<QPlainTextEdit>(QStringLiteral("suiMemo1")), &event);

    Dialogs::takeShownTexts();
    // No suffix is typed, so ".txt" from the text filter is added.
    outputToFile(filePath(QStringLiteral("学生评语")));
    const QString written = filePath(QStringLiteral("学生评语.txt"));
    EXPECT_EQ(readFile(written).left(3), kBom);
    // Each entry ends with CRLF and a blank line. A student without a comment is written as the
    // name and a colon, and a stored comment without the name prefix gets one. The teacher's line
    // and the date from suiEdit2 close the file.
    EXPECT_EQ(QString::fromUtf8(readFile(written).mid(3)),
              QStringLiteral(
                  "张三：上课认真。\r\n作业按时完成。很好。\r\n\r\n赵六：\r\n\r\n孙七：积极发言。\r\n\r\n"
                  "班主任：王老师\r\n%1\r\n")
                  .arg(control<QLineEdit>("suiEdit2")->text()));
    // Two messages are shown: the title and the written path in native separators.
    EXPECT_EQ(
        Dialogs::takeShownTexts(),
        QStringList({QStringLiteral("输出评语"),
                     QStringLiteral("学生评语已输出到文件：\n%1").arg(QDir::toNativeSeparators(written))}));
}

TEST_F(OutputDialogTest, signatureAndDateGoWithTheOutputAsChecked)
{
    openDialog();
    EXPECT_TRUE(control<QCheckBox>("suiCheckBox1")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("suiCheckBox2")->isChecked());
    EXPECT_EQ(control<QLineEdit>("suiEdit1")->text(), QStringLiteral("王老师"));
    // The default date has a four-digit year and a month and day without leading zeros.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}年[1-9]\\d?月[1-9]\\d?日$"))
                    .match(control<QLineEdit>("suiEdit2")->text())
                    .hasMatch());
    retype("suiEdit1", QStringLiteral("李𠀾"));
    retype("suiEdit2", QStringLiteral("2025年1月9日"));
    clickRow(1);

    struct Case
    {
        const char* uncheck; // the check box clicked before this output, or nullptr
        QString closing;
    };
    // The cases build on each other: the signature is unchecked for the second file and stays
    // unchecked for the third. With both boxes unchecked, nothing follows the comment.
    const Case cases[] = {
        {nullptr, QStringLiteral("\r\n班主任：李𠀾\r\n2025年1月9日\r\n")},
        {"suiCheckBox1", QStringLiteral("\r\n2025年1月9日\r\n")},
        {"suiCheckBox2", QString()},
    };
    int file = 0;
    for (const Case& c : cases) {
        if (c.uncheck)
            click<QCheckBox>(c.uncheck);
        // ++file numbers the outputs 评语1.txt to 评语3.txt, one per case.
        const QString path = filePath(QStringLiteral("评语%1.txt").arg(++file));
        outputToFile(path);
        EXPECT_EQ(readFile(path), kBom + (QStringLiteral("王𠀾：乐于助人。\r\n") + c.closing).toUtf8())
            << file;
    }
}

TEST_F(OutputDialogTest, nothingChosenIsRefusedAndNothingIsWritten)
{
    openDialog();
    Dialogs::takeShownTexts();
    const QString path = filePath(QStringLiteral("评语.txt"));
    // Had the refusal not come first, these answers would have written the files.
    Dialogs::setNextFileAnswer(path, OutputFormats::filters().constFirst());
    click("btn2");
    Dialogs::setNextAnswer(filePath(QStringLiteral("打印.pdf")));
    click("btn3");
    EXPECT_EQ(Dialogs::takeShownTexts(), QStringList({kRefusal, kRefusal}));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(filePath(QStringLiteral("打印.pdf"))));
}

TEST_F(OutputDialogTest, chosenFilterOrTypedSuffixDecidesTheFormat)
{
    openDialog();
    // Selects everyone, so each format has the same content to write.
    click("btn1");
    struct Case
    {
        QString typed;
        OutputFormat filter;
        QString written;
        QByteArray start;
    };
    // A name without a suffix takes the filter's suffix, while a typed known suffix wins over the
    // filter, in either letter case, and is kept as typed. The expected starts are the ZIP
    // signature "PK" for the workbook and OpenDocument files, "%PDF", and the BOM for text.
    const Case cases[] = {
        {QStringLiteral("评语"), OutputFormat::Workbook, QStringLiteral("评语.xlsx"), "PK"},
        {QStringLiteral("评语"), OutputFormat::OpenDocument, QStringLiteral("评语.odt"), "PK"},
        {QStringLiteral("评语.pdf"), OutputFormat::Text, QStringLiteral("评语.pdf"), "%PDF"},
        {QStringLiteral("评语.TXT"), OutputFormat::Pdf, QStringLiteral("评语.TXT"), kBom},
    };
    for (const Case& c : cases) {
        outputToFile(filePath(c.typed), c.filter);
        EXPECT_TRUE(readFile(filePath(c.written)).startsWith(c.start)) << c.written.toStdString();
    }
    // Exactly four files match, so no output left a second file beside the one it was meant to
    // write.
    EXPECT_EQ(QDir(programDir()).entryList({QStringLiteral("评语*")}, QDir::Files).size(), 4);
}

TEST_F(OutputDialogTest, replacingAFileAsksAboutThePathReallyWritten)
{
    openDialog();
    clickRow(1);
    // "评语.doc" is no format of ours, so "评语.doc.txt" is written: that is the file to ask about.
    const QString written = filePath(QStringLiteral("评语.doc.txt"));
    TestSupport::writeFile(written, "old");
    TestSupport::writeFile(filePath(QStringLiteral("评语.doc")), "untouched");
    Dialogs::takeShownTexts();
    const QString question =
        QStringLiteral("文件“%1”已经存在，要替换它吗？").arg(QDir::toNativeSeparators(written));

    // Each call queues the save answer and the reply to the replace question, then clicks output.
    const auto outputAnswering = [&](bool replace) {
        Dialogs::setNextFileAnswer(filePath(QStringLiteral("评语.doc")),
                                   OutputFormats::filters().constFirst());
        Dialogs::setNextAnswer(replace);
        click("btn2");
    };
    // Declining leaves the old file as it was.
    outputAnswering(false);
    EXPECT_EQ(Dialogs::takeShownTexts(), QStringList({QStringLiteral("输出评语"), question}));
    EXPECT_EQ(readFile(written), QByteArray("old"));

    outputAnswering(true);
    // After replacing, further messages may follow, so only the first two are compared.
    EXPECT_EQ(Dialogs::takeShownTexts().mid(0, 2), QStringList({QStringLiteral("输出评语"), question}));
    EXPECT_EQ(readFile(written), kBom + QStringLiteral("王𠀾：乐于助人。\r\n\r\n班主任：王老师\r\n%1\r\n")
                                            .arg(control<QLineEdit>("suiEdit2")->text())
                                            .toUtf8());
    // The file with the typed name is never touched; only the name with ".txt" added is written.
    EXPECT_EQ(readFile(filePath(QStringLiteral("评语.doc"))), QByteArray("untouched"));
}

TEST_F(OutputDialogTest, fileThatCannotBeCreatedIsReportedWithTheReason)
{
    openDialog();
    click("btn1");
    Dialogs::takeShownTexts();
    // The folder does not exist, so the file cannot be created.
    const QString path = filePath(QStringLiteral("不存在/评语.txt"));
    outputToFile(path);
    const QStringList shown = Dialogs::takeShownTexts();
    // Checked with ASSERT so that shown[1] is never read from a shorter list.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1],
              QStringLiteral("无法写入文件“%1”：所在的文件夹不存在。").arg(QDir::toNativeSeparators(path)));
    EXPECT_FALSE(QFile::exists(path));
}

// Printing goes through the print preview; printed to a PDF file (Qt's print-to-file, as on a PC
// without a printer), the strips of the chosen students are the very PDF "输出文件" writes, whose text
// copies out as written.
TEST_F(OutputDialogTest, printingToAPdfFileWritesThePdfOfTheFileOutput)
{
    openDialog();
    clickRow(0);
    clickRow(1, Qt::ControlModifier);
    clickRow(3, Qt::ControlModifier);
    const QString printed = filePath(QStringLiteral("打印.pdf"));
    // The print preview takes this path as its print-to-file target.
    Dialogs::setNextAnswer(printed); // the print preview prints to this file instead
    click("btn3");
    outputToFile(filePath(QStringLiteral("评语.pdf")), OutputFormat::Pdf);

    // Joins the PDF's words in order; line breaks are lost, so the expected text has none.
    const auto wordsOf = [](const QString& pdf) {
        QString words;
        for (const TestSupport::PdfWord& word : TestSupport::pdfWords(pdf))
            words += word.text;
        return words;
    };
    const QString expected =
        QStringLiteral("张三：上课认真。作业按时完成。王𠀾：乐于助人。孙七：积极发言。班主任：王老师") +
        control<QLineEdit>("suiEdit2")->text();
    EXPECT_EQ(wordsOf(filePath(QStringLiteral("评语.pdf"))), expected);
    EXPECT_EQ(wordsOf(printed), expected);
    // Both PDFs must embed the same fonts, not just carry the same text.
    EXPECT_EQ(TestSupport::pdfFontNames(printed),
              TestSupport::pdfFontNames(filePath(QStringLiteral("评语.pdf"))));
}

// The teacher sets the layout once in the output window; it is stored in the record file, shown in
// the window, offered again when set anew and used after the next start.
TEST_F(OutputDialogTest, printLayoutIsSetInTheWindowAndRemembered)
{
    openDialog();
    EXPECT_EQ(
        control<QLabel>("label4")->text(),
        QStringLiteral("打印版式：A4 纸，方框 92×66 毫米，每页 8 条，宋体 10.5 磅，签名和日期印在最后"));
    click("btn5");
    auto* layoutDialog = control<QDialog>("PrintLayoutDialog");
    ASSERT_TRUE(layoutDialog->isVisible());
    EXPECT_EQ(control<QSpinBox>("stripsPerPage")->value(), 8);
    // One step down the paper list; the label check below expects A5.
    QTest::keyClick(control<QComboBox>("paper"), Qt::Key_Down); // A5
    // Selecting all before typing makes the typed text replace the spin box's value instead of
    // adding digits to it.
    const auto type = [](QAbstractSpinBox* box, const QString& text) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    };
    type(control<QSpinBox>("boxWidth"), QStringLiteral("120"));
    type(control<QSpinBox>("boxHeight"), QStringLiteral("60"));
    // The capacity label is recomputed from paper and box size: boxes of 120 × 60 mm on A5 fit at
    // most three.
    EXPECT_EQ(control<QLabel>("capacity")->text(), QStringLiteral("最多 3 条"));
    EXPECT_EQ(control<QSpinBox>("stripsPerPage")->value(), 3) << "a full page stays full";
    QTest::keyClick(control<QComboBox>("fontFace"), Qt::Key_Down); // 楷体
    type(control<QDoubleSpinBox>("pointSize"), QStringLiteral("12"));
    click<QRadioButton>("closingOnEveryStrip");
    click<QPushButton>("saveLayout");
    EXPECT_FALSE(layoutDialog->isVisible());

    const QString summary =
        QStringLiteral("打印版式：A5 纸，方框 120×60 毫米，每页 3 条，楷体 12 磅，签名和日期每条都印");
    EXPECT_EQ(control<QLabel>("label4")->text(), summary);
    // Each choice is stored under [setup] with its own key; the strip choice is stored as
    // "meitiao".
    for (const auto& [key, value] : {std::pair{"dayin.zhizhang", "A5"}, std::pair{"dayin.kuan", "120"},
                                     std::pair{"dayin.gao", "60"}, std::pair{"dayin.meiye", "3"},
                                     std::pair{"dayin.zihao", "12"}, std::pair{"dayin.qianming", "meitiao"}})
        EXPECT_EQ(recordValue(QStringLiteral("setup"), QString::fromLatin1(key)), QString::fromLatin1(value))
            << key;
    EXPECT_EQ(recordValue(QStringLiteral("setup"), QStringLiteral("dayin.ziti")), QStringLiteral("楷体"));

    // After the restart the teacher's name is still stored, so saving the layout kept the other
    // [setup] keys.
    restart();
    EXPECT_EQ(recordValue(QStringLiteral("setup"), QStringLiteral("teacher")), QStringLiteral("王老师"));
    openDialog();
    EXPECT_EQ(control<QLabel>("label4")->text(), summary);
    click("btn5");
    EXPECT_EQ(control<QComboBox>("paper")->currentText(), QStringLiteral("A5"));
    EXPECT_EQ(control<QSpinBox>("boxWidth")->value(), 120);
    EXPECT_EQ(control<QComboBox>("fontFace")->currentText(), QStringLiteral("楷体"));
    EXPECT_TRUE(control<QRadioButton>("closingOnEveryStrip")->isChecked());
    // Cancelling keeps what is stored.
    type(control<QSpinBox>("boxHeight"), QStringLiteral("40"));
    click<QPushButton>("cancelLayout");
    EXPECT_EQ(recordValue(QStringLiteral("setup"), QStringLiteral("dayin.gao")), QStringLiteral("60"));
}

// Comments too long for their boxes are named before anything is printed or written; the teacher
// shrinks the font for those strips or goes back. A comment no size fits stops the output.
TEST_F(OutputDialogTest, overflowingCommentsAreNamedBeforePrintingWithShrinkOrGoBack)
{
    // The long comments are written after start() but before the dialog opens, so the output reads
    // them as they are now.
    const RecordFile record(recordPath());
    const QString long1 =
        QStringLiteral("张三：") + QStringLiteral("该生上课认真听讲，积极思考问题。").repeated(18);
    const QString long2 = QStringLiteral("孙七：") + QStringLiteral("该生热爱集体，团结同学。").repeated(22);
    record.write(RecordFile::kCommentSection, QStringLiteral("张三"), long1);
    record.write(RecordFile::kCommentSection, QStringLiteral("孙七"), long2);
    openDialog();
    click("btn1");
    const QString printed = filePath(QStringLiteral("打印.pdf"));
    // Only the two long comments are named, in list order.
    const QString named = QStringLiteral("以下 2 位学生的评语超出方框：张三、孙七。");
    Dialogs::takeShownTexts();

    // "返回修改": nothing is printed, nor written as a PDF file.
    Dialogs::setNextChoice(1);
    Dialogs::setNextAnswer(printed);
    click("btn3");
    EXPECT_FALSE(QFile::exists(printed));
    // The print answer is still queued after going back.
    ASSERT_TRUE(Dialogs::hasPendingAnswers()) << "the print preview was shown";
    // Takes the leftover answer so that it cannot answer a later dialog.
    Dialogs::message(nullptr, QString(), QString(), Dialogs::Icon::None); // takes the unused answer
    Dialogs::takeShownTexts();
    const auto outputPdfChoosing = [this](int choice) {
        // The last filter is the one the test uses for PDF output here.
        Dialogs::setNextFileAnswer(filePath(QStringLiteral("评语.pdf")),
                                   OutputFormats::filters().constLast());
        Dialogs::setNextChoice(choice);
        click("btn2");
    };
    outputPdfChoosing(1);
    const QStringList asked = Dialogs::takeShownTexts();
    ASSERT_EQ(asked.size(), 2);
    // The message repeats the list of names and then offers to shrink only those two students'
    // font.
    EXPECT_TRUE(asked[1].startsWith(named + QStringLiteral("\n\n可以只把这 2 位学生的字号缩小")))
        << asked[1].toStdString();
    EXPECT_FALSE(QFile::exists(filePath(QStringLiteral("评语.pdf"))));

    // "缩小字号": both come out whole in their boxes.
    outputPdfChoosing(0);
    // Every line lies inside the text area of the box it is drawn in.
    QString inFile;
    const PrintLayout layout;
    // The box padding in millimetres converted to points (72 per inch, 25.4 mm per inch), less 0.5
    // pt of tolerance for glyph bounds.
    const double inset = PrintLayout::kPadding * 72 / 25.4 - 0.5;
    for (const TestSupport::PdfWord& word : TestSupport::pdfWords(filePath(QStringLiteral("评语.pdf")))) {
        inFile += word.text;
        // The default layout has eight strips per page, so the four students fill places 0 to 3.
        // Each word is tested against the box that holds its centre.
        for (int place = 0; place < 4; ++place) {
            const QRectF box(layout.stripBox(place).topLeft() * 72 / 25.4,
                             layout.stripBox(place).size() * 72 / 25.4);
            if (box.contains(word.box.center())) {
                EXPECT_TRUE(box.adjusted(inset, inset, -inset, -inset).contains(word.box))
                    << word.text.toStdString();
            }
        }
    }
    // The text is complete: shrinking shortens no comment.
    EXPECT_TRUE(inFile.startsWith(long1 + QStringLiteral("王𠀾：乐于助人。赵六：") + long2))
        << inFile.toStdString();
    Dialogs::setNextChoice(0);
    Dialogs::setNextAnswer(printed);
    click("btn3");
    // Printing, with shrink chosen again, writes the printed file.
    EXPECT_EQ(TestSupport::pdfGreyPages(printed, 30).size(), 1);

    // No size holds this one: the teacher is told and nothing goes out.
    record.write(RecordFile::kCommentSection, QStringLiteral("孙七"),
                 QStringLiteral("孙七：") + QString(2000, u'好'));
    // The earlier printed file is removed, so the existence check below means something.
    QFile::remove(printed);
    Dialogs::takeShownTexts();
    Dialogs::setNextAnswer(printed);
    click("btn3");
    // A single message names the students, says the comment fails even at 7 points, and offers no
    // choice; nothing is printed.
    EXPECT_EQ(Dialogs::takeShownTexts(),
              QStringList{
                  QStringLiteral("以下 2 位学生的评语超出方框：张三、孙七。\n\n孙七 的评语缩到 7 磅也放不下。"
                                 "请删短评语，或在“打印版式”里放大方框。")});
    EXPECT_FALSE(QFile::exists(printed));
}
