#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

class RecordFile;

enum class PaperSize
{
    A4,
    A5,
    B5,
};

enum class ClosingPlacement
{
    OnceAtEnd,
    OnEveryStrip,
};

// How the handbook strips are printed: each comment in a box of its own, a grid of boxes filling the
// paper row by row, to be cut out and glued into the students' handbooks or printed straight onto a
// handbook page. The teacher sets it once; it is kept in the record file's `setup` section. Lengths
// are in millimetres from the paper's top left corner, font sizes in points.
struct PrintLayout
{
    // Two boxes across an A4 page and four down; a 初中 comment of 220 characters fits at 五号.
    double boxWidth = 92;
    double boxHeight = 66;
    QString fontFace = QStringLiteral("宋体");
    double pointSize = 10.5;
    PaperSize paper = PaperSize::A4;
    int stripsPerPage = 8;
    ClosingPlacement closing = ClosingPlacement::OnceAtEnd;

    static constexpr double kMargin = 10; // around the grid, wide enough for any printer
    static constexpr double kGap = 4;     // between boxes, room for the scissors
    static constexpr double kPadding = 3; // between a box's cutting line and its text
    static constexpr double kMinimumBox = 30;
    static constexpr double kSmallestPointSize = 7; // still read without a magnifier
    static constexpr double kLargestPointSize = 28;
    static constexpr double kPointSizeStep = 0.5;

    static const QStringList& fontFaces();
    static QString paperName(PaperSize paper);
    static QSizeF paperSize(PaperSize paper);

    // The stored layout; a key that is missing or holds no usable value reads as its default, and a
    // box too big for its paper as the default box.
    static PrintLayout read(const RecordFile& recordFile);
    // Refuses a layout with a problem, naming it for the teacher.
    void write(const RecordFile& recordFile) const;

    // The layout in one line, as the output dialog shows it.
    QString summary() const;
    // Why this layout cannot be printed; empty when it can.
    QString problem() const;

    QSizeF paperSize() const { return paperSize(paper); }
    // The largest box the paper holds.
    QSizeF largestBox() const;
    // How many boxes of this size the paper holds, and how many of them are used.
    int capacity() const;
    int stripsOnAPage() const;
    // The box of the strip at this place on its page (0 is the top left), row by row; the used columns
    // are centred on the paper.
    QRectF stripBox(int placeOnPage) const;
    // The text inside a box.
    QSizeF textArea() const;

    // Where the signature and date go when printed once: below the last strip's row, as wide as the
    // grid, on a new page when that row leaves no room for `height`.
    struct ClosingPlace
    {
        int page = 0;
        QRectF area;
    };
    ClosingPlace closingPlace(qsizetype stripCount, double height) const;

    // Which strips fit their box. `textHeight(strip, pointSize)` is how tall the strip's text is when set
    // at that size in textArea's width, measured by whoever draws it.
    struct Fitting
    {
        QList<double> pointSizes;     // per strip: this layout's size, or the largest smaller one that fits
        QList<qsizetype> overflowing; // strips that do not fit at this layout's size
        QList<qsizetype> tooLong;     // of those, the ones that do not fit even at the smallest size
    };
    Fitting fit(qsizetype stripCount, const std::function<double(qsizetype, double)>& textHeight) const;

    bool operator==(const PrintLayout&) const = default;
};
