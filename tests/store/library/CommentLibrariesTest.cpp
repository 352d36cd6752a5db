/*
 * Tests LibraryFormat, which cuts library bytes into one sentence per line and writes sentences
 * back as GBK ending in CRLF. It also tests CommentLibraries, which keeps one such library per
 * category in a directory. CommentLibraries loads them all, writes each edit to its file at once,
 * and reloads a file changed outside. At saveAll it leaves alone a file it could not load or could
 * not write back unchanged. The fixture writes each category's file with three numbered sentences
 * before each test. CommentLibraries is built on that directory; loadAll is what reads the files.
 */
#include "store/library/CommentLibraries.h"
#include "store/VelmoraError.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using TestSupport::gbk;

// CRLF, LF and a lone CR each end a line. A blank line stays as an empty sentence so later
// positions keep their index. Nothing is trimmed, and bytes after a NUL are dropped.
TEST(LibraryFormat, cutsLinesLikeTheFileFormatSays)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        QStringList sentences;
    };
    const QString a = QStringLiteral("你很好。");
    const QString b = QStringLiteral("你很棒！");
    const Case cases[] = {
        {"CR LF", gbk(a + QStringLiteral("\r\n") + b + QStringLiteral("\r\n")), {a, b}},
        {"no final line end", gbk(a + QStringLiteral("\r\n") + b), {a, b}},
        {"LF only", gbk(a + QStringLiteral("\n") + b + QStringLiteral("\n")), {a, b}},
        {"lone CR", gbk(a + QStringLiteral("\r") + b), {a, b}},
        {"blank line keeps positions", gbk(a + QStringLiteral("\r\n\r\n") + b), {a, QString(), b}},
        {"nothing trimmed",
         gbk(QStringLiteral(" ") + a + QStringLiteral("\t\r\n")),
         {QStringLiteral(" ") + a + u'\t'}},
        {"NUL ends the text", gbk(a + QStringLiteral("\r\n")) + QByteArray("\0", 1) + gbk(b), {a}},
        {"empty file", QByteArray(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LibraryFormat::parse(c.bytes), c.sentences) << c.what;
}

// Every sentence, the last included, gets CRLF, and an empty sentence gives a bare CRLF.
TEST(LibraryFormat, writesEverySentenceWithCrLf)
{
    EXPECT_EQ(LibraryFormat::serialize({QStringLiteral("甲。"), QString(), QStringLiteral("乙。")}),
              gbk(QStringLiteral("甲。\r\n\r\n乙。\r\n")));
    EXPECT_EQ(LibraryFormat::serialize({}), QByteArray());
}

class CommentLibrariesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Three sentences per file; from the Duty check below, the third is 工作2。, so numbering
        // starts at 0.
        for (const Category category : kAllCategories)
            TestSupport::writeFile(path(category),
                                   TestSupport::numberedLibrary(categoryInfo(category).tabCaption, 3));
    }
    QString path(Category category) const { return dir.filePath(categoryInfo(category).fileName); }

    // Declared before libraries, so the directory exists when libraries is constructed from its
    // path.
    QTemporaryDir dir;
    CommentLibraries libraries{dir.path()};
};

TEST_F(CommentLibrariesTest, loadsAndSavesEveryLibraryWithCrLf)
{
    // Grades holds two LF-separated sentences without a final line end.
    TestSupport::writeFile(path(Category::Grades), gbk(QStringLiteral("甲。\n乙。")));
    ASSERT_TRUE(libraries.loadAll().isEmpty());
    EXPECT_EQ(libraries.sentences(Category::Duty).value(2), QStringLiteral("工作2。"));
    EXPECT_EQ(libraries.count(Category::Grades), 2);
    // Even with no edit, the LF-only file is rewritten in CRLF form.
    libraries.saveAll();
    EXPECT_EQ(TestSupport::readFile(path(Category::Grades)), gbk(QStringLiteral("甲。\r\n乙。\r\n")));
}

