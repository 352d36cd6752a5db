/*
 * Builds a zip archive in memory with every member stored uncompressed. add appends a local
 * header, the name and the data to m_bytes, and remembers the member's offset and checksum. finish
 * appends the central directory and end record to a copy, so the collected bytes stay unchanged
 * and finish can run more than once.
 */
#include "store/format/StoredZip.h"

#include "store/format/ZipFormat.h"

#include <QtEndian>

#include <zlib.h>

namespace {

quint32 crc32(const QByteArray& data)
{
    // zlib's CRC-32, started from 0, gives the checksum of the whole buffer in one call.
    return quint32(::crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

constexpr quint16 kVersion = 20;
constexpr quint16 kUtf8Names = 0x0800;
// 1 January 1980, the format's earliest date: the archive's bytes depend on its content only.
constexpr quint16 kDate = (0 << 9) | (1 << 5) | 1;

// The fields that the local header and the central directory share.
void putCommon(QByteArray& out, quint32 crc, quint32 size, quint16 nameLength)
{
    put16(out, kVersion);
    put16(out, kUtf8Names);
    put16(out, ZipFormat::kStored);
    put16(out, 0); // time
    put16(out, kDate);
    put32(out, crc);
    put32(out, size); // compressed
    put32(out, size);
    put16(out, nameLength);
    put16(out, 0); // extra field
}

} // namespace

void StoredZip::add(const QString& name, const QByteArray& data)
{
    // The offset is taken before the header is written, so it points at the local header's
    // signature. A 30-byte header, an 8-byte name and 39 bytes of data put the next member at 77.
    Member member{name.toUtf8(), crc32(data), quint32(data.size()), quint32(m_bytes.size())};
    put32(m_bytes, ZipFormat::kLocalSignature);
    putCommon(m_bytes, member.crc, member.size, quint16(member.name.size()));
    m_bytes += member.name;
    m_bytes += data;
    m_members.append(member);
}

QByteArray StoredZip::finish() const
{
    QByteArray out = m_bytes;
    const auto directoryStart = quint32(out.size());
    // Each directory entry is 46 bytes plus its name, and it repeats the fields of that member's
    // local header.
    for (const Member& member : m_members) {
        put32(out, ZipFormat::kEntrySignature);
        put16(out, kVersion); // made by
        putCommon(out, member.crc, member.size, quint16(member.name.size()));
        put16(out, 0); // comment
        put16(out, 0); // disk
        put16(out, 0); // internal attributes
        put32(out, 0); // external attributes
        put32(out, member.offset);
        out += member.name;
    }
    const auto directorySize = quint32(out.size()) - directoryStart;
    put32(out, ZipFormat::kEndSignature);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(m_members.size()));
    put16(out, quint16(m_members.size()));
    put32(out, directorySize);
    put32(out, directoryStart);
    put16(out, 0);
    return out;
}
