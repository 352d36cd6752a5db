#pragma once

#include <QByteArray>
#include <QList>

#include <memory>

class QFont;
class QPageLayout;
class QPagedPaintDevice;
class QTextDocument;
struct CommentSheet;

// The document behind the printed pages (the PDF and the OpenDocument file follow its look): each student's
// comment in a frame of its own, outlined with a dashed cutting line so that the sheet can be cut
// into strips for the students' handbooks, the name in bold and the comment's line breaks kept; the
// signature and the date close it, right-aligned.
namespace CommentDocument {

std::unique_ptr<QTextDocument> build(const CommentSheet& sheet, const QFont& font);

// A4 with margins wide enough for any printer.
QPageLayout pageLayout();

// Lays the document out on the device's pages and paints them. A frame never runs across two pages;
// only a frame taller than a whole page is split, between two of its lines.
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
