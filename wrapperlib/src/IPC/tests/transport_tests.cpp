/*
 * Runs the socket transport end to end, with real sockets in a temporary folder for each test. In
 * the first part a NamedPipeServer hands each message and its session to a callback, whose
 * SendMessage becomes what the client's GetReply returns. In the second part the test plays the
 * server itself through RawListener and RawConnection, to send the client late, broken or unasked
 * frames. The last part checks folder rights and the peer's user. Callbacks run on the server's
 * own threads, so what they record is shared under a mutex, and results are awaited by polling or
 * read after Stop.
 */
#include "IPCTestSupport.h"
#include "wrapperlib/src/IPC/IPCClient.h"
#include "wrapperlib/src/IPC/IPCServer.h"
#include "wrapperlib/src/IPC/NamedPipeClient.h"
#include "wrapperlib/src/IPC/NamedPipeServer.h"
#include "wrapperlib/src/IPC/tests/Inside.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace Veloran::IPC;
using namespace Veloran::IPC::Testing;
using Veloran::Inside;

using Veloran::Inside;

namespace
{

// One call of the server's callback. The peer is the name from the frame's source line; the id is
// the session's number, which starts at 1 in each run and is -1 for an injected message.
struct Received
{
    std::string payload;
    bool reply = false;
    std::string peer;
    int64_t id = 0;
};

// A server whose callback answers "echo:<payload>" and records every call.
class ServerFixture : public ::testing::Test
{
protected:
    // The callbacks' threads end before what they write to goes.
    void TearDown() override { mServer.reset(); }

    // Must return void, because ASSERT_TRUE leaves the function with a plain return.
    void StartEcho(const std::string& name = "test")
    {
        mServer = std::make_unique<NamedPipeServer>(name);
        ASSERT_TRUE(mServer->Start([this](std::shared_ptr<IMessageServer::Session> session, const std::string& text,
                                          bool reply) { OnMessage(std::move(session), text, reply); }));
    }

    // The order matters to the tests: the call is recorded before the reply goes out, so a client
    // that holds its reply finds the call in ReceivedCopy at once. The result of the send can be
    // recorded only afterwards, so tests stop the server before they read mSendResults.
    virtual void OnMessage(std::shared_ptr<IMessageServer::Session> session, const std::string& text, bool reply)
    {
        {
            // Released before the posting and sending below, so that a slow send does not hold up
            // other callbacks or the test's own checks.
            std::lock_guard<std::mutex> lock(mMutex);
            mReceived.push_back({text, reply, session->GetName(), session->GetId()});
            mLastSession = session;
        }
        // Posted while the session has not yet had the reply to this request; the server holds it
        // back until a reply has gone out.
        if (text == "push")
            mServer->PostNotification(session, "pushed");
        // False when the client asked for no reply or the session is a dummy; both cases are
        // checked below.
        const bool sent = session->SendMessage("echo:" + text);
        std::lock_guard<std::mutex> lock(mMutex);
        mSendResults.push_back(sent);
    }

    // Gives a copy so that a test can compare at leisure while callbacks go on adding to the list.
    std::vector<Received> ReceivedCopy()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mReceived;
    }

    // Declared first, so it is set up before any server looks for its folder and removed after the
    // other members are gone.
    TempSocketFolder mFolder;
    std::unique_ptr<NamedPipeServer> mServer;
    std::mutex mMutex;
    std::vector<Received> mReceived;
    // Keeps the session object alive after its callback has returned, for tests that post
    // notifications to it later.
    std::shared_ptr<IMessageServer::Session> mLastSession;
    std::vector<bool> mSendResults; // under mMutex until the server stops
};

TEST_F(ServerFixture, RequestAndReplyRoundTrip)
{
    StartEcho();
    // The last argument makes the constructor connect, which the next line relies on; the number
    // before it is the time-out in milliseconds.
    NamedPipeClient client("me", "test", nullptr, 3000, true);
    ASSERT_TRUE(Inside(client).IsConnected());
    // The line feed inside the payload must survive: the header ends at the body key, and what
    // follows is not split into lines.
    ASSERT_EQ(client.SendRequest("hello\nworld", false).mCode, kIPCSuccess);
    std::string reply;
    ASSERT_EQ(client.GetReply(reply).mCode, kIPCSuccess);
    EXPECT_EQ(reply, "echo:hello\nworld");

    const auto received = ReceivedCopy();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0].reply);
    EXPECT_EQ(received[0].peer, "me");
    EXPECT_EQ(received[0].id, 1);
    EXPECT_EQ(mServer->GetConnectedSessionCount(), 1u);
    EXPECT_TRUE(mServer->IsListening());
}

TEST_F(ServerFixture, MessageWithoutReplyGetsNothing)
{
    StartEcho();
    NamedPipeClient client("me", "test", nullptr, 3000, true);
    ASSERT_EQ(client.Send("fire and forget", false).mCode, kIPCSuccess);
    ASSERT_TRUE(WaitUntil([&] { return ReceivedCopy().size() == 1; }));
    // The next request's reply is the first frame the client receives.
    ASSERT_EQ(client.SendRequest("next", false).mCode, kIPCSuccess);
    std::string reply;
    ASSERT_EQ(client.GetReply(reply).mCode, kIPCSuccess);
    EXPECT_EQ(reply, "echo:next");
    // The reply can reach the client before the callback has stored the result of its send. Stop
    // waits for the callbacks, so both results are in place and can be read without the mutex.
    mServer->Stop();
    ASSERT_EQ(mSendResults.size(), 2u);
    EXPECT_FALSE(mSendResults[0]);
    EXPECT_TRUE(mSendResults[1]);
    EXPECT_FALSE(ReceivedCopy()[0].reply);
}

TEST_F(ServerFixture, LargeReplyComesBackWhole)
{
    StartEcho();
    NamedPipeClient client("me", "test", nullptr, 3000, true);
    std::string big;
    // A repeating alphabet shows misplaced pieces as well as lost ones: 4096 is 14 more than a
    // multiple of 26, so a 4096-byte piece put one place too far would start 14 letters off.
    for (int i = 0; i < 200000; ++i)
        big += char('a' + i % 26);
    ASSERT_EQ(client.SendRequest(big, false).mCode, kIPCSuccess);
    std::string reply;
    ASSERT_EQ(client.GetReply(reply).mCode, kIPCSuccess);
    EXPECT_EQ(reply, "echo:" + big);
}

