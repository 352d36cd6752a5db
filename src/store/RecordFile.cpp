/*
 * Reads and writes the record file at a fixed path through IniDocument, opening the file afresh
 * for each call. A write reads the whole file with loadForUpdate and changes it in memory. It then
 * hands every byte to AtomicFile::replace, so each write call is one read, change and replacement
 * of the file.
 */
#include "store/RecordFile.h"

#include "store/AtomicFile.h"
#include "store/VelmoraError.h"

#include <QDir>
#include <QFile>

RecordFile RecordFile::inDirectory(const QString& programDir)
{
    return RecordFile(QDir(programDir).filePath(kFileName));
}

IniDocument RecordFile::load() const
{
    QFile file(m_path);
    // Opening fails for a missing file and for an unreadable one alike; either reads as an empty
    // document.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return IniDocument::fromDevice(file);
}

IniDocument RecordFile::loadForUpdate() const
{
    QFile file(m_path);
    // A missing file gives an empty document, so the first write creates the file.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw VelmoraError(QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(m_path)));
    return IniDocument::fromDevice(file);
}

void RecordFile::store(const IniDocument& document) const
{
    QString reason;
    // The reason AtomicFile reports is not part of the thrown message.
    if (!AtomicFile::replace(m_path, document.bytes(), &reason))
        throw VelmoraError(QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(m_path)));
}

QString RecordFile::read(QStringView section, QStringView key) const
{
    return load().value(section, key);
}

void RecordFile::write(QStringView section, QStringView key, QStringView value) const
{
    IniDocument document = loadForUpdate();
    document.setValue(section, key, value);
    store(document);
}

void RecordFile::write(QStringView section, const QList<IniDocument::Entry>& entries) const
{
    IniDocument document = loadForUpdate();
    document.setValues(section, entries);
    store(document);
}

void RecordFile::adoptShippedCopy(const QString& programDir)
{
    const QDir dir(programDir);
    // The rename is tried only when no record file exists; its result is ignored.
    if (!QFile::exists(dir.filePath(kFileName)))
        QFile::rename(dir.filePath(kShippedFileName), dir.filePath(kFileName));
}
