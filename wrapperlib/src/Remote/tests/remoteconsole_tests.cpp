#include "wrapperlib/src/IPC/NamedPipeClient.h"
#include "wrapperlib/src/IPC/NamedPipeServer.h"
#include "wrapperlib/src/IPC/tests/IPCTestSupport.h"
#include "wrapperlib/src/IPC/tests/Inside.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/Remote/tests/FakeRemoteHost.h"
#include "wrapperlib/src/Remote/tests/Inside.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Veloran::IPC::kIPCSuccess;
using Veloran::IPC::kIPCTimeout;
using Veloran::IPC::NamedPipeClient;
using Veloran::IPC::Testing::TempSocketFolder;
using Veloran::IPC::Testing::WaitUntil;
using Veloran::WrapperLib::RemoteController;
using Veloran::WrapperLib::Testing::FakeRemoteHost;

using Veloran::Inside;

namespace
{
constexpr const char* kName = RemoteController::kServerName;

// The transport's frame payload drops one final line feed of the text it carries.
std::string Wire(std::string reply)
{
    if (!reply.empty() && reply.back() == '\n')
        reply.pop_back();
    return reply;
}

class ConsoleOverSocket : public ::testing::Test
{
protected:
    void SetUp() override { mHost.StartMessageThread(); }
    void TearDown() override
    {
        mConsole.reset();
        mHost.StopMessageThread();
    }
    void StartConsole(Veloran::WrapperLib::IRemoteControllerHost* host)
    {
        mConsole = std::make_unique<RemoteController>(host, kName);
    }
    static std::string Ask(NamedPipeClient& client, const std::string& line)
    {
        std::string reply;
        if (client.SendRequest(line, false).mCode != kIPCSuccess)
            return "<send failed>";
        const auto result = client.GetReply(reply);
        if (result.mCode != kIPCSuccess)
            return "<no reply: " + std::to_string(result.mCode) + ">";
        return reply;
    }

