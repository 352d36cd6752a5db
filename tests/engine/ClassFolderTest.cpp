/*
 * Tests that ClassFolder changes spanning several files survive a kill or a failed write whole or
 * not at all. SetUp fills the temporary class folder with the shipped libraries, a GBK record
 * file, two notes and one exam. killAtEveryStep reruns an operation on a fresh copy while
 * PendingWrites' step hook throws at step 0, 1, 2 and so on until one run finishes; after each run
 * it reopens the folder and checks it. Other tests cover refusals that must leave every file
 * untouched, a journal that cannot be finished, undo across generation and new term, duplicate
 * names, and removal of leftover temporary copies at start.
 */
#include "engine/ClassFolder.h"
#include "engine/Composer.h"
#include "store/VelmoraError.h"
#include "store/folder/PendingWrites.h"
#include "store/folder/TermArchive.h"
#include "store/library/LibraryEditor.h"
#include "store/library/SentenceBands.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using TestSupport::gbk;

namespace {

// Thrown by the step seam where a kill would stop the process.
struct SimulatedKill
{
};

// kWangNew is the name kWang is renamed to; kLi stays unchanged in every test.
const QString kWang = QStringLiteral("王浩");
const QString kWangNew = QStringLiteral("王浩然");
const QString kLi = QStringLiteral("李娜");

} // namespace

class ClassFolderTest : public ::testing::Test
{
protected:
    // reset in killAtEveryStep calls this again after emptying the folder, so it must work in an
    // empty existing directory.
    void SetUp() override
    {
        TestSupport::copyShippedLibraries(dir.path());
        TestSupport::writeFile(recordPath(), term1);
        // Only this note is flagged true, and it is the one highlightsByName is later expected to
        // return.
        notes().add(kWang, {QDate(2026, 10, 20), QStringLiteral("运动会800米第二名"), true});
        notes().add(kLi, {QDate(2026, 11, 2), QStringLiteral("合唱比赛领唱"), false});
        TestSupport::writeFile(dir.filePath(ExamScores::kFileName), ExamScoresFormat::serialize({midterm}));
    }
    // Clears the step hook so a hook set by a test never reaches the next test.
    void TearDown() override { PendingWrites::setStepHook({}); }

    QString recordPath() const { return dir.filePath(QStringLiteral("dezod.ini")); }
    StudentNotes notes() const { return StudentNotes::inDirectory(dir.path()); }
    // The class as the next start finds it.
    std::unique_ptr<ClassFolder> reopened() const
    {
        auto folder = std::make_unique<ClassFolder>(dir.path());
        folder->open();
        return folder;
    }
    QString comment(const ClassFolder& folder, const QString& name) const
    {
        return folder.record().read(RecordFile::kCommentSection, name);
    }
    // The file names in `folder` below the class folder.
    QStringList filesIn(const QString& folder) const
    {
        // QDir::Hidden makes files whose names start with a dot count too.
        return QDir(dir.filePath(folder)).entryList(QDir::Files | QDir::Hidden);
    }

    // Runs `operation` with a kill at each of its steps in turn, on a fresh copy of the class each
    // time, and hands the class as the next start finds it to `check`, with whether the change was made.
    void killAtEveryStep(const std::function<void(ClassFolder&)>& prepare,
                         const std::function<void(ClassFolder&)>& operation,
                         const std::function<void(ClassFolder&, bool changed)>& check)
    {
        const auto reset = [this] {
            QDir(dir.path()).removeRecursively();
            QDir().mkpath(dir.path());
            SetUp();
        };
        int steps = 0;
        bool finished = false;
        // kill counts up from 0; the first run in which the hook never reaches kill sets finished
        // and ends the loop, while step keeps the last step number seen.
        for (int kill = 0; !finished; ++kill) {
            reset();
            auto folder = reopened();
            prepare(*folder);
            const QByteArray before = TestSupport::readFile(recordPath());
            int step = -1;
            // The hook gets each step's number; throwing at kill stops the operation there, just
            // as a kill would.
            PendingWrites::setStepHook([&](int number) {
                step = number;
                if (number == kill)
                    throw SimulatedKill();
            });
            try {
                operation(*folder);
                finished = true;
            } catch (const SimulatedKill&) {
            }
            PendingWrites::setStepHook({});
            steps = std::max(steps, step);
            SCOPED_TRACE(kill);
            auto next = reopened();
            // After reopening, the journal is gone in every run: it was either finished or never
            // written.
            EXPECT_FALSE(QFileInfo::exists(dir.filePath(PendingWrites::kFileName)));
            // Killed before the journal took its place, nothing changed; after it, everything did.
            const bool changed = kill > 0;
            // Only the unchanged case is checked byte for byte here; check judges the changed
            // case.
            if (!changed) {
                EXPECT_EQ(TestSupport::readFile(recordPath()), before);
            }
            check(*next, changed);
        }
        // steps is the highest step number reached in any run; fewer than 3 means no journal plus
        // two files was ever written.
        EXPECT_GE(steps, 3) << "a journal and at least two files";
    }

