#pragma once

#include "store/record/RecordFile.h"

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
};
TermCopies copiesFor(const QString& recordPath, const QDateTime& now);
// The notes archived with the term whose record copy is `archivedRecordPath`.
QString notesCopyOf(const QString& archivedRecordPath);
// The archived terms beside the record file, newest first.
QStringList archives(const QString& recordPath);

// The newest archived term, read only; nothing when there is none.
std::optional<RecordFile> lastTerm(const QString& recordPath);

} // namespace TermArchive
