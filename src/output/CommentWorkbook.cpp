#include "output/CommentWorkbook.h"

#include "output/CommentSheet.h"
#include "store/VelmoraError.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace {

// Widths in the sheet's character units: the width of "0" in the workbook's default face, 7 pixels
// at 96 dpi in Excel and WPS.
constexpr double kStudentNumberWidth = 12;
constexpr double kNameWidth = 10;
constexpr double kCommentWidth = 80;
constexpr double kCountWidth = 6;
// Row heights in points for the 11-point face below: one text line, the cell's inner padding, and
// the most a spreadsheet row may be. A line is as tall as in the tallest face an office sets 宋体 in:
// 14.25 points in Windows' 宋体, 16.2 in the Noto face LibreOffice takes for it on Linux.
constexpr double kFontSize = 11;
constexpr double kLineHeight = 16.5;
constexpr double kRowPadding = 3;
constexpr double kMaxRowHeight = 409;
const char* const kFace = "宋体";
constexpr uint8_t kPaperA4 = 9;

// Keeps the first failure of the cell writes; the workbook is still closed so nothing leaks.
class CellWriter
{
public:
    explicit CellWriter(lxw_worksheet* sheet) : m_sheet(sheet) {}

    // A string cell, whatever the text begins with: never a formula.
    void text(lxw_row_t row, lxw_col_t column, const QString& text, lxw_format* format)
    {
        keep(worksheet_write_string(m_sheet, row, column, text.toUtf8().constData(), format));
    }
    void number(lxw_row_t row, lxw_col_t column, double value, lxw_format* format)
    {
        keep(worksheet_write_number(m_sheet, row, column, value, format));
    }
    void keep(lxw_error error)
    {
        if (m_error == LXW_NO_ERROR)
            m_error = error;
    }
    lxw_error error() const { return m_error; }

private:
    lxw_worksheet* m_sheet;
    lxw_error m_error = LXW_NO_ERROR;
};

// The system's reason stays in errno for the caller, who tells a full disk from other failures.
[[noreturn]] void fail(lxw_error error, int systemError)
{
    const QString reason = QString::fromUtf8(lxw_strerror(error));
    errno = systemError;
    throw VelmoraError(reason);
}

// Calls `visit` with each character (code point) of the text and the index after it.
template <typename Visit> void forEachCharacter(QStringView text, Visit&& visit)
{
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text[i].unicode();
        ++i;
        if (QChar::isHighSurrogate(c) && i < text.size() && text[i].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[i++].unicode());
        if (!visit(c, i))
            return;
    }
}

// How many units of the column a character takes: ASCII and other narrow characters one, the rest
// (CJK, full-width forms) 15 pixels at 11 points, more than two units.
double characterWidth(char32_t c)
{
    return c < 0x1100 ? 1.1 : 15.0 / 7;
}

// The wrapped lines a text takes in a column `width` units wide, each of its own lines at least one.
int wrappedLines(QStringView text, double width)
{
    int lines = 0;
    for (const QStringView line : text.split(u'\n')) {
        double used = 0;
        int taken = 1;
        forEachCharacter(line, [&](char32_t c, qsizetype) {
            const double w = characterWidth(c);
            if (used + w > width) {
                ++taken;
                used = 0;
            }
            used += w;
            return true;
        });
        lines += taken;
    }
    return lines;
}

double rowHeight(QStringView comment)
{
    return std::min(kMaxRowHeight, wrappedLines(comment, kCommentWidth) * kLineHeight + kRowPadding);
}

// The first `limit` characters, a surrogate pair never split.
QString cutToCharacters(const QString& text, qsizetype limit)
{
    qsizetype taken = 0;
    qsizetype end = 0;
    forEachCharacter(text, [&](char32_t, qsizetype next) {
        if (taken == limit)
            return false;
        ++taken;
        end = next;
        return true;
    });
    return text.left(end);
}

qsizetype characterLength(QStringView text)
{
    qsizetype count = 0;
    forEachCharacter(text, [&](char32_t, qsizetype) { return ++count > 0; });
    return count;
}

