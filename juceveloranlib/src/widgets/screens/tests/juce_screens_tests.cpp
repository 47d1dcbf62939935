// The distortion and reverb screens, the stomps, the module manager and the
// voice modulator: their arithmetic at known points, then each built from GUI
// XML by the real builder over the in-memory instrument and driven by
// synthesised mouse events in a window, with their errors.

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/screens/DistortionScreen.h"
#include "juceveloranlib/src/widgets/screens/ModuleManager.h"
#include "juceveloranlib/src/widgets/screens/ReverbScreen.h"
#include "juceveloranlib/src/widgets/screens/ScreenGeometry.h"
#include "juceveloranlib/src/widgets/screens/ScreensFactory.h"
#include "juceveloranlib/src/widgets/screens/Stomps.h"
#include "juceveloranlib/src/widgets/screens/VoiceModulator.h"
#include "juceveloranlib/src/widgets/screens/tests/Inside.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

using namespace ViewsTest;
using Veloran::Inside;
namespace Geometry = JVL::ScreenGeometry;

// ---- Arithmetic ------------------------------------------------------------------------------

TEST(ScreenGeometry, DistortionSteepnessFollowsTheTableAndClampsAtItsEnds)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Drives between two entries are worked out by hand: 0.95 lies halfway between 5.45 and 6.0,
    // giving 5.725, and 0.05 halfway between 1.0 and 1.2, giving 1.1.
    const struct
    {
        float mDrive;
        float mSteepness;
    } cases[] = {{0.0f, 1.0f}, {0.1f, 1.2f},  {0.55f, 2.8f}, {0.95f, 5.725f}, {1.0f, 6.0f},
                 {1.5f, 6.0f}, {-0.2f, 1.0f}, {nan, 1.0f},   {0.5f, 2.6f},    {0.05f, 1.1f}};
    for (const auto& c : cases)
        EXPECT_NEAR(Geometry::DistortionSteepness(c.mDrive), c.mSteepness, 1e-5f) << c.mDrive;
}

TEST(ScreenGeometry, TheDistortionCurveRisesFromBottomLeftToTopRight)
{
    EXPECT_TRUE(Geometry::DistortionCurve(0, 50, 3.0f, 2.0f).empty()) << "no curve at width 0";
    // Height 50 less the gap of 3 leaves a span of 47, the number used in the checks below.
    const auto points = Geometry::DistortionCurve(100, 50, 3.0f, 2.8f);
    ASSERT_EQ(points.size(), 100u);
    EXPECT_FLOAT_EQ(points.front().x, 0.0f);
    // The first point has x = 1, so y is about 49.8, just above the bottom edge at 50.
    EXPECT_NEAR(points.front().y, (std::tanh(2.8f) + 1.0f) * 47.0f * 0.5f + 3.0f, 1e-4f);
    // Point 50 of 100 has x = 0 and tanh(0) = 0, which leaves half the span plus the gap: 26.5.
    EXPECT_NEAR(points[50].y, 47.0f * 0.5f + 3.0f, 1e-4f) << "the middle crosses half height";
    for (std::size_t i = 1; i < points.size(); ++i)
        EXPECT_LT(points[i].y, points[i - 1].y) << "screen y falls: the curve rises";
}

TEST(ScreenGeometry, TheReverbRoomScalesWithItsSizeAroundTheCentre)
{
    // For 200 by 100 at size 0 the room is 100 by 50 with its corner at (50, 25). A tenth of that,
    // 10 by 5, is the offset, leaving a 90 by 45 back wall. The front is nine tenths of it, and
    // 40.5 is cut to 40.
    const struct
    {
        float mSize;
        juce::Rectangle<int> mBack, mFront;
    } cases[] = {
        {0.0f, {50, 30, 90, 45}, {69, 25, 81, 40}}, // half the component, centred
        {1.0f, {0, 10, 180, 90}, {38, 0, 162, 81}}, // the whole component
    };
    for (const auto& c : cases)
    {
        const Geometry::Room room = Geometry::ReverbRoom(200, 100, c.mSize);
        EXPECT_EQ(room.mBack, c.mBack) << c.mSize;
        EXPECT_EQ(room.mFront, c.mFront) << c.mSize;
        // Edges 0 and 3 join the top-left and the bottom-right corners. Exact comparison works
        // because the coordinates are small whole numbers, which a float holds exactly.
        EXPECT_EQ(room.mEdges[0].getStart(), c.mBack.getTopLeft().toFloat());
        EXPECT_EQ(room.mEdges[0].getEnd(), c.mFront.getTopLeft().toFloat());
        EXPECT_EQ(room.mEdges[3].getStart(), c.mBack.getBottomRight().toFloat());
        EXPECT_EQ(room.mEdges[3].getEnd(), c.mFront.getBottomRight().toFloat());
    }
    // NaN is replaced by 0 and 1e30 is clamped to 1, so both must match the rows of the table
    // above.
    EXPECT_EQ(Geometry::ReverbRoom(200, 100, std::nanf("")).mBack, cases[0].mBack) << "NaN draws the smallest room";
    EXPECT_EQ(Geometry::ReverbRoom(200, 100, 1e30f).mBack, cases[1].mBack) << "above 1 fills the component";
}

