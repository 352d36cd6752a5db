#include "platform/MachineName.h"

#include <QtGlobal>

namespace MachineName {

// Qt's lock files record the NetBIOS name, which differs from the host name in case and length.
QString ofLockHolders()
{
    return qEnvironmentVariable("COMPUTERNAME");
}

} // namespace MachineName
