#include "store/folder/TermArchive.h"

#include "store/VelmoraError.h"
#include "store/folder/AtomicFile.h"
#include "store/format/WholeFile.h"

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

QString startNewTerm(const RecordFile& record, const QStringList& roster, const QDateTime& now)
{
    IniDocument document = record.loadForUpdate();
    const QDir directory = archiveDirectory(record.path());
    const QString copy = directory.filePath(
        QStringLiteral("dezod-%1.ini").arg(now.toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    if (QFileInfo::exists(copy))
        throw VelmoraError(
            QStringLiteral("存档“%1”已经存在，请过一秒钟再试").arg(QDir::toNativeSeparators(copy)));
    if (!directory.mkpath(QStringLiteral(".")))
        throw VelmoraError(
            QStringLiteral("无法建立存档文件夹“%1”").arg(QDir::toNativeSeparators(directory.path())));
    AtomicFile::save(copy, WholeFile::read(record.path()));

    QList<IniDocument::Entry> emptied;
    for (const QString& name : roster) {
        if (!name.isEmpty())
            emptied.append({name, QString()});
    }
    document.setValues(RecordFile::kCommentSection, emptied);
    record.store(document);
    return copy;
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
