/*
 * Drives edits through a real component and records what comes out on each side. The fixture
 * builds an instrument description, gives it to two slots and then attaches the listener and the
 * handler. Edit enters performEdit under the message loop's lock; from there the recording
 * handler, the component's overrides and any registered ValueRecorder collect calls in vectors for
 * the test to inspect. Set-up and tear-down mirror each other, because the component holds a plain
 * pointer to a handler that is a member of the fixture.
 */
#pragma once

// A real component over a test instrument, with a message listener as after
// initialize, a host handler that records what it is told and hooks that
// record what would reach the engine and the undo history.

#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/UndoSystem.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/tests/FakeComponent.h"
#include "wrapperlib/src/VST3/tests/Inside.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Veloran::WrapperLib::Testing
{
// Calls are kept as texts such as "begin 5", "perform 5" and "end 5" in one list, so a test can
// check their order across the different kinds of call.
class RecordingHandler final : public Steinberg::Vst::IComponentHandler
{
public:
    virtual ~RecordingHandler() = default;
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override
    {
        NoteThread();
        mCalls.push_back("begin " + std::to_string(id));
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        NoteThread();
        mCalls.push_back("perform " + std::to_string(id));
        // One value is added for each "perform" entry, so the n-th value belongs to the n-th
        // "perform" text in mCalls, not to the n-th call.
        mValues.push_back(value);
        // The call is recorded whatever the answer, so a test can set mAnswer to a failure and
        // still see that the edit reached the host.
        return mAnswer;
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override
    {
        NoteThread();
        mCalls.push_back("end " + std::to_string(id));
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override
    {
        NoteThread();
        // True here only when mOnRestart, run by an outer restartComponent, has led to another
        // restart before returning.
        if (mInRestart)
            mNestedRestart = true;
        mCalls.push_back("restart " + std::to_string(flags));
        mInRestart = true;
        // Once: a host reading the values again, which may call back in.
        if (auto answer = std::exchange(mOnRestart, nullptr))
            answer();
        mInRestart = false;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::Vst::IComponentHandler::iid))
        {
            *obj = this;
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // The counts are constant because the handler lives as a fixture member; release must not
    // delete it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    bool Performed(ParamId id) const
    {
        for (const auto& call : mCalls)
            if (call == "perform " + std::to_string(id))
                return true;
        return false;
    }
    // A host takes these calls on its main thread only.
    void NoteThread()
    {
        // Holding the message loop's lock counts as being on the message thread. The counter is
        // atomic because the calls it looks for come from other threads.
        if (!PluginMessageLoop::GetInstance().IsMessageThreadOrLocked())
            ++mOffMessageThread;
    }
    std::vector<std::string> mCalls;
    std::vector<double> mValues;
    std::atomic<int> mOffMessageThread{0};
    Steinberg::tresult mAnswer = Steinberg::kResultOk;
    std::function<void()> mOnRestart;
    bool mInRestart = false;
    bool mNestedRestart = false;
};

class ValueRecorder final : public IParamListener
{
public:
    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override
    {
        // Values that are not floats are stored as -1, which keeps them apart from normalized
        // values in 0..1.
        mSeen.push_back({id, value.IsFloat() ? value.GetFloat() : -1.0f, source,
                         PluginMessageLoop::GetInstance().IsMessageThreadOrLocked()});
    }
    struct Seen
    {
        ParamId mId;
        float mValue;
        ChangeSource mSource;
        bool mOnMessageThread;
    };
    std::size_t CountFor(ParamId id) const
    {
        std::size_t count = 0;
        for (const auto& seen : mSeen)
            count += seen.mId == id ? 1 : 0;
        return count;
    }
    std::vector<Seen> mSeen;
};

// The overrides note what the component would send, record or play. Apart from
// SendParamToProcessor with mSendThrough set, the ones that record do not call the base class, so
// their usual effects do not happen.
class EditComponent : public BaseController
{
public:
    struct Sent
    {
        ParamId mId;
        ParamValue mValue;
    };
    void SendParamToProcessor(ParamId id, const ParamValue& value) override
    {
        // Noted before forwarding, so the entry is there whatever the base class does with the
        // value.
        mSent.push_back({id, value});
        if (mSendThrough)
            BaseController::SendParamToProcessor(id, value);
    }
    void OnParamUndoRecorded(ChangeSource, ParamId id, const ParamValue&) override { mRecorded.push_back(id); }
    std::int32_t PlayKeyboardNote(std::int32_t key, bool on, bool) override
    {
        // Only key releases are recorded; a key press leaves no trace.
        if (!on)
            mReleasedKeys.push_back(key);
        return 0;
    }
    void TransferParamToParts(ParamId id, float) override { mTransferred.push_back(id); }

    void StartListener()
    {
        // The listener is created and destroyed under the message loop's lock, so a test may call
        // both functions from its own thread.
        PluginMessageLoop::GetInstance().RunLocked(
            [this] { mMessageListener = std::make_unique<BaseControllerMessageListener>(this); });
    }
    void StopListener()
    {
        PluginMessageLoop::GetInstance().RunLocked([this] { mMessageListener.reset(); });
    }
    void SetHostKind(std::int32_t kind) { mHostKind = kind; }
    // A mapping manager without a host: only its slot-selection flags matter here.
    ParamMappingMgr& UseMappingManager()
    {
        mMappingMgr = std::make_unique<ParamMappingMgr>();
        return *mMappingMgr;
    }
    // The undo history with a clock the test moves.
    void UseUndoClock(std::shared_ptr<std::int64_t> now)
    {
        // The lambda keeps its own share of the counter, so the undo system can read the time even
        // after the test has dropped its pointer. This replaces any undo system the component
        // already had.
        mUndoSystem = std::make_unique<UndoSystem>([now] { return *now; });
    }
    void SetPresetManager(std::unique_ptr<PresetManager> manager) { mPresetManager = std::move(manager); }
    void SetPresetLoadingFlag(bool loading) override { mPresetLoading = loading; }

    std::vector<Sent> mSent;
    std::vector<ParamId> mRecorded;
    std::vector<std::int32_t> mReleasedKeys;
    std::vector<ParamId> mTransferred;
    bool mSendThrough = false;
};

// Slots 0 and 1 hold one test instrument: host-visible "Vst0".."Vst3", internal
// "Int0".."Int3", a 3-byte data parameter, the MIDI channel, the all-sounds-off
// pulse and the per-slot preset-loading mark.
class EditFixture : public ::testing::Test
{
protected:
    // The descriptions must be complete before CreateSlotParameters, which builds the slots from
    // them. The listener and the handler follow once the parameters exist, and mInitialized is set
    // last.
    void SetUp() override
    {
        mInstrument = InstrumentDescBuilder::CreateInstrument();
        // The builder is passed by value but refers to the stored descriptions, so what Build adds
        // remains after the call.
        Build(InstrumentDescBuilder(InstrumentDescBuilder::Get(mInstrument)));
        mComponent = new EditComponent();
        for (std::uint32_t slot : {0u, 1u})
        {
            Inside(*mComponent).SetSlotInstrumentId(slot, mInstrument);
            // A failed assertion leaves SetUp at once, so the listener and handler are then not
            // attached.
            ASSERT_TRUE(mComponent->CreateSlotParameters(slot));
        }
        mComponent->StartListener();
        mComponent->setComponentHandler(&mHandler);
        mComponent->mInitialized = true;
    }
    void TearDown() override
    {
        // Undoes SetUp: the component is first marked uninitialized, then loses the handler and
        // the listener, and only then its parameters, so neither is still attached while the slots
        // are emptied.
        mComponent->mInitialized = false;
        mComponent->setComponentHandler(nullptr);
        mComponent->StopListener();
        for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
            mComponent->ReleaseSlotParameters(slot);
        // SetUp made the only reference the fixture owns. A result other than 0 means that
        // something still holds the component.
        EXPECT_EQ(mComponent->release(), 0u);
    }
    // Defaults differ by index so that a mixed-up parameter shows: "Vst0" to "Vst3" start at 0,
    // 0.25, 0.5 and 0.75, "Int0" to "Int3" at 0, 0.1, 0.2 and 0.3. A derived fixture may override
    // this to describe another instrument.
    virtual void Build(InstrumentDescBuilder builder)
    {
        for (int i = 0; i < 4; ++i)
            builder.AddContinuous("Vst" + std::to_string(i), 0.25f * static_cast<float>(i));
        for (int i = 0; i < 4; ++i)
            builder.AddContinuous("Int" + std::to_string(i), 0.1f * static_cast<float>(i), true);
        builder.AddData("Data", {1, 2, 3}, true);
        builder.AddContinuous("MIDI Channel", 0.0f, true);
        builder.AddContinuous("VST3_CtrlAllSoundsOff", 0.0f);
        builder.AddContinuous("PresetLoading", 0.0f, true);
    }
    ParamId Id(const std::string& name, std::uint32_t slot = 0)
    {
        return InstrumentDescBuilder(InstrumentDescBuilder::Get(mInstrument)).IdOf(name, slot);
    }
    // Looks up the slot 0 id, but both slots share the instrument's descriptions, so a change made
    // through the reference concerns slot 1 as well.
    ParameterDescriptor& Descriptor(const std::string& name)
    {
        InstrumentParamDesc& descriptions = InstrumentDescBuilder::Get(mInstrument);
        const ParamId id = Id(name);
        ParameterDescriptorList& list =
            IsInternalParamId(id) ? descriptions.mInternalParamDescriptors : descriptions.mVstParamDescriptors;
        return list[GetParamIdIndex(id)];
    }
    // On the message thread, as the host's and the editor's calls arrive.
    bool Edit(ChangeSource origin, ParamId id, ParamValue value)
    {
        bool result = false;
        // RunLocked has finished when it returns, which is what lets the lambda capture result by
        // reference.
        PluginMessageLoop::GetInstance().RunLocked([&] { result = mComponent->performEdit(origin, id, value); });
        return result;
    }
    float Value(ParamId id) { return mComponent->GetParamValue(id); }
    // Reads an internal parameter through its raw bytes. Anything that is not exactly the size of
    // a float gives -1, as does the 3-byte "Data" parameter.
    float InternalValue(ParamId id)
    {
        std::uint64_t size = 0;
        const std::uint8_t* data = nullptr;
        mComponent->GetParamDataOnly(id, size, data);
        float value = -1.0f;
        if (size == sizeof value && data != nullptr)
            std::memcpy(&value, data, sizeof value);
        return value;
    }
    float AnyValue(ParamId id) { return IsInternalParamId(id) ? InternalValue(id) : Value(id); }

    EditComponent* mComponent = nullptr;
    std::uint32_t mInstrument = 0;
    RecordingHandler mHandler;
};
} // namespace Veloran::WrapperLib::Testing
