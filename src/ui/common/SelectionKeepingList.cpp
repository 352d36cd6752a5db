/*
 * Filters the view's selection commands so that the single selected row survives every click.
 */
#include "ui/common/SelectionKeepingList.h"

SelectionKeepingList::SelectionKeepingList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

QItemSelectionModel::SelectionFlags SelectionKeepingList::selectionCommand(const QModelIndex& index,
                                                                           const QEvent* event) const
{
    // A click that hits no row, such as the empty area below the last one, changes nothing.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    // Single selection deselects on Ctrl+click; here the selection only ever moves.
    if (command & QItemSelectionModel::Deselect)
        return QItemSelectionModel::NoUpdate;
    return command;
}