TEST_F(ServerFixture, ManyClientsOnManyThreads)
{
    StartEcho();
    constexpr int kClients = 12;
    constexpr int kRequests = 25;
    // Counted here and compared once after the joins, 12 * 25 = 300, because a fatal assertion
    // inside a thread would leave only that thread's function.
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c)
    {
        threads.emplace_back([c, &good] {
            NamedPipeClient client("client" + std::to_string(c), "test", nullptr, 3000, true);
            for (int r = 0; r < kRequests; ++r)
            {
                // Unique to client and request, so a reply that went to the wrong client or came
                // out of turn does not match.
                const std::string text = std::to_string(c) + "/" + std::to_string(r);
                std::string reply;
                if (client.SendRequest(text, true).mCode == kIPCSuccess &&
                    client.GetReply(reply).mCode == kIPCSuccess && reply == "echo:" + text)
                    ++good;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(good.load(), kClients * kRequests);
}

TEST_F(ServerFixture, SixtyFifthClientIsRefusedUntilASlotFrees)
{
    StartEcho();
    std::vector<std::unique_ptr<NamedPipeClient>> clients;
    for (size_t i = 0; i < NamedPipeServer::kMaxSessions; ++i)
    {
        clients.push_back(std::make_unique<NamedPipeClient>("c" + std::to_string(i), "test", nullptr, 3000, true));
        std::string reply;
        // A round trip for each client proves that the server has taken it as a session. A connect
        // alone succeeds as soon as the socket's queue has room, before the server has accepted
        // anything.
        ASSERT_EQ(clients.back()->SendRequest("x", false).mCode, kIPCSuccess);
        ASSERT_EQ(clients.back()->GetReply(reply).mCode, kIPCSuccess) << i;
    }
    EXPECT_EQ(mServer->GetConnectedSessionCount(), 64u);

    // The connect itself still succeeds through the listen queue. The refusal shows as the server
    // closing the connection, hence IsOpen first and WaitForEnd after it.
    RawConnection extra("test");
    ASSERT_TRUE(extra.IsOpen());
    EXPECT_TRUE(extra.WaitForEnd());

    clients.front().reset();
    // The server learns of the closed connection on its own thread. Connecting the late client
    // before the count has dropped could get it refused like the extra one.
    ASSERT_TRUE(WaitUntil([&] { return mServer->GetConnectedSessionCount() == 63u; }));
    NamedPipeClient late("late", "test", nullptr, 3000, true);
    std::string reply;
    ASSERT_EQ(late.SendRequest("y", false).mCode, kIPCSuccess);
    EXPECT_EQ(late.GetReply(reply).mCode, kIPCSuccess);
    EXPECT_EQ(reply, "echo:y");
}

TEST_F(ServerFixture, PeerDisconnectingMidFrameLeavesOthersServed)
{
    StartEcho();
    NamedPipeClient steady("steady", "test", nullptr, 3000, true);
    {
        RawConnection broken("test");
        ASSERT_TRUE(broken.IsOpen());
        const std::string wire = EncodeWireFrame(BuildClientFrame("broken", true, "never finished"));
        // 24 of the 48 bytes: the length and the first 20 characters of the text, so the server is
        // left with an unfinished frame when the block ends and closes the socket.
        ASSERT_TRUE(broken.Write(wire.substr(0, wire.size() / 2)));
        // Makes sure that the server has taken the broken connection before it closes; otherwise
        // the later count of 1 could be seen before it was ever a session.
        ASSERT_TRUE(WaitUntil([&] { return mServer->GetConnectedSessionCount() == 2u; }));
    }
    ASSERT_TRUE(WaitUntil([&] { return mServer->GetConnectedSessionCount() == 1u; }));
    std::string reply;
    ASSERT_EQ(steady.SendRequest("still here", false).mCode, kIPCSuccess);
    ASSERT_EQ(steady.GetReply(reply).mCode, kIPCSuccess);
    EXPECT_EQ(reply, "echo:still here");
    const auto received = ReceivedCopy();
    // Just the steady client's message: the half frame was thrown away with its session and not
    // handed to the callback.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].payload, "still here");
}

TEST_F(ServerFixture, OversizeFrameClosesOnlyThatSession)
{
    StartEcho();
    NamedPipeClient steady("steady", "test", nullptr, 3000, true);
    RawConnection big("test");
    ASSERT_TRUE(big.IsOpen());
    // One byte above the limit, written high byte first as the wire format wants it.
    const uint32_t length = uint32_t(kMaxFrameSize) + 1;
    std::string prefix = {char(length >> 24), char((length >> 16) & 0xFF), char((length >> 8) & 0xFF),
                          char(length & 0xFF)};
    // Far fewer bytes follow than the length promises. The server must close on the length alone;
    // waiting for the rest would run WaitForEnd into its time-out.
    ASSERT_TRUE(big.Write(prefix + "source:x\nreply:1\nmessage:"));
    EXPECT_TRUE(big.WaitForEnd());
    std::string reply;
    ASSERT_EQ(steady.SendRequest("fine", false).mCode, kIPCSuccess);
    ASSERT_EQ(steady.GetReply(reply).mCode, kIPCSuccess);
    EXPECT_EQ(reply, "echo:fine");
    EXPECT_EQ(ReceivedCopy().size(), 1u);
}

TEST_F(ServerFixture, FrameWrittenByteByByteArrivesOnce)
{
    StartEcho();
    RawConnection raw("test");
    ASSERT_TRUE(raw.IsOpen());
    const std::string wire = EncodeWireFrame(BuildClientFrame("slow", true, "\n\npiece by piece\n"));
    for (size_t i = 0; i < wire.size(); ++i)
    {
        ASSERT_TRUE(raw.Write(wire.substr(i, 1)));
        // A pause after every fourth byte lets the server read small pieces; without it the kernel
        // could join most of them before the server looks.
        if (i % 4 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::string frame;
    ASSERT_TRUE(raw.ReadFrame(frame));
    // Both leading line feeds and the one at the end are gone, as the payload reader drops them;
    // the reply is built from the payload that is left.
    EXPECT_EQ(frame, "source:test\nmessage:echo:piece by piece");
    const auto received = ReceivedCopy();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].payload, "piece by piece");
}

TEST_F(ServerFixture, RefusedHeadersCloseTheSessionWithoutCallback)
{
    StartEcho();
    // A source without its separator, a reply value other than 0 or 1, an unknown body key and a
    // frame with no text. Each needs a connection of its own, since the refusal closes it.
    for (const char* frame :
         {"source\nreply:1\nmessage:x", "source:c\nreply:2\nmessage:x", "source:c\nreply:1\nbody:x", ""})
    {
        RawConnection raw("test");
        ASSERT_TRUE(raw.IsOpen());
        ASSERT_TRUE(raw.WriteFrame(frame));
        EXPECT_TRUE(raw.WaitForEnd()) << frame;
    }
    EXPECT_TRUE(ReceivedCopy().empty());
    // The refusals must leave the server itself running and ready for a proper client.
    NamedPipeClient client("ok", "test", nullptr, 3000, true);
    std::string reply;
    ASSERT_EQ(client.SendRequest("x", false).mCode, kIPCSuccess);
    EXPECT_EQ(client.GetReply(reply).mCode, kIPCSuccess);
}

TEST_F(ServerFixture, NotificationAfterReplyReachesTheCallback)
{
    StartEcho();
    std::mutex mutex;
    std::vector<std::string> notifications;
    NamedPipeClient client(
        "me", "test",
        [&](const std::string& text) {
            std::lock_guard<std::mutex> lock(mutex);
            notifications.push_back(text);
        },
        3000, true);
    std::string reply;
    ASSERT_EQ(client.SendRequest("push", false).mCode, kIPCSuccess);
    ASSERT_EQ(client.GetReply(reply).mCode, kIPCSuccess);
    EXPECT_EQ(reply, "echo:push");
    // The notification is sent apart from the reply, so it may arrive after GetReply has returned
    // and has to be waited for.
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return notifications.size() == 1;
    }));
    EXPECT_EQ(notifications[0], "pushed");
    EXPECT_FALSE(mServer->HasPendingNotifications());
}

