#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

#include <memory>

// Only one copy of Velmora works on a class's files at a time, whoever starts it and from whatever
// environment: the lock belongs to the folder that holds the record file. It is a file lock that
// dies with its process, so a crashed copy never blocks the next start; a local socket lets a second
// copy reach the running one.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString& dataDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process now holds the lock; it keeps it until it ends.
    bool acquire();
    // From a second copy: asks the running copy to bring its main window forward.
    void notifyRunningInstance() const;

signals:
    void activationRequested();

private:
    QString m_dataDir;
    QString m_key; // derived from the folder's canonical path
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};
