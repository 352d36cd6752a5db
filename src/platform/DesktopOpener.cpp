/*
 * Hands the path to the desktop as a local file URL.
 */
#include "platform/DesktopOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace DesktopOpener {

bool openFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace DesktopOpener
