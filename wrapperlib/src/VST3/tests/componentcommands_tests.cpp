/*
 * Drives the component's command parameters by editing them and checks what the component then
 * sends to the host, the hardware display, the key lights, the editor and the preset browser. An
 * edit goes through performEdit under the message loop's lock, the reserved listeners react before
 * it returns, and a recording component gathers the outgoing calls in lists that the test reads
 * next. The origin passed with an edit matters as much as its value, since many commands act for
 * some origins and ignore others. One fixture works without a browser, a second puts the commands
 * over a real browser controller and its database, and a third adds controller definitions read
 * from a file. Slot parameters have to exist before the reserved listeners are registered, and are
 * released before the component.
 */
#include "juceveloranlib/src/Midi/DisplayText.h"
#include "juceveloranlib/src/PresetBrowser/tests/ControllerTestFixture.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Macros/tests/Inside.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/NKS/NKSHostExtension.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/tests/FakeComponent.h"
#include "wrapperlib/src/VST3/tests/Inside.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
using JuceVeloranLib::BuildDisplayPayload;
using Testing::InstrumentDescBuilder;

// A component that keeps what it would send to hosts, displays and the
// screen reader.
class RecordingComponent : public BaseController
{
public:
    // The recording overrides don't call the base class, so nothing leaves the component. A test
    // that wants the real sending has to name BaseController in the call, as the NKS host test
    // does.
    void SendHardwareDisplayText(const std::string& text) override { mDisplays.push_back(text); }
    void AnnounceForAccessibility(const std::string& text) override { mAnnouncements.push_back(text); }
    void OnEngineKeyboardNote(std::uint32_t key, float value) override { mEngineKeys.emplace_back(key, value); }
    void SendKeyStateToHost(std::uint32_t key, bool pressed) override { mKeyStates.emplace_back(key, pressed); }
    void SendKeyColourToHost(std::uint32_t key, std::uint8_t code) override { mKeyColours.emplace_back(key, code); }
    void SetEditorResolution(const std::string& resolution) override { mResolutions.push_back(resolution); }
    void SetEditorAntiAliasing(bool on) override { mAntiAliasing.push_back(on); }
    void SetEditorFrameLimit(std::int32_t interval) override { mFrameLimits.push_back(interval); }
    void NotifyStandaloneHost(std::int32_t code, const void* data) override
    {
        // Reads the data as a C string, so it fits only codes whose data is text. Code 1 with the
        // text "g" is kept as "1 g".
        mStandalone.push_back(std::to_string(code) + " " + static_cast<const char*>(data));
    }
    // Slot 0 counts as active whatever the array holds. For the other slots the array is indexed
    // directly, and it has places up to slot 2 only.
    bool IsSlotActive(std::uint32_t slot) override { return slot == 0 || mActiveParts[slot]; }
    // A component starts without a mapping manager; tests that need macros or part transfer call
    // this first, and others check that its absence is tolerated.
    void UseMappingManager() { mMappingMgr = std::make_unique<ParamMappingMgr>(); }
    // The component takes the manager over, so pointers kept to it or to its browser end with the
    // component.
    void UsePresetManager(std::unique_ptr<PresetManager> manager) { mPresetManager = std::move(manager); }

    // The 128 key-light codes of the last full layout.
    std::array<int, 128> LastLayout() const
    {
        std::array<int, 128> codes{};
        // -1 marks a key that was never sent, which no expected code equals.
        codes.fill(-1);
        // Later entries overwrite earlier ones, so after two layouts the second one counts. Tests
        // clear the list before an edit to be sure that the codes come from that edit.
        for (const auto& [key, code] : mKeyColours)
            if (key < 128)
                codes[key] = code;
        return codes;
    }

    std::vector<std::string> mDisplays;
    std::vector<std::string> mAnnouncements;
    // Notes for the engine and key states for the host are kept apart, because one keyboard edit
    // may reach the host and not the engine.
    std::vector<std::pair<std::uint32_t, float>> mEngineKeys;
    std::vector<std::pair<std::uint32_t, bool>> mKeyStates;
    // Kept in order and with repeats, so that a test can also check how many keys were sent, such
    // as 128 for a full layout.
    std::vector<std::pair<std::uint32_t, std::uint8_t>> mKeyColours;
    std::vector<std::string> mResolutions;
    std::vector<bool> mAntiAliasing;
    std::vector<std::int32_t> mFrameLimits;
    std::vector<std::string> mStandalone;
    // Parts 1 and 2 start inactive; the octave test switches them on by assigning the whole array.
    std::array<bool, 3> mActiveParts{};
};

// Keeps the restart flags the component asks the host for and accepts edits without doing anything
// with them.
class RestartHandler final : public Steinberg::Vst::IComponentHandler
{
public:
    virtual ~RestartHandler() = default;
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override
    {
        mRestarts.push_back(flags);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // No count is kept, so a release never deletes the object. It can live on the test's stack,
    // but must be taken off the component before the test returns.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    std::vector<Steinberg::int32> mRestarts;
};

// An NKS host's interface that keeps the codes it receives.
class KeyLightHost final : public nks::INKS1Host
{
public:
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::TPtrInt PLUGIN_API NotifyPlugInCode(Steinberg::int32 code, Steinberg::int32 size, void* data,
                                                   float) override
    {
        // The bytes are copied, since the pointer is the sender's and may not be valid after the
        // call. Only the low 16 bits of the code are kept, and these are what the test compares.
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        mMessages.push_back({code & 0xFFFF, std::vector<std::uint8_t>(bytes, bytes + size)});
        return 1;
    }
    std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> mMessages;
};

// Five entries lie 0.25 apart on the parameter's range: 0.25 is "-1", 0.5 is "0" and 0.75 is "+1".
const std::vector<std::string> kOctaves = {"-2", "-1", "0", "+1", "+2"};

// A slot-0 instrument with the command parameters, the component listening
// to them as it does after initialize.
class CommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mInstrument = InstrumentDescBuilder::CreateInstrument();
        // The commands are bound to parameters by name, so these spellings must match the ones the
        // component looks for.
        InstrumentDescBuilder builder(InstrumentDescBuilder::Get(mInstrument));
        for (const char* name :
             {"Select Preset Timeout", "Browse Preset", "Validate Preset", "Browse Filter", "Validate Filter",
              "Select Multi Filter", "Clear Filters", "Previous Preset", "Next Preset", "HW Controller Shift",
              "Oct Minus", "Oct Plus", "Select TrelvoMk2 Filter", "Active Filter Preset", "Active Filter Category",
              "Browse Back", "Cutoff"})
            builder.AddContinuous(name, 0.0f);
        for (const char* name : {"MIDI Assign", "EnableAccessibility", "MultiCore", "MPE_Enabled", "LatencyUpdated",
                                 "Split Point", "Split Mode", "Bass On/Off", "Grey Keys", "MIDI Mode", "Lower Split",
                                 "Upper Split", "SlotTransfer1_Cutoff", "SlotTransfer2_Cutoff", "SplitPointSwap"})
            builder.AddContinuous(name, 0.0f, true);
        // Two entries, so 0.0 selects "Generic Surface" and 1.0 "Other Surface".
        builder.AddDiscrete("MIDI Controller", {"Generic Surface", "Other Surface"}, 0.0f, true);
        // The size of this default, 16 bytes, is also the room the component has for a
        // controller's name.
        builder.AddData("MidiControllerName", std::vector<std::uint8_t>(16, 0));
        builder.AddDiscrete("GUI Size", {"Small", "Medium", "Large"}, 0.0f, true);
        builder.AddDiscrete("FrameLimiter", {"Off", "1", "2", "3"}, 0.0f, true);
        builder.AddContinuous("Anti-aliasing", 0.0f, true);
        builder.AddDiscrete("FirstPlayableNote", {"0", "1", "2", "3"}, 0.0f, true);
        builder.AddDiscrete("Slot1_TransposeOctave", kOctaves, 0.5f, true);
        builder.AddDiscrete("Slot2_TransposeOctave", kOctaves, 0.5f, true);
        // The names count from 1 and the keys from 0: "KeyboardNote6" is key 5, and "NoteColor8"
        // is key 7.
        for (int i = 1; i <= 128; ++i)
            builder.AddContinuous("KeyboardNote" + std::to_string(i), 0.0f, true);
        for (int i = 1; i <= 128; ++i)
            builder.AddContinuous("NoteColor" + std::to_string(i), 0.0f, true);
        for (int i = 1; i <= 3; ++i)
            builder.AddContinuous("ControllerTabSelect" + std::to_string(i), 0.0f, true);
        mComponent = new RecordingComponent();
        Inside(*mComponent).SetSlotInstrumentId(0, mInstrument);
        // The listeners registered in the next step attach to the slot's parameters, so these have
        // to exist by then.
        ASSERT_TRUE(mComponent->CreateSlotParameters(0));
        mComponent->RegisterReservedListeners();
        // The accessibility switch is static and shared by all components of the process. It is
        // reset here and in TearDown so that no test inherits it.
        BaseController::SetAccessibilityEnabled(false);
    }
    void TearDown() override
    {
        mComponent->setComponentHandler(nullptr);
        // Done while the component is still alive, since the slot's parameters belong to it.
        mComponent->ReleaseSlotParameters(0);
        EXPECT_EQ(mComponent->release(), 0u);
        BaseController::SetAccessibilityEnabled(false);
    }
    ParamId Id(const std::string& name) const
    {
        return InstrumentDescBuilder(InstrumentDescBuilder::Get(mInstrument)).IdOf(name);
    }
    void Edit(ChangeSource origin, const std::string& name, float value) { EditId(origin, Id(name), value); }
    // A raw controller value (6) is never stored: its edit answers false.
    void EditId(ChangeSource origin, ParamId id, float value)
    {
        // The recorded lists can be read as soon as this returns, because the listeners run within
        // performEdit and the work within RunLocked.
        PluginMessageLoop::GetInstance().RunLocked(
            [&] { EXPECT_EQ(mComponent->performEdit(origin, id, ParamValue(value)), origin != 6); });
    }
    float Value(const std::string& name) { return mComponent->GetParamValue(Id(name)); }
    void RunLocked(const std::function<void()>& work) { PluginMessageLoop::GetInstance().RunLocked(work); }

    RecordingComponent* mComponent = nullptr;
    std::uint32_t mInstrument = 0;
};
} // namespace

