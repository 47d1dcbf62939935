// The step sequencer view built from GUI XML over sixteen bar sliders and
// their background buttons on the in-memory instrument: the active length
// and its handle, the colours of the backgrounds, the playing step, the
// slots, the handle and paint drags as gestures, and bad elements.

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/SliderFactory.h"
#include "juceveloranlib/src/widgets/rolls/GYXSequencer.h"
#include "juceveloranlib/src/widgets/rolls/RollsFactory.h"
#include "juceveloranlib/src/widgets/rolls/tests/Inside.h"
#include "juceveloranlib/src/widgets/sliders/SoftBar.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using namespace ViewsTest;
using JVL::LumoraShared::GYXSequencer;
using Veloran::Inside;

namespace
{
// 16100 and 16101 the lengths A and B, 16102 the selector, 16103 the playing
// step, 16110 + i the steps' values.
constexpr std::uint32_t kLengthA = 16100;
constexpr std::uint32_t kLengthB = 16101;
constexpr std::uint32_t kSelector = 16102;
constexpr std::uint32_t kPlaying = 16103;
constexpr int kSteps = 16;
// Sixteen steps of 16 pixels fill the 256 pixel width that Sequencer gives its element, so step i
// covers x from 16 * i up to 16 * (i + 1).
constexpr int kStepWidth = 16;
// Must match the bg-color that Children writes; the colour checks start from it.
const juce::Colour kBase(0xFF3C4450u);

std::uint32_t StepId(int i)
{
    return 16110 + static_cast<std::uint32_t>(i);
}

// Titles count from 1 and parameters from 0: Seq_Step1 is bound to 16110. The bar numbered missing
// is left out while its background stays; -1 matches none.
std::string Children(int count, int missing = -1)
{
    std::string text;
    for (int j = 1; j <= count; ++j)
        text += "<button title=\"Seq_Step" + std::to_string(j) + "_Bg\" x=\"" + std::to_string((j - 1) * kStepWidth) +
                "\" y=\"0\" w=\"" + std::to_string(kStepWidth) + "\" h=\"80\" bg-color=\"FF3C4450\"/>";
    for (int j = 1; j <= count; ++j)
        if (j != missing)
            text += "<softbar title=\"Seq_Step" + std::to_string(j) + "\" x=\"" + std::to_string((j - 1) * kStepWidth) +
                    "\" y=\"0\" w=\"" + std::to_string(kStepWidth) + "\" h=\"80\" param=\"" +
                    std::to_string(StepId(j - 1)) + "\" fg-color=\"FF4FA3E0\"/>";
    return text;
}

// Writes one multiple_params child per id in the comma-separated list. The title "Seq" has to
// agree with the names that Children gives the steps.
std::string Sequencer(const std::string& params = "16100,16101,16102,16103", int missing = -1,
                      const std::string& attributes = "max-steps=\"16\"")
{
    std::string xml = "<gyx_seq title=\"Seq\" x=\"0\" y=\"0\" w=\"256\" h=\"80\" " + attributes + ">";
    std::size_t start = 0;
    while (start < params.size())
    {
        // After the last id, find returns npos, which min turns into the text's length. For
        // "16100,16101" the ends are 5 and 11; start then becomes 12 and the loop stops.
        const std::size_t end = std::min(params.find(',', start), params.size());
        xml += "<multiple_params param=\"" + params.substr(start, end - start) + "\"/>";
        start = end + 1;
    }
    return xml + Children(kSteps, missing) + "</gyx_seq>";
}

struct GYXSequencers : testing::Test
{
    GYXSequencers()
    {
        mBuilder.AddWidgetFactoryRows(JVL::GetRollsFactoryRows());
        mBuilder.AddWidgetFactoryRows(JVL::GetSliderFactoryRows());
        mBuilder.AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
        // The half puts the value in the middle of a position, away from rounding at its edges:
        // 11.5 / 16 reads as index 11 of 16.
        generator.mParams[kLengthA] = MakeParam("Length A", 11.5f / 16.0f, 1.0f, kSteps);
        generator.mParams[kLengthB] = MakeParam("Length B", 5.5f / 16.0f, 1.0f, kSteps);
        generator.mParams[kSelector] = MakeParam("Length selector", 0.0f, 0.0f, 2);
        generator.mParams[kPlaying] = MakeParam("Playing step", 0.0f, 0.0f, kSteps);
        // These two are for the bad elements: one has 8 positions where 16 are needed, the other
        // has no positions at all.
        generator.mParams[16104] = MakeParam("Wrong length", 0.0f, 0.0f, 8);
        generator.mParams[16105] = MakeParam("Continuous", 0.0f, 0.0f);
        // The value 0.5 differs from the default 0.25, so a reset can be told from a step left
        // alone.
        for (int i = 0; i < kSteps; ++i)
            generator.mParams[StepId(i)] = MakeParam("Step " + std::to_string(i), 0.5f, 0.25f);
        mFolder = GraphicsTest::ScratchFolder();
    }
    // The components are removed here, while the builder and the generator they were made with
    // still exist.
    ~GYXSequencers() override
    {
        if (mRoot.getPeer() != nullptr)
            mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
    }
    std::string Build(const std::string& components)
    {
        const std::string path = mFolder + "gyxsequencer.xml";
        // The stream is a temporary, so the file is closed at the end of this statement, before
        // BuildUI reads it.
        std::ofstream(path, std::ios::binary)
            << "<rootnode><components x=\"0\" y=\"0\" w=\"280\" h=\"100\">" << components << "</components></rootnode>";
        return mBuilder.BuildUI(path) ? "built" : mBuilder.GetLastError();
    }
    GYXSequencer* Show()
    {
        const std::string built = Build(Sequencer());
        // An ASSERT cannot be used in a function that returns a value, so a failed build is
        // reported here and the tests check the returned pointer themselves.
        EXPECT_EQ(built, "built");
        auto* sequencer = dynamic_cast<GYXSequencer*>(mBuilder.FindComponent("Seq"));
        mRoot.setBounds(10, 150, 280, 100);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        // Waits up to five seconds for the window, since the mouse events are sent to a component
        // on screen.
        Pump(5000, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
        return sequencer;
    }
    // afterMove runs after the press and after each move with the index of the point reached.
    void Drag(juce::Component& from, std::vector<juce::Point<int>> path, juce::ModifierKeys mods,
              const std::function<void(std::size_t)>& afterMove = {})
    {
        // The path is given in the coordinates of from, but the events are sent to the root.
        for (juce::Point<int>& p : path)
            p = mRoot.getLocalPoint(&from, p);
        const auto send = [&](juce::Point<int> at, juce::ModifierKeys m) {
            mTime += 50;
            ComponentsTest::SendMouse(mRoot, mRoot, at, m, mTime);
        };
        // A move without buttons comes first, so the pointer is already over the target when it is
        // pressed. A path of one point makes a plain click.
        send(path.front(), {});
        send(path.front(), mods);
        for (std::size_t i = 0; i < path.size(); ++i)
        {
            if (i > 0)
                send(path[i], mods);
            if (afterMove)
                afterMove(i);
        }
        send(path.back(), {});
        // The modifiers are global to JUCE; a button left set here would still count as held in
        // the next drag.
        juce::ModifierKeys::currentModifiers = {};
    }
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        // The swap also empties the log, so a bare call to Calls() discards what happened before
        // the part under test.
        calls.swap(generator.mCalls);
        return calls;
    }
    static int Count(const std::vector<std::string>& calls, const std::string& text)
    {
        return static_cast<int>(std::count(calls.begin(), calls.end(), text));
    }

