/*
 * Keeps one sentence list for each comment category in memory, each read from and written back to
 * its own file in the library directory. LibraryFormat turns a file's bytes into sentences and
 * back, one GB18030 line per sentence. Each Library remembers the exact bytes last read or written
 * and whether a sentence has changed since. reconcileWithDisk compares the file with those bytes
 * to tell an outside edit from our own save. It reports a conflict only when both sides changed,
 * and the caller settles it with takeDiskVersion or keepOurVersion.
 */
#include "store/CommentLibraries.h"

#include "store/AtomicFile.h"
#include "store/TextCodec.h"
#include "store/VelmoraError.h"

#include <QDir>
#include <QFile>

namespace LibraryFormat {

QStringList parse(QByteArrayView bytes)
{
    // Everything from the first NUL byte on is dropped, so "a\nb\0c" gives "a" and "b".
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        bytes = bytes.first(nul);
    QStringList sentences;
    qsizetype start = 0;
    // A lone CR, a lone LF and a CR LF pair each end one line; "a\r\n\nb" gives "a", "", "b",
    // because an empty line between breaks stays an empty sentence.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        sentences.append(TextCodec::decode(bytes.sliced(start, i - start)));
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break is a sentence too; a final break adds no empty one.
    if (start < bytes.size())
        sentences.append(TextCodec::decode(bytes.sliced(start)));
    return sentences;
}

QByteArray serialize(const QStringList& sentences)
{
    QByteArray bytes;
    // Every sentence, the last included, ends in CR LF, so parse gives back the same list as long
    // as no sentence holds a line break or NUL.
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

bool CommentLibraries::readFile(Category category, QByteArray* bytes, QString* reason) const
{
    QFile file(filePath(category));
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

void CommentLibraries::load(Category category)
{
    Library& library = slot(category);
    QByteArray bytes;
    QString reason;
    // On failure nothing in the library is touched before the throw.
    if (!readFile(category, &bytes, &reason)) {
        throw VelmoraError(QStringLiteral("Cannot open file \"%1\". %2")
                               .arg(QDir::toNativeSeparators(filePath(category)), reason));
    }
    library.sentences = LibraryFormat::parse(bytes);
    // Kept byte for byte so that reconcileWithDisk can tell whether the file was changed from
    // outside.
    library.knownFileBytes = std::move(bytes);
    library.loaded = true;
    library.reworded = false;
}

QStringList CommentLibraries::loadAll()
{
    // Reset first, so a category whose file fails stays unloaded and saveAll leaves that file
    // alone; the other categories still load, and one message is returned per failure.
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
        if (!library.loaded)
            continue;
        const QByteArray bytes = LibraryFormat::serialize(library.sentences);
        AtomicFile::save(filePath(category), bytes);
        // Recording what was just written makes the next reconcileWithDisk see our own save as
        // Unchanged.
        library.knownFileBytes = bytes;
        library.reworded = false;
    }
}

CommentLibraries::DiskState CommentLibraries::reconcileWithDisk(Category category)
{
    const Library& library = slot(category);
    QByteArray bytes;
    QString reason;
    // A file that vanished or cannot be read is no edit: our list is written back at shut-down.
    if (!library.loaded || !readFile(category, &bytes, &reason) || bytes == library.knownFileBytes)
        return DiskState::Unchanged;
    // Both the file and our list changed, so the caller must choose between takeDiskVersion and
    // keepOurVersion.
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
    QByteArray bytes;
    QString reason;
    // The disk bytes become the known ones, so the same outside edit is not reported again;
    // reworded stays set, and saveAll writes our list over the file. If the file cannot be read,
    // nothing changes.
    if (readFile(category, &bytes, &reason))
        slot(category).knownFileBytes = std::move(bytes);
}

void CommentLibraries::replace(Category category, int position, const QString& text)
{
    Library& library = slot(category);
    if (position < 0 || position >= library.sentences.size())
        throw VelmoraError(QStringLiteral("List index out of bounds (%1)").arg(position));
    // Setting the same text again does not mark the library reworded, so it causes no conflict.
    if (library.sentences[position] == text)
        return;
    library.sentences[position] = text;
    library.reworded = true;
}
