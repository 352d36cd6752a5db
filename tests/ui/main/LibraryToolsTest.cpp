/*
 * Exercises the library lists: the search box that filters every tab, and the right-click menu
 * that edits the homework library in bands. choose() opens the list's menu and clicks down a path
 * of named submenus and actions. Each edit's questions are answered beforehand through
 * Dialogs::setNextAnswer, queued in the order the edit asks them. expectFileAfterShutDown closes
 * the window and compares every line of zuoy.dat with its numbered sentence or the expected
 * change. A second fixture checks the per-row use counts that LibraryListDelegate::usage reports.
 */
#include "support/TestSupport.h"
#include "support/WindowFixture.h"

#include "store/library/CommentLibraries.h"
#include "ui/common/Dialogs.h"
#include "ui/main/LibraryListDelegate.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <map>

// The homework library holds "作业0。" … "作业101。": reminders at 0–29, neutral at 30–99 and two
// hand-pick lines. Each edit goes through the list's menu; the file is checked after shut-down.
class LibraryToolsTest : public WindowFixture
{
protected:
    // Tab index and list index of the homework library, read from libraryList4.
    static constexpr int kHomework = 4;

    void SetUp() override
    {
        WindowFixture::SetUp();
        // 李四's stored comment already holds 作业7。, which the usage test counts as that row's one
        // use.
        writeRecord(QStringLiteral("[md]\r\nmd=张三 李四\r\n[py]\r\n李四=李四：作业7。\r\n"));
        // 102 lines, 作业0。 to 作业101。, so line i holds 作业i。 and every changed line can be told
        // apart.
        TestSupport::writeFile(filePath(QStringLiteral("zuoy.dat")),
                               TestSupport::numberedLibrary(QStringLiteral("作业"), 102));
        // Of these three classroom sentences, the pinyin initials rz match 认真 in rows 0 and 2 but
        // nothing in row 1. The long first row feeds the eliding test.
        TestSupport::writeFile(
            filePath(QStringLiteral("keta.dat")),
            TestSupport::gbk(
                QStringLiteral("你上课认真听讲，笔记记得清清楚楚，遇到不懂的问题总会在课后主动请教老师。\r\n"
                               "你上课爱走神。\r\n认真是你的长处。\r\n")));
        start();
        window().show();
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }
    QListWidget* library(int index) { return find<QListWidget>(QStringLiteral("libraryList%1").arg(index)); }
    QLineEdit* searchBox() { return find<QLineEdit>(QStringLiteral("edtSearch")); }
    QTabWidget* tabs() { return find<QTabWidget>(QStringLiteral("PageControl1")); }

    // A right-click on the row, then the menu's entry at `path` (a submenu's name, then its entry).
    void choose(int row, const QStringList& path)
    {
        clickTab(tabs(), kHomework);
        QListWidget* list = library(kHomework);
        // The row is scrolled into view first so that its rectangle lies inside the viewport where
        // the clicks land.
        list->scrollToItem(list->item(row));
        QWidget* viewport = list->viewport();
        const QPoint point = list->visualItemRect(list->item(row)).center();
        // A left click selects the row the menu will act on.
        clickRow(list, row);
        QTest::mouseClick(viewport, Qt::RightButton, {}, point);
        // A context-menu event at the same point is sent as well, with the matching global
        // position, so the menu opens at that row.
        QContextMenuEvent request(QContextMenuEvent::Mouse, point, viewport->mapToGlobal(point));
        QApplication::sendEvent(viewport, &request);
        QMenu* menu = find<QMenu>(QStringLiteral("pm2"));
        ASSERT_TRUE(menu->isVisible());
        // Each name is looked up in the menu open at that step. A submenu is clicked through its
        // menuAction, and the next name is then searched in the submenu once it shows, within two
        // seconds.
        for (const QString& name : path) {
            QAction* action = menu->findChild<QAction*>(name);
            QMenu* submenu = menu->findChild<QMenu*>(name);
            if (submenu)
                action = submenu->menuAction();
            ASSERT_NE(action, nullptr) << name.toStdString();
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            if (submenu) {
                ASSERT_TRUE(QTest::qWaitFor([submenu] { return submenu->isVisible(); }, 2000))
                    << name.toStdString();
                menu = submenu;
            }
        }
    }
    // After shut-down, every line of the homework file holds its own numbered sentence except the
    // changed ones; so every band kept its lines and its line count.
    void expectFileAfterShutDown(int lineCount, const std::map<int, QString>& changed)
    {
        // Closing runs the shut-down save, so the file read next holds what the library ends with.
        window().close();
        const QStringList lines =
            LibraryFormat::parse(TestSupport::readFile(filePath(QStringLiteral("zuoy.dat"))));
        // The line count is asserted before indexing, so the loop below never reads past the list.
        ASSERT_EQ(lines.size(), lineCount);
        for (int i = 0; i < lineCount; ++i) {
            const auto it = changed.find(i);
            EXPECT_EQ(lines[i], it != changed.end() ? it->second : QStringLiteral("作业%1。").arg(i))
                << "line " << i;
        }
    }
};

