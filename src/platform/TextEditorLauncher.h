#pragma once

#include <QString>

// Opens a text file for editing in a separate editor: the desktop's default for text files, else a
// known editor. Velmora does not wait for it; a failure to start one is not reported.
namespace TextEditorLauncher {
void open(const QString& path);
}