TEST_F(ServerFixture, NotificationWaitsForASessionThatNeverHadAReply)
{
    StartEcho();
    RawConnection raw("test");
    // Asks for no reply, so the session never gets the first reply that would release its
    // notifications.
    ASSERT_TRUE(raw.WriteFrame(BuildClientFrame("quiet", false, "hello")));
    ASSERT_TRUE(WaitUntil([&] { return ReceivedCopy().size() == 1; }));
    std::shared_ptr<IMessageServer::Session> session;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        session = mLastSession;
    }
    mServer->PostNotification(session, "held back");
    // Time enough for the server to send the notification if it did not hold it back.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_TRUE(mServer->HasPendingNotifications());
    // With the session gone nobody can receive the notification, and the server must drop it;
    // otherwise such entries would pile up.
    raw.Close();
    EXPECT_TRUE(WaitUntil([&] { return !mServer->HasPendingNotifications(); }));
}

TEST_F(ServerFixture, InjectedMessageComesWithADummySession)
{
    StartEcho();
    // Reaches the callback without any connection. The first argument becomes the session's name,
    // the id is -1, and a reply has nowhere to go, so SendMessage answers false.
    mServer->InjectMessage("injector", "inside");
    ASSERT_TRUE(WaitUntil([&] { return ReceivedCopy().size() == 1; }));
    const auto received = ReceivedCopy();
    EXPECT_EQ(received[0].peer, "injector");
    EXPECT_EQ(received[0].id, -1);
    EXPECT_FALSE(received[0].reply);
    mServer->Stop();
    ASSERT_EQ(mSendResults.size(), 1u);
    EXPECT_FALSE(mSendResults[0]);
}

TEST_F(ServerFixture, StartStopLifecycle)
{
    StartEcho();
    EXPECT_TRUE(mServer->IsRunning());
    std::atomic<int> secondCalls{0};
    // Starting a running server succeeds but changes nothing: the first callback stays in place,
    // which the request below proves by getting an echo while secondCalls stays 0.
    EXPECT_TRUE(
        mServer->Start([&](std::shared_ptr<IMessageServer::Session>, const std::string&, bool) { ++secondCalls; }));
    NamedPipeClient client("me", "test", nullptr, 3000, true);
    std::string reply;
    ASSERT_EQ(client.SendRequest("a", false).mCode, kIPCSuccess);
    ASSERT_EQ(client.GetReply(reply).mCode, kIPCSuccess);
    EXPECT_EQ(secondCalls.load(), 0);

    EXPECT_TRUE(mServer->Stop());
    EXPECT_FALSE(mServer->IsRunning());
    EXPECT_FALSE(mServer->IsListening());
    // Stop answers whether there was something to stop, so the second call gives false.
    EXPECT_FALSE(mServer->Stop());
    // Ignored while stopped.
    mServer->InjectMessage("x", "y");
    mServer->PostNotification(std::make_shared<IMessageServer::DummySession>("d"), "n");
    EXPECT_FALSE(mServer->HasPendingNotifications());

    // A second run starts counting sessions again.
    ASSERT_TRUE(mServer->Start([this](std::shared_ptr<IMessageServer::Session> session, const std::string& text,
                                      bool r) { OnMessage(std::move(session), text, r); }));
    NamedPipeClient again("again", "test", nullptr, 3000, true);
    ASSERT_EQ(again.SendRequest("b", false).mCode, kIPCSuccess);
    ASSERT_EQ(again.GetReply(reply).mCode, kIPCSuccess);
    // The first run also had a session 1. Ids are unique within one run only and must not be kept
    // across a restart.
    EXPECT_EQ(ReceivedCopy().back().id, 1);
}

TEST_F(ServerFixture, CallbackExceptionDoesNotEndTheServer)
{
    mServer = std::make_unique<NamedPipeServer>("test");
    ASSERT_TRUE(mServer->Start([](std::shared_ptr<IMessageServer::Session> session, const std::string& text, bool) {
        if (text == "throw")
            throw std::runtime_error("boom");
        session->SendMessage("fine");
    }));
    NamedPipeClient client("me", "test", nullptr, 500, true);
    // Sent without asking for a reply, so there is no answer to wait for when the callback throws.
    // The same connection is used again below, which shows that the session survives the exception
    // too.
    ASSERT_EQ(client.Send("throw", false).mCode, kIPCSuccess);
    std::string reply;
    ASSERT_EQ(client.SendRequest("again", false).mCode, kIPCSuccess);
    ASSERT_EQ(client.GetReply(reply).mCode, kIPCSuccess);
    EXPECT_EQ(reply, "fine");
}

// A command that waits (for the message thread, say) keeps nobody else
// waiting for the session table.
TEST_F(ServerFixture, AWaitingCallbackHoldsNoTable)
{
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    mServer = std::make_unique<NamedPipeServer>("test");
    ASSERT_TRUE(mServer->Start([&](std::shared_ptr<IMessageServer::Session> session, const std::string&, bool) {
        // A promise can be set just once; the callback gets by with that because the test sends a
        // single message.
        entered.set_value();
        released.wait();
        session->SendMessage("done");
    }));
    NamedPipeClient client("me", "test", nullptr, 30000, true);
    ASSERT_EQ(client.SendRequest("wait", false).mCode, kIPCSuccess);
    entered.get_future().wait();
    // Asked on a thread of its own, so that a server which blocks here fails the test instead of
    // hanging it. Without launch::async the call could be deferred, and wait_for would not report
    // it as ready.
    auto count = std::async(std::launch::async, [&] { return mServer->GetConnectedSessionCount(); });
    // The limit only ends a test that would otherwise wait for the release.
    const bool answered = count.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // The callback is let go before the result is checked, so that a failure cannot leave it
    // waiting.
    release.set_value();
    EXPECT_TRUE(answered);
    EXPECT_EQ(count.get(), 1u);
    std::string reply;
    ASSERT_EQ(client.GetReply(reply).mCode, kIPCSuccess);
    EXPECT_EQ(reply, "done");
}

// A client that stops reading is dropped once too many notifications wait
// for it; nothing is held for it any more.
TEST_F(ServerFixture, AClientThatStopsReadingIsDropped)
{
    StartEcho();
    RawConnection raw("test");
    // Asks for a reply, because notifications are held until a session has had one. After reading
    // it the raw socket is not read again.
    ASSERT_TRUE(raw.WriteFrame(BuildClientFrame("quiet", true, "hello")));
    std::string frame;
    ASSERT_TRUE(raw.ReadFrame(frame));
    std::shared_ptr<IMessageServer::Session> session;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        session = mLastSession;
    }
    const std::string text(4096, 'n');
    // Four times the limit at 4 KiB each, because the socket's buffers take some of them before
    // the server has to hold any.
    for (size_t i = 0; i < 4 * NamedPipeServer::kMaxHeldNotifications; ++i)
        mServer->PostNotification(session, text);
    EXPECT_TRUE(WaitUntil([&] { return !mServer->HasPendingNotifications(); }));
    EXPECT_EQ(mServer->GetConnectedSessionCount(), 0u);
}

