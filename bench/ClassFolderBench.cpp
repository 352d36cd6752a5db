// What a change of several files costs now that it is one journaled change: a rename (record file and
// notes) and a new term (two archive copies, the record file and the notes), each against its floor,
// the plain atomic writes of the same bytes. The argument is the class size; every student has four
// notes.
#include "BenchSupport.h"

#include "engine/ClassFolder.h"
#include "store/folder/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct ClassFixture
{
    explicit ClassFixture(int students) : roster(BenchSupport::largeRoster(students))
    {
        BenchSupport::writeFile(QDir(dir.path()).filePath(RecordFile::kFileName),
                                BenchSupport::largeClassRecord(students));
        QByteArray notes;
        for (const QString& name : roster) {
            notes += (u'[' + name + QStringLiteral("]\r\n")).toUtf8();
            for (int i = 0; i < 4; ++i)
                notes += QStringLiteral("2026-10-2%1 运动会上为班级拿了第%1名\r\n").arg(i).toUtf8();
        }
        BenchSupport::writeFile(QDir(dir.path()).filePath(StudentNotes::kFileName), notes);
        folder.open();
    }

    Students renamed(int round) const
    {
        Students students;
        for (const QString& name : roster)
            students.append({name, {}, {}});
        students.front().name = roster.first() + QString::number(round % 2);
        return students;
    }

    QStringList roster;
    QTemporaryDir dir;
    ClassFolder folder{dir.path()};
};

void renameOneStudent(benchmark::State& state)
{
    ClassFixture fixture(static_cast<int>(state.range(0)));
    QString previous = fixture.roster.first();
    int round = 0;
    for (auto _ : state) {
        const Students students = fixture.renamed(++round);
        fixture.folder.storeRoster(students, {{previous, students.front().name}});
        previous = students.front().name;
    }
}
BENCHMARK(renameOneStudent)->Arg(45)->Arg(1000)->Unit(benchmark::kMillisecond);

// The floor of a rename: the two files replaced with what they hold, nothing else.
void twoAtomicWritesOfTheSameSize(benchmark::State& state)
{
    ClassFixture fixture(static_cast<int>(state.range(0)));
    const QString record = fixture.folder.record().path();
    const QString notes = fixture.folder.notes().path();
    const QByteArray recordBytes = BenchSupport::largeClassRecord(static_cast<int>(state.range(0)));
    QFile notesFile(notes);
    notesFile.open(QIODevice::ReadOnly);
    const QByteArray notesBytes = notesFile.readAll();
    for (auto _ : state) {
        AtomicFile::save(record, recordBytes);
        AtomicFile::save(notes, notesBytes);
    }
}
BENCHMARK(twoAtomicWritesOfTheSameSize)->Arg(45)->Arg(1000)->Unit(benchmark::kMillisecond);

void startANewTerm(benchmark::State& state)
{
    ClassFixture fixture(static_cast<int>(state.range(0)));
    QDateTime now(QDate(2027, 1, 20), QTime(8, 0));
    for (auto _ : state) {
        state.PauseTiming();
        // Each term has comments and notes to archive.
        BenchSupport::writeFile(fixture.folder.record().path(),
                                BenchSupport::largeClassRecord(static_cast<int>(state.range(0))));
        fixture.folder.addNote(fixture.roster.first(), {QDate(2027, 1, 2), QStringLiteral("新的一条")});
        now = now.addSecs(1);
        state.ResumeTiming();
        fixture.folder.startNewTerm(now);
    }
}
BENCHMARK(startANewTerm)->Arg(45)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
