// The parameter path of the process data manager: edits from the message
// thread, host automation on the audio side, the manager's value copy.

#include "basictools/testing/AllocationCounter.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Midi/MidiConfigManager.h"
#include "juceveloranlib/src/Midi/tests/Inside.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Macros/tests/Inside.h"
#include "wrapperlib/src/Macros/tests/parammappingmgr_fixture.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ReservedParamIdTable.h"
#include "wrapperlib/src/VST3/testing/HostProcessData.h"
#include "wrapperlib/src/VeloranProcessor/IProcessController.h"
#include "wrapperlib/src/VeloranProcessor/PlugInHandler.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/VeloranProcessor/tests/Inside.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
using JuceVeloranLib::MidiAssignment;
using JuceVeloranLib::MidiAssignmentConfig;
using Processor::EngineProcessData;
using Processor::ParameterPacket;

// The number under which BuildDescriptions registers its descriptors, and also the instrument that
// the fake controller reports for parts 0 to 2 at the start.
constexpr std::uint32_t kInstrument = 84;

// Host-visible descriptors of the test instrument.
enum VstIndex : std::uint32_t
{
    // The values are positions in the descriptor table, so this list must keep the order of the
    // vst calls in BuildDescriptions. A descriptor added to one of them alone shifts the ids that
    // follow.
    kGain = 0,
    kCutoff,
    kAllNotesOff,
    kAllSoundsOff,
    kUnbound,
    kReversed,
    kMacro,
    kLinked,
    kNotConnected,
    kOtherProc,
    kTarget1,
    kTarget2,
    kReversedTarget,
    kBrokenTarget,
    kModSource,
    kSpare,
    // Index 16 is the first free one after kSpare at 15. The MIDI controller helpers fill the
    // table from here to its end, and mFirstMIDIHelper gets the same number.
    kFirstHelper = 16,
    kVstCount = kFirstHelper + InstrumentParamDesc::kNbMidiCCHelpers,
};
// Internal descriptors.
enum InternalIndex : std::uint32_t
{
    // These follow the order of the internal calls in BuildDescriptions. The keyboard takes 128
    // entries from index 3, so note 60 is kKeyboard + 60 and the table has 131 entries.
    kData16 = 0,
    kDataVar,
    kFloatWord,
    kKeyboard,
    kInternalCount = kKeyboard + 128,
};
// Engine indices of the bound descriptors.
enum EngineIndex : std::int32_t
{
    // FakeHandler registers the values below kEngineCount as known parameters. A new entry
    // therefore belongs above kEngineCount, while kEngUnknown has to stay beyond it.
    kEngGain = 0,
    kEngCutoff,
    kEngAllNotesOff,
    kEngAllSoundsOff,
    kEngMacro,
    kEngLinked,
    kEngTarget1,
    kEngTarget2,
    kEngData16,
    kEngDataVar,
    kEngModSource,
    kEngineCount,
    kEngUnknown = 50, // bound, but the engine does not know it
};

// Builds the id of a host-visible parameter from slot and index. Vst(5, 3) for example is the id
// that EditRefusals finds in the log as 3000005.
constexpr ParamId Vst(std::uint32_t index, std::uint32_t slot = 0)
{
    return MakeParamId(slot, index, false);
}
constexpr ParamId Internal(std::uint32_t index, std::uint32_t slot = 0)
{
    return MakeParamId(slot, index, true);
}

// A handler without an engine: the parameter table is filled by hand, and
// the direct engine calls are recorded.
class FakeHandler : public PlugInHandler
{
public:
    FakeHandler() : PlugInHandler("fake", nullptr)
    {
        // The parameter table is keyed by engine index and covers 0 to kEngineCount - 1. A packet
        // for an index in this range can be built, and one for kEngUnknown cannot.
        for (std::int32_t index = 0; index < kEngineCount; ++index)
        {
            Processor::ParameterInfo info;
            std::snprintf(info.mName, sizeof info.mName, "p%d", static_cast<int>(index));
            mParamInfos[static_cast<std::uint32_t>(index)] = info;
        }
        mInitialized = true;
    }
    // Clears the flag that the constructor set by hand, so the base destructor finds a handler
    // that is not initialized; there is no engine behind it to close.
    ~FakeHandler() override { mInitialized = false; }

    // Records the call and reads the slot's lock word while inside the engine. Tests expect 2
    // there, the message thread's value; 99 means that no lock word was attached.
    bool SetParameter(std::uint32_t engineIndex, float value) override
    {
        EnterEngine();
        mSetCalls.emplace_back(engineIndex, value);
        mLockSeen = mLockWord != nullptr ? mLockWord->load() : 99;
        LeaveEngine();
        return true;
    }
    bool SetParameterData(std::uint32_t engineIndex, const void* data, std::uint32_t& inOutSize) override
    {
        EnterEngine();
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // The bytes are copied because the caller's buffer need not live longer than the call.
        mDataCalls.emplace_back(engineIndex, std::vector<std::uint8_t>(bytes, bytes + inOutSize));
        mLockSeen = mLockWord != nullptr ? mLockWord->load() : 99;
        LeaveEngine();
        return true;
    }

    // Two threads inside the engine at once is the fault the lock word prevents.
    void EnterEngine()
    {
        // The exchange returns the previous value, so true means that somebody had already entered
        // and not yet left. The overlap is counted and not asserted here, since this can run on
        // the audio thread of a test.
        if (mInEngine.exchange(true))
            mOverlaps.fetch_add(1);
    }
    void LeaveEngine() { mInEngine.store(false); }

    // Neither list is protected by a mutex. They are filled by the message thread's direct calls,
    // and the audio thread of the overlap test uses EnterEngine and LeaveEngine without touching
    // them.
    std::vector<std::pair<std::uint32_t, float>> mSetCalls;
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> mDataCalls;
    std::atomic<std::uint32_t>* mLockWord = nullptr;
    std::uint32_t mLockSeen = 0;
    std::atomic<bool> mInEngine{false};
    std::atomic<int> mOverlaps{0};
};

class FakeController : public IProcessController
{
public:
    bool performEdit(ChangeSource, ParamId, ParamValue) override { return true; }
    // Taking the flag clears it, whereas IsProcessCalled just looks at it.
    // DirectOrQueuedByProcessCalled depends on the difference: an edit must leave the flag set.
    bool TakeProcessCalled() override { return mProcessCalled.exchange(false); }
    bool IsProcessCalled() override { return mProcessCalled.load(); }
    float GetParamValueAndMark(ParamId id, bool& outMark) override
    {
        outMark = false;
        return GetParamValue(id);
    }
    // An id without an entry reads as 0, so a test has to enter just the values that matter to it.
    float GetParamValue(ParamId id) override
    {
        const auto found = mValues.find(id);
        return found != mValues.end() ? found->second : 0.0f;
    }
    // Hands out a pointer into the stored vector, valid until that entry is resized or removed. An
    // unknown id gives size 0 and a null pointer.
    void GetParamData(ParamId id, std::uint64_t& outSize, const std::uint8_t*& outData, bool& outMark) override
    {
        outMark = false;
        const auto found = mData.find(id);
        outSize = found != mData.end() ? found->second.size() : 0;
        outData = found != mData.end() ? found->second.data() : nullptr;
    }
    bool LoadDefaultPreset(const std::string&) override { return true; }
    bool IsSlotGuiVisible(std::uint32_t) override { return true; }
    bool IsSlotActive(std::uint32_t) override { return true; }
    // Slots from 3 upwards report 0, which stands for a part without an instrument.
    std::uint32_t GetSlotInstrumentId(std::uint32_t slot) override { return slot < 3 ? mInstruments[slot] : 0; }
    // Every part reads the test instrument's descriptions, whatever number it
    // reports, or those of the mapping fixture's host when one is set.
    const ParameterDescriptor& GetParamDescriptor(ParamId id) override
    {
        // The mapping fixture is asked first when it is set. An id that it does not know falls
        // through to the test instrument's descriptors.
        if (mMappingHost != nullptr)
        {
            if (const ParameterDescriptor* desc = mMappingHost->GetParamDescriptor(id))
                return *desc;
        }
        return mInstrumentParamDescProxy.GetParamDescriptor(id, GetParamIdSlot(id) < 3 ? kInstrument : 0);
    }
    // Just the first keyboard note is known among the reserved positions, and it is answered for
    // whatever slot is asked; other positions give no id.
    std::optional<ParamId> GetGeneralParamIdInTable(std::uint32_t, std::uint32_t slot, unsigned position) override
    {
        if (position == kGeneralKeyboardNote1)
            return Internal(kKeyboard, slot);
        return std::nullopt;
    }
    JuceVeloranLib::MidiConfigManager* GetMidiConfigManager() override { return mMidi.get(); }
    ParamMappingMgr* GetParamMappingMgr() override
    {
        if (!mMappingOn)
            return nullptr;
        return mMappingHost != nullptr ? mMappingHost->mManager : &mMapping;
    }

