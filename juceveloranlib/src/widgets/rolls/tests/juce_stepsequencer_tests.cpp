// The step sequencer built from GUI XML over eight step sliders and the
// in-memory instrument, painted with synthesised mouse drags: the draw, line
// and erase tools, one host gesture per touched step, the slots, the length,
// playhead, link and accent parameters, bad elements, and its picture.

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Views/tests/Inside.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/SliderFactory.h"
#include "juceveloranlib/src/widgets/rolls/RollsFactory.h"
#include "juceveloranlib/src/widgets/rolls/StepSequencer.h"
#include "juceveloranlib/src/widgets/rolls/tests/Inside.h"
#include "juceveloranlib/src/widgets/sliders/ISlider.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using namespace ViewsTest;
using JVL::StepSequencer;
using Veloran::Inside;

namespace
{
// 15200 the length, 15201 the current step, 15202 + i the links, 15210 + i the
// accents, 15220 + i the steps' values.
constexpr std::uint32_t kLengthParam = 15200;
constexpr std::uint32_t kCurrentParam = 15201;
// Eight links take 15202 to 15209 and end just below the accents at 15210, which end at 15217
// below the steps at 15220. A ninth link would share its id with accent 0, so the fixture stays at
// eight of each.
std::uint32_t LinkId(int i)
{
    return 15202 + static_cast<std::uint32_t>(i);
}
std::uint32_t AccentId(int i)
{
    return 15210 + static_cast<std::uint32_t>(i);
}
std::uint32_t StepId(int i)
{
    return 15220 + static_cast<std::uint32_t>(i);
}

// The length and the current step always come first, then the links, then the accents. Tests pass
// counts below eight to leave out the last links or accents and provoke the errors about missing
// ones.
std::string SequencerParams(int links, int accents)
{
    std::string text = R"(<multiple_params param="15200"/><multiple_params param="15201"/>)";
    for (int i = 0; i < links; ++i)
        text += "<multiple_params param=\"" + std::to_string(LinkId(i)) + "\"/>";
    for (int i = 0; i < accents; ++i)
        text += "<multiple_params param=\"" + std::to_string(AccentId(i)) + "\"/>";
    return text;
}

// The steps as composed sliders ("softbar"), knobs or faders ("knob", "fader" with their style).
std::string Steps(int count, const std::string& element = "softbar")
{
    std::string text;
    // Step i starts at x = 34 * i and is 30 wide, so a gap of 4 pixels follows it and its middle
    // is at 34 * i + 15: 15, 49, 83, 117 for steps 0 to 3. The drags below aim at those middles.
    // The element text is pasted straight after the "<", so it may bring attributes of its own.
    for (int i = 0; i < count; ++i)
        text += "<" + element + " title=\"Step " + std::to_string(i) + "\" x=\"" + std::to_string(i * 34) +
                R"(" y="0" w="30" h="100" param=")" + std::to_string(StepId(i)) +
                R"(" bg-color="FF30363F" fg-color="FF4FA3E0" disable-color="C0101418"/>)";
    return text;
}

// The width of 272 is eight steps of 34 pixels. The attributes land inside the opening tag, after
// the fixed ones, so they must not repeat a name already given there, as XML refuses duplicate
// attributes.
std::string Sequencer(const std::string& attributes, const std::string& params = SequencerParams(8, 8), int steps = 8,
                      const std::string& element = "softbar")
{
    return R"(<step-sequencer title="Seq" x="10" y="10" w="272" h="100" max-step="8" min-step="2"
        current-color="FFE0A030" accent-color="FFE05050" axis-color="FFFFFFFF" )" +
           attributes + ">" + params + Steps(steps, element) + "</step-sequencer>";
}

bool BindingFlag(const StepSequencer& sequencer, int i)
{
    // A step that is not an IViewControlled reads as false too, so only the places where a test
    // expects true prove that the cast found the flag.
    const auto* view = dynamic_cast<const UI::IViewControlled*>(Inside(sequencer).GetStep(i));
    return view != nullptr && Inside(*view).GetBindingFlag();
}

