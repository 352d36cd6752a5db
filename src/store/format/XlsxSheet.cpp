/*
 * Reads the first worksheet of an .xlsx zip into a Table. `read` opens the archive and finds the
 * first sheet's member through workbook.xml and its relations. It then loads the shared-string
 * list and the per-style date flags that cell values index into. Finally it walks the sheet XML
 * once, turning each <c> into a Cell placed by row and column and each <mergeCell> into merged-row
 * marks. Every member is read through `member`, so each is capped at 32 MiB, and every XML pass
 * ends with `throwIfBroken`.
 */
#include "store/format/XlsxSheet.h"

#include "store/VelmoraError.h"
#include "store/format/SheetTable.h"
#include "store/format/ZipReader.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>
#include <optional>

namespace XlsxSheet {

namespace {

using RosterImport::Cell;
using RosterImport::Table;

// A sheet of a thousand students is well below this; a larger member is no class list (or a zip bomb).
constexpr qint64 kMaxMemberBytes = 32 * 1024 * 1024;
using SheetTable::kMaxColumns;

// Also handed to ZipReader as its not-a-zip message, so a broken archive and a broken workbook
// give the teacher one message.
const QString kNotWorkbook = QStringLiteral("不是 Excel 工作簿（.xlsx），或者已经损坏");

// Nothing when the member is missing.
std::optional<QByteArray> member(const ZipReader& archive, const QString& name)
{
    return archive.member(name, kMaxMemberBytes, SheetTable::tooLarge());
}

// QXmlStreamReader::atEnd() is also true once a parse error occurs, so each loop above stops early
// on malformed XML; this check, run after the loop, turns that into a failure instead of a short
// result.
void throwIfBroken(const QXmlStreamReader& xml)
{
    if (xml.hasError())
        throw VelmoraError(kNotWorkbook);
}

// The text of a string item: plain, or rich-text runs; phonetic guides (<rPh>) are no part of it.
QString stringItem(QXmlStreamReader& xml)
{
    // The item ends at the end tag of the element it was entered from (<si> for shared strings,
    // <is> for inline ones), so one function serves both.
    const QString endName = xml.name().toString();
    QString text;
    // Depth of open <rPh> elements: a <t> inside one is skipped, while the <t> of every rich-text
    // run is appended in order.
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"rPh")
            ++phonetic;
        else if (xml.isEndElement() && xml.name() == u"rPh")
            --phonetic;
        else if (xml.isStartElement() && xml.name() == u"t" && phonetic == 0)
            text += xml.readElementText();
        else if (xml.isEndElement() && xml.name() == endName)
            break;
    }
    return text;
}

// The i-th <si> in document order is string i, the number a type "s" cell's <v> holds. Without
// this member the list is empty, and every "s" cell then gets empty text, since QList::value gives
// an empty string for an index out of range.
QStringList sharedStrings(const ZipReader& archive)
{
    QStringList strings;
    const std::optional<QByteArray> bytes = member(archive, QStringLiteral("xl/sharedStrings.xml"));
    if (!bytes)
        return strings;
    QXmlStreamReader xml(*bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings.append(stringItem(xml));
    }
    throwIfBroken(xml);
    return strings;
}

bool isDateFormat(int id, const QHash<int, QString>& customFormats)
{
    // Built-in format ids in these ranges count as dates; any other id is looked up among the
    // workbook's own formats.
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return true;
    const auto it = customFormats.constFind(id);
    if (it == customFormats.cend())
        return false;
    // Quoted text and bracketed colours or conditions are no date parts.
    QString code = *it;
    // Example: "[Red]\"Day\" 0" leaves " 0", so it is no date, while "yyyy-mm-dd" keeps its y and
    // d; a code whose only letter is m, such as "mm:ss", is no date here.
    code.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]|\\\\.")));
    return code.contains(QRegularExpression(QStringLiteral("[yYdD年月日]")));
}

// For each cell style (the s attribute of a cell), whether it shows a date.
QList<bool> dateStyles(const ZipReader& archive)
{
    QList<bool> styles;
    const std::optional<QByteArray> bytes = member(archive, QStringLiteral("xl/styles.xml"));
    if (!bytes)
        return styles;
    QHash<int, QString> customFormats;
    QXmlStreamReader xml(*bytes);
    // The pass is single, so an xf is judged with the numFmt elements read before it. Only xf
    // inside cellXfs are appended, because a cell's s attribute indexes that list; the xf of
    // cellStyleXfs would shift every index. Without styles.xml the list is empty and no cell is a
    // date by its style.
    bool inCellFormats = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"numFmt") {
            customFormats.insert(xml.attributes().value(QLatin1StringView("numFmtId")).toInt(),
                                 xml.attributes().value(QLatin1StringView("formatCode")).toString());
        } else if (xml.isStartElement() && xml.name() == u"cellXfs") {
            inCellFormats = true;
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellFormats = false;
        } else if (inCellFormats && xml.isStartElement() && xml.name() == u"xf") {
            styles.append(
                isDateFormat(xml.attributes().value(QLatin1StringView("numFmtId")).toInt(), customFormats));
        }
    }
    throwIfBroken(xml);
    return styles;
}

