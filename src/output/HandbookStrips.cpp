/*
 * Sets comment strips with Pango and sends them to a PDF made by Cairo or to a Qt paint device
 * such as a printer, through one Canvas interface. fit only measures, with a Typesetter; drawPages
 * wraps the chosen canvas and page ranges in ChosenPages and hands it, with a Typesetter, to
 * StripPages::draw. Typesetter shares one Pango context and one font description among its
 * layouts, resizing the description for each. PainterCanvas repeats Pango's glyph choices in Qt,
 * caching a QRawFont per Pango font, and falls back to outlines traced through a Cairo recording
 * surface.
 */
#include "output/HandbookStrips.h"

#include "output/CommentSheet.h"
#include "output/StripPages.h"
#include "store/VelmoraError.h"

#include <QGlyphRun>
#include <QHash>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <cairo-pdf.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

#include <memory>

namespace {

using namespace StripPages;

// Adapts a C free function to a std::unique_ptr deleter, so each Cairo and Pango object is
// released once.
template <typename T, void (*Free)(T*)> struct Deleter
{
    void operator()(T* p) const { Free(p); }
};
template <typename T, void (*Free)(T*)> using Owned = std::unique_ptr<T, Deleter<T, Free>>;
template <typename T> void unref(T* object)
{
    g_object_unref(object);
}
using Surface = Owned<cairo_surface_t, cairo_surface_destroy>;
using Cairo = Owned<cairo_t, cairo_destroy>;
using FontDescription = Owned<PangoFontDescription, pango_font_description_free>;
using Layout = Owned<PangoLayout, unref<PangoLayout>>;
using Context = Owned<PangoContext, unref<PangoContext>>;
using Path = Owned<cairo_path_t, cairo_path_destroy>;
using Iter = Owned<PangoLayoutIter, pango_layout_iter_free>;

// Sets the strips' text. Measuring and drawing use the one context, whose metrics are those of the
// page (72 points to the inch, no hinting), so that a strip measured as fitting is drawn fitting.
class Typesetter
{
public:
    // The context comes from the default font map, not from a cairo_t, so fit can measure with no
    // surface at all.
    explicit Typesetter(const StripPrint& print)
        : m_print(print), m_context(pango_font_map_create_context(pango_cairo_font_map_get_default())),
          m_font(pango_font_description_new())
    {
        pango_font_description_set_family(m_font.get(), print.families.join(u',').toUtf8().constData());
        pango_cairo_context_set_resolution(m_context.get(), 72);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(m_context.get(), options);
        cairo_font_options_destroy(options);
    }

    // The text area is in millimetres: 180 mm is about 510.2 points.
    double textWidth() const { return m_print.layout.textArea().width() * kPointsPerMm; }

    // The comment, its name prefix in bold.
    Layout comment(const CommentSheet::Student& student, double pointSize) const
    {
        // The bold range covers the whole heading, the 学号 included, in UTF-8 bytes as Pango's
        // indices require.
        const QByteArray text = student.text().toUtf8();
        const QByteArray prefix = student.heading().toUtf8();
        Layout layout = newLayout(text, pointSize, textWidth(), PANGO_ALIGN_LEFT);
        PangoAttrList* attributes = pango_attr_list_new();
        PangoAttribute* bold = pango_attr_weight_new(PANGO_WEIGHT_BOLD);
        bold->start_index = 0;
        bold->end_index = guint(prefix.size());
        pango_attr_list_insert(attributes, bold);
        pango_layout_set_attributes(layout.get(), attributes);
        pango_attr_list_unref(attributes);
        return layout;
    }

    // The signature and the date, right-aligned in `width` points; nothing when neither goes out.
    Layout closing(const CommentSheet& sheet, double pointSize, double width) const
    {
        const QStringList lines = sheet.closingLines();
        if (lines.isEmpty())
            return nullptr;
        return newLayout(lines.join(u'\n').toUtf8(), pointSize, width, PANGO_ALIGN_RIGHT);
    }

    bool closingOnEveryStrip() const { return m_print.layout.closing == ClosingPlacement::OnEveryStrip; }

