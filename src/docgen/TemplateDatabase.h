#pragma once

#include "engine/WorkDocument.h"
#include "platform/ExclusiveFileLock.h"

#include <QList>
#include <QString>

#include <memory>

struct sqlite3;

// The template database piyu.dat, an SQLite file with table `bzr` that Velmora only reads. A database that
// may be written (a copy in the teacher's own folder) is held for this process alone while the object
// lives; a read-only one, as installed, is shared by every account.
class TemplateDatabase
{
public:
    static inline const QString kFileName = QStringLiteral("piyu.dat");

    // The working directory's piyu.dat wins, as it always has; a program started from a menu or an
    // icon finds the one beside the executable. Throws when neither folder holds one.
    static QString locate(const QString& workingDir, const QString& programDir);

    // Opens read-only, taking the exclusive lock when the file may be written; throws a message for the
    // teacher when the file is held by another process, is not a template database or cannot be read.
    explicit TemplateDatabase(const QString& path);
    TemplateDatabase(const TemplateDatabase&) = delete;
    TemplateDatabase& operator=(const TemplateDatabase&) = delete;

    // Every template whose `readme` contains `kind`, in the table's order. The kind is a LIKE
    // pattern: its % and _ keep their wildcard meaning, nothing else in it is special.
    // Throws when a template's stored stages and term cannot be read.
    QList<WorkDocument::Template> select(const QString& kind) const;

private:
    void lockForThisProcess();
    [[noreturn]] void fail(const QString& what) const;
    [[noreturn]] void failWithDatabaseMessage() const;

    QString m_path;
    ExclusiveFileLock m_lock;
    struct Closer
    {
        void operator()(sqlite3* connection) const;
    };
    // Declared after the lock: the database is closed before the lock is given up.
    std::unique_ptr<sqlite3, Closer> m_connection;
};
