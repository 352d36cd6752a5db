#include "output/StripPages.h"

#include <QPageLayout>
#include <QPainter>

namespace StripPages {

void paintCuttingLine(QPainter& painter, const QRectF& box)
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

} // namespace StripPages

namespace HandbookStrips {

QPageLayout pageLayout(const PrintLayout& layout)
{
    const QSizeF paper = layout.paperSize();
    return QPageLayout(QPageSize(paper, QPageSize::Millimeter, PrintLayout::paperName(layout.paper)),
                       QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

} // namespace HandbookStrips
