/*
 * Drives a VST3 component with MIDI controllers and checks which parameters move, what the host
 * reads back and which calls are refused. Most tests share a fixture that builds a small synthetic
 * instrument with 2080 helper parameters, one per channel and controller. Controllers arrive on
 * two routes: a host call that sets a helper's normalized value, or an audio block whose changes
 * are queued and applied when the message thread drains them. A drain also publishes the settings
 * and helper ids that other threads use, so tests of those threads drain once first. The last two
 * tests load an instrument description from a resources folder instead of building one.
 */
#include "basictools/Log.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Midi/MidiConfigManager.h"
#include "juceveloranlib/src/Midi/tests/Inside.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/UndoSystem.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/IMidiPlaylistSelection.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/testing/HostProcessData.h"
#include "wrapperlib/src/VST3/tests/FakeComponent.h"
#include "wrapperlib/src/VST3/tests/Inside.h"
#include "wrapperlib/src/VST3/tests/LockedLog.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Testing::InstrumentDescBuilder;
// Doubles as the "no target" mark in the case tables and as the value expected from the component
// when no parameter is selected for learning or a mapping leads nowhere.
constexpr ParamId kNoId = 0xFFFFFFFFu;
// Parameter ids here are positions in the descriptor list, so the first helper follows 5
// continuous parameters, 16 program changes and 2 more: 5 + 16 + 2 = 23. SetUp asserts this count
// before it adds the helpers; a parameter added ahead of them must change this number too.
constexpr std::uint32_t kFirstHelper = 23;

// Playlist source whose answers the tests set through the public fields and whose notifications it
// stores for checking. It does no range checks for song or preset numbers, so a refused message
// shows as an unchanged field.
class FakePlaylists final : public IMidiPlaylistSelection
{
public:
    std::size_t GetPlaylistCount() const override { return mNames.size(); }
    // at() throws on an index past the list, so a component that asked for a name without checking
    // the playlist count first would not pass silently.
    std::string GetPlaylistName(std::size_t index) const override { return mNames.at(index); }
    void NotifyPlaylistSet(const std::string& name) override { mCurrent = name; }
    std::size_t GetSongCount() const override { return mSongs; }
    void SetMidiSongIndex(std::int32_t index) override { mSongIndex = index; }
    std::size_t GetRowCount() const override { return mRows; }
    void LoadPresetOfMidiSong(std::int32_t preset) override { mLoaded.push_back(preset); }

    std::vector<std::string> mNames;
    std::string mCurrent;
    std::size_t mSongs = 0;
    // Starts at 7, a value the component has no reason to write in these tests, so an untouched
    // index can be told from the -1 that choosing a playlist writes and from a real song number.
    std::int32_t mSongIndex = 7;
    std::size_t mRows = 0;
    // Grows over a whole test, so later checks compare the full list or count the loads since an
    // earlier point.
    std::vector<std::int32_t> mLoaded;
};

// Exists so that a preset manager has a browser controller at all. Its answers do not matter to
// the tests, since the expected loads are recorded by the playlists; what they check is the
// difference between having one and having none.
class FakeBrowser final : public JuceVeloranLib::IPresetBrowserController
{
public:
    bool LoadPresetFromPath(bool, std::int32_t, const std::string&, std::int32_t) override { return false; }
    std::string GetPresetFilePath(const JuceVeloranLib::PresetDataId&, bool) override { return {}; }
};

// The component with test playlists.
class MidiComponent final : public BaseController
{
public:
    // Hands out the component itself as the configuration manager, so edits made through this
    // reference act directly on the component under test.
    JuceVeloranLib::MidiConfigManager& Midi() { return *this; }
    IMidiPlaylistSelection* GetMidiPlaylistSelection() override { return &mPlaylists; }
    // Hosted: the manager reads the component's preset-loading mark.
    void UsePresetManager(bool withBrowser, bool hosted = false)
    {
        // Replaces any manager installed before, along with its browser. A test can therefore call
        // this with true and later with false to see the same message first accepted and then
        // refused.
        mPresetManager = std::make_unique<PresetManager>(hosted ? this : nullptr, nullptr);
        if (withBrowser)
            mPresetManager->SetPresetBrowserController(std::make_unique<FakeBrowser>());
    }
    // Tests that install a manager end with this, so the manager is gone before TearDown releases
    // the component that a hosted one points back to.
    void DropPresetManager() { mPresetManager.reset(); }

    FakePlaylists mPlaylists;
};

// Keeps the origin and value of every notification in arrival order. The tests use the order as
// well as the count, because one controller move can notify twice with different origins.
class Recorder final : public IParamListener
{
public:
    void ParamChangedNotification(ParamId, const ParamValue& value, ChangeSource source) override
    {
        // Data values have no float to record, so they are stored as -2, which lies outside 0..1
        // and also differs from the -1 that a helper can hold.
        mSeen.emplace_back(source, value.IsFloat() ? value.GetFloat() : -2.0f);
    }
    std::vector<std::pair<ChangeSource, float>> mSeen;
};

// Seventeen items: "All" at index 0, then "1" to "16". An item's index is thus one more than the
// zero-based channel it selects: item 3 reads "3" and lets channel 2 through.
std::vector<std::string> ChannelItems()
{
    std::vector<std::string> items{"All"};
    for (int i = 1; i <= 16; ++i)
        items.push_back(std::to_string(i));
    return items;
}

// Host-visible: 0 Cutoff (instrument controller 1), 1 Volume, 2
// OnlySlot2_Cutoff, 3 and 4 MPE slide targets, 5..20 program changes, 21
// Browse Preset, 22 Level, then the 2080 helpers.
class MidiControllerTest : public ::testing::Test
{
protected:
    // Builds the instrument first, then the component on it, then the two configurations. The
    // order of the Add calls fixes the parameter ids, so moving one line shifts every id after it.
    // Tests that need a clean component call TearDown and SetUp again; ids looked up earlier stay
    // valid then, because the same calls give the same positions.
    void SetUp() override
    {
        mInstrument = InstrumentDescBuilder::CreateInstrument();
        InstrumentParamDesc& desc = InstrumentDescBuilder::Get(mInstrument);
        InstrumentDescBuilder builder(desc);
        builder.AddContinuous("Cutoff", 0.5f);
        builder.AddContinuous("Volume", 0.5f);
        builder.AddContinuous("OnlySlot2_Cutoff", 0.5f);
        builder.AddContinuous("MpeSlideMaster", 0.0f);
        builder.AddContinuous("MpeSlideCh3", 0.0f);
        // Takes ids 5 to 20, so the program change of channel 3 is id 8. The flag marks these
        // parameters as program changes for the host.
        for (int channel = 0; channel < 16; ++channel)
            builder.AddContinuous("VST_ProgramChange_" + std::to_string(channel), 0.0f).mVstFlags |=
                Steinberg::Vst::ParameterInfo::kIsProgramChange;
        builder.AddContinuous("Browse Preset", 0.0f);
        builder.AddContinuous("Level", 0.5f);
        // Stops the setup if the list above no longer matches the constant, before the helpers are
        // laid out from a wrong start.
        ASSERT_EQ(desc.mVstParamDescriptors.size(), kFirstHelper);
        // 2080 is 16 channels times 130 controllers. VST3 numbers the controllers 0 to 127 as
        // ordinary MIDI, followed by aftertouch as 128 and pitch bend as 129.
        for (std::uint32_t i = 0; i < 2080; ++i)
            builder.AddContinuous("MIDI_CC_" + std::to_string(i), 0.0f);
        desc.mFirstMIDIHelper = kFirstHelper;
        builder.AddDiscrete("MIDI Channel", ChannelItems(), 0.0f, true);
        builder.AddContinuous("MIDI Assign", 0.0f, true);
        builder.AddContinuous("CurrentParamIdSelectedForMidiCCAssignment", -1.0f, true);
        builder.AddContinuous("MPE_Enabled", 0.0f, true);
        builder.AddContinuous("MPE_GlobalChannel", 0.0f, true);
        builder.AddContinuous("MPE_NoteChannelsNb", 1.0f, true);
        // Aims at the middle of step 74 out of 120 rather than at its edge, so that rounding in
        // the conversion back to a controller number cannot land on 73 or 75. The MPE test uses
        // the same half step for controller 20.
        builder.AddContinuous("MPE_SlideCC", 74.5f / 120.0f, true);
        builder.AddDiscrete("Slot1_MidiChannel", ChannelItems(), 0.0f, true);
        builder.AddDiscrete("Slot2_MidiChannel", ChannelItems(), 0.0f, true);
        // A data parameter of six bytes; a later test checks that a refused controller move leaves
        // this size alone.
        builder.AddData("Blob", {1, 2, 3, 4, 5, 6}, true);
        // Controller 1 belongs to the instrument itself: on bus 0 it leads to Cutoff instead of
        // its helper.
        desc.SetMidiControllerParam("Cutoff", 1);
        // Channel -1 names the target of the MPE master channel, while the next line sets one for
        // channel 3. No other channel gets a target, which lets the MPE test see the fallback to a
        // helper.
        desc.SetChannelControllerParam("MpeSlideMaster", -1, 74);
        desc.SetChannelControllerParam("MpeSlideCh3", 3, 74);

        // The new component starts with one reference, held by the fixture and given back in
        // TearDown.
        mComponent = new MidiComponent();
        // The slot must know its instrument before its parameters are created, since they are
        // built from that instrument's description.
        Inside(*mComponent).SetSlotInstrumentId(0, mInstrument);
        ASSERT_TRUE(mComponent->CreateSlotParameters(0));
        JuceVeloranLib::MidiConfigManager& midi = mComponent->Midi();
        // Each configuration is added before it is made current, first the user's and then the
        // controller's. User() and Surface() dereference the current ones without a check, so
        // every test relies on both selections having succeeded.
        midi.AddUserConfig("Mine");
        ASSERT_TRUE(midi.SetCurrentMIDIConfig("Mine"));
        Veloran::Inside(midi).AddControllerConfig("Surface");
        ASSERT_TRUE(midi.SetCurrentControllerMIDIConfig("Surface"));
    }
    void TearDown() override
    {
        // Undoes CreateSlotParameters before the last reference goes. The expected count of 0 on
        // release also proves that the test left no extra reference behind, for example one from
        // queryInterface.
        mComponent->ReleaseSlotParameters(0);
        EXPECT_EQ(mComponent->release(), 0u);
    }

