#pragma once

#include "platform/ActivationChannel.h"

#include <QDateTime>
#include <QLockFile>
#include <QObject>

#include <memory>
#include <optional>

// Only one copy of Velmora works on a class's files at a time, whoever starts it and from whatever
// environment: the lock belongs to the folder that holds the record file. It is a file lock that
// dies with its process, so a crashed copy never blocks the next start; a local socket lets a second
// copy reach the running one. An empty or unreadable lock file (a power cut while it was written) is
// stale. A lock taken on another computer (a class on a USB stick pulled out there) cannot be checked
// from here: it is shown with that computer's name and time, and the teacher may take it over.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString& dataDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process now holds the lock; it keeps it until it ends.
    bool acquire();

    struct ForeignHolder
    {
        QString host;
        QDateTime since;
    };
    // After a refused acquire: the computer holding the lock when it is not this one.
    std::optional<ForeignHolder> foreignHolder() const;
    // Removes another computer's lock and acquires; the teacher has said that copy no longer runs.
    bool takeOver();
    // From a second copy: asks the running copy to bring its main window forward.
    void notifyRunningInstance() const;

signals:
    void activationRequested();

private:
    QString lockPath() const;

    QString m_dataDir;
    QString m_key; // derived from the folder's canonical path
    std::unique_ptr<QLockFile> m_lock;
    ActivationChannel m_channel;
};