struct Sequencers : testing::Test
{
    Sequencers()
    {
        // Both sets of rows have to be in the builder before Build runs, since the XML mixes the
        // sequencer with the slider elements that serve as its steps.
        mBuilder.AddWidgetFactoryRows(JVL::GetRollsFactoryRows());
        mBuilder.AddWidgetFactoryRows(JVL::GetSliderFactoryRows());
        // The last numbers match the values each parameter can take: 7 lengths from 2 to 8, 8
        // positions of the current step, and 2 for a link or accent that is off or on. The steps
        // get none and start at 0.5.
        generator.mParams[kLengthParam] = MakeParam("Length", 1.0f, 1.0f, 7);
        generator.mParams[kCurrentParam] = MakeParam("Current", 0.0f, 0.0f, 8);
        for (int i = 0; i < 8; ++i)
        {
            generator.mParams[LinkId(i)] = MakeParam("Link " + std::to_string(i), 0.0f, 0.0f, 2);
            generator.mParams[AccentId(i)] = MakeParam("Accent " + std::to_string(i), 0.0f, 0.0f, 2);
            generator.mParams[StepId(i)] = MakeParam("Step " + std::to_string(i), 0.5f, 0.5f);
        }
        mFolder = GraphicsTest::ScratchFolder();
    }
    ~Sequencers() override
    {
        // The body runs before the members are destroyed, so the components leave the desktop and
        // are released while mBuilder and generator still exist.
        mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
    }
    bool Build(const std::string& components)
    {
        const std::string path = mFolder + "sequencer.xml";
        // The stream is a temporary: it is destroyed at the end of this statement, which flushes
        // and closes the file before BuildUI reads it.
        std::ofstream(path, std::ios::binary)
            << "<rootnode><components x=\"0\" y=\"0\" w=\"300\" h=\"130\">" << components << "</components></rootnode>";
        return mBuilder.BuildUI(path);
    }
    StepSequencer* BuildSequencer(const std::string& attributes = "", const std::string& element = "softbar")
    {
        // A failed build is reported with ADD_FAILURE and a null return because gtest's ASSERT
        // macros need a function returning void. Each caller therefore asserts on the pointer
        // before using it.
        if (!Build(Sequencer(attributes, SequencerParams(8, 8), 8, element)))
        {
            ADD_FAILURE() << mBuilder.GetLastError();
            return nullptr;
        }
        auto* sequencer = dynamic_cast<StepSequencer*>(mBuilder.FindComponent("Seq"));
        EXPECT_NE(sequencer, nullptr);
        mRoot.setBounds(10, 150, 300, 130);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        // Mouse events and the showing state need a real window, so the test waits until the root
        // has its peer and is on screen.
        Pump(50, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
        return sequencer;
    }
    void Send(juce::Point<int> at, juce::ModifierKeys mods)
    {
        // Two seconds pass between events, longer than JUCE's double-click time, so two presses at
        // the same point never merge into a double click.
        mTime += 2000;
        ComponentsTest::SendMouse(mRoot, mRoot, at, mods, mTime);
    }
    // A press at from, moves through the given points and a release at the last, in the sequencer's coordinates.
    // afterMove runs after the press and after each move with the index of the point reached.
    void Drag(StepSequencer& sequencer, std::vector<juce::Point<int>> path,
              juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier,
              const std::function<void(std::size_t)>& afterMove = {})
    {
        const juce::ModifierKeys down = juce::ModifierKeys().withFlags(button);
        // The path was passed by value and is converted in place. The sequencer sits at (10, 10),
        // so its point (15, 50) becomes (25, 60) in the root. The path needs at least one point,
        // as front() and back() are used on it.
        for (juce::Point<int>& p : path)
            p = mRoot.getLocalPoint(&sequencer, p);
        // A move without a button comes first, so that the pointer is already over the step when
        // the press arrives.
        Send(path.front(), {});
        Send(path.front(), down);
        for (std::size_t i = 0; i < path.size(); ++i)
        {
            // Point 0 is where the press went, so no move is sent for it, yet afterMove still runs
            // with index 0 and sees the state right after the press.
            if (i > 0)
                Send(path[i], down);
            if (afterMove)
                afterMove(i);
        }
        Send(path.back(), {});
        // The current modifiers are static in JUCE. Left set, the held button would still be seen
        // by whatever runs next.
        juce::ModifierKeys::currentModifiers = {};
    }
    // Reads the value the instrument holds, so a test sees what arrived at the parameter and not
    // just what the slider displays.
    float Value(std::uint32_t id) { return generator.mParams[id].mValue; }
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        // Swapping with an empty vector hands over the recorded calls and starts a new record. A
        // bare Calls() with its result dropped thus discards whatever came before the action under
        // test.
        calls.swap(generator.mCalls);
        return calls;
    }
    static int Count(const std::vector<std::string>& calls, const std::string& text)
    {
        return static_cast<int>(std::count(calls.begin(), calls.end(), text));
    }
    static void ExpectOneGestureEach(const std::vector<std::string>& calls, const std::vector<int>& steps)
    {
        // All eight steps are checked, so a step outside the list must have no begin and no end.
        // The order of the calls is not compared, only their number.
        for (int i = 0; i < 8; ++i)
        {
            const bool touched = std::find(steps.begin(), steps.end(), i) != steps.end();
            EXPECT_EQ(Count(calls, "begin " + std::to_string(StepId(i))), touched ? 1 : 0)
                << i << testing::PrintToString(calls);
            EXPECT_EQ(Count(calls, "end " + std::to_string(StepId(i))), touched ? 1 : 0) << i;
        }
    }

