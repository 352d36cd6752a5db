#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct CommentSheet;
struct StripPrint;

// The file formats the comments can be output in, in the save dialog's order.
enum class OutputFormat
{
    Text,
    Workbook,
    OpenDocument,
    Pdf,
};

namespace OutputFormats {

// The save dialog's filters, one per format in the order above: "文本文件 (*.txt)" first.
QStringList filters();
OutputFormat ofFilter(const QString& filter);

struct Target
{
    QString path;
    OutputFormat format = OutputFormat::Text;
};
// A name ending in the suffix of one of the formats is written in that format, whatever filter was
// shown; any other name gets the chosen format's suffix added.
Target resolve(const QString& path, OutputFormat chosen);

// Writes the file safely (see AtomicFile), first removing what an earlier write of it that was
// killed left beside it. The PDF holds the handbook strips as they are printed with `strips`.
// Returns the names of the students whose comments had to be cut to fit the format.
QStringList write(OutputFormat format, const CommentSheet& sheet, const QString& path,
                  const StripPrint& strips);

} // namespace OutputFormats
