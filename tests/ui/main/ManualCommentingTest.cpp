/*
 * Drives the main window to check manual commenting: choosing a student, typing, undoing,
 * inserting library sentences and using the sentence menu. SetUp writes a record with three names
 * and one existing comment, then starts the window, so every test begins with the same students
 * listed. Helpers find widgets by object name and replay input the way the platform delivers it:
 * committed input-method text, a right-click followed by a context-menu request, and a click
 * before a double-click. After each step the tests check both the editor and the stored record
 * value, because every edit is expected to reach the record at once.
 */
#include "support/TestSupport.h"
#include "support/WindowFixture.h"

#include "ui/common/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcessEnvironment>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>

class ManualCommentingTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // The names under md are separated by spaces and become rows 0, 1 and 2. Only 李四 has a
        // comment under py, so rows 0 and 2 start empty and row 1 starts with text.
        writeRecord(QStringLiteral("[md]\r\nmd=张三 李四 王五\r\n[py]\r\n李四=李四：已有评语。\r\n"));
        // start must follow writeRecord so the window reads the record just written. The refusal
        // test writes another record and calls start again to restart on it.
        start();
    }
    QListWidget* studentList() { return find<QListWidget>(QStringLiteral("suiListBox2")); }
    QPlainTextEdit* editor() { return find<QPlainTextEdit>(QStringLiteral("suiMemo1")); }
    // Library lists are named by their tab index, so library(i) is the list on tab i of
    // PageControl1.
    QListWidget* library(int index) { return find<QListWidget>(QStringLiteral("libraryList%1").arg(index)); }
    QAction* menuAction(const char* name)
    {
        // findChild returns null when pm2 holds no action with that object name.
        return find<QMenu>(QStringLiteral("pm2"))->findChild<QAction*>(QString::fromLatin1(name));
    }
    // Reads a student's stored comment from the py section. The tests compare against this value
    // after each edit.
    QString stored(const QString& name) { return recordValue(QStringLiteral("py"), name); }

    void clickStudent(int row) { clickRow(studentList(), row); }
    // Chinese arrives from the input method as committed text, not as key presses.
    void typeChinese(const QString& text)
    {
        // An event that only carries a commit string inserts the text at the caret, as if it had
        // been typed and confirmed, and sends no key events.
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(editor(), &event);
    }
    QListWidget* showLibrary(int index)
    {
        // The tab is switched first so the list is shown and laid out before its item rectangles
        // are read.
        clickTab(find<QTabWidget>(QStringLiteral("PageControl1")), index);
        return library(index);
    }
    QPoint sentencePoint(int index, int row)
    {
        // The centre is in viewport coordinates, which are the coordinates that mouse events on
        // the viewport use.
        return library(index)->visualItemRect(library(index)->item(row)).center();
    }
    // Below the last sentence: the numbered test libraries are short enough to leave room.
    QPoint emptyPoint(QListWidget* list)
    {
        // The point is at x=20, eight pixels under the last item's bottom edge, so the list must
        // hold at least one item.
        return QPoint(20, list->visualItemRect(list->item(list->count() - 1)).bottom() + 8);
    }
    void clickSentence(int index, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(showLibrary(index)->viewport(), button, {}, sentencePoint(index, row));
    }
    // A real right-click: the press, then the context menu request the platform sends after it.
    QMenu* openMenuOn(int index, int row)
    {
        QWidget* viewport = showLibrary(index)->viewport();
        const QPoint point = sentencePoint(index, row);
        // QTest's click sends no context-menu event, so the request is sent by hand at the same
        // local point and its global counterpart.
        QTest::mouseClick(viewport, Qt::RightButton, {}, point);
        QContextMenuEvent request(QContextMenuEvent::Mouse, point, viewport->mapToGlobal(point));
        QApplication::sendEvent(viewport, &request);
        // The menu is looked up after the request, so callers can check whether the right-click
        // really opened it.
        return find<QMenu>(QStringLiteral("pm2"));
    }
    // What the platform sends for a double-click: a click, then the double-click event.
    void doubleClick(QWidget* viewport, const QPoint& point)
    {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
        // The leading click selects the row the way a real double-click would, before the
        // double-click event arrives.
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
    }
    void chooseFromMenu(int index, int row, const char* action)
    {
        QMenu* menu = openMenuOn(index, row);
        EXPECT_TRUE(menu->isVisible()) << "the right-click opened the menu";
        // Clicking the centre of the action's rectangle triggers it through the open menu rather
        // than by calling it directly.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menuAction(action)).center());
    }
    void doubleClickSentence(int index, int row)
    {
        doubleClick(showLibrary(index)->viewport(), sentencePoint(index, row));
    }
};

