#include "output/CommentDocument.h"

#include "store/VelmoraError.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>

namespace {

// A part of the document that stays on one page: a student's frame, or a run of paragraphs outside
// the frames (the signature with the date).
struct KeptTogether
{
    qreal top = 0;
    qreal bottom = 0;
};

// Where a student's frame is drawn. frameBoundingRect places a table by its first cell's content and
// adds the bottom margin, so the frame is found from the cell's text instead: the border and padding
// stand the same distance out on every side, as far as the content is in from the table's left edge
// (the frames span the page from x = 0).
KeptTogether frameExtent(QAbstractTextDocumentLayout& layout, QTextTable& table)
{
    const QTextTableCell cell = table.cellAt(0, 0);
    const qreal inset = layout.frameBoundingRect(&table).left();
    return {layout.blockBoundingRect(cell.firstCursorPosition().block()).top() - inset,
            layout.blockBoundingRect(cell.lastCursorPosition().block()).bottom() + inset};
}

QList<KeptTogether> keptTogetherParts(const QTextDocument& document)
{
    QAbstractTextDocumentLayout& layout = *document.documentLayout();
    QList<KeptTogether> parts;
    bool previousWasParagraph = false;
    for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            parts.append(frameExtent(layout, *table));
            previousWasParagraph = false;
            continue;
        }
        // The empty paragraphs that Qt keeps around frames hold nothing to keep.
        if (it.currentBlock().text().isEmpty())
            continue;
        const QRectF rect = layout.blockBoundingRect(it.currentBlock());
        if (previousWasParagraph)
            parts.last().bottom = rect.bottom();
        else
            parts.append({rect.top(), rect.bottom()});
        previousWasParagraph = true;
    }
    return parts;
}

// The bottoms of every line, frames' lines included, in document coordinates and ascending order.
QList<qreal> lineBottoms(const QTextDocument& document)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    QList<qreal> bottoms;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text().isEmpty())
            continue; // the empty paragraphs around frames overlap the frames' lines
        const qreal blockTop = layout->blockBoundingRect(block).top();
        const QTextLayout* lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            bottoms.append(blockTop + line.y() + line.height());
        }
    }
    std::sort(bottoms.begin(), bottoms.end());
    return bottoms;
}

} // namespace

namespace CommentDocument {

QPageLayout pageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 15, 18, 15),
                       QPageLayout::Millimeter);
}

QList<PageSlice> paginate(const QTextDocument& document, qreal pageHeight)
{
    const qreal documentHeight = document.documentLayout()->documentSize().height();
    if (pageHeight <= 0)
        return {{0, documentHeight}};
    QList<PageSlice> pages;
    qreal pageTop = 0;
    qreal previousBottom = 0;
    QList<qreal> bottoms; // filled only when a part is taller than a page
    for (const KeptTogether& part : keptTogetherParts(document)) {
        if (part.bottom - pageTop > pageHeight) {
            // A part that fits on a page starts a page, which breaks in the gap before it, so that no
            // border is cut. A taller part (a work document's run of paragraphs) goes on where the page
            // is: moved down, it would only leave the page above it empty.
            if (part.bottom - part.top <= pageHeight) {
                qreal breakAt = (previousBottom + part.top) / 2;
                if (part.bottom - breakAt > pageHeight)
                    breakAt = part.top;
                breakAt = std::min(breakAt, pageTop + pageHeight);
                if (breakAt > pageTop) {
                    pages.append({pageTop, breakAt});
                    pageTop = breakAt;
                }
            }
            while (part.bottom - pageTop > pageHeight) {
                if (bottoms.isEmpty())
                    bottoms = lineBottoms(document);
                // The last line that still fits ends the page; a single line taller than a page is cut.
                const auto fits = std::upper_bound(bottoms.cbegin(), bottoms.cend(), pageTop + pageHeight);
                const qreal lineEnd = fits == bottoms.cbegin() ? pageTop : *std::prev(fits);
                const qreal breakInside = lineEnd > pageTop ? lineEnd : pageTop + pageHeight;
                pages.append({pageTop, breakInside});
                pageTop = breakInside;
            }
        }
        previousBottom = part.bottom;
    }
    // Qt's empty paragraphs after the last frame may reach further; they are not drawn.
    pages.append({pageTop, std::clamp(documentHeight, pageTop, pageTop + pageHeight)});
    return pages;
}

void print(const QTextDocument& document, QPagedPaintDevice& device)
{
    // A copy is laid out in the device's own pixels, so fonts and frames keep their printed size.
    std::unique_ptr<QTextDocument> laidOut(document.clone());
    laidOut->setDefaultFont(document.defaultFont());
    laidOut->documentLayout()->setPaintDevice(&device);
    const QSizeF page(device.width(), device.height());
    laidOut->setTextWidth(page.width());

    QPainter painter;
    if (!painter.begin(&device))
        throw VelmoraError(QStringLiteral("无法开始打印。"));
    const QList<PageSlice> pages = paginate(*laidOut, page.height());
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        const PageSlice& slice = pages[i];
        const QRectF shown(0, slice.top, page.width(), slice.bottom - slice.top);
        painter.save();
        painter.translate(0, -slice.top);
        painter.setClipRect(shown);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = shown;
        laidOut->documentLayout()->draw(&painter, context);
        painter.restore();
    }
}

} // namespace CommentDocument
