#include "ui/common/DialogPanels.h"

#include "ui/common/Fonts.h"
#include "ui/common/Palettes.h"

#include <QFrame>
#include <QListWidget>
#include <QPainter>

namespace {

const QColor kPanelBackground(0xFB, 0xFD, 0xFF);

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
    return frame;
}

QListWidget* nameColumns(QWidget* parent, const QRect& place, int columns, int rowHeight)
{
    auto* list = new QListWidget(parent);
    list->setGeometry(place);
    list->setFrameShape(QFrame::NoFrame);
    list->setFont(Fonts::font(Fonts::kSong, 16));
    list->setPalette(Palettes::textPalette(list->palette(), Qt::black, kPanelBackground));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(true);
    list->setGridSize(QSize(place.width() / columns, rowHeight));
    return list;
}

} // namespace DialogPanels
