#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What tells that a file changed without reading it: its identity on the disk, size and times.
// A file replaced by a rename gets a new identity even when size and times happen to match.
struct FileStamp
{
    quint64 device = 0;
    quint64 identity = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const FileStamp&) const = default;

    // Nothing for a path that is not a regular file.
    static std::optional<FileStamp> of(const QString& path);
};
