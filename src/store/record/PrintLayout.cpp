/*
 * Reads, checks, writes and measures the layout used to print comment strips. read takes the
 * setup-section keys one by one and falls back to the struct's defaults for each; write stores all
 * keys in one replacement of the file, but only after problem() finds nothing. capacity,
 * stripsOnAPage and stripBox turn paper and box size into a centred grid filled row by row.
 * closingPlace uses that grid to place the signature, and fit picks a point size for each strip
 * from measured text heights.
 */
#include "store/record/PrintLayout.h"

#include "store/VelmoraError.h"
#include "store/record/RecordFile.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QString kBoxWidthKey = QStringLiteral("dayin.kuan");
const QString kBoxHeightKey = QStringLiteral("dayin.gao");
const QString kFontFaceKey = QStringLiteral("dayin.ziti");
const QString kPointSizeKey = QStringLiteral("dayin.zihao");
const QString kPaperKey = QStringLiteral("dayin.zhizhang");
const QString kStripsPerPageKey = QStringLiteral("dayin.meiye");
const QString kClosingKey = QStringLiteral("dayin.qianming");
const QString kOnEveryStrip = QStringLiteral("meitiao");
const QString kOnceAtEnd = QStringLiteral("jiewei");

// These are the only papers read matches the stored name against; any other value leaves the
// default A4.
constexpr PaperSize kPapers[] = {PaperSize::A4, PaperSize::A5, PaperSize::B5};

// Text heights are measured, so a hair's breadth over is rounding, not overflow.
constexpr double kTolerance = 1e-6;

// Only text that parses to a finite number above zero is accepted, so zero, negatives, infinities
// and non-numbers fall back to the default.
std::optional<double> positiveNumber(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) && value > 0 ? std::optional(value) : std::nullopt;
}

QString millimetres(double value)
{
    // Up to six significant digits with trailing zeros dropped, so 92 is stored as "92" and 10.5
    // as "10.5".
    return QString::number(value, 'g', 6);
}

// Boxes of `box` length side by side with gaps between them in `room`.
int boxesAlong(double room, double box)
{
    // n boxes take n·box + (n−1)·gap, so n fits while n·(box+gap) ≤ room+gap. On A4 the room is
    // 190 by 277: across, floor((190+4)/(92+4)) = 2; down, floor((277+4)/(66+4)) = 4.
    return box <= 0
               ? 0
               : std::max(
                     0, int(std::floor((room + PrintLayout::kGap + kTolerance) / (box + PrintLayout::kGap))));
}

} // namespace

const QStringList& PrintLayout::fontFaces()
{
    static const QStringList faces = {QStringLiteral("宋体"), QStringLiteral("楷体"), QStringLiteral("黑体")};
    return faces;
}

QString PrintLayout::paperName(PaperSize paper)
{
    switch (paper) {
    case PaperSize::A5:
        return QStringLiteral("A5");
    case PaperSize::B5:
        return QStringLiteral("B5");
    case PaperSize::A4:
        break;
    }
    return QStringLiteral("A4");
}

QSizeF PrintLayout::paperSize(PaperSize paper)
{
    switch (paper) {
    case PaperSize::A5:
        return {148, 210};
    case PaperSize::B5:
        return {176, 250};
    case PaperSize::A4:
        break;
    }
    return {210, 297};
}

