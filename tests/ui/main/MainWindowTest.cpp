/*
 * Tests the main window's start-up, loading, mode switching and shut-down through WindowFixture.
 * Each test writes a record or library files into the program folder, calls start(), and checks
 * widgets found by object name, the message texts collected by Dialogs, and the bytes on disk
 * after close. Dialogs::takeShownTexts returns and empties the collected texts, so a test can
 * count the messages of each phase separately. Further tests cover UiGuard::errorText's full stop,
 * the student list's counts and type-to-find, and where the emblem draws its title.
 */
#include "support/TestSupport.h"
#include "support/WindowFixture.h"

#include "VelmoraBuildInfo.h"
#include "store/library/CommentLibraries.h"
#include "ui/common/Dialogs.h"
#include "ui/common/Fonts.h"
#include "ui/common/UiGuard.h"
#include "ui/main/StudentList.h"
#include "ui/wizard/GenerationWizard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <tuple>

using TestSupport::gbk;

namespace {
// A roster of two in the record's md section, with the CRLF line ends the record files use.
const QString kRosterOfTwo = QStringLiteral("[md]\r\nmd=张三 李四\r\n");
}

class MainWindowTest : public WindowFixture
{
protected:
    QListWidget* studentList() { return find<QListWidget>(QStringLiteral("suiListBox2")); }
    QPlainTextEdit* editor() { return find<QPlainTextEdit>(QStringLiteral("suiMemo1")); }
    bool close()
    {
        // A QCloseEvent starts out accepted and is delivered directly, so a false result means the
        // window's handler ignored it.
        QCloseEvent event;
        QApplication::sendEvent(&window(), &event);
        return event.isAccepted();
    }
};

TEST_F(MainWindowTest, startUpShowsFirstStudentWithNamePrefixAndStoresIt)
{
    writeRecord(kRosterOfTwo + QStringLiteral("[py]\r\n张三=好学生\r\n"));
    // 张三 is stored without his name, so start-up shows and writes back 张三：好学生 with the caret at
    // the end.
    start();
    ASSERT_EQ(studentList()->count(), 2);
    EXPECT_EQ(studentList()->item(1)->text(), QStringLiteral("李四"));
    EXPECT_EQ(window().currentStudent(), QStringLiteral("张三"));
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("张三：好学生"));
    EXPECT_TRUE(editor()->textCursor().atEnd());
    EXPECT_EQ(recordValue(QStringLiteral("py"), QStringLiteral("张三")), QStringLiteral("张三：好学生"));
}

TEST_F(MainWindowTest, commentThatBeginsWithTheNameIsShownUnchangedAndNotWritten)
{
    // All three stored texts begin with the name, with the colon, with other characters, or with
    // text straight after. Each is shown as stored and the record's bytes stay identical.
    for (const QString& stored :
         {QStringLiteral("张三：好学生"), QStringLiteral("张三丰是榜样"), QStringLiteral("张三好学生")}) {
        const QByteArray file =
            gbk(kRosterOfTwo + QStringLiteral("[py]\r\n张三=") + stored + QStringLiteral("\r\n"));
        TestSupport::writeFile(recordPath(), file);
        start();
        EXPECT_EQ(editor()->toPlainText(), stored);
        EXPECT_EQ(TestSupport::readFile(recordPath()), file) << "nothing written";
    }
}

TEST_F(MainWindowTest, singleEntryRosterSelectsNobody)
{
    // A one-name roster and no record file at all: each shows one entry and selects nobody. The
    // empty string marks the no-file case.
    for (const QString& record : {QStringLiteral("[md]\r\nmd=张三\r\n"), QString()}) {
        if (record.isEmpty())
            QFile::remove(recordPath());
        else
            writeRecord(record);
        start();
        EXPECT_EQ(studentList()->count(), 1);
        EXPECT_TRUE(studentList()->selectedItems().isEmpty());
        EXPECT_TRUE(editor()->toPlainText().isEmpty());
    }
    // The loop's last start had no record file, so its single entry is blank.
    EXPECT_EQ(studentList()->item(0)->text(), QString()) << "no roster shows one empty entry";
}

