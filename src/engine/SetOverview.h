#pragma once

#include "engine/Composer.h"

#include <QList>
#include <QStringList>

#include <array>

// What the student sets say about the class on the roster, for the teacher to check before a
// run: each set's members who are still on the roster, and the students named by two opposite sets,
// which composition would settle silently in favour of the first of them.
class SetOverview
{
public:
    using Set = StudentSets::Set;
    using SetTexts = std::array<QString, StudentSets::kSetCount>;

    // A student in both sets of an opposite pair.
    struct Contradiction
    {
        QString name;
        Set first;
        Set second;
    };

    // `setTexts` holds the name list texts, set 1 first.
    SetOverview(const QStringList& roster, const SetTexts& setTexts);

    // The names of a set's text that stand on the roster (case of Latin letters ignored), in the
    // set's order, as the set spells them.
    static QStringList membersOnRoster(QStringView setText, const QStringList& roster);

    const QStringList& members(Set set) const { return m_members[static_cast<std::size_t>(set - 1)]; }
    // Impression before grades, as the wizard asks for them; each pair's students in roster order.
    const QList<Contradiction>& contradictions() const { return m_contradictions; }
    // Students in any contradiction, each counted once.
    qsizetype contradictedStudentCount() const;

    // "不错印象 21 人，不好印象 2 人，……" over all sets, in the order the wizard asks for them.
    QString summary() const;
    // "不错印象与不好印象：张三、李四", one line per opposite pair that names anyone.
    QString contradictionLines() const;

    // The short neutral name of a set, as the summary uses it.
    static QString shortName(Set set);

private:
    std::array<QStringList, StudentSets::kSetCount> m_members;
    QList<Contradiction> m_contradictions;
};
