/*
 * Tests TemplateDatabase against SQLite files built by TemplateSource::writeDatabase or by hand
 * through the raw sqlite3 API. The tests cover kind matching with LIKE wildcards, the column that
 * holds stages and term, databases made without that column, and the exact messages for broken,
 * foreign and locked files. They also check that the working folder is searched before the program
 * folder. Each test writes into the fixture's own QTemporaryDir. messageOf turns a thrown
 * VelmoraError into its text, so each refusal is checked word for word and each success as an
 * empty string.
 */
#include "docgen/TemplateDatabase.h"

#include "TemplateSource.h"
#include "store/VelmoraError.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

// Builds a template from a title and a readme, which holds the space-separated kinds, with a fixed
// body and an empty fit.
WorkDocument::Template withKinds(const QString& title, const QString& readme)
{
    return {title, QStringLiteral("正文"), readme, {}};
}

// Keeps only the titles; QStringList equality depends on order, so each expected list also fixes
// the order of the rows.
QStringList titles(const QList<WorkDocument::Template>& templates)
{
    QStringList result;
    for (const WorkDocument::Template& entry : templates)
        result.append(entry.title);
    return result;
}

// Returns the message of a VelmoraError thrown by operation, or an empty string when it returns
// normally; any other exception passes through.
QString messageOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const VelmoraError& error) {
        return error.message();
    }
    return QString();
}

class TemplateDatabaseTest : public ::testing::Test
{
protected:
    // The file always gets the name TemplateDatabase::kFileName, the same name locate searches
    // for; with no dir given it goes into the fixture's temporary directory.
    QString write(const QList<WorkDocument::Template>& templates, const QString& dir = QString())
    {
        const QString path = QDir(dir.isEmpty() ? m_dir.path() : dir).filePath(TemplateDatabase::kFileName);
        TemplateSource::writeDatabase(path, templates);
        return path;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(TemplateDatabaseTest, kindSelectsTemplatesWhoseKindsContainItWithLikeWildcards)
{
    const TemplateDatabase database(write({
        withKinds(QStringLiteral("计划"), QStringLiteral("班级工作计划")),
        withKinds(QStringLiteral("总结"), QStringLiteral("班级工作总结 学期教学工作总结")),
        withKinds(QStringLiteral("发言"), QStringLiteral("家长会发言稿")),
        withKinds(QStringLiteral("无类别"), QString()),
        withKinds(QStringLiteral("百分"), QStringLiteral("完成100%")),
        withKinds(QStringLiteral("引号"), QStringLiteral("他说\"好\"")),
    }));
    // One query: the kind passed to select and the titles expected back, in that order.
    struct Case
    {
        QString kind;
        QStringList titles;
    };
    const QStringList all = {QStringLiteral("计划"),   QStringLiteral("总结"), QStringLiteral("发言"),
                             QStringLiteral("无类别"), QStringLiteral("百分"), QStringLiteral("引号")};
    // "班级工作" occurs in both the 计划 and 总结 readmes, so both come back; an empty kind and "%" return
    // all six rows, including the one with no readme. "班级%总结" and "家长_发言" show % and _ acting as
    // LIKE wildcards, while "100%" still finds only 百分. A lone quote finds only 引号, so quotes in
    // kind are matched as data.
    const Case cases[] = {
        {QStringLiteral("班级工作计划"), {QStringLiteral("计划")}},
        {QStringLiteral("班级工作"), {QStringLiteral("计划"), QStringLiteral("总结")}},
        {QStringLiteral("教学工作总结"), {QStringLiteral("总结")}},
        {QString(), all},
        {QStringLiteral("%"), all},
        {QStringLiteral("班级%总结"), {QStringLiteral("总结")}},
        {QStringLiteral("家长_发言"), {QStringLiteral("发言")}},
        {QStringLiteral("100%"), {QStringLiteral("百分")}},
        {QStringLiteral("\""), {QStringLiteral("引号")}},
        {QStringLiteral("\" or \"\"=\""), {}},
        {QStringLiteral("'); drop table bzr; --"), {}},
        {QStringLiteral("没有这个类别"), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(titles(database.select(c.kind)), c.titles) << c.kind.toStdString();
    // A full select still returns all six rows after the kinds that read as SQL text, so none of
    // them changed the table.
    EXPECT_EQ(database.select(QString()).size(), all.size()) << "the table survived every kind";
}

TEST_F(TemplateDatabaseTest, stagesAndTermAreStoredInAColumnOfTheirOwnAndOldDatabasesFitEveryTeacher)
{
    const WorkDocument::Template fitted{
        QStringLiteral("计划"),
        QStringLiteral("正文"),
        QStringLiteral("班级工作计划"),
        {{TemplateFit::Stage::MiddlePrimary, TemplateFit::Stage::UpperPrimary}, TemplateFit::Term::Spring}};
    const QString path = write({fitted});
    {
        // Scoped so this handle is closed before sqlite3 opens the same file; an open
        // TemplateDatabase refuses other openers.
        const TemplateDatabase database(path);
        EXPECT_EQ(database.select(QString()), QList<WorkDocument::Template>{fitted});
    }
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &connection), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // Reads bzr directly: column 2 is readme and column 3 is shiyong, where the fit is written as
    // the stage names joined by 、, then ；, then the term name.
    ASSERT_EQ(sqlite3_prepare_v2(connection, "select timu, memo, readme, shiyong from bzr", -1, &statement,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 2))),
              QStringLiteral("班级工作计划"))
        << "readme keeps naming the kinds only";
    EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 3))),
              QStringLiteral("小学中年级、小学高年级；下学期"));
    sqlite3_finalize(statement);
    sqlite3_close(connection);

    // A database made before the column existed still serves, every template fitting every teacher.
    const QString old = m_dir.filePath(QStringLiteral("old.dat"));
    ASSERT_EQ(sqlite3_open(QFile::encodeName(old).constData(), &connection), SQLITE_OK);
    // A bzr table with only the first three columns, as made before shiyong existed.
    sqlite3_exec(connection,
                 "create table bzr (timu text, memo text, readme text);"
                 "insert into bzr values ('旧计划', '正文', '班级工作计划')",
                 nullptr, nullptr, nullptr);
    sqlite3_close(connection);
    const TemplateDatabase database(old);
    const QList<WorkDocument::Template> templates = database.select(QStringLiteral("计划"));
    ASSERT_EQ(templates.size(), 1);
    EXPECT_EQ(templates[0].title, QStringLiteral("旧计划"));
    EXPECT_TRUE(TemplateFit::isNeutral(templates[0].fit));
}