// Holds callbacks until opened; opens when it goes, so that a failed test ends.
class Gate
{
public:
    ~Gate() { Open(); }
    void Open()
    {
        // Open runs again from the destructor after a test has called it, and setting a promise
        // twice throws.
        std::call_once(mOnce, [this] { mPromise.set_value(); });
    }
    void Wait() const { mOpened.wait(); }

private:
    std::once_flag mOnce;
    std::promise<void> mPromise;
    // Has to stay below mPromise: members are initialised in the order of declaration, and this
    // one takes its future from the promise. It is shared so that several callbacks can wait on
    // it.
    std::shared_future<void> mOpened = mPromise.get_future().share();
};

// TearDown stops the server before the captured log goes.
class ServerWithLog : public ServerFixture
{
protected:
    // Belongs to the derived class, so it is destroyed before the base's mServer; stopping the
    // server in TearDown keeps late log lines from reaching a dead object.
    CapturedLog mLog;
};

// A client that sends requests and never reads a reply is dropped once its
// replies fill the backlog: the server holds no more than that for it, and
// serves the others meanwhile.
TEST_F(ServerWithLog, AClientThatNeverReadsItsRepliesIsDroppedAndOthersAreServed)
{
    StartEcho();
    NamedPipeClient other("other", "test", nullptr, 3000, true);
    ASSERT_TRUE(Inside(other).IsConnected());
    RawConnection hog("test");
    ASSERT_TRUE(hog.IsOpen());
    // Both sessions must be counted first, so that a count of 1 further down can only mean that
    // one was dropped.
    ASSERT_TRUE(WaitUntil([&] { return mServer->GetConnectedSessionCount() == 2; }));

    const std::string request(8192, 'r');
    const std::string wire = EncodeWireFrame(BuildClientFrame("hog", true, request));
    constexpr size_t kMaxFrames = 4096; // 32 MiB of replies if nothing stopped them
    // Has to match part of the server's log line. With other wording there, the sending goes on to
    // its frame or time limit and the next wait fails.
    const std::string dropText = "does not read its replies";
    // Keeps sending without reading a reply. The log line is the stop signal, and a closed
    // connection ends it too.
    SendWithoutReading(hog.Fd(), wire, kMaxFrames, [&] { return mLog.Contains(dropText); });
    ASSERT_TRUE(WaitUntil([&] { return mLog.Contains(dropText); }));
    ASSERT_TRUE(WaitUntil([&] { return mServer->GetConnectedSessionCount() == 1; }));

    // Replies made for the hog: the held backlog, what the socket buffers take
    // (far less than 4 MiB) and the messages handed on before the drop.
    size_t hogReplies = 0;
    // Adds 1 for each call made by the hog and 0 for the others.
    for (const auto& received : ReceivedCopy())
        hogReplies += received.peer == "hog";
    // The request's 8192 bytes plus room for the header and the "echo:" prefix, 8256 in all. The 4
    // MiB allowed for socket buffers thus come to about 508 replies in the bound below.
    const size_t replySize = request.size() + 64;
    EXPECT_LT(hogReplies, (NamedPipeSession::kMaxHeldReplyBytes + 4u * 1024u * 1024u) / replySize +
                              NamedPipeSession::kMaxWaitingMessages);

    std::string reply;
    // This client connected before the flood and stayed idle through it; its session must be
    // untouched by the drop.
    ASSERT_EQ(other.SendRequest("still here", false).mCode, kIPCSuccess);
    ASSERT_EQ(other.GetReply(reply).mCode, kIPCSuccess);
    EXPECT_EQ(reply, "echo:still here");
}

// One client's callback waits (for the message thread, say): another client
// is answered meanwhile, and the waiting one after it.
TEST_F(ServerFixture, ASlowCallbackDelaysNoOtherClient)
{
    std::promise<void> entered;
    Gate gate;
    mServer = std::make_unique<NamedPipeServer>("test");
    ASSERT_TRUE(mServer->Start([&](std::shared_ptr<IMessageServer::Session> session, const std::string& text, bool) {
        if (text == "slow")
        {
            // Set once at most, as a single client sends "slow". The test waits for it, so the
            // fast clients start while this callback is surely held.
            entered.set_value();
            gate.Wait();
        }
        session->SendMessage("done:" + text);
    }));
    NamedPipeClient slow("slow", "test", nullptr, 30000, true);
    ASSERT_EQ(slow.SendRequest("slow", false).mCode, kIPCSuccess);
    entered.get_future().wait();

    // Replies are gathered first and compared after the gate is open, so that a failure does not
    // leave the slow callback waiting.
    std::vector<std::string> fastReplies;
    for (int c = 0; c < 3; ++c)
    {
        NamedPipeClient fast("fast" + std::to_string(c), "test", nullptr, 3000, true);
        std::string reply;
        if (fast.SendRequest("fast", false).mCode == kIPCSuccess && fast.GetReply(reply).mCode == kIPCSuccess)
            fastReplies.push_back(reply);
    }
    gate.Open();
    EXPECT_EQ(fastReplies, std::vector<std::string>(3, "done:fast"));
    std::string reply;
    ASSERT_EQ(slow.GetReply(reply).mCode, kIPCSuccess);
    EXPECT_EQ(reply, "done:slow");
}

// The messages of one client reach the callback in the order sent and never
// two at once, though callbacks run on several threads.
TEST_F(ServerFixture, MessagesOfOneClientArriveInOrderOneAtATime)
{
    std::mutex mutex;
    std::map<std::string, std::vector<int>> order;
    // How many callbacks are running for each client at this moment; more than 1 is an overlap.
    std::map<std::string, int> inside;
    int overlaps = 0;
    mServer = std::make_unique<NamedPipeServer>("test");
    ASSERT_TRUE(mServer->Start([&](std::shared_ptr<IMessageServer::Session> session, const std::string& text, bool) {
        const std::string peer = session->GetName();
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Counts up on entry and adds 1 to overlaps if another callback for the same client
            // has not left yet. The lock is dropped right after, so an overlap can really happen
            // and be seen.
            overlaps += ++inside[peer] > 1;
        }
        // Gives other threads a chance to run between entry and exit, which makes a wrong overlap
        // more likely to show.
        std::this_thread::yield();
        std::lock_guard<std::mutex> lock(mutex);
        --inside[peer];
        // Stored before the reply is sent, so the list is complete once the client has the reply
        // to its last message.
        order[peer].push_back(std::stoi(text));
        session->SendMessage("ok");
    }));
    constexpr int kMessages = 200;
    std::vector<std::thread> clients;
    for (int c = 0; c < 3; ++c)
    {
        clients.emplace_back([c] {
            NamedPipeClient client("c" + std::to_string(c), "test", nullptr, 3000, true);
            for (int i = 0; i < kMessages; ++i)
                client.Send(std::to_string(i), false);
            std::string reply;
            // The messages 0 to 199 ask for no reply; number 200 does. As a client's messages are
            // handled in order, its reply means that the earlier ones are done, and the client may
            // close without losing them.
            if (client.SendRequest(std::to_string(kMessages), false).mCode == kIPCSuccess)
                client.GetReply(reply);
        });
    }
    for (auto& client : clients)
        client.join();
    std::vector<int> expected;
    // Runs to kMessages inclusive: 200 plain messages and the request at the end make 201 entries.
    for (int i = 0; i <= kMessages; ++i)
        expected.push_back(i);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(overlaps, 0);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(order["c" + std::to_string(c)], expected) << c;
}

