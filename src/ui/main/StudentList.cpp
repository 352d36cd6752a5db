#include "ui/main/StudentList.h"

#include "store/PinyinInitials.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class StudentRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const int count = index.data(StudentList::kCharacterCountRole).toInt();
        if (count <= 0)
            return;
        painter->save();
        QFont font = option.font;
        font.setPixelSize(11);
        painter->setFont(font);
        painter->setPen(QColor(0x80, 0x80, 0x80));
        painter->drawText(option.rect.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                          QStringLiteral("✓%1").arg(count));
        painter->restore();
    }
};

} // namespace

StudentList::StudentList(QWidget* parent) : SelectionKeepingList(parent)
{
    setItemDelegate(new StudentRowDelegate(this));
    // Names typed through the input method reach the search as well.
    setAttribute(Qt::WA_InputMethodEnabled);
}

void StudentList::keyboardSearch(const QString& search)
{
    if (!m_sinceTyped.isValid() || m_sinceTyped.elapsed() > QApplication::keyboardInputInterval())
        m_typed.clear();
    m_sinceTyped.start();
    m_typed += search;
    const QString wanted = m_typed.toLower();
    for (int row = 0; row < count(); ++row) {
        const QString name = item(row)->text();
        if (!name.isEmpty() && (name.toLower().startsWith(wanted) ||
                                PinyinInitials::matches(QStringView(name).left(wanted.size()), wanted))) {
            setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
            return;
        }
    }
}

void StudentList::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty())
        keyboardSearch(event->commitString());
    event->accept();
}
