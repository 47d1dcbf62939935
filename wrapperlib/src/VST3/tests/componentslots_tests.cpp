/*
 * Drives the plug-in controller's per-slot parameter sets, from creating and numbering them to
 * swapping the live set with the alternate one, and then runs the controller with a real engine.
 * The slot tests share a fixture that fills slot 0 from a built description; a test adds further
 * slots or an alternate set, edits or loads values, applies the exchange and checks which objects,
 * values, listeners and ids moved. Edits go through the message loop's lock, because timers on
 * that thread may deliver values too. The engine scenarios write a content folder, build a
 * component over it and call it in host order: initialize, setupProcessing, setActive, process,
 * then the reverse. They fill process-wide lists, so they are run in child processes that report
 * through their exit code.
 */
#include "basictools/Resources.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Preset/IPresetParamWrapper.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "wrapperlib/src/Params/VstParam.h"
#include "wrapperlib/src/Params/tests/Inside.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/testing/HostProcessData.h"
#include "wrapperlib/src/VST3/tests/FakeComponent.h"
#include "wrapperlib/src/VST3/tests/Inside.h"
#include "wrapperlib/src/VST3/tests/LockedLog.h"
#include "wrapperlib/src/VeloranProcessor/tests/Inside.h"
#include "wrapperlib/src/actions/ParamAction.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"
#include "wrapperlib/src/actions/SlotRecord.h"
#include "wrapperlib/src/actions/tests/Inside.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
using Testing::InstrumentDescBuilder;

// Lets a test choose which records the slot queries read. With mLayoutKind at 0 they answer from
// the live records and with 1 from the alternate ones, so a test that sets 1 puts it back to 0
// before checking live state.
class SlotComponent : public BaseController
{
public:
    std::int32_t GetLayoutKind() override { return mLayoutKind; }
    std::int32_t mLayoutKind = 0;
};

// Keeps the notifications in arrival order, so a test can check their count as well as their
// content. It is registered by address and mostly lives on a test's stack, so a registration still
// in place has to be removed before the recorder goes out of scope.
class Recorder final : public IParamListener
{
public:
    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override
    {
        mSeen.push_back({id, value, source});
    }
    struct Seen
    {
        ParamId mId;
        ParamValue mValue;
        ChangeSource mSource;
    };
    std::vector<Seen> mSeen;
};

// Reads in binary mode so the text comes back byte for byte. A file that can't be opened gives an
// empty string, the same result as an empty file.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A folder that lives as long as the object. The process id in its name keeps test processes
// running at the same time apart, and the tag separates folders within one process.
class TempFolder
{
public:
    explicit TempFolder(const std::string& tag)
        : mPath((std::filesystem::temp_directory_path() / ("veloran_slots_" + tag + "_" + std::to_string(::getpid())))
                    .string())
    {
        // Leftovers of an earlier process that had the same id are removed first, so a test starts
        // from an empty folder.
        std::filesystem::remove_all(mPath);
        std::filesystem::create_directories(mPath);
    }
    ~TempFolder()
    {
        // The error_code overload reports a failed removal without throwing, since an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    void Write(const std::string& name, const std::string& text = "<rootnode/>") const
    {
        // The name may hold subfolders, as in "controllers/controllers-common.prefmidi.xml", so
        // the parent is created before the file.
        std::filesystem::create_directories(std::filesystem::path(mPath + "/" + name).parent_path());
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // when the call returns. An existing file of that name is replaced.
        std::ofstream(mPath + "/" + name) << text;
    }
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

// Gives a test a component whose slot 0 is filled from mInstrument, plus a second description,
// mOther, for cases where the instrument changes. Slots 1 and 2 start empty and are filled through
// Create.
class SlotTest : public ::testing::Test
{
protected:
    // Host-visible and internal parameters are numbered separately, in the order added: Gain 0 and
    // Mode 1 on the host side, then SlotActive1 0, SlotActive2 1, Depth 2, Kept 3, StateOnly 4 and
    // Blob 5 on the internal side. Several tests rely on these positions, so inserting a parameter
    // in the middle breaks them.
    void SetUp() override
    {
        mInstrument = InstrumentDescBuilder::CreateInstrument();
        InstrumentDescBuilder builder(InstrumentDescBuilder::Get(mInstrument));
        builder.AddContinuous("Gain", 0.5f);
        // Five choices make four steps, the count that the numbering test expects.
        builder.AddDiscrete("Mode", {"a", "b", "c", "d", "e"}, 0.0f);
        builder.AddContinuous("SlotActive1", 0.0f, true);
        builder.AddContinuous("SlotActive2", 0.0f, true);
        builder.AddContinuous("Depth", 0.25f, true);
        // Saved neither in state nor in presets: kept across presets.
        builder.AddContinuous("Kept", 0.0f, true).mFlags = kParamFlagMidiAssignable;
        // Saved in state only: kept unless a state is being applied.
        builder.AddContinuous("StateOnly", 0.0f, true).mFlags = kParamFlagSavedInState;
        builder.AddData("Blob", {1, 2, 3}, true);
        // mOther shares the name Kept with mInstrument but has it at internal position 0 instead
        // of 3. That lets a test tell carrying by instrument from carrying by name.
        mOther = InstrumentDescBuilder::CreateInstrument();
        InstrumentDescBuilder other(InstrumentDescBuilder::Get(mOther));
        other.AddContinuous("Cutoff", 0.1f);
        other.AddContinuous("Kept", 0.0f, true);
        mComponent = new SlotComponent();
        // The one-argument creation call below is given no instrument, so the slot's id has to be
        // in place before it.
        Inside(*mComponent).SetSlotInstrumentId(0, mInstrument);
        // A fatal failure here makes googletest skip the test body, but TearDown still runs.
        ASSERT_TRUE(mComponent->CreateSlotParameters(0));
    }
    void TearDown() override
    {
        // The loop also covers slots that a test left empty or released itself, so releasing has
        // to work on those as well. The slots are emptied before the component's reference is
        // given up.
        for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
            mComponent->ReleaseSlotParameters(slot);
        // A count of 0 shows that the test held the last reference. Anything else means that some
        // part still refers to the component.
        EXPECT_EQ(mComponent->release(), 0u);
    }
    // Builds the full id from a name: the position in the description, the slot's offset and, for
    // an internal parameter, the flag bit. Id("Gain", 1) is 1000000 and Id("Kept", 2) is 2000003
    // with the flag. An instrument of 0 stands for the fixture's own.
    ParamId Id(const std::string& name, std::uint32_t slot = 0, std::uint32_t instrument = 0)
    {
        return InstrumentDescBuilder(InstrumentDescBuilder::Get(instrument != 0 ? instrument : mInstrument))
            .IdOf(name, slot);
    }
    // Picks the parameter range and the reserved-id table together, because both have to belong to
    // the same set. An instrument of 0 empties the set and still counts as success.
    bool Create(std::uint32_t slot, bool alternate, std::uint32_t instrument)
    {
        return mComponent->CreateSlotParameters(
            mComponent->GetSlotRange(slot, alternate),
            alternate ? ReservedParamIdTable::kSecondSet : ReservedParamIdTable::kCurrentSet, instrument);
    }
    // Reads through the component's id lookup, so it sees the live set. It is meant for numeric
    // parameters: GetFloat on a value that holds data logs an error.
    float Value(ParamId id) { return mComponent->GetParamInterface(id).GetValue().GetFloat(); }

    // Reference counted and created with one reference, which TearDown gives back through
    // release() instead of delete.
    SlotComponent* mComponent = nullptr;
    std::uint32_t mInstrument = 0;
    std::uint32_t mOther = 0;
};
} // namespace

// An id is the slot number times 1000000 plus the position in the description. Internal parameters
// have the flag bit added, so both kinds can use the same positions: in slot 2, Mode is 2000001
// and Kept is 2000003 with the flag.
TEST_F(SlotTest, CreationNumbersParametersBySlot)
{
    ASSERT_TRUE(Create(2, false, mInstrument));
    // The internal description at position 3.
    ParamInterface& kept = mComponent->GetParamInterface(Id("Kept", 2));
    EXPECT_EQ(kept.GetId(), (2000000u + 3u) | kInternalParamIdFlag);
    EXPECT_EQ(mComponent->GetParamInterface(2000001u).GetName(), "Mode");
    // The host-side information is on VstParam, so the cast also checks that host-visible
    // descriptions create that type.
    auto* mode = dynamic_cast<VstParam*>(&mComponent->GetParamInterface(1u));
    ASSERT_NE(mode, nullptr);
    // The step count is one less than the number of choices: five names give 4. In VST3 a count of
    // 0, as for Gain below, means a continuous parameter.
    EXPECT_EQ(mode->getInfo().stepCount, 4);
    auto* gain = dynamic_cast<VstParam*>(&mComponent->GetParamInterface(0u));
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->getInfo().stepCount, 0);
    EXPECT_EQ(mComponent->GetSlotInstrumentId(2), mInstrument);
    EXPECT_TRUE(mComponent->SlotHasContent(2));
    // Creation also looks up the parameters with a reserved meaning by name and records their ids
    // with the slot's offset, here position 0 of slot 2 with the internal flag.
    EXPECT_EQ(mComponent->GetReservedIds().GetGeneralParamId(2, kGeneralSlotActive1), Id("SlotActive1", 2));
}

// A host-visible parameter whose description gives data as its default is
// reported once per creation and starts at 0; an internal one keeps its data.
TEST_F(SlotTest, AHostVisibleDataDefaultIsReportedAndStartsAtZero)
{
    // A description of its own keeps the data default away from the fixture's slot 0, whose
    // creation has already happened by now.
    const std::uint32_t instrument = InstrumentDescBuilder::CreateInstrument();
    InstrumentDescBuilder builder(InstrumentDescBuilder::Get(instrument));
    builder.AddContinuous("Level", 0.5f);
    builder.AddData("Wave", {1, 2, 3, 4, 5}, false);
    builder.AddData("Table", {1, 2, 3, 4, 5}, true);
    const std::string message = "GetFloat called on a ParamValue containing data.";
    // Counts the occurrences of the message by searching again from one character past each hit.
    const auto count = [&message](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = text.find(message); at != std::string::npos; at = text.find(message, at + 1))
            ++n;
        return n;
    };
    // The log has to be in place before the parameters are created, because the report is written
    // during creation.
    Testing::LockedLog log("LogInRelease 1\nLogOutputColors 0\ninternal debug\n");
    ASSERT_TRUE(Create(1, false, instrument));
    EXPECT_EQ(count(log.Text()), 1u) << log.Text();
    // Wave is the second host-visible parameter, so in slot 1 it is 1000000 + 1.
    auto* wave = dynamic_cast<VstParam*>(&mComponent->GetParamInterface(1000001u));
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->getInfo().defaultNormalizedValue, 0.0);
    EXPECT_FLOAT_EQ(wave->GetValue().GetFloat(), 0.0f);
    // Table has the same bytes as Wave but is internal. Its value stays data with all five bytes,
    // and it adds no report, which is why the count above is 1 and not 2.
    const ParamValue& table = mComponent->GetParamInterface(Id("Table", 1, instrument)).GetValue();
    EXPECT_FALSE(table.IsFloat());
    EXPECT_EQ(table.GetSize(), 5u);
    // TearDown releases slot 1 once more, so a second release has to cope with a slot that is
    // already empty.
    mComponent->ReleaseSlotParameters(1);
}

