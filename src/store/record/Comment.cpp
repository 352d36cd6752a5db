/*
 * Builds and strips the name prefix of comments, shortens a library sentence by where it is
 * inserted, and counts characters as shown to teachers.
 */
#include "store/record/Comment.h"

namespace Comment {

QString namePrefix(const QString& name)
{
    return name + kNamePrefixColon;
}

QString displayText(const QString& name, const QString& stored)
{
    if (stored.startsWith(name) || stored.startsWith(namePrefix(name), Qt::CaseInsensitive))
        return stored;
    return namePrefix(name) + stored;
}

QStringView body(const QString& name, QStringView text)
{
    // Only the exact-case prefix is stripped, and an empty name strips nothing.
    if (!name.isEmpty() && text.startsWith(namePrefix(name)))
        return text.sliced(name.size() + kNamePrefixColon.size());
    return text;
}

QString insertedSentence(const QString& name, const QString& comment, qsizetype caret,
                         const QString& sentence)
{
    static const QString kFirstly = QStringLiteral("首先，");
    // bodyStart is the prefix length, or 0 when there is none; the opening is dropped only when
    // non-blank text lies between it and the caret.
    const qsizetype bodyStart = comment.size() - body(name, comment).size();
    const bool afterWords =
        caret > bodyStart && !comment.sliced(bodyStart, caret - bodyStart).trimmed().isEmpty();
    return afterWords && sentence.startsWith(kFirstly) ? sentence.sliced(kFirstly.size()) : sentence;
}

int characterCount(QStringView text)
{
    int count = 0;
    for (const QChar c : text) {
        // A surrogate pair counts once because only its low half is skipped, e.g. a two-unit emoji
        // followed by "\r\n" counts 1.
        if (c != u'\n' && c != u'\r' && !c.isLowSurrogate())
            ++count;
    }
    return count;
}

} // namespace Comment