    std::atomic<bool> mProcessCalled{false};
    std::uint32_t mInstruments[3] = {kInstrument, kInstrument, kInstrument};
    std::map<ParamId, float> mValues;
    std::map<ParamId, std::vector<std::uint8_t>> mData;
    std::unique_ptr<JuceVeloranLib::MidiConfigManager> mMidi = std::make_unique<JuceVeloranLib::MidiConfigManager>();
    ParamMappingMgr mMapping;
    bool mMappingOn = true;
    // The mapping fixture's host and its manager in place of mMapping.
    const mappingtest::FakeHost* mMappingHost = nullptr;
};

using FakeQueue = HostParamValueQueue;

using FakeChanges = HostParameterChanges;

// A plain copy of the packet fields that the tests compare, independent of the record they were
// read from.
struct Packet
{
    std::uint32_t mIndex;
    std::int32_t mOffset;
    float mValue;
};

class ProcessDataManagerParamsTest : public ::testing::Test
{
protected:
    // The order matters: descriptions first, then the plug-ins with their fake handlers, then the
    // controller's values, and PrepareSlot last, because it copies the values into the manager. A
    // value entered in the controller after this point reaches the manager through another
    // PrepareSlot.
    void SetUp() override
    {
        // Drops a description table that an earlier test may have left in the singleton, so the
        // indices start again from 0.
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        BuildDescriptions();
        mDescriptors.AddDescriptor("lib/a", "A", true);
        mDescriptors.AddDescriptor("lib/b", "B", false);
        mDescriptors.AddDescriptor("lib/c", "C", false);
        mPlugins = std::make_unique<PlugInsManager>(mDescriptors);
        ASSERT_TRUE(mPlugins->Init(&mController));
        for (std::uint32_t slot = 0; slot < 3; ++slot)
        {
            auto handler = std::make_unique<FakeHandler>();
            handler->mLockWord = &mPlugins->GetSlotLocks(slot).mProcessLock;
            // The plug-in entry takes ownership of the handler a few lines below. The raw pointer
            // kept here is for looking at the recorded calls and becomes invalid once mPlugins is
            // reset.
            mHandlers[slot] = handler.get();
            PlugInsManager::Plugin* entry = mPlugins->GetActivePlugin(slot);
            ASSERT_NE(entry, nullptr);
            entry->mHandler = std::move(handler);
            // Id 0 matches the processor id of the bound descriptors, so their values are
            // forwarded to this plug-in. kOtherProc carries processor id 1 and does not match.
            entry->mId = 0;
        }
        mController.mValues[Vst(kCutoff)] = 0.5f;
        mController.mValues[Vst(kGain, 1)] = 0.125f;
        // Internal values are handed over as raw bytes, so the float goes in through its four
        // bytes.
        float word = 0.75f;
        mController.mData[Internal(kFloatWord)].resize(4);
        std::memcpy(mController.mData[Internal(kFloatWord)].data(), &word, 4);
        mController.mData[Internal(kData16)].assign(16, 7); // not a 4-byte value: left at 0

        mManager = std::make_unique<ProcessDataManager>();
        mManager->SetUp(&mController);
        // Slot 3 is included on purpose of the checks: it has no instrument, and its preparation
        // must do no harm.
        for (std::uint32_t slot = 0; slot < 4; ++slot)
            mManager->PrepareSlot(slot);
    }

    // The manager goes first because some tests have given it a pointer to the plug-ins. The
    // descriptions go last, after their users.
    void TearDown() override
    {
        mManager.reset();
        mPlugins.reset();
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
    }

    // The bound flag says that a value is sent to a processor. With -1 as processor and engine
    // index the parameter exists for the host alone.
    static ParameterDescriptor Desc(const std::string& name, bool bound, std::int32_t processor, std::int32_t engine)
    {
        ParameterDescriptor desc;
        desc.mName = name;
        desc.mTransmittedToProcessor = bound;
        desc.mProcessorId = processor;
        desc.mEngineParamIndex = engine;
        return desc;
    }

    void BuildDescriptions()
    {
        auto* array = CSingleton<InstrumentParamDescArray>::GetInstance();
        array->Add(kInstrument);
        InstrumentParamDesc& d = array->Get(kInstrument);
        // The next index is the current size of the table, which is why the order of the calls
        // below decides the ids.
        auto vst = [&](const ParameterDescriptor& desc) {
            d.AddDescriptor(d.mVstParamDescriptors, desc, static_cast<std::uint32_t>(d.mVstParamDescriptors.size()));
        };
        vst(Desc("Gain", true, 0, kEngGain));
        vst(Desc("Cutoff", true, 0, kEngCutoff));
        vst(Desc("VST3_CtrlAllNotesOff", true, 0, kEngAllNotesOff));
        vst(Desc("VST3_CtrlAllSoundsOff", true, 0, kEngAllSoundsOff));
        vst(Desc("Unbound", false, -1, -1));
        // An unbound parameter that names Cutoff as its master. It has no engine parameter of its
        // own: a value v written to it reaches Cutoff as 1 - v.
        ParameterDescriptor reversed = Desc("Reversed", false, -1, -1);
        reversed.mReversedLinkMaster = static_cast<std::int32_t>(Vst(kCutoff));
        vst(reversed);
        // The assignable flag lets the audio path send packets to the macro's targets. ModSource
        // further down has the mappable flag without it.
        ParameterDescriptor macro = Desc("Macro", true, 0, kEngMacro);
        macro.mMappingFlags = kMappingFlagMappable | kMappingFlagMapAssignable;
        macro.mNbMapping = 2;
        vst(macro);
        vst(Desc("Linked", true, 0, kEngLinked));
        vst(Desc("NotConnected", true, 0, -1));
        vst(Desc("OtherProc", true, 1, 0));
        vst(Desc("Target1", true, 0, kEngTarget1));
        vst(Desc("Target2", true, 0, kEngTarget2));
        ParameterDescriptor reversedTarget = Desc("ReversedTarget", false, -1, -1);
        reversedTarget.mReversedLinkMaster = static_cast<std::int32_t>(Vst(kTarget2));
        vst(reversedTarget);
        vst(Desc("BrokenTarget", true, 0, kEngUnknown));
        ParameterDescriptor modSource = Desc("ModSource", true, 0, kEngModSource);
        modSource.mMappingFlags = kMappingFlagMappable;
        modSource.mNbMapping = 1;
        vst(modSource);
        vst(Desc("Spare", false, -1, -1));
        for (std::uint32_t helper = 0; helper < InstrumentParamDesc::kNbMidiCCHelpers; ++helper)
            vst(Desc(logtest::Numbered("MIDI CC ", static_cast<long>(helper)), false, -1, -1));
        d.mFirstMIDIHelper = kFirstHelper;

        // Works like vst, but the index also carries the internal flag, which keeps the two tables
        // apart in the id.
        auto internal = [&](const ParameterDescriptor& desc) {
            d.AddDescriptor(d.mInternalParamDescriptors, desc,
                            static_cast<std::uint32_t>(d.mInternalParamDescriptors.size()) | kInternalParamIdFlag);
        };
        const std::uint8_t zeros[16] = {};
        // The default value's 16 bytes fix the size an edit must have. DataVar has the same
        // default but carries the variable-size flag, so DataSizeMustFitUnlessVariable may send it
        // 20 bytes.
        ParameterDescriptor data16 = Desc("Data16", true, 0, kEngData16);
        data16.mDefaultValue = ParamValue(zeros, 16);
        internal(data16);
        ParameterDescriptor dataVar = Desc("DataVar", true, 0, kEngDataVar);
        dataVar.mDefaultValue = ParamValue(zeros, 16);
        dataVar.mFlags |= kParamFlagVariableSize;
        internal(dataVar);
        internal(Desc("FloatWord", false, -1, -1));
        // The names count from 1 and the indices from 0, so note 60 is named KeyboardNote61.
        for (int note = 0; note < 128; ++note)
            internal(Desc(logtest::Numbered("KeyboardNote", note + 1), false, -1, -1));
    }

    // One audio block's parameter set-up of a slot.
    bool Block(FakeChanges* changes, std::uint32_t slot = 0)
    {
        // The counts are cleared here because SetUpParams adds to what the record already holds. A
        // test that needs a partly filled list calls SetUpParams itself.
        mRecord.mParameterCount = 0;
        mRecord.mDataCount = 0;
        return mManager->SetUpParams(changes, mRecord, slot, *mPlugins);
    }

    std::vector<Packet> Packets() const
    {
        std::vector<Packet> out;
        for (std::uint32_t i = 0; i < mRecord.mParameterCount; ++i)
            out.push_back(
                {mRecord.mParameters[i].mIndex, mRecord.mParameters[i].mSampleOffset, mRecord.mParameters[i].mValue});
        return out;
    }

    // Reads the manager's own copy, not the controller's. Internal values are stored as 32-bit
    // words, so the float is taken back out bit by bit, and an index outside the table throws from
    // at.
    float SlotValue(ParamId id)
    {
        ProcessDataManager::SlotValues* values = mManager->GetSlotValues(GetParamIdSlot(id));
        const std::uint32_t index = GetParamIdIndex(id);
        if (IsInternalParamId(id))
        {
            float value = 0.0f;
            std::memcpy(&value, &values->mInternalValues.at(index), 4);
            return value;
        }
        return values->mVstValues.at(index);
    }

    bool Push(ParamId id, float value) { return mManager->PushParamDataFromProcessorNotify(id, &value, 4, *mPlugins); }

