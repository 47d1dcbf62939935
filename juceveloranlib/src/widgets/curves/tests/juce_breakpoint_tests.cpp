// The breakpoint curve and the velocity curve built from GUI XML over the
// in-memory instrument and driven with synthesised mouse events: points kept
// in order and pinned, added by a click and removed by a right click, gaps
// cut at scale, the curve written on a 128-value grid in one gesture per
// action, played velocities fading, and the configuration errors.

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/curves/BasicCurveEditor.h"
#include "juceveloranlib/src/widgets/curves/CurvesFactory.h"
#include "juceveloranlib/src/widgets/curves/VelocityCurveEditor.h"
#include "juceveloranlib/src/widgets/curves/tests/Inside.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace ViewsTest;
using JVL::BasicCurveEditor;
using JVL::VelocityCurveEditor;
using Veloran::Inside;

namespace
{
// The ids must run without a gap, because Params() numbers its entries upwards from kFirstHit: 128
// hits on 31000 to 31127, the count on 31128, then the x, y pairs from 31129.
constexpr std::uint32_t kFirstHit = 31000;
constexpr std::uint32_t kCount = 31128;
constexpr std::uint32_t kFirstPair = 31129;
constexpr int kPairs = 8;

// Holds the whole setup without deriving from testing::Test, so that a test can also create a
// fresh one inside a loop, with its own window, builder and parameter values.
struct Rig
{
    Rig()
    {
        mBuilder.AddWidgetFactoryRows(JVL::GetCurvesFactoryRows());
        for (std::uint32_t i = 0; i < 128; ++i)
            generator.mParams[kFirstHit + i] = MakeParam("Velocity " + std::to_string(i), 0.0f, 0.0f);
        // The count is a stepped parameter with kPairs + 1 = 9 items, 0 to 8 points. Its value is
        // the count divided by 8, so 3 / 8 stands for three points.
        generator.mParams[kCount] = MakeParam("Points", 3.0f / kPairs, 0.0f, kPairs + 1);
        // Three points as x, y pairs: (0, 0.1), (0.5, 0.7) and (1, 0.9). The remaining five pairs
        // stay at 0 and are not shown while the count is three.
        const float xy[6] = {0.0f, 0.1f, 0.5f, 0.7f, 1.0f, 0.9f};
        for (std::uint32_t i = 0; i < 2 * kPairs; ++i)
            generator.mParams[kFirstPair + i] = MakeParam("Curve " + std::to_string(i), i < 6 ? xy[i] : 0.0f, 0.0f);
        mFolder = GraphicsTest::ScratchFolder();
    }
    ~Rig()
    {
        // A destructor body runs before the members are destroyed, so the window leaves the
        // desktop and the children are cleared while the generator and the builder still exist.
        mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
    }
    static std::string Params(int count)
    {
        // The editor gets its parameters by position, so the number asked for decides what is
        // covered: 129 ends at the count, and 129 + 2 * kPairs = 145 takes in the eight pairs.
        std::string params;
        for (int i = 0; i < count; ++i)
            params += "<multiple_params param=\"" + std::to_string(kFirstHit + static_cast<std::uint32_t>(i)) + "\"/>";
        return params;
    }
    // Builds one element 200 x 100 in a window; "built" or the builder's error.
    std::string BuildError(const std::string& element, const std::string& attributes, const std::string& children = "",
                           const std::string& title = "Curve")
    {
        const std::string path = mFolder + "breakpoints.xml";
        // The stream is a temporary that dies at the end of this statement. That flushes and
        // closes the file before BuildUI opens it.
        std::ofstream(path, std::ios::binary)
            << R"(<rootnode><components x="0" y="0" w="220" h="120"><)" << element << " title=\"" << title
            << R"(" x="10" y="10" w="200" h="100" fg-color="FFE0A030" )" << attributes << ">" << children << "</"
            << element << "></components></rootnode>";
        // A failed build returns before the window is touched and leaves mEditor as it was, so a
        // test for errors can call this several times on one rig.
        if (!mBuilder.BuildUI(path))
            return mBuilder.GetLastError();
        mEditor = dynamic_cast<BasicCurveEditor*>(mBuilder.FindComponent(title));
        mRoot.setBounds(10, 150, 220, 120);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        // The mouse helpers work through the root window, so wait until it has a native peer and
        // is showing before a test sends events.
        ComponentsTest::Pump(5000, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
        return mEditor != nullptr ? "built" : "not a curve editor";
    }
    VelocityCurveEditor* BuildVelocity(const std::string& attributes = "")
    {
        // EXPECT and not ASSERT, since the fatal form can't be used in a function that returns a
        // value. Callers check the returned pointer for null instead.
        EXPECT_EQ(BuildError("velocitycurveeditor", attributes, Params(129 + 2 * kPairs)), "built");
        return dynamic_cast<VelocityCurveEditor*>(mEditor);
    }
    void Send(juce::Point<int> at, juce::ModifierKeys mods)
    {
        // Events are stamped two seconds apart, well beyond a double-click interval, so that
        // successive presses count as separate clicks.
        mTime += 2000;
        ComponentsTest::SendMouse(mRoot, *mEditor, at, mods, mTime);
    }
    void Drag(juce::Point<int> from, juce::Point<int> to, bool right = false)
    {
        const juce::ModifierKeys down = juce::ModifierKeys().withFlags(right ? juce::ModifierKeys::rightButtonModifier
                                                                             : juce::ModifierKeys::leftButtonModifier);
        // The order is that of a real mouse: hover, press, a move to the halfway point, a move to
        // the end, then release there. With equal ends it is a plain click.
        Send(from, {});
        Send(from, down);
        Send((from + to) / 2, down);
        Send(to, down);
        Send(to, {});
        // The current modifiers are a static member of JUCE. Clearing them keeps a simulated
        // button from appearing held in the next gesture or test.
        juce::ModifierKeys::currentModifiers = {};
    }
    void Click(juce::Point<int> at, bool right = false) { Drag(at, at, right); }
    juce::Point<int> Centre(int index) const { return mEditor->GetPoint(index).GetCentre(); }
    // A pixel of the point inside the editor: an end point's centre lies on its edge.
    juce::Point<int> Grab(int index) const
    {
        const juce::Point<int> c = Centre(index);
        // In a 200 x 100 editor the first point's centre (0, 100) becomes (3, 97), a position that
        // the editor does contain.
        return {std::clamp(c.x, 3, mEditor->getWidth() - 3), std::clamp(c.y, 3, mEditor->getHeight() - 3)};
    }
    std::vector<juce::Point<int>> Centres() const
    {
        std::vector<juce::Point<int>> centres;
        for (int i = 0; i < mEditor->GetPointCount(); ++i)
            centres.push_back(Centre(i));
        return centres;
    }
    long Count(const std::string& call) const
    {
        return std::count(generator.mCalls.begin(), generator.mCalls.end(), call);
    }
    float Value(std::uint32_t id) { return generator.mParams[id].mValue; }