// Linux keeps one entry per thread of the process in this folder, so the count covers threads of
// any origin, not just the server's.
size_t ThreadCount()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// Stop ends the server thread and every callback thread, after the callback
// that runs.
TEST_F(ServerFixture, StopJoinsEveryThreadOfTheServer)
{
    // A sanitizer starts a thread of its own with the process's first thread:
    // counted from after one, only the server's threads are measured.
    std::thread([] {}).join();
    const size_t before = ThreadCount();
    std::atomic<int> calls{0};
    std::promise<void> entered;
    Gate gate;
    mServer = std::make_unique<NamedPipeServer>("test");
    ASSERT_TRUE(mServer->Start([&](std::shared_ptr<IMessageServer::Session> session, const std::string& text, bool) {
        // The first call alone waits at the gate and so holds one callback thread. Later calls
        // answer at once, which they can only do on other threads.
        if (++calls == 1)
        {
            entered.set_value();
            gate.Wait();
        }
        session->SendMessage("done:" + text);
    }));
    {
        RawConnection first("test");
        ASSERT_TRUE(first.WriteFrame(BuildClientFrame("first", true, "first")));
        // The second message must come after the callback has begun, so that it queues behind a
        // held one.
        entered.get_future().wait();
        // Waits behind the first callback, which holds its thread.
        ASSERT_TRUE(first.WriteFrame(BuildClientFrame("first", false, "waiting")));
        // Further clients at once give the server further callback threads.
        std::vector<std::unique_ptr<NamedPipeClient>> clients;
        for (int c = 0; c < 3; ++c)
        {
            clients.push_back(std::make_unique<NamedPipeClient>("c" + std::to_string(c), "test", nullptr, 3000, true));
            std::string reply;
            ASSERT_EQ(clients.back()->SendRequest("next", false).mCode, kIPCSuccess);
            EXPECT_EQ(clients.back()->GetReply(reply).mCode, kIPCSuccess);
        }
        // At least three more threads than at the start. Without this check the final count would
        // prove little, as there might have been nothing to join.
        ASSERT_GT(ThreadCount(), before + 2);
        // Stop waits for the held callback, and this thread has to open the gate, so calling Stop
        // here directly would block for ever.
        auto stopped = std::async(std::launch::async, [&] { return mServer->Stop(); });
        // Shows that Stop has begun before the gate opens; otherwise the held callback could end
        // first and Stop would have nothing to wait for.
        ASSERT_TRUE(WaitUntil([&] { return !mServer->IsListening(); }));
        gate.Open();
        EXPECT_TRUE(stopped.get());
    }
    // One held call, one queued behind it and three from the other clients. The queued one may or
    // may not run once the server is stopping, hence an upper limit instead of an exact number.
    EXPECT_LE(calls.load(), 5);
    // Counted after the inner block, where the clients and the thread that called Stop have ended
    // as well, so anything left over would be the server's.
    EXPECT_EQ(ThreadCount(), before);
}

TEST_F(ServerWithLog, SecondServerOfTheSameNameIsRefusedAndStaleSocketIsReplaced)
{
    StartEcho();
    // Building a second server on a name in use is allowed; the clash shows when Start tries to
    // listen.
    NamedPipeServer second("test");
    EXPECT_FALSE(second.Start([](std::shared_ptr<IMessageServer::Session>, const std::string&, bool) {}));
    EXPECT_TRUE(mLog.Contains("another server"));

    // A socket file left by a server that died.
    mServer->Stop();
    {
        RawListener leftover("test");
        ASSERT_TRUE(leftover.IsOpen());
    }
    {
        std::string path, error;
        ASSERT_TRUE(GetSocketPath("dead", path, error));
        RawListener dead("dead");
    }
    // The name must be free again once its holder has stopped.
    StartEcho("test");
    NamedPipeClient client("me", "test", nullptr, 3000, true);
    std::string reply;
    ASSERT_EQ(client.SendRequest("alive", false).mCode, kIPCSuccess);
    EXPECT_EQ(client.GetReply(reply).mCode, kIPCSuccess);
}

TEST_F(ServerFixture, IPCServerForwardsToItsInnerServer)
{
    // The fixture lends only its folder here; mServer stays empty. A NamedPipeClient reaches the
    // wrapper by the same name, which shows that both use the same socket path.
    IPCServer server("wrapped");
    EXPECT_FALSE(server.IsRunning());
    ASSERT_TRUE(server.Start([](std::shared_ptr<IMessageServer::Session> session, const std::string& text, bool) {
        session->SendMessage(text);
    }));
    EXPECT_TRUE(server.IsRunning());
    EXPECT_TRUE(server.IsListening());
    NamedPipeClient client("me", "wrapped", nullptr, 3000, true);
    std::string reply;
    ASSERT_EQ(client.SendRequest("mirror", false).mCode, kIPCSuccess);
    ASSERT_EQ(client.GetReply(reply).mCode, kIPCSuccess);
    EXPECT_EQ(reply, "mirror");
    EXPECT_EQ(server.GetConnectedSessionCount(), 1u);
}

TEST_F(ServerFixture, DestroyingIPCServerStopsItsInnerServer)
{
    auto server = std::make_unique<IPCServer>("gone");
    ASSERT_TRUE(server->Start([](std::shared_ptr<IMessageServer::Session>, const std::string&, bool) {}));
    // The last argument is false, so the constructor leaves the connection to Connect, whose
    // result can then be checked.
    NamedPipeClient before("me", "gone", nullptr, 1000, false);
    EXPECT_EQ(before.Connect().mCode, kIPCSuccess);
    server.reset();
    // A new client, because the question is whether anything still listens under the name, not
    // whether the old connection has ended.
    NamedPipeClient after("me", "gone", nullptr, 1000, false);
    EXPECT_EQ(after.Connect().mCode, kIPCNotConnected);
}

// ---------------------------------------------------------------------------------------------
// Client against a server driven by hand

class ClientFixture : public ::testing::Test
{
protected:
    TempSocketFolder mFolder;
};

