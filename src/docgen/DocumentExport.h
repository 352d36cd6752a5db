#pragma once

#include "engine/WorkDocument.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QFont;
class QTextDocument;

// The generated work document taken out of the window: saved as an OpenDocument text, which WPS
// and Word open, or as plain text, and printed; all in the faces of the shown page.
namespace DocumentExport {

enum class Format
{
    OpenDocument,
    Text,
};

// The name the save dialog offers: the document kind the teacher typed, without the characters a
// file name may not hold, so the kind can never lead the file into another folder.
QString fileNameOf(const QString& kind);
// The save dialog's filters, OpenDocument first.
QStringList filters();

struct Target
{
    QString path;
    Format format = Format::OpenDocument;
};
// A name typed with .odt or .txt is saved in that format whatever filter was shown; any other name
// gets the shown filter's suffix.
Target resolve(const QString& path, const QString& shownFilter);

// The page as a laid-out document in `font` (the page's own face, in points for paper).
std::unique_ptr<QTextDocument> build(const WorkDocument::PageContent& content, const QFont& font);
// The file's bytes: the text file is UTF-8 with a byte-order mark, so that Notepad and WPS read it
// as it is. Throws VelmoraError when the OpenDocument writer fails.
QByteArray encode(Format format, const WorkDocument::PageContent& content, const QFont& font);

} // namespace DocumentExport
