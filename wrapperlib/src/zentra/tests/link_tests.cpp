#include "wrapperlib/src/IPC/tests/IPCTestSupport.h"
#include "wrapperlib/src/zentra/ZentraLink.h"
#include "wrapperlib/src/zentra/standin/StandinAgent.h"
#include "wrapperlib/src/zentra/tests/Inside.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace Veloran::Zentra;
using Veloran::Inside;
using Veloran::IPC::Testing::TempSocketFolder;
using Veloran::IPC::Testing::WaitUntil;

namespace
{

// Stands for the message thread: tasks wait here until the test runs them.
class FakeMessageThread
{
public:
    ZentraLink::MessageThreadPoster Poster()
    {
        return [this](std::function<void()> task) {
            std::lock_guard<std::mutex> lock(mMutex);
            mTasks.push_back(std::move(task));
            ++mPosted;
        };
    }
    void RunAll()
    {
        std::vector<std::function<void()>> tasks;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            tasks.swap(mTasks);
        }
        for (auto& task : tasks)
            task();
    }
    int Posted()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mPosted;
    }

private:
    std::mutex mMutex;
    std::vector<std::function<void()>> mTasks;
    int mPosted = 0;
};

class RecordingListener : public IZentraLinkListener
{
public:
    void OnDownloadProgress(int32_t productNumber, float progress) override
    {
        mProgress.emplace_back(productNumber, progress);
    }
    void OnDownloadFinished(int32_t productNumber, bool flag, const std::string& component) override
    {
        mFinished.push_back(std::to_string(productNumber) + (flag ? ":1:" : ":0:") + component);
    }
    std::vector<std::pair<int32_t, float>> mProgress;
    std::vector<std::string> mFinished;
};

class LinkFixture : public ::testing::Test
{
protected:
    LinkFixture()
    {
        char pattern[] = "/tmp/veloran-programs-XXXXXX";
        mPrograms = ::mkdtemp(pattern);
        Veloran::TestAccess<ZentraClient>::SetProgramsFolderOverride(mPrograms);
    }
    ~LinkFixture() override
    {
        Veloran::TestAccess<ZentraClient>::SetProgramsFolderOverride(std::nullopt);
        [[maybe_unused]] int rc = std::system(("rm -rf '" + mPrograms + "'").c_str());
    }

    TempSocketFolder mSockets;
    std::string mPrograms;
    FakeMessageThread mMessageThread;
};

TEST_F(LinkFixture, StartUpAsksTheVersionAndDownloadsReachTheListenerOnTheMessageThread)
{
    StandinAgent agent;
    ASSERT_TRUE(agent.Start());
    ZentraLink::Ref link;
    RecordingListener listener;
    link->SetListener(&listener);
    link->Start("Corvane DORER", mMessageThread.Poster());
    EXPECT_TRUE(link->WithChannel([](ZentraChannel&) {}));
    link->WaitForStartUp();

    std::vector<PurchasableContent> content;
    bool ok = false;
    ASSERT_TRUE(link->WithChannel([&](ZentraChannel& channel) { ok = channel.GetPurchasableContent(content); }));
    EXPECT_TRUE(ok);
    EXPECT_EQ(content.size(), 3u);

    DownloadArgs args;
    args.mId = 1002;
    args.mKind = "inapp";
    ASSERT_TRUE(link->WithChannel([&](ZentraChannel& channel) { ok = channel.Download(args); }));
    EXPECT_TRUE(ok);
    ASSERT_TRUE(WaitUntil([&] { return Inside(*link).GetPendingCount() == 5; }));
    // One wake-up of the message thread for the whole burst.
    EXPECT_EQ(mMessageThread.Posted(), 1);
    EXPECT_TRUE(listener.mProgress.empty());
    mMessageThread.RunAll();
    ASSERT_EQ(listener.mProgress.size(), 4u);
    EXPECT_EQ(listener.mProgress[3], std::make_pair(1002, 1.0f));
    EXPECT_EQ(listener.mFinished, (std::vector<std::string>{"1002:1:presets"}));
    EXPECT_EQ(Inside(*link).GetPendingCount(), 0u);
    link->SetListener(nullptr);
}