// Creating a set for the instrument it already holds must not rebuild it. The parameter object
// keeps its address and the edited 0.9 survives; a rebuilt set would be back at the default 0.25.
TEST_F(SlotTest, SameInstrumentTwiceKeepsTheSetAndZeroEmptiesIt)
{
    // Edits are made on the message thread.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // The address is taken before the second creation, as identity is what shows that nothing
        // was rebuilt.
        ParamInterface* before = &mComponent->GetParamInterface(Id("Depth"));
        mComponent->performEdit(kChangeSourceInternal, Id("Depth"), ParamValue(0.9f));
        ASSERT_TRUE(Create(0, false, mInstrument));
        EXPECT_EQ(&mComponent->GetParamInterface(Id("Depth")), before);
        EXPECT_FLOAT_EQ(Value(Id("Depth")), 0.9f);

        // Instrument 0 means no instrument. It empties the host's parameter list, the internal
        // list, the stored instrument id and the reserved ids, so no id is left pointing at a
        // removed parameter.
        ASSERT_TRUE(Create(0, false, 0));
        EXPECT_EQ(mComponent->getParameterCount(), 0);
        EXPECT_EQ(Inside<BaseController>(*mComponent).GetInternalParamCount(0), 0u);
        EXPECT_EQ(mComponent->GetSlotInstrumentId(0), 0u);
        EXPECT_FALSE(mComponent->GetReservedIds().GetGeneralParamId(0, kGeneralSlotActive1).has_value());
    });
}

// Ids depend on position, so a new instrument reuses those of the previous one: 1000000 is Gain
// before and Cutoff after. A listener left registered would hear changes of a parameter it never
// asked for, which is why recreation drops the slot's registrations.
TEST_F(SlotTest, RecreatingASecondarySlotDropsItsListeners)
{
    ASSERT_TRUE(Create(1, false, mInstrument));
    Recorder recorder;
    mComponent->RegisterController(Id("Gain", 1), &recorder);
    mComponent->RegisterController(Id("Gain"), &recorder);
    ASSERT_TRUE(Create(1, false, mOther));
    EXPECT_EQ(Inside(Inside(*mComponent).GetParameterNotifier()).GetNbListeners(Id("Gain", 1)), 0u);
    // Slot 0's registrations stay.
    EXPECT_EQ(Inside(Inside(*mComponent).GetParameterNotifier()).GetNbListeners(Id("Gain")), 1u);
    EXPECT_EQ(mComponent->GetParamInterface(1000000u).GetName(), "Cutoff");
    // Slot 0's registration is the one still in place. The one for slot 1 went with its set.
    mComponent->UnregisterController(Id("Gain"), &recorder);
}

// Sets three parameters that differ in how they are saved, then fills the alternate set with the
// same instrument. Kept (0.8) and StateOnly (0.6) are carried over because a preset would not
// supply them, while Depth stays at its default 0.25.
TEST_F(SlotTest, KeptValuesAreCarriedIntoTheAlternateSet)
{
    // Edits are made on the message thread.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        ASSERT_TRUE(Create(1, false, mInstrument));
        mComponent->performEdit(kChangeSourceInternal, Id("Kept", 1), ParamValue(0.8f));
        mComponent->performEdit(kChangeSourceInternal, Id("StateOnly", 1), ParamValue(0.6f));
        mComponent->performEdit(kChangeSourceInternal, Id("Depth", 1), ParamValue(0.4f));
        ASSERT_TRUE(Create(1, true, mInstrument));
        mComponent->CarryKeptParamValues(1);

        // The slot is a separate argument, so the id is given without a slot offset. The first
        // pointer is the live parameter and the second the alternate one; the second is null when
        // that set lacks the parameter.
        auto [liveKept, alternateKept] = mComponent->FindParamPair(1, Id("Kept"));
        ASSERT_NE(alternateKept, nullptr);
        EXPECT_NE(liveKept, alternateKept);
        EXPECT_FLOAT_EQ(alternateKept->GetValue().GetFloat(), 0.8f);
        EXPECT_FLOAT_EQ(mComponent->FindParamPair(1, Id("StateOnly")).second->GetValue().GetFloat(), 0.6f);
        // Saved in presets: the preset decides, nothing is carried.
        EXPECT_FLOAT_EQ(mComponent->FindParamPair(1, Id("Depth")).second->GetValue().GetFloat(), 0.25f);

        // Another instrument in the alternate set: nothing is carried.
        ASSERT_TRUE(Create(1, true, mOther));
        mComponent->CarryKeptParamValues(1);
        // mOther has a parameter named Kept too, yet it stays at 0.0 instead of taking 0.8: values
        // are carried between sets of the same instrument, not by name.
        EXPECT_FLOAT_EQ(mComponent->FindParamPair(1, Id("Kept", 0, mOther)).second->GetValue().GetFloat(), 0.0f);
    });
}

// For a secondary slot the exchange moves whole sets. The object prepared in the alternate set
// becomes the one found under 1000000, and the previous instrument ends up in the alternate table.
// The slot's activity parameter in slot 0 is then edited to 1.
TEST_F(SlotTest, KindOneSwapsTheSlotAndActivatesIt)
{
    // Edits are made on the message thread.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        ASSERT_TRUE(Create(1, false, mInstrument));
        ASSERT_TRUE(Create(1, true, mOther));
        Recorder slotActivity;
        mComponent->RegisterController(Id("SlotActive1"), &slotActivity);
        // Index 0 of the alternate set is Cutoff. Its address is kept to show that the prepared
        // object itself goes live and not a copy.
        ParamInterface* preparedCutoff = mComponent->FindParamPair(1, 0u).second;

        mComponent->ApplyAlternateSet(1, 1);
        EXPECT_EQ(mComponent->GetSlotInstrumentId(1), mOther);
        EXPECT_EQ(mComponent->GetSlotInstrumentIdInTable(IProcessController::kAlternateTable, 1), mInstrument);
        EXPECT_EQ(&mComponent->GetParamInterface(1000000u), preparedCutoff);
        EXPECT_EQ(mComponent->GetParamInterface(1000000u).GetName(), "Cutoff");
        // The reserved ids change along with the set. mOther describes no SlotActive1, so the slot
        // has no such id after the exchange.
        EXPECT_FALSE(mComponent->GetReservedIds().GetGeneralParamId(1, kGeneralSlotActive1).has_value());
        // One notification, from slot 0's SlotActive1: the parameter that marks slot 1 as active
        // belongs to slot 0.
        ASSERT_EQ(slotActivity.mSeen.size(), 1u);
        EXPECT_FLOAT_EQ(slotActivity.mSeen[0].mValue.GetFloat(), 1.0f);
        EXPECT_EQ(slotActivity.mSeen[0].mSource, kChangeSourceInternal);

        // Kind 0: the sets stay where they are.
        mComponent->ApplyAlternateSet(1, 0);
        // Had kind 0 exchanged the sets again, mInstrument would be back in the live table here.
        EXPECT_EQ(mComponent->GetSlotInstrumentId(1), mOther);
        EXPECT_EQ(&mComponent->GetParamInterface(1000000u), preparedCutoff);
        mComponent->UnregisterController(Id("SlotActive1"), &slotActivity);
    });
}

// Counts its own destruction, standing in for a slot's samples manager.
class DestructionProbe final : public IParamAction
{
public:
    // The counter belongs to the caller and is held by reference, so it has to outlive the probe.
    // A count of 2 would reveal a double release, and 0 a set that was kept.
    explicit DestructionProbe(int& destroyed) : mDestroyed(destroyed) {}
    ~DestructionProbe() override { ++mDestroyed; }

private:
    int& mDestroyed;
};

// The set that goes live keeps the actions and preset locks read for it; the
// swapped-out ones and its samples manager go with it, each released once.
TEST_F(SlotTest, ASwappedOutSetTakesItsSamplesManagerAlong)
{
    // Both ways an alternate set can be filled are run, since loading the same instrument again
    // must pass on actions and locks just as a change of instrument does.
    const struct
    {
        const char* mCase;
        bool mSameInstrument;
    } cases[] = {{"same instrument", true}, {"other instrument", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mCase);
        PluginMessageLoop::GetInstance().RunLocked([&] {
            ASSERT_TRUE(Create(1, false, mInstrument));
            ASSERT_TRUE(Create(1, true, c.mSameInstrument ? mInstrument : mOther));
            int liveDestroyed = 0;
            int incomingDestroyed = 0;
            // One probe per owner and set, so a wrong count tells which set and which kind of
            // object was released at the wrong time.
            SlotRecord& live = *mComponent->GetSlotRecord(1);
            SlotRecord& alternate = *mComponent->GetSlotRecord(1, IProcessController::kAlternateTable);
            int liveActionsDestroyed = 0;
            int incomingActionsDestroyed = 0;
            live.mSamplesManager = std::make_unique<DestructionProbe>(liveDestroyed);
            alternate.mSamplesManager = std::make_unique<DestructionProbe>(incomingDestroyed);
            live.mActions.push_back(std::make_unique<DestructionProbe>(liveActionsDestroyed));
            // The incoming set gets two actions and the live one a single action, so the size
            // alone shows which list is live after the exchange.
            alternate.mActions.push_back(std::make_unique<DestructionProbe>(incomingActionsDestroyed));
            alternate.mActions.push_back(std::make_unique<DestructionProbe>(incomingActionsDestroyed));
            // The lock ids 1 and 2 mark the sets: finding 2 in the live record later means that
            // the incoming lock was moved there.
            live.mPresetLocks.push_back(
                std::make_unique<PresetParametersLock>(1u, std::unordered_map<ParamId, float>{}, ActionComponent{}));
            alternate.mPresetLocks.push_back(
                std::make_unique<PresetParametersLock>(2u, std::unordered_map<ParamId, float>{}, ActionComponent{}));
            // Raw addresses are taken while the alternate record still owns the objects. They are
            // compared later to show that ownership was moved.
            IParamAction* incoming = alternate.mSamplesManager.get();
            IParamAction* incomingAction = alternate.mActions[0].get();

            mComponent->ApplyAlternateSet(1, 1);
            // What the outgoing set owned is destroyed during the exchange, exactly once. The
            // incoming objects stay alive, so their counters remain 0.
            EXPECT_EQ(liveDestroyed, 1);
            EXPECT_EQ(incomingDestroyed, 0);
            EXPECT_EQ(liveActionsDestroyed, 1);
            EXPECT_EQ(incomingActionsDestroyed, 0);
            // The live record is fetched again after the exchange and not read through the earlier
            // reference.
            SlotRecord& nowLive = *mComponent->GetSlotRecord(1);
            EXPECT_EQ(nowLive.mSamplesManager.get(), incoming);
            EXPECT_EQ(mComponent->GetSlotRecord(1, IProcessController::kAlternateTable)->mSamplesManager, nullptr);
            ASSERT_EQ(nowLive.mActions.size(), 2u);
            EXPECT_EQ(nowLive.mActions[0].get(), incomingAction);
            ASSERT_EQ(nowLive.mPresetLocks.size(), 1u);
            EXPECT_EQ(Inside(*nowLive.mPresetLocks[0]).GetLockId(), 2u);
            EXPECT_TRUE(mComponent->GetSlotRecord(1, IProcessController::kAlternateTable)->mActions.empty());
            // The live record is now the sole owner, so resetting it destroys the incoming manager
            // for the first time.
            nowLive.mSamplesManager.reset();
            EXPECT_EQ(incomingDestroyed, 1);
            // Both incoming actions go together. The live counter checked after it is still 1, so
            // the outgoing action was not released a second time.
            nowLive.ClearActions();
            EXPECT_EQ(incomingActionsDestroyed, 2);
            EXPECT_EQ(liveActionsDestroyed, 1);
            // Empties the slot for the next case, and does so while the counters that the probes
            // refer to are still in scope.
            mComponent->ReleaseSlotParameters(1);
        });
    }
}

