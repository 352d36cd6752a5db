#include "output/CommentWorkbook.h"

#include "output/CommentSheet.h"
#include "store/Comment.h"
#include "store/VelmoraError.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace {

enum Column : lxw_col_t
{
    kNumberColumn,
    kNameColumn,
    kCommentColumn,
};

// Keeps the first failure of the cell writes; the workbook is still closed so nothing leaks.
class CellWriter
{
public:
    explicit CellWriter(lxw_worksheet* sheet) : m_sheet(sheet) {}

    void text(lxw_row_t row, lxw_col_t column, const QString& text, lxw_format* format)
    {
        keep(worksheet_write_string(m_sheet, row, column, text.toUtf8().constData(), format));
    }
    void number(lxw_row_t row, lxw_col_t column, double value, lxw_format* format)
    {
        keep(worksheet_write_number(m_sheet, row, column, value, format));
    }
    lxw_error error() const { return m_error; }

private:
    void keep(lxw_error error)
    {
        if (m_error == LXW_NO_ERROR)
            m_error = error;
    }

    lxw_worksheet* m_sheet;
    lxw_error m_error = LXW_NO_ERROR;
};

QString reason(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

} // namespace

namespace CommentWorkbook {

QByteArray write(const CommentSheet& sheet)
{
    // The library writes to a named file only, so the workbook is made in a private folder and read
    // back; the caller puts the bytes in place atomically.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw VelmoraError(folder.errorString());
    const QString path = folder.filePath(QStringLiteral("comments.xlsx"));
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook)
        throw VelmoraError(reason(LXW_ERROR_CREATING_XLSX_FILE));

    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, "学生评语");
    lxw_format* heading = workbook_add_format(workbook);
    format_set_bold(heading);
    format_set_align(heading, LXW_ALIGN_CENTER);
    format_set_bottom(heading, LXW_BORDER_THIN);
    lxw_format* top = workbook_add_format(workbook);
    format_set_align(top, LXW_ALIGN_VERTICAL_TOP);
    lxw_format* wrapped = workbook_add_format(workbook);
    format_set_text_wrap(wrapped);
    format_set_align(wrapped, LXW_ALIGN_VERTICAL_TOP);
    lxw_format* right = workbook_add_format(workbook);
    format_set_align(right, LXW_ALIGN_RIGHT);

    worksheet_set_column(worksheet, kNumberColumn, kNumberColumn, 6, nullptr);
    worksheet_set_column(worksheet, kNameColumn, kNameColumn, 12, nullptr);
    worksheet_set_column(worksheet, kCommentColumn, kCommentColumn, 90, nullptr);
    worksheet_freeze_panes(worksheet, 1, 0);

    CellWriter cells(worksheet);
    cells.text(0, kNumberColumn, QStringLiteral("序号"), heading);
    cells.text(0, kNameColumn, QStringLiteral("姓名"), heading);
    cells.text(0, kCommentColumn, QStringLiteral("评语"), heading);
    lxw_row_t row = 1;
    for (const CommentSheet::Student& student : sheet.students) {
        cells.number(row, kNumberColumn, row, top);
        cells.text(row, kNameColumn, student.name, top);
        cells.text(row, kCommentColumn, Comment::body(student.name, student.comment).toString(), wrapped);
        ++row;
    }
    ++row; // a blank row before the signature and the date
    for (const QString& line : sheet.closingLines)
        cells.text(row++, kCommentColumn, line, right);

    const lxw_error closed = workbook_close(workbook);
    if (cells.error() != LXW_NO_ERROR)
        throw VelmoraError(reason(cells.error()));
    if (closed != LXW_NO_ERROR)
        throw VelmoraError(reason(closed));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw VelmoraError(file.errorString());
    return file.readAll();
}

} // namespace CommentWorkbook
