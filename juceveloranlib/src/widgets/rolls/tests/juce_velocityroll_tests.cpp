// The velocity roll built from GUI XML with its sliders over the notes'
// float parameters: which sliders show and how wide, selecting by click and
// by the piano roll's slot, the selection dragged together, and its errors.

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/SliderFactory.h"
#include "juceveloranlib/src/widgets/rolls/RollsFactory.h"
#include "juceveloranlib/src/widgets/rolls/VelocityRollWithFloatParams.h"
#include "juceveloranlib/src/widgets/rolls/tests/Inside.h"
#include "juceveloranlib/src/widgets/sliders/ISlider.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace ViewsTest;
using JVL::PianoRollWithFloatParams;
using JVL::VelocityRollWithFloatParams;
using Veloran::Inside;

namespace
{
// Four steps of two voices make eight slots, the number of pitches, lengths and velocities. The
// XML in BuildError repeats both numbers as text, so they must change together.
constexpr int kSteps = 4;
constexpr int kVoices = 2;
// 31300 .. 31302 the transport, then 8 pitches, lengths and velocities, 4 step states, the track length and on/off.
std::uint32_t IdOf(std::size_t i)
{
    // The index is the parameter's place in ParameterNames and in the layout. With three transport
    // parameters in front, the first pitch has index 3 and id 31303.
    return 31300 + static_cast<std::uint32_t>(i);
}

struct VelocityRolls : testing::Test
{
    VelocityRolls()
    {
        mBuilder.AddWidgetFactoryRows(JVL::GetRollsFactoryRows());
        mBuilder.AddWidgetFactoryRows(JVL::GetSliderFactoryRows());
        // mLayout is already set here, as member initialisers run before the constructor's body.
        const std::vector<std::string> names = PianoRollWithFloatParams::ParameterNames(mLayout);
        for (std::size_t i = 0; i < names.size(); ++i)
        {
            mParams += "<multiple_params param=\"" + std::to_string(IdOf(i)) + "\" title=\"" + names[i] + "\"/>";
            const bool pitch = i >= mLayout.mPitchBase && i < mLayout.mLengthBase;
            const bool length = i >= mLayout.mLengthBase && i < mLayout.mVelocityBase;
            // A pitch of 1 marks an empty voice, so all slots start empty and only the Note calls
            // below fill some of them. Pitches and lengths have 128 values, the others are given
            // 0.
            generator.mParams[IdOf(i)] = MakeParam(names[i], pitch ? 1.0f : 0.0f, 0.0f, pitch || length ? 128 : 0);
        }
        // Step 0 holds two notes, step 2 one of three index lengths.
        Note(0, 0, 60, 1, 0.8f);
        Note(0, 1, 64, 1, 0.4f);
        // This long note starts at step 2 and covers step 3 too, whose own note is switched off
        // below.
        Note(2, 0, 67, 3, 0.6f);
        Note(3, 0, 70, 1, 0.5f);
        // Note has just set the step's state to 1, so this must come after it. Step 3 then holds a
        // valid note in a step that is off, a case different from an empty voice.
        generator.mParams[StateId(3)].mValue = 0.0f;
        mFolder = GraphicsTest::ScratchFolder();
    }
    ~VelocityRolls() override
    {
        // Runs before the members go, so the rolls and sliders are released while the builder and
        // the parameters they were built on still exist.
        mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
    }
    // The voices of one step lie side by side: step 2, voice 1 is slot 2 * 2 + 1 = 5, and the same
    // slot number counts from the pitch, length and velocity bases.
    std::size_t Slot(int step, int voice) const { return static_cast<std::size_t>(step * kVoices + voice); }
    std::uint32_t PitchId(int s, int v) const { return IdOf(mLayout.mPitchBase + Slot(s, v)); }
    std::uint32_t LengthId(int s, int v) const { return IdOf(mLayout.mLengthBase + Slot(s, v)); }
    std::uint32_t VelocityId(int s, int v) const { return IdOf(mLayout.mVelocityBase + Slot(s, v)); }
    std::uint32_t StateId(int s) const { return IdOf(mLayout.mStepStateBase + static_cast<std::size_t>(s)); }
    void Note(int step, int voice, int pitch, int lengthIndex, float velocity)
    {
        // Pitch and length index are stored as fractions of 127, so pitch 60 becomes about 0.472
        // and only 127 would give 1, the mark of an empty voice.
        generator.mParams[PitchId(step, voice)].mValue = static_cast<float>(pitch) / 127.0f;
        generator.mParams[LengthId(step, voice)].mValue = static_cast<float>(lengthIndex) / 127.0f;
        generator.mParams[VelocityId(step, voice)].mValue = velocity;
        // A note also switches its step on, for both voices, because the state belongs to the step
        // and not to the slot.
        generator.mParams[StateId(step)].mValue = 1.0f;
    }
    // One slider per step and voice, named after the roll, each on its velocity.
    std::string Sliders(const std::string& title, int skipStep = -1, int skipVoice = -1) const
    {
        std::string text;
        for (int s = 0; s < kSteps; ++s)
            for (int v = 0; v < kVoices; ++v)
                if (s != skipStep || v != skipVoice)
                    text += "<softbar type=\"fader\" title=\"" + title + "_Slider_S" + std::to_string(s) + "_I" +
                            std::to_string(v) + "\" x=\"" + std::to_string(s * 50) + "\" y=\"" +
                            std::to_string(v * 55) + "\" w=\"16\" h=\"45\" param=\"" +
                            std::to_string(VelocityId(s, v)) +
                            "\" fader-size=\"6\" bg-color=\"FF30363F\" fg-color=\"FF4FA3E0\"/>";
        return text;
    }
    // besides: further elements of the file, below the roll.
    std::string BuildError(const std::string& title, const std::string& params, const std::string& sliders,
                           const std::string& besides = "")
    {
        const std::string path = mFolder + "velocityroll.xml";
        const int height = besides.empty() ? 120 : 260;
        // The temporary stream closes at the end of this statement, so the file is complete when
        // BuildUI opens it.
        std::ofstream(path, std::ios::binary)
            << R"(<rootnode><components x="0" y="0" w="220" h=")" << height << R"("><velocityroll title=")" << title
            << R"(" x="10" y="10" w="200" h="100" steps-count="4" max-steps-per-column="2" steps-color="FF4FA3E0"
                 edited-note-color="FFFFFFFF">)"
            << params << sliders << "</velocityroll>" << besides << "</components></rootnode>";
        // The result is a text in every case: the builder's error, a note that the type is wrong,
        // or "built". Tests compare it directly and see the reason in the failure message.
        if (!mBuilder.BuildUI(path))
            return mBuilder.GetLastError();
        mRoll = dynamic_cast<VelocityRollWithFloatParams*>(mBuilder.FindComponent(title));
        // The root grows to 260 when further elements are given, since a roll placed below the
        // first would otherwise lie outside it and get no mouse events.
        mRoot.setBounds(10, 150, 220, height);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        ComponentsTest::Pump(5000, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
        if (mRoll == nullptr)
            return "not a velocity roll";
        // Each step and voice the roll announces is kept in order, including the (-1, -1) that
        // stands for no note.
        mRoll->mCurentNoteChanged.connect([this](int s, int v) { mEmitted.emplace_back(s, v); });
        return "built";
    }
    void Build() { ASSERT_EQ(BuildError("V1", mParams, Sliders("V1")), "built"); }
    void Send(juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods)
    {
        // The gap is longer than JUCE's double-click time, so repeated clicks on one note stay
        // separate single clicks.
        mTime += 2000;
        ComponentsTest::SendMouse(mRoot, target, at, mods, mTime);
    }
    void Drag(juce::Component& target, juce::Point<int> from, juce::Point<int> to)
    {
        const juce::ModifierKeys down = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
        // The points are in the target's coordinates. Equal ends make a click: the moves are still
        // sent but go nowhere.
        Send(target, from, {});
        Send(target, from, down);
        Send(target, (from + to) / 2, down);
        Send(target, to, down);
        Send(target, to, {});
        // This state is static in JUCE and would otherwise keep the left button held for the next
        // test.
        juce::ModifierKeys::currentModifiers = {};
    }
    float Value(std::uint32_t id) { return generator.mParams[id].mValue; }

