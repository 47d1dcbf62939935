#include "wrapperlib/src/PresetParamWrapper.h"
#include "wrapperlib/src/VST3/testing/HostProcessData.h"
#include "wrapperlib/src/VST3/tests/EditTestSupport.h"
#include "wrapperlib/src/VST3/tests/Inside.h"
#include "wrapperlib/src/VST3/tests/LockedLog.h"
#include "wrapperlib/src/VST3/tests/MessageLoopTestSupport.h"
#include "wrapperlib/src/VST3/tests/ProductContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace Veloran::WrapperLib
{
namespace
{
using namespace std::chrono_literals;
using Testing::EditFixture;
using Testing::ValueRecorder;

class ComponentEditTest : public EditFixture
{
protected:
    // A host tells no moved value before the instance's first activation.
    void ActivateOnce()
    {
        ASSERT_EQ(mComponent->setActive(true), Steinberg::kResultOk);
        ASSERT_TRUE(Testing::RunWhatWasPosted());
        mHandler.mCalls.clear();
        mHandler.mValues.clear();
    }
};

// Where an edit of each origin goes.
TEST_F(ComponentEditTest, ChangeSourcesTable)
{
    ActivateOnce();
    const ParamId vst = Id("Vst1");
    const ParamId internal = Id("Int1");
    const ParamId slot1Vst = Id("Vst1", 1);
    ValueRecorder recorder;
    for (ParamId id : {vst, internal, slot1Vst})
        mComponent->RegisterParamListener(id, &recorder);

    const struct
    {
        ChangeSource mOrigin;
        ParamId mId;
        bool mResult;
        bool mStored;
        bool mTold;
        bool mUndo;
        bool mHost;
        bool mEngine;
        // The host is asked to read the values again, then told them (a
        // macro's write).
        bool mReread;
    } cases[] = {
        // origin, id, result, stored, listeners, undo, host, engine, reread
        {0, vst, true, true, true, false, false, false, false},
        {1, vst, true, true, false, false, false, false, false},
        {2, vst, true, true, true, false, true, false, false},
        {3, vst, true, true, true, true, false, false, false},
        {4, vst, true, true, false, false, false, false, false},
        {5, vst, true, true, true, false, false, false, false},
        {6, vst, false, false, true, false, false, false, false},
        {7, vst, true, true, true, false, false, false, false},
        {8, vst, true, true, true, false, false, false, true},
        {9, vst, true, true, true, false, true, false, false},
        {10, vst, true, true, true, true, true, false, false},
        {11, vst, true, true, true, true, true, false, false},
        {13, vst, true, true, true, true, true, false, false},
        {0, internal, true, true, true, false, false, false, false},
        {2, internal, true, true, true, false, false, true, false},
        {3, internal, true, true, true, true, false, false, false},
        {10, internal, true, true, true, true, false, true, false},
        {11, internal, true, true, true, true, false, true, false},
        {2, slot1Vst, true, true, true, false, false, true, false},
        {11, slot1Vst, true, true, true, true, false, true, false},
    };
    float next = 0.3f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "origin " << c.mOrigin << " id " << c.mId);
        recorder.mSeen.clear();
        mHandler.mCalls.clear();
        mComponent->mSent.clear();
        mComponent->mRecorded.clear();
        const float before = AnyValue(c.mId);
        next += 0.01f;
        EXPECT_EQ(Edit(c.mOrigin, c.mId, ParamValue(next)), c.mResult);
        // A re-read goes out from the message thread once the edit is over.
        ASSERT_TRUE(Testing::RunWhatWasPosted());
        EXPECT_EQ(std::count(mHandler.mCalls.begin(), mHandler.mCalls.end(),
                             "restart " + std::to_string(Steinberg::Vst::kParamValuesChanged)),
                  c.mReread ? 1 : 0);
        EXPECT_FLOAT_EQ(AnyValue(c.mId), c.mStored ? next : before);
        EXPECT_EQ(recorder.CountFor(c.mId) == 1, c.mTold);
        if (c.mTold)
        {
            EXPECT_EQ(recorder.mSeen[0].mSource, c.mOrigin);
        }
        EXPECT_EQ(!mComponent->mRecorded.empty(), c.mUndo);
        EXPECT_EQ(mHandler.Performed(c.mId), c.mHost || c.mReread);
        EXPECT_EQ(mComponent->mSent.size(), c.mEngine ? 1u : 0u);
        if (c.mEngine && !mComponent->mSent.empty())
        {
            EXPECT_FLOAT_EQ(mComponent->mSent[0].mValue.GetFloat(), next);
        }
    }
}

TEST_F(ComponentEditTest, ReportWaitsForInitializeAndStopsAtTerminate)
{
    const ParamId vst = Id("Vst2");
    mComponent->mInitialized = false;
    EXPECT_TRUE(Edit(2, vst, ParamValue(0.9f)));
    mComponent->mInitialized = true;
    mComponent->mTerminating = true;
    EXPECT_TRUE(Edit(2, vst, ParamValue(0.8f)));
    EXPECT_TRUE(mHandler.mCalls.empty());
    EXPECT_FLOAT_EQ(Value(vst), 0.8f);
    mComponent->mTerminating = false;

    // Only FL Studio hears of MIDI-learned controller moves.
    mComponent->SetHostKind(3);
    EXPECT_TRUE(Edit(5, vst, ParamValue(0.7f)));
    EXPECT_TRUE(mHandler.Performed(vst));
    mComponent->SetHostKind(0);

    // The always-report flag reports even a host edit, also before initialize.
    Descriptor("Vst3").mFlags |= 1u << 7;
    mComponent->mInitialized = false;
    mHandler.mCalls.clear();
    EXPECT_TRUE(Edit(0, Id("Vst3"), ParamValue(0.1f)));
    EXPECT_TRUE(mHandler.Performed(Id("Vst3")));
}

TEST_F(ComponentEditTest, GestureIsOnePairAlsoWhenRefused)
{
    const ParamId vst = Id("Vst1");
    EXPECT_TRUE(Edit(10, vst, ParamValue(0.6f)));
    EXPECT_EQ(mHandler.mCalls, (std::vector<std::string>{"begin 1", "perform 1", "end 1"}));
    mHandler.mCalls.clear();
    const std::uint8_t bytes[2] = {1, 2};
    EXPECT_FALSE(Edit(10, vst, ParamValue(bytes, 2)));
    EXPECT_FALSE(Edit(10, 900u, ParamValue(0.5f)));
    EXPECT_EQ(mHandler.mCalls, (std::vector<std::string>{"begin 1", "end 1", "begin 900", "end 900"}));
    EXPECT_FLOAT_EQ(Value(vst), 0.6f);
}

TEST_F(ComponentEditTest, ValueKindAndSizeAreChecked)
{
    const ParamId data = Id("Data");
    const std::uint8_t bytes[9] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    EXPECT_FALSE(Edit(2, data, ParamValue(0.5f)));
    EXPECT_FALSE(Edit(2, data, ParamValue(bytes, 4)));
    EXPECT_TRUE(Edit(2, data, ParamValue(bytes, 2)));
    std::uint64_t size = 0;
    const std::uint8_t* stored = nullptr;
    mComponent->GetParamDataOnly(data, size, stored);
    ASSERT_EQ(size, 2u);
    EXPECT_EQ(stored[1], 8);
    Descriptor("Data").mFlags |= kParamFlagVariableSize;
    EXPECT_TRUE(Edit(2, data, ParamValue(bytes, 9)));
    mComponent->GetParamDataOnly(data, size, stored);
    EXPECT_EQ(size, 9u);
}