TEST_F(ManualCommentingTest, choosingAStudentShowsAndStoresTheNamePrefix)
{
    clickStudent(2);
    // A student without a comment gets the name and a full-width colon, and that prefix is stored
    // at once.
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("王五："));
    EXPECT_EQ(stored(QStringLiteral("王五")), QStringLiteral("王五："));
    clickStudent(1);
    // A stored comment is shown unchanged, with the caret at the end and nothing selected, so
    // typing appends to it.
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("李四：已有评语。"));
    EXPECT_TRUE(editor()->textCursor().atEnd());
    EXPECT_FALSE(editor()->textCursor().hasSelection());
}

TEST_F(ManualCommentingTest, everyKeystrokeIsStoredAtOnce)
{
    clickStudent(0);
    editor()->setFocus();
    typeChinese(QStringLiteral("认真"));
    EXPECT_EQ(stored(QStringLiteral("张三")), QStringLiteral("张三：认真"));
    // Return inserts a newline, and the newline is stored as \n.
    QTest::keyClick(editor(), Qt::Key_Return);
    typeChinese(QStringLiteral("踏实"));
    EXPECT_EQ(stored(QStringLiteral("张三")), QStringLiteral("张三：认真\n踏实"))
        << "line breaks read back whole";
    // The counter shows the stage's range and turns red outside it.
    QLabel* counter = find<QLabel>(QStringLiteral("lblCharacterCount"));
    // The count is 4 because 认真 and 踏实 are counted, but the 张三： prefix and the line break are not.
    // 4 lies outside 150–220, so the label is red.
    EXPECT_EQ(counter->text(), QStringLiteral("评语字数：4（150–220）"));
    EXPECT_EQ(counter->palette().color(QPalette::WindowText), QColor(0xD0, 0x10, 0x10));

    editor()->clear();
    // An emptied editor stores an empty value.
    EXPECT_EQ(stored(QStringLiteral("张三")), QString());
    clickStudent(1);
    clickStudent(0);
    // Choosing the student again restores and stores the name prefix.
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("张三："));
    EXPECT_EQ(stored(QStringLiteral("张三")), QStringLiteral("张三："));
}

TEST_F(ManualCommentingTest, anEmptiedCommentShowsNoHintWhileItsStudentIsChosen)
{
    clickStudent(1);
    editor()->setFocus();
    // Select all followed by Delete removes the name prefix as well.
    QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor(), Qt::Key_Delete);
    EXPECT_EQ(stored(QStringLiteral("李四")), QString());
    EXPECT_TRUE(editor()->placeholderText().isEmpty());
}

TEST_F(ManualCommentingTest, eachStudentKeepsTheirUndoHistoryWhileVelmoraRuns)
{
    clickStudent(0);
    editor()->setFocus();
    typeChinese(QStringLiteral("认真"));
    clickStudent(1);
    editor()->setFocus();
    typeChinese(QStringLiteral("踏实"));
    clickStudent(0);
    editor()->setFocus();
    // The first undo reverses 认真 typed for 张三, not 踏实 typed for 李四, so each student keeps a
    // separate undo history.
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("张三："));
    EXPECT_EQ(stored(QStringLiteral("张三")), QStringLiteral("张三：")) << "the undo is stored like any edit";
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("张三：")) << "the name prefix is no edit to undo";

    clickStudent(1);
    editor()->setFocus();
    // For 李四, one undo removes 踏实 and returns the text loaded from the record.
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("李四：已有评语。"));
    EXPECT_EQ(stored(QStringLiteral("李四")), QStringLiteral("李四：已有评语。"));
}

TEST_F(ManualCommentingTest, aLongCommentScrollsSoItsBeginningStaysReachable)
{
    // The window is shown because a scroll bar reports visible only inside a shown window.
    window().show();
    clickStudent(1);
    EXPECT_FALSE(editor()->verticalScrollBar()->isVisible());
    editor()->setFocus();
    // Four hundred characters overflow the editor's height.
    typeChinese(QString(400, u'好'));
    QApplication::processEvents(); // the scroll bar follows the laid-out text
    EXPECT_TRUE(editor()->verticalScrollBar()->isVisible());
    EXPECT_GT(editor()->verticalScrollBar()->value(), 0) << "the caret at the end is in view";
}

