#include "VelmoraBuildInfo.h"
#include "platform/CommandLine.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationRequests.h"
#include "store/DataLocation.h"
#include "ui/common/Dialogs.h"
#include "ui/common/Fonts.h"
#include "ui/common/UiGuard.h"
#include "ui/common/VelmoraStyle.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const std::optional<int> status = CommandLine::answer(arguments))
        return *status;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/velmora/velmora-256.png")));
    QApplication::setQuitOnLastWindowClosed(false);
    Fonts::installSubstitutions();
    QApplication::setFont(Fonts::applicationFont());
    QApplication::setStyle(new VelmoraStyle);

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
