#include "platform/FolderAccess.h"

#include <QDir>
#include <QTemporaryFile>

namespace FolderAccess {

// The folder's attributes say nothing about who may write there (Program Files looks writable to
// everyone), so the one sure answer is to try.
bool canCreateFilesIn(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".velmora-probe-XXXXXX")));
    return probe.open();
}

} // namespace FolderAccess