    QTemporaryDir dir;
    // The first student lacks the second score, so the nullopt has to survive a rename as well.
    const Exam midterm{QStringLiteral("期中考试"),
                       {QStringLiteral("语文"), QStringLiteral("数学")},
                       {{kWang, {95.5, std::nullopt}}, {kLi, {88, 91}}}};
    // The record is GBK with CRLF; 退学的 has a comment but is not on the md roster.
    const QByteArray term1 =
        gbk(QStringLiteral("[md]\r\nmd=王浩 李娜\r\n[py]\r\n王浩=王浩：第一学期很好。\r\n"
                           "李娜=李娜：很努力。\r\n退学的=退学的：留着。\r\n"
                           "[xs]\r\n1=王浩\r\n[setup]\r\nteacher=王老师\r\n"
                           "[xh]\r\n王浩=20240301\r\n"));
};

TEST_F(ClassFolderTest, renameMovesCommentNumberAndNotesTogetherAtAnyKill)
{
    // storeRoster takes the new roster and an old-to-new name map; the comment, number, note,
    // highlight and exam score must all follow the name, or none of them.
    killAtEveryStep([](ClassFolder&) {},
                    [](ClassFolder& folder) {
                        folder.storeRoster({{kWangNew, QStringLiteral("20240301"), {}}, {kLi, {}, {}}},
                                           {{kWang, kWangNew}});
                    },
                    [&](ClassFolder& folder, bool changed) {
                        const QString name = changed ? kWangNew : kWang;
                        const QString gone = changed ? kWang : kWangNew;
                        ASSERT_EQ(Roster::entries(folder.students()), (QStringList{name, kLi}));
                        EXPECT_EQ(folder.students().front().number, QStringLiteral("20240301"));
                        EXPECT_EQ(comment(folder, name), name + QStringLiteral("：第一学期很好。"));
                        EXPECT_EQ(folder.notes().notesOf(name).size(), 1);
                        EXPECT_TRUE(folder.notes().notesOf(gone).isEmpty());
                        EXPECT_EQ(folder.notes().highlightsByName().value(name),
                                  QStringList{QStringLiteral("运动会800米第二名")});
                        ASSERT_EQ(folder.exams().size(), 1);
                        EXPECT_EQ(folder.exams()[0].scores.value(name), midterm.scores.value(kWang));
                        EXPECT_FALSE(folder.exams()[0].scores.contains(gone));
                    });
}

TEST_F(ClassFolderTest, aRenameWhoseNotesCannotBeRewrittenChangesNothing)
{
    // Two encodings in one file: Velmora will not rewrite what it cannot read cleanly.
    const QByteArray mixed = gbk(QStringLiteral("[王浩]\r\n2026-10-01 GBK 的一行\r\n")) +
                             QStringLiteral("[李娜]\r\n2026-10-02 UTF-8 的一行\r\n").toUtf8();
    TestSupport::writeFile(notes().path(), mixed);
    auto folder = reopened();
    const QByteArray before = TestSupport::readFile(recordPath());
    // The notes cannot be read cleanly, so the rename throws before writing: the record and notes
    // bytes and the roster in memory stay as they were.
    EXPECT_THROW(folder->storeRoster({{kWangNew, {}, {}}, {kLi, {}, {}}}, {{kWang, kWangNew}}), VelmoraError);
    EXPECT_EQ(TestSupport::readFile(recordPath()), before);
    EXPECT_EQ(TestSupport::readFile(notes().path()), mixed);
    EXPECT_EQ(Roster::entries(folder->students()), (QStringList{kWang, kLi}));
}