TEST(ScreenGeometry, TheRoomsFillIsHalfTheFillValue)
{
    // Fill 1 gives 0.5 * 255 = 127.5, which rounds up to 128; 0.4 gives exactly 51. Fill 3 is
    // already past full alpha after halving.
    const struct
    {
        float mFill;
        int mAlpha;
    } cases[] = {{0.0f, 0}, {1.0f, 128}, {0.4f, 51}, {-1.0f, 0}, {3.0f, 255}, {std::nanf(""), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Geometry::ReverbFillAlpha(c.mFill), c.mAlpha) << c.mFill;
}

TEST(ScreenGeometry, TheSingleModeVoiceRoundsAndWrapsAmongTheLamps)
{
    // Five lamps span four steps: 0.6 is 2.4 and rounds to 2, while 0.625 is 2.5 and rounds away
    // from zero to 3. With four lamps, -0.4 is -1.2, rounds to -1 and wraps to the last lamp.
    const struct
    {
        int mCount;
        float mValue;
        int mVoice;
    } cases[] = {{5, 0.5f, 2},   {5, 0.6f, 2},  {5, 1.0f, 4}, {5, 0.0f, 0},
                 {5, 0.625f, 3}, {4, -0.4f, 3}, {0, 0.5f, 0}, {5, std::nanf(""), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Geometry::SingleModeVoice(c.mCount, c.mValue), c.mVoice) << c.mCount << " " << c.mValue;
}

TEST(ScreenGeometry, AnItemsNormalisedValueIsZeroForASingleItem)
{
    // A count of 1 would divide by zero, so the index is ignored there, even an index out of range
    // such as 3.
    EXPECT_FLOAT_EQ(Geometry::DiscreteValue(0, 1), 0.0f);
    EXPECT_FLOAT_EQ(Geometry::DiscreteValue(3, 1), 0.0f);
    EXPECT_FLOAT_EQ(Geometry::DiscreteValue(2, 3), 1.0f);
    EXPECT_FLOAT_EQ(Geometry::DiscreteValue(1, 4), 1.0f / 3.0f);
}

TEST(ScreenGeometry, StompPanelsAreNamedByTheirSlotsLastDigit)
{
    // Checked against four slots: digit 4 is the last accepted and 7 is too high, as slots start
    // at 1 and 0 is none. The prefix is case sensitive, and "Effect" alone has no digit.
    const struct
    {
        const char* mName;
        int mSlot;
    } cases[] = {{"EffectDelay2", 1},  {"EffectReverb4", 3}, {"Effect1", 0}, {"Effect0", -1}, {"Effect7", -1},
                 {"EffectDelayX", -1}, {"Effect", -1},       {"Fx2", -1},    {"effect2", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(Geometry::StompPanelSlot(c.mName, 4), c.mSlot) << c.mName;
}

// ---- Widgets built from GUI XML ------------------------------------------------------------------

namespace
{
// Builds widgets from XML over in-memory parameters. A test sets the parameters' values, calls
// Build, calls Show when it needs a visible window, and then acts as the host through HostSets or
// as the user through Click.
struct Screens : testing::Test
{
    Screens()
    {
        // Both sets of rows are needed, since the XML in these tests mixes screens with buttons.
        mBuilder.AddWidgetFactoryRows(JVL::GetScreensFactoryRows());
        mBuilder.AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
        // The first number is the current value and the second the default that a reset restores;
        // a further number is the count of discrete items.
        generator.mParams[1] = MakeParam("Drive", 0.0f, 0.0f);
        generator.mParams[2] = MakeParam("Room size", 0.0f, 0.0f);
        generator.mParams[3] = MakeParam("Room fill", 1.0f, 0.0f);
        // Two slots over three effects; item 0 is "no effect".
        for (std::uint32_t id : {10u, 11u})
        {
            // Ids 10 and 11 become "Slot 1" and "Slot 2".
            generator.mParams[id] = MakeParam("Slot " + std::to_string(id - 9), 0.0f, 0.0f, 3);
            generator.mParams[id].mItemTexts = {"None", "Delay", "Reverb"};
        }
        // Three items sit at 0, 0.5 and 1, so these values pick items 1 and 2.
        generator.mParams[10].mValue = 0.5f; // Delay
        generator.mParams[11].mValue = 1.0f; // Reverb
        generator.mParams[12] = MakeParam("Start Loading Stomps", 0.0f, 0.0f);
        generator.mParams[13] = MakeParam("Stop Loading Stomps", 0.0f, 0.0f);
        // Value and default differ for the two effect controls, so that a reset shows up in the
        // value.
        generator.mParams[14] = MakeParam("Delay time", 0.7f, 0.25f);
        generator.mParams[15] = MakeParam("Reverb decay", 0.9f, 0.4f);
        for (std::uint32_t id : {20u, 21u, 22u})
            generator.mParams[id] = MakeParam("Module slot " + std::to_string(id - 19), 0.0f, 0.0f, 4);
        for (std::uint32_t id : {30u, 31u, 32u, 33u})
            generator.mParams[id] = MakeParam("Voice " + std::to_string(id - 30), 0.0f, 0.0f);
        generator.mParams[34] = MakeParam("Voice", 0.0f, 0.0f);
    }
    // Takes down the window and the widgets while all members still exist. Members die in reverse
    // order, so the builder would otherwise be gone before the root and its children.
    ~Screens() override
    {
        if (mRoot.getPeer() != nullptr)
            mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
    }
    bool Build(const std::string& components)
    {
        const std::string path = mFolder + "screens.xml";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when BuildUI reads it. Each call overwrites the same file.
        std::ofstream(path, std::ios::binary)
            << "<rootnode><components x=\"0\" y=\"0\" w=\"300\" h=\"200\" bg-color=\"FF15181D\">" << components
            << "</components></rootnode>";
        return mBuilder.BuildUI(path);
    }
    std::string BuildError(const std::string& components)
    {
        // A build that succeeds yields "built", which no expected message contains, so a missing
        // error fails the test.
        return Build(components) ? "built" : mBuilder.GetLastError();
    }
    void Show()
    {
        mRoot.setBounds(10, 150, 300, 200);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        // Waits for the window to be really showing, because VoiceModulator ignores changes until
        // isShowing() is true.
        ComponentsTest::Pump(5000, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
    }
    void Click(juce::Component& target, juce::Point<int> at)
    {
        // The events are sent to the root, so the point is converted from the target's coordinates
        // first.
        const juce::Point<int> where = mRoot.getLocalPoint(&target, at);
        const juce::ModifierKeys down = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
        mTime += 300;
        // The toolkit asks the display where the pointer is at the release.
        const juce::Point<int> global = mRoot.localPointToGlobal(where);
        juce::Desktop::setMousePosition(global);
        ComponentsTest::Pump(5000, [&] { return juce::Desktop::getMousePosition() == global; });
        // A move without buttons, then the press, then the release 50 ms later at the same point.
        ComponentsTest::SendMouse(mRoot, mRoot, where, {}, mTime);
        ComponentsTest::SendMouse(mRoot, mRoot, where, down, mTime);
        ComponentsTest::SendMouse(mRoot, mRoot, where, {}, mTime + 50);
        // The modifiers are global state; clearing them keeps the left button from seeming held in
        // whatever runs next.
        juce::ModifierKeys::currentModifiers = {};
    }
    template <class Kind>
    Kind* Find(const std::string& name)
    {
        // Gives null for an unknown title and for a widget of another class, so callers check the
        // result before using it.
        return dynamic_cast<Kind*>(mBuilder.FindComponent(name));
    }
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        // The swap empties the log, so each call returns only what was recorded since the one
        // before.
        calls.swap(generator.mCalls);
        return calls;
    }
    float Value(std::uint32_t id) { return generator.mParams[id].mValue; }

    // The generator and the root are declared before the builder, whose initialiser takes both,
    // and the folder before the resources that use it.
    MemoryGenerator generator;
    UI::ViewComp mRoot;
    MemoryBuilder mBuilder{&mRoot, generator};
    std::string mFolder = GraphicsTest::ScratchFolder();
    GraphicsTest::ScopedResourcesFolder mResources{mFolder};
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

// Slot 1 (param 10) and slot 2 (param 11), each with a panel per effect; the
// first slot's panels hold the effects' controls, and a toggle on the first
// slot's parameter that the user clicks.
const char* const kStomps = R"(
<stomps title="Chain" x="0" y="0" w="300" h="120" nb-effects="2" empty-index="0">
  <multiple_params param="10" title="Slot 1"/><multiple_params param="11" title="Slot 2"/>
  <multiple_params param="12" title="Start Loading Stomps"/><multiple_params param="13" title="Stop Loading Stomps"/>
  <smartcomponent title="EffectNone1" x="0" y="0" w="140" h="100"/>
  <smartcomponent title="EffectDelay1" x="0" y="0" w="140" h="100">
    <buttoncontrolled title="Delay time knob" x="0" y="0" w="20" h="20" param="14"/>
    <button title="Delay on" x="30" y="0" w="20" h="20" toggle="1"/>
  </smartcomponent>
  <smartcomponent title="EffectReverb1" x="0" y="0" w="140" h="100">
    <buttoncontrolled title="Reverb decay knob" x="0" y="0" w="20" h="20" param="15"/>
    <button title="Reverb on" x="30" y="0" w="20" h="20" toggle="1"/>
  </smartcomponent>
  <smartcomponent title="EffectNone2" x="150" y="0" w="140" h="100"/>
  <smartcomponent title="EffectDelay2" x="150" y="0" w="140" h="100"/>
  <smartcomponent title="EffectReverb2" x="150" y="0" w="140" h="100"/>
  <smartcomponent title="Effect0" x="150" y="0" w="10" h="10"/>
  <smartcomponent title="Effect7" x="150" y="0" w="10" h="10"/>
  <stomp-cable title="Chain cable" x="140" y="40" w="10" h="4" from-slot="1" to-slot="2"/>
</stomps>
<buttoncontrolled title="Slot 1 toggle" x="10" y="150" w="40" h="30" param="10" state-on-value="1"
  state-off-value="0.5" bg-color="FF404040"/>)";
} // namespace

TEST_F(Screens, TheDistortionScreenReadsItsDriveOnEveryChange)
{
    ASSERT_TRUE(Build(R"(<distortion-screen title="Drive" x="0" y="0" w="120" h="60" param="1"/>)"))
        << mBuilder.GetLastError();
    auto* screen = Find<JVL::DistortionScreen>("Drive");
    ASSERT_NE(screen, nullptr);
    // The XML sets no gap, so this is the default.
    EXPECT_FLOAT_EQ(Inside(*screen).GetGap(), 3.0f);
    generator.HostSets(1, 0.55f);
    EXPECT_FLOAT_EQ(Inside(*screen).GetDrive(), 0.55f);
    // Written straight into the parameter, without telling the screen; only the explicit call on
    // the next line can bring the value in.
    generator.mParams[1].mValue = 0.8f;
    screen->UpdateViewFromModel(999);
    EXPECT_FLOAT_EQ(Inside(*screen).GetDrive(), 0.8f) << "any id reads the bound parameter again";
}

TEST_F(Screens, TheReverbScreenFollowsItsTwoParametersAndClicksOnPress)
{
    ASSERT_TRUE(Build(R"(<reverb-screen title="Room" x="20" y="20" w="200" h="100" color="FF55C1FF">
        <multiple_params param="2"/><multiple_params param="3"/></reverb-screen>)"))
        << mBuilder.GetLastError();
    auto* screen = Find<JVL::ReverbScreen>("Room");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Inside(*screen).GetColour(), juce::Colour(0xFF55C1FFu));
    // No change to parameter 3 has been sent, so the fill of 1 must have been read while the
    // screen was built.
    EXPECT_FLOAT_EQ(Inside(*screen).GetFill(), 1.0f);
    generator.HostSets(2, 0.75f);
    EXPECT_FLOAT_EQ(Inside(*screen).GetSize(), 0.75f);
    Show();
    ComponentsTest::RecordingListener listener;
    screen->AddListener(&listener);
    // The point (50, 50) inside the screen, in the root's coordinates that SendMouse expects.
    const juce::Point<int> at = mRoot.getLocalPoint(screen, juce::Point<int>(50, 50));
    ComponentsTest::SendMouse(mRoot, mRoot, at, {}, mTime);
    ComponentsTest::SendMouse(mRoot, mRoot, at, juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier),
                              mTime);
    // Checked before the release is sent, so the click can only come from the press.
    EXPECT_NE(std::find(listener.mEvents.begin(), listener.mEvents.end(), "click Room"), listener.mEvents.end())
        << "the click fires on the press";
    ComponentsTest::SendMouse(mRoot, mRoot, at, {}, mTime + 50);
    juce::ModifierKeys::currentModifiers = {};
    // The Return key presses it as the mouse does.
    screen->setWantsKeyboardFocus(true);
    screen->grabKeyboardFocus();
    // Waits for the focus, without which the key press would not reach the screen.
    ComponentsTest::Pump(5000, [&] { return screen->hasKeyboardFocus(false); });
    // Drops the events of the mouse click, so the count of one below belongs to the Return key
    // alone.
    listener.mEvents.clear();
    ASSERT_TRUE(mRoot.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(std::count(listener.mEvents.begin(), listener.mEvents.end(), "click Room"), 1);
    // The listener is a local and the screen lives until the fixture is torn down, so it has to be
    // removed here.
    screen->RemoveListener(&listener);
    // The log has not been emptied before, so this covers building, the host's change and both
    // clicks.
    EXPECT_TRUE(Calls().empty()) << "the screen writes nothing";
}

TEST_F(Screens, StompPanelsFollowTheirSlotsAndAnEffectChosenTwiceSwaps)
{
    ASSERT_TRUE(Build(kStomps)) << mBuilder.GetLastError();
    auto* stomps = Find<JVL::Stomps>("Chain");
    ASSERT_NE(stomps, nullptr);
    ASSERT_EQ(Inside(*stomps).GetSlotCount(), 2u);
    ASSERT_EQ(Inside(*stomps).GetPanels(1).size(), 3u) << "Effect0 and Effect7 are no panels";
    // Panels are kept in XML order, so index 1 is the panel for item 1, the delay, and index 2 the
    // one for the reverb.
    EXPECT_EQ(Inside(*stomps).GetPanels(1)[1]->GetName(), "EffectDelay2");
    EXPECT_EQ(Inside(*stomps).GetPanels(1)[2]->GetName(), "EffectReverb2");
    EXPECT_EQ(Find<JVL::StompCable>("Chain cable")->mToSlot, 2);
    Show();
    // Lists the visible panels slot by slot, which fixes the order of the names compared below.
    const auto shown = [&] {
        std::vector<std::string> names;
        for (std::size_t slot = 0; slot < 2; ++slot)
            for (UI::SmartComponent* panel : Inside(*stomps).GetPanels(slot))
                if (panel->isVisible())
                    names.push_back(panel->GetName());
        return names;
    };
    // Slot 1 starts at 0.5 and slot 2 at 1.0, and each shows its panel without any change having
    // been sent.
    EXPECT_EQ(shown(), (std::vector<std::string>{"EffectDelay1", "EffectReverb2"}));
    // Empties the log, so that only the calls caused by the click are compared.
    Calls();

    // The user moves the first slot to the reverb: the second slot takes the delay.
    Click(*Find<UI::SmartComponent>("Slot 1 toggle"), {20, 15});
    // The toggle writes its on value, 1, to parameter 10, which held 0.5.
    ComponentsTest::Pump(5000, [&] { return Value(10) == 1.0f; });
    EXPECT_FLOAT_EQ(Value(10), 1.0f);
    EXPECT_FLOAT_EQ(Value(11), 0.5f);
    // The edit of parameter 11 lies inside that of 10: the swap happens while the button's own
    // edit is still open.
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"begin 10", "value 10 1", "begin 11", "value 11 0.5", "end 11", "end 10"}));
    EXPECT_EQ(shown(), (std::vector<std::string>{"EffectReverb1", "EffectDelay2"}));
    // It is the last child of EffectReverb1, the panel that SlotChanged looks up for the new
    // effect.
    EXPECT_TRUE(Find<JVL::Button>("Reverb on")->mToggleState) << "the panel's last control is switched on";

    // The empty effect swaps nothing.
    generator.HostSets(11, 0.0f);
    // Item 0 is the empty index, so SlotChanged skips the search for duplicates and slot 1 keeps
    // the reverb.
    EXPECT_FLOAT_EQ(Value(10), 1.0f);
    EXPECT_EQ(shown(), (std::vector<std::string>{"EffectReverb1", "EffectNone2"}));

    // An item with no panel in its slot shows none there.
    generator.mParams[11].mItems = 5;
    // With five items the value 1 means item 4, but slot 2 has three panels, so UpdateVisibility
    // shows none for it.
    generator.HostSets(11, 1.0f);
    EXPECT_EQ(shown(), (std::vector<std::string>{"EffectReverb1"}));
}

TEST_F(Screens, AfterAPresetLoadEmptySlotsTakeTheLowestFreeEffectWithItsDefaults)
{
    ASSERT_TRUE(Build(kStomps)) << mBuilder.GetLastError();
    auto* stomps = Find<JVL::Stomps>("Chain");
    ASSERT_NE(stomps, nullptr);
    auto* delayOn = dynamic_cast<JVL::Button*>(mBuilder.FindComponent("Delay on"));
    ASSERT_NE(delayOn, nullptr);
    // Changing the size calls resized, which may only show the panels again.
    stomps->setSize(stomps->getWidth() + 10, stomps->getHeight() + 10);
    EXPECT_FLOAT_EQ(Value(14), 0.7f) << "a resize resets nothing";
    EXPECT_TRUE(Calls().empty()) << "and writes nothing";
    EXPECT_FALSE(Inside(*stomps).IsLoading());

    // The start marker. Until the stop marker arrives, SlotChanged leaves the panels' buttons
    // alone.
    generator.HostSets(12, 1.0f);
    EXPECT_TRUE(Inside(*stomps).IsLoading());
    // The preset empties the first slot and keeps the reverb in the second.
    generator.HostSets(10, 0.0f);
    // Passes through the delay during the load: its panel is chosen, but its button must stay off.
    generator.HostSets(10, 0.5f);
    EXPECT_FALSE(delayOn->mToggleState) << "no panel button is switched on during a load";
    generator.HostSets(10, 0.0f);
    // The stop marker makes EndOfLoad look for a free effect. Item 0 is the empty one and item 2
    // is held by slot 2, so slot 1 gets item 1, which is 0.5.
    generator.HostSets(13, 1.0f);
    EXPECT_FALSE(Inside(*stomps).IsLoading());
    EXPECT_FLOAT_EQ(Value(10), 0.5f) << "the empty slot takes the delay, the lowest free effect";
    EXPECT_FLOAT_EQ(Value(11), 1.0f);
    EXPECT_FLOAT_EQ(Value(14), 0.25f) << "the delay placed gets its controls' defaults";
    // Slot 2 holds the reverb throughout, so neither loop of EndOfLoad resets it; a reset would
    // have given 0.4.
    EXPECT_FLOAT_EQ(Value(15), 0.9f) << "the reverb kept is left alone";
}

TEST_F(Screens, TheModuleManagerPlacesModulesInSlotColumnsOnceEach)
{
    generator.mParams[20].mValue = 0.0f;  // module 0: never shown with the empty index 0
    // Four items are a third apart, so 0.5 lies at step 1.5 and the test counts on it being read
    // as item 2.
    generator.mParams[21].mValue = 0.5f;  // module 2
    generator.mParams[22].mValue = 0.25f; // module 1
    ASSERT_TRUE(Build(R"(<modulemanager title="Modules" x="0" y="0" w="300" h="100">
        <multiple_params param="20"/><multiple_params param="21"/><multiple_params param="22"/>
        <smartcomponent title="Module0" x="0" y="0" w="100" h="100"/>
        <smartcomponent title="Module1" x="0" y="0" w="100" h="100"/>
        <smartcomponent title="Module2" x="0" y="0" w="100" h="100"/>
        <smartcomponent title="Module3" x="0" y="0" w="100" h="100"/>
      </modulemanager>)"))
        << mBuilder.GetLastError();
    auto* manager = Find<JVL::ModuleManager>("Modules");
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(Inside(*manager).GetModuleCount(), 4u);
    std::vector<std::pair<int, int>> changes;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(manager->GetSignal("ModuleChanged", entry));
    // The signal comes back type-erased; the cast must name the exact pointer type, or any_cast
    // throws.
    auto* signal = boost::any_cast<JVL::ModuleManager::ModuleChangedSignal*>(entry.mValue);
    // The lambda writes to a local vector, so the connection is scoped and ends with the test.
    const boost::signals2::scoped_connection connection =
        signal->connect([&](int module, int shown) { changes.emplace_back(module, shown); });

    // Gives each module's x position in module order, with -1 for a hidden one.
    const auto placed = [&] {
        std::vector<int> xs;
        for (std::size_t i = 0; i < 4; ++i)
            xs.push_back(Inside(*manager).GetModule(i)->isVisible() ? Inside(*manager).GetModule(i)->getX() : -1);
        return xs;
    };
    // Three slots share a width of 300, so the columns start at 0, 100 and 200. Module 2 stands in
    // slot 1 and module 1 in slot 2.
    EXPECT_EQ(placed(), (std::vector<int>{-1, 200, 100, -1}));

    // Slot 0 takes module 2 from slot 1, which empties.
    generator.HostSets(20, 0.5f);
    EXPECT_FLOAT_EQ(Value(21), 0.0f) << "empty index 0 over 4 modules";
    EXPECT_EQ(placed(), (std::vector<int>{-1, 200, 0, -1}));
    // The pairs come in slot order: module 2 now in slot 0, then module 1 in slot 2.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{2, 1}, {1, 1}})) << "every shown module is told";
    // The host reports the emptied slot back: the module it held is hidden
    // and shown again in its new column.
    changes.clear();
    generator.HostSets(21, 0.0f);
    // The first pair reports module 2 as hidden, the other two report the modules shown
    // afterwards.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}, {1, 1}}));
    EXPECT_EQ(placed(), (std::vector<int>{-1, 200, 0, -1}));

    changes.clear();
    manager->UpdateViewFromModel(99);
    EXPECT_TRUE(changes.empty()) << "an id of no slot changes nothing";
}

TEST_F(Screens, TheVoiceModulatorLightsVoicesAndTurnsThemOffLater)
{
    ASSERT_TRUE(Build(R"(<voicemodulator title="Voices" x="0" y="0" w="200" h="20" active-color="FFFF0000">
        <multiple_params param="30"/><multiple_params param="31"/><multiple_params param="32"/><multiple_params param="33"/>
        <smartcomponent title="Lamp0" x="0" y="0" w="20" h="20" fg-color="FF404040"/>
        <smartcomponent title="Lamp1" x="30" y="0" w="20" h="20" fg-color="FF404040"/>
        <smartcomponent title="Lamp2" x="60" y="0" w="20" h="20" fg-color="FF404040"/>
        <smartcomponent title="Lamp3" x="90" y="0" w="20" h="20" fg-color="FF404040"/>
      </voicemodulator>)"))
        << mBuilder.GetLastError();
    auto* voices = Find<JVL::VoiceModulator>("Voices");
    ASSERT_NE(voices, nullptr);
    // The multiple_params children alone choose this mode.
    ASSERT_TRUE(Inside(*voices).IsMultiMode());
    // Sent before Show, so the widget must drop the change.
    generator.HostSets(32, 1.0f);
    EXPECT_FALSE(voices->IsLit(2)) << "nothing happens while hidden";
    Show();

    generator.HostSets(32, 1.0f);
    // Id 32 less the first id, 30, is lamp 2.
    EXPECT_TRUE(voices->IsLit(2));
    EXPECT_EQ(Find<UI::SmartComponent>("Lamp2")->mForegroundColour, juce::Colour(0xFFFF0000u));
    generator.HostSets(32, 0.0f);
    // The value 0 for the current voice only restarts the off delay.
    EXPECT_TRUE(voices->IsLit(2)) << "the current voice stays lit";
    EXPECT_TRUE(Inside(*voices).IsOffTimerRunning());
    // Calls the timer's callback directly, which puts the lamp out without waiting 300 ms.
    Inside(*voices).FireOffTimer();
    EXPECT_FALSE(voices->IsLit(2));
    EXPECT_EQ(Find<UI::SmartComponent>("Lamp2")->mForegroundColour, juce::Colour(0xFF404040u));

    // Two voices are lit in turn. Lighting the second does not put the first out, but makes voice
    // 2 the current one.
    generator.HostSets(31, 1.0f);
    generator.HostSets(32, 1.0f);
    EXPECT_EQ(Inside(*voices).GetCurrentVoice(), 2);
    generator.HostSets(31, 0.0f);
    EXPECT_FALSE(voices->IsLit(1)) << "a lit voice that is not current goes off at once";
    EXPECT_TRUE(voices->IsLit(2));
    // The real timer ends the light.
    ComponentsTest::Pump(5000, [&] { return !voices->IsLit(2); });
    // Pump may also return because its time ran out, so the state is checked once more.
    EXPECT_FALSE(voices->IsLit(2));
}

TEST_F(Screens, ASingleModeVoiceModulatorLightsTheSelectedVoice)
{
    std::string lamps;
    // Five lamps make four steps, so the parameter's value times 4, rounded, is the lamp.
    for (int i = 0; i < 5; ++i)
        lamps += "<smartcomponent title=\"Lamp" + std::to_string(i) + "\" x=\"" + std::to_string(30 * i) +
                 "\" y=\"0\" w=\"20\" h=\"20\" fg-color=\"FF404040\"/>";
    ASSERT_TRUE(
        Build(R"(<voicemodulator title="Voices" x="0" y="0" w="200" h="20" param="34" active-color="FF00FF00">)" +
              lamps + "</voicemodulator>"))
        << mBuilder.GetLastError();
    auto* voices = Find<JVL::VoiceModulator>("Voices");
    ASSERT_NE(voices, nullptr);
    EXPECT_FALSE(Inside(*voices).IsMultiMode());
    Show();
    generator.HostSets(34, 0.5f);
    EXPECT_TRUE(voices->IsLit(2));
    // The lamp is put out and lit again within one call, so its grey and not the active colour is
    // saved as its resting colour.
    generator.HostSets(34, 0.6f);
    EXPECT_TRUE(voices->IsLit(2)) << "round(2.4) lights voice 2 again";
    generator.HostSets(34, 1.0f);
    EXPECT_FALSE(voices->IsLit(2));
    EXPECT_TRUE(voices->IsLit(4));
    // Lamp 2 was lit twice in a row and still gets its own grey back.
    EXPECT_EQ(Find<UI::SmartComponent>("Lamp2")->mForegroundColour, juce::Colour(0xFF404040u));
}

TEST_F(Screens, BadElementsGiveClearErrors)
{
    // The second case has a lone param attribute, which Create turns into a list of one id, hence
    // "1 parameters" in its message.
    const struct
    {
        const char* mXml;
        const char* mText;
    } cases[] = {
        {R"(<stomps title="S" x="0" y="0" w="10" h="10" param="10"/>)", "Attribute (nb-effects) required not defined"},
        {R"(<stomps title="S" x="0" y="0" w="10" h="10" param="10" nb-effects="3"/>)",
         "S: nb-effects (3) is more than the 1 parameters of the stomps"},
        {R"(<stomp-cable title="C" x="0" y="0" w="10" h="10" to-slot="2"/>)",
         "Attribute (from-slot) required not defined"},
        {R"(<stomp-cable title="C" x="0" y="0" w="10" h="10" from-slot="1"/>)",
         "Attribute (to-slot) required not defined"},
        {R"(<modulemanager title="M" x="0" y="0" w="10" h="10" param="20"/>)",
         "Module Manager - This component must contain at least two modules"},
        {R"(<reverb-screen title="R" x="0" y="0" w="10" h="10" param="2"/>)",
         "R: reverb-screen needs two parameters (size and fill)"},
    };
    for (const auto& c : cases)
    {
        const std::string error = BuildError(c.mXml);
        // Looks for the text anywhere in the error, so the builder may add its own words around
        // it.
        EXPECT_NE(error.find(c.mText), std::string::npos) << c.mXml << "\n" << error;
    }
}
