/*
 * Checks SetOverview. membersOnRoster matches a space-separated set text against the roster. An
 * overview built from the roster and one text per set lists the students who sit in opposite sets,
 * counts those students, and sums the members of each set.
 */
#include "engine/SetOverview.h"

#include <gtest/gtest.h>

namespace {

using Set = StudentSets::Set;

SetOverview::SetTexts texts(std::initializer_list<std::pair<Set, QString>> sets)
{
    SetOverview::SetTexts result;
    for (const auto& [set, text] : sets)
        result[static_cast<std::size_t>(set - 1)] = text;
    return result;
}

// 张三 appears twice and Tom is written in Latin letters, for the duplicate and case checks.
const QStringList kRoster = {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("Tom"),
                             QStringLiteral("王五"), QStringLiteral("张三")};

} // namespace

TEST(SetOverviewTest, membersOffTheRosterAreDroppedCaseIgnoredSpellingKept)
{
    // 离校生 is off the roster and dropped; TOM matches Tom but keeps its own spelling; extra spaces
    // give no names.
    EXPECT_EQ(SetOverview::membersOnRoster(QStringLiteral("TOM 离校生 王五  张三 "), kRoster),
              (QStringList{QStringLiteral("TOM"), QStringLiteral("王五"), QStringLiteral("张三")}));
    EXPECT_TRUE(SetOverview::membersOnRoster(QString(), kRoster).isEmpty());
    EXPECT_TRUE(SetOverview::membersOnRoster(QStringLiteral("张三 "), {QString()}).isEmpty());
}

TEST(SetOverviewTest, studentsInOppositeSetsAreListedInRosterOrderOncePerPair)
{
    const SetOverview overview(kRoster, texts({
                                            {Set::GoodImpression, QStringLiteral("王五 张三 tom 李四 ")},
                                            {Set::PoorImpression, QStringLiteral("张三 TOM 离校生 ")},
                                            {Set::TopGrades, QStringLiteral("王五 离校生 张三 ")},
                                            {Set::PoorGrades, QStringLiteral("王五 离校生 张三 ")},
                                            {Set::ClassActive, QStringLiteral("李四 ")},
                                            {Set::ClassRulesLax, QStringLiteral("李四 ")},
                                        }));
    // Tom is spelled here as on the roster. The three students counted are 张三, Tom and 王五, and the
    // summary's headcounts leave out names that are off the roster.
    EXPECT_EQ(overview.contradictionLines(), QStringLiteral("不错印象与不好印象：张三、Tom\n"
                                                            "成绩优秀与成绩暂时落后：张三、王五"))
        << "a name off the roster is no contradiction; active and lax in class are no opposites";
    EXPECT_EQ(overview.contradictedStudentCount(), 3);
    EXPECT_EQ(overview.summary(),
              QStringLiteral("不错印象 4 人，不好印象 2 人，校纪待加强 0 人，"
                             "课堂纪律待加强 1 人，课堂积极 1 人，作业待改进 0 人，"
                             "班干部 0 人，进步明显 0 人，成绩优秀 2 人，成绩暂时落后 2 人。"));
}
