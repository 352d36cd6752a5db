#include "VelmoraBuildInfo.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationRequests.h"
#include "store/DataLocation.h"
#include "ui/common/ApplicationLook.h"
#include "ui/common/Dialogs.h"
#include "ui/common/UiGuard.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));
    QApplication::setQuitOnLastWindowClosed(false);
    ApplicationLook::install();

    const DataLocation location = DataLocation::forProgram(QApplication::applicationDirPath());
    // The lock sits beside the record file, so the data folder must exist before it is taken.
    QDir().mkpath(location.dataDir());
    SingleInstance instance(location.dataDir());
    if (!instance.acquire()) {
        Dialogs::message(nullptr, QStringLiteral("提示信息"), QStringLiteral("程序已经在运行！"),
                         Dialogs::Icon::Information);
        instance.notifyRunningInstance();
        return 0;
    }
    TerminationRequests terminationRequests;

    // A data folder that cannot be filled is reported; Velmora then starts with what is there.
    UiGuard::run(nullptr, [&location] { location.fillDataDir(); });

    MainWindow window(location.dataDir(), location.shippedDir());
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, &MainWindow::bringToFront);
    QObject::connect(&terminationRequests, &TerminationRequests::requested, &window, &QWidget::close);
    QObject::connect(&window, &MainWindow::shutDownCompleted, &app, &QApplication::quit);
    window.show();
    return QApplication::exec();
}