    // Adds the assignment to the current configuration and creates a user configuration when there
    // is none. The range is stored in whole steps of 1 / 127, so 0.25 becomes 32 and 0.75 becomes
    // 95.
    void AssignUser(std::int32_t controller, std::int32_t channel, ParamId target, bool relative, float min = 0.0f,
                    float max = 1.0f)
    {
        if (mController.mMidi->GetCurrentConfig() == nullptr)
            mController.mMidi->AddUserConfig("User1");
        MidiAssignment assignment;
        assignment.mParamId = static_cast<std::int32_t>(target);
        assignment.mRelative = relative;
        assignment.mMin = MidiAssignmentConfig::ToStoredRange(min);
        assignment.mMax = MidiAssignmentConfig::ToStoredRange(max);
        ASSERT_TRUE(mController.mMidi->GetCurrentConfig()->SetAssignment(controller, channel, assignment));
    }

    // Helpers lie channel by channel, 130 controllers each, and belong to slot 0. Channel 2,
    // controller 7 gives 16 + 2 * 130 + 7 = 283.
    static ParamId Helper(std::uint32_t channel, std::uint32_t controller)
    {
        return kFirstHelper + channel * MidiAssignmentConfig::kNbControllersPerChannel + controller;
    }

    // The plug-in manager is built from these descriptors, so they are declared before it and
    // destroyed after it.
    ProcessorDescriptors mDescriptors;
    FakeController mController;
    std::unique_ptr<PlugInsManager> mPlugins;
    std::unique_ptr<ProcessDataManager> mManager;
    FakeHandler* mHandlers[3] = {};
    EngineProcessData mRecord;
};

// The log groups are switched to debug because several tests look for the manager's messages in
// the captured text.
const char* const kLogConf = "LogInRelease 1\nLogOutputColors 0\nprocess debug\nmessage debug\ninternal debug\n"
                             "parameters debug\n";

bool Contains(const std::string& text, const std::string& piece)
{
    return text.find(piece) != std::string::npos;
}

// --- PrepareSlot -----------------------------------------------------------

TEST_F(ProcessDataManagerParamsTest, PrepareSlotCopiesValuesAndFindsReservedIds)
{
    EXPECT_EQ(mManager->GetSlotValues(0)->mVstValues.size(), std::size_t{kVstCount});
    EXPECT_EQ(mManager->GetSlotValues(0)->mInternalValues.size(), std::size_t{kInternalCount});
    EXPECT_EQ(SlotValue(Vst(kCutoff)), 0.5f);
    EXPECT_EQ(SlotValue(Vst(kGain, 1)), 0.125f);
    EXPECT_EQ(SlotValue(Internal(kFloatWord)), 0.75f);
    EXPECT_EQ(mManager->GetSlotValues(0)->mInternalValues[kData16], 0u);
    // The base is looked up per part, so part 1 has its own id. Part 3 has no instrument and ends
    // without a base although the fake would answer for it.
    EXPECT_EQ(Inside(*mManager).GetKeyboardBase(1), Internal(kKeyboard, 1));
    EXPECT_FALSE(Inside(*mManager).GetKeyboardBase(3).has_value());
}

// The value is written straight into the manager's copy. Had the preparation read the controller
// again, where the id has no entry, the 0.9 would have turned into 0.
TEST_F(ProcessDataManagerParamsTest, PrepareSlotOfAnEmptyPartChangesNothing)
{
    mController.mInstruments[2] = 0;
    mManager->GetSlotValues(2)->mVstValues[kGain] = 0.9f;
    mManager->PrepareSlot(2);
    EXPECT_EQ(SlotValue(Vst(kGain, 2)), 0.9f);
}

// A block in progress keeps a part's values where they are: preparing a part
// waits until the block has ended (the audio side only ever tries the lock).
TEST_F(ProcessDataManagerParamsTest, PrepareSlotWaitsForTheBlockInProgress)
{
    // Gives PrepareSlot access to the slots' locks. Without the plug-in manager it would have no
    // lock word to wait for, and the test could not see it wait.
    mManager->SetPlugInsManager(mPlugins.get());
    auto& locks = mPlugins->GetSlotLocks(0);
    locks.mProcessLock.store(1); // part 0's block runs
    std::atomic<bool> done{false};
    std::thread message([&] {
        mManager->PrepareSlot(1);
        done.store(true);
    });
    // The request is raised on part 0 although part 1 is being prepared, because a block of one
    // part may write into another. Seeing the request proves that the thread has reached the wait,
    // so the check after the loop cannot pass just because the thread was slow to start.
    while (locks.mProcessRequest.load() == 0)
        std::this_thread::yield();
    EXPECT_FALSE(done.load());
    locks.mProcessLock.store(0);
    message.join();
    EXPECT_TRUE(done.load());
    // Both words of the three parts must be back at 0. A request left behind would keep that
    // part's blocks out from then on.
    for (std::uint32_t part = 0; part < 3; ++part)
    {
        EXPECT_EQ(mPlugins->GetSlotLocks(part).mProcessLock.load(), 0u) << part;
        EXPECT_EQ(mPlugins->GetSlotLocks(part).mProcessRequest.load(), 0) << part;
    }
}

// The message thread must recognise its own hold. Waiting for the lock word to become 0 would
// never end, since the same thread would have to clear it, and releasing it here would open the
// slot while the preset is still being applied. The word therefore still reads 2 afterwards.
TEST_F(ProcessDataManagerParamsTest, PrepareSlotWhileTheMessageThreadHoldsAPart)
{
    mManager->SetPlugInsManager(mPlugins.get());
    // A preset being applied holds part 1 (2 is the message thread's value).
    mPlugins->GetSlotLocks(1).mProcessLock.store(2);
    mController.mValues[Vst(kGain, 1)] = 0.375f;
    mManager->PrepareSlot(1);
    EXPECT_EQ(SlotValue(Vst(kGain, 1)), 0.375f);
    EXPECT_EQ(mPlugins->GetSlotLocks(1).mProcessLock.load(), 2u);
    mPlugins->GetSlotLocks(1).mProcessLock.store(0);
}

// Part 0's blocks write part 1's values (a linked parameter) while the message
// thread prepares part 1 again and again (the thread sanitizer watches).
TEST_F(ProcessDataManagerParamsTest, PreparingAPartWhileAnotherPartsBlocksWriteIntoIt)
{
    mManager->SetPlugInsManager(mPlugins.get());
    // Each block on part 0 now stores Gain's last value in part 1's copy as well, the same table
    // that PrepareSlot(1) fills again.
    mController.mParamLinks[Vst(kGain)].push_back(ParamLinkEntry{-1, false, Vst(kLinked, 1), true});
    auto& locks = mPlugins->GetSlotLocks(0);
    auto& lock = locks.mProcessLock;
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        FakeChanges changes;
        changes.Add(Vst(kGain), {{0, 0.25}, {9, 0.5}});
        while (!stop.load())
        {
            // As the mixer: a raised request keeps the block out.
            std::uint32_t expected = 0;
            if (locks.mProcessRequest.load() != 0 ||
                !lock.compare_exchange_strong(expected, 1, std::memory_order_acquire))
            {
                std::this_thread::yield();
                continue;
            }
            // Runs with part 0's lock word at 1. The release store that follows pairs with the
            // acquire of the next exchange, so the block's writes are visible to the next holder.
            Block(&changes);
            lock.store(0, std::memory_order_release);
            blocks.fetch_add(1);
        }
    });
    for (int i = 0; i < 100; ++i)
        mManager->PrepareSlot(1);
    // Makes sure that blocks really ran. Had the preparations finished before the audio thread got
    // started, the test would otherwise end without any block.
    while (blocks.load() < 10)
        std::this_thread::yield();
    stop.store(true);
    audio.join();
    EXPECT_EQ(mManager->GetSlotValues(1)->mVstValues.size(), std::size_t{kVstCount});
}

// --- SetUpParams -----------------------------------------------------------

TEST_F(ProcessDataManagerParamsTest, AllOffControlsArePulses)
{
    // A value of 1 is followed by a 0 at the same offset, 7 here, and the stored value ends at 0.
    // The control falls back by itself, with no second point from the host.
    for (const std::uint32_t control : {kAllNotesOff, kAllSoundsOff})
    {
        FakeChanges changes;
        changes.Add(Vst(control), {{7, 1.0}});
        EXPECT_TRUE(Block(&changes));
        const auto packets = Packets();
        ASSERT_EQ(packets.size(), 2u);
        const auto engine = static_cast<std::uint32_t>(control == kAllNotesOff ? kEngAllNotesOff : kEngAllSoundsOff);
        EXPECT_EQ(packets[0].mIndex, engine);
        EXPECT_EQ(packets[0].mOffset, 7);
        EXPECT_EQ(packets[0].mValue, 1.0f);
        EXPECT_EQ(packets[1].mIndex, engine);
        EXPECT_EQ(packets[1].mOffset, 7);
        EXPECT_EQ(packets[1].mValue, 0.0f);
        EXPECT_EQ(SlotValue(Vst(control)), 0.0f);
    }
}

