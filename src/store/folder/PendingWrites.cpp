/*
 * Makes a change to several files all or nothing, through a journal. run refuses files it may not
 * replace, saves the whole journal with AtomicFile::save, replays it through writeAll and then
 * removes it. finish does the parse-and-replay half at start-up, for a journal that a kill left
 * behind. The step hook, empty outside tests, is called with numbered steps so a test can stop a
 * run between them.
 */
#include "store/folder/PendingWrites.h"

#include "store/VelmoraError.h"
#include "store/folder/AtomicFile.h"
#include "store/folder/FileErrors.h"
#include "store/format/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// parse demands both the header and the end mark, so a journal cut short is rejected.
const QByteArray kMagic = QByteArrayLiteral("VELMORA-PENDING 1\n");
const QByteArray kEnd = QByteArrayLiteral("END\n");

std::function<void(int)>& stepHook()
{
    static std::function<void(int)> hook;
    return hook;
}

void step(int number)
{
    if (stepHook())
        stepHook()(number);
}

// "<path relative to the folder>\n<size>\n<bytes>\n" per file, between a header and an end mark, so a
// journal that is not whole is recognised.
QByteArray journal(const QDir& folder, const QList<PendingWrites::FileWrite>& writes)
{
    QByteArray bytes = kMagic;
    for (const PendingWrites::FileWrite& write : writes) {
        bytes += folder.relativeFilePath(write.path).toUtf8() + '\n';
        bytes += QByteArray::number(write.bytes.size()) + '\n';
        // Sizes, not separators, bound each file's bytes, so the contents may hold newlines.
        // Example: one file a/b.ini holding xy gives the header, then "a/b.ini\n2\nxy\n", then
        // END.
        bytes += write.bytes + '\n';
    }
    return bytes + kEnd;
}

std::optional<QList<PendingWrites::FileWrite>> parse(const QDir& folder, const QByteArray& bytes)
{
    if (!bytes.startsWith(kMagic) || !bytes.endsWith(kEnd))
        return std::nullopt;
    QList<PendingWrites::FileWrite> writes;
    qsizetype at = kMagic.size();
    const qsizetype end = bytes.size() - kEnd.size();
    while (at < end) {
        const qsizetype nameEnd = bytes.indexOf('\n', at);
        // A name or size line without its newline makes the whole journal unreadable.
        const qsizetype sizeEnd = nameEnd < 0 ? -1 : bytes.indexOf('\n', nameEnd + 1);
        if (sizeEnd < 0)
            return std::nullopt;
        const QString relative = QString::fromUtf8(bytes.mid(at, nameEnd - at));
        bool number = false;
        // The bounds check that follows keeps the bytes and their newline before the end mark. For
        // xy, the data starts at sizeEnd + 1 and its newline sits at sizeEnd + 3; at then lands
        // exactly on the end mark, and the loop stops.
        const qsizetype size = bytes.mid(nameEnd + 1, sizeEnd - nameEnd - 1).toLongLong(&number);
        // Only files of this folder and below: a journal names nothing elsewhere.
        if (!number || size < 0 || sizeEnd + 1 + size + 1 > end || relative.isEmpty() ||
            QDir::isAbsolutePath(relative) || QDir::cleanPath(relative).startsWith(QStringLiteral("..")))
            return std::nullopt;
        writes.append({folder.filePath(relative), bytes.mid(sizeEnd + 1, size)});
        at = sizeEnd + 1 + size + 1;
    }
    return writes;
}

void writeAll(const QList<PendingWrites::FileWrite>& writes)
{
    int number = 0;
    for (const PendingWrites::FileWrite& write : writes) {
        step(++number);
        // The result is not checked; a folder that is still missing makes the save fail instead.
        QDir().mkpath(QFileInfo(write.path).absolutePath());
        // A file with its own object writes through it; the journal still holds the same bytes for
        // a replay.
        if (write.store)
            write.store();
        else
            AtomicFile::save(write.path, write.bytes);
    }
    step(++number);
}

} // namespace

namespace PendingWrites {

void run(const QString& folder, const QList<FileWrite>& writes)
{
    const QDir directory(folder);
    const QString journalPath = directory.filePath(kFileName);
    // A file that may not be replaced would leave the change half done: refused before anything is written.
    for (const FileWrite& write : writes) {
        const QFileInfo info(write.path);
        // Missing files pass this check. The throw comes before step 0, so nothing has been
        // written yet, not even the journal.
        if (info.exists() && (!info.isFile() || !info.isWritable()))
            FileErrors::throwWriteError(write.path, info.isFile() ? FileErrors::kReadOnlyReason
                                                                  : FileErrors::kFolderReason);
    }
    step(0);
    AtomicFile::save(journalPath, journal(directory, writes));
    writeAll(writes);
    // Reached only when every file was written; a throw from writeAll leaves the journal for
    // finish.
    QFile::remove(journalPath);
}

bool finish(const QString& folder)
{
    const QDir directory(folder);
    const QString journalPath = directory.filePath(kFileName);
    if (!QFileInfo::exists(journalPath))
        return false;
    const auto unfinished = [&](const QString& reason) {
        return VelmoraError(QStringLiteral("上次没有写完的修改（“%1”）现在也无法写完：%2")
                                .arg(QDir::toNativeSeparators(journalPath), reason));
    };
    QString reason;
    const std::optional<QByteArray> bytes = WholeFile::tryRead(journalPath, &reason);
    // The journal stays, so the next start tries again.
    if (!bytes)
        throw unfinished(reason);
    const std::optional<QList<FileWrite>> writes = parse(directory, *bytes);
    // A journal only ever takes its place whole; one that does not read as such is not ours to replay.
    if (writes) {
        try {
            writeAll(*writes);
        } catch (const VelmoraError& error) {
            // The rethrow skips the removal below, so the journal stays.
            throw unfinished(error.message());
        }
    }
    QFile::remove(journalPath);
    return true;
}

void setStepHook(std::function<void(int step)> hook)
{
    stepHook() = std::move(hook);
}

} // namespace PendingWrites
