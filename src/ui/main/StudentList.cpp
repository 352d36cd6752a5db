#include "ui/main/StudentList.h"

#include "store/library/PinyinInitials.h"

#include <QApplication>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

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
        // In proportion to the names at every text size: 11 px beside the designed 16 px.
        font.setPixelSize(std::max(11, qRound(option.font.pixelSize() * 11.0 / 16)));
        const bool outside = list()->isOutsideTarget(index.row());
        font.setBold(outside);
        painter->setFont(font);
        // On the selection's dark ground the mark is drawn light, outside the range still reddish.
        const bool selected = option.state & QStyle::State_Selected;
        const QColor plain =
            selected ? option.palette.color(QPalette::HighlightedText) : QColor(0x80, 0x80, 0x80);
        const QColor red = selected ? QColor(0xFF, 0xD8, 0xD8) : QColor(0xD0, 0x10, 0x10);
        painter->setPen(outside ? red : plain);
        painter->drawText(option.rect.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                          QStringLiteral("✓%1").arg(count));
        painter->restore();
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() == QEvent::ToolTip && list()->isOutsideTarget(index.row())) {
            QToolTip::showText(event->globalPos(),
                               QStringLiteral("评语 %1 字，不在 %2–%3 字的范围内")
                                   .arg(index.data(StudentList::kCharacterCountRole).toInt())
                                   .arg(list()->lengthTarget().min)
                                   .arg(list()->lengthTarget().max),
                               view);
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    const StudentList* list() const { return static_cast<const StudentList*>(parent()); }
};

} // namespace

StudentList::StudentList(QWidget* parent) : SelectionKeepingList(parent)
{
    setItemDelegate(new StudentRowDelegate(this));
    // Names typed through the input method reach the search as well.
    setAttribute(Qt::WA_InputMethodEnabled);
}

void StudentList::setLengthTarget(LengthRange target)
{
    m_lengthTarget = target;
    viewport()->update();
}

bool StudentList::isOutsideTarget(int row) const
{
    const QListWidgetItem* entry = item(row);
    const int count = entry ? entry->data(kCharacterCountRole).toInt() : 0;
    return count > 0 && !m_lengthTarget.contains(count);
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
