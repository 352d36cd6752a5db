/*
 * UI tests for the main window and its dialogs at different window and screen sizes. They check
 * placement at the designed size, how room is shared out when the window grows, the wizard's step
 * tabs, window sizes kept across starts, the fit to the screen, text zoom, button mnemonics, Tab
 * order and that nothing is cut. Each test starts from startShown, which writes a three-student
 * record, starts the main window, then shows and activates it. Dialogs are opened by clicking
 * main-window buttons by object name. Modal dialogs are examined from a zero-delay timer queued
 * before the click that opens them.
 */
#include "support/TestSupport.h"
#include "support/WindowFixture.h"

#include "store/folder/ViewSettings.h"
#include "ui/common/Dialogs.h"
#include "ui/wizard/GenerationWizard.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// Maps the widget's origin through its parents into window coordinates and keeps its size.
// Expected rectangles therefore do not depend on where the window sits on the screen.
QRect placeIn(const QWidget* window, const QWidget* widget)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

} // namespace

class WindowFitTest : public WindowFixture
{
protected:
    // Shown and active, as the teacher has it: shortcuts work only in the active window.
    MainWindow& startShown()
    {
        // The record must exist before start() so that the window opens with a roster.
        writeRecord(QStringLiteral("[md]\r\nmd=张三 李四 王五\r\n"));
        return show(start());
    }
    static MainWindow& show(MainWindow& window)
    {
        window.show();
        window.activateWindow();
        // EXPECT rather than ASSERT, so a window that never becomes active is reported but still
        // returned to the test.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return window;
    }
    QPlainTextEdit* editor() { return find<QPlainTextEdit>(QStringLiteral("suiMemo1")); }
    QListWidget* studentList() { return find<QListWidget>(QStringLiteral("suiListBox2")); }
    QListWidget* libraryList() { return find<QListWidget>(QStringLiteral("libraryList0")); }
    // A dialog that is missing or hidden is reported, but the result is still returned and may be
    // null.
    QDialog* openWindow(const char* button, const char* name)
    {
        clickButton(QString::fromLatin1(button));
        auto* dialog = find<QDialog>(QString::fromLatin1(name));
        EXPECT_TRUE(dialog && dialog->isVisible()) << name;
        return dialog;
    }
    static void press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = {})
    {
        // Takes an int so that callers can pass plain Qt::Key_ values.
        QTest::keyClick(widget, static_cast<Qt::Key>(key), modifiers);
    }
    // The primary screen's available area, without the taskbar; every fit check measures against
    // it.
    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    // The student-set dialog is modal: looked at while "选择学生" holds it open.
    void whileStudentSetsOpen(const std::function<void(QDialog*)>& look)
    {
        // Selects the wizard's tab at index 1 before btnChoose1 is clicked.
        clickTab(window().wizard(), 1);
        // Queued before the click because the modal dialog runs its own event loop and the click
        // does not return until that loop ends. The timer fires inside that loop, runs look, and
        // reject() ends the loop. Capturing by reference holds because the click blocks until the
        // lambda has run.
        QTimer::singleShot(0, [&] {
            auto* dialog = find<QDialog>(QStringLiteral("TForm2"));
            look(dialog);
            dialog->reject();
        });
        clickButton(QStringLiteral("btnChoose1"));
    }
};

TEST_F(WindowFitTest, atTheDesignedSizeEverythingSitsWhereItAlwaysHas)
{
    MainWindow& shown = startShown();
    // processEvents lets the layouts apply the new size before any geometry is read.
    shown.resize(824, 563);
    QApplication::processEvents();
    const struct
    {
        const char* name;
        QRect place;
    } cases[] = {
        {"pnl2", QRect(16, 8, 201, 129)},
        {"pnl1", QRect(16, 137, 201, 416)},
        {"btn1", QRect(30, 149, 173, 38)},
        {"btnNewTerm", QRect(30, 461, 173, 38)},
        {"Panel1", QRect(217, 8, 593, 545)},
        {"suiListBox2", QRect(233, 284, 145, 235)},
        {"lblWritten", QRect(233, 521, 145, 20)},
        {"suiMemo1", QRect(393, 292, 233, 214)},
        {"lblCharacterCount", QRect(393, 522, 233, 16)},
        {"pnlNotes", QRect(631, 288, 160, 250)},
    };
    // Each failure names its widget, so one misplaced control does not hide the others.
    for (const auto& c : cases)
        EXPECT_EQ(placeIn(&shown, find<QWidget>(QString::fromLatin1(c.name))), c.place) << c.name;
}

