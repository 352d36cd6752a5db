/*
 * Tests AtomicFile, both its cleanup of files left by interrupted writes and its replacement of a
 * file's contents. removeLeftovers takes the paths of real files and deletes only their leftovers,
 * in each path's own folder. replace writes new bytes and reports failure through its error
 * string, and the old file's permission bits must survive it.
 */
#include "store/folder/AtomicFile.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(AtomicFile, leftoversOfKilledWritesGoAndTheTeachersOwnCopiesStay)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dezod.ini"));
    // Only a listed path's name followed by ".velmora-" and six letters or digits is a leftover. A
    // ".backup" copy, a leftover name with an extra suffix, and the leftover of an unlisted file
    // all stay.
    for (const char* name : {"dezod.ini", "dezod.ini.velmora-a1B2c3", "dezod.ini.velmora-ZZZZZZ",
                             "dezod.ini.backup", "dezod.ini.velmora-a1B2c3.txt", "yinx.dat.velmora-a1B2c3"})
        TestSupport::writeFile(dir.filePath(QString::fromLatin1(name)), "x");

    // A library in a folder of its own is cleaned in the same call.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("xiaoxue")));
    // The second listed path lies in a subfolder, so cleanup must look beside each listed file,
    // not only in one folder.
    for (const char* name : {"xiaoxue/yinx.dat", "xiaoxue/yinx.dat.velmora-Q9w8E7"})
        TestSupport::writeFile(dir.filePath(QString::fromLatin1(name)), "x");

    AtomicFile::removeLeftovers({path, dir.filePath(QStringLiteral("xiaoxue/yinx.dat"))});

    QStringList left = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(left, (QStringList{QStringLiteral("dezod.ini"), QStringLiteral("dezod.ini.backup"),
                                 QStringLiteral("dezod.ini.velmora-a1B2c3.txt"),
                                 QStringLiteral("yinx.dat.velmora-a1B2c3")}));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("xiaoxue"))).entryList(QDir::Files),
              QStringList{QStringLiteral("yinx.dat")});
}

TEST(AtomicFile, replacementKeepsThePermissionsOfTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("yinx.dat"));
    TestSupport::writeFile(path, "old");
    // Group read and write bits are set, so that a replacement created with default permissions
    // would show up as a mismatch.
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                             QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    ASSERT_TRUE(QFile::setPermissions(path, permissions));
    QString error;
    ASSERT_TRUE(AtomicFile::replace(path, "new", &error)) << error.toStdString();
    EXPECT_EQ(TestSupport::readFile(path), "new");
    EXPECT_EQ(QFile::permissions(path), permissions);
}
