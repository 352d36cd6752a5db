// Output of 45 and of 1000 students (300-character comments) to each format: gathering the
// comments from the record file, laying out and writing the file (synced to disk, as every output
// is). Besides the time, `peak_MiB` is how far the resident memory rose during one output.
#include "BenchSupport.h"

#include "output/CommentSheet.h"
#include "output/HandbookStrips.h"
#include "output/OutputFormat.h"
#include "store/record/RecordFile.h"
#include "ui/common/Fonts.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const kSuffixes[] = {"txt", "xlsx", "odt", "pdf"};

QStringList paperFaces(const PrintLayout& layout)
{
    return Fonts::documentFont(layout.fontFace, layout.pointSize).families();
}

// The PDF holds the strips as they print: measured against their boxes first, overflowing ones shrunk.
void writeComments(const RecordFile& record, const QStringList& names, OutputFormat format,
                   const QString& path)
{
    const CommentSheet sheet =
        CommentSheet::gather(record, names, QStringLiteral("王老师"), QStringLiteral("2026年12月31日"));
    StripPrint strips{PrintLayout(), paperFaces(PrintLayout()), {}};
    if (format == OutputFormat::Pdf)
        strips.pointSizes = HandbookStrips::fit(sheet, strips.layout, strips.families).pointSizes;
    OutputFormats::write(format, sheet, path, strips);
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
long statusKiB(const char* field)
{
    long value = 0;
    if (FILE* status = fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t length = strlen(field);
        while (fgets(line, sizeof line, status)) {
            if (strncmp(line, field, length) == 0 && line[length] == ':')
                value = strtol(line + length + 1, nullptr, 10);
        }
        fclose(status);
    }
    return value;
}

// One output in a child process: how far its resident memory rose above where it started.
double peakMiB(const RecordFile& record, const QStringList& names, OutputFormat format, const QString& path)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return 0;
    const pid_t child = fork();
    if (child == 0) {
        // Resets the peak to the present size (Linux 4.0 and later).
        if (FILE* clear = fopen("/proc/self/clear_refs", "w")) {
            fputs("5", clear);
            fclose(clear);
        }
        const long before = statusKiB("VmRSS");
        writeComments(record, names, format, path);
        const long rise = statusKiB("VmHWM") - before;
        if (write(pipeEnds[1], &rise, sizeof rise) != sizeof rise)
            _exit(1);
        _exit(0);
    }
    long rise = 0;
    if (read(pipeEnds[0], &rise, sizeof rise) != sizeof rise)
        rise = 0;
    waitpid(child, nullptr, 0);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return double(rise) / 1024;
}

void output(benchmark::State& state)
{
    const auto format = static_cast<OutputFormat>(state.range(0));
    const QStringList names = BenchSupport::largeRoster().mid(0, int(state.range(1)));
    QTemporaryDir dir;
    const RecordFile record = RecordFile::inDirectory(dir.path());
    BenchSupport::writeFile(record.path(), BenchSupport::largeClassRecord());
    const QString path = dir.filePath(QStringLiteral("学生评语.") + QLatin1String(kSuffixes[state.range(0)]));
    writeComments(record, names, format, path); // fonts found and loaded once, as in a running Velmora
    for (auto _ : state)
        writeComments(record, names, format, path);
    state.counters["peak_MiB"] = peakMiB(record, names, format, path);
    state.SetLabel(kSuffixes[state.range(0)]);
}

// The printer's side of the strips: the same pages drawn as outlines on a PDF printer, as the print
// preview and CUPS get them. `file_MiB` is how much the printer is sent.
void printStrips(benchmark::State& state)
{
    const QStringList names = BenchSupport::largeRoster().mid(0, int(state.range(0)));
    QTemporaryDir dir;
    const RecordFile record = RecordFile::inDirectory(dir.path());
    BenchSupport::writeFile(record.path(), BenchSupport::largeClassRecord());
    const QString path = dir.filePath(QStringLiteral("打印.pdf"));
    for (auto _ : state) {
        const CommentSheet sheet =
            CommentSheet::gather(record, names, QStringLiteral("王老师"), QStringLiteral("2026年12月31日"));
        StripPrint strips{PrintLayout(), paperFaces(PrintLayout()), {}};
        strips.pointSizes = HandbookStrips::fit(sheet, strips.layout, strips.families).pointSizes;
        QPdfWriter printer(path);
        printer.setPageLayout(HandbookStrips::pageLayout(strips.layout));
        HandbookStrips::print(sheet, strips, printer);
    }
    state.counters["file_MiB"] = double(QFileInfo(path).size()) / (1024 * 1024);
}

} // namespace

BENCHMARK(printStrips)->Arg(45)->Arg(BenchSupport::kStudents)->Unit(benchmark::kMillisecond);

BENCHMARK(output)
    ->ArgsProduct({{int(OutputFormat::Text), int(OutputFormat::Workbook), int(OutputFormat::OpenDocument),
                    int(OutputFormat::Pdf)},
                   {45, BenchSupport::kStudents}})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    Fonts::installSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
