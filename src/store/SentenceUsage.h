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
    // The sentences of one library, counted over the comments held.
    void setSentences(Category category, const QStringList& sentences);
    // The whole class: each student's stored comment, in the order of `students`.
    void setComments(const QStringList& students, const QStringList& comments);
    // One student's comment as it is stored now.
    void setComment(const QString& student, const QString& comment);

    // One count per sentence of the library, in its order.
    const QList<int>& counts(Category category) const;

private:
    struct Library
    {
        QStringList sentences;
        // The sentences by their first one or two characters, so that a comment is read once, not
        // once per sentence.
        QHash<quint32, QList<int>> byStart;
        QList<int> counts;
    };
    static void count(Library& library, QStringView comment, int sign);
    void countEverywhere(QStringView comment, int sign);

    std::array<Library, kCategoryCount> m_libraries;
    QHash<QString, QString> m_comments;
};
