#include "store/SentenceUsage.h"

#include <algorithm>

namespace {

quint32 startKey(QChar first, QChar second)
{
    return (quint32(first.unicode()) << 16) | second.unicode();
}

} // namespace

void SentenceUsage::setSentences(Category category, const QStringList& sentences)
{
    Library& changed = m_libraries[static_cast<std::size_t>(indexOf(category))];
    if (changed.sentences == sentences)
        return;
    changed = Library{sentences, QList<int>(sentences.size(), 0), false};
    m_byStart.clear();
    m_hasSingleCharacters = false;
    for (int library = 0; library < kCategoryCount; ++library) {
        const QStringList& held = m_libraries[static_cast<std::size_t>(library)].sentences;
        for (int i = 0; i < held.size(); ++i) {
            const QString& sentence = held[i];
            if (sentence.isEmpty())
                continue;
            m_hasSingleCharacters = m_hasSingleCharacters || sentence.size() == 1;
            m_byStart[startKey(sentence[0], sentence.size() > 1 ? sentence[1] : QChar())].append(
                {library, i});
        }
    }
}

void SentenceUsage::setComments(const QStringList& students, const QStringList& comments)
{
    m_comments.clear();
    for (Library& library : m_libraries)
        library.counts.fill(0);
    for (qsizetype i = 0; i < students.size() && i < comments.size(); ++i)
        setComment(students[i], comments[i]);
}

void SentenceUsage::setComment(const QString& student, const QString& comment)
{
    QString& held = m_comments[student];
    if (held == comment)
        return;
    count(held, -1, true);
    held = comment;
    count(held, 1, true);
}

const QList<int>& SentenceUsage::counts(Category category)
{
    const bool stale = std::any_of(m_libraries.begin(), m_libraries.end(),
                                   [](const Library& library) { return !library.counted; });
    if (stale) {
        for (const QString& comment : std::as_const(m_comments))
            count(comment, 1, false);
        for (Library& library : m_libraries)
            library.counted = true;
    }
    return m_libraries[static_cast<std::size_t>(indexOf(category))].counts;
}

void SentenceUsage::count(QStringView comment, int sign, bool counted)
{
    const auto countStartingWith = [&](QStringView rest, quint32 key) {
        const auto found = m_byStart.constFind(key);
        if (found == m_byStart.cend())
            return;
        for (const Place& place : *found) {
            Library& library = m_libraries[static_cast<std::size_t>(place.library)];
            if (library.counted == counted && rest.startsWith(library.sentences[place.sentence]))
                library.counts[place.sentence] += sign;
        }
    };
    // Every position is a start, so overlapping occurrences count as they do in the text.
    for (qsizetype at = 0; at + 1 < comment.size(); ++at)
        countStartingWith(comment.mid(at), startKey(comment[at], comment[at + 1]));
    if (m_hasSingleCharacters) {
        for (qsizetype at = 0; at < comment.size(); ++at)
            countStartingWith(comment.mid(at), startKey(comment[at], QChar()));
    }
}
