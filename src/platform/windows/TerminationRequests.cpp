#include "platform/TerminationRequests.h"

#include <QGuiApplication>

// Windows asks a program to end at log-out or shut-down through its windows (WM_QUERYENDSESSION),
// which Qt reports as a request to save; there are no signals to watch.
TerminationRequests::TerminationRequests(QObject* parent) : QObject(parent)
{
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TerminationRequests::requested);
}

TerminationRequests::~TerminationRequests() = default;
