/*
 * Builds the CommentSheet that the output formats read, and answers questions about it. gather
 * reads the record file once, pairs each chosen roster entry with its stored comment and roster
 * details, normalises line breaks and heads the signature. The other methods derive headings,
 * bodies and closing lines from those fields, and read or store the 学号 choice in the record file's
 * setup section.
 */
#include "output/CommentSheet.h"

#include "store/record/Comment.h"
#include "store/record/RecordFile.h"
#include "store/record/Roster.h"

#include <algorithm>

namespace {

const QString kSignatureTitle = QStringLiteral("班主任");
const QString kSignatureHeading = kSignatureTitle + QStringLiteral("：");
const QString kNumbersKey = QStringLiteral("shuchu.xuehao");

} // namespace

QString CommentSheet::Student::heading() const
{
    // The heading is whatever precedes the body, so the name prefix and the body rejoin to the
    // whole comment.
    const QString prefix = comment.first(comment.size() - body().size());
    return studentNumber.isEmpty() ? prefix : studentNumber + u' ' + prefix;
}

QStringView CommentSheet::Student::body() const
{
    return Comment::body(name, comment);
}

QString CommentSheet::Student::text() const
{
    return heading() + body().toString();
}

void CommentSheet::leaveOutNumbers()
{
    for (Student& student : students)
        student.studentNumber.clear();
}

bool CommentSheet::numbersWanted(const RecordFile& recordFile)
{
    // Only the stored value "0" turns numbers off; any other value reads as wanted.
    return recordFile.read(RecordFile::kSetupSection, kNumbersKey) != u"0";
}

void CommentSheet::storeNumbersWanted(const RecordFile& recordFile, bool wanted)
{
    recordFile.write(RecordFile::kSetupSection, kNumbersKey, wanted ? u"1" : u"0");
}

bool CommentSheet::hasStudentNumbers() const
{
    return std::any_of(students.cbegin(), students.cend(),
                       [](const Student& student) { return !student.studentNumber.isEmpty(); });
}

QStringList CommentSheet::closingLines() const
{
    QStringList lines;
    // The signature comes before the date, and empty ones are skipped, so zero to two lines
    // result.
    for (const QString& line : {signatureLine, date}) {
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

CommentSheet CommentSheet::gather(const RecordFile& recordFile, const QStringList& names,
                                  const std::optional<QString>& signature, const std::optional<QString>& date)
{
    QStringList chosen = names;
    // Empty names are dropped before reading, so stored and students below are both read for one
    // list and share the index i.
    chosen.removeAll(QString());
    const IniDocument record = recordFile.load();
    const QStringList stored = record.values(RecordFile::kCommentSection, chosen);
    const Students students = Roster::details(record, chosen);
    CommentSheet sheet;
    sheet.students.reserve(chosen.size());
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        QString comment = stored[i];
        // "\r\n" becomes "\n" first, then any lone "\r"; the reverse order would turn "\r\n" into
        // two breaks.
        comment.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        const QString name = students[i].shownName();
        sheet.students.append({name, Comment::displayText(name, comment), students[i].number});
    }
    if (signature) {
        // "班主任：李老师" typed whole must not come out as "班主任：班主任：李老师".
        sheet.signatureLine =
            signature->startsWith(kSignatureTitle) ? *signature : kSignatureHeading + *signature;
    }
    // A missing date becomes empty, which closingLines then leaves out.
    sheet.date = date.value_or(QString());
    return sheet;
}