TEST_F(TemplateDatabaseTest, unreadableStageColumnIsReportedWithTheTemplate)
{
    const QString path = m_dir.filePath(QStringLiteral("broken.dat"));
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &connection), SQLITE_OK);
    // The shiyong value holds a word that is no stage; the constructor accepts the file, and only
    // select throws, naming both the path and the template's title.
    sqlite3_exec(connection,
                 "create table bzr (timu text, memo text, readme text, shiyong text);"
                 "insert into bzr values ('计划', '正文', '班级工作计划', '幼儿园；通用')",
                 nullptr, nullptr, nullptr);
    sqlite3_close(connection);
    const TemplateDatabase database(path);
    EXPECT_EQ(messageOf([&] { database.select(QString()); }),
              QStringLiteral("无法读取文案模板库“%1”（文案“计划”：“幼儿园”不是学段）").arg(path));
}

TEST_F(TemplateDatabaseTest, workingDirectoryIsSearchedBeforeTheProgramDirectory)
{
    const QString working = m_dir.filePath(QStringLiteral("working"));
    const QString program = m_dir.filePath(QStringLiteral("program"));
    QDir(m_dir.path()).mkpath(QStringLiteral("working"));
    QDir(m_dir.path()).mkpath(QStringLiteral("program"));

    // With piyu.dat in neither folder, locate throws and names the working folder first, then the
    // program folder.
    EXPECT_EQ(messageOf([&] { TemplateDatabase::locate(working, program); }),
              QStringLiteral("找不到文案模板库 piyu.dat：当前工作文件夹“%1”和程序文件夹“%2”中都没有它")
                  .arg(working, program));
    // With the file only in the program folder it is found there; once the working folder has one
    // too, that one wins, so the working folder is searched first.
    const QString inProgram = write({}, program);
    EXPECT_EQ(TemplateDatabase::locate(working, program), inProgram);
    const QString inWorking = write({}, working);
    EXPECT_EQ(TemplateDatabase::locate(working, program), inWorking);
}

