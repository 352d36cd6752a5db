/*
 * Names this computer by its host name, for comparing with lock holders.
 */
#include "platform/MachineName.h"

#include <QSysInfo>

namespace MachineName {

QString ofLockHolders()
{
    return QSysInfo::machineHostName();
}

} // namespace MachineName
