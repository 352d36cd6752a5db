/*
 * Tests RosterDraft, the draft file kept beside a class's roster while it is being edited. `save`
 * writes rows as GBK tab-separated lines under a header. `pending` reads them back, compares them
 * with the stored roster, and returns nothing when there is no draft or the draft equals the
 * roster. `remove` deletes the file. Each test gets its own temporary directory and a two-student
 * stored roster.
 */
#include "store/record/RosterDraft.h"

#include "store/VelmoraError.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using TestSupport::gbk;

namespace {

class RosterDraftTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Members are initialised in declaration order, so `dir` exists before the draft takes its
    // path.
    RosterDraft draft = RosterDraft::inDirectory(dir.path());
    const Students stored{{QStringLiteral("张三"), QStringLiteral("20230101"), QStringLiteral("男")},
                          {QStringLiteral("Tom"), {}, {}}};
};

TEST_F(RosterDraftTest, rowsAreKeptAsReadableGbkLinesAndComeBack)
{
    // Each row pairs a Student with the name that student had in the stored roster, which is
    // written to the 原名 column. The third student's fourth field fills the 学籍姓名 column.
    const RosterDraft::Rows rows{
        {{QStringLiteral("张珊"), QStringLiteral("20230101"), QStringLiteral("女")}, QStringLiteral("张三")},
        {{QStringLiteral("𠀾李\t四"), QStringLiteral("2023\n0102"), {}}, {}},
        {{QStringLiteral("王浩(20230131)"), QStringLiteral("20230131"), {}, QStringLiteral("王浩")}, {}},
    };
    draft.save(rows);
    EXPECT_EQ(draft.path(), QDir(dir.path()).filePath(QStringLiteral("mingdan-caogao.txt")));
    EXPECT_EQ(TestSupport::readFile(draft.path()),
              gbk(QStringLiteral("学号\t姓名\t性别\t原名\t学籍姓名\r\n20230101\t张珊\t女\t张三\t\r\n"
                                 "2023 0102\t𠀾李 四\t\t\t\r\n20230131\t王浩(20230131)\t\t\t王浩\r\n")));

    // `pending` needs the stored roster because a draft is only offered when it differs from that
    // roster.
    const std::optional<RosterDraft::Rows> back = draft.pending(stored);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back,
              (RosterDraft::Rows{
                  rows[0], {{QStringLiteral("𠀾李 四"), QStringLiteral("2023 0102"), {}}, {}}, rows[2]}))
        << "a tab or line break inside a cell becomes a blank";
    // Reading the draft back must not delete it; only a draft equal to the roster is dropped.
    EXPECT_TRUE(QFile::exists(draft.path())) << "offering keeps the file";

    // A draft written before the 学籍姓名 column comes back the same.
    TestSupport::writeFile(draft.path(),
                           gbk(QStringLiteral("学号\t姓名\t性别\t原名\r\n20230101\t张珊\t女\t张三\r\n")));
    // The missing fifth column reads as an empty 学籍姓名, which matches rows[0]'s empty fourth field.
    EXPECT_EQ(draft.pending(stored), RosterDraft::Rows{rows[0]});
}

TEST_F(RosterDraftTest, onlyADraftThatDiffersFromTheStoredRosterIsOffered)
{
    EXPECT_FALSE(draft.pending(stored)) << "no draft";

    // Equal to the stored roster (confirmed in the meantime): dropped, file and all. The empty entry
    // of an empty roster counts as nobody.
    draft.save({{stored[0], stored[0].name}, {stored[1], stored[1].name}});
    // The draft equals `stored`; the extra empty Student still compares as equal, so nothing is
    // offered and the file goes.
    EXPECT_FALSE(draft.pending(stored + Students{Student{}}));
    EXPECT_FALSE(QFile::exists(draft.path()));

    // Every student removed is a change too.
    draft.save({});
    // An empty draft against a non-empty roster is offered as an empty list, not as nullopt.
    ASSERT_TRUE(draft.pending(stored));
    EXPECT_TRUE(draft.pending(stored)->isEmpty());

    // A 原名 the stored roster no longer holds cannot take a comment along: the student is new.
    TestSupport::writeFile(draft.path(), gbk(QStringLiteral("学号\t姓名\t性别\t原名\r\n\t王五\t\t王老五\r\n"
                                                            "\tTom\t\tTom\r\n\r\n\t\t男\t\r\n")));
    // 王老五 is not in `stored`, so 王五's 原名 comes back empty. Tom's 原名 is kept. The blank line and
    // the gender-only line are dropped.
    EXPECT_EQ(draft.pending(stored),
              (RosterDraft::Rows{{{QStringLiteral("王五"), {}, {}}, {}},
                                 {{QStringLiteral("Tom"), {}, {}}, QStringLiteral("Tom")}}))
        << "lines without a name are skipped";

    draft.remove();
    EXPECT_FALSE(QFile::exists(draft.path()));
}

TEST_F(RosterDraftTest, draftThatCannotBeWrittenFailsInChinese)
{
    // `makeImmutable` returns false where the file system cannot lock the folder.
    if (!TestSupport::makeImmutable(dir.path(), true))
        GTEST_SKIP() << "file system without the immutable attribute";
    try {
        draft.save({{stored[0], {}}});
        ADD_FAILURE() << "a draft in an unchangeable folder reported written";
    } catch (const VelmoraError& error) {
        EXPECT_TRUE(error.message().startsWith(
            QStringLiteral("无法写入文件“%1”：").arg(QDir::toNativeSeparators(draft.path()))))
            << error.what();
    }
    // The folder is unlocked so QTemporaryDir can delete it; the failed save must have left no
    // file behind.
    TestSupport::makeImmutable(dir.path(), false);
    EXPECT_FALSE(QFile::exists(draft.path()));
}

} // namespace
