// One composition run for a class of 1000 with full libraries, from reading the record file to the
// atomic store of every comment, backup included.
#include "BenchSupport.h"

#include "engine/Composer.h"
#include "store/library/CommentLibraries.h"
#include "store/record/RecordFile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void composeWholeClass(benchmark::State& state)
{
    QTemporaryDir dir;
    BenchSupport::writeLibraries(dir.path());
    CommentLibraries libraries(dir.path());
    libraries.loadAll();
    const QStringList roster = BenchSupport::largeRoster();
    const QByteArray initial = BenchSupport::largeClassRecord();
    const RecordFile record = RecordFile::inDirectory(dir.path());
    const QString backupDirectory = dir.filePath(QStringLiteral("backup"));
    Composer composer(libraries, 1);

    for (auto _ : state) {
        state.PauseTiming();
        BenchSupport::writeFile(record.path(), initial);
        state.ResumeTiming();
        composer.run(roster, record, backupDirectory);
    }
    state.counters["record_bytes"] = static_cast<double>(initial.size());
}

} // namespace

BENCHMARK(composeWholeClass)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