// A part loaded into the alternate set takes that set's preference values; the
// live set keeps its own until the exchange.
TEST_F(SlotTest, PreferenceValuesGoToTheSetBeingLoaded)
{
    // The flag bit is masked off to get the index into the internal descriptions: Depth's id
    // without it is 2. SetUp builds a new instrument for each test, so the changed flag does not
    // reach the others.
    InstrumentDescBuilder::Get(mInstrument).mInternalParamDescriptors[Id("Depth") & ~kInternalParamIdFlag].mFlags |=
        kParamFlagSavedInPrefFile;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        ASSERT_TRUE(Create(1, false, mInstrument));
        ASSERT_TRUE(Create(1, true, mInstrument));
        // Each set of the slot has its own preferences. Two different numbers, 0.5 live and 0.75
        // alternate, show which one was applied to which set.
        mComponent->GetSlotPreferences(1).SetParamPref("Depth", 0.5f);
        mComponent->GetSlotPreferences(1, true).SetParamPref("Depth", 0.75f);
        // With the alternate mode on, the preference values go to the alternate parameter (0.75)
        // and the live one keeps its default 0.25.
        mComponent->mLayoutKind = 1;
        mComponent->ApplyPreferenceParams(1);
        mComponent->mLayoutKind = 0;
        auto [live, alternate] = mComponent->FindParamPair(1, Id("Depth"));
        ASSERT_NE(alternate, nullptr);
        EXPECT_FLOAT_EQ(alternate->GetValue().GetFloat(), 0.75f);
        EXPECT_FLOAT_EQ(live->GetValue().GetFloat(), 0.25f);
        // Back in live mode the same call applies the live set's 0.5 and leaves the alternate's
        // 0.75 untouched.
        mComponent->ApplyPreferenceParams(1);
        EXPECT_FLOAT_EQ(live->GetValue().GetFloat(), 0.5f);
        EXPECT_FLOAT_EQ(alternate->GetValue().GetFloat(), 0.75f);
    });
}

// What the actions read about a slot comes from the set being prepared
// while the calling thread works on the alternate records.
TEST_F(SlotTest, SlotQueriesFollowTheAlternateStateMode)
{
    // Slot 1 holds a different instrument in each table and slot 2 is filled in the live one
    // alone, so every expected answer in the table below depends on the records being read.
    ASSERT_TRUE(Create(1, false, mInstrument));
    ASSERT_TRUE(Create(1, true, mOther));
    ASSERT_TRUE(Create(2, false, mInstrument));
    const struct
    {
        std::int32_t mLayoutKind;
        std::uint32_t mSlot1;
        std::uint32_t mSlot2;
        bool mSlot2Active;
    } cases[] = {
        // The live records: slot 2 holds an instrument but no part is marked active.
        {0, mInstrument, mInstrument, false},
        // The alternate records: slot 2 is empty there.
        {1, mOther, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mLayoutKind);
        mComponent->mLayoutKind = c.mLayoutKind;
        EXPECT_EQ(mComponent->GetAlternateStateMode(), c.mLayoutKind);
        // Slot 0 gives the same answer in both modes, since SetUp filled its alternate set with
        // the same instrument.
        EXPECT_EQ(mComponent->GetSlotInstrumentId(0), mInstrument);
        EXPECT_EQ(mComponent->GetSlotInstrumentId(1), c.mSlot1);
        EXPECT_EQ(mComponent->GetSlotInstrumentId(2), c.mSlot2);
        EXPECT_TRUE(mComponent->IsSlotActive(0));
        EXPECT_EQ(mComponent->IsSlotActive(2), c.mSlot2Active);
        // No test step fills slot 3, so it reads as no instrument and as inactive in both modes.
        EXPECT_EQ(mComponent->GetSlotInstrumentId(3), 0u);
        EXPECT_FALSE(mComponent->IsSlotActive(3));
    }
    // A part that holds an instrument in the alternate records goes live active.
    mComponent->mLayoutKind = 1;
    // The same slot gives opposite answers. In the alternate records holding an instrument is
    // enough to be active, while the live answer needs the slot to be marked active, which no step
    // here does.
    EXPECT_TRUE(mComponent->IsSlotActive(1));
    mComponent->mLayoutKind = 0;
    EXPECT_FALSE(mComponent->IsSlotActive(1));
}

// Slot 0's host-visible parameters are the ones the host lists, so swapping in another instrument
// changes the parameter count: 2 for Gain and Mode, 1 for Cutoff. A second exchange brings the
// first set back with the same objects.
TEST_F(SlotTest, SlotZeroSwapExchangesTheHostContainer)
{
    ASSERT_TRUE(Create(0, true, mOther));
    ParamInterface* liveGain = &mComponent->GetParamInterface(0u);
    EXPECT_EQ(mComponent->getParameterCount(), 2);
    mComponent->ApplyAlternateSet(0, 1);
    EXPECT_EQ(mComponent->getParameterCount(), 1);
    EXPECT_EQ(mComponent->GetParamInterface(0u).GetName(), "Cutoff");
    EXPECT_EQ(mComponent->GetSlotInstrumentId(0), mOther);
    // The outgoing set is kept whole in the alternate table: index 0 there is the Gain object that
    // was live before.
    EXPECT_EQ(mComponent->FindParamPair(0, 0u).second, liveGain);
    mComponent->ApplyAlternateSet(0, 1);
    EXPECT_EQ(&mComponent->GetParamInterface(0u), liveGain);
}

// When both tables of slot 0 hold the same instrument, the objects stay and their values trade
// places. The host and the listeners therefore keep valid pointers and registrations across a
// preset load.
TEST_F(SlotTest, SlotZeroTablesSwapValuesAndKeepTheirObjectsAndListeners)
{
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // Made with the live set, at the defaults.
        auto [liveGain, alternateGain] = mComponent->FindParamPair(0, Id("Gain"));
        // No alternate set was asked for here: the creation in SetUp has already made one for slot
        // 0, with objects of its own.
        ASSERT_NE(alternateGain, nullptr);
        ASSERT_NE(liveGain, alternateGain);
        EXPECT_EQ(mComponent->GetPartInstrument(0u, JuceVeloranLib::kAlternateTable), mInstrument);
        EXPECT_TRUE(mComponent->IsPartPresent(0, JuceVeloranLib::kAlternateTable));
        EXPECT_FALSE(mComponent->IsPartPresent(1, JuceVeloranLib::kAlternateTable));
        Recorder recorder;
        mComponent->RegisterController(Id("Gain"), &recorder);
        mComponent->RegisterController(Id("Depth"), &recorder);
        mComponent->performEdit(kChangeSourceInternal, Id("Depth"), ParamValue(0.9f));
        mComponent->performEdit(kChangeSourceInternal, Id("Kept"), ParamValue(0.7f));
        // Two edits but one record, because Kept has no listener. The tests below count from this
        // 1 to show that a load stays silent.
        ASSERT_EQ(recorder.mSeen.size(), 1u);

        // A preset loaded into the alternate table: the values are only stored.
        EXPECT_TRUE(mComponent->StoreParamValue(Id("Gain"), JuceVeloranLib::kAlternateTable, ParamValue(0.75f), 4));
        EXPECT_TRUE(mComponent->StoreParamValue(Id("Depth"), JuceVeloranLib::kAlternateTable, ParamValue(0.1f), 4));
        const std::uint8_t bytes[] = {7, 8, 9};
        EXPECT_TRUE(mComponent->StoreParamValue(Id("Blob"), JuceVeloranLib::kAlternateTable,
                                                ParamValue(bytes, sizeof bytes), 4));
        // Slot 2 is empty, so the id names no parameter in that table and the store reports false.
        EXPECT_FALSE(mComponent->StoreParamValue(Id("Gain", 2), JuceVeloranLib::kAlternateTable, ParamValue(0.1f), 4));
        // Storing into the alternate table leaves the live parameter, the value the host reads and
        // the recorder as they were.
        EXPECT_FLOAT_EQ(Value(Id("Gain")), 0.5f);
        EXPECT_DOUBLE_EQ(mComponent->getParamNormalized(Id("Gain")), 0.5);
        EXPECT_FLOAT_EQ(mComponent->GetParamObjectValue(Id("Gain"), JuceVeloranLib::kAlternateTable)->GetFloat(),
                        0.75f);
        EXPECT_FLOAT_EQ(mComponent->GetParamObjectValue(Id("Gain"), JuceVeloranLib::kMainTable)->GetFloat(), 0.5f);
        EXPECT_EQ(recorder.mSeen.size(), 1u);

        // Called before the load is finished, while the two tables still hold the old and the new
        // values separately.
        mComponent->SyncAlternateParameters(0);
        mComponent->FinishSlotLoad(0, JuceVeloranLib::kAlternateTable);
        // The host's and the listeners' objects stay; the values changed places.
        EXPECT_EQ(&mComponent->GetParamInterface(Id("Gain")), liveGain);
        EXPECT_EQ(mComponent->FindParamPair(0, Id("Gain")).second, alternateGain);
        EXPECT_FLOAT_EQ(Value(Id("Gain")), 0.75f);
        EXPECT_NEAR(mComponent->getParamNormalized(Id("Gain")), 0.75, 1e-6);
        EXPECT_FLOAT_EQ(Value(Id("Depth")), 0.1f);
        EXPECT_EQ(mComponent->GetParamInterface(Id("Blob")).GetValue(), ParamValue(bytes, sizeof bytes));
        // Kept was given no value in the alternate table, yet after the exchange it still reads
        // the edited 0.7: a load does not reset a parameter that presets leave out.
        EXPECT_FLOAT_EQ(Value(Id("Kept")), 0.7f);
        // The previous live values are now in the alternate objects: Gain's 0.5 and the edited 0.9
        // of Depth.
        EXPECT_FLOAT_EQ(alternateGain->GetValue().GetFloat(), 0.5f);
        EXPECT_FLOAT_EQ(mComponent->FindParamPair(0, Id("Depth")).second->GetValue().GetFloat(), 0.9f);
        // Stored with their marks: the refresh after the load tells the listeners.
        EXPECT_TRUE(dynamic_cast<BaseParameter*>(liveGain)->IsChanged());
        EXPECT_FALSE(dynamic_cast<BaseParameter*>(alternateGain)->IsChanged());
        EXPECT_EQ(recorder.mSeen.size(), 1u);
        EXPECT_EQ(mComponent->GetReservedIds().GetGeneralParamId(0, kGeneralSlotActive1), Id("SlotActive1"));
        // An edit after the exchange reaches the recorder without a new registration, so the
        // listener is still tied to the live parameter.
        mComponent->performEdit(kChangeSourceInternal, Id("Gain"), ParamValue(0.25f));
        ASSERT_EQ(recorder.mSeen.size(), 2u);
        EXPECT_EQ(recorder.mSeen[1].mId, Id("Gain"));

        // Table 0: nothing changes places.
        mComponent->FinishSlotLoad(0, JuceVeloranLib::kMainTable);
        // Finishing a load into the main table exchanges nothing. Otherwise Gain would read the
        // 0.5 that the alternate set holds.
        EXPECT_FLOAT_EQ(Value(Id("Gain")), 0.25f);
        mComponent->UnregisterController(Id("Gain"), &recorder);
        mComponent->UnregisterController(Id("Depth"), &recorder);
    });
}

