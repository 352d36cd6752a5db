#include "store/folder/RecordBackup.h"

#include "store/VelmoraError.h"
#include "store/folder/AtomicFile.h"
#include "store/format/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <tuple>

namespace {

struct Backup
{
    QString fileName;
    QString stamp; // yyyyMMdd-HHmmss, which sorts in time order
    int number;    // 1 for the first backup of a second, then 2, 3 …

    bool operator<(const Backup& other) const
    {
        return std::tie(stamp, number) < std::tie(other.stamp, other.number);
    }
};

QList<Backup> existingBackups(const QDir& directory)
{
    static const QRegularExpression pattern(QStringLiteral("^dezod-(\\d{8}-\\d{6})(?:-(\\d+))?\\.ini$"));
    QList<Backup> backups;
    for (const QString& fileName : directory.entryList({QStringLiteral("dezod-*.ini")}, QDir::Files)) {
        const QRegularExpressionMatch match = pattern.match(fileName);
        if (!match.hasMatch())
            continue;
        const int number = match.hasCaptured(2) ? match.captured(2).toInt() : 1;
        backups.append({fileName, match.captured(1), number});
    }
    std::sort(backups.begin(), backups.end());
    return backups;
}

[[noreturn]] void fail(const QString& recordPath, const QString& directory, const QString& reason)
{
    throw VelmoraError(
        QStringLiteral("无法把记录文件“%1”备份到文件夹“%2”（%3）。为免丢失原有评语，本次没有生成评语")
            .arg(QDir::toNativeSeparators(recordPath), QDir::toNativeSeparators(directory), reason));
}

} // namespace

namespace RecordBackup {

QString nextPath(const QString& directory, const QDateTime& now)
{
    // Numbers keep rising within a second, so pruning never takes a later backup for an older one.
    const QDir backupDir(directory);
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    int number = 1;
    for (const Backup& backup : existingBackups(backupDir)) {
        if (backup.stamp == stamp)
            number = std::max(number, backup.number + 1);
    }
    return backupDir.filePath(number == 1 ? QStringLiteral("dezod-%1.ini").arg(stamp)
                                          : QStringLiteral("dezod-%1-%2.ini").arg(stamp).arg(number));
}

QString make(const QString& recordPath, const QString& directory, const QDateTime& now)
{
    if (!QFile::exists(recordPath))
        return {};
    QString reason;
    const std::optional<QByteArray> bytes = WholeFile::tryRead(recordPath, &reason);
    if (!bytes)
        fail(recordPath, directory, reason);

    const QDir backupDir(directory);
    if (!backupDir.mkpath(QStringLiteral(".")))
        fail(recordPath, directory, QStringLiteral("无法创建该文件夹"));

    const QList<Backup> backups = existingBackups(backupDir);
    const QString path = nextPath(directory, now);
    if (!AtomicFile::replace(path, *bytes, &reason))
        fail(recordPath, directory, reason);

    // The new backup stays even when the clock was set back and older names look newer.
    for (qsizetype i = 0; i + (kKeptBackups - 1) < backups.size(); ++i) {
        // A backup that cannot be deleted only takes room; the run goes on.
        QFile::remove(backupDir.filePath(backups[i].fileName));
    }
    return path;
}

} // namespace RecordBackup
