#pragma once

#include <QString>

// Opens a file with the desktop's default application for its type, without waiting for it.
namespace DesktopOpener {
// False when the desktop has no opener at all. An opener that finds no application for the type
// fails out of sight, so a caller says where the file is either way.
bool openFile(const QString& path);
} // namespace DesktopOpener