// Exchanging with an emptied alternate set would leave the host with no parameters, so finishing
// the load keeps slot 0 as it is: same instrument, two parameters and the edited 0.25.
TEST_F(SlotTest, AnEmptyAlternateSetIsNeverSwappedIntoSlotZero)
{
    PluginMessageLoop::GetInstance().RunLocked([&] {
        ASSERT_TRUE(Create(0, true, 0));
        EXPECT_FALSE(mComponent->IsPartPresent(0, JuceVeloranLib::kAlternateTable));
        mComponent->performEdit(kChangeSourceInternal, Id("Gain"), ParamValue(0.25f));
        mComponent->FinishSlotLoad(0, JuceVeloranLib::kAlternateTable);
        EXPECT_EQ(mComponent->GetSlotInstrumentId(0), mInstrument);
        EXPECT_EQ(mComponent->getParameterCount(), 2);
        EXPECT_FLOAT_EQ(Value(Id("Gain")), 0.25f);
    });
}

TEST_F(SlotTest, TheAlternateSetFillsWhileTheLiveSetIsEdited)
{
    // The loader's thread writes the alternate set, the message thread edits
    // the live one: they share nothing (run under ThreadSanitizer).
    std::atomic<bool> done{false};
    // Runs without the message thread's lock, which is the point: storing into the alternate set
    // must not need it. The join below comes before the locals captured by reference go out of
    // scope.
    std::thread loader([&] {
        for (int i = 0; i < 2000; ++i)
        {
            // Runs through 0.00 to 0.99 twenty times. The last pass, i = 1999, stores 99 / 100,
            // the value checked at the end.
            const float value = static_cast<float>(i % 100) / 100.0f;
            mComponent->StoreParamValue(Id("Gain"), JuceVeloranLib::kAlternateTable, ParamValue(value), 4);
            mComponent->StoreParamValue(Id("Depth"), JuceVeloranLib::kAlternateTable, ParamValue(value), 4);
        }
        // Set after the last store, so a true value means that the loader has no writes left.
        done = true;
    });
    Recorder recorder;
    PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->RegisterController(Id("Gain"), &recorder); });
    // Makes at least 200 edits and goes on until the loader is done, so the two overlap for as
    // long as possible. Switching between 0.3 and 0.6 means that no edit repeats the value before
    // it. The lock is taken anew for each edit.
    for (int i = 0; !done.load() || i < 200; ++i)
        PluginMessageLoop::GetInstance().RunLocked(
            [&] { mComponent->performEdit(kChangeSourceInternal, Id("Gain"), ParamValue(i % 2 == 0 ? 0.3f : 0.6f)); });
    loader.join();
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // Read after the join, so there is no race on the alternate value. It is the loader's last
        // 0.99 and not one of the live edits.
        EXPECT_FLOAT_EQ(mComponent->GetParamObjectValue(Id("Gain"), JuceVeloranLib::kAlternateTable)->GetFloat(),
                        0.99f);
        // The loop makes at least 200 edits of Gain, and each one has to reach the listener.
        EXPECT_GE(recorder.mSeen.size(), 200u);
        mComponent->UnregisterController(Id("Gain"), &recorder);
    });
}

// Marking a slot as active edits the matching SlotActive parameter of slot 0, so listeners learn
// of it like any other edit. Three calls give three notifications, the last one with 0.
TEST_F(SlotTest, SlotActivityParametersFollowEachOther)
{
    // Edits are made on the message thread.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        Recorder recorder;
        mComponent->RegisterController(Id("SlotActive1"), &recorder);
        mComponent->RegisterController(Id("SlotActive2"), &recorder);
        EXPECT_TRUE(mComponent->SetSlotActive(1, true));
        EXPECT_TRUE(mComponent->SetSlotActive(2, true));
        EXPECT_TRUE(mComponent->SetSlotActive(2, false));
        ASSERT_EQ(recorder.mSeen.size(), 3u);
        EXPECT_EQ(recorder.mSeen[0].mId, Id("SlotActive1"));
        // SlotActive1 and SlotActive2 are neighbours in the description, so their ids differ by 1
        // and the internal flag stays set.
        EXPECT_EQ(recorder.mSeen[1].mId, Id("SlotActive1") + 1);
        EXPECT_FLOAT_EQ(recorder.mSeen[2].mValue.GetFloat(), 0.0f);
        // The instrument describes no activity parameter for slot 3, so there is nothing to edit
        // and the call reports false.
        EXPECT_FALSE(mComponent->SetSlotActive(3, true));
        mComponent->UnregisterController(Id("SlotActive1"), &recorder);
        mComponent->UnregisterController(Id("SlotActive2"), &recorder);
    });
}

// A value coming back from the engine is given as a slot and an index without slot offset. It
// becomes an edit under the slot's own id, marked with the engine as its source, so listeners can
// tell it from a user's edit.
TEST_F(SlotTest, EngineValuesReachTheParametersAsEngineEdits)
{
    // Edits are made on the message thread.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        ASSERT_TRUE(Create(2, false, mInstrument));
        Recorder recorder;
        mComponent->RegisterController(Id("Gain", 2), &recorder);
        mComponent->RegisterController(Id("Blob", 2), &recorder);
        // Equal to the current value: no edit.
        EXPECT_FALSE(mComponent->SendEngineValue(2, 0u, ParamValue(0.5f), 0));
        EXPECT_TRUE(recorder.mSeen.empty());
        EXPECT_TRUE(mComponent->SendEngineValue(2, 0u, ParamValue(0.75f), 0));
        // These are the same bytes as Blob's default, so even the first of the two sends below
        // repeats the current value. Data is not compared the way numbers are, and both sends are
        // delivered.
        const std::uint8_t bytes[] = {1, 2, 3};
        // Data is always set, the internal bit of the index kept.
        const ParamId blob = Id("Blob");
        EXPECT_TRUE(mComponent->SendEngineValue(2, blob, ParamValue(bytes, sizeof bytes), 0));
        EXPECT_TRUE(mComponent->SendEngineValue(2, blob, ParamValue(bytes, sizeof bytes), 0));
        // One edit for Gain at 0.75 and two for Blob. The 0.5 sent first matched the current value
        // and left no record.
        ASSERT_EQ(recorder.mSeen.size(), 3u);
        EXPECT_EQ(recorder.mSeen[0].mId, 2000000u);
        EXPECT_EQ(recorder.mSeen[0].mSource, kEditOriginEngine);
        EXPECT_FLOAT_EQ(recorder.mSeen[0].mValue.GetFloat(), 0.75f);
        EXPECT_EQ(recorder.mSeen[1].mId, Id("Blob", 2));
        EXPECT_EQ(recorder.mSeen[2].mSource, kEditOriginEngine);
        // Slot 3 has no parameters, so the value finds no target and is refused.
        EXPECT_FALSE(mComponent->SendEngineValue(3, 0u, ParamValue(0.1f), 0));
        // Without an engine host there is nothing to deliver or bind.
        mComponent->DeliverEngineFeedback();
        // With no engine to bind, updating the bindings counts as done and not as failed, and no
        // value is sent to the listeners.
        EXPECT_TRUE(mComponent->UpdateEngineBindings(0));
        EXPECT_EQ(recorder.mSeen.size(), 3u);
        mComponent->UnregisterController(Id("Gain", 2), &recorder);
        mComponent->UnregisterController(Id("Blob", 2), &recorder);
    });
}

// Loading instrument 0 into a secondary slot removes its parameters, content and reserved ids. Its
// preferences are reset as well, after the old ones have been written to their file.
TEST_F(SlotTest, EmptyInstrumentClearsASecondarySlot)
{
    const TempFolder folder("emptied");
    ASSERT_TRUE(Create(2, false, mInstrument));
    Preferences& preferences = mComponent->GetSlotPreferences(2);
    // The path points into the test's own folder, so the reset has a file to write and the test
    // can read it back.
    preferences.mFilePath = folder.Path() + "/plugin.pref.xml";
    preferences.SetParamPref("Depth", 0.5f);
    // Set beforehand so that the check below shows the load itself clearing it.
    mComponent->SetRefreshPending(2, true);
    PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->LoadSlotContent(2, 0); });
    EXPECT_EQ(Inside<BaseController>(*mComponent).GetInternalParamCount(2), 0u);
    EXPECT_FALSE(mComponent->SlotHasContent(2));
    EXPECT_EQ(mComponent->FindCurrentParamInterface(2000000u), nullptr);
    EXPECT_FALSE(mComponent->GetReservedIds().GetGeneralParamId(2, kGeneralSlotActive1).has_value());
    // The emptied part is refreshed: no refresh left pending, and its
    // preferences are those of no instrument, the previous one's file kept
    // as the reset saved it.
    EXPECT_FALSE(mComponent->IsRefreshPending(2));
    const Preferences& emptied = mComponent->GetSlotPreferences(2);
    EXPECT_TRUE(emptied.mFilePath.empty());
    EXPECT_TRUE(emptied.mParamPrefs.empty());
    // The preference is gone from memory but present in the file, so saving happened before the
    // reset and under the old path.
    EXPECT_NE(ReadFile(folder.Path() + "/plugin.pref.xml").find("Depth"), std::string::npos);
}