TEST_F(MainWindowTest, withNobodySelectedTheEditorTakesNoTypingUntilAStudentIsChosen)
{
    writeRecord(QStringLiteral("[md]\r\nmd=张三\r\n"));
    start();
    const QByteArray before = TestSupport::readFile(recordPath());
    editor()->setFocus();
    // With nobody selected the typed letters and the library sentence below are both refused, and
    // the record's bytes stay unchanged.
    QTest::keyClicks(editor(), QStringLiteral("abc"));
    // Nor does a library sentence go in.
    auto* library = find<QListWidget>(QStringLiteral("libraryList0"));
    clickRow(library, 0);
    QTest::keyClick(library, Qt::Key_Return);
    EXPECT_TRUE(editor()->toPlainText().isEmpty());
    EXPECT_EQ(editor()->placeholderText(), QStringLiteral("请先在左侧选择学生"));
    // The count label shows 0 together with the 150–220 range.
    EXPECT_EQ(find<QLabel>(QStringLiteral("lblCharacterCount"))->text(),
              QStringLiteral("评语字数：0（150–220）"));
    EXPECT_EQ(TestSupport::readFile(recordPath()), before);

    clickRow(studentList(), 0);
    QTest::keyClicks(editor(), QStringLiteral("abc"));
    // Once 张三 is chosen, typing works and is stored after the name prefix.
    EXPECT_EQ(recordValue(QStringLiteral("py"), QStringLiteral("张三")), QStringLiteral("张三：abc"));

    window().replaceRoster({{QStringLiteral("张三"), {}, {}}, {QStringLiteral("李四"), {}, {}}});
    EXPECT_TRUE(editor()->isReadOnly()) << "a roster confirmed anew leaves nobody selected";
    EXPECT_TRUE(editor()->toPlainText().isEmpty());
}

TEST_F(MainWindowTest, rosterLongerThanTheListCanShowIsReported)
{
    QStringList names;
    // 1003 names: the list stops at 1000, and a single message names the 3 left out.
    for (int i = 0; i < 1003; ++i)
        names.append(QStringLiteral("S%1").arg(i));
    writeRecord(QStringLiteral("[md]\r\nmd=") + names.join(u' ') + QStringLiteral("\r\n"));
    start();
    EXPECT_EQ(studentList()->count(), 1000);
    const QStringList shown = Dialogs::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("其余 3 个学生"))) << shown[0].toStdString();
}

TEST_F(MainWindowTest, recordFileThatIsNoTextIsReportedAndLeftAlone)
{
    // The length is given, so the NUL bytes stay inside the data.
    const QByteArray garbage("\x00\x01\x80\xFF[md]\x00\x9A", 10);
    TestSupport::writeFile(recordPath(), garbage);
    start();
    const QStringList shown = Dialogs::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(recordPath())) << shown[0].toStdString();
    EXPECT_EQ(studentList()->count(), 1);
    // The window still closes. A second message says the signature and text fields were not saved,
    // because the record has been unusable since start-up.
    EXPECT_TRUE(close()) << "the settings cannot be stored, and the window closes all the same";
    EXPECT_EQ(
        Dialogs::takeShownTexts(),
        QStringList{
            QStringLiteral("记录文件“%1”从启动起就无法使用，签名和文案栏目没有保存。").arg(recordPath())});
    EXPECT_EQ(TestSupport::readFile(recordPath()), garbage);
}

