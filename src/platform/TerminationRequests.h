#pragma once

#include <QObject>

class QSocketNotifier;

// The desktop session ends a program that is still open at log-out or shut-down with SIGTERM; a
// terminal sends SIGINT or SIGHUP; Windows asks through the program's windows. Each becomes
// `requested` on the event loop, so that the program
// can close as through its close box and save what is saved only then. Create one, early.
class TerminationRequests : public QObject
{
    Q_OBJECT
public:
    explicit TerminationRequests(QObject* parent = nullptr);
    ~TerminationRequests() override;

signals:
    void requested();

private:
    QSocketNotifier* m_notifier = nullptr;
};
