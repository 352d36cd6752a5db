/*
 * Tests Roster, which turns typed, pasted or imported text into a list of names and stores that
 * list in a record file. Name-box text and file bytes go in, a QStringList comes out. That list
 * can then be checked for inner blanks and for names unusable as keys, and finally passed to
 * Roster::store. Errors reach the caller as VelmoraError, whose message is checked where a file
 * cannot be opened. Storing is capped at NameList::kMaxNames, and a refused store leaves the
 * file's bytes untouched.
 */
#include "support/TestSupport.h"

#include "store/NameList.h"
#include "store/RecordFile.h"
#include "store/Roster.h"
#include "store/VelmoraError.h"

#include <QDir>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

// The byte-order mark is written on purpose, so import has to detect it from the bytes and strip
// it rather than keep it in the first name.
QByteArray utf16(const QString& text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

} // namespace

// In these cases, text holding line breaks or tabs is reported as pasted and split only at those,
// with each cell trimmed and empty cells dropped. Other text is split only at ASCII spaces.
TEST(Roster, nameBoxSplitsTypedTextAtAsciiBlanksAndPastedTextAtCells)
{
    struct Case
    {
        QString text;
        QStringList names;
        bool pasted;
    };
    // The second case shows that an ideographic space (U+3000) and a comma do not split typed
    // text, and a blank-only entry gives an empty list.
    const Case cases[] = {
        {QStringLiteral("  张三  李四 "), {QStringLiteral("张三"), QStringLiteral("李四")}, false},
        {QStringLiteral("张三\u3000李四 Tom,Li"),
         {QStringLiteral("张三\u3000李四"), QStringLiteral("Tom,Li")},
         false},
        {QStringLiteral("   "), {}, false},
        // A column copied from a spreadsheet: one cell per line, the last line ending too.
        {QStringLiteral("张三\r\n 李四 \r\n\r\n欧阳　娜娜\r\n"),
         {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("欧阳　娜娜")},
         true},
        // A row of cells, and a cell with a blank inside that stays one name.
        {QStringLiteral("张三\t张 三\t\t王五"),
         {QStringLiteral("张三"), QStringLiteral("张 三"), QStringLiteral("王五")},
         true},
    };
    for (const Case& c : cases) {
        // fromNameBox returns the names together with the pasted flag, so both are compared for
        // every case.
        const Roster::NameBoxNames input = Roster::fromNameBox(c.text);
        EXPECT_EQ(input.names, c.names) << c.text.toStdString();
        EXPECT_EQ(input.pasted, c.pasted) << c.text.toStdString();
    }
}

TEST(Roster, importReadsEveryCommonEncodingWithoutGarblingTheFirstName)
{
    // The text mixes CRLF and bare LF endings, an empty line, a line of spaces and a tab, U+3000
    // padding, an inner ASCII space and a control character. It also leaves the last line unended.
    // Only the four names survive, trimmed, with the inner space kept.
    const QString text = QStringLiteral("张三\r\n\r\n  \t\r\n\u3000李四\u3000\r\n王 五\x01\n赵六");
    const QStringList expected = {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王 五"),
                                  QStringLiteral("赵六")};
    // The same text in five encodings must give the same list, so the encoding is found from the
    // bytes alone, with or without a byte-order mark.
    const QList<std::pair<const char*, QByteArray>> files = {
        {"GBK", TestSupport::gbk(text)},
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16LE", utf16(text, QStringConverter::Utf16LE)},
        {"UTF-16BE", utf16(text, QStringConverter::Utf16BE)},
    };
    for (const auto& [encoding, bytes] : files)
        EXPECT_EQ(Roster::fromFileBytes(bytes, Roster::FileKind::Lines), expected) << encoding;
    EXPECT_EQ(
        Roster::fromFileBytes(TestSupport::gbk(QStringLiteral("郑伟\r\n谢强\r\n")), Roster::FileKind::Lines),
        (QStringList{QStringLiteral("郑伟"), QStringLiteral("谢强")}))
        << "GBK names whose bytes are also valid UTF-8";
}