    MemoryGenerator generator;
    UI::ViewComp mRoot;
    // The builder takes the root and the generator in its initialiser, so both must stay declared
    // above it. Members are destroyed in reverse, which also ends the builder before either of
    // them.
    MemoryBuilder mBuilder{&mRoot, generator};
    std::string mFolder;
    juce::int64 mTime = juce::Time::currentTimeMillis();
};
} // namespace

TEST_F(Sequencers, BadElementsGiveClearErrors)
{
    struct Case
    {
        std::string xml;
        std::string error;
    };
    // Each case breaks one rule. In the fourth, link="0" makes the absence of link parameters
    // acceptable, so the build gets as far as the accents and refuses 5 of the 8.
    const Case cases[] = {
        {R"(<step-sequencer title="Seq" x="0" y="0" w="100" h="100" max-step="1" min-step="1">)" +
             SequencerParams(1, 1) + Steps(1) + "</step-sequencer>",
         "Seq: Invalid number of steps, must be at least 2"},
        {Sequencer("", SequencerParams(5, 0)), "Seq: [StepSequencer] Not enough link parameters given"},
        {Sequencer("", SequencerParams(8, 5)), "Seq: [StepSequencer] Not enough accent parameters given"},
        {Sequencer("link=\"0\"", SequencerParams(0, 5)), "Seq: [StepSequencer] Not enough accent parameters given"},
        {Sequencer("", SequencerParams(8, 8), 7), "Seq: Incompatible number of steps and sliders in sequencer"},
        {R"(<step-sequencer title="Seq" x="0" y="0" w="100" h="100" max-step="8" min-step="9">)" +
             SequencerParams(8, 8) + Steps(8) + "</step-sequencer>",
         "Seq: [StepSequencer] min-step cannot be above max-step"},
    };
    for (const Case& c : cases)
    {
        // A case that builds by mistake yields the word "built", which holds none of the wanted
        // texts and so fails with a readable message.
        const std::string error = Build(c.xml) ? "built" : mBuilder.GetLastError();
        EXPECT_NE(error.find(c.error), std::string::npos) << error << "\nwanted: " << c.error;
    }
}

