/*
 * Keeps roster rows that are not yet confirmed in a tab-separated file beside the record file.
 * save writes one line per row under a header, pending reads the rows back and compares them with
 * the stored roster, and remove deletes the file. pending is also where a draft that matches the
 * stored roster stops being a draft: the file is deleted and the caller gets nothing. So a caller
 * only ever sees rows that differ. Before that comparison the rows pass through students() and
 * Roster::settled, so they are judged in the same form as the stored students.
 */
#include "store/record/RosterDraft.h"

#include "store/folder/AtomicFile.h"
#include "store/format/TextCodec.h"
#include "store/format/WholeFile.h"
#include "store/library/CommentLibraries.h"
#include "store/record/Roster.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

// Drafts written before the 学籍姓名 column read as before.
const QString kOlderHeader = QStringLiteral("学号\t姓名\t性别\t原名");
// Lines equal to either header are skipped on reading. A line from an older draft has only four
// fields, so fields.value(4) yields an empty official name.
const QString kHeader = kOlderHeader + QStringLiteral("\t学籍姓名");

// A tab or line break typed into a cell would split the line; a blank keeps the text readable.
QString field(QString text)
{
    // A cell typed as "三\n班" is written as "三 班". Each row then stays on one line, and its five
    // fields stay in column order.
    return text.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
}

} // namespace

RosterDraft RosterDraft::inDirectory(const QString& dataDir)
{
    return RosterDraft(QDir(dataDir).filePath(kFileName));
}

void RosterDraft::save(const Rows& rows) const
{
    // The current header is always written, so a saved draft carries the 学籍姓名 column even when
    // every officialName is empty.
    QStringList lines{kHeader};
    for (const Row& row : rows) {
        lines.append(QStringList{field(row.student.number), field(row.student.name),
                                 field(row.student.gender), field(row.shownAs),
                                 field(row.student.officialName)}
                         .join(u'\t'));
    }
    AtomicFile::save(m_path, LibraryFormat::serialize(lines));
}

std::optional<RosterDraft::Rows> RosterDraft::pending(const Students& stored) const
{
    QString reason;
    const std::optional<QByteArray> bytes = WholeFile::tryRead(m_path, &reason);
    if (!bytes)
        return std::nullopt;
    // The empty entry of an empty roster is nobody.
    Students storedStudents = stored;
    storedStudents.removeIf([](const Student& student) { return student.name.isEmpty(); });
    // A 原名 is kept only when it equals a stored entry exactly, because QStringList::contains is
    // case-sensitive by default. An entry renamed or removed since then leaves shownAs empty, and
    // the row is offered as an added student.
    QStringList storedEntries;
    for (const Student& student : storedStudents)
        storedEntries.append(student.name);
    Rows rows;
    for (const QString& line : LibraryFormat::split(TextCodec::decodeDetected(*bytes).text)) {
        if (line == kHeader || line == kOlderHeader)
            continue;
        const QStringList fields = line.split(u'\t');
        // Rows without a name are dropped. Fields that a short line lacks come back empty from
        // value(), so a line missing its trailing tabs still reads.
        const QString name = fields.value(1).trimmed();
        if (name.isEmpty())
            continue;
        const QString shownAs = fields.value(3).trimmed();
        // Fields 0, 1, 2 and 4 fill number, name, gender and official name, and field 3 gives
        // shownAs, the same column order that save writes.
        rows.append({{name, fields.value(0).trimmed(), fields.value(2).trimmed(), fields.value(4).trimmed()},
                     storedEntries.contains(shownAs) ? shownAs : QString()});
    }
    Students drafted = students(rows);
    std::transform(drafted.begin(), drafted.end(), drafted.begin(), Roster::settled);
    // Student equality compares all four fields in list order. A draft that only reorders the
    // roster therefore still counts as a change and is offered.
    if (drafted == storedStudents) {
        remove();
        return std::nullopt;
    }
    return rows;
}

void RosterDraft::remove() const
{
    QFile::remove(m_path);
}

Students RosterDraft::students(const Rows& rows)
{
    Students students;
    for (const Row& row : rows)
        students.append(row.student);
    return students;
}
