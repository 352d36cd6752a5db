/*
 * Drives the main window with keys alone. Each test starts the program on a roster of three, shows
 * and activates the window, sends key clicks to a widget, and checks the current student, the
 * front library tab, the focused widget or the stored comment. Library contents such as 课堂0。 and
 * the eight library tabs come from the fixture's default files. The tests cover stepping through
 * students with Ctrl+arrows, inserting with Enter and Space, Ctrl+number and Ctrl+F leaving
 * automatic mode, the mode buttons' mnemonics, and the tab order and F1 help.
 */
#include "support/WindowFixture.h"

#include "ui/common/Dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

// The window shown and active, as the teacher has it: shortcuts work only in the active window.
class KeyboardTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        writeRecord(QStringLiteral("[md]\r\nmd=张三 李四 王五\r\n"));
        start();
        window().show();
        window().activateWindow();
        // ASSERT stops the test before any key is sent when the window never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }
    QListWidget* studentList() { return find<QListWidget>(QStringLiteral("suiListBox2")); }
    QPlainTextEdit* editor() { return find<QPlainTextEdit>(QStringLiteral("suiMemo1")); }
    QTabWidget* tabs() { return find<QTabWidget>(QStringLiteral("PageControl1")); }
    QListWidget* library(int index) { return find<QListWidget>(QStringLiteral("libraryList%1").arg(index)); }
    static void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(widget, key, modifiers);
    }
};

TEST_F(KeyboardTest, ctrlArrowsStepThroughTheStudentsFromAnywhere)
{
    editor()->setFocus();
    // Ctrl+Down from the editor moves from 张三 to 李四. His empty comment becomes the name prefix,
    // which is stored at once.
    press(editor(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(window().currentStudent(), QStringLiteral("李四"));
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("李四："));
    EXPECT_TRUE(editor()->hasFocus()) << "the teacher types on";
    EXPECT_EQ(recordValue(QStringLiteral("py"), QStringLiteral("李四")), QStringLiteral("李四："));

    library(0)->setFocus();
    press(library(0), Qt::Key_Down, Qt::ControlModifier);
    press(library(0), Qt::Key_Down, Qt::ControlModifier); // the last student stays current
    EXPECT_EQ(window().currentStudent(), QStringLiteral("王五"));
    // Three Ctrl+Up presses from 王五: two reach 张三, and the third checks that the first student
    // stays current.
    for (int i = 0; i < 3; ++i)
        press(studentList(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(window().currentStudent(), QStringLiteral("张三"));
}

TEST_F(KeyboardTest, enterAndSpaceInsertTheSelectedSentence)
{
    // Ctrl+3 brings up tab index 2, since the numbers count from 1, and puts focus in that tab's
    // list.
    press(editor(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(tabs()->currentIndex(), 2);
    ASSERT_TRUE(library(2)->hasFocus());
    press(library(2), Qt::Key_Return); // the first sentence is selected on the way in
    press(library(2), Qt::Key_Down);
    // After Down selects the second sentence, Space appends it just as Return did the first,
    // giving 课堂0。课堂1。 after the prefix.
    press(library(2), Qt::Key_Space);
    EXPECT_EQ(recordValue(QStringLiteral("py"), QStringLiteral("张三")),
              QStringLiteral("张三：课堂0。课堂1。"));
}

TEST_F(KeyboardTest, ctrlNumbersAndCtrlFReachTheLibrariesFromAutomaticMode)
{
    for (int index = 0; index < 8; ++index) {
        // btn2 puts the window back into automatic mode before each shortcut, so every Ctrl+number
        // must switch to manual mode as well as pick the tab.
        clickButton(QStringLiteral("btn2"));
        // Key_1 + index gives Ctrl+1 to Ctrl+8 for tab indexes 0 to 7.
        press(editor(), static_cast<Qt::Key>(Qt::Key_1 + index), Qt::ControlModifier);
        EXPECT_TRUE(window().isManualMode());
        EXPECT_EQ(tabs()->currentIndex(), index);
        EXPECT_TRUE(library(index)->hasFocus());
    }
    clickButton(QStringLiteral("btn2"));
    press(studentList(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(window().isManualMode());
    EXPECT_TRUE(find<QLineEdit>(QStringLiteral("edtSearch"))->hasFocus());
}

TEST_F(KeyboardTest, everyModeButtonHasAMnemonic)
{
    QStringList keys;
    for (const char* name : {"btn1", "btn2", "btn3", "btn4", "btn5", "btn6", "btnNewTerm"}) {
        const QString text = find<QPushButton>(QString::fromLatin1(name))->text();
        // The mnemonic is the character right after the first ampersand in the button's text. A
        // button without one fails here and names itself.
        const qsizetype amp = text.indexOf(u'&');
        ASSERT_GE(amp, 0) << name;
        keys.append(text.mid(amp + 1, 1));
    }
    keys.removeDuplicates();
    // Seven buttons and seven distinct keys after removing duplicates means no key is shared.
    EXPECT_EQ(keys.size(), 7) << "no two buttons share a key";

    // A mnemonic presses its button as a click does, after the button has shown itself pressed.
    press(editor(), Qt::Key_Z, Qt::AltModifier);
    // The mode change arrives after a delay rather than within the key click, so the test waits up
    // to two seconds for it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window().isManualMode(); }, 2000));
    press(editor(), Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return window().isManualMode(); }, 2000));
}

TEST_F(KeyboardTest, tabFollowsTheScreenAndF1ListsTheKeys)
{
    // Tabbing starts from btn6, and each of the seven presses records where focus went.
    find<QPushButton>(QStringLiteral("btn6"))->setFocus();
    const QStringList expected{
        QStringLiteral("edtSearch"), QStringLiteral("btnSettings"),  QString(),
        QStringLiteral("cmbStage"),  QStringLiteral("libraryList0"), QStringLiteral("suiListBox2"),
        QStringLiteral("suiMemo1")};
    QStringList visited;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        press(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        // The tab bar is recorded as an empty string, matching the empty entry in the expected
        // order.
        visited.append(qobject_cast<QTabBar*>(focus) ? QString() : focus->objectName());
    }
    EXPECT_EQ(visited, expected) << "the tab bar has no name of its own";

    // Called to empty any texts collected earlier, so only F1's help box is counted.
    Dialogs::takeShownTexts();
    press(editor(), Qt::Key_F1);
    const QStringList shown = Dialogs::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    // The single help text must mention each listed key.
    for (const char* key : {"Ctrl+↑", "Ctrl+1", "Ctrl+F", "Enter", "Esc", "Ctrl+Z", "F1"})
        EXPECT_TRUE(shown[0].contains(QString::fromUtf8(key))) << key;
}
