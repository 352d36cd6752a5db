#pragma once

#include <QString>

// Pinyin initials of a name, so a teacher can find 王浩 by typing "wh".
namespace PinyinInitials {

// One lower-case letter for each Latin letter and each common hanzi of the name (GB2312's first
// level, 3,755 characters, which covers nearly every name); other characters give none.
QString of(QStringView name);

} // namespace PinyinInitials
