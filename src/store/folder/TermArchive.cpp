#include "store/folder/TermArchive.h"

#include "store/VelmoraError.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

QDir archiveDirectory(const QString& recordPath)
{
    return QDir(QFileInfo(recordPath).absoluteDir().filePath(TermArchive::kFolder));
}

} // namespace

namespace TermArchive {

TermCopies copiesFor(const QString& recordPath, const QDateTime& now)
{
    const QDir directory = archiveDirectory(recordPath);
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString record = directory.filePath(QStringLiteral("dezod-%1.ini").arg(stamp));
    if (QFileInfo::exists(record))
        throw VelmoraError(
            QStringLiteral("存档“%1”已经存在，请过一秒钟再试").arg(QDir::toNativeSeparators(record)));
    if (!directory.mkpath(QStringLiteral(".")))
        throw VelmoraError(
            QStringLiteral("无法建立存档文件夹“%1”").arg(QDir::toNativeSeparators(directory.path())));
    return {record, notesCopyOf(record)};
}

QString notesCopyOf(const QString& archivedRecordPath)
{
    const QFileInfo info(archivedRecordPath);
    QString name = info.fileName();
    name.replace(0, 6, QStringLiteral("czjl-")).replace(QStringLiteral(".ini"), QStringLiteral(".txt"));
    return info.dir().filePath(name);
}

QStringList archives(const QString& recordPath)
{
    static const QRegularExpression pattern(QStringLiteral("^dezod-\\d{8}-\\d{6}\\.ini$"));
    QStringList paths;
    const QDir directory = archiveDirectory(recordPath);
    for (const QString& name : directory.entryList({QStringLiteral("dezod-*.ini")}, QDir::Files)) {
        if (pattern.match(name).hasMatch())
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

} // namespace TermArchive