// Takes one parameter each from the keyboard, the engine settings and the key lights. EditId also
// checks that performEdit answers false.
TEST_F(CommandsTest, RawControllerValuesDoNothing)
{
    Edit(6, "KeyboardNote3", 1.0f);
    Edit(6, "MultiCore", 1.0f);
    Edit(6, "Split Point", 0.5f);
    EXPECT_TRUE(mComponent->mKeyStates.empty());
    EXPECT_TRUE(mComponent->mKeyColours.empty());
    EXPECT_FALSE(mComponent->IsMultiCoreRequested());
}

TEST_F(CommandsTest, MidiLearnLeavesOnlyTheControllerSelection)
{
    // While this is above zero, edits of other command parameters are stored but carry out
    // nothing; choosing a controller is the exception checked below.
    Edit(2, "MIDI Assign", 1.0f);
    Edit(0, "KeyboardNote3", 1.0f);
    Edit(0, "MultiCore", 1.0f);
    EXPECT_TRUE(mComponent->mKeyStates.empty());
    EXPECT_FALSE(mComponent->IsMultiCoreRequested());

    Edit(0, "MIDI Controller", 1.0f);
    std::uint64_t size = 0;
    const std::uint8_t* data = nullptr;
    mComponent->GetParamDataOnly(Id("MidiControllerName"), size, data);
    ASSERT_EQ(size, 16u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data)), "Other Surface");
    // "Other Surface" has 13 letters, so the rest of the 16 bytes must be filled with zeros rather
    // than keep old contents.
    EXPECT_EQ(data[15], 0u);

    Edit(2, "MIDI Assign", 0.0f);
    // The parameter already holds 1.0 from the edit made during learning, so listeners must also
    // hear an edit that leaves the value as it was.
    Edit(0, "MultiCore", 1.0f);
    EXPECT_TRUE(mComponent->IsMultiCoreRequested());
}

TEST_F(CommandsTest, SameControllerAgainLeavesItsNameAlone)
{
    // Counts the notifications of the name parameter, which shows whether the name was written and
    // not only what it holds.
    struct Counter final : IParamListener
    {
        void ParamChangedNotification(ParamId, const ParamValue&, ChangeSource) override { ++mCount; }
        int mCount = 0;
    } counter;
    Inside(*mComponent).GetParameterNotifier().AddListener(Id("MidiControllerName"), &counter);
    Edit(0, "MIDI Controller", 1.0f);
    // The same controller again, from another origin: the name is not written a second time, so
    // the count stays at 1.
    Edit(2, "MIDI Controller", 1.0f);
    EXPECT_EQ(counter.mCount, 1);
    Edit(2, "MIDI Controller", 0.0f);
    EXPECT_EQ(counter.mCount, 2);
    // The counter lives on the stack and the notifier keeps only its address, so it is taken out
    // before the test ends.
    Inside(*mComponent).GetParameterNotifier().RemoveListener(Id("MidiControllerName"), &counter);
}

TEST_F(CommandsTest, ControllerNameIsCutToTheDataSize)
{
    auto& descriptor = const_cast<ParameterDescriptor&>(mComponent->GetSlotDescriptor(Id("MidiControllerName")));
    const std::uint8_t four[4] = {9, 9, 9, 9};
    // The data parameter's size follows from its default value, so a default of four bytes leaves
    // room for four letters.
    descriptor.mDefaultValue = ParamValue(four, 4);
    Edit(0, "MIDI Controller", 0.0f);
    std::uint64_t size = 0;
    const std::uint8_t* data = nullptr;
    mComponent->GetParamDataOnly(Id("MidiControllerName"), size, data);
    ASSERT_EQ(size, 4u);
    // "Gene" fills all four bytes and leaves no terminating zero, so the string has to be built
    // with an explicit length.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), 4), "Gene");
}

TEST_F(CommandsTest, KeyboardNotesReachTheHostAndTheEngineHook)
{
    // Anything above zero is a press; the value 0.5 arrives at the host as true.
    Edit(0, "KeyboardNote6", 0.5f);
    Edit(3, "KeyboardNote6", 0.0f);
    Edit(2, "KeyboardNote128", 1.0f);
    const std::vector<std::pair<std::uint32_t, bool>> states = {{5, true}, {5, false}, {127, true}};
    EXPECT_EQ(mComponent->mKeyStates, states);
    // Three edits reach the host, but only one reaches the engine hook, and it is for key 5. The
    // press of key 127 from origin 2 is not passed on to the engine.
    ASSERT_EQ(mComponent->mEngineKeys.size(), 1u);
    EXPECT_EQ(mComponent->mEngineKeys[0].first, 5u);
}

TEST_F(CommandsTest, KeyStatesAndColoursGoToTheNksHost)
{
    KeyLightHost host;
    mComponent->GetNksHostNotifier().SetVst3HostInterface(&host);
    // Calls the base class by name, since the recording override would only note the call.
    mComponent->BaseController::SendKeyStateToHost(4, true);
    mComponent->BaseController::SendKeyColourToHost(127, 6);
    // Key 128 is one past the last key, so no message follows; the list below has two entries for
    // three calls.
    mComponent->BaseController::SendKeyColourToHost(128, 6);
    // The host object is on this test's stack, so the notifier must let go of it first.
    mComponent->GetNksHostNotifier().SetVst3HostInterface(nullptr);
    // Each message has two bytes: the key, then the pressed state for code 19 or the colour for
    // code 20.
    const std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> expected = {{19, {4, 1}}, {20, {127, 6}}};
    EXPECT_EQ(host.mMessages, expected);
}

TEST_F(CommandsTest, MultiCoreFollowsTheParameter)
{
    // The switch is on only above the middle: 0.6 turns it on, and exactly 0.5 turns it off.
    Edit(0, "MultiCore", 0.6f);
    EXPECT_TRUE(mComponent->IsMultiCoreRequested());
    Edit(8, "MultiCore", 0.5f);
    EXPECT_FALSE(mComponent->IsMultiCoreRequested());
}

TEST_F(CommandsTest, MultiCoreIsReadAgainAtTheEndOfAPartZeroLoad)
{
    Edit(0, "MultiCore", 1.0f);
    ASSERT_TRUE(mComponent->IsMultiCoreRequested());
    // A preset stores the value without going through the command.
    RunLocked([&] {
        auto& param = dynamic_cast<BaseParameter&>(mComponent->GetParamInterface(Id("MultiCore")));
        // kNotifyNever stores the value without telling the listeners, so the requested state
        // still answers with the old value afterwards.
        param.SetValue(ParamValue(0.2f), 0, kNotifyNever);
        // Ends a load of part 1, which must leave the state alone although the parameter already
        // says 0.2.
        mComponent->ReleaseSlotProcessing(false, 1);
    });
    EXPECT_TRUE(mComponent->IsMultiCoreRequested()) << "only the end of a part-0 load reads it";
    RunLocked([&] { mComponent->ReleaseSlotProcessing(false, 0); });
    EXPECT_FALSE(mComponent->IsMultiCoreRequested());
    // The same way back, from off to on, so that reading the value is told apart from merely
    // resetting the state.
    RunLocked([&] {
        auto& param = dynamic_cast<BaseParameter&>(mComponent->GetParamInterface(Id("MultiCore")));
        param.SetValue(ParamValue(0.7f), 0, kNotifyNever);
        mComponent->ReleaseSlotProcessing(false, 0);
    });
    EXPECT_TRUE(mComponent->IsMultiCoreRequested());
}

