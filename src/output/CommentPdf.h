#pragma once

#include <QByteArray>

class QFont;
struct CommentSheet;

// The PDF file, laid out as the printed pages are (CommentDocument): each comment in a dashed frame
// on A4, the name in bold, a frame never split unless it is taller than a page, the signature and
// the date closing it on the right. It is drawn by Cairo with Pango, whose text layer carries the
// characters that were laid out, so text copied or searched in any reader is the comment's own:
// no look-alike radicals for characters that share a glyph, rare characters beyond the basic plane
// and digits included. The font names its family list and size; fonts are embedded as subsets.
namespace CommentPdf {

// Throws VelmoraError when the PDF cannot be made.
QByteArray write(const CommentSheet& sheet, const QFont& font);

} // namespace CommentPdf
