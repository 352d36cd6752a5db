#include "store/SentenceUsage.h"

namespace {

// Sentences of two or more characters are found by their first two, single characters by themselves.
quint32 startKey(QChar first, QChar second)
{
    return (quint32(first.unicode()) << 16) | second.unicode();
}

} // namespace

void SentenceUsage::setSentences(Category category, const QStringList& sentences)
{
    Library& library = m_libraries[static_cast<std::size_t>(indexOf(category))];
    library = Library{sentences, {}, QList<int>(sentences.size(), 0)};
    for (int i = 0; i < sentences.size(); ++i) {
        const QString& sentence = sentences[i];
        if (!sentence.isEmpty())
            library.byStart[startKey(sentence[0], sentence.size() > 1 ? sentence[1] : QChar())].append(i);
    }
    for (const QString& comment : std::as_const(m_comments))
        count(library, comment, 1);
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
    countEverywhere(held, -1);
    held = comment;
    countEverywhere(held, 1);
}

const QList<int>& SentenceUsage::counts(Category category) const
{
    return m_libraries[static_cast<std::size_t>(indexOf(category))].counts;
}

void SentenceUsage::countEverywhere(QStringView comment, int sign)
{
    for (Library& library : m_libraries)
        count(library, comment, sign);
}

void SentenceUsage::count(Library& library, QStringView comment, int sign)
{
    if (library.byStart.isEmpty())
        return;
    for (qsizetype at = 0; at < comment.size(); ++at) {
        const QStringView rest = comment.mid(at);
        // Occurrences may overlap, as when one sentence is repeated inside another.
        const auto countStartingWith = [&](quint32 key) {
            const auto found = library.byStart.constFind(key);
            if (found == library.byStart.cend())
                return;
            for (const int i : *found) {
                if (rest.startsWith(library.sentences[i]))
                    library.counts[i] += sign;
            }
        };
        countStartingWith(startKey(rest[0], QChar()));
        if (rest.size() > 1)
            countStartingWith(startKey(rest[0], rest[1]));
    }
}