TEST_F(CommandsTest, EditorSettingsOnlyFromTheComponent)
{
    // Origins 0 and 5 may store new values, but the editor does not follow them.
    Edit(0, "GUI Size", 1.0f);
    Edit(5, "Anti-aliasing", 1.0f);
    Edit(0, "FrameLimiter", 1.0f);
    EXPECT_TRUE(mComponent->mResolutions.empty());
    EXPECT_TRUE(mComponent->mAntiAliasing.empty());
    EXPECT_TRUE(mComponent->mFrameLimits.empty());

    // Among three sizes 1.0 is the last and 0.4 falls on the middle one, hence "Large" and then
    // "Medium".
    Edit(2, "GUI Size", 1.0f);
    Edit(2, "GUI Size", 0.4f);
    // Here 0.5 already counts as on, unlike for "MultiCore", where the same value is off.
    Edit(2, "Anti-aliasing", 0.5f);
    // Position 0.0 gives an interval of 1, not 0, and 0.8 gives 3.
    Edit(2, "FrameLimiter", 0.0f);
    Edit(2, "FrameLimiter", 0.8f);
    EXPECT_EQ(mComponent->mResolutions, (std::vector<std::string>{"Large", "Medium"}));
    EXPECT_EQ(mComponent->mAntiAliasing, (std::vector<bool>{true}));
    EXPECT_EQ(mComponent->mFrameLimits, (std::vector<std::int32_t>{1, 3}));
}

TEST_F(CommandsTest, AccessibilitySwitchIgnoresTheComponentsOwnEdits)
{
    // Origin 2 is the component's own edit. If it were followed here, a value the component writes
    // itself could change a setting shared by the whole process.
    Edit(2, "EnableAccessibility", 1.0f);
    EXPECT_FALSE(BaseController::IsAccessibilityEnabled());
    Edit(0, "EnableAccessibility", 0.6f);
    EXPECT_TRUE(BaseController::IsAccessibilityEnabled());
    // 0.5 is off here as well, and a learned controller, origin 5, may change the setting just as
    // origin 0 may.
    Edit(5, "EnableAccessibility", 0.5f);
    EXPECT_FALSE(BaseController::IsAccessibilityEnabled());
}

TEST_F(CommandsTest, IgnoredOriginsWithoutPresetManager)
{
    // Without a preset manager the origin alone decides: 0 and 5 may command the browser, and the
    // other origins listed may not.
    const std::map<ChangeSource, bool> cases = {{0, false}, {5, false}, {2, true}, {3, true}, {10, true}, {11, true}};
    for (const auto& [origin, ignored] : cases)
        EXPECT_EQ(mComponent->ShouldIgnoreControllerCommand(origin), ignored) << origin;
}

TEST_F(CommandsTest, BrowserCommandsWithoutBrowserChangeNothing)
{
    // The missing browser is reported and the edit itself still succeeds.
    for (const char* name : {"Select Preset Timeout", "Validate Preset", "Previous Preset", "HW Controller Shift",
                             "ControllerTabSelect2", "Clear Filters"})
        Edit(5, name, 1.0f);
    EXPECT_TRUE(mComponent->mDisplays.empty());
    EXPECT_TRUE(mComponent->mAnnouncements.empty());
    // The value stays where the edit put it. With a browser present the same parameter springs
    // back to its centre after a step.
    EXPECT_FLOAT_EQ(Value("Select Preset Timeout"), 1.0f);
}

TEST_F(CommandsTest, PresetManagerWithoutBrowserFailsOnlyTheCommand)
{
    // This manager exists but holds no browser, which is a different state from having no manager
    // at all.
    mComponent->UsePresetManager(std::make_unique<PresetManager>(nullptr, nullptr));
    // Called directly, the missing browser comes out as an exception. Within the edit below it
    // must not: the edit still succeeds, its value is stored, and later commands work.
    EXPECT_THROW(mComponent->ShouldIgnoreControllerCommand(5), std::runtime_error);
    Edit(5, "Next Preset", 1.0f);
    EXPECT_FLOAT_EQ(Value("Next Preset"), 1.0f);
    Edit(0, "MultiCore", 1.0f);
    EXPECT_TRUE(mComponent->IsMultiCoreRequested());
}

TEST_F(CommandsTest, OctaveButtonsStepTheActiveParts)
{
    // No part is active yet, so neither the press nor the release moves an octave.
    Edit(0, "Oct Minus", 1.0f);
    Edit(5, "Oct Minus", 0.0f);
    EXPECT_FLOAT_EQ(Value("Slot1_TransposeOctave"), 0.5f);

    mComponent->mActiveParts = {false, true, false};
    // Only part 1 is active: it goes one entry down, from 0.5 to 0.25, and part 2 stays where it
    // was.
    Edit(5, "Oct Minus", 1.0f);
    EXPECT_FLOAT_EQ(Value("Slot1_TransposeOctave"), 0.25f);
    EXPECT_FLOAT_EQ(Value("Slot2_TransposeOctave"), 0.5f);
    EXPECT_EQ(mComponent->mDisplays, (std::vector<std::string>{"Part 1 Oct:\n-1"}));

    mComponent->mActiveParts = {false, true, true};
    BaseController::SetAccessibilityEnabled(true);
    // A press need not be a full 1.0. Both parts step up from their own positions: part 1 from
    // 0.25 to 0.5 and part 2 from 0.5 to 0.75.
    Edit(5, "Oct Plus", 0.3f);
    EXPECT_FLOAT_EQ(Value("Slot1_TransposeOctave"), 0.5f);
    EXPECT_FLOAT_EQ(Value("Slot2_TransposeOctave"), 0.75f);
    // Part 2 is announced last, so the parts are handled in ascending order.
    EXPECT_EQ(mComponent->mAnnouncements.back(), "Octave Part 2 +1");
}

TEST_F(CommandsTest, OctaveStepsStayInTheList)
{
    struct Case
    {
        float start;
        std::int32_t step;
        float expected;
    };
    // A step moves by one entry, or 0.25, and stops at both ends. Values between entries snap to
    // one first: 0.2 counts as 0.25, so one step up gives 0.5, and 0.99 already counts as the last
    // entry.
    const Case cases[] = {{0.5f, -1, 0.25f}, {1.0f, 1, 1.0f}, {0.0f, -1, 0.0f}, {0.99f, 1, 1.0f}, {0.2f, 1, 0.5f}};
    for (const Case& c : cases)
    {
        // Sets the start with an ordinary edit; each case does so again, so the cases don't depend
        // on each other.
        Edit(2, "Slot2_TransposeOctave", c.start);
        RunLocked([&] { EXPECT_EQ(mComponent->ChangePartOctave(2, c.step), 0); });
        EXPECT_FLOAT_EQ(Value("Slot2_TransposeOctave"), c.expected) << c.start << " " << c.step;
    }
    // There is no part 3, yet the call answers 0 as it does at the end of the list. The return
    // value therefore doesn't tell whether a step was made.
    RunLocked([&] { EXPECT_EQ(mComponent->ChangePartOctave(3, 1), 0); });
}

// ClearMacroBaseValues is called directly here; no preset is loaded.
TEST_F(CommandsTest, PartZeroPresetDropsTheMacroBaseValues)
{
    // Without a manager there is nothing to clear.
    RunLocked([&] { mComponent->ClearMacroBaseValues(); });
    mComponent->UseMappingManager();
    ParamMappingMgr& mapping = *mComponent->GetParamMappingMgr();
    RunLocked([&] {
        Inside(mapping).SetMappingBaseValue(Id("Cutoff"), 0.3f);
        Inside(mapping).SetMappingBaseValue(Id("Split Point"), 0.6f);
    });
    // Makes sure that there is something to clear, since the check for an empty list would
    // otherwise hold from the start.
    ASSERT_EQ(Inside(mapping).GetBaseValues().size(), 2u);
    RunLocked([&] { mComponent->ClearMacroBaseValues(); });
    EXPECT_TRUE(Inside(mapping).GetBaseValues().empty());
    // The list takes new values again.
    RunLocked([&] { Inside(mapping).SetMappingBaseValue(Id("Cutoff"), 0.1f); });
    ASSERT_EQ(Inside(mapping).GetBaseValues().size(), 1u);
    EXPECT_FLOAT_EQ(Inside(mapping).GetBaseValues()[0].second, 0.1f);
}

TEST_F(CommandsTest, TransferTogglesOncePerGesture)
{
    mComponent->UseMappingManager();
    ParamMappingMgr& mapping = *mComponent->GetParamMappingMgr();
    const ParamId cutoff = Id("Cutoff");
    // With no part selected there is nowhere to transfer to, so nothing is shown.
    RunLocked([&] { mComponent->TransferParamToParts(cutoff, 0.3f); });
    EXPECT_TRUE(mComponent->mDisplays.empty());

    mapping.SetSlotSelected(1, true);
    mapping.SetSlotSelected(2, true);
    // Both calls belong to one gesture. The first switches both transfers on and adds the
    // parameter to the held list; the second finds it there and must not switch them off again.
    RunLocked([&] {
        mComponent->TransferParamToParts(cutoff, 0.3f);
        mComponent->TransferParamToParts(cutoff, 0.4f);
    });
    // The transfer parameters go to 1 or 0 only. The value handed in, 0.3, is not stored in them.
    EXPECT_FLOAT_EQ(Value("SlotTransfer1_Cutoff"), 1.0f);
    EXPECT_FLOAT_EQ(Value("SlotTransfer2_Cutoff"), 1.0f);
    EXPECT_EQ(mComponent->mDisplays, (std::vector<std::string>{"Cutoff:\nPart 1 & 2 : On"}));
    EXPECT_EQ(mapping.GetHeldButtonActions(), (std::vector<std::int32_t>{static_cast<std::int32_t>(cutoff)}));

    // The next gesture on part 2 alone turns it off again.
    mapping.GetHeldButtonActions().clear();
    // Part 1 is no longer selected, so its transfer stays on while part 2's is toggled from 1 back
    // to 0.
    mapping.SetSlotSelected(1, false);
    RunLocked([&] { mComponent->TransferParamToParts(cutoff, 0.5f); });
    EXPECT_FLOAT_EQ(Value("SlotTransfer1_Cutoff"), 1.0f);
    EXPECT_FLOAT_EQ(Value("SlotTransfer2_Cutoff"), 0.0f);
    EXPECT_EQ(mComponent->mDisplays.back(), "Cutoff:\nPart 2 Off");
    EXPECT_EQ(mComponent->mAnnouncements.back(), "CutoffPart 2 Off");

    // A parameter without transfer parameters changes nothing.
    RunLocked([&] { mComponent->TransferParamToParts(Id("Browse Back"), 0.5f); });
    EXPECT_EQ(mComponent->mDisplays.size(), 2u);
}