TEST_F(ComponentEditTest, EditFromAnotherThreadIsAppliedOnTheMessageThread)
{
    const ParamId vst = Id("Vst1");
    ValueRecorder recorder;
    mComponent->RegisterParamListener(vst, &recorder);
    // With the message thread held still, the posted edit cannot run yet.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        bool result = false;
        std::thread other([&] { result = mComponent->performEdit(2, vst, ParamValue(0.6f)); });
        other.join();
        EXPECT_TRUE(result);
        EXPECT_FLOAT_EQ(Value(vst), 0.25f);
        EXPECT_TRUE(recorder.mSeen.empty());
    });
    bool applied = false;
    for (int i = 0; i < 2000 && !applied; ++i)
    {
        PluginMessageLoop::GetInstance().RunLocked([&] { applied = !recorder.mSeen.empty(); });
        if (!applied)
            std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(applied);
    PluginMessageLoop::GetInstance().RunLocked([&] {
        EXPECT_FLOAT_EQ(Value(vst), 0.6f);
        EXPECT_TRUE(recorder.mSeen[0].mOnMessageThread);
        EXPECT_TRUE(mHandler.Performed(vst));
    });
}

TEST_F(ComponentEditTest, EditFromAnotherThreadWithoutListenerIsRefused)
{
    mComponent->StopListener();
    bool result = true;
    std::thread other([&] { result = mComponent->performEdit(2, Id("Vst1"), ParamValue(0.6f)); });
    other.join();
    EXPECT_FALSE(result);
    EXPECT_FLOAT_EQ(Value(Id("Vst1")), 0.25f);
    mComponent->StartListener();
}

TEST_F(ComponentEditTest, LinksFollowWhileTheirConditionHolds)
{
    const ParamId source = Id("Vst0");
    const ParamId plain = Id("Vst1");
    const ParamId hostCondition = Id("Vst2");
    const ParamId conditioned = Id("Vst3");
    const ParamId internalCondition = Id("Data");
    const ParamId internalConditioned = Id("Int2");
    auto& links = mComponent->mParamLinks[source];
    links.push_back({-1, false, plain, true});
    links.push_back({static_cast<std::int32_t>(hostCondition), true, conditioned, true});
    links.push_back({static_cast<std::int32_t>(internalCondition), true, internalConditioned, true});
    links.push_back({-1, false, Id("Int3"), false});

    // Vst2 holds 0.5: followed; "Data" holds 3 bytes, not a 4-byte float: followed.
    EXPECT_TRUE(Edit(2, source, ParamValue(0.9f)));
    EXPECT_FLOAT_EQ(Value(plain), 0.9f);
    EXPECT_FLOAT_EQ(Value(conditioned), 0.9f);
    EXPECT_FLOAT_EQ(InternalValue(internalConditioned), 0.9f);
    EXPECT_FLOAT_EQ(InternalValue(Id("Int3")), 0.3f);

    EXPECT_TRUE(Edit(2, hostCondition, ParamValue(0.0f)));
    Descriptor("Data").mFlags |= kParamFlagVariableSize;
    const float zero = 0.0f;
    EXPECT_TRUE(Edit(2, internalCondition, ParamValue(&zero, sizeof zero)));
    EXPECT_TRUE(Edit(2, source, ParamValue(0.4f)));
    EXPECT_FLOAT_EQ(Value(plain), 0.4f);
    EXPECT_FLOAT_EQ(Value(conditioned), 0.9f);
    EXPECT_FLOAT_EQ(InternalValue(internalConditioned), 0.9f);
}

TEST_F(ComponentEditTest, LinkCyclesStop)
{
    const ParamId a = Id("Vst0");
    const ParamId b = Id("Vst1");
    const ParamId c = Id("Int0");
    mComponent->mParamLinks[a].push_back({-1, false, b, true});
    mComponent->mParamLinks[b].push_back({-1, false, c, true});
    mComponent->mParamLinks[c].push_back({-1, false, a, true});
    mComponent->mParamLinks[b].push_back({-1, false, b, true});
    ValueRecorder recorder;
    for (ParamId id : {a, b, c})
        mComponent->RegisterParamListener(id, &recorder);

    EXPECT_TRUE(Edit(10, a, ParamValue(0.7f)));
    EXPECT_FLOAT_EQ(Value(a), 0.7f);
    EXPECT_FLOAT_EQ(Value(b), 0.7f);
    EXPECT_FLOAT_EQ(InternalValue(c), 0.7f);
    // Each parameter changed once; the way back to the first one was cut.
    EXPECT_EQ(recorder.CountFor(a), 1u);
    EXPECT_EQ(recorder.CountFor(b), 1u);
    EXPECT_EQ(recorder.CountFor(c), 1u);
    // The gesture still closed, and the next edit runs normally.
    EXPECT_EQ(mHandler.mCalls.back(), "end 0");
    EXPECT_TRUE(Edit(2, b, ParamValue(0.2f)));
    EXPECT_FLOAT_EQ(Value(a), 0.2f);
}

// A reaction that edits another parameter, whose reaction edits the first
// again, as two mappings that reach each other do.
TEST_F(ComponentEditTest, ReactionsThatComeBackStop)
{
    class EditBack final : public IParamListener
    {
    public:
        EditBack(BaseController& component, ParamId target) : mComponent(component), mTarget(target) {}
        void ParamChangedNotification(ParamId, const ParamValue& value, ChangeSource source) override
        {
            ++mCalls;
            mResults.push_back(mComponent.performEdit(source, mTarget, value));
        }
        BaseController& mComponent;
        ParamId mTarget;
        int mCalls = 0;
        std::vector<bool> mResults;
    };
    const ParamId a = Id("Vst0");
    const ParamId b = Id("Int0");
    EditBack toB(*mComponent, b);
    EditBack toA(*mComponent, a);
    mComponent->RegisterParamListener(a, &toB);
    mComponent->RegisterParamListener(b, &toA);
    EXPECT_TRUE(Edit(2, a, ParamValue(0.6f)));
    EXPECT_FLOAT_EQ(InternalValue(b), 0.6f);
    EXPECT_EQ(toB.mCalls, 1);
    EXPECT_EQ(toA.mCalls, 1);
    EXPECT_EQ(toB.mResults, std::vector<bool>{true});
    EXPECT_EQ(toA.mResults, std::vector<bool>{false});

    mComponent->UnregisterParamListener(a, &toB);
    mComponent->UnregisterParamListener(b, &toA);

    // An action may write the parameter again under its own origin (a
    // limiter resending its value); only that origin coming back is cut.
    class Resend final : public IParamListener
    {
    public:
        explicit Resend(BaseController& component) : mComponent(component) {}
        void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource) override
        {
            mResults.push_back(mComponent.performEdit(13, id, value));
        }
        BaseController& mComponent;
        std::vector<bool> mResults;
    } resend(*mComponent);
    mComponent->RegisterParamListener(a, &resend);
    EXPECT_TRUE(Edit(2, a, ParamValue(0.4f)));
    EXPECT_EQ(resend.mResults, (std::vector<bool>{false, true}));
    EXPECT_TRUE(mHandler.Performed(a));
    mComponent->UnregisterParamListener(a, &resend);
}

// A forcer sets its parameter back under the origin of the change that moved
// it: the write-back carries another value and is not taken for a cycle.
TEST_F(ComponentEditTest, ForcedWriteBackUnderTheSameOriginIsKept)
{
    class Forcer final : public IParamListener
    {
    public:
        explicit Forcer(BaseController& component) : mComponent(component) {}
        void ParamChangedNotification(ParamId id, const ParamValue&, ChangeSource source) override
        {
            if (mBusy)
                return;
            mBusy = true;
            mResults.push_back(mComponent.performEdit(source, id, ParamValue(0.0f)));
            mBusy = false;
        }
        BaseController& mComponent;
        bool mBusy = false;
        std::vector<bool> mResults;
    } forcer(*mComponent);
    const ParamId a = Id("Vst0");
    mComponent->RegisterParamListener(a, &forcer);
    EXPECT_TRUE(Edit(10, a, ParamValue(1.0f)));
    EXPECT_EQ(forcer.mResults, (std::vector<bool>{true}));
    EXPECT_FLOAT_EQ(Value(a), 0.0f);
    mComponent->UnregisterParamListener(a, &forcer);
}