TEST_F(LibraryToolsTest, searchNarrowsEveryTabByTextOrPinyinInitialsAndEscClearsIt)
{
    searchBox()->setFocus();
    QTest::keyClicks(searchBox(), QStringLiteral("rz"));
    // Tab texts gain the match count in brackets: two classroom rows match rz, and no impression
    // row does.
    EXPECT_EQ(tabs()->tabText(2), QStringLiteral("课堂 (2)"));
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("印象 (0)"));
    EXPECT_TRUE(library(2)->isRowHidden(1));
    EXPECT_FALSE(library(2)->isRowHidden(2));

    // Esc clears the search, and the counts leave the tab texts.
    QTest::keyClick(searchBox(), Qt::Key_Escape);
    EXPECT_EQ(searchBox()->text(), QString());
    EXPECT_EQ(tabs()->tabText(2), QStringLiteral("课堂"));
    EXPECT_FALSE(library(2)->isRowHidden(1));

    // A selected sentence that the search hides is not inserted.
    clickTab(tabs(), 2);
    clickRow(library(2), 1);
    QTest::keyClicks(searchBox(), QStringLiteral("rz"));
    // Row 1 is selected but hidden by rz, so Return inserts nothing and the comment stays the bare
    // prefix.
    QTest::keyClick(library(2), Qt::Key_Return);
    EXPECT_EQ(recordValue(QStringLiteral("py"), QStringLiteral("张三")), QStringLiteral("张三："));
    QTest::keyClick(searchBox(), Qt::Key_Escape);

    // Chinese comes from the input method; Down goes into the list, Enter inserts the first match.
    QInputMethodEvent event;
    event.setCommitString(QStringLiteral("作业1"));
    QApplication::sendEvent(searchBox(), &event);
    // 作业1 matches as a substring: 作业1。, 作业10。 to 作业19。, 作业100。 and 作业101。, thirteen in all.
    EXPECT_EQ(tabs()->tabText(kHomework), QStringLiteral("作业 (13)"))
        << "作业1。 and 作业10。 … 作业19。 作业100。 作业101。";
    clickTab(tabs(), kHomework);
    // Down in the search box moves focus into the shown tab's list, and Return then inserts the
    // first visible match.
    QTest::keyClick(searchBox(), Qt::Key_Down);
    ASSERT_TRUE(library(kHomework)->hasFocus());
    QTest::keyClick(library(kHomework), Qt::Key_Return);
    EXPECT_EQ(recordValue(QStringLiteral("py"), QStringLiteral("张三")), QStringLiteral("张三：作业1。"));
    QTest::keyClick(library(kHomework), Qt::Key_Escape);
    EXPECT_EQ(searchBox()->text(), QString()) << "Esc in the list clears the search too";
    EXPECT_FALSE(library(kHomework)->isRowHidden(0));
}

TEST_F(LibraryToolsTest, addingToABandReplacesTheChosenLineWhichMovesToHandPick)
{
    // The first answer is the new sentence's text. The second picks the band line that makes room
    // for it.
    Dialogs::setNextAnswer(std::optional<QString>(QStringLiteral("作业要按时交。")));
    Dialogs::setNextAnswer(std::optional<QString>(QStringLiteral("第 6 句：作业5。")));
    choose(5, {QStringLiteral("menuAddSentence"), QStringLiteral("band0")});
    EXPECT_EQ(library(kHomework)->item(5)->text(), QStringLiteral("作业要按时交。"));
    // Row 5 takes the new sentence and the old 作业5。 is appended as a hand-pick line, giving 103
    // lines with 作业5。 at 102.
    expectFileAfterShutDown(103, {{5, QStringLiteral("作业要按时交。")}, {102, QStringLiteral("作业5。")}});
}

