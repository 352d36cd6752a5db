/*
 * Checks RecordBackup::make. The record is copied into a backup folder under a name built from the
 * given local time, and copies made within one second are numbered. The folder is cut back to
 * kKeptBackups of its own backups, and other files in it stay. The fixture writes a GBK-encoded
 * record into a fresh temporary directory before each test.
 */
#include "store/folder/RecordBackup.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using TestSupport::gbk;

class RecordBackupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestSupport::writeFile(recordPath(), gbk(QStringLiteral("[md]\r\nmd=张三\r\n")));
    }

    QString recordPath() const { return dir.filePath(QStringLiteral("dezod.ini")); }
    // The fixture never creates this folder; the tests expect make to create it when it copies,
    // and not when there is nothing to copy.
    QString backupDirectory() const { return dir.filePath(QStringLiteral("备份/记录")); }
    QStringList filesInBackupDirectory() const
    {
        return QDir(backupDirectory()).entryList(QDir::Files, QDir::Name);
    }
    static QDateTime at(const QString& time)
    {
        // Parses without a time zone, so the time is local and the expected file names carry
        // exactly these clock fields.
        return QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }

    QTemporaryDir dir;
};

TEST_F(RecordBackupTest, copiesTheFileUnderItsLocalTimeNumberingBackupsOfOneSecond)
{
    const QDateTime now = at(QStringLiteral("2024-06-11 15:30:05"));
    const QString first = RecordBackup::make(recordPath(), backupDirectory(), now);
    TestSupport::writeFile(recordPath(), gbk(QStringLiteral("[md]\r\nmd=李四\r\n")));
    // Same second as the first copy: the second copy gets -2, and the first keeps its content 张三.
    const QString second = RecordBackup::make(recordPath(), backupDirectory(), now);

    EXPECT_EQ(first, QDir(backupDirectory()).filePath(QStringLiteral("dezod-20240611-153005.ini")));
    EXPECT_EQ(second, QDir(backupDirectory()).filePath(QStringLiteral("dezod-20240611-153005-2.ini")));
    EXPECT_EQ(TestSupport::readFile(first), gbk(QStringLiteral("[md]\r\nmd=张三\r\n")));
    EXPECT_EQ(TestSupport::readFile(second), gbk(QStringLiteral("[md]\r\nmd=李四\r\n")));
}

TEST_F(RecordBackupTest, missingRecordFileMakesNoBackup)
{
    QFile::remove(recordPath());
    // Called without a time argument; with no source file the result is an empty path and no
    // folder is made.
    EXPECT_EQ(RecordBackup::make(recordPath(), backupDirectory()), QString());
    EXPECT_FALSE(QFile::exists(backupDirectory()));
}

TEST_F(RecordBackupTest, keepsTheNewestTwentyByTimeAndNumberAndLeavesOtherFilesAlone)
{
    // The record's own name, a hand-named backup, a .bak file and a text file fall outside the
    // backup pattern, so pruning must leave them alone.
    const QStringList others = {QStringLiteral("dezod.ini"), QStringLiteral("dezod-手工备份.ini"),
                                QStringLiteral("dezod-20200101-000000.ini.bak"), QStringLiteral("说明.txt")};
    ASSERT_TRUE(QDir().mkpath(backupDirectory()));
    for (const QString& name : others)
        TestSupport::writeFile(QDir(backupDirectory()).filePath(name), "x");

    // 3 backups in one second, 15 in the next (numbers past 9), then 7 a minute apart: 25 in all.
    for (int i = 0; i < 3; ++i)
        RecordBackup::make(recordPath(), backupDirectory(), at(QStringLiteral("2024-06-11 09:00:00")));
    // Fifteen copies in one second give numbers up to 15, so which copies are kept depends on
    // numeric order: -10 sorts after -2, not before it.
    for (int i = 0; i < 15; ++i)
        RecordBackup::make(recordPath(), backupDirectory(), at(QStringLiteral("2024-06-11 09:00:01")));
    for (int minute = 1; minute <= 7; ++minute)
        RecordBackup::make(recordPath(), backupDirectory(),
                           at(QStringLiteral("2024-06-11 09:%1:00").arg(minute, 2, 10, QLatin1Char('0'))));

    // Of 25 copies the 5 oldest go: all 3 from 09:00:00, then the unnumbered and -2 copies from
    // 09:00:01. That leaves -3 to -15 and the seven later minutes, 20 in all.
    QStringList expected;
    for (int number = 3; number <= 15; ++number)
        expected.append(QStringLiteral("dezod-20240611-090001-%1.ini").arg(number));
    for (int minute = 1; minute <= 7; ++minute)
        expected.append(QStringLiteral("dezod-20240611-09%1.ini").arg(minute * 100, 4, 10, QLatin1Char('0')));
    expected += others;
    // Sorted to match entryList's Name order, and joined so that a mismatch prints as a whole
    // list.
    expected.sort();
    EXPECT_EQ(filesInBackupDirectory().join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

TEST_F(RecordBackupTest, newBackupStaysWhenTheClockWasSetBack)
{
    for (int day = 10; day < 10 + RecordBackup::kKeptBackups; ++day)
        RecordBackup::make(recordPath(), backupDirectory(),
                           at(QStringLiteral("2030-01-%1 08:00:00").arg(day)));
    // This copy is dated years before the 20 existing ones. It must stay, and the oldest of those,
    // 2030-01-10, is removed instead.
    const QString made =
        RecordBackup::make(recordPath(), backupDirectory(), at(QStringLiteral("2024-06-11 08:00:00")));

    EXPECT_TRUE(QFile::exists(made));
    EXPECT_EQ(filesInBackupDirectory().size(), RecordBackup::kKeptBackups);
    EXPECT_FALSE(filesInBackupDirectory().contains(QStringLiteral("dezod-20300110-080000.ini")));
}
