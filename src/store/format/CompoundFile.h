#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The streams of an OLE compound file held in memory, the container of old Excel workbooks (.xls):
// enough to find one stream by name and read it. Every chain of sectors is followed at most as many
// steps as the file has sectors, so a crafted file ends in a refusal, never in a loop or a large
// allocation. Fails with a VelmoraError carrying `broken` for bytes that are no such file.
class CompoundFile
{
public:
    CompoundFile(QByteArrayView bytes, const QString& broken);

    static bool hasSignature(QByteArrayView bytes);

    // The first stream named one of `names` among the entries of the first directory sector, where
    // spreadsheet readers look for the workbook; nothing when there is none.
    std::optional<QByteArray> stream(const QStringList& names) const;

private:
    [[noreturn]] void fail() const;
    QByteArrayView sector(quint32 index) const;
    QList<quint32> chain(quint32 start, const QList<quint32>& table, qsizetype maxLength) const;
    QByteArray regularStream(quint32 start) const;
    QByteArray miniStream(quint32 start) const;

    QByteArrayView m_bytes;
    QString m_broken;
    qsizetype m_sectorSize = 512;
    quint32 m_sectorCount = 0;
    QList<quint32> m_fat;
    quint32 m_directoryStart = 0;
    quint32 m_miniCutOff = 4096;
    quint32 m_miniFatStart = 0;
};