TEST_F(MainWindowTest, libraryThatIsNoCleanTextIsReportedOnceAndNotWrittenBack)
{
    // A 100-line library followed by a NUL and "tail". The length of 5 keeps the NUL.
    const QByteArray withNul =
        TestSupport::numberedLibrary(QStringLiteral("期望"), 100) + QByteArray("\0tail", 5);
    TestSupport::writeFile(filePath(QStringLiteral("qiwa.dat")), withNul);
    start();
    const QStringList shown = Dialogs::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(filePath(QStringLiteral("qiwa.dat")))) << shown[0].toStdString();
    EXPECT_TRUE(close());
    // The library is reported only at start-up: closing shows nothing and leaves its bytes as they
    // were.
    EXPECT_TRUE(Dialogs::takeShownTexts().isEmpty());
    EXPECT_EQ(TestSupport::readFile(filePath(QStringLiteral("qiwa.dat"))), withNul);
}

TEST_F(MainWindowTest, sentencesDeletedInsideALibraryAreReportedOnceAtTheNextStart)
{
    start();
    EXPECT_TRUE(Dialogs::takeShownTexts().isEmpty());
    QByteArray edited = TestSupport::numberedLibrary(QStringLiteral("印象"), 102);
    // The 印象5。 line is cut out together with its CRLF, leaving 101 lines.
    edited.remove(edited.indexOf(gbk(QStringLiteral("印象5。"))), gbk(QStringLiteral("印象5。\r\n")).size());
    TestSupport::writeFile(filePath(QStringLiteral("yinx.dat")), edited);
    // The first restart reports the deletion. The second finds nothing new, so it is reported once
    // only.
    restart();
    const QStringList shown = Dialogs::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("评语库“印象”自上次启动以来有句子被删去或插入")))
        << shown[0].toStdString();
    restart();
    EXPECT_TRUE(Dialogs::takeShownTexts().isEmpty());
}

TEST_F(MainWindowTest, firstStartAdoptsTheShippedCopy)
{
    // A dezod.dat in the program folder is taken as the record on first start: it disappears, the
    // record file appears, and its roster is shown.
    TestSupport::writeFile(filePath(QStringLiteral("dezod.dat")),
                           gbk(QStringLiteral("[md]\r\nmd=王五 赵六\r\n")));
    start();
    EXPECT_FALSE(QFile::exists(filePath(QStringLiteral("dezod.dat"))));
    EXPECT_TRUE(QFile::exists(recordPath()));
    EXPECT_EQ(studentList()->item(1)->text(), QStringLiteral("赵六"));
}

TEST_F(MainWindowTest, memberLabelsAndLibrariesAreLoaded)
{
    writeRecord(QStringLiteral("[xs]\r\n1=张三 \r\n9=李四 王五 \r\n"));
    start();
    // The value is read by the dialect's rules: the blank after the last name is dropped.
    EXPECT_EQ(window().wizard()->memberText(1), QStringLiteral("张三"));
    EXPECT_EQ(window().wizard()->memberText(9), QStringLiteral("李四 王五"));
    // Key 5 is absent from the xs section, so its text is empty.
    EXPECT_EQ(window().wizard()->memberText(5), QString());
    auto* duty = find<QListWidget>(QStringLiteral("libraryList5"));
    // The duty library's 40 lines and its tab name 工作 come from the fixture's default files.
    ASSERT_EQ(duty->count(), 40);
    EXPECT_EQ(duty->item(39)->text(), QStringLiteral("工作39。"));
    EXPECT_EQ(find<QTabWidget>(QStringLiteral("PageControl1"))->tabText(5), QStringLiteral("工作"));
}

