#include "output/CommentPdf.h"

#include "output/CommentDocument.h"
#include "store/VelmoraError.h"

#include <QBuffer>
#include <QFont>
#include <QPdfWriter>
#include <QTextDocument>

// Cairo and Pango are not built for Windows, so there the PDF is Qt's, laid out exactly as the printed
// pages are. Its text layer may show a look-alike radical where two characters share a glyph.
namespace CommentPdf {

QByteArray write(const CommentSheet& sheet, const QFont& font)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(CommentDocument::pageLayout());
        writer.setCreator(QStringLiteral("Velmora"));
        const std::unique_ptr<QTextDocument> document = CommentDocument::build(sheet, font);
        CommentDocument::print(*document, writer);
    }
    if (bytes.isEmpty())
        throw VelmoraError(QStringLiteral("无法生成 PDF 文件"));
    return bytes;
}

} // namespace CommentPdf
