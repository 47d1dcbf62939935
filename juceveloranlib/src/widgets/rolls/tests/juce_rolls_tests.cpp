// The piano roll built from GUI XML by the real builder over the in-memory
// instrument, driven by synthesised mouse events in a window: notes added,
// deleted, moved, copied and resized on the grid, each gesture written back
// as whole blocks in one undo step with one host gesture per parameter, the
// track end, the playback pointers, bad parameters and grids, and the
// picture of the family.

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/rolls/PianoRoll.h"
#include "juceveloranlib/src/widgets/rolls/PianoRollWithFloatParams.h"
#include "juceveloranlib/src/widgets/rolls/RollsFactory.h"
#include "juceveloranlib/src/widgets/rolls/tests/Inside.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

using Veloran::Inside;

using namespace ViewsTest;
using JVL::PianoRoll;

namespace
{
// Records the steps the roll opens; nothing to undo in memory.
class StepRecorder : public JVL::IUndoSystem
{
public:
    void AddLambdaChange(std::function<bool()>, std::function<bool()>, const std::string&) override {}
    bool IsEnabled() const override { return true; }
    void SetEnabled(bool) override {}
    int GetCurrentIndex() const override { return static_cast<int>(mNames.size()); }
    std::size_t GetNbTransactions() const override { return mNames.size(); }
    std::string GetTransactionName(unsigned index) const override
    {
        // Names are counted from one here: index 1 is mNames[0]. Index 0 and an index past the end
        // both give "Initial State", so the vector is not read out of range.
        return index == 0 || index > mNames.size() ? "Initial State" : mNames[index - 1];
    }
    void Undo() override {}
    bool CanUndo() const override { return false; }
    void Redo() override {}
    bool CanRedo() const override { return false; }
    bool IsBusy() const override { return false; }
    void Clear() override { mNames.clear(); }
    void GoToTransaction(unsigned) override {}
    void BeginTransaction(const std::string& name, bool) override
    {
        // Each call adds a name, even while a step is open. A gesture that opened two steps would
        // leave two names, which the comparisons against a one-name vector catch.
        mNames.push_back(name);
        mOpen = true;
    }
    // Closing touches only the flag and keeps the name, so a test can check apart that a step was
    // opened and that it was closed again.
    void EndTransaction(bool) override { mOpen = false; }
    void SetPendingTransactionName(const std::string&) override {}
    void HoldTransaction() override {}
    void TouchLastChangeTime() override {}
    bool IsInTransaction() const override { return mOpen; }
    bool IsPendingTransactionOpen() const override { return false; }
    bool ShouldCloseTransaction() const override { return false; }
    void SetUndoNewestFirst(bool) override {}

    std::vector<std::string> mNames;
    bool mOpen = false;
};

// Owns the recorder by value and hands out its address, so the pointer is good only as long as
// this object lives.
class Presets : public JVL::IPresetManager
{
public:
    JVL::IUndoSystem* GetUndoSystem() override { return &mUndo; }
    StepRecorder mUndo;
};

// 4 rows by 16 steps: 15000 running, 15001 current step, 15002 position in
// step, 15003 the notes, 15004 and 15005 the values, 15006 the track length
// (16 items); the polyrhythm set uses 15010 ...
constexpr std::uint32_t kRunning = 15000;
constexpr std::uint32_t kStep = 15001;
constexpr std::uint32_t kInStep = 15002;
constexpr std::uint32_t kState = 15003;
constexpr std::uint32_t kP1 = 15004;
constexpr std::uint32_t kP2 = 15005;
constexpr std::uint32_t kLength = 15006;
constexpr std::uint32_t kPolyStep = 15010;
constexpr std::uint32_t kPolyInStep = 15011;
constexpr std::uint32_t kPolyLength = 15012;
constexpr std::uint32_t kPoly = 15013;
constexpr std::uint32_t kShort = 15014;
// Four rows by 16 steps of 4-byte floats: 256 bytes, the size that also shows in the "data 15003
// 256" entry of the call log.
constexpr int kGridBytes = 4 * 16 * 4;

// Either flag drops its optional parameters. With both false only the four mandatory ones are
// left, which lets a test add its own TrackLength or none at all.
std::string Params(bool values = true, bool length = true)
{
    std::string text = R"(<multiple_params param="15000" title="IsRunning"/>
      <multiple_params param="15001" title="PositionPointerCurrentStep"/>
      <multiple_params param="15002" title="PositionPointerInStep"/>
      <multiple_params param="15003" title="SequencerState"/>)";
    if (values)
        text += R"(<multiple_params param="15004" title="SequencerParam1State"/>
          <multiple_params param="15005" title="SequencerParam2State"/>)";
    if (length)
        text += R"(<multiple_params param="15006" title="TrackLength"/>)";
    return text;
}

// At 320 x 80 pixels, 16 steps and 4 rows make cells of 20 x 20, which the mouse positions in the
// tests count on. The attributes go into the same tag as they are, so they must not repeat one
// already set here: XML allows an attribute once per element.
std::string Roll(const std::string& attributes, const std::string& params = Params(), const std::string& title = "Roll")
{
    return "<pianoroll title=\"" + title + R"(" x="10" y="10" w="320" h="80" rows-count="4" steps-count="16" )" +
           attributes + ">" + params + "</pianoroll>";
}

