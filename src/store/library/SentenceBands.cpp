/*
 * Holds the fixed composition bands of each category and appends a hand-pick band sized from the
 * actual sentence count. of copies the static bands and adds the hand-pick part, at searches the
 * result for a position, and SentenceBand turns a band into the labels teachers see.
 */
#include "store/library/SentenceBands.h"

#include <algorithm>
#include <array>

namespace {

using Kind = SentenceBand::Kind;

// The bands composition draws from, as its plan chooses them for the student sets.
const QList<SentenceBand>& compositionBands(Category category)
{
    // One row per category in indexOf order; within each row the bands follow one another from
    // position 0 without gaps.
    static const std::array<QList<SentenceBand>, kCategoryCount> bands = {{
        {{Kind::Praise, 0, 25}, {Kind::Reminder, 25, 25}, {Kind::Neutral, 50, 50}},
        {{Kind::Reminder, 0, 25}, {Kind::Neutral, 25, 75}},
        {{Kind::Reminder, 0, 40}, {Kind::Neutral, 40, 60}},
        {{Kind::Praise, 0, 45}, {Kind::Reminder, 45, 55}},
        {{Kind::Reminder, 0, 30}, {Kind::Neutral, 30, 70}},
        {{Kind::Praise, 0, 40}},
        {{Kind::Praise, 0, 35}, {Kind::Reminder, 35, 25}, {Kind::Neutral, 60, 40}},
        {{Kind::Praise, 0, 35}, {Kind::Reminder, 35, 25}, {Kind::Neutral, 60, 40}},
    }};
    return bands[static_cast<std::size_t>(indexOf(category))];
}

} // namespace

QString SentenceBand::kindLabel() const
{
    switch (kind) {
    case Kind::Praise:
        return QStringLiteral("表扬");
    case Kind::Neutral:
        return QStringLiteral("一般");
    case Kind::Reminder:
        return QStringLiteral("提醒");
    case Kind::HandPick:
        return QStringLiteral("手选");
    }
    Q_UNREACHABLE();
    return {};
}

QString SentenceBand::caption() const
{
    if (isHandPick())
        return QStringLiteral("手选（第 %1 句起，自动生成不用）").arg(first + 1);
    return QStringLiteral("%1（第 %2–%3 句）").arg(kindLabel()).arg(first + 1).arg(last() + 1);
}

namespace SentenceBands {

QList<SentenceBand> of(Category category, int count)
{
    QList<SentenceBand> bands = compositionBands(category);
    const int required = categoryInfo(category).requiredCount;
    // Clamped at 0 so a short library still gets an empty hand-pick part at `required`, e.g.
    // required 100 and count 103 give first 100 and size 3.
    bands.append({Kind::HandPick, required, std::max(0, count - required)});
    return bands;
}

SentenceBand at(Category category, int count, int position)
{
    for (const SentenceBand& band : of(category, count)) {
        if (band.contains(position))
            return band;
    }
    // Past the end of a short library: the last band it would belong to.
    return compositionBands(category).back();
}

} // namespace SentenceBands
