// Output of 45 and of 1000 students (300-character comments) to each format: gathering the
// comments from the record file, laying out and writing the file. Besides the time, `peak_MiB`
// is how far the resident memory rose above the program's at the start of one output.
#include "BenchSupport.h"

#include "output/CommentSheet.h"
#include "output/OutputFormat.h"
#include "store/RecordFile.h"
#include "ui/common/Fonts.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const kSuffixes[] = {"txt", "xlsx", "odt", "pdf"};

void writeComments(const RecordFile& record, const QStringList& names, OutputFormat format,
                   const QString& path)
{
    const CommentSheet sheet =
        CommentSheet::gather(record, names, QStringLiteral("王老师"), QStringLiteral("2026年12月31日"));
    OutputFormats::write(format, sheet, path, Fonts::documentFont(Fonts::kSong, 12));
}

long residentKiB()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = fopen("/proc/self/statm", "r")) {
        if (fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// One output in a child process, whose peak resident size starts from ours.
double peakMiB(const RecordFile& record, const QStringList& names, OutputFormat format, const QString& path)
{
    const long before = residentKiB();
    const pid_t child = fork();
    if (child == 0) {
        writeComments(record, names, format, path);
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return double(usage.ru_maxrss - before) / 1024;
}

void output(benchmark::State& state)
{
    const auto format = static_cast<OutputFormat>(state.range(0));
    const QStringList names = BenchSupport::largeRoster().mid(0, int(state.range(1)));
    QTemporaryDir dir;
    const RecordFile record = RecordFile::inDirectory(dir.path());
    BenchSupport::writeFile(record.path(), BenchSupport::largeClassRecord());
    const QString path = dir.filePath(QStringLiteral("学生评语.") + QLatin1String(kSuffixes[state.range(0)]));
    for (auto _ : state)
        writeComments(record, names, format, path);
    state.counters["peak_MiB"] = peakMiB(record, names, format, path);
    state.SetLabel(kSuffixes[state.range(0)]);
}

} // namespace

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
