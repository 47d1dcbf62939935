// The manager's one-at-a-time task runner, its status line and its hand-over
// to the message thread, as the window's parts use them.
#include "juceveloranlib/src/SoundDesignManager/tests/PackTestFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
{
namespace
{
using namespace std::chrono_literals;

// Each test starts on an opened manager with no task running. A test that needs presets writes
// them itself.
class TaskTest : public PackTest
{
protected:
    void SetUp() override
    {
        PackTest::SetUp();
        Open();
    }
};

TEST_F(TaskTest, BackgroundTaskRunsAndEndsThroughTheStatusBar)
{
    // The promise keeps the task inside its body until set_value(), so the checks in between meet
    // a running task whatever the timing.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> ran{false};
    // Only the difference counts, so changes made while opening do not matter.
    const int changesBefore = mStatusBar.mChanges;
    ASSERT_TRUE(mDesigner->RunTask(
        [&] {
            released.wait();
            ran = true;
        },
        true));
    EXPECT_EQ(mStatusBar.mChanges, changesBefore + 1);
    EXPECT_EQ(mDesigner->GetTaskState(), kTaskRunning);
    EXPECT_FALSE(mDesigner->IsIdle());

    // A second request while the first runs is refused with a message.
    EXPECT_FALSE(mDesigner->RunTask([] { ADD_FAILURE() << "second task ran"; }, true));
    EXPECT_EQ(Status().mText, kTaskRunningText);
    EXPECT_EQ(Status().mKind, kStatusNotice);
    // A task that still runs cannot be acknowledged; the call returns false and the task goes on.
    EXPECT_FALSE(mDesigner->AcknowledgeFinishedTask());

    release.set_value();
    mDesigner->WaitForTask();
    EXPECT_TRUE(ran);
    // WaitForTask() does not make the manager idle. The state stays kTaskFinished until
    // AcknowledgeFinishedTask() succeeds, and new requests are refused until then.
    EXPECT_EQ(mDesigner->GetTaskState(), kTaskFinished);
    // Dropped silently until the status bar has seen the end.
    const int changes = mStatusBar.mChanges;
    EXPECT_FALSE(mDesigner->RunTask([] { ADD_FAILURE() << "task ran before the end was seen"; }, true));
    EXPECT_EQ(mStatusBar.mChanges, changes);

    // The number in the observer's entry follows the current tab: 3 after this line, 2 for
    // kTabUtilities and 0 where a test sets no tab.
    mDesigner->SetCurrentTab(kTabExport);
    EXPECT_TRUE(mDesigner->AcknowledgeFinishedTask());
    EXPECT_EQ(mObserver.mCalls, std::vector<std::string>{"model:3"});
    EXPECT_TRUE(mDesigner->IsIdle());
    // Once the end is acknowledged, the manager takes a new task again.
    RunAndWait([] {});
}

TEST_F(TaskTest, CancelIsSeenByTheTaskAndPendingCancelDropsRequests)
{
    std::atomic<bool> sawCancel{false};
    ASSERT_TRUE(mDesigner->RunTask(
        [&] {
            // Cancelling is cooperative: the request changes the state, and the work has to look
            // at it and return by itself.
            while (mDesigner->GetTaskState() != kTaskCancelRequested)
                std::this_thread::sleep_for(1ms);
            sawCancel = true;
        },
        true));
    mDesigner->RequestCancel();
    // The task may still be leaving its loop or may have ended by now. Both states refuse the
    // request, so the check does not depend on timing.
    EXPECT_FALSE(mDesigner->RunTask([] { ADD_FAILURE(); }, true));
    mDesigner->WaitForTask();
    EXPECT_TRUE(sawCancel);
    // A cancelled task ends like any other and has to be acknowledged too.
    EXPECT_EQ(mDesigner->GetTaskState(), kTaskFinished);
    // Cancelling an idle manager changes nothing.
    ASSERT_TRUE(mDesigner->AcknowledgeFinishedTask());
    mDesigner->RequestCancel();
    EXPECT_TRUE(mDesigner->IsIdle());
}

TEST_F(TaskTest, AnExceptionEndsTheTaskWithItsText)
{
    RunAndWait([] { throw std::runtime_error("disk gone"); });
    EXPECT_EQ(Status().mText, "disk gone");
    EXPECT_EQ(Status().mKind, kStatusError);
    // An int has no what(), so the status falls back to a fixed text.
    RunAndWait([] { throw 42; });
    EXPECT_EQ(Status().mText, "The task failed");

    // The same in the foreground, and the observers are still told.
    mObserver.mCalls.clear();
    // The result says that the task was accepted, not that its work succeeded: it is true here
    // although the work throws.
    EXPECT_TRUE(mDesigner->RunTask([] { throw std::logic_error("bad state"); }, false));
    EXPECT_EQ(Status().mText, "bad state");
    EXPECT_EQ(mObserver.mCalls, std::vector<std::string>{"model:0"});
}

TEST_F(TaskTest, MissingBrowserIsReportedNotThrownOutOfTheTask)
{
    mManager.SetPresetBrowserController(nullptr);
    mBrowser = nullptr;
    RunAndWait([this] { mDesigner->ValidatePack(); });
    EXPECT_EQ(Status().mText, kNoBrowserText);
    EXPECT_EQ(Status().mKind, kStatusError);
    // What the views call directly reports the missing controller instead of throwing it.
    EXPECT_FALSE(mDesigner->SelectPack("Any"));
    EXPECT_EQ(Status().mText, kNoBrowserText);
    // The text is emptied between the calls, or the one left by the previous call would satisfy
    // the next check.
    mDesigner->SetStatus("", kStatusSuccess);
    EXPECT_TRUE(mDesigner->GetPackNames().empty());
    EXPECT_EQ(Status().mText, kNoBrowserText);
    mDesigner->SetStatus("", kStatusSuccess);
    PresetCheckFinding issue;
    issue.mPreset = MakeValidPreset("Soft Pad", "Warm Pack");
    EXPECT_FALSE(mDesigner->CommitFix(issue, true));
    EXPECT_EQ(Status().mText, kNoBrowserText);
    mDesigner->SetStatus("", kStatusSuccess);
    mDesigner->CheckSameInstrument();
    EXPECT_EQ(Status().mText, kNoBrowserText);
    EXPECT_FALSE(mDesigner->IsSameInstrument());
}

TEST_F(TaskTest, ForegroundTaskRunsAtOnceAndTellsEveryObserver)
{
    RecordingObserver second;
    mDesigner->AddObserver(&second);
    mDesigner->SetCurrentTab(kTabUtilities);
    // A plain bool is enough, because foreground work has finished when RunTask() returns. No
    // acknowledgement is needed either: the manager is idle at once.
    bool ran = false;
    EXPECT_TRUE(mDesigner->RunTask([&] { ran = true; }, false));
    EXPECT_TRUE(ran);
    EXPECT_EQ(mObserver.mCalls, std::vector<std::string>{"model:2"});
    EXPECT_EQ(second.mCalls, std::vector<std::string>{"model:2"});
    EXPECT_TRUE(mDesigner->IsIdle());
}

TEST_F(TaskTest, WorkForTheMessageThreadRunsThere)
{
    auto* thread = static_cast<QueueMessageThread*>(mMessageThread.get());
    bool onMessageThread = false;
    // RunOnMessageThread() blocks the task until the work has run, so the flag is set before the
    // task ends and is read after that.
    RunAndWait(
        [&] { EXPECT_TRUE(mDesigner->RunOnMessageThread([&] { onMessageThread = thread->IsMessageThread(); })); });
    EXPECT_TRUE(onMessageThread);
    // An exception of the work comes back to the task.
    RunAndWait([&] { mDesigner->RunOnMessageThread([] { throw std::runtime_error("refused there"); }); });
    EXPECT_EQ(Status().mText, "refused there");
    // On the message thread itself the work runs at once.
    thread->Run([&] {
        bool inline_ = false;
        EXPECT_TRUE(mDesigner->RunOnMessageThread([&] { inline_ = true; }));
        EXPECT_TRUE(inline_);
    });
}

TEST_F(TaskTest, ClosingTheWindowWhileTheTaskWaitsForTheMessageThreadDoesNotHang)
{
    // The message thread is busy closing the window (the test thread) and
    // never runs what the task hands it.
    auto held = std::make_shared<HeldMessageThread>();
    mManager.SetMessageThread(held);
    std::atomic<bool> gaveUp{false};
    ASSERT_TRUE(mDesigner->RunTask(
        [&] {
            const bool done = mDesigner->RunOnMessageThread([] { ADD_FAILURE() << "abandoned work ran"; });
            gaveUp = !done;
        },
        true));
    // Wait until the work is queued, so that the manager is destroyed while the task is blocked in
    // RunOnMessageThread() and not before it got there.
    while (held->Pending() == 0)
        std::this_thread::sleep_for(1ms);
    // Destruction has to release the waiting call, which then returns false, and has to wait for
    // the task, since gaveUp is read right afterwards.
    mDesigner.reset();
    EXPECT_TRUE(gaveUp);
    mManager.SetMessageThread(nullptr);
}

TEST_F(TaskTest, StatusIsReadWhileTheTaskWritesIt)
{
    std::atomic<bool> stop{false};
    ASSERT_TRUE(mDesigner->RunTask(
        [&] {
            // The length runs from 0 to 49 and starts again, and the kind runs from 0 to 2. The
            // changing length makes the string's storage change too, and any character other than
            // x in a copy shows a torn read.
            for (int i = 0; !stop; ++i)
                mDesigner->SetStatus(std::string(static_cast<std::size_t>(i % 50), 'x'), i % 3);
        },
        true));
    for (int i = 0; i < 2000; ++i)
    {
        const auto status = mDesigner->GetStatus();
        EXPECT_TRUE(status.mText.find_first_not_of('x') == std::string::npos);
    }
    stop = true;
    mDesigner->WaitForTask();
}

TEST_F(TaskTest, ViewsAreRefusedWhileATaskRuns)
{
    // SetUp() has already opened the manager, so Populate() has to follow the write; tests that
    // write before Open() do without it.
    Write(MakeValidPreset("Soft Pad", "Warm Pack"));
    Populate();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    ASSERT_TRUE(mDesigner->RunTask([&] { released.wait(); }, true));
    EXPECT_FALSE(mDesigner->SelectPack("Warm Pack"));
    EXPECT_EQ(Status().mText, kTaskRunningText);
    PresetCheckFinding issue;
    issue.mPreset = MakeValidPreset("Soft Pad", "Warm Pack");
    EXPECT_FALSE(mDesigner->ApplyFix(issue));
    EXPECT_FALSE(mDesigner->CommitFix(issue, true));
    // The refused calls left the selection as it was. The same SelectPack() succeeds below, once
    // the end is acknowledged.
    EXPECT_EQ(mDesigner->GetSelectedPack(), "");
    release.set_value();
    mDesigner->WaitForTask();
    ASSERT_TRUE(mDesigner->AcknowledgeFinishedTask());
    EXPECT_TRUE(mDesigner->SelectPack("Warm Pack"));
}
} // namespace
} // namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
