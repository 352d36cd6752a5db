#pragma once

#include "platform/FileStamp.h"
#include "store/format/IniDocument.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The record file dezod.ini beside the program: roster, comments, student sets and settings.
// Every operation looks at the file itself, so a value written by one window is what the next read
// anywhere returns, and a change made by another program is seen at once. What the file held when
// this process last read or wrote it is remembered with the file's identity (device, inode, size and
// times) and used again while the file still has that identity, so that a keystroke or a selection
// does not decode the whole class again. It also remembers the bytes it last wrote or read in its own
// form: those are never decoded in another encoding, whatever they look like. Every write replaces
// the file atomically, and a write that would leave the file's bytes as they are does not touch it.
class RecordFile
{
public:
    static inline const QString kFileName = QStringLiteral("dezod.ini");
    static inline const QString kShippedFileName = QStringLiteral("dezod.dat");

    static inline const QString kRosterSection = QStringLiteral("md");
    static inline const QString kRosterKey = QStringLiteral("md");
    static inline const QString kCommentSection = QStringLiteral("py");
    static inline const QString kSetSection = QStringLiteral("xs");
    static inline const QString kSetupSection = QStringLiteral("setup");
    // 学号 and 性别 of the roster's students, keyed by roster entry like the comments.
    static inline const QString kNumberSection = QStringLiteral("xh");
    static inline const QString kGenderSection = QStringLiteral("xb");
    // The name on the school's list, under the entry, for the students whose entry differs from it.
    static inline const QString kOfficialNameSection = QStringLiteral("xm");

    explicit RecordFile(QString path) : m_path(std::move(path)) {}
    static RecordFile inDirectory(const QString& programDir);

    const QString& path() const { return m_path; }

    // Why an existing file cannot be used (a folder in its place, unreadable, not text); empty when it
    // can, or when there is no file yet.
    QString problem() const;

    // A missing or unusable file reads as empty.
    IniDocument load() const;
    // For a change that is stored back: an unusable file fails with the write error, so it is never
    // replaced by a file holding only the new values.
    IniDocument loadForUpdate() const;
    // Throws AtomicFile's write error when the file cannot be replaced; the old file stays whole. Does
    // nothing when the file already holds these bytes.
    void store(const IniDocument& document) const;

    QString read(QStringView section, QStringView key) const;
    void write(QStringView section, QStringView key, QStringView value) const;
    // All entries in one replacement of the file: either all are stored or none.
    void write(QStringView section, const QList<IniDocument::Entry>& entries) const;
    // Entries of several sections in one replacement of the file.
    using SectionEntries = std::pair<QString, QList<IniDocument::Entry>>;
    void write(const QList<SectionEntries>& sections) const;

    // First start: the copy shipped as dezod.dat becomes dezod.ini when dezod.ini is missing.
    // It is a rename, so dezod.dat is gone afterwards; a failure is silent.
    static void adoptShippedCopy(const QString& programDir);

private:
    struct Contents
    {
        bool exists = false;
        QByteArray bytes;
        std::optional<IniDocument> document; // nothing when the file cannot be used
        QString problem;
    };
    struct Snapshot
    {
        FileStamp stamp;
        Contents contents;
    };
    void remember(const std::optional<FileStamp>& stamp, const Contents& contents) const;
    Contents readContents() const;
    Contents readFromDisk() const;
    void replaceIfChanged(const Contents& current, const IniDocument& document) const;
    void update(const std::function<void(IniDocument&)>& change) const;

    QString m_path;
    // Shared by the copies the windows hold, which all mean the one file.
    std::shared_ptr<QByteArray> m_ownFormBytes = std::make_shared<QByteArray>();
    std::shared_ptr<std::optional<Snapshot>> m_snapshot = std::make_shared<std::optional<Snapshot>>();
};
