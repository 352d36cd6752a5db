#pragma once

#include "store/format/IniDocument.h"
#include "store/record/Student.h"

#include <QStringList>

// The class roster as the teacher brings it in: names typed or pasted into the roster dialog's name
// box, or imported from a file another program wrote. The dialog only wires its widgets to these.
namespace Roster {

// The names of the name box. Typed names are separated by ASCII blanks alone, so a full-width blank
// stays inside a name. Text holding a line break or a tab was pasted from a spreadsheet: a single row
// gives one name per cell, several rows are read as a table like an imported file (学号, 姓名 and 性别
// columns recognised), and every cell is trimmed like an imported line and may hold blanks inside.
struct NameBoxNames
{
    Students students;
    QList<int> unreadRows; // rows of a pasted table that held no name, counted from 1
    bool pasted = false;
};
NameBoxNames fromNameBox(QStringView text);

// A name holding blanks between its characters (family and given name written apart, or two-character
// names padded to line up) would become two students once an ASCII blank is stored in the roster.
bool hasInnerBlanks(QStringView name);
Students withoutInnerBlanks(Students students);

// Splits names into those the record file can hold as keys of the comment section and those it cannot.
struct KeyCheck
{
    QStringList usable;
    QStringList refused;
};
KeyCheck checkKeys(const QStringList& names);

// Same-name students: an entry for `name` that no listed entry matches (letter case ignored): the
// name itself when free, else the name followed by its 学号 in brackets when one is known and free,
// else "王浩(2)", "王浩(3)" and so on.
QString distinctEntry(const QString& name, const QString& number, const QStringList& listed);
// The incoming names that repeat a listed entry or an earlier incoming name, each named once.
QStringList repeatedNames(const QStringList& listed, const Students& incoming);
// The incoming students ready to append: a repeated one gets a distinct entry when `keepRepeats`,
// else it is left out.
Students withDistinctEntries(const QStringList& listed, const Students& incoming, bool keepRepeats);
QStringList entries(const Students& students);
// Why `entry` cannot name a student of a roster whose other entries are `others`; empty when it can.
QString entryProblem(const QString& entry, const QStringList& others);
// The incoming students whose 学号 a listed student of another name already has (or an earlier
// incoming one), each with that student's name.
struct NumberClash
{
    Student incoming;
    QString holder;
};
QList<NumberClash> numberClashes(const Students& listed, const Students& incoming);

// The class Velmora ships (dezod.dat): six sample names. It is untouched while the record holds these
// names and nothing written for them: no comment, 学号, 性别 or student set.
extern const QStringList kSampleNames;
bool isUntouchedSample(const IniDocument& record);

// Stable order by 学号: digits compared as numbers, students without one last.
Students sortedByNumber(Students students);

// The roster as stored: the names of `md`/`md` with 学号 and 性别 from their own sections, looked up
// by entry (letter case ignored, like every key).
Students details(const IniDocument& record, const QStringList& names);

// A student renamed in the roster dialog: the comment moves from the old entry to the new one.
struct Rename
{
    QString from;
    QString to;
};

// The record with the roster stored: `md`/`md` holds the entries joined by single blanks; 学号 and 性别
// go to their own sections, under the entry; a renamed student's comment, 学号 and 性别 move to the new
// entry, its name prefix renamed with it, and the old entry is left empty. A roster longer than every
// reader takes, or one holding an entry twice, is refused. The notes follow in ClassFolder::storeRoster.
IniDocument applied(IniDocument record, const Students& students, const QList<Rename>& renames = {});

} // namespace Roster
