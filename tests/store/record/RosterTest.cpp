/*
 * Tests Roster's static helpers and storing a roster through ClassFolder into the GBK record file.
 * They cover splitting the name box, keys the file cannot hold, distinct entries for same-name
 * students, and renames moving comments, 学号, gender and notes. They also cover sorting by 学号, 学号
 * clashes, the untouched sample class and the 学籍姓名 section. File tests work in their own
 * QTemporaryDir. They check the parsed IniDocument and the raw bytes, so sections older readers
 * know stay as they were.
 */
#include "support/TestSupport.h"

#include "engine/ClassFolder.h"
#include "store/VelmoraError.h"
#include "store/format/IniDocument.h"
#include "store/record/NameList.h"
#include "store/record/RecordFile.h"
#include "store/record/Roster.h"
#include "store/record/StudentNotes.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds students that carry only a name, with 学号 and gender left empty.
Students named(const QStringList& names)
{
    Students students;
    for (const QString& name : names)
        students.append({name, {}, {}});
    return students;
}

} // namespace

namespace {

// The roster as the roster dialog stores it, through the class.
void store(const RecordFile& record, const Students& students, const QList<Roster::Rename>& renames = {})
{
    // Storing goes through the ClassFolder of the record's directory, the same path the dialog
    // takes, so notes beside the record follow renames too.
    ClassFolder(QFileInfo(record.path()).absolutePath()).storeRoster(students, renames);
}

} // namespace

TEST(Roster, nameBoxSplitsTypedTextAtAsciiBlanksAndPastedTextAtCells)
{
    struct Case
    {
        QString text;
        Students students;
        bool pasted;
    };
    // Typed text splits only at ASCII blanks: U+3000 and commas stay inside a name. Text with tabs
    // or line breaks counts as pasted: each cell is trimmed, empty cells are dropped and an inner
    // blank stays. For the three-column case, the test expects each row read as 学号, 姓名, 性别. A
    // header row names the columns, so 姓名 first then 学号 still maps correctly.
    const Case cases[] = {
        {QStringLiteral("  张三  李四 "), named({QStringLiteral("张三"), QStringLiteral("李四")}), false},
        {QStringLiteral("张三\u3000李四 Tom,Li"),
         named({QStringLiteral("张三\u3000李四"), QStringLiteral("Tom,Li")}), false},
        {QStringLiteral("   "), {}, false},
        // A column copied from a spreadsheet: one cell per line, the last line ending too.
        {QStringLiteral("张三\r\n 李四 \r\n\r\n欧阳　娜娜\r\n"),
         named({QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("欧阳　娜娜")}), true},
        // A row of cells, and a cell with a blank inside that stays one name.
        {QStringLiteral("张三\t张 三\t\t王五"),
         named({QStringLiteral("张三"), QStringLiteral("张 三"), QStringLiteral("王五")}), true},
        // Three columns copied from a spreadsheet: 学号, 姓名, 性别 of each student, never nine names.
        {QStringLiteral("20230101\t王浩\t男\r\n20230102\t李娜\t女\r\n007\t张 伟\t\r\n"),
         {{QStringLiteral("王浩"), QStringLiteral("20230101"), QStringLiteral("男")},
          {QStringLiteral("李娜"), QStringLiteral("20230102"), QStringLiteral("女")},
          {QStringLiteral("张 伟"), QStringLiteral("007"), QString()}},
         true},
        // Two columns with their header, names first.
        {QStringLiteral("姓名\t学号\n王浩\t1\n李娜\t2\n"),
         {{QStringLiteral("王浩"), QStringLiteral("1"), QString()},
          {QStringLiteral("李娜"), QStringLiteral("2"), QString()}},
         true},
    };
    for (const Case& c : cases) {
        const Roster::NameBoxNames input = Roster::fromNameBox(c.text);
        EXPECT_EQ(input.students, c.students) << c.text.toStdString();
        EXPECT_EQ(input.pasted, c.pasted) << c.text.toStdString();
    }
    // The second row has a 学号 but no name. Its row number goes to `unreadRows`, and the two named
    // rows are still taken.
    const Roster::NameBoxNames gap = Roster::fromNameBox(QStringLiteral("1\t王浩\n2\t\n3\t李娜"));
    EXPECT_EQ(gap.unreadRows, QList<int>{2}) << "a row without a name is named, the rest is taken";
    EXPECT_EQ(gap.students.size(), 2);
}

