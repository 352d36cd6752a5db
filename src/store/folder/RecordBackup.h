#pragma once

#include <QDateTime>
#include <QString>

// Copies of the record file taken before a composition run rewrites comments, so that a run started
// by mistake can be undone.
namespace RecordBackup {

inline constexpr int kKeptBackups = 20;

// Copies the record file into `directory` (created when missing) as dezod-YYYYMMDD-HHMMSS.ini in
// local time, adding "-2", "-3" … when a backup of that second exists, then deletes the oldest
// backups beyond kKeptBackups. Other files in the directory are left alone.
// Returns the backup's path, or the empty text when there is no record file to copy.
// Throws a VelmoraError when the copy cannot be made.
QString make(const QString& recordPath, const QString& directory,
             const QDateTime& now = QDateTime::currentDateTime());

// The name the next backup made in `directory` at `now` takes.
QString nextPath(const QString& directory, const QDateTime& now = QDateTime::currentDateTime());

} // namespace RecordBackup