TEST_F(CommandsTest, KeyboardKeysPressAndRelease)
{
    std::int32_t result = -1;
    // Key 10 isn't pressed, so its release sends nothing, and the call still answers 0.
    RunLocked([&] { result = mComponent->PlayKeyboardNote(10, false, false); });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(mComponent->mKeyStates.empty());

    RunLocked([&] { mComponent->PlayKeyboardNote(10, true, false); });
    // A pressed key is stored as 100 of 127, not as a full 1.0. Key 10 belongs to
    // "KeyboardNote11".
    EXPECT_FLOAT_EQ(Value("KeyboardNote11"), 100.0f / 127.0f);
    RunLocked([&] { mComponent->PlayKeyboardNote(10, false, false); });
    EXPECT_FLOAT_EQ(Value("KeyboardNote11"), 0.0f);
    // The last argument forces the release through although the key is already up, which gives the
    // third entry in the list below.
    RunLocked([&] { mComponent->PlayKeyboardNote(10, false, true); });
    // 128 is past the last key and is dropped even with the force argument.
    RunLocked([&] { mComponent->PlayKeyboardNote(128, true, true); });
    const std::vector<std::pair<std::uint32_t, bool>> states = {{10, true}, {10, false}, {10, false}};
    EXPECT_EQ(mComponent->mKeyStates, states);
}

TEST_F(CommandsTest, HostRestartsOnMpeAndLatencyChanges)
{
    RestartHandler handler;
    mComponent->setComponentHandler(&handler);
    // Three edits, of which the second repeats the value, give two restarts: one for on and one
    // for off.
    Edit(0, "MPE_Enabled", 1.0f);
    Edit(0, "MPE_Enabled", 1.0f);
    Edit(0, "MPE_Enabled", 0.0f);
    // Four edits give two latency restarts; the value leaves zero twice in this sequence, for 1.0
    // and for 0.7.
    Edit(0, "LatencyUpdated", 1.0f);
    Edit(0, "LatencyUpdated", 1.0f);
    Edit(0, "LatencyUpdated", 0.0f);
    Edit(0, "LatencyUpdated", 0.7f);
    EXPECT_EQ(handler.mRestarts, (std::vector<Steinberg::int32>{
                                     Steinberg::Vst::kMidiCCAssignmentChanged, Steinberg::Vst::kMidiCCAssignmentChanged,
                                     Steinberg::Vst::kLatencyChanged, Steinberg::Vst::kLatencyChanged}));
    // The handler lives on this test's stack.
    mComponent->setComponentHandler(nullptr);
}

TEST_F(CommandsTest, FirstPlayableNoteAndNoteColours)
{
    // 1.0 selects the last of four entries, "3", so the three keys below it, 0 to 2, are painted
    // as unplayable. No other key is sent.
    Edit(0, "FirstPlayableNote", 1.0f);
    EXPECT_EQ(mComponent->mKeyColours,
              (std::vector<std::pair<std::uint32_t, std::uint8_t>>{{0, 17}, {1, 17}, {2, 17}}));
    mComponent->mKeyColours.clear();
    Edit(0, "NoteColor8", 1.0f);
    // Only a full value gives colour 1: 0.7 becomes 0, so the value is cut off and not rounded.
    Edit(0, "NoteColor9", 0.7f);
    EXPECT_EQ(mComponent->mKeyColours, (std::vector<std::pair<std::uint32_t, std::uint8_t>>{{7, 1}, {8, 0}}));
}

TEST_F(CommandsTest, SplitAndBassLayouts)
{
    // "Split Mode" is still off. The edit repaints the whole keyboard all the same, with the one
    // code for keys outside any split.
    Edit(0, "Split Point", 0.5f);
    auto keys = mComponent->LastLayout();
    EXPECT_EQ(mComponent->mKeyColours.size(), 128u);
    for (int key = 0; key < 128; ++key)
        EXPECT_EQ(keys[key], 16) << key;

    mComponent->mKeyColours.clear();
    // The split point is still 0.5, which falls on key 64: keys 0 to 63 get the lower code and
    // keys 64 to 127 the upper one.
    Edit(0, "Split Mode", 1.0f);
    keys = mComponent->LastLayout();
    for (int key = 0; key < 128; ++key)
        EXPECT_EQ(keys[key], key < 64 ? 1 : 6) << key;

    mComponent->mKeyColours.clear();
    // At the far end no key lies above the split, so the lower code covers all 128 keys.
    Edit(0, "Split Point", 1.0f);
    keys = mComponent->LastLayout();
    for (int key = 0; key < 128; ++key)
        EXPECT_EQ(keys[key], 1) << key;

    // The code expected for a key: 17 outside 21 to 108 in either state, 16 inside while bass is
    // off, and otherwise split at upper, which is the first key of the upper zone.
    const auto bass = [](int key, int upper, bool on) {
        if (key < 21 || key > 108)
            return 17;
        if (!on)
            return 16;
        return key < upper ? 1 : 6;
    };
    struct Case
    {
        float bassOn;
        float grey;
        // The first key of the upper zone: 48 with "Grey Keys" off and 60 with it on. It plays no
        // part while bass is off, so the first case leaves it 0.
        int upper;
    };
    for (const Case& c : {Case{0.0f, 1.0f, 0}, Case{1.0f, 0.0f, 48}, Case{1.0f, 1.0f, 60}})
    {
        // Set before the list is cleared, so that only the layout painted by the bass edit is
        // checked.
        Edit(2, "Grey Keys", c.grey);
        mComponent->mKeyColours.clear();
        Edit(0, "Bass On/Off", c.bassOn);
        keys = mComponent->LastLayout();
        for (int key = 0; key < 128; ++key)
            EXPECT_EQ(keys[key], bass(key, c.upper, c.bassOn != 0.0f)) << key << " " << c.upper;
    }
}

TEST_F(CommandsTest, MidiModeLayouts)
{
    // Holds the expected layout for each mode apart from the component's own code, and checks all
    // 128 keys against it.
    const auto expect = [this](int mode) {
        const auto keys = mComponent->LastLayout();
        for (int key = 0; key < 128; ++key)
        {
            // The modes colour keys 36 to 84, both ends included; keys outside keep code 17.
            const bool inside = key >= 36 && key <= 84;
            int expected = 17;
            if ((mode == 0 || mode == 4) && inside)
                expected = 6;
            else if (mode == 2 && key >= 36 && key <= 48)
                expected = 10;
            else if (mode == 3 && inside)
                expected = 1;
            else if (mode == 1 && inside)
                expected = key < 40 ? 10 : key < 70 ? 1 : 6;
            else if (mode > 4)
                expected = 16;
            EXPECT_EQ(keys[key], expected) << "mode " << mode << " key " << key;
        }
    };
    // The position counts 129 steps and the key is one less: 41 gives key 40 and 71 gives key 70.
    // In mode 1 this makes three zones, 36 to 39, 40 to 69 and 70 to 84.
    Edit(2, "Lower Split", 41.0f / 129.0f);
    Edit(2, "Upper Split", 71.0f / 129.0f);
    for (int mode : {0, 1, 2, 3, 4})
    {
        mComponent->mKeyColours.clear();
        // Five modes lie 0.25 apart, so mode 3 is sent as 0.75.
        Edit(0, "MIDI Mode", static_cast<float>(mode) / 4.0f);
        // Changing the mode always sends the full keyboard, also for keys whose colour stays the
        // same.
        EXPECT_EQ(mComponent->mKeyColours.size(), 128u);
        expect(mode);
    }
    // Only mode 1 repaints when a split moves.
    mComponent->mKeyColours.clear();
    // The loop ended in mode 4, so moving the split is stored but sends no colours.
    Edit(0, "Lower Split", 50.0f / 129.0f);
    EXPECT_TRUE(mComponent->mKeyColours.empty());
    // 0.25 is mode 1, the one that uses the splits. The colours from this change are cleared next,
    // so that only the split's own repaint is looked at.
    Edit(0, "MIDI Mode", 0.25f);
    mComponent->mKeyColours.clear();
    // 30 of 129 gives key 29, below the first coloured key, while the lower split now stands at
    // key 49.
    Edit(0, "Upper Split", 30.0f / 129.0f);
    const auto keys = mComponent->LastLayout();
    // An upper split below key 36 paints the whole range upper, over the accent.
    for (int key = 0; key < 128; ++key)
        EXPECT_EQ(keys[key], key >= 36 && key <= 84 ? 6 : 17) << key;
}