// The points become packets in their order with their own offsets, while the manager's copy keeps
// just the last one, 0.75.
TEST_F(ProcessDataManagerParamsTest, PointsBecomePacketsAndStoredValues)
{
    FakeChanges changes;
    changes.Add(Vst(kGain), {{0, 0.25}, {10, 0.5}, {20, 0.75}});
    EXPECT_TRUE(Block(&changes));
    const auto packets = Packets();
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[2].mIndex, static_cast<std::uint32_t>(kEngGain));
    EXPECT_EQ(packets[2].mOffset, 20);
    EXPECT_EQ(packets[2].mValue, 0.75f);
    EXPECT_EQ(SlotValue(Vst(kGain)), 0.75f);
}

// The point at offset 0 cannot be read and is logged. The one at offset 10 still gets through, and
// the block reports success.
TEST_F(ProcessDataManagerParamsTest, UnreadablePointIsSkipped)
{
    logtest::ConfiguredLog log(kLogConf);
    FakeChanges changes;
    changes.Add(Vst(kGain), {{0, 0.25}, {10, 0.5}}).mFailingPoint = 0;
    EXPECT_TRUE(Block(&changes));
    ASSERT_EQ(Packets().size(), 1u);
    EXPECT_EQ(Packets()[0].mOffset, 10);
    EXPECT_TRUE(Contains(log.Text(), "error when reading event"));
}

TEST_F(ProcessDataManagerParamsTest, InverseTwinTakesOneMinusValue)
{
    FakeChanges changes;
    changes.Add(Vst(kReversed), {{3, 0.25}});
    changes.Add(Vst(kUnbound), {{4, 0.5}}); // no twin: nothing reaches the engine
    EXPECT_TRUE(Block(&changes));
    const auto packets = Packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].mIndex, static_cast<std::uint32_t>(kEngCutoff));
    EXPECT_EQ(packets[0].mOffset, 3);
    EXPECT_FLOAT_EQ(packets[0].mValue, 0.75f);

    // The same rule holds when a packet is added directly: the twin's value is accepted as a
    // packet for Cutoff, while the unbound parameter without a twin is refused. The count goes
    // from 1 to 2.
    EXPECT_TRUE(mManager->AddParameterPacketOnAudioEngineQueue(mRecord, *mPlugins, Vst(kReversed), 0.1f, 0, false));
    EXPECT_FALSE(mManager->AddParameterPacketOnAudioEngineQueue(mRecord, *mPlugins, Vst(kUnbound), 0.1f, 0, false));
    EXPECT_EQ(mRecord.mParameterCount, 2u);
}

// A parameter of another processor is passed over, and one without an engine parameter makes the
// block return false and leaves a message. Neither stops the parameters after it: Gain still gets
// its packet.
TEST_F(ProcessDataManagerParamsTest, ForwardingRules)
{
    logtest::ConfiguredLog log(kLogConf);
    FakeChanges changes;
    changes.Add(Vst(kOtherProc), {{0, 0.5}});    // another processor's engine: skipped
    changes.Add(Vst(kNotConnected), {{0, 0.5}}); // same processor, no engine parameter
    changes.Add(Vst(kGain), {{0, 0.5}});
    EXPECT_FALSE(Block(&changes));
    ASSERT_EQ(Packets().size(), 1u);
    EXPECT_EQ(Packets()[0].mIndex, static_cast<std::uint32_t>(kEngGain));
    EXPECT_TRUE(
        Contains(log.Text(), "can't forward parameter NotConnected as it was not connected to a processor param"));

    FakeChanges unknown;
    unknown.Add(Vst(90000), {{0, 0.5}});
    EXPECT_FALSE(Block(&unknown));
    EXPECT_TRUE(Contains(log.Text(), "error paramid unknown"));

    // Unbound parameters without processor are skipped outside slot 0.
    FakeChanges twin;
    twin.Add(Vst(kReversed), {{0, 0.5}});
    // In slot 1 the twin is left out even though Cutoff would be its master. It counts as skipped,
    // not as an error, so the block returns true with no packets.
    EXPECT_TRUE(Block(&twin, 1));
    EXPECT_EQ(mRecord.mParameterCount, 0u);
}

// The table takes the first and last controllers of a channel and the last helper of all, where an
// error in the row length of 130 would pick the wrong controller or channel.
TEST_F(ProcessDataManagerParamsTest, MidiHelperIdMath)
{
    struct Case
    {
        std::uint32_t mChannel;
        std::uint32_t mController;
    };
    const Case cases[] = {{0, 0}, {0, 129}, {2, 7}, {15, 128}, {15, 129}};
    for (const Case& c : cases)
    {
        // A new configuration manager drops the assignment of the previous row, which could
        // otherwise answer for the neighbouring controller.
        mController.mMidi = std::make_unique<JuceVeloranLib::MidiConfigManager>();
        AssignUser(static_cast<std::int32_t>(c.mController), static_cast<std::int32_t>(c.mChannel), Vst(kGain), false);
        FakeChanges changes;
        changes.Add(Helper(c.mChannel, c.mController), {{5, 0.5}});
        // The neighbouring controller has no assignment: no packet.
        changes.Add(Helper(c.mChannel, c.mController == 0 ? 1 : c.mController - 1), {{6, 0.9}});
        EXPECT_TRUE(Block(&changes));
        const auto packets = Packets();
        ASSERT_EQ(packets.size(), 1u) << c.mChannel << "/" << c.mController;
        EXPECT_EQ(packets[0].mIndex, static_cast<std::uint32_t>(kEngGain));
        EXPECT_EQ(packets[0].mOffset, 5);
        EXPECT_FLOAT_EQ(packets[0].mValue, 0.5f);
    }
    // The last helper is 15 * 130 + 129 = 2079 places after the first, so the 16 channels take
    // 2080 entries.
    EXPECT_EQ(Helper(15, 129), kFirstHelper + 2079u);
}

// The control's full travel is mapped onto the stored range: 1.0 gives its upper end, 95 / 127 or
// about 0.748, and 0.0 its lower end, 32 / 127 or about 0.252. The small differences from 0.75 and
// 0.25 come from storing the range in steps of 1 / 127.
TEST_F(ProcessDataManagerParamsTest, MidiAbsoluteRangeScales)
{
    AssignUser(20, 0, Vst(kGain), false, 0.25f, 0.75f);
    FakeChanges changes;
    changes.Add(Helper(0, 20), {{0, 1.0}, {1, 0.0}});
    EXPECT_TRUE(Block(&changes));
    const auto packets = Packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_FLOAT_EQ(packets[0].mValue, 95.0f / 127.0f);
    EXPECT_FLOAT_EQ(packets[1].mValue, 32.0f / 127.0f);
}

TEST_F(ProcessDataManagerParamsTest, MidiPickUpWaitsForTheControl)
{
    AssignUser(21, 0, Vst(kCutoff), false);
    mController.mMidi->mMidiTakeoverMode = 1; // pick-up
    FakeChanges changes;
    // Cutoff stands at 0.5: the control at 0.1 and 0.2 does not move it, 0.6 crosses it.
    changes.Add(Helper(0, 21), {{0, 0.1}, {1, 0.2}, {2, 0.6}});
    EXPECT_TRUE(Block(&changes));
    const auto packets = Packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].mOffset, 2);
    EXPECT_FLOAT_EQ(packets[0].mValue, 0.6f);

    // Offline, pick-up counts as a jump.
    mRecord.mTransport.mOffline = 1;
    // The first half has moved Cutoff to 0.6, so it is set back. Controller 22 is used next
    // because it has no pick-up state yet, and the value 0.1 would be held back if pick-up still
    // applied.
    mManager->GetSlotValues(0)->mVstValues[kCutoff] = 0.5f;
    AssignUser(22, 0, Vst(kCutoff), false);
    FakeChanges offline;
    offline.Add(Helper(0, 22), {{0, 0.1}});
    EXPECT_TRUE(Block(&offline));
    ASSERT_EQ(Packets().size(), 1u);
    EXPECT_FLOAT_EQ(Packets()[0].mValue, 0.1f);
}

// The audio path keeps its pick-up states in its own table, whichever
// configuration answers; the edit path's table stays untouched.
TEST_F(ProcessDataManagerParamsTest, TheAudioPathKeepsItsOwnPickUpStates)
{
    using Manager = Veloran::JuceVeloranLib::MidiConfigManager;
    for (const bool hardware : {false, true})
    {
        // Clears the states of the first round, which used the same controller and channel.
        mController.mMidi->ResetTakeoverTables();
        if (hardware)
        {
            MidiAssignmentConfig& config = Veloran::Inside(*mController.mMidi).AddControllerConfig("Hardware");
            MidiAssignment assignment;
            assignment.mParamId = static_cast<std::int32_t>(Vst(kCutoff));
            // A hardware configuration carries the pick-up mode in the assignment itself, whereas
            // the user configuration below relies on the manager-wide mode.
            assignment.mTakeoverMode = 1;
            config.SetAssignment(21, 0, assignment);
            ASSERT_TRUE(mController.mMidi->SetCurrentControllerMIDIConfig("Hardware"));
        }
        else
        {
            AssignUser(21, 0, Vst(kCutoff), false);
            mController.mMidi->mMidiTakeoverMode = 1;
        }
        mManager->GetSlotValues(0)->mVstValues[kCutoff] = 0.5f;
        FakeChanges changes;
        changes.Add(Helper(0, 21), {{0, 0.1}});
        EXPECT_TRUE(Block(&changes));
        // 0.1 has not reached the stored 0.5, so nothing is sent, but the controller's position
        // must have been noted. The checks below find 0.1 in the audio path's record and the
        // untouched -1 in the edit path's.
        EXPECT_TRUE(Packets().empty()) << hardware;
        EXPECT_FLOAT_EQ(
            Inside(*mController.mMidi).GetTakeoverRecord(Manager::kAudioPath, 21, 0)->mLastControllerValue.load(), 0.1f)
            << hardware;
        EXPECT_FLOAT_EQ(
            Inside(*mController.mMidi).GetTakeoverRecord(Manager::kEditPath, 21, 0)->mLastControllerValue.load(), -1.0f)
            << hardware;
    }
}

