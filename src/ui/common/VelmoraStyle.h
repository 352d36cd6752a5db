#pragma once

#include <QProxyStyle>

// The platform's own style with Velmora's timing: a sentence's tip shows after the pointer has
// rested half a second over a library list.
class VelmoraStyle : public QProxyStyle
{
    Q_OBJECT
public:
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
