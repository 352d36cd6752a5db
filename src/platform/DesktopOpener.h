#pragma once

#include <QString>

// Opens a file with the desktop's default application for its type, without waiting for it. A file
// nothing can open is not reported.
namespace DesktopOpener {
void openFile(const QString& path);
}
