#pragma once

#include "store/record/ExamScores.h"
#include "store/record/SchoolStage.h"

#include <QHash>
#include <QStringList>

#include <optional>

// What the term's exams say about the class, without ever saying a score or a place: the groups the
// wizard suggests and one notable fact per student for the comment. Places within the class are
// compared as shares of the class (0 the best, towards 1 the last), so exams of different sizes
// compare fairly; a student without every subject of an exam has no total in it.
namespace ScoreFacts {

struct SuggestedGroups
{
    QStringList top;
    QStringList bottom;
    QStringList progress; // empty with fewer than two exams
};

// From the mean of each student's places over the term's exams; `students` gives the roster order.
SuggestedGroups suggestedGroups(const QList<Exam>& exams, const QStringList& students,
                                const GroupShares& shares);

struct Fact
{
    enum class Kind
    {
        SubjectGain,    // the subject with the largest gain from the first exam to the last
        StrongSubject,  // a subject in the class's top fifth in every exam
        SteadyProgress, // the total's place better at every exam
    };
    Kind kind;
    QString subject; // empty for SteadyProgress

    bool operator==(const Fact&) const = default;
};

// The student's one notable fact, the first of the kinds above that holds; nothing for most students.
std::optional<Fact> notableFact(const QList<Exam>& exams, const QString& student);

// The fact as a sentence for the comment, in the stage's register: no digit, score, place or classmate.
// `variant` picks one of the frames, so that a class does not read the same frame twice in a row.
QString sentence(const Fact& fact, SchoolStage stage, int variant);

// The line under the editor: "期中 → 期末：数学 ↑，语文 ↑，英语 ↓"; with one exam its strong subjects;
// empty when the student sat no exam.
QString summaryLine(const QList<Exam>& exams, const QString& student);

} // namespace ScoreFacts
