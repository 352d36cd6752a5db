#include "platform/SingleInstance.h"

#include <QProcess>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>

TEST(SingleInstance, secondCopyIsRefusedAndReachesTheRunningOne)
{
    const QString name = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::Id128);
    SingleInstance running(name);
    ASSERT_TRUE(running.acquire());
    QSignalSpy activations(&running, &SingleInstance::activationRequested);

    SingleInstance second(name);
    EXPECT_FALSE(second.acquire());
    second.notifyRunningInstance();
    EXPECT_TRUE(activations.wait(2000));
}

TEST(SingleInstance, crashedCopyDoesNotBlockTheNextStart)
{
    const QString name = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::Id128);
    QProcess holder;
    holder.start(QStringLiteral(INSTANCE_HOLDER), {name});
    ASSERT_TRUE(holder.waitForReadyRead(5000)) << "the holder took the lock";
    SingleInstance whileHeld(name);
    EXPECT_FALSE(whileHeld.acquire());

    ::kill(static_cast<pid_t>(holder.processId()), SIGKILL);
    holder.waitForFinished();
    SingleInstance next(name);
    EXPECT_TRUE(next.acquire());
}
