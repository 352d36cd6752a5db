#pragma once

#include <QString>

// A comment as shown and as composed begins with the name prefix: the student's name followed by a
// full-width colon.
namespace Comment {

inline const QString kPrefixColon = QStringLiteral("：");

// The stored text as the teacher sees it: with the name prefix when the text does not begin with the
// name. The name is compared alone, letter case included; the colon is not looked at.
inline QString shown(const QString& name, const QString& stored)
{
    return stored.startsWith(name) ? stored : name + kPrefixColon + stored;
}

// The text after the name prefix, for places that show the name apart; a text without the prefix
// is all body.
inline QStringView body(const QString& name, QStringView text)
{
    if (!name.isEmpty() && text.startsWith(name) && text.sliced(name.size()).startsWith(kPrefixColon))
        return text.sliced(name.size() + kPrefixColon.size());
    return text;
}

} // namespace Comment
