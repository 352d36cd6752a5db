/*
 * Tests how DataLocation::decide picks the data folder and the folder of shipped files, and what
 * fillDataDir then copies. A writable program folder holding dezod.ini, dezod.dat or qiwa.dat
 * makes the start portable, and everything stays there. Otherwise the data folder is the per-user
 * one. fillDataDir copies the shipped sample class in as dezod.ini and copies the libraries, but
 * never over an existing file. A folder that cannot be created throws VelmoraError naming its
 * path.
 */
#include "store/folder/DataLocation.h"
#include "store/VelmoraError.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using TestSupport::gbk;
using TestSupport::readFile;
using TestSupport::writeFile;

// A program folder at <root>/bin, the installed shipped files at <root>/share/velmora (where an
// install puts them relative to bin) and a per-user data folder at <root>/home/Velmora.
class DataLocationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QDir root(m_root.path());
        root.mkpath(QStringLiteral("bin"));
        root.mkpath(QStringLiteral("share/velmora"));
    }

    QString programDir() const { return m_root.filePath(QStringLiteral("bin")); }
    QString shippedDir() const { return m_root.filePath(QStringLiteral("share/velmora")); }
    QString userDataDir() const { return m_root.filePath(QStringLiteral("home/Velmora")); }
    static QString in(const QString& dir, const QString& name) { return QDir(dir).filePath(name); }

    // Ships a sample record as dezod.dat together with the real libraries, as an install would lay
    // them out.
    void shipSampleClass() const
    {
        writeFile(in(shippedDir(), QStringLiteral("dezod.dat")),
                  gbk(QStringLiteral("[md]\r\nmd=林晓雨\r\n")));
        TestSupport::copyShippedLibraries(shippedDir());
    }

    // Every test builds the decision from the same two folders, so each check sees the fixture's
    // layout.
    DataLocation decide() const { return DataLocation::decide(programDir(), userDataDir()); }

private:
    QTemporaryDir m_root;
};

TEST_F(DataLocationTest, aWritableProgramFolderHoldingVelmorasFilesIsPortable)
{
    // Each of the three names alone must make the start portable. The file is removed at the end
    // of the loop, so the next round sees only its own.
    for (const QString& name :
         {QStringLiteral("dezod.ini"), QStringLiteral("dezod.dat"), QStringLiteral("qiwa.dat")}) {
        SCOPED_TRACE(name.toStdString());
        writeFile(in(programDir(), name), "x");
        const DataLocation location = decide();
        EXPECT_TRUE(location.isPortable());
        EXPECT_EQ(location.dataDir(), programDir());
        EXPECT_EQ(location.shippedDir(), programDir());
        // On a portable start fillDataDir must not create the per-user folder.
        location.fillDataDir();
        EXPECT_FALSE(QFileInfo::exists(userDataDir())) << "a portable start leaves the user's folders alone";
        QFile::remove(in(programDir(), name));
    }
}

TEST_F(DataLocationTest, aProgramFolderWithoutVelmorasFilesIsInstalled)
{
    writeFile(in(programDir(), QStringLiteral("readme.txt")), "x");
    const DataLocation location = decide();
    EXPECT_FALSE(location.isPortable());
    EXPECT_EQ(location.dataDir(), userDataDir());
    // Paths are compared canonically, since the shipped folder is found relative to bin and need
    // not be spelled like the fixture's path.
    EXPECT_EQ(QDir(location.shippedDir()).canonicalPath(), QDir(shippedDir()).canonicalPath());
}

TEST_F(DataLocationTest, firstInstalledStartFillsTheDataFolderAndLeavesTheShippedFilesAlone)
{
    shipSampleClass();
    decide().fillDataDir();

    // The shipped dezod.dat arrives byte for byte under the name dezod.ini, and no dezod.dat is
    // placed in the data folder.
    EXPECT_EQ(readFile(in(userDataDir(), QStringLiteral("dezod.ini"))),
              readFile(in(shippedDir(), QStringLiteral("dezod.dat"))));
    EXPECT_FALSE(QFileInfo::exists(in(userDataDir(), QStringLiteral("dezod.dat"))));
    EXPECT_TRUE(QFileInfo::exists(in(shippedDir(), QStringLiteral("dezod.dat")))) << "copied, not moved";
    for (const QString& name : {QStringLiteral("yinx.dat"), QStringLiteral("qiwa.dat")})
        EXPECT_EQ(readFile(in(userDataDir(), name)), readFile(in(shippedDir(), name))) << name.toStdString();
    EXPECT_TRUE(QDir(programDir()).isEmpty()) << "nothing is written beside the executable";
}