TEST_F(ComponentEditTest, SlotSelectionDecidesBetweenLinksAndPartTransfer)
{
    const ParamId a = Id("Vst0");
    const ParamId b = Id("Vst1");
    mComponent->mParamLinks[a].push_back({-1, false, b, true});
    ParamMappingMgr& mapping = mComponent->UseMappingManager();
    mapping.SetSlotSelected(0, true);
    EXPECT_TRUE(Edit(2, a, ParamValue(0.8f)));
    EXPECT_FLOAT_EQ(Value(b), 0.25f);
    EXPECT_TRUE(mComponent->mTransferred.empty());
    mapping.SetSlotSelected(0, false);
    mapping.SetSlotSelected(2, true);
    EXPECT_TRUE(Edit(2, a, ParamValue(0.6f)));
    EXPECT_FLOAT_EQ(Value(b), 0.25f);
    EXPECT_EQ(mComponent->mTransferred, std::vector<ParamId>{a});
    mapping.SetSlotSelected(2, false);
    EXPECT_TRUE(Edit(2, a, ParamValue(0.5f)));
    EXPECT_FLOAT_EQ(Value(b), 0.5f);
}

TEST_F(ComponentEditTest, MidiChannelChangeFromRpnSilencesTheInstrument)
{
    const ParamId channel = Id("MIDI Channel");
    const ParamId allOff = Id("VST3_CtrlAllSoundsOff");
    ValueRecorder recorder;
    mComponent->RegisterParamListener(allOff, &recorder);
    EXPECT_TRUE(Edit(2, channel, ParamValue(0.2f)));
    EXPECT_TRUE(recorder.mSeen.empty());
    EXPECT_TRUE(mComponent->mReleasedKeys.empty());

    EXPECT_TRUE(Edit(11, channel, ParamValue(0.3f)));
    ASSERT_EQ(recorder.mSeen.size(), 2u);
    EXPECT_FLOAT_EQ(recorder.mSeen[0].mValue, 1.0f);
    EXPECT_FLOAT_EQ(recorder.mSeen[1].mValue, 0.0f);
    EXPECT_EQ(recorder.mSeen[0].mSource, 2);
    ASSERT_EQ(mComponent->mReleasedKeys.size(), 128u);
    EXPECT_EQ(mComponent->mReleasedKeys.front(), 0);
    EXPECT_EQ(mComponent->mReleasedKeys.back(), 127);
}

TEST_F(ComponentEditTest, HostEditsFromSetParamNormalized)
{
    const ParamId vst = Id("Vst2");
    ValueRecorder recorder;
    mComponent->RegisterParamListener(vst, &recorder);
    Steinberg::tresult results[4] = {};
    PluginMessageLoop::GetInstance().RunLocked([&] {
        results[0] = mComponent->setParamNormalized(vst, -1.0);
        results[1] = mComponent->setParamNormalized(vst, -0.5);
        results[2] = mComponent->setParamNormalized(vst, 1.5);
        // The value it already holds: nothing happens.
        results[3] = mComponent->setParamNormalized(vst, 0.5);
    });
    EXPECT_EQ(results[0], Steinberg::kResultOk);
    EXPECT_EQ(results[1], Steinberg::kResultFalse);
    EXPECT_EQ(results[2], Steinberg::kResultFalse);
    EXPECT_EQ(results[3], Steinberg::kResultOk);
    EXPECT_TRUE(recorder.mSeen.empty());
    EXPECT_TRUE(mComponent->mRecorded.empty());

    Steinberg::tresult result = Steinberg::kResultFalse;
    PluginMessageLoop::GetInstance().RunLocked([&] { result = mComponent->setParamNormalized(vst, 0.125); });
    EXPECT_EQ(result, Steinberg::kResultOk);
    EXPECT_FLOAT_EQ(Value(vst), 0.125f);
    ASSERT_EQ(recorder.mSeen.size(), 1u);
    EXPECT_EQ(recorder.mSeen[0].mSource, 0);
    // The host is not told its own edit back.
    EXPECT_TRUE(mHandler.mCalls.empty());
    PluginMessageLoop::GetInstance().RunLocked([&] { result = mComponent->setParamNormalized(Id("Int0"), 0.5); });
    EXPECT_EQ(result, Steinberg::kResultFalse);
}

// A listener that edits another parameter when it hears its own, the way an
// action passes the change source on (or a macro moves its destinations).
class Reaction final : public IParamListener
{
public:
    Reaction(BaseController& component, ChangeSource origin, ParamId target)
        : mComponent(component), mOrigin(origin), mTarget(target)
    {}
    void ParamChangedNotification(ParamId, const ParamValue& value, ChangeSource source) override
    {
        if (source == kChangeSourceHost && value.IsFloat())
            mComponent.performEdit(mOrigin < 0 ? source : mOrigin, mTarget, ParamValue(value.GetFloat() * 0.5f));
    }

private:
    BaseController& mComponent;
    ChangeSource mOrigin;
    ParamId mTarget;
};

// What the instrument derives from a host edit is the host's to see: an
// action's change is reported (and so reaches the processor with the host's
// next block), an internal one goes to the engine, a macro's movement makes
// the host read the values again and is then told as an edit; the host's own
// edit is not told back.
TEST_F(ComponentEditTest, WhatAHostEditMakesTheInstrumentChangeIsTheHostsToSee)
{
    ActivateOnce();
    Reaction action(*mComponent, -1, Id("Vst1"));
    Reaction internal(*mComponent, -1, Id("Int1"));
    Reaction macro(*mComponent, kEditOriginMacro, Id("Vst3"));
    mComponent->RegisterParamListener(Id("Vst0"), &action);
    mComponent->RegisterParamListener(Id("Vst0"), &internal);
    mComponent->RegisterParamListener(Id("Vst2"), &macro);

    const struct
    {
        const char* mEdited;
        float mValue;
        std::vector<std::string> mCalls;
        std::vector<double> mReported;
        std::size_t mSent;
    } cases[] = {
        {"Vst0", 0.6f, {"perform " + std::to_string(Id("Vst1"))}, {0.3}, 1},
        {"Vst2",
         0.8f,
         {"restart " + std::to_string(Steinberg::Vst::kParamValuesChanged), "begin " + std::to_string(Id("Vst3")),
          "perform " + std::to_string(Id("Vst3")), "end " + std::to_string(Id("Vst3"))},
         {0.4},
         0},
        // Nothing else moves: nothing to tell.
        {"Vst3", 0.2f, {}, {}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mEdited);
        mHandler.mCalls.clear();
        mHandler.mValues.clear();
        mComponent->mSent.clear();
        Steinberg::tresult result = Steinberg::kResultFalse;
        PluginMessageLoop::GetInstance().RunLocked(
            [&] { result = mComponent->setParamNormalized(Id(c.mEdited), c.mValue); });
        EXPECT_EQ(result, Steinberg::kResultOk);
        ASSERT_TRUE(Testing::RunWhatWasPosted());
        EXPECT_EQ(mHandler.mCalls, c.mCalls);
        ASSERT_EQ(mHandler.mValues.size(), c.mReported.size());
        for (std::size_t i = 0; i < c.mReported.size(); ++i)
            EXPECT_NEAR(mHandler.mValues[i], c.mReported[i], 1e-6);
        EXPECT_EQ(mComponent->mSent.size(), c.mSent);
    }
    EXPECT_FLOAT_EQ(Value(Id("Vst1")), 0.3f);
    EXPECT_FLOAT_EQ(InternalValue(Id("Int1")), 0.3f);
    EXPECT_FLOAT_EQ(Value(Id("Vst3")), 0.2f);

    // The same reaction to an edit that is not the host's stays inside.
    mHandler.mCalls.clear();
    EXPECT_TRUE(Edit(kEditOriginHost, Id("Vst0"), ParamValue(0.9f)));
    EXPECT_TRUE(mHandler.mCalls.empty());
    EXPECT_FLOAT_EQ(Value(Id("Vst1")), 0.45f);
    mComponent->UnregisterParamListener(Id("Vst0"), &action);
    mComponent->UnregisterParamListener(Id("Vst0"), &internal);
    mComponent->UnregisterParamListener(Id("Vst2"), &macro);
}