namespace
{
// A preset manager that keeps the statistics events the commands send.
class StatsPresetManager : public PresetManager
{
public:
    // Starts without a browser; the fixture hands one over afterwards.
    StatsPresetManager() : PresetManager(nullptr, nullptr) {}
    void SendStatsEvent(const std::string& category, const std::string& event, std::int32_t revision) override
    {
        // Kept as category, event and revision with bars between them, so that a test can compare
        // whole lines.
        mStats.push_back(category + "|" + event + "|" + std::to_string(revision));
    }
    void SendStatsEvent(const std::string& category, const std::string& event, const nlohmann::json& content,
                        std::int32_t revision) override
    {
        // The content is written as JSON, so a plain text keeps its quotation marks in the line,
        // as in the "Pressed" event of the tab test.
        mStats.push_back(category + "|" + event + "|" + content.dump() + "|" + std::to_string(revision));
    }
    std::vector<std::string> mStats;
};

class BrowsingComponent : public RecordingComponent
{
public:
    // An output manager over controller definitions, with the named one current.
    void UseControllers(const std::string& path, const std::string& current)
    {
        mOutputMidi = std::make_unique<OutputMidiManager>();
        // The definitions must be loaded before one can be selected by name. A failed ASSERT
        // leaves only this function, and the calling test goes on.
        ASSERT_TRUE(mOutputMidi->LoadMIDIControllersFromFile(path, [](const std::string&) { return -1; }));
        mOutputMidi->SetCurrentControllerByName(current);
        ASSERT_EQ(mOutputMidi->GetCurrentControllerName(), current);
    }
};

// The display's first line of a browsed item marked as the selection: its
// name centred between the brackets.
std::string MarkedFirstLine(const std::string& name)
{
    // Exactly 18 characters for a name that fits: the marker byte, a bracket, 14 for the centred
    // name, the other bracket and a zero byte. The tests compare the first 18 characters for this
    // reason. The zero is added as a counted string, because a literal would end before it.
    return std::string("\x01<") + JuceVeloranLib::CenterText(name, 14) + ">" + std::string(1, '\0');
}

// A browser whose hardware-button hook can take the buttons over.
class ButtonTakingBrowser : public JuceVeloranLib::PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;
    // Notes the state it is asked about and answers with the test's choice. True means that the
    // browser has dealt with the button and the component is to do nothing more.
    bool HandleHardwareButton(bool pressed) override
    {
        mAsked.push_back(pressed);
        return mTakes;
    }
    bool mTakes = false;
    std::vector<bool> mAsked;
};

// The commands over a real preset browser controller and its database.
class BrowserCommandsTest : public JuceVeloranLib::Testing::ControllerTest
{
protected:
    // Puts the button-taking browser in place of the one the base fixture would make, so that all
    // the tests here run over it.
    std::unique_ptr<JuceVeloranLib::PresetBrowserController> MakeController(
        const std::string& databasePath, JuceVeloranLib::IBrowserPresetManager* manager,
        const std::vector<std::string>& instruments) override
    {
        auto browser = std::make_unique<ButtonTakingBrowser>(databasePath, manager, instruments);
        // Kept with its own type, since the caller holds the browser only as the base class. The
        // pointer stays good when the ownership moves on.
        mButtons = browser.get();
        return browser;
    }
    void SetUp() override
    {
        ControllerTest::SetUp();
        for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta"})
            Add(JuceVeloranLib::Testing::PresetRowInput(name));
        // The model shows the new rows only after filtering again; the check below makes sure that
        // all four are there, since later tests count modulo 4.
        Refilter();
        ASSERT_EQ(ResultNames().size(), 4u);
        // Taken before the browser is moved into the manager further down, as mController is empty
        // after that.
        mBrowser = mController.get();

        mInstrument = InstrumentDescBuilder::CreateInstrument();
        InstrumentDescBuilder builder(InstrumentDescBuilder::Get(mInstrument));
        for (const char* name :
             {"Select Preset Timeout", "Browse Preset", "Validate Preset", "Browse Filter", "Validate Filter",
              "Select Multi Filter", "Clear Filters", "Previous Preset", "Next Preset", "HW Controller Shift",
              "Select TrelvoMk2 Filter", "Active Filter Preset", "Active Filter Category", "Browse Back"})
            builder.AddContinuous(name, 0.0f);
        // The entries are named like controllers in the definitions file of the fixture further
        // down, so that choosing one here finds its definition there.
        builder.AddDiscrete("MIDI Controller", {"Generic MIDI Controller", "Fixed Surface"}, 0.0f, true);
        builder.AddDiscrete("Hardware TrelvoMk2 Filter Display", {"Types", "Banks"}, 0.0f, true);
        for (int i = 1; i <= 3; ++i)
            builder.AddContinuous("ControllerTabSelect" + std::to_string(i), 0.0f, true);
        mComponent = new BrowsingComponent();
        Inside(*mComponent).SetSlotInstrumentId(0, mInstrument);
        ASSERT_TRUE(mComponent->CreateSlotParameters(0));
        mComponent->RegisterReservedListeners();
        auto manager = std::make_unique<StatsPresetManager>();
        mStats = manager.get();
        // The browser goes to the manager and the manager to the component. From here on the
        // component's life decides how long the kept pointers are good.
        manager->SetPresetBrowserController(std::move(mController));
        mComponent->UsePresetManager(std::move(manager));
    }
    void TearDown() override
    {
        mComponent->ReleaseSlotParameters(0);
        // The browser ends together with the component, while the base fixture's database and fake
        // manager still exist; these go only afterwards.
        EXPECT_EQ(mComponent->release(), 0u);
        ControllerTest::TearDown();
    }
    ParamId Id(const std::string& name) const
    {
        return InstrumentDescBuilder(InstrumentDescBuilder::Get(mInstrument)).IdOf(name);
    }
    void Edit(ChangeSource origin, const std::string& name, float value)
    {
        // Unlike the other fixture's edit, this one expects success for each origin, so raw
        // controller values can't be sent through it.
        PluginMessageLoop::GetInstance().RunLocked(
            [&] { EXPECT_TRUE(mComponent->performEdit(origin, Id(name), ParamValue(value))); });
    }
    float Value(const std::string& name) { return mComponent->GetParamValue(Id(name)); }
    JuceVeloranLib::PresetBrowserModel& BrowserModel() { return mBrowser->GetModel(); }

    // Belongs to the fixture and not to a test, so the browser's pointer to it stays good until
    // the browser is gone.
    JuceVeloranLib::Testing::FakeToolbar mToolbar;
    BrowsingComponent* mComponent = nullptr;
    JuceVeloranLib::PresetBrowserController* mBrowser = nullptr;
    ButtonTakingBrowser* mButtons = nullptr;
    StatsPresetManager* mStats = nullptr;
    std::uint32_t mInstrument = 0;
};
} // namespace

TEST_F(BrowserCommandsTest, OnlyTheHostAndLearnedControllersCommand)
{
    EXPECT_FALSE(mComponent->ShouldIgnoreControllerCommand(0));
    EXPECT_FALSE(mComponent->ShouldIgnoreControllerCommand(5));
    EXPECT_TRUE(mComponent->ShouldIgnoreControllerCommand(2));

    // While a popup of the browser is on screen nothing commands it.
    mToolbar.mSave = true;
    mBrowser->SetToolbarBrowser(&mToolbar);
    EXPECT_TRUE(mComponent->ShouldIgnoreControllerCommand(5));
    Edit(5, "Next Preset", 1.0f);
    // -1 means that no preset was loaded. The edit itself went through, and only its command was
    // held back.
    EXPECT_EQ(BrowserModel().mCurrentIndex, -1);
    EXPECT_TRUE(mStats->mStats.empty());
    mToolbar.mSave = false;
    // The parameter already holds 1.0 from the blocked edit, and the press still counts once the
    // popup is gone.
    Edit(5, "Next Preset", 1.0f);
    EXPECT_NE(BrowserModel().mCurrentIndex, -1);
}

