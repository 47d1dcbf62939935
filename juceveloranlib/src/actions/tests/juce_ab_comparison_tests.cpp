// The A/B comparison built from GUI XML: a press on the switch applies the
// other state and keeps the current one aside, a second press brings every
// value back; the undo history replays a switch and flips the AB view; a
// duplication copies the current state and undoes back to the old one.

#include "ActionsTestSupport.h"
#include "juceveloranlib/src/actions/ABComparison.h"
#include "juceveloranlib/src/actions/tests/Inside.h"

#include <gtest/gtest.h>

using namespace ActionsTest;
using JVL::ABComparison;
using Veloran::Inside;

namespace
{
// The order of these ids is part of the test, since the states reach up to two limits: kLast for
// the plain ids and kLastInternal for those from 0x80000000 on. kBeyond and kHidden lie just past
// their limit and have to stay out.
constexpr std::uint32_t kLevel = 0;
constexpr std::uint32_t kCutoff = 1;
constexpr std::uint32_t kShape = 2;
constexpr std::uint32_t kMeter = 3;
constexpr std::uint32_t kLast = 4;
constexpr std::uint32_t kBeyond = 5;
constexpr std::uint32_t kInternal = 0x80000000u;
constexpr std::uint32_t kABViewId = 0x80000001u;
constexpr std::uint32_t kLastInternal = 0x80000002u;
constexpr std::uint32_t kHidden = 0x80000003u;

const std::string kSwitches = R"(<smartcomponent title="Switch" x="0" y="0" w="40" h="20"/>)"
                              R"(<smartcomponent title="Copy" x="50" y="0" w="40" h="20"/>)";
// The title names the role and param names the parameter that fills it. The parameters are
// deliberately called something else here, so a lookup by the role's own name would fail.
const std::string kRoles = R"(<multiple_params title="LastVSTParam" param="Last"/>)"
                           R"(<multiple_params title="LastInternalParam" param="End Internal"/>)"
                           R"(<multiple_params title="ABView" param="AB View"/>)";
// The two components serve as buttons through their mouse-down signal. The recorder writes down
// the int that AB emits around a switch.
const std::string kConnections = R"(<recorder title="Rec"/>)"
                                 R"(<connect src="Switch" signal="MouseDownVoid" dest="AB" slot="SwitchStates"/>)"
                                 R"(<connect src="Copy" signal="MouseDownVoid" dest="AB" slot="DuplicateState"/>)"
                                 R"(<connect src="AB" signal="StartSwitchingStates" dest="Rec" slot="Int"/>)";

class ABComparisonTest : public ::testing::Test
{
protected:
    ABComparisonTest()
    {
        // The parameters exist before Build runs, because the comparison takes its states from
        // them while the GUI is built. The first number given to MakeParam is the live value, so
        // Cutoff starts at 0.3 and that is what later tests expect back.
        auto& params = editor.mGenerator.mParams;
        params[kLevel] = MakeParam("Level", 0.5f, 0.5f);
        params[kCutoff] = MakeParam("Cutoff", 0.3f, 0.7f);
        params[kShape] = MakeParam("Shape", 0.0f, 0.0f, 0, 4);
        params[kShape].mData = {1, 2, 3, 4};
        params[kMeter] = MakeParam("Meter", 0.0f, 0.0f);
        params[kLast] = MakeParam("Last", 0.0f, 0.0f);
        params[kBeyond] = MakeParam("Beyond", 0.9f, 0.1f);
        params[kInternal] = MakeParam("Internal A", 0.2f, 0.1f);
        params[kABViewId] = MakeParam("AB View", 0.0f, 0.0f, 2);
        params[kLastInternal] = MakeParam("End Internal", 0.0f, 0.0f);
        params[kHidden] = MakeParam("Hidden", 0.4f, 0.4f);
        // Being left out of presets excludes a parameter even when its id is within the limits:
        // Meter has id 3, below kLast, and still takes no part.
        editor.mGenerator.mNotInPresets = {kMeter, kLast, kABViewId, kLastInternal};
    }
    // A test that needs other parameters changes mParams before calling this, otherwise the stored
    // state holds the old ones.
    void Build(const std::string& roles = kRoles)
    {
        ASSERT_TRUE(editor.Build(kSwitches, "<abcomparison title=\"AB\">" + roles + "</abcomparison>" + kConnections))
            << editor.Error();
        ab = editor.Find<ABComparison>("AB");
        ASSERT_NE(ab, nullptr);
    }
    // A press of the left button, as the mouse gives it.
    void Press(const std::string& title)
    {
        UI::SmartComponent& component = *editor.Component(title);
        const juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f},
                                     juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                                     &component, juce::Time::getCurrentTime(), {5.0f, 5.0f},
                                     juce::Time::getCurrentTime(), 1, false);
        // The handler is called directly, so the press needs neither a window nor a message loop.
        component.mouseDown(press);
    }
    // Another view or the host changes the bytes of a data parameter.
    void HostSetsData(std::uint32_t id, std::vector<std::uint8_t> bytes)
    {
        // The bytes are replaced before HostSets, so whatever reacts to it already reads the new
        // ones. HostSets gets the value the parameter has, which makes the data the one thing that
        // changes.
        editor.mGenerator.mParams.at(id).mData = std::move(bytes);
        editor.HostSets(id, editor.Value(id));
    }
    std::vector<std::uint8_t> Data(std::uint32_t id) { return editor.mGenerator.mParams.at(id).mData; }
    RecordingUndo& Undo() { return editor.mPresets.mUndo; }
    // Keeps the recorded steps and drops the begin, end and enabled calls around them.
    std::vector<std::string> Changes()
    {
        std::vector<std::string> changes;
        for (const std::string& call : Undo().mCalls)
            if (call.rfind("change ", 0) == 0)
                changes.push_back(call);
        return changes;
    }

    Editor editor;
    // Set by Build and owned by the editor's side, not by the fixture.
    ABComparison* ab = nullptr;
};
} // namespace

