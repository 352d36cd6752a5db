#pragma once

#include "store/Category.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// How often each library sentence occurs in the class's comments, every occurrence counted (an empty
// sentence counts 0). The class is counted once; after that only a comment that changes is counted
// again, so that choosing a student or typing costs the same in a class of 45 and of 5,000.
class SentenceUsage
{
public:
    // The sentences of one library. Its counts are taken over the comments held when they are next
    // asked for, in one reading of the class for all libraries set since; the sentences it already
    // has keep their counts.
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
        QList<int> counts;
        bool counted = true;
    };
    struct Place
    {
        int library;
        int sentence;
    };
    // Adds `sign` for every occurrence in the comment of a sentence of a library that `counted` selects.
    void count(QStringView comment, int sign, bool counted);

    std::array<Library, kCategoryCount> m_libraries;
    // Every sentence by its first two characters (a one-character sentence by its one), so that a
    // comment is read once, not once per sentence.
    QHash<quint32, QList<Place>> m_byStart;
    bool m_hasSingleCharacters = false;
    QHash<QString, QString> m_comments;
};
