#include "store/format/XlsSheet.h"

#include "store/VelmoraError.h"
#include "store/format/CompoundFile.h"
#include "store/format/SheetTable.h"

#include <QDir>
#include <QTemporaryFile>
#include <QtEndian>

#include <freexl.h>

#include <algorithm>
#include <new>

namespace XlsSheet {

namespace {

using RosterImport::Cell;
using RosterImport::Table;

// FreeXL keeps every cell of every sheet, 16 bytes each: this many cells are some 64 MB, far more than
// a class list of a thousand students in a few columns needs.
constexpr qint64 kMaxCells = 4'000'000;

QString notWorkbook()
{
    return QStringLiteral("不是 Excel 97-2003 工作簿（.xls），或者已经损坏");
}

// BIFF record types read before FreeXL reads the file.
enum Record : quint16
{
    Bof2 = 0x0009,
    Bof3 = 0x0209,
    Bof4 = 0x0409,
    Bof = 0x0809,
    BoundSheet = 0x0085,
    Dimension2 = 0x0000,
    Dimension = 0x0200,
    SharedStrings = 0x00FC,
    Continue = 0x003C,
    MergedCells = 0x00E5,
    MulRk = 0x00BD,
    MulBlank = 0x00BE,
    Label = 0x0204,
    Format = 0x041E,
    Formula = 0x0006,
    FormulaString = 0x0207,
    BoolErr = 0x0205,
};
constexpr quint16 kBiff8 = 0x0600;
// Records of one cell or a run of cells in a row: the row comes first, then the (first) column.
constexpr quint16 kCellRecords[] = {0x0006, 0x0201, 0x0203, 0x0204, 0x0205,
                                    0x027E, 0x00FD, 0x00D6, MulRk,  MulBlank};

quint16 u16(QByteArrayView bytes, qsizetype at)
{
    return at + 2 <= bytes.size() ? qFromLittleEndian<quint16>(bytes.data() + at) : 0;
}

quint32 u32(QByteArrayView bytes, qsizetype at)
{
    return at + 4 <= bytes.size() ? qFromLittleEndian<quint32>(bytes.data() + at) : 0;
}

// The cells a reader keeps for one sheet: its declared size, or where its last cell lies.
struct SheetSize
{
    qint64 declared = 0;
    qint64 lastRow = -1;
    qint64 lastColumn = -1;
    qint64 cells() const { return std::max(declared, (lastRow + 1) * (lastColumn + 1)); }
};

// What a cell shows whose formula failed, or that holds such an error value, by its BIFF code.
QString errorText(quint8 code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    default:
        return QStringLiteral("#N/A");
    }
}

// The text of a BIFF8 string record: a character count, then compressed or UTF-16 characters.
QString biff8String(QByteArrayView data)
{
    const quint16 length = u16(data, 0);
    const bool wide = data.size() > 2 && (data[2] & 0x01);
    QString text;
    for (qsizetype i = 0; i < length; ++i) {
        const qsizetype at = 3 + (wide ? 2 * i : i);
        if (at + (wide ? 2 : 1) > data.size())
            break;
        text.append(wide ? QChar(u16(data, at)) : QChar(char16_t(quint8(data[at]))));
    }
    return text;
}

struct PlacedCell
{
    int row = 0;
    int column = 0;
    Cell cell;
};

// What the records of the first sheet show that FreeXL leaves out: the last computed value of each
// formula, and error values (FreeXL reads those as 1).
class FormulaResults
{
public:
    void onRecord(quint16 type, QByteArrayView data, bool biff8)
    {
        if (type == Formula && data.size() >= 14) {
            const int row = u16(data, 0);
            const int column = u16(data, 2);
            m_pendingString.reset();
            if (u16(data, 12) != 0xFFFF) {
                const double value = qFromLittleEndian<double>(data.data() + 6);
                m_cells.append({row, column, SheetTable::numberCell(value, QString::number(value, 'g', 15))});
            } else if (data[6] == 0 && biff8) {
                m_pendingString = PlacedCell{row, column, {}};
            } else if (data[6] == 2) {
                m_cells.append({row, column, {errorText(quint8(data[8]))}});
            }
        } else if (type == FormulaString && m_pendingString) {
            m_pendingString->cell.text = biff8String(data);
            m_cells.append(*m_pendingString);
            m_pendingString.reset();
        } else if (type == BoolErr && data.size() >= 8 && data[7] != 0) {
            m_cells.append({u16(data, 0), u16(data, 2), {errorText(quint8(data[6]))}});
        }
    }
    const QList<PlacedCell>& cells() const { return m_cells; }

private:
    QList<PlacedCell> m_cells;
    std::optional<PlacedCell> m_pendingString;
};

// Whether a string of `length` characters fits into its record: in BIFF8 an option byte at `at` says
// whether the characters are one or two bytes wide and whether rich-text and phonetic fields come first;
// in BIFF5 the characters are bytes from `at` on.
bool stringFits(QByteArrayView data, qsizetype at, qsizetype length, bool biff8)
{
    if (!biff8)
        return at + length <= data.size();
    if (at >= data.size())
        return false;
    const quint8 flags = quint8(data[at]);
    const qsizetype head = 1 + (flags & 0x08 ? 2 : 0) + (flags & 0x04 ? 4 : 0);
    return at + head + length * (flags & 0x01 ? 2 : 1) <= data.size();
}

// Whether the text of a sheet name, a number format or a cell fits into its record: FreeXL reads as
// many characters as the record claims.
bool textFits(quint16 type, QByteArrayView data, bool biff8)
{
    switch (type) {
    case BoundSheet:
        return data.size() > 6 && stringFits(data, 7, quint8(data[6]), biff8);
    case Label:
        return data.size() >= 8 && stringFits(data, 8, u16(data, 6), biff8);
    case Format:
        return biff8 ? data.size() >= 4 && stringFits(data, 4, u16(data, 2), true)
                     : data.size() >= 4 && 3 + quint8(data[3]) <= data.size();
    default:
        return true;
    }
}

// Whether the shared strings (the SST record's data and its CONTINUE records') are laid out as FreeXL
// can read them safely: every string's head within one record, its characters in that record or the
// next one, and what follows them no further than the next string's head. FreeXL trusts all of this,
// and a damaged file would make it read past its buffers.
bool sharedStringsReadable(const QList<QByteArrayView>& records)
{
    if (records.isEmpty() || records[0].size() < 8)
        return false;
    const quint32 count = u32(records[0], 4);
    qsizetype record = 0;
    qsizetype at = 8;
    qsizetype carry = 0; // bytes after a string that run into the next record
    for (quint32 string = 0; string < count; ++string) {
        if (at >= records[record].size()) {
            if (++record == records.size())
                return true; // FreeXL stops at the last record as well
            at = carry;
        }
        carry = 0;
        const QByteArrayView data = records[record];
        if (at + 3 > data.size())
            return false;
        const quint16 length = u16(data, at);
        const quint8 flags = quint8(data[at + 2]);
        const qsizetype runs = flags & 0x08 ? u16(data, at + 3) : 0;
        at += 3 + (flags & 0x08 ? 2 : 0);
        const qsizetype extra = flags & 0x04 ? u32(data, at) : 0;
        at += flags & 0x04 ? 4 : 0;
        if (at > data.size() || length == 0)
            return false;
        const qsizetype width = flags & 0x01 ? 2 : 1;
        qsizetype end = at + length * width;
        const bool split = end > data.size();
        if (split) {
            // The rest of the characters open the next record, after a byte giving their width.
            if (++record == records.size())
                return false;
            const qsizetype done = (data.size() - at) / width;
            const QByteArrayView next = records[record];
            if (next.isEmpty())
                return false;
            end = 1 + (length - done) * (next[0] & 0x01 ? 2 : 1);
            if (end > next.size())
                return false;
        }
        at = end + runs * 4 + extra;
        if (at > records[record].size()) {
            // FreeXL drops what runs over after a split string, and would read it as the next head.
            if (split)
                return false;
            carry = at - records[record].size();
            at = records[record].size();
        }
    }
    return true;
}

// Walks the workbook stream's records: refuses a workbook whose sheets hold more cells or strings
// than a class list, marks the merged rows of the first sheet in `table` and gathers its formulas'
// results.
void checkRecords(QByteArrayView stream, Table& table, FormulaResults& results)
{
    qint64 cells = 0;
    SheetSize sheet;
    std::optional<quint32> firstSheet;
    bool inFirstSheet = false;
    bool biff8 = false;
    int mergedRanges = 0;
    QList<QByteArrayView> sharedStrings;
    quint16 previousType = 0;
    const auto endSheet = [&] {
        cells += sheet.cells();
        sheet = {};
        if (cells > kMaxCells)
            throw VelmoraError(SheetTable::tooLarge());
    };
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 type = u16(stream, at);
        const QByteArrayView data =
            stream.sliced(at + 4, std::min<qsizetype>(u16(stream, at + 2), stream.size() - at - 4));
        if (type == Bof || type == Bof2 || type == Bof3 || type == Bof4) {
            endSheet();
            inFirstSheet = firstSheet && *firstSheet == quint32(at);
            biff8 = u16(data, 0) == kBiff8;
        } else if (type == BoundSheet && !firstSheet) {
            firstSheet = u32(data, 0);
        } else if (type == Dimension || type == Dimension2) {
            sheet.declared = data.size() >= 14 ? qint64(u32(data, 4)) * u16(data, 10)
                                               : qint64(u16(data, 2)) * u16(data, 6);
        } else if (type == SharedStrings && sharedStrings.isEmpty()) {
            sharedStrings.append(data);
        } else if (type == Continue && previousType == SharedStrings) {
            sharedStrings.append(data);
        } else if (std::find(std::begin(kCellRecords), std::end(kCellRecords), type) !=
                   std::end(kCellRecords)) {
            sheet.lastRow = std::max<qint64>(sheet.lastRow, u16(data, 0));
            const quint16 lastColumn =
                type == MulRk || type == MulBlank ? u16(data, data.size() - 2) : u16(data, 2);
            sheet.lastColumn = std::max<qint64>(sheet.lastColumn, lastColumn);
        } else if (type == MergedCells && inFirstSheet) {
            for (qsizetype range = 2; range + 8 <= data.size(); range += 8)
                SheetTable::markMergedRows(table, u16(data, range), u16(data, range + 2), mergedRanges);
        }
        if (!textFits(type, data, biff8))
            throw VelmoraError(notWorkbook());
        if (inFirstSheet)
            results.onRecord(type, data, biff8);
        if (type != Continue)
            previousType = type;
        at += 4 + data.size();
    }
    endSheet();
    if (!sharedStrings.isEmpty() && !sharedStringsReadable(sharedStrings))
        throw VelmoraError(notWorkbook());
}

