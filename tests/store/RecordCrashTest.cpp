/*
 * Kills a helper writer process at random moments. After each kill it checks that the record file
 * still loads, that the key being rewritten holds one whole value and that the 200 other entries
 * are unchanged.
 */
#include "store/record/RecordFile.h"

#include "support/TestSupport.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

// A writer killed at any instant leaves the record file whole: every other key intact and the key
// being written holding one complete value, old or new.
TEST(RecordFileCrashSafety, killedWriterLeavesOldOrNewValueWhole)
{
    QTemporaryDir dir;
    const RecordFile record = RecordFile::inDirectory(dir.path());
    QList<IniDocument::Entry> classmates;
    for (int i = 0; i < 200; ++i)
        classmates.append({QStringLiteral("学生%1").arg(i), QStringLiteral("评语%1").arg(i)});
    record.write(RecordFile::kCommentSection, classmates);

    // A fixed seed makes the kill delays the same on every run.
    QRandomGenerator random(20261212);
    long long lastSeen = 0;
    for (int round = 0; round < 25; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(RECORD_WRITER), {record.path()});
        ASSERT_TRUE(writer.waitForReadyRead(10000)) << "the writer stored its first value";
        // Waits a random 0 to 40 ms; the SIGKILL that follows cannot be caught, so it ends the
        // writer wherever its write has got to.
        QThread::usleep(random.bounded(0, 40000));
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        writer.waitForFinished();

        const IniDocument document = record.load();
        const QString value = document.value(u"py", u"张三");
        const QStringList parts = value.split(u'：');
        // A whole value reads counter：300 characters：counter; a torn one splits into a different
        // number of parts or has unequal counters.
        ASSERT_EQ(parts.size(), 3) << "torn value in round " << round;
        EXPECT_EQ(parts[0], parts[2]);
        EXPECT_EQ(parts[1], QString(300, QChar(0x597D)));
        lastSeen = parts[0].toLongLong();
        for (const auto& [name, comment] : classmates)
            ASSERT_EQ(document.value(u"py", name), comment) << "round " << round;
    }
    EXPECT_GT(lastSeen, 0) << "the writer never got a value stored";
}
