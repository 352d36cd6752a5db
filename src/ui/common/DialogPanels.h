#pragma once

#include <QRect>
#include <QStringList>

class QFrame;
class QListWidget;
class QWidget;

// The parts the dialogs that pick students are built from.
namespace DialogPanels {

// A light panel with a dark-blue border, of the size of `place`; its parent's layout puts it in place.
// It keeps its height and grows only in width.
QFrame* panel(QWidget* parent, const QRect& place);
// Student names in `columns` columns, flowing top to bottom and then into the next column; several
// can be chosen with Ctrl and Shift. The names fill `panel` with the margins that `place` leaves in it,
// and the panel grows with the window: more names show in more rows and columns.
QListWidget* nameColumns(QFrame* panel, const QRect& place, int columns, int rowHeight);
// Fills the columns with `names`; a column widens to the longest name (one with its 学号 beside it)
// rather than cutting it, so fewer columns may show.
void showNames(QListWidget* list, const QStringList& names);

} // namespace DialogPanels