    // The order matters: the builder refers to the root and the generator, so they are declared
    // before it and destroyed after it.
    MemoryGenerator generator;
    UI::ViewComp mRoot;
    MemoryBuilder mBuilder{&mRoot, generator};
    std::string mFolder;
    juce::int64 mTime = juce::Time::currentTimeMillis();
};
} // namespace

TEST_F(GYXSequencers, TheActiveStepsTheirColoursAndTheHandleFollowTheLength)
{
    GYXSequencer* sequencer = Show();
    ASSERT_NE(sequencer, nullptr);
    EXPECT_EQ(Inside(*sequencer).GetLength(), 11);
    const auto& steps = Inside(*sequencer).GetSteps();
    const auto& backgrounds = Inside(*sequencer).GetBackgrounds();
    ASSERT_EQ(steps.size(), 16u);
    // The conversion cuts the fraction: 0x44 is 68, and 68 * 0.8333333 = 56.67 becomes 56.
    const juce::Colour dimmed(static_cast<std::uint8_t>(0x3C * 0.8333333f),
                              static_cast<std::uint8_t>(0x44 * 0.8333333f),
                              static_cast<std::uint8_t>(0x50 * 0.8333333f), std::uint8_t{0xFF});
    for (int i = 0; i < kSteps; ++i)
    {
        const auto k = static_cast<std::size_t>(i);
        // The length is the index of the last active step, so 11 leaves twelve steps active, 0 to
        // 11.
        const bool active = i <= 11;
        EXPECT_EQ(steps[k]->isVisible(), active) << i;
        EXPECT_EQ(steps[k]->isEnabled(), active) << i;
        EXPECT_EQ(backgrounds[k]->mBorder, active) << i;
        const juce::Colour shown = backgrounds[k]->mBackgroundColour;
        if (!active)
            EXPECT_EQ(shown, dimmed) << i;
        else if (i % 8 >= 4)
            EXPECT_GT(shown.getBrightness(), kBase.getBrightness()) << "the second half of each eight: " << i;
        else
            EXPECT_EQ(shown, kBase) << i;
    }
    // The handle straddles the right edge of step 11.
    ASSERT_NE(Inside(*sequencer).GetHandle(), nullptr);
    // Step 11 ends at x = 192, and the 16 pixel handle runs from 184 to 200.
    EXPECT_EQ(Inside(*sequencer).GetHandle()->getBounds(), juce::Rectangle<int>(12 * kStepWidth - 8, 0, 16, 80));
    EXPECT_TRUE(Inside(*sequencer).GetHandle()->isVisible());
    // The selector switches to length B and back, nothing else.
    generator.HostSets(kSelector, 0.6f);
    EXPECT_TRUE(Inside(*sequencer).IsUsingLengthB());
    EXPECT_EQ(Inside(*sequencer).GetLength(), 5);
    EXPECT_FALSE(steps[6]->isVisible());
    // Length A changes while B is in use: the view must stay at 5 now, yet show 2 once the
    // selector goes back.
    generator.HostSets(kLengthA, 2.5f / 16.0f);
    EXPECT_EQ(Inside(*sequencer).GetLength(), 5) << "length A is not the one used";
    generator.HostSets(kSelector, 0.2f);
    EXPECT_EQ(Inside(*sequencer).GetLength(), 2);
}