    // Declared first because the constructor and the id helpers all work from it.
    PianoRollWithFloatParams::Layout mLayout = PianoRollWithFloatParams::MakeLayout(kSteps, kVoices);
    std::string mParams;
    MemoryGenerator generator;
    UI::ViewComp mRoot;
    MemoryBuilder mBuilder{&mRoot, generator};
    std::string mFolder;
    // Points into the tree under mRoot and is set by a successful BuildError. It owns nothing and
    // is of no use after the children are cleared.
    VelocityRollWithFloatParams* mRoll = nullptr;
    std::vector<std::pair<int, int>> mEmitted;
    juce::int64 mTime = juce::Time::currentTimeMillis();
};
} // namespace

TEST_F(VelocityRolls, TheSlidersShowTheNotesAtTheirLengths)
{
    Build();
    struct Case
    {
        int step;
        int voice;
        bool shown;
        int width;
        const char* what;
    };
    // Width: (length index + 1) / 2 steps of 200 / 4 pixels.
    const Case cases[] = {
        {0, 0, true, 50, "index 1: one step"}, {0, 1, true, 50, "the second voice"},
        {1, 0, false, 0, "an empty step"},     {2, 0, true, 100, "index 3: two steps"},
        {2, 1, false, 0, "an empty voice"},    {3, 0, false, 0, "a step whose state is 0"},
    };
    for (const Case& c : cases)
    {
        JVL::ISlider* slider = mRoll->GetSlider(c.step, c.voice);
        EXPECT_EQ(slider->isVisible(), c.shown) << c.what;
        // The width of a hidden slider is not part of the rule, so the 0 in those cases is only a
        // filler.
        if (c.shown)
        {
            EXPECT_EQ(slider->getWidth(), c.width) << c.what;
        }
    }
    // The host empties a voice and fills another.
    generator.HostSets(PitchId(0, 1), 1.0f);
    EXPECT_FALSE(mRoll->GetSlider(0, 1)->isVisible());
    // The note of step 3 was there from the start, so switching the state on is enough to show its
    // slider.
    generator.HostSets(StateId(3), 1.0f);
    EXPECT_TRUE(mRoll->GetSlider(3, 0)->isVisible());
}