// FreeXL reads a file by its path, so the bytes go to a temporary file first.
class OpenedWorkbook
{
public:
    explicit OpenedWorkbook(QByteArrayView bytes)
    {
        m_file.setFileTemplate(QDir::temp().filePath(QStringLiteral("velmora-XXXXXX.xls")));
        if (!m_file.open() || m_file.write(bytes.data(), bytes.size()) != bytes.size() || !m_file.flush()) {
            throw VelmoraError(QStringLiteral("无法写入临时文件夹“%1”：%2")
                                   .arg(QDir::toNativeSeparators(QDir::tempPath()), m_file.errorString()));
        }
        const int result = freexl_open(QFile::encodeName(m_file.fileName()).constData(), &m_handle);
        if (result == FREEXL_INSUFFICIENT_MEMORY)
            throw std::bad_alloc();
        if (result != FREEXL_OK)
            throw VelmoraError(notWorkbook());
    }
    ~OpenedWorkbook()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    OpenedWorkbook(const OpenedWorkbook&) = delete;
    OpenedWorkbook& operator=(const OpenedWorkbook&) = delete;

    const void* handle() const { return m_handle; }

private:
    QTemporaryFile m_file;
    const void* m_handle = nullptr;
};

Cell cellOf(const FreeXL_CellValue& value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
        return SheetTable::numberCell(value.value.int_value, QString());
    case FREEXL_CELL_DOUBLE:
        return SheetTable::numberCell(value.value.double_value,
                                      QString::number(value.value.double_value, 'g', 15));
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return {QString::fromUtf8(value.value.text_value)};
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return {QString::fromUtf8(value.value.text_value), true};
    default:
        return {};
    }
}

} // namespace