    ParamId Id(const std::string& name) const
    {
        return InstrumentDescBuilder(InstrumentDescBuilder::Get(mInstrument)).IdOf(name);
    }
    // Helpers lie channel by channel, 130 in a row. Helper(2, 7) is 23 + 2 * 130 + 7 = 290, and
    // the last one, Helper(15, 129), is 23 + 1950 + 129 = 2102.
    static ParamId Helper(int channel, int controller)
    {
        return kFirstHelper + static_cast<ParamId>(channel * 130 + controller);
    }
    // Sets a list parameter to one item (of 17).
    void SetItem(const std::string& name, int item) { Edit(Id(name), (static_cast<float>(item) + 0.5f) / 17.0f); }
    // Changes a parameter from inside the plug-in, not as the host, and fails the test if the edit
    // is refused. The edit has been made when this returns, so the next line can read the value.
    void Edit(ParamId id, float value)
    {
        PluginMessageLoop::GetInstance().RunLocked(
            [&] { EXPECT_TRUE(mComponent->performEdit(kChangeSourceInternal, id, ParamValue(value))); });
    }
    // A host move on the message thread.
    Steinberg::tresult Host(ParamId id, double value)
    {
        // Starts as a failure, so a call that never ran cannot pass for an accepted one.
        Steinberg::tresult result = kResultFalse;
        PluginMessageLoop::GetInstance().RunLocked([&] { result = mComponent->setParamNormalized(id, value); });
        return result;
    }
    // Sends a 7-bit MIDI value the way a VST3 host does, as a fraction of 127: byte 64 becomes
    // about 0.503937. Moves that are not a whole byte go through Host() directly.
    Steinberg::tresult Cc(int channel, int controller, int byte)
    {
        return Host(Helper(channel, controller), static_cast<double>(byte) / 127.0);
    }
    // Reads the value the plug-in holds. It can be -1 for a helper without a value, where
    // getParamNormalized would give the host 0, so tests about that state must use this one.
    float Value(ParamId id) { return mComponent->GetParamValue(id); }
    // The host asks on its main thread, the message thread.
    Steinberg::tresult Map(Steinberg::int32 bus, Steinberg::int16 channel, Steinberg::int16 controller,
                           Steinberg::Vst::ParamID& id)
    {
        Steinberg::tresult result = kResultFalse;
        PluginMessageLoop::GetInstance().RunLocked(
            [&] { result = mComponent->getMidiControllerAssignment(bus, channel, controller, id); });
        return result;
    }
    // The reference belongs to the current component. After a TearDown and SetUp inside a loop it
    // must be fetched again, as the tests do.
    JuceVeloranLib::MidiAssignmentConfig& User() { return *mComponent->Midi().GetCurrentConfig(); }
    JuceVeloranLib::MidiAssignmentConfig& Surface() { return *mComponent->Midi().GetCurrentControllerConfig(); }

    MidiComponent* mComponent = nullptr;
    // Each SetUp creates a new instrument, so this id changes between the rounds of a loop
    // although the parameter ids inside it do not.
    std::uint32_t mInstrument = 0;
};
} // namespace

TEST_F(MidiControllerTest, TheComponentAnswersTheMidiMappingInterface)
{
    Steinberg::Vst::IMidiMapping* mapping = nullptr;
    ASSERT_EQ(mComponent->queryInterface(Steinberg::Vst::IMidiMapping::iid, reinterpret_cast<void**>(&mapping)),
              kResultOk);
    ASSERT_NE(mapping, nullptr);
    Steinberg::Vst::ParamID id = 0;
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, 7, id), kResultOk);
    EXPECT_EQ(id, Helper(0, 7));
    // queryInterface added a reference; without this release the count in TearDown would not reach
    // 0.
    mapping->release();
}

TEST_F(MidiControllerTest, ControllersMapToHelpersThroughTheChannelFilter)
{
    // One row per question to the mapping. The rows cover both ends of the ranges (channel 15 with
    // controller 129 is id 2102, channel 16 and controller 130 are refused) and the meeting of
    // filter, bus and the instrument's own controller. The filter applies on bus 1 as well, while
    // the instrument's controller 1 replaces the helper on bus 0 only.
    const struct
    {
        int mFilterItem;
        Steinberg::int32 mBus;
        Steinberg::int16 mChannel;
        Steinberg::int16 mController;
        Steinberg::tresult mResult;
        ParamId mId;
    } cases[] = {
        {0, 0, 0, 7, kResultOk, Helper(0, 7)},
        {0, 0, 15, 129, kResultOk, kFirstHelper + 2079},
        {0, 0, 0, 128, kResultOk, Helper(0, 128)},
        {0, 0, 0, 130, kResultFalse, 0},
        {0, 0, 16, 0, kResultFalse, 0},
        {0, 0, -1, 0, kResultFalse, 0},
        {0, 0, 0, -1, kResultFalse, 0},
        {0, 1, 2, 7, kResultOk, Helper(2, 7)},
        // The instrument's own controller, on bus 0 only.
        {0, 0, 9, 1, kResultOk, 0},
        {0, 1, 9, 1, kResultOk, Helper(9, 1)},
        // Item 3: channel 2 only.
        {3, 0, 5, 7, kResultFalse, 0},
        {3, 0, 2, 7, kResultOk, Helper(2, 7)},
        {3, 0, 2, 1, kResultOk, 0},
        {3, 1, 5, 1, kResultFalse, 0},
    };
    for (const auto& c : cases)
    {
        // Item 3 is sent as 3.5 / 17, about 0.206, the middle of that item's share of the range.
        // The assertion below confirms that the component reads it back as item 3, which is the
        // item index and not the channel.
        SetItem("MIDI Channel", c.mFilterItem);
        ASSERT_EQ(mComponent->GetMidiChannelFilterIndex(), static_cast<std::uint32_t>(c.mFilterItem));
        // Preset to a number that is no valid id here, so an answer that reports success without
        // writing the id is caught.
        Steinberg::Vst::ParamID id = 12345;
        EXPECT_EQ(Map(c.mBus, c.mChannel, c.mController, id), c.mResult) << c.mChannel << " " << c.mController;
        if (c.mResult == kResultOk)
        {
            EXPECT_EQ(id, c.mId) << c.mChannel << " " << c.mController;
        }
    }
}

TEST_F(MidiControllerTest, PartsOnDifferentChannelsGetThePartOnlyVariant)
{
    // Slot 1 listens to channel 2, slot 2 to channel 4.
    SetItem("Slot1_MidiChannel", 3);
    // Channel 4 reaches slot 2 alone, so controller 1 goes to OnlySlot2_Cutoff, id 2. Channel 0
    // reaches neither slot by its own setting and gets the common Cutoff, id 0. Channel 2 reaches
    // slot 1 alone, and as the instrument has no such variant for slot 1 the answer is still a
    // success but carries no usable id.
    SetItem("Slot2_MidiChannel", 5);
    const struct
    {
        Steinberg::int16 mChannel;
        ParamId mId;
    } cases[] = {{4, 2u}, {0, 0u}, {2, kNoId}};
    for (const auto& c : cases)
    {
        Steinberg::Vst::ParamID id = 12345;
        EXPECT_EQ(Map(0, c.mChannel, 1, id), kResultOk);
        EXPECT_EQ(id, c.mId) << c.mChannel;
    }
}

TEST_F(MidiControllerTest, OtherThreadsAskWithThePublishedSettings)
{
    // The edit changes the setting for the message thread at once, but a question from another
    // thread is answered from the published copy. That is why the first question for channel 5
    // still succeeds with channel 2 selected.
    SetItem("MIDI Channel", 3);
    Steinberg::tresult result = kResultOk;
    Steinberg::Vst::ParamID id = 0;
    auto ask = [&](Steinberg::int16 channel) {
        // Each question runs on a thread of its own. The join orders its writes to result and id
        // before the reads here, so the captured variables need no lock.
        std::thread host([&] { result = mComponent->getMidiControllerAssignment(0, channel, 7, id); });
        host.join();
        return result;
    };
    // Nothing published yet: every channel.
    EXPECT_EQ(ask(5), kResultOk);
    PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->DrainMidiControllerChanges(); });
    // The drain had no controller to apply; it published the filter, and now channel 5 is refused
    // and channel 2 is mapped to 290.
    EXPECT_EQ(ask(5), kResultFalse);
    EXPECT_EQ(ask(2), kResultOk);
    EXPECT_EQ(id, Helper(2, 7));
}

// A host thread asks for the mapping while the message thread moves the
// channel filter: run under ThreadSanitizer.
TEST_F(MidiControllerTest, MappingAskedWhileTheMessageThreadEdits)
{
    // Tells the asking thread to stop. It is atomic because both threads use it at the same time.
    std::atomic<bool> done{false};
    std::thread host([&] {
        while (!done.load())
        {
            Steinberg::Vst::ParamID id = 0;
            const Steinberg::tresult result = mComponent->getMidiControllerAssignment(0, 2, 7, id);
            // Either answer is right at any moment, since the filter keeps moving. What must hold
            // is that an accepted question gives the one correct id and never a mix of two states.
            if (result == kResultOk)
            {
                EXPECT_EQ(id, Helper(2, 7));
            }
        }
    });
    for (int i = 0; i < 300; ++i)
    {
        // Runs through items 0 to 4. Items 0 and 3 let channel 2 through and the others refuse it,
        // so the answer keeps flipping during the run.
        SetItem("MIDI Channel", i % 5);
        PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->DrainMidiControllerChanges(); });
    }
    done = true;
    // The thread must have ended before TearDown releases the component it is asking.
    host.join();
}