PrintLayout PrintLayout::read(const RecordFile& recordFile)
{
    const QStringList stored = recordFile.load().values(
        RecordFile::kSetupSection, {kBoxWidthKey, kBoxHeightKey, kFontFaceKey, kPointSizeKey, kPaperKey,
                                    kStripsPerPageKey, kClosingKey});
    PrintLayout layout;
    // The paper is settled first because the largest allowed box, checked below, depends on it.
    for (const PaperSize paper : kPapers) {
        if (paperName(paper).compare(stored[4], Qt::CaseInsensitive) == 0)
            layout.paper = paper;
    }
    // defaults keeps the paper just read but the struct's default box. A box that is too small or
    // does not fit this paper falls back to it on both sides together, so a stored width is never
    // paired with a default height.
    const PrintLayout defaults = layout;
    layout.boxWidth = positiveNumber(stored[0]).value_or(layout.boxWidth);
    layout.boxHeight = positiveNumber(stored[1]).value_or(layout.boxHeight);
    const QSizeF largest = layout.largestBox();
    if (layout.boxWidth < kMinimumBox || layout.boxHeight < kMinimumBox ||
        layout.boxWidth > largest.width() || layout.boxHeight > largest.height()) {
        layout.boxWidth = defaults.boxWidth;
        layout.boxHeight = defaults.boxHeight;
    }
    if (fontFaces().contains(stored[2]))
        layout.fontFace = stored[2];
    if (const auto size = positiveNumber(stored[3]);
        size && *size >= kSmallestPointSize && *size <= kLargestPointSize)
        layout.pointSize = *size;
    bool ok = false;
    // toInt rejects fractions. A count larger than the paper holds is kept as stored and is only
    // limited by stripsOnAPage when printing.
    if (const int strips = stored[5].toInt(&ok); ok && strips > 0)
        layout.stripsPerPage = strips;
    // Any other stored value, an empty one included, leaves OnceAtEnd.
    if (stored[6] == kOnEveryStrip)
        layout.closing = ClosingPlacement::OnEveryStrip;
    return layout;
}

void PrintLayout::write(const RecordFile& recordFile) const
{
    if (const QString why = problem(); !why.isEmpty())
        throw VelmoraError(why);
    recordFile.write(RecordFile::kSetupSection,
                     {{kBoxWidthKey, millimetres(boxWidth)},
                      {kBoxHeightKey, millimetres(boxHeight)},
                      {kFontFaceKey, fontFace},
                      {kPointSizeKey, millimetres(pointSize)},
                      {kPaperKey, paperName(paper)},
                      {kStripsPerPageKey, QString::number(stripsPerPage)},
                      {kClosingKey, closing == ClosingPlacement::OnEveryStrip ? kOnEveryStrip : kOnceAtEnd}});
}

QString PrintLayout::summary() const
{
    // stripsOnAPage is shown rather than stripsPerPage, so the line gives the number of boxes that
    // actually go on a sheet.
    return QStringLiteral("%1 纸，方框 %2×%3 毫米，每页 %4 条，%5 %6 磅，签名和日期%7")
        .arg(paperName(paper), millimetres(boxWidth), millimetres(boxHeight))
        .arg(stripsOnAPage())
        .arg(fontFace, millimetres(pointSize),
             closing == ClosingPlacement::OnEveryStrip ? QStringLiteral("每条都印")
                                                       : QStringLiteral("印在最后"));
}

QString PrintLayout::problem() const
{
    const QSizeF largest = largestBox();
    if (boxWidth < kMinimumBox || boxHeight < kMinimumBox)
        return QStringLiteral("方框的宽和高至少 %1 毫米").arg(kMinimumBox);
    // The tolerance lets a box equal to the largest box pass even when it has been rounded on its
    // way through text.
    if (boxWidth > largest.width() + kTolerance || boxHeight > largest.height() + kTolerance) {
        return QStringLiteral("%1 纸上的方框最大 %2×%3 毫米")
            .arg(paperName(paper), millimetres(largest.width()), millimetres(largest.height()));
    }
    if (pointSize < kSmallestPointSize || pointSize > kLargestPointSize)
        return QStringLiteral("字号须在 %1 到 %2 磅之间").arg(kSmallestPointSize).arg(kLargestPointSize);
    if (!fontFaces().contains(fontFace))
        return QStringLiteral("没有“%1”这种字体").arg(fontFace);
    if (stripsPerPage < 1)
        return QStringLiteral("每页至少印 1 条评语");
    return {};
}

QSizeF PrintLayout::largestBox() const
{
    // The paper less kMargin on every side: 210−20 by 297−20 = 190 by 277 mm on A4.
    return paperSize() - QSizeF(2 * kMargin, 2 * kMargin);
}

int PrintLayout::capacity() const
{
    const QSizeF room = largestBox();
    return boxesAlong(room.width(), boxWidth) * boxesAlong(room.height(), boxHeight);
}