// Fixture that joins the in-memory parameters, the undo recorder, the real builder and a root
// component shown as a window. A test builds a roll, plays the host through HostData or HostSets,
// plays the user through Drag and Click, then reads the stored bytes and the call log.
struct Rolls : testing::Test
{
    Rolls()
    {
        // The builder learns the roll widgets from these rows, so they have to be added before the
        // first Build.
        mBuilder.AddWidgetFactoryRows(JVL::GetRollsFactoryRows());
        generator.mParams[kRunning] = MakeParam("Running", 0.0f, 0.0f);
        generator.mParams[kStep] = MakeParam("Step", 0.0f, 0.0f);
        generator.mParams[kInStep] = MakeParam("In step", 0.0f, 0.0f);
        generator.mParams[kState] = MakeParam("Notes", 0.0f, 0.0f, 0, kGridBytes);
        generator.mParams[kP1] = MakeParam("Pitch", 0.0f, 0.0f, 0, kGridBytes);
        generator.mParams[kP2] = MakeParam("Velocity", 0.0f, 0.0f, 0, kGridBytes);
        generator.mParams[kLength] = MakeParam("Length", 1.0f, 1.0f, 16);
        // The per-row blocks hold one float for each of the 4 rows, hence 16 bytes. kLength, in
        // contrast, is a single value with 16 items.
        generator.mParams[kPolyStep] = MakeParam("Row steps", 0.0f, 0.0f, 0, 16);
        generator.mParams[kPolyInStep] = MakeParam("Row in step", 0.0f, 0.0f, 0, 16);
        generator.mParams[kPolyLength] = MakeParam("Row lengths", 0.0f, 0.0f, 0, 16);
        // Polyrhythm starts switched on, so a roll given this parameter is in that mode without
        // any host change.
        generator.mParams[kPoly] = MakeParam("Polyrhythm", 1.0f, 0.0f, 2);
        // 500 bytes match neither the 256 of a 4-row grid nor the 512 of an 8-row one, so this
        // block is wrong for both.
        generator.mParams[kShort] = MakeParam("Short", 0.0f, 0.0f, 0, 500);
        mFolder = GraphicsTest::ScratchFolder();
    }
    ~Rolls() override
    {
        // A destructor's body runs before the members go, so the window and the children are let
        // go while the builder, the presets and the generator still exist. By member order alone
        // mBuilder would be destroyed before mRoot.
        mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
    }
    bool Build(const std::string& components)
    {
        const std::string path = mFolder + "rolls.xml";
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before BuildUI reads it.
        std::ofstream(path, std::ios::binary)
            << "<rootnode><components x=\"0\" y=\"0\" w=\"340\" h=\"100\">" << components << "</components></rootnode>";
        return mBuilder.BuildUI(path);
    }
    std::string BuildError(const std::string& components)
    {
        // A success returns "built", which contains none of the expected messages, so a case that
        // builds by mistake fails and shows why.
        return Build(components) ? "built" : mBuilder.GetLastError();
    }
    PianoRoll* BuildRoll(const std::string& attributes, const std::string& params = Params(),
                         const std::string& title = "Roll")
    {
        // A failed build is reported here with the builder's own error and gives null, so callers
        // stop with ASSERT_NE before they use the pointer.
        if (!Build(Roll(attributes, params, title)))
        {
            ADD_FAILURE() << mBuilder.GetLastError();
            return nullptr;
        }
        // The roll is found by its title. A test that builds several rolls in one root must give
        // each its own, or it could get an earlier one back.
        auto* roll = dynamic_cast<PianoRoll*>(mBuilder.FindComponent(title));
        EXPECT_NE(roll, nullptr);
        Show();
        return roll;
    }
    void Show()
    {
        mRoot.setBounds(10, 150, 340, 100);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        // Waits until the root has a native window and is showing, so that the mouse events sent
        // later meet a visible component.
        Pump(50, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
    }
    void Send(juce::Point<int> at, juce::ModifierKeys mods)
    {
        // The clock is in milliseconds, so events lie two seconds apart. Two clicks on one spot
        // are then too far apart to be taken as a double click.
        mTime += 2000;
        ComponentsTest::SendMouse(mRoot, mRoot, at, mods, mTime);
    }
    // A move to from, a press, two drag steps and a release at to, in the roll's coordinates.
    void Drag(PianoRoll& roll, juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys extra = {},
              juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
    {
        // The button is added to the extra modifiers for the press and the drag only. The first
        // move and the release carry just the extra ones, and the missing button is what makes the
        // last event a release.
        const juce::ModifierKeys down = extra.withFlags(button);
        // The events go to the root, while the callers think in the roll's own pixels, so both
        // points are converted first.
        const juce::Point<int> a = mRoot.getLocalPoint(&roll, from);
        const juce::Point<int> b = mRoot.getLocalPoint(&roll, to);
        Send(a, extra);
        Send(a, down);
        // With equal points no drag events are sent, which leaves a plain move, press and release:
        // this is what Click relies on.
        if (a != b)
        {
            // The midpoint comes first so that the roll sees the drag under way before it arrives,
            // as with a real mouse.
            Send((a + b) / 2, down);
            Send(b, down);
        }
        Send(b, extra);
        // JUCE keeps the current modifiers in a static. Without the reset, a held Alt or button
        // could leak into the next gesture or test.
        juce::ModifierKeys::currentModifiers = {};
    }
    void Click(PianoRoll& roll, juce::Point<int> at,
               juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
    {
        Drag(roll, at, at, {}, button);
    }
    // The centre of a cell at 20 x 20 pixels per cell.
    static juce::Point<int> CellCentre(int row, int step) { return {step * 20 + 10, row * 20 + 10}; }
    // The host loads a grid: the roll hears it.
    void HostData(std::uint32_t id, const std::vector<float>& values)
    {
        MemoryParam& param = generator.mParams[id];
        // The block takes the size of the given values, so a vector shorter than the grid makes a
        // short block, as a bad preset would.
        param.mData.resize(values.size() * sizeof(float));
        std::memcpy(param.mData.data(), values.data(), param.mData.size());
        // Writing the bytes tells nobody, so each live controller on this parameter is notified.
        // If several rolls share the parameter, all of them hear it.
        for (MemoryController* controller : generator.mLive)
            if (controller->mParamId == id)
                controller->Changed();
    }
    // Notes given as (row, step, length).
    void HostNotes(std::initializer_list<std::array<float, 3>> notes)
    {
        // A note is one float, its length, stored at its first step; the other cells stay zero.
        // {2, 4, 3} puts 3 at index 2 * 16 + 4 = 36. The whole grid is replaced, so notes from
        // before are gone.
        std::vector<float> grid(64, 0.0f);
        for (const auto& n : notes)
            grid[static_cast<std::size_t>(n[0]) * 16 + static_cast<std::size_t>(n[1])] = n[2];
        HostData(kState, grid);
    }
    std::vector<float> Stored(std::uint32_t id)
    {
        const std::vector<std::uint8_t>& bytes = generator.mParams[id].mData;
        // The bytes are copied into real floats instead of being read through a cast pointer,
        // which avoids alignment and aliasing trouble. Bytes that do not fill a float are left
        // out.
        std::vector<float> values(bytes.size() / sizeof(float));
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
        return values;
    }
    float StoredNote(int row, int step)
    {
        const std::vector<float> grid = Stored(kState);
        const std::size_t at = static_cast<std::size_t>(row) * 16 + static_cast<std::size_t>(step);
        // A cell beyond the stored block reads as -1, which no expected length equals, so a block
        // that is too short cannot pass for an empty cell.
        return at < grid.size() ? grid[at] : -1.0f;
    }
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        // The swap empties the log while handing it over. Each call therefore returns just what
        // happened since the last one, and a bare Calls() throws away the noise of building and
        // loading.
        calls.swap(generator.mCalls);
        return calls;
    }
    static int Count(const std::vector<std::string>& calls, const std::string& text)
    {
        // Entries are compared whole, so "begin 15003" does not also count a longer entry that
        // starts the same way.
        return static_cast<int>(std::count(calls.begin(), calls.end(), text));
    }

    MemoryGenerator generator;
    Presets mPresets;
    UI::ViewComp mRoot;
    // The builder is given the root, the generator and the presets, so it must be declared after
    // all three: members are constructed in the order of their declaration.
    MemoryBuilder mBuilder{&mRoot, generator, &mPresets};
    std::string mFolder;
    juce::int64 mTime = juce::Time::currentTimeMillis();
};
} // namespace

TEST_F(Rolls, BadParametersGiveClearErrors)
{
    struct Case
    {
        std::string params;
        std::string error;
    };
    const std::string base = R"(<multiple_params param="15000" title="IsRunning"/>
      <multiple_params param="15001" title="PositionPointerCurrentStep"/>
      <multiple_params param="15002" title="PositionPointerInStep"/>)";
    // In order: no SequencerState, where the message lists all mandatory names and not just the
    // absent one; a 500-byte value block on an 8-row grid (8 * 16 * 4 = 512); the same block as
    // the notes of a 4-row grid (256); polyrhythm without a track length; and polyrhythm with the
    // single-value length, where 4 rows * 4 bytes = 16 are wanted.
    const Case cases[] = {
        {base, "Piano Roll : unable to find mandatory parameter(s) : IsRunning, PositionPointerCurrentStep, "
               "PositionPointerInStep, SequencerState"},
        {base + R"(<multiple_params param="15003" title="SequencerState"/>
                   <multiple_params param="15014" title="SequencerParam1State"/>)",
         "Piano Roll : Parameter SequencerParam1State expected size is 512"},
        {base + R"(<multiple_params param="15014" title="SequencerState"/>)",
         "Piano Roll : Parameter SequencerState expected size is 256"},
        {Params(false, false) + R"(<multiple_params param="15013" title="SequencerPolyrhythm"/>)",
         "Piano Roll Polyrhythm : Parameter TrackLength mandatory"},
        {Params(false, true) + R"(<multiple_params param="15013" title="SequencerPolyrhythm"/>)",
         "Piano Roll : Parameter TrackLength expected size is 16"},
    };
    for (const Case& c : cases)
    {
        // The 500-byte parameter needs a grid that is 512 bytes: 8 rows by 16 steps.
        const std::string attributes = c.error.find("512") != std::string::npos ? "rows-count=\"8\"" : "";
        // Written out here because Roll fixes the row count at 4 and one case needs 8.
        const std::string xml = R"(<pianoroll title="Roll" x="0" y="0" w="320" h="80" steps-count="16" )" +
                                (attributes.empty() ? std::string("rows-count=\"4\"") : attributes) + ">" + c.params +
                                "</pianoroll>";
        // In the 8-row case the notes must have the right size, or their own size error could come
        // before the one about SequencerParam1State. The other cases put the size back to 256.
        generator.mParams[kState].mDataSize = c.error.find("512") != std::string::npos ? 512 : kGridBytes;
        const std::string error = BuildError(xml);
        EXPECT_NE(error.find(c.error), std::string::npos) << error << "\nwanted: " << c.error;
        // The search text has no space before the colon, so the "Piano Roll : " of the message
        // itself does not match; a component name put in front as "Roll: " would.
        EXPECT_EQ(error.find("Roll: "), std::string::npos) << "the text is the roll's own: " << error;
    }
}

