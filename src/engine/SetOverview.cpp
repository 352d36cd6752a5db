/*
 * Checks the teacher's set texts against the roster. The constructor keeps each set's names that
 * stand on the roster and records each student found in both sets of an opposite pair; summary and
 * contradictionLines then report both. Names are compared through NameList::foldName throughout,
 * while the names kept in each set keep the set's own spelling.
 */
#include "engine/SetOverview.h"

#include "store/record/NameList.h"

#include <QSet>

namespace {

using Set = StudentSets::Set;

// Within these pairs composition takes the first set that holds a student, so a student in both
// gets the first set's sentences without a word.
constexpr std::array<std::pair<Set, Set>, 2> kOppositePairs = {{
    {Set::GoodImpression, Set::PoorImpression},
    {Set::TopGrades, Set::PoorGrades},
}};

// The order in which the wizard's steps ask for the sets.
constexpr std::array<Set, StudentSets::kSetCount> kStepOrder = {
    Set::GoodImpression, Set::PoorImpression, Set::SchoolRulesLax, Set::ClassRulesLax, Set::ClassActive,
    Set::HomeworkLax,    Set::GoodCadre,      Set::ClearProgress,  Set::TopGrades,     Set::PoorGrades,
};

QSet<QString> foldedNames(const QStringList& names)
{
    QSet<QString> folded;
    for (const QString& name : names)
        folded.insert(NameList::foldName(name));
    return folded;
}

} // namespace

SetOverview::SetOverview(const QStringList& roster, const SetTexts& setTexts)
{
    // Slot i holds set i + 1, the same offset members() subtracts.
    for (std::size_t i = 0; i < setTexts.size(); ++i)
        m_members[i] = membersOnRoster(setTexts[i], roster);

    for (const auto& [first, second] : kOppositePairs) {
        // Intersecting folded names finds students in both sets however each set spells them;
        // walking the roster afterwards puts each pair's contradictions in roster order, with the
        // roster's spelling.
        QSet<QString> inBoth = foldedNames(members(first));
        inBoth.intersect(foldedNames(members(second)));
        // Removing what was found names a student who stands twice on the roster only once.
        for (const QString& name : roster) {
            if (inBoth.remove(NameList::foldName(name)))
                m_contradictions.append({name, first, second});
        }
    }
}

QStringList SetOverview::membersOnRoster(QStringView setText, const QStringList& roster)
{
    // Folding both sides lets a set's name match a roster name that differs only in what foldName
    // folds.
    const QSet<QString> onRoster = foldedNames(roster);
    QStringList members;
    for (const QString& name : NameList::split(setText)) {
        // Empty pieces of the split text are skipped.
        if (!name.isEmpty() && onRoster.contains(NameList::foldName(name)))
            members.append(name);
    }
    return members;
}

qsizetype SetOverview::contradictedStudentCount() const
{
    // A student contradicted in both pairs appears twice in m_contradictions but counts once here.
    QSet<QString> students;
    for (const Contradiction& c : m_contradictions)
        students.insert(NameList::foldName(c.name));
    return students.size();
}

QString SetOverview::summary() const
{
    QStringList parts;
    for (const Set set : kStepOrder)
        parts.append(QStringLiteral("%1 %2 人").arg(shortName(set)).arg(members(set).size()));
    return parts.join(u'，') + u'。';
}

QString SetOverview::contradictionLines() const
{
    QStringList lines;
    for (const auto& [first, second] : kOppositePairs) {
        QStringList names;
        for (const Contradiction& c : m_contradictions) {
            // Each pair has its own first set, so matching on first alone sorts contradictions to
            // their pair.
            if (c.first == first)
                names.append(c.name);
        }
        if (!names.isEmpty())
            lines.append(
                QStringLiteral("%1与%2：%3").arg(shortName(first), shortName(second), names.join(u'、')));
    }
    return lines.join(u'\n');
}

QString SetOverview::shortName(Set set)
{
    switch (set) {
    case Set::GoodImpression:
        return QStringLiteral("不错印象");
    case Set::PoorImpression:
        return QStringLiteral("不好印象");
    case Set::SchoolRulesLax:
        return QStringLiteral("校纪待加强");
    case Set::ClassActive:
        return QStringLiteral("课堂积极");
    case Set::HomeworkLax:
        return QStringLiteral("作业待改进");
    case Set::ClassRulesLax:
        return QStringLiteral("课堂纪律待加强");
    case Set::GoodCadre:
        return QStringLiteral("班干部");
    case Set::TopGrades:
        return QStringLiteral("成绩优秀");
    case Set::PoorGrades:
        return QStringLiteral("成绩暂时落后");
    case Set::ClearProgress:
        return QStringLiteral("进步明显");
    }
    Q_UNREACHABLE();
    return {};
}