    // The logical height of all the layout's lines, in points.
    static double heightOf(PangoLayout* layout)
    {
        if (!layout)
            return 0;
        int height = 0;
        pango_layout_get_size(layout, nullptr, &height);
        return pango_units_to_double(height);
    }

private:
    Layout newLayout(const QByteArray& text, double pointSize, double width, PangoAlignment alignment) const
    {
        Layout layout(pango_layout_new(m_context.get()));
        // The shared description is resized before each use; pango_layout_set_font_description
        // keeps its own copy, so earlier layouts keep their size.
        pango_font_description_set_size(m_font.get(), pango_units_from_double(pointSize));
        pango_layout_set_font_description(layout.get(), m_font.get());
        pango_layout_set_width(layout.get(), pango_units_from_double(width));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(layout.get(), alignment);
        pango_layout_set_text(layout.get(), text.constData(), int(text.size()));
        return layout;
    }

    // A reference: the StripPrint must outlive the Typesetter, as it does in fit and drawPages.
    const StripPrint& m_print;
    Context m_context;
    FontDescription m_font;
};

// Where the pages are drawn: the PDF file or a printer. Lengths in points from the paper's corner.
class Canvas
{
public:
    virtual ~Canvas() = default;
    virtual void newPage() = 0;
    virtual void cuttingLine(const QRectF& box) = 0;
    virtual void text(PangoLayout* layout, const QPointF& topLeft) = 0;
};

class PdfCanvas : public Canvas
{
public:
    explicit PdfCanvas(cairo_t* cairo) : m_cairo(cairo) {}

    // Ends the current PDF page; Cairo starts the next one on the next drawing.
    void newPage() override { cairo_show_page(m_cairo); }

    void cuttingLine(const QRectF& box) override
    {
        cairo_save(m_cairo);
        // Cairo takes colour components from 0 to 1, which QColor's F accessors give.
        cairo_set_source_rgb(m_cairo, kBorderColour.redF(), kBorderColour.greenF(), kBorderColour.blueF());
        cairo_set_line_width(m_cairo, kBorderWidth);
        cairo_set_dash(m_cairo, kDash, 2, 0);
        cairo_rectangle(m_cairo, box.x(), box.y(), box.width(), box.height());
        cairo_stroke(m_cairo);
        cairo_restore(m_cairo);
    }

    // pango_cairo_show_layout draws with the layout's top-left corner at the current point.
    void text(PangoLayout* layout, const QPointF& topLeft) override
    {
        cairo_move_to(m_cairo, topLeft.x(), topLeft.y());
        pango_cairo_show_layout(m_cairo, layout);
    }

private:
    cairo_t* m_cairo;
};

// A printer gets the very glyphs Pango chose, at the places it put them: drawn from the same face in
// the same font file, which Qt embeds in what it sends; a run whose face Qt would not draw alike (a
// bold made up from the regular face, a glyph the face lacks) goes as outlines instead.
class PainterCanvas : public Canvas
{
public:
    // The recording surface only collects glyph paths for drawOutlines and is never shown.
    PainterCanvas(QPagedPaintDevice& device, QPainter& painter)
        : m_device(device), m_painter(painter),
          m_outlines(cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr)),
          m_cairo(cairo_create(m_outlines.get()))
    {
        // Scales the painter to points: at 600 dpi one point is 600 / 72 ≈ 8.33 device pixels.
        m_painter.scale(device.logicalDpiX() / 72.0, device.logicalDpiY() / 72.0);
        m_painter.setPen(Qt::black);
    }

    void newPage() override { m_device.newPage(); }

    void cuttingLine(const QRectF& box) override { paintCuttingLine(m_painter, box); }