TEST_F(Rolls, AClickAddsANoteInOneUndoStepAndOneGesturePerParameter)
{
    PianoRoll* roll = BuildRoll(R"(param1-default-val="0.25" param2-default-val="0.75")");
    ASSERT_NE(roll, nullptr);
    // Drops the calls made while building, so that the counts below cover the click alone.
    Calls();
    Click(*roll, CellCentre(1, 3));
    EXPECT_FLOAT_EQ(StoredNote(1, 3), 1.0f);
    EXPECT_FLOAT_EQ(Stored(kP1)[16 + 3], 0.25f);
    EXPECT_FLOAT_EQ(Stored(kP2)[16 + 3], 0.75f);
    const std::vector<std::string> calls = Calls();
    // The track length belongs to the gesture as well, next to the notes and the two values,
    // though a click is about one note.
    for (const std::uint32_t id : {kState, kP1, kP2, kLength})
    {
        EXPECT_EQ(Count(calls, "begin " + std::to_string(id)), 1) << id << testing::PrintToString(calls);
        EXPECT_EQ(Count(calls, "end " + std::to_string(id)), 1) << id;
    }
    // The notes go out once and as the whole 256-byte grid, not as the one cell that changed.
    EXPECT_EQ(Count(calls, "data " + std::to_string(kState) + " 256"), 1);
    ASSERT_EQ(mPresets.mUndo.mNames, std::vector<std::string>{"Roll : Editing Notes"});
    EXPECT_FALSE(mPresets.mUndo.mOpen);

    // A click on the note adds nothing; a right click on a later cell of a note deletes all of it.
    HostNotes({{{2.0f, 4.0f, 3.0f}}});
    // The note covers steps 4 to 6. A click on step 5 must find the note that began earlier and
    // not start a new one inside it.
    Click(*roll, CellCentre(2, 5));
    EXPECT_FLOAT_EQ(StoredNote(2, 4), 3.0f);
    EXPECT_FLOAT_EQ(StoredNote(2, 5), 0.0f);
    Click(*roll, CellCentre(2, 6), juce::ModifierKeys::rightButtonModifier);
    EXPECT_FLOAT_EQ(StoredNote(2, 4), 0.0f);
    EXPECT_FLOAT_EQ(Stored(kP1)[2 * 16 + 4], 0.25f) << "the values go back to their defaults";
}

