#include "store/AtomicFile.h"

#include "store/VelmoraError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace AtomicFile {

bool replace(const QString& path, QByteArrayView data, QString* error)
{
    // A rename would happily replace a read-only file, so the file's own permission is asked first.
    const QFileInfo info(path);
    if (info.exists() && (!info.isFile() || !info.isWritable())) {
        *error = info.isFile() ? QStringLiteral("Permission denied") : QStringLiteral("Is a directory");
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(data.constData(), data.size()) != data.size()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    // commit() syncs the temporary file to disk before renaming it over the old one.
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

void save(const QString& path, QByteArrayView data)
{
    QString reason;
    if (!replace(path, data, &reason))
        throw VelmoraError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason));
}

} // namespace AtomicFile