TEST_F(MainWindowTest, modeSwitchKeepsTabStepStudentAndText)
{
    writeRecord(kRosterOfTwo);
    start();
    auto* tabs = find<QTabWidget>(QStringLiteral("PageControl1"));
    auto* manual = find<QPushButton>(QStringLiteral("btn1"));
    auto* automatic = find<QPushButton>(QStringLiteral("btn2"));
    // Manual mode is where the program starts, and its button shows as checked.
    EXPECT_TRUE(window().isManualMode());
    EXPECT_TRUE(manual->isChecked() && !automatic->isChecked()) << "the active mode's button shows it";
    clickTab(tabs, 3);
    clickRow(studentList(), 1);
    QTest::keyClicks(editor(), QStringLiteral("abc"));

    clickButton(QStringLiteral("btn2"));
    EXPECT_FALSE(window().isManualMode());
    EXPECT_TRUE(automatic->isChecked() && !manual->isChecked());
    // Pressing the active mode's button again keeps that mode.
    clickButton(QStringLiteral("btn2"));
    EXPECT_TRUE(automatic->isChecked()) << "pressing the active mode again keeps it";
    auto* wizard = find<QTabWidget>(QStringLiteral("PageControl2"));
    EXPECT_EQ(wizard->currentIndex(), 0);
    // The wizard's tab 4 must survive the three mode switches below, just as the library's tab 3,
    // the student and the typed text must.
    clickTab(wizard, 4);
    clickButton(QStringLiteral("btn1"));
    clickButton(QStringLiteral("btn2"));
    clickButton(QStringLiteral("btn1"));

    EXPECT_TRUE(window().isManualMode());
    EXPECT_EQ(tabs->currentIndex(), 3);
    EXPECT_EQ(wizard->currentIndex(), 4);
    EXPECT_EQ(window().currentStudent(), QStringLiteral("李四"));
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("李四：abc"));
}

TEST_F(MainWindowTest, modeButtonsShowTheOtherWindows)
{
    start();
    // Each mode button from btn3 to btn6 shows its own window, named in the same order below.
    for (const char* button : {"btn3", "btn4", "btn5", "btn6"})
        clickButton(QString::fromLatin1(button));
    for (const char* name : {"TForm3", "TForm4", "TForm7", "PromoWindow"})
        EXPECT_TRUE(find<QWidget>(QString::fromLatin1(name))->isVisible()) << name;
}

TEST_F(MainWindowTest, aboutWindowShowsTheVersionAndTheDataFolder)
{
    start();
    QTest::mouseClick(find<QPushButton>(QStringLiteral("btn6")), Qt::LeftButton);
    EXPECT_EQ(find<QLabel>(QStringLiteral("versionLabel"))->text(),
              QStringLiteral("版本 ") + QStringLiteral(VELMORA_VERSION));
    // The data folder is shown with the platform's native separators.
    EXPECT_EQ(find<QLabel>(QStringLiteral("dataFolderLabel"))->text(),
              QDir::toNativeSeparators(programDir()));
}

TEST_F(MainWindowTest, signatureAndDocumentFieldsAreStoredWhenTheTeacherLeavesTheBox)
{
    writeRecord(QStringLiteral("[setup]\r\nteacher=王老师\r\n"));
    start();
    const auto typeAndLeave = [](QLineEdit* box, const QString& text) {
        // The box's window is shown and activated first, so the mouse click, Ctrl+A and Tab reach
        // the box.
        box->window()->show();
        box->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box->window()));
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        // The text is committed through the input method, and Tab then leaves the box, which
        // stores the field.
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(box, &event);
        QTest::keyClick(box, Qt::Key_Tab);
    };
    clickButton(QStringLiteral("btn5"));
    typeAndLeave(find<QLineEdit>(QStringLiteral("edt2")), QStringLiteral("七年级"));
    EXPECT_EQ(recordValue(QStringLiteral("setup"), QStringLiteral("edt2")), QStringLiteral("七年级"));
    find<QWidget>(QStringLiteral("TForm7"))->close(); // its close box
    clickButton(QStringLiteral("btn4"));
    typeAndLeave(find<QWidget>(QStringLiteral("TForm4"))->findChild<QLineEdit*>(QStringLiteral("suiEdit1")),
                 QStringLiteral("李老师"));
    EXPECT_EQ(recordValue(QStringLiteral("setup"), QStringLiteral("teacher")), QStringLiteral("李老师"));
}

