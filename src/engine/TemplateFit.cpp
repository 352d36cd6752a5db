/*
 * Reads and writes the stages and term a template fits, and works out a teacher's stage from a
 * typed grade and the term from a document date, so that suits can match them. Stage names are
 * looked up by the enum's position in kStageNames, so the array must keep the enum's order. The
 * stored fit text is stages, a full-width semicolon, then the term, with 通用 meaning no limit on
 * either side.
 */
#include "engine/TemplateFit.h"

#include "store/VelmoraError.h"

#include <QRegularExpression>

#include <array>

namespace TemplateFit {

namespace {

const std::array<QString, 5> kStageNames = {
    QStringLiteral("小学低年级"), QStringLiteral("小学中年级"), QStringLiteral("小学高年级"),
    QStringLiteral("初中"),       QStringLiteral("高中"),
};
const QString kAutumn = QStringLiteral("上学期");
const QString kSpring = QStringLiteral("下学期");
const QChar kFitSeparator = u'；';

// The school year of a grade counted from 一年级: 1 … 12.
int yearOfNumeral(QStringView numeral)
{
    static const QString digits = QStringLiteral("一二三四五六七八九");
    // Inputs come from the year pattern below: 十二 gives 10 + 1 + 1 = 12, 七 gives 7, and digits
    // such as 12 are read as they are.
    if (numeral.front().isDigit())
        return numeral.toInt();
    if (numeral == u"十")
        return 10;
    if (numeral.startsWith(u'十'))
        return 10 + static_cast<int>(digits.indexOf(numeral.back())) + 1;
    return static_cast<int>(digits.indexOf(numeral.front())) + 1;
}

} // namespace

QString stageName(Stage stage)
{
    return kStageNames[static_cast<std::size_t>(stage)];
}

QString termName(Term term)
{
    return term == Term::Autumn ? kAutumn : kSpring;
}

std::optional<Stage> stageOfGrade(QStringView grade)
{
    // Full-width digits and blanks are typed as often as plain ones.
    QString text = grade.toString().normalized(QString::NormalizationForm_KC);
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    // 高中 is checked first, so a text naming both stages counts as senior high.
    if (text.contains(u"高中"))
        return Stage::SeniorHigh;
    if (text.contains(u"初中"))
        return Stage::JuniorHigh;
    // The lookahead stops a grade digit followed by more digits from matching, so 初12 is not read
    // as 初一.
    static const QRegularExpression shortForm(QStringLiteral("([初高])[一二三123](?![0-9])"));
    if (const QRegularExpressionMatch match = shortForm.match(text); match.hasMatch())
        return match.captured(1) == u"初" ? Stage::JuniorHigh : Stage::SeniorHigh;
    static const QRegularExpression yearForm(
        QStringLiteral("(?<![0-9一二三四五六七八九十])(十[一二]?|[一二三四五六七八九]|1[0-2]|[1-9])年级"));
    const QRegularExpressionMatch match = yearForm.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int year = yearOfNumeral(match.capturedView(1));
    // 三年级 gives 3 and so MiddlePrimary; 八年级 gives 8 and so JuniorHigh.
    if (year <= 2)
        return Stage::LowerPrimary;
    if (year <= 4)
        return Stage::MiddlePrimary;
    if (year <= 6)
        return Stage::UpperPrimary;
    return year <= 9 ? Stage::JuniorHigh : Stage::SeniorHigh;
}

Term termOf(QDate date)
{
    const int month = date.month();
    // January falls in the autumn term with August to December.
    return month >= 2 && month <= 7 ? Term::Spring : Term::Autumn;
}

QDate dateOfText(QStringView text)
{
    // A four-digit year, a separator, then a one- or two-digit month not followed by another
    // digit. The day is set to 1, and a month such as 13 gives an invalid QDate.
    static const QRegularExpression yearAndMonth(QStringLiteral("(\\d{4})\\s*[年./-]\\s*(\\d{1,2})(?!\\d)"));
    const QRegularExpressionMatch match =
        yearAndMonth.match(text.toString().normalized(QString::NormalizationForm_KC));
    if (!match.hasMatch())
        return {};
    return QDate(match.capturedView(1).toInt(), match.capturedView(2).toInt(), 1);
}

Term termOfDocument(QStringView dateText, QDate today)
{
    const QDate dated = dateOfText(dateText);
    // An invalid date, from no match or a bad month, falls back to today.
    return termOf(dated.isValid() ? dated : today);
}

QList<Stage> parseStages(QStringView text)
{
    // 通用 means every stage and is stored as an empty list.
    if (text == kAny)
        return {};
    QList<Stage> stages;
    for (QStringView name : text.split(kSeparator)) {
        const auto found = std::find(kStageNames.begin(), kStageNames.end(), name);
        // An empty piece, as from an empty text or a trailing 、, is refused like an unknown name.
        if (found == kStageNames.end() || name.isEmpty())
            throw VelmoraError(QStringLiteral("“%1”不是学段").arg(name));
        const auto stage = static_cast<Stage>(found - kStageNames.begin());
        if (stages.contains(stage))
            throw VelmoraError(QStringLiteral("学段“%1”写了两次").arg(name));
        stages.append(stage);
    }
    return stages;
}

std::optional<Term> parseTerm(QStringView text)
{
    if (text == kAny)
        return std::nullopt;
    if (text == kAutumn)
        return Term::Autumn;
    if (text == kSpring)
        return Term::Spring;
    throw VelmoraError(QStringLiteral("“%1”不是学期").arg(text));
}

QString stagesText(const QList<Stage>& stages)
{
    if (stages.isEmpty())
        return kAny;
    QStringList names;
    for (Stage stage : stages)
        names.append(stageName(stage));
    return names.join(kSeparator);
}

QString termText(std::optional<Term> term)
{
    return term ? termName(*term) : kAny;
}

QString fitText(const Fit& fit)
{
    return stagesText(fit.stages) + kFitSeparator + termText(fit.term);
}

Fit parseFit(QStringView text)
{
    // Splits at the first full-width semicolon: 初中、高中；上学期 gives JuniorHigh and SeniorHigh with the
    // autumn term.
    const qsizetype split = text.indexOf(kFitSeparator);
    if (split < 0)
        throw VelmoraError(QStringLiteral("“%1”没有写明学段和学期").arg(text));
    return {parseStages(text.first(split)), parseTerm(text.sliced(split + 1))};
}

bool suits(const Fit& fit, std::optional<Stage> stage, Term term)
{
    // A fit with no stages, or a teacher whose grade named no stage, passes the stage test.
    const bool stageFits = fit.stages.isEmpty() || !stage || fit.stages.contains(*stage);
    return stageFits && (!fit.term || *fit.term == term);
}

bool isNeutral(const Fit& fit)
{
    return fit.stages.isEmpty() && !fit.term;
}

} // namespace TemplateFit