// A host may read the values again inside a restart request and so hand over
// an edit that asks for another one: that request reaches the host once the
// first has returned, never from inside it (Ardour would wait on its own
// lock for ever). Requests from anywhere else go out at once.
TEST_F(ComponentEditTest, ARestartAskedForInsideTheHostsRestartWaitsUntilItReturns)
{
    ActivateOnce();
    Reaction macro(*mComponent, kEditOriginMacro, Id("Vst3"));
    mComponent->RegisterParamListener(Id("Vst2"), &macro);
    const std::string restart = "restart " + std::to_string(Steinberg::Vst::kParamValuesChanged);
    const std::string latency = "restart " + std::to_string(Steinberg::Vst::kLatencyChanged);
    const auto hostEdit = [&](float value) {
        Steinberg::tresult result = Steinberg::kResultFalse;
        PluginMessageLoop::GetInstance().RunLocked([&] { result = mComponent->setParamNormalized(Id("Vst2"), value); });
        EXPECT_EQ(result, Steinberg::kResultOk);
    };
    const struct
    {
        const char* mName;
        std::function<void()> mAnswer;
        std::vector<std::string> mCalls;
        float mVst3;
    } cases[] = {
        {"an edit handed over", [&] { hostEdit(0.6f); }, {restart, restart}, 0.3f},
        {"a request of its own",
         [&] { mComponent->RestartHost(Steinberg::Vst::kLatencyChanged); },
         {restart, latency},
         0.4f},
        {"nothing", nullptr, {restart}, 0.4f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        mHandler.mCalls.clear();
        mHandler.mNestedRestart = false;
        mHandler.mOnRestart = c.mAnswer;
        hostEdit(0.8f);
        EXPECT_FALSE(mHandler.mNestedRestart);
        EXPECT_FLOAT_EQ(Value(Id("Vst3")), c.mVst3);
        // The moved value is told once the requests are over.
        mHandler.mOnRestart = nullptr;
        ASSERT_TRUE(Testing::RunWhatWasPosted());
        const std::string vst3 = std::to_string(Id("Vst3"));
        std::vector<std::string> calls = c.mCalls;
        calls.insert(calls.end(), {"begin " + vst3, "perform " + vst3, "end " + vst3});
        EXPECT_EQ(mHandler.mCalls, calls);
        // Back to where the next case starts.
        hostEdit(0.2f);
        ASSERT_TRUE(Testing::RunWhatWasPosted());
    }
    mComponent->UnregisterParamListener(Id("Vst2"), &macro);
}

// A host edit made while a preset loads (a host answering what the load
// reports) is kept and applied once the load is over, never dropped.
// A host's value that arrives while a preset loads is refused and said so,
// from the message thread or the host's own: the loaded preset keeps its
// value, also once the load is over. Afterwards the host's edits apply again.
TEST_F(ComponentEditTest, AHostEditWhileAPresetLoadsIsRefused)
{
    mComponent->SetPresetManager(std::make_unique<PresetManager>(mComponent, mComponent));
    const ParamId vst = Id("Vst1");
    const auto read = [&] {
        float value = 0.0f;
        PluginMessageLoop::GetInstance().RunLocked([&] { value = Value(vst); });
        return value;
    };
    for (const bool fromHostThread : {false, true})
    {
        SCOPED_TRACE(fromHostThread ? "from a host thread" : "on the message thread");
        Testing::LockedLog log("LogInRelease 1\nLogOutputColors 0\nparameters debug\n");
        mComponent->BaseController::SetPresetLoadingFlag(true);
        Steinberg::tresult result = Steinberg::kResultOk;
        if (fromHostThread)
            std::thread([&] { result = mComponent->setParamNormalized(vst, 0.7); }).join();
        else
            PluginMessageLoop::GetInstance().RunLocked([&] { result = mComponent->setParamNormalized(vst, 0.7); });
        mComponent->BaseController::SetPresetLoadingFlag(false);
        EXPECT_EQ(result, Steinberg::kResultFalse);
        EXPECT_TRUE(Testing::RunWhatWasPosted());
        EXPECT_FLOAT_EQ(read(), 0.25f);
        EXPECT_NE(log.Text().find(logtest::LevelField(CLog::LevelName(3)) +
                                  "Preset is loading : do not process host event.\n"),
                  std::string::npos)
            << log.Text();
    }
    Steinberg::tresult result = Steinberg::kResultFalse;
    PluginMessageLoop::GetInstance().RunLocked([&] { result = mComponent->setParamNormalized(vst, 0.7); });
    EXPECT_EQ(result, Steinberg::kResultOk);
    EXPECT_FLOAT_EQ(read(), 0.7f);
    mComponent->SetPresetManager(nullptr);
}

TEST_F(ComponentEditTest, RefusedHostReportKeepsTheValue)
{
    mHandler.mAnswer = Steinberg::kResultFalse;
    EXPECT_TRUE(Edit(2, Id("Vst1"), ParamValue(0.9f)));
    EXPECT_FLOAT_EQ(Value(Id("Vst1")), 0.9f);
    mComponent->mMappingRestore = true;
    EXPECT_TRUE(Edit(2, Id("Vst1"), ParamValue(0.8f)));
    EXPECT_FLOAT_EQ(Value(Id("Vst1")), 0.8f);
}

TEST_F(ComponentEditTest, InternalEditWithoutEngineHostIsKeptAndLogged)
{
    mComponent->mSendThrough = true;
    EXPECT_TRUE(Edit(2, Id("Int1"), ParamValue(0.9f)));
    EXPECT_FLOAT_EQ(InternalValue(Id("Int1")), 0.9f);
    EXPECT_EQ(mComponent->mSent.size(), 1u);
}

TEST_F(ComponentEditTest, PresetModifiedMark)
{
    mComponent->SetPresetManager(std::make_unique<PresetManager>(nullptr, nullptr));
    PresetManager& manager = *mComponent->GetPresetManager();
    const ParamId vst = Id("Vst1");
    Descriptor("Vst3").mFlags |= kParamFlagNotSetModified;
    const struct
    {
        const char* mCase;
        ChangeSource mOrigin;
        ParamId mId;
        bool mSameValue;
        bool mModified;
    } cases[] = {
        {"gesture", 10, vst, false, true},
        {"component", 2, vst, false, true},
        {"host", 0, vst, false, true},
        {"controller", 11, vst, false, true},
        {"macro", 8, vst, false, false},
        {"silent", 1, vst, false, false},
        {"preset lock", 4, vst, false, false},
        {"engine", 3, vst, false, false},
        {"raw controller", 6, vst, false, false},
        {"same value", 10, vst, true, false},
        {"not-set-modified flag", 10, Id("Vst3"), false, false},
    };
    float next = 0.3f;
    for (const auto& c : cases)
    {
        manager.SetModified(false);
        next += 0.01f;
        const float value = c.mSameValue ? AnyValue(c.mId) : next;
        Edit(c.mOrigin, c.mId, ParamValue(value));
        EXPECT_EQ(manager.IsModified(), c.mModified) << c.mCase;
    }

    // An engine change counts as an edit only with its descriptor's flag.
    Descriptor("Vst1").mUpdatePresetChangeFromEngine = true;
    manager.SetModified(false);
    EXPECT_TRUE(Edit(3, vst, ParamValue(0.91f)));
    EXPECT_TRUE(manager.IsModified());

    // Nor while the mapping restores itself or the editor is being built.
    manager.SetModified(false);
    mComponent->mMappingRestore = true;
    EXPECT_TRUE(Edit(10, vst, ParamValue(0.11f)));
    mComponent->mMappingRestore = false;
    mComponent->SetGuiBuilding(true);
    EXPECT_TRUE(Edit(10, vst, ParamValue(0.12f)));
    mComponent->SetGuiBuilding(false);
    EXPECT_FALSE(manager.IsModified());
    EXPECT_FLOAT_EQ(Value(vst), 0.12f);
    mComponent->SetPresetManager(nullptr);
}

TEST_F(ComponentEditTest, RefreshAndMessagesFromAnotherThreadArePosted)
{
    const ParamId slot1 = Id("Vst2", 1);
    ValueRecorder recorder;
    mComponent->RegisterParamListener(slot1, &recorder);
    PluginMessageLoop::GetInstance().RunLocked([&] {
        std::thread other(
            [&] { mComponent->PostControllerMessage(BaseControllerMessageListener::kRefreshSlot, 2, 0.0f); });
        other.join();
        // Marked at once, refreshed later on the message thread.
        EXPECT_TRUE(mComponent->IsRefreshPending(1));
        EXPECT_TRUE(recorder.mSeen.empty());
    });
    bool refreshed = false;
    for (int i = 0; i < 2000 && !refreshed; ++i)
    {
        PluginMessageLoop::GetInstance().RunLocked([&] { refreshed = !mComponent->IsRefreshPending(1); });
        if (!refreshed)
            std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(refreshed);
    PluginMessageLoop::GetInstance().RunLocked([&] {
        ASSERT_EQ(recorder.mSeen.size(), 1u);
        EXPECT_EQ(recorder.mSeen[0].mSource, 2);
        EXPECT_TRUE(recorder.mSeen[0].mOnMessageThread);
    });
}

// A preset or state applied to the live parameters puts each value into its
// parameter: no listener, link, host report or undo step while it is
// applied, so linked parameters keep their own values whatever their order.
// The load's refresh then tells the listeners (not those of parameters
// ignored on load), and the host reads every moved value.
TEST_F(ComponentEditTest, ALoadPutsItsValuesInPlaceAndItsEndTellsThem)
{
    struct Case
    {
        JuceVeloranLib::PresetParamFilter mFilter;
        float mFirst;
        float mSecond;
        float mIgnored;
    };
    for (const Case& c : {Case{JuceVeloranLib::PresetParamFilter::PresetLoad(), 0.9f, 0.1f, 0.7f},
                          Case{JuceVeloranLib::PresetParamFilter::StateLoad(), 0.8f, 0.2f, 0.6f}})
    {
        const std::int32_t mode = c.mFilter.mApplyMode;
        ActivateOnce();
        const ParamId first = Id("Vst0");
        const ParamId second = Id("Vst1");
        const ParamId ignored = Id("Vst2");
        Descriptor("Vst2").mFlags |= kParamFlagIgnoreOnLoad;
        mComponent->mParamLinks[first] = {{-1, false, second, true}};
        mComponent->mParamLinks[second] = {{-1, false, first, true}};
        ValueRecorder recorder;
        for (const ParamId id : {first, second, ignored})
            mComponent->RegisterParamListener(id, &recorder);
        mComponent->mRecorded.clear();
        JuceVeloranLib::PresetData preset;
        preset.mFloatValues = {{"Vst0", c.mFirst}, {"Vst1", c.mSecond}, {"Vst2", c.mIgnored}, {"Int1", c.mFirst}};
        PresetParamWrapper wrapper(mComponent, nullptr);
        PluginMessageLoop::GetInstance().RunLocked(
            [&] { EXPECT_TRUE(wrapper.ApplyPresetData(preset, 0, JuceVeloranLib::kMainTable, c.mFilter)); });
        EXPECT_FLOAT_EQ(Value(first), c.mFirst) << mode;
        EXPECT_FLOAT_EQ(Value(second), c.mSecond) << mode << ": not its partner's value";
        EXPECT_FLOAT_EQ(Value(ignored), c.mIgnored) << mode;
        EXPECT_FLOAT_EQ(InternalValue(Id("Int1")), c.mFirst) << mode;
        EXPECT_TRUE(recorder.mSeen.empty()) << mode;
        EXPECT_TRUE(mComponent->mRecorded.empty()) << mode << ": no undo step";
        EXPECT_TRUE(mHandler.mCalls.empty()) << mode << ": no edit told to the host";
        for (const ParamId id : {first, second, ignored})
            EXPECT_TRUE(dynamic_cast<BaseParameter&>(mComponent->GetParamInterface(id)).IsChanged()) << mode;

        // The load's end.
        PluginMessageLoop::GetInstance().RunLocked([&] {
            mComponent->RefreshSlotParameters(0, kChangeSourceStoreOnly);
            mComponent->RestartHost(Steinberg::Vst::kParamValuesChanged);
        });
        ASSERT_TRUE(Testing::RunWhatWasPosted());
        EXPECT_EQ(recorder.CountFor(first), 1u) << mode;
        EXPECT_EQ(recorder.CountFor(second), 1u) << mode;
        EXPECT_EQ(recorder.CountFor(ignored), 0u) << mode << ": ignored on load";
        for (const auto& [id, value] :
             {std::pair{first, c.mFirst}, std::pair{second, c.mSecond}, std::pair{ignored, c.mIgnored}})
        {
            const auto told =
                std::find(mHandler.mCalls.begin(), mHandler.mCalls.end(), "perform " + std::to_string(id));
            ASSERT_NE(told, mHandler.mCalls.end()) << mode << " " << id;
            const auto performs = std::count_if(mHandler.mCalls.begin(), told,
                                                [](const std::string& call) { return call.rfind("perform ", 0) == 0; });
            EXPECT_NEAR(mHandler.mValues[static_cast<std::size_t>(performs)], value, 1e-6) << mode << " " << id;
        }
        for (const ParamId id : {first, second, ignored})
            mComponent->UnregisterParamListener(id, &recorder);
        mComponent->mParamLinks.clear();
        Descriptor("Vst2").mFlags &= ~kParamFlagIgnoreOnLoad;
        ASSERT_EQ(mComponent->setActive(false), Steinberg::kResultOk);
    }
}

// A load's end tells the listeners of a parameter loaded only when it moves
// ("optimizeload") only when that load moved it: telling them clears the
// pending mark, so a second load of the same value tells nobody, and a third
// that moves it tells them again. Other parameters are told at every load.
TEST_F(ComponentEditTest, EachLoadsEndTellsWhatThatLoadMoved)
{
    ActivateOnce();
    const ParamId optimized = Id("Vst0");
    const ParamId plain = Id("Vst1");
    Descriptor("Vst0").mFlags |= kParamFlagOptimizeLoad;
    ValueRecorder recorder;
    for (const ParamId id : {optimized, plain})
        mComponent->RegisterParamListener(id, &recorder);
    struct Load
    {
        float mValue;
        std::size_t mOptimizedTold;
    };
    PresetParamWrapper wrapper(mComponent, nullptr);
    for (const Load& load : {Load{0.9f, 1}, Load{0.9f, 0}, Load{0.4f, 1}})
    {
        recorder.mSeen.clear();
        JuceVeloranLib::PresetData preset;
        preset.mFloatValues = {{"Vst0", load.mValue}, {"Vst1", 0.3f}};
        PluginMessageLoop::GetInstance().RunLocked([&] {
            EXPECT_TRUE(wrapper.ApplyPresetData(preset, 0, JuceVeloranLib::kMainTable,
                                                JuceVeloranLib::PresetParamFilter::PresetLoad()));
            mComponent->RefreshSlotParameters(0, kChangeSourceStoreOnly);
        });
        ASSERT_TRUE(Testing::RunWhatWasPosted());
        EXPECT_FLOAT_EQ(Value(optimized), load.mValue);
        EXPECT_EQ(recorder.CountFor(optimized), load.mOptimizedTold) << load.mValue;
        EXPECT_EQ(recorder.CountFor(plain), 1u) << load.mValue;
        for (const ParamId id : {optimized, plain})
            EXPECT_FALSE(dynamic_cast<BaseParameter&>(mComponent->GetParamInterface(id)).IsChanged())
                << id << ": told, no longer pending";
    }
    for (const ParamId id : {optimized, plain})
        mComponent->UnregisterParamListener(id, &recorder);
    Descriptor("Vst0").mFlags &= ~kParamFlagOptimizeLoad;
}

TEST_F(ComponentEditTest, SlotRefreshMarksPresetLoadingAndNotifies)
{
    const ParamId loading = Id("PresetLoading", 1);
    const ParamId slot1 = Id("Vst2", 1);
    const ParamId slot1Internal = Id("Int2", 1);
    ValueRecorder recorder;
    for (ParamId id : {loading, slot1, slot1Internal, Id("PresetLoading")})
        mComponent->RegisterParamListener(id, &recorder);
    Descriptor("Int3").mFlags |= kParamFlagIgnoreOnLoad;
    mComponent->RegisterParamListener(Id("Int3", 1), &recorder);

    PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->RequestSlotRefresh(8, 1); });
    EXPECT_FALSE(mComponent->IsRefreshPending(1));
    ASSERT_GE(recorder.mSeen.size(), 4u);
    EXPECT_EQ(recorder.mSeen.front().mId, loading);
    EXPECT_FLOAT_EQ(recorder.mSeen.front().mValue, 1.0f);
    EXPECT_EQ(recorder.mSeen.back().mId, loading);
    EXPECT_FLOAT_EQ(recorder.mSeen.back().mValue, 0.0f);
    EXPECT_EQ(recorder.CountFor(slot1), 1u);
    EXPECT_EQ(recorder.CountFor(slot1Internal), 1u);
    EXPECT_EQ(recorder.CountFor(Id("Int3", 1)), 0u);
    EXPECT_EQ(recorder.CountFor(Id("PresetLoading")), 0u);

    // Slot 0 leaves its preset-loading mark alone.
    recorder.mSeen.clear();
    PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->RefreshSlotParameters(0, 2); });
    EXPECT_EQ(recorder.CountFor(Id("PresetLoading")), 1u);
    EXPECT_EQ(recorder.CountFor(loading), 0u);
}
} // namespace
} // namespace Veloran::WrapperLib

