/*
 * Turns a list file's bytes into the students of a class roster. fromFile and fromDevice read at
 * most one byte past kMaxFileBytes and hand the bytes to fromBytes, which refuses oversized input
 * and wraps each VelmoraError or allocation failure in a message naming the file. tableFromBytes
 * picks a table source by FileKind: a workbook by its signature, text by decoding it and then
 * splitting it as CSV, TSV or one row per name. fromTable finds the columns by header or by
 * content, collects students row by row, and runs its checks only after the whole table is seen,
 * so a failing file yields no Result at all.
 */
#include "store/format/RosterImport.h"

#include "store/VelmoraError.h"
#include "store/folder/FileErrors.h"
#include "store/format/CompoundFile.h"
#include "store/format/TextCodec.h"
#include "store/format/XlsSheet.h"
#include "store/format/XlsxSheet.h"
#include "store/record/NameList.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>

namespace RosterImport {

namespace {

// Header names as school systems and teachers write them.
const QStringList kNumberHeaders = {QStringLiteral("学号"), QStringLiteral("学籍号"), QStringLiteral("编号")};
const QStringList kNameHeaders = {QStringLiteral("姓名"), QStringLiteral("名字")};
const QStringList kGenderHeaders = {QStringLiteral("性别")};
const QStringList kGenders = {QStringLiteral("男"), QStringLiteral("女")};
// A header below this many title rows is no header.
constexpr int kHeaderSearchRows = 5;
// What a spreadsheet shows in a cell whose formula failed.
const QStringList kErrorValues = {
    QStringLiteral("#DIV/0!"), QStringLiteral("#N/A"),  QStringLiteral("#VALUE!"), QStringLiteral("#REF!"),
    QStringLiteral("#NAME?"),  QStringLiteral("#NUM!"), QStringLiteral("#NULL!")};

// isSpace includes the full-width blank, Other_Format covers zero-width and direction marks, and
// Other_Control covers control codes such as a stray CR.
bool isInvisible(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
}

// An empty text is not digits, so it cannot make a column look numeric; QChar::isDigit also
// accepts full-width digits.
bool isDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

// A missing column, or a row too short to reach the column, reads as empty, so ragged rows need no
// padding.
QString cellText(const QList<Cell>& row, std::optional<qsizetype> column)
{
    if (!column || *column >= row.size())
        return {};
    return trimmed(row[*column].text).toString();
}

// The row a teacher sees in the file for `row` (from 0).
int shownRow(const Table& table, int row)
{
    // When lines has no entry for the row, the shown number is row + 1; e.g. row 0 shows as 1.
    return row < table.lines.size() ? table.lines[row] : row + 1;
}

// Lists at most ten row numbers and then the total; e.g. twelve rows give the first ten joined by
// 、 followed by a count of 12.
QString rowList(const QList<int>& rows)
{
    QStringList numbers;
    for (const int row : rows.first(std::min<qsizetype>(rows.size(), 10)))
        numbers.append(QString::number(row));
    return QStringLiteral("第 %1 行").arg(numbers.join(u'、')) +
           (rows.size() > 10 ? QStringLiteral("等 %1 行").arg(rows.size()) : QString());
}

// Column indexes as found; an empty optional means the table has no such column.
struct Columns
{
    std::optional<qsizetype> number;
    std::optional<qsizetype> name;
    std::optional<qsizetype> gender;
    int firstRow = 0; // the first row of students
};

std::optional<qsizetype> headerColumn(const QList<Cell>& row, const QStringList& headers)
{
    for (qsizetype column = 0; column < row.size(); ++column) {
        if (headers.contains(trimmed(row[column].text)))
            return column;
    }
    return std::nullopt;
}

std::optional<Columns> headerColumns(const Table& table)
{
    // The first row that names any one of the three columns is the header, even when it names just
    // one; a header on row 2 (from 0) gives firstRow 3.
    for (int row = 0; row < std::min<qsizetype>(table.rows.size(), kHeaderSearchRows); ++row) {
        const QList<Cell>& cells = table.rows[row];
        Columns columns{headerColumn(cells, kNumberHeaders), headerColumn(cells, kNameHeaders),
                        headerColumn(cells, kGenderHeaders), row + 1};
        if (columns.number || columns.name || columns.gender)
            return columns;
    }
    return std::nullopt;
}

// Without a header each column is judged by what all its filled cells hold.
Columns guessedColumns(const Table& table)
{
    // The widest row sets how many columns are judged, since rows may differ in length.
    qsizetype width = 0;
    for (const QList<Cell>& row : table.rows)
        width = std::max(width, row.size());
    Columns columns;
    for (qsizetype column = 0; column < width; ++column) {
        bool filled = false;
        bool digits = true;
        bool genders = true;
        for (const QList<Cell>& row : table.rows) {
            const QString text = cellText(row, column);
            if (text.isEmpty())
                continue;
            filled = true;
            // A flag stays true only when every filled cell passes; empty cells are skipped, so
            // gaps do not disqualify a column.
            digits = digits && isDigits(text);
            genders = genders && kGenders.contains(text);
        }
        if (!filled)
            continue;
        // Each role takes the first fitting column only; a second all-digit column fails every
        // branch and is skipped. E.g. columns of digits, names and 男/女 give number 0, name 1,
        // gender 2.
        if (digits && !columns.number)
            columns.number = column;
        else if (genders && !columns.gender)
            columns.gender = column;
        else if (!digits && !genders && !columns.name)
            columns.name = column;
    }
    return columns;
}

// Runs on every row from firstRow, including rows without a name, and throws at the first overlong
// cell of the three columns.
void checkCellLengths(const Table& table, const Columns& columns)
{
    for (int row = columns.firstRow; row < table.rows.size(); ++row) {
        for (const auto column : {columns.number, columns.name, columns.gender}) {
            if (const qsizetype length = cellText(table.rows[row], column).size(); length > kMaxCellLength) {
                throw VelmoraError(QStringLiteral("第 %1 行有一个 %2 个字的单元格，不像姓名、学号或性别")
                                       .arg(shownRow(table, row))
                                       .arg(length));
            }
        }
    }
}

// A 学号 a spreadsheet rounded: stored as a number of more than 15 digits, or shown as 1.10105E+18.
bool lostDigits(const Cell& cell)
{
    // Matches one digit, an optional fraction and an exponent, such as 1.10105E+18 or 1E18; the
    // case option also accepts a lower-case e.
    static const QRegularExpression scientific(QStringLiteral("^\\d(\\.\\d+)?E\\+?\\d+$"),
                                               QRegularExpression::CaseInsensitiveOption);
    return cell.lostDigits || scientific.match(trimmed(cell.text)).hasMatch();
}

// studentRows[i] is the table row of result.students[i], which lets a duplicate 学号 be reported at
// both its rows. Dates are checked before lost digits and both before duplicates; each kind throws
// once, listing all its rows.
void checkNumbers(const Result& result, const QList<int>& studentRows, const Table& table,
                  const Columns& columns)
{
    QList<int> dates;
    QList<int> rounded;
    for (const int row : studentRows) {
        const QList<Cell>& cells = table.rows[row];
        if (!columns.number || *columns.number >= cells.size())
            continue;
        if (cells[*columns.number].date)
            dates.append(shownRow(table, row));
        else if (lostDigits(cells[*columns.number]))
            rounded.append(shownRow(table, row));
    }
    if (!dates.isEmpty()) {
        throw VelmoraError(QStringLiteral("学号列%1是日期，不是学号。请在表格中把学号列设为“文本”，"
                                          "重新输入学号后再导入")
                               .arg(rowList(dates)));
    }
    if (!rounded.isEmpty()) {
        throw VelmoraError(
            QStringLiteral("学号列%1的数字已经丢了位数。学号超过 15 位时请在 Excel 中设为文本后重新导出")
                .arg(rowList(rounded)));
    }
    // Empty 学号 are never compared, so any number of students without one pass; the second sighting
    // of a 学号 throws with both shown rows.
    QHash<QString, int> firstRowOf;
    for (qsizetype i = 0; i < result.students.size(); ++i) {
        const QString& number = result.students[i].number;
        if (number.isEmpty())
            continue;
        if (const auto it = firstRowOf.constFind(number); it != firstRowOf.cend()) {
            throw VelmoraError(QStringLiteral("学号“%1”出现了两次（第 %2 行和第 %3 行）。请改正后再导入")
                                   .arg(number)
                                   .arg(*it)
                                   .arg(shownRow(table, studentRows[i])));
        }
        firstRowOf.insert(number, shownRow(table, studentRows[i]));
    }
}

// A row for each name; the rows of a line with several names remember it.
Table lineTable(QStringView text)
{
    // Lines count from 1 and include blank ones; a line without names still adds one empty row,
    // which fromTable skips as unfilled. A CR left from CR LF endings is whitespace, so
    // namesOnLine trims it away.
    Table table;
    int line = 0;
    for (const QStringView lineText : text.tokenize(u'\n')) {
        ++line;
        const QStringList names = namesOnLine(lineText);
        for (const QString& name : names.isEmpty() ? QStringList{QString()} : names) {
            table.rows.append({Cell{name}});
            table.lines.append(line);
        }
    }
    return table;
}

Table fromText(QStringView text, FileKind kind)
{
    if (kind == FileKind::Csv)
        return csvTable(text, u',');
    // Excel's and WPS's "文本文件(制表符分隔)" is a .txt file as well; a tab at a line's ends is
    // only a stray blank. A single line with tabs is a list of names.
    int filledLines = 0;
    bool tabs = false;
    for (const QStringView line : text.tokenize(u'\n')) {
        filledLines += trimmed(line).isEmpty() ? 0 : 1;
        tabs = tabs || trimmed(line).contains(u'\t');
    }
    return tabs && filledLines > 1 ? csvTable(text, u'\t') : lineTable(text);
}

// An .xlsx is a zip archive, an .xls a compound file; many school systems name either .xls.
Table workbookTable(QByteArrayView bytes)
{
    // The compound-file signature is tested first; "PK" opens a zip archive, and anything else is
    // refused whatever its extension.
    if (CompoundFile::hasSignature(bytes))
        return XlsSheet::read(bytes);
    if (bytes.startsWith("PK"))
        return XlsxSheet::read(bytes);
    throw VelmoraError(QStringLiteral("不是 Excel 工作簿（.xlsx 或 .xls），或者已经损坏"));
}

} // namespace

// Returns a view into text, so the caller's string must outlive it; both ends are scanned inward
// to the first visible character.
QStringView trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isInvisible(text[begin]))
        ++begin;
    while (end > begin && isInvisible(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QStringList namesOnLine(QStringView line)
{
    static const QRegularExpression separators(QStringLiteral("[\t、，]"));
    static const QRegularExpression blanks(QStringLiteral("[ \u3000]+"));
    QStringList names;
    // Separators split first; blanks are weighed only within each resulting part.
    for (const QString& part : line.toString().split(separators)) {
        const QString name = trimmed(part).toString();
        const QStringList pieces = name.split(blanks);
        // "欧阳 娜娜" gives two pieces and stays one name; "张三 李四 王五" gives three pieces of two
        // characters and becomes three names.
        const bool writtenApart =
            pieces.size() < 3 || std::any_of(pieces.cbegin(), pieces.cend(),
                                             [](const QString& piece) { return piece.size() < 2; });
        if (writtenApart)
            names.append(name);
        else
            names.append(pieces);
    }
    // Empty strings from adjacent separators or blank parts are dropped, so a line of only
    // separators yields no names.
    names.removeAll(QString());
    return names;
}

FileKind fileKindOf(const QString& path)
{
    // Only the lower-cased last suffix counts, so "Class.XLSX" is a workbook; an unknown or
    // missing suffix falls to Lines.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"csv")
        return FileKind::Csv;
    if (suffix == u"xlsx" || suffix == u"xlsm" || suffix == u"xls")
        return FileKind::Workbook;
    if (suffix == u"et" || suffix == u"ods" || suffix == u"numbers" || suffix == u"xlsb")
        return FileKind::Foreign;
    return FileKind::Lines;
}

Table csvTable(QStringView text, QChar separator)
{
    Table table;
    // A row starts with one empty cell and each separator appends another, so "a,,b" gives three
    // cells.
    QList<Cell> row(1);
    bool quoted = false;
    bool rowHasText = false;
    // Every line counts as a row, so row numbers match what a spreadsheet shows.
    auto endRow = [&] {
        table.rows.append(row);
        row = QList<Cell>(1);
        rowHasText = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Inside quotes a doubled quote is one literal quote, and separators and line breaks are
        // text; a closing quote resumes plain reading without ending the cell.
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                row.back().text += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                row.back().text += c;
            }
        } else if (c == u'"') {
            quoted = true;
            rowHasText = true;
        } else if (c == separator) {
            row.append(Cell());
        } else if (c == u'\n' || c == u'\r') {
            // CR LF counts as one break; a lone CR or LF also ends a row.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endRow();
        } else {
            row.back().text += c;
        }
    }
    // The last row is kept only when it holds something, so a final line break adds no empty row,
    // while rowHasText keeps a last row of just "".
    if (rowHasText || row.size() > 1 || !row.front().text.isEmpty())
        table.rows.append(row);
    return table;
}