TEST_F(CommentLibrariesTest, unreadableLibraryIsReportedLoadsTheRestAndKeepsItsFile)
{
    // A directory in the file's place cannot be opened as a library, not even by root.
    QFile::remove(path(Category::Speaking));
    // The library's name now belongs to a directory, so opening it fails.
    ASSERT_TRUE(QDir(dir.path()).mkdir(categoryInfo(Category::Speaking).fileName));
    const QStringList errors = libraries.loadAll();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0],
              QStringLiteral("无法打开文件“%1”：这是一个文件夹，不是文件").arg(path(Category::Speaking)));
    EXPECT_FALSE(libraries.isLoaded(Category::Speaking));
    EXPECT_EQ(libraries.count(Category::Homework), 3) << "the libraries after it still load";

    // The file comes back (a teacher fixed it) before shut-down: it must not be overwritten empty.
    QDir(dir.path()).rmdir(categoryInfo(Category::Speaking).fileName);
    const QByteArray sentences = TestSupport::numberedLibrary(QStringLiteral("发言"), 100);
    TestSupport::writeFile(path(Category::Speaking), sentences);
    // The library never loaded, so saveAll must leave the file that reappeared as it is, not write
    // an empty list over it.
    libraries.saveAll();
    EXPECT_EQ(TestSupport::readFile(path(Category::Speaking)), sentences);
}

TEST_F(CommentLibrariesTest, missingLibraryFileIsReported)
{
    QFile::remove(path(Category::Duty));
    const QStringList errors = libraries.loadAll();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(categoryInfo(Category::Duty).fileName));
    libraries.saveAll();
    // A missing library stays missing after saveAll.
    EXPECT_FALSE(QFile::exists(path(Category::Duty))) << "no empty file appears in its place";
}

TEST_F(CommentLibrariesTest, anEditIsStoredAtOnceAndAFailedOneChangesNothing)
{
    libraries.loadAll();
    // replace writes to the file at once, so no rewording is left pending afterwards.
    libraries.replace(Category::Expectation, 0, QStringLiteral("新的期望。"));
    EXPECT_EQ(LibraryFormat::parse(TestSupport::readFile(path(Category::Expectation))).value(0),
              QStringLiteral("新的期望。"));
    EXPECT_FALSE(libraries.hasRewording(Category::Expectation));

    const QByteArray before = TestSupport::readFile(path(Category::Duty));
    // Where the attribute cannot be set, the test is skipped rather than failed.
    if (!TestSupport::makeImmutable(path(Category::Duty), true))
        GTEST_SKIP() << "file system without the immutable attribute";
    try {
        libraries.replace(Category::Duty, 0, QStringLiteral("新的工作。"));
        ADD_FAILURE() << "an edit of a read-only library reported success";
    } catch (const VelmoraError& error) {
        EXPECT_TRUE(
            error.message().startsWith(QStringLiteral("无法写入文件“%1”：").arg(path(Category::Duty))));
    }
    TestSupport::makeImmutable(path(Category::Duty), false);
    EXPECT_EQ(TestSupport::readFile(path(Category::Duty)), before);
    // After the failed write, the in-memory sentences still match the file's unchanged bytes.
    EXPECT_EQ(libraries.sentences(Category::Duty), LibraryFormat::parse(before))
        << "the list shows what is stored";
}

TEST_F(CommentLibrariesTest, outsideEditIsTakenWhenWeHaveNoRewording)
{
    libraries.loadAll();
    const QByteArray edited = gbk(QStringLiteral("外部修改的评语。\r\n"));
    TestSupport::writeFile(path(Category::Classroom), edited);
    // With no pending rewording, a changed file is reloaded; an untouched one reports Unchanged.
    EXPECT_EQ(libraries.reconcileWithDisk(Category::Classroom), CommentLibraries::DiskState::Reloaded);
    EXPECT_EQ(libraries.sentences(Category::Classroom), QStringList{QStringLiteral("外部修改的评语。")});
    EXPECT_EQ(libraries.reconcileWithDisk(Category::Impression), CommentLibraries::DiskState::Unchanged);
    libraries.saveAll();
    // saveAll writes back what was reloaded, so the outside edit survives.
    EXPECT_EQ(TestSupport::readFile(path(Category::Classroom)), edited);
}