TEST_F(ClientFixture, BusyAndNoPendingRequest)
{
    RawListener listener("raw");
    NamedPipeClient client("me", "raw", nullptr, 300, true);
    // The constructor above has already connected through the listener's queue, so Accept finds
    // the connection waiting.
    RawConnection peer(listener.Accept());
    ASSERT_EQ(client.SendRequest("one", false).mCode, kIPCSuccess);
    // One request may be open at a time, from SendRequest until GetReply has fetched its answer.
    // Plain messages are refused in that span too.
    EXPECT_EQ(client.SendRequest("two", false).mCode, kIPCBusy);
    EXPECT_EQ(client.Send("three", false).mCode, kIPCBusy);
    std::string frame;
    ASSERT_TRUE(peer.ReadFrame(frame));
    EXPECT_EQ(frame, "source:me\nreply:1\nmessage:one");
    ASSERT_TRUE(peer.WriteFrame(BuildReplyFrame("raw", "answer")));
    std::string reply = "untouched";
    ASSERT_EQ(client.GetReply(reply).mCode, kIPCSuccess);
    EXPECT_EQ(reply, "answer");
    reply = "untouched";
    // The first GetReply used up the request. Without an open one the call fails at once and
    // leaves the caller's string as it was.
    EXPECT_EQ(client.GetReply(reply).mCode, kIPCNoPendingRequest);
    EXPECT_EQ(reply, "untouched");
}

TEST_F(ClientFixture, NotificationBeforeTheReplyIsDeliveredFirst)
{
    RawListener listener("raw");
    std::vector<std::string> order;
    std::mutex mutex;
    NamedPipeClient client(
        "me", "raw",
        [&](const std::string& text) {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back("notif:" + text);
        },
        3000, true);
    RawConnection peer(listener.Accept());
    ASSERT_EQ(client.SendRequest("q", false).mCode, kIPCSuccess);
    std::string frame;
    ASSERT_TRUE(peer.ReadFrame(frame));
    // Both frames are on their way before GetReply is called, notification first. The client has
    // to run the callback for the one and go on reading for the other.
    ASSERT_TRUE(peer.WriteFrame(BuildNotificationFrame("raw", std::string(5000, 'n'))));
    ASSERT_TRUE(peer.WriteFrame(BuildReplyFrame("raw", std::string(5000, 'r'))));
    std::string reply;
    ASSERT_EQ(client.GetReply(reply).mCode, kIPCSuccess);
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Checked without waiting: frames are handled in the order received, so the callback must
        // have run by the time GetReply returns.
        ASSERT_EQ(order.size(), 1u);
        EXPECT_EQ(order[0], "notif:" + std::string(5000, 'n'));
    }
    EXPECT_EQ(reply, std::string(5000, 'r'));
}

TEST_F(ClientFixture, IdleMessagesAreDroppedAndLongNotificationsDeliveredWhole)
{
    RawListener listener("raw");
    std::vector<std::string> got;
    std::mutex mutex;
    NamedPipeClient client(
        "me", "raw",
        [&](const std::string& text) {
            std::lock_guard<std::mutex> lock(mutex);
            got.push_back(text);
        },
        3000, true);
    RawConnection peer(listener.Accept());
    // No request is open, so this reply belongs to nobody. The client must drop it and still read
    // the next frame correctly.
    ASSERT_TRUE(peer.WriteFrame(BuildReplyFrame("raw", "nobody asked")));
    const std::string wire = EncodeWireFrame(BuildNotificationFrame("raw", std::string(3000, 'z')));
    // The frame has 3021 bytes on the wire, so 1521 are still missing. The pause lets the client
    // read the first part alone and keep it until the rest comes.
    ASSERT_TRUE(peer.Write(wire.substr(0, 1500)));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ASSERT_TRUE(peer.Write(wire.substr(1500)));
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return !got.empty();
    }));
    // Leaves time for a wrong second delivery, such as the dropped reply or a repeated
    // notification, before the count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], std::string(3000, 'z'));
}

TEST_F(ClientFixture, ServerThatNeverAnswersTimesOutAndCloses)
{
    RawListener listener("raw");
    NamedPipeClient client("me", "raw", nullptr, 200, true);
    RawConnection peer(listener.Accept());
    ASSERT_EQ(client.SendRequest("anyone?", false).mCode, kIPCSuccess);
    std::string reply;
    // After the time-out the client also closes the connection; a late answer on it could
    // otherwise be taken for the reply to the next request.
    EXPECT_EQ(client.GetReply(reply).mCode, kIPCTimeout);
    EXPECT_FALSE(Inside(client).IsConnected());
    // The listener is still open, so the new connection succeeds from its queue although the test
    // accepts it nowhere.
    const IPCConnectResult again = client.EnsureConnected();
    EXPECT_TRUE(again.mReconnected);
    EXPECT_EQ(again.mError.mCode, kIPCSuccess);
}

TEST_F(ClientFixture, RefusedReplyHeaderIsBadMessage)
{
    RawListener listener("raw");
    NamedPipeClient client("me", "raw", nullptr, 1000, true);
    RawConnection peer(listener.Accept());
    ASSERT_EQ(client.SendRequest("q", false).mCode, kIPCSuccess);
    std::string request;
    ASSERT_TRUE(peer.ReadFrame(request));
    ASSERT_TRUE(peer.WriteFrame("garbage"));
    std::string reply;
    // The frame arrived whole and only its text is wrong, so the start of the next one is known
    // and the connection can stay open.
    EXPECT_EQ(client.GetReply(reply).mCode, kIPCBadMessage);
    EXPECT_TRUE(Inside(client).IsConnected());
}

TEST_F(ClientFixture, OversizeReplyIsInvalidData)
{
    RawListener listener("raw");
    NamedPipeClient client("me", "raw", nullptr, 1000, true);
    RawConnection peer(listener.Accept());
    ASSERT_EQ(client.SendRequest("q", false).mCode, kIPCSuccess);
    std::string request;
    ASSERT_TRUE(peer.ReadFrame(request));
    // The length 2130706432, high byte first. The explicit 4 keeps the zero bytes, where a plain
    // literal would end after the first character.
    ASSERT_TRUE(peer.Write(std::string("\x7F\x00\x00\x00", 4)));
    std::string reply;
    // Unlike a bad header, this ends the connection: the announced bytes are not read, so the next
    // frame could not be found in the stream.
    EXPECT_EQ(client.GetReply(reply).mCode, kIPCInvalidData);
    EXPECT_FALSE(Inside(client).IsConnected());
}

TEST_F(ClientFixture, ServerClosingWhileIdleIsNoticedByEnsureConnected)
{
    auto listener = std::make_unique<RawListener>("raw");
    NamedPipeClient client("me", "raw", nullptr, 1000, true);
    {
        RawConnection peer(listener->Accept());
    }
    // Closes the listening socket and removes its file as well, so that the attempt to reconnect
    // has nothing to reach.
    listener.reset();
    ASSERT_TRUE(WaitUntil([&] { return !Inside(client).IsConnected(); }));
    const IPCConnectResult result = client.EnsureConnected();
    // Tells that a new connection was tried, not that it worked; the outcome is in mError.
    EXPECT_TRUE(result.mReconnected);
    EXPECT_EQ(result.mError.mCode, kIPCNotConnected);
}

