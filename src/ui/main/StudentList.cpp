#include "ui/main/StudentList.h"

#include "store/library/PinyinInitials.h"
#include "store/record/NameList.h"

#include <QApplication>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace {

// The notes' badge: the green of a jotted note, apart from the grey count and the red of a comment
// outside its range.
const QColor kNoteBadge(0x2E, 0x7D, 0x5B);

class StudentRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int count = index.data(StudentList::kCharacterCountRole).toInt();
        const int notes = index.data(StudentList::kNoteCountRole).toInt();
        if (count <= 0 && notes <= 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QFont font = option.font;
        // In proportion to the names at every text size: 11 px beside the designed 16 px.
        font.setPixelSize(std::max(11, qRound(option.font.pixelSize() * 11.0 / 16)));
        const bool outside = list()->isOutsideTarget(index.row());
        QFont countFont = font;
        countFont.setBold(outside);
        const QString countMark = count > 0 ? QStringLiteral("✓%1").arg(count) : QString();
        const QString noteMark = notes > 0 ? QString::number(notes) : QString();
        const QFontMetrics countMetrics(countFont);
        const QFontMetrics noteMetrics(font);
        // The count stands at the right as it always did; the notes' badge before it.
        const QRect marks = option.rect.adjusted(0, 0, -4, 0);
        const int countWidth = countMark.isEmpty() ? 0 : countMetrics.horizontalAdvance(countMark);
        const int badgeHeight = noteMetrics.height();
        const int badgeWidth =
            noteMark.isEmpty()
                ? 0
                : std::max(badgeHeight, noteMetrics.horizontalAdvance(noteMark) + badgeHeight / 2);
        const int gap = countWidth > 0 && badgeWidth > 0 ? 4 : 0;
        const QRect badge(marks.right() - countWidth - gap - badgeWidth + 1,
                          marks.top() + (marks.height() - badgeHeight) / 2, badgeWidth, badgeHeight);
        const int marksLeft = badgeWidth > 0 ? badge.left() : marks.right() - countWidth + 1;

        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
        // A long name ends with "…" a little before the marks instead of running under them.
        constexpr int kGap = 4;
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
        item.text =
            item.fontMetrics.elidedText(item.text, Qt::ElideRight, marksLeft - kGap - textRect.left());
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

        painter->save();
        // On the selection's dark ground the marks are drawn light, outside the range still reddish.
        const bool selected = option.state & QStyle::State_Selected;
        const QColor highlightedText = option.palette.color(QPalette::HighlightedText);
        if (!countMark.isEmpty()) {
            const QColor plain = selected ? highlightedText : QColor(0x80, 0x80, 0x80);
            const QColor red = selected ? QColor(0xFF, 0xD8, 0xD8) : QColor(0xD0, 0x10, 0x10);
            painter->setFont(countFont);
            painter->setPen(outside ? red : plain);
            painter->drawText(marks, Qt::AlignRight | Qt::AlignVCenter, countMark);
        }
        if (!noteMark.isEmpty()) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(selected ? highlightedText : kNoteBadge);
            painter->drawRoundedRect(QRectF(badge), badgeHeight / 2.0, badgeHeight / 2.0);
            painter->setFont(font);
            painter->setPen(selected ? option.palette.color(QPalette::Highlight) : QColor(Qt::white));
            painter->drawText(badge, Qt::AlignCenter, noteMark);
        }
        painter->restore();
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        QStringList tips;
        if (list()->isOutsideTarget(index.row())) {
            tips.append(QStringLiteral("评语 %1 字，不在 %2–%3 字的范围内")
                            .arg(index.data(StudentList::kCharacterCountRole).toInt())
                            .arg(list()->lengthTarget().min)
                            .arg(list()->lengthTarget().max));
        }
        if (const int notes = index.data(StudentList::kNoteCountRole).toInt(); notes > 0)
            tips.append(QStringLiteral("成长记录 %1 条").arg(notes));
        if (event->type() == QEvent::ToolTip && !tips.isEmpty()) {
            QToolTip::showText(event->globalPos(), tips.join(u'\n'), view);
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

void StudentList::setNoteCounts(const QHash<QString, int>& countsByName)
{
    // One repaint for the whole list rather than one change signal per row.
    {
        const QSignalBlocker quiet(model());
        for (int row = 0; row < count(); ++row) {
            QListWidgetItem* entry = item(row);
            entry->setData(kNoteCountRole, countsByName.value(NameList::foldName(entry->text())));
        }
    }
    viewport()->update();
}

int StudentList::noteCount(int row) const
{
    const QListWidgetItem* entry = item(row);
    return entry ? entry->data(kNoteCountRole).toInt() : 0;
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
