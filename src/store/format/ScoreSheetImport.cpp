/*
 * Reads an exam's score sheet against a class's students. fromFile reads the file through
 * RosterImport's reader and table builder, so it accepts the same formats and size limit.
 * fromTable finds a header row naming the student and the subjects, matches each later row to a
 * student by 学号 and then by name, and parses one score per subject, an absent mark becoming no
 * score. Rows matching no student go to notInClass and students without a row to notInSheet, which
 * leftOutMessage turns into one notice; a repeated student, a bad score or no match at all throws
 * instead.
 */
#include "store/format/ScoreSheetImport.h"

#include "store/VelmoraError.h"

#include <QFileInfo>
#include <QHash>

#include <new>
#include <optional>

namespace {

using RosterImport::Cell;
using RosterImport::Table;

// Subjects as exam systems head them; a header holding one of these (语文(150), 数学成绩) is that
// subject's column. The longer names come first, so that 道德与法治 is not taken for 道法.
const QStringList kSubjects = {
    QStringLiteral("道德与法治"), QStringLiteral("思想品德"), QStringLiteral("信息技术"),
    QStringLiteral("通用技术"),   QStringLiteral("语文"),     QStringLiteral("数学"),
    QStringLiteral("英语"),       QStringLiteral("物理"),     QStringLiteral("化学"),
    QStringLiteral("生物"),       QStringLiteral("政治"),     QStringLiteral("历史"),
    QStringLiteral("地理"),       QStringLiteral("科学"),     QStringLiteral("音乐"),
    QStringLiteral("美术"),       QStringLiteral("体育"),     QStringLiteral("日语"),
    QStringLiteral("俄语")};
// Short headers, and the subject a comment names for them.
const QList<std::pair<QString, QString>> kSubjectAbbreviations = {
    {QStringLiteral("道法"), QStringLiteral("道德与法治")},
    {QStringLiteral("思品"), QStringLiteral("思想品德")},
    {QStringLiteral("外语"), QStringLiteral("英语")}};

// Columns Velmora works out itself or that are no one subject's score.
bool isPassedOver(const QString& header)
{
    // A header naming a total, rank, grade, average or sum is skipped even when it also names a
    // subject, such as 语文排名.
    for (const char* word :
         {"总分", "排名", "名次", "排序", "等级", "赋分", "平均", "均分", "合计", "小计"}) {
        if (header.contains(QString::fromUtf8(word)))
            return true;
    }
    return false;
}

std::optional<QString> subjectOf(const QString& header)
{
    // Exclusions are checked first, then full names in kSubjects order, then abbreviations, so
    // 数学成绩 gives 数学 and 道法 gives 道德与法治.
    if (isPassedOver(header))
        return std::nullopt;
    for (const QString& subject : kSubjects) {
        if (header.contains(subject))
            return subject;
    }
    for (const auto& [abbreviation, subject] : kSubjectAbbreviations) {
        if (header.contains(abbreviation))
            return subject;
    }
    return std::nullopt;
}

QString cellText(const QList<Cell>& row, int column)
{
    // A column of -1 (not found) or past the row's end reads as empty.
    return column >= 0 && column < row.size() ? RosterImport::trimmed(row[column].text).toString()
                                              : QString();
}

QString compact(QString text)
{
    return text.remove(u' ').remove(u'\u3000');
}

// -1 marks a column the header lacks; subjects keep the header's left-to-right order.
struct Columns
{
    int headerRow = -1;
    int name = -1;
    int number = -1;
    QList<std::pair<int, QString>> subjects; // column, subject
};

// The header is the first of the top rows that names the student and at least one subject.
std::optional<Columns> findColumns(const Table& table)
{
    // Headers are compared after compact, so "姓 名" still names the name column.
    constexpr int kRowsSearched = 10;
    for (int row = 0; row < std::min<int>(kRowsSearched, table.rows.size()); ++row) {
        Columns columns;
        columns.headerRow = row;
        for (int column = 0; column < table.rows[row].size(); ++column) {
            const QString header = compact(cellText(table.rows[row], column));
            if (header == u"姓名" || header == u"名字" || header == u"学生姓名" || header == u"学生") {
                columns.name = column;
            } else if (header == u"学号" || header == u"学籍号" || header == u"编号") {
                columns.number = column;
            } else if (const std::optional<QString> subject = subjectOf(header)) {
                // A later column for a subject already seen is ignored; e.g. 数学 then 数学(卷二) keep
                // only the first.
                const bool repeated =
                    std::any_of(columns.subjects.cbegin(), columns.subjects.cend(),
                                [&](const auto& known) { return known.second == *subject; });
                if (!repeated)
                    columns.subjects.append({column, *subject});
            }
        }
        if ((columns.name >= 0 || columns.number >= 0) && !columns.subjects.isEmpty())
            return columns;
    }
    return std::nullopt;
}

// The empty string is among the marks, so a blank score is an absence rather than an error; the
// cell is compacted before matching.
bool isAbsent(const QString& text)
{
    static const QStringList marks{QString(),
                                   QStringLiteral("缺考"),
                                   QStringLiteral("缺"),
                                   QStringLiteral("缺席"),
                                   QStringLiteral("免考"),
                                   QStringLiteral("免修"),
                                   QStringLiteral("/"),
                                   QStringLiteral("-"),
                                   QStringLiteral("—"),
                                   QStringLiteral("——"),
                                   QStringLiteral("－")};
    return marks.contains(compact(text));
}

// The class's students by 学号 and by name; a name two students share maps to both.
struct ClassIndex
{
    QHash<QString, QString> byNumber;
    QHash<QString, QStringList> byName;