TEST_F(ClassFolderTest, newTermArchivesCommentsAndNotesTogetherAtAnyKill)
{
    const QByteArray notesBefore = TestSupport::readFile(notes().path());
    const QByteArray scoresBefore = TestSupport::readFile(dir.filePath(ExamScores::kFileName));
    killAtEveryStep(
        [](ClassFolder&) {},
        [](ClassFolder& folder) { folder.startNewTerm(QDateTime(QDate(2027, 1, 20), QTime(16, 5, 9))); },
        [&](ClassFolder& folder, bool changed) {
            const QString archivedRecord = dir.filePath(QStringLiteral("archive/dezod-20270120-160509.ini"));
            EXPECT_EQ(Roster::entries(folder.students()), (QStringList{kWang, kLi}));
            EXPECT_EQ(folder.record().read(RecordFile::kSetupSection, QStringLiteral("teacher")),
                      QStringLiteral("王老师"));
            if (!changed) {
                EXPECT_EQ(comment(folder, kWang), QStringLiteral("王浩：第一学期很好。"));
                EXPECT_EQ(folder.notes().notesOf(kWang).size(), 1);
                EXPECT_EQ(folder.exams(), QList<Exam>{midterm});
                EXPECT_TRUE(filesIn(QStringLiteral("archive")).isEmpty());
                return;
            }
            // Roster comments and highlights are emptied and exams cleared, while the old record,
            // notes and scores are kept as copies under archive/ named from the same time.
            EXPECT_EQ(comment(folder, kWang), QString());
            EXPECT_EQ(comment(folder, kLi), QString());
            // Not on the roster: not this class's comment to empty.
            EXPECT_EQ(comment(folder, QStringLiteral("退学的")), QStringLiteral("退学的：留着。"));
            EXPECT_TRUE(folder.notes().highlightsByName().isEmpty());
            EXPECT_EQ(TestSupport::readFile(archivedRecord), term1);
            EXPECT_EQ(TermArchive::notesCopyOf(archivedRecord),
                      dir.filePath(QStringLiteral("archive/czjl-20270120-160509.txt")));
            EXPECT_EQ(TestSupport::readFile(TermArchive::notesCopyOf(archivedRecord)), notesBefore);
            EXPECT_TRUE(folder.exams().isEmpty());
            EXPECT_EQ(TestSupport::readFile(TermArchive::scoresCopyOf(archivedRecord)), scoresBefore);
            EXPECT_EQ(TermArchive::archives(recordPath()), QStringList{archivedRecord});
        });
}

TEST_F(ClassFolderTest, anArchiveThatCannotBeWrittenChangesNothing)
{
    // A file where the archive folder belongs.
    TestSupport::writeFile(dir.filePath(QStringLiteral("archive")), QByteArray("x"));
    const QByteArray notesBefore = TestSupport::readFile(notes().path());
    auto folder = reopened();
    // The archive folder cannot be made, so startNewTerm throws with the record and notes
    // untouched and lastTerm finds no archive.
    EXPECT_THROW(folder->startNewTerm(), VelmoraError);
    EXPECT_EQ(TestSupport::readFile(recordPath()), term1);
    EXPECT_EQ(TestSupport::readFile(notes().path()), notesBefore);
    EXPECT_FALSE(TermArchive::lastTerm(recordPath()));
}