TEST_F(LinkFixture, StatisticsCarryTheStartTime)
{
    StandinAgent agent;
    ASSERT_TRUE(agent.Start());
    ZentraLink::Ref link;
    const int64_t before = ZentraNow();
    link->Start("Corvane DORER", mMessageThread.Poster());
    const int64_t after = ZentraNow();
    link->SetStats({{"session_data", {{"duration_s", 61}}}});
    link->SendStats();
    const auto times = Inside(agent).GetReceivedStatsTimes();
    ASSERT_EQ(times.size(), 1u);
    EXPECT_GE(times[0], before);
    EXPECT_LE(times[0], after);
    EXPECT_EQ(Inside(agent).GetReceivedStats()[0].get<std::string>("stats.product.id"), "584");
}

// A link started late carries the start time it is given.
TEST_F(LinkFixture, StatisticsCarryTheGivenStartTime)
{
    StandinAgent agent;
    ASSERT_TRUE(agent.Start());
    ZentraLink::Ref link;
    const int64_t sessionStart = ZentraNow() - 3600;
    link->Start("Corvane DORER", mMessageThread.Poster(), sessionStart);
    link->SetStats({{"session_data", {{"duration_s", 3600}}}});
    link->SendStats();
    EXPECT_EQ(Inside(agent).GetReceivedStatsTimes(), std::vector<int64_t>{sessionStart});
}

TEST_F(LinkFixture, CallersOnSeveralThreadsAreServedOneAtATime)
{
    StandinAgent agent;
    ASSERT_TRUE(agent.Start());
    ZentraLink::Ref link;
    link->Start("Corvane DORER", mMessageThread.Poster());
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            ZentraLink::Ref mine;
            for (int i = 0; i < 10; ++i)
            {
                nlohmann::json resources;
                bool ok = false;
                mine->WithChannel([&](ZentraChannel& channel) { ok = channel.GetResources(resources, 5); });
                if (ok && resources["ResourcesUrl"] == "Resource one")
                    ++good;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(good.load(), 40);
}

TEST_F(LinkFixture, TaskPostedForAGoneLinkDoesNothing)
{
    StandinAgent agent;
    ASSERT_TRUE(agent.Start());
    RecordingListener listener;
    {
        ZentraLink::Ref link;
        link->SetListener(&listener);
        link->Start("Corvane DORER", mMessageThread.Poster());
        link->WaitForStartUp();
        bool ok = false;
        DownloadArgs args;
        args.mId = 7;
        args.mKind = "inapp";
        link->WithChannel([&](ZentraChannel& channel) { ok = channel.Download(args); });
        ASSERT_TRUE(ok);
        ASSERT_TRUE(WaitUntil([&] { return Inside(*link).GetPendingCount() == 5; }));
    }
    EXPECT_FALSE(ZentraLink::IsCreated());
    mMessageThread.RunAll();
    EXPECT_TRUE(listener.mProgress.empty());
    EXPECT_TRUE(listener.mFinished.empty());
}

TEST_F(LinkFixture, NoAgentInstalled)
{
    ZentraLink::Ref link;
    link->Start("Corvane DORER", mMessageThread.Poster());
    link->WaitForStartUp();
    std::vector<PurchasableContent> content;
    bool ok = true;
    ASSERT_TRUE(link->WithChannel([&](ZentraChannel& channel) { ok = channel.GetPurchasableContent(content); }));
    EXPECT_FALSE(ok);
    link->SetStats({{"session_data", {{"duration_s", 100}}}});
    link->SendStats();
    link->Stop();
    EXPECT_FALSE(link->WithChannel([](ZentraChannel&) {}));
}

} // namespace
