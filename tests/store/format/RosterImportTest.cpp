/*
 * Checks RosterImport, which turns a CSV, tab-separated text, a plain list of names, or an .xlsx
 * or .xls workbook into students with an optional number and gender. A file it cannot take is
 * refused whole, with a Chinese message naming the file and the reason. The helpers make hostile
 * workbooks from fixtures: an .xlsx re-zipped with one merged range repeated, and an .xls whose
 * sheet size record is enlarged. Those files are also imported in a child process under limits on
 * processor time and address space, to show they end quickly and within memory.
 */
#include "support/TestSupport.h"

#include "store/VelmoraError.h"
#include "store/format/RosterImport.h"
#include "store/format/StoredZip.h"
#include "store/format/ZipReader.h"
#include "store/record/NameList.h"

#include <QBuffer>
#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

using RosterImport::FileKind;

namespace {

// The merged-cells fixture with the one merged range repeated `copies` times: a small file that a
// reader keeping every covered row would take minutes and gigabytes over.
QByteArray withRepeatedMergedRange(const QString& workbook, int copies)
{
    // Every member is read back (up to 1 MiB each) and stored again in a new zip. Only sheet1.xml
    // changes: its single merged range becomes `copies` copies.
    const QByteArray bytes = TestSupport::readFile(workbook);
    const ZipReader archive(bytes, QString());
    StoredZip repeated;
    for (const QString& name : archive.names()) {
        QByteArray member = *archive.member(name, 1 << 20, QString());
        if (name == u"xl/worksheets/sheet1.xml") {
            const QByteArray range = "<mergeCell ref=\"B3:B4\"/>";
            member.replace(range, range.repeated(copies));
        }
        repeated.add(name, member);
    }
    return repeated.finish();
}

// The LibreOffice .xls fixture with its first sheet's size record claiming a full sheet: FreeXL would
// set aside 16 bytes for each of its 16 million cells.
QByteArray xlsClaimingAFullSheet(const QString& workbook)
{
    QByteArray bytes = TestSupport::readFile(workbook);
    const QByteArray dimension("\x00\x02\x0e\x00", 4);
    const qsizetype at = bytes.indexOf(dimension);
    EXPECT_GE(at, 0);
    // The 14 bytes after the 4-byte marker are replaced by 14 others, so the file keeps its length
    // and layout.
    bytes.replace(at + 4, 14,
                  QByteArray::fromHex("00000000"
                                      "00000100"
                                      "0000"
                                      "0001"
                                      "0000"));
    return bytes;
}

QString fixture(const char* name)
{
    // ROSTER_FIXTURES is the fixtures folder, given to the test by the build.
    return QDir(QStringLiteral(ROSTER_FIXTURES)).filePath(QString::fromLatin1(name));
}

Student student(const char16_t* name, const char16_t* number = u"", const char16_t* gender = u"")
{
    // Student holds name, number and gender; number and gender default to empty, as for a plain
    // list of names.
    return {QString::fromUtf16(name), QString::fromUtf16(number), QString::fromUtf16(gender)};
}

// The message of the refusal, or a failure when the bytes were taken.
QString refusal(QByteArrayView bytes, FileKind kind)
{
    try {
        RosterImport::fromBytes(bytes, kind, QStringLiteral("名单"));
    } catch (const VelmoraError& error) {
        return error.message();
    }
    ADD_FAILURE() << "taken";
    return {};
}

} // namespace