TEST_F(ProcessDataManagerParamsTest, RelativeAssignmentMovesAndClamps)
{
    AssignUser(30, 1, Vst(kCutoff), true);
    struct Step
    {
        double mValue;
        float mExpected;
    };
    // Cutoff starts at 0.5.
    const float first = 0.5f + (0.6f - 0.503937f);
    // The centre 64 / 127, about 0.503937, means no movement, and the distance from it is added to
    // the stored value. So 0.6 moves 0.5 to about 0.596, 1.0 would give 1.092 and is limited to 1,
    // and the first 0.0 brings 1 down to about 0.496. The next one would fall below 0 and stops
    // there.
    const Step steps[] = {
        {0.6, first}, {1.0, 1.0f}, // would pass 1
        {1.0, 1.0f},  {0.503937, 1.0f}, {0.0, 1.0f - 0.503937f}, {0.0, 0.0f}, {0.0, 0.0f},
    };
    // The steps build on each other, since each block starts from the value that the previous one
    // stored. Their order cannot be changed without working out the expected values again.
    for (const Step& step : steps)
    {
        FakeChanges changes;
        changes.Add(Helper(1, 30), {{0, step.mValue}});
        EXPECT_TRUE(Block(&changes));
        ASSERT_EQ(Packets().size(), 1u);
        EXPECT_NEAR(Packets()[0].mValue, step.mExpected, 1e-5f) << step.mValue;
        EXPECT_NEAR(SlotValue(Vst(kCutoff)), step.mExpected, 1e-5f);
    }
}

TEST_F(ProcessDataManagerParamsTest, RelativeEncoderAssignment)
{
    mController.mMidi->AddUserConfig("User1");
    MidiAssignmentConfig& hardware = Veloran::Inside(*mController.mMidi).AddControllerConfig("Hardware");
    MidiAssignment assignment;
    assignment.mParamId = static_cast<std::int32_t>(Vst(kCutoff));
    assignment.mRelative = true;
    // Mode 3 reads the controller's byte as an encoder step, not as a position.
    assignment.mTakeoverMode = 3;
    hardware.SetAssignment(40, 0, assignment);
    ASSERT_TRUE(mController.mMidi->SetCurrentControllerMIDIConfig("Hardware"));
    FakeChanges changes;
    // Encoder bytes 1 (+1) and 65 (-1), sign and magnitude.
    changes.Add(Helper(0, 40), {{0, 1.0 / 128.0}, {1, 65.0 / 128.0}});
    EXPECT_TRUE(Block(&changes));
    const auto packets = Packets();
    ASSERT_EQ(packets.size(), 2u);
    // A step is turned into a position next to the centre 64 and then goes through the relative
    // rule. Byte 1 becomes 65 / 127, a move of 1 / 127, and byte 65 becomes 63 / 127, the same
    // move downwards.
    EXPECT_NEAR(packets[0].mValue, 0.5f + 65.0f / 127.0f - 0.503937f, 1e-5f);
    EXPECT_NEAR(packets[1].mValue, packets[0].mValue + 63.0f / 127.0f - 0.503937f, 1e-5f);
    EXPECT_NEAR(packets[1].mValue, 0.5f, 1e-4f); // one step up, one step down
}

TEST_F(ProcessDataManagerParamsTest, QueuesAreMovedIntoTheBlock)
{
    // With the flag set the edits below are queued. If it were clear they would go straight to the
    // fake handler, and the block would find no edits to move.
    mController.mProcessCalled = true;
    ASSERT_TRUE(Push(Vst(kGain), 0.3f));
    std::uint8_t bytes[16] = {1, 2, 3};
    ASSERT_TRUE(mManager->PushParamDataFromProcessorNotify(Internal(kData16), bytes, 16, *mPlugins));
    // The last argument defers the packet: it goes into a queue for a coming block and not into
    // the record, which is why it can be added before the block starts.
    ASSERT_TRUE(mManager->AddParameterPacketOnAudioEngineQueue(mRecord, *mPlugins, Vst(kCutoff), 0.6f, 4, true));
    // One call with no host changes empties the queues into the record. The data packet points to
    // a heap copy of the 16 bytes, which passes to whoever takes it out of the block and must be
    // released with free.
    EXPECT_TRUE(Block(nullptr));
    ASSERT_EQ(mRecord.mDataCount, 1u);
    EXPECT_EQ(mRecord.mData[0].mIndex, static_cast<std::uint32_t>(kEngData16));
    EXPECT_EQ(mRecord.mData[0].mSize, 16u);
    EXPECT_EQ(std::memcmp(mRecord.mData[0].mData, bytes, 16), 0);
    std::free(const_cast<void*>(mRecord.mData[0].mData)); // the release ring's job in a real block
    // The edit first; the deferred packet only once the edit queue is empty.
    auto packets = Packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].mIndex, static_cast<std::uint32_t>(kEngGain));
    EXPECT_FLOAT_EQ(packets[0].mValue, 0.3f);
    EXPECT_EQ(packets[1].mIndex, static_cast<std::uint32_t>(kEngCutoff));
    EXPECT_EQ(packets[1].mOffset, 4);
}

TEST_F(ProcessDataManagerParamsTest, TooManyPacketsAreRefused)
{
    logtest::ConfiguredLog log(kLogConf);
    EXPECT_TRUE(Block(nullptr));
    // Fills the list to its limit through direct calls, with the loop index as offset, so the last
    // entry, 16383, can be told apart below.
    for (std::uint32_t i = 0; i < ProcessDataArena::kMaxBlockParameters; ++i)
    {
        ASSERT_TRUE(mManager->AddParameterPacketOnAudioEngineQueue(
            mRecord, *mPlugins, Vst(kGain), static_cast<float>(i % 100) / 100.0f, static_cast<std::int32_t>(i), false));
    }
    // The refused packet must leave the count alone and must not overwrite an entry.
    EXPECT_FALSE(mManager->AddParameterPacketOnAudioEngineQueue(mRecord, *mPlugins, Vst(kGain), 0.5f, 0, false));
    EXPECT_EQ(mRecord.mParameterCount, ProcessDataArena::kMaxBlockParameters);
    EXPECT_EQ(mRecord.mParameters[16383].mSampleOffset, 16383);
    EXPECT_TRUE(Contains(log.Text(), "too many param messages in input, overflow, param Gain ignored"));

    // The same through the host's changes: 16385 points of one parameter.
    std::vector<std::pair<Steinberg::int32, double>> points;
    for (int i = 0; i < 16385; ++i)
        points.emplace_back(i, 0.5);
    FakeChanges changes;
    changes.Add(Vst(kGain), points);
    // 16385 points are one more than the list holds. The first 16384 are kept in order and the
    // last is dropped, and the block still counts as a success.
    EXPECT_TRUE(Block(&changes));
    EXPECT_EQ(mRecord.mParameterCount, ProcessDataArena::kMaxBlockParameters);
    EXPECT_EQ(mRecord.mParameters[0].mSampleOffset, 0);
    EXPECT_EQ(mRecord.mParameters[16383].mSampleOffset, 16383);
}

TEST_F(ProcessDataManagerParamsTest, LinkedParametersFollowInTheNextBlock)
{
    mController.mParamLinks[Vst(kGain)].push_back(ParamLinkEntry{-1, false, Vst(kLinked), true});
    FakeChanges changes;
    changes.Add(Vst(kGain), {{2, 0.25}, {9, 0.5}});
    EXPECT_TRUE(Block(&changes));
    EXPECT_EQ(Packets().size(), 2u);
    // The follower's stored value changes at once, while its packets wait for the following block
    // and keep the offsets 2 and 9 of the points that caused them.
    EXPECT_EQ(SlotValue(Vst(kLinked)), 0.5f);
    EXPECT_TRUE(Block(nullptr));
    const auto packets = Packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].mIndex, static_cast<std::uint32_t>(kEngLinked));
    EXPECT_EQ(packets[0].mOffset, 2);
    EXPECT_EQ(packets[1].mOffset, 9);
    EXPECT_EQ(packets[1].mValue, 0.5f);

    // A hardware slot selection closes the macro path: no followers.
    mController.mMapping.SetSlotSelected(1, true);
    // The selected slot is 1, yet the links of part 0's block are closed as well. The second block
    // would have carried the followers, so its empty list is the proof.
    EXPECT_TRUE(Block(&changes));
    EXPECT_TRUE(Block(nullptr));
    EXPECT_EQ(mRecord.mParameterCount, 0u);
}

