/*
 * Works out where an archived term lives and reads it back: every path sits in an archive folder
 * beside the record file, and the record, notes and scores copies of one term share a
 * yyyyMMdd-HHmmss stamp in their names. stampOf pulls that stamp out of a file name and gives
 * empty text for any other name, and that empty text is what archives, notesPath and archivedAt
 * use to skip or refuse a name. copiesFor hands out the three names for a new term, archives lists
 * the copies newest first, lastTerm takes the head of that list, and readTerm joins one copy's
 * roster, comments and notes.
 */
#include "store/folder/TermArchive.h"

#include "store/VelmoraError.h"
#include "store/record/NameList.h"
#include "store/record/Roster.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kStampFormat = QStringLiteral("yyyyMMdd-HHmmss");

QDir archiveDirectory(const QString& recordPath)
{
    // The folder comes from the record file's absolute directory, so a relative record path is
    // resolved against the current directory.
    return QDir(QFileInfo(recordPath).absoluteDir().filePath(TermArchive::kFolder));
}

// "20261213-160509" of archive/dezod-20261213-160509.ini.
QString stampOf(const QString& termPath)
{
    static const QRegularExpression pattern(QStringLiteral("^dezod-(\\d{8}-\\d{6})\\.ini$"));
    // A name without exactly this form, such as dezod-20261213-160509-2.ini, gives empty text,
    // because captured(1) of a failed match is empty.
    return pattern.match(QFileInfo(termPath).fileName()).captured(1);
}

} // namespace

namespace TermArchive {

TermCopies copiesFor(const QString& recordPath, const QDateTime& now)
{
    const QDir directory = archiveDirectory(recordPath);
    // For example, 13 Dec 2026 16:05:09 gives archive/dezod-20261213-160509.ini.
    const QString record = directory.filePath(QStringLiteral("dezod-%1.ini").arg(now.toString(kStampFormat)));
    // Only the record copy's name is checked. The notes and scores names carry the same stamp, and
    // the throw comes before mkpath, so a refusal creates nothing.
    if (QFileInfo::exists(record))
        throw VelmoraError(
            QStringLiteral("存档“%1”已经存在，请过一秒钟再试").arg(QDir::toNativeSeparators(record)));
    if (!directory.mkpath(QStringLiteral(".")))
        throw VelmoraError(
            QStringLiteral("无法建立存档文件夹“%1”").arg(QDir::toNativeSeparators(directory.path())));
    // The notes and scores names come from the record copy's name, so all three always share one
    // stamp.
    return {record, notesCopyOf(record), scoresCopyOf(record)};
}

QString notesCopyOf(const QString& archivedRecordPath)
{
    // The notes copy is named in the record copy's own directory, not in the archive folder worked
    // out from a record path.
    return QFileInfo(archivedRecordPath)
        .dir()
        .filePath(QStringLiteral("czjl-%1.txt").arg(stampOf(archivedRecordPath)));
}

QString scoresCopyOf(const QString& archivedRecordPath)
{
    return QFileInfo(archivedRecordPath)
        .dir()
        .filePath(QStringLiteral("chengji-%1.ini").arg(stampOf(archivedRecordPath)));
}

QStringList archives(const QString& recordPath)
{
    QStringList paths;
    const QDir directory = archiveDirectory(recordPath);
    for (const QString& name : directory.entryList({QStringLiteral("dezod-*.ini")}, QDir::Files)) {
        // The glob also lets through names such as numbered or malformed ones, and stampOf drops
        // them.
        if (!stampOf(name).isEmpty())
            paths.append(directory.filePath(name));
    }
    // The stamp has a fixed width, so the names sort in time order.
    std::sort(paths.begin(), paths.end(), std::greater<>());
    return paths;
}

std::optional<RecordFile> lastTerm(const QString& recordPath)
{
    const QStringList all = archives(recordPath);
    if (all.isEmpty())
        return std::nullopt;
    return RecordFile(all.first());
}

QDateTime archivedAt(const QString& termPath)
{
    return QDateTime::fromString(stampOf(termPath), kStampFormat);
}

std::optional<QString> notesPath(const QString& termPath)
{
    const QString stamp = stampOf(termPath);
    // Without a stamp there is no notes name to look for.
    if (stamp.isEmpty())
        return std::nullopt;
    const QString path = notesCopyOf(termPath);
    // isFile also rejects a directory that has the notes file's name.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

QList<TermStudent> readTerm(const QString& termPath)
{
    const IniDocument record = RecordFile(termPath).load();
    const QStringList names =
        NameList::split(record.value(RecordFile::kRosterSection, RecordFile::kRosterKey));
    // comments[i] is paired with roster[i] below, so Roster::details must give one entry per name,
    // in the same order.
    const QStringList comments = record.values(RecordFile::kCommentSection, names);
    const std::optional<QString> notes = notesPath(termPath);
    const QHash<QString, QList<Note>> notesByName =
        notes ? StudentNotes(*notes).notesByName() : QHash<QString, QList<Note>>();
    QList<TermStudent> students;
    const Students roster = Roster::details(record, names);
    for (qsizetype i = 0; i < roster.size(); ++i) {
        // Roster entries with an empty name are left out. Notes are looked up under the folded
        // name, the same key notesByName is expected to use.
        if (!roster[i].name.isEmpty())
            students.append({roster[i], comments[i], notesByName.value(NameList::foldName(roster[i].name))});
    }
    return students;
}

} // namespace TermArchive