Result fromTable(const Table& table)
{
    const std::optional<Columns> header = headerColumns(table);
    // A found header wins outright; only without one are columns guessed, and then students start
    // on row 0.
    const Columns columns = header ? *header : guessedColumns(table);
    if (!columns.name)
        throw VelmoraError(QStringLiteral("找不到姓名列（表头写“姓名”的一列，或一列文字姓名）"));
    checkCellLengths(table, columns);

    Result result;
    QList<int> studentRows; // from 0
    QList<int> mergedStudentRows;
    QList<int> errorRows;
    // Every row is examined before any error is thrown, so a message lists all offending rows
    // rather than the first.
    for (int row = columns.firstRow; row < table.rows.size(); ++row) {
        const QList<Cell>& cells = table.rows[row];
        const QString name = cellText(cells, columns.name);
        const bool filled = std::any_of(cells.cbegin(), cells.cend(),
                                        [](const Cell& cell) { return !trimmed(cell.text).isEmpty(); });
        // QList::value gives false for rows past the end of mergedRows.
        if (table.mergedRows.value(row) && filled)
            mergedStudentRows.append(shownRow(table, row));
        // The name is upper-cased first, so #n/a counts as well.
        if (kErrorValues.contains(name.toUpper()))
            errorRows.append(shownRow(table, row));
        // A row with content but no name is no error; it is handed back in unreadRows.
        if (name.isEmpty()) {
            if (filled)
                result.unreadRows.append(shownRow(table, row));
            continue;
        }
        result.students.append({name, cellText(cells, columns.number), cellText(cells, columns.gender)});
        studentRows.append(row);
    }
    if (!mergedStudentRows.isEmpty()) {
        throw VelmoraError(QStringLiteral("%1有合并的单元格。请取消合并，让每个学生占一行后再导入")
                               .arg(rowList(mergedStudentRows)));
    }
    if (!errorRows.isEmpty()) {
        throw VelmoraError(QStringLiteral("姓名列%1是公式的错误值（如 #DIV/0!、#N/A），不是姓名。"
                                          "请在表格中改正后再导入")
                               .arg(rowList(errorRows)));
    }
    if (result.students.isEmpty())
        throw VelmoraError(QStringLiteral("里没有学生姓名"));
    if (result.students.size() > NameList::kMaxNames) {
        throw VelmoraError(QStringLiteral("有 %1 个学生，超过了一个班级名单 %2 人的上限")
                               .arg(result.students.size())
                               .arg(NameList::kMaxNames));
    }
    checkNumbers(result, studentRows, table, columns);
    return result;
}

