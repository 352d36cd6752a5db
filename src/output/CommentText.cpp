#include "output/CommentText.h"

#include "output/CommentSheet.h"

namespace CommentText {

QByteArray write(const CommentSheet& sheet)
{
    QStringList paragraphs;
    for (const CommentSheet::Student& student : sheet.students)
        paragraphs.append(student.text());
    if (!sheet.closingLines().isEmpty())
        paragraphs.append(sheet.closingLines().join(u'\n'));
    QString text = paragraphs.join(QStringLiteral("\n\n"));
    if (!text.isEmpty())
        text += u'\n';
    // CR LF, the line end that Windows' Notepad and the school machines expect.
    text.replace(u'\n', QStringLiteral("\r\n"));
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace CommentText