TEST_F(ProcessDataManagerParamsTest, MacroTargetsArePlacedCompactly)
{
    // Adds a mapping from the macro to one target. The range is left at the entry's default, under
    // which the target takes the macro's value unchanged.
    auto link = [&](ParamId target) {
        ParamMappingEntry entry;
        entry.mMacroId = Vst(kMacro);
        entry.mTargetId = target;
        ASSERT_TRUE(Veloran::Inside(mController.mMapping).AddMapping(entry));
    };
    link(Vst(kTarget1));
    link(Vst(kBrokenTarget));   // its packet cannot be built
    link(Vst(kReversedTarget)); // reaches Target2 as 1 - value
    link(Vst(kUnbound));        // neither bound nor twinned: dropped
    link(Vst(kTarget1, 1));     // another part: not this block's

    FakeChanges changes;
    changes.Add(Vst(kMacro), {{1, 0.2}, {8, 0.6}});
    EXPECT_TRUE(Block(&changes));
    const auto packets = Packets();
    // Two packets for the macro and two for each of the two reachable targets. The targets that
    // cannot be served leave no empty places behind, so the list has no gaps.
    ASSERT_EQ(packets.size(), 6u);
    EXPECT_EQ(packets[0].mIndex, static_cast<std::uint32_t>(kEngMacro));
    EXPECT_EQ(packets[1].mIndex, static_cast<std::uint32_t>(kEngMacro));
    // Target-major: each target's points in order, nothing stale in between.
    const Packet expected[] = {
        {kEngTarget1, 1, 0.2f}, {kEngTarget1, 8, 0.6f}, {kEngTarget2, 1, 0.8f}, {kEngTarget2, 8, 0.4f}};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(packets[2 + i].mIndex, expected[i].mIndex) << i;
        EXPECT_EQ(packets[2 + i].mOffset, expected[i].mOffset) << i;
        EXPECT_FLOAT_EQ(packets[2 + i].mValue, expected[i].mValue) << i;
    }
    EXPECT_FLOAT_EQ(SlotValue(Vst(kTarget1)), 0.6f);
    EXPECT_FLOAT_EQ(SlotValue(Vst(kTarget2)), 0.4f);
    // The target on part 1 shares the index of Target1 but not its slot. The block of part 0
    // neither sends it nor stores it.
    EXPECT_EQ(SlotValue(Vst(kTarget1, 1)), 0.0f);

    // Part 0's selection held on the hardware: the macro moves alone.
    mController.mMapping.SetSlotSelected(0, true);
    EXPECT_TRUE(Block(&changes));
    EXPECT_EQ(Packets().size(), 2u);
}

TEST_F(ProcessDataManagerParamsTest, MacroBlockThatDoesNotFitIsIgnored)
{
    logtest::ConfiguredLog log(kLogConf);
    ParamMappingEntry entry;
    entry.mMacroId = Vst(kMacro);
    entry.mTargetId = Vst(kTarget1);
    Veloran::Inside(mController.mMapping).AddMapping(entry);
    EXPECT_TRUE(Block(nullptr));
    // Leaves exactly two free places in the list, as many as the macro's own points need.
    for (std::uint32_t i = 0; i < ProcessDataArena::kMaxBlockParameters - 2; ++i)
        mManager->AddParameterPacketOnAudioEngineQueue(mRecord, *mPlugins, Vst(kGain), 0.5f, 0, false);
    // Two points of the macro fill the list; their two target packets have no room.
    FakeChanges changes;
    changes.Add(Vst(kMacro), {{1, 0.2}, {8, 0.6}});
    // SetUpParams is called directly because Block would clear the count and with it the list just
    // filled. The macro's packets take the last two places, its target packets are dropped with a
    // message, and the call still succeeds.
    EXPECT_TRUE(mManager->SetUpParams(&changes, mRecord, 0, *mPlugins));
    EXPECT_EQ(mRecord.mParameterCount, ProcessDataArena::kMaxBlockParameters);
    EXPECT_EQ(mRecord.mParameters[ProcessDataArena::kMaxBlockParameters - 1].mIndex,
              static_cast<std::uint32_t>(kEngMacro));
    EXPECT_TRUE(Contains(log.Text(), "too many param messages in input, overflow, mappable param Macro ignored"));
}

TEST_F(ProcessDataManagerParamsTest, StoreEngineValueOfAMappingSource)
{
    ParamMappingEntry entry;
    entry.mMacroId = Vst(kModSource);
    entry.mTargetId = Vst(kTarget1);
    Veloran::Inside(mController.mMapping).AddMapping(entry);
    // The base is what the source adds to. A stored source value of 0.2 on a base of 0.3 puts the
    // target at 0.5.
    Inside(mController.mMapping).SetMappingBaseValue(Vst(kTarget1), 0.3f);
    mManager->StoreEngineValue(Vst(kModSource), 0.2f);
    EXPECT_FLOAT_EQ(SlotValue(Vst(kModSource)), 0.2f);
    EXPECT_FLOAT_EQ(SlotValue(Vst(kTarget1)), 0.5f);
    // The sum starts from the base again and not from the last result: 0.3 + 0.9 = 1.2, which is
    // limited to 1. The base itself stays at 0.3.
    mManager->StoreEngineValue(Vst(kModSource), 0.9f);
    EXPECT_FLOAT_EQ(SlotValue(Vst(kTarget1)), 1.0f);

    // Internal values keep the float's bits; unknown indices and parts are ignored.
    mManager->StoreEngineValue(Internal(kFloatWord), 0.125f);
    EXPECT_EQ(SlotValue(Internal(kFloatWord)), 0.125f);
    // The index lies outside the table, and the next call names a part without an instrument. Both
    // must return without touching a value.
    mManager->StoreEngineValue(Vst(999999), 0.5f);
    mManager->StoreEngineValue(Vst(5, 3), 0.5f);
}

TEST_F(ProcessDataManagerParamsTest, StoreEngineValueOfALayeredMacro)
{
    // Part 0 macros of kind 5 and above drive the macros of the other parts
    // when part 0 holds the layered instrument.
    InstrumentParamDesc& d = CSingleton<InstrumentParamDescArray>::GetInstance()->Get(kInstrument);
    // Raises the macro to a kind that drives other parts, and gives ModSource a mapping count
    // above 1 so that it is accepted as a destination. The descriptor belongs to the singleton,
    // which TearDown destroys, so the change does not reach other tests.
    d.GetDescriptor(kMacro).mNbMapping = 5;
    d.GetDescriptor(kModSource).mNbMapping = 2;
    ParamMappingEntry entry;
    entry.mMacroId = Vst(kMacro);
    entry.mTargetId = Vst(kModSource, 1);
    // With this lower end a macro value of 0.5 lands halfway between 0.5 and 1, at 0.5 + 0.5 * 0.5
    // = 0.75, the value expected below.
    entry.mMin = 0.5f;
    Veloran::Inside(mController.mMapping).AddMapping(entry);
    entry.mTargetId = Vst(kTarget1, 2); // no macro source: not stored
    Veloran::Inside(mController.mMapping).AddMapping(entry);

    mManager->StoreEngineValue(Vst(kMacro), 0.5f);
    EXPECT_EQ(SlotValue(Vst(kModSource, 1)), 0.0f); // not the layered instrument
    // Changes just the number that part 0 reports. The descriptors still come from the test
    // instrument, because the fake controller looks them up under kInstrument whatever the part
    // reports.
    mController.mInstruments[0] = 60;
    mManager->StoreEngineValue(Vst(kMacro), 0.5f);
    EXPECT_FLOAT_EQ(SlotValue(Vst(kModSource, 1)), 0.75f);
    EXPECT_EQ(SlotValue(Vst(kTarget1, 2)), 0.0f);
}

