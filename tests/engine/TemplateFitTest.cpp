/*
 * Checks three groups of TemplateFit helpers: turning a typed grade into a school stage, turning a
 * date or a document's text into a term, and converting a stored fit to text and back. Each test
 * runs a table of inputs through the free functions and puts the input into the failure message,
 * so a failing row names itself.
 */
#include "engine/TemplateFit.h"

#include "store/VelmoraError.h"

#include <gtest/gtest.h>

using TemplateFit::Stage;
using TemplateFit::Term;

TEST(TemplateFitTest, gradeFieldNamesTheStageInEveryFormTeachersType)
{
    struct Case
    {
        QString grade;
        std::optional<Stage> stage;
    };
    // Chinese numerals, ASCII digits, full-width digits, a leading school word and a stray space
    // all still name a stage. A class number, a Latin grade, a wording with no grade number, grade
    // thirteen and a junior grade above three all give std::nullopt, as does the empty string.
    const Case cases[] = {
        {QStringLiteral("一年级"), Stage::LowerPrimary},
        {QStringLiteral("二年级"), Stage::LowerPrimary},
        {QStringLiteral("三年级"), Stage::MiddlePrimary},
        {QStringLiteral("4年级"), Stage::MiddlePrimary},
        {QStringLiteral("五年级"), Stage::UpperPrimary},
        {QStringLiteral("小学六年级"), Stage::UpperPrimary},
        {QStringLiteral("初一"), Stage::JuniorHigh},
        {QStringLiteral("初三"), Stage::JuniorHigh},
        {QStringLiteral("七年级"), Stage::JuniorHigh},
        {QStringLiteral("九年级"), Stage::JuniorHigh},
        {QStringLiteral("８年级"), Stage::JuniorHigh},
        {QStringLiteral("初中一年级"), Stage::JuniorHigh},
        {QStringLiteral("高一"), Stage::SeniorHigh},
        {QStringLiteral("高 三"), Stage::SeniorHigh},
        {QStringLiteral("高中二年级"), Stage::SeniorHigh},
        {QStringLiteral("十一年级"), Stage::SeniorHigh},
        {QStringLiteral("12年级"), Stage::SeniorHigh},
        {QString(), std::nullopt},
        {QStringLiteral("2班"), std::nullopt},
        {QStringLiteral("G7"), std::nullopt},
        {QStringLiteral("高年级"), std::nullopt},
        {QStringLiteral("13年级"), std::nullopt},
        {QStringLiteral("初10"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TemplateFit::stageOfGrade(c.grade), c.stage) << c.grade.toStdString();
}

TEST(TemplateFitTest, termRunsFromAugustToJanuaryAndFromFebruaryToJuly)
{
    for (int month = 1; month <= 12; ++month) {
        // Months 2 through 7 are Spring and every other month is Autumn, so January 2026 belongs
        // to the autumn term that began the previous August.
        const Term expected = month >= 2 && month <= 7 ? Term::Spring : Term::Autumn;
        EXPECT_EQ(TemplateFit::termOf(QDate(2026, month, 15)), expected) << month;
    }
    // dateOfText keeps only the year and month and sets the day to 1, so 2027年1月8日 gives
    // 2027-01-01. Full-width digits with spaces and ISO dashes are read too, while month 13 or
    // text with no date gives an invalid QDate.
    EXPECT_EQ(TemplateFit::dateOfText(u"2027年1月8日"), QDate(2027, 1, 1));
    EXPECT_EQ(TemplateFit::dateOfText(u"２０２６年 ３ 月"), QDate(2026, 3, 1));
    EXPECT_EQ(TemplateFit::dateOfText(u"2026-09-01"), QDate(2026, 9, 1));
    EXPECT_FALSE(TemplateFit::dateOfText(u"2026年13月").isValid());
    EXPECT_FALSE(TemplateFit::dateOfText(u"期末").isValid());
    // A date found in the document decides the term; only when the text holds none, as on the next
    // line, does the given today decide, and December gives Autumn.
    EXPECT_EQ(TemplateFit::termOfDocument(u"2027年3月1日", QDate(2026, 12, 13)), Term::Spring);
    EXPECT_EQ(TemplateFit::termOfDocument(u"期末", QDate(2026, 12, 13)), Term::Autumn) << "today decides";
}

TEST(TemplateFitTest, storedFitReadsBackAndAnythingElseIsRefused)
{
    // The default Fit, a two-stage autumn fit and a one-stage spring fit must all come back
    // unchanged from fitText followed by parseFit.
    const TemplateFit::Fit fits[] = {
        {},
        {{Stage::JuniorHigh, Stage::SeniorHigh}, Term::Autumn},
        {{Stage::LowerPrimary}, Term::Spring},
    };
    for (const TemplateFit::Fit& fit : fits)
        EXPECT_EQ(TemplateFit::parseFit(TemplateFit::fitText(fit)), fit)
            << TemplateFit::fitText(fit).toStdString();
    // The stage names are joined by the enumeration comma, followed by a full-width semicolon and
    // then the term name.
    EXPECT_EQ(TemplateFit::fitText(fits[1]), QStringLiteral("初中、高中；上学期"));

    // Each of these texts breaks the form fitText writes in some way: a stage word it never
    // writes, an empty or repeated stage, an unknown term word, no semicolon at all, or nothing.
    // Each must throw VelmoraError rather than give a partial Fit.
    for (const char16_t* text :
         {u"小学；通用", u"初中、；通用", u"初中、初中；通用", u"通用；春季", u"通用", u""})
        EXPECT_THROW(TemplateFit::parseFit(text), VelmoraError) << QString::fromUtf16(text).toStdString();
}
