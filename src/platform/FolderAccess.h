#pragma once

#include <QString>

namespace FolderAccess {

// Whether this user may create files in the folder: what decides between the portable layout (the
// data beside the program) and a data folder of the user's own.
bool canCreateFilesIn(const QString& folder);

} // namespace FolderAccess