TEST_F(LibraryToolsTest, deletingFromABandTakesTheChosenHandPickLineInItsPlace)
{
    // 第 102 句 is the last line, 作业101。. It fills deleted row 40 and leaves the end, so the file
    // has 101 lines.
    Dialogs::setNextAnswer(std::optional<QString>(QStringLiteral("第 102 句：作业101。")));
    choose(40, {QStringLiteral("actDeleteSentence")});
    expectFileAfterShutDown(101, {{40, QStringLiteral("作业101。")}});
}

TEST_F(LibraryToolsTest, cancellingTheQuestionOfADeletionChangesNothing)
{
    // An empty answer is the cancelled question: all 102 lines stay as they were.
    Dialogs::setNextAnswer(std::optional<QString>());
    choose(40, {QStringLiteral("actDeleteSentence")});
    expectFileAfterShutDown(102, {});
}

TEST_F(LibraryToolsTest, movingBetweenBandsKeepsEveryBandsLineCount)
{
    // Two answers: the band-30 line to trade places with (第 41 句, row 40) and the hand-pick line
    // to fill the gap (第 101 句, row 100).
    Dialogs::setNextAnswer(std::optional<QString>(QStringLiteral("第 41 句：作业40。")));
    Dialogs::setNextAnswer(std::optional<QString>(QStringLiteral("第 101 句：作业100。")));
    choose(3, {QStringLiteral("menuMoveSentence"), QStringLiteral("band30")});
    // Trace: 作业3。 takes row 40, 作业40。 becomes the last hand-pick line, 作业100。 fills row 3, and
    // 作业101。 moves up to row 100. That leaves 30, 70 and 2 lines in the bands.
    expectFileAfterShutDown(102, {{3, QStringLiteral("作业100。")},
                                  {40, QStringLiteral("作业3。")},
                                  {100, QStringLiteral("作业101。")},
                                  {101, QStringLiteral("作业40。")}});
}

