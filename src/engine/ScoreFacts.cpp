/*
 * Turns a term's exam scores into standings given as shares of the class, then into suggested top,
 * bottom and progress groups, one notable fact per student with its sentence, and a short summary
 * line. Every place comes from placeOf: the share of students with a value who did strictly
 * better. Totals come from totalOf and single subjects from subjectScore. A gain is the first
 * exam's place minus the last's, so a positive gain means moving toward the front. The list order
 * of exams is taken as time order, first the earliest.
 */
#include "engine/ScoreFacts.h"

#include <algorithm>
#include <numeric>

namespace {

// A gain of a quarter of the class in one subject, or a tenth overall, is what a teacher notices.
constexpr double kNotableSubjectGain = 0.25;
constexpr double kNotableOverallGain = 0.10;
// A place below 0.2 is the top fifth: 7 better out of 40 gives 0.175 and qualifies, while 8 better
// gives exactly 0.2 and does not.
constexpr double kTopFifth = 0.2;
// Smaller moves are the noise of any two exams.
constexpr double kVisibleMove = 0.05;

// A student has no total with no row, an empty row or any blank subject, so a partly sat exam
// never yields a smaller total that would read as a fall.
std::optional<double> totalOf(const Exam& exam, const QString& student)
{
    const auto scores = exam.scores.find(student);
    if (scores == exam.scores.cend() || scores->isEmpty())
        return std::nullopt;
    double total = 0;
    for (const std::optional<double>& score : *scores) {
        if (!score)
            return std::nullopt;
        total += *score;
    }
    return total;
}

std::optional<double> subjectScore(const Exam& exam, const QString& student, const QString& subject)
{
    const qsizetype column = exam.subjects.indexOf(subject);
    if (column < 0)
        return std::nullopt;
    // A student without a row gives an empty list, and value() on an empty list returns a default
    // optional, so that case comes back as no score.
    return exam.scores.value(student).value(column);
}

// The student's place as a share of those with a value: 0 when nobody did better.
template <typename ValueOf>
std::optional<double> placeOf(const Exam& exam, const QString& student, ValueOf valueOf)
{
    const std::optional<double> own = valueOf(student);
    if (!own)
        return std::nullopt;
    // The student is among those counted, so counted is at least one when own has a value. Equal
    // values are not better, so ties share a place: 10 better out of 40 gives 0.25.
    int better = 0;
    int counted = 0;
    for (auto it = exam.scores.cbegin(); it != exam.scores.cend(); ++it) {
        if (const std::optional<double> other = valueOf(it.key())) {
            ++counted;
            better += *other > *own ? 1 : 0;
        }
    }
    return double(better) / counted;
}

std::optional<double> totalPlace(const Exam& exam, const QString& student)
{
    return placeOf(exam, student, [&](const QString& who) { return totalOf(exam, who); });
}

std::optional<double> subjectPlace(const Exam& exam, const QString& student, const QString& subject)
{
    return placeOf(exam, student, [&](const QString& who) { return subjectScore(exam, who, subject); });
}

std::optional<double> subjectGain(const QList<Exam>& exams, const QString& student, const QString& subject)
{
    const std::optional<double> first = subjectPlace(exams.first(), student, subject);
    const std::optional<double> last = subjectPlace(exams.last(), student, subject);
    if (!first || !last)
        return std::nullopt;
    // Positive when the student moved forward: 0.50 in the first exam and 0.20 in the last gives
    // 0.30, enough for a SubjectGain.
    return *first - *last;
}

int shareOf(qsizetype count, int percent)
{
    // lround rounds halves away from zero: 10% of 35 is 3.5 and gives 4, while 10% of 33 gives 3.
    return int(std::lround(count * percent / 100.0));
}

QStringList inRosterOrder(const QStringList& chosen, const QStringList& students)
{
    QStringList ordered;
    for (const QString& student : students) {
        if (chosen.contains(student))
            ordered.append(student);
    }
    return ordered;
}

QString shortExamName(const QString& name)
{
    QString shortName = name;
    // 期中考试 becomes 期中; a name that is only 考试 is kept whole.
    if (shortName.endsWith(QStringLiteral("考试")) && shortName.size() > 2)
        shortName.chop(2);
    return shortName;
}

bool isPrimary(SchoolStage stage)
{
    return stage == SchoolStage::LowerPrimary || stage == SchoolStage::UpperPrimary;
}

} // namespace

