#pragma once

#include <QString>

namespace MachineName {

// This computer's name as Qt's lock files record their holder's: what tells a lock left on this
// computer from one held by another computer sharing the folder.
QString ofLockHolders();

} // namespace MachineName
