#include "output/HandbookStrips.h"

#include "output/CommentSheet.h"
#include "store/Comment.h"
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

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kBorderWidth = 0.75;
constexpr double kDash[] = {3, 2};
const QColor kBorderColour(0x50, 0x50, 0x50);

QRectF inPoints(const QRectF& millimetres)
{
    return {millimetres.topLeft() * kPointsPerMm, millimetres.size() * kPointsPerMm};
}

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
        bold.length = int(student.comment.size() - Comment::body(student.name, student.comment).size());
        bold.format.setFontWeight(QFont::Bold);
        return newLayout(student.comment, pointSize, textWidth(), Qt::AlignLeft, {bold});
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

    double stripTextHeight(const CommentSheet& sheet, qsizetype student, double pointSize) const
    {
        double height = heightOf(comment(sheet.students[student], pointSize).get());
        if (closingOnEveryStrip())
            height += heightOf(closing(sheet, pointSize, textWidth()).get());
        return height;
    }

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

void cuttingLine(QPainter& painter, const QRectF& box)
{
    QPen pen(kBorderColour, kBorderWidth);
    // Qt counts dashes in pen widths.
    pen.setDashPattern({kDash[0] / kBorderWidth, kDash[1] / kBorderWidth});
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    painter.restore();
}

void drawPages(const CommentSheet& sheet, const StripPrint& print, QPagedPaintDevice& device,
               QPainter& painter)
{
    painter.scale(device.logicalDpiX() / 72.0, device.logicalDpiY() / 72.0);
    painter.setPen(Qt::black);
    const Typesetter typesetter(print);
    const PrintLayout& layout = print.layout;
    const int perPage = layout.stripsOnAPage();
    const double padding = PrintLayout::kPadding * kPointsPerMm;
    int page = 0;
    for (qsizetype i = 0; i < sheet.students.size(); ++i) {
        if (i > 0 && i % perPage == 0) {
            device.newPage();
            ++page;
        }
        const QRectF box = inPoints(layout.stripBox(int(i % perPage)));
        cuttingLine(painter, box);
        const double size = print.pointSizes.isEmpty() ? layout.pointSize : print.pointSizes[i];
        typesetter.comment(sheet.students[i], size)
            ->draw(&painter, box.topLeft() + QPointF(padding, padding));
        if (typesetter.closingOnEveryStrip()) {
            if (const Layout closing = typesetter.closing(sheet, size, typesetter.textWidth())) {
                const double top = box.bottom() - padding - Typesetter::heightOf(closing.get());
                closing->draw(&painter, QPointF(box.left() + padding, top));
            }
        }
    }
    if (typesetter.closingOnEveryStrip())
        return;
    const double width = (layout.paperSize().width() - 2 * layout.stripBox(0).left()) * kPointsPerMm;
    if (const Layout closing = typesetter.closing(sheet, layout.pointSize, width)) {
        const PrintLayout::ClosingPlace place =
            layout.closingPlace(sheet.students.size(), Typesetter::heightOf(closing.get()) / kPointsPerMm);
        for (; page < place.page; ++page)
            device.newPage();
        closing->draw(&painter, inPoints(place.area).topLeft());
    }
}

} // namespace

namespace HandbookStrips {

PrintLayout::Fitting fit(const CommentSheet& sheet, const PrintLayout& layout, const QStringList& families)
{
    const StripPrint print{layout, families, {}};
    const Typesetter typesetter(print);
    return layout.fit(sheet.students.size(), [&](qsizetype strip, double pointSize) {
        return typesetter.stripTextHeight(sheet, strip, pointSize) / kPointsPerMm;
    });
}

QByteArray pdf(const CommentSheet& sheet, const StripPrint& print)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(pageLayout(print.layout));
        writer.setTitle(QStringLiteral("学生评语"));
        writer.setCreator(QStringLiteral("Velmora"));
        HandbookStrips::print(sheet, print, writer);
    }
    if (bytes.isEmpty())
        throw VelmoraError(QStringLiteral("无法生成 PDF 文件。"));
    return bytes;
}

QPageLayout pageLayout(const PrintLayout& layout)
{
    const QSizeF paper = layout.paperSize();
    return QPageLayout(QPageSize(paper, QPageSize::Millimeter, PrintLayout::paperName(layout.paper)),
                       QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

void print(const CommentSheet& sheet, const StripPrint& print, QPagedPaintDevice& device)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw VelmoraError(QStringLiteral("无法开始打印。"));
    painter.setRenderHint(QPainter::Antialiasing);
    drawPages(sheet, print, device, painter);
}

} // namespace HandbookStrips