    void text(PangoLayout* layout, const QPointF& topLeft) override
    {
        // run->item->offset and length are byte offsets into this UTF-8 text, giving the run's own
        // characters.
        const char* text = pango_layout_get_text(layout);
        Iter iter(pango_layout_get_iter(layout));
        do {
            const PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter.get());
            if (!run)
                continue; // the end of a line
            PangoRectangle extents;
            pango_layout_iter_get_run_extents(iter.get(), nullptr, &extents);
            // The run's x from its extents and the line's baseline, both relative to the layout's
            // top-left corner.
            const QPointF origin =
                topLeft + QPointF(pango_units_to_double(extents.x),
                                  pango_units_to_double(pango_layout_iter_get_baseline(iter.get())));
            const QString runText = QString::fromUtf8(text + run->item->offset, run->item->length);
            if (!drawGlyphs(run, runText, origin))
                drawOutlines(run, origin);
        } while (pango_layout_iter_next_run(iter.get()));
    }

private:
    // Qt's face for a font Pango chose; an invalid one when Qt would draw it otherwise.
    const QRawFont& rawFont(PangoFont* font)
    {
        // Invalid entries are cached too, so a font Qt cannot match is examined once.
        const auto known = m_rawFonts.constFind(font);
        if (known != m_rawFonts.cend())
            return *known;
        QRawFont raw;
        // Only fontconfig names the font's files, as Qt finds them; a face from another font map goes
        // as outlines.
        if (!PANGO_IS_FC_FONT(font))
            return *m_rawFonts.insert(font, raw);
        FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
        FcChar8* family = nullptr;
        FcBool emboldened = FcFalse;
        // Fontconfig marks a synthesised bold with FC_EMBOLDEN; Qt would draw that face regular,
        // so the raw font stays invalid.
        FcPatternGetBool(pattern, FC_EMBOLDEN, 0, &emboldened);
        if (!emboldened && FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch) {
            // With the resolution at 72 the absolute size is in points, which become the raw
            // font's pixel size because the painter is scaled to points.
            const FontDescription description(pango_font_describe_with_absolute_size(font));
            QFont qtFont(QString::fromUtf8(reinterpret_cast<const char*>(family)));
            // Pango weights and Qt 6's QFont::Weight share the 100 to 900 scale, so the value
            // converts directly.
            qtFont.setWeight(QFont::Weight(pango_font_description_get_weight(description.get())));
            // Stops Qt taking missing characters from another family, which would break the glyph
            // comparison below.
            qtFont.setStyleStrategy(QFont::NoFontMerging);
            raw = QRawFont::fromFont(qtFont);
            raw.setPixelSize(pango_units_to_double(pango_font_description_get_size(description.get())));
        }
        return *m_rawFonts.insert(font, raw);
    }

    // Draws the run's glyphs in Qt's face when that face gives the characters the glyphs Pango chose.
    bool drawGlyphs(const PangoLayoutRun* run, const QString& runText, const QPointF& origin)
    {
        const QRawFont& raw = rawFont(run->item->analysis.font);
        if (!raw.isValid())
            return false;
        const PangoGlyphString* glyphs = run->glyphs;
        // Any difference, such as three characters shaped into two glyphs, sends the run to
        // outlines.
        if (raw.glyphIndexesForString(runText) != glyphIdsOf(glyphs))
            return false;
        QList<quint32> ids;
        QList<QPointF> positions;
        // x accumulates advances from the run's origin; empty glyphs are left out yet still
        // advance it.
        double x = 0;
        for (int i = 0; i < glyphs->num_glyphs; ++i) {
            const PangoGlyphInfo& glyph = glyphs->glyphs[i];
            if (glyph.glyph != PANGO_GLYPH_EMPTY) {
                ids.append(glyph.glyph);
                positions.append(origin + QPointF(x + pango_units_to_double(glyph.geometry.x_offset),
                                                  pango_units_to_double(glyph.geometry.y_offset)));
            }
            x += pango_units_to_double(glyph.geometry.width);
        }
        QGlyphRun qtRun;
        qtRun.setRawFont(raw);
        qtRun.setGlyphIndexes(ids);
        qtRun.setPositions(positions);
        // The positions are already absolute, so the run is drawn at the origin.
        m_painter.drawGlyphRun(QPointF(), qtRun);
        return true;
    }

    static QList<quint32> glyphIdsOf(const PangoGlyphString* glyphs)
    {
        QList<quint32> ids;
        for (int i = 0; i < glyphs->num_glyphs; ++i)
            ids.append(glyphs->glyphs[i].glyph);
        return ids;
    }

    void drawOutlines(const PangoLayoutRun* run, const QPointF& origin)
    {
        // Clears the previous run's path; pango_cairo_glyph_string_path then adds outlines at the
        // current point without drawing them.
        cairo_new_path(m_cairo.get());
        cairo_move_to(m_cairo.get(), origin.x(), origin.y());
        pango_cairo_glyph_string_path(m_cairo.get(), run->item->analysis.font, run->glyphs);
        const Path path(cairo_copy_path(m_cairo.get()));
        QPainterPath outline;
        outline.setFillRule(Qt::WindingFill); // Cairo's rule
        // header.length counts the header and its points: 2 for a move or line, 4 for a curve, 1
        // for a close.
        for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
            const cairo_path_data_t* data = &path->data[i];
            auto point = [data](int n) { return QPointF(data[n].point.x, data[n].point.y); };
            switch (data->header.type) {
            case CAIRO_PATH_MOVE_TO:
                outline.moveTo(point(1));
                break;
            case CAIRO_PATH_LINE_TO:
                outline.lineTo(point(1));
                break;
            case CAIRO_PATH_CURVE_TO:
                outline.cubicTo(point(1), point(2), point(3));
                break;
            case CAIRO_PATH_CLOSE_PATH:
                outline.closeSubpath();
                break;
            }
        }
        // The path is in points, the painter's coordinates, so it needs no transform.
        m_painter.fillPath(outline, Qt::black);
    }

    QPagedPaintDevice& m_device;
    QPainter& m_painter;
    Surface m_outlines;
    Cairo m_cairo;
    QHash<PangoFont*, QRawFont> m_rawFonts;
};