TEST_F(MainWindowTest, shutDownSavesLibrariesThenSetupFromOpenWindows)
{
    writeRecord(QStringLiteral("[setup]\r\nteacher=王老师\r\nedt7=第一中学\r\n"));
    // chen.dat uses LF line ends and lacks a final line end.
    TestSupport::writeFile(filePath(QStringLiteral("chen.dat")), gbk(QStringLiteral("甲。\n乙。")));
    start();
    clickButton(QStringLiteral("btn4"));
    clickButton(QStringLiteral("btn5"));
    // The roster dialog has a suiEdit1 of its own.
    auto* signature =
        find<QWidget>(QStringLiteral("TForm4"))->findChild<QLineEdit*>(QStringLiteral("suiEdit1"));
    EXPECT_EQ(signature->text(), QStringLiteral("王老师"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("edt7"))->text(), QStringLiteral("第一中学"));
    // setText changes the fields without leaving them, so only the shut-down save can store these
    // values.
    signature->setText(QStringLiteral("李老师"));
    find<QLineEdit>(QStringLiteral("edt2"))->setText(QStringLiteral("七年级"));

    EXPECT_TRUE(close());
    // The library was rewritten at shut-down with CRLF ends and a final CRLF.
    EXPECT_EQ(TestSupport::readFile(filePath(QStringLiteral("chen.dat"))),
              gbk(QStringLiteral("甲。\r\n乙。\r\n")));
    EXPECT_EQ(recordValue(QStringLiteral("setup"), QStringLiteral("teacher")), QStringLiteral("李老师"));
    EXPECT_EQ(recordValue(QStringLiteral("setup"), QStringLiteral("edt2")), QStringLiteral("七年级"));
    // The contiguous match pins the order teacher, edt7, edt1, edt2, and edt1 is written empty.
    EXPECT_TRUE(
        TestSupport::readFile(recordPath())
            .contains(gbk(QStringLiteral("teacher=李老师\r\nedt7=第一中学\r\nedt1=\r\nedt2=七年级\r\n"))));
}

