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
        const Marks marks = marksOf(option, index);
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
        // A name never holds an ASCII blank, so a blank is the one before a same-name student's 学号,
        // whose end tells the two apart: that row loses the middle instead.
        item.text = item.fontMetrics.elidedText(
            item.text, item.text.contains(u' ') ? Qt::ElideMiddle : Qt::ElideRight, textWidth(item, marks));
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        if (marks.countMark.isEmpty() && marks.noteMark.isEmpty())
            return;

        painter->save();
        // On the selection's dark ground the marks are drawn light, outside the range still reddish.
        const bool selected = option.state & QStyle::State_Selected;
        const QColor highlightedText = option.palette.color(QPalette::HighlightedText);
        if (!marks.countMark.isEmpty()) {
            const QColor plain = selected ? highlightedText : QColor(0x80, 0x80, 0x80);
            const QColor red = selected ? QColor(0xFF, 0xD8, 0xD8) : QColor(0xD0, 0x10, 0x10);
            painter->setFont(marks.countFont);
            painter->setPen(marks.outside ? red : plain);
            painter->drawText(marks.area, Qt::AlignRight | Qt::AlignVCenter, marks.countMark);
        }
        if (!marks.noteMark.isEmpty()) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(selected ? highlightedText : kNoteBadge);
            painter->drawRoundedRect(QRectF(marks.badge), marks.badge.height() / 2.0,
                                     marks.badge.height() / 2.0);
            painter->setFont(marks.noteFont);
            painter->setPen(selected ? option.palette.color(QPalette::Highlight) : QColor(Qt::white));
            painter->drawText(marks.badge, Qt::AlignCenter, marks.noteMark);
        }
        painter->restore();
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        QStringList tips;
        // A name cut short shows whole.
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        if (item.fontMetrics.horizontalAdvance(item.text) > textWidth(item, marksOf(option, index)))
            tips.append(item.text);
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
    // The 字数 and the notes' badge at the row's right end.
    struct Marks
    {
        QString countMark;
        QString noteMark;
        QFont countFont;
        QFont noteFont;
        bool outside = false;
        QRect area;  // the count stands at its right
        QRect badge; // empty without notes
        int left = 0;
    };

    Marks marksOf(const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        const int count = index.data(StudentList::kCharacterCountRole).toInt();
        const int notes = index.data(StudentList::kNoteCountRole).toInt();
        Marks marks;
        marks.area = option.rect.adjusted(0, 0, -4, 0);
        marks.left = option.rect.right() + 1;
        if (count <= 0 && notes <= 0)
            return marks;
        QFont font = option.font;
        // In proportion to the names at every text size: 11 px beside the designed 16 px.
        font.setPixelSize(std::max(11, qRound(option.font.pixelSize() * 11.0 / 16)));
        marks.outside = list()->isOutsideTarget(index.row());
        marks.countFont = font;
        marks.countFont.setBold(marks.outside);
        marks.noteFont = font;
        marks.countMark = count > 0 ? QStringLiteral("✓%1").arg(count) : QString();
        marks.noteMark = notes > 0 ? QString::number(notes) : QString();
        const QFontMetrics countMetrics(marks.countFont);
        const QFontMetrics noteMetrics(font);
        // The count stands at the right as it always did; the notes' badge before it.
        const int countWidth =
            marks.countMark.isEmpty() ? 0 : countMetrics.horizontalAdvance(marks.countMark);
        const int badgeHeight = noteMetrics.height();
        const int badgeWidth =
            marks.noteMark.isEmpty()
                ? 0
                : std::max(badgeHeight, noteMetrics.horizontalAdvance(marks.noteMark) + badgeHeight / 2);
        const int gap = countWidth > 0 && badgeWidth > 0 ? 4 : 0;
        if (badgeWidth > 0) {
            marks.badge =
                QRect(marks.area.right() - countWidth - gap - badgeWidth + 1,
                      marks.area.top() + (marks.area.height() - badgeHeight) / 2, badgeWidth, badgeHeight);
        }
        marks.left = badgeWidth > 0 ? marks.badge.left() : marks.area.right() - countWidth + 1;
        return marks;
    }

    // The room the name has: a long name ends with "…" a little before the marks instead of running
    // under them.
    static int textWidth(const QStyleOptionViewItem& item, const Marks& marks)
    {
        constexpr int kGap = 4;
        const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
        return std::min(textRect.right() + 1, marks.left - kGap) - textRect.left();
    }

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
            entry->setData(kNoteCountRole,
                           countsByName.value(NameList::foldName(entry->data(kEntryRole).toString())));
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