TEST(RosterImport, schoolListFilesGiveEachStudentWithNumberAndGender)
{
    struct Case
    {
        const char* file;
        Students students;
        QList<int> unreadRows;
    };
    // unreadRows lists the rows that were skipped, counted as rows of the file. The CSV's row 6 is
    // the row without a name.
    const Case cases[] = {
        // Quoted cells with a comma, a line break (Alt+Enter) and doubled quotes; a row without a name.
        {"roster.csv",
         {student(u"王浩", u"20230101", u"男"), student(u"李,娜", u"20230102", u"女"),
          student(u"王\n五", u"20230103", u"男"), student(u"欧阳\"娜娜\"", u"20230104", u"女")},
         {6}},
        // Excel's "文本文件(制表符分隔)" without a header: digits are the 学号, 男/女 the 性别.
        {"roster.tsv.txt",
         {student(u"王浩", u"20230101", u"男"), student(u"李娜", u"20230102", u"女"),
          student(u"迪丽努尔·艾力", u"20230103", u"女")},
         {}},
        // A title row above the header, numbers as 学号, one 学号 typed as text, a formula's value, two
        // students of the same name (the roster dialog gives them entries of their own).
        {"roster-xlsxwriter.xlsx",
         {student(u"王浩", u"20230101", u"男"), student(u"李娜", u"20230102", u"女"),
          student(u"迪丽努尔·艾力", u"20230103", u"女"), student(u"王浩", u"20230104", u"男"),
          student(u"欧阳娜娜", u"20230105", u"女"), student(u"张伟", u"20230107")},
         {8}},
        {"roster-libreoffice.xlsx",
         {student(u"王浩", u"20230101", u"男"), student(u"李娜", u"20230102", u"女"),
          student(u"迪丽努尔·艾力", u"20230103", u"女")},
         {}},
        // The first list saved by LibreOffice in the old format (.xls): the same students, rules alike.
        {"roster-libreoffice.xls",
         {student(u"王浩", u"20230101", u"男"), student(u"李娜", u"20230102", u"女"),
          student(u"迪丽努尔·艾力", u"20230103", u"女"), student(u"王浩", u"20230104", u"男"),
          student(u"欧阳娜娜", u"20230105", u"女"), student(u"张伟", u"20230107")},
         {8}},
    };
    for (const Case& c : cases) {
        const RosterImport::Result result = RosterImport::fromFile(fixture(c.file));
        EXPECT_EQ(result.students, c.students) << c.file;
        EXPECT_EQ(result.unreadRows, c.unreadRows) << c.file;
    }
}

TEST(RosterImport, aListOfNamesKeepsEveryLineWholeInEveryCommonEncoding)
{
    // The header 姓名 is dropped, as are the blank and whitespace-only lines. Ideographic spaces at
    // the ends are trimmed and the control character is removed, while a comma stays inside a name
    // when the kind is Lines.
    const QString text = QStringLiteral("姓名\r\n张三\r\n\r\n  \t\r\n\u3000李四\u3000\r\n王 五\x01\n赵六,男");
    const Students expected = {student(u"张三"), student(u"李四"), student(u"王 五"), student(u"赵六,男")};
    // UTF-16LE with its byte-order mark; the refusal test below shows that UTF-16 without a mark
    // is not taken.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QList<std::pair<const char*, QByteArray>> files = {
        {"GBK", TestSupport::gbk(text)},
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16LE", utf16.encode(text)},
    };
    for (const auto& [encoding, bytes] : files)
        EXPECT_EQ(RosterImport::fromBytes(bytes, FileKind::Lines, QStringLiteral("a.txt")).students, expected)
            << encoding;
    // These GBK bytes also decode as UTF-8, yet must come out as the GBK names.
    EXPECT_EQ(RosterImport::fromBytes(TestSupport::gbk(QStringLiteral("郑伟\r\n谢强\r\n")), FileKind::Lines,
                                      QStringLiteral("a.txt"))
                  .students,
              (Students{student(u"郑伟"), student(u"谢强")}))
        << "GBK names whose bytes are also valid UTF-8";
}

TEST(RosterImport, namesOnOneLineAreSplitAsATeacherTypesThem)
{
    // 、，and the ideographic space separate names. Blanks sometimes separate and sometimes stay
    // inside a name, as the expected list shows line by line.
    const QString text = QStringLiteral("郑伟 谢强  肖雪\r\n王  五\r\n欧阳 娜娜\r\n赵六、钱七，孙八 周九\r\n"
                                        "欧阳娜娜\u3000迪丽努尔·艾力\u3000张伟\r\n");
    const Students expected = {student(u"郑伟"),          student(u"谢强"),      student(u"肖雪"),
                               student(u"王  五"),        student(u"欧阳 娜娜"), student(u"赵六"),
                               student(u"钱七"),          student(u"孙八 周九"), student(u"欧阳娜娜"),
                               student(u"迪丽努尔·艾力"), student(u"张伟")};
    EXPECT_EQ(
        RosterImport::fromBytes(TestSupport::gbk(text), FileKind::Lines, QStringLiteral("a.txt")).students,
        expected);
    EXPECT_EQ(RosterImport::fromBytes(TestSupport::gbk(QStringLiteral("郑伟\t谢强\t肖雪\r\n")),
                                      FileKind::Lines, QStringLiteral("a.txt"))
                  .students,
              (Students{student(u"郑伟"), student(u"谢强"), student(u"肖雪")}))
        << "a single line with tabs is a row of names";
    EXPECT_TRUE(refusal(TestSupport::gbk(QStringLiteral("郑伟 谢强\r\n\r\n#DIV/0!\r\n")), FileKind::Lines)
                    .contains(QStringLiteral("姓名列第 3 行是公式的错误值")))
        << "rows are the file's lines";
}