TEST_F(VelocityRolls, AClickSelectsOneNoteAndTheSlotAddsMore)
{
    Build();
    JVL::ISlider& slider = *mRoll->GetSlider(2, 0);
    Drag(slider, {8, 20}, {8, 20});
    // The old selection is cleared with (-1, -1) before the new note is told, even when nothing
    // was selected.
    EXPECT_EQ(mEmitted, (std::vector<std::pair<int, int>>{{-1, -1}, {2, 0}}));
    EXPECT_EQ(Inside(*mRoll).GetSelection(), (std::vector<std::pair<int, int>>{{2, 0}}));
    // A selected slider is marked by a border of 2 around its fader; the end of this test checks
    // that it returns to 0.
    EXPECT_FLOAT_EQ(slider.GetAttribute("fader-border-thickness").ToDouble(), 2.0);
    mEmitted.clear();
    Drag(slider, {8, 20}, {8, 20});
    EXPECT_TRUE(mEmitted.empty()) << "a selected note is not announced again";
    // The piano roll's notes come in through the slot; (-1, -1) clears them.
    mRoll->SetEditedNote(0, 0);
    // Step 9 does not exist in a roll of four steps, so it is ignored: the size stays at 2, the
    // clicked note and (0, 0).
    mRoll->SetEditedNote(9, 0);
    EXPECT_EQ(Inside(*mRoll).GetSelection().size(), 2u);
    mRoll->SetEditedNote(-1, -1);
    EXPECT_TRUE(Inside(*mRoll).GetSelection().empty());
    EXPECT_FLOAT_EQ(slider.GetAttribute("fader-border-thickness").ToDouble(), 0.0);
}

// A piano roll on the same parameters drives the velocity roll's selection
// through its "CurentNoteChanged": every press on a note tells that note
// again after the (-1, -1) that clears the selection, so the note's slider
// stays selected whatever was pressed before.
TEST_F(VelocityRolls, EveryPressOnAPianoRollNoteSelectsItsSlider)
{
    // Both rolls are given the same mParams, so they share the ids and a step and voice mean the
    // same note in each.
    ASSERT_EQ(BuildError("V1", mParams, Sliders("V1"),
                         R"(<pianoroll title="Notes" x="10" y="120" w="200" h="128" param-type="float" steps-count="4"
                              max-steps-per-column="2">)" +
                             mParams + "</pianoroll>"),
              "built");
    auto* notes = dynamic_cast<PianoRollWithFloatParams*>(mBuilder.FindComponent("Notes"));
    ASSERT_NE(notes, nullptr);
    std::vector<std::pair<int, int>> told;
    // The test makes the connection itself: what the piano roll tells is recorded and then passed
    // to the velocity roll's slot at once, as (-1, -1) and the note arrive one after the other.
    notes->mCurentNoteChanged.connect([&](int step, int voice) {
        told.emplace_back(step, voice);
        mRoll->SetEditedNote(step, voice);
    });
    using Selection = std::vector<std::pair<int, int>>;
    // Pitch 60 at step 0 is row 67 of 128, voice 0 (the step's lowest pitch),
    // pitch 64 row 63, voice 1; pitch 67 at step 2 is row 60, voice 0.
    struct Press
    {
        juce::Point<int> mAt;
        std::pair<int, int> mNote;
    };
    // The piano roll is 128 pixels high for 128 pitches, one pixel a row, so the row is 127 -
    // pitch: 127 - 60 = 67. A step is 50 wide, which puts x = 25 in step 0 and 125 in step 2. Each
    // point is pressed twice in a row, since the repeated press is the one that could go untold.
    for (const Press& press : {Press{{25, 67}, {0, 0}}, Press{{25, 67}, {0, 0}}, Press{{125, 60}, {2, 0}},
                               Press{{125, 60}, {2, 0}}, Press{{25, 63}, {0, 1}}, Press{{25, 63}, {0, 1}}})
    {
        told.clear();
        Drag(*notes, press.mAt, press.mAt);
        ASSERT_FALSE(told.empty()) << press.mAt.toString();
        // Only the last announcement has to be the note, which leaves room for the clearing one
        // before it.
        EXPECT_EQ(told.back(), press.mNote) << press.mAt.toString() << testing::PrintToString(told);
        EXPECT_EQ(Inside(*mRoll).GetSelection(), Selection{press.mNote}) << press.mAt.toString();
    }
    // The note the roll's own slot made current is the one not told again.
    notes->SetEditedNote(2, 0);
    // Emptied after SetEditedNote, so anything that call itself announces is not counted with the
    // press.
    told.clear();
    Drag(*notes, {125, 60}, {125, 60});
    EXPECT_EQ(std::count(told.begin(), told.end(), std::make_pair(2, 0)), 0) << testing::PrintToString(told);
    // The press is still announced in some way, just not with the pair (2, 0).
    EXPECT_FALSE(told.empty());
}