TEST_F(TemplateDatabaseTest, openDatabaseIsHeldAgainstEveryOtherOpener)
{
    const QString path = write({withKinds(QStringLiteral("计划"), QStringLiteral("班级工作计划"))});
    const QString held =
        QStringLiteral("文案模板库“%1”正被另一个程序使用（也许是另一个正在运行的 Velmora），现在不能打开。"
                       "请关闭那个程序后再生成文案")
            .arg(path);
    {
        const TemplateDatabase database(path);
        // While a TemplateDatabase lives, another process cannot lock the file, and a second
        // TemplateDatabase in this process gets the same message as a foreign holder.
        EXPECT_FALSE(TestSupport::anotherProcessCanLock(path));
        EXPECT_EQ(messageOf([&] { TemplateDatabase second(path); }), held);
        EXPECT_EQ(database.select(QString()).size(), 1) << "the holder still reads";
    }
    EXPECT_TRUE(TestSupport::anotherProcessCanLock(path)) << "closing gives the file up";

    // Another process holding it: Velmora refuses until that process lets go.
    TestSupport::ForeignLock other(path);
    ASSERT_TRUE(other.held());
    EXPECT_EQ(messageOf([&] { TemplateDatabase database(path); }), held);
    // Once the foreign lock is released, construction succeeds and the message is empty.
    other.release();
    EXPECT_EQ(messageOf([&] { TemplateDatabase database(path); }), QString());
}

TEST_F(TemplateDatabaseTest, fileThatIsNoTemplateDatabaseIsRefusedWithTheReason)
{
    const QString text = m_dir.filePath(QStringLiteral("text.dat"));
    // 2048 bytes of 'x' are not an SQLite file; the reason names a broken or wrong file.
    TestSupport::writeFile(text, QByteArray(2048, 'x'));
    EXPECT_EQ(messageOf([&] { TemplateDatabase database(text); }),
              QStringLiteral("无法读取文案模板库“%1”（文件不是文案模板库，或已经损坏）").arg(text));

    const QString other = m_dir.filePath(QStringLiteral("other.dat"));
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(other).constData(), &connection), SQLITE_OK);
    // A valid SQLite file without bzr gets a different reason, naming the missing templates.
    sqlite3_exec(connection, "create table t (x text)", nullptr, nullptr, nullptr);
    sqlite3_close(connection);
    EXPECT_EQ(messageOf([&] { TemplateDatabase database(other); }),
              QStringLiteral("无法读取文案模板库“%1”（文件里没有 Velmora 的文案模板）").arg(other));
}

// On a shared PC every account opens the installed, read-only database at the same time.
TEST_F(TemplateDatabaseTest, readOnlyDatabaseIsOpenedByEveryoneWithoutALock)
{
    const QString dir = m_dir.filePath(QStringLiteral("program"));
    QDir(m_dir.path()).mkpath(QStringLiteral("program"));
    const QString path = write({withKinds(QStringLiteral("计划"), QStringLiteral("班级工作计划"))}, dir);
    // Read-only permissions alone are not enough; the file and its folder are also made immutable,
    // and the test is skipped where that attribute cannot be set.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!TestSupport::makeImmutable(path, true) || !TestSupport::makeImmutable(dir, true))
        GTEST_SKIP() << "file system without the immutable attribute";
    // Run inside messageOf so a refusal becomes a message and the attributes are still cleared
    // below; two databases open at once while another process can still lock the file, so none is
    // locked here.
    const QString message = messageOf([&] {
        const TemplateDatabase database(path);
        EXPECT_EQ(titles(database.select(QStringLiteral("计划"))), QStringList{QStringLiteral("计划")});
        EXPECT_TRUE(TestSupport::anotherProcessCanLock(path));
        const TemplateDatabase second(path);
        EXPECT_EQ(second.select(QString()).size(), 1);
    });
    // Cleared before the final check so an early failure still leaves files that QTemporaryDir can
    // remove.
    TestSupport::makeImmutable(dir, false);
    TestSupport::makeImmutable(path, false);
    EXPECT_EQ(message, QString());
}