TEST_F(ClassFolderTest, undoingAGenerationKeepsTheRevisedCommentsAtAnyKill)
{
    const QString revised = QStringLiteral("王浩：改了一下午的评语。");
    QByteArray revisedRecord;
    killAtEveryStep(
        [&](ClassFolder& folder) {
            // loadAll's result must be empty before generate runs, here and in the tests below.
            ASSERT_TRUE(folder.libraries().loadAll().isEmpty());
            folder.generate({kWang, kLi});
            ASSERT_TRUE(folder.canUndoGeneration());
            folder.writeComment(kWang, revised);
            revisedRecord = TestSupport::readFile(recordPath());
        },
        [](ClassFolder& folder) { folder.undoGeneration(); },
        [&](ClassFolder& folder, bool changed) {
            if (!changed) {
                EXPECT_EQ(comment(folder, kWang), revised);
                return;
            }
            // In the changed case the record is back to term1, and one file in backup/ must hold
            // the revised record byte for byte.
            EXPECT_EQ(TestSupport::readFile(recordPath()), term1);
            // The revision is kept in backup/, beside the generation's own backup.
            bool kept = false;
            for (const QString& name : filesIn(QStringLiteral("backup")))
                kept = kept ||
                       TestSupport::readFile(dir.filePath(QStringLiteral("backup/") + name)) == revisedRecord;
            EXPECT_TRUE(kept);
        });
}

TEST_F(ClassFolderTest, aNewTermEndsTheUndoOfLastTermsGeneration)
{
    auto folder = reopened();
    ASSERT_TRUE(folder->libraries().loadAll().isEmpty());
    folder->generate({kWang, kLi});
    ASSERT_TRUE(folder->canUndoGeneration());
    // Once a new term starts, canUndoGeneration turns false and undoGeneration throws.
    folder->startNewTerm(QDateTime(QDate(2027, 1, 20), QTime(16, 5, 9)));
    EXPECT_FALSE(folder->canUndoGeneration());
    EXPECT_THROW(folder->undoGeneration(), VelmoraError);
}

TEST_F(ClassFolderTest, aSecondStudentOfOneNameIsComposedUnderTheNameTheSchoolKnows)
{
    auto folder = reopened();
    ASSERT_TRUE(folder->libraries().loadAll().isEmpty());
    const QString second = QStringLiteral("王浩(20240343)");
    // The fourth field of the second entry is kWang, the name under which this student is
    // composed.
    folder->storeRoster({{kWang, QStringLiteral("20240301"), {}},
                         {kLi, {}, {}},
                         {second, QStringLiteral("20240343"), {}, kWang}});
    folder->writeComment(second, QStringLiteral("王浩："));
    // A comment that is only the name prefix still counts as not written, so the second student is
    // returned.
    EXPECT_EQ(Composer::withoutWrittenComment({kWang, kLi, second}, folder->record().load()),
              QStringList{second})
        << "the name prefix alone is no comment";
    // The generated comment must start with kWang's prefix rather than the roster name with its
    // number, and be more than 20 characters long.
    folder->generate({kWang, second});
    EXPECT_TRUE(comment(*folder, second).startsWith(QStringLiteral("王浩：")))
        << comment(*folder, second).toStdString();
    EXPECT_GT(comment(*folder, second).size(), 20);
}

TEST_F(ClassFolderTest, aLibraryEditIsInItsFileAtOnce)
{
    auto folder = reopened();
    CommentLibraries& libraries = folder->libraries();
    ASSERT_TRUE(libraries.loadAll().isEmpty());
    LibraryEditor editor(libraries);
    const int count = libraries.count(Category::Impression);
    // Adds at the first value of the last band SentenceBands gives for the current count, then
    // rewords sentence 0.
    editor.add(Category::Impression, SentenceBands::of(Category::Impression, count).back().first,
               QStringLiteral("新加的一句。"));
    editor.reword(Category::Impression, 0, QStringLiteral("改写的第一句。"));
    // Nothing shut down: a kill now loses nothing.
    const QStringList stored =
        LibraryFormat::parse(TestSupport::readFile(libraries.filePath(Category::Impression)));
    EXPECT_EQ(stored, libraries.sentences(Category::Impression));
    EXPECT_EQ(stored.first(), QStringLiteral("改写的第一句。"));
    EXPECT_TRUE(stored.contains(QStringLiteral("新加的一句。")));
}

