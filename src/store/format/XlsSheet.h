#pragma once

#include "store/format/RosterImport.h"

#include <QByteArrayView>

// The first worksheet of an old Excel workbook (.xls, Excel 97-2003 and 5.0, as many school systems
// still export) as a table of the texts its cells show, read with FreeXL. Before FreeXL sees the file
// its records are walked once, so that a workbook whose sheets claim far more cells than a class list
// has is refused instead of costing hundreds of megabytes. Fails with a VelmoraError for bytes that
// are no such workbook.
namespace XlsSheet {

RosterImport::Table read(QByteArrayView bytes);

} // namespace XlsSheet
