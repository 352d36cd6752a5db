#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

#include <memory>

// Only one copy of Velmora runs at a time. The lock is a file lock that dies with its process, so a
// crashed copy never blocks the next start; a local socket lets a second copy reach the running one.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // `name` distinguishes independent locks (tests use their own); Velmora uses "AppClient".
    explicit SingleInstance(const QString& name = QStringLiteral("AppClient"), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process now holds the lock; it keeps it until it ends.
    bool acquire();
    // From a second copy: asks the running copy to bring its main window forward.
    void notifyRunningInstance() const;

signals:
    void activationRequested();

private:
    QString serverName() const;

    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};
