#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// One change of the class that rewrites several files (a rename moves a comment in the record file and
// notes in the notes file; a new term copies both into the archive and empties them). The new contents
// of every file are first written, whole, into one journal beside them, which takes its place by a
// rename; then each file is replaced; then the journal goes. A kill before the journal's rename leaves
// every file as it was; a kill after it leaves the journal, and the next start writes what it holds.
// So the class is whole at any moment: all of the change, or none of it.
namespace PendingWrites {

inline const QString kFileName = QStringLiteral(".velmora-pending");

struct FileWrite
{
    QString path;     // the file, inside the class folder or a folder below it
    QByteArray bytes; // what it holds afterwards
    // Writes the same bytes through the file's own object, so that it knows them as its own; a plain
    // atomic replacement when empty.
    std::function<void()> store = {};
};

// Writes the files as one change. Throws a VelmoraError when the journal cannot be written (nothing
// has changed then); a failure after it leaves the journal for the next start to finish.
void run(const QString& folder, const QList<FileWrite>& writes);

// At start-up, before any file of the class is read: writes what a journal left by a kill holds and
// removes it. Returns whether there was one. A journal that cannot be finished stays for the next start,
// and a VelmoraError says why: until it is finished nothing of the class may be written, or the next
// start would write the journal over it.
bool finish(const QString& folder);

// For kill tests: called before each step of `run` with the step's number (0: the journal, 1…n: the
// files, n+1: removing the journal); a test stops the run there by throwing.
void setStepHook(std::function<void(int step)> hook);

} // namespace PendingWrites
