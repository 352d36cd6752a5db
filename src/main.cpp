#include "VelmoraBuildInfo.h"
#include "platform/CommandLine.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationRequests.h"
#include "store/folder/DataLocation.h"
#include "ui/common/ApplicationLook.h"
#include "ui/common/Dialogs.h"
#include "ui/common/UiGuard.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QLocale>

namespace {

// A class on a USB stick keeps the lock of the computer it was pulled out of; only the teacher can
// tell whether Velmora still runs there. True when this copy may go on.
bool mayTakeOver(const SingleInstance::ForeignHolder& holder)
{
    const QString text =
        QStringLiteral("这个班级的文件正由另一台电脑“%1”上的 Velmora 使用（自 %2 起）。\n\n"
                       "如果那台电脑上的 Velmora 已经关闭（例如断电，或 U 盘没有先关闭 Velmora 就拔下了），"
                       "可以在这里接着使用；如果它还开着，两边同时修改会丢失评语。")
            .arg(holder.host, QLocale(QLocale::Chinese, QLocale::China)
                                  .toString(holder.since, QStringLiteral("yyyy年M月d日 HH:mm")));
    return Dialogs::choose(nullptr, QStringLiteral("提示信息"), text,
                           {QStringLiteral("在这台电脑上接着使用"), QStringLiteral("退出")}) == 0;
}

} // namespace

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
    QApplication::setQuitOnLastWindowClosed(false);
    Dialogs::installQtTranslations();
    ApplicationLook::install();

    const DataLocation location = DataLocation::forProgram(QApplication::applicationDirPath());
    // The lock sits beside the record file, so the data folder must exist before it is taken.
    QDir().mkpath(location.dataDir());
    SingleInstance instance(location.dataDir());
    if (!instance.acquire()) {
        const std::optional<SingleInstance::ForeignHolder> holder = instance.foreignHolder();
        if (!holder) {
            Dialogs::message(nullptr, QStringLiteral("提示信息"), QStringLiteral("程序已经在运行！"),
                             Dialogs::Icon::Information);
            instance.notifyRunningInstance();
            return 0;
        }
        if (!mayTakeOver(*holder))
            return 0;
        if (!instance.takeOver()) {
            Dialogs::message(
                nullptr, QStringLiteral("提示信息"),
                QStringLiteral(
                    "无法接管：文件夹“%1”中的锁文件 .velmora.lock 不能删除（也许文件夹是只读的）。")
                    .arg(QDir::toNativeSeparators(location.dataDir())),
                Dialogs::Icon::Stop);
            return 0;
        }
    }
    TerminationRequests terminationRequests;
    // Until the window is up, a request (a log-out during a start-up message) closes the boxes and
    // ends the start-up; the window then closes as at any SIGTERM.
    bool terminationRequested = false;
    const QMetaObject::Connection duringStartUp =
        QObject::connect(&terminationRequests, &TerminationRequests::requested, [&terminationRequested] {
            terminationRequested = true;
            Dialogs::dismissAllFromNowOn();
        });

    // Without its data folder Velmora could keep nothing: one message, then it ends.
    if (!UiGuard::run(nullptr, [&location] { location.fillDataDir(); }))
        return 1;

    MainWindow window(location.dataDir(), location.shippedDir());
    QObject::disconnect(duringStartUp);
    if (terminationRequested) {
        window.close();
        return 0;
    }
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, &MainWindow::bringToFront);
    // A log-out waits on no box: the one on screen closes, later ones are not shown, and the window
    // closes as through its close box.
    QObject::connect(&terminationRequests, &TerminationRequests::requested, &window, [&window] {
        Dialogs::dismissAllFromNowOn();
        window.close();
    });
    // Once the shut-down has run, nothing holds the program up: the other windows close unasked.
    QObject::connect(&window, &MainWindow::shutDownCompleted, &app, [] {
        Dialogs::dismissAllFromNowOn();
        QApplication::quit();
    });
    window.show();
    return QApplication::exec();
}
