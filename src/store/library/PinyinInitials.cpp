/*
 * Maps hanzi to pinyin initials through a lookup built once from kHanziByInitial, and tests
 * whether a typed letter string is spelled by a run of consecutive characters in a text.
 */
#include "store/library/PinyinInitials.h"

#include <QHash>

#include <utility>

namespace {

#include "store/library/PinyinInitialsTable.inc"

const QHash<char16_t, QString>& initialsByHanzi()
{
    // Built on first use by inverting the per-initial lists; a hanzi listed under two initials
    // gets both letters in table order.
    static const QHash<char16_t, QString> table = [] {
        QHash<char16_t, QString> byHanzi;
        byHanzi.reserve(4000);
        for (const auto& [initial, hanzi] : kHanziByInitial) {
            for (const char16_t* c = hanzi; *c; ++c)
                byHanzi[*c].append(QLatin1Char(initial));
        }
        return byHanzi;
    }();
    return table;
}

// Lowering the character covers Latin letters, which spell themselves.
bool spells(QChar c, QChar initial)
{
    if (c.toLower() == initial)
        return true;
    return initialsByHanzi().value(c.unicode()).contains(initial);
}

} // namespace

namespace PinyinInitials {

QString of(QChar hanzi)
{
    return initialsByHanzi().value(hanzi.unicode());
}

bool matches(QStringView text, QStringView initials)
{
    if (initials.isEmpty())
        return false;
    const QString wanted = initials.toString().toLower();
    // Each start is tried in turn until a full run of wanted letters matches.
    for (qsizetype start = 0; start + wanted.size() <= text.size(); ++start) {
        qsizetype i = 0;
        while (i < wanted.size() && spells(text[start + i], wanted[i]))
            ++i;
        if (i == wanted.size())
            return true;
    }
    return false;
}

} // namespace PinyinInitials
