// Feeds the workbook readers (.xlsx and .xls) inputs mutated from a corpus of real workbooks. Each
// input must end, refused or read, within 2 s and 200 MB, and without a crash.
//
//   workbook_fuzz CORPUS_DIR [SECONDS] [SEED]
//
// replays every file of CORPUS_DIR, then mutates them for SECONDS (15 by default; CTest runs it so).
// A failing input is written to the working directory and named on the standard error. The same
// entry point, LLVMFuzzerTestOneInput, serves libFuzzer when built with clang -fsanitize=fuzzer.
#include "store/VelmoraError.h"
#include "store/format/RosterImport.h"
#include "store/format/StoredZip.h"
#include "store/format/ZipReader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

constexpr qint64 kMaxMilliseconds = 2000;
constexpr long kMaxGrowthKilobytes = 200 * 1024;

// Why an input failed; nothing when it ended well.
std::optional<QString> importProblem(QByteArrayView bytes)
{
    try {
        RosterImport::fromBytes(bytes, RosterImport::FileKind::Workbook, QStringLiteral("fuzz"));
    } catch (const VelmoraError& error) {
        if (error.message().contains(QStringLiteral("内存不足")))
            return error.message();
    }
    return std::nullopt;
}

void mutateBytes(QByteArray& bytes, QRandomGenerator& random)
{
    if (bytes.isEmpty()) {
        bytes.append(char(random.bounded(256)));
        return;
    }
    const auto at = [&] { return qsizetype(random.bounded(quint32(bytes.size()))); };
    switch (random.bounded(6)) {
    case 0:
        bytes[at()] = char(bytes[at()] ^ (1 << random.bounded(8)));
        break;
    case 1: {
        // Sizes, counts and sector numbers: the values a reader must not trust.
        static const quint32 values[] = {0,       1,          0x7F,       0xFF,      0xFFFF,
                                         0x10000, 0x7FFFFFFF, 0xFFFFFFFE, 0xFFFFFFFF};
        const quint32 value = values[random.bounded(int(std::size(values)))];
        const qsizetype where = at();
        for (int i = 0; i < 4 && where + i < bytes.size(); ++i)
            bytes[where + i] = char(value >> (8 * i));
        break;
    }
    case 2:
        bytes.remove(at(), random.bounded(1, 64));
        break;
    case 3: {
        const qsizetype from = at();
        bytes.insert(at(), bytes.mid(from, random.bounded(1, 512)));
        break;
    }
    case 4:
        bytes.insert(at(), QByteArray(random.bounded(1, 16), char(random.bounded(256))));
        break;
    default:
        bytes.truncate(at());
    }
}

// A workbook's zip with one member mutated and the archive made whole again, so that the mutation
// reaches the XML readers instead of the checksum.
std::optional<QByteArray> mutateMember(const QByteArray& bytes, QRandomGenerator& random)
{
    try {
        const ZipReader archive(bytes, QString());
        if (archive.names().isEmpty())
            return std::nullopt;
        const QString chosen = archive.names()[random.bounded(int(archive.names().size()))];
        StoredZip mutated;
        for (const QString& name : archive.names()) {
            QByteArray member = archive.member(name, 4 << 20, QString()).value_or(QByteArray());
            if (name == chosen) {
                for (int i = random.bounded(1, 4); i > 0; --i)
                    mutateBytes(member, random);
            }
            mutated.add(name, member);
        }
        return mutated.finish();
    } catch (const VelmoraError&) {
        return std::nullopt;
    }
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The input being read, for the crash handler to leave behind.
const QByteArray* currentInput = nullptr;

extern "C" void saveInputAndDie(int signal)
{
    const char message[] = "crashed; the input is saved as workbook-fuzz-crash.bin\n";
    const int file = open("workbook-fuzz-crash.bin", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file >= 0 && currentInput) {
        [[maybe_unused]] const auto written =
            write(file, currentInput->constData(), size_t(currentInput->size()));
        close(file);
    }
    [[maybe_unused]] const auto said = write(STDERR_FILENO, message, sizeof message - 1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

bool tryInput(const QByteArray& bytes, long baseKilobytes, int number)
{
    currentInput = &bytes;
    QElapsedTimer timer;
    timer.start();
    std::optional<QString> problem = importProblem(bytes);
    if (!problem && timer.elapsed() > kMaxMilliseconds)
        problem = QStringLiteral("took %1 ms").arg(timer.elapsed());
    if (!problem && peakKilobytes() - baseKilobytes > kMaxGrowthKilobytes)
        problem = QStringLiteral("grew to %1 MB").arg(peakKilobytes() / 1024);
    if (!problem)
        return true;
    const QString saved = QStringLiteral("workbook-fuzz-failure-%1.bin").arg(number);
    QFile file(saved);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    std::fprintf(stderr, "input %d: %s; saved as %s\n", number, qPrintable(*problem), qPrintable(saved));
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    importProblem(QByteArrayView(data, qsizetype(size)));
    return 0;
}

#ifndef VELMORA_LIBFUZZER
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR [SECONDS] [SEED]\n", argv[0]);
        return 2;
    }
    const QDir corpusDir(QString::fromLocal8Bit(argv[1]));
    const qint64 seconds = argc > 2 ? std::atoll(argv[2]) : 15;
    QRandomGenerator random(argc > 3 ? quint32(std::atoll(argv[3])) : QRandomGenerator::system()->generate());

    QList<QByteArray> corpus;
    for (const QString& name :
         corpusDir.entryList({QStringLiteral("*.xlsx"), QStringLiteral("*.xls")}, QDir::Files)) {
        QFile file(corpusDir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            corpus.append(file.readAll());
    }
    if (corpus.isEmpty()) {
        std::fprintf(stderr, "no workbooks in %s\n", argv[1]);
        return 2;
    }
    for (const int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE})
        std::signal(signal, saveInputAndDie);
    const long base = peakKilobytes();
    int number = 0;
    for (const QByteArray& bytes : corpus) {
        if (!tryInput(bytes, base, number++))
            return 1;
    }
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < seconds * 1000) {
        const QByteArray& original = corpus[random.bounded(int(corpus.size()))];
        std::optional<QByteArray> input;
        if (original.startsWith("PK") && random.bounded(2) == 0)
            input = mutateMember(original, random);
        if (!input) {
            input = original;
            for (int i = random.bounded(1, 8); i > 0; --i)
                mutateBytes(*input, random);
        }
        if (!tryInput(*input, base, number++))
            return 1;
    }
    std::printf("%d workbooks read or refused in %lld s\n", number, seconds);
    return 0;
}
#endif
