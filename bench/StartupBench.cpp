// Start-up to the first painted main window with a class of 45 and of 1000 students, their comments
// composed by the engine from the shipped libraries as a teacher's are, against the floor of any Qt
// program with Chinese text here: a window with one label showing one line of Chinese. Each is a
// whole process (application object, platform, fonts, window painted), started anew per iteration,
// offscreen and, when DISPLAY names an X server, on it. The child measures its own CPU time and peak
// memory and counts what it built; the parent adds the wall time.
// A second floor paints exactly the picture of Velmora's main window without Velmora: the window's
// painting is recorded once per class and platform, and a plain window that replays it is started
// like the others. Velmora over it is Velmora's own work; it over the one-label window is the cost
// of showing a full window of Chinese text.
// A last run opens every window of Velmora for the first time (1000 students) and reports how long
// each took to paint, then how long the first output (the class as a workbook) took, the output code
// being loaded with its window. At the end the ratios to both floors are printed.
#include "BenchSupport.h"

#include "store/record/RecordFile.h"
#include "ui/common/ApplicationLook.h"
#include "ui/common/Dialogs.h"
#include "ui/common/Fonts.h"
#include "ui/main/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

const char* g_self = nullptr;

// Sums of the children's figures per benchmark, for the ratios printed at the end.
struct Totals
{
    double wallMs = 0;
    std::map<QString, double> figures;
    int runs = 0;
};
std::map<std::string, Totals> g_totals;

bool platformAvailable(benchmark::State& state, const char* platform)
{
    if (std::strcmp(platform, "xcb") == 0 && qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no X server: set DISPLAY");
        return false;
    }
    return true;
}

QProcessEnvironment childEnvironment(const char* platform)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform));
    return environment;
}

// Starts the child and waits for it to end; its output, or nothing when it failed.
std::optional<QByteArray> runChildOnce(const QProcessEnvironment& environment, const QStringList& arguments)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QString::fromLocal8Bit(g_self), arguments);
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    return child.readAllStandardOutput();
}

// Runs the child with the given platform until the state stops, adding each child's figures
// ("name=value" words on its last line of output) as averaged counters.
void runChild(benchmark::State& state, const std::string& name, const char* platform,
              const QStringList& arguments)
{
    if (!platformAvailable(state, platform))
        return;
    const QProcessEnvironment environment = childEnvironment(platform);
    Totals& totals = g_totals[name + '/' + platform];
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const std::optional<QByteArray> output = runChildOnce(environment, arguments);
        if (!output) {
            state.SkipWithError("the child process failed");
            return;
        }
        totals.wallMs += static_cast<double>(wall.nsecsElapsed()) / 1e6;
        ++totals.runs;
        const QList<QByteArray> lines = output->trimmed().split('\n');
        for (const QByteArray& word : lines.back().split(' ')) {
            const QList<QByteArray> pair = word.split('=');
            if (pair.size() == 2)
                totals.figures[QString::fromLatin1(pair[0])] += pair[1].toDouble();
        }
    }
    for (const auto& [name, sum] : totals.figures)
        state.counters[name.toStdString()] = sum / totals.runs;
}

QString composedClassDir(const QTemporaryDir& dir, int students)
{
    BenchSupport::writeFile(RecordFile::inDirectory(dir.path()).path(),
                            BenchSupport::composedClassRecord(students));
    BenchSupport::writeShippedLibraries(dir.path());
    return dir.path();
}

std::string labelName(int)
{
    return "chineseLabelWindow";
}

void chineseLabelWindow(benchmark::State& state, const char* platform)
{
    runChild(state, labelName(0), platform, {QStringLiteral("--child-label")});
}
BENCHMARK_CAPTURE(chineseLabelWindow, offscreen, "offscreen")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);
BENCHMARK_CAPTURE(chineseLabelWindow, xcb, "xcb")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

// Each start with a class runs with 45 and 1000 students, offscreen and on X.
#define VELMORA_CLASS_BENCHMARKS(function)                                                                   \
    BENCHMARK_CAPTURE(function, 45_offscreen, "offscreen", 45)                                               \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->UseRealTime()                                                                                      \
        ->Iterations(10);                                                                                    \
    BENCHMARK_CAPTURE(function, 1000_offscreen, "offscreen", BenchSupport::kStudents)                        \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->UseRealTime()                                                                                      \
        ->Iterations(10);                                                                                    \
    BENCHMARK_CAPTURE(function, 45_xcb, "xcb", 45)                                                           \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->UseRealTime()                                                                                      \
        ->Iterations(10);                                                                                    \
    BENCHMARK_CAPTURE(function, 1000_xcb, "xcb", BenchSupport::kStudents)                                    \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->UseRealTime()                                                                                      \
        ->Iterations(10);

