#pragma once

#include "store/record/Student.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>

class QIODevice;

// The school's list files as the roster dialog imports them. A file is read whole or refused whole:
// every refusal is a VelmoraError whose message names the file and what is wrong, and nothing of such
// a file is taken.
namespace RosterImport {

// Larger files are no class list; refusing them up front keeps a wrong pick from freezing Velmora.
inline constexpr qint64 kMaxFileBytes = 2 * 1024 * 1024;
// A longer cell is no name, 学号 or 性别 (a pasted essay, a column of notes).
inline constexpr qsizetype kMaxCellLength = 100;

enum class FileKind
{
    Lines,    // text, one name per line (or several, as typed); a file whose lines hold tabs is read as TSV
    Csv,      // comma-separated, quoted fields as spreadsheets write them
    Workbook, // .xlsx or .xls, its first sheet; the content tells which
    Foreign,  // a spreadsheet format Velmora does not read (.et, .ods, .numbers, .xlsb)
};
FileKind fileKindOf(const QString& path);

// A table's cells, row by row, as a spreadsheet shows them.
struct Cell
{
    QString text;
    bool date = false;       // a workbook cell formatted as a date
    bool lostDigits = false; // a whole number longer than the 15 digits a spreadsheet keeps
};
struct Table
{
    QList<QList<Cell>> rows;
    QList<bool> mergedRows; // by row (from 0): whether a merged range of cells covers it
    QList<int> lines;       // by row: the line it was read from (from 1) when a line gave several rows
};

struct Result
{
    Students students;
    QList<int> unreadRows; // rows that held something but no name, counted from 1 as a spreadsheet does
};

// The students of a table: columns headed 学号/学籍号/编号, 姓名/名字 and 性别 in one of the first rows
// (rows above the header are titles); without a header, a column of digits is the 学号, a column of
// 男/女 the 性别 and the first other column the names. Fails for a table without names, with more
// students than a roster holds, with an overlong cell, a 学号 given twice, a date or a number that lost
// digits as 学号, a formula's error value as a name or merged cells among the students.
Result fromTable(const Table& table);

// Splits text into rows and cells: CSV with `,` (fields in double quotes may hold commas, line
// breaks and doubled quotes) or TSV with tabs.
Table csvTable(QStringView text, QChar separator);

// The table of a file's bytes: a workbook's first sheet, or text as CSV, TSV or one name per line.
// Fails for bytes that are neither.
Table tableFromBytes(QByteArrayView bytes, FileKind kind);

Result fromBytes(QByteArrayView bytes, FileKind kind, const QString& fileName);
// Reads at most kMaxFileBytes; fails with FileErrors' "无法打开文件…" when the file cannot be read.
Result fromDevice(QIODevice& device, FileKind kind, const QString& fileName);
// The file's first kMaxFileBytes + 1 bytes (one more tells a file too large); fails with the file's
// read error.
QByteArray readListFile(const QString& path);
Result fromFile(const QString& path);

// The names of one line of a text file, as a teacher types a list: split at blanks (full-width ones
// too), tabs, 、 and ，. Blanks split a line only into three names or more, none of one character: two
// parts are one name written apart ("欧阳 娜娜"), and so is a line with a part of one character
// ("王  五"), as no Chinese name has one.
QStringList namesOnLine(QStringView line);

// The trimming every name, 学号 and 性别 gets: blanks and characters that print nothing (a stray
// byte-order mark, a zero-width space from a web page) are never part of their ends.
QStringView trimmed(QStringView text);

} // namespace RosterImport