TEST_F(MidiControllerTest, MpeZoneAndSlideController)
{
    Edit(Id("MPE_Enabled"), 1.0f);
    // The channel filter does not apply with MPE on.
    SetItem("MIDI Channel", 3);
    const ParamId master = Id("MpeSlideMaster");
    const ParamId ch3 = Id("MpeSlideCh3");
    struct Case
    {
        Steinberg::int16 mChannel;
        Steinberg::int16 mController;
        Steinberg::tresult mResult;
        ParamId mId;
    };
    // The zone starts with master channel 0 and all 15 other channels as note channels. Channel 3
    // has its own slide target and channel 0 the master's; channel 5 has none and falls back to
    // its helper, 23 + 650 + 74 = 747. The filter set above would have refused all three channels.
    const Case slide74[] = {{3, 74, kResultOk, ch3}, {0, 74, kResultOk, master}, {5, 74, kResultOk, Helper(5, 74)}};
    for (const auto& c : slide74)
    {
        Steinberg::Vst::ParamID id = 12345;
        EXPECT_EQ(Map(0, c.mChannel, c.mController, id), c.mResult);
        EXPECT_EQ(id, c.mId) << c.mChannel;
    }
    // Slide on controller 20 and three note channels above master channel 0.
    Edit(Id("MPE_SlideCC"), 20.5f / 120.0f);
    // Counts run from 1 to 15, so 2.5 / 15 is the middle of the third step and gives three note
    // channels: 1, 2 and 3.
    Edit(Id("MPE_NoteChannelsNb"), 2.5f / 15.0f);
    // The slide targets follow the new controller number. Controller 74 on channel 3 is then an
    // ordinary one with helper 23 + 390 + 74 = 487, and channel 4 lies outside the zone and is
    // refused.
    const Case slide20[] = {{3, 20, kResultOk, ch3},
                            {0, 20, kResultOk, master},
                            {3, 74, kResultOk, Helper(3, 74)},
                            {4, 20, kResultFalse, 0}};
    for (const auto& c : slide20)
    {
        Steinberg::Vst::ParamID id = 12345;
        EXPECT_EQ(Map(0, c.mChannel, c.mController, id), c.mResult);
        if (c.mResult == kResultOk)
        {
            EXPECT_EQ(id, c.mId) << c.mChannel << " " << c.mController;
        }
    }
    // Master channel 15: note channels 12 to 14.
    Edit(Id("MPE_GlobalChannel"), 1.0f);
    // With the master at the top the zone grows downwards: three note channels below 15 are 12, 13
    // and 14. Channel 11 is thus the first one outside, and channel 15 itself gets the master's
    // target.
    Steinberg::Vst::ParamID id = 0;
    EXPECT_EQ(Map(0, 11, 20, id), kResultFalse);
    EXPECT_EQ(Map(0, 15, 20, id), kResultOk);
    EXPECT_EQ(id, master);
}

// Plays whole controller sequences and checks the result of the last byte, the value and the
// notifications. Controllers 101 and 100 carry the high and low 7 bits of an RPN number, 99 and 98
// those of an NRPN, and 6 and 38 those of the value. A number or value is high * 128 + low: bytes
// 1 and 2 name NRPN 130, and data bytes 64 and 0 give 8192 of 16383.
TEST_F(MidiControllerTest, RpnAndNrpnSequences)
{
    const ParamId volume = Id("Volume");
    const ParamId level = Id("Level");
    const ParamId cutoff = Id("Cutoff");
    const ParamId ranged = Id("OnlySlot2_Cutoff");
    const ParamId reversed = Id("MpeSlideMaster");
    Surface().AssignRPN(7, 0, static_cast<std::int32_t>(volume), false, false);
    Surface().AssignRPN(130, 0, static_cast<std::int32_t>(level), false, true);
    Surface().AssignRPN(7, 1, static_cast<std::int32_t>(cutoff), false, false);
    struct Step
    {
        int mChannel;
        int mController;
        int mByte;
    };
    // The expected result is that of the last step only. It is a success when that byte is merely
    // stored, as in the rows with a channel change or a late number, and a failure when it
    // completes a sequence whose number has no assignment. The row for channel 1 sends the low
    // data byte first, so the two data bytes may come in either order.
    const struct
    {
        const char* mName;
        std::vector<Step> mSteps;
        Steinberg::tresult mLastResult;
        ParamId mTarget;
        float mExpected;
    } cases[] = {
        {"complete RPN", {{0, 101, 0}, {0, 100, 7}, {0, 6, 64}, {0, 38, 0}}, kResultOk, volume, 8192.0f / 16383.0f},
        {"NRPN", {{0, 99, 1}, {0, 98, 2}, {0, 6, 127}, {0, 38, 127}}, kResultOk, level, 1.0f},
        {"RPN 7 on channel 1", {{1, 101, 0}, {1, 100, 7}, {1, 38, 1}, {1, 6, 0}}, kResultOk, cutoff, 1.0f / 16383.0f},
        {"unknown number", {{0, 101, 0}, {0, 100, 8}, {0, 6, 1}, {0, 38, 1}}, kResultFalse, kNoId, 0.0f},
        {"null RPN", {{0, 101, 127}, {0, 100, 127}, {0, 6, 3}, {0, 38, 3}}, kResultFalse, kNoId, 0.0f},
        // Before any number the number bytes are 0: RPN 0, assigned to nothing.
        {"data entry alone", {{0, 6, 64}, {0, 38, 0}}, kResultFalse, kNoId, 0.0f},
        {"channel change between data bytes",
         {{0, 101, 0}, {0, 100, 7}, {0, 6, 64}, {2, 38, 0}},
         kResultOk,
         kNoId,
         0.0f},
        {"number after the data", {{0, 6, 64}, {0, 38, 0}, {0, 101, 0}, {0, 100, 7}}, kResultOk, kNoId, 0.0f},
        // Range 0.25 .. 0.75, stored as 4096 .. 12287 of 16383.
        {"RPN with a range",
         {{0, 101, 0}, {0, 100, 9}, {0, 6, 64}, {0, 38, 0}},
         kResultOk,
         ranged,
         (4096.0f + (12287.0f - 4096.0f) * 8192.0f / 16383.0f) / 16383.0f},
        {"NRPN with a reversed range", {{3, 99, 0}, {3, 98, 5}, {3, 6, 0}, {3, 38, 0}}, kResultOk, reversed, 1.0f},
    };
    for (const auto& c : cases)
    {
        // A fresh component per sequence: no byte of the previous one is left.
        TearDown();
        SetUp();
        Surface().AssignRPN(7, 0, static_cast<std::int32_t>(volume), false, false);
        Surface().AssignRPN(130, 0, static_cast<std::int32_t>(level), false, true);
        Surface().AssignRPN(7, 1, static_cast<std::int32_t>(cutoff), false, false);
        Surface().AssignRPN(9, 0, static_cast<std::int32_t>(ranged), false, false);
        // The ends are kept as whole 14-bit steps: 0.25 * 16383 = 4095.75 becomes 4096 and 0.75 *
        // 16383 = 12287.25 becomes 12287. The expected value in the table is computed from these
        // rounded ends, not from 0.25 and 0.75.
        ASSERT_TRUE(Surface().SetRPNRange(9, 0, 0.25f, 0.75f, false));
        Surface().AssignRPN(5, 3, static_cast<std::int32_t>(reversed), false, true);
        // A minimum above the maximum turns the direction around, so the data value 0 in the last
        // case sets the parameter to 1.
        ASSERT_TRUE(Surface().SetRPNRange(5, 3, 1.0f, 0.0f, true));
        Recorder recorder;
        // Listens to every parameter that any case assigns, so a sequence that moved the wrong one
        // would show as an extra notification.
        for (const ParamId id : {volume, level, cutoff, ranged, reversed})
            mComponent->RegisterParamListener(id, &recorder);
        Steinberg::tresult last = kResultFalse;
        for (const Step& step : c.mSteps)
            last = Cc(step.mChannel, step.mController, step.mByte);
        EXPECT_EQ(last, c.mLastResult) << c.mName;
        if (c.mTarget == kNoId)
        {
            EXPECT_TRUE(recorder.mSeen.empty()) << c.mName;
            EXPECT_FLOAT_EQ(Value(volume), 0.5f) << c.mName;
            EXPECT_FLOAT_EQ(Value(level), 0.5f) << c.mName;
            EXPECT_FLOAT_EQ(Value(cutoff), 0.5f) << c.mName;
        }
        else
        {
            EXPECT_FLOAT_EQ(Value(c.mTarget), c.mExpected) << c.mName;
            // Exactly one notification: the value is set once, when both data bytes are there, and
            // not first with half of it.
            ASSERT_EQ(recorder.mSeen.size(), 1u) << c.mName;
            EXPECT_EQ(recorder.mSeen[0].first, 11u) << c.mName;
        }
        // The recorder lives for one round of the loop, so it must be unregistered before it goes
        // out of scope.
        for (const ParamId id : {volume, level, cutoff, ranged, reversed})
            mComponent->UnregisterParamListener(id, &recorder);
    }
}

// A fresh component holds number 0 as RPN: a first data entry pair sets
// what RPN 0 of its channel is assigned to, once.
TEST_F(MidiControllerTest, AFirstDataEntryPairIsRpnZero)
{
    const ParamId volume = Id("Volume");
    Surface().AssignRPN(0, 2, static_cast<std::int32_t>(volume), false, false);
    Recorder recorder;
    mComponent->RegisterParamListener(volume, &recorder);
    EXPECT_EQ(Cc(2, 6, 1), kResultOk);
    // With the high byte alone the value is incomplete and the parameter keeps its start value.
    // The low byte below completes 1 * 128 + 64 = 192.
    EXPECT_FLOAT_EQ(Value(volume), 0.5f);
    EXPECT_EQ(Cc(2, 38, 64), kResultOk);
    EXPECT_FLOAT_EQ(Value(volume), 192.0f / 16383.0f);
    ASSERT_EQ(recorder.mSeen.size(), 1u);
    EXPECT_EQ(recorder.mSeen[0].first, 11u);
    // The number is used up with the value.
    Cc(2, 6, 100);
    Cc(2, 38, 100);
    EXPECT_FLOAT_EQ(Value(volume), 192.0f / 16383.0f);
    EXPECT_EQ(recorder.mSeen.size(), 1u);
    mComponent->UnregisterParamListener(volume, &recorder);
}