// A knob linked straight to Q0 and a macro with an amount on Q0, both moved
// in one block: the knob's value is the base the macro adds to, as on the
// message thread, and the next block starts again from the published bases.
TEST_F(ProcessDataManagerParamsTest, ADirectLinkMovesTheBaseForTheMacrosAfterItInTheBlock)
{
    mappingtest::Bench bench(4, 1);
    const ParamId knob = 20;
    const ParamId macro = 10;
    const ParamId target = 1000;
    ASSERT_TRUE(bench.manager->SetMapping(knob, target, 0));
    ASSERT_TRUE(bench.manager->SetMapping(macro, target, 0));
    // The amount parameter's id is not known in advance, so the fixture's descriptors are searched
    // for the one that belongs to mapping 0 of Macro1. Without the full amount the macro's 0.2
    // would not arrive whole, and the sums below would not hold.
    for (const auto& [id, desc] : bench.host.mDescriptors)
    {
        if ((desc.mMappingFlags & kMappingFlagIsMappingAmountParam) != 0 && desc.mMappableParam == "Macro1" &&
            desc.mMappingIndex == 0)
            bench.host.PerformEdit(kMappingSourceInternal, id, ParamValue(1.0f)); // the full amount
    }
    // Sets the published base to 0.05, the value the second block has to return to.
    // PublishEvaluation must follow, as the audio side works from what was published last.
    bench.manager->ApplyBaseValue(kMappingSourceGesture, target, 0.05f);
    bench.manager->PublishEvaluation();
    // The sources are the plug-in's own, the destination reaches the engine.
    bench.host.mDescriptors[knob].mTransmittedToProcessor = false;
    bench.host.mDescriptors[macro].mTransmittedToProcessor = false;
    bench.host.mDescriptors[macro].mMappingFlags |= kMappingFlagMapAssignable;
    ParameterDescriptor& bound = bench.host.mDescriptors[target];
    // Binding the target to processor 0 makes its result visible as a packet. With both sources
    // unbound, the packets for kEngTarget1 can be told apart by offset alone.
    bound.mTransmittedToProcessor = true;
    bound.mProcessorId = 0;
    bound.mEngineParamIndex = kEngTarget1;
    mController.mMappingHost = &bench.host;
    // Part 0 holds the fixture's instrument, which has no MIDI helpers at these ids.
    mController.mInstruments[0] = mappingtest::kInstrument;

    // Finds the target's packet at the given offset. The -1 for no match lies outside the range of
    // a parameter, so a missing packet fails the comparisons below.
    auto targetAt = [&](std::int32_t offset) {
        for (const Packet& packet : Packets())
        {
            if (packet.mIndex == static_cast<std::uint32_t>(kEngTarget1) && packet.mOffset == offset)
                return packet.mValue;
        }
        return -1.0f;
    };
    // The knob moves at offset 0 and the macro at offset 4. The knob makes 0.3 the base for this
    // block, so the macro arrives at 0.3 + 0.2 = 0.5.
    FakeChanges both;
    both.Add(knob, {{0, 0.3}});
    both.Add(macro, {{4, 0.2}});
    ASSERT_TRUE(Block(&both));
    EXPECT_NEAR(targetAt(4), 0.5f, 1e-5f);
    EXPECT_NEAR(SlotValue(target), 0.5f, 1e-5f);

    FakeChanges macroOnly;
    macroOnly.Add(macro, {{4, 0.2}});
    ASSERT_TRUE(Block(&macroOnly));
    // The knob does not move in this block, so the base is the published 0.05 again: 0.05 + 0.2 =
    // 0.25. If the previous block's base had survived, this would read 0.5.
    EXPECT_NEAR(targetAt(4), 0.25f, 1e-5f);
    // The bench is a local and is destroyed when the test body ends, while the controller lives on
    // through TearDown.
    mController.mMappingHost = nullptr;
}

// --- PushParamDataFromProcessorNotify --------------------------------------

TEST_F(ProcessDataManagerParamsTest, KeyboardNoteOfPartZeroPlaysEverySlot)
{
    // An edit of a key on part 0 puts the note into the input rings of all four slots. The value
    // 0.5 becomes velocity 63, cut from 63.5.
    ASSERT_TRUE(Push(Internal(kKeyboard + 60), 0.5f));
    for (std::uint32_t slot = 0; slot < 4; ++slot)
    {
        Processor::MidiEvent event;
        ASSERT_TRUE(Inside(*mManager).GetArena().mMidiInputQueue[slot].Pop(event)) << slot;
        EXPECT_EQ(event.mStatus, 0x90);
        EXPECT_EQ(event.mData1, 60);
        EXPECT_EQ(event.mData2, 63);
        EXPECT_EQ(event.mSampleOffset, 0);
        EXPECT_EQ(event.mLength, 3u);
    }
    // A key of another part goes to that part's ring alone, and a value of 0 is sent as a note
    // off.
    ASSERT_TRUE(Push(Internal(kKeyboard + 61, 1), 0.0f));
    for (std::uint32_t slot = 0; slot < 4; ++slot)
    {
        Processor::MidiEvent event;
        EXPECT_EQ(Inside(*mManager).GetArena().mMidiInputQueue[slot].Pop(event), slot == 1) << slot;
        if (slot == 1)
        {
            EXPECT_EQ(event.mStatus, 0x80);
            EXPECT_EQ(event.mData1, 61);
        }
    }
    // A full ring drops the event and the edit still succeeds.
    Processor::MidiEvent filler;
    while (Inside(*mManager).GetArena().mMidiInputQueue[2].Push(filler))
    {}
    EXPECT_TRUE(Push(Internal(kKeyboard, 2), 1.0f));
}

// The edit is answered with true although no engine receives it, since an unbound parameter is no
// failure of the hand-over. Just the log tells that nothing was sent.
TEST_F(ProcessDataManagerParamsTest, UnboundEditIsReportedAsHandled)
{
    logtest::ConfiguredLog log(kLogConf);
    EXPECT_TRUE(Push(Vst(kUnbound), 0.5f));
    EXPECT_TRUE(Contains(log.Text(), "this message is not handled yet for param Unbound"));
    EXPECT_TRUE(mHandlers[0]->mSetCalls.empty());
}

// Goes through the refusals in the order slot, descriptor, size and packet. The handler's empty
// call list at the end shows that none of them got as far as the engine.
TEST_F(ProcessDataManagerParamsTest, EditRefusals)
{
    logtest::ConfiguredLog log(kLogConf);
    EXPECT_FALSE(Push(Vst(5, 3), 0.5f));
    EXPECT_TRUE(Contains(log.Text(), "out of range param id 3000005\n[LOG] ## slot_id = 3"));
    EXPECT_FALSE(Push(Vst(90000), 0.5f));
    EXPECT_TRUE(Contains(log.Text(), "message could not be delivered because descriptor does not exist for param "));
    // A float value of fewer than four bytes is never read.
    float value = 0.5f;
    EXPECT_FALSE(mManager->PushParamDataFromProcessorNotify(Vst(kGain), &value, 2, *mPlugins));
    // A handler that cannot build the packet.
    EXPECT_FALSE(Push(Vst(kBrokenTarget), 0.5f));
    EXPECT_TRUE(Contains(log.Text(), " CreateParamPacket failed for param BrokenTarget"));
    EXPECT_TRUE(mHandlers[0]->mSetCalls.empty());
}

// A manager without a controller cannot look up descriptors. The edit is refused with a message
// and does not run into the missing pointer.
TEST_F(ProcessDataManagerParamsTest, EditBeforeSetUpIsRefused)
{
    logtest::ConfiguredLog log(kLogConf);
    ProcessDataManager fresh;
    float value = 0.5f;
    EXPECT_FALSE(fresh.PushParamDataFromProcessorNotify(Vst(kGain), &value, 4, *mPlugins));
    EXPECT_TRUE(Contains(log.Text(), "you need to call setup first to use the base processor ptr"));
}

TEST_F(ProcessDataManagerParamsTest, DataSizeMustFitUnlessVariable)
{
    logtest::ConfiguredLog log(kLogConf);
    std::uint8_t bytes[20] = {9};
    // 20 bytes do not match the 16 of the default value, so the edit is refused before the engine
    // is called. The same bytes are then accepted for DataVar.
    EXPECT_FALSE(mManager->PushParamDataFromProcessorNotify(Internal(kData16), bytes, 20, *mPlugins));
    EXPECT_TRUE(Contains(log.Text(), "message and data size are not coherent for param Data16"));
    EXPECT_TRUE(mHandlers[0]->mDataCalls.empty());
    EXPECT_TRUE(mManager->PushParamDataFromProcessorNotify(Internal(kDataVar), bytes, 20, *mPlugins));
    ASSERT_EQ(mHandlers[0]->mDataCalls.size(), 1u);
    EXPECT_EQ(mHandlers[0]->mDataCalls[0].first, static_cast<std::uint32_t>(kEngDataVar));
    EXPECT_EQ(mHandlers[0]->mDataCalls[0].second.size(), 20u);
    EXPECT_TRUE(mManager->PushParamDataFromProcessorNotify(Internal(kData16), bytes, 16, *mPlugins));
    EXPECT_EQ(mHandlers[0]->mDataCalls.size(), 2u);
}

