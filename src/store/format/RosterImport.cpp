#include "store/format/RosterImport.h"

#include "store/VelmoraError.h"
#include "store/folder/FileErrors.h"
#include "store/format/TextCodec.h"
#include "store/format/XlsxSheet.h"
#include "store/record/NameList.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>

#include <algorithm>
#include <cerrno>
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

bool isInvisible(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
}

bool isDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

QString cellText(const QList<Cell>& row, std::optional<qsizetype> column)
{
    if (!column || *column >= row.size())
        return {};
    return trimmed(row[*column].text).toString();
}

QString rowList(const QList<int>& rows)
{
    QStringList numbers;
    for (const int row : rows.first(std::min<qsizetype>(rows.size(), 10)))
        numbers.append(QString::number(row));
    return QStringLiteral("第 %1 行").arg(numbers.join(u'、')) +
           (rows.size() > 10 ? QStringLiteral("等 %1 行").arg(rows.size()) : QString());
}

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
            digits = digits && isDigits(text);
            genders = genders && kGenders.contains(text);
        }
        if (!filled)
            continue;
        if (digits && !columns.number)
            columns.number = column;
        else if (genders && !columns.gender)
            columns.gender = column;
        else if (!digits && !genders && !columns.name)
            columns.name = column;
    }
    return columns;
}

void checkCellLengths(const Table& table, const Columns& columns)
{
    for (int row = columns.firstRow; row < table.rows.size(); ++row) {
        for (const auto column : {columns.number, columns.name, columns.gender}) {
            if (const qsizetype length = cellText(table.rows[row], column).size(); length > kMaxCellLength) {
                throw VelmoraError(QStringLiteral("第 %1 行有一个 %2 个字的单元格，不像姓名、学号或性别")
                                       .arg(row + 1)
                                       .arg(length));
            }
        }
    }
}

void checkNumbers(const Result& result, const QList<int>& studentRows, const Table& table,
                  const Columns& columns)
{
    QList<int> dates;
    for (const int row : studentRows) {
        const QList<Cell>& cells = table.rows[row - 1];
        if (columns.number && *columns.number < cells.size() && cells[*columns.number].date)
            dates.append(row);
    }
    if (!dates.isEmpty()) {
        throw VelmoraError(QStringLiteral("学号列%1是日期，不是学号。请在表格中把学号列设为“文本”，"
                                          "重新输入学号后再导入")
                               .arg(rowList(dates)));
    }
    QHash<QString, int> firstRowOf;
    for (qsizetype i = 0; i < result.students.size(); ++i) {
        const QString& number = result.students[i].number;
        if (number.isEmpty())
            continue;
        if (const auto it = firstRowOf.constFind(number); it != firstRowOf.cend()) {
            throw VelmoraError(QStringLiteral("学号“%1”出现了两次（第 %2 行和第 %3 行）。请改正后再导入")
                                   .arg(number)
                                   .arg(*it)
                                   .arg(studentRows[i]));
        }
        firstRowOf.insert(number, studentRows[i]);
    }
}

Table lineTable(QStringView text)
{
    Table table;
    for (const QStringView line : text.tokenize(u'\n'))
        table.rows.append({Cell{line.toString()}});
    return table;
}

Table fromText(QStringView text, FileKind kind)
{
    if (kind == FileKind::Csv)
        return csvTable(text, u',');
    // Excel's and WPS's "文本文件(制表符分隔)" is a .txt file as well; a tab at a line's ends is
    // only a stray blank.
    for (const QStringView line : text.tokenize(u'\n')) {
        if (trimmed(line).contains(u'\t'))
            return csvTable(text, u'\t');
    }
    return lineTable(text);
}

} // namespace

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

FileKind fileKindOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"csv")
        return FileKind::Csv;
    if (suffix == u"xlsx")
        return FileKind::Workbook;
    return FileKind::Lines;
}

Table csvTable(QStringView text, QChar separator)
{
    Table table;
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
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endRow();
        } else {
            row.back().text += c;
        }
    }
    if (rowHasText || row.size() > 1 || !row.front().text.isEmpty())
        table.rows.append(row);
    return table;
}

Result fromTable(const Table& table)
{
    const std::optional<Columns> header = headerColumns(table);
    const Columns columns = header ? *header : guessedColumns(table);
    if (!columns.name)
        throw VelmoraError(QStringLiteral("找不到姓名列（表头写“姓名”的一列，或一列文字姓名）"));
    checkCellLengths(table, columns);

    Result result;
    QList<int> studentRows;
    QList<int> mergedStudentRows;
    for (int row = columns.firstRow; row < table.rows.size(); ++row) {
        const QList<Cell>& cells = table.rows[row];
        const QString name = cellText(cells, columns.name);
        const bool filled = std::any_of(cells.cbegin(), cells.cend(),
                                        [](const Cell& cell) { return !trimmed(cell.text).isEmpty(); });
        if (table.mergedRows.value(row) && filled)
            mergedStudentRows.append(row + 1);
        if (name.isEmpty()) {
            if (filled)
                result.unreadRows.append(row + 1);
            continue;
        }
        result.students.append({name, cellText(cells, columns.number), cellText(cells, columns.gender)});
        studentRows.append(row + 1);
    }
    if (!mergedStudentRows.isEmpty()) {
        throw VelmoraError(QStringLiteral("%1有合并的单元格。请取消合并，让每个学生占一行后再导入")
                               .arg(rowList(mergedStudentRows)));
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
    if (kind == FileKind::Workbook)
        return XlsxSheet::read(bytes);
    const TextCodec::DetectedText text = TextCodec::decodeDetected(bytes);
    if (!text.clean)
        throw VelmoraError(QStringLiteral("不是文本文件（可以导入文本文件、CSV 文件和 Excel 工作簿 .xlsx）"));
    return fromText(text.text, kind);
}

Result fromBytes(QByteArrayView bytes, FileKind kind, const QString& fileName)
{
    try {
        if (bytes.size() > kMaxFileBytes) {
            throw VelmoraError(QStringLiteral("超过 %1 MB，不像班级名单").arg(kMaxFileBytes / (1024 * 1024)));
        }
        return fromTable(tableFromBytes(bytes, kind));
    } catch (const VelmoraError& error) {
        throw VelmoraError(QStringLiteral("“%1”%2。没有导入任何姓名").arg(fileName, error.message()));
    }
}

Result fromDevice(QIODevice& device, FileKind kind, const QString& fileName)
{
    // One byte more than allowed tells a file that is too large without reading all of it.
    const QByteArray bytes = device.read(kMaxFileBytes + 1);
    return fromBytes(bytes, kind, fileName);
}

Result fromFile(const QString& path)
{
    QFile file(path);
    errno = 0;
    // A folder opens for reading; it holds no names.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        FileErrors::throwReadError(path, file.errorString(), errno);
    return fromDevice(file, fileKindOf(path), QFileInfo(path).fileName());
}

} // namespace RosterImport
