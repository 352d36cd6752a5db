#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Finding library sentences as a teacher types into the search box, and seeing which ones the class's
// comments already use.
namespace SentenceSearch {

// Whether the sentence contains the query (blanks around it ignored, Latin letters in any case), or a
// query of Latin letters spells the pinyin initials of a run of the sentence's characters. An empty
// query matches every sentence.
bool matches(QStringView sentence, QStringView query);

// How often each sentence occurs in the comments, all of them counted; an empty sentence counts 0.
QList<int> usage(const QStringList& sentences, const QStringList& comments);

} // namespace SentenceSearch
