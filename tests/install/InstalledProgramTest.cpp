// The real program, installed with README's command into a temporary prefix (or copied into a
// portable folder), run as a teacher's session runs it: its own HOME and XDG folders, the offscreen
// platform, and ended the way a desktop session ends a program that is still open, with SIGTERM,
// which Velmora takes as a regular close.
#include "VelmoraBuildInfo.h"
#include "store/library/CommentLibraries.h"
#include "store/record/NameList.h"
#include "store/record/RecordFile.h"
#include "store/record/RosterDraft.h"

#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

using TestSupport::gbk;

namespace {

// Every file below `dir` with its size and modification time.
QMap<QString, QString> snapshot(const QString& dir)
{
    QMap<QString, QString> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        files.insert(QDir(dir).relativeFilePath(info.filePath()),
                     QStringLiteral("%1 %2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch()));
    }
    return files;
}

QStringList rosterIn(const QString& dir)
{
    return NameList::split(
        RecordFile::inDirectory(dir).read(RecordFile::kRosterSection, RecordFile::kRosterKey));
}

QStringList sentencesIn(const QString& dir, Category category)
{
    return LibraryFormat::parse(TestSupport::readFile(QDir(dir).filePath(categoryInfo(category).fileName)));
}

// The shut-down stores the signature text and the document fields, so the section exists only after
// a regular close.
bool closedRegularly(const QString& dir)
{
    return TestSupport::readFile(RecordFile::inDirectory(dir).path()).contains("[setup]\r\nteacher=");
}

} // namespace

class InstalledProgramTest : public ::testing::Test
{
protected:
    QString path(const QString& relative) const { return m_root.filePath(relative); }
    QString prefix() const { return path(QStringLiteral("prefix")); }
    QString userDataDir() const { return path(QStringLiteral("home/.local/share/Velmora")); }
    QString shippedDir() const { return path(QStringLiteral("prefix/share/velmora")); }

    void install()
    {
        QProcess cmake;
        cmake.start(QStringLiteral(CMAKE_COMMAND),
                    {QStringLiteral("--install"), QStringLiteral(VELMORA_BUILD_DIR),
                     QStringLiteral("--prefix"), prefix()});
        ASSERT_TRUE(cmake.waitForFinished(120000));
        ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAllStandardError().toStdString();
    }

