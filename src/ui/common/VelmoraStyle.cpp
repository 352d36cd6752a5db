/*
 * Adjusts the platform style through QProxyStyle in three places: outlined buttons, the tool-tip
 * delay and the clear icon of text boxes. setOutlined marks a button with a dynamic property.
 * drawControl and drawComplexControl read that property on each paint and draw a rounded outline
 * in place of the base style's bevel. Widgets without the mark, and every other element, fall
 * through to QProxyStyle.
 */
#include "ui/common/VelmoraStyle.h"

#include "ui/common/DrawnIcon.h"

#include <QAbstractButton>
#include <QPainter>
#include <QStyleOptionToolButton>

namespace {

// The property name shared by setOutlined() and isOutlined().
const char* const kOutlined = "velmoraOutlined";

bool isOutlined(const QWidget* widget)
{
    // Painting with no widget counts as not outlined.
    return widget && widget->property(kOutlined).toBool();
}

void drawOutline(const QStyleOption& option, QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0xC0, 0xC8, 0xE0));
    // The fill appears only under the pointer; otherwise the brush is empty and the parent shows
    // through.
    painter.setBrush(option.state & QStyle::State_MouseOver ? QBrush(QColor(0xF0, 0xF4, 0xFF)) : QBrush());
    // The half-pixel inset puts the one-pixel line on pixel centres inside the rectangle, so it is
    // not clipped.
    painter.drawRoundedRect(QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.restore();
}

} // namespace

void VelmoraStyle::setOutlined(QAbstractButton* button)
{
    button->setProperty(kOutlined, true);
    // Without WA_Hover the button gets no State_MouseOver and is not repainted as the pointer
    // enters and leaves.
    button->setAttribute(Qt::WA_Hover);
}

void VelmoraStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    // Only the bevel is replaced; the base style still draws the push button's label.
    if (element == CE_PushButtonBevel && isOutlined(widget)) {
        drawOutline(*option, *painter);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void VelmoraStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const
{
    if (control == CC_ToolButton && isOutlined(widget)) {
        drawOutline(*option, *painter);
        // A tool button is one complex control whose base drawing includes its own bevel, so here
        // the label is drawn by itself over the outline.
        drawControl(CE_ToolButtonLabel, option, painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

int VelmoraStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const
{
    if (hint == SH_ToolTip_WakeUpDelay)
        return 500;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QIcon VelmoraStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                 const QWidget* widget) const
{
    // A text box's clear button would otherwise look through every folder of the icon theme.
    if (standardIcon == SP_LineEditClearButton)
        return DrawnIcon::icon(DrawnIcon::Picture::ClearText);
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}
