#include "ui/common/ApplicationLook.h"

#include "ui/common/Fonts.h"
#include "ui/common/VelmoraStyle.h"

#include <QApplication>
#include <QIcon>

namespace ApplicationLook {

void install()
{
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/velmora/velmora-256.png")));
    Fonts::installSubstitutions();
    QApplication::setFont(Fonts::applicationFont());
    QApplication::setStyle(new VelmoraStyle);
}

} // namespace ApplicationLook
