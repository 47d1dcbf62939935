/*
 * Runs the console on JUCE's own message loop in place of the fake's thread. A client on a second
 * thread sends two lines through the named pipe, while the test thread dispatches messages until
 * the client is done; then the replies and the noted edit are checked. A smaller test covers the
 * state without a message manager.
 */
#include "wrapperlib/src/IPC/NamedPipeClient.h"
#include "wrapperlib/src/IPC/tests/IPCTestSupport.h"
#include "wrapperlib/src/JuceMessageThread.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/Remote/tests/FakeRemoteHost.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <future>

using Veloran::WrapperLib::JuceMessageThread;
using Veloran::WrapperLib::RemoteController;

namespace
{
// The fake component with JUCE's message thread.
class JuceHost : public Veloran::WrapperLib::Testing::FakeRemoteHost
{
public:
    // These three overrides bypass the queue of the base class, whose thread is not started here.
    bool HasMessageThread() override { return JuceMessageThread::Exists(); }
    bool IsMessageThread() override { return mThread.IsMessageThread(); }
    bool PostToMessageThread(std::function<void()> call) override { return mThread.Post(std::move(call)); }

private:
    JuceMessageThread mThread;
};

TEST(JuceMessageThread, NothingWithoutAMessageManager)
{
    // Looks for the manager without creating it, as getInstance() would.
    ASSERT_EQ(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
    JuceMessageThread thread;
    EXPECT_FALSE(JuceMessageThread::Exists());
    EXPECT_FALSE(thread.IsMessageThread());
    EXPECT_FALSE(thread.Post([] {}));
}

TEST(JuceMessageThread, ConsoleCommandsRunInTheMessageLoop)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Veloran::IPC::Testing::TempSocketFolder folder;
    JuceHost host;
    // Declared after the host and the JUCE initialiser, so it is destroyed while both still exist.
    RemoteController console(&host, RemoteController::kServerName);
    EXPECT_TRUE(host.IsMessageThread());

    auto replies = std::async(std::launch::async, [] {
        Veloran::IPC::NamedPipeClient client("tool", RemoteController::kServerName, nullptr, 3000, true);
        std::vector<std::string> out;
        for (const char* line : {"set Cutoff 0.5n", "help prev"})
        {
            std::string reply;
            if (client.SendRequest(line, false).mCode == Veloran::IPC::kIPCSuccess)
                client.GetReply(reply);
            // A failed request adds an empty reply, which the comparison at the end shows.
            out.push_back(reply);
        }
        return out;
    });

    // The test thread is the message thread: it dispatches until the client is done.
    auto* manager = juce::MessageManager::getInstance();
    // Each round waits about 1 ms and posts itself again, which lets the console's calls run in
    // between. After 5000 rounds the loop stops and the assertion below fails.
    int rounds = 0;
    std::function<void()> poll;
    poll = [&] {
        if (replies.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready || ++rounds > 5000)
            manager->stopDispatchLoop();
        else
            juce::MessageManager::callAsync(poll);
    };
    juce::MessageManager::callAsync(poll);
    manager->runDispatchLoop();

    ASSERT_EQ(replies.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(replies.get(), (std::vector<std::string>{"\"Cutoff\" -> 0.500000n",
                                                       "prev :\n    load the previous preset in the main slot."}));
    // The help line makes no edit, so there is one entry for two commands.
    EXPECT_EQ(host.mEditsOnMessageThread, (std::vector<bool>{true}));
}
} // namespace