TEST_F(Rolls, EditsOnTheGrid)
{
    struct Case
    {
        const char* what;
        const char* attributes;
        std::vector<std::array<float, 3>> before;
        // Pixels of the roll, 20 to a cell, so dragging from x 50 to 130 moves a note four steps,
        // from step 2 to 6. The moves switch resizing off, so a press near an edge cannot turn
        // into a resize. A move to step 8 cuts a note covering steps 6 to 9 down to 2 steps, and a
        // note of 3 steps can start no later than 16 - 3 = 13.
        juce::Point<int> from;
        juce::Point<int> to;
        juce::ModifierKeys mods;
        std::vector<std::array<float, 3>> after; // (row, step, stored value)
    };
    const juce::ModifierKeys none;
    // The resizes in numbers: a note at step 12 with length 2 ends at x 280, and its edge dragged
    // past 320 gives 16 - 12 = 4 steps. Moving a left edge from step 4 to 2 keeps the end at 7, so
    // the length becomes 5. With half steps, 30 pixels are 1.5 steps and a length of 1 becomes
    // 2.5.
    const Case cases[] = {
        {"the right edge past the row's end stops at the last step",
         "",
         {{0, 12, 2}},
         {275, 10},
         {339, 10},
         none,
         {{0, 12, 4}, {0, 13, 0}}},
        {"shrinking stops at one step", "", {{0, 4, 3}}, {135, 10}, {20, 10}, none, {{0, 4, 1}}},
        {"the left edge moves the start", "", {{0, 4, 3}}, {82, 10}, {42, 10}, none, {{0, 2, 5}, {0, 4, 0}}},
        {"half steps", "length-in-half-steps=\"1\"", {{0, 4, 1}}, {95, 10}, {125, 10}, none, {{0, 4, 2.5f}}},
        {"a move", "enable-notes-resizing=\"0\"", {{0, 2, 2}}, {50, 10}, {130, 50}, none, {{0, 2, 0}, {2, 6, 2}}},
        {"a move into a note shortens it",
         "enable-notes-resizing=\"0\"",
         {{0, 2, 2}, {0, 6, 4}},
         {50, 10},
         {170, 10},
         none,
         {{0, 2, 0}, {0, 6, 2}, {0, 8, 2}}},
        {"a note starting at the target disappears",
         "enable-notes-resizing=\"0\"",
         {{0, 2, 2}, {0, 6, 1}},
         {50, 10},
         {130, 10},
         none,
         {{0, 2, 0}, {0, 6, 2}, {0, 7, 0}}},
        {"Alt copies",
         "enable-notes-resizing=\"0\"",
         {{0, 2, 2}},
         {50, 10},
         {130, 10},
         juce::ModifierKeys(juce::ModifierKeys::altModifier),
         {{0, 2, 2}, {0, 6, 2}}},
        {"a full column refuses a move",
         "enable-notes-resizing=\"0\" max-steps-per-column=\"1\"",
         {{0, 2, 1}, {1, 6, 1}},
         {50, 10},
         {130, 10},
         none,
         {{0, 2, 1}, {0, 6, 0}, {1, 6, 1}}},
        {"a full column refuses a new note",
         "max-steps-per-column=\"1\"",
         {{1, 6, 1}},
         {130, 10},
         {130, 10},
         none,
         {{0, 6, 0}, {1, 6, 1}}},
        {"a move never leaves the row's end",
         "enable-notes-resizing=\"0\"",
         {{0, 2, 3}},
         {50, 10},
         {339, 10},
         none,
         {{0, 2, 0}, {0, 13, 3}}},
    };
    int built = 0;
    for (const Case& c : cases)
    {
        // Each case builds a roll of its own, on top of the earlier ones.
        PianoRoll* roll = BuildRoll(c.attributes, Params(), "Roll" + std::to_string(built++));
        ASSERT_NE(roll, nullptr) << c.what;
        std::vector<float> grid(64, 0.0f);
        for (const auto& n : c.before)
            grid[static_cast<std::size_t>(n[0]) * 16 + static_cast<std::size_t>(n[1])] = n[2];
        // The shared grid is replaced for every case, so what an earlier case left behind does not
        // count.
        HostData(kState, grid);
        Calls();
        Drag(*roll, c.from, c.to, c.mods);
        for (const auto& n : c.after)
            EXPECT_FLOAT_EQ(StoredNote(static_cast<int>(n[0]), static_cast<int>(n[1])), n[2])
                << c.what << " at " << n[0] << "," << n[1];
        const std::vector<std::string> calls = Calls();
        // This holds for the refused edits too: a drag that changes nothing still has to open and
        // close its host gesture exactly once.
        EXPECT_EQ(Count(calls, "begin " + std::to_string(kState)), 1) << c.what << testing::PrintToString(calls);
        EXPECT_EQ(Count(calls, "end " + std::to_string(kState)), 1) << c.what;
    }
}

