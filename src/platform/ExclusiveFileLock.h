#pragma once

#include <QString>
#include <QtGlobal>

// Holds a file for this process alone while the object lives: anyone else asking for the same lock,
// another process or another opener in this one, is refused. The system drops the lock when its
// holder ends, so a crashed copy of Velmora never keeps the file locked.
class ExclusiveFileLock
{
public:
    ExclusiveFileLock() = default;
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;
    ~ExclusiveFileLock();

    enum class Result
    {
        Locked,
        HeldElsewhere,
        Failed, // the file could not be opened; see `reason`
    };
    // Takes the lock without waiting. Opening the file needs only read permission.
    Result tryLock(const QString& path, QString* reason);

private:
    qintptr m_file = -1; // the open file: a descriptor or a handle
};
