#include "store/format/WholeFile.h"

#include "store/VelmoraError.h"

#include <QDir>
#include <QFile>

namespace WholeFile {

std::optional<QByteArray> tryRead(const QString& path, QString* reason)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *reason = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

QByteArray read(const QString& path)
{
    QString reason;
    std::optional<QByteArray> bytes = tryRead(path, &reason);
    if (!bytes) {
        throw VelmoraError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason));
    }
    return std::move(*bytes);
}

} // namespace WholeFile
