// The ribbon and the live clock built from GUI XML by the real builder over
// the in-memory instrument. The ribbon is driven by synthesised mouse events
// in a window: the slide from the press point in one gesture, the snapped
// edges, the spring back, the marker that hides at rest; the clock keeps a
// continuous trail across 12 o'clock. Bad attributes and the family's picture.

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/misc/LiveClock.h"
#include "juceveloranlib/src/widgets/misc/MiscFactory.h"
#include "juceveloranlib/src/widgets/misc/Ribbon.h"
#include "juceveloranlib/src/widgets/misc/tests/Inside.h"
#include "juceveloranlib/src/widgets/misc/tests/MiscTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace ViewsTest;
using JVL::LiveClock;
using JVL::Ribbon;
using Veloran::Inside;

namespace
{
constexpr std::uint32_t kBend = 1;
constexpr std::uint32_t kPhase = 2;
constexpr float kTurn = 6.2831855f;

// The in-memory controller's record of a value written.
std::string ValueCall(std::uint32_t id, float value)
{
    std::ostringstream text;
    text << "value " << id << " " << value;
    return text.str();
}

// Builds widgets from XML snippets over an in-memory generator and drives them from both sides:
// HostSets plays the host, Stroke plays the mouse. A fresh fixture per test means parameters,
// recorded calls and widgets don't carry over.
struct Misc : testing::Test
{
    Misc()
    {
        mBuilder.AddWidgetFactoryRows(JVL::GetMiscFactoryRows());
        // The ribbon's parameter starts at its rest value and the clock's at 12 o'clock.
        generator.mParams[kBend] = MakeParam("Bend", 0.5f, 0.5f);
        generator.mParams[kPhase] = MakeParam("Phase", 0.0f, 0.0f);
        // The marker is 20 pixels wide by default, and the expected MarkerLeft values depend on
        // that width.
        MiscTest::WriteMarker(mFolder + "marker.png");
    }
    ~Misc() override
    {
        // The window goes first, then the widgets, while the builder and the generator they were
        // built with still exist.
        if (mRoot.getPeer() != nullptr)
            mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
    }
    bool Build(const std::string& components)
    {
        const std::string path = mFolder + "misc.xml";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before BuildUI reads it.
        std::ofstream(path, std::ios::binary)
            << "<rootnode><components x=\"0\" y=\"0\" w=\"300\" h=\"120\" bg-color=\"FF15181D\">" << components
            << "</components></rootnode>";
        return mBuilder.BuildUI(path);
    }
    // A successful build returns "built", so a case that was expected to fail shows up as a
    // mismatch instead of an empty message.
    std::string BuildError(const std::string& components)
    {
        return Build(components) ? "built" : mBuilder.GetLastError();
    }
    void Show()
    {
        mRoot.setBounds(10, 150, 300, 120);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        ComponentsTest::Pump(50, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
    }
    void Send(juce::Point<int> at, juce::ModifierKeys mods)
    {
        // Each event is stamped 200 ms after the one before, so time moves forward without the
        // test having to wait.
        mTime += 200;
        ComponentsTest::SendMouse(mRoot, mRoot, at, mods, mTime);
    }
    // At the ribbon's points (its own coordinates): press, moves, release.
    void Stroke(Ribbon& ribbon, const std::vector<int>& xs)
    {
        const juce::ModifierKeys down = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
        const auto at = [&](int x) { return mRoot.getLocalPoint(&ribbon, juce::Point<int>(x, 10)); };
        // Hovers at the first point with no button, then the loop presses there and drags through
        // the rest, and the last call releases. {100, 150, 200} gives a press at 100, drags to 150
        // and 200 and a release at 200.
        Send(at(xs.front()), {});
        for (int x : xs)
            Send(at(x), down);
        Send(at(xs.back()), {});
        // The current modifiers are global state in JUCE; clearing them keeps the held button from
        // leaking into the next stroke or test.
        juce::ModifierKeys::currentModifiers = {};
    }
    // Null when the title is not found or belongs to another type, so tests assert on the pointer
    // before using it.
    Ribbon* TheRibbon() { return dynamic_cast<Ribbon*>(mBuilder.FindComponent("Strip")); }
    LiveClock* TheClock() { return dynamic_cast<LiveClock*>(mBuilder.FindComponent("Clock")); }
    // Takes the record and leaves it empty, so each call returns just what was written since the
    // last one.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        calls.swap(generator.mCalls);
        return calls;
    }