TEST_F(LibraryToolsTest, ctrlZInTheListUndoesTheLastLibraryChange)
{
    Dialogs::setNextAnswer(std::optional<QString>(QStringLiteral("第 102 句：作业101。")));
    // The deletion removes one of the 102 rows, as the count check below shows.
    choose(10, {QStringLiteral("actDeleteSentence")});
    ASSERT_EQ(library(kHomework)->count(), 101);
    // Ctrl+Z in the list restores the deleted row, and shut-down then writes the file back as it
    // started.
    QTest::keyClick(library(kHomework), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(library(kHomework)->count(), 102);
    expectFileAfterShutDown(102, {});
}

// The band's name at the right of its first row covers no part of a long sentence: the sentence ends
// with "…" a gap before it.
TEST_F(LibraryToolsTest, longSentenceEndsBeforeTheBandNameBesideIt)
{
    clickTab(tabs(), 2);
    QListWidget* list = library(2);
    // The list is grabbed as drawn, and only the first row's rectangle is scanned.
    const QImage shown = list->viewport()->grab().toImage();
    const QRect row = list->visualItemRect(list->item(0));
    // Sentences are purple, the band's name grey.
    const auto isSentence = [](QColor c) { return c.blue() - c.green() > 60; };
    // A colour counts as the band name when its channels are close to equal and its lightness is
    // below 170, which excludes the light background.
    const auto isBandName = [](QColor c) {
        return std::abs(c.red() - c.green()) < 16 && std::abs(c.blue() - c.green()) < 40 &&
               c.lightness() < 170;
    };
    // The starting values are the far edges, so when no grey is found nameLeft stays at
    // row.right() and the first assertion fails.
    int nameLeft = row.right();
    int sentenceRight = row.left();
    for (int x = row.left(); x <= row.right(); ++x) {
        // Scanning starts one pixel below the row's top edge.
        for (int y = row.top() + 1; y <= row.bottom(); ++y) {
            const QColor pixel = shown.pixelColor(x, y);
            if (isBandName(pixel))
                nameLeft = std::min(nameLeft, x);
            if (isSentence(pixel))
                sentenceRight = std::max(sentenceRight, x);
        }
    }
    ASSERT_LT(nameLeft, row.right()) << "the band's name is shown";
    EXPECT_GT(sentenceRight, row.center().x()) << "the sentence fills the row up to the name";
    // At least eight pixels must separate the sentence's last ink from the name's first.
    EXPECT_LE(sentenceRight, nameLeft - 8) << "a gap stands between them";
}

TEST_F(LibraryToolsTest, sentencesAlreadyInTheClassCommentsAreMarkedWithTheirUses)
{
    QListWidget* list = library(kHomework);
    clickTab(tabs(), kHomework);
    // Row 7 is 作业7。, found once in the stored comments.
    EXPECT_EQ(LibraryListDelegate::usage(list, 7), 1) << "李四's stored comment";
    clickRow(find<QListWidget>(QStringLiteral("suiListBox2")), 0);
    // 张三 is chosen first, so the Return below puts 作业7。 into his comment and the count rises to 2.
    // Row 8 appears in no comment.
    clickRow(list, 7);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(LibraryListDelegate::usage(list, 7), 2);
    EXPECT_EQ(LibraryListDelegate::usage(list, 8), 0);
}

// Three students whose comments use sentences of several libraries, one of them twice.
class UsageMarksTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // 张三 repeats 纪律2。, so that sentence has three uses in all, and 王五's comment is only the
        // prefix.
        writeRecord(QStringLiteral("[md]\r\nmd=张三 李四 王五\r\n[py]\r\n张三=张三：印象1。纪律2。纪律2。\r\n"
                                   "李四=李四：纪律2。作业7。期望0。\r\n王五=王五：\r\n"));
        start();
        window().show();
        // Exposure is enough here: these tests click and send keys to lists and need no window
        // shortcuts.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }
    QListWidget* library(int index) { return find<QListWidget>(QStringLiteral("libraryList%1").arg(index)); }
    QListWidget* students() { return find<QListWidget>(QStringLiteral("suiListBox2")); }
    QTabWidget* tabs() { return find<QTabWidget>(QStringLiteral("PageControl1")); }

    // Each row of the shown library is marked with its uses in the comments as stored now.
    void expectMarksOfShownLibrary()
    {
        const int tab = tabs()->currentIndex();
        QListWidget* list = library(tab);
        // Tab index and list index are taken to be the same; this assertion checks that the shown
        // page is that list.
        ASSERT_EQ(tabs()->currentWidget(), list);
        QStringList comments;
        for (const QString& name : {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")})
            comments.append(recordValue(QStringLiteral("py"), name));
        for (int row = 0; row < list->count(); ++row) {
            const QString sentence = list->item(row)->text();
            qsizetype uses = 0;
            for (const QString& comment : std::as_const(comments))
                uses += comment.count(sentence);
            EXPECT_EQ(LibraryListDelegate::usage(list, row), uses)
                << "tab " << tab << ", " << qPrintable(sentence);
        }
    }
};

// A library is counted when its tab is first shown: every tab clicked after a sentence was inserted
// elsewhere, and again after one was inserted from the last tab, shows the uses in the comments.
TEST_F(UsageMarksTest, everyTabWhenClickedShowsTheUsesInTheStoredComments)
{
    expectMarksOfShownLibrary();
    clickRow(students(), 2);
    // Rows are chosen with 王五 current, so 印象3。 goes into his comment before any other tab has been
    // shown.
    clickRow(library(0), 3);
    QTest::keyClick(library(0), Qt::Key_Return);
    ASSERT_EQ(recordValue(QStringLiteral("py"), QStringLiteral("王五")), QStringLiteral("王五：印象3。"));
    // Tabs 1 onward are shown here for the first time, after the insertion, and must count the
    // comments as stored then.
    for (int tab = 1; tab < kCategoryCount; ++tab) {
        clickTab(tabs(), tab);
        expectMarksOfShownLibrary();
    }
    clickRow(students(), 0);
    // An insertion from the last tab while 张三 is current. Every tab is then checked again,
    // including those already counted once.
    clickRow(library(kCategoryCount - 1), 0);
    QTest::keyClick(library(kCategoryCount - 1), Qt::Key_Return);
    ASSERT_EQ(recordValue(QStringLiteral("py"), QStringLiteral("张三")),
              QStringLiteral("张三：印象1。纪律2。纪律2。期望0。"));
    for (int tab = 0; tab < kCategoryCount; ++tab) {
        clickTab(tabs(), tab);
        expectMarksOfShownLibrary();
    }
}
