#pragma once

#include <QListWidget>

// A single-selection list whose selection no click drops: a click in the empty area below the last
// row, or a Ctrl+click on the selected row, keeps it. The student list keeps its current student
// this way, so what is typed always has a student to be stored for; a library list keeps its
// sentence for a double-click or the menu.
class SelectionKeepingList : public QListWidget
{
    Q_OBJECT
public:
    explicit SelectionKeepingList(QWidget* parent = nullptr);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
};