    // Declaration order matters: the builder is given the root and the generator, and the
    // resources scope needs the folder, so each is declared after what it uses and destroyed
    // before it.
    MemoryGenerator generator;
    UI::ViewComp mRoot;
    MemoryBuilder mBuilder{&mRoot, generator};
    std::string mFolder = GraphicsTest::ScratchFolder();
    GraphicsTest::ScopedResourcesFolder mResources{mFolder};
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

// A 201-pixel strip: its span is 200 pixels.
const char* const kRibbon = R"(<ribbon title="Strip" x="10" y="10" w="201" h="20" param="1" image="marker.png"/>)";
const char* const kClock = R"(<liveclock title="Clock" x="230" y="10" w="60" h="60" param="2" bg-color="FF303848"
    fg-color="FF60C0FF"/>)";
} // namespace

TEST_F(Misc, TheRibbonMovesByTheSlideFromThePressAndSpringsBackInOneGesture)
{
    ASSERT_TRUE(Build(kRibbon)) << mBuilder.GetLastError();
    Show();
    Ribbon* ribbon = TheRibbon();
    ASSERT_NE(ribbon, nullptr);
    EXPECT_FALSE(Inside(*ribbon).IsMarkerShown()) << "no marker before a touch";
    // Throws away whatever was recorded so far, so that the first call checked below comes from
    // the stroke.
    Calls();
    // From the centre to the right edge: 0.5 + 100 / 400, then back to rest.
    Stroke(*ribbon, {100, 150, 200});
    const std::vector<std::string> calls = Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), "begin 1");
    EXPECT_EQ(calls.back(), "end 1");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin 1"), 1);
    // Looks for the peak anywhere in the record, since the release writes the rest value after it.
    const auto maxValue = std::find(calls.begin(), calls.end(), ValueCall(kBend, 0.75f));
    EXPECT_NE(maxValue, calls.end()) << testing::PrintToString(calls);
    EXPECT_EQ(generator.mParams[kBend].mValue, 0.5f) << "exactly at rest after the release";
    EXPECT_TRUE(Inside(*ribbon).IsMarkerShown()) << "the marker stays at the press point";
    // The press at 100 is half of the 200-pixel span, so half of the 20-pixel marker is taken off:
    // 90.
    EXPECT_EQ(ribbon->MarkerLeft(), static_cast<int>(100 - 20 * 100 / 200.0));
    EXPECT_TRUE(Inside(*ribbon).IsHideTimerRunning());
    // Runs the callback directly; with the value back at rest it hides the marker and forgets the
    // press point.
    Inside(*ribbon).FireHideTimer();
    EXPECT_FALSE(Inside(*ribbon).IsMarkerShown());
    EXPECT_EQ(Inside(*ribbon).GetPressX(), -1);
}

// Checks both sides of each snapping limit, first by the stored press point and then by the value
// that a drag to x = 0 gives.
TEST_F(Misc, PressesNearTheEdgesSnapToThem)
{
    ASSERT_TRUE(Build(kRibbon)) << mBuilder.GetLastError();
    Show();
    Ribbon* ribbon = TheRibbon();
    ASSERT_NE(ribbon, nullptr);
    struct Case
    {
        int press;
        int snapped;
        float dragToZero; // the value with the finger then at x = 0
    };
    // 2 % of 201 pixels is 4.02.
    const Case cases[] = {{4, 0, 0.5f}, {5, 5, 0.4875f}, {196, 196, 0.01f}, {197, 201, 0.0f}};
    for (const Case& c : cases)
    {
        // A press and release without a drag. The press point can still be read afterwards because
        // the hide timer's callback is what resets it.
        Stroke(*ribbon, {c.press});
        EXPECT_EQ(Inside(*ribbon).GetPressX(), c.snapped) << c.press;
        Calls();
        Stroke(*ribbon, {c.press, 0});
        const std::vector<std::string> calls = Calls();
        const std::string expected = ValueCall(kBend, c.dragToZero);
        EXPECT_NE(std::find(calls.begin(), calls.end(), expected), calls.end())
            << c.press << " " << testing::PrintToString(calls);
    }
}

TEST_F(Misc, TheMarkerFollowsTheHostAndHidesASecondAfterRest)
{
    ASSERT_TRUE(Build(kRibbon)) << mBuilder.GetLastError();
    Ribbon* ribbon = TheRibbon();
    ASSERT_NE(ribbon, nullptr);
    generator.HostSets(kBend, 1.0f);
    EXPECT_TRUE(Inside(*ribbon).IsMarkerShown());
    EXPECT_FALSE(Inside(*ribbon).IsHideTimerRunning());
    EXPECT_EQ(ribbon->MarkerLeft(), 200 - 20) << "the far end, less the marker";
    struct Case
    {
        float value;
        bool hides;
    };
    // The two values lie on either side of the 0.0001 tolerance around 0.5.
    for (const Case& c : {Case{0.50005f, true}, Case{0.5002f, false}})
    {
        // Moves the parameter away from rest first, so each case begins with a visible marker and
        // no timer running.
        generator.HostSets(kBend, 0.9f);
        generator.HostSets(kBend, c.value);
        EXPECT_EQ(Inside(*ribbon).IsHideTimerRunning(), c.hides) << c.value;
        // The callback is run just when the widget itself started the timer; otherwise the marker
        // has to remain visible.
        if (Inside(*ribbon).IsHideTimerRunning())
            Inside(*ribbon).FireHideTimer();
        EXPECT_EQ(Inside(*ribbon).IsMarkerShown(), !c.hides) << c.value;
    }
}