TEST_F(VelocityRolls, TheSelectedSlidersDragTogether)
{
    Build();
    JVL::ISlider& pressed = *mRoll->GetSlider(0, 0);
    // The click selects (0, 0) alone; the two slot calls then add to it. A click after them would
    // have to land on a selected note to keep all three.
    Drag(pressed, {8, 20}, {8, 20});
    mRoll->SetEditedNote(0, 1);
    mRoll->SetEditedNote(2, 0);
    const float before[3] = {Value(VelocityId(0, 0)), Value(VelocityId(0, 1)), Value(VelocityId(2, 0))};
    // The clicks above may have recorded calls of their own, so the record is emptied to count the
    // gestures of the drag alone.
    generator.mCalls.clear();
    // Pressed on its own knob, as the others are: the drag's pixels move each alike.
    const juce::Point<int> knob = pressed.GetValueBounds(before[0], 2.0f).getCentre().roundToInt();
    Drag(pressed, knob, knob + juce::Point<int>(0, 10));
    // The movement of the pressed slider is the measure for the other two. They start at 0.4 and
    // 0.6 against its 0.8, so one that stopped at 0 would move less and fail the comparison.
    const float delta = Value(VelocityId(0, 0)) - before[0];
    ASSERT_LT(delta, 0.0f) << "dragged down";
    EXPECT_NEAR(Value(VelocityId(0, 1)) - before[1], delta, 0.011f);
    EXPECT_NEAR(Value(VelocityId(2, 0)) - before[2], delta, 0.011f);
    // The two sliders that merely follow need a gesture of their own, opened and closed once,
    // although the pointer never pressed them.
    for (const std::uint32_t id : {VelocityId(0, 1), VelocityId(2, 0)})
    {
        EXPECT_EQ(std::count(generator.mCalls.begin(), generator.mCalls.end(), "begin " + std::to_string(id)), 1);
        EXPECT_EQ(std::count(generator.mCalls.begin(), generator.mCalls.end(), "end " + std::to_string(id)), 1);
    }
}

// The roll's own texts, as they are: the source position follows each, and
// the roll's name is not put before them.
TEST_F(VelocityRolls, MissingSlidersAndParametersAreRefusedInTheirOwnWords)
{
    // Only the last slot, step 3 voice 1, lacks its slider: one missing of eight is enough for the
    // roll to refuse.
    const std::string sliders = BuildError("V2", mParams, Sliders("V2", 3, 1));
    EXPECT_NE(sliders.find("Missing sliders(juceveloranlib/src/widgets/rolls/VelocityRollWithFloatParams:"),
              std::string::npos)
        << sliders;
    EXPECT_EQ(sliders.find("V2: Missing sliders"), std::string::npos) << sliders;
    std::string params = mParams;
    // This must match, character for character, what the constructor wrote for index 0. Otherwise
    // find returns npos and erase throws std::out_of_range.
    const std::string running = "<multiple_params param=\"31300\" title=\"IsRunning\"/>";
    params.erase(params.find(running), running.size());
    const std::string text = "Velocity Roll : unable to find mandatory parameter : IsRunning, "
                             "PositionPointerCurrentStep, PositionPointerInStep, Pitch_Sx, Length_Sx, and Velocity_Sx";
    // The sliders are complete here, so the error can only be about the parameter. The text lists
    // all the mandatory names, not just the absent one.
    const std::string missing = BuildError("V3", params, Sliders("V3"));
    EXPECT_NE(missing.find(text + "(juceveloranlib/src/widgets/rolls/PianoRollWithFloatParams:"), std::string::npos)
        << missing;
    EXPECT_EQ(missing.find("V3: " + text), std::string::npos) << missing;
}
