#pragma once

#include "store/format/RosterImport.h"

// What the workbook readers share: the size of a sheet that can still be a class list, and cells as a
// teacher sees them.
namespace SheetTable {

// Columns beyond this are no part of a class list; a cell past it is ignored.
inline constexpr int kMaxColumns = 256;
// A class list ends long before this row; text further down is no class list.
inline constexpr int kMaxRows = 5000;

// The refusal of a sheet or a part of a workbook far beyond a class list's size.
QString tooLarge();

// A number as a teacher typed it: 20230101, not 2.0230101E7. `written` is the stored text of a number
// that is no whole number. A whole number past 15 digits has lost digits already: spreadsheets keep
// no more.
RosterImport::Cell numberCell(double value, const QString& written);

// Puts a cell holding text into the table (rows and columns from 0). Cells past kMaxColumns are
// ignored; text past kMaxRows is refused.
void setCell(RosterImport::Table& table, int row, int column, RosterImport::Cell cell);

// Marks the rows a merged range covers; rows past the last a class list may have are no student's.
// A list holds at most one merged range per row: `ranges` counts them, and more is refused before it
// costs time.
void markMergedRows(RosterImport::Table& table, int firstRow, int lastRow, int& ranges);

} // namespace SheetTable
