#pragma once

#include "store/record/PrintLayout.h"

#include <QByteArray>
#include <QList>
#include <QPageRanges>
#include <QSizeF>
#include <QStringList>

class QPageLayout;
class QPagedPaintDevice;
class QPrinter;
struct CommentSheet;

// What the handbook strips are printed with.
struct StripPrint
{
    PrintLayout layout;
    QStringList families;     // the installed faces for the layout's face, the first choice first
    QList<double> pointSizes; // per student, as fitted; empty: the layout's size for every one
};

// The handbook strips on paper and in the PDF file, one drawing for both: each student's comment in a
// box with a dashed cutting line, the name in bold and the comment's line breaks kept, the boxes placed
// by the print layout; the signature and the date on every strip at its bottom right, or once below
// the last strip. Text is set by Pango: the PDF (drawn by Cairo) carries the very characters of the
// comments in its text layer, so that text copied or searched in any reader is the comment's own; the
// printer gets the same glyphs as outlines, at the same places.
namespace HandbookStrips {

// Which strips fit their boxes, measured as they are drawn.
PrintLayout::Fitting fit(const CommentSheet& sheet, const PrintLayout& layout, const QStringList& families);

// What the print dialog chose: the paper the pages go on and which of them go out.
struct PageChoice
{
    QSizeF paper;      // millimetres, as turned; empty: the layout's paper, upright
    QPageRanges pages; // numbered from 1; empty: every page
};

// Throws VelmoraError when the PDF cannot be made.
QByteArray pdf(const CommentSheet& sheet, const StripPrint& print, const PageChoice& choice = {});

// The printer's page for the layout: its paper, drawn on from the paper's corner.
QPageLayout pageLayout(const PrintLayout& layout);
// Draws the pages (all, or those in `pages`) on a device whose page is `pageLayout` and whose origin is
// the paper's corner (a printer in full-page mode).
void print(const CommentSheet& sheet, const StripPrint& print, QPagedPaintDevice& device,
           const QPageRanges& pages = {});

// Sends the strips where the print dialog sent them: a printer (or the preview) gets the pages drawn;
// Qt's print-to-file, a PDF file, gets the very PDF that "输出文件" writes, on the dialog's paper and
// with its pages, so that its text copies out as the comments' own (Qt's PDF writer would give a
// look-alike radical for a character sharing its glyph, and drop a character beyond 16 bits).
void printOn(QPrinter& printer, const CommentSheet& sheet, const StripPrint& print);

} // namespace HandbookStrips