TEST_F(Rolls, TheTrackEndFollowsItsRowOnlyInPolyrhythm)
{
    const std::string params = R"(<multiple_params param="15000" title="IsRunning"/>
      <multiple_params param="15010" title="PositionPointerCurrentStep"/>
      <multiple_params param="15011" title="PositionPointerInStep"/>
      <multiple_params param="15003" title="SequencerState"/>
      <multiple_params param="15012" title="TrackLength"/>
      <multiple_params param="15013" title="SequencerPolyrhythm"/>)";
    PianoRoll* roll = BuildRoll("", params);
    ASSERT_NE(roll, nullptr);
    // One length per row, 16 steps each, puts all track ends at the right border, x 320, where the
    // drags below take hold of them.
    HostData(kPolyLength, {16, 16, 16, 16});
    ASSERT_TRUE(Inside(*roll).IsPolyrhythm());
    // Row 2's end from step 16 to step 12.
    Drag(*roll, {318, 50}, {238, 50});
    // The release at x 238 is 11.9 steps, which snaps to 12; y 50 lies in row 2, and the other
    // rows keep their lengths.
    EXPECT_EQ(Stored(kPolyLength), (std::vector<float>{16, 16, 12, 16}));
    // Polyrhythm off: every row takes the longest, and later drags move them all.
    generator.HostSets(kPoly, 0.0f);
    // The roll itself writes the block when the mode changes: the longest of 16, 16, 12 and 16
    // goes to every row. This also brings row 2's end back to where the next drag starts.
    EXPECT_EQ(Stored(kPolyLength), (std::vector<float>{16, 16, 16, 16}));
    Drag(*roll, {318, 50}, {238, 50});
    EXPECT_EQ(Stored(kPolyLength), (std::vector<float>{12, 12, 12, 12}));
}

TEST_F(Rolls, ThePlaybackPointerSignalsOnlyChanges)
{
    const std::string params = R"(<multiple_params param="15000" title="IsRunning"/>
      <multiple_params param="15010" title="PositionPointerCurrentStep"/>
      <multiple_params param="15011" title="PositionPointerInStep"/>
      <multiple_params param="15003" title="SequencerState"/>
      <multiple_params param="15012" title="TrackLength"/>
      <multiple_params param="15013" title="SequencerPolyrhythm"/>)";
    PianoRoll* roll = BuildRoll("", params);
    ASSERT_NE(roll, nullptr);
    std::vector<int> heard;
    // Connected before the first data arrives, since the first change is one of the two expected
    // signals.
    roll->mCurrentStepChanged.connect([&](int step) { heard.push_back(step); });
    HostData(kPolyStep, {3.5f, 1, 2, 0});
    HostData(kPolyStep, {3.5f, 1, 2, 0});
    HostData(kPolyStep, {5, 1, 2, 0});
    // Step 3.5 is signalled as 3, the repeated block is silent, and 5 is heard. The 1 and 2 in the
    // later rows raise no signal: the listener follows the first row, while CurrentStep reads any
    // row.
    EXPECT_EQ(heard, (std::vector<int>{3, 5}));
    EXPECT_FLOAT_EQ(roll->CurrentStep(2), 2.0f);
}

TEST_F(Rolls, KeysDeleteAndSelectAll)
{
    PianoRoll* roll = BuildRoll(R"(multi-select="1" enable-del-key="1" enable-select-all="1")");
    ASSERT_NE(roll, nullptr);
    HostNotes({{{0.0f, 1.0f, 2.0f}}, {{3.0f, 8.0f, 1.0f}}});
    // With nothing selected the key is reported as not handled, so a parent may still use it.
    EXPECT_FALSE(roll->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey))) << "nothing to delete";
    const juce::KeyPress selectAll('a', juce::ModifierKeys::ctrlModifier, 0);
    EXPECT_FALSE(roll->keyPressed(selectAll)) << "the key stays offered to others";
    // The return value says nothing about the effect here: keyPressed gave false, yet both notes
    // are selected.
    EXPECT_EQ(Inside(*roll).GetSelection().size(), 2u);
    EXPECT_TRUE(roll->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_FLOAT_EQ(StoredNote(0, 1), 0.0f);
    EXPECT_FLOAT_EQ(StoredNote(3, 8), 0.0f);
    EXPECT_TRUE(Inside(*roll).GetSelection().empty());
}

