#include "platform/DesktopOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace DesktopOpener {

void openFile(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace DesktopOpener
