#pragma once

#include "store/record/RecordFile.h"
#include "store/record/Student.h"
#include "store/record/StudentNotes.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

// "新学期": this term's record file and notes are kept as dated copies in archive/ beside it, and the
// class starts the new term with empty comments and no notes; the roster, the student sets and the
// settings stay (ClassFolder::startNewTerm). An archived
// term is only ever read: for the student's comment of last term, and so that composition does not
// hand a student the sentences of last term again.
namespace TermArchive {

inline const QString kFolder = QStringLiteral("archive");

// Where "新学期" keeps this term: the record file as archive/dezod-YYYYMMDD-HHMMSS.ini (local time) and the
// notes beside it as archive/czjl-YYYYMMDD-HHMMSS.txt. Throws a VelmoraError when a term of that second
// is already archived (nothing is written then).
struct TermCopies
{
    QString record;
    QString notes;
    QString scores; // archive/chengji-YYYYMMDD-HHMMSS.ini
};
TermCopies copiesFor(const QString& recordPath, const QDateTime& now);
// The notes archived with the term whose record copy is `archivedRecordPath`.
QString notesCopyOf(const QString& archivedRecordPath);
// The exam scores archived with the term whose record copy is `archivedRecordPath`.
QString scoresCopyOf(const QString& archivedRecordPath);
// The archived terms beside the record file, newest first.
QStringList archives(const QString& recordPath);

// The newest archived term, read only; nothing when there is none.
std::optional<RecordFile> lastTerm(const QString& recordPath);

// When a term was archived, from the stamp in its copy's name; invalid for a name without one.
QDateTime archivedAt(const QString& termPath);

// The notes kept with an archived term: archive/czjl-<stamp>.txt beside archive/dezod-<stamp>.ini.
// Nothing when there is no such file: a term archived before notes went with it, or one without notes.
std::optional<QString> notesPath(const QString& termPath);

// One student of an archived term as the term ended.
struct TermStudent
{
    Student student; // roster entry, 学号 and 性别
    QString comment;
    QList<Note> notes;

    bool operator==(const TermStudent&) const = default;
};

// The class of an archived term in roster order, with each student's comment and notes of that term.
// Only reads: an unreadable copy or notes file reads as empty.
QList<TermStudent> readTerm(const QString& termPath);

} // namespace TermArchive
