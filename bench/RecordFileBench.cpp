// The cost of one stored keystroke: the whole comment written through to the record file of a
// large class, fsync included.
#include "BenchSupport.h"

#include "store/RecordFile.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void storeOneKeystroke(benchmark::State& state)
{
    QTemporaryDir dir;
    const RecordFile record = RecordFile::inDirectory(dir.path());
    BenchSupport::writeFile(record.path(), BenchSupport::largeClassRecord());
    const QString student = BenchSupport::largeRoster().value(500);
    QString comment = student + QStringLiteral("：") + QString(300, QChar(0x597D));
    for (auto _ : state) {
        comment += u'好';
        record.write(RecordFile::kCommentSection, student, comment);
    }
}
BENCHMARK(storeOneKeystroke)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void readOneComment(benchmark::State& state)
{
    QTemporaryDir dir;
    const RecordFile record = RecordFile::inDirectory(dir.path());
    BenchSupport::writeFile(record.path(), BenchSupport::largeClassRecord());
    const QString student = BenchSupport::largeRoster().back();
    for (auto _ : state)
        benchmark::DoNotOptimize(record.read(RecordFile::kCommentSection, student));
}
BENCHMARK(readOneComment)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
