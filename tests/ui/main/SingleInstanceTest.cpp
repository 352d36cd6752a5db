#include "platform/SingleInstance.h"

#include <QDir>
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
    SingleInstance second(dataDir.path() + QStringLiteral("/."));
    EXPECT_FALSE(second.acquire());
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
    holder.start(QStringLiteral(INSTANCE_HOLDER), {dataDir.path()});
    ASSERT_TRUE(holder.waitForReadyRead(5000)) << "the holder took the lock";
    SingleInstance whileHeld(dataDir.path());
    EXPECT_FALSE(whileHeld.acquire());

    ::kill(static_cast<pid_t>(holder.processId()), SIGKILL);
    holder.waitForFinished();
    SingleInstance next(dataDir.path());
    EXPECT_TRUE(next.acquire());
}