TEST_F(BrowserCommandsTest, SelectPresetTimeoutStepsAndRecentres)
{
    // 64 of 127 is the resting position of the encoder and makes no step. The value 0.0 from
    // origin 0 loads nothing either.
    Edit(5, "Select Preset Timeout", 64.0f / 127.0f);
    Edit(0, "Select Preset Timeout", 0.0f);
    EXPECT_EQ(BrowserModel().mCurrentIndex, -1);
    EXPECT_FALSE(Inside<JuceVeloranLib::PresetBrowserController>(*mBrowser).AreFilterCountsReady());

    // The first real step also brings the filter counts up to date, which the edits before it left
    // undone.
    Edit(5, "Select Preset Timeout", 1.0f);
    EXPECT_TRUE(Inside<JuceVeloranLib::PresetBrowserController>(*mBrowser).AreFilterCountsReady());
    // The parameter is put back to its centre, so the next turn is measured from there again.
    EXPECT_FLOAT_EQ(Value("Select Preset Timeout"), 64.0f / 127.0f);
    const std::int32_t first = BrowserModel().mCurrentIndex;
    ASSERT_NE(first, -1);
    // One edit is one step, however far from the centre it is: 127 moves one preset forward, and
    // 60 below moves one back. The modulo covers a first preset at the end of the four.
    Edit(5, "Select Preset Timeout", 1.0f);
    EXPECT_EQ(BrowserModel().mCurrentIndex, (first + 1) % 4);
    Edit(5, "Select Preset Timeout", 60.0f / 127.0f);
    EXPECT_EQ(BrowserModel().mCurrentIndex, first);
}

TEST_F(BrowserCommandsTest, BrowsePresetsShowsAndAnnouncesTheItem)
{
    // One position above the centre moves the cursor one row on.
    Edit(5, "Browse Preset", 65.0f / 127.0f);
    EXPECT_FLOAT_EQ(Value("Browse Preset"), 64.0f / 127.0f);
    ASSERT_EQ(mComponent->mDisplays.size(), 1u);
    const std::string firstName =
        BrowserModel().mResults[static_cast<std::size_t>(BrowserModel().mSelectedRow)].mId.mName;
    EXPECT_NE(mComponent->mDisplays[0].find(firstName), std::string::npos);
    Edit(5, "Browse Preset", 66.0f / 127.0f);
    const std::string secondName =
        BrowserModel().mResults[static_cast<std::size_t>(BrowserModel().mSelectedRow)].mId.mName;
    // The opening words are spoken only when browsing begins; the second step gives just the name.
    EXPECT_EQ(mComponent->mAnnouncements, (std::vector<std::string>{"Browsing presets, " + firstName, secondName}));
    EXPECT_EQ(mStats->mStats, (std::vector<std::string>{"HW|Browse Preset|1", "HW|Browse Preset|1"}));
    // Browsing moves the cursor; nothing is loaded.
    EXPECT_EQ(BrowserModel().mCurrentIndex, -1);
}

TEST_F(BrowserCommandsTest, ValidatePresetLoadsOnReleaseUnlessLongPressed)
{
    // A row has to be browsed first, because validating loads the row under the cursor.
    Edit(5, "Browse Preset", 65.0f / 127.0f);
    const std::int32_t browsed = BrowserModel().mSelectedRow;
    const std::string name = BrowserModel().mResults[static_cast<std::size_t>(browsed)].mId.mName;

    Edit(5, "Validate Preset", 1.0f);
    // The press only records the button as held, at place 5, and loads nothing. Loading waits for
    // the release, so that a long press can still mean something else.
    EXPECT_TRUE(mBrowser->GetHardwareButtons()[5]);
    EXPECT_EQ(BrowserModel().mCurrentIndex, -1);
    // The long press toggled like: the release loads nothing.
    mComponent->SetLongPressConsumed(true);
    Edit(5, "Validate Preset", 0.0f);
    EXPECT_FALSE(mComponent->IsLongPressConsumed());
    EXPECT_EQ(BrowserModel().mCurrentIndex, -1);

    Edit(5, "Validate Preset", 1.0f);
    Edit(5, "Validate Preset", 0.0f);
    EXPECT_EQ(BrowserModel().mCurrentIndex, browsed);
    EXPECT_FALSE(mBrowser->GetHardwareButtons()[5]);
    EXPECT_EQ(mComponent->mAnnouncements.back(), "Load " + name);
    EXPECT_EQ(mStats->mStats.back(), "HW|Validate Preset|1");
}

TEST_F(BrowserCommandsTest, PreviousAndNextStepThePresets)
{
    Edit(5, "Next Preset", 1.0f);
    const std::int32_t first = BrowserModel().mCurrentIndex;
    ASSERT_NE(first, -1);
    // Place 1 is the next button and place 0 the previous one. The release clears the place and
    // makes no second step.
    EXPECT_TRUE(mBrowser->GetHardwareButtons()[1]);
    Edit(5, "Next Preset", 0.0f);
    EXPECT_FALSE(mBrowser->GetHardwareButtons()[1]);
    EXPECT_EQ(BrowserModel().mCurrentIndex, first);
    // Origin 0 commands the stepping just as origin 5 does.
    Edit(0, "Next Preset", 1.0f);
    EXPECT_EQ(BrowserModel().mCurrentIndex, (first + 1) % 4);
    Edit(5, "Previous Preset", 1.0f);
    EXPECT_EQ(BrowserModel().mCurrentIndex, first);
    EXPECT_TRUE(mBrowser->GetHardwareButtons()[0]);
    EXPECT_EQ(mStats->mStats, (std::vector<std::string>{"HW|Next|1", "HW|Next|1", "HW|Previous|1"}));
    const std::string name = BrowserModel().mResults[static_cast<std::size_t>(first)].mId.mName;
    ASSERT_FALSE(mComponent->mDisplays.empty());
    EXPECT_EQ(mComponent->mDisplays.back().substr(0, 18), MarkedFirstLine(name));
}

// Previous and Next show the selection they reached, first line marked,
// whenever it has a name, also without the instrument name of its second line.
TEST_F(BrowserCommandsTest, PreviousAndNextShowTheNamedSelection)
{
    const struct
    {
        const char* mWhat;
        bool mKnownInstrument;
    } cases[] = {
        {"a preset", true},
        {"a preset of an instrument the table does not know", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // The index -1 takes the instrument's name away from all rows, so that the display's
        // second line has nothing to show.
        if (!c.mKnownInstrument)
            for (auto& row : BrowserModel().mResults)
                row.mId.mInstrumentIndex = -1;
        mComponent->mDisplays.clear();
        // The prefix remembers what was announced last. It is emptied so that the second case
        // starts like the first.
        mBrowser->GetLastAnnouncedPrefix().clear();
        Edit(5, "Next Preset", 1.0f);
        Edit(5, "Next Preset", 0.0f);
        const std::int32_t kept = BrowserModel().mSelectedRow;
        // The selected row if there is one, and otherwise the preset just loaded, so that the
        // index below is never negative.
        const std::int32_t row = kept >= 0 ? kept : BrowserModel().mCurrentIndex;
        ASSERT_GE(row, 0);
        const std::string name = BrowserModel().mResults[static_cast<std::size_t>(row)].mId.mName;
        // The press shows the preset once, and the release adds no second display.
        ASSERT_EQ(mComponent->mDisplays.size(), 1u);
        const std::string& shown = mComponent->mDisplays.front();
        EXPECT_EQ(shown.substr(0, 18), MarkedFirstLine(name));
        // The marker of the second line follows straight after the 18 characters of the first,
        // also when the instrument is not known.
        EXPECT_EQ(shown.substr(18, 1), "\x02");
        EXPECT_EQ(mBrowser->GetLastAnnouncedPrefix(), "Browsing " + name + ", ");
    }
}

// The display shows the current preset, not a row selected but not loaded;
// without a current preset it shows nothing. Asked for the selection, it
// shows and announces the selected row, first line marked, whatever is loaded.
TEST_F(BrowserCommandsTest, ShowPresetOnDisplayShowsTheCurrentPreset)
{
    using Shown = BaseController::DisplayedPreset;
    const struct
    {
        const char* mWhat;
        const char* mCurrent;
        std::int32_t mSelected;
        Shown mShown;
    } cases[] = {
        {"no current preset", "", 1, Shown::Current},
        {"the current preset, another row selected", "Delta", 1, Shown::Current},
        {"the current preset, nothing selected", "Delta", -1, Shown::Current},
        {"the selection, another preset current", "Delta", 1, Shown::Selection},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        mComponent->mDisplays.clear();
        // An empty name is how the base fixture's fake manager says that there is no current
        // preset.
        mManager.mCurrent.mName = c.mCurrent;
        std::string expected;
        PluginMessageLoop::GetInstance().RunLocked([&] {
            BrowserModel().mSelectedRow = c.mSelected;
            mBrowser->GetLastAnnouncedPrefix().clear();
            // Taken under the same lock and just before the call, so that both see the same state
            // of the browser.
            expected = mBrowser->GetCurrentPresetDisplayText();
            mComponent->ShowPresetOnDisplay(c.mShown);
        });
        const std::string selected =
            c.mSelected >= 0 ? BrowserModel().mResults[static_cast<std::size_t>(c.mSelected)].mId.mName : "";
        if (c.mShown == Shown::Selection)
        {
            ASSERT_EQ(mComponent->mDisplays.size(), 1u);
            const std::string& shown = mComponent->mDisplays.front();
            EXPECT_EQ(shown.substr(0, 18), MarkedFirstLine(selected));
            // A star stands before the current preset's name in its own display text. It must be
            // missing here, because the selected row is shown instead.
            EXPECT_EQ(shown.find(std::string("*") + c.mCurrent), std::string::npos) << shown;
            EXPECT_EQ(mBrowser->GetLastAnnouncedPrefix(), "Browsing " + selected + ", ");
            continue;
        }
        // Showing the current preset is no browsing, so the remembered announcement stays empty;
        // only the selection sets it.
        EXPECT_TRUE(mBrowser->GetLastAnnouncedPrefix().empty());
        if (std::string(c.mCurrent).empty())
        {
            EXPECT_TRUE(mComponent->mDisplays.empty());
            continue;
        }
        ASSERT_EQ(mComponent->mDisplays.size(), 1u);
        EXPECT_EQ(mComponent->mDisplays.front(), expected);
        EXPECT_NE(expected.find(std::string("*") + c.mCurrent), std::string::npos) << expected;
        if (!selected.empty())
            EXPECT_EQ(mComponent->mDisplays.front().find(selected), std::string::npos);
    }
}

// The browser hears of each press and release once the button's state
// follows it; when it takes the button over the component does nothing more.
TEST_F(BrowserCommandsTest, TheBrowserMayTakeTheButtonsOver)
{
    const struct
    {
        const char* mCommand;
        // The place in the browser's button states that follows the command. The places don't run
        // in the order of the names: the first tab is 4, the second 2 and the third 3.
        std::size_t mState;
    } cases[] = {
        {"Previous Preset", 0},      {"Next Preset", 1},          {"Validate Preset", 5},
        {"ControllerTabSelect1", 4}, {"ControllerTabSelect2", 2}, {"ControllerTabSelect3", 3},
    };
    // A browsed row, which a release of "Validate Preset" would load.
    Edit(5, "Browse Preset", 65.0f / 127.0f);
    ASSERT_GE(BrowserModel().mSelectedRow, 0);
    // The taken round comes first. It loads nothing, so the browsed row is still waiting when the
    // second round releases "Validate Preset".
    for (const bool takes : {true, false})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.mCommand) + (takes ? ", taken" : ", not taken"));
            mButtons->mTakes = takes;
            // The records are emptied for each command, so that the counts below belong to one
            // press and one release.
            mButtons->mAsked.clear();
            mStats->mStats.clear();
            mComponent->mDisplays.clear();
            mComponent->mAnnouncements.clear();
            const std::int32_t current = BrowserModel().mCurrentIndex;
            Edit(5, c.mCommand, 1.0f);
            // The state follows the button also when the browser takes it over, since it is set
            // before the browser is asked.
            EXPECT_TRUE(mBrowser->GetHardwareButtons()[c.mState]);
            Edit(5, c.mCommand, 0.0f);
            EXPECT_FALSE(mBrowser->GetHardwareButtons()[c.mState]);
            EXPECT_EQ(mButtons->mAsked, (std::vector<bool>{true, false}));
            // Taken over, the command leaves no trace: nothing loaded, counted, shown or spoken.
            // Otherwise the press and release together give exactly one statistics event.
            if (takes)
            {
                EXPECT_EQ(BrowserModel().mCurrentIndex, current);
                EXPECT_TRUE(mStats->mStats.empty());
                EXPECT_TRUE(mComponent->mDisplays.empty());
                EXPECT_TRUE(mComponent->mAnnouncements.empty());
            }
            else
                EXPECT_EQ(mStats->mStats.size(), 1u);
        }
}