TEST_F(Sequencers, TheToolsPaintTheSteps)
{
    StepSequencer* sequencer = BuildSequencer();
    ASSERT_NE(sequencer, nullptr);
    // Draw: from step 0 across to below step 2's bottom, then above step 3's top.
    Calls();
    // The steps are 100 pixels high, so a point at y gives 1 - y / 100: y = 75 gives 0.25, while
    // 130 and -40 lie outside and clamp to 0 and 1.
    Drag(*sequencer, {{15, 50}, {49, 75}, {83, 130}, {117, -40}});
    EXPECT_NEAR(Value(StepId(0)), 0.5f, 1e-6f);
    EXPECT_NEAR(Value(StepId(1)), 0.25f, 1e-6f);
    EXPECT_NEAR(Value(StepId(2)), 0.0f, 1e-6f);
    EXPECT_NEAR(Value(StepId(3)), 1.0f, 1e-6f);
    // Step 0 was pressed at y = 50, which gives the 0.5 it already had, so only its gesture shows
    // that the press touched it.
    ExpectOneGestureEach(Calls(), {0, 1, 2, 3});

    // Line: from step 2 near the bottom to step 6 above the top.
    sequencer->SelectCurrentTool(JVL::StepSequencer::kLine);
    // The ends decide the result: y = 99 gives 0.01 at step 2 and y = -10 clamps to 1 at step 6.
    // The middle point, over step 4, only extends the line for a while.
    Drag(*sequencer, {{83, 99}, {150, 50}, {219, -10}});
    const float start = 0.01f;
    // Straight interpolation over four intervals: 0.01, 0.2575, 0.505, 0.7525 and 1.
    for (int i = 2; i <= 6; ++i)
        EXPECT_NEAR(Value(StepId(i)), start + (1.0f - start) * static_cast<float>(i - 2) / 4.0f, 1e-5f) << i;
    // Steps reached by the middle move are written again by the last one, yet each must still have
    // a single begin and end for the whole drag.
    ExpectOneGestureEach(Calls(), {2, 3, 4, 5, 6});

    // Erase puts the reset value; tools outside 0 .. 2 are ignored.
    sequencer->SelectCurrentTool(JVL::StepSequencer::kErase);
    sequencer->SelectCurrentTool(7);
    EXPECT_EQ(Inside(*sequencer).GetTool(), JVL::StepSequencer::kErase);
    // The draw tool would put 0.9 at this height and the line left step 6 at 1, so 0.5 can only
    // come from erasing.
    Drag(*sequencer, {{219, 10}});
    EXPECT_FLOAT_EQ(Value(StepId(6)), 0.5f);
}

// Knobs and faders are steps as the composed sliders are.
struct StepKinds : Sequencers, testing::WithParamInterface<const char*>
{};

TEST_P(StepKinds, TheSequencerPaintsAcrossThem)
{
    StepSequencer* sequencer = BuildSequencer("", GetParam());
    ASSERT_NE(sequencer, nullptr);
    ASSERT_NE(Inside(*sequencer).GetStep(7), nullptr);
    // The step handed out is the slider of the XML with that title, so the sequencer's index
    // follows the order of the elements.
    EXPECT_EQ(Inside(*sequencer).GetStep(7)->GetName(), "Step 7");
    Calls();
    // Their own drags are off: the sequencer paints across them, one gesture each.
    Drag(*sequencer, {{15, 50}, {49, 75}, {83, 130}, {117, -40}});
    EXPECT_NEAR(Value(StepId(1)), 0.25f, 1e-6f);
    EXPECT_NEAR(Value(StepId(2)), 0.0f, 1e-6f);
    EXPECT_NEAR(Value(StepId(3)), 1.0f, 1e-6f);
    ExpectOneGestureEach(Calls(), {0, 1, 2, 3});
    // A value of 1 falls on the last step, whose foreground must then take the sequencer's
    // current-color in this kind of slider too.
    generator.HostSets(kCurrentParam, 1.0f);
    EXPECT_EQ(Inside(*sequencer).GetStep(7)->mForegroundColour, juce::Colour(0xFFE0A030u));
    generator.HostSets(LinkId(1), 1.0f);
    EXPECT_EQ(Inside(*sequencer).GetStep(1)->getWidth(), 34);
    sequencer->EraseAll();
    EXPECT_FLOAT_EQ(Value(StepId(5)), 0.5f);
    // The record was last emptied after the drag, so these gestures belong to EraseAll, which must
    // reach all eight steps and not just the four painted.
    ExpectOneGestureEach(Calls(), {0, 1, 2, 3, 4, 5, 6, 7});
}

