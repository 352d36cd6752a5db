#pragma once

#include <QStringList>

// A list of student names held in one record-file value (the roster and each student set):
// names separated by ASCII blanks, so a name never holds one.
namespace NameList {

inline constexpr int kMaxNames = 1000;

// An empty text yields the one empty name; otherwise runs of blanks count as one, leading blanks are
// ignored, and at most kMaxNames names are taken. Duplicates stay where they stand.
QStringList split(QStringView text);
// How many names the text holds, the ones past the limit included: what split would take without it.
qsizetype count(QStringView text);

// The roster: names joined by single blanks.
QString joinRoster(const QStringList& names);
// A student set: every name followed by one blank, the last one included.
QString joinSet(const QStringList& names);

// Whole-name comparison that ignores the case of Latin letters, as set membership and keys require.
bool sameName(QStringView a, QStringView b);
QString foldName(QStringView name);

} // namespace NameList
