/*
 * Splits, counts, joins and compares the blank-separated name lists kept in record-file values.
 * split and count use one rule: a name starts at a non-blank character that follows a blank or
 * begins the text, so count gives what split would return without the kMaxNames cap.
 */
#include "store/record/NameList.h"

namespace NameList {

QStringList split(QStringView text)
{
    // An empty value is one empty name, not none, and count returns 1 for the same text, so the
    // two stay in step.
    if (text.isEmpty())
        return {QString()};
    QStringList names;
    qsizetype pos = 0;
    while (names.size() < kMaxNames) {
        while (pos < text.size() && text[pos] == u' ')
            ++pos;
        if (pos >= text.size())
            break;
        qsizetype end = text.indexOf(u' ', pos);
        if (end < 0)
            end = text.size();
        names.append(text.sliced(pos, end - pos).toString());
        pos = end;
    }
    return names;
}

qsizetype count(QStringView text)
{
    if (text.isEmpty())
        return 1;
    qsizetype names = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u' ' && (i == 0 || text[i - 1] == u' '))
            ++names;
    }
    return names;
}

QString joinRoster(const QStringList& names)
{
    return names.join(u' ');
}

QString joinSet(const QStringList& names)
{
    QString text;
    for (const QString& name : names)
        text += name + u' ';
    return text;
}

QString foldName(QStringView name)
{
    QString folded = name.toString();
    for (QChar& c : folded) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() - u'A' + u'a');
    }
    return folded;
}

bool sameName(QStringView a, QStringView b)
{
    // foldName changes only ASCII letters and keeps the length, so unequal sizes can never match
    // and are rejected before any copy is made.
    return a.size() == b.size() && foldName(a) == foldName(b);
}

} // namespace NameList