void drawPages(const CommentSheet& sheet, const StripPrint& print, Canvas& canvas, const QPageRanges& pages)
{
    ChosenPages chosen(canvas, pages);
    StripPages::draw(sheet, print, Typesetter(print), chosen);
}

cairo_status_t appendTo(void* bytes, const unsigned char* data, unsigned int length)
{
    static_cast<QByteArray*>(bytes)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

namespace HandbookStrips {

PrintLayout::Fitting fit(const CommentSheet& sheet, const PrintLayout& layout, const QStringList& families)
{
    // Measuring needs only the layout and families; the third member is left empty.
    const StripPrint print{layout, families, {}};
    return StripPages::fit(sheet, layout, Typesetter(print));
}

QByteArray pdf(const CommentSheet& sheet, const StripPrint& print, const PageChoice& choice)
{
    QByteArray bytes;
    // A non-empty paper choice overrides the layout's paper; A4's 210 by 297 mm become about 595.3
    // by 841.9 points.
    const QSizeF paper = (choice.paper.isEmpty() ? print.layout.paperSize() : choice.paper) * kPointsPerMm;
    {
        Surface surface(cairo_pdf_surface_create_for_stream(appendTo, &bytes, paper.width(), paper.height()));
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, "学生评语");
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Velmora");
        {
            Cairo cairo(cairo_create(surface.get()));
            PdfCanvas canvas(cairo.get());
            drawPages(sheet, print, canvas, choice.pages);
        }
        cairo_surface_finish(surface.get());
        if (const cairo_status_t status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS)
            throw VelmoraError(QString::fromUtf8(cairo_status_to_string(status)));
    }
    return bytes;
}

void print(const CommentSheet& sheet, const StripPrint& print, QPagedPaintDevice& device,
           const QPageRanges& pages)
{
    QPainter painter;
    // The QPainter ends painting when it is destroyed at the end of print.
    if (!painter.begin(&device))
        throw VelmoraError(QStringLiteral("无法开始打印。"));
    // Antialiasing smooths the outlines and cutting lines the painter draws.
    painter.setRenderHint(QPainter::Antialiasing);
    PainterCanvas canvas(device, painter);
    drawPages(sheet, print, canvas, pages);
}

} // namespace HandbookStrips
