/*
 * Checks that a later start of Tavrin finds the running one and asks it to reopen its windows,
 * with several SingleInstance objects in one process sharing a runtime folder. The holder of
 * tavrin.lock is the first and listens on tavrin.socket, and a later claim() sends its request
 * there. Each test has a folder of its own.
 */
#include "Tavrin/SingleInstance.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScratchFolder.h"

#include <QSignalSpy>
#include <QLocalSocket>
#include <gtest/gtest.h>

using namespace tavrin;
using tavrin::test::ScratchFolder;
using Claim = SingleInstance::Claim;

namespace {

TEST(SingleInstance, ALaterStartAsksTheFirstToReopenItsWindows)
{
    ScratchFolder runtime;
    SingleInstance first(runtime.path());
    ASSERT_EQ(first.claim(), Claim::first);
    QSignalSpy reopened(&first, &SingleInstance::reopenRequested);

    SingleInstance second(runtime.path());
    EXPECT_EQ(second.claim(), Claim::askedOther);
    EXPECT_TRUE(reopened.wait(2000));
    // Claiming again sends the request again, so two signals are expected in all.
    EXPECT_EQ(second.claim(), Claim::askedOther);
    EXPECT_TRUE(reopened.wait(2000));
    EXPECT_EQ(reopened.size(), 2);

    // Only the same user reaches the socket.
    EXPECT_EQ(runtime.mode("tavrin.socket") & 0077, 0);
}

TEST(SingleInstance, AnythingButTheRequestIsIgnored)
{
    ScratchFolder runtime;
    SingleInstance first(runtime.path());
    ASSERT_EQ(first.claim(), Claim::first);
    QSignalSpy reopened(&first, &SingleInstance::reopenRequested);

    // A word without a newline, another word with one, and 4096 bytes without one.
    for (const QByteArray& bytes : {QByteArray("reopen"), QByteArray("quit\n"), QByteArray(4096, 'x')}) {
        QLocalSocket socket;
        socket.connectToServer(runtime.pathOf("tavrin.socket"));
        ASSERT_TRUE(socket.waitForConnected(1000));
        socket.write(bytes);
        ASSERT_TRUE(socket.waitForBytesWritten(1000));
        socket.disconnectFromServer();
    }
    EXPECT_FALSE(reopened.wait(300));
}

TEST(SingleInstance, TheOneThatEndedMakesWayAndItsSocketIsReplaced)
{
    ScratchFolder runtime;
    {
        // The inner scope destroys the holder, which has to give up the lock for next to be first.
        SingleInstance earlier(runtime.path());
        ASSERT_EQ(earlier.claim(), Claim::first);
    }
    // A socket file left behind by a Tavrin that crashed.
    runtime.write("tavrin.socket", "");
    SingleInstance next(runtime.path());
    ASSERT_EQ(next.claim(), Claim::first);
    QSignalSpy reopened(&next, &SingleInstance::reopenRequested);
    SingleInstance later(runtime.path());
    EXPECT_EQ(later.claim(), Claim::askedOther);
    EXPECT_TRUE(reopened.wait(2000));
}

TEST(SingleInstance, AHolderOfTheLockThatDoesNotListenIsReportedMute)
{
    ScratchFolder runtime;
    // A bare QLockFile takes the lock with no socket behind it, so the claim can neither be first
    // nor deliver its request.
    QLockFile lock(runtime.pathOf("tavrin.lock"));
    ASSERT_TRUE(lock.tryLock(0));
    SingleInstance later(runtime.path());
    EXPECT_EQ(later.claim(), Claim::otherIsMute);
}

} // namespace
