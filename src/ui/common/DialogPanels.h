#pragma once

#include <QRect>

class QFrame;
class QListWidget;
class QWidget;

// The parts the dialogs that pick students are built from.
namespace DialogPanels {

// A light panel with a dark-blue border.
QFrame* panel(QWidget* parent, const QRect& place);
// Student names in `columns` columns, flowing top to bottom and then into the next column; several
// can be chosen with Ctrl and Shift.
QListWidget* nameColumns(QWidget* parent, const QRect& place, int columns, int rowHeight);

} // namespace DialogPanels