TEST_F(CommentLibrariesTest, anOutsideEditAfterOursIsTakenWithoutAConflict)
{
    libraries.loadAll();
    // Ours is in the file already, so the file's newer text is all there is to keep.
    libraries.replace(Category::Classroom, 1, QStringLiteral("我们改写的。"));
    TestSupport::writeFile(path(Category::Classroom), gbk(QStringLiteral("外部甲。\r\n外部乙。\r\n")));
    ASSERT_EQ(libraries.reconcileWithDisk(Category::Classroom), CommentLibraries::DiskState::Reloaded);
    EXPECT_EQ(libraries.sentences(Category::Classroom),
              (QStringList{QStringLiteral("外部甲。"), QStringLiteral("外部乙。")}));
}

TEST_F(CommentLibrariesTest, replaceKeepsTheNumberOfSentences)
{
    libraries.loadAll();
    // Surrounding spaces are kept as given; index 3 is past the last of the three sentences and
    // throws.
    libraries.replace(Category::Impression, 2, QStringLiteral(" 新的 "));
    EXPECT_EQ(libraries.count(Category::Impression), 3);
    EXPECT_EQ(libraries.sentences(Category::Impression).value(2), QStringLiteral(" 新的 "));
    EXPECT_THROW(libraries.replace(Category::Impression, 3, QStringLiteral("越界")), VelmoraError);
}

TEST_F(CommentLibrariesTest, fileFromAnotherEditorIsReadAndWrittenBackOnlyWhenThatIsSafe)
{
    const QString text = QStringLiteral("你很好。\r\n你很棒！\r\n");
    const QByteArray canonical = gbk(text);
    const QByteArray utf16le = TestSupport::utf16(text, QSysInfo::LittleEndian);
    const QByteArray utf16be = TestSupport::utf16(text, QSysInfo::BigEndian);
    // Bytes 0x80 0xFF do not decode, and after a NUL LibraryFormat keeps nothing, which is why
    // that case has one sentence.
    const QByteArray invalid = gbk(QStringLiteral("你很好。\r\n")) + QByteArray("\x80\xFF\r\n", 4);
    const QByteArray withNul =
        gbk(QStringLiteral("你很好。\r\n")) + QByteArray("\0", 1) + gbk(QStringLiteral("你很棒！"));
    const struct
    {
        const char* form;
        QByteArray bytes;
        int sentences;
        bool writtenBack;
        QByteArray afterShutDown;
    } cases[] = {
        {"GBK", canonical, 2, true, canonical},
        {"GBK with LF only", gbk(QStringLiteral("你很好。\n你很棒！")), 2, true, canonical},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + text.toUtf8(), 2, true, canonical},
        {"UTF-8 without byte-order mark", text.toUtf8(), 2, true, canonical},
        {"UTF-16LE", utf16le, 2, true, canonical},
        {"UTF-16BE", utf16be, 2, true, canonical},
        {"invalid bytes", invalid, 2, false, invalid},
        {"a NUL byte", withNul, 1, false, withNul},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        const QString file = path(Category::Duty);
        TestSupport::writeFile(file, c.bytes);
        ASSERT_TRUE(libraries.loadAll().isEmpty());
        ASSERT_EQ(libraries.count(Category::Duty), c.sentences);
        EXPECT_EQ(libraries.sentences(Category::Duty).value(0), QStringLiteral("你很好。"));
        // A reason to refuse writing is given exactly for the forms that are not written back.
        EXPECT_EQ(libraries.unwritableReason(Category::Duty).isEmpty(), c.writtenBack);
        // Replacing the first sentence with the same text: readable forms still come out as
        // canonical GBK with CRLF on save, and the others keep their bytes.
        libraries.replace(Category::Duty, 0, QStringLiteral("你很好。"));
        libraries.saveAll();
        EXPECT_EQ(TestSupport::readFile(file), c.afterShutDown);
    }
}

TEST_F(CommentLibrariesTest, unchangedLibraryIsNotRewritten)
{
    libraries.loadAll();
    const QString file = path(Category::Grades);
    if (!TestSupport::makeImmutable(file, true))
        GTEST_SKIP() << "file system without the immutable attribute";
    // Nothing changed, so saveAll and a same-text replace must not touch the immutable file; only
    // a real change tries to write, and that throws.
    EXPECT_NO_THROW(libraries.saveAll());
    EXPECT_NO_THROW(libraries.replace(Category::Grades, 0, libraries.sentences(Category::Grades).value(0)));
    EXPECT_THROW(libraries.replace(Category::Grades, 0, QStringLiteral("改写。")), VelmoraError);
    TestSupport::makeImmutable(file, false);
}