#include "basictools/Resources.h"
#include "juceveloranlib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/VeloranProcessor/PlugInHandler.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <thread>

namespace Veloran::WrapperLib
{
namespace
{
// The product's instrument with its engine: internal edits reach the engine,
// host-visible ones of slot 0 go to the host, which hands them back.
class ComponentEditEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CSingleton<Resources>::GetInstance()->SetResourcesFolder(Testing::ProductContent::Folder().string());
        mComponent = new Testing::EditComponent();
        mComponent->mSendThrough = true;
        Inside(*mComponent).SetInstrumentFileName("Corvane DORER");
        mComponent->FindInstrumentFiles();
        ASSERT_EQ(mComponent->initialize(&mContext), Steinberg::kResultOk);
        mComponent->setComponentHandler(&mHandler);
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 512, 48000.0};
        ASSERT_EQ(mComponent->setupProcessing(setup), Steinberg::kResultOk);
        // A new instance asks its host to read the values its initial preset
        // moved; the tests hear only what their edits make.
        ASSERT_TRUE(Testing::RunWhatWasPosted());
        ASSERT_TRUE(WaitForReread());
        mHandler.mCalls.clear();
        mHandler.mValues.clear();
    }
    void TearDown() override
    {
        mComponent->setComponentHandler(nullptr);
        EXPECT_EQ(mComponent->terminate(), Steinberg::kResultOk);
        EXPECT_EQ(mComponent->release(), 0u);
    }
    ParamId Id(const std::string& name)
    {
        const auto id = mComponent->mInstrumentParamDescProxy.GetParamIdFromNameInSlot(kInstrumentId, 0, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(0xFFFFFFFFu);
    }
    PlugInHandler& Engine()
    {
        PlugInsManager::Plugin* entry = Inside(*mComponent).GetPlugInsManager()->GetActivePlugin(0);
        EXPECT_NE(entry, nullptr);
        return *entry->mHandler;
    }
    bool Edit(ChangeSource origin, ParamId id, ParamValue value)
    {
        bool result = false;
        PluginMessageLoop::GetInstance().RunLocked([&] { result = mComponent->performEdit(origin, id, value); });
        return result;
    }
    // Waits until the host was asked to read what macros moved, and what the
    // message thread had queued meanwhile has run.
    bool WaitForReread()
    {
        const auto pending = [&] {
            bool result = true;
            PluginMessageLoop::GetInstance().RunLocked([&] { result = Inside(*mComponent).IsValuesRereadPending(); });
            return result;
        };
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (pending() && std::chrono::steady_clock::now() < end)
            Testing::LetTheMessageThreadRun();
        return !pending() && Testing::RunWhatWasPosted();
    }
    long Count(const std::string& call) const
    {
        return std::count(mHandler.mCalls.begin(), mHandler.mCalls.end(), call);
    }
    // The host reads these parameters when it is next asked to restart.
    void ReadOnRestart(const std::vector<ParamId>& ids, std::vector<double>& read)
    {
        read.assign(ids.size(), -1.0);
        mHandler.mOnRestart = [this, ids, &read] {
            for (std::size_t i = 0; i < ids.size(); ++i)
                read[i] = mComponent->getParamNormalized(ids[i]);
        };
    }
    static inline const std::string kReread = "restart " + std::to_string(Steinberg::Vst::kParamValuesChanged);
    // The moved values are told in the order of the host's parameter list.
    static std::vector<ParamId> Sorted(std::vector<ParamId> ids)
    {
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    Testing::EditComponent* mComponent = nullptr;
    Testing::RecordingHandler mContext;
    Testing::RecordingHandler mHandler;
};

// A host may take the request made when it handed over its handler before it
// has its list of values to read (Ardour sets the instance up after that):
// the first activation asks again and tells the values, later ones do not.
TEST_F(ComponentEditEngineTest, TheFirstActivationAsksTheHostToReadTheValuesAgain)
{
    const std::string restart = "restart " + std::to_string(Steinberg::Vst::kParamValuesChanged);
    const auto restarts = [&] { return std::count(mHandler.mCalls.begin(), mHandler.mCalls.end(), restart); };
    ASSERT_EQ(mComponent->setActive(true), Steinberg::kResultOk);
    ASSERT_TRUE(Testing::RunWhatWasPosted());
    EXPECT_EQ(restarts(), 1);
    // It also tells, as edits, each value that is not the declared default:
    // a host whose controls follow only edits then shows what plays.
    std::map<Steinberg::Vst::ParamID, double> shown;
    for (Steinberg::int32 i = 0; i < mComponent->getParameterCount(); ++i)
    {
        Steinberg::Vst::ParameterInfo info{};
        if (mComponent->getParameterInfo(i, info) == Steinberg::kResultOk &&
            (info.flags & Steinberg::Vst::ParameterInfo::kIsReadOnly) == 0)
            shown[info.id] = info.defaultNormalizedValue;
    }
    std::size_t value = 0;
    for (const std::string& call : mHandler.mCalls)
        if (call.rfind("perform ", 0) == 0 && value < mHandler.mValues.size())
            shown[static_cast<Steinberg::Vst::ParamID>(std::stoul(call.substr(8)))] = mHandler.mValues[value++];
    for (const auto& [id, held] : shown)
        EXPECT_NEAR(held, mComponent->getParamNormalized(id), 1e-6) << "parameter " << id;
    ASSERT_EQ(mComponent->setActive(false), Steinberg::kResultOk);
    const std::size_t calls = mHandler.mCalls.size();
    ASSERT_EQ(mComponent->setActive(true), Steinberg::kResultOk);
    ASSERT_TRUE(Testing::RunWhatWasPosted());
    EXPECT_EQ(restarts(), 1);
    EXPECT_EQ(mHandler.mCalls.size(), calls) << "told again at a later activation";
    ASSERT_EQ(mComponent->setActive(false), Steinberg::kResultOk);
}

TEST_F(ComponentEditEngineTest, InternalEditReachesTheEngineAndHostVisibleOneTheHost)
{
    const ParamId routing = Id("Algorithm Routing");
    const ParameterDescriptor& descriptor = mComponent->GetParamDescriptor(routing);
    ASSERT_GE(descriptor.mEngineParamIndex, 0);
    const std::uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_TRUE(Edit(kEditOriginComponent, routing, ParamValue(bytes, sizeof bytes)));
    std::uint8_t engineBytes[6] = {};
    std::uint32_t size = sizeof engineBytes;
    ASSERT_TRUE(Engine().GetParameterData(static_cast<std::uint32_t>(descriptor.mEngineParamIndex), engineBytes, size));
    EXPECT_EQ(std::vector<std::uint8_t>(engineBytes, engineBytes + 6), std::vector<std::uint8_t>(bytes, bytes + 6));
    EXPECT_TRUE(mHandler.mCalls.empty());

    const ParamId cutoff = Id("Filter Cutoff");
    const ParameterDescriptor& cutoffDescriptor = mComponent->GetParamDescriptor(cutoff);
    float before = -1.0f;
    ASSERT_TRUE(Engine().GetParameter(static_cast<std::uint32_t>(cutoffDescriptor.mEngineParamIndex), before));
    mComponent->mSent.clear();
    EXPECT_TRUE(Edit(kEditOriginGesture, cutoff, ParamValue(0.125f)));
    EXPECT_TRUE(mComponent->mSent.empty());
    EXPECT_EQ(mHandler.mCalls,
              (std::vector<std::string>{"begin " + std::to_string(cutoff), "perform " + std::to_string(cutoff),
                                        "end " + std::to_string(cutoff)}));
    ASSERT_EQ(mHandler.mValues.size(), 1u);
    EXPECT_DOUBLE_EQ(mHandler.mValues[0], 0.125);
    float after = -1.0f;
    ASSERT_TRUE(Engine().GetParameter(static_cast<std::uint32_t>(cutoffDescriptor.mEngineParamIndex), after));
    EXPECT_FLOAT_EQ(after, before);
}

// The first default macro of mapping.pref.xml ("Brightness") and where it
// takes each of its destinations at either end of its range.
struct Sweep
{
    const char* mName;
    float mAtZero;
    float mAtOne;
};
const Sweep kBrightness[] = {
    {"Filter Cutoff", 0.25f, 0.9f},
    {"Brightness", 0.3f, 1.0f},
    {"Filter Resonance", 0.1f, 0.35f},
    {"Filter Env Amount", 0.5f, 0.8f},
};

// A macro dragged in the editor moves its destinations without reporting
// them while it moves (they are no automation of the host's); once the
// gesture is over the host is asked, once, to read the values again, reads
// what plays, and is told each moved value as an edit. So after an undo of
// the drag.
TEST_F(ComponentEditEngineTest, AMacroDraggedInTheEditorHasTheHostReadItsDestinationsOnce)
{
    ASSERT_EQ(mComponent->setActive(true), Steinberg::kResultOk);
    ASSERT_TRUE(Testing::RunWhatWasPosted());
    const ParamId macro = Id("Macro1");
    std::vector<ParamId> destinations;
    for (const Sweep& sweep : kBrightness)
        destinations.push_back(Id(sweep.mName));
    // The dragging view, registered as the editor's views are.
    ValueRecorder view;
    std::uint32_t source = 0;
    PluginMessageLoop::GetInstance().RunLocked([&] { source = mComponent->RegisterController(macro, &view); });
    ASSERT_GE(source, static_cast<std::uint32_t>(kEditOriginFirstController));
    const std::string id = std::to_string(macro);
    UndoSystem* undo = mComponent->GetUndoSystem();
    ASSERT_NE(undo, nullptr);
    for (const float end : {1.0f, 0.0f})
    {
        SCOPED_TRACE(end);
        // A change within the undo system's window of the last one joins its
        // step: each drag is a step of its own, as a user's two drags are.
        const auto closed = [&] {
            bool result = false;
            PluginMessageLoop::GetInstance().RunLocked([&] { result = undo->ShouldCloseTransaction(); });
            return result;
        };
        const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!closed() && std::chrono::steady_clock::now() < due)
            Testing::LetTheMessageThreadRun();
        ASSERT_TRUE(closed());
        std::vector<double> read;
        ReadOnRestart(destinations, read);
        mHandler.mCalls.clear();
        std::vector<float> plays(destinations.size(), -1.0f);
        PluginMessageLoop::GetInstance().RunLocked([&] {
            const float start = mComponent->GetParamValue(macro);
            const auto origin = static_cast<ChangeSource>(source);
            mComponent->beginEdit(origin, macro);
            for (int step = 1; step <= 100; ++step)
                mComponent->performEdit(origin, macro, ParamValue(start + (end - start) * 0.01f * step));
            mComponent->endEdit(origin, macro);
            EXPECT_EQ(Count(kReread), 0) << "asked while the edit was still running";
            for (std::size_t i = 0; i < destinations.size(); ++i)
                plays[i] = mComponent->GetParamValue(destinations[i]);
        });
        ASSERT_TRUE(WaitForReread());
        EXPECT_EQ(Count(kReread), 1);
        // The macro is the host's automation; its destinations are not.
        std::vector<std::string> edits;
        for (const std::string& call : mHandler.mCalls)
            if (call.rfind("restart", 0) != 0)
                edits.push_back(call);
        std::vector<std::string> expected{"begin " + id};
        expected.insert(expected.end(), 100, "perform " + id);
        expected.push_back("end " + id);
        for (const ParamId told : Sorted(destinations))
            for (const char* call : {"begin ", "perform ", "end "})
                expected.push_back(call + std::to_string(told));
        EXPECT_EQ(edits, expected);
        EXPECT_EQ(mHandler.mCalls.size(), edits.size() + 1) << "only the one restart";
        for (std::size_t i = 0; i < destinations.size(); ++i)
        {
            const float computed = end > 0.5f ? kBrightness[i].mAtOne : kBrightness[i].mAtZero;
            EXPECT_NEAR(plays[i], computed, 1e-4f) << kBrightness[i].mName;
            EXPECT_NEAR(read[i], plays[i], 1e-6) << kBrightness[i].mName << ": the host reads what plays";
        }
    }

    // Undo takes the last drag back: the host reads the destinations again.
    std::vector<double> read;
    ReadOnRestart(destinations, read);
    mHandler.mCalls.clear();
    std::vector<float> plays(destinations.size(), -1.0f);
    PluginMessageLoop::GetInstance().RunLocked([&] {
        ASSERT_TRUE(undo->CanUndo());
        undo->Undo();
        EXPECT_NEAR(mComponent->GetParamValue(macro), 1.0f, 1e-6f);
        for (std::size_t i = 0; i < destinations.size(); ++i)
            plays[i] = mComponent->GetParamValue(destinations[i]);
    });
    ASSERT_TRUE(WaitForReread());
    EXPECT_EQ(Count(kReread), 1);
    for (std::size_t i = 0; i < destinations.size(); ++i)
    {
        EXPECT_NEAR(plays[i], kBrightness[i].mAtOne, 1e-4f) << kBrightness[i].mName;
        EXPECT_NEAR(read[i], plays[i], 1e-6) << kBrightness[i].mName << ": the host reads what plays";
    }
    EXPECT_EQ(mHandler.mOffMessageThread.load(), 0);
    PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->UnregisterParamListener(macro, &view); });
}