TEST_F(ClientFixture, NoServerFailsFastAndRequestWithoutConnectionFails)
{
    NamedPipeClient client("me", "absent", nullptr, 3000, false);
    EXPECT_EQ(client.Connect().mCode, kIPCNotConnected);
    // With true the call waits for the sending and reports its failure itself. With false it
    // succeeds once the request is handed over, and the failure comes out of GetReply.
    EXPECT_EQ(client.SendRequest("x", true).mCode, kIPCNotConnected);
    // Handed over without a connection: fails instead of waiting for one.
    ASSERT_EQ(client.SendRequest("x", false).mCode, kIPCSuccess);
    std::string reply;
    EXPECT_EQ(client.GetReply(reply).mCode, kIPCNotConnected);
    EXPECT_EQ(client.Send("y", false).mCode, kIPCNotConnected);
}

TEST_F(ClientFixture, IPCClientKeepsItsFrameNameAfterSetName)
{
    class TestClient : public IPCClient
    {
    public:
        // Passes a server name and a time-out to the base class, so that the client talks to the
        // test's listener instead of the default server.
        TestClient() : IPCClient("original", "raw", nullptr, 1000, true) {}
    };
    RawListener listener("raw");
    TestClient client;
    RawConnection peer(listener.Accept());
    client.SetName("renamed");
    // The new name shows in the member but not in the frame below, which still carries the name
    // given at construction.
    EXPECT_EQ(client.mName, "renamed");
    ASSERT_EQ(client.Send("x", true).mCode, kIPCSuccess);
    std::string frame;
    ASSERT_TRUE(peer.ReadFrame(frame));
    EXPECT_EQ(frame, "source:original\nreply:0\nmessage:x");
    EXPECT_EQ(client.mServerName, "raw");
}

// The pipe client itself writes the name it holds at each send.
TEST_F(ClientFixture, NamedPipeClientFramesCarryTheNameSetLast)
{
    RawListener listener("raw");
    NamedPipeClient client("original", "raw", nullptr, 1000, true);
    RawConnection peer(listener.Accept());
    // Both rows use the same client, so their order counts: the first, without a rename, must go
    // before the name is changed.
    const struct
    {
        const char* mRename;
        const char* mFrame;
    } cases[] = {{nullptr, "source:original\nreply:0\nmessage:x"}, {"renamed", "source:renamed\nreply:0\nmessage:x"}};
    for (const auto& c : cases)
    {
        if (c.mRename != nullptr)
            client.SetName(c.mRename);
        ASSERT_EQ(client.Send("x", true).mCode, kIPCSuccess);
        std::string frame;
        ASSERT_TRUE(peer.ReadFrame(frame));
        EXPECT_EQ(frame, c.mFrame);
    }
}

TEST_F(ClientFixture, DefaultIPCClientTalksToTheAgentName)
{
    // This constructor takes no server name and fills in the default. The private folder holds no
    // such socket, so the client finds no server even if one runs on the machine.
    IPCClient client("me", nullptr, false);
    EXPECT_EQ(client.mServerName, "VeloranSoftwareCenterAgent");
    EXPECT_EQ(client.EnsureConnected().mError.mCode, kIPCNotConnected);
}

// ---------------------------------------------------------------------------------------------
// Socket folder and peer checks

TEST_F(ClientFixture, FolderOpenToOthersIsRefusedByBothEnds)
{
    // Read and search rights for others are enough for a refusal; nobody needs to be able to
    // write.
    ASSERT_EQ(::chmod(mFolder.Path().c_str(), 0755), 0);
    CapturedLog log;
    NamedPipeServer server("test");
    EXPECT_FALSE(server.Start([](std::shared_ptr<IMessageServer::Session>, const std::string&, bool) {}));
    EXPECT_TRUE(log.Contains("open to other users"));
    NamedPipeClient client("me", "test", nullptr, 1000, false);
    EXPECT_EQ(client.Connect().mCode, kIPCNotConnected);
    ASSERT_EQ(::chmod(mFolder.Path().c_str(), 0700), 0);
    // The same object starts once the rights are 0700 again, so a refused Start leaves nothing
    // behind that would block a later one.
    EXPECT_TRUE(server.Start([](std::shared_ptr<IMessageServer::Session>, const std::string&, bool) {}));
}

TEST_F(ClientFixture, MissingFolderIsMadePrivate)
{
    const std::string nested = mFolder.Path() + "/sub";
    TempSocketFolder::Use(nested);
    std::string folder, error;
    ASSERT_TRUE(EnsureSocketFolder(folder, error)) << error;
    struct stat st
    {};
    ASSERT_EQ(::stat(nested.c_str(), &st), 0);
    // The mask removes the file type bits that st_mode also holds and leaves the plain rights to
    // compare.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    TempSocketFolder::Use(mFolder.Path());
}

TEST_F(ClientFixture, FolderThatIsAFileOrRelativeIsRefused)
{
    const std::string file = mFolder.Path() + "/file";
    ASSERT_EQ(std::system(("touch '" + file + "'").c_str()), 0);
    std::string folder, error;
    TempSocketFolder::Use(file);
    EXPECT_FALSE(EnsureSocketFolder(folder, error));
    TempSocketFolder::Use("relative/path");
    EXPECT_FALSE(EnsureSocketFolder(folder, error));
    // A valid folder again, so that the refusals below come from the names and not from the
    // folder.
    TempSocketFolder::Use(mFolder.Path());
    std::string path;
    // A slash would lead out of the folder. The name of 200 characters does not fit a Unix socket
    // address, which takes 108 bytes on Linux.
    EXPECT_FALSE(GetSocketPath("../escape", path, error));
    EXPECT_FALSE(GetSocketPath(std::string(200, 'n'), path, error));
    // Spaces and dots inside a name are allowed and reach the file name unchanged, behind a fixed
    // prefix.
    ASSERT_TRUE(GetSocketPath("Corvane DORER.control", path, error));
    EXPECT_EQ(path, mFolder.Path() + "/Veloran.Corvane DORER.control");
}

TEST_F(ClientFixture, ServerRefusesAClientOfAnotherUser)
{
    NamedPipeServer server("test");
    std::atomic<int> calls{0};
    // The server takes only clients of a user that is not ours.
    Inside(server).SetAcceptedUid(geteuid() + 1);
    ASSERT_TRUE(server.Start([&](std::shared_ptr<IMessageServer::Session>, const std::string&, bool) { ++calls; }));
    RawConnection raw("test");
    ASSERT_TRUE(raw.IsOpen());
    // The result is ignored on purpose: the server may have closed the connection before the frame
    // is written, and either order is fine here.
    raw.WriteFrame(BuildClientFrame("intruder", true, "x"));
    EXPECT_TRUE(raw.WaitForEnd());
    EXPECT_EQ(calls.load(), 0);
    EXPECT_EQ(server.GetConnectedSessionCount(), 0u);
}