TEST(RosterImport, filesThatAreNoClassListAreRefusedWholeWithTheirNameAndTheReason)
{
    QString longCell(10000, u'字');
    QString thousandAndOne = QStringLiteral("学号,姓名\r\n");
    // i runs from 0 to kMaxNames inclusive, one student more than the limit, which the message
    // reports as 1001.
    for (int i = 0; i <= NameList::kMaxNames; ++i)
        thousandAndOne += QStringLiteral("%1,学生%1\r\n").arg(i);
    QStringEncoder utf16be(QStringConverter::Utf16BE);
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000001000000010806000000");
    struct Case
    {
        const char* what;
        QByteArray bytes;
        FileKind kind;
        QString says;
    };
    // Each case gives the input, the kind it is read as, and a part of the message it must
    // produce. Row numbers count the file's rows, header included: 学号 7 appears on rows 2 and 4.
    const Case cases[] = {
        {"a picture", png, FileKind::Lines, QStringLiteral("不是文本文件")},
        {"UTF-16 without its mark", utf16be.encode(QStringLiteral("张三\r\n李四\r\n")), FileKind::Lines,
         QStringLiteral("不是文本文件")},
        {"a picture named .xlsx", png, FileKind::Workbook, QStringLiteral("不是 Excel 工作簿")},
        {"a workbook cut short", TestSupport::readFile(fixture("roster-libreoffice.xlsx")).chopped(100),
         FileKind::Workbook, QStringLiteral("不是 Excel 工作簿")},
        {"an empty workbook", TestSupport::readFile(fixture("roster-empty.xlsx")), FileKind::Workbook,
         QStringLiteral("第一个工作表是空的")},
        {"dates as numbers", TestSupport::readFile(fixture("roster-dates.xlsx")), FileKind::Workbook,
         QStringLiteral("学号列第 3 行是日期")},
        {"merged cells", TestSupport::readFile(fixture("roster-merged.xlsx")), FileKind::Workbook,
         QStringLiteral("第 3、4 行有合并的单元格")},
        {"more merged ranges than a list has rows",
         withRepeatedMergedRange(fixture("roster-merged.xlsx"), 5001), FileKind::Workbook,
         QStringLiteral("有超过 5000 处合并的单元格，不像班级名单")},
        {"no name column", TestSupport::gbk(QStringLiteral("学号,性别\r\n1,男\r\n")), FileKind::Csv,
         QStringLiteral("找不到姓名列")},
        {"digits only", TestSupport::gbk(QStringLiteral("1\r\n2\r\n")), FileKind::Lines,
         QStringLiteral("找不到姓名列")},
        {"an empty file", QByteArray(), FileKind::Lines, QStringLiteral("找不到姓名列")},
        {"a 10,000-character cell", TestSupport::gbk(QStringLiteral("王浩\r\n") + longCell), FileKind::Lines,
         QStringLiteral("第 2 行有一个 10000 个字的单元格")},
        {"more than a roster holds", TestSupport::gbk(thousandAndOne), FileKind::Csv,
         QStringLiteral("有 1001 个学生，超过了一个班级名单 1000 人的上限")},
        {"a number twice", TestSupport::gbk(QStringLiteral("学号,姓名\r\n7,王浩\r\n8,李娜\r\n7,张伟\r\n")),
         FileKind::Csv, QStringLiteral("学号“7”出现了两次（第 2 行和第 4 行）")},
        {"a large file", QByteArray(RosterImport::kMaxFileBytes + 1, 'a'), FileKind::Lines,
         QStringLiteral("超过 2 MB")},
        {"formula errors as names",
         TestSupport::gbk(QStringLiteral("学号,姓名\r\n1,王浩\r\n2,#DIV/0!\r\n3,#N/A\r\n")), FileKind::Csv,
         QStringLiteral("姓名列第 3、4 行是公式的错误值")},
        {"a 19-digit number as 学号", TestSupport::readFile(fixture("roster-long-numbers.xlsx")),
         FileKind::Workbook,
         QStringLiteral("学号列第 3 行的数字已经丢了位数。学号超过 15 位时请在 Excel 中设为文本后重新导出")},
        {"the same in the old format", TestSupport::readFile(fixture("roster-long-numbers.xls")),
         FileKind::Workbook, QStringLiteral("学号列第 3 行的数字已经丢了位数")},
        {"a 学号 shown in scientific form",
         TestSupport::gbk(QStringLiteral("学号,姓名\r\n1.10105E+18,王浩\r\n")), FileKind::Csv,
         QStringLiteral("学号列第 2 行的数字已经丢了位数")},
        {"merged cells in the old format", TestSupport::readFile(fixture("roster-merged.xls")),
         FileKind::Workbook, QStringLiteral("第 3、4 行有合并的单元格")},
        {"an old-format workbook cut short",
         TestSupport::readFile(fixture("roster-libreoffice.xls")).first(3000), FileKind::Workbook,
         QStringLiteral("不是 Excel 97-2003 工作簿（.xls）")},
        {"an old-format sheet claiming millions of cells",
         xlsClaimingAFullSheet(fixture("roster-libreoffice.xls")), FileKind::Workbook,
         QStringLiteral("工作表太大，不像班级名单")},
        {"a text file named .xls", TestSupport::gbk(QStringLiteral("王浩\r\n")), FileKind::Workbook,
         QStringLiteral("不是 Excel 工作簿（.xlsx 或 .xls）")},
        {"a spreadsheet format not read", TestSupport::readFile(fixture("roster-libreoffice.xlsx")),
         FileKind::Foreign,
         QStringLiteral("请在 WPS 或 Excel 中打开它，“另存为” Excel 工作簿（.xlsx 或 .xls）后再导入")},
    };
    // Every refusal must start with the quoted name given to fromBytes and end by saying no name
    // was imported, whatever the reason.
    for (const Case& c : cases) {
        const QString message = refusal(c.bytes, c.kind);
        EXPECT_TRUE(message.startsWith(QStringLiteral("“名单”"))) << c.what << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(c.says)) << c.what << ": " << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral("没有导入任何姓名"))) << c.what;
    }
}