TEST_F(Rolls, NoteNamesAndValuesFromBadGridsStayInside)
{
    // Twelve names per octave, counted from -2: 60 / 12 = 5 gives octave 3, and 127 = 10 * 12 + 7
    // gives G in octave 8.
    EXPECT_EQ(PianoRoll::NoteName(0), "C-2");
    EXPECT_EQ(PianoRoll::NoteName(60), "C3");
    EXPECT_EQ(PianoRoll::NoteName(127), "G8");
    EXPECT_EQ(PianoRoll::NoteName(300), "G8") << "outside the table: its last name";
    PianoRoll* roll = BuildRoll(R"(show-param-in-step="1" show-param1-as-note="1")");
    ASSERT_NE(roll, nullptr);
    // A preset's grid: a length past the row, NaN and a negative length, a short block.
    std::vector<float> grid(64, 0.0f);
    // Index 14 is step 14 of row 0; indexes 16 and 17 are the first two steps of row 1.
    grid[14] = 1e9f;
    grid[16] = std::numeric_limits<float>::quiet_NaN();
    grid[17] = -3.0f;
    HostData(kState, grid);
    // The stored length is handed out as it came. The limits apply where it is used: step 15
    // belongs to the note that starts at 14, while NaN and a negative length make no note, so the
    // search gives -1.
    EXPECT_FLOAT_EQ(roll->NoteValue(0, 14), 1e9f);
    EXPECT_EQ(roll->NoteStartAt(0, 15), 14);
    EXPECT_EQ(roll->NoteStartAt(1, 0), -1);
    EXPECT_EQ(roll->NoteStartAt(1, 1), -1);
    HostData(kP1, {0.5f});
    EXPECT_FLOAT_EQ(roll->Param1(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(roll->Param1(0, 1), 0.0f) << "what the short block lacks stays";
    // Painting and a value drag on the long note stay inside the grid.
    (void)GraphicsTest::Snapshot(*roll);
    roll->AdjustParam1(0, 14, 0.25f);
    // The change applies to all cells the note covers, here steps 14 and 15. Cell (1, 0) comes
    // right after them in the flat array, so it would be the first to change if the length were
    // not cut at the row's end.
    EXPECT_FLOAT_EQ(roll->Param1(0, 15), 0.25f);
    EXPECT_FLOAT_EQ(roll->Param1(1, 0), 0.0f);
}

TEST_F(Rolls, ThePicture)
{
    PianoRoll* roll = BuildRoll(R"(show-param-in-step="1" show-param1-as-note="1" show-param2-as-velocity="1"
        color-key-rows="1" steps-color="FFE0A030" font-size="9" text-color="FF101010")");
    ASSERT_NE(roll, nullptr);
    HostNotes({{{0.0f, 0.0f, 2.0f}}, {{1.0f, 3.0f, 4.0f}}, {{2.0f, 9.0f, 1.0f}}, {{3.0f, 12.0f, 3.0f}}});
    std::vector<float> pitch(64, 60.0f / 127.0f);
    std::vector<float> velocity(64, 1.0f);
    // Row 1, step 3 is where the four-step note starts, so one note is drawn with half the
    // velocity of the others.
    velocity[16 + 3] = 0.5f;
    HostData(kP1, pitch);
    HostData(kP2, velocity);
    // The length is a share of the 16 steps, the pointer below a share of the last step index, 15:
    // track end 14, current step 6.
    generator.HostSets(kLength, 14.0f / 16.0f);
    generator.HostSets(kRunning, 1.0f);
    generator.HostSets(kStep, 6.0f / 15.0f);
    // The whole root is compared with the stored picture, so a change in how the roll paints shows
    // up here even if all the values are right.
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mRoot), "pianoroll"));
}

// ---- Notes in float parameters ----------------------------------------------------------------

