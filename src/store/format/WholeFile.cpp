/*
 * Reads a file whole and reports a failure in one of two ways: an empty optional with a reason, or
 * a throw through FileErrors.
 */
#include "store/format/WholeFile.h"

#include "store/folder/FileErrors.h"

#include <QFile>

#include <cerrno>

namespace WholeFile {

std::optional<QByteArray> tryRead(const QString& path, QString* reason)
{
    QFile file(path);
    QByteArray bytes;
    // errno is cleared so the reason reflects only this open and read.
    errno = 0;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *reason = FileErrors::reason(path, FileErrors::Access::Read, file.errorString(), errno);
        return std::nullopt;
    }
    return bytes;
}

QByteArray read(const QString& path)
{
    QString reason;
    std::optional<QByteArray> bytes = tryRead(path, &reason);
    if (!bytes)
        FileErrors::throwReadError(path, reason);
    return std::move(*bytes);
}

} // namespace WholeFile
