#pragma once

#include "store/format/RosterImport.h"

#include <QByteArrayView>

// The first worksheet of an .xlsx workbook as a table of the texts its cells show: shared and inline
// strings, numbers as written (so a 学号 stays digits), formulas by their last computed value; cells
// formatted as dates are marked. Fails with a VelmoraError for bytes that are no workbook.
namespace XlsxSheet {

RosterImport::Table read(QByteArrayView bytes);

} // namespace XlsxSheet