    MemoryGenerator generator;
    UI::ViewComp mRoot;
    // Declared after the generator and the root because its initialiser uses both, and members are
    // initialised in declaration order.
    MemoryBuilder mBuilder{&mRoot, generator};
    std::string mFolder;
    BasicCurveEditor* mEditor = nullptr;
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

struct Breakpoints : testing::Test, Rig
{};
} // namespace

TEST_F(Breakpoints, AClickAddsAPointThatFollowsTheDragAndARightClickRemovesIt)
{
    ASSERT_EQ(BuildError("basiccurveeditor", ""), "built");
    ASSERT_EQ(Centres(), (std::vector<juce::Point<int>>{{0, 100}, {200, 0}}));
    Drag({60, 60}, {80, 40});
    ASSERT_EQ(mEditor->GetPointCount(), 3);
    EXPECT_EQ(Centre(1), juce::Point<int>(80, 40)) << "the new point follows the drag";
    Click({150, 80});
    ASSERT_EQ(mEditor->GetPointCount(), 4);
    EXPECT_EQ(Centre(2), juce::Point<int>(150, 80)) << "points stay in x order";
    // The inner points are now (80, 40) at index 1 and (150, 80) at index 2. Removing index 1
    // moves the others down by one.
    Click(Centre(1), true);
    EXPECT_EQ(Centres(), (std::vector<juce::Point<int>>{{0, 100}, {150, 80}, {200, 0}}));
    // The ends are never removed.
    Click(Grab(0), true);
    // Three points are left, so index 2 is the right end.
    Click(Grab(2), true);
    EXPECT_EQ(mEditor->GetPointCount(), 3);
}

TEST_F(Breakpoints, AnInnerPointStopsAtItsNeighboursAndTheEndsCanBePinned)
{
    struct Case
    {
        const char* attributes;
        juce::Point<int> firstTo;
        juce::Point<int> expectedFirst;
        const char* what;
    };
    const Case cases[] = {
        {"", {50, 50}, {50, 50}, "a free first point moves"},
        {R"(firstxaxisfixed="1")", {50, 50}, {0, 50}, "pinned: it stays on the left edge"},
        {R"(firstxaxisfixed="true")", {50, 50}, {50, 50}, "\"true\" reads as off"},
        {"", {190, 50}, {120, 50}, "a first point stops at the second one"},
    };
    for (const Case& c : cases)
    {
        // A new rig per case, so that neither the added point nor the moved end carries over to
        // the next attribute string.
        Rig rig;
        ASSERT_EQ(rig.BuildError("basiccurveeditor", c.attributes), "built") << c.what;
        // This second point is the neighbour that the last case runs into: the first point is sent
        // to x = 190 and stops at 120.
        rig.Click({120, 30});
        // Grabbed 3 pixels inside the bottom left corner: the centre moves by the drag.
        rig.Drag(rig.Grab(0), c.firstTo + juce::Point<int>(3, -3));
        EXPECT_EQ(rig.Centre(0), c.expectedFirst) << c.what;
    }
    ASSERT_EQ(BuildError("basiccurveeditor", ""), "built");
    Click({120, 30});
    // The inner point dragged past the last stops at its centre x; the order stays.
    Drag(Centre(1), {260, 20});
    // The press is on the centre (120, 30), so the move of (140, -10) would put the point at (260,
    // 20). Its y is taken, while its x is held to the neighbour's 200.
    EXPECT_EQ(Centre(1), juce::Point<int>(200, 20)) << "the inner point stops at the last one";
    EXPECT_EQ(Centre(2), juce::Point<int>(200, 0));
}

// The curve and its fill take the "fg-color" as it is, even fully transparent.
TEST_F(Breakpoints, ATransparentCurveColourDrawsNothing)
{
    ASSERT_EQ(BuildError("basiccurveeditor", ""), "built");
    // The points are child components and would paint into the snapshot. Hiding them leaves the
    // curve and its fill as the things measured.
    for (int i = 0; i < mEditor->GetPointCount(); ++i)
        mEditor->GetPoint(i).setVisible(false);
    mEditor->mForegroundColour = juce::Colours::transparentBlack;
    const juce::Image image = mEditor->createComponentSnapshot(mEditor->getLocalBounds());
    int painted = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            painted += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_EQ(painted, 0);
}

TEST_F(Breakpoints, TheBasicEditorTakesThirtyTwoPoints)
{
    ASSERT_EQ(BuildError("basiccurveeditor", ""), "built");
    // The check below asks for 32 or more, so it holds whether or not the end points count towards
    // the limit. What matters is that a further click changes nothing.
    for (int i = 0; i < 32; ++i)
        mEditor->AddPoint(static_cast<float>(5 + i * 5), 50.0f);
    ASSERT_GE(mEditor->GetPointCount(), 32);
    const int count = mEditor->GetPointCount();
    Click({100, 10});
    EXPECT_EQ(mEditor->GetPointCount(), count);
}

TEST_F(Breakpoints, GapsAreCutAtTheEditorsScale)
{
    ASSERT_EQ(BuildError("basiccurveeditor", R"(gap-size="10")"), "built");
    // Built at height 100, shown at 200: each end of a segment loses 20 pixels.
    mEditor->setSize(200, 200);
    const juce::Path& curve = Inside(*mEditor).GetCurvePath();
    // The first element gives the start of the drawn segment and the second its end, each in x1
    // and y1. Both are read after the resize, so they belong to the new size.
    juce::Path::Iterator it(curve);
    ASSERT_TRUE(it.next());
    const juce::Point<float> from(it.x1, it.y1);
    ASSERT_TRUE(it.next());
    const juce::Point<float> to(it.x1, it.y1);
    // The gap scales by 200 / 100, so 10 becomes 20 pixels at either end and the segment is 40
    // shorter than the distance between the centres. The tolerances leave room for centres rounded
    // to whole pixels.
    const float length = Centre(0).toFloat().getDistanceFrom(Centre(1).toFloat());
    EXPECT_NEAR(from.getDistanceFrom(Centre(0).toFloat()), 20.0f, 1.5f);
    EXPECT_NEAR(to.getDistanceFrom(Centre(1).toFloat()), 20.0f, 1.5f);
    EXPECT_NEAR(from.getDistanceFrom(to), length - 40.0f, 2.0f);
}

TEST_F(Breakpoints, TheVelocityCurveShowsItsParametersAndWritesThemInOneGesture)
{
    VelocityCurveEditor* editor = BuildVelocity();
    ASSERT_NE(editor, nullptr);
    // The base class is named explicitly because the accessor deduced for a VelocityCurveEditor
    // has no GetMaxPoints().
    EXPECT_EQ(Inside<JVL::BasicCurveEditor>(*editor).GetMaxPoints(), kPairs);
    // Values map to pixels with y turned over: (0.5, 0.7) in 200 x 100 lies at x = 100 and y = 100
    // - 70 = 30.
    EXPECT_EQ(Centres(), (std::vector<juce::Point<int>>{{0, 90}, {100, 30}, {200, 10}}));
    generator.mCalls.clear();
    Drag(Centre(1), {113, 45});
    EXPECT_EQ(Count("begin " + std::to_string(kCount)), 1);
    EXPECT_EQ(Count("end " + std::to_string(kCount)), 1);
    // The middle point is pair 1, so its x sits at offset 2 and its y at offset 3 from kFirstPair.
    EXPECT_EQ(Count("begin " + std::to_string(kFirstPair + 2)), 1);
    EXPECT_EQ(Count("end " + std::to_string(kFirstPair + 3)), 1);
    // Positions take one of 128 values per axis: 113 / 200 and 55 / 100 on that grid.
    EXPECT_FLOAT_EQ(Value(kFirstPair + 2), std::round(0.565f * 127.0f) / 127.0f);
    // 0.55 * 127 = 69.85 rounds to 70, so the value written is 70 / 127, about 0.551. In the same
    // way x goes from 71.755 to 72 steps.
    EXPECT_FLOAT_EQ(Value(kFirstPair + 3), std::round(0.55f * 127.0f) / 127.0f);
    // A click adds a point, a right click removes it: each one gesture on the count.
    generator.mCalls.clear();
    // x = 150 falls between the dragged point at 113 and the end at 200, so the new point takes
    // index 2, which the right click then removes.
    Click({150, 50});
    EXPECT_FLOAT_EQ(Value(kCount), 4.0f / kPairs);
    Click(Centre(2), true);
    EXPECT_FLOAT_EQ(Value(kCount), 3.0f / kPairs);
    EXPECT_EQ(Count("begin " + std::to_string(kCount)), 2);
    EXPECT_EQ(Count("end " + std::to_string(kCount)), 2);
    // The host moves the middle point and asks for four points.
    generator.HostSets(kFirstPair + 2, 0.25f);
    EXPECT_EQ(Centre(1).x, 50);
    generator.HostSets(kFirstPair + 6, 1.0f);
    generator.HostSets(kFirstPair + 7, 1.0f);
    // The fourth pair was set to (1, 1) first, so the point already has its place when the count
    // brings it in.
    generator.HostSets(kCount, 4.0f / kPairs);
    EXPECT_EQ(editor->GetPointCount(), 4);
    // More points than pairs is held to the pairs.
    generator.mParams[kCount].mItems = 33;
    // With 33 items a value of 1 means 32 points, four times the pairs there are, and the editor
    // stops at 8.
    generator.HostSets(kCount, 1.0f);
    EXPECT_EQ(editor->GetPointCount(), kPairs);
}

TEST_F(Breakpoints, PlayedVelocitiesLightColumnsThatFade)
{
    VelocityCurveEditor* editor = BuildVelocity();
    ASSERT_NE(editor, nullptr);
    generator.HostSets(kFirstHit + 5, 0.0f);
    EXPECT_EQ(Inside(*editor).GetHit(5), 0) << "a report of 0 lights nothing";
    EXPECT_FALSE(Inside(*editor).IsFading());
    generator.HostSets(kFirstHit + 7, 1.0f);
    EXPECT_EQ(Inside(*editor).GetHit(7), VelocityCurveEditor::kFreshHit);
    EXPECT_TRUE(Inside(*editor).IsFading());
    // Hidden and shown again, a lit column still fades: it never stays lit.
    editor->setVisible(false);
    editor->setVisible(true);
    EXPECT_TRUE(Inside(*editor).IsFading());
    // Calling the step directly avoids waiting for the timer. A step takes one off a lit column,
    // so kFreshHit - 1 steps leave exactly 1.
    for (int step = 0; step < VelocityCurveEditor::kFreshHit - 1; ++step)
        editor->StepHits();
    EXPECT_EQ(Inside(*editor).GetHit(7), 1);
    editor->StepHits();
    EXPECT_EQ(Inside(*editor).GetHit(7), 0);
    EXPECT_FALSE(Inside(*editor).IsFading()) << "the timer stops once every column is dark";
}

TEST_F(Breakpoints, BadParameterListsNameTheEditor)
{
    struct Case
    {
        int params;
        const char* error;
    };
    // 129 is the 128 hits plus the count. 129 + 3 leaves three curve values, an odd number that
    // can't be split into x, y pairs, while 100 does not even reach the count.
    const Case cases[] = {
        {129 + 3, "Velocity curve editor - Wrong number of curve parameters"},
        {100, "Curve: Velocity curve editor needs 129 parameters or more, not 100"},
    };
    for (const Case& c : cases)
        EXPECT_NE(BuildError("velocitycurveeditor", "", Params(c.params)).find(c.error), std::string::npos) << c.params;
}
