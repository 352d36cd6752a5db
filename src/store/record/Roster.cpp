/*
 * Turns names that were typed, pasted or imported into roster students, and writes a confirmed
 * roster into a record document. An entry is the key under which a student's comment, 学号, 性别 and
 * official name are stored. Entries must differ from one another ignoring Latin case, be usable as
 * keys and hold no blank. A repeated name gets a labelled entry such as 王浩(2), and its official
 * name keeps 王浩 for display. applied checks the confirmed list, moves each renamed student's data
 * to the new entry, rewrites comment name prefixes and sets each section.
 */
#include "store/record/Roster.h"

#include "store/VelmoraError.h"
#include "store/format/IniDocument.h"
#include "store/format/RosterImport.h"
#include "store/record/Comment.h"
#include "store/record/NameList.h"
#include "store/record/RecordFile.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <tuple>

namespace {

// Every separator ends a piece, so adjacent separators give an empty piece and an empty text gives
// one empty piece: "a  b" splits into "a", "", "b". Callers skip the empty ones.
QList<QStringView> piecesBetween(QStringView text, QStringView separators)
{
    QList<QStringView> pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || separators.contains(text[i])) {
            pieces.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

bool isDigitsOnly(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

// "王浩(2)", "王浩(20240343)" or "王浩（大）" for the name 王浩.
bool isLabelled(QStringView entry, QStringView name)
{
    static const QString opening = QStringLiteral("(（");
    static const QString closing = QStringLiteral(")）");
    // The entry must be longer than the name plus both brackets, so "王浩()" with nothing inside is
    // not labelled. Each bracket may be ASCII or full-width, independently.
    return !name.isEmpty() && entry.size() > name.size() + 2 && entry.startsWith(name) &&
           opening.contains(entry[name.size()]) && closing.contains(entry.back());
}

bool isListed(const QStringList& listed, QStringView name)
{
    return std::any_of(listed.cbegin(), listed.cend(),
                       [&](const QString& entry) { return NameList::sameName(entry, name); });
}

} // namespace

namespace Roster {

NameBoxNames fromNameBox(QStringView text)
{
    NameBoxNames result;
    // A line break means spreadsheet rows, read as a tab-separated table. A tab with no line break
    // means one copied row. Otherwise blanks separate the names.
    const bool pastedRows = text.contains(u'\n') || text.contains(u'\r');
    result.pasted = pastedRows || text.contains(u'\t');
    if (!result.pasted) {
        for (const QStringView piece : piecesBetween(text, u" ")) {
            if (!piece.isEmpty())
                result.students.append({piece.toString(), {}, {}});
        }
    } else if (!pastedRows) {
        // A row of cells copied across: every cell is a name.
        for (const QStringView cell : piecesBetween(text, u"\t")) {
            if (const QStringView name = RosterImport::trimmed(cell); !name.isEmpty())
                result.students.append({name.toString(), {}, {}});
        }
    } else {
        const RosterImport::Result table = RosterImport::fromTable(RosterImport::csvTable(text, u'\t'));
        result.students = table.students;
        result.unreadRows = table.unreadRows;
    }
    return result;
}

bool hasInnerBlanks(QStringView name)
{
    return std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.isSpace(); });
}

Students withoutInnerBlanks(Students students)
{
    for (Student& student : students)
        student.name.removeIf([](QChar c) { return c.isSpace(); });
    return students;
}

KeyCheck checkKeys(const QStringList& names)
{
    KeyCheck check;
    for (const QString& name : names)
        (IniDocument::isUsableKey(name) ? check.usable : check.refused).append(name);
    return check;
}

QString distinctEntry(const QString& name, const QString& number, const QStringList& listed)
{
    // Tries the name, then name(学号), then name(2), name(3) and so on, each compared ignoring case.
    // If 王浩 and 王浩(2) are taken and there is no 学号, the result is 王浩(3).
    if (!isListed(listed, name))
        return name;
    if (!number.isEmpty()) {
        const QString withNumber = QStringLiteral("%1(%2)").arg(name, number);
        if (!isListed(listed, withNumber))
            return withNumber;
    }
    for (int n = 2;; ++n) {
        const QString numbered = QStringLiteral("%1(%2)").arg(name).arg(n);
        if (!isListed(listed, numbered))
            return numbered;
    }
}

QStringList repeatedNames(const QStringList& listed, const Students& incoming)
{
    // seen starts with the roster, so an incoming name already on it counts as repeated on its
    // first appearance. Each repeated name is reported once.
    QStringList seen = listed;
    QStringList repeated;
    for (const Student& student : incoming) {
        if (isListed(seen, student.name)) {
            if (!isListed(repeated, student.name))
                repeated.append(student.name);
        } else {
            seen.append(student.name);
        }
    }
    return repeated;
}

Students withDistinctEntries(const QStringList& listed, const Students& incoming, bool keepRepeats)
{
    QStringList taken = listed;
    Students ready;
    // taken grows with each accepted student. Two incoming 王浩 on a roster without one therefore
    // become 王浩, then 王浩(学号) or 王浩(2).
    for (Student student : incoming) {
        if (isListed(taken, student.name)) {
            if (!keepRepeats)
                continue;
            student = withEntry(student, distinctEntry(student.name, student.number, taken));
        }
        taken.append(student.name);
        ready.append(student);
    }
    return ready;
}

QStringList entries(const Students& students)
{
    QStringList names;
    for (const Student& student : students)
        names.append(student.name);
    return names;
}

Student withEntry(Student student, const QString& entry)
{
    const QString shown = student.shownName();
    // officialName becomes the current shown name only when the new entry is that name plus a
    // bracketed label; any other entry clears it.
    student.officialName = isLabelled(entry, shown) ? shown : QString();
    student.name = entry;
    return student;
}

Student settled(Student student)
{
    // An official name survives only for a student with a 学号 whose entry labels that name.
    if (student.number.isEmpty() || !isLabelled(student.name, student.officialName))
        student.officialName.clear();
    return student;
}

QStringList listLabels(const Students& students)
{
    QHash<QString, int> sharing;
    for (const Student& student : students)
        ++sharing[NameList::foldName(student.shownName())];
    QStringList labels;
    for (const Student& student : students) {
        const QString name = student.shownName();
        // A shown name held by more than one student, ignoring Latin case, gets the 学号 after a
        // blank so the list can tell them apart. A student without a 学号 keeps the bare name.
        labels.append(sharing.value(NameList::foldName(name)) > 1 && !student.number.isEmpty()
                          ? QStringLiteral("%1 %2").arg(name, student.number)
                          : name);
    }
    return labels;
}

QHash<QString, QString> officialNamesByEntry(const Students& students)
{
    QHash<QString, QString> names;
    for (const Student& student : students) {
        // Keys are folded so that a lookup by entry ignores Latin case, like every other name
        // comparison here.
        if (!student.officialName.isEmpty())
            names.insert(NameList::foldName(student.name), student.officialName);
    }
    return names;
}

QString entryProblem(const QString& entry, const QStringList& others)
{
    if (entry.isEmpty())
        return QStringLiteral("姓名不能为空");
    // The roster is split on blanks, so such an entry would come back as two names.
    if (entry.contains(u' '))
        return QStringLiteral("“%1”含有空格，会在下次启动时变成两个学生").arg(entry);
    if (!IniDocument::isUsableKey(entry))
        return QStringLiteral("“%1”不能作为姓名：姓名不能含有“=”或换行，也不能以“[”开头").arg(entry);
    if (isListed(others, entry))
        return QStringLiteral("名单中已经有“%1”，同名的学生需要不同的名称").arg(entry);
    return {};
}

QList<NumberClash> numberClashes(const Students& listed, const Students& incoming)
{
    // The first holder of a 学号 is kept: roster students first, then incoming ones in order. An
    // incoming student is a clash only when the 学号 is held under a different name.
    QHash<QString, QString> holders;
    for (const Student& student : listed) {
        if (!student.number.isEmpty())
            holders.insert(student.number, student.name);
    }
    QList<NumberClash> clashes;
    for (const Student& student : incoming) {
        if (student.number.isEmpty())
            continue;
        const auto holder = holders.constFind(student.number);
        if (holder == holders.cend())
            holders.insert(student.number, student.name);
        else if (!NameList::sameName(*holder, student.name))
            clashes.append({student, *holder});
    }
    return clashes;
}

const QStringList kSampleNames = {QStringLiteral("林晓雨"), QStringLiteral("陈思远"),
                                  QStringLiteral("王子涵"), QStringLiteral("赵一诺"),
                                  QStringLiteral("周可欣"), QStringLiteral("刘浩然")};

bool isUntouchedSample(const IniDocument& record)
{
    // The roster must be exactly the six sample names, in this order.
    if (NameList::split(record.value(RecordFile::kRosterSection, RecordFile::kRosterKey)) != kSampleNames)
        return false;
    // Showing a student stores the name prefix alone: that is no comment written.
    const QStringList comments = record.values(RecordFile::kCommentSection, kSampleNames);
    for (qsizetype i = 0; i < comments.size(); ++i) {
        // A comment that holds only the sample name's prefix and blanks counts as not written.
        if (!RosterImport::trimmed(Comment::body(kSampleNames[i], comments[i])).isEmpty())
            return false;
    }
    for (const QString& section : {RecordFile::kNumberSection, RecordFile::kGenderSection}) {
        const QStringList values = record.values(section, kSampleNames);
        if (std::any_of(values.cbegin(), values.cend(),
                        [](const QString& value) { return !value.isEmpty(); }))
            return false;
    }
    for (int set = 1; set <= 9; ++set) { // the nine student sets
        if (!record.value(RecordFile::kSetSection, QString::number(set)).isEmpty())
            return false;
    }
    return true;
}

Students sortedByNumber(Students students)
{
    // Digits compare as numbers ("9" before "10", "007" as 7); other 学号 as text after them.
    const auto key = [](const QString& number) {
        QStringView digits(number);
        while (digits.size() > 1 && digits.front() == u'0')
            digits = digits.sliced(1);
        // The key is (not all digits, digit count without leading zeros, number without leading
        // zeros). "9" gives (false,1,"9") and sorts before "10" with (false,2,"10"). "007" ties
        // with "7". "A3" gives (true,0,"A3") and follows every all-digit number.
        return std::tuple(!isDigitsOnly(number), isDigitsOnly(number) ? digits.size() : 0, digits);
    };
    std::stable_sort(students.begin(), students.end(), [&](const Student& a, const Student& b) {
        // Students without a 学号 go after all others. stable_sort keeps their order, and the order
        // of equal keys, as it was.
        if (a.number.isEmpty() || b.number.isEmpty())
            return !a.number.isEmpty() && b.number.isEmpty();
        return key(a.number) < key(b.number);
    });
    return students;
}

Students details(const IniDocument& record, const QStringList& names)
{
    const QStringList numbers = record.values(RecordFile::kNumberSection, names);
    const QStringList genders = record.values(RecordFile::kGenderSection, names);
    const QStringList officialNames = record.values(RecordFile::kOfficialNameSection, names);
    Students students;
    for (qsizetype i = 0; i < names.size(); ++i)
        students.append(settled({names[i], numbers[i], genders[i], officialNames[i]}));
    return students;
}

Students stored(const IniDocument& record)
{
    return details(record, NameList::split(record.value(RecordFile::kRosterSection, RecordFile::kRosterKey)));
}

IniDocument applied(IniDocument record, const Students& confirmed, const QList<Rename>& renames)
{
    // Both checks throw before anything is set. Since record is a copy taken by value, a refused
    // roster changes nothing.
    if (confirmed.size() > NameList::kMaxNames) {
        throw VelmoraError(QStringLiteral("名单共有 %1 个姓名，超过了 %2 个的上限，没有保存。"
                                          "请删去多余的姓名后再确认")
                               .arg(confirmed.size())
                               .arg(NameList::kMaxNames));
    }
    // With an empty roster, repeatedNames reports entries that appear twice among the confirmed
    // students, ignoring Latin case.
    if (const QStringList twice = repeatedNames({}, confirmed); !twice.isEmpty()) {
        throw VelmoraError(QStringLiteral("名单中“%1”出现了不止一次，没有保存。同名的学生需要不同的名称，"
                                          "请双击其中一个改名后再确认")
                               .arg(twice.first()));
    }
    Students students;
    for (const Student& student : confirmed)
        students.append(settled(student));
    const QStringList names = entries(students);
    // before holds what is already stored under the new entries. It tells a value being cleared
    // apart from one that was never set.
    const Students before = details(record, names);
    QHash<QString, QString> shownNow;
    for (const Student& student : students)
        shownNow.insert(NameList::foldName(student.name), student.shownName());

    // A renamed entry is left empty unless another rename moves a student onto it.
    QSet<QString> targets;
    // Targets are folded, so a rename onto an entry that differs only in case still counts as one.
    for (const Rename& rename : renames)
        targets.insert(NameList::foldName(rename.to));
    QList<IniDocument::Entry> comments;
    QList<IniDocument::Entry> numberEntries;
    QList<IniDocument::Entry> genderEntries;
    QList<IniDocument::Entry> nameEntries;
    for (const Rename& rename : renames) {
        const QString from = NameList::foldName(rename.from);
        const QString comment = record.value(RecordFile::kCommentSection, rename.from);
        const Student old = details(record, {rename.from}).front();
        // The old entry is not cleared when another rename writes to it. In a swap A→B and B→A,
        // clearing would wipe out data that has just moved there.
        if (!targets.contains(from)) {
            if (!comment.isEmpty())
                comments.append({rename.from, QString()});
            if (!old.number.isEmpty())
                numberEntries.append({rename.from, QString()});
            if (!old.gender.isEmpty())
                genderEntries.append({rename.from, QString()});
            if (!record.value(RecordFile::kOfficialNameSection, rename.from).isEmpty())
                nameEntries.append({rename.from, QString()});
        }
        if (!comment.isEmpty()) {
            // The body is cut after the old shown name's prefix and joined to the prefix of the
            // new shown name, so the moved comment names the student as now shown.
            const QString shown = shownNow.value(NameList::foldName(rename.to), rename.to);
            comments.append(
                {rename.to, Comment::namePrefix(shown) + Comment::body(old.shownName(), comment).toString()});
        }
    }
    // A student's 学号, 性别 and name are written when known or when they replace a stored one; a class
    // without any leaves the file as it was.
    for (qsizetype i = 0; i < students.size(); ++i) {
        const Student& student = students[i];
        // A value is written when it is either set now or stored before. A 学号 that was removed
        // therefore overwrites the stored one, while a class with none adds no keys.
        if (!student.number.isEmpty() || !before[i].number.isEmpty())
            numberEntries.append({student.name, student.number});
        if (!student.gender.isEmpty() || !before[i].gender.isEmpty())
            genderEntries.append({student.name, student.gender});
        if (!student.officialName.isEmpty() ||
            !record.value(RecordFile::kOfficialNameSection, student.name).isEmpty())
            nameEntries.append({student.name, student.officialName});
        // A student who keeps the entry but is now shown by another name: the comment's prefix follows.
        const QString shownBefore = before[i].shownName();
        const QString comment = record.value(RecordFile::kCommentSection, student.name);
        // Rename targets are skipped because their comment was already rebuilt above. A comment
        // that does not begin with the old prefix is left as written.
        if (shownBefore != student.shownName() && !targets.contains(NameList::foldName(student.name)) &&
            comment.startsWith(Comment::namePrefix(shownBefore)))
            comments.append({student.name, Comment::namePrefix(student.shownName()) +
                                               Comment::body(shownBefore, comment).toString()});
    }
    // Sections without entries are left alone.
    record.setValues(RecordFile::kRosterSection, {{RecordFile::kRosterKey, NameList::joinRoster(names)}});
    // Every change is made on the returned copy; the document passed in is not changed.
    record.setValues(RecordFile::kCommentSection, comments);
    record.setValues(RecordFile::kNumberSection, numberEntries);
    record.setValues(RecordFile::kGenderSection, genderEntries);
    record.setValues(RecordFile::kOfficialNameSection, nameEntries);
    return record;
}

} // namespace Roster
