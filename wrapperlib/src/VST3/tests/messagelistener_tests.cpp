/*
 * Checks how a BaseControllerMessageListener turns messages and timer callbacks into calls on its
 * component. The component overrides append one line of text per call to a shared list, so a test
 * compares the calls, their order and their arguments in a single string comparison. Most tests
 * call the listener directly on the test's thread and read the list at once. The last one goes
 * through the real queue and has to wait for an atomic flag. The listener points at the component,
 * so the fixture destroys the listener first.
 */
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/tests/Inside.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
using Listener = BaseControllerMessageListener;
using Message = BaseControllerMessageListener::PostMessageToMessageQueue;

// Records what the listener asks of the component.
class RecordingComponent : public BaseController
{
public:
    bool performEdit(ChangeSource origin, ParamId id, ParamValue value) override
    {
        mCalls.push_back("edit " + std::to_string(origin) + " " + std::to_string(id) + " " +
                         std::to_string(value.GetFloat()));
        // Set after the entry is written, so a thread that sees the flag also finds the entry
        // complete.
        mEdited = true;
        return true;
    }
    void ApplyHostState() override { mCalls.push_back("state"); }
    void ShowSampleRateWarning() override { mCalls.push_back("warning"); }
    void LoadPurchasableContentIntoStore(bool changed, bool refilter) override
    {
        // The two flags are written as adjacent digits: "store 10" means changed and not refilter,
        // not the number ten.
        mCalls.push_back(std::string("store ") + (changed ? "1" : "0") + (refilter ? "1" : "0"));
    }
    void RefreshSlotParameters(std::uint32_t slot, ChangeSource origin) override
    {
        mCalls.push_back("refresh " + std::to_string(slot) + " " + std::to_string(origin));
    }
    void OnSlotPresetApplied(std::uint32_t slot) override { mCalls.push_back("applied " + std::to_string(slot)); }
    void OnSlotLoadingEnded(std::uint32_t slot) override { mCalls.push_back("ended " + std::to_string(slot)); }
    bool LoadDefaultPreset(const std::string& bank) override
    {
        // Recorded before the lookup, so failed attempts show up in the list too. Only banks named
        // in mBanks count as loaded.
        mCalls.push_back("load " + bank);
        for (const std::string& available : mBanks)
            if (available == bank)
                return true;
        return false;
    }
    void SetVariation(float value) override { mCalls.push_back("variation " + std::to_string(value)); }
    bool ApplyPendingPresetData(bool) override
    {
        mCalls.push_back("apply");
        return true;
    }
    void ReleaseSwitchedProcessors() override { mCalls.push_back("release"); }
    void ToggleLike() override { mCalls.push_back("like"); }
    EditorFocus GrabEditorKeyboardFocus() override
    {
        mCalls.push_back("focus");
        return mFocus;
    }
    // What the next focus request answers; the focus timer's test changes it for each case.
    EditorFocus mFocus = EditorFocus::kNoEditor;
    void SetHostKind(std::int32_t kind) { mHostKind = kind; }

    std::vector<std::string> mCalls;
    std::vector<std::string> mBanks;
    // Atomic because the posted edit sets it on another thread while the test polls it.
    std::atomic<bool> mEdited{false};
};

class MessageListenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture holds the first reference and gives it back in TearDown.
        mComponent = new RecordingComponent();
        mListener = std::make_unique<Listener>(mComponent);
    }
    void TearDown() override
    {
        // Destroyed with the message loop held still, so no callback is running in the listener as
        // it goes.
        PluginMessageLoop::GetInstance().RunLocked([this] { mListener.reset(); });
        EXPECT_EQ(mComponent->release(), 0u);
    }
    // Bypasses the queue: the action has finished when this returns, so the list can be read
    // without waiting.
    void Run(std::int32_t kind, std::uint32_t first = 0, std::uint32_t second = 0, ParamValue value = ParamValue())
    {
        mListener->handleMessage(Message(kind, first, second, std::move(value)));
    }
    using Calls = std::vector<std::string>;

    RecordingComponent* mComponent = nullptr;
    std::unique_ptr<Listener> mListener;
};
} // namespace