// A closing line as the footer shows it. "&" would start a control code there, so it becomes the
// full-width "＆"; and the footer holds 255 characters at most, which two lines this long keep to.
QString footerText(const QString& line)
{
    constexpr qsizetype kLineLimit = 110;
    return cutToCharacters(QString(line).replace(u'&', u'＆'), kLineLimit);
}

// The signature on the left and the date on the right of every printed page's foot, the page count
// between them.
QByteArray footer(const CommentSheet& sheet)
{
    return (QStringLiteral("&L") + footerText(sheet.signatureLine) +
            QStringLiteral("&C第 &P 页，共 &N 页&R") + footerText(sheet.date))
        .toUtf8();
}

lxw_format* cellFormat(lxw_workbook* workbook)
{
    lxw_format* format = workbook_add_format(workbook);
    format_set_font_name(format, kFace);
    format_set_font_size(format, kFontSize);
    format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
    return format;
}

} // namespace

namespace CommentWorkbook {

qsizetype characterCount(QStringView comment)
{
    qsizetype count = 0;
    forEachCharacter(comment, [&](char32_t c, qsizetype) {
        count += QChar::isSpace(c) ? 0 : 1;
        return true;
    });
    return count;
}

QStringList write(const CommentSheet& sheet, const QString& path)
{
    // The library's own scratch files go beside the target, onto the disk that must hold the
    // workbook anyway, not into a temporary folder that may be full.
    QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options = {};
    options.tmpdir = folder.data();
    errno = 0;
    lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!workbook)
        fail(LXW_ERROR_CREATING_XLSX_FILE, errno);

    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, "学生评语");
    lxw_format* heading = cellFormat(workbook);
    format_set_bold(heading);
    format_set_align(heading, LXW_ALIGN_CENTER);
    format_set_bottom(heading, LXW_BORDER_THIN);
    lxw_format* plain = cellFormat(workbook);
    lxw_format* wrapped = cellFormat(workbook);
    format_set_text_wrap(wrapped);

    struct Column
    {
        QString title;
        double width;
    };
    QList<Column> columns;
    const bool withNumbers = sheet.hasStudentNumbers();
    if (withNumbers)
        columns.append({QStringLiteral("学号"), kStudentNumberWidth});
    columns.append({{QStringLiteral("姓名"), kNameWidth},
                    {QStringLiteral("评语"), kCommentWidth},
                    {QStringLiteral("字数"), kCountWidth}});
    const lxw_col_t nameColumn = withNumbers ? 1 : 0;

    CellWriter cells(worksheet);
    for (lxw_col_t column = 0; column < columns.size(); ++column) {
        cells.keep(worksheet_set_column(worksheet, column, column, columns[column].width, nullptr));
        cells.text(0, column, columns[column].title, heading);
    }
    worksheet_freeze_panes(worksheet, 1, 0);
    cells.keep(worksheet_repeat_rows(worksheet, 0, 0));
    worksheet_set_paper(worksheet, kPaperA4);
    worksheet_set_portrait(worksheet);
    worksheet_fit_to_pages(worksheet, 1, 0);
    cells.keep(worksheet_set_footer(worksheet, footer(sheet).constData()));

    QStringList cut;
    lxw_row_t row = 1;
    for (const CommentSheet::Student& student : sheet.students) {
        QString comment = student.body().toString();
        const qsizetype count = characterCount(comment);
        if (characterLength(comment) > kCellCharacterLimit) {
            comment = cutToCharacters(comment, kCellCharacterLimit);
            cut.append(student.name);
        }
        if (withNumbers)
            cells.text(row, 0, student.studentNumber, plain);
        cells.text(row, nameColumn, student.name, plain);
        cells.text(row, nameColumn + 1, comment, wrapped);
        cells.number(row, nameColumn + 2, double(count), plain);
        cells.keep(worksheet_set_row(worksheet, row, rowHeight(comment), nullptr));
        ++row;
    }

    const lxw_error closed = workbook_close(workbook);
    const int systemError = errno;
    if (cells.error() != LXW_NO_ERROR)
        fail(cells.error(), 0);
    if (closed != LXW_NO_ERROR)
        fail(closed, systemError);
    return cut;
}

} // namespace CommentWorkbook
