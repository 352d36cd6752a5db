#include "platform/DiskSync.h"

#include <QFileDevice>

#include <io.h>
#include <windows.h>

namespace DiskSync {

bool file(QFileDevice& file)
{
    return file.flush() && FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())));
}

// NTFS journals the rename itself.
void directory(const QString&) {}

} // namespace DiskSync