TEST_F(ManualCommentingTest, tabMovesTheFocusOnButAPastedTabIsKept)
{
    window().show();
    window().activateWindow();
    // Tab only moves focus in an active window, so the test stops if activation never comes.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    clickStudent(0);
    click(editor()->viewport());
    ASSERT_TRUE(editor()->hasFocus());
    QTest::keyClick(editor(), Qt::Key_Tab);
    EXPECT_FALSE(editor()->hasFocus());
    // Tab inserted no character, so the stored comment is still only the prefix.
    EXPECT_EQ(stored(QStringLiteral("张三")), QStringLiteral("张三："));

    QGuiApplication::clipboard()->setText(QStringLiteral("语文\t95"));
    click(editor()->viewport());
    // Ctrl+End puts the caret after the prefix, and the pasted text, tab included, is stored
    // verbatim.
    QTest::keyClick(editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(stored(QStringLiteral("张三")), QStringLiteral("张三：语文\t95"));
}

TEST_F(ManualCommentingTest, doubleClickedSentencesAreInsertedAtTheCaret)
{
    clickStudent(1);
    // The caret sits at the end after choosing the student, so each double-click appends 印象3。
    // there. A repeated sentence is inserted again, not skipped.
    doubleClickSentence(0, 3);
    doubleClickSentence(0, 3);
    EXPECT_EQ(stored(QStringLiteral("李四")), QStringLiteral("李四：已有评语。印象3。印象3。"));

    QTextCursor cursor = editor()->textCursor();
    cursor.setPosition(3); // right after the name prefix
    editor()->setTextCursor(cursor);
    // The sentence goes in at position 3, before 已有评语. The caret then moves past the four inserted
    // characters of 成绩0。, to 3 + 4 = 7.
    doubleClickSentence(6, 0);
    EXPECT_EQ(stored(QStringLiteral("李四")), QStringLiteral("李四：成绩0。已有评语。印象3。印象3。"));
    EXPECT_EQ(editor()->textCursor().position(), 3 + 4);

    cursor.setPosition(3);
    cursor.setPosition(8, QTextCursor::KeepAnchor); // "成绩0。已" selected
    editor()->setTextCursor(cursor);
    // The inserted sentence replaces the selection: 成绩0。已 is removed, 期望1。 takes its place, and
    // 有评语。 remains.
    doubleClickSentence(7, 1);
    EXPECT_EQ(stored(QStringLiteral("李四")), QStringLiteral("李四：期望1。有评语。印象3。印象3。"));
}

TEST_F(ManualCommentingTest, noClickDropsTheCurrentStudentSoTypingIsAlwaysStored)
{
    clickStudent(1);
    // Neither a click below the last name nor a Ctrl+click on the selected one may clear the
    // current student, or the typing below would have nowhere to be stored.
    QTest::mouseClick(studentList()->viewport(), Qt::LeftButton, {}, emptyPoint(studentList()));
    EXPECT_EQ(window().currentStudent(), QStringLiteral("李四")) << "click below the last name";
    QTest::mouseClick(studentList()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      studentList()->visualItemRect(studentList()->item(1)).center());
    EXPECT_EQ(window().currentStudent(), QStringLiteral("李四")) << "Ctrl+click on the selected name";

    editor()->setFocus();
    typeChinese(QStringLiteral("很好"));
    EXPECT_EQ(stored(QStringLiteral("李四")), QStringLiteral("李四：已有评语。很好"));
}

TEST_F(ManualCommentingTest, selectingASentenceSetsTheOneLibraryTipAndClickingItAgainBringsItBack)
{
    EXPECT_TRUE(window().libraryTip().isEmpty());
    // Selecting row 9 of library 4 gives [10], so the tip numbers rows from one. The stored tip
    // uses \r\r where the tooltip shows \n\n.
    clickSentence(4, 9);
    const QString tip = QStringLiteral("鼠标双击选择这条评语[10]。\r\r作业9。");
    EXPECT_EQ(window().libraryTip(), tip);
    EXPECT_EQ(library(0)->toolTip(), QStringLiteral("鼠标双击选择这条评语[10]。\n\n作业9。"))
        << "hovering another tab's list shows the last selected sentence";
    clickSentence(0, 2);
    // Selecting another sentence and then this one again brings back the same tip.
    clickSentence(4, 9);
    EXPECT_EQ(window().libraryTip(), tip);
}

TEST_F(ManualCommentingTest, doubleClickInTheEmptyAreaInsertsTheSelectedSentence)
{
    clickStudent(2);
    QListWidget* list = showLibrary(5);
    doubleClick(list->viewport(), emptyPoint(list));
    // With no sentence selected, a double-click in the empty area inserts nothing.
    EXPECT_EQ(stored(QStringLiteral("王五")), QStringLiteral("王五：")) << "nothing selected yet";
    clickSentence(5, 1);
    doubleClick(list->viewport(), emptyPoint(list));
    // Once row 1 is selected, the same double-click inserts its 工作1。.
    EXPECT_EQ(stored(QStringLiteral("王五")), QStringLiteral("王五：工作1。"));
}

TEST_F(ManualCommentingTest, menuActsOnTheSentenceUnderThePointer)
{
    clickStudent(2);
    clickSentence(2, 5);
    // Row 5 is selected, but the menu opens over row 0 and N1 inserts 课堂0。, so the menu acts on
    // the row under the pointer.
    chooseFromMenu(2, 0, "N1");
    EXPECT_EQ(stored(QStringLiteral("王五")), QStringLiteral("王五：课堂0。"));
}

TEST_F(ManualCommentingTest, rewordingReplacesTheSentenceOnlyForANonBlankAnswer)
{
    QListWidget* list = library(3);
    // A blank answer and a cancelled one (an empty optional) both show the prompt. Neither changes
    // row 2 or the Speaking library.
    Dialogs::setNextAnswer(std::optional<QString>(QStringLiteral(" \t ")));
    chooseFromMenu(3, 2, "N2");
    Dialogs::setNextAnswer(std::optional<QString>());
    chooseFromMenu(3, 2, "N2");
    EXPECT_EQ(Dialogs::takeShownTexts(),
              (QStringList{QStringLiteral("请设置评语内容    "), QStringLiteral("请设置评语内容    ")}));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("发言2。"));
    EXPECT_FALSE(window().libraries().hasRewording(Category::Speaking));

    // A non-blank answer is kept with its surrounding spaces, in the list and in the library. The
    // row count of 100 and the current row do not change.
    Dialogs::setNextAnswer(std::optional<QString>(QStringLiteral(" 你敢于发言！ ")));
    chooseFromMenu(3, 2, "N2");
    EXPECT_EQ(list->item(2)->text(), QStringLiteral(" 你敢于发言！ "));
    EXPECT_EQ(window().libraries().sentences(Category::Speaking).value(2), QStringLiteral(" 你敢于发言！ "));
    EXPECT_EQ(list->count(), 100);
    EXPECT_EQ(list->currentRow(), 2);
}