TEST_F(MainWindowTest, windowsNeverOpenedAreNotBuiltAndShutDownKeepsTheirStoredSetup)
{
    const QString setup = QStringLiteral("[setup]\r\nteacher=王老师\r\nedt7=第一中学\r\n");
    writeRecord(setup);
    start();
    // None of these windows or pages exists before it is first opened.
    for (const char* name : {"PageControl2", "TForm2", "TForm3", "TForm4", "TForm7", "PromoWindow"})
        EXPECT_EQ(window().findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;

    EXPECT_TRUE(close());
    // Shut-down writes the stored setup back unchanged, plus an empty edt1. edt8 reads back empty.
    EXPECT_TRUE(TestSupport::readFile(recordPath())
                    .contains(gbk(QStringLiteral("teacher=王老师\r\nedt7=第一中学\r\nedt1=\r\n"))));
    EXPECT_EQ(recordValue(QStringLiteral("setup"), QStringLiteral("edt8")), QString());
}

TEST_F(MainWindowTest, readOnlyRecordFileIsReportedOnceAndTheWindowClosesAllTheSame)
{
    writeRecord(QStringLiteral("[md]\r\nmd=张三\r\n"));
    start();
    // The reworded impression is written out by the library change itself, before the record is
    // made immutable.
    window().libraries().replace(Category::Impression, 0, QStringLiteral("改写过的印象。"));
    // Without the immutable attribute the write cannot be made to fail, so the test is skipped.
    if (!TestSupport::makeImmutable(recordPath(), true))
        GTEST_SKIP() << "file system without the immutable attribute";
    Dialogs::takeShownTexts();
    const bool closed = close();
    // The attribute is lifted again before any check, so the fixture can clean up even if a check
    // fails.
    TestSupport::makeImmutable(recordPath(), false);

    EXPECT_TRUE(closed) << "every change is stored already: nothing is lost by ending";
    EXPECT_EQ(
        Dialogs::takeShownTexts(),
        QStringList{UiGuard::errorText(QStringLiteral("无法写入文件“%1”：文件是只读的").arg(recordPath()))});
    EXPECT_EQ(LibraryFormat::parse(TestSupport::readFile(filePath(QStringLiteral("yinx.dat")))).value(0),
              QStringLiteral("改写过的印象。"))
        << "the libraries were written before the failure";
}

TEST_F(MainWindowTest, failedLibraryWriteStillStoresTheSetupAndIsTheOneReport)
{
    writeRecord(QStringLiteral("[setup]\r\nteacher=王老师\r\n"));
    // Saved as UTF-8 in an editor: the shut-down writes it back as GBK, and that write fails.
    const QString impression = filePath(QStringLiteral("yinx.dat"));
    TestSupport::writeFile(impression, TestSupport::fromGbk(TestSupport::readFile(impression)).toUtf8());
    start();
    clickButton(QStringLiteral("btn4"));
    // A changed signature gives the setup something new to store.
    find<QWidget>(QStringLiteral("TForm4"))
        ->findChild<QLineEdit*>(QStringLiteral("suiEdit1"))
        ->setText(QStringLiteral("李老师"));
    if (!TestSupport::makeImmutable(impression, true))
        GTEST_SKIP() << "file system without the immutable attribute";
    Dialogs::takeShownTexts();
    const bool closed = close();
    TestSupport::makeImmutable(impression, false);

    EXPECT_TRUE(closed);
    // The single message is the library's write failure. The setup was still stored, as the
    // teacher value shows.
    EXPECT_EQ(
        Dialogs::takeShownTexts(),
        QStringList{UiGuard::errorText(QStringLiteral("无法写入文件“%1”：文件是只读的").arg(impression))});
    EXPECT_EQ(recordValue(QStringLiteral("setup"), QStringLiteral("teacher")), QStringLiteral("李老师"));
}

TEST_F(MainWindowTest, libraryThatFailsToLoadIsReportedAndItsFileSurvivesShutDown)
{
    const QString speaking = filePath(QStringLiteral("faya.dat"));
    const QByteArray sentences = TestSupport::readFile(speaking);
    QFile::remove(speaking);
    // A folder with the library's file name makes loading fail.
    ASSERT_TRUE(QDir(programDir()).mkdir(QStringLiteral("faya.dat")));
    start();
    const QStringList shown = Dialogs::takeShownTexts();
    ASSERT_EQ(shown.size(), 2);
    // The first message reports the folder, and the second reports the 0 lines against the 100
    // needed.
    EXPECT_EQ(shown[0], QStringLiteral("无法打开文件“%1”：这是一个文件夹，不是文件。").arg(speaking));
    EXPECT_TRUE(shown[1].startsWith(
        QStringLiteral("评语库“发言”（文件 faya.dat）只有 0 行，自动生成需要至少 100 行。")))
        << "and composition cannot use it";
    EXPECT_EQ(find<QListWidget>(QStringLiteral("libraryList3"))->count(), 0);
    // The next library still loads its 100 lines.
    EXPECT_EQ(find<QListWidget>(QStringLiteral("libraryList4"))->count(), 100);

    QDir(programDir()).rmdir(QStringLiteral("faya.dat"));
    // The real file is put back before closing, and shut-down leaves it byte for byte as it was.
    TestSupport::writeFile(speaking, sentences);
    EXPECT_TRUE(close());
    EXPECT_EQ(TestSupport::readFile(speaking), sentences);
}

TEST_F(MainWindowTest, outsideEditOfALibrarySurvivesShutDown)
{
    start();
    const QString classroom = filePath(QStringLiteral("keta.dat"));
    const QByteArray edited = TestSupport::numberedLibrary(QStringLiteral("外部编辑"), 100);
    // The file is edited on disk after start-up.
    TestSupport::writeFile(classroom, edited);
    EXPECT_TRUE(close());
    EXPECT_EQ(TestSupport::readFile(classroom), edited);
    // Closing kept the outside edit, and the list now shows its first line.
    EXPECT_EQ(find<QListWidget>(QStringLiteral("libraryList2"))->item(0)->text(),
              QStringLiteral("外部编辑0。"));
}

TEST_F(MainWindowTest, aRewordingIsStoredAtOnceAndALaterOutsideEditIsKeptWithoutAQuestion)
{
    start();
    const QString classroom = filePath(QStringLiteral("keta.dat"));
    // replace writes the library file immediately, as the read just below shows.
    window().libraries().replace(Category::Classroom, 0, QStringLiteral("我们改写的。"));
    EXPECT_EQ(LibraryFormat::parse(TestSupport::readFile(classroom)).value(0),
              QStringLiteral("我们改写的。"));

    const QByteArray outside = TestSupport::numberedLibrary(QStringLiteral("外部编辑"), 100);
    TestSupport::writeFile(classroom, outside);
    // Closing is accepted and the later outside edit stays on disk.
    EXPECT_TRUE(close());
    EXPECT_EQ(TestSupport::readFile(classroom), outside);
}

TEST(ErrorBox, appendsAFullStopOnlyAfterCharactersThatSortAfterIt)
{
    // An ASCII message ending in a letter gains ".". Chinese text and a closing quote gain "。". A
    // text already ending in "。", ".", "!" or ")" is left as it is.
    EXPECT_EQ(UiGuard::errorText(QStringLiteral("Unable to write to /x/dezod.ini")),
              QStringLiteral("Unable to write to /x/dezod.ini."));
    EXPECT_EQ(UiGuard::errorText(QStringLiteral("无法保存")), QStringLiteral("无法保存。"));
    EXPECT_EQ(UiGuard::errorText(QStringLiteral("无法保存。")), QStringLiteral("无法保存。"));
    EXPECT_EQ(UiGuard::errorText(QStringLiteral("文件“a”")), QStringLiteral("文件“a”。"));
    EXPECT_EQ(UiGuard::errorText(QStringLiteral("Done.")), QStringLiteral("Done."));
    EXPECT_EQ(UiGuard::errorText(QStringLiteral("Stop!")), QStringLiteral("Stop!"));
    EXPECT_EQ(UiGuard::errorText(QStringLiteral("List index out of bounds (99)")),
              QStringLiteral("List index out of bounds (99)"));
}

TEST_F(MainWindowTest, studentListShowsWhoHasACommentAndFindsAStudentByNameOrPinyinInitials)
{
    writeRecord(
        QStringLiteral("[md]\r\nmd=张伟 王浩 李娜 欧阳娜娜\r\n[py]\r\n王浩=王浩：好学生\r\n李娜=李娜：\r\n"));
    start();
    window().show();
    QListWidget* list = studentList();
    auto written = [&] {
        QList<int> counts;
        for (int row = 0; row < list->count(); ++row)
            counts.append(list->item(row)->data(StudentList::kCharacterCountRole).toInt());
        return counts;
    };
    auto* line = find<QLabel>(QStringLiteral("lblWritten"));
    // 李娜's comment is only the prefix and counts 0, so one of the four students is written.
    EXPECT_EQ(written(), (QList<int>{0, 3, 0, 0}));
    EXPECT_EQ(line->text(), QStringLiteral("已写 1/4 人"));

    // The first student is selected at start-up; what is typed shows in the row at once.
    QTest::keyClicks(editor(), QStringLiteral("abcd"));
    // The four typed letters raise 张伟's count at once, and the written line reads 2/4.
    EXPECT_EQ(written(), (QList<int>{4, 3, 0, 0}));
    EXPECT_EQ(line->text(), QStringLiteral("已写 2/4 人"));

    // Pinyin initials, the start of a name typed through the input method, letters of any case.
    list->setFocus();
    // oy are the pinyin initials of 欧阳娜娜.
    QTest::keyClicks(list, QStringLiteral("oy"));
    EXPECT_EQ(window().currentStudent(), QStringLiteral("欧阳娜娜"));
    // Waiting past the keyboard input interval makes the next input start a new search rather than
    // extend oy.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QInputMethodEvent event;
    event.setCommitString(QStringLiteral("李"));
    QApplication::sendEvent(list, &event);
    EXPECT_EQ(window().currentStudent(), QStringLiteral("李娜"));
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("李娜："));
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    // Upper-case initials also match: WH finds 王浩.
    QTest::keyClicks(list, QStringLiteral("WH"));
    EXPECT_EQ(window().currentStudent(), QStringLiteral("王浩"));
}