TEST_F(MessageListenerTest, KindsReachTheirActions)
{
    // The id has its top bit set and must come out unsigned, as 2147483651; a signed conversion
    // would make it negative.
    Run(Listener::kParameterEdit, 10, 0x80000003u, ParamValue(0.5f));
    Run(Listener::kApplyHostState);
    Run(Listener::kSampleRateWarning);
    Run(Listener::kStoreContent, 0, 0, ParamValue(1.0f));
    // An unknown kind adds no entry.
    Run(99);
    EXPECT_EQ(mComponent->mCalls, (Calls{"edit 10 2147483651 0.500000", "state", "warning", "store 10"}));
}

TEST_F(MessageListenerTest, RefreshSlot)
{
    Inside(*mComponent).SetSlotInstrumentId(0, 84);
    Inside(*mComponent).SetSlotInstrumentId(2, 7);
    // All three slots are pending, so the missing instrument alone explains why the sweep passes
    // over slot 1.
    for (std::uint32_t slot = 0; slot < 3; ++slot)
        mComponent->SetRefreshPending(slot, true);
    // Slot 1 has no instrument.
    Run(Listener::kRefreshSlot, 4, Listener::kAllSlots);
    // The closing calls come once for the whole sweep and carry kAllSlots itself, printed as
    // 4294967295.
    EXPECT_EQ(mComponent->mCalls, (Calls{"refresh 0 4", "refresh 2 4", "applied 4294967295", "ended 4294967295"}));
    mComponent->mCalls.clear();
    // Named directly, slot 1 is refreshed even without an instrument, and no applied or ended call
    // follows.
    Run(Listener::kRefreshSlot, 2, 1);
    Run(Listener::kRefreshSlot, 2, 3);
    // Slot 2 has an instrument, so the cleared flag alone stops this request.
    mComponent->SetRefreshPending(2, false);
    Run(Listener::kRefreshSlot, 2, 2);
    EXPECT_EQ(mComponent->mCalls, (Calls{"refresh 1 2"}));
}

TEST_F(MessageListenerTest, MonoStereoDefaultPreset)
{
    // Each row gives the value, the host kind and the banks that load. Where a choice is made, the
    // variation and the apply follow even if every bank fails: 1.0 without banks tries Mono, then
    // Factory, then still applies. A value of 0.7, or 0.0 with host kind 6, makes no call at all.
    const struct
    {
        float mValue;
        std::int32_t mHostKind;
        std::vector<std::string> mBanks;
        Calls mExpected;
    } cases[] = {
        {1.0f, 0, {"Mono"}, {"load Mono", "variation 1.000000", "apply"}},
        {1.0f, 0, {}, {"load Mono", "load Factory", "variation 1.000000", "apply"}},
        {0.5f, 0, {"MonoToStereo"}, {"load MonoToStereo", "variation 0.500000", "apply"}},
        // Without a mono-to-stereo default, the factory bank loads over the stereo one.
        {0.5f,
         0,
         {"Stereo", "Factory"},
         {"load MonoToStereo", "load Stereo", "load Factory", "variation 0.500000", "apply"}},
        {0.5f, 0, {}, {"load MonoToStereo", "load Stereo", "load Factory", "variation 0.500000", "apply"}},
        {0.0f, 10, {}, {"load Stereo", "load Factory", "variation 0.000000", "apply"}},
        {0.0f, 10, {"Stereo"}, {"load Stereo", "variation 0.000000", "apply"}},
        {0.0f, 6, {"Stereo"}, {}},
        {0.7f, 0, {"Stereo"}, {}},
    };
    for (const auto& c : cases)
    {
        mComponent->mCalls.clear();
        mComponent->mBanks = c.mBanks;
        mComponent->SetHostKind(c.mHostKind);
        Run(Listener::eLoadMonoStereoDefaultPreset, 0, 0, ParamValue(c.mValue));
        EXPECT_EQ(mComponent->mCalls, c.mExpected) << c.mValue << " " << c.mHostKind;
    }
    // Data instead of a float is not a choice.
    mComponent->mCalls.clear();
    const std::uint8_t bytes[2] = {1, 2};
    Run(Listener::eLoadMonoStereoDefaultPreset, 0, 0, ParamValue(bytes, 2));
    EXPECT_TRUE(mComponent->mCalls.empty());
    // After a host state, nothing is loaded.
    mComponent->mHostStateReceived = true;
    // The host kind is still 0 from the last row, and 1.0 loaded Mono in the first, so only the
    // flag makes the difference.
    Run(Listener::eLoadMonoStereoDefaultPreset, 0, 0, ParamValue(1.0f));
    EXPECT_TRUE(mComponent->mCalls.empty());
}

