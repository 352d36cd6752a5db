/*
 * Matches library sentences against the search box text, directly or by pinyin initials, and
 * counts how often each sentence occurs in the comments.
 */
#include "store/SentenceSearch.h"

#include "store/PinyinInitials.h"

#include <algorithm>

namespace SentenceSearch {

bool matches(QStringView sentence, QStringView query)
{
    query = query.trimmed();
    if (query.isEmpty() || sentence.contains(query, Qt::CaseInsensitive))
        return true;
    // A query with a digit, a blank or a hanzi that was not found directly cannot match by
    // initials.
    const bool latinLetters = std::all_of(query.begin(), query.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
    return latinLetters && PinyinInitials::matches(sentence, query);
}

QList<int> usage(const QStringList& sentences, const QStringList& comments)
{
    QList<int> counts;
    counts.reserve(sentences.size());
    for (const QString& sentence : sentences) {
        int count = 0;
        if (!sentence.isEmpty()) {
            for (const QString& comment : comments)
                count += static_cast<int>(comment.count(sentence));
        }
        counts.append(count);
    }
    return counts;
}

} // namespace SentenceSearch
