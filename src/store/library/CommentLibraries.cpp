/*
 * Reads and writes the eight library files and keeps each in step with its file. LibraryFormat
 * turns bytes into sentences and back. CommentLibraries keeps one Library per category: its
 * sentences, the bytes last read or written, and its flags. Every path that writes first
 * serializes, saves through AtomicFile and only then records those bytes as known.
 * `reconcileWithDisk` compares the file against the known bytes to tell an outside edit from our
 * own.
 */
#include "store/library/CommentLibraries.h"

#include "store/VelmoraError.h"
#include "store/folder/AtomicFile.h"
#include "store/format/TextCodec.h"
#include "store/format/WholeFile.h"

#include <QDir>

namespace LibraryFormat {

QStringList split(QStringView text)
{
    // Everything from the first NUL on is dropped.
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0)
        text = text.first(nul);
    QStringList sentences;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        // Example: "a\r\nb\rc\n" gives "a", "b", "c", and "a\n\nb" gives "a", "", "b".
        sentences.append(text.sliced(start, i - start).toString());
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last line end forms a final sentence; a line end at the very end adds none.
    if (start < text.size())
        sentences.append(text.sliced(start).toString());
    return sentences;
}

QStringList parse(QByteArrayView bytes)
{
    return split(TextCodec::decodeDetected(bytes).text);
}

QByteArray serialize(const QStringList& sentences)
{
    QByteArray bytes;
    // A sentence containing CR or LF comes back as several sentences on the next split.
    for (const QString& sentence : sentences)
        bytes += TextCodec::encode(sentence) + "\r\n";
    return bytes;
}

} // namespace LibraryFormat

CommentLibraries::CommentLibraries(QString directory) : m_directory(std::move(directory)) {}

QString CommentLibraries::filePath(Category category) const
{
    return QDir(m_directory).filePath(categoryInfo(category).fileName);
}

void CommentLibraries::load(Category category)
{
    Library& library = slot(category);
    // WholeFile::read's error propagates; loadAll catches it, and the slot stays unloaded, which
    // keeps it from ever being written.
    QByteArray bytes = WholeFile::read(filePath(category));
    const TextCodec::DetectedText detected = TextCodec::decodeDetected(bytes);
    library.sentences = LibraryFormat::split(detected.text);
    // Tested on the whole decoded text, since split has already cut the sentences short at the
    // NUL.
    if (detected.text.contains(QChar(u'\0')))
        library.unwritableReason = QStringLiteral("含有空字符（NUL），其后的内容无法显示");
    else if (!detected.clean)
        library.unwritableReason = QStringLiteral("含有无法识别的字符，不是 GBK、UTF-8 或 UTF-16 编码的文本");
    else
        library.unwritableReason.clear();
    // The raw bytes, not a re-encoding, so reconcileWithDisk compares against exactly what is on
    // disk, and saveAll leaves unwritten a file whose serialization is byte-identical.
    library.knownFileBytes = std::move(bytes);
    library.loaded = true;
    library.reworded = false;
}

QStringList CommentLibraries::loadAll()
{
    // Reset first, so a file that fails to read leaves its slot empty and not loaded instead of
    // keeping the previous sentences.
    for (Library& library : m_libraries)
        library = Library{};
    QStringList errors;
    for (const Category category : kAllCategories) {
        try {
            load(category);
        } catch (const VelmoraError& error) {
            errors.append(error.message());
        }
    }
    return errors;
}

void CommentLibraries::saveAll()
{
    for (const Category category : kAllCategories) {
        Library& library = slot(category);
        if (!library.loaded || !library.unwritableReason.isEmpty())
            continue;
        const QByteArray bytes = LibraryFormat::serialize(library.sentences);
        if (bytes == library.knownFileBytes)
            continue;
        AtomicFile::save(filePath(category), bytes);
        library.knownFileBytes = bytes;
        library.reworded = false;
    }
}

CommentLibraries::DiskState CommentLibraries::reconcileWithDisk(Category category)
{
    const Library& library = slot(category);
    if (!library.loaded)
        return DiskState::Unchanged;
    QString reason;
    // A file that vanished or cannot be read is no edit: our list is written back at shut-down.
    const std::optional<QByteArray> bytes = WholeFile::tryRead(filePath(category), &reason);
    if (!bytes || *bytes == library.knownFileBytes)
        return DiskState::Unchanged;
    // `reworded` is set only by edits to a loaded library that is never written, so a conflict
    // arises only there; every other edit is already on disk.
    if (library.reworded)
        return DiskState::Conflict;
    load(category);
    return DiskState::Reloaded;
}

void CommentLibraries::takeDiskVersion(Category category)
{
    load(category);
}

void CommentLibraries::keepOurVersion(Category category)
{
    Library& library = slot(category);
    // A file that is no clean text stays the teacher's to fix: ours is kept in memory as before.
    if (!library.unwritableReason.isEmpty()) {
        // Taking the file's current bytes as known stops the same outside change from being
        // reported again, while `reworded` stays set.
        QString reason;
        if (std::optional<QByteArray> bytes = WholeFile::tryRead(filePath(category), &reason))
            library.knownFileBytes = std::move(*bytes);
        return;
    }
    const QByteArray bytes = LibraryFormat::serialize(library.sentences);
    AtomicFile::save(filePath(category), bytes);
    library.knownFileBytes = bytes;
    library.reworded = false;
}

void CommentLibraries::replace(Category category, int position, const QString& text)
{
    const Library& library = slot(category);
    if (position < 0 || position >= library.sentences.size())
        throw VelmoraError(QStringLiteral("List index out of bounds (%1)").arg(position));
    // Works on a copy, so a failing save leaves the stored list untouched.
    QStringList sentences = library.sentences;
    sentences[position] = text;
    setSentences(category, std::move(sentences));
}

void CommentLibraries::setSentences(Category category, QStringList sentences)
{
    Library& library = slot(category);
    // An unchanged list writes nothing.
    if (library.sentences == sentences)
        return;
    // Stored at once, as a comment is: the list changes only when its file did, so a kill loses nothing
    // and a failed write leaves both as they were. A file that is no clean text is never written; its
    // list keeps the change for this session only, as the teacher was told.
    if (library.loaded && library.unwritableReason.isEmpty()) {
        const QByteArray bytes = LibraryFormat::serialize(sentences);
        AtomicFile::save(filePath(category), bytes);
        library.knownFileBytes = bytes;
    } else {
        library.reworded = true;
    }
    // Assigned only after the save returns; a throw from AtomicFile::save skips it and leaves
    // `reworded` as it was.
    library.sentences = std::move(sentences);
}
