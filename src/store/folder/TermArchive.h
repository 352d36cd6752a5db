#pragma once

#include "store/record/RecordFile.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

// "新学期": this term's record file is kept as a dated copy in archive/ beside it, and the class starts
// the new term with empty comments; the roster, the student sets and the settings stay. An archived
// term is only ever read: for the student's comment of last term, and so that composition does not
// hand a student the sentences of last term again.
namespace TermArchive {

inline const QString kFolder = QStringLiteral("archive");

// Copies the record file to archive/dezod-YYYYMMDD-HHMMSS.ini (local time), then empties the comment of
// every student on the roster. Returns the copy's path. When the copy cannot be made, or the record file
// cannot be written, a VelmoraError says so and no comment has been emptied.
QString startNewTerm(const RecordFile& record, const QStringList& roster,
                     const QDateTime& now = QDateTime::currentDateTime());

// The archived terms beside the record file, newest first.
QStringList archives(const QString& recordPath);

// The newest archived term, read only; nothing when there is none.
std::optional<RecordFile> lastTerm(const QString& recordPath);

} // namespace TermArchive
