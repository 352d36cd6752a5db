// Start-up to a shown main window with a class of 1000 students and 300-character comments, against
// the start-up of an empty Qt window and of a window showing one line of Chinese (which pays the
// one-time font set-up that any window with Chinese text pays). All are whole processes (application
// object, platform, fonts, window on screen), started anew per iteration.
#include "BenchSupport.h"

#include "store/RecordFile.h"
#include "ui/common/Fonts.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

const char* g_self = nullptr;

void runChild(benchmark::State& state, const QStringList& arguments)
{
    for (auto _ : state) {
        QProcess child;
        child.start(QString::fromLocal8Bit(g_self), arguments);
        if (!child.waitForFinished(30000) || child.exitCode() != 0)
            state.SkipWithError("the child process failed");
    }
}

void emptyWindowProcess(benchmark::State& state)
{
    runChild(state, {QStringLiteral("--child-empty")});
}
BENCHMARK(emptyWindowProcess)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void chineseLabelWindowProcess(benchmark::State& state)
{
    runChild(state, {QStringLiteral("--child-label")});
}
BENCHMARK(chineseLabelWindowProcess)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void velmoraWithLargeClassProcess(benchmark::State& state)
{
    QTemporaryDir dir;
    BenchSupport::writeFile(RecordFile::inDirectory(dir.path()).path(), BenchSupport::largeClassRecord());
    BenchSupport::writeLibraries(dir.path());
    runChild(state, {QStringLiteral("--child-velmora"), dir.path()});
}
BENCHMARK(velmoraWithLargeClassProcess)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A child: start up, show the window, wait until it is on screen, end.
int childMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    std::unique_ptr<QWidget> window;
    if (std::strcmp(argv[1], "--child-velmora") == 0) {
        Fonts::installSubstitutions();
        window =
            std::make_unique<MainWindow>(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[2]));
    } else {
        window = std::make_unique<QWidget>();
        window->resize(824, 563);
        if (std::strcmp(argv[1], "--child-label") == 0) {
            Fonts::installSubstitutions();
            auto* label = new QLabel(QStringLiteral("班主任评语"), window.get());
            label->setFont(Fonts::font(Fonts::kSong, 16));
        }
    }
    window->show();
    while (!window->windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 2 && std::strncmp(argv[1], "--child-", 8) == 0)
        return childMain(argc, argv);
    g_self = argv[0];
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