TEST_F(BrowserCommandsTest, ShiftEntersAndLeavesTheFilterFocus)
{
    // Shift works while it is held: the press moves the focus to the filters and the release moves
    // it back. The same press from origin 2 changes nothing.
    Edit(5, "HW Controller Shift", 1.0f);
    EXPECT_TRUE(mBrowser->IsTreeBrowsing());
    Edit(5, "HW Controller Shift", 0.0f);
    EXPECT_FALSE(mBrowser->IsTreeBrowsing());
    Edit(2, "HW Controller Shift", 1.0f);
    EXPECT_FALSE(mBrowser->IsTreeBrowsing());
}

TEST_F(BrowserCommandsTest, TabsAndSnapshots)
{
    BaseController::SetAccessibilityEnabled(true);
    Edit(5, "ControllerTabSelect2", 1.0f);
    // The tabs count from 1 and the parts from 0, so the second tab is part 1.
    EXPECT_EQ(mComponent->mAnnouncements, (std::vector<std::string>{"Select Part 1"}));
    EXPECT_TRUE(mBrowser->GetHardwareButtons()[2]);
    Edit(5, "ControllerTabSelect2", 0.0f);
    EXPECT_FALSE(mBrowser->GetHardwareButtons()[2]);
    // Origin 0 doesn't work the tabs, so the button's state stays unset.
    Edit(0, "ControllerTabSelect3", 1.0f);
    EXPECT_FALSE(mBrowser->GetHardwareButtons()[3]);
    // This fixture's TearDown leaves the shared switch alone, so the test resets it itself.
    BaseController::SetAccessibilityEnabled(false);

    // An even position is the button's release.
    Edit(5, "Select TrelvoMk2 Filter", 2.0f / 128.0f);
    EXPECT_TRUE(mBrowser->GetTypesController()->GetSelectedNames().empty());
    // Position 3 of 128 is odd and therefore a press. It applies a filter on the types and is
    // counted as snapshot 2.
    Edit(5, "Select TrelvoMk2 Filter", 3.0f / 128.0f);
    EXPECT_EQ(mBrowser->GetTypesController()->GetSelectedNames(), (std::vector<std::string>{"Electric Piano"}));
    EXPECT_EQ(mStats->mStats, (std::vector<std::string>{"HW|Pressed|\"Part 1\"|1", "HW|Snapshot|2|1"}));
}

TEST_F(BrowserCommandsTest, ClearFiltersAndMultiFilter)
{
    // Sets a filter, so that there is something to clear in the steps below.
    Edit(5, "Select TrelvoMk2 Filter", 3.0f / 128.0f);
    ASSERT_FALSE(mBrowser->GetTypesController()->GetSelectedNames().empty());
    // Clearing is not open to origin 0, although that origin may step through presets; only the
    // edit from origin 5 empties the filter.
    Edit(0, "Clear Filters", 1.0f);
    EXPECT_FALSE(mBrowser->GetTypesController()->GetSelectedNames().empty());
    Edit(5, "Clear Filters", 1.0f);
    EXPECT_TRUE(mBrowser->GetTypesController()->GetSelectedNames().empty());
    EXPECT_EQ(mStats->mStats.back(), "HW|Clear Filter|1");

    // This browser has no multi filter: the button springs back.
    Edit(5, "Select Multi Filter", 1.0f);
    EXPECT_FLOAT_EQ(Value("Select Multi Filter"), 0.0f);
}

TEST_F(BrowserCommandsTest, FilterFocusFromTheCategoryButtons)
{
    // The press marks the button as held, moves the focus to the filters and shows one text. The
    // release below ends the holding.
    Edit(5, "Active Filter Category", 1.0f);
    EXPECT_TRUE(Inside(*mComponent).IsActiveFilterCategoryHeld());
    EXPECT_TRUE(mBrowser->IsTreeBrowsing());
    ASSERT_EQ(mComponent->mDisplays.size(), 1u);
    Edit(5, "Active Filter Category", 0.0f);
    EXPECT_FALSE(Inside(*mComponent).IsActiveFilterCategoryHeld());

    Edit(5, "Browse Filter", 65.0f / 127.0f);
    EXPECT_EQ(mComponent->mDisplays.size(), 2u);
    // Origin 2 updates the held state but doesn't move the focus, which stays on the filters until
    // origin 5 presses the same button. Only that second press is counted in the statistics.
    Edit(2, "Active Filter Preset", 1.0f);
    EXPECT_TRUE(Inside(*mComponent).IsActiveFilterPresetHeld());
    EXPECT_TRUE(mBrowser->IsTreeBrowsing());
    Edit(5, "Active Filter Preset", 1.0f);
    EXPECT_FALSE(mBrowser->IsTreeBrowsing());
    EXPECT_EQ(mStats->mStats, (std::vector<std::string>{"HW|Active Filter Category|1", "HW|Browse Filter|1",
                                                        "HW|Active Filter Preset|1"}));
}

TEST_F(BrowserCommandsTest, ValidateFilterAppliesOnPress)
{
    // Puts the focus on the filters first; the display it causes is left out of the count below.
    Edit(5, "Active Filter Category", 1.0f);
    const std::size_t shown = mComponent->mDisplays.size();
    Edit(5, "Validate Filter", 1.0f);
    Edit(5, "Validate Filter", 0.0f);
    // Two edits and only one event: the filter is applied and counted on the press, unlike a
    // preset, which loads on the release.
    EXPECT_EQ(mStats->mStats, (std::vector<std::string>{"HW|Active Filter Category|1", "HW|Validate Filter|1"}));
    // Press and release both show the selected entry, first line marked.
    ASSERT_EQ(mComponent->mDisplays.size(), shown + 2);
    EXPECT_EQ(mComponent->mDisplays.back().substr(0, 2), "\x01<");
}

TEST_F(BrowserCommandsTest, ControllerSelectionReachesTheBrowser)
{
    // Starts with all capabilities set, so that the empty result can only come from the controller
    // change.
    mBrowser->GetControllerCapabilities().fill(true);
    Edit(0, "MIDI Controller", 1.0f);
    // No output manager: the definition has no flags.
    EXPECT_EQ(mBrowser->GetControllerCapabilities(), (std::array<bool, 6>{}));
}