TEST_F(MidiControllerTest, EveryRpnChangeNeedsItsNumberAgain)
{
    const ParamId volume = Id("Volume");
    Surface().AssignRPN(7, 0, static_cast<std::int32_t>(volume), false, false);
    // The first element names std::pair so that the list's element type can be deduced from it;
    // the other braces then convert to the same type.
    for (const auto& [controller, byte] : {std::pair{101, 0}, {100, 7}, {6, 64}, {38, 0}})
        Cc(0, controller, byte);
    EXPECT_FLOAT_EQ(Value(volume), 8192.0f / 16383.0f);
    // A complete value pair, but the number was used up by the first change. It would have set (10
    // * 128 + 10) / 16383 if the number still held.
    Cc(0, 6, 10);
    Cc(0, 38, 10);
    EXPECT_FLOAT_EQ(Value(volume), 8192.0f / 16383.0f);
    // The same bytes as NRPN look in the NRPN table, which has nothing.
    for (const auto& [controller, byte] : {std::pair{99, 0}, {98, 7}, {6, 1}})
        Cc(0, controller, byte);
    EXPECT_EQ(Cc(0, 38, 1), kResultFalse);
    EXPECT_FLOAT_EQ(Value(volume), 8192.0f / 16383.0f);
    // After a sequence both the number and the data bytes return to "not received", also when
    // nothing was assigned. This differs from a fresh component, whose number bytes count as 0 and
    // so name RPN 0.
    const MidiRPN& state = Inside(*mComponent).GetMidiRPNState();
    EXPECT_EQ(state.mParamMsb, MidiRPN::kNotReceived);
    EXPECT_EQ(state.mDataLsb, MidiRPN::kNotReceived);
}

// Each case assigns controller 20 on channel 2 to Volume and moves its helper once. An absolute
// move scales into the range: 0.5 with a maximum of 64/127 gives 32/127. A relative move adds its
// distance from the centre 64/127: from 0.25 a full 1.0 adds 0.496063, and from 0.8 the sum is cut
// to 1.
TEST_F(MidiControllerTest, AssignedControllersMoveTheirParameter)
{
    const ParamId volume = Id("Volume");
    // The origins tell the routes apart. Absolute moves through the user's configuration report 6
    // first, and 5 follows only when the parameter takes the value, so a refused pick-up shows as
    // 6 alone. The relative cases and the controller configuration's cases report 5 only.
    const struct
    {
        const char* mName;
        bool mSurface;
        bool mRelative;
        std::int32_t mMode;
        float mMin;
        float mMax;
        float mStart;
        float mX;
        float mExpected;
        std::vector<ChangeSource> mOrigins;
    } cases[] = {
        {"absolute", false, false, 0, 0.0f, 1.0f, 0.5f, 0.25f, 0.25f, {6, 5}},
        {"absolute half range", false, false, 0, 0.0f, 64.0f / 127.0f, 0.5f, 0.5f, 32.0f / 127.0f, {6, 5}},
        {"relative at centre", false, true, 0, 0.0f, 1.0f, 0.5f, 64.0f / 127.0f, 0.5f, {5}},
        {"relative up", false, true, 0, 0.0f, 1.0f, 0.25f, 1.0f, 0.25f + (1.0f - 0.503937f), {5}},
        {"relative clamped", false, true, 0, 0.0f, 1.0f, 0.8f, 1.0f, 1.0f, {5}},
        {"pick-up refuses", false, false, 1, 0.0f, 1.0f, 0.5f, 0.9f, 0.5f, {6}},
        {"pick-up catches", false, false, 1, 0.0f, 1.0f, 0.5f, 0.5f, 0.5f, {6, 5}},
        {"encoder", true, false, 3, 0.0f, 1.0f, 0.5f, 0.0f, 64.0f / 127.0f, {5}},
        // Byte 1 of a sign-and-magnitude encoder is one step up, as on the audio path.
        {"relative encoder", true, true, 3, 0.0f, 1.0f, 0.5f, 1.0f / 128.0f, 0.5f + 1.0f / 127.0f, {5}},
    };
    for (const auto& c : cases)
    {
        TearDown();
        SetUp();
        JuceVeloranLib::MidiAssignmentConfig& config = c.mSurface ? Surface() : User();
        ASSERT_TRUE(config.AssignCC(20, 2, static_cast<std::int32_t>(volume), false));
        config.SetRange(20, 2, c.mMin, c.mMax);
        config.SetRelative(20, 2, c.mRelative);
        // The takeover mode has two homes: the controller's configuration keeps one per controller
        // and channel, while the user's configuration goes by one setting of the whole manager.
        if (c.mSurface)
            config.SetTakeoverMode(20, 2, c.mMode);
        else
            mComponent->Midi().mMidiTakeoverMode = c.mMode;
        // Comes before the recorder is registered, so the edit that sets the start value does not
        // appear among the origins.
        Edit(volume, c.mStart);
        Recorder recorder;
        mComponent->RegisterParamListener(volume, &recorder);
        EXPECT_EQ(Host(Helper(2, 20), c.mX), kResultOk) << c.mName;
        EXPECT_NEAR(Value(volume), c.mExpected, 1e-5f) << c.mName;
        std::vector<ChangeSource> origins;
        for (const auto& seen : recorder.mSeen)
            origins.push_back(seen.first);
        EXPECT_EQ(origins, c.mOrigins) << c.mName;
        // The helper keeps what the host sent.
        EXPECT_NEAR(mComponent->getParamNormalized(Helper(2, 20)), c.mX, 1e-6) << c.mName;
        mComponent->UnregisterParamListener(volume, &recorder);
    }
}

// The edit path keeps its pick-up states in its own table, whichever
// configuration answers; the audio path's table stays untouched.
TEST_F(MidiControllerTest, TheEditPathKeepsItsOwnPickUpStates)
{
    using Manager = JuceVeloranLib::MidiConfigManager;
    const ParamId volume = Id("Volume");
    for (const bool surface : {false, true})
    {
        TearDown();
        SetUp();
        JuceVeloranLib::MidiAssignmentConfig& config = surface ? Surface() : User();
        ASSERT_TRUE(config.AssignCC(20, 2, static_cast<std::int32_t>(volume), false));
        if (surface)
            config.SetTakeoverMode(20, 2, JuceVeloranLib::kTakeoverHook);
        else
            mComponent->Midi().mMidiTakeoverMode = JuceVeloranLib::kTakeoverHook;
        // The controller starts at 0.2, below the parameter at 0.5, and has not crossed it, so the
        // first move is refused. The move to 0.6 passes 0.5 on its way and is accepted.
        Edit(volume, 0.5f);
        EXPECT_EQ(Host(Helper(2, 20), 0.2), kResultOk);
        EXPECT_FLOAT_EQ(Value(volume), 0.5f) << surface;
        // A refused move is still remembered. Without the stored 0.2 the next move could not be
        // recognised as crossing the parameter.
        EXPECT_FLOAT_EQ(
            Inside(mComponent->Midi()).GetTakeoverRecord(Manager::kEditPath, 20, 2)->mLastControllerValue.load(), 0.2f)
            << surface;
        // -1 means that this table has seen no value yet, which shows that the edit path did not
        // write to it.
        EXPECT_FLOAT_EQ(
            Inside(mComponent->Midi()).GetTakeoverRecord(Manager::kAudioPath, 20, 2)->mLastControllerValue.load(),
            -1.0f)
            << surface;
        // Crossing the parameter catches it.
        EXPECT_EQ(Host(Helper(2, 20), 0.6), kResultOk);
        EXPECT_NEAR(Value(volume), 0.6f, 1e-6f) << surface;
    }
}

TEST_F(MidiControllerTest, AssignmentsThatCannotApply)
{
    // Unassigned: nothing moves.
    EXPECT_EQ(Cc(0, 21, 100), kResultOk);
    EXPECT_FLOAT_EQ(Value(Id("Volume")), 0.5f);
    // A relative controller on a data parameter is refused and changes nothing.
    const ParamId blob = Id("Blob");
    User().AssignCC(22, 0, static_cast<std::int32_t>(blob), false);
    User().SetRelative(22, 0, true);
    EXPECT_EQ(Cc(0, 22, 100), kResultFalse);
    // Checks through the size that the data is still the six bytes from SetUp.
    std::uint64_t size = 0;
    const std::uint8_t* data = nullptr;
    mComponent->GetParamDataOnly(blob, size, data);
    EXPECT_EQ(size, 6u);
    // An assigned parameter that does not exist: the error is caught.
    User().AssignCC(23, 0, 2999999, false);
    // The assignment itself was accepted with this unknown id; only the move fails. The failure
    // reaches the host as a result code and not as an exception.
    EXPECT_EQ(Cc(0, 23, 100), kResultFalse);
    // A browsing encoder's helper rests in the middle.
    User().AssignCC(24, 0, static_cast<std::int32_t>(Id("Browse Preset")), false);
    EXPECT_EQ(Cc(0, 24, 127), kResultOk);
    // Gives 0.5 and not the 1.0 that was just sent, unlike an ordinary assignment, whose helper
    // keeps the host's value.
    EXPECT_DOUBLE_EQ(mComponent->getParamNormalized(Helper(0, 24)), 0.5);
}

