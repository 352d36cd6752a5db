#pragma once

#include <QByteArrayView>
#include <QStringList>

class RecordFile;

// The class roster as the teacher brings it in: names typed or pasted into the roster dialog's name
// box, or imported from a file another program wrote. The dialog only wires its widgets to these.
namespace Roster {

// The names of the name box. Typed names are separated by ASCII blanks alone, so a full-width blank
// stays inside a name. Text holding a line break or a tab was pasted from a spreadsheet: then every
// cell is one name, trimmed like an imported line, and may hold blanks inside.
struct NameBoxNames
{
    QStringList names;
    bool pasted = false;
};
NameBoxNames fromNameBox(QStringView text);

// An import file: a list file holds one name per line; a CSV file gives the column headed "姓名",
// or its first column when no cell of the first row says "姓名". Lines and cells are trimmed of
// blanks and invisible characters at both ends; empty ones are skipped. The encoding is recognised
// (UTF-8, UTF-16 with a byte-order mark, else GBK), and no byte-order mark becomes part of a name.
enum class FileKind
{
    Lines,
    Csv,
};
FileKind fileKindOf(const QString& path);
QStringList fromFileBytes(QByteArrayView bytes, FileKind kind);
// Fails with "Cannot open file ..." and the system's reason when the file cannot be read.
QStringList fromFile(const QString& path);

// A name holding blanks between its characters (family and given name written apart, or two-character
// names padded to line up) would become two students once an ASCII blank is stored in the roster.
bool hasInnerBlanks(QStringView name);
QStringList withoutInnerBlanks(QStringList names);

// Splits names into those the record file can hold as keys of the comment section and those it cannot.
struct KeyCheck
{
    QStringList usable;
    QStringList refused;
};
KeyCheck checkKeys(const QStringList& names);

// Stores the roster as the record file's `md` entry, names joined by single blanks. A roster longer
// than every reader takes is refused before anything is written.
void store(const RecordFile& recordFile, const QStringList& names);

} // namespace Roster