// The second value is a whole element start with its style attribute. Steps pastes it after the
// "<", which yields a fader drawn as a vertical bar.
INSTANTIATE_TEST_SUITE_P(KnobAndFader, StepKinds, testing::Values("knob", "fader style=\"kVerticalBar\""));

namespace
{
// Counts the pointer leaving the components it listens to.
struct ExitCounter : UI::ISmartComponentListener
{
    ExitCounter() : ISmartComponentListener("exits") {}
    void OnClick(UI::SmartComponent*, const juce::MouseEvent&) override {}
    void OnMouseExit(UI::SmartComponent*, const juce::MouseEvent&) override { ++mExits; }
    int mExits = 0;
};
} // namespace

TEST_F(Sequencers, ADragTellsThePressedStepOnceThatThePointerLeft)
{
    StepSequencer* sequencer = BuildSequencer();
    ASSERT_NE(sequencer, nullptr);
    ExitCounter counter;
    Inside(*sequencer).GetStep(0)->AddListener(&counter);
    // Within step 0, then across steps 1, 2 and 3.
    const std::vector<int> expected = {0, 0, 1, 1, 1};
    std::vector<int> exits;
    std::vector<bool> bound;
    Drag(*sequencer, {{10, 50}, {20, 50}, {49, 50}, {83, 50}, {117, 50}}, juce::ModifierKeys::leftButtonModifier,
         [&](std::size_t) {
             // Both lists are filled during the drag, once per point, because the release changes
             // the binding flag again and the end state alone would hide that.
             exits.push_back(counter.mExits);
             bound.push_back(BindingFlag(*sequencer, 0));
         });
    EXPECT_EQ(exits, expected);
    EXPECT_EQ(bound, (std::vector<bool>{true, true, false, false, false})) << "cleared once the pointer left it";
    EXPECT_TRUE(BindingFlag(*sequencer, 0)) << "set again at the release";
    EXPECT_NEAR(Value(StepId(3)), 0.5f, 1e-6f);
}

TEST_F(Sequencers, TheSlotsCloseTheGesturesTheyOpen)
{
    // The reset value differs from the 0.5 the steps start with, so 0.25 after EraseAll proves
    // that the attribute is used.
    StepSequencer* sequencer = BuildSequencer(R"(reset-value="0.25")");
    ASSERT_NE(sequencer, nullptr);
    Calls();
    sequencer->EraseAll();
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(Value(StepId(i)), 0.25f) << i;
    ExpectOneGestureEach(Calls(), {0, 1, 2, 3, 4, 5, 6, 7});
    sequencer->Randomize();
    // The upper bound is open: a random step may be 0 but never exactly 1.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Value(StepId(i)) >= 0.0f && Value(StepId(i)) < 1.0f) << i;
    ExpectOneGestureEach(Calls(), {0, 1, 2, 3, 4, 5, 6, 7});
}

