#include "output/CommentSheet.h"

#include "store/Comment.h"
#include "store/RecordFile.h"

CommentSheet CommentSheet::gather(const RecordFile& recordFile, const QStringList& names,
                                  const std::optional<QString>& signature, const std::optional<QString>& date)
{
    // One reading of the file serves every name.
    const IniDocument record = recordFile.load();
    CommentSheet sheet;
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        QString stored = record.value(RecordFile::kCommentSection, name);
        stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        sheet.students.append({name, Comment::displayText(name, stored)});
    }
    if (signature)
        sheet.closingLines.append(QStringLiteral("班主任：") + *signature);
    if (date && !date->isEmpty())
        sheet.closingLines.append(*date);
    return sheet;
}
