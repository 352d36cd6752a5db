/*
 * Renders a CommentSheet into PDF bytes held in memory. write creates a Cairo PDF surface whose
 * stream callback appends to a QByteArray, then passes each student in order to one PageWriter and
 * finally the closing lines. PageWriter keeps one Pango context and font description for the whole
 * document, and a running position m_y that frame and closing advance and newPage resets to the
 * top margin. Each comment is laid out as one wrapped layout, cut into measured lines and drawn
 * line by line, so a frame can break between lines across pages. The surface is finished, and its
 * status checked, only after the writer and the Cairo context are gone.
 */
#include "output/CommentPdf.h"

#include "output/CommentSheet.h"
#include "store/Comment.h"
#include "store/VelmoraError.h"

#include <QFont>

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <QStringList>

#include <algorithm>
#include <memory>

namespace {

// Lengths in PDF points (1/72 inch), matching the printed pages' A4 and margins.
constexpr double kPointsPerMm = 72.0 / 25.4;
// A4 is 210 by 297 mm, about 595.3 by 841.9 points; the 18 mm side margins leave a content width
// of 174 mm, about 493.2 points.
constexpr double kPageWidth = 210 * kPointsPerMm;
constexpr double kPageHeight = 297 * kPointsPerMm;
constexpr double kSideMargin = 18 * kPointsPerMm;
constexpr double kTopMargin = 15 * kPointsPerMm;
constexpr double kContentWidth = kPageWidth - 2 * kSideMargin;
// The bottom margin equals the top one, so content ends 282 mm down the page, about 799.4 points.
constexpr double kContentBottom = kPageHeight - kTopMargin;
constexpr double kFramePadding = 7.5;
constexpr double kGapBetweenFrames = 9;
constexpr double kBorderWidth = 0.75;
// Used by cairo_set_dash: 3 points drawn, then 2 points skipped, repeating.
constexpr double kDash[] = {3, 2};

// Adapts a C free function to a std::unique_ptr deleter, so each Cairo and Pango object is
// released once when its owner leaves scope.
template <typename T, void (*Free)(T*)> struct Deleter
{
    void operator()(T* p) const { Free(p); }
};
template <typename T, void (*Free)(T*)> using Owned = std::unique_ptr<T, Deleter<T, Free>>;
// GObject-based types are released by dropping a reference rather than by a dedicated free
// function.
template <typename T> void unref(T* object)
{
    g_object_unref(object);
}
using Surface = Owned<cairo_surface_t, cairo_surface_destroy>;
using Cairo = Owned<cairo_t, cairo_destroy>;
using FontDescription = Owned<PangoFontDescription, pango_font_description_free>;
using Layout = Owned<PangoLayout, unref<PangoLayout>>;
using Context = Owned<PangoContext, unref<PangoContext>>;
using Iter = Owned<PangoLayoutIter, pango_layout_iter_free>;

// The closure is the QByteArray that write returns; each chunk Cairo emits is appended in order,
// and success is always reported, so errors come only from Cairo's own status.
cairo_status_t appendTo(void* bytes, const unsigned char* data, unsigned int length)
{
    static_cast<QByteArray*>(bytes)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The context resolution is 72, so Pango units divided by PANGO_SCALE are points: 15360 units are
// 15 points.
double toPoints(int pangoUnits)
{
    return pango_units_to_double(pangoUnits);
}

// A line and its vertical range and baseline, measured from the top of its layout, so it can be
// drawn at any offset.
struct Line
{
    PangoLayoutLine* line;
    double x; // where the line starts within its layout, after alignment
    double top;
    double bottom;
    double baseline;
};

// Draws the sheet page by page, top to bottom.
class PageWriter
{
public:
    // The family list is joined with commas, which Pango reads as a fallback list; a size of zero
    // or less, as a pixel-sized QFont reports, falls back to 12 points.
    PageWriter(cairo_t* cairo, const QFont& font)
        : m_cairo(cairo), m_context(pango_cairo_create_context(cairo)), m_font(pango_font_description_new())
    {
        const QStringList families = font.families().isEmpty() ? QStringList{font.family()} : font.families();
        pango_font_description_set_family(m_font.get(), families.join(u',').toUtf8().constData());
        pango_font_description_set_size(
            m_font.get(), pango_units_from_double(font.pointSizeF() > 0 ? font.pointSizeF() : 12));
        // Points on the page are Pango's points: no screen resolution between them.
        pango_cairo_context_set_resolution(m_context.get(), 72);
        // Unhinted metrics keep advances unrounded, so the widths used for wrapping match the
        // outlines placed in the PDF.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(m_context.get(), options);
        cairo_font_options_destroy(options);
    }

    void frame(const CommentSheet::Student& student)
    {
        const QByteArray text = student.comment.toUtf8();
        // Pango attribute indices are UTF-8 byte offsets, so the prefix is measured in bytes:
        // three CJK characters are 9 bytes.
        const QByteArray prefix =
            student.comment.left(student.comment.size() - Comment::body(student.name, student.comment).size())
                .toUtf8();
        Layout layout = newLayout(kContentWidth - 2 * kFramePadding, PANGO_ALIGN_LEFT);
        pango_layout_set_text(layout.get(), text.constData(), int(text.size()));
        PangoAttrList* attributes = pango_attr_list_new();
        PangoAttribute* bold = pango_attr_weight_new(PANGO_WEIGHT_BOLD);
        bold->start_index = 0;
        bold->end_index = guint(prefix.size());
        pango_attr_list_insert(attributes, bold);
        pango_layout_set_attributes(layout.get(), attributes);
        pango_attr_list_unref(attributes);

        // A Pango layout has at least one line even for empty text, so constLast has a line to
        // read.
        QList<Line> lines = linesOf(layout.get());
        // A frame that fits a page is never split; a taller one runs on between two lines.
        const double height = lines.constLast().bottom + 2 * kFramePadding;
        // The page break is skipped at the top of a page, where the frame already has all the room
        // it can get.
        if (m_y + height > kContentBottom && m_y > kTopMargin && height <= kContentBottom - kTopMargin)
            newPage();
        while (!lines.isEmpty()) {
            // Counts the lines whose bottom, measured from the first remaining line's top, still
            // fits above kContentBottom with both paddings.
            qsizetype fitting = 0;
            const double shift = lines.constFirst().top;
            while (fitting < lines.size() &&
                   m_y + lines[fitting].bottom - shift + 2 * kFramePadding <= kContentBottom)
                ++fitting;
            // At the top of a page this branch is not taken, so the loop cannot keep turning
            // pages.
            if (fitting == 0 && m_y > kTopMargin) {
                newPage();
                continue;
            }
            // A single line taller than the content area is still drawn, so each pass removes at
            // least one line and the loop ends.
            fitting = std::max<qsizetype>(fitting, 1);
            const double partHeight = lines[fitting - 1].bottom - shift + 2 * kFramePadding;
            cairo_save(m_cairo);
            cairo_set_source_rgb(m_cairo, 0x50 / 255.0, 0x50 / 255.0, 0x50 / 255.0);
            cairo_set_line_width(m_cairo, kBorderWidth);
            cairo_set_dash(m_cairo, kDash, 2, 0);
            cairo_rectangle(m_cairo, kSideMargin, m_y, kContentWidth, partHeight);
            cairo_stroke(m_cairo);
            cairo_restore(m_cairo);
            // Subtracting shift puts the first remaining line at the top padding, whatever its
            // place in the whole layout.
            for (qsizetype i = 0; i < fitting; ++i)
                showLine(lines[i], kSideMargin + kFramePadding, m_y + kFramePadding - shift);
            lines.remove(0, fitting);
            // m_y now includes the gap, so the next frame or the closing lines start below it.
            m_y += partHeight + kGapBetweenFrames;
            if (!lines.isEmpty())
                newPage();
        }
    }

    // The closing lines form one right-aligned layout at full content width without a frame, moved
    // whole to a new page when they would pass the content bottom.
    void closing(const QStringList& closingLines)
    {
        if (closingLines.isEmpty())
            return;
        const QByteArray text = closingLines.join(u'\n').toUtf8();
        Layout layout = newLayout(kContentWidth, PANGO_ALIGN_RIGHT);
        pango_layout_set_text(layout.get(), text.constData(), int(text.size()));
        const QList<Line> lines = linesOf(layout.get());
        if (m_y + lines.constLast().bottom > kContentBottom)
            newPage();
        for (const Line& line : lines)
            showLine(line, kSideMargin, m_y);
    }

private:
    Layout newLayout(double width, PangoAlignment alignment)
    {
        Layout layout(pango_layout_new(m_context.get()));
        pango_layout_set_font_description(layout.get(), m_font.get());
        pango_layout_set_width(layout.get(), pango_units_from_double(width));
        // Wraps at word boundaries and breaks inside a word only when it is wider than the line.
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(layout.get(), alignment);
        return layout;
    }

    // do/while because the iterator starts on the first line and pango_layout_iter_next_line
    // returns false after the last; x comes from the logical extents, so right alignment is kept.
    static QList<Line> linesOf(PangoLayout* layout)
    {
        QList<Line> lines;
        Iter iter(pango_layout_get_iter(layout));
        do {
            int top = 0;
            int bottom = 0;
            pango_layout_iter_get_line_yrange(iter.get(), &top, &bottom);
            PangoRectangle extents;
            pango_layout_iter_get_line_extents(iter.get(), nullptr, &extents);
            lines.append({pango_layout_iter_get_line_readonly(iter.get()), toPoints(extents.x), toPoints(top),
                          toPoints(bottom), toPoints(pango_layout_iter_get_baseline(iter.get()))});
        } while (pango_layout_iter_next_line(iter.get()));
        return lines;
    }

    // cairo_move_to sets the baseline origin that pango_cairo_show_layout_line draws from.
    void showLine(const Line& line, double left, double top)
    {
        cairo_move_to(m_cairo, left + line.x, top + line.baseline);
        pango_cairo_show_layout_line(m_cairo, line.line);
    }

    void newPage()
    {
        cairo_show_page(m_cairo);
        m_y = kTopMargin;
    }

    cairo_t* m_cairo;
    Context m_context;
    FontDescription m_font;
    double m_y = kTopMargin;
};

} // namespace

namespace CommentPdf {

// PageWriter is destroyed, then the Cairo context, then the surface is finished; finishing flushes
// the last page and trailer through appendTo, so bytes is complete only afterwards.
QByteArray write(const CommentSheet& sheet, const QFont& font)
{
    QByteArray bytes;
    {
        Surface surface(cairo_pdf_surface_create_for_stream(appendTo, &bytes, kPageWidth, kPageHeight));
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, "学生评语");
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Velmora");
        Cairo cairo(cairo_create(surface.get()));
        {
            PageWriter pages(cairo.get(), font);
            for (const CommentSheet::Student& student : sheet.students)
                pages.frame(student);
            pages.closing(sheet.closingLines());
        }
        cairo.reset();
        cairo_surface_finish(surface.get());
        // The status reports any drawing or output error Cairo recorded during the whole run.
        if (const cairo_status_t status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS)
            throw VelmoraError(QString::fromUtf8(cairo_status_to_string(status)));
    }
    return bytes;
}

} // namespace CommentPdf