namespace
{
using JVL::PianoRollWithFloatParams;

// 128 pitch rows, 2 steps of 6 voices: 15100 .. 15102 the pointers, 15110 + slot
// the pitches, 15130 + slot the lengths, 15150 + slot the velocities, 15170 + step
// the step states, 15180 the track length, 15181 on/off; slot = step * 6 + voice.
constexpr std::uint32_t kFloatBase = 15100;
// Step 1, voice 2 is slot 8, so its pitch is 15118. The blocks start 20 apart and hold 12 slots,
// so they do not overlap.
std::uint32_t PitchId(int step, int voice)
{
    return 15110 + static_cast<std::uint32_t>(step * 6 + voice);
}
std::uint32_t LengthId(int step, int voice)
{
    return 15130 + static_cast<std::uint32_t>(step * 6 + voice);
}
std::uint32_t VelocityId(int step, int voice)
{
    return 15150 + static_cast<std::uint32_t>(step * 6 + voice);
}
std::uint32_t StateId(int step)
{
    return 15170 + static_cast<std::uint32_t>(step);
}

// Adds one host parameter per voice and property to the grid parameters of Rolls, and keeps the
// XML that binds them, so that each test can wrap it in a roll of its own.
struct FloatRolls : Rolls
{
    FloatRolls()
    {
        const auto layout = PianoRollWithFloatParams::MakeLayout(2, 6);
        // The names come in the order of the layout's indexes, so position i in the list gives
        // both the title and, through IdOf, the parameter id.
        const std::vector<std::string> names = PianoRollWithFloatParams::ParameterNames(layout);
        for (std::size_t i = 0; i < names.size(); ++i)
        {
            const std::uint32_t id = IdOf(i, layout);
            mXml += "<multiple_params param=\"" + std::to_string(id) + "\" title=\"" + names[i] + "\"/>";
            const bool pitch = i >= layout.mPitchBase && i < layout.mLengthBase;
            const bool length = i >= layout.mLengthBase && i < layout.mVelocityBase;
            // A pitch starts at 1.0, which is 128 / 128 and stands for an unused voice; 0 would be
            // a real note, pitch 0. Pitches and lengths have 128 items.
            generator.mParams[id] = MakeParam(names[i], pitch ? 1.0f : 0.0f, 0.0f, pitch || length ? 128 : 0);
        }
        // Set after the loop, which gives every parameter a fresh entry and would overwrite these.
        // The track has its full two steps and is switched on.
        generator.mParams[15180].mItems = 2;
        generator.mParams[15180].mValue = 1.0f;
        generator.mParams[15181].mValue = 1.0f;
    }
    static std::uint32_t IdOf(std::size_t i, const PianoRollWithFloatParams::Layout& layout)
    {
        // Each test relies on the ones before it having ruled out the lower indexes, so the bases
        // must be checked in rising order. The ninth pitch, i = mPitchBase + 8, gives 15118.
        if (i < 3)
            return kFloatBase + static_cast<std::uint32_t>(i);
        if (i < layout.mLengthBase)
            return 15110 + static_cast<std::uint32_t>(i - layout.mPitchBase);
        if (i < layout.mVelocityBase)
            return 15130 + static_cast<std::uint32_t>(i - layout.mLengthBase);
        if (i < layout.mStepStateBase)
            return 15150 + static_cast<std::uint32_t>(i - layout.mVelocityBase);
        if (i < layout.mTrackLength)
            return 15170 + static_cast<std::uint32_t>(i - layout.mStepStateBase);
        return i == layout.mTrackLength ? 15180 : 15181;
    }
    PianoRollWithFloatParams* BuildFloatRoll(const std::string& attributes = "")
    {
        // 200 x 128 pixels for 2 steps and 128 rows: a step is 100 pixels wide and a row one pixel
        // high, so y is the row itself.
        const std::string xml =
            R"(<pianoroll title="Notes" x="10" y="10" w="200" h="128" param-type="float" steps-count="2" )" +
            attributes + ">" + mXml + "</pianoroll>";
        if (!Build(xml))
        {
            ADD_FAILURE() << mBuilder.GetLastError();
            return nullptr;
        }
        auto* roll = dynamic_cast<PianoRollWithFloatParams*>(mBuilder.FindComponent("Notes"));
        EXPECT_NE(roll, nullptr);
        Show();
        return roll;
    }
    // The host puts a note of a pitch and a length index in a voice.
    void HostVoice(int step, int voice, int pitch, int lengthIndex, float velocity = 0.8f)
    {
        // The scales differ: a length index is divided by 127, a pitch by 128, which leaves 1.0
        // free as the mark of an empty voice. The step is switched on last, when the voice is
        // complete.
        generator.HostSets(LengthId(step, voice), static_cast<float>(lengthIndex) / 127.0f);
        generator.HostSets(VelocityId(step, voice), velocity);
        generator.HostSets(PitchId(step, voice), static_cast<float>(pitch) / 128.0f);
        generator.HostSets(StateId(step), 1.0f);
    }
    float ValueOf(std::uint32_t id) { return generator.mParams[id].mValue; }

    std::string mXml;
};
} // namespace

TEST_F(FloatRolls, AVoiceShowsOnItsPitchRow)
{
    PianoRollWithFloatParams* roll = BuildFloatRoll();
    ASSERT_NE(roll, nullptr);
    HostVoice(0, 0, 60, 0, 0.5f);
    // Row 0 is the highest pitch, 127, so pitch 60 lies on row 127 - 60 = 67. Length index 0 shows
    // as one step.
    EXPECT_FLOAT_EQ(roll->NoteValue(67, 0), 1.0f);
    EXPECT_FLOAT_EQ(roll->Param1(67, 0), 60.0f / 128.0f);
    EXPECT_FLOAT_EQ(roll->Param2(67, 0), 0.5f);
    // The product is rounded before it becomes an int, since a float just below 60 would otherwise
    // be cut to 59.
    EXPECT_EQ(PianoRoll::NoteName(static_cast<int>(std::round(roll->GetMaxNoteValue() * roll->Param1(67, 0)))), "C3");
    // The step switched off empties its column.
    generator.HostSets(StateId(0), 0.0f);
    EXPECT_FLOAT_EQ(roll->NoteValue(67, 0), 0.0f);
}

TEST_F(FloatRolls, AGestureWritesTheVoicesLowestPitchFirst)
{
    PianoRollWithFloatParams* roll = BuildFloatRoll();
    ASSERT_NE(roll, nullptr);
    HostVoice(1, 0, 64, 0);
    HostVoice(1, 1, 40, 0);
    HostVoice(1, 2, 52, 0);
    Calls();
    // A new note at step 0, row 10 (pitch 117): the gesture writes every step back.
    Click(*roll, {50, 10});
    EXPECT_FLOAT_EQ(ValueOf(PitchId(0, 0)), 117.0f / 128.0f);
    EXPECT_FLOAT_EQ(ValueOf(StateId(0)), 1.0f);
    // The host had 64, 40 and 52 in voices 0 to 2; they return sorted, though the click was on the
    // other step.
    EXPECT_FLOAT_EQ(ValueOf(PitchId(1, 0)), 40.0f / 128.0f);
    EXPECT_FLOAT_EQ(ValueOf(PitchId(1, 1)), 52.0f / 128.0f);
    EXPECT_FLOAT_EQ(ValueOf(PitchId(1, 2)), 64.0f / 128.0f);
    // Voices without a note are at 1.0, the value of an empty voice.
    for (int v = 3; v < 6; ++v)
        EXPECT_FLOAT_EQ(ValueOf(PitchId(1, v)), 1.0f) << v;
    const std::vector<std::string> calls = Calls();
    // rfind with position 0 matches only at the start of the entry, so this picks out the begin
    // entries; each parameter may open one gesture at most.
    for (const std::string& call : calls)
        if (call.rfind("begin ", 0) == 0)
        {
            EXPECT_EQ(Count(calls, call), 1) << call << testing::PrintToString(calls);
        }
    // Voice 0 went from 64 to 40, so it is written; voice 5 was empty and stays empty, so it gets
    // no gesture.
    EXPECT_EQ(Count(calls, "begin " + std::to_string(PitchId(1, 0))), 1);
    EXPECT_EQ(Count(calls, "end " + std::to_string(PitchId(1, 0))), 1);
    EXPECT_EQ(Count(calls, "begin " + std::to_string(PitchId(1, 5))), 0) << "unchanged values are not written";
    ASSERT_EQ(mPresets.mUndo.mNames, std::vector<std::string>{"Notes : Editing Notes"});
}