// Finds the parameters that stand for MIDI controllers in a slot by looking up their names in the
// slot's own instrument. The slot, the table and the instrument are chosen by the caller, and
// other entries must stay as they are.
TEST(SlotControllers, ControllerIdsComeFromTheSlotsOwnInstrument)
{
    const std::uint32_t main = InstrumentDescBuilder::CreateInstrument();
    const std::uint32_t full = InstrumentDescBuilder::CreateInstrument();
    const std::uint32_t partial = InstrumentDescBuilder::CreateInstrument();
    InstrumentDescBuilder fullBuilder(InstrumentDescBuilder::Get(full));
    // Tone takes position 0, which moves the controller parameters up by one. Ids copied from the
    // main instrument, where they start at 0, would then be wrong.
    fullBuilder.AddContinuous("Tone", 0.0f);
    for (const char* name : kMidiControllerParamNames)
    {
        // Names are added in the order of the controller positions, so position p gets index 1 +
        // p. In slot 2, position 3 is expected at 2000004.
        fullBuilder.AddContinuous(name, 0.0f);
        InstrumentDescBuilder(InstrumentDescBuilder::Get(main)).AddContinuous(name, 0.0f);
    }
    // Describes just one of the controller names, at position 0. The other names have no parameter
    // of their own.
    InstrumentDescBuilder(InstrumentDescBuilder::Get(partial)).AddContinuous("VST3_CtrlModWheel", 0.0f);
    auto* component = new BaseController();
    // Every name found in the new instrument: no MIDI configuration is needed.
    component->FindSlotControllerParams(main, full, ReservedParamIdTable::kCurrentSet, 2, "No Such Folder");
    for (unsigned position = 0; position < kMidiControllerCount; ++position)
        EXPECT_EQ(
            component->GetReservedIds().GetMidiControllerParamIdInSet(ReservedParamIdTable::kCurrentSet, 2, position),
            2000000u + 1u + position);
    // Names the new instrument lacks stay empty without a configuration; the
    // other table and the other slots are left alone.
    component->FindSlotControllerParams(main, partial, ReservedParamIdTable::kSecondSet, 1, "No Such Folder");
    const auto& table = component->GetReservedIds();
    // The one name that was found: index 0 in slot 1.
    EXPECT_EQ(table.GetMidiControllerParamIdInSet(ReservedParamIdTable::kSecondSet, 1, kMidiControllerVST3CtrlModWheel),
              1000000u);
    // Four checks on one name: missing for the partial instrument, not written to the other table
    // for the same slot, still present in slot 2 from the first call, and, further down, not
    // filled for slot 0.
    EXPECT_FALSE(
        table.GetMidiControllerParamIdInSet(ReservedParamIdTable::kSecondSet, 1, kMidiControllerVST3PitchBend));
    EXPECT_FALSE(
        table.GetMidiControllerParamIdInSet(ReservedParamIdTable::kCurrentSet, 1, kMidiControllerVST3PitchBend));
    EXPECT_TRUE(
        table.GetMidiControllerParamIdInSet(ReservedParamIdTable::kCurrentSet, 2, kMidiControllerVST3PitchBend));
    // Slot 0 has no such ids to find.
    component->FindSlotControllerParams(main, full, ReservedParamIdTable::kCurrentSet, 0, "No Such Folder");
    EXPECT_FALSE(
        table.GetMidiControllerParamIdInSet(ReservedParamIdTable::kCurrentSet, 0, kMidiControllerVST3PitchBend));
    EXPECT_EQ(component->release(), 0u);
}

// A controller parameter that an instrument does not name can still be found through its MIDI
// assignments. The main instrument ties VST3_CtrlModWheel to controller 1, and the other
// instrument's configuration assigns controller 1 to its parameter 1, so that one, Wheel, is
// taken.
TEST(SlotControllers, AMissingControllerNameIsFoundThroughTheOtherInstrumentsAssignment)
{
    const std::uint32_t main = InstrumentDescBuilder::CreateInstrument();
    const std::uint32_t partial = InstrumentDescBuilder::CreateInstrument();
    InstrumentParamDesc& mainDescriptions = InstrumentDescBuilder::Get(main);
    InstrumentDescBuilder(mainDescriptions).AddContinuous("VST3_CtrlModWheel", 0.0f);
    // Gives the link from the parameter's name to controller number 1. Without it there would be
    // no number to look for in the configuration.
    mainDescriptions.SetMidiControllerParam("VST3_CtrlModWheel", 1);
    InstrumentDescBuilder partialBuilder(InstrumentDescBuilder::Get(partial));
    partialBuilder.AddContinuous("Tone", 0.0f);
    partialBuilder.AddContinuous("Wheel", 0.0f);
    // The other instrument's configuration gives controller 1 on the first
    // channel to its parameter 1; channel 2 does not count.
    const std::string folder = "SlotControllersTest" + std::to_string(::getpid());
    const std::filesystem::path root =
        std::filesystem::path(CSingleton<Resources>::GetInstance()->GetProgramDataFolder()) / "Veloran" / folder;
    std::filesystem::create_directories(root / "tmp");
    {
        // The inner block closes the stream, so the whole file is on disk before the lookup reads
        // it.
        std::ofstream file(root / "tmp" / "plugin.prefmidi.xml");
        // The assignment on channel 2 comes first and names parameter 0. Taking it would give
        // 1000000, so the expected 1000001 shows that the channel is checked.
        file << "<?xml version=\"1.0\"?>\n<rootnode><defaultmidiconfig name=\"Mine\"/><midiconfig name=\"Mine\">"
                "<assignment controller=\"1\" channel=\"2\" paramid=\"0\"/>"
                "<assignment controller=\"1\" channel=\"0\" paramid=\"1\"/></midiconfig></rootnode>\n";
    }
    auto* component = new BaseController();
    component->FindSlotControllerParams(main, partial, ReservedParamIdTable::kCurrentSet, 1, folder);
    EXPECT_EQ(component->GetReservedIds().GetMidiControllerParamIdInSet(ReservedParamIdTable::kCurrentSet, 1,
                                                                        kMidiControllerVST3CtrlModWheel),
              1000000u + 1u);
    EXPECT_EQ(component->release(), 0u);
    std::error_code ignored;
    // Removes the folder below the program data folder again. A failure to do so is ignored and
    // doesn't fail the test.
    std::filesystem::remove_all(root, ignored);
}

// Mono is set when input and output are both mono, while MonoInput follows the input alone. The
// three cases show this: a mono input with a stereo output gives Mono 0 and MonoInput 1, and a
// mono output alone gives 0 and 0.
TEST(SlotFlags, MonoFlagsSetTheParametersThatExist)
{
    const std::uint32_t instrument = InstrumentDescBuilder::CreateInstrument();
    InstrumentDescBuilder builder(InstrumentDescBuilder::Get(instrument));
    builder.AddContinuous("Mono", 0.0f, true);
    builder.AddContinuous("MonoInput", 0.0f, true);
    auto* component = new BaseController();
    Inside(*component).SetSlotInstrumentId(0, instrument);
    ASSERT_TRUE(component->CreateSlotParameters(0));
    struct Case
    {
        bool mInput;
        bool mOutput;
        float mMono;
        float mMonoInput;
    };
    PluginMessageLoop::GetInstance().RunLocked([&] {
        for (const Case& c :
             {Case{true, true, 1.0f, 1.0f}, Case{true, false, 0.0f, 1.0f}, Case{false, true, 0.0f, 0.0f}})
        {
            EXPECT_TRUE(component->SetMonoFlags(c.mInput, c.mOutput));
            // The two internal parameters at positions 0 and 1 of slot 0, written out as ids with
            // the flag bit.
            EXPECT_FLOAT_EQ(component->GetParamValue(0x80000000u), c.mMono);
            EXPECT_FLOAT_EQ(component->GetParamValue(0x80000001u), c.mMonoInput);
        }
    });
    // With the parameters gone there is nothing to set, so the call made next has to report false.
    component->ReleaseSlotParameters(0);
    PluginMessageLoop::GetInstance().RunLocked([&] { EXPECT_FALSE(component->SetMonoFlags(true, true)); });
    EXPECT_EQ(component->release(), 0u);
}

// Writes a slot's parameter names in description order, the host-visible ones first and then the
// internal ones. The same file is used for each slot and is replaced on every dump.
TEST_F(SlotTest, NameDumpListsTheSlotsParameters)
{
    TempFolder folder("dump");
    Inside(*mComponent).SetDumpFolder(folder.Path());
    // Slot 3 is refused and leaves no file behind. The empty slot 2 further down is accepted and
    // writes an empty list.
    EXPECT_FALSE(mComponent->DumpParamNames(3));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    ASSERT_TRUE(mComponent->DumpParamNames(0));
    // A test instrument has no product name.
    const std::string path = folder.Path() + "/_ParamNames.txt";
    EXPECT_EQ(ReadFile(path), "[VST] Gain\n[VST] Mode\n[Internal] SlotActive1\n[Internal] SlotActive2\n"
                              "[Internal] Depth\n[Internal] Kept\n[Internal] StateOnly\n[Internal] Blob\n");
    ASSERT_TRUE(Create(1, false, mOther));
    ASSERT_TRUE(mComponent->DumpParamNames(1));
    // The first dump's lines are gone, so the file was rewritten and not added to.
    EXPECT_EQ(ReadFile(path), "[VST] Cutoff\n[Internal] Kept\n");
    // Only the file itself is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    // An empty slot writes an empty list.
    ASSERT_TRUE(mComponent->DumpParamNames(2));
    EXPECT_EQ(ReadFile(path), "");
}

// The module's file name is reduced to its bare stem before the content files are looked up:
// Foo.so, libFoo.so and Foo.vst3 all lead to Foo.xml and its companions.
TEST(SlotFiles, InstrumentFilesForModuleNamesWithAndWithoutLib)
{
    TempFolder folder("files");
    for (const char* file : {"Foo.xml", "Foo_actions.xml", "Foo_gui.xml"})
        folder.Write(file);
    folder.Write("controllers/controllers-common.prefmidi.xml");
    // Set on a process-wide object, so it remains in effect after this test. A test that depends
    // on the resources folder sets its own.
    CSingleton<Resources>::GetInstance()->SetResourcesFolder(folder.Path());
    auto* component = new BaseController();
    // Read back instead of using the folder's path, because the expectations append file names
    // straight to it.
    const std::string root = CSingleton<Resources>::GetInstance()->GetResourcesFolder();
    for (const char* module : {"Foo.so", "libFoo.so", "Foo.vst3"})
    {
        Inside(*component).SetInstrumentFileName(module);
        component->FindInstrumentFiles();
        EXPECT_EQ(Inside(*component).GetParamXmlPath(), root + "Foo.xml") << module;
        EXPECT_EQ(Inside(*component).GetActionsXmlPath(), root + "Foo_actions.xml") << module;
        EXPECT_EQ(component->GetGuiXmlPath(), root + "Foo_gui.xml") << module;
        EXPECT_EQ(Inside(*component).GetControllerMidiXmlPath(),
                  GetFolderFromPath(root + "Foo.xml") + "/controllers/controllers-common.prefmidi.xml");
    }
    // Both definitions present: the first wins; neither: none.
    folder.Write("controllers/controllers.prefmidi.xml");
    // The component is reused, so this also shows that a new search replaces the earlier result.
    component->FindInstrumentFiles();
    EXPECT_EQ(Inside(*component).GetControllerMidiXmlPath(),
              GetFolderFromPath(root + "Foo.xml") + "/controllers/controllers.prefmidi.xml");
    std::filesystem::remove_all(folder.Path() + "/controllers");
    // With the folder gone the path has to become empty. Keeping the previous one would point to a
    // file that no longer exists.
    component->FindInstrumentFiles();
    EXPECT_TRUE(Inside(*component).GetControllerMidiXmlPath().empty());
    EXPECT_EQ(component->release(), 0u);
}
} // namespace Veloran::WrapperLib