TEST_F(ABComparisonTest, OnlyPresetParametersUpToTheLastOnesTakePart)
{
    Build();
    std::vector<std::uint32_t> values;
    for (const auto& entry : Inside(*ab).GetCurrentValues())
        values.push_back(entry.first);
    // Of the ten parameters, Meter, Last, AB View and End Internal are not in presets, Beyond and
    // Hidden lie past the limits, and Shape carries bytes, so it is kept in the data map instead.
    EXPECT_EQ(values, (std::vector<std::uint32_t>{kLevel, kCutoff, kInternal}));
    ASSERT_EQ(Inside(*ab).GetCurrentData().size(), 1u);
    EXPECT_EQ(Inside(*ab).GetCurrentData().begin()->first, kShape);
    EXPECT_EQ(Inside(*ab).GetABViewParam(), kABViewId);
    // Right after the GUI is built both states are the live values.
    EXPECT_EQ(Inside(*ab).GetOtherValues(), Inside(*ab).GetCurrentValues());
    EXPECT_EQ(Inside(*ab).GetOtherData().at(kShape), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    // Building the GUI already records one duplication. Tests that compare the history therefore
    // clear it first or count from its end.
    EXPECT_EQ(Changes(), (std::vector<std::string>{"change Duplicate A / B"}));
}

TEST_F(ABComparisonTest, TwoPressesOfTheSwitchBringEveryValueBack)
{
    Build();
    // The user edits B.
    editor.HostSets(kLevel, 0.9f);
    editor.HostSets(kInternal, 0.6f);
    HostSetsData(kShape, {9, 8, 7, 6});
    editor.HostSets(kBeyond, 0.25f);
    // Drops the step recorded by the build and anything the recorder heard so far, so that the
    // lists below hold the calls of one press.
    Undo().mCalls.clear();
    editor.Rec("Rec").mCalls.clear();

    Press("Switch");
    // Both states were equal after the build, so the first press brings back the values from
    // before the edits: Level 0.9 to 0.5, Internal A 0.6 to 0.2. The edited ones are kept aside
    // for the second press.
    EXPECT_FLOAT_EQ(editor.Value(kLevel), 0.5f);
    EXPECT_FLOAT_EQ(editor.Value(kCutoff), 0.3f);
    EXPECT_FLOAT_EQ(editor.Value(kInternal), 0.2f);
    EXPECT_EQ(Data(kShape), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(editor.Value(kBeyond), 0.25f) << "beyond LastVSTParam: not part of the states";
    // 1 is emitted when the switch starts and 0 when it is over; a listener that only got the 1
    // would think a switch is still running.
    EXPECT_EQ(editor.Rec("Rec").mCalls, (std::vector<std::string>{"Int(1)", "Int(0)"}));
    // The order counts: the step is closed before the history is disabled, and the last call has
    // to leave it enabled for later edits.
    EXPECT_EQ(Undo().mCalls, (std::vector<std::string>{"begin Switch A / B", "change Switch A / B", "end 0",
                                                       "enabled 0", "enabled 1"}));

    Press("Switch");
    EXPECT_FLOAT_EQ(editor.Value(kLevel), 0.9f);
    EXPECT_FLOAT_EQ(editor.Value(kInternal), 0.6f);
    EXPECT_EQ(Data(kShape), (std::vector<std::uint8_t>{9, 8, 7, 6}));
    EXPECT_FLOAT_EQ(editor.Value(kABViewId), 0.0f) << "a press leaves the AB view to its button";
}

TEST_F(ABComparisonTest, ASwitchOfEqualStatesChangesNoValueButIsStillAStep)
{
    Build();
    editor.mGenerator.mCalls.clear();
    Undo().mCalls.clear();
    Press("Switch");
    // A value written to a parameter would show up as a line starting with "value ". Equal states
    // must produce none, yet the press is still recorded as a step.
    for (const std::string& line : editor.Values())
        EXPECT_EQ(line.rfind("value ", 0), std::string::npos) << line;
    EXPECT_EQ(Changes(), (std::vector<std::string>{"change Switch A / B"}));
}

TEST_F(ABComparisonTest, UndoAndRedoOfASwitchReplayItAndFlipTheABView)
{
    Build();
    editor.HostSets(kLevel, 0.9f);
    Press("Switch");
    ASSERT_FLOAT_EQ(editor.Value(kLevel), 0.5f);
    // The newest step is the switch; the build's duplication comes before it.
    const std::size_t step = Undo().mUndo.size() - 1;

    EXPECT_TRUE(Undo().Replay(step, false));
    EXPECT_FLOAT_EQ(editor.Value(kLevel), 0.9f);
    // The press itself left the AB view at 0, so undo does not restore an old value but flips the
    // view to 1, and redo flips it back to 0.
    EXPECT_FLOAT_EQ(editor.Value(kABViewId), 1.0f);
    EXPECT_TRUE(Undo().Replay(step, true));
    EXPECT_FLOAT_EQ(editor.Value(kLevel), 0.5f);
    EXPECT_FLOAT_EQ(editor.Value(kABViewId), 0.0f);
    EXPECT_EQ(Undo().mUndo.size(), step + 1) << "a replay adds no step";
}

TEST_F(ABComparisonTest, ADuplicationCopiesTheCurrentStateAndUndoesBackToTheOldOne)
{
    Build();
    editor.HostSets(kCutoff, 0.8f);
    HostSetsData(kShape, {5, 5, 5, 5});
    Press("Copy");
    // Duplicating writes to the state kept aside, which held 0.3 since the build, and leaves the
    // live Cutoff at 0.8.
    EXPECT_FLOAT_EQ(Inside(*ab).GetOtherValues().at(kCutoff), 0.8f);
    EXPECT_EQ(Inside(*ab).GetOtherData().at(kShape), (std::vector<std::uint8_t>{5, 5, 5, 5}));
    EXPECT_FLOAT_EQ(editor.Value(kCutoff), 0.8f) << "no parameter changes";

    EXPECT_TRUE(Undo().Replay(Undo().mUndo.size() - 1, false));
    EXPECT_FLOAT_EQ(Inside(*ab).GetOtherValues().at(kCutoff), 0.3f);
    EXPECT_EQ(Inside(*ab).GetOtherData().at(kShape), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    // Switching proves that the undone state is really the one applied, not just the one reported.
    Press("Switch");
    EXPECT_FLOAT_EQ(editor.Value(kCutoff), 0.3f);
    EXPECT_EQ(Data(kShape), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST_F(ABComparisonTest, DataOfAnyLengthIsKeptWhole)
{
    // Longer than any fixed buffer would hold.
    editor.mGenerator.mParams[kShape] = MakeParam("Shape", 0.0f, 0.0f, 0, 8000);
    // Filled before Build, so the state kept aside starts with 8000 sevens.
    editor.mGenerator.mParams[kShape].mData.assign(8000, 7);
    Build();
    std::vector<std::uint8_t> edited(8000, 1);
    // A distinct last byte shows up a copy that stops short of the end.
    edited.back() = 42;
    HostSetsData(kShape, edited);
    Press("Switch");
    EXPECT_EQ(Data(kShape), std::vector<std::uint8_t>(8000, 7));
    Press("Switch");
    EXPECT_EQ(Data(kShape), edited);
}

TEST_F(ABComparisonTest, TheRolesMayBeTheParametersOwnNames)
{
    editor.mGenerator.mParams[kLast].mName = "LastVSTParam";
    editor.mGenerator.mParams[kLastInternal].mName = "LastInternalParam";
    editor.mGenerator.mParams[kABViewId].mName = "ABView";
    // Without a title, the parameter's own name has to match the role.
    Build(R"(<multiple_params param="LastVSTParam"/><multiple_params param="LastInternalParam"/>)"
          R"(<multiple_params param="ABView"/>)");
    EXPECT_EQ(Inside(*ab).GetABViewParam(), kABViewId);
    EXPECT_EQ(Inside(*ab).GetCurrentValues().size(), 3u);
}

TEST_F(ABComparisonTest, WithoutAnyOfTheThreeRolesTheGuiIsNotBuilt)
{
    const std::string last = R"(<multiple_params title="LastVSTParam" param="Last"/>)";
    const std::string internal = R"(<multiple_params title="LastInternalParam" param="End Internal"/>)";
    const std::string view = R"(<multiple_params title="ABView" param="AB View"/>)";
    // Each pair lacks a different role and the empty string lacks all three; the message is the
    // same for each. Every round uses a new editor, which needs the fixture's parameters copied
    // in.
    for (const std::string& roles : {internal + view, last + view, last + internal, std::string()})
    {
        Editor fresh;
        fresh.mGenerator.mParams = editor.mGenerator.mParams;
        EXPECT_FALSE(fresh.Build(kSwitches, "<abcomparison title=\"AB\">" + roles + "</abcomparison>")) << roles;
        EXPECT_NE(fresh.Error().find("[AB Comparison] last VST, last Internal, AB View, and preset loading params "
                                     "must be defined."),
                  std::string::npos)
            << fresh.Error();
    }
}

TEST_F(ABComparisonTest, AStepReplayedAfterTheEditorWentDoesNothing)
{
    std::size_t step = 0;
    {
        Build();
        editor.HostSets(kLevel, 0.9f);
        Press("Switch");
        step = Undo().mUndo.size() - 1;
    }
    // The recorded step lives in the history, which outlasts the builder and the components.
    // Replaying it has to notice that its comparison is gone, report false and leave Level at the
    // 0.5 set by the switch.
    editor.mBuilder.reset();
    editor.mRoot.ClearSmartChildren();
    EXPECT_FALSE(Undo().Replay(step, false));
    EXPECT_FLOAT_EQ(editor.Value(kLevel), 0.5f);
}
