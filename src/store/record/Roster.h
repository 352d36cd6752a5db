#pragma once

#include "store/format/IniDocument.h"
#include "store/record/Student.h"

#include <QHash>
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

// The student under another entry: an entry that labels the name shown so far ("王浩(2)" for 王浩)
// keeps that name as the student's, for `settled` to judge once the roster is stored; any other entry
// is the student's new name.
Student withEntry(Student student, const QString& entry);
// The student's name is kept apart from the entry only while the 学号 tells same-name students apart
// in the outputs and the entry is that name with a label in brackets ("王浩(20240343)", "王浩(2)",
// "王浩（大）"). Otherwise the entry is the name, as it always was: a roster typed without 学号, a
// student renamed to another name, a 学号 taken away.
Student settled(Student student);
// What a list of the class shows for each student: the name, with the 学号 beside it where two
// students share the name ("王浩 20240301").
QStringList listLabels(const Students& students);
// The names that differ from their entries, keyed by NameList::foldName of the entry.
QHash<QString, QString> officialNamesByEntry(const Students& students);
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

// The roster as stored: the names of `md`/`md` with 学号, 性别 and the school's name from their own
// sections, looked up by entry (letter case ignored, like every key), each `settled`.
Students details(const IniDocument& record, const QStringList& names);
Students stored(const IniDocument& record);

// A student renamed in the roster dialog: the comment moves from the old entry to the new one.
struct Rename
{
    QString from;
    QString to;
};

// The record with the roster stored: `md`/`md` holds the entries joined by single blanks; 学号, 性别 and
// the school's name (where it differs from the entry, see `settled`) go to their own sections, under
// the entry; a renamed student's comment, 学号, 性别 and name move to the new entry, and the old entry is
// left empty. A comment's name prefix follows the student's shown name. A roster longer than every
// reader takes, or one holding an entry twice, is refused. The notes follow in ClassFolder::storeRoster.
IniDocument applied(IniDocument record, const Students& students, const QList<Rename>& renames = {});

} // namespace Roster
