#pragma once

#include "output/CommentSheet.h"
#include "output/HandbookStrips.h"

#include <QColor>
#include <QPageRanges>
#include <QRectF>

class QPainter;

// The handbook strips' pages, whatever sets their text (Pango, or Qt where Pango is not built): one place
// for where each strip, its text and the signature and date go. Lengths in PDF points (1/72 inch) from
// the paper's corner; the layout itself is in millimetres.
namespace StripPages {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kBorderWidth = 0.75;
constexpr double kDash[] = {3, 2};
const QColor kBorderColour(0x50, 0x50, 0x50);

inline QRectF inPoints(const QRectF& millimetres)
{
    return {millimetres.topLeft() * kPointsPerMm, millimetres.size() * kPointsPerMm};
}

// The dashed cutting line around a strip, drawn by Qt.
void paintCuttingLine(QPainter& painter, const QRectF& box);

// A `Setter` sets text blocks: comment(student, size) and closing(sheet, size, width) give owning
// pointers (null for no closing), heightOf(block) their height in points, textWidth() the strips' text
// width, closingOnEveryStrip() where the signature and date go.
template <typename Setter>
double stripTextHeight(const Setter& setter, const CommentSheet& sheet, qsizetype student, double pointSize)
{
    double height = Setter::heightOf(setter.comment(sheet.students[student], pointSize).get());
    if (setter.closingOnEveryStrip())
        height += Setter::heightOf(setter.closing(sheet, pointSize, setter.textWidth()).get());
    return height;
}

template <typename Setter>
PrintLayout::Fitting fit(const CommentSheet& sheet, const PrintLayout& layout, const Setter& setter)
{
    return layout.fit(sheet.students.size(), [&](qsizetype strip, double pointSize) {
        return stripTextHeight(setter, sheet, strip, pointSize) / kPointsPerMm;
    });
}

// A `Canvas` that passes on the drawing of the chosen pages only (numbered from 1; every page when
// `chosen` is empty), each chosen page after the first on a new sheet.
template <typename Canvas> class ChosenPages
{
public:
    ChosenPages(Canvas& canvas, const QPageRanges& chosen)
        : m_canvas(canvas), m_chosen(chosen), m_sheetBegun(isChosen())
    {
    }

    void newPage()
    {
        ++m_page;
        if (!isChosen())
            return;
        if (m_sheetBegun)
            m_canvas.newPage();
        m_sheetBegun = true;
    }
    void cuttingLine(const QRectF& box)
    {
        if (isChosen())
            m_canvas.cuttingLine(box);
    }
    template <typename Block> void text(Block block, const QPointF& topLeft)
    {
        if (isChosen())
            m_canvas.text(block, topLeft);
    }

private:
    bool isChosen() const { return m_chosen.isEmpty() || m_chosen.contains(m_page); }

    Canvas& m_canvas;
    const QPageRanges& m_chosen;
    int m_page = 1;
    bool m_sheetBegun;
};

// A `Canvas` gives newPage(), cuttingLine(box) and text(block, topLeft).
template <typename Setter, typename Canvas>
void draw(const CommentSheet& sheet, const StripPrint& print, const Setter& setter, Canvas& canvas)
{
    const PrintLayout& layout = print.layout;
    const int perPage = layout.stripsOnAPage();
    const double padding = PrintLayout::kPadding * kPointsPerMm;
    int page = 0;
    for (qsizetype i = 0; i < sheet.students.size(); ++i) {
        if (i > 0 && i % perPage == 0) {
            canvas.newPage();
            ++page;
        }
        const QRectF box = inPoints(layout.stripBox(int(i % perPage)));
        canvas.cuttingLine(box);
        const double size = print.pointSizes.isEmpty() ? layout.pointSize : print.pointSizes[i];
        canvas.text(setter.comment(sheet.students[i], size).get(), box.topLeft() + QPointF(padding, padding));
        if (setter.closingOnEveryStrip()) {
            if (const auto closing = setter.closing(sheet, size, setter.textWidth())) {
                const double top = box.bottom() - padding - Setter::heightOf(closing.get());
                canvas.text(closing.get(), QPointF(box.left() + padding, top));
            }
        }
    }
    if (setter.closingOnEveryStrip())
        return;
    const double width = (layout.paperSize().width() - 2 * layout.stripBox(0).left()) * kPointsPerMm;
    if (const auto closing = setter.closing(sheet, layout.pointSize, width)) {
        const PrintLayout::ClosingPlace place =
            layout.closingPlace(sheet.students.size(), Setter::heightOf(closing.get()) / kPointsPerMm);
        for (; page < place.page; ++page)
            canvas.newPage();
        canvas.text(closing.get(), inPoints(place.area).topLeft());
    }
}

} // namespace StripPages