TEST_F(FloatRolls, LengthsComeBackAsTheyWereWritten)
{
    {
        PianoRollWithFloatParams* roll = BuildFloatRoll();
        ASSERT_NE(roll, nullptr);
        HostVoice(0, 0, 60, 0);
        // The right edge of the one-step note at row 67 dragged one step on: index 2L - 1 = 3.
        Drag(*roll, {90, 67}, {150, 67});
        // The note ended at x 100 and its edge is released at 150, in step 1, so it now covers two
        // whole steps.
        EXPECT_FLOAT_EQ(roll->NoteValue(67, 0), 2.0f);
        EXPECT_FLOAT_EQ(ValueOf(LengthId(0, 0)), 3.0f / 127.0f);
        // The host hands the value back: the note keeps its two steps.
        generator.HostSets(LengthId(0, 0), ValueOf(LengthId(0, 0)));
        // Reading reverses the writing: index 3 gives (3 + 1) / 2 = 2 steps. If the two did not
        // agree, a note would change its length with every round trip.
        EXPECT_FLOAT_EQ(roll->NoteValue(67, 0), 2.0f);
    }
    // A second roll beside the first, on the same parameters.
    PianoRollWithFloatParams* roll = dynamic_cast<PianoRollWithFloatParams*>(
        Build(R"(<pianoroll title="Halves" x="10" y="10" w="200" h="128" param-type="float" steps-count="2"
                  length-in-half-steps="1">)" +
              mXml + "</pianoroll>")
            ? mBuilder.FindComponent("Halves")
            : nullptr);
    ASSERT_NE(roll, nullptr) << mBuilder.GetLastError();
    HostVoice(0, 0, 60, 2);
    // Index 2 gives (2 + 1) / 2 = 1.5, a length that only a roll with half steps shows.
    EXPECT_FLOAT_EQ(roll->NoteValue(67, 0), 1.5f);
    Calls();
    // Called directly, without a mouse gesture. 1.5 steps go back to index 2 * 1.5 - 1 = 2, the
    // value already there, so nothing is written.
    roll->SendToParameters();
    EXPECT_FLOAT_EQ(ValueOf(LengthId(0, 0)), 2.0f / 127.0f);
    EXPECT_EQ(Count(Calls(), "begin " + std::to_string(LengthId(0, 0))), 0) << "index 2 stays";
}

TEST_F(FloatRolls, AStepHoldsNoMoreNotesThanVoices)
{
    PianoRollWithFloatParams* roll = BuildFloatRoll();
    ASSERT_NE(roll, nullptr);
    for (int v = 0; v < 6; ++v)
        HostVoice(0, v, 10 + v, 0);
    // Row 0 of step 0 is free, as the six notes lie on rows 112 to 117. The click is refused
    // because all voices are taken, not because the cell is.
    Click(*roll, {50, 0});
    EXPECT_FLOAT_EQ(roll->NoteValue(0, 0), 0.0f);
    // The pitches were given in rising order, so sorting them on a write-back would change nothing
    // and any difference means a lost or replaced note.
    for (int v = 0; v < 6; ++v)
        EXPECT_FLOAT_EQ(ValueOf(PitchId(0, v)), static_cast<float>(10 + v) / 128.0f) << v;
}

TEST_F(FloatRolls, AMissingPitchIsAClearError)
{
    const std::string missing =
        "<multiple_params param=\"" + std::to_string(PitchId(0, 0)) + "\" title=\"Pitch_S0_I0\"/>";
    // The text must equal what the fixture's constructor wrote, character for character. The
    // assertion stops the test if the two drift apart, since otherwise nothing would be removed.
    const std::size_t at = mXml.find(missing);
    ASSERT_NE(at, std::string::npos);
    mXml.erase(at, missing.size());
    const std::string error =
        BuildError(R"(<pianoroll title="Notes" x="0" y="0" w="200" h="128" param-type="float" steps-count="2">)" +
                   mXml + "</pianoroll>");
    // The message names the kinds of parameter with a pattern and does not say which single voice
    // is absent.
    const std::string text = "Piano Roll : unable to find mandatory parameter : IsRunning, "
                             "PositionPointerCurrentStep, PositionPointerInStep, Pitch_S_x_Ix, Length_S_x_Ix, and "
                             "Velocity_S_x_Ix";
    // In its own words: the source position follows, no name goes before it.
    EXPECT_NE(error.find(text + "(juceveloranlib/src/widgets/rolls/PianoRollWithFloatParams:"), std::string::npos)
        << error;
    EXPECT_EQ(error.find("Notes: " + text), std::string::npos) << error;
}
