#include "store/PinyinInitials.h"

#include "store/TextCodec.h"

#include <array>
#include <optional>

namespace PinyinInitials {

namespace {

// GB2312 orders its first level of hanzi by pinyin, so the first character of each initial marks
// where that initial begins; the code page itself is the table.
constexpr std::array<std::pair<char16_t, char>, 23> kFirstOfInitial = {{
    {u'啊', 'a'}, {u'芭', 'b'}, {u'擦', 'c'}, {u'搭', 'd'}, {u'蛾', 'e'}, {u'发', 'f'},
    {u'噶', 'g'}, {u'哈', 'h'}, {u'击', 'j'}, {u'喀', 'k'}, {u'垃', 'l'}, {u'妈', 'm'},
    {u'拿', 'n'}, {u'哦', 'o'}, {u'啪', 'p'}, {u'期', 'q'}, {u'然', 'r'}, {u'撒', 's'},
    {u'塌', 't'}, {u'挖', 'w'}, {u'昔', 'x'}, {u'压', 'y'}, {u'匝', 'z'},
}};
// One past the last character of the first level.
constexpr int kLevelOneEnd = 0xD7FA;

int gbCode(QChar c)
{
    const QByteArray bytes = TextCodec::encode(QStringView(&c, 1));
    if (bytes.size() != 2)
        return 0;
    return (static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]);
}

std::optional<char> initialOf(QChar c)
{
    if (c.unicode() < 0x80)
        return c.isLetter() ? std::optional<char>(static_cast<char>(c.toLower().unicode())) : std::nullopt;
    const int code = gbCode(c);
    if (code < gbCode(QChar(kFirstOfInitial.front().first)) || code >= kLevelOneEnd)
        return std::nullopt;
    char initial = 'a';
    for (const auto& [first, letter] : kFirstOfInitial) {
        if (code >= gbCode(QChar(first)))
            initial = letter;
    }
    return initial;
}

} // namespace

QString of(QStringView name)
{
    QString initials;
    for (const QChar c : name) {
        if (const std::optional<char> initial = initialOf(c))
            initials += QChar::fromLatin1(*initial);
    }
    return initials;
}

} // namespace PinyinInitials
