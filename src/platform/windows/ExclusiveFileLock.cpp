#include "platform/ExclusiveFileLock.h"

#include <windows.h>

namespace {

// A byte far beyond any file's end: locking it keeps others from the lock without keeping them from
// reading, and away from the bytes a database library locks in the same file.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

HANDLE handleOf(qintptr file)
{
    return reinterpret_cast<HANDLE>(file);
}

} // namespace

// Windows locks belong to the handle, so a second opener in this process is refused as well.
ExclusiveFileLock::~ExclusiveFileLock()
{
    if (m_file != -1)
        CloseHandle(handleOf(m_file));
}

ExclusiveFileLock::Result ExclusiveFileLock::tryLock(const QString& path, QString* reason)
{
    const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *reason = qt_error_string(int(GetLastError()));
        return Result::Failed;
    }
    OVERLAPPED where{};
    where.OffsetHigh = kLockOffsetHigh;
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
            return Result::HeldElsewhere;
        *reason = qt_error_string(int(error));
        return Result::Failed;
    }
    if (m_file != -1)
        CloseHandle(handleOf(m_file));
    m_file = reinterpret_cast<qintptr>(file);
    return Result::Locked;
}
