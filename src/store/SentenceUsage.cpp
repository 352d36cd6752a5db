/*
 * Keeps, for each library, counts of how often its sentences occur in the stored comments, and
 * updates them one comment at a time. setSentences rebuilds a shared index of distinct sentence
 * texts, each with every library position where it appears. A text is keyed by its first four
 * UTF-16 units, or by its first unit when shorter. setComment removes the old comment's
 * occurrences and adds the new one's in libraries already counted. A library whose sentences
 * changed is caught up by counts() in one pass over all held comments.
 */
#include "store/SentenceUsage.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype kKeyLength = 4;

// The first four UTF-16 units, exactly.
quint64 startKey(QStringView text)
{
    // Callers guarantee at least four units; each unit takes 16 bits, so "abcd" gives
    // 0x0061006200630064.
    quint64 key = 0;
    for (qsizetype i = 0; i < kKeyLength; ++i)
        key = (key << 16) | text[i].unicode();
    return key;
}

} // namespace

void SentenceUsage::setSentences(Category category, const QStringList& sentences)
{
    Library& changed = m_libraries[static_cast<std::size_t>(indexOf(category))];
    // An unchanged list keeps its counts and the index as they are.
    if (changed.sentences == sentences)
        return;
    // New counts start at 0 and counted is false, so the next counts() call fills them in.
    changed = Library{sentences, QList<int>(sentences.size(), 0), false};
    m_texts.clear();
    m_byStart.clear();
    m_shortByFirst.clear();
    m_firstCharacters.reset();
    QHash<QString, int> indexOfText;
    for (int library = 0; library < kCategoryCount; ++library) {
        const QStringList& held = m_libraries[static_cast<std::size_t>(library)].sentences;
        for (int i = 0; i < held.size(); ++i) {
            const QString& sentence = held[i];
            // Empty sentences never enter the index, so their count stays 0.
            if (sentence.isEmpty())
                continue;
            auto found = indexOfText.constFind(sentence);
            // A text found in several places, in one library or in several, is stored once with
            // all its places, so one match raises every one of them.
            if (found == indexOfText.cend()) {
                const int index = static_cast<int>(m_texts.size());
                found = indexOfText.insert(sentence, index);
                m_texts.append({sentence, {}});
                m_firstCharacters.set(sentence[0].unicode());
                // Each sentence sits in exactly one of the two maps, so it is tested at most once
                // per position of a comment.
                if (sentence.size() >= kKeyLength)
                    m_byStart[startKey(sentence)].append(index);
                else
                    m_shortByFirst[sentence[0].unicode()].append(index);
            }
            m_texts[*found].places.append({library, i});
        }
    }
}

void SentenceUsage::setComments(const QStringList& students, const QStringList& comments)
{
    m_comments.clear();
    for (Library& library : m_libraries)
        library.counts.fill(0);
    // Only pairs present in both lists are taken; the counts were zeroed and m_comments emptied,
    // so each first setComment subtracts nothing.
    for (qsizetype i = 0; i < students.size() && i < comments.size(); ++i)
        setComment(students[i], comments[i]);
}

void SentenceUsage::setComment(const QString& student, const QString& comment)
{
    // An unknown student is added with an empty comment, which holds no occurrences.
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
    // Uncounted libraries are caught up by adding every held comment into them alone; count skips
    // the libraries already counted.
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
    // At start-up the class may come before any library is counted: then there is nothing to add.
    if (std::none_of(m_libraries.begin(), m_libraries.end(),
                     [counted](const Library& library) { return library.counted == counted; }))
        return;
    const auto countAmong = [&](QStringView rest, const QList<int>& texts) {
        for (const int index : texts) {
            const Text& text = m_texts[index];
            // Compared as plain UTF-16 units, without the case-aware comparison's overhead.
            if (rest.size() < text.text.size() ||
                std::memcmp(rest.data(), text.text.data(),
                            sizeof(QChar) * static_cast<size_t>(text.text.size())) != 0)
                continue;
            for (const Place& place : text.places) {
                Library& library = m_libraries[static_cast<std::size_t>(place.library)];
                // Only libraries selected by `counted` change, so a catch-up pass never adds twice
                // to a library already counted.
                if (library.counted == counted)
                    library.counts[place.sentence] += sign;
            }
        }
    };
    // Every position is a start, so overlapping occurrences count as they do in the text.
    for (qsizetype at = 0; at < comment.size(); ++at) {
        // A cheap test against the set of first characters skips positions where no sentence can
        // begin.
        if (!m_firstCharacters.test(comment[at].unicode()))
            continue;
        // With the sentence "aa" and the comment "aaa", positions 0 and 1 both match, giving a
        // count of 2.
        const QStringView rest = comment.mid(at);
        // With fewer than four units left, no long sentence can fit here.
        if (rest.size() >= kKeyLength) {
            if (const auto found = m_byStart.constFind(startKey(rest)); found != m_byStart.cend())
                countAmong(rest, *found);
        }
        if (!m_shortByFirst.isEmpty()) {
            if (const auto found = m_shortByFirst.constFind(rest[0].unicode());
                found != m_shortByFirst.cend())
                countAmong(rest, *found);
        }
    }
}