TEST_F(WindowFitTest, aLargerWindowGivesItsRoomToTheListsAndTheEditor)
{
    MainWindow& shown = startShown();
    // The window must offer a maximise button, or it could not be enlarged the normal way.
    EXPECT_TRUE(shown.windowFlags() & Qt::WindowMaximizeButtonHint);
    shown.resize(824, 563);
    QApplication::processEvents();
    const QSize editorBefore = editor()->size();
    const QSize libraryBefore = libraryList()->size();
    const int studentsBefore = studentList()->height();

    // The window grows by 400 pixels wide and 300 high over 824 × 563. The thresholds below ask
    // for most of that room to reach each control.
    shown.resize(1224, 863);
    QApplication::processEvents();
    EXPECT_GT(editor()->width(), editorBefore.width() + 300);
    EXPECT_GT(editor()->height(), editorBefore.height() + 100);
    EXPECT_GT(libraryList()->width(), libraryBefore.width() + 300);
    EXPECT_GT(libraryList()->height(), libraryBefore.height() + 100);
    EXPECT_GT(studentList()->height(), studentsBefore + 100);
    // The buttons stay together at the top of the taller column.
    EXPECT_EQ(placeIn(&shown, find<QWidget>(QStringLiteral("btn2"))), QRect(30, 201, 173, 38));

    // In automatic mode the wizard takes the library tabs' room.
    const QRect libraryArea = placeIn(&shown, find<QWidget>(QStringLiteral("PageControl1"))->parentWidget());
    // btn2 switches to automatic mode. The wizard must then take exactly the rectangle the library
    // tabs' container had before the switch.
    clickButton(QStringLiteral("btn2"));
    QApplication::processEvents();
    EXPECT_EQ(placeIn(&shown, shown.wizard()), libraryArea);
}

TEST_F(WindowFitTest, wizardShowsItsSevenStepsWholeAndCentresAStepInALargerWindow)
{
    MainWindow& shown = startShown();
    shown.resize(824, 563);
    clickButton(QStringLiteral("btn2"));
    QApplication::processEvents();
    QTabBar* steps = shown.wizard()->tabBar();
    // Each step's tab rectangle must lie wholly inside the tab bar at the designed size.
    for (int step = 0; step < GenerationWizard::kStepCount; ++step)
        EXPECT_TRUE(steps->rect().contains(steps->tabRect(step))) << "step " << step + 1 << " is cut";
    // QTabBar shows QToolButton children as scroll arrows only when its tabs do not fit, so none
    // may be visible.
    for (const QToolButton* arrow : steps->findChildren<QToolButton*>())
        EXPECT_FALSE(arrow->isVisible()) << "no scroll arrows over the steps";

    shown.resize(1224, 863);
    QApplication::processEvents();
    // Steps are numbered from 1 in the page names (wizardStep1…) and from 0 in tab indices.
    for (int step = 1; step <= GenerationWizard::kStepCount; ++step) {
        clickTab(shown.wizard(), step - 1);
        const QWidget* page = find<QWidget>(QStringLiteral("wizardStep%1").arg(step));
        const QWidget* tab = page->parentWidget();
        // The tab's container gains the room while the page keeps its own size, which is what
        // allows centring.
        EXPECT_GT(tab->width(), page->width() + 300) << "the tab takes the room";
        // A tolerance of 2 pixels in Manhattan distance absorbs the half-pixel rounding when an
        // odd margin is split.
        EXPECT_LE((page->geometry().center() - tab->rect().center()).manhattanLength(), 2) << "step " << step;
    }
}