#include "wrapperlib/src/VST3/BaseControllerInternals.h"
#include "wrapperlib/src/VST3/testing/HostProcessData.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

namespace Veloran::WrapperLib
{
namespace
{
// Adds nothing to the base interface. It lives on a scenario's stack, so the component has to be
// terminated and released before the scenario returns.
class HostContext final : public UncountedInterface<Steinberg::FUnknown>
{};

// The product's own description, read from a folder of its own, with its
// engine looked up in engineFolder; the demo engine is put there when asked.
void WriteOwnContent(const TempFolder& folder, const std::string& engineFolder, bool withEngine)
{
    {
        // The description is changed as text: the folder in which the engine library is looked up
        // is replaced by the one asked for, so the rest of the product's content is used as it is.
        std::string description = ReadFile(std::string(CONTENT_DIR) + "/Corvane DORER.xml");
        const std::string from = "libpath64=\"x64\"";
        const auto at = description.find(from);
        // A fatal assertion leaves just this function. The callers therefore check HasFatalFailure
        // before they go on with incomplete content.
        ASSERT_NE(at, std::string::npos);
        description.replace(at, from.size(), "libpath64=\"" + engineFolder + "\"");
        folder.Write("Corvane DORER.xml", description);
        std::filesystem::copy_file(std::string(CONTENT_DIR) + "/Corvane DORER_effects.xml",
                                   folder.Path() + "/Corvane DORER_effects.xml");
    }
    // The macro mapping the description declares and the controllers it names.
    std::filesystem::create_directories(folder.Path() + "/controllers");
    for (const char* file : {"mapping.pref.xml", "controllers/controllers.prefmidi.xml"})
        std::filesystem::copy_file(std::string(CONTENT_DIR) + "/" + file, folder.Path() + "/" + file);
    if (!withEngine)
        return;
    const std::string engine = std::string(DEMOENGINE_DIR) + "/demoengine.so";
    ASSERT_TRUE(std::filesystem::exists(engine));
    const std::string partFolder = folder.Path() + "/" + engineFolder;
    std::filesystem::create_directories(partFolder);
    // A link avoids copying the library. Removing the folder later deletes the link and not its
    // target, as remove_all does not follow symbolic links.
    std::filesystem::create_symlink(engine, partFolder + "/demoengine.so");
}

// The engine in a folder named after the instrument: part 1 finds its
// processor by that name.
void WriteTwoPartContent(const TempFolder& folder)
{
    WriteOwnContent(folder, "Corvane DORER", true);
}

// A component over the content of folder, with the process-wide list of
// processors made anew (a scenario runs in a process of its own).
BaseController* MakeComponentOver(const TempFolder& folder)
{
    // The resources folder is set and the old processor list destroyed before the component is
    // made, so that whatever it looks up comes from this folder. The caller owns the one reference
    // returned.
    CSingleton<Resources>::GetInstance()->SetResourcesFolder(folder.Path());
    CSingleton<ProcessorDescriptors>::DestroyInstance();
    auto* component = new BaseController();
    Inside(*component).SetInstrumentFileName("Corvane DORER");
    // Searches by the file name set just above, so the two calls have to stay in this order.
    component->FindInstrumentFiles();
    return component;
}

// Without its engine library the instrument fails to initialise, but keeps
// its buses, its mixer and its process data manager: a host that plays it
// anyway hears silence.
void RunMissingEngineScenario()
{
    TempFolder folder("noengine");
    WriteOwnContent(folder, "missing", false);
    // Ends the scenario when the content could not be written. The failure is already recorded and
    // makes the child process exit with 1.
    if (::testing::Test::HasFatalFailure())
        return;
    BaseController* component = MakeComponentOver(folder);
    HostContext context;
    // The host is told of the failure, but what initialize has built stays in place, as the checks
    // that follow show.
    EXPECT_EQ(component->initialize(&context), Steinberg::kResultFalse);
    ASSERT_NE(Inside(*component).GetPlugInsManager(), nullptr);
    EXPECT_NE(Inside(*component).GetMixer(), nullptr);
    EXPECT_NE(component->GetProcessDataManager(), nullptr);
    EXPECT_EQ(component->getBusCount(Steinberg::Vst::kAudio, Steinberg::Vst::kOutput), 1);
    EXPECT_EQ(component->getBusCount(Steinberg::Vst::kEvent, Steinberg::Vst::kInput), 1);
    EXPECT_EQ(component->getLatencySamples(), 0u);
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 256, 48000.0};
    EXPECT_EQ(component->setupProcessing(setup), Steinberg::kResultOk);
    EXPECT_EQ(component->setActive(true), Steinberg::kResultOk);
    // The buffers start with non-zero samples. Finding zeros later means that the component wrote
    // silence and didn't simply leave the output alone.
    std::vector<float> left(256, 0.5f), right(256, -0.5f);
    float* channels[2] = {left.data(), right.data()};
    Steinberg::Vst::AudioBusBuffers output{};
    output.numChannels = 2;
    output.channelBuffers32 = channels;
    HostParameterChanges changes;
    // A parameter change comes with the blocks, so its handling without an engine is covered too.
    changes.Add(0, {{0, 0.25}});
    // The block of 0 frames is one a host may send just to pass on parameter changes. It has to
    // succeed between two full blocks.
    for (const Steinberg::int32 frames : {256, 0, 256})
    {
        Steinberg::Vst::ProcessData data{};
        data.numSamples = frames;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
        data.numOutputs = 1;
        data.outputs = &output;
        data.inputParameterChanges = &changes;
        EXPECT_EQ(component->process(data), Steinberg::kResultOk) << frames;
    }
    // All 256 samples of both channels have to be exactly zero.
    EXPECT_EQ(std::count(left.begin(), left.end(), 0.0f), 256);
    EXPECT_EQ(std::count(right.begin(), right.end(), 0.0f), 256);
    EXPECT_EQ(component->setActive(false), Steinberg::kResultOk);
    EXPECT_EQ(component->terminate(), Steinberg::kResultOk);
    EXPECT_EQ(component->release(), 0u);
}

// The engine host reads process-wide lists that stay filled: the scenario
// runs in a process of its own.
void RunSecondPartScenario()
{
    // A second processor gives the engine host its three parts.
    TempFolder folder("engine");
    WriteTwoPartContent(folder);
    if (::testing::Test::HasFatalFailure())
        return;
    const std::string engine = std::string(DEMOENGINE_DIR) + "/demoengine.so";
    BaseController* component = MakeComponentOver(folder);
    HostContext context;
    ASSERT_EQ(component->initialize(&context), Steinberg::kResultOk);
    // Adds the same library under a second name. With two processors in the list, the engine host
    // has three slots once it is set up again.
    ASSERT_TRUE(CSingleton<ProcessorDescriptors>::GetInstance()->AddDescriptor(engine, "other", false));
    // The engine host sees every processor of the list.
    ASSERT_TRUE(component->InitProcessing());
    PlugInsManager& plugins = *Inside(*component).GetPlugInsManager();
    ASSERT_EQ(plugins.GetSlotCount(), 3u);
    // The largest block is announced as 512 frames, which is the size processed below.
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 512, 48000.0};
    ASSERT_EQ(component->setupProcessing(setup), Steinberg::kResultOk);
    ASSERT_EQ(component->setActive(true), Steinberg::kResultOk);

    // A value that the editor follows in part 1.
    InstrumentParamDesc& demo =
        CSingleton<InstrumentParamDescArray>::GetInstance()->Get(JuceVeloranLib::OwnInstrumentIndex);
    std::optional<std::uint32_t> followed;
    // Takes the first continuous numeric parameter that the engine knows and that is sent to it.
    // These are the conditions for its value to come back from the engine.
    for (std::uint32_t k = 0; k < demo.mVstParamDescriptors.size() && !followed; ++k)
    {
        ParameterDescriptor& d = demo.mVstParamDescriptors[k];
        if (d.mEngineParamIndex >= 0 && d.mTransmittedToProcessor && d.mDefaultValue.IsFloat() &&
            d.mType == kParamTypeContinuous)
        {
            // Changes the shared description, which lasts for the rest of the process. The
            // scenario has a process of its own, so no other test sees it.
            d.mEngineListener = true;
            followed = k;
        }
    }
    ASSERT_TRUE(followed.has_value());
    PluginMessageLoop::GetInstance().RunLocked([&] {
        component->LoadSlotContent(1, JuceVeloranLib::OwnInstrumentIndex);
        EXPECT_EQ(component->GetSlotInstrumentId(1), JuceVeloranLib::OwnInstrumentIndex);
        EXPECT_EQ(Inside(*component).GetInternalParamCount(1), Inside(*component).GetInternalParamCount(0));
        // After the load the new engine waits in the pending entry, and the active one is
        // unchanged until the set is applied.
        ASSERT_NE(plugins.GetPendingPlugin(1), nullptr);
        EXPECT_TRUE(plugins.GetPendingPlugin(1)->HasEngine());
        // Kind 0 leaves the parameter sets alone but makes the pending engine the active one.
        component->ApplyAlternateSet(1, 0);
        // The same instrument again, engines not shared: nothing is reloaded.
        ParamInterface* first = &component->GetParamInterface(1000000u);
        component->LoadSlotContent(1, JuceVeloranLib::OwnInstrumentIndex);
        // The same object as before, and no engine in the pending entry: the second load built
        // nothing new.
        EXPECT_EQ(&component->GetParamInterface(1000000u), first);
        ASSERT_NE(plugins.GetPendingPlugin(1), nullptr);
        EXPECT_FALSE(plugins.GetPendingPlugin(1)->HasEngine());
    });
    // Changed behind the engine's back.
    const ParamId followedId = 1000000u + *followed;
    Recorder recorder;
    // Read in the same hold: the message thread's timer delivers the engine's
    // own value as soon as the hold ends.
    float behindTheEngine = -1.0f;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // The bindings are made before the value is changed below, so the engine keeps the value
        // it had and the parameter alone differs.
        EXPECT_TRUE(component->UpdateEngineBindings(1));
        Inside(*component).SetSlotGuiVisible(1, true);
        component->RegisterController(followedId, &recorder);
        auto& param = dynamic_cast<BaseParameter&>(component->GetParamInterface(followedId));
        // Picks a value at least 0.375 away from the current one, so the later difference can't be
        // due to rounding: 0.6 becomes 0.125, and 0.5 becomes 0.875.
        const ParamValue changed(param.GetValue().GetFloat() > 0.5f ? 0.125f : 0.875f);
        param.InitValue(changed);
        // Sets the parameter directly with the silent source instead of performing an edit, so the
        // engine isn't told about the new value.
        param.ApplyValue(changed, kChangeSourceSilent);
        behindTheEngine = component->GetParamValue(followedId);
    });
    // Values are read with the message thread held: its timers deliver the
    // engine's values meanwhile.
    const auto valueOf = [&](ParamId id) {
        float value = 0.0f;
        PluginMessageLoop::GetInstance().RunLocked([&] { value = component->GetParamValue(id); });
        return value;
    };
    PlugInsManager::Plugin* part1 = plugins.GetActivePlugin(1);
    ASSERT_NE(part1, nullptr);
    ASSERT_TRUE(part1->HasEngine());
    // Part 1's scope names part 1's own stream.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // The name lookup gives the id as used in slot 0, and it is then moved to slot 1.
        const ParamId scope = GetParamIdForSlot(*demo.GetParamIdFromName("Output Scope"), 1);
        const ParamValue& value = component->GetParamInterface(scope).GetValue();
        std::uint32_t stream = 0;
        // The size is checked before four bytes are copied out. Copying avoids reading a number
        // through a pointer that may not be aligned for it.
        ASSERT_GE(value.GetSize(), sizeof(stream));
        std::memcpy(&stream, value.GetData(), sizeof(stream));
        // A stream number belonging to slot 0 would make both parts' scopes show the same signal.
        EXPECT_EQ(stream, ProcessDataManager::FeedbackStreamId(1, 0));
    });
    EXPECT_EQ(part1->mId,
              CSingleton<ProcessorDescriptors>::GetInstance()->GetLibFullPath("Corvane DORER").mProcessorId);

    std::vector<float> left(512), right(512);
    float* channels[] = {left.data(), right.data()};
    Steinberg::Vst::AudioBusBuffers output{};
    output.numChannels = 2;
    output.channelBuffers32 = channels;
    HostEventList events;
    // The note is in the first block's events and the list is cleared after that block. Playing it
    // again each time would restart the note.
    events.AddNote(true, 60, 0.8f, 0);
    Steinberg::Vst::ProcessData data{};
    data.processMode = Steinberg::Vst::kRealtime;
    data.symbolicSampleSize = Steinberg::Vst::kSample32;
    data.numSamples = 512;
    data.numOutputs = 1;
    data.outputs = &output;
    data.inputEvents = &events;
    const std::uint64_t before = Inside(*component).GetProcessedBlocks();
    for (int block = 0; block < 8; ++block)
    {
        EXPECT_EQ(component->process(data), Steinberg::kResultOk);
        events.mEvents.clear();
    }
    EXPECT_EQ(Inside(*component).GetProcessedBlocks(), before + 8);
    double energy = 0.0;
    for (float sample : left)
    {
        EXPECT_TRUE(std::isfinite(sample));
        // The buffer holds the last of the eight blocks here, so the sum shows that the note is
        // still sounding after the others.
        energy += std::fabs(sample);
    }
    // The note sounds through the parts.
    EXPECT_GT(energy, 0.0);
    // The recorder is written on the message thread: read it in the hold.
    decltype(recorder.mSeen) seen;
    // The engine's values are delivered and the records copied in the same hold, so the vector
    // can't grow while it is being copied.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        component->DeliverEngineFeedback();
        seen = recorder.mSeen;
    });
    // The engine's value comes back as an engine edit.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().mId, followedId);
    EXPECT_EQ(seen.back().mSource, kEditOriginEngine);
    // The silent change has been overwritten: the parameter no longer reads the value it was given
    // behind the engine's back.
    EXPECT_NE(valueOf(followedId), behindTheEngine);
    PluginMessageLoop::GetInstance().RunLocked([&] { component->UnregisterController(followedId, &recorder); });

    EXPECT_EQ(component->setActive(false), Steinberg::kResultOk);
    EXPECT_EQ(component->terminate(), Steinberg::kResultOk);
    EXPECT_EQ(component->release(), 0u);
}

