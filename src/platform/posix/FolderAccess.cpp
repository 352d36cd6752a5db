/*
 * Answers from the folder's permissions as this process sees them.
 */
#include "platform/FolderAccess.h"

#include <QFileInfo>

namespace FolderAccess {

bool canCreateFilesIn(const QString& folder)
{
    return QFileInfo(folder).isWritable();
}

} // namespace FolderAccess