TEST_F(WindowFitTest, eachWindowsSizeIsRememberedForTheNextStart)
{
    MainWindow& first = startShown();
    first.resize(1000, 580);
    // The roster dialog's own size is stored as well; Escape closes it so its size is kept before
    // the main window closes.
    QDialog* roster = openWindow("btn3", "TForm3");
    roster->resize(700, 560);
    press(roster, Qt::Key_Escape);
    ASSERT_FALSE(roster->isVisible());
    // close() must be accepted, or the settings of the first run might not be written.
    ASSERT_TRUE(first.close());

    // Only the height can come back exactly; the width is limited by the screen.
    MainWindow& second = show(restart());
    // As high as it was left, and as wide as the 800 pixels of the screen the tests run on allow.
    EXPECT_EQ(second.height(), 580);
    EXPECT_GT(second.width(), available().width() - 10);
    EXPECT_TRUE(available().contains(second.frameGeometry()));
    EXPECT_EQ(openWindow("btn3", "TForm3")->size(), QSize(700, 560));
    // The stored size is the one the teacher left (1000 × 580), not the narrower size fitted to
    // the screen.
    EXPECT_EQ(ViewSettings(programDir()).windowSize(QStringLiteral("TForm1"))->size, QSize(1000, 580));

    // Left maximised, it opens maximised.
    second.setWindowState(Qt::WindowMaximized);
    // A change of window state completes asynchronously through the window system, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.isMaximized(); }));
    ASSERT_TRUE(second.close());
    EXPECT_TRUE(show(restart()).isMaximized());
}

TEST_F(WindowFitTest, aWindowLargerThanTheScreenOpensWhollyOnIt)
{
    // Sizes are stored before start() so that both windows open from sizes larger than any test
    // screen.
    ViewSettings(programDir()).setWindowSize(QStringLiteral("TForm1"), {QSize(3000, 2000), false});
    ViewSettings(programDir()).setWindowSize(QStringLiteral("TForm4"), {QSize(2500, 1800), false});
    MainWindow& shown = startShown();
    EXPECT_TRUE(available().contains(shown.geometry())) << "main window";
    QDialog* output = openWindow("btn4", "TForm4");
    EXPECT_TRUE(available().contains(output->geometry())) << "output dialog";
    // Fitted, not chosen: the stored size stays for a larger screen.
    press(output, Qt::Key_Escape);
    // Fitting to the screen must not overwrite the stored size, so a larger screen still gets the
    // full size.
    EXPECT_EQ(ViewSettings(programDir()).windowSize(QStringLiteral("TForm4"))->size, QSize(2500, 1800));
}