TEST_F(ClassFolderTest, aJournalThatCannotBeFinishedKeepsTheClassFromBeingWritten)
{
    // The journal's second file cannot be written: a file stands where its folder belongs.
    TestSupport::writeFile(dir.filePath(QStringLiteral("archive")), QByteArray("x"));
    // A hand-written journal: a header, then for each file its path, a byte count and that many
    // bytes ("new", "old"), then END.
    TestSupport::writeFile(
        dir.filePath(PendingWrites::kFileName),
        QByteArray("VELMORA-PENDING 1\ndezod.ini\n3\nnew\narchive/dezod-1.ini\n3\nold\nEND\n"));
    auto folder = reopened();
    // The journal cannot be finished, so open reports a problem, keeps the journal, and refuses
    // every later write.
    EXPECT_FALSE(folder->problemAtStart().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(PendingWrites::kFileName))) << "kept for the next start";
    // Anything written now would be overwritten by the journal at the next start.
    EXPECT_THROW(folder->writeComment(kWang, QStringLiteral("王浩：新写的。")), VelmoraError);
    EXPECT_THROW(folder->addNote(kWang, {QDate(2026, 12, 1), QStringLiteral("一条")}), VelmoraError);
}

TEST_F(ClassFolderTest, aChangeThatCannotWriteAllItsFilesIsFinishedAtTheNextStart)
{
    auto folder = reopened();
    // The disk fills up after the journal and the record file are written, before the notes are.
    PendingWrites::setStepHook([](int step) {
        if (step == 2)
            throw VelmoraError(QStringLiteral("磁盘空间不足"));
    });
    EXPECT_THROW(folder->storeRoster({{kWangNew, {}, {}}, {kLi, {}, {}}}, {{kWang, kWangNew}}), VelmoraError);
    PendingWrites::setStepHook({});
    // Writes stay refused after the failure, since finishing the journal at the next start would
    // overwrite them.
    EXPECT_THROW(folder->writeComment(kWangNew, QStringLiteral("王浩然：不该写。")), VelmoraError)
        << "the journal would put the record file back over it";

    auto next = reopened();
    // The next start finishes the change: the rename, the moved note and the renamed comment are
    // all in place.
    EXPECT_TRUE(next->problemAtStart().isEmpty());
    EXPECT_EQ(Roster::entries(next->students()), (QStringList{kWangNew, kLi}));
    EXPECT_EQ(next->notes().notesOf(kWangNew).size(), 1);
    EXPECT_EQ(comment(*next, kWangNew), QStringLiteral("王浩然：第一学期很好。"));
}

TEST_F(ClassFolderTest, aReadOnlyFileRefusesTheWholeChangeBeforeAnythingIsWritten)
{
    auto folder = reopened();
    // With the notes file immutable, storeRoster refuses before writing anything, so no journal is
    // left and later writes still succeed.
    if (!TestSupport::makeImmutable(notes().path(), true))
        GTEST_SKIP() << "file system without the immutable attribute";
    EXPECT_THROW(folder->storeRoster({{kWangNew, {}, {}}, {kLi, {}, {}}}, {{kWang, kWangNew}}), VelmoraError);
    TestSupport::makeImmutable(notes().path(), false);
    EXPECT_EQ(TestSupport::readFile(recordPath()), term1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(PendingWrites::kFileName)));
    folder->writeComment(kWang, QStringLiteral("王浩：还能接着写。"));
    EXPECT_EQ(comment(*folder, kWang), QStringLiteral("王浩：还能接着写。"));
}

TEST_F(ClassFolderTest, leftoverTemporaryCopiesOfEveryClassFileGoAtStart)
{
    // Names of the form "<class file>.velmora-<six characters>" are removed when the folder opens;
    // czjl.txt.backup does not match and is kept.
    const QStringList leftovers{
        QStringLiteral("czjl.txt.velmora-AbC123"), QStringLiteral("jiemian.ini.velmora-x1Y2z3"),
        QStringLiteral("kuhang.ini.velmora-Q9w8E7"), QStringLiteral("mingdan-caogao.txt.velmora-Dr4ft0"),
        QStringLiteral("dezod.ini.velmora-000000")};
    for (const QString& name : leftovers)
        TestSupport::writeFile(dir.filePath(name), QByteArray("half"));
    TestSupport::writeFile(dir.filePath(QStringLiteral("czjl.txt.backup")), QByteArray("the teacher's"));
    reopened();
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("czjl.txt.backup"))));
}