namespace ScoreFacts {

SuggestedGroups suggestedGroups(const QList<Exam>& exams, const QStringList& students,
                                const GroupShares& shares)
{
    SuggestedGroups groups;
    if (exams.isEmpty())
        return groups;
    QList<std::pair<double, QString>> standing;
    for (const QString& student : students) {
        QList<double> places;
        for (const Exam& exam : exams) {
            if (const std::optional<double> place = totalPlace(exam, student))
                places.append(*place);
        }
        // Students with no total in any exam get no standing, so they land in neither the top nor
        // the bottom group.
        if (!places.isEmpty())
            standing.append({std::accumulate(places.cbegin(), places.cend(), 0.0) / places.size(), student});
    }
    // Best mean place first; the stable sort keeps roster order among equal means, which decides
    // who enters at a cut.
    std::stable_sort(standing.begin(), standing.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const int top = std::min<int>(shareOf(standing.size(), shares.topPercent), standing.size());
    // Bottom is capped by what top leaves, so nobody is in both: 3 students at 50% each give top 2
    // (1.5 rounds up) and bottom 1.
    const int bottom =
        std::min<int>(shareOf(standing.size(), shares.bottomPercent), int(standing.size()) - top);
    QStringList chosenTop;
    QStringList chosenBottom;
    for (int i = 0; i < top; ++i)
        chosenTop.append(standing[i].second);
    for (int i = int(standing.size()) - bottom; i < standing.size(); ++i)
        chosenBottom.append(standing[i].second);
    groups.top = inRosterOrder(chosenTop, students);
    groups.bottom = inRosterOrder(chosenBottom, students);

    if (exams.size() >= 2) {
        QList<std::pair<double, QString>> gains;
        for (const QString& student : students) {
            const std::optional<double> first = totalPlace(exams.first(), student);
            const std::optional<double> last = totalPlace(exams.last(), student);
            // Both exams must give a total, and only a gain of at least 0.10 qualifies.
            if (first && last && *first - *last >= kNotableOverallGain)
                gains.append({*first - *last, student});
        }
        std::stable_sort(gains.begin(), gains.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        // The share is taken of the whole roster, not of those who gained, then capped by how many
        // qualified.
        const int count = std::min<int>(shareOf(students.size(), shares.progressPercent), gains.size());
        QStringList chosen;
        for (int i = 0; i < count; ++i)
            chosen.append(gains[i].second);
        groups.progress = inRosterOrder(chosen, students);
    }
    return groups;
}

std::optional<Fact> notableFact(const QList<Exam>& exams, const QString& student)
{
    if (exams.isEmpty())
        return std::nullopt;
    if (exams.size() >= 2) {
        std::optional<std::pair<double, QString>> best;
        // Subjects come from the last exam; one missing from the first exam has no first place and
        // is skipped. The strict > keeps the earlier subject on a tie.
        for (const QString& subject : exams.last().subjects) {
            const std::optional<double> gain = subjectGain(exams, student, subject);
            if (gain && *gain >= kNotableSubjectGain && (!best || *gain > best->first))
                best = {*gain, subject};
        }
        if (best)
            return Fact{Fact::Kind::SubjectGain, best->second};
    }

    std::optional<std::pair<double, QString>> strongest;
    for (const QString& subject : exams.last().subjects) {
        double sum = 0;
        int sat = 0;
        bool alwaysTop = true;
        for (const Exam& exam : exams) {
            // Exams where the student has no score in the subject are skipped, so the top fifth is
            // required only where the student has a place; sat rules out a subject with no place
            // at all.
            if (const std::optional<double> place = subjectPlace(exam, student, subject)) {
                alwaysTop = alwaysTop && *place < kTopFifth;
                sum += *place;
                ++sat;
            }
        }
        // Among subjects that stayed in the top fifth, the lowest mean place wins.
        if (sat > 0 && alwaysTop && (!strongest || sum / sat < strongest->first))
            strongest = {sum / sat, subject};
    }
    if (strongest)
        return Fact{Fact::Kind::StrongSubject, strongest->second};

    if (exams.size() >= 2) {
        std::optional<double> previous;
        bool steady = true;
        for (const Exam& exam : exams) {
            const std::optional<double> place = totalPlace(exam, student);
            if (!place)
                continue;
            // Each available total place must be strictly below the previous one; exams without a
            // total are skipped instead of breaking the run.
            steady = steady && (!previous || *place < *previous);
            previous = place;
        }
        const std::optional<double> first = totalPlace(exams.first(), student);
        const std::optional<double> last = totalPlace(exams.last(), student);
        // Being steady is not enough: 0.40, 0.36, 0.33 falls every time but gains only 0.07, so it
        // gives no fact.
        if (steady && first && last && *first - *last >= kNotableOverallGain)
            return Fact{Fact::Kind::SteadyProgress, QString()};
    }
    return std::nullopt;
}

QString sentence(const Fact& fact, SchoolStage stage, int variant)
{
    static const QStringList primaryGain{
        QStringLiteral("这学期，你的%1进步可大了，老师看在眼里，真为你高兴！"),
        QStringLiteral("这个学期你的%1一天比一天好，这是你认真努力换来的。"),
        QStringLiteral("老师发现，这学期你的%1有了很大的进步，继续加油哦！"),
    };
    static const QStringList gain{
        QStringLiteral("这学期，你的%1进步很大，这是你一点一点努力换来的。"),
        QStringLiteral("这个学期你在%1上下的功夫有了回报，进步让人看得见。"),
        QStringLiteral("你的%1这学期有了明显的进步，可见踏实的付出总会有收获。"),
        QStringLiteral("这学期你的%1越学越有起色，老师看到了你背后的用功。"),
    };
    static const QStringList primaryStrong{
        QStringLiteral("%1是你的拿手科目，老师希望你继续保持！"),
        QStringLiteral("你的%1学得又认真又扎实，真棒！"),
        QStringLiteral("%1是你学得特别好的一门课，老师为你高兴！"),
    };
    static const QStringList strong{
        QStringLiteral("%1一直是你的强项，希望你保持这份优势，也把这股钻劲带到其他学科。"),
        QStringLiteral("你在%1上学得扎实出色，这是你的长处，要继续发扬。"),
        QStringLiteral("%1是你学得最有心得的一科，愿你在这份热爱里走得更远。"),
        QStringLiteral("在%1上，你一直学得稳稳当当，这份扎实来自平日的积累。"),
        QStringLiteral("你的%1学得很出色，愿你把这门学科的好方法也用到别的科目上。"),
    };
    static const QStringList primarySteady{
        QStringLiteral("这学期你的学习一次比一次好，老师为你的坚持点赞！"),
        QStringLiteral("这个学期你一步一个脚印，成绩越来越好，真让人高兴！"),
    };
    static const QStringList steady{
        QStringLiteral("这学期你的成绩稳步上升，每一次都比上一次更好，这份踏实最可贵。"),
        QStringLiteral("这个学期你一步一个脚印地向前走，成绩的进步是对你坚持的最好回报。"),
    };
    const bool primary = isPrimary(stage);
    const QStringList* frames = nullptr;
    switch (fact.kind) {
    case Fact::Kind::SubjectGain:
        frames = primary ? &primaryGain : &gain;
        break;
    case Fact::Kind::StrongSubject:
        frames = primary ? &primaryStrong : &strong;
        break;
    case Fact::Kind::SteadyProgress:
        frames = primary ? &primarySteady : &steady;
        break;
    }
    // The absolute value of variant modulo the list size picks the frame, so variant 7 with three
    // frames gives the second one.
    const QString frame = frames->at(std::abs(variant) % frames->size());
    // Only SteadyProgress has an empty subject, and its frames carry no %1.
    return fact.subject.isEmpty() ? frame : frame.arg(fact.subject);
}

QString summaryLine(const QList<Exam>& exams, const QString& student)
{
    QList<const Exam*> sat;
    for (const Exam& exam : exams) {
        // Any row counts as sitting the exam, even with blank subjects, unlike totalOf, which
        // needs every subject.
        if (exam.scores.contains(student))
            sat.append(&exam);
    }
    if (sat.isEmpty())
        return {};
    if (sat.size() == 1) {
        QStringList strong;
        for (const QString& subject : sat.first()->subjects) {
            const std::optional<double> place = subjectPlace(*sat.first(), student, subject);
            if (place && *place < kTopFifth)
                strong.append(subject);
        }
        return strong.isEmpty()
                   ? QStringLiteral("%1：已导入成绩").arg(shortExamName(sat.first()->name))
                   : QStringLiteral("%1：%2在班级前列")
                         .arg(shortExamName(sat.first()->name), strong.join(QStringLiteral("、")));
    }
    QStringList moves;
    // Subjects come from the latest exam sat and need a place in both the earliest and the latest.
    // 0.30 to 0.22 gains 0.08 and shows ↑; 0.30 to 0.27 shows →.
    for (const QString& subject : sat.last()->subjects) {
        const std::optional<double> first = subjectPlace(*sat.first(), student, subject);
        const std::optional<double> last = subjectPlace(*sat.last(), student, subject);
        if (!first || !last)
            continue;
        const double gain = *first - *last;
        moves.append(subject + (gain >= kVisibleMove    ? QStringLiteral(" ↑")
                                : gain <= -kVisibleMove ? QStringLiteral(" ↓")
                                                        : QStringLiteral(" →")));
    }
    return QStringLiteral("%1 → %2：%3")
        .arg(shortExamName(sat.first()->name), shortExamName(sat.last()->name),
             moves.join(QStringLiteral("，")));
}

} // namespace ScoreFacts
