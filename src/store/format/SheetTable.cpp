/*
 * Turns the cells the workbook readers find into a RosterImport::Table, growing rows and cells on
 * demand and refusing sheets past the SheetTable size limits.
 */
#include "store/format/SheetTable.h"

#include "store/VelmoraError.h"

#include <cmath>

namespace SheetTable {

QString tooLarge()
{
    return QStringLiteral("工作表太大，不像班级名单");
}

RosterImport::Cell numberCell(double value, const QString& written)
{
    RosterImport::Cell cell;
    // A fraction such as 92.5, or an infinity or NaN, keeps the caller's text; only whole numbers
    // are reformatted.
    if (!std::isfinite(value) || value != std::floor(value)) {
        cell.text = written;
        return cell;
    }
    cell.text = QString::number(value, 'f', 0);
    cell.lostDigits = std::fabs(value) >= 1e15;
    return cell;
}

void setCell(RosterImport::Table& table, int row, int column, RosterImport::Cell cell)
{
    // Empty cells and columns out of range are dropped without complaint, so a wide blank sheet
    // costs nothing.
    if (cell.text.isEmpty() || row < 0 || column < 0 || column >= kMaxColumns)
        return;
    // Row 4999 is the last one kept; text on row 5000 throws and names it row 5001, as a teacher
    // counts.
    if (row >= kMaxRows)
        throw VelmoraError(QStringLiteral("在第 %1 行还有内容，不像班级名单").arg(row + 1));
    if (table.rows.size() <= row)
        table.rows.resize(row + 1);
    QList<RosterImport::Cell>& cells = table.rows[row];
    if (cells.size() <= column)
        cells.resize(column + 1);
    cells[column] = std::move(cell);
}

void markMergedRows(RosterImport::Table& table, int firstRow, int lastRow, int& ranges)
{
    // Each range counts toward the limit before its rows are looked at.
    if (++ranges > kMaxRows)
        throw VelmoraError(QStringLiteral("有超过 %1 处合并的单元格，不像班级名单").arg(kMaxRows));
    if (firstRow < 0)
        return;
    const int end = std::min(lastRow, kMaxRows - 1);
    if (table.mergedRows.size() <= end)
        table.mergedRows.resize(end + 1);
    for (int row = firstRow; row <= end; ++row)
        table.mergedRows[row] = true;
}

} // namespace SheetTable