std::string velmoraName(int students)
{
    return "velmoraWith" + std::to_string(students);
}

void velmoraWithClass(benchmark::State& state, const char* platform, int students)
{
    QTemporaryDir dir;
    runChild(state, velmoraName(students), platform,
             {QStringLiteral("--child-velmora"), composedClassDir(dir, students)});
}
VELMORA_CLASS_BENCHMARKS(velmoraWithClass)

std::string pictureName(int students)
{
    return "pictureOf" + std::to_string(students);
}

// The picture that Velmora's main window paints with the class, recorded by one start of Velmora on
// the same platform before the timed starts of a plain window that replays it.
void pictureWindow(benchmark::State& state, const char* platform, int students)
{
    if (!platformAvailable(state, platform))
        return;
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("window.picture"));
    if (!runChildOnce(childEnvironment(platform),
                      {QStringLiteral("--child-record-picture"), composedClassDir(dir, students), picture})) {
        state.SkipWithError("recording the picture failed");
        return;
    }
    runChild(state, pictureName(students), platform, {QStringLiteral("--child-picture"), picture});
}
VELMORA_CLASS_BENCHMARKS(pictureWindow)

// The milliseconds from the click on each mode button (and on the wizard's first "选择学生") to the
// window it opens being painted, in a fresh process.
void firstOpeningOfEachWindow(benchmark::State& state, const char* platform)
{
    QTemporaryDir dir;
    runChild(state, "firstOpeningOfEachWindow", platform,
             {QStringLiteral("--child-windows"), composedClassDir(dir, BenchSupport::kStudents)});
}
BENCHMARK_CAPTURE(firstOpeningOfEachWindow, offscreen, "offscreen")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(firstOpeningOfEachWindow, xcb, "xcb")->Unit(benchmark::kMillisecond)->Iterations(5);

