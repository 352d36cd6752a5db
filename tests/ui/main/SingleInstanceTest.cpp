/*
 * Checks SingleInstance's lock on a data folder. acquire() refuses a second copy on the same
 * folder, even with another TMPDIR or the same folder written another way, and
 * notifyRunningInstance() reaches the holder's activationRequested. A killed holder process does
 * not block the next start. An empty lock file counts as stale, and a lock naming another host is
 * reported by foreignHolder() and can be taken over.
 */
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

TEST(SingleInstance, secondCopyOnTheSameFolderIsRefusedAndReachesTheRunningOne)
{
    QTemporaryDir dataDir;
    SingleInstance running(dataDir.path());
    ASSERT_TRUE(running.acquire());
    QSignalSpy activations(&running, &SingleInstance::activationRequested);

    // Another environment (here another temporary folder) must not make a second copy possible.
    const QByteArray tmp = qgetenv("TMPDIR");
    QTemporaryDir otherTemp;
    qputenv("TMPDIR", otherTemp.path().toUtf8());
    // The same folder written another way, with a trailing "/.".
    SingleInstance second(dataDir.path() + QStringLiteral("/."));
    EXPECT_FALSE(second.acquire());
    // TMPDIR is restored before the notification.
    qputenv("TMPDIR", tmp);
    second.notifyRunningInstance();
    EXPECT_TRUE(activations.wait(2000));

    QTemporaryDir otherClass;
    SingleInstance elsewhere(otherClass.path());
    EXPECT_TRUE(elsewhere.acquire()) << "a copy on another folder's files runs";
}

TEST(SingleInstance, crashedCopyDoesNotBlockTheNextStart)
{
    QTemporaryDir dataDir;
    QProcess holder;
    // INSTANCE_HOLDER is a helper program that takes the lock on the folder it is given.
    holder.start(QStringLiteral(INSTANCE_HOLDER), {dataDir.path()});
    ASSERT_TRUE(holder.waitForReadyRead(5000)) << "the holder took the lock";
    SingleInstance whileHeld(dataDir.path());
    EXPECT_FALSE(whileHeld.acquire());

    ::kill(static_cast<pid_t>(holder.processId()), SIGKILL);
    holder.waitForFinished();
    SingleInstance next(dataDir.path());
    EXPECT_TRUE(next.acquire());
}

// A power cut while the lock was written, or a class on a USB stick pulled out of another computer.
TEST(SingleInstance, emptyLockIsStaleAndAnotherComputersLockIsShownAndMayBeTakenOver)
{
    QTemporaryDir dataDir;
    const QString lockPath = QDir(dataDir.path()).filePath(QStringLiteral(".velmora.lock"));
    QFile empty(lockPath);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    {
        SingleInstance afterPowerCut(dataDir.path());
        EXPECT_TRUE(afterPowerCut.acquire());
    }

    QFile foreign(lockPath);
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    // Three lines follow: a process id, a program name and a host name that is not this
    // computer's.
    foreign.write("4242\nvelmora\nclassroom-pc\n");
    foreign.close();
    SingleInstance here(dataDir.path());
    EXPECT_FALSE(here.acquire());
    const std::optional<SingleInstance::ForeignHolder> holder = here.foreignHolder();
    ASSERT_TRUE(holder.has_value());
    EXPECT_EQ(holder->host, QStringLiteral("classroom-pc"));
    EXPECT_TRUE(holder->since.isValid());
    EXPECT_TRUE(here.takeOver());
    EXPECT_FALSE(here.foreignHolder().has_value()) << "the lock is now this computer's";
    SingleInstance second(dataDir.path());
    EXPECT_FALSE(second.acquire()) << "and holds against a second copy here";
    EXPECT_FALSE(second.foreignHolder().has_value());
}
