// What a teacher waits for while typing in the main window, in a class of 45 and of 1,000 students
// (the most the window shows; bench_record_file takes the record file to 5,000) with 300-character
// comments: one character typed into the comment editor and stored (the
// counters, the sentence uses and the record file written through, fsync included), and one change of
// the chosen student, each against its floor, one atomic write of the record file's bytes, measured in
// the same run. The argument is the class size.
#include "BenchSupport.h"

#include "store/folder/AtomicFile.h"
#include "store/record/RecordFile.h"
#include "ui/common/ApplicationLook.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The main window on a class of the benchmark's size, the middle student chosen.
struct WindowFixture
{
    explicit WindowFixture(int students)
    {
        BenchSupport::writeFile(RecordFile::inDirectory(dir.path()).path(),
                                BenchSupport::largeClassRecord(students));
        BenchSupport::writeLibraries(dir.path());
        window = std::make_unique<MainWindow>(dir.path(), dir.path());
        list = window->findChild<QListWidget*>(QStringLiteral("suiListBox2"));
        editor = window->findChild<QPlainTextEdit*>(QStringLiteral("suiMemo1"));
        list->setCurrentRow(students / 2);
        editor->moveCursor(QTextCursor::End);
    }

    void press(int key, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(editor, &release);
    }

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    QListWidget* list = nullptr;
    QPlainTextEdit* editor = nullptr;
};

// A letter typed, then taken back: each keystroke changes the stored comment.
void typeOneCharacter(benchmark::State& state)
{
    WindowFixture fixture(static_cast<int>(state.range(0)));
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            fixture.press(Qt::Key_Backspace);
        else
            fixture.press(Qt::Key_A, QStringLiteral("a"));
        typed = !typed;
    }
}
BENCHMARK(typeOneCharacter)->Arg(45)->Arg(1000)->Unit(benchmark::kMillisecond);

// Going from one student to the next and back; nothing is written.
void chooseAnotherStudent(benchmark::State& state)
{
    const int students = static_cast<int>(state.range(0));
    WindowFixture fixture(students);
    int row = students / 2;
    for (auto _ : state) {
        row = row == students / 2 ? row + 1 : students / 2;
        fixture.list->setCurrentRow(row);
    }
}
BENCHMARK(chooseAnotherStudent)->Arg(45)->Arg(1000)->Unit(benchmark::kMillisecond);

// The floor: the record file's bytes replacing the file, and nothing else.
void atomicWriteOfTheRecordFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = RecordFile::inDirectory(dir.path()).path();
    const QByteArray bytes = BenchSupport::largeClassRecord(static_cast<int>(state.range(0)));
    QString error;
    for (auto _ : state) {
        if (!AtomicFile::replace(path, bytes, &error))
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(atomicWriteOfTheRecordFile)->Arg(45)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplicationLook::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