// In a child process: the import of `bytes` held to 2 s of processor time and 200 MB more address
// space than the child starts with. Ends with 0 when the import finished or was refused; a hang ends
// by SIGXCPU, and an allocation beyond the cap says "内存不足".
[[noreturn]] void importWithinTwoSecondsAnd200MB(const QByteArray& bytes)
{
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const rlim_t addressSpace = rlim_t(pages) * sysconf(_SC_PAGESIZE) + 200 * 1024 * 1024;
    const rlimit memory{addressSpace, addressSpace};
    const rlimit time{2, 2};
    setrlimit(RLIMIT_AS, &memory);
    setrlimit(RLIMIT_CPU, &time);
    try {
        RosterImport::fromBytes(bytes, FileKind::Workbook, QStringLiteral("名单"));
    } catch (const VelmoraError& error) {
        if (error.message().contains(QStringLiteral("内存不足")))
            std::_Exit(2);
    }
    std::_Exit(0);
}

TEST(RosterImport, hostileWorkbooksEndWithinTwoSecondsAnd200MB)
{
    // All three files are under kMaxFileBytes, so they get past the size check and reach the
    // parsing. The ordinary class list shows the limits leave room for a real import.
    const QList<std::pair<const char*, QByteArray>> files = {
        {"2 MB of merged ranges", withRepeatedMergedRange(fixture("roster-merged.xlsx"), 80000)},
        {"an old-format sheet claiming millions of cells",
         xlsClaimingAFullSheet(fixture("roster-libreoffice.xls"))},
        {"a class list in the old format", TestSupport::readFile(fixture("roster-libreoffice.xls"))},
    };
    for (const auto& [what, bytes] : files) {
        ASSERT_LE(bytes.size(), RosterImport::kMaxFileBytes) << what;
        // The empty pattern accepts any output, so only the exit code decides.
        EXPECT_EXIT(importWithinTwoSecondsAnd200MB(bytes), testing::ExitedWithCode(0), "") << what;
    }
}

TEST(RosterImport, aLargeFileIsRefusedAfterReadingNoMoreThanTheLimit)
{
    // The device holds eight times the limit. Reading must stop at kMaxFileBytes + 1, the one
    // extra byte being what shows the file is too large.
    QByteArray huge(RosterImport::kMaxFileBytes * 8, 'a');
    QBuffer device(&huge);
    device.open(QIODevice::ReadOnly);
    EXPECT_THROW(RosterImport::fromDevice(device, FileKind::Lines, QStringLiteral("big.txt")), VelmoraError);
    EXPECT_EQ(device.pos(), RosterImport::kMaxFileBytes + 1);
}

TEST(RosterImport, anUnreadableFileSaysWhyInChinese)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    // A missing path and a folder each give "无法打开文件" with the path and a reason of its own.
    for (const auto& [path, reason] : {std::pair{missing, QStringLiteral("文件不存在")},
                                       std::pair{dir.path(), QStringLiteral("这是一个文件夹，不是文件")}}) {
        try {
            RosterImport::fromFile(path);
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const VelmoraError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("无法打开文件“%1”：%2").arg(path, reason));
        }
    }
}