TEST_F(GYXSequencers, ThePlayingStepLightsAndDisablingHidesEverything)
{
    GYXSequencer* sequencer = Show();
    ASSERT_NE(sequencer, nullptr);
    const auto& backgrounds = Inside(*sequencer).GetBackgrounds();
    generator.HostSets(kPlaying, 3.5f / 16.0f);
    EXPECT_EQ(Inside(*sequencer).GetPlayingStep(), 3);
    EXPECT_TRUE(backgrounds[3]->GetToggleState());
    EXPECT_FALSE(backgrounds[0]->GetToggleState());
    UI::SignalSlotEntry slot;
    ASSERT_TRUE(sequencer->GetSlot("DisableSeq", slot));
    // The cast must name the exact function type held in the slot, or any_cast throws.
    const auto disable = boost::any_cast<std::function<void(int)>>(slot.mValue);
    disable(1);
    for (const auto* step : Inside(*sequencer).GetSteps())
        EXPECT_FALSE(step->isVisible());
    EXPECT_FALSE(Inside(*sequencer).GetHandle()->isVisible());
    EXPECT_FALSE(backgrounds[3]->GetToggleState());
    // Nothing is set again before this call, so the length of 11 and the playing step 3 must have
    // been kept while the sequencer was disabled.
    disable(0);
    EXPECT_TRUE(Inside(*sequencer).GetSteps()[11]->isVisible());
    EXPECT_TRUE(Inside(*sequencer).GetHandle()->isVisible());
    EXPECT_TRUE(backgrounds[3]->GetToggleState());
    // Reset puts every step at its default.
    ASSERT_TRUE(sequencer->GetSlot("Reset", slot));
    boost::any_cast<std::function<void()>>(slot.mValue)();
    for (int i = 0; i < kSteps; ++i)
        EXPECT_FLOAT_EQ(generator.mParams[StepId(i)].mValue, 0.25f) << i;
}

