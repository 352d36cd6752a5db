/*
 * Counts occurrences of library sentences in student comments, sharing texts across libraries and
 * counting them lazily. setSentences interns each sentence through textIndex, so a text held by
 * several libraries has one Text and one uses count. counts counts that library's new texts over
 * all held comments, then reads off per-sentence counts. setComment keeps texts already counted
 * current by subtracting the old comment and adding the new one.
 */
#include "store/library/SentenceUsage.h"

#include <cstring>

namespace {

// Four 16-bit units fill the 64-bit key exactly.
constexpr qsizetype kKeyLength = 4;

// The first four UTF-16 units, exactly.
quint64 startKey(QStringView text)
{
    // The caller must pass at least four units, e.g. units 0x0061, 0x0062, 0x0063 and 0x0064 give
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
    // An unchanged list returns early and keeps its texts and counts.
    if (changed.sentences == sentences)
        return;
    changed.sentences = sentences;
    changed.texts.clear();
    for (const QString& sentence : sentences)
        changed.texts.append(sentence.isEmpty() ? -1 : textIndex(sentence));
}

int SentenceUsage::textIndex(const QString& text)
{
    if (const auto found = m_indexOfText.constFind(text); found != m_indexOfText.cend())
        return *found;
    // A new text is appended as Uncounted and is never taken out of m_texts, so indexes held by
    // libraries stay valid.
    const int index = static_cast<int>(m_texts.size());
    m_indexOfText.insert(text, index);
    m_texts.append({text, 0, State::Uncounted});
    ++m_uncounted;
    if (text.size() >= kKeyLength)
        m_byStart[startKey(text)].append(index);
    else
        m_shortByFirst[text[0].unicode()].append(index);
    // The text is nonempty here, because setSentences passes only nonempty sentences.
    m_firstCharacters.set(text[0].unicode());
    return index;
}

void SentenceUsage::setComments(const QStringList& students, const QStringList& comments)
{
    // Uses are zeroed but states are kept, so texts already Counted are counted again over the new
    // class, while Uncounted ones still wait. If a student appears twice, the later comment
    // replaces the earlier one.
    m_comments.clear();
    for (Text& text : m_texts)
        text.uses = 0;
    for (qsizetype i = 0; i < students.size() && i < comments.size(); ++i)
        setComment(students[i], comments[i]);
}

void SentenceUsage::setComment(const QString& student, const QString& comment)
{
    // A new student starts with an empty held comment, so the subtraction counts nothing.
    QString& held = m_comments[student];
    if (held == comment)
        return;
    count(held, -1, State::Counted, m_firstCharacters);
    held = comment;
    count(held, 1, State::Counted, m_firstCharacters);
}

const QList<int>& SentenceUsage::counts(Category category)
{
    Library& library = m_libraries[static_cast<std::size_t>(indexOf(category))];
    // Only this library's new texts are counted, in one reading of the class; the others wait for
    // their own libraries to be asked for.
    CharacterSet firstCharacters;
    QList<int> counting;
    for (const int index : std::as_const(library.texts)) {
        if (index >= 0 && m_texts[index].state == State::Uncounted) {
            // Counting marks only these texts, so count leaves Counted ones, which are already
            // current, untouched; firstCharacters holds only their first units.
            m_texts[index].state = State::Counting;
            firstCharacters.set(m_texts[index].text[0].unicode());
            counting.append(index);
        }
    }
    if (!counting.isEmpty()) {
        for (const QString& comment : std::as_const(m_comments))
            count(comment, 1, State::Counting, firstCharacters);
        for (const int index : std::as_const(counting))
            m_texts[index].state = State::Counted;
        m_uncounted -= counting.size();
    }
    library.counts.resize(library.texts.size());
    for (qsizetype i = 0; i < library.texts.size(); ++i)
        library.counts[i] = library.texts[i] < 0 ? 0 : m_texts[library.texts[i]].uses;
    return library.counts;
}

void SentenceUsage::count(QStringView comment, int sign, State state, const CharacterSet& firstCharacters)
{
    // Nothing to count for: at start-up the class comes before any text is counted.
    if (state == State::Counted && m_uncounted == m_texts.size())
        return;
    const auto countAmong = [&](QStringView rest, const QList<int>& texts) {
        for (const int index : texts) {
            Text& text = m_texts[index];
            // Compared as plain UTF-16 units, without the case-aware comparison's overhead.
            if (text.state == state && rest.size() >= text.text.size() &&
                std::memcmp(rest.data(), text.text.data(),
                            sizeof(QChar) * static_cast<size_t>(text.text.size())) == 0)
                text.uses += sign;
        }
    };
    // Every position is a start, so overlapping occurrences count as they do in the text.
    for (qsizetype at = 0; at < comment.size(); ++at) {
        // E.g. a text "aa" is found in the comment "aaa" at places 0 and 1, counting 2.
        if (!firstCharacters.test(comment[at].unicode()))
            continue;
        const QStringView rest = comment.mid(at);
        // One place can start both a long text and a short one, so both lookups run.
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