TEST_F(DataLocationTest, theTeachersOwnFilesAreNeverOverwritten)
{
    shipSampleClass();
    QDir().mkpath(userDataDir());
    const QByteArray ownRecord = gbk(QStringLiteral("[md]\r\nmd=张三 李四\r\n"));
    const QByteArray ownLibrary = gbk(QStringLiteral("我自己的句子。\r\n"));
    writeFile(in(userDataDir(), QStringLiteral("dezod.ini")), ownRecord);
    writeFile(in(userDataDir(), QStringLiteral("yinx.dat")), ownLibrary);

    // Running the fill twice shows that a repeated start keeps the teacher's files as well.
    decide().fillDataDir();
    decide().fillDataDir();

    EXPECT_EQ(readFile(in(userDataDir(), QStringLiteral("dezod.ini"))), ownRecord);
    EXPECT_EQ(readFile(in(userDataDir(), QStringLiteral("yinx.dat"))), ownLibrary);
    EXPECT_EQ(readFile(in(userDataDir(), QStringLiteral("qiwa.dat"))),
              readFile(in(shippedDir(), QStringLiteral("qiwa.dat"))))
        << "a library the teacher has no copy of still arrives";
}

TEST_F(DataLocationTest, noShippedFilesLeaveAnEmptyDataFolder)
{
    QDir(shippedDir()).removeRecursively();
    decide().fillDataDir();
    EXPECT_TRUE(QDir(userDataDir()).exists());
    EXPECT_TRUE(QDir(userDataDir()).isEmpty());
}

// Because a plain file stands where the parent folder belongs, creating the data folder fails
// partway along the path.
TEST_F(DataLocationTest, aDataFolderThatCannotBeCreatedFailsWithItsPathAndTheReason)
{
    // A file where the data folder's parent should be.
    writeFile(QFileInfo(userDataDir()).path(), "x");
    try {
        decide().fillDataDir();
        ADD_FAILURE() << "an impossible data folder was reported as created";
    } catch (const VelmoraError& error) {
        EXPECT_TRUE(error.message().startsWith(
            QStringLiteral("无法建立 Velmora 的数据文件夹“%1”：路径中有一级不是文件夹\n").arg(userDataDir())))
            << error.message().toStdString();
    }
}

TEST_F(DataLocationTest, aReadOnlyPortableFolderBringsItsClassToTheDataFolder)
{
    const QByteArray ownRecord = gbk(QStringLiteral("[md]\r\nmd=张三 李四\r\n"));
    writeFile(in(programDir(), QStringLiteral("dezod.ini")), ownRecord);
    writeFile(in(programDir(), QStringLiteral("dezod.dat")), gbk(QStringLiteral("[md]\r\nmd=林晓雨\r\n")));
    TestSupport::copyShippedLibraries(programDir());
    // The immutable attribute keeps the folder read-only even for root. File systems that lack it
    // skip this test.
    if (!TestSupport::makeImmutable(programDir(), true))
        GTEST_SKIP() << "file system without the immutable attribute";
    const DataLocation location = decide();
    location.fillDataDir();
    // The attribute is cleared before any expectation, so the temporary folder can still be
    // deleted.
    TestSupport::makeImmutable(programDir(), false);

    // The read-only folder is not portable, yet it remains the source. The teacher's own dezod.ini
    // is copied instead of the sample.
    EXPECT_FALSE(location.isPortable());
    EXPECT_EQ(location.shippedDir(), programDir());
    EXPECT_EQ(readFile(in(userDataDir(), QStringLiteral("dezod.ini"))), ownRecord);
    EXPECT_EQ(readFile(in(userDataDir(), QStringLiteral("zuoy.dat"))),
              readFile(in(programDir(), QStringLiteral("zuoy.dat"))));
}
