/*
 * Reads an OLE compound file held as a view over the caller's bytes, which must stay alive as long
 * as the object. The constructor checks the header and builds the FAT from the header's own list
 * and the chain of DIFAT sectors. stream scans the entries of the first directory sector and reads
 * the named stream either through the FAT or through the mini FAT inside the root entry's
 * container. Every bad offset, index or chain length goes through fail, which throws with the
 * caller's message.
 */
#include "store/format/CompoundFile.h"

#include "store/VelmoraError.h"

#include <QtEndian>

namespace {

constexpr QByteArrayView kSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr qsizetype kHeaderSize = 512;
constexpr int kHeaderFatSectors = 109;
constexpr qsizetype kEntrySize = 128;
constexpr qsizetype kMiniSectorSize = 64;

// This does no bounds check, so callers must keep at+2, or at+4 in u32, within the bytes.
quint16 u16(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.data() + at);
}

quint32 u32(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.data() + at);
}

QList<quint32> entriesOf(QByteArrayView sector)
{
    QList<quint32> entries;
    // Any trailing bytes short of four are ignored.
    for (qsizetype at = 0; at + 4 <= sector.size(); at += 4)
        entries.append(u32(sector, at));
    return entries;
}

} // namespace

bool CompoundFile::hasSignature(QByteArrayView bytes)
{
    return bytes.startsWith(kSignature);
}

CompoundFile::CompoundFile(QByteArrayView bytes, const QString& broken) : m_bytes(bytes), m_broken(broken)
{
    if (bytes.size() < kHeaderSize || !hasSignature(bytes))
        fail();
    const quint16 sectorShift = u16(bytes, 0x1E);
    if ((sectorShift != 9 && sectorShift != 12) || u16(bytes, 0x20) != 6)
        fail();
    // A shift of 9 gives 512-byte sectors, and a shift of 12 gives 4096-byte sectors.
    m_sectorSize = qsizetype(1) << sectorShift;
    // The count leaves out the header's slot and counts a short last sector. For example, 1600
    // bytes with 512-byte sectors gives (1600+511)/512 - 1 = 3.
    m_sectorCount = static_cast<quint32>((bytes.size() + m_sectorSize - 1) / m_sectorSize - 1);
    m_directoryStart = u32(bytes, 0x30);
    m_miniCutOff = u32(bytes, 0x38);
    m_miniFatStart = u32(bytes, 0x3C);

    // The FAT's own sectors: 109 named in the header, the rest in a chain of DIFAT sectors.
    const quint32 fatSectors = u32(bytes, 0x2C);
    // A FAT cannot have more sectors than the file, which also bounds the loops below.
    if (fatSectors > m_sectorCount)
        fail();
    QList<quint32> fatSectorList;
    // The header holds up to 109 FAT sector numbers, starting at offset 0x4C.
    for (int i = 0; i < kHeaderFatSectors && quint32(fatSectorList.size()) < fatSectors; ++i)
        fatSectorList.append(u32(bytes, 0x4C + 4 * i));
    quint32 difat = u32(bytes, 0x44);
    for (quint32 step = 0; quint32(fatSectorList.size()) < fatSectors; ++step) {
        // A DIFAT chain longer than the file's sector count must run in a circle.
        if (step >= m_sectorCount)
            fail();
        QList<quint32> entries = entriesOf(sector(difat));
        // The last entry of a DIFAT sector links to the next one. The rest are FAT sector numbers,
        // and only as many are taken as are still needed.
        difat = entries.takeLast();
        fatSectorList.append(
            entries.first(std::min<qsizetype>(entries.size(), fatSectors - fatSectorList.size())));
    }
    for (const quint32 fatSector : fatSectorList)
        m_fat.append(entriesOf(sector(fatSector)));
}

void CompoundFile::fail() const
{
    throw VelmoraError(m_broken);
}

QByteArrayView CompoundFile::sector(quint32 index) const
{
    if (index >= m_sectorCount)
        fail();
    // Sector 0 starts one sector size into the file, after the header's slot. With 512-byte
    // sectors, index 0 starts at byte 512.
    const qsizetype start = (qsizetype(index) + 1) * m_sectorSize;
    // The last sector may be short, so it is cut at the end of the bytes.
    return m_bytes.sliced(start, std::min(m_sectorSize, m_bytes.size() - start));
}

QList<quint32> CompoundFile::chain(quint32 start, const QList<quint32>& table, qsizetype maxLength) const
{
    QList<quint32> sectors;
    for (quint32 at = start; at != kEndOfChain; at = table[at]) {
        // A chain longer than its sectors can be runs in a circle.
        if (at >= quint32(table.size()) || sectors.size() >= maxLength)
            fail();
        sectors.append(at);
    }
    return sectors;
}

QByteArray CompoundFile::regularStream(quint32 start) const
{
    QByteArray bytes;
    for (const quint32 index : chain(start, m_fat, m_sectorCount))
        bytes.append(sector(index));
    return bytes;
}

QByteArray CompoundFile::miniStream(quint32 start) const
{
    // The root entry is the first entry of the directory. Its start field (0x74) names the regular
    // stream that holds every mini sector.
    const QByteArray rootEntry = sector(m_directoryStart).first(kEntrySize).toByteArray();
    const QByteArray container = regularStream(u32(rootEntry, 0x74));
    const QList<quint32> miniFat = entriesOf(regularStream(m_miniFatStart));
    QByteArray bytes;
    // The container holds at most size/64 + 1 mini sectors, and that bounds the mini chain.
    for (const quint32 index : chain(start, miniFat, container.size() / kMiniSectorSize + 1)) {
        const qsizetype at = qsizetype(index) * kMiniSectorSize;
        if (at >= container.size())
            fail();
        bytes.append(QByteArrayView(container).sliced(at, std::min(kMiniSectorSize, container.size() - at)));
    }
    return bytes;
}

std::optional<QByteArray> CompoundFile::stream(const QStringList& names) const
{
    const QByteArrayView directory = sector(m_directoryStart);
    for (qsizetype at = 0; at + kEntrySize <= directory.size(); at += kEntrySize) {
        const QByteArrayView entry = directory.sliced(at, kEntrySize);
        // The name length is in bytes and includes the terminator, capped at 32 UTF-16 units. The
        // loop drops the last unit, so "Workbook", stored as 18 bytes, gives 8 characters.
        const quint16 nameBytes = std::min<quint16>(u16(entry, 0x40), 64);
        QString name;
        for (qsizetype i = 0; i + 1 < nameBytes / 2; ++i)
            name.append(QChar(u16(entry, 2 * i)));
        if (!names.contains(name))
            continue;
        const quint32 size = u32(entry, 0x78);
        const quint32 start = u32(entry, 0x74);
        // Streams below the cut-off live in mini sectors, and larger ones live in regular sectors.
        const QByteArray bytes = size < m_miniCutOff ? miniStream(start) : regularStream(start);
        if (bytes.size() < qsizetype(size))
            fail();
        // Chains give whole sectors, so the result is cut to the size the entry records.
        return bytes.first(size);
    }
    return std::nullopt;
}
