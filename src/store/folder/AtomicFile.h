#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace AtomicFile {

// Replaces the file at `path` with `data` so that a crash or power cut at any instant leaves either
// the old file or the new one whole: the data goes to a temporary file beside it, is flushed to disk,
// renamed over the old one, and the folder is flushed too. A file that exists but may not be written
// is left alone. Only when the folder refuses the temporary file while the file itself may be
// written is the file rewritten in place. Returns false with the reason in the teacher's words
// (FileErrors) in `error` when the file could not be replaced.
bool replace(const QString& path, QByteArrayView data, QString* error);
// The same, throwing the teacher's message (FileErrors::throwWriteError) when the file could not be
// replaced.
void save(const QString& path, QByteArrayView data);
// The same for a file that a library writes by name: `write` fills the temporary copy beside `path`
// (so it needs room on the target's disk only), then the copy replaces the file. What `write`
// throws (a VelmoraError with the reason, errno telling the system's) is reported like a failed
// write, and the copy is removed; a copy a kill left behind is a leftover.
void saveWrittenBy(const QString& path, const std::function<void(const QString& temporaryPath)>& write);

// Removes the temporary copies ("<name>.velmora-XXXXXX") that a write killed before its rename left beside
// each file. Call only while no other process may be writing them.
void removeLeftovers(const QStringList& paths);

} // namespace AtomicFile
