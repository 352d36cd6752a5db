#pragma once

#include "store/library/Category.h"

#include <QByteArray>
#include <QStringList>

#include <array>

// The library file format: one sentence per line. CR LF, a lone CR and a lone LF each end a line;
// a line end at the very end adds no empty sentence; a NUL ends the text; nothing is trimmed.
namespace LibraryFormat {
QStringList split(QStringView text);
// A file's bytes in any encoding that TextCodec recognises.
QStringList parse(QByteArrayView bytes);
// Every sentence followed by CR LF; an empty library gives an empty file.
QByteArray serialize(const QStringList& sentences);
} // namespace LibraryFormat

// The eight comment libraries with their files in the program directory.
//
// A library whose file could not be read at start-up is never written back, so its file's
// sentences survive; nor is one whose file is no clean text (invalid bytes, a NUL), which is shown as
// well as it can be. A file in another encoding (UTF-8, UTF-16) is written back as GB18030; a library
// that still matches its file byte for byte is not written at all. A file edited in another program while
// Velmora runs is never silently overwritten: `reconcileWithDisk` takes the outside version when the list
// holds no rewording of ours, and reports a conflict otherwise for the caller to settle with the teacher.
class CommentLibraries
{
public:
    enum class DiskState
    {
        Unchanged, // the file holds what we last read or wrote (or is gone)
        Reloaded,  // edited outside; the list had no rewording and now holds the file's sentences
        Conflict,  // edited outside while the list holds rewording not yet saved
    };

    explicit CommentLibraries(QString directory);

    QString filePath(Category category) const;

    // Empties all lists, then reads every file in category order. Returns the error message of each
    // file that could not be opened ("无法打开文件…"); the others still load.
    QStringList loadAll();
    // Writes every loaded list that differs from its file (after edits, which are stored at once, only
    // a file in another encoding does), in category order; throws AtomicFile's write error at the first
    // failure and writes none after it.
    void saveAll();

    DiskState reconcileWithDisk(Category category);
    // Settles a conflict: take the file's sentences, or keep ours and write them now.
    void takeDiskVersion(Category category);
    void keepOurVersion(Category category);

    const QStringList& sentences(Category category) const { return slot(category).sentences; }
    int count(Category category) const { return static_cast<int>(slot(category).sentences.size()); }
    bool isLoaded(Category category) const { return slot(category).loaded; }
    bool hasRewording(Category category) const { return slot(category).reworded; }
    // Why the file is never written back (empty when it is): its contents are no clean text.
    const QString& unwritableReason(Category category) const { return slot(category).unwritableReason; }

    // Rewording keeps the number of sentences. Like every edit it is stored at once (a file that is no
    // clean text excepted); a failed write throws and changes nothing.
    void replace(Category category, int position, const QString& text);
    // Any edit of ours, which may change the number of sentences (LibraryEditor keeps the bands whole);
    // stored at once, as rewording is.
    void setSentences(Category category, QStringList sentences);

private:
    struct Library
    {
        QStringList sentences;
        QByteArray knownFileBytes; // what the file held when we last read or wrote it
        bool loaded = false;
        bool reworded = false;
        QString unwritableReason;
    };

    Library& slot(Category category) { return m_libraries[static_cast<std::size_t>(indexOf(category))]; }
    const Library& slot(Category category) const
    {
        return m_libraries[static_cast<std::size_t>(indexOf(category))];
    }
    void load(Category category);

    QString m_directory;
    std::array<Library, kCategoryCount> m_libraries;
};
