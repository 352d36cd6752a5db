#pragma once

#include "store/library/Category.h"

#include <QStyledItemDelegate>

class QListWidget;

// Draws a library list's rows with their band: a tint per kind (praise, neutral, reminder, hand-pick),
// a thin line where a band begins, and "已用 N 次" at the right of a sentence the class's comments
// already hold, so the teacher sees what composition draws from and avoids repeats.
class LibraryListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Marks every row of the list with the band that its position falls in.
    static void markBands(QListWidget* list, Category category);
    // Sets the use count of every row (as many counts as rows).
    static void markUsage(QListWidget* list, const QList<int>& counts);
    static int usage(const QListWidget* list, int row);
    // The legend shown above the lists: the band kinds in their tints, as rich text.
    static QString legend();

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