// Blocks on a thread of their own, as a host's audio thread plays them, with
// the notes the test asks for; the peak of each block's left channel.
class AudioThread
{
public:
    explicit AudioThread(BaseController& component) : mComponent(component)
    {
        // The thread is started in the constructor's body because the atomics it uses are declared
        // after mThread and are not yet initialised when mThread is.
        mThread = std::thread([this] { Run(); });
    }
    ~AudioThread() { Stop(); }
    // Can be called more than once: after the first join the thread is no longer joinable. A
    // scenario calls it before deactivating the component, and the destructor covers an early
    // return.
    void Stop()
    {
        mStop = true;
        if (mThread.joinable())
            mThread.join();
    }
    // Played at the start of the next block.
    void Press(std::int16_t key) { mPress = key; }
    // One key can wait at a time. A second call before the next block replaces the first, so
    // callers that lift two keys wait for blocks in between.
    void Lift(std::int16_t key) { mLift = key; }
    // Waits for `count` more blocks (at most 20 s).
    bool WaitBlocks(int count)
    {
        // Counts finished blocks. The first one counted may have started before the call, so a
        // caller that needs a block begun afterwards asks for more than one.
        const int target = mBlocks.load() + count;
        for (int i = 0; i < 20000 && mBlocks.load() < target; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return mBlocks.load() >= target;
    }
    float LastPeak() const { return mPeak.load(); }

private:
    void Run()
    {
        std::vector<float> left(256), right(256);
        float* channels[] = {left.data(), right.data()};
        Steinberg::Vst::AudioBusBuffers output{};
        output.numChannels = 2;
        output.channelBuffers32 = channels;
        while (!mStop.load())
        {
            HostEventList events;
            // Reading the key and resetting it to -1 is a single atomic step, so a press is played
            // once and one made meanwhile is not lost.
            if (const std::int16_t key = mPress.exchange(-1); key >= 0)
                events.AddNote(true, key, 0.8f, 0);
            if (const std::int16_t key = mLift.exchange(-1); key >= 0)
                events.AddNote(false, key, 0.0f, 0);
            Steinberg::Vst::ProcessData data{};
            data.processMode = Steinberg::Vst::kRealtime;
            data.symbolicSampleSize = Steinberg::Vst::kSample32;
            data.numSamples = 256;
            data.numOutputs = 1;
            data.outputs = &output;
            data.inputEvents = &events;
            mComponent.process(data);
            float peak = 0.0f;
            for (float sample : left)
                peak = std::max(peak, std::fabs(sample));
            // The peak is stored before the block counter goes up. Whoever sees the new count then
            // reads the peak of that block or of a later one.
            mPeak = peak;
            ++mBlocks;
            // A short rest between blocks. 256 frames at 48 kHz last about 5.3 ms, so blocks can
            // come faster than in real time.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    BaseController& mComponent;
    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::atomic<int> mBlocks{0};
    std::atomic<float> mPeak{0.0f};
    std::atomic<std::int16_t> mPress{-1};
    std::atomic<std::int16_t> mLift{-1};
};

// Polls `done`, at most 20 s.
bool WaitUntil(const std::function<bool()>& done)
{
    // The condition is checked without the message thread's lock, so it should read atomics or
    // state that needs no lock.
    for (int i = 0; i < 20000; ++i)
    {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Polls `done` with the message thread held, every 10 ms, at most 20 s.
bool WaitOnMessageThread(const std::function<bool()>& done)
{
    for (int i = 0; i < 2000; ++i)
    {
        bool answer = false;
        // The lock is held for the check alone and released during the sleep, so the message
        // thread's own timers can run between two tries.
        PluginMessageLoop::GetInstance().RunLocked([&] { answer = done(); });
        if (answer)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void RunEngineSwitchScenario()
{
    TempFolder folder("switch");
    WriteTwoPartContent(folder);
    if (::testing::Test::HasFatalFailure())
        return;
    // Slot 0's engine cache keeps one engine ready beside slot 0's own and
    // hands switches to the audio thread.
    folder.Write("Corvane DORER_actions.xml", "<rootnode><engine_cache max_count=\"4\" smooth_transition=\"1\">"
                                              "<instrument name=\"demoengine\" min_count=\"2\" max_count=\"3\"/>"
                                              "</engine_cache></rootnode>");
    const std::string engine = std::string(DEMOENGINE_DIR) + "/demoengine.so";
    BaseController* component = MakeComponentOver(folder);
    HostContext context;
    ASSERT_EQ(component->initialize(&context), Steinberg::kResultOk);
    // The engine cache comes from the actions file written above, which is why that file is
    // replaced before the component is created.
    ASSERT_NE(component->GetSlotRecord(0)->mEngineCache, nullptr);
    EXPECT_TRUE(Inside(*component).GetPlugInsManager()->mEnginesReady.load());
    // The minimum of 2 counts slot 0's own engine, so one more is kept ready in the cache.
    EXPECT_EQ(Inside(*Inside(*component).GetPlugInsManager()).GetCacheCount(), 1u);
    ASSERT_TRUE(CSingleton<ProcessorDescriptors>::GetInstance()->AddDescriptor(engine, "other", false));
    ASSERT_TRUE(component->InitProcessing());
    PlugInsManager& plugins = *Inside(*component).GetPlugInsManager();
    ASSERT_EQ(plugins.GetSlotCount(), 3u);
    EXPECT_EQ(Inside(plugins).GetCacheCount(), 1u);
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 256, 48000.0};
    ASSERT_EQ(component->setupProcessing(setup), Steinberg::kResultOk);
    // One processor id per slot, 0 for a slot without an engine. The demo engine's id is 84, as
    // the checks of the current processor show.
    const std::array<std::int32_t, 3> withPart1{84, 84, 0};
    const std::array<std::int32_t, 3> withoutPart1{84, 0, 0};

    // No block runs yet: part 1 takes the cached engine and switches at once.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // Counted before the load. The total has to stay the same, because the engine is taken
        // from the cache, which drops from 1 to 0, and no new one is created.
        const std::uint32_t engines = plugins.CountAllEngines();
        component->LoadSlotContent(1, JuceVeloranLib::OwnInstrumentIndex);
        EXPECT_TRUE(component->IsSlotActive(1)) << "a part that holds an instrument is active";
        EXPECT_EQ(Inside(plugins).GetCacheCount(), 0u);
        EXPECT_EQ(plugins.CountAllEngines(), engines);
        ASSERT_TRUE(plugins.GetPendingPlugin(1)->HasEngine());
        EXPECT_FALSE(component->IsProcessingActive());
        EXPECT_FALSE(component->CanSwitchPartEngines());
        // With no blocks running there is no audio thread to hand the switch to, so the entries
        // change places within the call.
        component->SwitchSlotInstruments(withPart1, JuceVeloranLib::kMainTable);
        EXPECT_TRUE(plugins.GetActivePlugin(1)->HasEngine());
        EXPECT_FALSE(plugins.GetPendingPlugin(1)->HasEngine());
        EXPECT_EQ(Inside(*component).GetSlotSwitch(1).mCurrentProcessorId, 84);
        // The end of the load does not swap the entries back.
        component->ApplyAlternateSet(1, 0);
        // Applying the set would normally bring the pending engine in. The switch has already done
        // that, and a second exchange would put the empty entry back.
        EXPECT_TRUE(plugins.GetActivePlugin(1)->HasEngine());
        // The bindings are renewed under the part's processing lock, which keeps the audio side
        // out of the part meanwhile.
        component->LockSlotProcessing(true, 1);
        EXPECT_TRUE(component->UpdateEngineBindings(1));
        component->ReleaseSlotProcessing(false, 1);
    });

    ASSERT_EQ(component->setActive(true), Steinberg::kResultOk);
    // From here on blocks run all the time. Component state is read through atomics or under the
    // message lock.
    AudioThread audio(*component);
    ASSERT_TRUE(audio.WaitBlocks(8));
    EXPECT_TRUE(component->IsProcessingActive());
    EXPECT_TRUE(component->CanSwitchPartEngines());
    audio.Press(60);
    ASSERT_TRUE(WaitUntil([&] { return audio.LastPeak() > 0.0f; }));

    // A pause fades part 0 out on the audio thread; it stays silent until
    // the request is cleared.
    component->PauseSlotProcessing(0);
    // A fade state of 2 means that the audio thread has finished fading the part out. The request
    // itself returns earlier.
    ASSERT_TRUE(WaitUntil([&] { return Inside(*component).GetSlotSwitch(0).mFadeState.load() == 2; }));
    // Waits for three more blocks, so that the peak read next belongs to a block started after the
    // fade had ended.
    ASSERT_TRUE(audio.WaitBlocks(3));
    EXPECT_EQ(audio.LastPeak(), 0.0f);
    component->ClearPauseRequest(0);
    // The held note may have faded meanwhile: a new one sounds.
    audio.Press(62);
    // Sound returning shows that clearing the request is enough to let the part play again.
    EXPECT_TRUE(WaitUntil([&] { return audio.LastPeak() > 0.0f; }));

    // Part 1 emptied while blocks run, no note held: the audio thread takes
    // the switch, the next note starts it, the previous engine is played out
    // and goes back to the cache.
    audio.Lift(60);
    // The two keys are lifted one after the other with blocks in between, because a second lift
    // right away would replace the first and leave a note held.
    ASSERT_TRUE(audio.WaitBlocks(2));
    audio.Lift(62);
    ASSERT_TRUE(audio.WaitBlocks(2));
    PluginMessageLoop::GetInstance().RunLocked([&] {
        component->LoadSlotContent(1, 0);
        EXPECT_FALSE(component->IsSlotActive(1)) << "an emptied part is inactive";
        component->SwitchSlotInstruments(withoutPart1, JuceVeloranLib::kMainTable);
    });
    // A switch state of 1 is a request that the audio thread has not yet taken. The bindings below
    // must wait until it has left that state.
    EXPECT_TRUE(WaitUntil([&] { return Inside(*component).GetSlotSwitch(1).mSwitchState.load() != 1; }));
    // The end of the load, under the part's lock (which also lets the
    // mixer take the part's new entry again).
    PluginMessageLoop::GetInstance().RunLocked([&] {
        component->LockSlotProcessing(true, 1);
        component->ApplyAlternateSet(1, 0);
        EXPECT_TRUE(component->UpdateEngineBindings(1));
        component->ReleaseSlotProcessing(false, 1);
    });
    audio.Press(67);
    EXPECT_TRUE(WaitOnMessageThread([&] {
        // Finishing a switch is the message thread's part of the work. It can take several tries,
        // since the previous engine has to be played out before it returns to the cache.
        component->CompleteSlotSwitches();
        return Inside(*component).GetSlotSwitch(1).mSwitchState.load() == 0 && Inside(plugins).GetCacheCount() == 1u;
    }));
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // Both entries of the emptied part are now without an engine: the old one is back in the
        // cache and not left in the pending entry.
        EXPECT_FALSE(plugins.GetActivePlugin(1)->HasEngine());
        EXPECT_FALSE(plugins.GetPendingPlugin(1)->HasEngine());
        EXPECT_EQ(Inside(*component).GetSlotSwitch(1).mCurrentProcessorId, 0);
        EXPECT_EQ(Inside(*component).GetSlotSwitch(1).mPreviousProcessorId, 84);
    });
    audio.Lift(67);
    // Press and lift are held separately, so both can reach the same block. Slot 0 still plays
    // after part 1 has been emptied.
    audio.Press(69);
    EXPECT_TRUE(WaitUntil([&] { return audio.LastPeak() > 0.0f; }));
    audio.Lift(69);
    // The audio thread is stopped before the component is deactivated, so no block is processed
    // during the shutdown.
    audio.Stop();

    ASSERT_EQ(component->setActive(false), Steinberg::kResultOk);
    EXPECT_FALSE(component->IsProcessingActive());
    EXPECT_EQ(component->terminate(), Steinberg::kResultOk);
    EXPECT_EQ(component->release(), 0u);
}

// Re-binds the engine the way a host state's application does.
class BindingComponent : public BaseController
{
public:
    // The flag is held for the length of this call, so the bindings are updated as they would be
    // in the middle of applying a state.
    bool BindWhileAStateIsApplied(std::uint32_t slot)
    {
        ComponentInternals::FlagScope loading(mPresetLoading);
        return UpdateEngineBindings(slot);
    }
};

// The binding sends what a host state keeps while one is applied, and what
// a preset keeps otherwise.
void RunBindingBitScenario()
{
    TempFolder folder("binding");
    WriteTwoPartContent(folder);
    if (::testing::Test::HasFatalFailure())
        return;
    CSingleton<Resources>::GetInstance()->SetResourcesFolder(folder.Path());
    CSingleton<ProcessorDescriptors>::DestroyInstance();
    auto* component = new BindingComponent();
    Inside(*component).SetInstrumentFileName("Corvane DORER");
    component->FindInstrumentFiles();
    HostContext context;
    ASSERT_EQ(component->initialize(&context), Steinberg::kResultOk);
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 256, 48000.0};
    ASSERT_EQ(component->setupProcessing(setup), Steinberg::kResultOk);
    PlugInsManager::Plugin* engine = Inside(*component).GetPlugInsManager()->GetActivePlugin(0);
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(engine->HasEngine());

    // Two engine parameters of slot 0: one kept only in a host's state, one
    // only in presets.
    InstrumentParamDesc& demo =
        CSingleton<InstrumentParamDescArray>::GetInstance()->Get(JuceVeloranLib::OwnInstrumentIndex);
    std::vector<std::uint32_t> picked;
    // Parameters with a flag that changes how they are treated during a load are left out, so that
    // the two saving flags alone decide what gets sent.
    for (std::uint32_t k = 0; k < demo.mVstParamDescriptors.size() && picked.size() < 2; ++k)
    {
        const ParameterDescriptor& d = demo.mVstParamDescriptors[k];
        if (d.mEngineParamIndex >= 0 && d.mTransmittedToProcessor && d.mDefaultValue.IsFloat() &&
            d.mType == kParamTypeContinuous && (d.mFlags & (kParamFlagIgnoreOnLoad | kParamFlagOptimizeLoad)) == 0)
            picked.push_back(k);
    }
    // Both parameters are needed, because one has to be sent in exactly the case where the other
    // is not.
    ASSERT_EQ(picked.size(), 2u);
    const std::uint32_t stateOnly = picked[0];
    const std::uint32_t presetOnly = picked[1];
    const std::uint32_t keep = kParamFlagSavedInState | kParamFlagSavedInPreset;
    // Clears both saving flags and sets one of them again. The parameter's other flags are kept.
    demo.mVstParamDescriptors[stateOnly].mFlags =
        (demo.mVstParamDescriptors[stateOnly].mFlags & ~keep) | kParamFlagSavedInState;
    demo.mVstParamDescriptors[presetOnly].mFlags =
        (demo.mVstParamDescriptors[presetOnly].mFlags & ~keep) | kParamFlagSavedInPreset;

    const auto engineValue = [&](std::uint32_t k) {
        // Asks the engine itself and not the component's parameter, which already holds the new
        // value. The start value is outside the parameter range, so a failed read stands out.
        float value = -1.0f;
        EXPECT_TRUE(engine->mHandler->GetParameter(
            static_cast<std::uint32_t>(demo.mVstParamDescriptors[k].mEngineParamIndex), value));
        return value;
    };
    // Both values changed behind the engine's back, then bound.
    const auto changeAndBind = [&](bool whileAStateIsApplied) {
        // Returns what the engine held before the change. Changing and binding happen in one hold,
        // so no timer can bring the engine's old value back to the parameters in between.
        std::map<std::uint32_t, float> before;
        PluginMessageLoop::GetInstance().RunLocked([&] {
            for (const std::uint32_t k : {stateOnly, presetOnly})
            {
                before[k] = engineValue(k);
                auto& param = dynamic_cast<BaseParameter&>(component->GetParamInterface(k));
                // The new value lies on the other side of the middle, so the second case again
                // gives both parameters a different value: 0.875 from the first case becomes
                // 0.125.
                const ParamValue changed(param.GetValue().GetFloat() > 0.5f ? 0.125f : 0.875f);
                param.InitValue(changed);
                param.ApplyValue(changed, kChangeSourceSilent);
            }
            EXPECT_TRUE(whileAStateIsApplied ? component->BindWhileAStateIsApplied(0)
                                             : component->UpdateEngineBindings(0));
        });
        return before;
    };
    const struct
    {
        const char* mName;
        bool mWhileAStateIsApplied;
        bool mStateOnlySent;
        bool mPresetOnlySent;
    } cases[] = {
        {"a host state is applied", true, true, false},
        {"no state is applied", false, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        const std::map<std::uint32_t, float> before = changeAndBind(c.mWhileAStateIsApplied);
        PluginMessageLoop::GetInstance().RunLocked([&] {
            // The engine's value differs from the earlier one exactly when the binding sent it.
            // With a state applied, the state-only parameter changes and the preset-only one
            // stays; otherwise it is the other way round.
            EXPECT_EQ(engineValue(stateOnly) != before.at(stateOnly), c.mStateOnlySent);
            EXPECT_EQ(engineValue(presetOnly) != before.at(presetOnly), c.mPresetOnlySent);
        });
    }

    EXPECT_EQ(component->terminate(), Steinberg::kResultOk);
    EXPECT_EQ(component->release(), 0u);
}

// Runs a scenario in a process of its own, which passes when the scenario does.
void ExpectScenarioPasses(void (*scenario)())
{
    // In this style the child starts the test program again and runs up to this point, so it does
    // not inherit a copy of the parent's threads and locks.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child turns recorded failures into exit code 1, which fails the parent's expectation.
    // The scenario has returned before the exit, so its local folders are already removed by then.
    EXPECT_EXIT(
        {
            scenario();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
} // namespace

// The instrument is loaded into part 1 beside the one in slot 0, and a note has to sound through
// it. A failed check in the child shows up here as a wrong exit code, with the details in the
// child's output.
TEST(SlotEngine, SecondPartLoadsItsInstrumentAndRuns)
{
    ExpectScenarioPasses(&RunSecondPartScenario);
}

TEST(SlotEngine, AMissingEngineLeavesTheMixerAndPlaysSilence)
{
    ExpectScenarioPasses(&RunMissingEngineScenario);
}

TEST(SlotEngine, TheBindingSendsWhatAnAppliedStateOrAPresetKeeps)
{
    ExpectScenarioPasses(&RunBindingBitScenario);
}

TEST(SlotEngine, SwitchesGoThroughTheAudioThreadAndTheEngineCache)
{
    ExpectScenarioPasses(&RunEngineSwitchScenario);
}
} // namespace Veloran::WrapperLib
