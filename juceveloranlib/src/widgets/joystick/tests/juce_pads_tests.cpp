// The XY pad, the parameter pin, the round vocal filter pad and the joystick
// path editor built from GUI XML by the real builder over the in-memory
// instrument, driven by synthesised mouse events.

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/buttons/tests/ButtonsTestSupport.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/joystick/JoystickFactory.h"
#include "juceveloranlib/src/widgets/joystick/JoystickPath.h"
#include "juceveloranlib/src/widgets/joystick/VocalFilterComponentXY.h"
#include "juceveloranlib/src/widgets/joystick/XYPad.h"
#include "juceveloranlib/src/widgets/joystick/XYParameterPin.h"
#include "juceveloranlib/src/widgets/joystick/tests/Inside.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using namespace ViewsTest;
using JVL::DraggablePoint;
using JVL::JoystickPath;
using JVL::VocalFilterComponentXY;
using JVL::XYPad;
using JVL::XYParameterPin;
using Veloran::Inside;

namespace
{
// The XML texts below repeat these ids as plain digits, so a change here must be made there too.
constexpr std::uint32_t kPadX = 25001;
constexpr std::uint32_t kPadY = 25002;
constexpr std::uint32_t kLock = 25003;
// The path: 4 points, X block, Y block, synced rates, then the singles.
constexpr int kPoints = 4;
// Each block starts at point 0 and takes one id per point: the X values are 25100 .. 25103. The
// blocks are 10 ids apart, so they stay separate up to 10 points.
constexpr std::uint32_t kPathX = 25100;
constexpr std::uint32_t kPathY = 25110;
constexpr std::uint32_t kRate = 25120;
constexpr std::uint32_t kLast = 25130;
constexpr std::uint32_t kEdited = 25131;
constexpr std::uint32_t kEditedX = 25132;
constexpr std::uint32_t kEditedY = 25133;
constexpr std::uint32_t kNext = 25134;
constexpr std::uint32_t kPosition = 25135;

// Counter-clockwise from the bottom left, with y upwards. Point 3 is right above point 0, which
// the snapping test relies on.
constexpr float kSquareX[kPoints] = {0.2f, 0.8f, 0.8f, 0.2f};
constexpr float kSquareY[kPoints] = {0.2f, 0.2f, 0.8f, 0.8f};

// Builds the pads over the parameters below and sends them mouse events. The parameters have their
// values before Build, so a test that needs another start value changes it first.
struct Pads : testing::Test
{
    Pads()
    {
        mBuilder.AddWidgetFactoryRows(JVL::GetJoystickFactoryRows());
        generator.mParams[kPadX] = MakeParam("Pad X", 0.5f, 0.5f);
        generator.mParams[kPadY] = MakeParam("Pad Y", 0.5f, 0.5f);
        generator.mParams[kLock] = MakeParam("Pad lock", 0.0f, 0.0f, 2);
        for (int i = 0; i < kPoints; ++i)
        {
            const auto at = static_cast<std::uint32_t>(i);
            // The corners of a square, 80-pixel points side by side on the 280-pixel pad.
            generator.mParams[kPathX + at] = MakeParam("Path X " + std::to_string(i), kSquareX[i], 0.5f);
            generator.mParams[kPathY + at] = MakeParam("Path Y " + std::to_string(i), kSquareY[i], 0.5f);
            generator.mParams[kRate + at] = MakeParam("Path rate " + std::to_string(i), 0.1f * (1 + i), 0.25f);
        }
        // An index parameter holds index / 3 for the four points, so 2/3 means point 2 and 1.0
        // means point 3.
        generator.mParams[kLast] = MakeParam("Path last", 0.0f, 0.0f, kPoints);
        generator.mParams[kEdited] = MakeParam("Path edited", 0.0f, 0.0f, kPoints);
        generator.mParams[kEditedX] = MakeParam("Path edited X", 0.0f, 0.0f);
        generator.mParams[kEditedY] = MakeParam("Path edited Y", 0.0f, 0.0f);
        generator.mParams[kNext] = MakeParam("Path next", 0.0f, 0.0f, kPoints);
        generator.mParams[kPosition] = MakeParam("Path position", 0.0f, 0.0f);
        mFolder = GraphicsTest::ScratchFolder();
    }
    ~Pads() override
    {
        // Only tests that called Show have a window to take down.
        if (mRoot.getPeer() != nullptr)
            mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
    }
    // The temporary stream closes the file at the end of its statement, so BuildUI reads it
    // complete. Each call overwrites the last file.
    bool Build(const std::string& components)
    {
        const std::string path = mFolder + "pads.xml";
        std::ofstream(path, std::ios::binary)
            << "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" << components << "</components></rootnode>";
        return mBuilder.BuildUI(path);
    }
    // A missing component and one of another type both give null and a recorded failure; the test
    // goes on, so callers assert before use.
    template <class Kind>
    Kind* Find(const std::string& name)
    {
        auto* found = dynamic_cast<Kind*>(mBuilder.FindComponent(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Takes the log and leaves it empty, so each call returns only what happened since the one
    // before.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        calls.swap(generator.mCalls);
        return calls;
    }
    static long Count(const std::vector<std::string>& calls, const std::string& call)
    {
        return std::count(calls.begin(), calls.end(), call);
    }
    // Moves the clock on before each event: 2000 ms by default, so separate clicks never join into
    // a double click, or 50 ms when clicks is above 1.
    void Send(juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods, int clicks = 1)
    {
        mTime += clicks > 1 ? 50 : 2000;
        ComponentsTest::SendMouse(mRoot, target, at, mods, mTime);
    }
    // Waits until the window is really showing, since the mouse events are sent through it.
    void Show()
    {
        mRoot.setBounds(10, 150, 400, 300);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        Pump(50, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
    }
    // The first event only brings the mouse over the target; the press, the move and the release
    // follow. All positions are relative to the target, and keys in extra are held throughout.
    void Drag(juce::Component& target, juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys extra = {})
    {
        const juce::ModifierKeys down = extra.withFlags(juce::ModifierKeys::leftButtonModifier);
        Send(target, from, extra);
        Send(target, from, down);
        Send(target, to, down);
        Send(target, to, extra);
        // The modifiers are static in JUCE, so they are cleared for the next gesture.
        juce::ModifierKeys::currentModifiers = {};
    }
    // Presses and releases at one place, so no drag begins. The button is a parameter because the
    // path adds points with the left and removes them with the right.
    void Click(juce::Component& target, juce::Point<int> at, juce::ModifierKeys button)
    {
        Send(target, at, {});
        Send(target, at, button);
        Send(target, at, {});
        juce::ModifierKeys::currentModifiers = {};
    }
    // The extra text goes in as further attributes after nb-points, so everything before it keeps
    // its position in the string. TheSlotsActByTheirNames relies on this.
    std::string PathXml(const std::string& extra = "") const
    {
        return R"(<joystick-path title="Path" x="0" y="0" w="280" h="280" nb-points="4" )" + extra +
               R"(><multiple_params param="25100" title="First Point X"/><multiple_params param="25110" title="First Point Y"/>
  <multiple_params param="25120" title="First Point Rate Synced"/><multiple_params param="25130" title="Last Active Point Index"/>
  <multiple_params param="25131" title="Edited Point"/><multiple_params param="25132" title="Edited X"/>
  <multiple_params param="25133" title="Edited Y"/><multiple_params param="25134" title="Feedback Next Point"/>
  <multiple_params param="25135" title="Feedback Position In Segment"/></joystick-path>)";
    }

    // The builder's preset manager, in its sound-design mode when asked.
    struct Presets : JVL::IPresetManager
    {
        bool IsSoundDesignMode() const override { return mDesigning; }
        // Read at each question, so a test can switch the mode after the build.
        bool mDesigning = false;
    };

    MemoryGenerator generator;
    UI::ViewComp mRoot;
    Presets mPresets;
    // Declared after the root, the generator and the presets, because it is initialised with all
    // three.
    MemoryBuilder mBuilder{&mRoot, generator, &mPresets};
    std::string mFolder;
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

// The pad finds its pin by the name "<title> Pin", so the two titles must change together. %LOCK%
// is a placeholder for PadXml and is not valid XML by itself.
const char* const kPad = R"(<xypad title="Pad" x="20" y="20" w="200" h="100" %LOCK%>
  <multiple_params param="25001" title="XYPad X"/><multiple_params param="25002" title="XYPad Y"/>
  <multiple_params param="25003" title="XYPad Lock"/>
  <smartcomponent title="Pad Pin" x="0" y="0" w="20" h="20" bg-color="FFFFFFFF"/></xypad>)";

// Puts the given attribute text in place of the six characters of %LOCK%; without an argument the
// placeholder just disappears.
std::string PadXml(const std::string& lock = "")
{
    std::string xml = kPad;
    xml.replace(xml.find("%LOCK%"), 6, lock);
    return xml;
}
} // namespace

// The mouse is measured against the whole pad of 200 x 100, the pin against the travel left beside
// its own 20 pixels. At (100, 50) both values are 0.5, and the pin's corner is at 180 * 0.5 = 90
// and 80 * 0.5 = 40. Points outside the pad count as its nearest edge.
TEST_F(Pads, ADragOnThePadSetsBothValuesInOneGestureEach)
{
    ASSERT_TRUE(Build(PadXml())) << mBuilder.GetLastError();
    auto* pad = Find<XYPad>("Pad");
    ASSERT_NE(pad, nullptr);
    ASSERT_NE(Inside(*pad).GetPin(), nullptr);
    Show();
    struct Case
    {
        juce::Point<int> to;
        float x;
        float y;
        juce::Point<int> pin;
    };
    const Case cases[] = {
        {{0, 0}, 0.0f, 1.0f, {0, 0}},        // top-left
        {{200, 0}, 1.0f, 1.0f, {180, 0}},    // top-right
        {{0, 100}, 0.0f, 0.0f, {0, 80}},     // bottom-left
        {{200, 100}, 1.0f, 0.0f, {180, 80}}, // bottom-right
        {{100, 50}, 0.5f, 0.5f, {90, 40}},   // centre
        {{-60, 400}, 0.0f, 0.0f, {0, 80}},   // beyond the edges
        {{900, -30}, 1.0f, 1.0f, {180, 0}},
    };
    for (const Case& c : cases)
    {
        Calls();
        Drag(*pad, {30, 30}, c.to);
        EXPECT_FLOAT_EQ(generator.mParams[kPadX].mValue, c.x) << c.to.x << "," << c.to.y;
        EXPECT_FLOAT_EQ(generator.mParams[kPadY].mValue, c.y) << c.to.x << "," << c.to.y;
        EXPECT_EQ(Inside(*pad).GetPin()->getPosition(), c.pin) << c.to.x << "," << c.to.y;
        const std::vector<std::string> calls = Calls();
        for (std::uint32_t id : {kPadX, kPadY})
        {
            EXPECT_EQ(Count(calls, "begin " + std::to_string(id)), 1) << id;
            EXPECT_EQ(Count(calls, "end " + std::to_string(id)), 1) << id;
        }
        // The lock belongs to the pad's parameters, but a drag must not touch it.
        EXPECT_EQ(Count(calls, "begin " + std::to_string(kLock)), 0);
        ASSERT_FALSE(calls.empty());
        // rfind with position 0 looks only at the start of the text, so a result of 0 means it has
        // that prefix.
        EXPECT_EQ(calls.front().rfind("begin", 0), 0u) << "the gesture opens before the first value";
        EXPECT_EQ(calls.back().rfind("end", 0), 0u) << "and closes after the last";
    }
}

TEST_F(Pads, ALockablePadShowsItsPinOnlyWhileLocked)
{
    ASSERT_TRUE(Build(PadXml(R"(is-lockable="1")"))) << mBuilder.GetLastError();
    auto* pad = Find<XYPad>("Pad");
    ASSERT_NE(pad, nullptr);
    Show();
    EXPECT_TRUE(Inside(*pad).IsLockable());
    EXPECT_FALSE(Inside(*pad).GetPin()->isVisible()) << "lock off at the start";
    Drag(*pad, {50, 50}, {150, 25});
    EXPECT_FALSE(Inside(*pad).GetPin()->isVisible()) << "hidden on release";
    // A new size places the pin again, and that must not show it. The old size is then restored,
    // because the position checked below is worked out for 200 x 100.
    pad->setSize(240, 120);
    EXPECT_FALSE(Inside(*pad).GetPin()->isVisible()) << "a new size keeps it hidden";
    pad->setSize(200, 100);
    // The drag to (150, 25) stored 0.75 on both axes while the pin was hidden. Shown now, it is at
    // 180 * 0.75 = 135 and 80 * 0.25 = 20.
    generator.HostSets(kLock, 1.0f);
    EXPECT_TRUE(Inside(*pad).GetPin()->isVisible());
    EXPECT_EQ(Inside(*pad).GetPin()->getPosition(), juce::Point<int>(135, 20)) << "at the stored point (0.75, 0.75)";
    generator.HostSets(kLock, 0.0f);
    EXPECT_FALSE(Inside(*pad).GetPin()->isVisible());
    // The lock is still off here, so the pin appears only because the pad has stopped asking for
    // it.
    pad->SetLockable(false);
    EXPECT_TRUE(Inside(*pad).GetPin()->isVisible()) << "unlockable: always shown";
}

// The area leaves the 20-pixel pin a travel of 200 x 100 pixels, so the start values of 0.5 put it
// at (100, 50). The slide runs on a clock the test steps itself and does not depend on real time.
TEST_F(Pads, TheParameterPinFollowsTheMouseAndSlidesToChangesFromElsewhere)
{
    ASSERT_TRUE(Build(R"(<smartcomponent title="Area" x="0" y="0" w="220" h="120">
      <xyparameterpin title="Pin" x="0" y="0" w="20" h="20" time-ms="300" bg-color="FFFFFFFF">
      <multiple_params param="25001"/><multiple_params param="25002"/></xyparameterpin></smartcomponent>)"))
        << mBuilder.GetLastError();
    auto* pin = Find<XYParameterPin>("Pin");
    ASSERT_NE(pin, nullptr);
    std::int64_t now = 0;
    Inside(*pin).SetClock([&now] { return now; });
    Show();
    EXPECT_EQ(pin->getPosition(), juce::Point<int>(100, 50)) << "the first placement jumps";
    EXPECT_FALSE(Inside(*pin).IsSliding());

    Calls();
    // Moves the pin by (50, -30) to (150, 20). That gives 150 / 200 = 0.75 for X and 1 - 20 / 100
    // = 0.8 for Y.
    Drag(*pin, {10, 10}, {60, -20});
    EXPECT_FALSE(Inside(*pin).IsSliding()) << "a drag never slides";
    EXPECT_EQ(pin->getPosition(), juce::Point<int>(150, 20));
    EXPECT_FLOAT_EQ(generator.mParams[kPadX].mValue, 0.75f);
    EXPECT_FLOAT_EQ(generator.mParams[kPadY].mValue, 0.8f);
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(Count(calls, "begin 25001"), 1);
    EXPECT_EQ(Count(calls, "end 25002"), 1);

    // Each change starts a slide. The clock stands still between the two, so the second begins at
    // the same place and time, with both new values in its target.
    generator.HostSets(kPadX, 0.0f);
    generator.HostSets(kPadY, 1.0f);
    EXPECT_TRUE(Inside(*pin).IsSliding());
    EXPECT_EQ(pin->getPosition(), juce::Point<int>(150, 20)) << "the slide starts where the pin is";
    int ticks = 0;
    // Steps are called by hand instead of waiting for the timer. The limit of 100 ends the loop if
    // a slide never stops.
    while (Inside(*pin).IsSliding() && ticks < 100)
    {
        now += XYParameterPin::kTickMs * 1000000LL;
        pin->StepSlide();
        ++ticks;
        // Five ticks are 100 of 300 ms. From (150, 20) to (0, 0) that leaves two thirds, 100 and
        // 13.3; the tolerance allows for truncation.
        if (ticks == 5)
        {
            // A third of the way, truncated.
            EXPECT_NEAR(pin->getX(), 100, 1);
            EXPECT_NEAR(pin->getY(), 13, 1);
        }
    }
    // At the 15th tick the elapsed time equals the slide time, which already counts as finished.
    EXPECT_EQ(ticks, 15) << "300 ms in 20 ms ticks";
    EXPECT_EQ(pin->getPosition(), juce::Point<int>(0, 0));
}

// The travel in x is 20 - 20 = 0 pixels, so the pin cannot move but the drag must still give a
// usable value. 30 pixels to the right divided by zero is plus infinity and clamps to 1; to the
// left it clamps to 0.
TEST_F(Pads, APinAsWideAsItsParentTakesTheEdgeValues)
{
    ASSERT_TRUE(Build(R"(<smartcomponent title="Area" x="0" y="0" w="20" h="120">
      <xyparameterpin title="Pin" x="0" y="0" w="20" h="20"><multiple_params param="25001"/>
      <multiple_params param="25002"/></xyparameterpin></smartcomponent>)"))
        << mBuilder.GetLastError();
    auto* pin = Find<XYParameterPin>("Pin");
    ASSERT_NE(pin, nullptr);
    Show();
    const struct
    {
        int dx;
        float x;
    } cases[] = {{30, 1.0f}, {-30, 0.0f}, {0, 0.0f}};
    for (const auto& c : cases)
    {
        Drag(*pin, {10, 10}, {10 + c.dx, 10});
        EXPECT_FLOAT_EQ(generator.mParams[kPadX].mValue, c.x) << c.dx;
    }
}

// The mouse is kept within a circle round the middle of the pad. In the square pad its radius is
// 100, so the corner (200, 200) is brought back along the diagonal to 0.5 + 0.5 * 0.707 = 0.854.
// The widget counts y downwards and the parameter upwards, hence 0.146 there.
TEST_F(Pads, TheVocalFilterPointStaysInItsCircle)
{
    ASSERT_TRUE(Build(R"(<vocalfilter title="Square" x="0" y="0" w="200" h="200" fg-color="FFFFC040">
      <multiple_params param="25001"/><multiple_params param="25002"/></vocalfilter>
      <vocalfilter title="Wide" x="0" y="200" w="300" h="100"><multiple_params param="25001"/>
      <multiple_params param="25002"/></vocalfilter>)"))
        << mBuilder.GetLastError();
    auto* square = Find<VocalFilterComponentXY>("Square");
    auto* wide = Find<VocalFilterComponentXY>("Wide");
    ASSERT_NE(square, nullptr);
    ASSERT_NE(wide, nullptr);
    Show();
    Calls();
    Drag(*square, {100, 100}, {200, 200});
    EXPECT_NEAR(Inside(*square).GetXValue(), 0.854f, 1e-3f);
    EXPECT_NEAR(Inside(*square).GetYValue(), 0.854f, 1e-3f);
    EXPECT_NEAR(generator.mParams[kPadX].mValue, 0.854f, 1e-3f);
    EXPECT_NEAR(generator.mParams[kPadY].mValue, 0.146f, 1e-3f);
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(Count(calls, "begin 25001"), 1);
    EXPECT_EQ(Count(calls, "end 25002"), 1);

    // In the pad of 300 x 100 the numbers fit a radius of 86.6, the square root of 150 * 50: 150 +
    // 86.6 = 236.6 on the right and 150 - 86.6 = 63.4 on the left. A point within the circle stays
    // as it is.
    const struct
    {
        juce::Point<float> mouse;
        float x;
    } cases[] = {{{300.0f, 50.0f}, 236.6f}, {{0.0f, 50.0f}, 63.4f}, {{150.0f, 50.0f}, 150.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(VocalFilterComponentXY::ClampToCircle(c.mouse, 300.0f, 100.0f).x, c.x, 0.05f);
    // Below the middle the limit is 50 + 86.6 = 136.6, although the pad is only 100 high.
    EXPECT_NEAR(VocalFilterComponentXY::ClampToCircle({150.0f, 200.0f}, 300.0f, 100.0f).y, 136.6f, 0.05f)
        << "vertically the circle reaches beyond the edges";

    Calls();
    // (150, 150) is away from the current point, so a press that moved the point would show in the
    // values.
    Click(*square, {150, 150}, juce::ModifierKeys::leftButtonModifier);
    EXPECT_NEAR(generator.mParams[kPadX].mValue, 0.854f, 1e-3f) << "a click alone changes nothing";
    EXPECT_TRUE(Calls().empty()) << "and opens no gesture";

    // A hidden pad skips changes and must catch up when it is shown, or it would show an old
    // point.
    square->setVisible(false);
    generator.HostSets(kPadX, 0.1f);
    EXPECT_NEAR(Inside(*square).GetXValue(), 0.854f, 1e-3f) << "hidden: no update";
    square->setVisible(true);
    EXPECT_FLOAT_EQ(Inside(*square).GetXValue(), 0.1f) << "shown again: both read";
    EXPECT_FLOAT_EQ(square->Scale(), 1.0f);
    square->setSize(400, 400);
    EXPECT_FLOAT_EQ(square->Scale(), 2.0f) << "the pin grows to 48 pixels";
}

// The centred point goes to 0.6 on both of the widget's axes; the Y parameter runs the other way
// and gets 0.4.
TEST_F(Pads, InitCurrentXYMovesACentredPointOnce)
{
    ASSERT_TRUE(Build(R"(<vocalfilter title="Round" x="0" y="0" w="200" h="200"><multiple_params param="25001"/>
      <multiple_params param="25002"/></vocalfilter>)"))
        << mBuilder.GetLastError();
    auto* round = Find<VocalFilterComponentXY>("Round");
    ASSERT_NE(round, nullptr);
    round->InitCurrentXY();
    EXPECT_FLOAT_EQ(Inside(*round).GetXValue(), 0.6f);
    EXPECT_FLOAT_EQ(generator.mParams[kPadX].mValue, 0.6f);
    EXPECT_FLOAT_EQ(generator.mParams[kPadY].mValue, 0.4f);
    // Back at the centre, so the second call would move the point again if being centred were the
    // only condition.
    generator.mParams[kPadX].mValue = 0.5f;
    round->InitCurrentXY();
    EXPECT_FLOAT_EQ(generator.mParams[kPadX].mValue, 0.5f) << "a second call does nothing";
}

// The slot is called by its name, as the interface does. In sound design mode it leaves the
// parameters of the preset alone.
TEST_F(Pads, InitCurrentXYLeavesTheCentreWhilePresetsAreWorkedOn)
{
    mPresets.mDesigning = true;
    ASSERT_TRUE(Build(R"(<vocalfilter title="Round" x="0" y="0" w="200" h="200"><multiple_params param="25001"/>
      <multiple_params param="25002"/></vocalfilter>)"))
        << mBuilder.GetLastError();
    auto* round = Find<VocalFilterComponentXY>("Round");
    ASSERT_NE(round, nullptr);
    const float before = generator.mParams[kPadX].mValue;
    ButtonsTest::CallSlot<void()>(*round, "initcurrentxy");
    EXPECT_FLOAT_EQ(Inside(*round).GetXValue(), 0.5f);
    EXPECT_FLOAT_EQ(generator.mParams[kPadX].mValue, before);
    // The call that was refused has not used up the single move, so the next one still acts.
    mPresets.mDesigning = false;
    ButtonsTest::CallSlot<void()>(*round, "initcurrentxy");
    EXPECT_FLOAT_EQ(Inside(*round).GetXValue(), 0.6f) << "played again: the point moves";
}

// The inner pad takes the lock parameter as its X, with a default of 0, and 25004 as its Y, with a
// default of 0.3. One reset of the outer pad must bring the parameters of both back to their
// defaults.
TEST_F(Pads, ResettingTheVocalPadResetsItsBoundChildrenToo)
{
    ASSERT_TRUE(Build(R"(<vocalfilter title="Outer" x="0" y="0" w="200" h="200"><multiple_params param="25001"/>
      <multiple_params param="25002"/><vocalfilter title="Inner" x="50" y="50" w="100" h="50">
      <multiple_params param="25003"/><multiple_params param="25004"/></vocalfilter></vocalfilter>)"))
        << mBuilder.GetLastError();
    // Made only after the build, with a value away from its default so that the reset shows.
    generator.mParams[25004] = MakeParam("Inner Y", 0.9f, 0.3f);
    generator.mParams[kPadX].mValue = 0.1f;
    generator.mParams[kLock].mValue = 1.0f;
    auto* outer = Find<VocalFilterComponentXY>("Outer");
    auto* inner = Find<VocalFilterComponentXY>("Inner");
    ASSERT_TRUE(outer != nullptr && inner != nullptr);
    outer->ResetAllParams(false);
    EXPECT_FLOAT_EQ(generator.mParams[kPadX].mValue, 0.5f);
    EXPECT_FLOAT_EQ(generator.mParams[kLock].mValue, 0.0f);
    EXPECT_FLOAT_EQ(generator.mParams[25004].mValue, 0.3f);
    // The width doubles and the height halves, so the inner pad goes from 100 x 50 to 200 x 25.
    outer->setSize(400, 100);
    EXPECT_EQ(inner->getBounds(), juce::Rectangle<int>(50, 50, 200, 25)) << "sizes follow, positions stay";
}

TEST_F(Pads, PathPointsAreAddedAndRemovedWithinTheirLimits)
{
    ASSERT_TRUE(Build(PathXml(R"(min-points="3")"))) << mBuilder.GetLastError();
    auto* path = Find<JoystickPath>("Path");
    ASSERT_NE(path, nullptr);
    Show();
    // The parameter asks for 0 as the last active point, but three points are the least, so
    // indexes 0 .. 2 stay active.
    EXPECT_EQ(Inside(*path).GetLastActive(), 2) << "never below min-points - 1";
    EXPECT_TRUE(path->GetPoint(2)->isVisible());
    EXPECT_FALSE(path->GetPoint(3)->isVisible());

    Calls();
    // s = 80: a click at (250, 30) is beyond X = 1 and, inverted, Y = 1.
    Click(*path, {250, 30}, juce::ModifierKeys::leftButtonModifier);
    // The new point is centred on the click: x is (250 - 40) / 200 = 1.05, clamped to 1, and y is
    // 1 - (30 - 40) / 200, also clamped to 1.
    EXPECT_EQ(Inside(*path).GetLastActive(), 3);
    EXPECT_TRUE(path->GetPoint(3)->isVisible());
    EXPECT_FLOAT_EQ(generator.mParams[kPathX + 3].mValue, 1.0f);
    EXPECT_FLOAT_EQ(generator.mParams[kPathY + 3].mValue, 1.0f);
    // Index 3 of 0 .. 3 is stored as 3 / 3.
    EXPECT_FLOAT_EQ(generator.mParams[kLast].mValue, 1.0f);
    EXPECT_EQ(Inside(*path).GetEditedPoint(), 3);
    EXPECT_FLOAT_EQ(generator.mParams[kEditedX].mValue, 1.0f) << "the edited values mirror the new point";
    std::vector<std::string> calls = Calls();
    EXPECT_EQ(Count(calls, "begin 25130"), 1);
    // 25103 is the X of point 3, so adding a point closes a gesture on the new point's value too.
    EXPECT_EQ(Count(calls, "end 25103"), 1);

    Click(*path, {100, 100}, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(Inside(*path).GetLastActive(), 3) << "full: nothing is added";
    // (20, 260) lies outside every point's square, so the pad itself gets the click. Only the
    // first of the three clicks has a point to remove.
    for (int i = 0; i < 3; ++i)
        Click(*path, {20, 260}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(Inside(*path).GetLastActive(), 2) << "the right button stops at min-points - 1";
    EXPECT_FALSE(path->GetPoint(3)->isVisible());
    EXPECT_EQ(Inside(*path).GetEditedPoint(), 2);
}

// Moving point 3 down by 115 pixels gives 0.8 - 115 / 200 = 0.225, which is 0.025 from point 0 and
// close enough to snap. Point 0 moved up by 115 comes just as close to point 3 but keeps its
// 0.775.
TEST_F(Pads, ADraggedPathPointSnapsOntoTheFirstUnlessShiftIsHeld)
{
    // Set before the build so that all four points are active from the start.
    generator.mParams[kLast].mValue = 1.0f;
    ASSERT_TRUE(Build(PathXml())) << mBuilder.GetLastError();
    auto* path = Find<JoystickPath>("Path");
    ASSERT_NE(path, nullptr);
    Show();
    ASSERT_EQ(Inside(*path).GetLastActive(), 3);
    // Point 0 is at (0.2, 0.2), point 3 right above it at (0.2, 0.8); 200 pixels span 0 .. 1.
    struct Case
    {
        int point;
        juce::Point<int> by;
        juce::ModifierKeys mods;
        float x;
        float y;
    };
    const Case cases[] = {
        {3, {0, 115}, {}, 0.2f, 0.2f},                                  // 0.225: snapped onto point 0
        {3, {0, 115}, juce::ModifierKeys::shiftModifier, 0.2f, 0.225f}, // Shift: no snap
        {3, {-200, 0}, {}, 0.0f, 0.8f},                                 // clamped to the pad
        {0, {0, -115}, {}, 0.2f, 0.775f},                               // point 0 never snaps
    };
    for (const Case& c : cases)
    {
        // Puts back what an earlier case moved, through HostSets so that the points on screen
        // follow.
        generator.HostSets(kPathX + 3, 0.2f);
        generator.HostSets(kPathY + 3, 0.8f);
        generator.HostSets(kPathY, 0.2f);
        Calls();
        // The drag is in the point's own coordinates; (40, 40) is the middle of its 80 pixels.
        Drag(*path->GetPoint(c.point), {40, 40}, juce::Point<int>(40, 40) + c.by, c.mods);
        const auto at = static_cast<std::uint32_t>(c.point);
        EXPECT_NEAR(generator.mParams[kPathX + at].mValue, c.x, 1e-5f) << c.point << " " << c.by.y;
        EXPECT_NEAR(generator.mParams[kPathY + at].mValue, c.y, 1e-5f) << c.point << " " << c.by.y;
        const std::vector<std::string> calls = Calls();
        for (std::uint32_t id : {kPathX + at, kPathY + at})
        {
            EXPECT_EQ(Count(calls, "begin " + std::to_string(id)), 1) << id;
            EXPECT_EQ(Count(calls, "end " + std::to_string(id)), 1) << id;
        }
    }
}

TEST_F(Pads, TheEditedPointAndTheFeedbackDotFollowTheirParameters)
{
    generator.mParams[kLast].mValue = 0.5f; // points 0 .. 2
    ASSERT_TRUE(Build(PathXml())) << mBuilder.GetLastError();
    auto* path = Find<JoystickPath>("Path");
    ASSERT_NE(path, nullptr);
    Show();
    ASSERT_EQ(Inside(*path).GetLastActive(), 2);
    // Asks for point 3 while only 0 .. 2 are active. The path does not just ignore it but writes
    // 2/3 back, so the parameter and the view agree.
    generator.HostSets(kEdited, 1.0f);
    EXPECT_NEAR(generator.mParams[kEdited].mValue, 2.0f / 3.0f, 1e-6f) << "brought back to the last active point";
    EXPECT_EQ(Inside(*path).GetEditedPoint(), 2);
    EXPECT_TRUE(path->GetPoint(2)->IsSelected());
    EXPECT_FLOAT_EQ(generator.mParams[kEditedX].mValue, generator.mParams[kPathX + 2].mValue);

    juce::Point<float> dot;
    // 0.25 * 3 = 0.75 rounds to point 1, so the dot runs from point 0 to point 1.
    generator.HostSets(kNext, 0.25f);
    EXPECT_EQ(Inside(*path).GetFeedbackNext(), 1);
    EXPECT_FALSE(path->FeedbackDotCentre(dot)) << "point 1 at position 0: no dot";
    // Position 0.5 is halfway along the segment, so the dot is the mean of the two centres.
    generator.HostSets(kPosition, 0.5f);
    ASSERT_TRUE(path->FeedbackDotCentre(dot));
    const juce::Point<float> half =
        (path->GetPoint(0)->GetCentre().toFloat() + path->GetPoint(1)->GetCentre().toFloat()) / 2.0f;
    EXPECT_EQ(dot, half);

    // A double click on point 0 centres it.
    for (int i = 0; i < 2; ++i)
        Click(*path->GetPoint(0), {40, 40}, juce::ModifierKeys::leftButtonModifier);
    Send(*path->GetPoint(0), {40, 40}, {}, 2);
    Send(*path->GetPoint(0), {40, 40}, juce::ModifierKeys::leftButtonModifier, 2);
    Send(*path->GetPoint(0), {40, 40}, {}, 2);
    Send(*path->GetPoint(0), {40, 40}, juce::ModifierKeys::leftButtonModifier, 2);
    Send(*path->GetPoint(0), {40, 40}, {}, 2);
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_FLOAT_EQ(generator.mParams[kPathX].mValue, 0.5f);
    EXPECT_FLOAT_EQ(generator.mParams[kPathY].mValue, 0.5f);
}

TEST_F(Pads, ResetAndRandomPathsWriteThePathParameters)
{
    generator.mParams[kLast].mValue = 1.0f;
    ASSERT_TRUE(Build(PathXml(R"(min-points="2")"))) << mBuilder.GetLastError();
    auto* path = Find<JoystickPath>("Path");
    ASSERT_NE(path, nullptr);
    // Goes back to the fewest points, two, so the last active index is 1. The rates started at 0.1
    // to 0.4 and must return to their default of 0.25.
    path->ResetPath();
    EXPECT_EQ(Inside(*path).GetLastActive(), 1);
    for (int i = 0; i < kPoints; ++i)
        EXPECT_FLOAT_EQ(generator.mParams[kRate + static_cast<std::uint32_t>(i)].mValue, 0.25f) << i;
    const float first = generator.mParams[kPathX].mValue;
    // The paths themselves are not compared; for each of the 19 seeds only the limits are checked:
    // between two and four points, and the X of each within the pad.
    for (std::uint32_t seed = 1; seed < 20; ++seed)
    {
        Inside(*path).SetRandomSeed(seed);
        path->GenerateRandomPath();
        EXPECT_GE(Inside(*path).GetLastActive(), 1);
        EXPECT_LE(Inside(*path).GetLastActive(), kPoints - 1);
        // Starts at 1, as point 0 is not drawn at random.
        for (int i = 1; i <= Inside(*path).GetLastActive(); ++i)
        {
            const float x = generator.mParams[kPathX + static_cast<std::uint32_t>(i)].mValue;
            EXPECT_TRUE(x >= 0.0f && x <= 1.0f) << x;
        }
    }
    EXPECT_FLOAT_EQ(generator.mParams[kPathX].mValue, first) << "point 0 is never changed";
}

TEST_F(Pads, TheSlotsActByTheirNames)
{
    // The path moves to x = 100 by replacing the first x="0" in its text. The position is found in
    // a PathXml without extra attributes, which works because they are inserted further on.
    ASSERT_TRUE(Build(PadXml(R"(is-lockable="1")") + R"(<vocalfilter title="Round" x="0" y="150" w="100" h="100">
      <multiple_params param="25005"/><multiple_params param="25006"/></vocalfilter>)" +
                      PathXml(R"(min-points="2")").replace(PathXml().find("x=\"0\""), 5, "x=\"100\"")))
        << mBuilder.GetLastError();
    generator.mParams[25005] = MakeParam("Vocal X", 0.5f, 0.5f);
    generator.mParams[25006] = MakeParam("Vocal Y", 0.5f, 0.5f);
    auto* pad = Find<XYPad>("Pad");
    auto* round = Find<VocalFilterComponentXY>("Round");
    auto* path = Find<JoystickPath>("Path");
    ASSERT_TRUE(pad != nullptr && round != nullptr && path != nullptr);
    EXPECT_FALSE(Inside(*pad).GetPin()->isVisible());
    // The slot takes its switch as an integer; 0 turns the lockable state off.
    ButtonsTest::CallSlot<void(int)>(*pad, "SetLockable", 0);
    EXPECT_TRUE(Inside(*pad).GetPin()->isVisible()) << "not lockable: shown whatever the lock";
    ButtonsTest::CallSlot<void()>(*round, "initcurrentxy");
    EXPECT_FLOAT_EQ(generator.mParams[25005].mValue, 0.6f);
    EXPECT_FLOAT_EQ(generator.mParams[25006].mValue, 0.4f);
    ButtonsTest::CallSlot<void()>(*path, "GenerateRandomPath");
    EXPECT_GE(Inside(*path).GetLastActive(), 1);
    ButtonsTest::CallSlot<void()>(*path, "ResetPath");
    EXPECT_EQ(Inside(*path).GetLastActive(), 1);
}

// With one point, the first and last index are both 0 and nothing is left to draw at random. The
// 0.7 set beforehand shows that the call still writes the index.
TEST_F(Pads, APathOfOnePointHasNoRandomPoints)
{
    ASSERT_TRUE(Build(R"(<joystick-path title="Path" x="0" y="0" w="200" h="200" nb-points="1">
      <multiple_params param="25100" title="First Point X"/><multiple_params param="25110" title="First Point Y"/>
      <multiple_params param="25130" title="Last Active Point Index"/><multiple_params param="25134" title="Feedback Next Point"/>
      <multiple_params param="25135" title="Feedback Position In Segment"/></joystick-path>)"))
        << mBuilder.GetLastError();
    auto* path = Find<JoystickPath>("Path");
    ASSERT_NE(path, nullptr);
    generator.mParams[kLast].mValue = 0.7f;
    path->GenerateRandomPath();
    EXPECT_EQ(Inside(*path).GetLastActive(), 0);
    EXPECT_FLOAT_EQ(generator.mParams[kLast].mValue, 0.0f);
    EXPECT_FLOAT_EQ(generator.mParams[kPathX].mValue, kSquareX[0]) << "point 0 stays";
}

// "is-lockable", "time-ms" and "nb-points" are converted as the standard
// library's stoi converts: the leading integer, the rest of the text ignored.
TEST_F(Pads, IntegerAttributesTakeTheLeadingInteger)
{
    // A builder keeps the names it built: each case has a fixture of its own.
    struct Fresh : Pads
    {
        // testing::Test leaves TestBody abstract, so an empty one is needed to create the fixture
        // by hand.
        void TestBody() override {}
    };
    struct Case
    {
        std::string lockable;
        bool isLockable;
    };
    // The attribute is read as an integer first and only then as a switch: "1.5" gives 1 and " 2x"
    // gives 2, both on, while "0.9" and "-0" give 0.
    for (const Case& c : {Case{"1.5", true}, Case{" 2x", true}, Case{"0.9", false}, Case{"-0", false}})
    {
        Fresh fresh;
        ASSERT_TRUE(fresh.Build(PadXml("is-lockable=\"" + c.lockable + "\"")))
            << c.lockable << fresh.mBuilder.GetLastError();
        auto* pad = fresh.Find<XYPad>("Pad");
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(Inside(*pad).IsLockable(), c.isLockable) << c.lockable;
    }
    const std::string paramsXY = R"(<multiple_params param="25001"/><multiple_params param="25002"/>)";
    // "300ms" is read as 300 and "4.7" as 4. The 13 is the length of nb-points="4", the text being
    // replaced.
    ASSERT_TRUE(Build(R"(<xyparameterpin title="Pin" x="0" y="0" w="10" h="10" time-ms="300ms">)" + paramsXY +
                      "</xyparameterpin>" +
                      PathXml().replace(PathXml().find("nb-points=\"4\""), 13, "nb-points=\"4.7\"")))
        << mBuilder.GetLastError();
    auto* pin = Find<XYParameterPin>("Pin");
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(Inside(*pin).GetSlideTime(), 300);
    auto* path = Find<JoystickPath>("Path");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(Inside(*path).GetPointCount(), 4);
}

// Each case spoils one thing in an otherwise usable element or leaves out a needed part. Point
// indexes run from 0, so pt-img-index 4 is already past the fourth point, while min-points is a
// count and may reach 4 but not 5.
TEST_F(Pads, BadElementsGiveClearErrors)
{
    struct Case
    {
        std::string xml;
        std::string error;
    };
    const std::string paramsXY = R"(<multiple_params param="25001"/><multiple_params param="25002"/>)";
    const Case cases[] = {
        {R"(<xypad title="Pad" x="0" y="0" w="10" h="10" param="25001"/>)",
         "XYPad Pad: needs to have at least X and Y params."},
        {R"(<xypad title="Pad" x="0" y="0" w="10" h="10">)" + paramsXY + "</xypad>",
         "XYPad Pad: needs to have a Pin component inside it."},
        {PadXml(R"(is-lockable="yes")"), "invalid stoi argument"},
        {PadXml(R"(is-lockable="99999999999")"), "stoi argument out of range"},
        {R"(<xypad title="Pad" x="0" y="0" w="10" h="10"><multiple_params param="25001" title="XYPad Z"/>
           <multiple_params param="25002" title="XYPad Y"/></xypad>)",
         "Pad : unsupported parameter XYPad Z"},
        {R"(<xyparameterpin title="Pin" x="0" y="0" w="10" h="10" param="25001"/>)",
         "XYParameterPin Pin: needs to have at least X and Y params."},
        {R"(<xyparameterpin title="Pin" x="0" y="0" w="10" h="10" time-ms="ms300">)" + paramsXY + "</xyparameterpin>",
         "invalid stoi argument"},
        {R"(<vocalfilter title="Vocal" x="0" y="0" w="10" h="10" param="25001"/>)",
         "VocalFilterComponentXY Vocal: needs to have at least X and Y params."},
        {R"(<joystick-path title="Path" x="0" y="0" w="10" h="10" nb-points="2">
           <multiple_params param="25100" title="First Point X"/><multiple_params param="25134" title="Feedback Next Point"/>
           <multiple_params param="25135" title="Feedback Position In Segment"/></joystick-path>)",
         "JoystickPath mandatory X or Y param missing"},
        {R"(<joystick-path title="Path" x="0" y="0" w="10" h="10" nb-points="0"/>)",
         "JoystickPath mandatory feedback param missing"},
        {PathXml(R"(pt-img-index="4" pt-img="dot.png")"), "Path: attribute pt-img-index 4 is beyond the 4 points"},
        {PathXml(R"(min-points="5")"), "Path: attribute min-points must be 1 .. nb-points, not 5"},
        {PathXml().replace(PathXml().find("nb-points=\"4\""), 13, "nb-points=\"four\""), "invalid stoi argument"},
    };
    for (const Case& c : cases)
    {
        // Empties the root before each case, since most of them use the same few titles.
        mRoot.ClearSmartChildren();
        EXPECT_FALSE(Build(c.xml)) << c.xml;
        // The whole message is compared, so extra text before or after it fails as well.
        EXPECT_EQ(GraphicsTest::BuiltErrorMessage(mBuilder.GetLastError()), c.error) << c.xml;
    }
}