TEST_F(Misc, TheClockTrailStaysContinuousAcrossTwelve)
{
    ASSERT_TRUE(Build(kClock)) << mBuilder.GetLastError();
    LiveClock* clock = TheClock();
    ASSERT_NE(clock, nullptr);
    struct Case
    {
        float from;
        float to;
        float older; // the previous angle after the step, in turns
    };
    // Any decrease is a wrap past 12 o'clock.
    const Case cases[] = {{0.9f, 0.1f, -0.1f}, {0.5f, 0.4f, -0.5f}, {0.2f, 0.6f, 0.2f}};
    for (const Case& c : cases)
    {
        generator.HostSets(kPhase, c.from);
        generator.HostSets(kPhase, c.to);
        // Stops here if the history is too short, as the next lines index its first two entries.
        ASSERT_GE(Inside(*clock).GetHistory().size(), 2u);
        EXPECT_NEAR(Inside(*clock).GetHistory()[0], c.to * kTurn, 1e-4f) << c.from;
        EXPECT_NEAR(Inside(*clock).GetHistory()[1], c.older * kTurn, 1e-4f) << c.from;
    }
    // Twenty updates overfill the 16 entries, and the step from 0.9 to 0 at i = 10 puts a wrap
    // inside the part that is kept.
    for (int i = 0; i < 20; ++i)
        generator.HostSets(kPhase, static_cast<float>(i % 10) / 10.0f);
    EXPECT_EQ(Inside(*clock).GetHistory().size(), LiveClock::kHistory);
    // Strict order over the whole history shows that a wrap shifts all the older angles, not just
    // the previous one.
    for (std::size_t i = 1; i < Inside(*clock).GetHistory().size(); ++i)
        EXPECT_LT(Inside(*clock).GetHistory()[i], Inside(*clock).GetHistory()[i - 1])
            << "older angles lie behind " << i;
}

TEST_F(Misc, BadAttributesAreClearErrors)
{
    struct Case
    {
        std::string xml;
        std::string error;
    };
    const Case cases[] = {
        {R"(<ribbon title="A" x="0" y="0" w="100" h="20" param="1"/>)", "Attribute (image) required not defined"},
        {R"(<ribbon title="B" x="0" y="0" w="100" h="20" param="1" image="gone.png"/>)",
         "Can't find image gone.png for ribbon B"},
    };
    for (const Case& c : cases)
    {
        const std::string error = BuildError(c.xml);
        // Searches for the text instead of comparing it whole, so the builder may add its own
        // words around the message.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(Misc, ThePictureOfTheFamily)
{
    // A ribbon bent by the host, a clock untouched, one with a single value and one with its trail.
    generator.mParams[3] = MakeParam("Phase 2", 0.0f, 0.0f);
    generator.mParams[4] = MakeParam("Phase 3", 0.0f, 0.0f);
    ASSERT_TRUE(Build(std::string(kRibbon) + kClock +
                      R"(<liveclock title="Clock2" x="10" y="50" w="60" h="60" param="3" bg-color="FF303848"
                         fg-color="FF60C0FF"/><liveclock title="Untouched" x="90" y="50" w="60" h="60" param="4"
                         bg-color="FF303848" fg-color="FF60C0FF"/>)"))
        << mBuilder.GetLastError();
    // Well away from rest, so the marker is visible in the picture and no hide timer is started by
    // this value.
    generator.HostSets(kBend, 0.8f);
    // Wraps between 0.9 and 0.05, so the trail crosses 12 o'clock: 0.7, 0.8 and 0.9 end up at
    // -0.3, -0.2 and -0.1 turns.
    for (float v : {0.7f, 0.8f, 0.9f, 0.05f, 0.15f, 0.25f})
        generator.HostSets(kPhase, v);
    // One value gives a hand without a wedge; 0.375 of a turn is 135 degrees, towards the lower
    // right.
    generator.HostSets(3, 0.375f);
    mRoot.setSize(300, 120);
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mRoot), "misc"));
}
