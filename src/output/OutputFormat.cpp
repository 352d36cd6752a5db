/*
 * Maps each output format to its file suffix and save-dialog filter through one table, and writes
 * a comment sheet in a chosen format. The dialog's filters come from the table in its order, and a
 * chosen filter maps back to its format. A path is resolved to the format its suffix names before
 * `write` hands the sheet to the text, workbook, OpenDocument or strip PDF writer.
 */
#include "output/OutputFormat.h"

#include "output/CommentOdt.h"
#include "output/CommentText.h"
#include "output/CommentWorkbook.h"
#include "output/HandbookStrips.h"
#include "store/folder/AtomicFile.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

namespace {

struct FormatInfo
{
    OutputFormat format;
    QString suffix;
    QString filter;
};

const std::array<FormatInfo, 4>& formats()
{
    static const std::array<FormatInfo, 4> table = {{
        {OutputFormat::Text, QStringLiteral("txt"), QStringLiteral("文本文件 (*.txt)")},
        {OutputFormat::Workbook, QStringLiteral("xlsx"), QStringLiteral("Excel 工作簿 (*.xlsx)")},
        {OutputFormat::OpenDocument, QStringLiteral("odt"), QStringLiteral("OpenDocument 文档 (*.odt)")},
        {OutputFormat::Pdf, QStringLiteral("pdf"), QStringLiteral("PDF 文件 (*.pdf)")},
    }};
    return table;
}

// The found entry is dereferenced without a check, which holds because each of the four
// enumerators has its own row in the table.
const FormatInfo& infoOf(OutputFormat format)
{
    return *std::find_if(formats().cbegin(), formats().cend(),
                         [format](const FormatInfo& info) { return info.format == format; });
}

} // namespace

namespace OutputFormats {

QStringList filters()
{
    QStringList list;
    for (const FormatInfo& info : formats())
        list.append(info.filter);
    return list;
}

OutputFormat ofFilter(const QString& filter)
{
    for (const FormatInfo& info : formats()) {
        if (info.filter == filter)
            return info.format;
    }
    // A filter that is not in the table falls back to Text, the first format.
    return OutputFormat::Text;
}

Target resolve(const QString& path, OutputFormat chosen)
{
    const QString suffix = QFileInfo(path).suffix();
    for (const FormatInfo& info : formats()) {
        // The suffix match ignores case, so "notes.PDF" is written as PDF whatever was chosen,
        // while "notes.doc" with Workbook chosen becomes "notes.doc.xlsx".
        if (suffix.compare(info.suffix, Qt::CaseInsensitive) == 0)
            return {path, info.format};
    }
    return {path + u'.' + infoOf(chosen).suffix, chosen};
}

QStringList write(OutputFormat format, const CommentSheet& sheet, const QString& path,
                  const StripPrint& strips)
{
    AtomicFile::removeLeftovers({path});
    QStringList cut;
    switch (format) {
    case OutputFormat::Text:
        AtomicFile::save(path, CommentText::write(sheet));
        break;
    case OutputFormat::Workbook:
        // The workbook writer writes to a path instead of returning bytes, so it runs inside
        // saveWrittenBy on the temporary file. Only this branch fills `cut`, so every other format
        // returns an empty list.
        AtomicFile::saveWrittenBy(
            path, [&](const QString& temporaryPath) { cut = CommentWorkbook::write(sheet, temporaryPath); });
        break;
    case OutputFormat::OpenDocument:
        AtomicFile::save(path, CommentOdt::write(sheet));
        break;
    case OutputFormat::Pdf:
        AtomicFile::save(path, HandbookStrips::pdf(sheet, strips));
        break;
    }
    return cut;
}

} // namespace OutputFormats