TEST_F(MidiControllerTest, AHostMoveOfAnAssignedParameterResetsItsHelper)
{
    const ParamId volume = Id("Volume");
    User().AssignCC(20, 2, static_cast<std::int32_t>(volume), false);
    EXPECT_EQ(Cc(2, 20, 64), kResultOk);
    EXPECT_NEAR(Value(Helper(2, 20)), 64.0f / 127.0f, 1e-6f);
    EXPECT_EQ(Host(volume, 0.3), kResultOk);
    // The old controller position no longer matches the parameter, so the helper goes back to -1,
    // "no value yet". Value() is needed here, as the host-side read would not show the -1.
    EXPECT_FLOAT_EQ(Value(Helper(2, 20)), -1.0f);
    EXPECT_FLOAT_EQ(Value(volume), 0.3f);
}

TEST_F(MidiControllerTest, ProgramChangeLoadsAPresetOfTheMidiSong)
{
    const ParamId channel3 = Id("VST_ProgramChange_3");
    // Program changes load only when there are rows. With 4 set here, the first call below can
    // fail to load for one reason alone, the missing preset manager.
    mComponent->mPlaylists.mRows = 4;
    // Without a preset manager the message is taken and nothing loads.
    EXPECT_EQ(Host(channel3, 5.0 / 127.0), kResultOk);
    EXPECT_TRUE(mComponent->mPlaylists.mLoaded.empty());
    mComponent->UsePresetManager(true);
    EXPECT_EQ(Host(channel3, 5.0 / 127.0), kResultOk);
    // The preset number is the program byte: 5 / 127 was sent and 5 is loaded. The program
    // change's channel comes from the parameter, not from the value.
    EXPECT_EQ(mComponent->mPlaylists.mLoaded, std::vector<std::int32_t>{5});
    // Filtered out: the ordinary path stores the value.
    SetItem("MIDI Channel", 2);
    // Item 2 lets only channel 1 through, so channel 3 is refused as a program change but still
    // behaves as a parameter. The host sees success, and the value 9/127 can be read back.
    EXPECT_EQ(Host(channel3, 9.0 / 127.0), kResultOk);
    EXPECT_EQ(mComponent->mPlaylists.mLoaded.size(), 1u);
    EXPECT_NEAR(Value(channel3), 9.0f / 127.0f, 1e-6f);
    EXPECT_EQ(Host(Id("VST_ProgramChange_1"), 2.0 / 127.0), kResultOk);
    EXPECT_EQ(mComponent->mPlaylists.mLoaded, (std::vector<std::int32_t>{5, 2}));
    // From a host thread: a filtered one takes the ordinary path at once.
    std::thread host([&] { EXPECT_EQ(mComponent->setParamNormalized(channel3, 11.0 / 127.0), kResultOk); });
    // The value can be checked right after the join because nothing was posted; a filtered program
    // change is stored on the calling thread.
    host.join();
    EXPECT_NEAR(Value(channel3), 11.0f / 127.0f, 1e-6f);
    EXPECT_EQ(mComponent->mPlaylists.mLoaded.size(), 2u);
    // No rows, no load.
    mComponent->mPlaylists.mRows = 0;
    // An empty song is not an error: the message is accepted and has no effect. The missing
    // browser controller below is a failure instead.
    EXPECT_EQ(Host(Id("VST_ProgramChange_1"), 3.0 / 127.0), kResultOk);
    EXPECT_EQ(mComponent->mPlaylists.mLoaded.size(), 2u);
    // A preset manager without browser controller: refused.
    mComponent->UsePresetManager(false);
    EXPECT_EQ(Host(Id("VST_ProgramChange_1"), 3.0 / 127.0), kResultFalse);
    mComponent->DropPresetManager();
}

// Every program change is logged, also one the channel filter then refuses,
// and also when a host thread sends it.
TEST_F(MidiControllerTest, EveryProgramChangeIsLoggedBeforeTheChannelFilter)
{
    mComponent->mPlaylists.mRows = 4;
    mComponent->UsePresetManager(true);
    SetItem("MIDI Channel", 2);
    // Only channel 1 passes the filter set above, so the two rows for channel 3 must be logged
    // without loading anything. The value 4 / 127 appears as 0.0314961, the six significant digits
    // a stream prints by default.
    const struct
    {
        const char* mParam;
        bool mFromHostThread;
        bool mLoads;
        const char* mLogged;
    } cases[] = {
        {"VST_ProgramChange_3", false, false, "Program Change message catch to select a preset chan 3 val 0.0314961"},
        {"VST_ProgramChange_3", true, false, "Program Change message catch to select a preset chan 3 val 0.0314961"},
        {"VST_ProgramChange_1", false, true, "Program Change message catch to select a preset chan 1 val 0.0314961"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.mParam) + (c.mFromHostThread ? " from a host thread" : ""));
        // Created anew for each case, so its text holds only what this case logged and a line from
        // an earlier round cannot satisfy the check.
        Testing::LockedLog log("LogInRelease 1\nLogOutputColors 0\nmidi debug\n");
        // The list of loads grows across the cases, so each one compares with the count taken just
        // before its own call.
        const std::size_t loads = mComponent->mPlaylists.mLoaded.size();
        if (c.mFromHostThread)
        {
            std::thread host([&] { EXPECT_EQ(mComponent->setParamNormalized(Id(c.mParam), 4.0 / 127.0), kResultOk); });
            host.join();
        }
        else
            EXPECT_EQ(Host(Id(c.mParam), 4.0 / 127.0), kResultOk);
        EXPECT_EQ(mComponent->mPlaylists.mLoaded.size(), loads + (c.mLoads ? 1u : 0u));
        // The search includes the level field in front and the line end behind, so a message with
        // more text after the value would not match.
        EXPECT_NE(log.Text().find(logtest::LevelField(CLog::LevelName(2)) + c.mLogged + "\n"), std::string::npos)
            << log.Text();
    }
    mComponent->DropPresetManager();
}

// While a preset loads, neither a controller's helper nor a program change
// reaches the instrument; once it is loaded they do again.
TEST_F(MidiControllerTest, APresetBeingLoadedRefusesHelpersAndProgramChanges)
{
    mComponent->mPlaylists.mRows = 4;
    // Hosted is needed here: with a null component the manager would have nowhere to read the
    // loading mark from, and nothing would be refused.
    mComponent->UsePresetManager(true, true);
    const ParamId program = Id("VST_ProgramChange_1");
    const ParamId helper = Helper(0, 7);
    const float helperBefore = Value(helper);
    mComponent->SetPresetLoadingFlag(true);
    {
        // Scoped to the block so that it captures the messages of the refused calls only. The host
        // thread is joined inside the same block, before the text is read.
        Testing::LockedLog log("LogInRelease 1\nLogOutputColors 0\nparameters info\n");
        EXPECT_EQ(Host(program, 2.0 / 127.0), kResultFalse);
        EXPECT_EQ(Cc(0, 7, 100), kResultFalse);
        std::thread host([&] { EXPECT_EQ(mComponent->setParamNormalized(helper, 0.25), kResultFalse); });
        host.join();
        EXPECT_NE(log.Text().find("Preset is loading : do not process host event."), std::string::npos) << log.Text();
    }
    EXPECT_TRUE(mComponent->mPlaylists.mLoaded.empty());
    // The refusal comes before the value is stored, so the helper still reads as it did before the
    // two attempts.
    EXPECT_FLOAT_EQ(Value(helper), helperBefore);
    mComponent->SetPresetLoadingFlag(false);
    EXPECT_EQ(Host(program, 2.0 / 127.0), kResultOk);
    EXPECT_EQ(mComponent->mPlaylists.mLoaded, std::vector<std::int32_t>{2});
    EXPECT_EQ(Cc(0, 7, 100), kResultOk);
    EXPECT_NEAR(Value(helper), 100.0f / 127.0f, 1e-6f);
    mComponent->DropPresetManager();
}

// Controller 0, bank select, chooses the playlist by index, and controller 32, its low part,
// chooses the song. The filter applies to the playlist but not to the song. Choosing a playlist
// sets the song index to -1, so a song has to be chosen again after it.
TEST_F(MidiControllerTest, BankSelectChoosesPlaylistAndSong)
{
    FakePlaylists& playlists = mComponent->mPlaylists;
    mComponent->UsePresetManager(true);
    playlists.mNames = {"A", "B", "C"};
    SetItem("MIDI Channel", 2);
    // Filtered channel, then a playlist beyond the list.
    EXPECT_EQ(Cc(0, 0, 3), kResultOk);
    EXPECT_EQ(Cc(1, 0, 3), kResultOk);
    EXPECT_TRUE(playlists.mCurrent.empty());
    EXPECT_EQ(playlists.mSongIndex, 7);
    playlists.mNames = {"A", "B", "C", "D", "E"};
    // Index 3 is valid now that there are five names, so only the filter can be what stops this
    // call.
    EXPECT_EQ(Cc(0, 0, 3), kResultOk);
    EXPECT_TRUE(playlists.mCurrent.empty());
    EXPECT_EQ(Cc(1, 0, 3), kResultOk);
    EXPECT_EQ(playlists.mCurrent, "D");
    EXPECT_EQ(playlists.mSongIndex, -1);
    // The song: every channel, within the song list.
    playlists.mSongs = 3;
    // Channel 9 is outside the filter and still gets through. Song 2 is the last of three; 3 is
    // accepted as a message but leaves the index at 2.
    EXPECT_EQ(Cc(9, 32, 2), kResultOk);
    EXPECT_EQ(playlists.mSongIndex, 2);
    EXPECT_EQ(Cc(9, 32, 3), kResultOk);
    EXPECT_EQ(playlists.mSongIndex, 2);
    // Without the browser controller the message is refused.
    mComponent->UsePresetManager(false);
    EXPECT_EQ(Cc(1, 32, 1), kResultFalse);
    mComponent->DropPresetManager();
}