TEST_F(ManualCommentingTest, openingALibraryFileStartsTheDesktopEditorOnTheShowingTab)
{
    // A stand-in for the desktop's opener records what it was asked to open.
    const QString opener = filePath(QStringLiteral("xdg-open"));
    const QString record = filePath(QStringLiteral("opened.txt"));
    // The script named xdg-open writes its first argument to opened.txt. Putting its directory
    // first in PATH makes it run in place of the system opener.
    TestSupport::writeFile(opener, QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\n").arg(record).toUtf8());
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", programDir().toUtf8() + ':' + path);

    chooseFromMenu(7, 0, "N4");
    // PATH is restored right after the action, so the rest of the test run sees the original
    // value.
    qputenv("PATH", path);
    // The opener can finish after the menu returns, so the test polls up to 100 times at 20 ms,
    // about two seconds, for the record file.
    for (int i = 0; i < 100 && !QFile::exists(record); ++i)
        QTest::qWait(20);
    // trimmed drops the newline that echo writes after the path.
    EXPECT_EQ(TestSupport::readFile(record).trimmed(), filePath(QStringLiteral("qiwa.dat")).toUtf8());
}

TEST_F(ManualCommentingTest, nameTheRecordFileCannotHoldIsRefusedWithAMessage)
{
    // The name a=b holds an equals sign, which the record's key=value lines cannot hold.
    writeRecord(QStringLiteral("[md]\r\nmd=张三 a=b\r\n"));
    start();
    // Messages shown while starting are discarded, so only those caused by the click are counted.
    Dialogs::takeShownTexts();
    clickStudent(1);
    const QStringList shown = Dialogs::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("“a=b”")));
    // Nothing may be stored under the key a.
    EXPECT_EQ(stored(QStringLiteral("a")), QString()) << "nothing written under a wrong key";
}
