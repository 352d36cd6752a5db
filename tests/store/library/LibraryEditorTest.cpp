/*
 * Tests that LibraryEditor edits a category's sentence library through CommentLibraries while
 * keeping each band's line count fixed, and that SentenceBands splits a library into bands that
 * tile it. Each fixture test writes the homework file, loads it, edits through m_editor, then
 * saves and re-parses the file, so assertions see what the next start would read. Positions 0–29
 * are reminders, 30–99 neutral lines and 100 on the hand-pick part. Undo is checked to take back
 * only the latest change, and to be refused once the library was reloaded from disk.
 */
#include "store/library/LibraryEditor.h"
#include "store/VelmoraError.h"
#include "store/library/CommentLibraries.h"
#include "store/library/SentenceBands.h"

#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The homework library: reminders at 0–29, the rest of the 100 composition lines neutral, then the
// hand-pick lines. Each sentence names its band and its original position.
class LibraryEditorTest : public ::testing::Test
{
protected:
    static constexpr Category kHomework = Category::Homework;

    void start(int handPick)
    {
        QStringList lines;
        // Each line's prefix shows its band and its number shows where it started, so position 31
        // reads 一般31。.
        for (int i = 0; i < 100; ++i)
            lines.append(QStringLiteral("%1%2。")
                             .arg(i < 30 ? QStringLiteral("提醒") : QStringLiteral("一般"))
                             .arg(i));
        for (int i = 0; i < handPick; ++i)
            lines.append(QStringLiteral("手选%1。").arg(i));
        TestSupport::writeFile(m_libraries.filePath(kHomework), LibraryFormat::serialize(lines));
        // ASSERT_TRUE in a helper returns from start only; the calling test keeps running, so a
        // failed load also shows up as later mismatches.
        ASSERT_TRUE(m_libraries.loadAll().size() == 7); // the other seven files are missing
    }
    // The file as the next start will read it.
    QStringList saved()
    {
        // saveAll writes the edited library before the file is read back; edits not saved would
        // not appear in the result.
        m_libraries.saveAll();
        return LibraryFormat::parse(TestSupport::readFile(m_libraries.filePath(kHomework)));
    }
    // Every line of the band but those named still holds a sentence of that band's kind.
    static void expectBandKept(const QStringList& lines, int first, int size, const QString& kind,
                               const QList<int>& changed = {})
    {
        for (int i = first; i < first + size; ++i) {
            // Skipping the positions in changed lets one call check a whole band while allowing
            // the lines the test edited on purpose.
            if (!changed.contains(i)) {
                EXPECT_TRUE(lines[i].startsWith(kind)) << "line " << i << ": " << lines[i].toStdString();
            }
        }
    }

    QTemporaryDir m_dir;
    CommentLibraries m_libraries{m_dir.path()};
    LibraryEditor m_editor{m_libraries};
};

TEST_F(LibraryEditorTest, addingToABandReplacesTheChosenLineWhichGoesToTheHandPickPart)
{
    start(1);
    // The sentence takes position 5 in the reminder band; the line it replaces, 提醒5。, is appended
    // after 手选0。, so the file grows from 101 to 102 lines while the bands stay at 30 and 70.
    m_editor.add(kHomework, 0, QStringLiteral("作业要按时交。"), 5);
    const QStringList lines = saved();
    ASSERT_EQ(lines.size(), 102);
    EXPECT_EQ(lines[5], QStringLiteral("作业要按时交。"));
    expectBandKept(lines, 0, 30, QStringLiteral("提醒"), {5});
    expectBandKept(lines, 30, 70, QStringLiteral("一般"));
    EXPECT_EQ(lines.mid(100), (QStringList{QStringLiteral("手选0。"), QStringLiteral("提醒5。")}));

    // Adding to the hand-pick part replaces nothing and appends at the very end.
    m_editor.add(kHomework, 100, QStringLiteral("只给我挑的一句。"));
    EXPECT_EQ(saved().last(), QStringLiteral("只给我挑的一句。"));
}

TEST_F(LibraryEditorTest, deletingFromABandFillsItsPlaceWithTheChosenHandPickLine)
{
    start(2);
    m_editor.remove(kHomework, 40, 101);
    QStringList lines = saved();
    ASSERT_EQ(lines.size(), 101);
    EXPECT_EQ(lines[40], QStringLiteral("手选1。"));
    expectBandKept(lines, 0, 30, QStringLiteral("提醒"));
    expectBandKept(lines, 30, 70, QStringLiteral("一般"), {40});
    EXPECT_EQ(lines[100], QStringLiteral("手选0。"));

    // A hand-pick line is removed outright, with no filler needed.
    m_editor.remove(kHomework, 100);
    lines = saved();
    EXPECT_EQ(lines.size(), 100);
    EXPECT_FALSE(lines.contains(QStringLiteral("手选0。")));
}