// The first sheet's member: the workbook names its sheets in order, its relations say where each is.
QString firstSheetPath(const ZipReader& archive)
{
    const std::optional<QByteArray> workbook = member(archive, QStringLiteral("xl/workbook.xml"));
    if (!workbook)
        throw VelmoraError(kNotWorkbook);
    QString relationId;
    QXmlStreamReader xml(*workbook);
    // Stops at the first <sheet> that carries an id; attribute name() is the local name, so the
    // namespaced r:id matches.
    while (!xml.atEnd() && relationId.isEmpty()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"sheet") {
            for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                if (attribute.name() == u"id")
                    relationId = attribute.value().toString();
            }
        }
    }
    throwIfBroken(xml);
    if (relationId.isEmpty())
        throw VelmoraError(QStringLiteral("是一个没有工作表的工作簿"));
    const std::optional<QByteArray> relations = member(archive, QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!relations)
        throw VelmoraError(kNotWorkbook);
    QXmlStreamReader rels(*relations);
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == u"Relationship" &&
            rels.attributes().value(QLatin1StringView("Id")) == relationId) {
            const QString target = rels.attributes().value(QLatin1StringView("Target")).toString();
            // Example: Target "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", and
            // "/xl/worksheets/sheet1.xml" gives the same path, its slash dropped, since member
            // names have none.
            return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
        }
    }
    // Reached when no Relationship carries the sheet's id.
    throw VelmoraError(kNotWorkbook);
}

// "C12" gives column 2 (from 0) and row 11 (from 0).
std::optional<std::pair<int, int>> cellPosition(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    // Letters count in base 26 with A as 1: "AB3" gives 1*26+2 = 28, so column 27 and row 2. The
    // loop stops once the column passes kMaxColumns, so a long run of letters cannot overflow and
    // is refused below.
    while (i < reference.size() && reference[i] >= u'A' && reference[i] <= u'Z' && column <= kMaxColumns) {
        column = column * 26 + (reference[i].unicode() - u'A' + 1);
        ++i;
    }
    bool ok = false;
    const int row = reference.sliced(i).toInt(&ok);
    // No leading capital letters (column 0), no number after them, or a row below 1 gives nothing.
    if (column == 0 || column > kMaxColumns || !ok || row < 1)
        return std::nullopt;
    return std::pair{column - 1, row - 1};
}

// A number cell's text; a value that is no number stays as written.
void setNumber(Cell& cell, const QString& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    // An unparsable value passes NaN together with its written text. Only text and lostDigits are
    // copied, so the date flag set by the caller stays.
    const Cell shown = SheetTable::numberCell(ok ? number : std::nan(""), value);
    cell.text = shown.text;
    cell.lostDigits = shown.lostDigits;
}

void readMergedRange(Table& table, QStringView range, int& ranges)
{
    const qsizetype colon = range.indexOf(u':');
    // Example: "A2:C4" gives rows 1 and 3; a single reference such as "B5" is a range of one row.
    // An unreadable end passes -1 for its row, and an unreadable start passes -1 for the start as
    // well; `ranges` is carried through every mergeCell of the sheet.
    const auto first = cellPosition(range.first(colon < 0 ? range.size() : colon));
    const auto last = colon < 0 ? first : cellPosition(range.sliced(colon + 1));
    SheetTable::markMergedRows(table, first && last ? first->second : -1, last ? last->second : -1, ranges);
}

} // namespace

Table read(QByteArrayView bytes)
{
    const ZipReader archive(bytes, kNotWorkbook);
    // Found first, so an archive without workbook.xml or its relations fails before the other
    // members are read.
    const QString sheetPath = firstSheetPath(archive);
    const QStringList strings = sharedStrings(archive);
    const QList<bool> dates = dateStyles(archive);
    const std::optional<QByteArray> sheet = member(archive, sheetPath);
    if (!sheet)
        throw VelmoraError(kNotWorkbook);

    Table table;
    QXmlStreamReader xml(*sheet);
    // Row and column of the last cell placed, from 0; -1 means none yet.
    int row = -1;
    int column = -1;
    int mergedRanges = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            bool ok = false;
            const int number = xml.attributes().value(QLatin1StringView("r")).toInt(&ok);
            // Example: <row r="1"> then <row r="5"> give rows 0 and 4; a row without a readable r,
            // or with one not beyond the current row, takes the next row.
            row = ok && number > row ? number - 1 : row + 1;
            column = -1;
        } else if (xml.name() == u"c") {
            const QXmlStreamAttributes attributes = xml.attributes();
            const auto position = cellPosition(attributes.value(QLatin1StringView("r")));
            // A cell without a readable r takes the next column of its row. The row part of r is
            // ignored, since the enclosing <row> decides the row.
            column = position ? position->first : column + 1;
            const QString type = attributes.value(QLatin1StringView("t")).toString();
            // A missing s reads as 0, the first cell format.
            const int style = attributes.value(QLatin1StringView("s")).toInt();
            Cell cell;
            // Type "d" holds a date value itself; plain numbers are dates only through their
            // style.
            cell.date =
                type == u"d" || ((type.isEmpty() || type == u"n") && style < dates.size() && dates[style]);
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == u"c")
                    break;
                if (!xml.isStartElement())
                    continue;
                // Only <is> and <v> are read; a formula's <f> is passed over, so a formula cell
                // shows its last computed <v>.
                if (xml.name() == u"is") {
                    cell.text = stringItem(xml);
                } else if (xml.name() == u"v") {
                    const QString value = xml.readElementText();
                    // "s" indexes the shared strings; other types such as "str", "b", "e" or "d"
                    // keep their value's text as written.
                    if (type == u"s")
                        cell.text = strings.value(value.toInt());
                    else if (type.isEmpty() || type == u"n")
                        setNumber(cell, value);
                    else
                        cell.text = value;
                }
            }
            // Cells that are only formatted hold no text and may lie anywhere.
            SheetTable::setCell(table, row, column, std::move(cell));
        } else if (xml.name() == u"mergeCell") {
            readMergedRange(table, xml.attributes().value(QLatin1StringView("ref")), mergedRanges);
        }
    }
    throwIfBroken(xml);
    // Thrown when the sheet put no row into the table.
    if (table.rows.isEmpty())
        throw VelmoraError(QStringLiteral("的第一个工作表是空的"));
    return table;
}

} // namespace XlsxSheet
