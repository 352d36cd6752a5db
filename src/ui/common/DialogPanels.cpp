#include "ui/common/DialogPanels.h"

#include "ui/common/Fonts.h"

#include <QFrame>
#include <QListWidget>

namespace DialogPanels {

QFrame* panel(QWidget* parent, const QRect& place)
{
    auto* frame = new QFrame(parent);
    frame->setGeometry(place);
    frame->setObjectName(QStringLiteral("panel"));
    frame->setStyleSheet(QStringLiteral("#panel { background: #FBFDFF; border: 1px solid #104A8C; }"));
    return frame;
}

QListWidget* nameColumns(QWidget* parent, const QRect& place, int columns, int rowHeight)
{
    auto* list = new QListWidget(parent);
    list->setGeometry(place);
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
