#include "platform/SingleInstance.h"
#include "ui/common/Dialogs.h"
#include "ui/common/Fonts.h"
#include "ui/common/VelmoraStyle.h"
#include "ui/main/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setQuitOnLastWindowClosed(false);
    Fonts::installSubstitutions();
    QApplication::setFont(Fonts::applicationFont());
    QApplication::setStyle(new VelmoraStyle);

    SingleInstance instance;
    if (!instance.acquire()) {
        Dialogs::message(nullptr, QStringLiteral("提示信息"), QStringLiteral("程序已经在运行！"),
                         Dialogs::Icon::Information);
        instance.notifyRunningInstance();
        return 0;
    }

    MainWindow window(QApplication::applicationDirPath());
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, &MainWindow::bringToFront);
    QObject::connect(&window, &MainWindow::shutDownCompleted, &app, &QApplication::quit);
    window.show();
    return QApplication::exec();
}