TEST_F(ProcessDataManagerParamsTest, DirectOrQueuedByProcessCalled)
{
    auto& lock = mPlugins->GetSlotLocks(0).mProcessLock;
    // No block since the flag was taken: straight to the engine, under the lock word.
    ASSERT_TRUE(Push(Vst(kCutoff), 0.4f));
    ASSERT_EQ(mHandlers[0]->mSetCalls.size(), 1u);
    EXPECT_EQ(mHandlers[0]->mSetCalls[0].first, static_cast<std::uint32_t>(kEngCutoff));
    EXPECT_FLOAT_EQ(mHandlers[0]->mSetCalls[0].second, 0.4f);
    // The lock word read 2 during the call and must be 0 again afterwards, or the audio side could
    // not start the slot's next block.
    EXPECT_EQ(mHandlers[0]->mLockSeen, 2u);
    EXPECT_EQ(lock.load(), 0u);
    EXPECT_TRUE(Inside(*mManager).GetArena().mParamInputQueue[0].IsEmpty());

    // A block has run: the packet waits for the slot's next block, and the
    // flag stays for the component.
    mController.mProcessCalled = true;
    // The call count stays at 1, so the value was queued. The edit must not take the flag, since
    // another reader still needs it.
    ASSERT_TRUE(Push(Vst(kCutoff), 0.6f));
    EXPECT_EQ(mHandlers[0]->mSetCalls.size(), 1u);
    EXPECT_TRUE(mController.mProcessCalled.load());
    EXPECT_TRUE(Block(nullptr));
    ASSERT_EQ(Packets().size(), 1u);
    EXPECT_FLOAT_EQ(Packets()[0].mValue, 0.6f);

    // The flag is clear but a block holds the slot: queued, not called.
    mController.mProcessCalled = false;
    // Stands for a block in progress. The message thread must not wait for it here, so the value
    // goes into the queue.
    lock.store(1);
    ASSERT_TRUE(Push(Vst(kCutoff), 0.7f));
    EXPECT_EQ(mHandlers[0]->mSetCalls.size(), 1u);
    lock.store(0);
    // An older value still queued goes first: this one queues behind it.
    ASSERT_TRUE(Push(Vst(kCutoff), 0.8f));
    // The lock is free and the flag is clear, yet the value is queued. Going straight to the
    // engine would let the older 0.7 arrive after 0.8 and win.
    EXPECT_EQ(mHandlers[0]->mSetCalls.size(), 1u);
    EXPECT_TRUE(Block(nullptr));
    ASSERT_EQ(Packets().size(), 2u);
    EXPECT_FLOAT_EQ(Packets()[0].mValue, 0.7f);
    EXPECT_FLOAT_EQ(Packets()[1].mValue, 0.8f);

    // Data values the same way.
    std::uint8_t bytes[16] = {4, 5};
    ASSERT_TRUE(mManager->PushParamDataFromProcessorNotify(Internal(kData16), bytes, 16, *mPlugins));
    EXPECT_EQ(mHandlers[0]->mDataCalls.size(), 1u);
    EXPECT_EQ(mHandlers[0]->mLockSeen, 2u);
    mController.mProcessCalled = true;
    ASSERT_TRUE(mManager->PushParamDataFromProcessorNotify(Internal(kData16), bytes, 16, *mPlugins));
    EXPECT_EQ(mHandlers[0]->mDataCalls.size(), 1u);
    Processor::DataPacket queued;
    // The queued packet owns a heap copy of the bytes. The test takes it out in place of a block
    // and therefore has to free it.
    ASSERT_TRUE(Inside(*mManager).GetArena().mMessageInputQueue[0].Pop(queued));
    EXPECT_EQ(queued.mSize, 16u);
    EXPECT_EQ(static_cast<const std::uint8_t*>(queued.mData)[1], 5);
    std::free(const_cast<void*>(queued.mData));
}

TEST_F(ProcessDataManagerParamsTest, FullQueuesFailTheEdit)
{
    logtest::ConfiguredLog log(kLogConf);
    // With the flag set both edits below take the queue path. No block runs in this test, so the
    // filled rings stay full and the edits must report the failure.
    mController.mProcessCalled = true;
    ParameterPacket filler;
    while (Inside(*mManager).GetArena().mParamInputQueue[1].Push(filler))
    {}
    EXPECT_FALSE(Push(Vst(kGain, 1), 0.5f));
    EXPECT_TRUE(Contains(log.Text(), " Push failed in mParamInputQueue for param Gain"));

    Processor::DataPacket empty;
    while (Inside(*mManager).GetArena().mMessageInputQueue[1].Push(empty))
    {}
    std::uint8_t bytes[16] = {};
    EXPECT_FALSE(mManager->PushParamDataFromProcessorNotify(Internal(kData16, 1), bytes, 16, *mPlugins));
    EXPECT_TRUE(Contains(log.Text(), " Push failed in mMessageInputQueue for param Data16"));
}

// The message thread's direct hand-over and the audio side's blocks never
// meet inside one engine.
TEST_F(ProcessDataManagerParamsTest, DirectHandOverAndBlocksNeverOverlap)
{
    FakeHandler& handler = *mHandlers[0];
    auto& lock = mPlugins->GetSlotLocks(0).mProcessLock;
    std::atomic<bool> stop{false};
    std::atomic<std::uint32_t> received{0};
    std::thread audio([&] {
        EngineProcessData record;
        // The body comes before the test of stop, so at least one attempt is made. The continue on
        // a busy lock jumps to that test and not past it.
        do
        {
            std::uint32_t expected = 0;
            if (!lock.compare_exchange_strong(expected, 1))
                continue;
            record.mParameterCount = 0;
            record.mDataCount = 0;
            mManager->SetUpParams(nullptr, record, 0, *mPlugins);
            // Enters the engine while the lock word is still 1, as a real block would. A direct
            // call at the same moment would find the engine occupied and raise the overlap count.
            handler.EnterEngine();
            received.fetch_add(record.mParameterCount);
            handler.LeaveEngine();
            lock.store(0);
        } while (!stop.load());
    });
    int refused = 0;
    for (int i = 0; i < 2000; ++i)
    {
        float value = static_cast<float>(i % 100) / 100.0f;
        if (!mManager->PushParamDataFromProcessorNotify(Vst(kGain), &value, 4, *mPlugins))
            ++refused;
    }
    // Whatever was queued arrives with the next blocks.
    while (!Inside(*mManager).GetArena().mParamInputQueue[0].IsEmpty())
        std::this_thread::yield();
    // The stop comes after the input queue has run empty; otherwise edits still waiting there
    // would be missing from the total. The join then makes sure that the last block has added its
    // count.
    stop = true;
    audio.join();
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(handler.mOverlaps.load(), 0);
    // Each edit must arrive exactly once, either by a direct call or in a block's packets. How the
    // 2000 divide between the two depends on the timing.
    EXPECT_EQ(handler.mSetCalls.size() + received.load(), 2000u);
}

// Edits queued on the message thread arrive whole and in order on the audio side.
TEST_F(ProcessDataManagerParamsTest, QueuedEditsCrossThreadsInOrder)
{
    mController.mProcessCalled = true;
    constexpr int kEdits = 5000;
    std::thread producer([&] {
        for (int i = 0; i < kEdits; ++i)
        {
            // The values i / 5000 rise strictly, so a lost order or a repeated packet breaks the
            // comparison with the last value on the receiving side.
            float value = static_cast<float>(i) / kEdits;
            // A full ring refuses the edit, and the same value is tried again until the other
            // thread has made room. Skipping it instead would leave the receiving loop waiting for
            // a count that it could not reach.
            while (!mManager->PushParamDataFromProcessorNotify(Vst(kGain), &value, 4, *mPlugins))
                std::this_thread::yield();
        }
    });
    int received = 0;
    float last = -1.0f;
    EngineProcessData record;
    while (received < kEdits)
    {
        record.mParameterCount = 0;
        record.mDataCount = 0;
        mManager->SetUpParams(nullptr, record, 0, *mPlugins);
        for (std::uint32_t i = 0; i < record.mParameterCount; ++i)
        {
            EXPECT_GT(record.mParameters[i].mValue, last);
            last = record.mParameters[i].mValue;
        }
        received += static_cast<int>(record.mParameterCount);
    }
    producer.join();
    EXPECT_EQ(received, kEdits);
}

// Sets up links, a controller assignment, macros, an all-off control and an inverse twin together,
// so that the counted blocks pass through these paths in one go.
TEST_F(ProcessDataManagerParamsTest, NormalBlockAllocatesNothing)
{
    AssignUser(7, 0, Vst(kCutoff), false);
    mController.mParamLinks[Vst(kGain)].push_back(ParamLinkEntry{-1, false, Vst(kLinked), true});
    ParamMappingEntry entry;
    entry.mMacroId = Vst(kMacro);
    entry.mTargetId = Vst(kTarget1);
    Veloran::Inside(mController.mMapping).AddMapping(entry);
    entry.mMacroId = Vst(kModSource);
    Veloran::Inside(mController.mMapping).AddMapping(entry);
    mController.mProcessCalled = true;
    Push(Vst(kGain), 0.1f);

    FakeChanges changes;
    changes.Add(Vst(kGain), {{0, 0.25}, {16, 0.5}});
    changes.Add(Vst(kAllNotesOff), {{3, 1.0}});
    changes.Add(Helper(0, 7), {{5, 0.75}});
    changes.Add(Vst(kMacro), {{8, 0.3}, {9, 0.4}});
    changes.Add(Vst(kModSource), {{10, 0.5}});
    changes.Add(Vst(kReversed), {{11, 0.5}});
    Block(&changes); // first use
    // The edit is queued before counting begins, so the cost of the message thread's side does not
    // enter the count, while moving it into the block does.
    Push(Vst(kGain), 0.2f);

    Testing::ScopedAllocationCount count;
    Block(&changes);
    // Kept here because the next block clears the record's count. The expected sum is 1 + 2 + 11 =
    // 14 packets.
    const std::uint32_t packets = mRecord.mParameterCount;
    Block(nullptr);
    EXPECT_EQ(count.Stop(), 0);
    // The queued edit, the previous block's linked packets, then this block's.
    EXPECT_EQ(packets, 1u + 2u + (2u + 2u + 1u + 2u + 2u + 1u + 1u));
    EXPECT_EQ(mRecord.mParameterCount, 2u); // the linked packets, one block later
}
} // namespace
} // namespace Veloran::WrapperLib
