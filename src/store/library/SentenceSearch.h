#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Finding library sentences as a teacher types into the search box.
namespace SentenceSearch {

// Whether the sentence contains the query (blanks around it ignored, Latin letters in any case), or a
// query of Latin letters spells the pinyin initials of a run of the sentence's characters. An empty
// query matches every sentence.
bool matches(QStringView sentence, QStringView query);

} // namespace SentenceSearch
