/*
 * Builds the bordered panel and the wrapping name list that student-picking dialogs are made from.
 * `panel` makes a fixed-height frame; `nameColumns` lifts that height limit again, lays a list
 * inside the frame with margins derived from `place`, and stores the designed column width on the
 * list as a property. `showNames` reads that property back, so a column widens for long names but
 * never shrinks below the width it was designed with.
 */
#include "ui/common/DialogPanels.h"

#include "ui/common/Fonts.h"
#include "ui/common/Palettes.h"

#include <QFrame>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor kPanelBackground(0xFB, 0xFD, 0xFF);
// The column width the dialog was designed with, kept on the list.
const char* const kDesignedColumnWidth = "designedColumnWidth";

class Panel : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), kPanelBackground);
        painter.setPen(QColor(0x10, 0x4A, 0x8C));
        // Shrinking the rectangle by one pixel on the right and bottom keeps the one-pixel border
        // inside the widget; drawRect would otherwise paint it just outside.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

namespace DialogPanels {

QFrame* panel(QWidget* parent, const QRect& place)
{
    auto* frame = new Panel(parent);
    frame->setGeometry(place);
    frame->setObjectName(QStringLiteral("panel"));
    frame->setFixedHeight(place.height());
    frame->setMinimumWidth(place.width());
    return frame;
}

QListWidget* nameColumns(QFrame* panel, const QRect& place, int columns, int rowHeight)
{
    auto* list = new QListWidget(panel);
    panel->setMinimumHeight(0);
    panel->setMaximumHeight(QWIDGETSIZE_MAX);
    auto* layout = new QVBoxLayout(panel);
    const int border = panel->frameWidth(); // the panel's border is part of the margin
    // Example: a 300×200 panel, place (10,20) with size 280×160 (right 289, bottom 179), border 1:
    // margins left 9, top 19, right 300−289−1−1 = 9, bottom 200−179−1−1 = 19.
    layout->setContentsMargins(place.left() - border, place.top() - border,
                               panel->width() - place.right() - 1 - border,
                               panel->height() - place.bottom() - 1 - border);
    layout->addWidget(list);
    list->setFrameShape(QFrame::NoFrame);
    list->setFont(Fonts::font(Fonts::kSong, 16));
    list->setPalette(Palettes::textPalette(list->palette(), Qt::black, kPanelBackground));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(true);
    list->setGridSize(QSize(place.width() / columns, rowHeight));
    list->setProperty(kDesignedColumnWidth, place.width() / columns);
    return list;
}

void showNames(QListWidget* list, const QStringList& names)
{
    list->clear();
    list->addItems(names);
    int widest = 0;
    for (const QString& name : names)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(name));
    // Room for the item's own margins beside the text.
    constexpr int kMargins = 16;
    // The designed width holds unless the widest name plus margins exceeds it: designed 120 and a
    // 130-pixel name give 146.
    list->setGridSize(QSize(std::max(list->property(kDesignedColumnWidth).toInt(), widest + kMargins),
                            list->gridSize().height()));
}

} // namespace DialogPanels