    // Starts `program`, waits until `ready` holds, then ends it as the desktop session would.
    void runUntil(const QString& program, const std::function<bool()>& ready)
    {
        QDir().mkpath(path(QStringLiteral("home")));
        QDir().mkpath(path(QStringLiteral("tmp")));
        QDir().mkpath(path(QStringLiteral("runtime")));
        QFile::setPermissions(path(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("home/.local/share")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("home/.config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("home/.cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        // The single-instance lock lives in the temporary folder: this run has its own.
        environment.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

        QProcess velmora;
        velmora.setProcessEnvironment(environment);
        velmora.setWorkingDirectory(path(QStringLiteral("home")));
        velmora.start(program, {});
        ASSERT_TRUE(velmora.waitForStarted()) << program.toStdString();
        const QDeadlineTimer deadline(30000);
        while (!ready()) {
            ASSERT_FALSE(velmora.waitForFinished(100))
                << "Velmora ended on its own: " << velmora.readAllStandardError().toStdString();
            ASSERT_FALSE(deadline.hasExpired()) << "Velmora did not get ready";
        }
        velmora.terminate();
        // A box left waiting for an answer never ends; how soon Velmora ends is measured by hand.
        ASSERT_TRUE(velmora.waitForFinished(30000)) << "Velmora waits on something after a log-out";
        EXPECT_EQ(velmora.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(velmora.exitCode(), 0);
    }
    // Runs the portable Velmora in `portable` until a box its start-up shows is up.
    void runUntilAStartUpBoxIsUp(const QDir& portable)
    {
        runUntil(portable.filePath(QStringLiteral("velmora")), [&] {
            if (!portable.exists(QStringLiteral(".velmora.lock")))
                return false;
            QThread::msleep(1500); // the window is being built and the box comes up
            return true;
        });
    }

    // The executable and the shipped files copied into a folder of their own.
    QDir makePortableFolder()
    {
        const QDir portable(path(QStringLiteral("portable")));
        EXPECT_TRUE(QDir().mkpath(portable.path()));
        const QDir program = QFileInfo(QStringLiteral(VELMORA_EXECUTABLE)).dir();
        EXPECT_TRUE(
            QFile::copy(QStringLiteral(VELMORA_EXECUTABLE), portable.filePath(QStringLiteral("velmora"))));
        // The outputs' module, loaded on first use, goes beside the program.
        const QString module = QStringLiteral(VELMORA_OUTPUT_MODULE_FILE);
        EXPECT_TRUE(QFile::copy(program.filePath(module), portable.filePath(module)));
        const QDir data(QStringLiteral(VELMORA_SHIPPED_DIR));
        for (const QString& name : data.entryList(QDir::Files))
            EXPECT_TRUE(QFile::copy(data.filePath(name), portable.filePath(name)));
        EXPECT_TRUE(QFile::copy(program.filePath(QStringLiteral("piyu.dat")),
                                portable.filePath(QStringLiteral("piyu.dat"))));
        return portable;
    }

private:
    QTemporaryDir m_root;
};

TEST_F(InstalledProgramTest, installedVelmoraKeepsTheTeachersFilesInTheUserDataFolder)
{
    ASSERT_NO_FATAL_FAILURE(install());
    const QMap<QString, QString> installed = snapshot(prefix());
    const QString program = QDir(prefix()).filePath(QStringLiteral("bin/velmora"));
    const QString record = RecordFile::inDirectory(userDataDir()).path();

    // First start: the data folder is made and filled from the shipped files.
    ASSERT_NO_FATAL_FAILURE(runUntil(program, [&] { return QFile::exists(record); }));
    EXPECT_TRUE(closedRegularly(userDataDir()));
    EXPECT_EQ(rosterIn(userDataDir()),
              NameList::split(RecordFile(QDir(shippedDir()).filePath(RecordFile::kShippedFileName))
                                  .read(RecordFile::kRosterSection, RecordFile::kRosterKey)));
    for (const Category category : kAllCategories) {
        EXPECT_EQ(sentencesIn(userDataDir(), category), sentencesIn(shippedDir(), category))
            << categoryInfo(category).fileName.toStdString();
    }

    // Second start: the teacher's own class is used, and a comment shown for the first time gains
    // its name prefix in the data folder.
    TestSupport::writeFile(record, gbk(QStringLiteral("[md]\r\nmd=张三 李四\r\n[py]\r\n张三=好学生\r\n")));
    ASSERT_NO_FATAL_FAILURE(runUntil(program, [&] {
        return RecordFile(record).read(RecordFile::kCommentSection, u"张三") ==
               QStringLiteral("张三：好学生");
    }));
    EXPECT_TRUE(closedRegularly(userDataDir()));
    EXPECT_EQ(rosterIn(userDataDir()), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));

    EXPECT_EQ(snapshot(prefix()), installed) << "nothing is written where Velmora is installed";
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("home/dezod.ini")))) << "nor in the working folder";
}

TEST_F(InstalledProgramTest, installedMenuEntryAndMetadataPassTheirValidators)
{
    ASSERT_NO_FATAL_FAILURE(install());
    const QDir share(QDir(prefix()).filePath(QStringLiteral("share")));
    const QStringList desktopFiles =
        QDir(share.filePath(QStringLiteral("applications"))).entryList({QStringLiteral("*.desktop")});
    const QStringList metainfoFiles =
        QDir(share.filePath(QStringLiteral("metainfo"))).entryList({QStringLiteral("*.metainfo.xml")});
    ASSERT_EQ(desktopFiles.size(), 1);
    ASSERT_EQ(metainfoFiles.size(), 1);

    const struct
    {
        QString tool;
        QStringList arguments;
    } checks[] = {
        {QStringLiteral("desktop-file-validate"),
         {share.filePath(QStringLiteral("applications/") + desktopFiles[0])}},
        {QStringLiteral("appstreamcli"),
         {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
          share.filePath(QStringLiteral("metainfo/") + metainfoFiles[0])}},
    };
    for (const auto& check : checks) {
        SCOPED_TRACE(check.tool.toStdString());
        ASSERT_FALSE(QStandardPaths::findExecutable(check.tool).isEmpty())
            << "not installed; build.sh installs it";
        QProcess validator;
        validator.start(check.tool, check.arguments);
        ASSERT_TRUE(validator.waitForFinished(60000));
        EXPECT_EQ(validator.exitCode(), 0) << validator.readAllStandardOutput().toStdString()
                                           << validator.readAllStandardError().toStdString();
    }

    const QString desktopEntry = QString::fromUtf8(
        TestSupport::readFile(share.filePath(QStringLiteral("applications/") + desktopFiles[0])));
    EXPECT_TRUE(desktopEntry.contains(QStringLiteral("\nIcon=velmora\n")));
    EXPECT_TRUE(desktopEntry.contains(QStringLiteral("\nExec=velmora\n")));
    for (const QString& size : {QStringLiteral("16x16"), QStringLiteral("32x32"), QStringLiteral("48x48"),
                                QStringLiteral("256x256")})
        EXPECT_TRUE(share.exists(QStringLiteral("icons/hicolor/%1/apps/velmora.png").arg(size)))
            << size.toStdString();
    EXPECT_TRUE(share.exists(QStringLiteral("icons/hicolor/scalable/apps/velmora.svg")));
}

TEST_F(InstalledProgramTest, aPortableFolderKeepsEverythingBesideTheExecutable)
{
    const QDir portable = makePortableFolder();
    ASSERT_NO_FATAL_FAILURE(runUntil(portable.filePath(QStringLiteral("velmora")),
                                     [&] { return portable.exists(RecordFile::kFileName); }));

    EXPECT_FALSE(portable.exists(RecordFile::kShippedFileName)) << "the shipped copy was adopted by renaming";
    EXPECT_TRUE(closedRegularly(portable.path()));
    const QDir data(QStringLiteral(VELMORA_SHIPPED_DIR));
    EXPECT_EQ(rosterIn(portable.path()),
              NameList::split(RecordFile(data.filePath(RecordFile::kShippedFileName))
                                  .read(RecordFile::kRosterSection, RecordFile::kRosterKey)));
    EXPECT_FALSE(QFile::exists(userDataDir())) << "a portable Velmora leaves the user's data folder alone";
}

// A log-out while a start-up message waits for the teacher ends Velmora as any log-out does.
TEST_F(InstalledProgramTest, terminationDuringAStartUpMessageClosesAsAtAnyOtherTime)
{
    const QDir portable = makePortableFolder();
    // Too short for composition: reported in a box at start-up.
    TestSupport::writeFile(portable.filePath(QStringLiteral("yinx.dat")), gbk(QStringLiteral("一。\r\n")));
    ASSERT_NO_FATAL_FAILURE(runUntilAStartUpBoxIsUp(portable));
    EXPECT_TRUE(closedRegularly(portable.path()));
}

// A log-out waits on no question: with the start-up's offer of a roster draft on screen, Velmora ends
// within a second, and the draft, restored by the dismissed box and kept again, is still there.
TEST_F(InstalledProgramTest, terminationDuringTheDraftOfferEndsKeepingTheDraft)
{
    const QDir portable = makePortableFolder();
    const RosterDraft draft = RosterDraft::inDirectory(portable.path());
    draft.save({{{QStringLiteral("王五"), QStringLiteral("20230103"), QStringLiteral("男")}, {}}});
    const QByteArray kept = TestSupport::readFile(draft.path());
    ASSERT_NO_FATAL_FAILURE(runUntilAStartUpBoxIsUp(portable));
    EXPECT_TRUE(closedRegularly(portable.path()));
    EXPECT_EQ(TestSupport::readFile(draft.path()), kept);
}

// Without a display a window could not even start, so an answer proves that none was opened.
TEST(CommandLineTest, versionAndHelpArePrintedWithoutAWindowOrTheTeachersFiles)
{
    const QTemporaryDir portable;
    QFile::copy(QStringLiteral(VELMORA_EXECUTABLE),
                QDir(portable.path()).filePath(QStringLiteral("velmora")));
    struct Case
    {
        QString option;
        QString startsWith;
    };
    for (const Case& c : {Case{QStringLiteral("--version"),
                               QStringLiteral("Velmora %1\n").arg(QString::fromLatin1(VELMORA_VERSION))},
                          Case{QStringLiteral("-h"), QStringLiteral("用法：velmora [选项]\n")}}) {
        QProcess velmora;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        velmora.setProcessEnvironment(environment);
        velmora.start(QDir(portable.path()).filePath(QStringLiteral("velmora")), {c.option});
        ASSERT_TRUE(velmora.waitForFinished(10000)) << c.option.toStdString();
        EXPECT_EQ(velmora.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(velmora.exitCode(), 0) << c.option.toStdString();
        const QString output = QString::fromUtf8(velmora.readAllStandardOutput());
        EXPECT_TRUE(output.startsWith(c.startsWith)) << output.toStdString();
        EXPECT_EQ(QDir(portable.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("velmora")})
            << "nothing is created beside the program";
    }
}