// Follows learn mode from off to on and off again. The second argument of
// SetLastSelectedParameterId asks to remove the parameter's assignment and the third to toggle
// learn mode. The selection survives a learnt controller, so a further controller goes to the same
// parameter without selecting it again.
TEST_F(MidiControllerTest, MidiLearnTakesTheNextController)
{
    const ParamId volume = Id("Volume");
    const ParamId level = Id("Level");
    JuceVeloranLib::MidiConfigManager& midi = mComponent->Midi();
    // Learn off: nothing is taken.
    PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->SetLastSelectedParameterId(volume, false, false); });
    EXPECT_EQ(mComponent->MIDICCAssignmentParamChanged(), kNoId);
    // Toggling switches learn on and selects the parameter.
    PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->SetLastSelectedParameterId(volume, false, true); });
    EXPECT_TRUE(mComponent->IsMidiLearnOn());
    EXPECT_EQ(mComponent->MIDICCAssignmentParamChanged(), volume);
    Cc(2, 20, 10);
    std::int32_t controller = -1;
    std::int32_t channel = -1;
    // Answers with the parameter's controller and channel, or with -1 when it has none, as the
    // check after the move to Level shows.
    midi.GetMIDIAssignmentOfParam(static_cast<std::int32_t>(volume), 0, controller, channel);
    EXPECT_EQ(controller, 20);
    EXPECT_EQ(channel, 2);
    // The same controller learnt for another parameter moves to it.
    PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->SetLastSelectedParameterId(level, false, false); });
    Cc(2, 20, 10);
    EXPECT_EQ(mComponent->FindMidiAssignedParam(20, 2, false), static_cast<std::int32_t>(level));
    midi.GetMIDIAssignmentOfParam(static_cast<std::int32_t>(volume), 0, controller, channel);
    EXPECT_EQ(controller, -1);
    // Another controller replaces the parameter's old one.
    Cc(3, 40, 10);
    // A parameter learns one controller at a time: taking 40 on channel 3 frees 20 on channel 2.
    EXPECT_EQ(mComponent->FindMidiAssignedParam(20, 2, false), -1);
    EXPECT_EQ(mComponent->FindMidiAssignedParam(40, 3, false), static_cast<std::int32_t>(level));
    // Unassign with toggle: the assignment goes and learn switches off.
    PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->SetLastSelectedParameterId(level, true, false); });
    EXPECT_EQ(mComponent->FindMidiAssignedParam(40, 3, false), -1);
    PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->SetLastSelectedParameterId(level, true, true); });
    EXPECT_FALSE(mComponent->IsMidiLearnOn());
    // With learn off the controller passes as an ordinary, unassigned one and leaves no entry
    // behind.
    Cc(4, 41, 10);
    EXPECT_EQ(mComponent->FindMidiAssignedParam(41, 4, false), -1);
}

// A learnt controller is one step of the history: undone, the controller and
// the parameter get back what they had (ranges included); redone, the
// learning again.
TEST_F(MidiControllerTest, ALearntControllerIsOneStepOfTheHistory)
{
    // Learning may touch three things at once: the new assignment, the parameter that owned the
    // controller before, and the learner's own former controller. Each row sets up one of these
    // situations, and a single Undo has to restore all of it.
    const struct
    {
        const char* mWhat;
        const char* mOwner; // the controller's parameter before, or none
        int mOwnChannel;    // the learner's own controller before, or none
        int mOwnController;
    } cases[] = {
        {"a free controller", nullptr, -1, -1},
        {"another parameter's controller", "Level", -1, -1},
        {"the parameter's controller replaced", nullptr, 3, 40},
    };
    for (const auto& c : cases)
    {
        TearDown();
        SetUp();
        const ParamId volume = Id("Volume");
        JuceVeloranLib::MidiConfigManager& midi = mComponent->Midi();
        // The earlier assignments are made before learn mode is switched on, so they form the
        // state that Undo must return to.
        PluginMessageLoop::GetInstance().RunLocked([&] {
            if (c.mOwner != nullptr)
            {
                mComponent->SetMIDICCAssigned(static_cast<std::int32_t>(Id(c.mOwner)), 20, 2, false, false);
                mComponent->SetMIDIAssignmentRange(0.2f, 0.8f, 20, 2, false);
            }
            if (c.mOwnController != -1)
                mComponent->SetMIDICCAssigned(static_cast<std::int32_t>(volume), c.mOwnController, c.mOwnChannel, false,
                                              false);
            mComponent->SetLastSelectedParameterId(volume, false, true);
        });
        ASSERT_TRUE(mComponent->IsMidiLearnOn()) << c.mWhat;
        UndoSystem& undo = *mComponent->GetUndoSystem();
        // Taken after the preparations, so the growth checked below can come only from the learnt
        // controller.
        const int before = undo.GetCurrentIndex();
        Cc(2, 20, 10);
        EXPECT_EQ(mComponent->FindMidiAssignedParam(20, 2, false), static_cast<std::int32_t>(volume)) << c.mWhat;
        EXPECT_GT(undo.GetCurrentIndex(), before) << c.mWhat;

        PluginMessageLoop::GetInstance().RunLocked([&] { undo.Undo(); });
        const std::int32_t owner = c.mOwner != nullptr ? static_cast<std::int32_t>(Id(c.mOwner)) : -1;
        EXPECT_EQ(mComponent->FindMidiAssignedParam(20, 2, false), owner) << c.mWhat;
        if (c.mOwner != nullptr)
        {
            // The owner gets back its range as well as its controller. The tolerance of 0.01 is
            // slightly more than one step of 1/127, about 0.0079.
            EXPECT_NEAR(User().GetAssignment(20, 2).GetMin(), 0.2f, 0.01f) << c.mWhat;
            EXPECT_NEAR(User().GetAssignment(20, 2).GetMax(), 0.8f, 0.01f) << c.mWhat;
        }
        // Starts at -2 because -1 is a valid answer here, "no controller"; an untouched variable
        // would otherwise pass for it.
        std::int32_t controller = -2;
        std::int32_t channel = -2;
        midi.GetMIDIAssignmentOfParam(static_cast<std::int32_t>(volume), 0, controller, channel);
        EXPECT_EQ(controller, c.mOwnController) << c.mWhat;
        EXPECT_EQ(channel, c.mOwnChannel) << c.mWhat;

        PluginMessageLoop::GetInstance().RunLocked([&] { undo.Redo(); });
        EXPECT_EQ(mComponent->FindMidiAssignedParam(20, 2, false), static_cast<std::int32_t>(volume)) << c.mWhat;
        // Redo must also remove the learner's former controller again, not just add the new one.
        if (c.mOwnController != -1)
        {
            EXPECT_EQ(mComponent->FindMidiAssignedParam(c.mOwnController, c.mOwnChannel, false), -1) << c.mWhat;
        }
    }
}

TEST_F(MidiControllerTest, MidiLearnRefusals)
{
    // Switches learn on through its parameter, without selecting anything. The calls below can
    // then be checked for what they select.
    Edit(Id("MIDI Assign"), 1.0f);
    // Internal parameters and controller-table ones are never selected.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        // Both calls also ask to toggle, yet learn stays on: the refusal of the parameter comes
        // before the toggle takes effect. Cutoff is refused because the instrument has already
        // bound it to controller 1.
        mComponent->SetLastSelectedParameterId(Id("MPE_Enabled"), false, true);
        mComponent->SetLastSelectedParameterId(Id("Cutoff"), false, true);
    });
    EXPECT_EQ(mComponent->MIDICCAssignmentParamChanged(), kNoId);
    EXPECT_TRUE(mComponent->IsMidiLearnOn());
    // Selecting "MIDI Assign" itself clears the selection.
    PluginMessageLoop::GetInstance().RunLocked(
        [&] { mComponent->SetLastSelectedParameterId(Id("Level"), false, false); });
    EXPECT_EQ(mComponent->MIDICCAssignmentParamChanged(), Id("Level"));
    PluginMessageLoop::GetInstance().RunLocked(
        [&] { mComponent->SetLastSelectedParameterId(Id("MIDI Assign"), false, false); });
    EXPECT_EQ(mComponent->MIDICCAssignmentParamChanged(), kNoId);
}

TEST_F(MidiControllerTest, ControllersFromTheAudioBlockAreAppliedOnTheMessageThread)
{
    const ParamId volume = Id("Volume");
    Surface().AssignRPN(7, 0, static_cast<std::int32_t>(volume), false, false);
    // Publishes the helper ids before the first block. The audio side picks MIDI parameters out of
    // a block by these published ids.
    mComponent->DrainMidiControllerChanges();
    HostParameterChanges changes;
    // Each change has a parameter and its points, given as sample offset and value. The offsets
    // rise from 0 to 4 so that the number 7 is complete before the data bytes arrive.
    changes.Add(Helper(0, 101), {{0, 0.0}});
    changes.Add(Helper(0, 100), {{1, 7.0 / 127.0}});
    changes.Add(Helper(0, 6), {{2, 64.0 / 127.0}, {3, 64.0 / 127.0}});
    changes.Add(Helper(0, 38), {{4, 0.0}});
    // Not a MIDI parameter: left to the engine path.
    changes.Add(Id("Level"), {{0, 0.9}});
    Steinberg::Vst::ProcessData data{};
    data.inputParameterChanges = &changes;
    EXPECT_EQ(mComponent->process(data), kResultOk);
    // Processing the block only queues the controllers, so the parameter has not moved yet; the
    // drain below does that.
    EXPECT_FLOAT_EQ(Value(volume), 0.5f);
    std::size_t applied = 0;
    PluginMessageLoop::GetInstance().RunLocked([&] { applied = mComponent->DrainMidiControllerChanges(); });
    // Five points: one each for 101, 100 and 38, and two for controller 6. The point for Level is
    // not counted, and Level keeps its 0.5.
    EXPECT_EQ(applied, 5u);
    EXPECT_FLOAT_EQ(Value(volume), 8192.0f / 16383.0f);
    EXPECT_FLOAT_EQ(Value(Id("Level")), 0.5f);
    EXPECT_DOUBLE_EQ(mComponent->getParamNormalized(Helper(0, 38)), 0.0);
    // A program change in a block.
    mComponent->UsePresetManager(true);
    mComponent->mPlaylists.mRows = 1;
    HostParameterChanges program;
    program.Add(Id("VST_ProgramChange_0"), {{0, 4.0 / 127.0}});
    // Feeds the queue directly, without a whole block, through the same entry that a program
    // change in a block needs.
    mComponent->QueueMidiControllerChanges(&program);
    PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->DrainMidiControllerChanges(); });
    EXPECT_EQ(mComponent->mPlaylists.mLoaded, std::vector<std::int32_t>{4});
    mComponent->DropPresetManager();
}

