#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// Which teacher a work-document template is written for: the school stages it fits and the term.
// A template names a stage only through the grade the teacher types, so the draw must match it.
namespace TemplateFit {

enum class Stage
{
    LowerPrimary,  // 小学低年级: 一、二年级
    MiddlePrimary, // 小学中年级: 三、四年级
    UpperPrimary,  // 小学高年级: 五、六年级
    JuniorHigh,    // 初中
    SeniorHigh,    // 高中
};

enum class Term
{
    Autumn, // 上学期
    Spring, // 下学期
};

inline const QString kAny = QStringLiteral("通用");
inline const QString kSeparator = QStringLiteral("、");

// What a template fits. No stages, or no term, means it fits every one.
struct Fit
{
    QList<Stage> stages;
    std::optional<Term> term;

    bool operator==(const Fit&) const = default;
};

QString stageName(Stage stage);
QString termName(Term term);

// The stage of a grade as teachers write it: 一年级 … 六年级 (also 1年级, 三年级上), 初一 … 初三,
// 七年级 … 九年级, 高一 … 高三. Anything else (empty, 2班, G7) names no stage: every template fits.
std::optional<Stage> stageOfGrade(QStringView grade);

// 上学期 runs from August to January, 下学期 from February to July: a document dated in the winter
// break still belongs to the term it closes, and one dated in February plans the spring term.
Term termOf(QDate date);
// The date of a typed date text such as "2026年12月13日" or "2026-12-13"; an invalid date when the
// text names no year and month.
QDate dateOfText(QStringView text);
// The term of a document dated `dateText`; a date text that names no month leaves it to `today`.
Term termOfDocument(QStringView dateText, QDate today);

// The stored forms: stages separated by "、" or 通用; 上学期, 下学期 or 通用. Throw VelmoraError
// naming what is not a stage or a term.
QList<Stage> parseStages(QStringView text);
std::optional<Term> parseTerm(QStringView text);
QString stagesText(const QList<Stage>& stages);
QString termText(std::optional<Term> term);
// Both in the template database's one column: stages, "；", term ("初中、高中；上学期").
QString fitText(const Fit& fit);
Fit parseFit(QStringView text);

// Whether a template with `fit` suits a teacher of `stage` (none: any stage) in `term`.
bool suits(const Fit& fit, std::optional<Stage> stage, Term term);
// Fits every stage and every term.
bool isNeutral(const Fit& fit);

} // namespace TemplateFit
