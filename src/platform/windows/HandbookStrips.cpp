#include "output/HandbookStrips.h"

#include "output/CommentSheet.h"
#include "output/StripPages.h"
#include "store/VelmoraError.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <memory>

// Without Cairo and Pango (Windows), Qt sets and draws the strips, for the printer and in Qt's PDF
// writer, whose text layer may show a look-alike radical where two characters share a glyph.
namespace {

using namespace StripPages;

// Text is measured on a device of 72 dots to the inch, so that its lengths are points; drawn on a
// page scaled to points, a strip measured as fitting is drawn fitting.
QPaintDevice* pointDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMetre = qRound(72 / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return &device;
}

using Layout = std::unique_ptr<QTextLayout>;

class Typesetter
{
public:
    explicit Typesetter(const StripPrint& print) : m_print(print) {}

    double textWidth() const { return m_print.layout.textArea().width() * kPointsPerMm; }

    // The comment, its name prefix in bold.
    Layout comment(const CommentSheet::Student& student, double pointSize) const
    {
        QTextLayout::FormatRange bold;
        bold.start = 0;
        bold.length = int(student.heading().size());
        bold.format.setFontWeight(QFont::Bold);
        return newLayout(student.text(), pointSize, textWidth(), Qt::AlignLeft, {bold});
    }

    // The signature and the date, right-aligned in `width` points; nothing when neither goes out.
    Layout closing(const CommentSheet& sheet, double pointSize, double width) const
    {
        const QStringList lines = sheet.closingLines();
        if (lines.isEmpty())
            return nullptr;
        return newLayout(lines.join(u'\n'), pointSize, width, Qt::AlignRight, {});
    }

    bool closingOnEveryStrip() const { return m_print.layout.closing == ClosingPlacement::OnEveryStrip; }

    static double heightOf(const QTextLayout* layout) { return layout ? layout->boundingRect().height() : 0; }

private:
    Layout newLayout(QString text, double pointSize, double width, Qt::Alignment alignment,
                     const QList<QTextLayout::FormatRange>& formats) const
    {
        QFont font;
        font.setFamilies(m_print.families);
        font.setPointSizeF(pointSize);
        // A text layout breaks lines only at line separators.
        text.replace(u'\n', QChar::LineSeparator);
        auto layout = std::make_unique<QTextLayout>(text, font, pointDevice());
        QTextOption option(alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        layout->setFormats(formats);
        layout->beginLayout();
        double top = 0;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, top));
            top += line.height();
        }
        layout->endLayout();
        return layout;
    }

    const StripPrint& m_print;
};

// The printer or Qt's PDF writer, drawn on in points.
class PainterCanvas
{
public:
    PainterCanvas(QPagedPaintDevice& device, QPainter& painter) : m_device(device), m_painter(painter)
    {
        m_painter.scale(device.logicalDpiX() / 72.0, device.logicalDpiY() / 72.0);
        m_painter.setPen(Qt::black);
    }

    void newPage() { m_device.newPage(); }
    void cuttingLine(const QRectF& box) { paintCuttingLine(m_painter, box); }
    void text(const QTextLayout* layout, const QPointF& topLeft) { layout->draw(&m_painter, topLeft); }

private:
    QPagedPaintDevice& m_device;
    QPainter& m_painter;
};

} // namespace

namespace HandbookStrips {

PrintLayout::Fitting fit(const CommentSheet& sheet, const PrintLayout& layout, const QStringList& families)
{
    const StripPrint print{layout, families, {}};
    return StripPages::fit(sheet, layout, Typesetter(print));
}

QByteArray pdf(const CommentSheet& sheet, const StripPrint& print, const PageChoice& choice)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(choice.paper.isEmpty()
                                 ? pageLayout(print.layout)
                                 : QPageLayout(QPageSize(choice.paper, QPageSize::Millimeter),
                                               QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
        writer.setTitle(QStringLiteral("学生评语"));
        writer.setCreator(QStringLiteral("Velmora"));
        HandbookStrips::print(sheet, print, writer, choice.pages);
    }
    if (bytes.isEmpty())
        throw VelmoraError(QStringLiteral("无法生成 PDF 文件。"));
    return bytes;
}

void print(const CommentSheet& sheet, const StripPrint& print, QPagedPaintDevice& device,
           const QPageRanges& pages)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw VelmoraError(QStringLiteral("无法开始打印。"));
    painter.setRenderHint(QPainter::Antialiasing);
    PainterCanvas canvas(device, painter);
    ChosenPages chosen(canvas, pages);
    StripPages::draw(sheet, print, Typesetter(print), chosen);
}

} // namespace HandbookStrips
