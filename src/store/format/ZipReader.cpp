/*
 * Indexes a zip archive held in memory and extracts single members on demand. The constructor
 * finds the end record and walks the central directory once. It keeps each member's flags, method,
 * CRC, sizes and local-header offset, keyed by its raw name bytes. `member` then reads the local
 * header, copies a stored member or inflates a deflated one into a buffer of the declared size,
 * and checks the CRC. Any inconsistency ends in `fail`, which throws the caller's not-zip message.
 */
#include "store/format/ZipReader.h"

#include "store/VelmoraError.h"
#include "store/format/ZipFormat.h"

// zlib takes its input as const.
#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>

namespace {

using namespace ZipFormat;

// Fixed sizes of the end record, a central directory entry and a local header.
constexpr qsizetype kEndSize = 22;
constexpr qsizetype kEntrySize = 46;
constexpr qsizetype kLocalSize = 30;
constexpr quint16 kEncrypted = 0x0001;

// Little-endian fields; a field past the end reads as zero and fails the checks that follow.
quint32 field(QByteArrayView bytes, qsizetype at, int size)
{
    if (at < 0 || at + size > bytes.size())
        return 0;
    quint32 value = 0;
    // Bytes are combined from the highest address down: bytes 01 02 at `at` give 0x0201.
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    return value;
}

} // namespace

ZipReader::ZipReader(QByteArrayView bytes, const QString& notZip) : m_bytes(bytes), m_notZip(notZip)
{
    // The end record closes the archive, after a comment of at most 64 KiB.
    qsizetype end = bytes.size() - kEndSize;
    // Example: a 100-byte archive is searched from 78 down to 0; one under 22 bytes starts below 0
    // and fails at once.
    const qsizetype earliest = std::max<qsizetype>(0, end - 0xFFFF);
    while (end >= earliest && field(bytes, end, 4) != kEndSignature)
        --end;
    if (end < earliest)
        fail();
    // The entry count and the central directory's offset, from the end record's fields at 10 and
    // 16.
    const quint32 count = field(bytes, end + 10, 2);
    qsizetype at = field(bytes, end + 16, 4);
    for (quint32 i = 0; i < count; ++i) {
        if (field(bytes, at, 4) != kEntrySignature)
            fail();
        const Entry entry{.flags = static_cast<quint16>(field(bytes, at + 8, 2)),
                          .method = static_cast<quint16>(field(bytes, at + 10, 2)),
                          .crc = field(bytes, at + 16, 4),
                          .compressedSize = field(bytes, at + 20, 4),
                          .size = field(bytes, at + 24, 4),
                          .localHeader = field(bytes, at + 42, 4)};
        const qsizetype nameSize = field(bytes, at + 28, 2);
        if (at + kEntrySize + nameSize > bytes.size())
            fail();
        const QByteArray name = bytes.sliced(at + kEntrySize, nameSize).toByteArray();
        // A repeated name keeps its last entry for member(), while names() lists it twice.
        m_entries.insert(name, entry);
        m_names.append(QString::fromUtf8(name));
        // The next entry follows this one's name, extra field and comment, whose lengths sit at
        // 28, 30 and 32.
        at += kEntrySize + nameSize + field(bytes, at + 30, 2) + field(bytes, at + 32, 2);
    }
}

void ZipReader::fail() const
{
    throw VelmoraError(m_notZip);
}

std::optional<QByteArray> ZipReader::member(const QString& name, qint64 maxBytes,
                                            const QString& tooLarge) const
{
    const auto found = m_entries.constFind(name.toUtf8());
    if (found == m_entries.cend())
        return std::nullopt;
    const Entry& entry = *found;
    // The declared size is checked before any byte is copied or inflated, and inflation writes at
    // most that many bytes, so the limit bounds the memory taken.
    if (entry.size > maxBytes)
        throw VelmoraError(tooLarge);
    const qsizetype header = entry.localHeader;
    if (field(m_bytes, header, 4) != kLocalSignature || (entry.flags & kEncrypted))
        fail();
    // The local header has its own name and extra lengths, which may differ from the central
    // entry's, so the data start is taken from it.
    const qsizetype start =
        header + kLocalSize + field(m_bytes, header + 26, 2) + field(m_bytes, header + 28, 2);
    if (start + qsizetype(entry.compressedSize) > m_bytes.size())
        fail();
    const QByteArrayView data = m_bytes.sliced(start, entry.compressedSize);
    QByteArray bytes;
    // A stored member must have equal sizes; a method other than stored or deflated fails below.
    if (entry.method == kStored && entry.compressedSize == entry.size) {
        bytes = data.toByteArray();
    } else if (entry.method == kDeflated) {
        bytes = QByteArray(static_cast<qsizetype>(entry.size), Qt::Uninitialized);
        z_stream stream{};
        // Negative window bits: raw deflate data, as zip stores it.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            fail();
        stream.next_in = reinterpret_cast<const Bytef*>(data.data());
        stream.avail_in = entry.compressedSize;
        stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
        stream.avail_out = entry.size;
        // A single call with Z_FINISH into a buffer of exactly the declared size: data that
        // inflates to more or fewer bytes fails the check below.
        const int result = inflate(&stream, Z_FINISH);
        const uLong written = stream.total_out;
        inflateEnd(&stream);
        if (result != Z_STREAM_END || written != entry.size)
            fail();
    } else {
        fail();
    }
    // The CRC of the result is compared for stored and inflated members alike.
    if (crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<uInt>(bytes.size())) !=
        entry.crc)
        fail();
    return bytes;
}
