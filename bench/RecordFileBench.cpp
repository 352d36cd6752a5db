// What a teacher waits for in a class of 45, 1,000 and 5,000 students with 300-character comments:
// one stored keystroke (the whole comment written through to the record file, fsync included) and
// one selection (the chosen student's comment read for display), each against its floor, one atomic
// write of the same bytes. The argument is the class size.
#include "BenchSupport.h"

#include "store/folder/AtomicFile.h"
#include "store/record/RecordFile.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>

namespace {

// A class of the benchmark's size in a fresh folder, and two versions of one student's comment of the
// same length, so that every keystroke changes the file's bytes but not its size.
struct KeystrokeFixture
{
    explicit KeystrokeFixture(int students)
        : record(RecordFile::inDirectory(dir.path())),
          student(BenchSupport::largeRoster(students).value(students / 2))
    {
        BenchSupport::writeFile(record.path(), BenchSupport::largeClassRecord(students));
        const QString body = student + QStringLiteral("：") + QString(300, QChar(0x597D));
        comments = {body + u'好', body + u'学'};
    }

    QTemporaryDir dir;
    RecordFile record;
    QString student;
    std::array<QString, 2> comments;
};

void storeOneKeystroke(benchmark::State& state)
{
    KeystrokeFixture fixture(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state)
        fixture.record.write(RecordFile::kCommentSection, fixture.student, fixture.comments[++i % 2]);
}
BENCHMARK(storeOneKeystroke)->Arg(45)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The floor of a keystroke: the same bytes replacing the file, and nothing else.
void atomicWriteOfTheSameBytes(benchmark::State& state)
{
    KeystrokeFixture fixture(static_cast<int>(state.range(0)));
    std::array<QByteArray, 2> bytes;
    for (std::size_t v = 0; v < 2; ++v) {
        IniDocument document = fixture.record.load();
        document.setValue(RecordFile::kCommentSection, fixture.student, fixture.comments[v]);
        bytes[v] = document.bytes();
    }
    std::size_t i = 0;
    QString error;
    for (auto _ : state) {
        if (!AtomicFile::replace(fixture.record.path(), bytes[++i % 2], &error))
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(atomicWriteOfTheSameBytes)->Arg(45)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Choosing a student in the list: the stored comment read for the editor.
void showOneComment(benchmark::State& state)
{
    KeystrokeFixture fixture(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.record.read(RecordFile::kCommentSection, fixture.student));
}
BENCHMARK(showOneComment)->Arg(45)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
