#include "ui/common/DialogPanels.h"

#include "ui/common/Fonts.h"

#include <QFrame>
#include <QListWidget>
#include <QVBoxLayout>

namespace DialogPanels {

QFrame* panel(QWidget* parent, const QRect& place)
{
    auto* frame = new QFrame(parent);
    frame->setGeometry(place);
    frame->setObjectName(QStringLiteral("panel"));
    frame->setStyleSheet(QStringLiteral("#panel { background: #FBFDFF; border: 1px solid #104A8C; }"));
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
    layout->setContentsMargins(place.left() - border, place.top() - border,
                               panel->width() - place.right() - 1 - border,
                               panel->height() - place.bottom() - 1 - border);
    layout->addWidget(list);
    list->setFrameShape(QFrame::NoFrame);
    list->setFont(Fonts::font(Fonts::kSong, 16));
    list->setStyleSheet(QStringLiteral("QListWidget { background: #FBFDFF; color: black; }"));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(true);
    list->setGridSize(QSize(place.width() / columns, rowHeight));
    return list;
}

} // namespace DialogPanels