TEST(Roster, innerBlanksAreFoundAndRemoved)
{
    // An ASCII space or U+3000 between characters counts as an inner blank; a middle dot does not.
    EXPECT_TRUE(Roster::hasInnerBlanks(QStringLiteral("张 三")));
    EXPECT_TRUE(Roster::hasInnerBlanks(QStringLiteral("欧阳\u3000娜娜")));
    EXPECT_FALSE(Roster::hasInnerBlanks(QStringLiteral("Tom·Li")));
    // A run mixing U+3000 and an ASCII space is removed entirely, and names without blanks pass
    // unchanged.
    EXPECT_EQ(Roster::withoutInnerBlanks(named(
                  {QStringLiteral("张 三"), QStringLiteral("欧阳\u3000 娜娜"), QStringLiteral("王五")})),
              named({QStringLiteral("张三"), QStringLiteral("欧阳娜娜"), QStringLiteral("王五")}));
}

TEST(Roster, namesTheRecordFileCannotKeyAreSetApart)
{
    // An `=` or a name wrapped in square brackets is refused, but brackets after other text are
    // accepted. Both lists keep the input order.
    const Roster::KeyCheck check = Roster::checkKeys(
        {QStringLiteral("张三"), QStringLiteral("a=b"), QStringLiteral("[李四]"), QStringLiteral("王五[1]")});
    EXPECT_EQ(check.usable, (QStringList{QStringLiteral("张三"), QStringLiteral("王五[1]")}));
    EXPECT_EQ(check.refused, (QStringList{QStringLiteral("a=b"), QStringLiteral("[李四]")}));
}

TEST(Roster, storeWritesNameListTextAndRefusesMoreThanEveryReaderTakes)
{
    QTemporaryDir dir;
    const RecordFile record = RecordFile::inDirectory(dir.path());
    // Entries are joined by single ASCII spaces; the trailing U+3000 of 李娜 stays part of her
    // entry.
    store(record, named({QStringLiteral("张三"), QStringLiteral("李四\u3000"), QStringLiteral("Tom")}));
    EXPECT_EQ(record.read(RecordFile::kRosterSection, RecordFile::kRosterKey),
              QStringLiteral("张三 李四\u3000 Tom"));

    QStringList tooMany;
    // The loop runs kMaxNames + 1 times: one name more than the limit, which storing must refuse.
    for (int i = 0; i <= NameList::kMaxNames; ++i)
        tooMany.append(QStringLiteral("学生%1").arg(i));
    const QByteArray before = TestSupport::readFile(record.path());
    EXPECT_THROW(store(record, named(tooMany)), VelmoraError);
    // Tom and TOM are refused as one entry listed twice, so entries compare case-insensitively.
    EXPECT_THROW(store(record, named({QStringLiteral("Tom"), QStringLiteral("TOM")})), VelmoraError)
        << "one entry twice";
    // Both refused stores must leave the file byte-for-byte unchanged.
    EXPECT_EQ(TestSupport::readFile(record.path()), before);
    tooMany.removeLast();
    store(record, named(tooMany));
    EXPECT_EQ(NameList::split(record.read(RecordFile::kRosterSection, RecordFile::kRosterKey)), tooMany);

    // An empty roster still writes the section with an empty value.
    store(record, {});
    EXPECT_EQ(TestSupport::fromGbk(TestSupport::readFile(record.path())), QStringLiteral("[md]\r\nmd=\r\n"));
}

