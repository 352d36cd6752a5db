/*
 * Sets the application-wide look: the window icon from four bitmap sizes, then the font
 * substitutions before the default font that relies on them, then the style.
 */
#include "ui/common/ApplicationLook.h"

#include "ui/common/Fonts.h"
#include "ui/common/VelmoraStyle.h"

#include <QApplication>
#include <QIcon>

namespace ApplicationLook {

void install()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/velmora/velmora-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    Fonts::installSubstitutions();
    QApplication::setFont(Fonts::applicationFont());
    QApplication::setStyle(new VelmoraStyle);
}

} // namespace ApplicationLook
