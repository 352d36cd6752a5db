#pragma once

#include "store/library/Category.h"

#include <QList>
#include <QString>

// Where composition draws from: each library is cut into fixed bands of positions, and a sentence's
// position decides whether it praises, states or reminds. Positions from the library's required
// length on form the hand-pick part, which only the teacher's own choice ever uses.
struct SentenceBand
{
    enum class Kind
    {
        Praise,
        Neutral,
        Reminder,
        HandPick,
    };

    Kind kind;
    int first;
    int size; // the hand-pick part has no end: its size counts the sentences it holds

    int last() const { return first + size - 1; }
    bool contains(int position) const { return position >= first && position < first + size; }
    bool isHandPick() const { return kind == Kind::HandPick; }
    // "表扬", "一般", "提醒" or "手选".
    QString kindLabel() const;
    // The kind and the lines it spans as a teacher counts them, e.g. "表扬（第 1–25 句）".
    QString caption() const;
};

namespace SentenceBands {

// The composition bands of the category in position order, then its hand-pick part for a library of
// `count` sentences (of size 0 when the library is no longer than composition needs).
QList<SentenceBand> of(Category category, int count);

// The band that holds the position, taken from `of(category, count)`.
SentenceBand at(Category category, int count, int position);

} // namespace SentenceBands
