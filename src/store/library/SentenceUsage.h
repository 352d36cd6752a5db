#pragma once

#include "store/library/Category.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <bitset>

// How often each library sentence occurs in the class's comments, every occurrence counted (an empty
// sentence counts 0). A library is counted over the class when its counts are first asked for (the
// window asks when its tab is shown); after that only a comment that changes is counted again, so
// that choosing a student or typing costs the same in a class of 45 and of 5,000.
class SentenceUsage
{
public:
    // The sentences of one library. Its counts are taken over the comments held when they are next
    // asked for; the sentences it already has keep their counts.
    void setSentences(Category category, const QStringList& sentences);
    // The whole class: each student's stored comment, in the order of `students`.
    void setComments(const QStringList& students, const QStringList& comments);
    // One student's comment as it is stored now.
    void setComment(const QString& student, const QString& comment);

    // One count per sentence of the library, in its order.
    const QList<int>& counts(Category category);

private:
    struct Library
    {
        QStringList sentences;
        QList<int> texts; // each sentence's index into m_texts, -1 for an empty one
        QList<int> counts;
    };
    // Whether a text's uses hold its occurrences in the class.
    enum class State : quint8
    {
        Uncounted, // counted when a library holding it is asked for
        Counting,  // being counted over the class now
        Counted,   // kept right as comments change
    };
    // A sentence text, counted once however many libraries hold it.
    struct Text
    {
        QString text;
        int uses = 0;
        State state = State::Uncounted;
    };
    using CharacterSet = std::bitset<0x10000>;
    int textIndex(const QString& text);
    // Adds `sign` for every occurrence in the comment of a text in `state`; places whose character
    // is not in `firstCharacters` start none of them.
    void count(QStringView comment, int sign, State state, const CharacterSet& firstCharacters);

    std::array<Library, kCategoryCount> m_libraries;
    QList<Text> m_texts;
    QHash<QString, int> m_indexOfText;
    qsizetype m_uncounted = 0;
    // The texts by their first four characters, so that a comment is read once, not once per text,
    // and few texts are compared at each place; the rare shorter ones by their first character.
    QHash<quint64, QList<int>> m_byStart;
    QHash<char16_t, QList<int>> m_shortByFirst;
    // The first characters of all texts: most places in a comment start none, and are passed over.
    CharacterSet m_firstCharacters;
    QHash<QString, QString> m_comments;
};
