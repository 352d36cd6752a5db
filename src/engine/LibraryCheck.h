#pragma once

#include <QString>
#include <QStringList>

class CommentLibraries;
class RecordFile;

// What automatic composition needs of the libraries: each band is a fixed range of lines, so a library
// must be as long as its bands reach, and its lines must stay where they were.
namespace LibraryCheck {

// Names every library shorter than composition needs, with its line count and the count needed; empty
// when every library is long enough.
QString shortfall(const CommentLibraries& libraries);

// The tab captions of the libraries whose drawn part has moved since the last start: a line deleted or
// inserted inside it shifts every later sentence into another band. Rewording a line in place or adding
// lines at the end passes. Compares with the note file (kNoteFileName beside the libraries, in the record
// file's format), then stores the new note, so each change is reported once.
QStringList movedSinceLastCheck(const CommentLibraries& libraries, const RecordFile& noteFile);

inline const QString kNoteFileName = QStringLiteral("kuhang.ini");
inline const QString kNoteSection = QStringLiteral("kuhang");

} // namespace LibraryCheck