TEST_F(MessageListenerTest, TimersAndNoComponent)
{
    mListener->timerCallback(Listener::kTimerReleaseSwitched);
    mListener->timerCallback(Listener::kTimerLongPress);
    mListener->timerCallback(Listener::kTimerKeyboardFocus);
    EXPECT_EQ(mComponent->mCalls, (Calls{"release", "like", "focus"}));
    EXPECT_TRUE(mComponent->IsLongPressConsumed());
    // A listener without a component does nothing.
    PluginMessageLoop::GetInstance().RunLocked([this] { mListener.reset(); });
    mListener = std::make_unique<Listener>(nullptr);
    Run(Listener::kApplyHostState);
    mListener->timerCallback(Listener::kTimerReleaseSwitched);
    // Still the three calls from before: neither the message nor the timer reached the old
    // component.
    EXPECT_EQ(mComponent->mCalls.size(), 3u);
}

// The focus timer runs until the focus is inside the editor, and stops without one.
TEST_F(MessageListenerTest, FocusTimerRunsUntilTheEditorHasTheFocus)
{
    const struct
    {
        EditorFocus mFocus;
        bool mKeepsRunning;
    } cases[] = {
        {EditorFocus::kRequested, true},
        {EditorFocus::kInside, false},
        {EditorFocus::kNoEditor, false},
    };
    for (const auto& c : cases)
    {
        mComponent->mFocus = c.mFocus;
        bool running = false;
        // All under one lock, so the real 50 ms timer cannot fire between the start and the
        // reading.
        PluginMessageLoop::GetInstance().RunLocked([&] {
            mListener->startTimer(Listener::kTimerKeyboardFocus, 50);
            mListener->timerCallback(Listener::kTimerKeyboardFocus);
            running = mListener->isTimerRunning(Listener::kTimerKeyboardFocus);
            // Needed for the kRequested case, whose timer would otherwise run on.
            mListener->stopTimer(Listener::kTimerKeyboardFocus);
        });
        EXPECT_EQ(running, c.mKeepsRunning) << static_cast<int>(c.mFocus);
    }
}

TEST_F(MessageListenerTest, ThrowingActionStaysInside)
{
    class Throwing : public RecordingComponent
    {
    public:
        void ApplyHostState() override { throw std::runtime_error("no browser"); }
    };
    auto* throwing = new Throwing();
    Listener listener(throwing);
    EXPECT_NO_THROW(listener.handleMessage(Message(Listener::kApplyHostState, 0, 0, ParamValue())));
    // The count reaches zero while the listener still exists, so the listener holds no reference
    // of its own.
    EXPECT_EQ(throwing->release(), 0u);
}

TEST_F(MessageListenerTest, PostedFromAnotherThreadRunsOnTheMessageThread)
{
    std::thread poster([this] { EXPECT_TRUE(mListener->Post(Listener::kParameterEdit, 2, 5, ParamValue(1.0f))); });
    // The join only proves that the message was posted, not that it ran; hence the bounded wait
    // below, which fails instead of hanging.
    poster.join();
    for (int i = 0; i < 5000 && !mComponent->mEdited.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(mComponent->mEdited.load());
}
} // namespace Veloran::WrapperLib