    explicit ClassIndex(const Students& students)
    {
        for (const Student& student : students) {
            if (!student.number.isEmpty())
                byNumber.insert(student.number, student.name);
            // The sheet writes the school's name, which two students of the class may share.
            byName[student.shownName()].append(student.name);
        }
    }
};

} // namespace

namespace ScoreSheetImport {

Result fromTable(const Table& table, const Students& students, const QString& examName)
{
    const std::optional<Columns> columns = findColumns(table);
    if (!columns) {
        throw VelmoraError(
            QStringLiteral("找不到表头：成绩表要有“姓名”或“学号”一列，和“语文”“数学”等科目的列"));
    }
    const ClassIndex index(students);
    Result result;
    result.exam.name = examName;
    for (const auto& [column, subject] : columns->subjects)
        result.exam.subjects.append(subject);

    QHash<QString, int> rowOf; // the sheet's row of each matched student, counted from 1
    // Rows start below the header, and row + 1 is the sheet's row as a spreadsheet counts it.
    for (int row = columns->headerRow + 1; row < table.rows.size(); ++row) {
        const QList<Cell>& cells = table.rows[row];
        const QString name = compact(cellText(cells, columns->name));
        const QString number = cellText(cells, columns->number);
        // A row with neither name nor 学号, such as a blank row, is skipped without a report.
        if (name.isEmpty() && number.isEmpty())
            continue;
        // The 学号 is tried first; the name serves only when the number is empty or unknown, and a
        // shared name is refused unless the number settles it.
        QString student = index.byNumber.value(number);
        if (student.isEmpty()) {
            const QStringList named = index.byName.value(name);
            if (named.size() > 1) {
                result.notInClass.append(QStringLiteral("%1（本班有同名学生，要有学号才能对上）").arg(name));
                continue;
            }
            // value(0) gives the empty string when no student has the name.
            student = named.value(0);
        }
        if (student.isEmpty()) {
            result.notInClass.append(name.isEmpty() ? number : name);
            continue;
        }
        // A student met twice throws, naming both sheet rows, e.g. rows 3 and 17.
        if (rowOf.contains(student)) {
            throw VelmoraError(QStringLiteral("第 %1 行和第 %2 行是同一个学生“%3”")
                                   .arg(rowOf.value(student))
                                   .arg(row + 1)
                                   .arg(student));
        }
        rowOf.insert(student, row + 1);
        QList<std::optional<double>> scores;
        for (const auto& [column, subject] : columns->subjects) {
            const QString text = cellText(cells, column);
            // An absence keeps its place as nullopt, so scores stay aligned with exam.subjects.
            if (isAbsent(text)) {
                scores.append(std::nullopt);
                continue;
            }
            bool ok = false;
            const double score = text.toDouble(&ok);
            if (!ok || score < 0 || score > 1000) {
                throw VelmoraError(
                    QStringLiteral("第 %1 行“%2”一栏不是分数：“%3”").arg(row + 1).arg(subject, text));
            }
            scores.append(score);
        }
        result.exam.scores.insert(student, scores);
    }
    // A sheet where nothing matched, such as another class's, is refused rather than imported
    // empty.
    if (result.exam.scores.isEmpty())
        throw VelmoraError(QStringLiteral("里没有一个学生对得上本班名单（按学号或姓名）"));
    // Students without scores are listed in roster order.
    for (const Student& student : students) {
        if (!result.exam.scores.contains(student.name))
            result.notInSheet.append(student.name);
    }
    return result;
}

Result fromFile(const QString& path, const Students& students, const QString& examName)
{
    const QString fileName = QFileInfo(path).fileName();
    // readListFile runs outside the try, so its read error reaches the caller without the
    // "没有导入任何成绩" wrapping.
    const QByteArray bytes = RosterImport::readListFile(path);
    try {
        if (bytes.size() > RosterImport::kMaxFileBytes) {
            throw VelmoraError(
                QStringLiteral("超过 %1 MB，不像成绩表").arg(RosterImport::kMaxFileBytes / (1024 * 1024)));
        }
        return fromTable(RosterImport::tableFromBytes(bytes, RosterImport::fileKindOf(path)), students,
                         examName);
    } catch (const VelmoraError& error) {
        throw VelmoraError(QStringLiteral("“%1”%2。没有导入任何成绩").arg(fileName, error.message()));
    } catch (const std::bad_alloc&) {
        throw VelmoraError(
            QStringLiteral("“%1”读取时内存不足，没有导入任何成绩。请关闭其他程序后再试").arg(fileName));
    }
}

QString leftOutMessage(const Result& result)
{
    // Empty when both lists are empty; otherwise the parts join with a semicolon and line break,
    // and a last line says the other scores were imported.
    QStringList parts;
    if (!result.notInClass.isEmpty()) {
        parts.append(QStringLiteral("成绩表里有 %1 人不在本班名单上：%2")
                         .arg(result.notInClass.size())
                         .arg(result.notInClass.join(QStringLiteral("、"))));
    }
    if (!result.notInSheet.isEmpty()) {
        parts.append(QStringLiteral("本班有 %1 人在成绩表里没有成绩：%2")
                         .arg(result.notInSheet.size())
                         .arg(result.notInSheet.join(QStringLiteral("、"))));
    }
    if (parts.isEmpty())
        return {};
    return parts.join(QStringLiteral("；\n")) + QStringLiteral("。\n其余学生的成绩已导入。");
}

} // namespace ScoreSheetImport