// A controller assigned to a macro moves it and its destinations, which the
// host does not record: the host is asked to read the values again and told
// them, from the message thread, whether the controller came in an audio
// block or through the host's MIDI mapping; never from the audio thread.
TEST_F(ComponentEditEngineTest, AControllerOnAMacroHasTheHostReadItsDestinations)
{
    const ParamId macro = Id("Macro1");
    std::vector<ParamId> destinations;
    for (const Sweep& sweep : kBrightness)
        destinations.push_back(Id(sweep.mName));
    // One the hardware controller's configuration leaves free.
    constexpr Steinberg::int16 kController = 21;
    Steinberg::Vst::ParamID helper = 0;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        ASSERT_EQ(mComponent->getMidiControllerAssignment(0, 0, kController, helper), Steinberg::kResultTrue);
        JuceVeloranLib::MidiConfigManager* midi = mComponent->GetMidiConfigManager();
        ASSERT_NE(midi, nullptr);
        ASSERT_NE(midi->GetCurrentConfig(), nullptr);
        ASSERT_TRUE(midi->GetCurrentConfig()->AssignCC(kController, 0, static_cast<std::int32_t>(macro), false));
        midi->mMidiTakeoverMode = JuceVeloranLib::kTakeoverNone;
        // The drain publishes the helper ids the audio side looks for.
        mComponent->DrainMidiControllerChanges();
    });
    ASSERT_EQ(mComponent->setActive(true), Steinberg::kResultOk);
    std::vector<float> left(512), right(512);
    float* channels[2] = {left.data(), right.data()};
    Steinberg::Vst::AudioBusBuffers output{};
    output.numChannels = 2;
    output.channelBuffers32 = channels;
    const auto block = [&](Steinberg::Vst::IParameterChanges* changes) {
        Steinberg::Vst::ProcessData data{};
        data.numSamples = 512;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
        data.numOutputs = 1;
        data.outputs = &output;
        data.inputParameterChanges = changes;
        EXPECT_EQ(mComponent->process(data), Steinberg::kResultOk);
    };
    block(nullptr);

    const struct
    {
        const char* mName;
        float mEnd;
        // Moves the controller to 0, 1/127, ... up to or down to mEnd.
        std::function<void()> mMove;
    } cases[] = {
        {"in audio blocks", 1.0f,
         [&] {
             // The audio thread plays its blocks while the message thread
             // is held; it then applies what they queued.
             std::thread audio([&] {
                 for (int b = 0; b < 4; ++b)
                 {
                     HostParameterChanges changes;
                     changes.Add(helper, {{0, (32.0 * b + 31.0) / 127.0}, {256, (32.0 * b + 31.0) / 127.0}});
                     block(&changes);
                 }
             });
             audio.join();
             EXPECT_EQ(Count(kReread), 0);
             mComponent->DrainMidiControllerChanges();
         }},
        {"through the host's mapping", 0.0f,
         [&] {
             for (int byte = 127; byte >= 0; --byte)
                 EXPECT_EQ(mComponent->setParamNormalized(helper, byte / 127.0), Steinberg::kResultOk);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ASSERT_TRUE(WaitForReread());
        std::vector<double> read;
        ReadOnRestart(destinations, read);
        mHandler.mCalls.clear();
        std::vector<float> plays(destinations.size(), -1.0f);
        float macroValue = -1.0f;
        PluginMessageLoop::GetInstance().RunLocked([&] {
            c.mMove();
            EXPECT_EQ(Count(kReread), 0) << "asked while the controller was still moving";
            macroValue = mComponent->GetParamValue(macro);
            for (std::size_t i = 0; i < destinations.size(); ++i)
                plays[i] = mComponent->GetParamValue(destinations[i]);
        });
        EXPECT_NEAR(macroValue, c.mEnd, 1e-6f);
        ASSERT_TRUE(WaitForReread());
        // Nothing reported while it moved: the request to read again, then
        // each moved value, the macro's among them.
        std::vector<std::string> expected{kReread};
        std::vector<ParamId> told = destinations;
        told.push_back(macro);
        for (const ParamId id : Sorted(told))
            for (const char* call : {"begin ", "perform ", "end "})
                expected.push_back(call + std::to_string(id));
        EXPECT_EQ(mHandler.mCalls, expected);
        for (std::size_t i = 0; i < destinations.size(); ++i)
        {
            const float computed = c.mEnd > 0.5f ? kBrightness[i].mAtOne : kBrightness[i].mAtZero;
            EXPECT_NEAR(plays[i], computed, 1e-4f) << kBrightness[i].mName;
            EXPECT_NEAR(read[i], plays[i], 1e-6) << kBrightness[i].mName << ": the host reads what plays";
        }
    }
    EXPECT_EQ(mHandler.mOffMessageThread.load(), 0) << "the host was called off its main thread";
    EXPECT_EQ(mComponent->setActive(false), Steinberg::kResultOk);
}

// A host's flush (a block of no frames, or one without outputs) carries
// parameter changes that the engine receives at once. A block that does not
// play keeps them for the next one that does.
TEST_F(ComponentEditEngineTest, ParameterFlushReachesTheEngineAtOnce)
{
    const ParamId cutoff = Id("Filter Cutoff");
    const auto engineIndex = static_cast<std::uint32_t>(mComponent->GetParamDescriptor(cutoff).mEngineParamIndex);
    ASSERT_EQ(mComponent->setActive(true), Steinberg::kResultOk);
    std::vector<float> left(512), right(512);
    float* channels[2] = {left.data(), right.data()};
    Steinberg::Vst::AudioBusBuffers output{};
    output.numChannels = 2;
    output.channelBuffers32 = channels;
    const auto block = [&](Steinberg::int32 frames, Steinberg::Vst::IParameterChanges* changes,
                           Steinberg::int32 outputs = 1) {
        Steinberg::Vst::ProcessData data{};
        data.numSamples = frames;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
        data.numOutputs = outputs;
        data.outputs = outputs > 0 ? &output : nullptr;
        data.inputParameterChanges = changes;
        EXPECT_EQ(mComponent->process(data), Steinberg::kResultOk);
    };
    block(512, nullptr);
    float before = -1.0f;
    ASSERT_TRUE(Engine().GetParameter(engineIndex, before));

    HostParameterChanges flush;
    flush.Add(cutoff, {{0, 0.9}});
    block(0, &flush);
    float during = -1.0f;
    ASSERT_TRUE(Engine().GetParameter(engineIndex, during));
    EXPECT_NE(during, before) << "a flush reaches the engine without audio";

    block(512, nullptr);
    float after = -1.0f;
    ASSERT_TRUE(Engine().GetParameter(engineIndex, after));
    EXPECT_FLOAT_EQ(after, during);

    // A block of frames but no output buses is a flush too.
    HostParameterChanges back;
    back.Add(cutoff, {{0, 0.2}});
    block(512, &back, 0);
    float noOutputs = -1.0f;
    ASSERT_TRUE(Engine().GetParameter(engineIndex, noOutputs));
    EXPECT_NE(noOutputs, during) << "a block without outputs reaches the engine without audio";
    block(0, &flush);

    // A block that arrives while a state or preset is applied is silent, and
    // its changes too reach the engine with the next block that plays.
    HostParameterChanges low;
    low.Add(cutoff, {{0, 0.2}});
    block(512, &low);
    float lowValue = -1.0f;
    ASSERT_TRUE(Engine().GetParameter(engineIndex, lowValue));
    mComponent->SetPresetLoadingFlag(true);
    HostParameterChanges whileLoading;
    whileLoading.Add(cutoff, {{0, 0.9}});
    block(512, &whileLoading);
    float loading = -1.0f;
    ASSERT_TRUE(Engine().GetParameter(engineIndex, loading));
    EXPECT_FLOAT_EQ(loading, lowValue);
    mComponent->SetPresetLoadingFlag(false);
    block(512, nullptr);
    float loaded = -1.0f;
    ASSERT_TRUE(Engine().GetParameter(engineIndex, loaded));
    EXPECT_FLOAT_EQ(loaded, after);

    // The same change in an ordinary block gives the engine the same value.
    HostParameterChanges reset;
    reset.Add(cutoff, {{0, 0.2}});
    block(512, &reset);
    HostParameterChanges direct;
    direct.Add(cutoff, {{0, 0.9}});
    block(512, &direct);
    float reference = -1.0f;
    ASSERT_TRUE(Engine().GetParameter(engineIndex, reference));
    EXPECT_FLOAT_EQ(after, reference);
    EXPECT_EQ(Inside(*mComponent).GetCarriedParamDropCount(), 0u);
    EXPECT_EQ(mComponent->setActive(false), Steinberg::kResultOk);
}

// The host hears the engine's latency (the demo engine's own answer: one
// engine block of 64 samples), and reads it again when it is asked to.
TEST_F(ComponentEditEngineTest, TheHostHearsTheEnginesLatency)
{
    EXPECT_EQ(mComponent->getLatencySamples(), 64u);
    const std::string restart = "restart " + std::to_string(Steinberg::Vst::kLatencyChanged);
    Steinberg::uint32 read = 0;
    mHandler.mOnRestart = [&] { read = mComponent->getLatencySamples(); };
    // What an engine's "LatencyUpdated" asks of the host (this instrument
    // declares no such parameter).
    PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->RestartHost(Steinberg::Vst::kLatencyChanged); });
    EXPECT_EQ(Count(restart), 1);
    EXPECT_EQ(read, 64u);
}
} // namespace
} // namespace Veloran::WrapperLib