Table tableFromBytes(QByteArrayView bytes, FileKind kind)
{
    // Foreign kinds are refused by extension alone, before the bytes are looked at.
    if (kind == FileKind::Foreign) {
        throw VelmoraError(QStringLiteral("是 Velmora 读不了的表格格式。请在 WPS 或 Excel 中打开它，"
                                          "“另存为” Excel 工作簿（.xlsx 或 .xls）后再导入"));
    }
    if (kind == FileKind::Workbook)
        return workbookTable(bytes);
    const TextCodec::DetectedText text = TextCodec::decodeDetected(bytes);
    // Text that does not decode cleanly is refused rather than read with replacement characters.
    if (!text.clean)
        throw VelmoraError(
            QStringLiteral("不是文本文件（可以导入文本文件、CSV 文件和 Excel 工作簿 .xlsx、.xls）"));
    return fromText(text.text, kind);
}

Result fromBytes(QByteArrayView bytes, FileKind kind, const QString& fileName)
{
    try {
        // The size test comes first, so an oversized file is never parsed; fromDevice and
        // readListFile read one byte more to make this test possible.
        if (bytes.size() > kMaxFileBytes) {
            throw VelmoraError(QStringLiteral("超过 %1 MB，不像班级名单").arg(kMaxFileBytes / (1024 * 1024)));
        }
        return fromTable(tableFromBytes(bytes, kind));
    } catch (const VelmoraError& error) {
        throw VelmoraError(QStringLiteral("“%1”%2。没有导入任何姓名").arg(fileName, error.message()));
    } catch (const std::bad_alloc&) {
        throw VelmoraError(
            QStringLiteral("“%1”读取时内存不足，没有导入任何姓名。请关闭其他程序后再试").arg(fileName));
    }
}

Result fromDevice(QIODevice& device, FileKind kind, const QString& fileName)
{
    // One byte more than allowed tells a file that is too large without reading all of it.
    const QByteArray bytes = device.read(kMaxFileBytes + 1);
    return fromBytes(bytes, kind, fileName);
}

QByteArray readListFile(const QString& path)
{
    QFile file(path);
    // errno is cleared so that the value handed to FileErrors comes from this open and not from an
    // earlier call.
    errno = 0;
    // A folder opens for reading; it holds no names.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        FileErrors::throwReadError(path, file.errorString(), errno);
    // One byte more than allowed tells a file that is too large without reading all of it.
    return file.read(kMaxFileBytes + 1);
}

Result fromFile(const QString& path)
{
    // The kind comes from the path's suffix, and messages name the file without its folder.
    return fromBytes(readListFile(path), fileKindOf(path), QFileInfo(path).fileName());
}

} // namespace RosterImport
