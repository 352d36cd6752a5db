/*
 * A plain case-insensitive substring test runs first; pinyin initials are tried only for queries
 * made wholly of ASCII letters.
 */
#include "store/library/SentenceSearch.h"

#include "store/library/PinyinInitials.h"

#include <algorithm>

namespace SentenceSearch {

bool matches(QStringView sentence, QStringView query)
{
    query = query.trimmed();
    if (query.isEmpty() || sentence.contains(query, Qt::CaseInsensitive))
        return true;
    const bool latinLetters = std::all_of(query.begin(), query.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
    return latinLetters && PinyinInitials::matches(sentence, query);
}

} // namespace SentenceSearch