// Remembers that a widget has been painted.
class PaintWatcher : public QObject
{
public:
    explicit PaintWatcher(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void waitUntilPainted(QWidget* widget)
{
    auto* watcher = new PaintWatcher(widget);
    while (!watcher->painted)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The paint reaches the screen when the backing store is flushed, right after.
    QApplication::processEvents();
    delete watcher;
}

// One widget's own painting, where it lies in the window and the part of the window it shows.
struct WidgetPicture
{
    QPoint offset;
    QRegion shown;
    QPicture picture;
};

QDataStream& operator<<(QDataStream& out, const WidgetPicture& widget)
{
    return out << widget.offset << widget.shown << widget.picture;
}

QDataStream& operator>>(QDataStream& in, WidgetPicture& widget)
{
    return in >> widget.offset >> widget.shown >> widget.picture;
}

// A picture replays a text item by laying its text out again from the recorded baseline less the
// font's ascent in whole pixels, so a text whose ascent has a fraction lands up to half a pixel off
// and its glyphs a row off. Each recorded baseline is moved by that fraction beforehand.
void keepTextBaselines(QPicture& picture)
{
    // The picture's record numbers, unchanged since Qt 4.
    constexpr quint8 kDrawTextItem = 21;
    constexpr quint8 kEnd = 31;
    QByteArray data(picture.data(), picture.size());
    QDataStream stream(&data, QIODevice::ReadWrite);
    quint16 version = 0;
    stream.skipRawData(6); // tag, checksum
    stream >> version;
    stream.setVersion(version);
    stream.skipRawData(2 + 2 + 16 + 4); // minor version, first record, bounding rectangle, record count
    for (quint8 command = 0; command != kEnd;) {
        quint8 shortLength = 0;
        quint32 length = 0;
        stream >> command >> shortLength;
        if (shortLength == 255)
            stream >> length;
        else
            length = shortLength;
        const qint64 start = stream.device()->pos();
        if (command == kDrawTextItem) {
            QPointF baseline;
            QString text;
            QFont font;
            stream >> baseline >> text >> font;
            stream.device()->seek(start);
            stream << baseline + QPointF(0, QFontMetrics(font).ascent() - QFontMetricsF(font).ascent());
        }
        stream.device()->seek(start + length);
    }
    stream.device()->seek(4);
    stream << qChecksum(QByteArrayView(data).sliced(6));
    picture.setData(data.constData(), static_cast<uint>(data.size()));
}

// A window recorded whole into one QPicture loses its children's bounds (the picture keeps no clip
// of the widget being painted) and replays some of a child's clips at twice its offset.
// So each visible widget is recorded alone at the origin, in the order the window paints them, with
// the part of the window it shows.
void recordWidget(QWidget& widget, QPoint offset, const QRegion& parentShown, QList<WidgetPicture>& widgets)
{
    const QRegion shown = parentShown & QRect(offset, widget.size());
    if (shown.isEmpty())
        return;
    WidgetPicture& recorded = widgets.emplace_back(WidgetPicture{offset, shown, QPicture()});
    widget.render(&recorded.picture, QPoint(), QRegion(),
                  widget.isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    keepTextBaselines(recorded.picture);
    for (QObject* object : widget.children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && child->isVisible())
            recordWidget(*child, offset + child->pos(), shown, widgets);
    }
}

void recordPicture(QWidget& window, const QString& path)
{
    QList<WidgetPicture> widgets;
    recordWidget(window, QPoint(), window.rect(), widgets);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the picture %s", qPrintable(path));
    QDataStream out(&file);
    out << window.size() << widgets;
}

// A plain window that paints a recorded picture and nothing else.
class PictureWindow : public QWidget
{
public:
    explicit PictureWindow(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read the picture %s", qPrintable(path));
        QSize size;
        QDataStream in(&file);
        in >> size >> m_widgets;
        resize(size);
    }

protected:
    // Each widget's picture is kept within what it shows by the paint engine's own clip, as the
    // window's widgets are: a clip on the painter would be lifted by the picture's own restore().
    void paintEvent(QPaintEvent*) override
    {
        QPaintEngine* engine = QPainter(this).paintEngine();
        const QRegion painted = engine->systemClip();
        for (const WidgetPicture& widget : m_widgets) {
            engine->setSystemClip(painted & widget.shown);
            QPainter(this).drawPicture(widget.offset, widget.picture);
        }
        engine->setSystemClip(painted);
    }

private:
    QList<WidgetPicture> m_widgets;
};

// Distinct font files that the process has mapped: the faces it actually loaded.
int mappedFontFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    QSet<QByteArray> files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QByteArray path = line.mid(line.indexOf('/'));
        if (path.endsWith(".ttc") || path.endsWith(".ttf") || path.endsWith(".otf"))
            files.insert(path);
    }
    return static_cast<int>(files.size());
}

void printOwnFigures()
{
    // Measured before the fonts are counted: asking for a widget's font can load a face that the
    // window never drew with.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    const int fontFiles = mappedFontFiles();
    const QWidgetList widgets = QApplication::allWidgets();
    int styleSheets = 0;
    QSet<QString> fonts;
    for (const QWidget* widget : widgets) {
        styleSheets += widget->styleSheet().isEmpty() ? 0 : 1;
        const QFontInfo info(widget->font());
        fonts.insert(QStringLiteral("%1/%2/%3").arg(info.family()).arg(info.weight()).arg(info.pixelSize()));
    }
    std::printf("cpu_ms=%.1f peak_MiB=%.1f widgets=%lld style_sheets=%d font_files=%d widget_fonts=%lld\n",
                cpuMs, static_cast<double>(usage.ru_maxrss) / 1024.0, static_cast<long long>(widgets.size()),
                styleSheets, fontFiles, static_cast<long long>(fonts.size()));
}

