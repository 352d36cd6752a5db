#pragma once

#include "store/library/Category.h"
#include "store/record/SchoolStage.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <random>

// The teacher's jotted words as a sentence said to the student. Teachers jot notes as they come
// ("他当上了数学课代表", "爱问问题", "运动会800米第二名"); a comment speaks to the student, so a note
// is turned to 你 where that cannot change what it says, and left out where it could, or where it
// holds a rank or a score, which does not belong in writing. Any source of sentences about one student
// (notes, later a score sheet) is worded here, so that every such sentence reads alike.
namespace NoteWording {

enum class Problem
{
    None,
    ThirdPerson, // 他/她 that may mean someone else, or both of them
    RankOrScore, // a class rank (第…名 of an exam) or a mark (…分)
};

Problem problemOf(const QString& note, const QString& name);
// The line under the notes box for a marked note with a problem; empty for none.
QString hint(Problem problem, bool concern);

// The note said to the student, without its final punctuation: the name, or 他/她 at the head of a
// clause, become 你; a note with no subject gets one. Nothing when the note has a problem.
std::optional<QString> addressed(const QString& note, const QString& name);

// Whether the words say when (这学期, 上学期, 本周, 十月, 期中 …): then no time glue goes before them.
bool tellsTime(QStringView text);

// The categories whose subject the words name (作业, 成绩, 课代表, 纪律 …), in the order the words name
// them: a note on a category's subject stands in that category's place.
QList<Category> subjectsOf(const QString& text);

// Whether a drawn sentence says the opposite of what the teacher noted ("三分钟热度" beside a note on
// keeping at something).
bool refutes(const QString& note, const QString& sentence);

// Frames for one class: the glue before a note, varied so that no frame opens more than one comment
// in five, and the gentle frame of a concern, by stage.
class Frames
{
public:
    Frames(std::mt19937_64& generator, int comments);

    // One sentence of the student's 亮点 notes, already addressed; empty when there are none. Beside a
    // concern no glue names the teacher.
    QString highlight(const QStringList& addressedNotes, bool besideConcern = false);
    // One sentence of a concern, already addressed.
    QString concern(const QString& addressedNote, SchoolStage stage);

private:
    std::mt19937_64& m_generator;
    QList<int> m_glueLeft;
    QList<int> m_concernLeft;
};

} // namespace NoteWording
