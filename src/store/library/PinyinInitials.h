#pragma once

#include <QString>

// The initial letters of the pinyin of the common hanzi, so that a teacher can find "认真" by typing
// "rz" and a name by its initials. A hanzi with two common readings has both initials; a rare hanzi,
// a Latin letter or a sign has none.
namespace PinyinInitials {

// The lower-case initials of the character's readings, e.g. "cz" for 长; empty when there are none.
QString of(QChar hanzi);

// Whether consecutive characters of `text` spell `initials` (Latin letters, case ignored), each hanzi
// by one of its initials and a Latin letter by itself. Empty initials match nothing.
bool matches(QStringView text, QStringView initials);

} // namespace PinyinInitials
