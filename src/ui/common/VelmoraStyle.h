#pragma once

#include <QProxyStyle>

class QAbstractButton;

// The platform's own style with Velmora's timing (a sentence's tip shows after the pointer has rested
// half a second over a library list), Velmora's drawn pictures where the style would search the icon
// theme for one, and the outlined buttons that invite the teacher to the next big step.
class VelmoraStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // A flat button drawn as a thin rounded outline, lit when the pointer is over it.
    static void setOutlined(QAbstractButton* button);

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