// An assigned controller in an audio block reaches the engine on the engine
// path; the parameter follows it on the message thread unless pick-up decides.
TEST_F(MidiControllerTest, ParametersFollowTheirControllersFromTheAudioBlock)
{
    const ParamId volume = Id("Volume");
    // The same points end differently by mode. At 0.5 the parameter ignores a lone 0.25 under
    // pick-up, but follows it once a first point of 0.5 has met the parameter. The relative case
    // adds 1 - 64/127 to 0.5, about 0.996.
    const struct
    {
        const char* mName;
        std::int32_t mMode;
        bool mRelative;
        HostPoints mPoints;
        float mExpected;
    } cases[] = {
        {"no pick-up", 0, false, {{0, 0.25}}, 0.25f},
        {"pick-up", 1, false, {{0, 0.25}}, 0.5f},
        // The first point catches the parameter, the second moves it.
        {"pick-up catches", 1, false, {{0, 0.5}, {1, 0.25}}, 0.25f},
        {"relative", 0, true, {{0, 1.0}}, 0.5f + (1.0f - 64.0f / 127.0f)},
    };
    for (const auto& c : cases)
    {
        TearDown();
        SetUp();
        ASSERT_TRUE(User().AssignCC(21, 0, static_cast<std::int32_t>(volume), false));
        User().SetRelative(21, 0, c.mRelative);
        mComponent->Midi().mMidiTakeoverMode = c.mMode;
        Edit(volume, 0.5f);
        // The drain publishes the helper ids the audio side looks for.
        PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->DrainMidiControllerChanges(); });
        HostParameterChanges changes;
        changes.Add(Helper(0, 21), c.mPoints);
        Steinberg::Vst::ProcessData data{};
        data.inputParameterChanges = &changes;
        EXPECT_EQ(mComponent->process(data), kResultOk);
        // The second drain applies what the block queued. The first one, before the block, had
        // nothing to apply and served only to publish.
        PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->DrainMidiControllerChanges(); });
        EXPECT_NEAR(Value(volume), c.mExpected, 1e-5f) << c.mName;
    }
}

// Some hosts send a controller both as a parameter move and in the audio block. Once the host has
// set a helper itself, the copies in the block are skipped, so a relative controller, for example,
// would not be counted twice.
TEST_F(MidiControllerTest, BlockCopiesAreIgnoredOnceTheHostSetsHelpers)
{
    mComponent->DrainMidiControllerChanges();
    EXPECT_EQ(Cc(0, 21, 3), kResultOk);
    HostParameterChanges changes;
    changes.Add(Helper(0, 21), {{0, 0.5}});
    mComponent->QueueMidiControllerChanges(&changes);
    // Nothing was applied: the 0.5 from the block is dropped in favour of the host's own move.
    EXPECT_EQ(mComponent->DrainMidiControllerChanges(), 0u);
    // Program changes follow their own route the same way.
    HostParameterChanges program;
    program.Add(Id("VST_ProgramChange_2"), {{0, 0.5}});
    mComponent->QueueMidiControllerChanges(&program);
    // The helper move above did not switch off this route; program changes from a block are still
    // applied until the host sets a program change parameter itself.
    EXPECT_EQ(mComponent->DrainMidiControllerChanges(), 1u);
    EXPECT_EQ(Host(Id("VST_ProgramChange_2"), 0.25), kResultOk);
    mComponent->QueueMidiControllerChanges(&program);
    EXPECT_EQ(mComponent->DrainMidiControllerChanges(), 0u);
}

TEST_F(MidiControllerTest, AFullQueueDropsAndCounts)
{
    mComponent->DrainMidiControllerChanges();
    HostParameterChanges changes;
    HostPoints points;
    for (int i = 0; i < 1100; ++i)
        points.emplace_back(i, 0.5);
    changes.Add(Helper(0, 21), points);
    mComponent->QueueMidiControllerChanges(&changes);
    // The queue holds 1024 entries, so 76 of the 1100 points are dropped. They are counted and not
    // waited for, as the audio thread must not block.
    EXPECT_EQ(Inside(*mComponent).GetDroppedMidiControllerChanges(), 1100u - 1024u);
    EXPECT_EQ(mComponent->DrainMidiControllerChanges(), 1024u);
}

// The audio thread queues controllers while the message thread drains them
// and edits the same parameters: run under ThreadSanitizer.
TEST_F(MidiControllerTest, AudioThreadControllersWhileTheMessageThreadEdits)
{
    const ParamId volume = Id("Volume");
    User().AssignCC(20, 0, static_cast<std::int32_t>(volume), false);
    mComponent->Midi().GetCurrentControllerConfig()->AssignRPN(7, 0, static_cast<std::int32_t>(Id("Level")), false,
                                                               false);
    mComponent->DrainMidiControllerChanges();
    // Raised after the last block, while the message loop below keeps draining. The block counter
    // beside it tells that loop how many points to expect.
    std::atomic<bool> done{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        HostParameterChanges changes;
        // One block carries five points: a controller for Volume and a complete RPN 7 for Level
        // with both data bytes at 127, which gives 16383 / 16383 = 1.
        changes.Add(Helper(0, 20), {{0, 0.25}});
        changes.Add(Helper(0, 101), {{1, 0.0}});
        changes.Add(Helper(0, 100), {{2, 7.0 / 127.0}});
        changes.Add(Helper(0, 6), {{3, 1.0}});
        changes.Add(Helper(0, 38), {{4, 1.0}});
        Steinberg::Vst::ProcessData data{};
        data.inputParameterChanges = &changes;
        for (int i = 0; i < 2000; ++i)
        {
            mComponent->process(data);
            blocks.fetch_add(1);
            std::this_thread::yield();
        }
        done = true;
    });
    std::size_t applied = 0;
    // Continues after the audio thread has finished until every queued point is accounted for, at
    // five per block less the dropped ones. Stopping at done alone would leave the last blocks
    // undrained.
    while (!done.load() ||
           applied < static_cast<std::size_t>(blocks.load()) * 5 -
                         static_cast<std::size_t>(Inside(*mComponent).GetDroppedMidiControllerChanges()))
    {
        PluginMessageLoop::GetInstance().RunLocked([&] {
            applied += mComponent->DrainMidiControllerChanges();
            // Competes with the controller for the same parameter, so Volume has no predictable
            // final value and is not checked.
            mComponent->performEdit(kChangeSourceInternal, volume, ParamValue(0.75f));
        });
        std::this_thread::yield();
    }
    audio.join();
    // No point may be lost unnoticed: each of the 10000 was either applied or counted as dropped.
    EXPECT_EQ(applied + Inside(*mComponent).GetDroppedMidiControllerChanges(), 2000u * 5u);
    EXPECT_FLOAT_EQ(Value(Id("Level")), 1.0f);
}

// Shows a host-thread move on a component that was never initialized. The product test further
// down makes the same kind of move after initialize, where it is posted and has to be waited for.
TEST_F(MidiControllerTest, HelperMovesFromAHostThreadArePosted)
{
    const ParamId volume = Id("Volume");
    User().AssignCC(20, 0, static_cast<std::int32_t>(volume), false);
    // No message listener before initialize: the move runs where it comes.
    std::thread host([&] { EXPECT_EQ(mComponent->setParamNormalized(Helper(0, 20), 0.25), kResultOk); });
    // The value below can be read straight after the join because the move ran on the calling
    // thread.
    host.join();
    // The edit itself is posted by performEdit and dropped without a listener.
    EXPECT_DOUBLE_EQ(mComponent->getParamNormalized(Helper(0, 20)), 0.25);
}
} // namespace Veloran::WrapperLib

#include "basictools/Resources.h"
#include "wrapperlib/src/Params/ReservedParamIdTable.h"
#include "wrapperlib/src/VST3/tests/ProductContent.h"

