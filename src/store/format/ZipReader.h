#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The members of a zip archive held in memory, stored or deflated: what a workbook needs. It is read
// with zlib, which the program has loaded anyway, rather than a zip library that brings encryption
// and other compressions with it. Fails with a VelmoraError for bytes that are no zip archive
// (or one split over disks, encrypted, or with sizes past 4 GiB).
class ZipReader
{
public:
    // `bytes` must outlive the reader; `notZip` is the message for bytes that are no archive.
    ZipReader(QByteArrayView bytes, const QString& notZip);

    // The member's bytes; nothing when the archive has no member of that name. A member larger than
    // `maxBytes` fails with `tooLarge`.
    std::optional<QByteArray> member(const QString& name, qint64 maxBytes, const QString& tooLarge) const;
    // The members' names in the archive's own order.
    const QList<QString>& names() const { return m_names; }

private:
    struct Entry
    {
        quint16 flags = 0;
        quint16 method = 0;
        quint32 crc = 0;
        quint32 compressedSize = 0;
        quint32 size = 0;
        quint32 localHeader = 0;
    };
    [[noreturn]] void fail() const;

    QByteArrayView m_bytes;
    QString m_notZip;
    QHash<QByteArray, Entry> m_entries;
    QList<QString> m_names;
};