TEST(Roster, numbersAndGendersLiveInTheirOwnSectionsAndTheRosterReadsAsBefore)
{
    QTemporaryDir dir;
    const RecordFile record = RecordFile::inDirectory(dir.path());
    // An older file with comments (py), a set (xs) and settings. The trailing blank after 李娜 in xs
    // reads back trimmed.
    const QByteArray old =
        TestSupport::gbk(QStringLiteral("[md]\r\nmd=王浩 李娜 Tom\r\n[py]\r\n王浩=王浩：好学生\r\n"
                                        "[xs]\r\n1=李娜 \r\n[setup]\r\nteacher=张老师\r\n"));
    TestSupport::writeFile(record.path(), old);
    const Students students = {{QStringLiteral("王浩"), QStringLiteral("20230101"), QStringLiteral("男")},
                               {QStringLiteral("李娜"), QStringLiteral("20230102"), QStringLiteral("女")},
                               {QStringLiteral("Tom"), QString(), QString()}};
    store(record, students);

    // Read by the old rules, the file holds the same roster, comments, sets and settings.
    const IniDocument stored = record.load();
    EXPECT_EQ(NameList::split(stored.value(QStringLiteral("md"), QStringLiteral("md"))),
              (QStringList{QStringLiteral("王浩"), QStringLiteral("李娜"), QStringLiteral("Tom")}));
    EXPECT_EQ(stored.value(QStringLiteral("py"), QStringLiteral("王浩")), QStringLiteral("王浩：好学生"));
    EXPECT_EQ(stored.value(QStringLiteral("xs"), QStringLiteral("1")), QStringLiteral("李娜"));
    EXPECT_EQ(stored.value(QStringLiteral("setup"), QStringLiteral("teacher")), QStringLiteral("张老师"));
    // New sections are appended, so the old bytes are kept as the file's prefix.
    EXPECT_TRUE(TestSupport::readFile(record.path()).startsWith(old)) << "the old lines stay as they were";
    // Only students with a 学号 or gender get a line in xh or xb; Tom gets none.
    EXPECT_TRUE(TestSupport::fromGbk(TestSupport::readFile(record.path()))
                    .endsWith(QStringLiteral("[xh]\r\n王浩=20230101\r\n李娜=20230102\r\n"
                                             "[xb]\r\n王浩=男\r\n李娜=女\r\n")));
    // `details` returns students in the order asked, under the names passed in, with the stored 学号
    // and gender.
    EXPECT_EQ(
        Roster::details(stored, {QStringLiteral("王浩"), QStringLiteral("tom"), QStringLiteral("李娜")}),
        (Students{students[0], {QStringLiteral("tom"), {}, {}}, students[1]}));

    // A 学号 taken away is stored empty; a class without any adds no section.
    store(record, {{QStringLiteral("王浩"), QString(), QStringLiteral("男")}});
    // Storing 王浩 without a 学号 makes `details` read his 学号 back as empty.
    EXPECT_EQ(Roster::details(record.load(), {QStringLiteral("王浩")}),
              (Students{{QStringLiteral("王浩"), QString(), QStringLiteral("男")}}));
    QTemporaryDir plain;
    const RecordFile plainRecord = RecordFile::inDirectory(plain.path());
    // Without any 学号 or gender, the file holds only the md section.
    store(plainRecord, named({QStringLiteral("王浩")}));
    EXPECT_EQ(TestSupport::fromGbk(TestSupport::readFile(plainRecord.path())),
              QStringLiteral("[md]\r\nmd=王浩\r\n"));
}