namespace {

// The rectangle around the title's white ink in the emblem's title line, inside the emblem's rounded
// border (the window's light ground shows at its edges).
QRect titleInk(const QImage& image, int lineTop, int lineBottom)
{
    // Ten pixels at each side are skipped so that the border and the light ground at the edges are
    // not taken for ink.
    constexpr int kBorder = 10;
    QRect ink;
    for (int y = lineTop; y < lineBottom; ++y) {
        for (int x = kBorder; x < image.width() - kBorder; ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts as ink when all three channels exceed 200, which is near white.
            if (std::min({c.red(), c.green(), c.blue()}) > 200)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

} // namespace

TEST_F(MainWindowTest, emblemTitleSitsWhereTheBoldFaceDrawsItAtEveryHeight)
{
    writeRecord(kRosterOfTwo);
    start();
    // Shown: a hidden window leaves the column's own layout unplaced until it shows.
    window().show();
    auto* emblem = find<QWidget>(QStringLiteral("pnl2"));
    // At the designed size, and in a window short enough that the emblem draws itself smaller.
    for (const int windowHeight : {563, 440}) {
        // 563 is the designed window height. At 440 the emblem must come out below 129 pixels, so
        // the scaled drawing is tested as well.
        window().resize(824, windowHeight);
        // The layout is activated at once, so the emblem has its new height before it is measured
        // and grabbed.
        window().layout()->activate();
        const int height = emblem->height();
        if (windowHeight < 563) {
            ASSERT_LT(height, 129);
        }
        const QImage drawn = emblem->grab().toImage();
        // The title set in the bold face on a dark ground: its ink is where the outline's must be.
        const qreal scale = std::min(1.0, height / 129.0);
        QImage expected(drawn.size(), QImage::Format_RGB32);
        expected.fill(Qt::black);
        QPainter painter(&expected);
        painter.setPen(Qt::white);
        // max keeps the font size at least 1 point however small the emblem gets.
        painter.setFont(Fonts::font(Fonts::kHei, std::max(1, qRound(28 * scale)), true));
        const QRectF line(0, 18 * scale, expected.width(), 44 * scale);
        painter.drawText(line, Qt::AlignCenter, QStringLiteral("Velmora"));
        painter.end();

        // Rounding outward includes the partly covered pixel rows at the line's edges.
        const int top = qFloor(line.top());
        const int bottom = qCeil(line.bottom());
        const QRect drawnInk = titleInk(drawn, top, bottom);
        const QRect expectedInk = titleInk(expected, top, bottom);
        // Without ink in the reference the edge comparison would prove nothing.
        ASSERT_FALSE(expectedInk.isEmpty());
        // Each edge of the drawn title must lie within one pixel of the reference's.
        for (const auto& [side, drawnEdge, expectedEdge] :
             {std::tuple{"left", drawnInk.left(), expectedInk.left()},
              std::tuple{"right", drawnInk.right(), expectedInk.right()},
              std::tuple{"top", drawnInk.top(), expectedInk.top()},
              std::tuple{"bottom", drawnInk.bottom(), expectedInk.bottom()}})
            EXPECT_NEAR(drawnEdge, expectedEdge, 1) << side << " at height " << height;
    }
}