Table read(QByteArrayView bytes)
{
    const CompoundFile container(bytes, notWorkbook());
    const std::optional<QByteArray> stream =
        container.stream({QStringLiteral("Workbook"), QStringLiteral("Book")});
    if (!stream)
        throw VelmoraError(notWorkbook());
    Table table;
    FormulaResults results;
    checkRecords(*stream, table, results);

    const OpenedWorkbook workbook(bytes);
    unsigned int info = 0;
    if (freexl_get_info(workbook.handle(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        throw VelmoraError(QStringLiteral("设有打开密码。请在 Excel 或 WPS 中取消密码后再导入"));
    if (freexl_get_info(workbook.handle(), FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        throw VelmoraError(QStringLiteral("是一个没有工作表的工作簿"));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(workbook.handle(), 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(workbook.handle(), &rows, &columns) != FREEXL_OK)
        throw VelmoraError(notWorkbook());
    // The records were counted before, but FreeXL's own count is what it kept.
    if (qint64(rows) * columns > kMaxCells)
        throw VelmoraError(SheetTable::tooLarge());
    for (unsigned int row = 0; columns > 0 && row < rows; ++row) {
        for (unsigned short column = 0; column < std::min<int>(columns, SheetTable::kMaxColumns); ++column) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(workbook.handle(), row, column, &value) == FREEXL_OK)
                SheetTable::setCell(table, static_cast<int>(row), column, cellOf(value));
        }
    }
    for (const PlacedCell& placed : results.cells())
        SheetTable::setCell(table, placed.row, placed.column, placed.cell);
    if (table.rows.isEmpty())
        throw VelmoraError(QStringLiteral("的第一个工作表是空的"));
    return table;
}

} // namespace XlsSheet
