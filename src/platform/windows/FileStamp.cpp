/*
 * Identifies a file by volume serial, file index, size, last-write time and creation time, read
 * through a handle opened only for attributes. A path that cannot be opened, or that is a folder,
 * gives no stamp.
 */
#include "platform/FileStamp.h"

#include <windows.h>

namespace {

qint64 ticks(const FILETIME& time)
{
    // FILETIME counts 100 ns ticks in two 32-bit halves; joined and multiplied by 100 they become
    // nanoseconds, so 3 ticks give 300.
    return (qint64(time.dwHighDateTime) << 32 | time.dwLowDateTime) * 100; // 100 ns ticks
}

} // namespace

std::optional<FileStamp> FileStamp::of(const QString& path)
{
    // Opened for nothing but its attributes, so that the teacher's editor may hold it open meanwhile.
    const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(file, &information) &&
                       !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    CloseHandle(file);
    if (!known)
        return std::nullopt;
    // The 64-bit index and size are joined from their high and low halves: a high half of 1 and a
    // low half of 0 give 4294967296.
    return FileStamp{information.dwVolumeSerialNumber,
                     quint64(information.nFileIndexHigh) << 32 | information.nFileIndexLow,
                     qint64(information.nFileSizeHigh) << 32 | information.nFileSizeLow,
                     ticks(information.ftLastWriteTime), ticks(information.ftCreationTime)};
}