TEST_F(WindowFitTest, ctrlPlusAndMinusSizeTheEditorAndTheListsAndAreRemembered)
{
    startShown();
    const auto pixels = [this] {
        return std::vector<int>{editor()->font().pixelSize(), studentList()->font().pixelSize(),
                                libraryList()->font().pixelSize()};
    };
    // Editor, student list and library list start at 17, 16 and 15 pixels at 100 %.
    ASSERT_EQ(pixels(), (std::vector<int>{17, 16, 15}));
    // Selecting the first student loads that student's comment into the editor. The comment is
    // then saved to check that the zoom keys type nothing into it.
    clickRow(studentList(), 0);
    editor()->setFocus();
    const QString comment = editor()->toPlainText();
    const int rowHeight = studentList()->visualItemRect(studentList()->item(0)).height();

    // Two steps of 10 % give 120 %: 17 × 1.2 = 20.4 → 20, 16 × 1.2 = 19.2 → 19, and 15 × 1.2 = 18.
    press(editor(), Qt::Key_Equal, Qt::ControlModifier);
    press(editor(), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(pixels(), (std::vector<int>{20, 19, 18})) << "120 %";
    EXPECT_EQ(editor()->toPlainText(), comment) << "the editor takes no key of its own";
    QApplication::processEvents();
    EXPECT_GT(studentList()->visualItemRect(studentList()->item(0)).height(), rowHeight) << "rows grow too";

    // Back one step to 110 %: 18.7 → 19, 17.6 → 18 and 16.5 → 17, each font scaled from its own
    // base size.
    press(libraryList(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(pixels(), (std::vector<int>{19, 18, 17})) << "110 %, from a list as well";

    show(restart());
    EXPECT_EQ(pixels(), (std::vector<int>{19, 18, 17})) << "kept for the next start";
    // Ctrl+0 returns all three fonts to their base sizes, and the stored percentage to 100.
    press(studentList(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(pixels(), (std::vector<int>{17, 16, 15}));
    EXPECT_EQ(ViewSettings(programDir()).textPercent(), 100);

    // The library menu names the commands with their keys.
    QStringList entries;
    // Each library-menu entry is matched as its text, a space, and the shortcut in the platform's
    // own notation.
    for (const QAction* action : find<QMenu>(QStringLiteral("pm2"))->actions())
        entries.append(action->text() + u' ' + action->shortcut().toString(QKeySequence::NativeText));
    for (const char* entry : {"放大字号 Ctrl+=", "缩小字号 Ctrl+-", "默认字号 Ctrl+0"})
        EXPECT_TRUE(entries.contains(QString::fromUtf8(entry))) << entry;
    // And F1 lists them among the keys.
    Dialogs::takeShownTexts();
    press(studentList(), Qt::Key_F1);
    const QStringList help = Dialogs::takeShownTexts();
    ASSERT_EQ(help.size(), 1);
    EXPECT_TRUE(help[0].contains(QStringLiteral("Ctrl+= / Ctrl+-")));
}

TEST_F(WindowFitTest, everyButtonOfEveryWindowHasAMnemonicOfItsOwn)
{
    MainWindow& shown = startShown();
    // Each state of a window in which a set of buttons can be pressed together.
    std::vector<std::pair<QString, std::function<QWidget*()>>> states = {
        {QStringLiteral("main window"), [&] { return &shown; }},
        {QStringLiteral("roster"), [&] { return openWindow("btn3", "TForm3"); }},
        {QStringLiteral("output"), [&] { return openWindow("btn4", "TForm4"); }},
        {QStringLiteral("documents"), [&] { return openWindow("btn5", "TForm7"); }},
    };
    for (int step = 1; step <= GenerationWizard::kStepCount; ++step) {
        // The switch to automatic mode happens only once; later steps just select their tab.
        states.emplace_back(QStringLiteral("wizard step %1").arg(step), [this, &shown, step] {
            if (shown.isManualMode())
                clickButton(QStringLiteral("btn2"));
            clickTab(shown.wizard(), step - 1);
            return &shown;
        });
    }
    // Collects the character after each single & and uppercases it, so "&a" and "&A" count as the
    // same key. A "&&" is not a mnemonic and finds no match.
    const auto check = [](const QString& state, QWidget* window) {
        QStringList keys;
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            // Buttons that could show in this state: the undo of a generation among them.
            if (button->text().isEmpty() || !button->parentWidget()->isVisible() ||
                button->window() != window)
                continue;
            const QRegularExpressionMatch match =
                QRegularExpression(QStringLiteral("&([^&])")).match(button->text());
            EXPECT_TRUE(match.hasMatch()) << state.toStdString() << ": " << button->text().toStdString();
            keys.append(match.captured(1).toUpper());
        }
        EXPECT_FALSE(keys.isEmpty()) << state.toStdString();
        const qsizetype all = keys.size();
        // If removing duplicates shortens the list, two buttons share a key.
        keys.removeDuplicates();
        EXPECT_EQ(keys.size(), all) << state.toStdString() << " shares a key among its buttons";
    };
    for (const auto& [state, open] : states)
        check(state, open());

    whileStudentSetsOpen([&](QDialog* dialog) { check(QStringLiteral("student sets"), dialog); });
    clickButton(QStringLiteral("btn1"));
    // The settings dialog is modal too, so its check is queued before the click that opens it.
    QTimer::singleShot(0, [&] {
        auto* dialog = find<QDialog>(QStringLiteral("dlgSettings"));
        check(QStringLiteral("settings"), dialog);
        dialog->reject();
    });
    clickButton(QStringLiteral("btnSettings"));
}

TEST_F(WindowFitTest, tabFollowsTheScreenInTheOtherWindows)
{
    startShown();
    const struct
    {
        const char* button;
        const char* window;
        std::vector<const char*> order; // from the first box on; lists and pages keep Tab for themselves
    } cases[] = {
        {"btn3",
         "TForm3",
         {"suiEdit1", "Button2", "btnInsert", "Edit2", "Button1", "btnUp", "btnDown", "btnSortByNumber",
          "suiListBox1"}},
        {"btn5",
         "TForm7",
         {"edt1", "edt2", "edt3", "edt4", "edt5", "edt6", "edt7", "edt8", "cbb1", "xpbtn1", "wb1"}},
    };
    for (const auto& c : cases) {
        QStringList expected;
        for (const char* name : c.order)
            expected.append(QString::fromLatin1(name));
        QDialog* dialog = openWindow(c.button, c.window);
        // Tab focus starts on the first box. The loop then presses Tab exactly once fewer times
        // than the expected sequence is long.
        dialog->findChild<QWidget*>(expected.first())->setFocus(Qt::TabFocusReason);
        QStringList visited{dialog->focusWidget()->objectName()};
        while (visited.size() < expected.size()) {
            press(dialog->focusWidget(), Qt::Key_Tab);
            // A box made of parts (the editable kind) is named by its owner.
            QWidget* focus = dialog->focusWidget();
            visited.append(focus->objectName().isEmpty() ? focus->parentWidget()->objectName()
                                                         : focus->objectName());
        }
        EXPECT_EQ(visited, expected) << c.window;
        // Escape closes each dialog before the next case opens another.
        press(dialog, Qt::Key_Escape);
    }
}

// Run as well on a 1366 × 768 and a 1920 × 1080 screen at 150 % and 200 % (tests/ui/CMakeLists.txt).
TEST_F(WindowFitTest, everyWindowOpensWhollyOnTheScreenWithNothingCut)
{
    MainWindow& shown = startShown();
    // A window passes if its frame lies within the available area and every visible button or
    // label with text, in this window and outside any scroll area, lies within it and is at least
    // as wide as its minimum size hint, so its text is not shortened.
    const auto expectWhole = [](const QString& what, QWidget* window) {
        EXPECT_TRUE(available().contains(window->frameGeometry()))
            << what.toStdString() << " " << window->frameGeometry().width() << "x"
            << window->frameGeometry().height() << " on " << available().width() << "x"
            << available().height();
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            const auto* button = qobject_cast<QAbstractButton*>(widget);
            const auto* label = qobject_cast<QLabel*>(widget);
            // Buttons and lines of text; the tab bars' own arrows have no text.
            if (!widget->isVisible() || widget->window() != window ||
                (button  ? button->text()
                 : label ? label->text()
                         : QString())
                    .isEmpty())
                continue;
            // What scrolls is reachable, not cut.
            bool scrolls = false;
            // Walks up from the widget's parent to the window, looking for any scroll area on the
            // way.
            for (const QWidget* above = widget->parentWidget(); above != window;
                 above = above->parentWidget())
                scrolls = scrolls || qobject_cast<const QAbstractScrollArea*>(above);
            if (scrolls)
                continue;
            const QRect place(widget->mapTo(window, QPoint(0, 0)), widget->size());
            // Unnamed widgets are reported by their class name.
            const QString name = widget->objectName().isEmpty()
                                     ? QString::fromLatin1(widget->metaObject()->className())
                                     : widget->objectName();
            EXPECT_TRUE(window->rect().contains(place)) << what.toStdString() << ": " << name.toStdString();
            EXPECT_GE(widget->width(), widget->minimumSizeHint().width())
                << what.toStdString() << ": " << name.toStdString();
        }
    };
    expectWhole(QStringLiteral("main window"), &shown);
    for (const auto& [button, name] : {std::pair("btn3", "TForm3"), std::pair("btn4", "TForm4"),
                                       std::pair("btn5", "TForm7"), std::pair("btn6", "PromoWindow")}) {
        QDialog* dialog = openWindow(button, name);
        expectWhole(QString::fromLatin1(name), dialog);
        press(dialog, Qt::Key_Escape);
    }
    // Automatic mode is checked after the dialogs, so the wizard's steps are measured in the main
    // window as well.
    clickButton(QStringLiteral("btn2"));
    expectWhole(QStringLiteral("wizard"), &shown);
    whileStudentSetsOpen([&](QDialog* dialog) { expectWhole(QStringLiteral("student sets"), dialog); });
}
