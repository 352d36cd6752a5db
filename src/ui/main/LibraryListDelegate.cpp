/*
 * Paints the sentence library list. markBands tints each row by its band's kind and stores the
 * band's caption on its first row, and markUsage stores a use count for each row. paint reads both
 * roles back to draw a small mark at the right and a line above each band's first row. A use count
 * above zero takes the place of the caption in the mark.
 */
#include "ui/main/LibraryListDelegate.h"

#include "store/library/SentenceBands.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Both roles are set through QListWidgetItem data and read back in paint through the model index.
constexpr int kUsageRole = Qt::UserRole;
constexpr int kBandStartRole = Qt::UserRole + 1;

// The same colours tint the rows and the legend's swatches, so the two match.
QColor tint(SentenceBand::Kind kind)
{
    switch (kind) {
    case SentenceBand::Kind::Praise:
        return {0xE6, 0xF4, 0xE4};
    case SentenceBand::Kind::Neutral:
        return {0xFF, 0xFF, 0xFF};
    case SentenceBand::Kind::Reminder:
        return {0xFD, 0xEF, 0xDD};
    case SentenceBand::Kind::HandPick:
        return {0xEA, 0xEC, 0xF2};
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace

void LibraryListDelegate::markBands(QListWidget* list, Category category)
{
    const QList<SentenceBand> bands = SentenceBands::of(category, list->count());
    // One repaint for the whole list rather than one change signal per row and role.
    const QSignalBlocker quiet(list->model());
    // Rows beyond the list's count are skipped, and rows outside every band keep their old tint
    // and caption.
    for (const SentenceBand& band : bands) {
        for (int row = band.first; row < band.first + band.size && row < list->count(); ++row) {
            QListWidgetItem* item = list->item(row);
            item->setBackground(tint(band.kind));
            item->setData(kBandStartRole, row == band.first ? band.caption() : QString());
        }
    }
    list->viewport()->update();
}

void LibraryListDelegate::markUsage(QListWidget* list, const QList<int>& counts)
{
    const QSignalBlocker quiet(list->model());
    // Stops at the shorter of the list and the counts; rows beyond the counts keep their earlier
    // value.
    for (int row = 0; row < list->count() && row < counts.size(); ++row)
        list->item(row)->setData(kUsageRole, counts[row]);
    list->viewport()->update();
}

int LibraryListDelegate::usage(const QListWidget* list, int row)
{
    // A row without a stored count reads as 0.
    return list->item(row)->data(kUsageRole).toInt();
}

QString LibraryListDelegate::legend()
{
    QString html;
    for (const auto kind : {SentenceBand::Kind::Praise, SentenceBand::Kind::Neutral,
                            SentenceBand::Kind::Reminder, SentenceBand::Kind::HandPick}) {
        html +=
            QStringLiteral("<span style=\"background:%1; border:1px solid #B0B0B0;\">&nbsp;%2&nbsp;</span> ")
                .arg(tint(kind).name(), SentenceBand{kind, 0, 0}.kindLabel());
    }
    return html;
}

void LibraryListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    // At the right: the use count, or else the band's name on its first row.
    const QString bandStart = index.data(kBandStartRole).toString();
    const int used = index.data(kUsageRole).toInt();
    const QString mark = used > 0 ? QStringLiteral("已用 %1 次").arg(used) : bandStart;
    QFont markFont = option.font;
    // The mark is three quarters of the item's size. A pixel-sized font of 12 gives 9, and 10
    // gives 8 because of the floor of 8.
    if (markFont.pointSizeF() > 0)
        markFont.setPointSizeF(markFont.pointSizeF() * 0.75);
    else
        markFont.setPixelSize(std::max(8, markFont.pixelSize() * 3 / 4));
    // The 8 pixels pad the mark's text; an empty mark takes no width.
    const int markWidth = mark.isEmpty() ? 0 : QFontMetrics(markFont).horizontalAdvance(mark) + 8;
    const QRect markRect(option.rect.right() - markWidth, option.rect.top(), markWidth, option.rect.height());

    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    if (!mark.isEmpty()) {
        // A long sentence ends with "…" a little before the mark instead of running under it; the
        // selected sentence's tip shows it whole.
        constexpr int kGap = 8;
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
        item.text =
            item.fontMetrics.elidedText(item.text, Qt::ElideRight, markRect.left() - kGap - textRect.left());
    }
    // The style draws the background tint, selection and elided text before the line and the mark
    // are painted over it.
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

    // save and restore keep the pen and font changes from reaching later rows.
    painter->save();
    if (!bandStart.isEmpty()) {
        // A band begins here: a thin line across the row's top.
        painter->setPen(QColor(0x90, 0x90, 0xA0));
        painter->drawLine(option.rect.topLeft(), option.rect.topRight());
    }
    if (!mark.isEmpty()) {
        painter->setFont(markFont);
        painter->setPen(used > 0 ? QColor(0xB0, 0x40, 0x20) : QColor(0x70, 0x70, 0x80));
        painter->drawText(markRect, Qt::AlignCenter, mark);
    }
    painter->restore();
}