namespace
{
// Adds a file with four controller definitions to the browser fixture. A test picks one with
// UseControllers, and until then there is no output manager.
class ControllerBrowsingTest : public BrowserCommandsTest
{
protected:
    void SetUp() override
    {
        BrowserCommandsTest::SetUp();
        // The file lies in the base fixture's folder, so that folder has to exist first; hence the
        // base SetUp runs before this line.
        mDefinitions = (mFolder / "controllers.prefmidi.xml").string();
        std::ofstream(mDefinitions)
            << "<?xml version=\"1.0\"?>\n<rootnode><defaultcontroller name=\"Generic MIDI Controller\"/>\n"
               "<controller name=\"Generic MIDI Controller\" midiname=\"g\"></controller>\n"
               "<controller name=\"Fixed Surface\" midiname=\"f\" inputname=\"Fixed In\">"
               "<flags fix_browsing_params=\"1\" lock_in_category=\"1\"/></controller>\n"
               "<controller name=\"Trelvo Compact Mk2\" midiname=\"c\"></controller>\n"
               "<controller name=\"Like Surface\" midiname=\"l\"><flags dont_display_like_animation=\"1\" "
               "can_select_filtering_mode=\"1\"/></controller>\n"
               "</rootnode>\n";
    }
    // The rows the browse cursor visited, from the statistics-free model.
    std::int32_t Cursor() { return BrowserModel().mSelectedRow; }
    std::size_t Count(const std::string& stat)
    {
        // Counts whole lines that are equal, so the text has to include the revision at its end.
        return static_cast<std::size_t>(std::count(mStats->mStats.begin(), mStats->mStats.end(), stat));
    }
    std::string mDefinitions;
};
} // namespace

TEST_F(ControllerBrowsingTest, FixedBrowsingParamsFollowTheFilterFocus)
{
    mComponent->UseControllers(mDefinitions, "Fixed Surface");
    // With fix_browsing_params the focus decides what a knob browses, not the knob's own name.
    // Without the filter focus the filter knob moves through presets, and with shift held the
    // preset knob moves through filters.
    Edit(5, "Browse Filter", 65.0f / 127.0f);
    EXPECT_EQ(Count("HW|Browse Preset|1"), 1u);
    Edit(5, "HW Controller Shift", 1.0f);
    Edit(5, "Browse Preset", 65.0f / 127.0f);
    EXPECT_EQ(Count("HW|Browse Filter|1"), 1u);
    // Still the one from before shift was pressed, so the second turn was not counted as both.
    EXPECT_EQ(Count("HW|Browse Preset|1"), 1u);
}

TEST_F(ControllerBrowsingTest, GenericControllerStepsByDirection)
{
    mComponent->UseControllers(mDefinitions, "Generic MIDI Controller");
    // The first value only sets the reference; the parameter is not re-centred.
    Edit(5, "Browse Preset", 0.4f);
    EXPECT_EQ(Count("HW|Browse Preset|1"), 0u);
    EXPECT_FLOAT_EQ(Value("Browse Preset"), 0.4f);
    std::vector<std::int32_t> cursors;
    // The direction comes from comparing with the value before: 0.6 after 0.4 goes forward and 0.3
    // after 0.6 goes back. An equal value repeats the last direction, as a knob at its end stop
    // would send.
    for (float value : {0.6f, 0.6f, 0.3f, 0.3f})
    {
        Edit(5, "Browse Preset", value);
        cursors.push_back(Cursor());
    }
    const std::int32_t first = cursors[0];
    // Adding 3 modulo 4 is one step back that also wraps from the first row to the last.
    EXPECT_EQ(cursors, (std::vector<std::int32_t>{first, (first + 1) % 4, first, (first + 3) % 4}));
}

TEST_F(ControllerBrowsingTest, CompactControllerBrowsesEveryFifthDetent)
{
    mComponent->UseControllers(mDefinitions, "Trelvo Compact Mk2");
    // Each edit is one detent above the centre. Four are only gathered, and the fifth moves the
    // cursor.
    for (int i = 0; i < 4; ++i)
        Edit(5, "Browse Preset", 65.0f / 127.0f);
    EXPECT_EQ(Count("HW|Browse Preset|1"), 0u);
    Edit(5, "Browse Preset", 65.0f / 127.0f);
    EXPECT_EQ(Count("HW|Browse Preset|1"), 1u);
    // A turn back resets what was gathered.
    Edit(5, "Browse Preset", 65.0f / 127.0f);
    Edit(5, "Browse Preset", 65.0f / 127.0f);
    // Two detents forward and then one back: the turn of direction throws away the two, and one
    // alone is not enough for a step.
    Edit(5, "Browse Preset", 63.0f / 127.0f);
    EXPECT_EQ(Count("HW|Browse Preset|1"), 1u);
}

TEST_F(ControllerBrowsingTest, SelectedControllerGivesItsCapabilities)
{
    mComponent->UseControllers(mDefinitions, "Generic MIDI Controller");
    Edit(0, "MIDI Controller", 1.0f);
    // The parameter's entry is looked up by name in the definitions, so the output manager changes
    // along with the parameter.
    EXPECT_EQ(mComponent->GetOutputMidiManager()->GetCurrentControllerName(), "Fixed Surface");
    // lock_in_category is the second capability.
    EXPECT_EQ(mBrowser->GetControllerCapabilities(), (std::array<bool, 6>{false, true, false, false, false, false}));
    // The host chose it: the standalone host is not told.
    EXPECT_TRUE(mComponent->mStandalone.empty());
    Edit(2, "MIDI Controller", 0.0f);
    Edit(2, "MIDI Controller", 1.0f);
    // Code 1 carries the name of the controller's input. The generic one defines only a midiname,
    // "g", and the other has an inputname, which is used instead.
    EXPECT_EQ(mComponent->mStandalone, (std::vector<std::string>{"1 g", "1 Fixed In"}));
}

// A controller that shows the preset's description gets it with the new
// state; the others get the name and the state on two lines.
TEST_F(ControllerBrowsingTest, LikeShowsTheFormOfTheController)
{
    const struct
    {
        const char* mController;
        bool mFeature;
    } cases[] = {{"Generic MIDI Controller", false}, {"Like Surface", true}};
    // No output manager: no controller, no feature.
    EXPECT_FALSE(mComponent->HasControllerFeature());
    // The name is the browser's current preset, not the edited one.
    mManager.mCurrent.mName = "Bravo";
    // The two names must differ, or the test couldn't tell which of them the display shows.
    ASSERT_NE(mComponent->GetPresetManager()->GetEditedIdentity().mName, "Bravo");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mController);
        // Each case replaces the output manager with a new one that has its own current
        // controller.
        mComponent->UseControllers(mDefinitions, c.mController);
        EXPECT_EQ(mComponent->HasControllerFeature(), c.mFeature);
        mComponent->mDisplays.clear();
        PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->ToggleLike(); });
        ASSERT_EQ(mComponent->mDisplays.size(), 1u);
        if (c.mFeature)
        {
            // This controller gets the same text as for showing the current preset, not the
            // two-line message.
            EXPECT_EQ(mComponent->mDisplays[0], mBrowser->GetCurrentPresetDisplayText());
            continue;
        }
        const std::string liked = "Bravo  Liked";
        const std::string unliked = "Bravo  Unliked";
        // The test doesn't fix whether the preset was liked before, so either result of the toggle
        // is accepted. Both lines carry the same text.
        EXPECT_TRUE(mComponent->mDisplays[0] == BuildDisplayPayload({{1, liked}, {2, liked}}) ||
                    mComponent->mDisplays[0] == BuildDisplayPayload({{1, unliked}, {2, unliked}}))
            << mComponent->mDisplays[0];
    }
}

// An applied state names its preset on the hardware display, in the
// display's numbered lines: the subtype, or the type without one.
TEST_F(BrowserCommandsTest, AnAppliedStateShowsItsPresetOnTheHardwareDisplay)
{
    const struct
    {
        const char* mName;
        const char* mType;
        const char* mSubtype;
        // The expected third line: the subtype "Section" wins over the type "Brass", "Lead" stands
        // in where the subtype is empty, and without either the line is empty.
        const char* mLine3;
    } cases[] = {
        {"Warm Section", "Brass", "Section", "Section"},
        {"Bright Solo", "Lead", "", "Lead"},
        {"A name longer than the display", "", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        JuceVeloranLib::PresetData state;
        state.mId.mName = c.mName;
        state.mId.mPackName = "Factory";
        state.mId.mType = c.mType;
        state.mId.mSubtype = c.mSubtype;
        mComponent->mDisplays.clear();
        PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->setStateFromPresetData(state, false); });
        ASSERT_FALSE(mComponent->mDisplays.empty());
        // Only the last display counts, since applying a state may show other texts first. The
        // long name is passed on whole, so any fitting to the display is left to
        // BuildDisplayPayload.
        EXPECT_EQ(mComponent->mDisplays.back(), BuildDisplayPayload({{1, "Preset:"}, {2, c.mName}, {3, c.mLine3}}));
    }
}
} // namespace Veloran::WrapperLib