TEST_F(Sequencers, LengthPlayheadLinksAndAccentsFollowTheirParameters)
{
    StepSequencer* sequencer = BuildSequencer();
    ASSERT_NE(sequencer, nullptr);
    // Length: round(u * (8 - 2) + 2); current step: min(trunc(8 v), 7).
    generator.HostSets(kLengthParam, 0.5f);
    // 0.5 * 6 + 2 = 5.
    EXPECT_EQ(Inside(*sequencer).GetLength(), 5);
    // 8 * 3.5 / 8 = 3.5, which truncates to 3. Rounding would give 4, so this value tells the two
    // apart.
    generator.HostSets(kCurrentParam, 3.5f / 8.0f);
    EXPECT_EQ(Inside(*sequencer).GetCurrentStep(), 3);
    // 8 * 1 = 8 would be one past the last step, hence the limit of 7.
    generator.HostSets(kCurrentParam, 1.0f);
    EXPECT_EQ(Inside(*sequencer).GetCurrentStep(), 7);
    EXPECT_EQ(Inside(*sequencer).GetStep(7)->mForegroundColour, juce::Colour(0xFFE0A030u));
    generator.HostSets(AccentId(2), 1.0f);
    EXPECT_EQ(Inside(*sequencer).GetStep(2)->mForegroundColour, juce::Colour(0xFFE05050u));
    // The neighbour keeps the fg-color of its own element, so an accent colours its own step
    // alone.
    EXPECT_EQ(Inside(*sequencer).GetStep(1)->mForegroundColour, juce::Colour(0xFF4FA3E0u));
    // A linked step reaches the next; unlinked, it takes its width back.
    generator.HostSets(LinkId(1), 1.0f);
    // 34 is the distance between two steps, so the 30-pixel slider now covers the gap of 4 up to
    // step 2.
    EXPECT_EQ(Inside(*sequencer).GetStep(1)->getWidth(), 34);
    generator.HostSets(LinkId(1), 0.0f);
    EXPECT_EQ(Inside(*sequencer).GetStep(1)->getWidth(), 30);
}

TEST_F(Sequencers, OnlyAGlowingAxisColoursBesideTheAxis)
{
    StepSequencer* sequencer = BuildSequencer(R"(glow-on-axis="1")");
    ASSERT_NE(sequencer, nullptr);
    ASSERT_TRUE(sequencer->mGlowOnAxis);
    const juce::Image glowing = GraphicsTest::Snapshot(*sequencer);
    // The flag is changed on the same component between two snapshots, so any differing pixel
    // comes from the glow and from nothing else in the setup.
    sequencer->mGlowOnAxis = false;
    const juce::Image plain = GraphicsTest::Snapshot(*sequencer);
    // In the middle of a step, 5 pixels below the 2-pixel axis: only the glow reaches it.
    const int x = 4 * 34 + 15;
    const int middle = 50;
    EXPECT_NE(glowing.getPixelAt(x, middle + 5), plain.getPixelAt(x, middle + 5));
    // Row 90 is far from the axis at row 50, so the glow must have faded out before it.
    EXPECT_EQ(glowing.getPixelAt(x, middle + 40), plain.getPixelAt(x, middle + 40));
    EXPECT_EQ(glowing.getPixelAt(x, middle), plain.getPixelAt(x, middle)) << "the axis itself";
}

TEST_F(Sequencers, ThePicture)
{
    StepSequencer* sequencer = BuildSequencer();
    ASSERT_NE(sequencer, nullptr);
    const float values[8] = {0.2f, 0.8f, 0.5f, 0.65f, 0.3f, 0.9f, 0.4f, 0.7f};
    // Every input of the picture is set here to a fixed value through the host, so the snapshot
    // does not depend on mouse input or on Randomize.
    for (int i = 0; i < 8; ++i)
        generator.HostSets(StepId(i), values[i]);
    generator.HostSets(kLengthParam, 0.5f);
    // This puts the playhead on step 3, inside the length of 5, apart from the accented step 1 and
    // the linked step 2, so each state shows on a step of its own.
    generator.HostSets(kCurrentParam, 3.5f / 8.0f);
    generator.HostSets(AccentId(1), 1.0f);
    generator.HostSets(LinkId(2), 1.0f);
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mRoot), "stepsequencer"));
}