int PrintLayout::stripsOnAPage() const
{
    // The inner max keeps the upper bound at 1 or more when not even one box fits, so clamp always
    // has a valid range and at least one strip goes on a page.
    return std::clamp(stripsPerPage, 1, std::max(1, capacity()));
}

QRectF PrintLayout::stripBox(int placeOnPage) const
{
    // Columns are capped by the strips on a page. With one strip per page the grid is a single
    // column, and its box is centred at (210−92)/2 = 59 mm on A4.
    const int columns = std::clamp(boxesAlong(largestBox().width(), boxWidth), 1, stripsOnAPage());
    const double gridWidth = columns * boxWidth + (columns - 1) * kGap;
    // Default A4 layout: the grid is 2·92+4 = 188 mm wide, so it starts at (210−188)/2 = 11 mm.
    const double left = (paperSize().width() - gridWidth) / 2;
    const int row = placeOnPage / columns;
    const int column = placeOnPage % columns;
    // Place 3 in the default layout falls in row 1, column 1: x = 11+96 = 107, y = 10+70 = 80.
    return {left + column * (boxWidth + kGap), kMargin + row * (boxHeight + kGap), boxWidth, boxHeight};
}

QSizeF PrintLayout::textArea() const
{
    return {boxWidth - 2 * kPadding, boxHeight - 2 * kPadding};
}

PrintLayout::ClosingPlace PrintLayout::closingPlace(qsizetype stripCount, double height) const
{
    const int perPage = stripsOnAPage();
    const QRectF first = stripBox(0);
    // Twice the distance from the first box's left edge to the page centre is the width of the
    // centred grid, the same value stripBox computes.
    const double gridWidth = 2 * (paperSize().width() / 2 - first.left());
    // With no strips, the closing starts at the top margin of page 0.
    if (stripCount == 0)
        return {0, {first.left(), kMargin, gridWidth, height}};
    const auto last = stripCount - 1;
    // Ten strips at 8 per page: the last one is 9, on page 1 at place 1. Its row's bottom is 10+66
    // = 76, so the closing starts at 80 mm.
    ClosingPlace place{int(last / perPage),
                       {first.left(), stripBox(int(last % perPage)).bottom() + kGap, gridWidth, height}};
    // A closing that would reach into the bottom margin moves to the top margin of the next page.
    if (place.area.bottom() > paperSize().height() - kMargin + kTolerance) {
        ++place.page;
        place.area.moveTop(kMargin);
    }
    return place;
}

PrintLayout::Fitting PrintLayout::fit(qsizetype stripCount,
                                      const std::function<double(qsizetype, double)>& textHeight) const
{
    const double room = textArea().height() + kTolerance;
    // The sizes below this layout's on the steps a teacher would pick, largest first.
    const int firstStep = int(std::ceil(pointSize / kPointSizeStep - 1 - kTolerance));
    // For the default 10.5 pt, firstStep is ceil(21−1−ε) = 20 and lastStep is ceil(14−ε) = 14, so
    // 10, 9.5, … 7 are tried in turn. The tolerance stops an exact multiple from being rounded up
    // a step.
    const int lastStep = int(std::ceil(kSmallestPointSize / kPointSizeStep - kTolerance));
    Fitting fitting;
    fitting.pointSizes.reserve(stripCount);
    for (qsizetype strip = 0; strip < stripCount; ++strip) {
        // A strip that fits keeps the layout's own size and is not listed as overflowing.
        if (textHeight(strip, pointSize) <= room) {
            fitting.pointSizes.append(pointSize);
            continue;
        }
        fitting.overflowing.append(strip);
        double size = 0;
        // size becomes nonzero at the first height that fits, which ends the loop. Since the steps
        // go downward, that is the largest size that fits.
        for (int step = firstStep; step >= lastStep && size == 0; --step) {
            if (textHeight(strip, step * kPointSizeStep) <= room)
                size = step * kPointSizeStep;
        }
        // A strip that fits at no size still gets the smallest size, so pointSizes holds exactly
        // one entry per strip, in strip order.
        if (size == 0) {
            fitting.tooLong.append(strip);
            size = kSmallestPointSize;
        }
        fitting.pointSizes.append(size);
    }
    return fitting;
}
