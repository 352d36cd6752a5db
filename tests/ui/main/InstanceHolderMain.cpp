// Takes the single-instance lock of the given data folder, says so, and waits to be killed.
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SingleInstance instance(QCoreApplication::arguments().value(1));
    if (!instance.acquire())
        return 1;
    std::puts("locked");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
