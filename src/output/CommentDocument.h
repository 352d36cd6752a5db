#pragma once

#include <QList>

class QPageLayout;
class QPagedPaintDevice;
class QTextDocument;

// Printing a laid-out document (a work document) on A4: whole lines on every page, and a frame (a
// table) kept on one page unless it is taller than a page.
namespace CommentDocument {

// A4 with margins wide enough for any printer.
QPageLayout pageLayout();

// Lays the document out on the device's pages and paints them. A frame never runs across two pages;
// only a frame or a run of paragraphs taller than a whole page is split, between two of its lines,
// and it starts where the page above it ends.
void print(const QTextDocument& document, QPagedPaintDevice& device);

// The part of the laid-out document that each page shows, top to bottom, in document coordinates.
struct PageSlice
{
    qreal top = 0;
    qreal bottom = 0;
};
// The page breaks `print` uses for a document laid out at the page's width.
QList<PageSlice> paginate(const QTextDocument& document, qreal pageHeight);

} // namespace CommentDocument
