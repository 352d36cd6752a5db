#pragma once

#include <QString>

// A comment as shown and composed begins with the name prefix: the student's name and "：".
namespace Comment {

inline const QString kNamePrefixColon = QStringLiteral("：");

QString namePrefix(const QString& name);

// What the comment editor shows for a stored comment: the stored text when it begins with the name
// (letter case included; the colon is not looked at) or with the name in another Latin case and the
// colon (two roster spellings of one record key); otherwise the name prefix followed by the text.
QString displayText(const QString& name, const QString& stored);

// The text after the name prefix, for places that show the name apart; a text without the prefix
// is all body.
QStringView body(const QString& name, QStringView text);

// A library sentence as it goes into the comment at `caret`: after words of the body it loses an
// opening "首先，", so that a comment never holds a 首先 in its middle.
QString insertedSentence(const QString& name, const QString& comment, qsizetype caret,
                         const QString& sentence);

// Characters as a teacher counts them: line breaks do not count, a character outside the basic plane
// counts once.
int characterCount(QStringView text);

} // namespace Comment