TEST_F(GYXSequencers, DragsMoveTheHandleAndPaintTheStepsAsOneGestureEach)
{
    GYXSequencer* sequencer = Show();
    ASSERT_NE(sequencer, nullptr);
    // The handle to step 5's right edge: length A = 5 / 16.
    Calls();
    // The press at x = 192 is inside the handle, which covers 184 to 200. The release at 97 is one
    // pixel past the right edge of step 5, at 96.
    Drag(*sequencer, {{12 * kStepWidth, 40}, {12 * kStepWidth - 20, 40}, {6 * kStepWidth + 1, 40}},
         juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    EXPECT_FLOAT_EQ(generator.mParams[kLengthA].mValue, 5.0f / 16.0f);
    EXPECT_EQ(Inside(*sequencer).GetLength(), 5);
    std::vector<std::string> calls = Calls();
    // Two moves were sent, but the host must see a single gesture around them.
    EXPECT_EQ(Count(calls, "begin 16100"), 1) << testing::PrintToString(calls);
    EXPECT_EQ(Count(calls, "end 16100"), 1);
    // A click alone changes nothing.
    Drag(*sequencer, {{6 * kStepWidth + 8, 10}}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    EXPECT_FLOAT_EQ(generator.mParams[StepId(6)].mValue, 0.5f);
    Calls();
    // Painting from step 1 across to step 4: each step takes the pointer's height.
    Drag(*sequencer,
         {{kStepWidth + 4, 62},
          {kStepWidth + 8, 60},
          {2 * kStepWidth + 8, 40},
          {3 * kStepWidth + 8, 20},
          {4 * kStepWidth + 8, 20}},
         juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    // The element is 80 pixels high and the top is 1, so y = 60 gives 1 - 60 / 80 = 0.25. The
    // press at 62 would give 0.225, outside the tolerance, so this also shows that the later move
    // within the step counted.
    EXPECT_NEAR(generator.mParams[StepId(1)].mValue, 0.25f, 0.02f);
    EXPECT_NEAR(generator.mParams[StepId(2)].mValue, 0.5f, 0.02f);
    EXPECT_NEAR(generator.mParams[StepId(3)].mValue, 0.75f, 0.02f);
    EXPECT_NEAR(generator.mParams[StepId(4)].mValue, 0.75f, 0.02f);
    // The length is now 5, so step 5 is still active; it keeps its value because the drag ended on
    // step 4.
    EXPECT_FLOAT_EQ(generator.mParams[StepId(5)].mValue, 0.5f) << "not reached";
    calls = Calls();
    for (int i = 1; i <= 4; ++i)
    {
        EXPECT_EQ(Count(calls, "begin " + std::to_string(StepId(i))), 1) << i << testing::PrintToString(calls);
        EXPECT_EQ(Count(calls, "end " + std::to_string(StepId(i))), 1) << i;
    }
}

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

TEST_F(GYXSequencers, APaintDragTellsItsFirstStepOnceThatThePointerLeft)
{
    GYXSequencer* sequencer = Show();
    ASSERT_NE(sequencer, nullptr);
    // Titles count from 1, so this is step 1, where the drag below begins.
    auto* first = dynamic_cast<UI::SmartComponent*>(mBuilder.FindComponent("Seq_Step2"));
    ASSERT_NE(first, nullptr);
    ExitCounter counter;
    first->AddListener(&counter);
    // Within step 1, then across steps 2, 3 and 4.
    const std::vector<juce::Point<int>> path = {{kStepWidth + 4, 62},
                                                {kStepWidth + 8, 60},
                                                {2 * kStepWidth + 8, 40},
                                                {3 * kStepWidth + 8, 20},
                                                {4 * kStepWidth + 8, 20}};
    // One count per point: none for the press and the move inside step 1, one on entering step 2,
    // and no more after that.
    const std::vector<int> expected = {0, 0, 1, 1, 1};
    std::vector<int> exits;
    // The count is read after each point, because the total at the end could not show when the
    // exit was reported.
    Drag(*sequencer, path, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
         [&](std::size_t) { exits.push_back(counter.mExits); });
    EXPECT_EQ(exits, expected);
    EXPECT_NEAR(generator.mParams[StepId(2)].mValue, 0.5f, 0.02f);
    EXPECT_NEAR(generator.mParams[StepId(4)].mValue, 0.75f, 0.02f);
}

TEST_F(GYXSequencers, BadElementsGiveClearErrors)
{
    const struct
    {
        std::string mXml;
        std::string mError;
    } cases[] = {
        {Sequencer("16100,16104,16102,16103"),
         "Sequencer : Incorrect range for step param, must be equal to nb max steps"},
        {Sequencer("16100,16101,16105,16103"), "Continuous"},
        {Sequencer("16100,16101,16102"), "needs 4 or 5 parameters"},
        {Sequencer("16100,16101,16102,16103", 3), "Sequencer : component Seq_Step3is missing or is not a slider."},
        {Sequencer("16100,16101,16102,16103", -1, ""), "max-steps"},
        {Sequencer("16100,16101,16102,16103", -1, "max-steps=\"99999\""), "max-steps must be 1 .. 4096"},
    };
    for (const auto& c : cases)
    {
        // Clears what the previous case may have left under the root, so each build starts empty.
        mRoot.ClearSmartChildren();
        const std::string error = Build(c.mXml);
        // The expected text may be just a part of the message.
        EXPECT_NE(error.find(c.mError), std::string::npos) << error << "\n expected: " << c.mError;
    }
}

TEST_F(GYXSequencers, AShiftDragMovesEveryStepByTheDraggedStepsChange)
{
    GYXSequencer* sequencer = Show();
    ASSERT_NE(sequencer, nullptr);
    // Step 5 is close enough to the top to be stopped at 1, while step 7 has room to move. For a
    // change of 0.25 they would end at 1 and 0.35.
    generator.HostSets(StepId(5), 0.95f);
    generator.HostSets(StepId(7), 0.1f);
    std::vector<float> before;
    for (int i = 0; i < kSteps; ++i)
        before.push_back(generator.mParams[StepId(i)].mValue);
    Calls();
    const juce::ModifierKeys shift(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    Drag(*sequencer,
         {{3 * kStepWidth + 8, 40}, {3 * kStepWidth + 8, 38}, {3 * kStepWidth + 8, 30}, {3 * kStepWidth + 8, 20}},
         shift);
    // The change is measured, not assumed: how far step 3 moves for its 20 pixels is left to the
    // slider.
    const float delta = generator.mParams[StepId(3)].mValue - before[3];
    ASSERT_GT(delta, 0.0f) << "the dragged step moves by its own drag";
    for (int i = 0; i < kSteps; ++i)
        if (i != 3)
        {
            EXPECT_NEAR(generator.mParams[StepId(i)].mValue,
                        std::min(before[static_cast<std::size_t>(i)] + delta, 1.0f), 1e-4f)
                << i;
        }
    const std::vector<std::string> calls = Calls();
    // An ordinary step, the one stopped at its limit, and one past the active length.
    for (int i : {0, 5, 15})
    {
        EXPECT_EQ(Count(calls, "begin " + std::to_string(StepId(i))), 1) << i << testing::PrintToString(calls);
        EXPECT_EQ(Count(calls, "end " + std::to_string(StepId(i))), 1) << i;
    }
}

TEST_F(GYXSequencers, ARightDragEditsItsStepAloneAndPutsThePointerOnItsValue)
{
    GYXSequencer* sequencer = Show();
    ASSERT_NE(sequencer, nullptr);
    // The last point, x = 72, lies over step 4, so a painting drag would have changed steps 3 and
    // 4 on the way.
    Drag(*sequencer, {{2 * kStepWidth + 8, 40}, {2 * kStepWidth + 8, 30}, {2 * kStepWidth + 40, 10}},
         juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    EXPECT_GT(generator.mParams[StepId(2)].mValue, 0.5f) << "its own relative drag";
    for (int i : {1, 3, 4})
        EXPECT_FLOAT_EQ(generator.mParams[StepId(i)].mValue, 0.5f) << i;
    const juce::Rectangle<int> step = Inside(*sequencer).GetSteps()[2]->getScreenBounds();
    // The pointer's move goes through the system and may arrive late, so it is waited for before
    // the check.
    Pump(5000, [&] { return step.contains(juce::Desktop::getMousePosition()); });
    EXPECT_TRUE(step.contains(juce::Desktop::getMousePosition()))
        << juce::Desktop::getMousePosition().toString() << " " << step.toString();
}
