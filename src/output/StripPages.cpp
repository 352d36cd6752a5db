/*
 * Draws the dashed cutting line with Qt and gives printers the layout's page. It also routes the
 * print dialog's output: the preview and real printers get the pages drawn, while Qt's
 * print-to-PDF gets the PDF that `pdf` makes, saved atomically to the chosen file.
 */
#include "output/StripPages.h"

#include "store/folder/AtomicFile.h"

#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>

namespace StripPages {

void paintCuttingLine(QPainter& painter, const QRectF& box)
{
    QPen pen(kBorderColour, kBorderWidth);
    // Qt counts dashes in pen widths.
    pen.setDashPattern({kDash[0] / kBorderWidth, kDash[1] / kBorderWidth});
    // Saving and restoring keeps the caller's pen and brush for whatever is drawn next.
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    painter.restore();
}

} // namespace StripPages

namespace HandbookStrips {

QPageLayout pageLayout(const PrintLayout& layout)
{
    const QSizeF paper = layout.paperSize();
    // Zero margins make drawing start at the paper's corner, which is the origin `print` expects.
    return QPageLayout(QPageSize(paper, QPageSize::Millimeter, PrintLayout::paperName(layout.paper)),
                       QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

void printOn(QPrinter& printer, const CommentSheet& sheet, const StripPrint& print)
{
    // The preview draws on an engine of its own, and shows every page.
    if (printer.paintEngine()->type() == QPaintEngine::Picture) {
        HandbookStrips::print(sheet, print, printer);
        return;
    }
    // Only an explicit page range limits the pages; any other range setting gives an empty set,
    // which means every page.
    const QPageRanges pages =
        printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) {
        HandbookStrips::print(sheet, print, printer, pages);
        return;
    }
    const QString path = printer.outputFileName();
    // The dialog's full paper rectangle in millimetres carries the paper it turned into the PDF.
    const PageChoice choice{printer.pageLayout().fullRect(QPageLayout::Millimeter).size(), pages};
    AtomicFile::removeLeftovers({path});
    AtomicFile::save(path, pdf(sheet, print, choice));
}

} // namespace HandbookStrips