namespace Veloran::WrapperLib
{
namespace
{
// A host context that offers no interfaces at all, so initialize must succeed without any service
// of the host. It lives on the test's stack and has to outlast the component's terminate.
class NoHandlerContext final : public Steinberg::FUnknown
{
public:
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // The count is constant because nobody owns the object through references; releasing it must
    // never delete it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

// The engines are not beside this test program; the description is enough.
class NoEngineComponent final : public BaseController
{
public:
    // Reports success without starting anything, so initialize can go on and publish the
    // parameters.
    bool InitProcessing() override { return true; }
};
} // namespace

// The product's own description: its helper block and program changes are
// what the host is told about.
TEST(ComponentMidiControllers, TheProductInstrumentNamesItsHelpers)
{
    // The folder must be set before the instrument files are searched for, and the instrument's
    // name before that search; initialize then works with what was found.
    CSingleton<Resources>::GetInstance()->SetResourcesFolder(Testing::ProductContent::Folder().string());
    auto* component = new NoEngineComponent();
    Inside(*component).SetInstrumentFileName("Corvane DORER");
    component->FindInstrumentFiles();
    NoHandlerContext context;
    ASSERT_EQ(component->initialize(&context), kResultOk);
    Steinberg::Vst::ParamID first = 0;
    // Asks on bus 1, where an instrument's own controllers do not replace the helpers, so the
    // answer is the start of the block even if controller 0 were bound.
    ASSERT_EQ(component->getMidiControllerAssignment(1, 0, 0, first), kResultOk);
    Steinberg::Vst::ParamID last = 0;
    ASSERT_EQ(component->getMidiControllerAssignment(1, 15, 129, last), kResultOk);
    // The helpers are contiguous, 16 * 130 of them, and the last one still lies below the
    // parameter count.
    EXPECT_EQ(last, first + 2079);
    EXPECT_LT(static_cast<Steinberg::int32>(last), component->getParameterCount());
    for (std::uint32_t channel = 0; channel < 16; ++channel)
    {
        // The reserved id names the program change of channel 0 in the first slot. The other
        // channels must follow it directly, as the loop adds the channel to it.
        const auto programChange = component->GetReservedIds().GetReservedVstParamId(0, kReservedVstVSTProgramChange0);
        ASSERT_TRUE(programChange.has_value());
        Steinberg::Vst::ParameterInfo info{};
        ASSERT_EQ(component->getParameterInfo(static_cast<Steinberg::int32>(*programChange + channel), info),
                  kResultOk);
        EXPECT_NE(info.flags & Steinberg::Vst::ParameterInfo::kIsProgramChange, 0) << channel;
    }
    // A controller on the message thread moves its helper.
    PluginMessageLoop::GetInstance().RunLocked(
        [&] { EXPECT_EQ(component->setParamNormalized(first + 7, 0.5), kResultOk); });
    EXPECT_DOUBLE_EQ(component->getParamNormalized(first + 7), 0.5);
    // Polls once a millisecond for up to 10000 rounds and returns the last value read, so a
    // timeout shows the actual value in the failure. Comparing with != is exact enough because the
    // values used, such as 0.25, have an exact binary form.
    auto waitFor = [&](Steinberg::Vst::ParamID id, double value) {
        // Generous: the message thread may be slow on a loaded machine.
        for (int i = 0; i < 10000 && component->getParamNormalized(id) != value; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return component->getParamNormalized(id);
    };
    // From a host thread the move is posted to the message thread.
    std::thread host([&] { EXPECT_EQ(component->setParamNormalized(first + 8, 0.25), kResultOk); });
    host.join();
    EXPECT_DOUBLE_EQ(waitFor(first + 8, 0.25), 0.25);
    // A block's controllers reach the message thread through the drain.
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 512, 48000.0};
    EXPECT_EQ(component->setupProcessing(setup), kResultOk);
    // A second component is needed because the host has already set helpers on the first one,
    // after which copies in an audio block are ignored. Both load the same description, so the ids
    // taken from the first are valid here.
    auto* fresh = new NoEngineComponent();
    Inside(*fresh).SetInstrumentFileName("Corvane DORER");
    fresh->FindInstrumentFiles();
    ASSERT_EQ(fresh->initialize(&context), kResultOk);
    EXPECT_EQ(fresh->setupProcessing(setup), kResultOk);
    HostParameterChanges changes;
    changes.Add(first + 9, {{0, 0.75}});
    Steinberg::Vst::ProcessData data{};
    data.inputParameterChanges = &changes;
    EXPECT_EQ(fresh->process(data), kResultOk);
    EXPECT_DOUBLE_EQ(
        [&] {
            // No explicit drain is made: an initialized component's message thread has to do it by
            // itself, so the test can only wait for the value.
            for (int i = 0; i < 10000 && fresh->getParamNormalized(first + 9) != 0.75; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return fresh->getParamNormalized(first + 9);
        }(),
        0.75);
    // Each component is terminated before its last reference goes, and the 0 from release shows
    // that neither was kept alive by something else.
    EXPECT_EQ(fresh->terminate(), kResultOk);
    EXPECT_EQ(fresh->release(), 0u);
    EXPECT_EQ(component->terminate(), kResultOk);
    EXPECT_EQ(component->release(), 0u);
}
// A host reads every parameter of the product, the MIDI CC helpers included,
// as it did when each had its own host parameter object: the same count,
// information, values, texts and conversions, and reading makes no objects.
TEST(ComponentMidiControllers, HelpersAnswerTheHostAsTheirParameterObjectsDid)
{
    CSingleton<Resources>::GetInstance()->SetResourcesFolder(Testing::ProductContent::Folder().string());
    auto* component = new NoEngineComponent();
    Inside(*component).SetInstrumentFileName("Corvane DORER");
    component->FindInstrumentFiles();
    NoHandlerContext context;
    ASSERT_EQ(component->initialize(&context), kResultOk);
    const InstrumentParamDesc& descriptions = *CSingleton<InstrumentParamDescArray>::GetInstance()->Find(kInstrumentId);
    const ParameterDescriptorList& descriptors = descriptions.mVstParamDescriptors;
    ASSERT_EQ(component->getParameterCount(), static_cast<Steinberg::int32>(descriptors.size()));
    const std::uint32_t first = descriptions.mFirstMIDIHelper;
    // The helpers are the last block of the list, so every index from first onwards is a helper
    // and the loop below can split on that one comparison.
    ASSERT_EQ(first + InstrumentParamDesc::kNbMidiCCHelpers, descriptors.size());
    Steinberg::Vst::ParameterInfo info{};
    // Both ends are tested: -1 and the count itself, the first index past the list.
    EXPECT_EQ(component->getParameterInfo(-1, info), kResultFalse);
    EXPECT_EQ(component->getParameterInfo(component->getParameterCount(), info), kResultFalse);

    ParameterNotifier notifier;
    const double values[] = {0.0, 0.125, 0.5, 1.0};
    // Covers a plain number, leading blanks with a sign, text that is no number, an empty string
    // and a number too large for a double. The test does not state what each should give; it
    // requires the same answer as from the parameter object.
    const char* const texts[] = {"0.25", "  +0.75", "abc", "", "1e400"};
    for (std::uint32_t index = 0; index < descriptors.size(); ++index)
    {
        // What the host read from the parameter object before.
        Steinberg::IPtr<VstParam> reference = Steinberg::owned(new VstParam(index, descriptors[index], notifier));
        Steinberg::Vst::ParameterInfo got{};
        ASSERT_EQ(component->getParameterInfo(static_cast<Steinberg::int32>(index), got), kResultOk) << index;
        // Other parameters may have been renamed since (macros take their names).
        if (index < first)
        {
            // Names are left out of this comparison, but identity, flags and step count must still
            // match for the parameters before the helpers.
            EXPECT_EQ(got.id, reference->getInfo().id);
            EXPECT_EQ(got.flags, reference->getInfo().flags) << descriptors[index].mName;
            EXPECT_EQ(got.stepCount, reference->getInfo().stepCount) << descriptors[index].mName;
            continue;
        }
        // Compares the whole structure byte by byte, including what follows the end of each text.
        // This works only if the component fills the unused characters as the parameter object
        // does; got starts zeroed for that reason.
        ASSERT_EQ(std::memcmp(&got, &reference->getInfo(), sizeof got), 0) << descriptors[index].mName;
        EXPECT_EQ(component->getParamNormalized(index), reference->getNormalized()) << index;
        for (double value : values)
        {
            Steinberg::Vst::String128 text{};
            Steinberg::Vst::String128 expected{};
            reference->toString(value, expected);
            ASSERT_EQ(component->getParamStringByValue(index, value, text), Steinberg::kResultTrue);
            // Again the full 128 characters are compared, so both buffers are zeroed first and
            // leftovers after the text would count as a difference.
            ASSERT_EQ(std::memcmp(text, expected, sizeof text), 0) << index << " " << value;
            EXPECT_EQ(component->normalizedParamToPlain(index, value), reference->toPlain(value));
            EXPECT_EQ(component->plainParamToNormalized(index, value), reference->toNormalized(value));
        }
        for (const char* text : texts)
        {
            // Zeroed at the start, which supplies the terminator: the loop copies the characters
            // without the final 0.
            Steinberg::Vst::String128 wide{};
            for (std::size_t i = 0; text[i] != 0; ++i)
                wide[i] = static_cast<Steinberg::Vst::TChar>(text[i]);
            // Both outputs start at -7, a value no conversion here gives. When a text is refused,
            // the comparison below then also checks that the component leaves the output as the
            // parameter object does.
            Steinberg::Vst::ParamValue expected = -7.0;
            const bool parsed = reference->fromString(wide, expected);
            Steinberg::Vst::ParamValue got = -7.0;
            EXPECT_EQ(component->getParamValueByString(index, wide, got),
                      parsed ? Steinberg::kResultTrue : Steinberg::kResultFalse)
                << text;
            EXPECT_EQ(got, expected) << text;
        }
    }
    // Taken after every helper has been read in full, so any read that created an object would
    // show here.
    EXPECT_EQ(Inside(*component).GetHelperObjectCount(false), 0u);
    EXPECT_EQ(Inside(*component).GetHelperObjectCount(true), 0u);

    // A helper moved by the host reads back clamped as before; an edit of the
    // helper by id makes its one object, which shares the value.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        EXPECT_EQ(component->setParamNormalized(first + 3, 0.5), kResultOk);
        EXPECT_DOUBLE_EQ(component->getParamNormalized(first + 3), 0.5);
        // The -1 is stored unclamped, and the two reads below see it differently: the host gets 0,
        // the plug-in -1.
        EXPECT_TRUE(component->performEdit(kChangeSourceHost, first + 3, ParamValue(-1.0f)));
        // The host's origin stores as is: "no value yet" for the plug-in, 0 for the host.
        EXPECT_DOUBLE_EQ(component->getParamNormalized(first + 3), 0.0);
        EXPECT_FLOAT_EQ(component->GetParamValue(first + 3), -1.0f);
        EXPECT_EQ(component->GetParamInterface(first + 3).GetName(), descriptors[first + 3].mDisplayName);
    });
    // Several calls used this helper by id, yet only one object exists: it is made once and then
    // reused, and the other 2079 helpers still have none.
    EXPECT_EQ(Inside(*component).GetHelperObjectCount(false), 1u);
    EXPECT_EQ(component->terminate(), kResultOk);
    EXPECT_EQ(component->release(), 0u);
}
} // namespace Veloran::WrapperLib