TEST(Roster, studentsOfTheSameNameGetEntriesOfTheirOwn)
{
    const QStringList listed = {QStringLiteral("王浩"), QStringLiteral("王浩(2)"), QStringLiteral("Tom")};
    struct Case
    {
        QString name;
        QString number;
        QString entry;
    };
    // An unused name is kept as is. A name already listed gets its 学号 in brackets, or else the
    // first free counter: (2) is taken, so (3). TOM collides with Tom regardless of case.
    const Case cases[] = {
        {QStringLiteral("李娜"), QString(), QStringLiteral("李娜")},
        {QStringLiteral("王浩"), QStringLiteral("20230107"), QStringLiteral("王浩(20230107)")},
        {QStringLiteral("王浩"), QString(), QStringLiteral("王浩(3)")},
        {QStringLiteral("TOM"), QString(), QStringLiteral("TOM(2)")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Roster::distinctEntry(c.name, c.number, listed), c.entry) << c.name.toStdString();

    const Students incoming = {{QStringLiteral("王浩"), QStringLiteral("7"), {}},
                               {QStringLiteral("李娜"), {}, {}},
                               {QStringLiteral("李娜"), {}, {}},
                               {QStringLiteral("tom"), {}, {}}};
    // Each name is reported once when it matches a listed entry or repeats within `incoming`.
    EXPECT_EQ(Roster::repeatedNames(listed, incoming),
              (QStringList{QStringLiteral("王浩"), QStringLiteral("李娜"), QStringLiteral("tom")}));
    // With `true`, every clash gets a distinct entry: 王浩 takes his 学号, the second 李娜 and tom take
    // counters. The first 李娜 keeps her name.
    EXPECT_EQ(Roster::entries(Roster::withDistinctEntries(listed, incoming, true)),
              (QStringList{QStringLiteral("王浩(7)"), QStringLiteral("李娜"), QStringLiteral("李娜(2)"),
                           QStringLiteral("tom(2)")}));
    // With `false`, clashing students are dropped: only the first 李娜 remains.
    EXPECT_EQ(Roster::withDistinctEntries(listed, incoming, false), Students{incoming[1]});

    struct Problem
    {
        QString entry;
        bool refused;
    };
    // An entry is refused when it is already listed (in any case), holds an inner ASCII blank,
    // holds `=`, or is empty. A bracketed 学号 and a trailing U+3000 are accepted.
    const Problem problems[] = {{QStringLiteral("王浩"), true},
                                {QStringLiteral("tom"), true},
                                {QStringLiteral("王 浩"), true},
                                {QStringLiteral("a=b"), true},
                                {QString(), true},
                                {QStringLiteral("王浩(20230107)"), false},
                                {QStringLiteral("王浩\u3000"), false}};
    for (const Problem& p : problems)
        EXPECT_EQ(!Roster::entryProblem(p.entry, listed).isEmpty(), p.refused) << p.entry.toStdString();
}

TEST(Roster, aRenamedStudentTakesCommentNumberAndGenderAlong)
{
    QTemporaryDir dir;
    const RecordFile record = RecordFile::inDirectory(dir.path());
    TestSupport::writeFile(
        record.path(), TestSupport::gbk(QStringLiteral("[md]\r\nmd=王浩 李娜\r\n[py]\r\n王浩=王浩：好学生\r\n"
                                                       "李娜=认真\r\n[xh]\r\n王浩=7\r\n")));
    // Each rename maps an old entry to its new one. The comment moves to the new key and its name
    // prefix is rewritten; 王浩's 学号 moves too.
    store(record, {{QStringLiteral("王浩(7)"), QStringLiteral("7"), {}}, {QStringLiteral("娜娜"), {}, {}}},
          {{QStringLiteral("王浩"), QStringLiteral("王浩(7)")},
           {QStringLiteral("李娜"), QStringLiteral("娜娜")}});
    const IniDocument stored = record.load();
    EXPECT_EQ(stored.value(RecordFile::kCommentSection, QStringLiteral("王浩(7)")),
              QStringLiteral("王浩(7)：好学生"));
    EXPECT_EQ(stored.value(RecordFile::kCommentSection, QStringLiteral("娜娜")),
              QStringLiteral("娜娜：认真"));
    EXPECT_TRUE(stored.value(RecordFile::kCommentSection, QStringLiteral("王浩")).isEmpty());
    EXPECT_TRUE(stored.value(RecordFile::kNumberSection, QStringLiteral("王浩")).isEmpty());
    EXPECT_EQ(stored.value(RecordFile::kNumberSection, QStringLiteral("王浩(7)")), QStringLiteral("7"));

    // Two students trading names keep their own comments.
    store(record, named({QStringLiteral("娜娜"), QStringLiteral("王浩(7)")}),
          {{QStringLiteral("王浩(7)"), QStringLiteral("娜娜")},
           {QStringLiteral("娜娜"), QStringLiteral("王浩(7)")}});
    const IniDocument traded = record.load();
    EXPECT_EQ(traded.value(RecordFile::kCommentSection, QStringLiteral("娜娜")),
              QStringLiteral("娜娜：好学生"));
    EXPECT_EQ(traded.value(RecordFile::kCommentSection, QStringLiteral("王浩(7)")),
              QStringLiteral("王浩(7)：认真"));
}

TEST(Roster, aRenamedStudentsNotesFollowAndOthersStayAsWritten)
{
    QTemporaryDir dir;
    const RecordFile record = RecordFile::inDirectory(dir.path());
    TestSupport::writeFile(record.path(), TestSupport::gbk(QStringLiteral("[md]\r\nmd=王浩 李娜\r\n")));
    // Notes live in their own file in the same directory, reached here only through `store`.
    const StudentNotes notes = StudentNotes::inDirectory(dir.path());
    notes.add(QStringLiteral("王浩"), {QDate(2026, 10, 20), QStringLiteral("运动会800米第二名"), true});
    notes.add(QStringLiteral("李娜"), {QDate(2026, 11, 2), QStringLiteral("合唱比赛领唱"), false});

    store(record, named({QStringLiteral("王浩然"), QStringLiteral("李娜")}),
          {{QStringLiteral("王浩"), QStringLiteral("王浩然")}});
    EXPECT_TRUE(notes.notesOf(QStringLiteral("王浩")).isEmpty());
    EXPECT_EQ(notes.notesOf(QStringLiteral("王浩然")),
              (QList<Note>{{QDate(2026, 10, 20), QStringLiteral("运动会800米第二名"), true}}));
    // The highlight moves with the rename and no longer lists under 王浩.
    EXPECT_EQ(notes.highlightsByName().keys(), QStringList{QStringLiteral("王浩然")});

    // Removing a student from the roster is no rename: the notes stay for a student who comes back.
    const QByteArray before = TestSupport::readFile(notes.path());
    // 李娜 is left out with no rename, so the notes file must not change at all.
    store(record, named({QStringLiteral("王浩然")}));
    EXPECT_EQ(TestSupport::readFile(notes.path()), before);
}

TEST(Roster, sortingByNumberTakesDigitsAsNumbersAndPutsStudentsWithoutOneLast)
{
    const Students students = {
        {QStringLiteral("甲"), QStringLiteral("10"), {}},  {QStringLiteral("乙"), {}, {}},
        {QStringLiteral("丙"), QStringLiteral("9"), {}},   {QStringLiteral("丁"), QStringLiteral("A3"), {}},
        {QStringLiteral("戊"), QStringLiteral("007"), {}}, {QStringLiteral("己"), {}, {}}};
    // Digit-only 学号 compare as numbers: 007 (7), then 9, then 10. A3 comes after them. Students
    // without a 学号 go last in their input order, 乙 before 己.
    EXPECT_EQ(Roster::entries(Roster::sortedByNumber(students)),
              (QStringList{QStringLiteral("戊"), QStringLiteral("丙"), QStringLiteral("甲"),
                           QStringLiteral("丁"), QStringLiteral("乙"), QStringLiteral("己")}));
}

TEST(Roster, aNumberAnotherStudentHasIsAClashButTheSameStudentAgainIsNot)
{
    const Students listed = {{QStringLiteral("郑伟"), QStringLiteral("20239999"), {}},
                             {QStringLiteral("Tom"), QStringLiteral("7"), {}},
                             {QStringLiteral("谢强"), {}, {}}};
    const Students incoming = {{QStringLiteral("张三"), QStringLiteral("20239999"), {}},
                               {QStringLiteral("TOM"), QStringLiteral("7"), {}},
                               {QStringLiteral("谢强"), {}, {}},
                               {QStringLiteral("李四"), QStringLiteral("8"), {}},
                               {QStringLiteral("王五"), QStringLiteral("8"), {}}};
    // 张三 takes 郑伟's 学号, so he clashes. TOM with Tom's 学号 is treated as the same student, not a
    // clash. 谢强 has no 学号. 王五 repeats 李四's 8 within `incoming`, so 李四, listed first, is the
    // holder.
    const QList<Roster::NumberClash> clashes = Roster::numberClashes(listed, incoming);
    ASSERT_EQ(clashes.size(), 2);
    EXPECT_EQ(clashes[0].incoming.name, QStringLiteral("张三"));
    EXPECT_EQ(clashes[0].holder, QStringLiteral("郑伟"));
    EXPECT_EQ(clashes[1].incoming.name, QStringLiteral("王五"));
    EXPECT_EQ(clashes[1].holder, QStringLiteral("李四"));
}

TEST(Roster, theSampleClassIsUntouchedUntilSomethingIsWrittenForIt)
{
    const QString sample = QStringLiteral("[md]\r\nmd=%1\r\n").arg(Roster::kSampleNames.join(u' '));
    // A file holding just the md line of kSampleNames counts as the untouched sample.
    EXPECT_TRUE(Roster::isUntouchedSample(IniDocument(TestSupport::gbk(sample))));
    EXPECT_TRUE(Roster::isUntouchedSample(
        IniDocument(TestSupport::gbk(sample + QStringLiteral("[py]\r\n林晓雨=林晓雨：\r\n")))))
        << "the name prefix a shown student gets is no comment";
    // A real comment, a 学号, a gender or an xs entry each make the sample class count as touched.
    for (const QString& more :
         {QStringLiteral("[py]\r\n林晓雨=林晓雨：热爱劳动\r\n"), QStringLiteral("[xh]\r\n陈思远=1\r\n"),
          QStringLiteral("[xb]\r\n周可欣=女\r\n"), QStringLiteral("[xs]\r\n3=刘浩然\r\n")})
        EXPECT_FALSE(Roster::isUntouchedSample(IniDocument(TestSupport::gbk(sample + more))))
            << more.toStdString();
    // A file whose only md list differs from the sample names is not the sample.
    EXPECT_FALSE(Roster::isUntouchedSample(
        IniDocument(TestSupport::gbk(QStringLiteral("[md]\r\nmd=林晓雨 陈思远 王子涵 赵一诺 周可欣\r\n")))));
}

TEST(Roster, aSecondStudentOfOneNameKeepsTheSchoolsNameBesideTheEntryAndRoundTrips)
{
    QTemporaryDir dir;
    const RecordFile record = RecordFile::inDirectory(dir.path());
    // An older file: the entry is the name, as it always was.
    TestSupport::writeFile(record.path(),
                           TestSupport::gbk(QStringLiteral("[md]\r\nmd=王浩 王浩(20240343)\r\n[xh]\r\n"
                                                           "王浩=20240301\r\n王浩(20240343)=20240343\r\n")));
    // In an older file without the xm section, the entry itself is the shown name.
    EXPECT_EQ(Roster::stored(record.load()).at(1).shownName(), QStringLiteral("王浩(20240343)"));

    // The incoming list is empty, so only clashes within the import count. The second 王浩 gets
    // entry 王浩(20240343) and keeps 王浩 as 学籍姓名.
    const Students imported = Roster::withDistinctEntries(
        {},
        {{QStringLiteral("王浩"), QStringLiteral("20240301"), QStringLiteral("男")},
         {QStringLiteral("李娜"), QStringLiteral("20240302"), QStringLiteral("女")},
         {QStringLiteral("王浩"), QStringLiteral("20240343"), QStringLiteral("男")}},
        true);
    store(record, imported);
    const Students stored = Roster::stored(record.load());
    EXPECT_EQ(stored, imported);
    EXPECT_EQ(stored[2].name, QStringLiteral("王浩(20240343)"));
    EXPECT_EQ(stored[2].shownName(), QStringLiteral("王浩"));
    // Students who share a shown name are labelled with their 学号; 李娜 is unique and shows her name
    // alone.
    EXPECT_EQ(Roster::listLabels(stored),
              (QStringList{QStringLiteral("王浩 20240301"), QStringLiteral("李娜"),
                           QStringLiteral("王浩 20240343")}));
    // Read by the older rules the roster, comments and 学号 mean what they meant; the name has a
    // section of its own, written only where it differs from the entry.
    EXPECT_EQ(record.read(RecordFile::kRosterSection, RecordFile::kRosterKey),
              QStringLiteral("王浩 李娜 王浩(20240343)"));
    // Only the entry whose shown name differs gets an xm line; the first 王浩 gets none.
    EXPECT_TRUE(TestSupport::fromGbk(TestSupport::readFile(record.path()))
                    .endsWith(QStringLiteral("[xm]\r\n王浩(20240343)=王浩\r\n")));
}

TEST(Roster, theSchoolsNameIsKeptOnlyWhileTheNumberTellsSameNameStudentsApart)
{
    struct Case
    {
        QString entry;
        QString officialName;
        QString number;
        QString shown;
    };
    // The 学籍姓名 is shown only while there is a 学号 and the entry is that name followed by a
    // non-empty bracketed tag (ASCII or full-width). Without a 学号, after a rename to another name,
    // or with empty brackets, the entry is shown.
    const Case cases[] = {
        {QStringLiteral("王浩(20240343)"), QStringLiteral("王浩"), QStringLiteral("20240343"),
         QStringLiteral("王浩")},
        {QStringLiteral("王浩(2)"), QStringLiteral("王浩"), QStringLiteral("20240343"),
         QStringLiteral("王浩")},
        {QStringLiteral("王浩（大）"), QStringLiteral("王浩"), QStringLiteral("7"), QStringLiteral("王浩")},
        // Typed by hand without 学号: the entry stays the name, as before.
        {QStringLiteral("王浩(2)"), QStringLiteral("王浩"), QString(), QStringLiteral("王浩(2)")},
        // Renamed to another name.
        {QStringLiteral("王皓"), QStringLiteral("王浩"), QStringLiteral("7"), QStringLiteral("王皓")},
        {QStringLiteral("王浩()"), QStringLiteral("王浩"), QStringLiteral("7"), QStringLiteral("王浩()")},
    };
    for (const Case& c : cases) {
        // Fields are given in Student's order: entry, 学号, gender, 学籍姓名.
        EXPECT_EQ(Roster::settled({c.entry, c.number, {}, c.officialName}).shownName(), c.shown)
            << c.entry.toStdString();
    }
}

TEST(Roster, aCommentsNamePrefixFollowsTheNameTheStudentIsShownBy)
{
    QTemporaryDir dir;
    const RecordFile record = RecordFile::inDirectory(dir.path());
    const Student second{
        QStringLiteral("王浩(20240343)"), QStringLiteral("20240343"), {}, QStringLiteral("王浩")};
    store(record, {{QStringLiteral("王浩"), QStringLiteral("20240301"), {}}, second});
    // The comment starts with the shown name 王浩, not the entry.
    record.write(RecordFile::kCommentSection, second.name, QStringLiteral("王浩：乐于助人"));

    // Renamed in the roster dialog to a name of his own: the comment and the name go along.
    Student renamed = Roster::withEntry(second, QStringLiteral("王皓"));
    store(record, {{QStringLiteral("王浩"), QStringLiteral("20240301"), {}}, renamed},
          {{second.name, renamed.name}});
    IniDocument stored = record.load();
    EXPECT_EQ(stored.value(RecordFile::kCommentSection, QStringLiteral("王皓")),
              QStringLiteral("王皓：乐于助人"));
    // 王皓 is a name of its own, so no xm line is left under either entry.
    EXPECT_TRUE(stored.value(RecordFile::kOfficialNameSection, second.name).isEmpty());
    EXPECT_TRUE(stored.value(RecordFile::kOfficialNameSection, QStringLiteral("王皓")).isEmpty());

    // Back under a same-name label, and then the 学号 taken away: the entry is the name again.
    renamed = Roster::withEntry(Roster::stored(stored)[1], QStringLiteral("王浩(二)"));
    store(record, {{QStringLiteral("王浩"), QStringLiteral("20240301"), {}}, renamed},
          {{QStringLiteral("王皓"), renamed.name}});
    EXPECT_EQ(record.read(RecordFile::kCommentSection, QStringLiteral("王浩(二)")),
              QStringLiteral("王浩(二)：乐于助人"))
        << "no label of 王皓: the entry is the name";
    // With a 学籍姓名 and a 学号 again, the shown name, and so the comment prefix, turns back into 王浩.
    renamed.officialName = QStringLiteral("王浩");
    store(record, {{QStringLiteral("王浩"), QStringLiteral("20240301"), {}}, renamed});
    EXPECT_EQ(record.read(RecordFile::kCommentSection, QStringLiteral("王浩(二)")),
              QStringLiteral("王浩：乐于助人"));
    // Taking the 学号 away drops the 学籍姓名. The prefix returns to the entry and the xm line is
    // removed.
    renamed.number.clear();
    store(record, {{QStringLiteral("王浩"), QStringLiteral("20240301"), {}}, renamed});
    stored = record.load();
    EXPECT_EQ(stored.value(RecordFile::kCommentSection, QStringLiteral("王浩(二)")),
              QStringLiteral("王浩(二)：乐于助人"));
    EXPECT_TRUE(stored.value(RecordFile::kOfficialNameSection, QStringLiteral("王浩(二)")).isEmpty());
}