// Clicks each button that opens a window and waits until that window is painted.
void openEveryWindow(MainWindow& window)
{
    struct Opening
    {
        const char* figure;
        const char* button;
        const char* opened;
    };
    const Opening openings[] = {
        {"wizard_ms", "btn2", "PageControl2"}, {"student_set_ms", "btnChoose1", "TForm2"},
        {"roster_ms", "btn3", "TForm3"},       {"output_ms", "btn4", "TForm4"},
        {"document_ms", "btn5", "TForm7"},     {"about_ms", "btn6", "PromoWindow"},
    };
    QString figures;
    for (const Opening& opening : openings) {
        auto* button = window.findChild<QAbstractButton*>(QString::fromLatin1(opening.button));
        QElapsedTimer timer;
        timer.start();
        // The student-set dialog is modal: it is painted inside its own loop, then closed there.
        QWidget* opened = nullptr;
        if (std::strcmp(opening.opened, "TForm2") == 0) {
            QMetaObject::invokeMethod(
                &window,
                [&] {
                    opened = window.findChild<QWidget*>(QStringLiteral("TForm2"));
                    waitUntilPainted(opened);
                    figures += QStringLiteral("%1=%2 ")
                                   .arg(QString::fromLatin1(opening.figure))
                                   .arg(timer.nsecsElapsed() / 1e6);
                    opened->close();
                },
                Qt::QueuedConnection);
            button->click();
            continue;
        }
        button->click();
        opened = window.findChild<QWidget*>(QString::fromLatin1(opening.opened));
        waitUntilPainted(opened);
        figures +=
            QStringLiteral("%1=%2 ").arg(QString::fromLatin1(opening.figure)).arg(timer.nsecsElapsed() / 1e6);
    }
    // The first output of this process: the whole class as a workbook from the output window.
    auto* output = window.findChild<QWidget*>(QStringLiteral("TForm4"));
    output->findChild<QAbstractButton*>(QStringLiteral("btn1"))->click(); // 全部选择
    const QTemporaryDir dir;
    // The message that says where the file went is dismissed, as a teacher would.
    Dialogs::setAutoDismissMessages(true);
    Dialogs::setNextFileAnswer(dir.filePath(QStringLiteral("评语.xlsx")),
                               QStringLiteral("Excel 工作簿 (*.xlsx)"));
    QElapsedTimer timer;
    timer.start();
    output->findChild<QAbstractButton*>(QStringLiteral("btn2"))->click();
    figures += QStringLiteral("first_workbook_ms=%1 ").arg(timer.nsecsElapsed() / 1e6);
    std::printf("%s\n", qPrintable(figures));
}

// A child: start up as Velmora does, show the window, wait until it is painted, report, end.
int childMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    const QByteArray mode = argv[1];
    std::unique_ptr<QWidget> window;
    if (mode == "--child-label") {
        Fonts::installSubstitutions();
        window = std::make_unique<QWidget>();
        window->resize(824, 563);
        auto* label = new QLabel(QStringLiteral("班主任评语"), window.get());
        label->setFont(Fonts::applicationFont());
    } else if (mode == "--child-picture") {
        Fonts::installSubstitutions();
        window = std::make_unique<PictureWindow>(QString::fromLocal8Bit(argv[2]));
    } else {
        ApplicationLook::install();
        // The class is the data folder; what Velmora ships (the template database) is beside the
        // program, as for a class kept in the teacher's own folder.
        window =
            std::make_unique<MainWindow>(QString::fromLocal8Bit(argv[2]), QApplication::applicationDirPath());
    }
    window->show();
    waitUntilPainted(window.get());
    if (mode == "--child-windows")
        openEveryWindow(static_cast<MainWindow&>(*window));
    else if (mode == "--child-record-picture")
        recordPicture(*window, QString::fromLocal8Bit(argv[3]));
    else
        printOwnFigures();
    std::fflush(stdout);
    // Velmora's windows hold files and the lock; the process ends without closing them, as a
    // measurement must not write into the class.
    std::_Exit(0);
}

void printRatios(const char* floorTitle, std::string (*floorName)(int students))
{
    std::printf("\nRatios of Velmora to %s (wall, cpu_ms, peak_MiB):\n", floorTitle);
    for (const int students : {45, BenchSupport::kStudents}) {
        for (const char* platform : {"offscreen", "xcb"}) {
            const auto floor = g_totals.find(floorName(students) + '/' + platform);
            const auto velmora = g_totals.find(velmoraName(students) + '/' + platform);
            if (floor == g_totals.end() || velmora == g_totals.end() || !floor->second.runs ||
                !velmora->second.runs)
                continue;
            auto mean = [](const Totals& t, const QString& figure) { return t.figures.at(figure) / t.runs; };
            std::printf("  %4d students, %-9s wall %.2fx  cpu %.2fx  memory %.2fx\n", students, platform,
                        (velmora->second.wallMs / velmora->second.runs) /
                            (floor->second.wallMs / floor->second.runs),
                        mean(velmora->second, QStringLiteral("cpu_ms")) /
                            mean(floor->second, QStringLiteral("cpu_ms")),
                        mean(velmora->second, QStringLiteral("peak_MiB")) /
                            mean(floor->second, QStringLiteral("peak_MiB")));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strncmp(argv[1], "--child-", 8) == 0)
        return childMain(argc, argv);
    g_self = argv[0];
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printRatios("the one-label window", labelName);
    printRatios("the window that replays its picture", pictureName);
    return 0;
}