TEST_F(LibraryEditorTest, deletingFromABandWithNothingToFillItIsRefusedAndChangesNothing)
{
    start(0);
    const QByteArray before = TestSupport::readFile(m_libraries.filePath(kHomework));
    // With no hand-pick lines there is nothing to fill position 3, so the removal throws.
    EXPECT_THROW(m_editor.remove(kHomework, 3), VelmoraError);
    // A position outside the hand-pick part cannot stand in either.
    EXPECT_THROW(m_editor.remove(kHomework, 3, 50), VelmoraError);
    // Saving after the refusals must reproduce the bytes read before, and canUndo being false
    // shows that no undo step was recorded.
    m_libraries.saveAll();
    EXPECT_EQ(TestSupport::readFile(m_libraries.filePath(kHomework)), before);
    EXPECT_FALSE(m_editor.canUndo());
}

TEST_F(LibraryEditorTest, movingKeepsEveryBandsLineCount)
{
    start(2);
    // Reminder 3 into the neutral band in place of 40; hand-pick 0 fills the reminder's place.
    m_editor.move(kHomework, 3, 30, 40, 100);
    QStringList lines = saved();
    ASSERT_EQ(lines.size(), 102);
    EXPECT_EQ(lines[40], QStringLiteral("提醒3。"));
    EXPECT_EQ(lines[3], QStringLiteral("手选0。"));
    // The displaced 一般40。 joins the end of the hand-pick part, so the counts stay at 30, 70 and
    // 102.
    EXPECT_EQ(lines.mid(100), (QStringList{QStringLiteral("手选1。"), QStringLiteral("一般40。")}));
    expectBandKept(lines, 0, 30, QStringLiteral("提醒"), {3});
    expectBandKept(lines, 30, 70, QStringLiteral("一般"), {40});

    // Between the hand-pick part and a band the two swap.
    m_editor.move(kHomework, 101, 0, 7);
    lines = saved();
    EXPECT_EQ(lines[7], QStringLiteral("一般40。"));
    EXPECT_EQ(lines[101], QStringLiteral("提醒7。"));
    m_editor.move(kHomework, 8, 100, -1, 100);
    lines = saved();
    EXPECT_EQ(lines[8], QStringLiteral("手选1。"));
    EXPECT_EQ(lines[100], QStringLiteral("提醒8。"));
    EXPECT_EQ(lines.size(), 102);
}

TEST_F(LibraryEditorTest, undoRestoresTheLastChangeOnly)
{
    start(1);
    m_editor.reword(kHomework, 0, QStringLiteral("提醒：改过。"));
    m_editor.remove(kHomework, 1, 100);
    // undo reverts only the remove and returns the category it changed; the reword made earlier
    // stays.
    EXPECT_EQ(m_editor.undo(), kHomework);
    const QStringList lines = saved();
    EXPECT_EQ(lines.size(), 101);
    EXPECT_EQ(lines[1], QStringLiteral("提醒1。"));
    EXPECT_EQ(lines[0], QStringLiteral("提醒：改过。"));
    // A single undo empties the history, although the reword came before the remove.
    EXPECT_FALSE(m_editor.canUndo());
}

TEST_F(LibraryEditorTest, undoIsRefusedAfterTheLibraryWasTakenFromAnotherEditor)
{
    start(1);
    m_editor.add(kHomework, 100, QStringLiteral("新的一句。"));
    m_libraries.saveAll();
    TestSupport::writeFile(m_libraries.filePath(kHomework),
                           TestSupport::gbk(QStringLiteral("别处改的。\r\n")));
    // Another program rewrote the file and reconcileWithDisk reloaded it. Undo then throws instead
    // of applying the older step, and the content read from disk stays in memory.
    ASSERT_EQ(m_libraries.reconcileWithDisk(kHomework), CommentLibraries::DiskState::Reloaded);
    EXPECT_THROW(m_editor.undo(), VelmoraError);
    EXPECT_EQ(m_libraries.sentences(kHomework), QStringList{QStringLiteral("别处改的。")});
}

TEST_F(LibraryEditorTest, aLibraryShorterThanCompositionNeedsIsNotReshaped)
{
    // 99 lines is one short of the 100 band lines that start lays out. Adding is refused, but
    // rewording still works.
    QStringList lines(99, QStringLiteral("一句。"));
    TestSupport::writeFile(m_libraries.filePath(kHomework), LibraryFormat::serialize(lines));
    m_libraries.loadAll();
    EXPECT_THROW(m_editor.add(kHomework, 100, QStringLiteral("新。")), VelmoraError);
    // Rewording keeps every position and stays possible.
    m_editor.reword(kHomework, 0, QStringLiteral("改。"));
    EXPECT_EQ(saved().size(), 99);
}

TEST(SentenceBands, coverEveryPositionCompositionDrawsFromOnce)
{
    for (const Category category : kAllCategories) {
        const int required = categoryInfo(category).requiredCount;
        // Asking for three more lines than required makes the last band the hand-pick part,
        // starting at required.
        const QList<SentenceBand> bands = SentenceBands::of(category, required + 3);
        int next = 0;
        for (const SentenceBand& band : bands) {
            // Each band must start where the previous one ended, so the bands cover 0 to required
            // + 3 with no gap or overlap.
            EXPECT_EQ(band.first, next) << indexOf(category);
            next = band.first + band.size;
        }
        EXPECT_TRUE(bands.back().isHandPick());
        EXPECT_EQ(bands.back().first, required);
        EXPECT_EQ(next, required + 3);
    }
}
