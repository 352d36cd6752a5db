#pragma once

#include <QString>

class QFileDevice;

// Makes what was written survive a power cut before a rename puts it in place.
namespace DiskSync {

bool file(QFileDevice& file);
// Without this a power cut after the rename may bring back the old directory entry, where the system
// keeps directory entries apart from the files.
void directory(const QString& path);

} // namespace DiskSync