// The name column is found by its header in any position. Without a header the first column is
// taken, and rows whose cell is empty or missing give no name.
TEST(Roster, csvGivesTheNameColumn)
{
    struct Case
    {
        const char* what;
        QString text;
        QStringList names;
    };
    // A quoted cell keeps its comma, and the quotes themselves are removed.
    const Case cases[] = {
        {"header in the first column",
         QStringLiteral("姓名,性别\r\n张三,男\r\n,\r\n李四,女\r\n"),
         {QStringLiteral("张三"), QStringLiteral("李四")}},
        {"header after the student number",
         QStringLiteral("学号,姓名\r\n1,张三\r\n2\r\n3,\"李,四\"\r\n"),
         {QStringLiteral("张三"), QStringLiteral("李,四")}},
        {"no header",
         QStringLiteral(",,\r\n\"张三\",男\r\n李四\r\n"),
         {QStringLiteral("张三"), QStringLiteral("李四")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Roster::fromFileBytes(TestSupport::gbk(c.text), Roster::FileKind::Csv), c.names) << c.what;
}

// The suffix is matched without regard to case (".CSV" is read as CSV). A ".txt" file keeps each
// whole line as one name, comma included.
TEST(Roster, importFromPathChoosesTheFormatBySuffixAndReportsWhatCannotBeRead)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("名单.CSV"));
    TestSupport::writeFile(csv, TestSupport::gbk(QStringLiteral("姓名,性别\r\n张三,男\r\n")));
    EXPECT_EQ(Roster::fromFile(csv), QStringList{QStringLiteral("张三")});
    const QString txt = dir.filePath(QStringLiteral("名单.txt"));
    TestSupport::writeFile(txt, TestSupport::gbk(QStringLiteral("张三,男\r\n")));
    EXPECT_EQ(Roster::fromFile(txt), QStringList{QStringLiteral("张三,男")});

    // A missing file and a folder both fail to open. The message starts with the quoted path and
    // continues with the system's reason.
    for (const QString& unreadable : {dir.filePath(QStringLiteral("missing.txt")), dir.path()}) {
        try {
            Roster::fromFile(unreadable);
            ADD_FAILURE() << "no error for " << unreadable.toStdString();
        } catch (const VelmoraError& error) {
            EXPECT_TRUE(
                error.message().startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(unreadable)))
                << error.message().toStdString();
            EXPECT_GT(error.message().size(),
                      QStringLiteral("Cannot open file \"%1\". ").arg(unreadable).size())
                << "the system's reason follows";
        }
    }
}

// Both the ASCII space and U+3000 count as blanks, but a middle dot does not. Removal takes out
// every blank, including mixed runs, and leaves other names unchanged.
TEST(Roster, innerBlanksAreFoundAndRemoved)
{
    EXPECT_TRUE(Roster::hasInnerBlanks(QStringLiteral("张 三")));
    EXPECT_TRUE(Roster::hasInnerBlanks(QStringLiteral("欧阳\u3000娜娜")));
    EXPECT_FALSE(Roster::hasInnerBlanks(QStringLiteral("Tom·Li")));
    EXPECT_EQ(Roster::withoutInnerBlanks(
                  {QStringLiteral("张 三"), QStringLiteral("欧阳\u3000 娜娜"), QStringLiteral("王五")}),
              (QStringList{QStringLiteral("张三"), QStringLiteral("欧阳娜娜"), QStringLiteral("王五")}));
}

// A name containing "=" or wholly enclosed in square brackets is refused, while brackets after
// other text are allowed. Both lists keep the input order.
TEST(Roster, namesTheRecordFileCannotKeyAreSetApart)
{
    const Roster::KeyCheck check = Roster::checkKeys(
        {QStringLiteral("张三"), QStringLiteral("a=b"), QStringLiteral("[李四]"), QStringLiteral("王五[1]")});
    EXPECT_EQ(check.usable, (QStringList{QStringLiteral("张三"), QStringLiteral("王五[1]")}));
    EXPECT_EQ(check.refused, (QStringList{QStringLiteral("a=b"), QStringLiteral("[李四]")}));
}

TEST(Roster, storeWritesNameListTextAndRefusesMoreThanEveryReaderTakes)
{
    QTemporaryDir dir;
    const RecordFile record = RecordFile::inDirectory(dir.path());
    // Names are joined with single ASCII spaces, and a trailing U+3000 stays part of its name.
    Roster::store(record, {QStringLiteral("张三"), QStringLiteral("李四\u3000"), QStringLiteral("Tom")});
    EXPECT_EQ(record.read(RecordFile::kRosterSection, RecordFile::kRosterKey),
              QStringLiteral("张三 李四\u3000 Tom"));

    // One name more than kMaxNames must throw, and the file's bytes are compared to prove that
    // nothing was written.
    QStringList tooMany;
    for (int i = 0; i <= NameList::kMaxNames; ++i)
        tooMany.append(QStringLiteral("学生%1").arg(i));
    const QByteArray before = TestSupport::readFile(record.path());
    EXPECT_THROW(Roster::store(record, tooMany), VelmoraError);
    EXPECT_EQ(TestSupport::readFile(record.path()), before);
    // Exactly kMaxNames names are accepted and read back unchanged through NameList::split.
    tooMany.removeLast();
    Roster::store(record, tooMany);
    EXPECT_EQ(NameList::split(record.read(RecordFile::kRosterSection, RecordFile::kRosterKey)), tooMany);

    // An empty list still writes the section and key with an empty value, in GBK with CRLF
    // endings.
    Roster::store(record, {});
    EXPECT_EQ(TestSupport::fromGbk(TestSupport::readFile(record.path())), QStringLiteral("[md]\r\nmd=\r\n"));
}