TEST_F(ClientFixture, PeerCredentialsOfASocketPair)
{
    int pair[2];
    // Both ends belong to this process, so the peer's user must be its own effective one. The
    // 12345 below is there to be overwritten.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    uid_t uid = 12345;
    EXPECT_TRUE(GetPeerUid(pair[0], uid));
    EXPECT_EQ(uid, geteuid());
    EXPECT_NE(uid, geteuid() + 1);
    ::close(pair[0]);
    ::close(pair[1]);
    EXPECT_FALSE(GetPeerUid(-1, uid));
}

// A child process whose effective user is nobody (file access stays root's,
// so the private folder can be entered). It is made before the test starts
// any thread: a child forked while another thread holds a lock (the
// allocator's, say) could wait for it for ever. It runs its body once the
// test lets it go; the test waits for its end only so long.
class OtherUserProcess
{
public:
    explicit OtherUserProcess(const std::function<int()>& body)
    {
        int go[2];
        // On failure mPid stays -1, which Started reports and the destructor takes as nothing to
        // clean up.
        if (::pipe(go) != 0)
            return;
        mPid = ::fork();
        if (mPid == 0)
        {
            ::close(go[1]);
            char byte = 0;
            // Blocks until the parent writes its byte. The child has closed its own copy of the
            // write end, so if the parent goes away the read gives 0 and the child leaves with 91
            // instead of waiting for ever.
            if (::read(go[0], &byte, 1) != 1)
                ::_exit(91);
            // Changes only the effective user, which a peer check sees, and keeps root as the real
            // and saved one. That is what permits the next call to give file access back to root.
            // The child leaves through _exit, so the parent's exit handlers and buffered output
            // are not run a second time.
            if (::setresuid(0, 65534, 0) != 0)
                ::_exit(90);
            ::setfsuid(0);
            ::_exit(body());
        }
        ::close(go[0]);
        mGo = go[1];
    }
    ~OtherUserProcess()
    {
        if (mGo >= 0)
            ::close(mGo);
        // A child that was not waited for is killed and then reaped, so none outlives the test.
        // After RunAndWait has reaped it, its number may belong to another process and must not be
        // signalled.
        if (mPid > 0 && !mEnded)
        {
            ::kill(mPid, SIGKILL);
            ::waitpid(mPid, nullptr, 0);
        }
    }
    OtherUserProcess(const OtherUserProcess&) = delete;
    OtherUserProcess& operator=(const OtherUserProcess&) = delete;

    bool Started() const { return mPid > 0; }
    // Lets the body run, then answers its exit status (98: it did not end in time).
    int RunAndWait(std::chrono::seconds limit = std::chrono::seconds(30))
    {
        [[maybe_unused]] const ssize_t written = ::write(mGo, "g", 1);
        const auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (::waitpid(mPid, &status, WNOHANG) == 0)
        {
            // Leaves mEnded false, so the destructor still ends the child.
            if (std::chrono::steady_clock::now() > end)
                return 98;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        mEnded = true;
        // 99 stands for an end by a signal. Like 90, 91 and 98 it lies outside the small numbers
        // that the body returns, so a failed set-up cannot pass for a result.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
    }

private:
    pid_t mPid = -1;
    int mGo = -1;
    bool mEnded = false;
};

TEST_F(ClientFixture, ProcessOfAnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a process as another user";
    std::string path, error;
    ASSERT_TRUE(GetSocketPath("test", path, error));
    // Made before the server, whose Start creates threads. The path is worked out beforehand in
    // the parent and used by the child as it is, without the folder checks.
    OtherUserProcess other([path] {
        RawConnection raw = RawConnection::ToPath(path);
        if (!raw.IsOpen())
            return 2;
        raw.WriteFrame(BuildClientFrame("other", true, "x"));
        std::string frame;
        // 0 means that it connected but got no answer, 1 that a reply came through and 2 that it
        // could not connect at all, so a refusal is told apart from a missing socket.
        return raw.ReadFrame(frame, 2000) ? 1 : 0;
    });
    ASSERT_TRUE(other.Started());
    NamedPipeServer server("test");
    std::atomic<int> calls{0};
    ASSERT_TRUE(server.Start([&](std::shared_ptr<IMessageServer::Session> s, const std::string&, bool) {
        ++calls;
        s->SendMessage("secret");
    }));
    EXPECT_EQ(other.RunAndWait(), 0);
    EXPECT_EQ(calls.load(), 0);
}

TEST_F(ClientFixture, ServerOfAnotherUserIsRefusedByTheClient)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a process as another user";
    std::string path, error;
    ASSERT_TRUE(GetSocketPath("foreign", path, error));
    // Runs the other way from the pipe above: here the child tells the parent that it listens.
    // Without it the client could try too early and fail because the socket is missing, not
    // because of its owner.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::close(ready[0]);
        if (::setresuid(0, 65534, 0) != 0)
            ::_exit(90);
        ::setfsuid(0);
        RawListener listener(path, true);
        if (!listener.IsOpen())
            ::_exit(3);
        [[maybe_unused]] ssize_t w = ::write(ready[1], "r", 1);
        // Takes the client's connection or gives up after 3 seconds; both lead to exit status 0,
        // as the verdict lies with the client.
        const int fd = listener.Accept(3000);
        if (fd >= 0)
            ::close(fd);
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    // The parent has closed its own write end, so a child that ended early makes this read return
    // 0 and the test fails instead of hanging.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    NamedPipeClient client("me", "foreign", nullptr, 1000, false);
    EXPECT_EQ(client.Connect().mCode, kIPCNotConnected);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Status 0 proves that the child did listen as the other user, so the failed Connect was not
    // due to a broken set-up (90 or 3).
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace

namespace
{

TEST(ServerThreadsTest, PostingFromAnotherThreadWhileTheServerStopsAndStarts)
{
    // Declared before the server, so the folder is removed only after the server is destroyed.
    TempSocketFolder folder;
    NamedPipeServer server("busy");
    std::atomic<int> injected{0};
    // Kept in a variable because every restart below needs it again; an atomic counter, since it
    // runs on the server's threads.
    auto callback = [&](std::shared_ptr<IMessageServer::Session>, const std::string&, bool) { ++injected; };
    ASSERT_TRUE(server.Start(callback));
    std::atomic<bool> done{false};
    std::thread poster([&] {
        auto dummy = std::make_shared<IMessageServer::DummySession>("d");
        while (!done.load())
        {
            // These calls may hit the server while it runs, stops or starts. A message injected
            // while it is stopped is ignored, so the count cannot be predicted.
            server.InjectMessage("other", "text");
            server.PostNotification(dummy, "n");
            server.HasPendingNotifications();
            server.IsRunning();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // Each round ends with a Start, so the server is running after the loop and the poster's
    // messages get through for the wait below.
    for (int i = 0; i < 5; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        server.Stop();
        ASSERT_TRUE(server.Start(callback));
    }
    ASSERT_TRUE(WaitUntil([&] { return injected.load() > 0; }));
    // Must come before the join, as the poster loops until it sees the flag; the last Stop then
    // runs with nobody posting.
    done = true;
    poster.join();
    server.Stop();
    // Notifications for sessions that are no connection are dropped.
    EXPECT_FALSE(server.HasPendingNotifications() && server.IsRunning());
}

} // namespace