    TempSocketFolder mFolder;
    FakeRemoteHost mHost;
    std::unique_ptr<RemoteController> mConsole;
};

TEST_F(ConsoleOverSocket, ClientSendsALineAndGetsTheReply)
{
    StartConsole(&mHost);
    NamedPipeClient client("tool", kName, nullptr, 3000, true);
    ASSERT_TRUE(Inside(client).IsConnected());
    EXPECT_EQ(Ask(client, "get Cutoff"), Wire("Cutoff: 500.000000(0.500000)\n"));
    EXPECT_EQ(Ask(client, "set Cutoff 0.5n \"Master Volume\" 0.3n"),
              "\"Cutoff\" -> 0.500000n\"Master Volume\" -> 0.300000n");
    EXPECT_EQ(Ask(client, ""), "Error: empty command");
    EXPECT_EQ(Ask(client, "load Nothing"), "Error: preset not found.");
    EXPECT_EQ(Ask(client, "--complete 0 se"), "set\nset1\nset2");
    // Commands run on the message thread, not on the server's threads.
    EXPECT_EQ(mHost.mEditsOnMessageThread, (std::vector<bool>{true, true}));
}

TEST_F(ConsoleOverSocket, MessageWithoutReplyIsExecutedAndAnswersNothing)
{
    StartConsole(&mHost);
    NamedPipeClient client("tool", kName, nullptr, 3000, true);
    ASSERT_EQ(client.Send("set Cutoff 0.25n", false).mCode, kIPCSuccess);
    // The next request gets its own reply, not one for the message.
    EXPECT_EQ(Ask(client, "get Mode"), Wire("Mode: 2.000000(0.600000)\n"));
    ASSERT_EQ(mHost.mEdits.size(), 1u);
    EXPECT_EQ(std::get<2>(mHost.mEdits[0]), 0.25f);
}

TEST_F(ConsoleOverSocket, WithoutMessageThreadNothingRuns)
{
    mHost.mHasMessageThread = false;
    StartConsole(&mHost);
    NamedPipeClient client("tool", kName, nullptr, 3000, true);
    EXPECT_EQ(Ask(client, "set Cutoff 0.5n"), "Error: Can't execute command: message manager not created.");
    ASSERT_EQ(client.Send("set Cutoff 0.5n", false).mCode, kIPCSuccess);
    EXPECT_EQ(Ask(client, "help next"), "Error: Can't execute command: message manager not created.");
    EXPECT_TRUE(mHost.mEdits.empty());
}

TEST_F(ConsoleOverSocket, ConsoleWithoutComponentIgnoresMessages)
{
    StartConsole(nullptr);
    NamedPipeClient client("tool", kName, nullptr, 300, true);
    ASSERT_TRUE(Inside(client).IsConnected());
    ASSERT_EQ(client.SendRequest("help", false).mCode, kIPCSuccess);
    std::string reply;
    EXPECT_EQ(client.GetReply(reply).mCode, kIPCTimeout);
}

TEST_F(ConsoleOverSocket, StalledMessageThreadTimesOutAndTheConsoleKeepsServing)
{
    StartConsole(&mHost);
    Inside(*mConsole).SetCommandTimeout(std::chrono::milliseconds(150));
    NamedPipeClient client("tool", kName, nullptr, 3000, true);
    mHost.SetPaused(true);
    EXPECT_EQ(Ask(client, "set Cutoff 0.5n"), "Error: command timed out; it was not run");
    mHost.SetPaused(false);
    ASSERT_TRUE(WaitUntil([&] { return mHost.QueuedCalls() == 0; }));
    EXPECT_EQ(Ask(client, "get Cutoff"), Wire("Cutoff: 500.000000(0.500000)\n"));
    // The command that timed out was not run when the message thread came to it,
    // so a retried one is not done twice.
    EXPECT_TRUE(mHost.mEdits.empty());
    EXPECT_EQ(Ask(client, "import /x/good.ondx"), "");
    EXPECT_EQ(mHost.mBundleImports, std::vector<std::string>{"/x/good.ondx"});
}

// Stops the console before the captured log goes.
class ConsoleWithLog : public ConsoleOverSocket
{
protected:
    Veloran::IPC::Testing::CapturedLog mLog;
};

TEST_F(ConsoleWithLog, CommandThatTimesOutWhileRunningSaysSoAndItsEndIsLogged)
{
    StartConsole(&mHost);
    // Long enough for the idle message thread to begin the import on a loaded machine.
    Inside(*mConsole).SetCommandTimeout(std::chrono::milliseconds(2000));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> importing{false};
    mHost.mOnBundleImport = [&, released] {
        importing = true;
        released.wait();
    };
    NamedPipeClient client("tool", kName, nullptr, 10000, true);
    const std::string reply = Ask(client, "import /x/good.ondx");
    release.set_value();
    EXPECT_TRUE(importing.load());
    EXPECT_EQ(reply, "Error: command timed out while running; it still runs to its end");
    EXPECT_TRUE(WaitUntil(
        [&] { return mLog.Contains("Console command 'import' ran to its end after its time-out; it replied: "); }));
    ASSERT_TRUE(WaitUntil([&] { return mHost.QueuedCalls() == 0; }));
    EXPECT_EQ(mHost.mBundleImports, std::vector<std::string>{"/x/good.ondx"});
}

// A client waiting for its command does not keep another client's command
// from the message thread: both are handed on, and both answered in turn.
TEST_F(ConsoleOverSocket, AWaitingCommandDoesNotHoldBackAnotherClient)
{
    StartConsole(&mHost);
    mHost.SetPaused(true);
    NamedPipeClient first("first", kName, nullptr, 10000, true);
    auto firstReply = std::async(std::launch::async, [&] { return Ask(first, "set Cutoff 0.5n"); });
    ASSERT_TRUE(WaitUntil([&] { return mHost.QueuedCalls() == 1; }));
    NamedPipeClient second("second", kName, nullptr, 10000, true);
    auto secondReply = std::async(std::launch::async, [&] { return Ask(second, "get Mode"); });
    const bool bothQueued = WaitUntil([&] { return mHost.QueuedCalls() == 2; });
    mHost.SetPaused(false);
    EXPECT_TRUE(bothQueued);
    EXPECT_EQ(firstReply.get(), "\"Cutoff\" -> 0.500000n");
    EXPECT_EQ(secondReply.get(), Wire("Mode: 2.000000(0.600000)\n"));
}

// A client that sends commands and never reads a reply is dropped once its
// replies fill the backlog; the console serves the others meanwhile.
TEST_F(ConsoleWithLog, AClientThatNeverReadsItsRepliesIsDropped)
{
    StartConsole(&mHost);
    NamedPipeClient other("other", kName, nullptr, 3000, true);
    Veloran::IPC::Testing::RawConnection hog(kName);
    ASSERT_TRUE(hog.IsOpen());
    ASSERT_TRUE(WaitUntil([&] { return Inside(*mConsole).GetServer().GetConnectedSessionCount() == 2; }));
    const std::string wire = Veloran::IPC::EncodeWireFrame(Veloran::IPC::BuildClientFrame("hog", true, "help"));
    // The help text is over 1 KiB: 40,000 unread replies would hold over 40 MiB.
    const std::string dropText = "does not read its replies";
    Veloran::IPC::Testing::SendWithoutReading(hog.Fd(), wire, 40000, [&] { return mLog.Contains(dropText); });
    ASSERT_TRUE(WaitUntil([&] { return mLog.Contains(dropText); }));
    ASSERT_TRUE(WaitUntil([&] { return Inside(*mConsole).GetServer().GetConnectedSessionCount() == 1; }));
    EXPECT_EQ(Ask(other, "get Cutoff"), Wire("Cutoff: 500.000000(0.500000)\n"));
}

TEST_F(ConsoleOverSocket, DestroyedFromAnotherThreadWhileACommandWaits)
{
    StartConsole(&mHost);
    NamedPipeClient client("tool", kName, nullptr, 3000, true);
    mHost.SetPaused(true);
    auto pending = std::async(std::launch::async, [&] { return Ask(client, "set Cutoff 0.5n"); });
    ASSERT_TRUE(WaitUntil([&] { return mHost.QueuedCalls() == 1; }));
    mConsole.reset();
    const std::string reply = pending.get();
    EXPECT_TRUE(reply == "Error: console stopping" || reply.rfind("<no reply", 0) == 0) << reply;
    // The queued command finds no console and does nothing.
    mHost.SetPaused(false);
    ASSERT_TRUE(WaitUntil([&] { return mHost.QueuedCalls() == 0; }));
    EXPECT_TRUE(mHost.mEdits.empty());
}

TEST_F(ConsoleOverSocket, DestroyedOnTheMessageThreadWhileACommandWaits)
{
    StartConsole(&mHost);
    NamedPipeClient client("tool", kName, nullptr, 3000, true);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> destroyed{false};
    // The message thread is busy; then, before the waiting command's turn, it destroys the console.
    ASSERT_TRUE(mHost.PostToMessageThread([&, released] {
        released.wait();
        mConsole.reset();
        destroyed = true;
    }));
    auto pending = std::async(std::launch::async, [&] { return Ask(client, "set Cutoff 0.5n"); });
    ASSERT_TRUE(WaitUntil([&] { return mHost.QueuedCalls() == 1; }));
    release.set_value();
    ASSERT_TRUE(WaitUntil([&] { return destroyed.load(); }, 10000));
    const std::string reply = pending.get();
    EXPECT_TRUE(reply == "Error: console stopping" || reply.rfind("<no reply", 0) == 0) << reply;
    ASSERT_TRUE(WaitUntil([&] { return mHost.QueuedCalls() == 0; }));
    EXPECT_TRUE(mHost.mEdits.empty());
}

TEST_F(ConsoleOverSocket, ReplacedConsoleServesTheSameName)
{
    StartConsole(&mHost);
    mConsole.reset();
    StartConsole(&mHost);
    NamedPipeClient client("tool", kName, nullptr, 3000, true);
    EXPECT_EQ(Ask(client, "help next"), Wire("next :\n    load the next preset in the main slot.\n"));
}

TEST_F(ConsoleOverSocket, SecondConsoleOfTheSameNameReceivesNothing)
{
    StartConsole(&mHost);
    RemoteController second(&mHost, kName);
    EXPECT_FALSE(Inside(second).GetServer().IsRunning());
    NamedPipeClient client("tool", kName, nullptr, 3000, true);
    EXPECT_EQ(Ask(client, "get Cutoff"), Wire("Cutoff: 500.000000(0.500000)\n"));
}

TEST_F(ConsoleOverSocket, PeerOfAnotherUserIsRefused)
{
    auto server = std::make_unique<Veloran::IPC::NamedPipeServer>(kName);
    // The console's server takes only clients of a user that is not ours.
    Inside(*server).SetAcceptedUid(geteuid() + 1);
    mConsole = std::make_unique<RemoteController>(&mHost, std::move(server));
    Veloran::IPC::Testing::RawConnection raw(kName);
    ASSERT_TRUE(raw.IsOpen());
    raw.WriteFrame(Veloran::IPC::BuildClientFrame("intruder", true, "set Cutoff 0.5n"));
    EXPECT_TRUE(raw.WaitForEnd());
    EXPECT_EQ(mHost.QueuedCalls(), 0u);
    EXPECT_TRUE(mHost.mEdits.empty());
}

TEST_F(ConsoleOverSocket, BrokenPeersDoNotStopTheConsole)
{
    StartConsole(&mHost);
    {
        // A frame cut in the middle, then the peer goes away.
        Veloran::IPC::Testing::RawConnection raw(kName);
        ASSERT_TRUE(raw.IsOpen());
        const std::string wire = Veloran::IPC::EncodeWireFrame(Veloran::IPC::BuildClientFrame("x", true, "get Cutoff"));
        raw.Write(wire.substr(0, wire.size() / 2));
    }
    {
        // A frame without a valid header.
        Veloran::IPC::Testing::RawConnection raw(kName);
        raw.WriteFrame("garbage");
        EXPECT_TRUE(raw.WaitForEnd());
    }
    NamedPipeClient client("tool", kName, nullptr, 3000, true);
    EXPECT_EQ(Ask(client, std::string(RemoteController::kMaxLineLength + 1, 'x')),
              "Error: command line too long (more than 65536 bytes).");
    EXPECT_EQ(Ask(client, "get Cutoff"), Wire("Cutoff: 500.000000(0.500000)\n"));
}

TEST_F(ConsoleOverSocket, SeveralClientsAtOnce)
{
    StartConsole(&mHost);
    constexpr int kClients = 4;
    constexpr int kRequests = 25;
    std::vector<std::future<int>> results;
    for (int c = 0; c < kClients; ++c)
    {
        results.push_back(std::async(std::launch::async, [c] {
            NamedPipeClient client("tool" + std::to_string(c), kName, nullptr, 3000, true);
            int good = 0;
            for (int i = 0; i < kRequests; ++i)
            {
                const bool getLine = (i + c) % 2 == 0;
                const std::string reply = Ask(client, getLine ? "get Mode" : "help prev");
                good += reply == (getLine ? Wire("Mode: 2.000000(0.600000)\n")
                                          : Wire("prev :\n    load the previous preset in the main slot.\n"));
            }
            return good;
        }));
    }
    for (auto& result : results)
        EXPECT_EQ(result.get(), kRequests);
}
} // namespace
