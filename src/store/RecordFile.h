#pragma once

#include "store/IniDocument.h"

#include <QString>

// The record file dezod.ini beside the program: roster, comments, student sets and settings.
// It has no cache: every operation opens the file, reads or writes and is done, so a value written
// by one window is what the next read anywhere returns. Every write replaces the file atomically.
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

    explicit RecordFile(QString path) : m_path(std::move(path)) {}
    static RecordFile inDirectory(const QString& programDir);

    const QString& path() const { return m_path; }

    // A missing or unreadable file reads as empty.
    IniDocument load() const;
    // For a change that is stored back: a file that exists but cannot be read fails with the write
    // error, so it is never replaced by a file holding only the new values.
    IniDocument loadForUpdate() const;
    // Throws "Unable to write to <path>" when the file cannot be replaced; the old file stays whole.
    void store(const IniDocument& document) const;

    QString read(QStringView section, QStringView key) const;
    void write(QStringView section, QStringView key, QStringView value) const;
    // All entries in one replacement of the file: either all are stored or none.
    void write(QStringView section, const QList<IniDocument::Entry>& entries) const;

    // First start: the copy shipped as dezod.dat becomes dezod.ini when dezod.ini is missing.
    // It is a rename, so dezod.dat is gone afterwards; a failure is silent.
    static void adoptShippedCopy(const QString& programDir);

private:
    QString m_path;
};
