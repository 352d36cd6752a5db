/*
 * Reads and writes the record file through a cache shared by every copy of one RecordFile.
 * readContents returns the remembered contents while the file's stamp still matches, and otherwise
 * reads from disk. Every write goes through store or update to replaceIfChanged, which skips
 * identical bytes, saves atomically and remembers what it wrote. Reads report a problem in
 * Contents, while the write paths turn a problem into a thrown write error before anything is
 * saved.
 */
#include "store/record/RecordFile.h"

#include "store/VelmoraError.h"
#include "store/folder/AtomicFile.h"
#include "store/folder/FileErrors.h"
#include "store/format/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

RecordFile RecordFile::inDirectory(const QString& programDir)
{
    return RecordFile(QDir(programDir).filePath(kFileName));
}

void RecordFile::remember(const std::optional<FileStamp>& stamp, const Contents& contents) const
{
    // Contents with a problem are never cached, so an unreadable file is tried again on every
    // read.
    if (stamp && contents.problem.isEmpty())
        *m_snapshot = Snapshot{*stamp, contents};
    else
        m_snapshot->reset();
}

RecordFile::Contents RecordFile::readContents() const
{
    const std::optional<FileStamp> before = FileStamp::of(m_path);
    if (before && *m_snapshot && (*m_snapshot)->stamp == *before)
        return (*m_snapshot)->contents;
    Contents contents = readFromDisk();
    // A file that changed while it was read is read again next time.
    const std::optional<FileStamp> after = FileStamp::of(m_path);
    // The stamps taken before and after the read must be equal. Otherwise the file changed during
    // the read, and nothing is remembered.
    remember(before == after ? before : std::nullopt, contents);
    return contents;
}

RecordFile::Contents RecordFile::readFromDisk() const
{
    Contents contents;
    const QFileInfo info(m_path);
    contents.exists = info.exists();
    if (!contents.exists)
        return contents;
    if (info.isDir()) {
        contents.problem = FileErrors::kFolderReason;
        return contents;
    }
    QString reason;
    std::optional<QByteArray> bytes = WholeFile::tryRead(m_path, &reason);
    if (!bytes) {
        contents.problem = reason;
        return contents;
    }
    contents.bytes = std::move(*bytes);
    // Bytes already known to be in the program's own form are parsed as they are, with no encoding
    // detection.
    if (contents.bytes == *m_ownFormBytes) {
        contents.document = IniDocument(contents.bytes);
        return contents;
    }
    contents.document = IniDocument::fromFileBytes(contents.bytes);
    // Bytes count as own form only if the parsed document serializes back to exactly them. A file
    // in another encoding serializes differently, so it goes through detection on every uncached
    // read.
    if (contents.document && contents.document->bytes() == contents.bytes)
        *m_ownFormBytes = contents.bytes;
    if (!contents.document)
        contents.problem = QStringLiteral("文件内容不是可以识别的文本（GBK、UTF-8 或 UTF-16）");
    return contents;
}

QString RecordFile::problem() const
{
    return readContents().problem;
}

IniDocument RecordFile::load() const
{
    return readContents().document.value_or(IniDocument());
}

IniDocument RecordFile::loadForUpdate() const
{
    Contents contents = readContents();
    // Throwing here keeps a caller from building on an empty document and storing it over a file
    // that could not be read.
    if (!contents.problem.isEmpty())
        FileErrors::throwWriteError(m_path, contents.problem);
    return contents.document.value_or(IniDocument());
}

void RecordFile::store(const IniDocument& document) const
{
    replaceIfChanged(readContents(), document);
}

void RecordFile::replaceIfChanged(const Contents& current, const IniDocument& document) const
{
    // Showing a comment writes what is already there: a read-only class can still be browsed.
    if (current.exists && current.problem.isEmpty() && current.bytes == document.bytes())
        return;
    // Whatever a failed write left, the next read looks at the file again.
    m_snapshot->reset();
    AtomicFile::save(m_path, document.bytes());
    *m_ownFormBytes = document.bytes();
    remember(FileStamp::of(m_path), Contents{true, document.bytes(), document, {}});
}

void RecordFile::update(const std::function<void(IniDocument&)>& change) const
{
    const Contents contents = readContents();
    if (!contents.problem.isEmpty())
        FileErrors::throwWriteError(m_path, contents.problem);
    IniDocument document = contents.document.value_or(IniDocument());
    // change works on a copy; if it throws, replaceIfChanged is never reached and the file stays
    // as it was.
    change(document);
    replaceIfChanged(contents, document);
}

QString RecordFile::read(QStringView section, QStringView key) const
{
    return load().value(section, key);
}

void RecordFile::write(QStringView section, QStringView key, QStringView value) const
{
    update([&](IniDocument& document) { document.setValue(section, key, value); });
}

void RecordFile::write(QStringView section, const QList<IniDocument::Entry>& entries) const
{
    update([&](IniDocument& document) { document.setValues(section, entries); });
}

void RecordFile::write(const QList<SectionEntries>& sections) const
{
    update([&](IniDocument& document) {
        for (const auto& [section, entries] : sections)
            document.setValues(section, entries);
    });
}

void RecordFile::adoptShippedCopy(const QString& programDir)
{
    const QDir dir(programDir);
    // An existing dezod.ini is never replaced, and the rename's result is ignored.
    if (!QFile::exists(dir.filePath(kFileName)))
        QFile::rename(dir.filePath(kShippedFileName), dir.filePath(kFileName));
}
