// The envelope editors built from GUI XML by the real builder over the
// in-memory instrument, driven by synthesised mouse events in a window: point
// drags as one gesture and one undo step, points that never cross or leave the
// area, additions and removals, loop pins, bends, the ADSR points, bad
// attributes, and the picture of the family.

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"
#include "juceveloranlib/src/actions/ActionFactory.h"
#include "juceveloranlib/src/actions/MouseBoundsScroll.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgetbases/tests/Inside.h"
#include "juceveloranlib/src/widgets/envelopes/ADSREnvelope.h"
#include "juceveloranlib/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"
#include "juceveloranlib/src/widgets/envelopes/EnvelopeFactory.h"
#include "juceveloranlib/src/widgets/envelopes/LoopableMultipointEnvelopEditor.h"
#include "juceveloranlib/src/widgets/envelopes/tests/EnvelopeTestSupport.h"
#include "juceveloranlib/src/widgets/envelopes/tests/Inside.h"
#include "juceveloranlib/src/widgets/visualisers/TimeRuler.h"
#include "juceveloranlib/src/widgets/visualisers/VisualisersFactory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

using namespace ViewsTest;
using EnvelopeTest::Presets;
using JVL::ADSREnvelope;
using JVL::BasicMultiPointEnvelopEditor;
using JVL::LoopableMultipointEnvelopEditor;
using Veloran::Inside;

namespace
{
// Parameter ids of the test instrument: four points (x, y), three tensions,
// the count, then the loop's.
constexpr std::uint32_t kX0 = 10;
// Points alternate x and y: X(0) is 10, Y(0) is 11, X(3) is 16 and Y(3) is 17, which stays clear
// of the tensions from 20 on.
std::uint32_t X(int i)
{
    return kX0 + 2 * static_cast<std::uint32_t>(i);
}
std::uint32_t Y(int i)
{
    return kX0 + 2 * static_cast<std::uint32_t>(i) + 1;
}
std::uint32_t T(int j)
{
    // Four points have three segments, so the tensions take ids 20 to 22.
    return 20 + static_cast<std::uint32_t>(j);
}
// The count is held as a fraction of its four steps, (points - 1) / 3: 1/3 is two points, 2/3
// three and 1 four.
constexpr std::uint32_t kCount = 30;
constexpr std::uint32_t kLoopStart = 31;
constexpr std::uint32_t kLoopEnd = 32;
// At 1 the loop and its pins show; at 0 the editor shows the sustain point in their place.
constexpr std::uint32_t kDisplay = 33;

// Binds the parameters by name, in the order of their ids. The texts have to match the names given
// in the fixture's constructor.
std::string EnvelopeParams(bool loop)
{
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += "<multiple_params param=\"Env X" + std::to_string(i) + "\"/><multiple_params param=\"Env Y" +
                std::to_string(i) + "\"/>";
    for (int j = 0; j < 3; ++j)
        text += "<multiple_params param=\"Env T" + std::to_string(j) + "\"/>";
    text += R"(<multiple_params param="EnvelopLastActivePointIndex"/>)";
    if (loop)
        text += R"(<multiple_params param="Env Loop Start"/><multiple_params param="Env Sustain Point"/>)"
                R"(<multiple_params param="Env Display Sust Point"/>)";
    return text;
}

// Holds the instrument, the presets, the root view and the builder that the tests share. A test
// may change parameters before Build to choose the state the editor loads, or use HostSets
// afterwards to change it as the host would.
struct Envelopes : testing::Test
{
    Envelopes()
    {
        mBuilder.AddWidgetFactoryRows(JVL::GetEnvelopeFactoryRows());
        // Three points: (0, 0), (0.4, 1), (1, 0.25); the fourth is spare.
        const float xs[4] = {0.0f, 0.4f, 1.0f, 1.0f};
        const float ys[4] = {0.0f, 1.0f, 0.25f, 0.0f};
        for (int i = 0; i < 4; ++i)
        {
            generator.mParams[X(i)] = MakeParam("Env X" + std::to_string(i), xs[i], 0.0f);
            generator.mParams[Y(i)] = MakeParam("Env Y" + std::to_string(i), ys[i], 0.0f);
        }
        // 0.5 is the middle of the tension range, a bend of 0, so the segments start out straight.
        for (int j = 0; j < 3; ++j)
            generator.mParams[T(j)] = MakeParam("Env T" + std::to_string(j), 0.5f, 0.5f);
        generator.mParams[kCount] = MakeParam("EnvelopLastActivePointIndex", 2.0f / 3.0f, 0.0f, 4);
        generator.mParams[kLoopStart] = MakeParam("Env Loop Start", 0.0f, 0.0f, 4);
        // Point indexes use the same scale as the count: 1/3 is point 1, so the loop runs from
        // point 0 to point 1.
        generator.mParams[kLoopEnd] = MakeParam("Env Sustain Point", 1.0f / 3.0f, 0.0f, 4);
        generator.mParams[kDisplay] = MakeParam("Env Display Sust Point", 1.0f, 0.0f, 2);
        mFolder = GraphicsTest::ScratchFolder();
    }
    // Clears the widgets while the builder, the presets and the generator still exist. Left to the
    // order of the members, the builder would go before the root and its children.
    ~Envelopes() override { mRoot.ClearSmartChildren(); }
    bool Build(const std::string& components)
    {
        const std::string path = mFolder + "envelopes.xml";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before BuildUI opens it. Each call overwrites the file of the one before.
        std::ofstream(path, std::ios::binary)
            << "<rootnode><components x=\"0\" y=\"0\" w=\"420\" h=\"220\">" << components << "</components></rootnode>";
        return mBuilder.BuildUI(path);
    }
    std::string BuildError(const std::string& components)
    {
        // A build that succeeds gives a text that holds none of the expected errors, so the
        // caller's search fails and shows it.
        if (Build(components))
            return "built";
        return mBuilder.GetLastError();
    }
    template <class Kind>
    Kind* Find(const std::string& name)
    {
        // A null result is recorded here but does not stop the test, since gtest's ASSERT macros
        // do not work in a function that returns a value. That is why the callers assert on the
        // pointer again.
        auto* found = dynamic_cast<Kind*>(mBuilder.FindComponent(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void Send(juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods, int clicks = 1)
    {
        // Presses far apart in time are never a double click.
        mTime += clicks > 1 ? 50 : 2000;
        ComponentsTest::SendMouse(mRoot, target, at, mods, mTime);
    }
    void Show()
    {
        // The root gets a real window, and the wait lasts until it has its peer and shows, so that
        // mouse events find a place to arrive.
        mRoot.setBounds(10, 150, 420, 220);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        Pump(50, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
    }
    // A press at from, two moves and a release at to, in the target's coordinates.
    void Drag(juce::Component& target, juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys extra = {},
              juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
    {
        // Positions are taken where the target is at the press: the editor moves what is dragged.
        const juce::ModifierKeys down = extra.withFlags(button);
        const juce::Point<int> a = mRoot.getLocalPoint(&target, from);
        const juce::Point<int> b = mRoot.getLocalPoint(&target, to);
        // A move without a button comes first, so that the pointer is already over the target when
        // the press arrives.
        Send(mRoot, a, extra);
        Send(mRoot, a, down);
        // Going by way of the middle gives at least two drag events, which shows up an editor that
        // would open a gesture for each move.
        Send(mRoot, (a + b) / 2, down);
        Send(mRoot, b, down);
        Send(mRoot, b, extra);
        // The current modifiers are global to JUCE; a button left set here would still count as
        // held in the next drag or test.
        juce::ModifierKeys::currentModifiers = {};
    }
    void DoubleClick(juce::Component& target, juce::Point<int> at)
    {
        // The second press comes 100 ms after the first: the release and the press each move the
        // clock by 50 ms.
        const juce::ModifierKeys down = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
        Send(target, at, {});
        Send(target, at, down);
        Send(target, at, {}, 2);
        Send(target, at, down, 2);
        Send(target, at, {}, 2);
        juce::ModifierKeys::currentModifiers = {};
    }
    float Value(std::uint32_t id) { return generator.mParams[id].mValue; }
    std::vector<std::string> Calls()
    {
        // The swap empties the log, so each call returns what happened since the last one. Tests
        // call it with the result unused to drop what building the editor logged.
        std::vector<std::string> calls;
        calls.swap(generator.mCalls);
        return calls;
    }
    static int Count(const std::vector<std::string>& calls, const std::string& prefix)
    {
        // Matches the start of the text, so a search for id 12 would also count id 120. The ids
        // used here have two digits.
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    // Every gesture opened during the calls was closed.
    static void ExpectBalancedGestures(const std::vector<std::string>& calls)
    {
        EXPECT_EQ(Count(calls, "begin "), Count(calls, "end ")) << testing::PrintToString(calls);
    }

    // The order matters: the presets take the generator, and the builder takes the root, the
    // generator and the presets, so each is built after what it refers to and destroyed before it.
    MemoryGenerator generator;
    Presets mPresets{generator};
    UI::ViewComp mRoot;
    MemoryBuilder mBuilder{&mRoot, generator, &mPresets, MemoryBuilder::kByName};
    std::string mFolder;
    // The tests' own clock, moved on by Send. Double clicks and separate presses can be told apart
    // without any real waiting.
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

// 400 by 200 pixels at (10, 10). A widgets-scale of 0.5 gives 32-pixel points, and max-points
// matches the four points that are bound.
const std::string kEditor = R"(<multisegment title="Env" x="10" y="10" w="400" h="200" segment-color="FF40C0FF"
    max-points="4" widgets-scale="0.5" draw-glow="0" border-color="FF808080">)" +
                            EnvelopeParams(false) + "</multisegment>";

// Pixel centres of the test envelope at 400 x 200 with 32-pixel points: y = 16 + (1 - level) * 168.
juce::Point<int> CentreOf(const JVL::IMultiPointEnvelopeEditor& editor, int i)
{
    return editor.GetPoint(i)->GetCentre();
}
} // namespace

TEST_F(Envelopes, TheEditorShowsTheModelsPoints)
{
    ASSERT_TRUE(Build(kEditor)) << mBuilder.GetLastError();
    auto* env = Find<BasicMultiPointEnvelopEditor>("Env");
    ASSERT_NE(env, nullptr);
    ASSERT_EQ(env->GetCount(), 3);
    EXPECT_EQ(env->GetPointSizePixels(), 32);
    // Level 0 gives 16 + 168 = 184, level 1 gives 16 and level 0.25 gives 16 + 0.75 * 168 = 142; x
    // 0.4 of 400 is 160.
    EXPECT_EQ(CentreOf(*env, 0), juce::Point<int>(0, 184));
    EXPECT_EQ(CentreOf(*env, 1), juce::Point<int>(160, 16));
    EXPECT_EQ(CentreOf(*env, 2), juce::Point<int>(400, 142));
    // A host change moves its point, and the count follows its parameter.
    generator.HostSets(Y(1), 0.5f);
    EXPECT_EQ(CentreOf(*env, 1), juce::Point<int>(160, 100));
    // The fourth point, held spare until now, comes into play at 1.0, and 1/3 then leaves two
    // points.
    generator.HostSets(kCount, 1.0f);
    EXPECT_EQ(env->GetCount(), 4);
    generator.HostSets(kCount, 1.0f / 3.0f);
    EXPECT_EQ(env->GetCount(), 2);
    EXPECT_EQ(CentreOf(*env, 1).x, 400) << "the last point stays";
}

TEST_F(Envelopes, ADragWritesThePointInOneGestureAndOneUndoStepRestoresIt)
{
    ASSERT_TRUE(Build(kEditor)) << mBuilder.GetLastError();
    auto* env = Find<BasicMultiPointEnvelopEditor>("Env");
    ASSERT_NE(env, nullptr);
    Show();
    // Drops the calls that building and showing the editor made, so that the counts below belong
    // to the drag alone.
    Calls();
    JVL::DraggablePoint& point = *env->GetPoint(1);
    // 40 of 400 pixels to the right takes x from 0.4 to 0.5, and 84 of 168 pixels down takes the
    // level from 1 to 0.5.
    Drag(point, {16, 16}, {16 + 40, 16 + 84});
    EXPECT_NEAR(Value(X(1)), 0.5f, 1e-6f);
    EXPECT_NEAR(Value(Y(1)), 0.5f, 1e-6f);
    const std::vector<std::string> calls = Calls();
    // One begin for each parameter although the pointer moved twice: the gesture is opened once
    // and not again at each move.
    EXPECT_EQ(Count(calls, "begin " + std::to_string(X(1))), 1) << testing::PrintToString(calls);
    EXPECT_EQ(Count(calls, "begin " + std::to_string(Y(1))), 1);
    ExpectBalancedGestures(calls);
    ASSERT_EQ(mPresets.mUndo.mSteps.size(), 1u);
    EXPECT_EQ(mPresets.mUndo.mSteps[0].mName, "Env : Editing Envelope");
    EXPECT_FALSE(mPresets.mUndo.mOpen);

    // Undo goes through HostSets, so this also shows that the editor follows a change it did not
    // make itself.
    mPresets.mUndo.Undo();
    EXPECT_FLOAT_EQ(Value(X(1)), 0.4f);
    EXPECT_FLOAT_EQ(Value(Y(1)), 1.0f);
    EXPECT_EQ(CentreOf(*env, 1), juce::Point<int>(160, 16)) << "the view follows the undo";
}

// "Edited X" mirrors the selected point's x when the host moves it, but not
// while the component loads or is busy: it would write into what is loading.
TEST_F(Envelopes, TheEditedXFollowsTheHostOnlyWhileTheComponentIsIdle)
{
    constexpr std::uint32_t kEditedX = 40;
    generator.mParams[kEditedX] = MakeParam("Env Edited X", 0.0f, 0.0f);
    ASSERT_TRUE(
        Build(R"(<multisegment title="Env" x="10" y="10" w="400" h="200" max-points="4" segment-color="FF40C0FF">)" +
              EnvelopeParams(false) + R"(<multiple_params param="Env Edited X"/></multisegment>)"))
        << mBuilder.GetLastError();
    auto* env = Find<BasicMultiPointEnvelopEditor>("Env");
    ASSERT_NE(env, nullptr);
    // The mirrored value belongs to the selected point, so point 1 has to be selected before its x
    // moves.
    env->SelectPoint(1, false);
    struct Case
    {
        bool loading, busy;
        float x, edited;
    };
    // The idle case has to come last: until then nothing may write the edited x, so 0 is the right
    // answer for the first two. Each case also uses an x of its own, so that every HostSets is a
    // real change.
    for (const Case c :
         {Case{false, true, 0.3f, 0.0f}, Case{true, false, 0.35f, 0.0f}, Case{false, false, 0.45f, 0.45f}})
    {
        generator.mLoadingPreset = c.loading;
        generator.mBusy = c.busy;
        generator.HostSets(X(1), c.x);
        EXPECT_FLOAT_EQ(Value(kEditedX), c.edited) << "loading " << c.loading << ", busy " << c.busy;
    }
}

TEST_F(Envelopes, PointsNeverCrossTheirNeighboursNorLeaveTheArea)
{
    ASSERT_TRUE(Build(kEditor)) << mBuilder.GetLastError();
    auto* env = Find<BasicMultiPointEnvelopEditor>("Env");
    ASSERT_NE(env, nullptr);
    Show();
    struct Case
    {
        int point;
        juce::Point<int> by;
        float x;
        float y;
        const char* what;
    };
    // Each case gives the drag in pixels and the values expected after it. Moving point 1 by 300
    // from pixel 160 would end at 460, past the last point at 400, so x stops at 1.0. Raising the
    // last point by 50 adds 50 / 168 to its level, while its x does not move.
    const Case cases[] = {
        {1, {300, 0}, 1.0f, 1.0f, "past the last point: stops on it"},
        {1, {-300, 0}, 0.0f, 1.0f, "past the first point: stops on it"},
        {1, {0, -150}, 0.4f, 1.0f, "above the top"},
        {1, {0, 400}, 0.4f, 0.0f, "below the bottom"},
        {2, {-300, -50}, 1.0f, 0.25f + 50.0f / 168.0f, "the last point is pinned to the right edge"},
        {0, {200, -84}, 0.0f, 0.5f, "the first point is pinned to the left edge"},
    };
    for (const Case& c : cases)
    {
        // Start each case from the model's first state.
        generator.HostSets(X(1), 0.4f);
        // X(0) and X(2) need no reset, as the cases expect both to stay pinned to their edges.
        generator.HostSets(Y(1), 1.0f);
        generator.HostSets(Y(0), 0.0f);
        generator.HostSets(Y(2), 0.25f);
        JVL::DraggablePoint& point = *env->GetPoint(c.point);
        // The last point's right half lies outside the editor, which takes no clicks there.
        const juce::Point<int> press(c.point == 2 ? 8 : 16, 16);
        Drag(point, press, press + c.by);
        EXPECT_NEAR(Value(X(c.point)), c.x, 1e-5f) << c.what;
        EXPECT_NEAR(Value(Y(c.point)), c.y, 1e-5f) << c.what;
        for (int i = 1; i < env->GetCount(); ++i)
        {
            // Equality is allowed, since the first two cases end with point 1 right on top of its
            // neighbour.
            EXPECT_LE(CentreOf(*env, i - 1).x, CentreOf(*env, i).x) << c.what;
            EXPECT_GE(env->GetY(i), 0.0f) << c.what;
            EXPECT_LE(env->GetY(i), 1.0f) << c.what;
        }
    }
}

TEST_F(Envelopes, APressOnTheEmptyAreaAddsAPointInOneStepAndARightClickRemovesIt)
{
    ASSERT_TRUE(Build(kEditor)) << mBuilder.GetLastError();
    auto* env = Find<BasicMultiPointEnvelopEditor>("Env");
    ASSERT_NE(env, nullptr);
    Show();
    Calls();
    // Between points 1 (x 160) and 2 (x 400), then dragged a little.
    Drag(*env, {280, 100}, {300, 100});
    // The press has put a new point at index 2, so the rest of the drag moves that point and not
    // the editor's old one.
    ASSERT_EQ(env->GetCount(), 4);
    EXPECT_NEAR(Value(kCount), 1.0f, 1e-6f);
    // The release at (300, 100) gives 300 / 400 = 0.75 and a level of 1 - (100 - 16) / 168 = 0.5.
    EXPECT_NEAR(Value(X(2)), 0.75f, 1e-6f);
    EXPECT_NEAR(Value(Y(2)), 0.5f, 1e-6f);
    EXPECT_NEAR(Value(X(3)), 1.0f, 1e-6f) << "the old last point moved up one place";
    EXPECT_NEAR(Value(Y(3)), 0.25f, 1e-6f);
    ExpectBalancedGestures(Calls());
    // Adding the point and dragging it on belong to one press, so they have to make a single step,
    // named after the addition.
    ASSERT_EQ(mPresets.mUndo.mSteps.size(), 1u);
    EXPECT_EQ(mPresets.mUndo.mSteps[0].mName, "Env : Adding Point");
    EXPECT_EQ(mPresets.mUndo.mEndsAllowingMerge, 1) << "the step closes letting a change right after join it";

    // At max-points a press adds nothing.
    Drag(*env, {100, 100}, {100, 100});
    // Four points are as many as the editor allows and as many as there are parameters for.
    EXPECT_EQ(env->GetCount(), 4);

    // A right click removes a point on release; the first and the pinned last never go.
    const int steps = static_cast<int>(mPresets.mUndo.mSteps.size());
    Drag(*env->GetPoint(0), {16, 16}, {16, 16}, {}, juce::ModifierKeys::rightButtonModifier);
    Drag(*env->GetPoint(3), {16, 16}, {16, 16}, {}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(env->GetCount(), 4);
    Drag(*env->GetPoint(2), {16, 16}, {16, 16}, {}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(env->GetCount(), 3);
    // Three points again, (3 - 1) / 3, and the last point has moved back from index 3 to index 2.
    EXPECT_NEAR(Value(kCount), 2.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(Value(X(2)), 1.0f, 1e-6f);
    ASSERT_EQ(static_cast<int>(mPresets.mUndo.mSteps.size()), steps + 1);
    EXPECT_EQ(mPresets.mUndo.mSteps.back().mName, "Env : Removing Point");
    // The step restores the count together with the x, level and tension values that the removal
    // had shifted.
    mPresets.mUndo.Undo();
    EXPECT_EQ(env->GetCount(), 4) << "undo brings the point back";
    EXPECT_NEAR(Value(X(2)), 0.75f, 1e-6f);
}

// With values written on release, a right drag that cannot remove its point still writes where it went.
TEST_F(Envelopes, ARefusedRightDragRemovalStillWritesThePointOnRelease)
{
    // Three points with min-points 3 leave none to spare, so the right button cannot remove one;
    // set-value-on-mouse-up holds the values back until the release.
    ASSERT_TRUE(Build(R"(<multisegment title="Env" x="10" y="10" w="400" h="200" segment-color="FF40C0FF"
        max-points="4" min-points="3" widgets-scale="0.5" draw-glow="0" set-value-on-mouse-up="1">)" +
                      EnvelopeParams(false) + "</multisegment>"))
        << mBuilder.GetLastError();
    auto* env = Find<BasicMultiPointEnvelopEditor>("Env");
    ASSERT_NE(env, nullptr);
    Show();
    ASSERT_EQ(env->GetCount(), 3);
    // The drag goes from (160, 16) to (200, 100), which is x 0.5 and level 0.5. Had the refused
    // removal ended the gesture early, the point would have moved on screen with its parameters
    // left at the old values.
    Drag(*env->GetPoint(1), {16, 16}, {16 + 40, 16 + 84}, {}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(env->GetCount(), 3) << "at min-points nothing is removed";
    EXPECT_EQ(CentreOf(*env, 1), juce::Point<int>(200, 100));
    EXPECT_NEAR(Value(X(1)), 0.5f, 1e-6f);
    EXPECT_NEAR(Value(Y(1)), 0.5f, 1e-6f);
}

TEST_F(Envelopes, AVerticalDragOnAHandleBendsItsSegment)
{
    ASSERT_TRUE(Build(kEditor)) << mBuilder.GetLastError();
    auto* env = Find<BasicMultiPointEnvelopEditor>("Env");
    ASSERT_NE(env, nullptr);
    Show();
    auto* handle = env->GetSegment(1);
    ASSERT_NE(handle, nullptr);
    // Segment 1 runs from (160, 16) down to (400, 142): its start lies above its end.
    handle->mLastDragOffset = 0.0f;
    // Called directly, without the mouse, to check the numbers: an offset of 50 pixels gives a
    // bend of e - 1, about 1.72, and the fine mode divides the exponent by ten, which gives about
    // 0.105.
    handle->DragBy(-50, false);
    EXPECT_NEAR(handle->mBend, std::exp(1.0f) - 1.0f, 1e-4f) << "the sign turns when the start lies above";
    // The bend and the last offset carry over from one call to the next, so both are put back to 0
    // before each measurement.
    handle->mBend = 0.0f;
    handle->mLastDragOffset = 0.0f;
    handle->DragBy(-50, true);
    EXPECT_NEAR(handle->mBend, std::exp(0.1f) - 1.0f, 1e-4f) << "ten times finer";
    handle->mBend = 0.0f;
    handle->mLastDragOffset = 0.0f;
    // The offset counts from the press and so grows with each call. Forty steps of 50 pixels would
    // go far past the limit of 10.
    for (int step = 1; step <= 40; ++step)
        handle->DragBy(-50 * step, false);
    EXPECT_FLOAT_EQ(handle->mBend, 10.0f) << "never beyond max-tension";

    // A real drag writes the segment's tension as one gesture and one step.
    generator.HostSets(T(1), 0.5f);
    // Empties the call log and, with the next line, the undo history, so that the checks below see
    // the real drag and nothing before it.
    Calls();
    mPresets.mUndo.Clear();
    // Down by 50 pixels, the other way from the direct calls above, so the bend turns negative and
    // the tension falls below 0.5.
    Drag(*handle, {6, 9}, {6, 59});
    const float written = Value(T(1));
    EXPECT_LT(written, 0.5f);
    // A bend from -10 to 10 is written as 0 to 1: -10 gives 0, a straight segment gives 0.5 and 10
    // gives 1.
    EXPECT_NEAR(written, (10.0f + env->GetSegment(1)->mBend) / 20.0f, 1e-5f);
    ExpectBalancedGestures(Calls());
    EXPECT_EQ(mPresets.mUndo.mSteps.size(), 1u);
    // A double click straightens it.
    DoubleClick(*env->GetSegment(1), {6, 9});
    EXPECT_FLOAT_EQ(Value(T(1)), 0.5f);
}

TEST_F(Envelopes, LoopPinsSnapToPointsAndKeepTheirOrder)
{
    // Set before the build, so the editor loads four points at once, with centres at 0, 160, 280
    // and 400.
    generator.mParams[kCount].mValue = 1.0f;
    generator.mParams[X(2)].mValue = 0.7f;
    generator.mParams[Y(3)].mValue = 0.1f;
    ASSERT_TRUE(Build(R"(<loopablemultisegment title="Loop" x="10" y="10" w="400" h="200" segment-color="FF40C0FF"
        max-points="4" widgets-scale="0.5" draw-glow="0" pin-color="FFFFD040" loop-color="3040C0FF">)" +
                      EnvelopeParams(true) + "</loopablemultisegment>"))
        << mBuilder.GetLastError();
    auto* env = Find<LoopableMultipointEnvelopEditor>("Loop");
    ASSERT_NE(env, nullptr);
    Show();
    ASSERT_EQ(env->GetCount(), 4);
    EXPECT_TRUE(Inside(*env).IsLoopShown());
    EXPECT_EQ(Inside(*env).GetLoopStart(), 0);
    // The sustain parameter holds 1/3, which is index 1 of 0 to 3.
    EXPECT_EQ(Inside(*env).GetLoopEnd(), 1);
    EXPECT_TRUE(Inside(*env).GetPin(0).isVisible());
    // Point centres: 0, 160, 280, 400. The end pin to the nearest point of x 290: point 2.
    LoopableMultipointEnvelopEditor::LooperPin& end = Inside(*env).GetPin(1);
    const int half = end.getWidth() / 2;
    // The distance is worked out so that the pin's right edge ends at x 290, which is 10 pixels
    // from point 2 and 110 from the last point.
    Drag(end, {half, half}, {half + 290 - (Inside(*env).GetPin(1).getX() + end.getWidth()), half});
    EXPECT_EQ(Inside(*env).GetLoopEnd(), 2);
    EXPECT_NEAR(Value(kLoopEnd), 2.0f / 3.0f, 1e-6f);
    // Never on the last point, never left of the start.
    Drag(end, {half, half}, {half + 500, half});
    EXPECT_EQ(Inside(*env).GetLoopEnd(), 2) << "the last point is not a loop end";
    // Far to the left of the start, yet the end stays one point after it, so the loop keeps at
    // least one segment.
    Drag(end, {half, half}, {half - 500, half});
    EXPECT_EQ(Inside(*env).GetLoopEnd(), 1) << "stops at loop start + 1";
    LoopableMultipointEnvelopEditor::LooperPin& start = Inside(*env).GetPin(0);
    // The end is at 1 by now, so the start has no free point to its right and stays at 0.
    Drag(start, {half, half}, {half + 500, half});
    EXPECT_EQ(Inside(*env).GetLoopStart(), 0) << "stops at loop end - 1";
    EXPECT_NEAR(Value(kLoopStart), 0.0f, 1e-6f);

    // A point added before the loop end shifts it.
    Calls();
    generator.HostSets(kCount, 2.0f / 3.0f);
    ASSERT_EQ(env->GetCount(), 3);
    // A press without any movement, between point 0 at x 0 and point 1 at x 160. The new point
    // becomes index 1, and the loop end moves from 1 to 2 to stay on the same point.
    Drag(*env, {60, 100}, {60, 100});
    ASSERT_EQ(env->GetCount(), 4);
    // The index has changed while the point it names has not; the start lies before the new point
    // and keeps its index.
    EXPECT_EQ(Inside(*env).GetLoopEnd(), 2);
    EXPECT_EQ(Inside(*env).GetLoopStart(), 0);
    EXPECT_NEAR(Value(kLoopEnd), 2.0f / 3.0f, 1e-6f);
    ExpectBalancedGestures(Calls());
    // Removing a point before the loop end shifts it back.
    Drag(*env->GetPoint(1), {16, 16}, {16, 16}, {}, juce::ModifierKeys::rightButtonModifier);
    // The shift works in both directions: with point 1 gone, the loop end returns from 2 to 1.
    ASSERT_EQ(env->GetCount(), 3);
    EXPECT_EQ(Inside(*env).GetLoopEnd(), 1);
    EXPECT_EQ(Inside(*env).GetLoopStart(), 0);
    EXPECT_NEAR(Value(kLoopEnd), 1.0f / 3.0f, 1e-6f);

    // In sustain display a double click picks the sustain point; the pins go.
    generator.HostSets(kDisplay, 0.0f);
    // The host's change of the display parameter is enough to hide the loop and its pins, without
    // a rebuild.
    EXPECT_FALSE(Inside(*env).IsLoopShown());
    EXPECT_FALSE(Inside(*env).GetPin(0).isVisible());
    // The sustain point uses the loop end's index and parameter, so both are read back here.
    DoubleClick(*env->GetPoint(1), {16, 16});
    EXPECT_EQ(Inside(*env).GetLoopEnd(), 1);
    EXPECT_NEAR(Value(kLoopEnd), 1.0f / 3.0f, 1e-6f);
    EXPECT_TRUE(Inside(*env->GetPoint(1)).DisplaysImage());
}

TEST_F(Envelopes, PointsTheHostAppendsFollowTheStatusAndARefusedRemovalEnds)
{
    // Starts with two points, so that the later change of the count has to create points 2 and 3
    // while the status is already 1.
    generator.mParams[kCount].mValue = 1.0f / 3.0f;
    ASSERT_TRUE(Build(R"(<loopablemultisegment title="Loop" x="10" y="10" w="400" h="200" segment-color="FF40C0FF"
        max-points="4" widgets-scale="0.5" draw-glow="0" pt-color="00FFFFFF">)" +
                      EnvelopeParams(true) + "</loopablemultisegment>"))
        << mBuilder.GetLastError();
    auto* env = Find<LoopableMultipointEnvelopEditor>("Loop");
    ASSERT_NE(env, nullptr);
    Show();
    ASSERT_EQ(env->GetCount(), 2);
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(env->GetSlot("Status", entry));
    // The slot comes wrapped in a boost::any. The cast has to name its exact type, or it throws.
    const auto status = boost::any_cast<std::function<void(int, int)>>(entry.mValue);
    status(0, 1);
    // From two points to four in one change. Both new points have to take over the hidden state
    // and not appear over the editor in front.
    generator.HostSets(kCount, 1.0f);
    ASSERT_EQ(env->GetCount(), 4);
    for (int i : {2, 3})
        EXPECT_FALSE(env->GetPoint(i)->isVisible()) << "appended point " << i << " in status 1";
    status(0, 3);
    for (int i : {2, 3})
    {
        EXPECT_TRUE(env->GetPoint(i)->isVisible()) << i;
        // The pt-color in the XML is fully transparent, and the colour expected here is the
        // segment colour.
        EXPECT_EQ(env->GetPoint(i)->GetPointColour(), juce::Colour(0xFF40C0FFu)) << "the active colour, point " << i;
    }
    // A listener that keeps every point: lowering the count ends, the points stay where they are.
    struct Keeper : JVL::IMultiPointEnvelopeEditor::EnvelopeListener
    {
        bool CanRemovePoint(int) override { return false; }
    } keeper;
    env->AddEnvelopeListener(&keeper);
    const juce::Point<int> last = env->GetPoint(3)->GetCentre();
    // The host asks for two points and the listener refuses each removal. A loop that went on
    // until the count was right would never end.
    generator.HostSets(kCount, 1.0f / 3.0f);
    EXPECT_EQ(env->GetCount(), 4);
    EXPECT_EQ(env->GetPoint(3)->GetCentre(), last);
}

TEST_F(Envelopes, SnappingPullsPointsOntoTheGridWithinTheMagnetism)
{
    // Id 34 is the next free one after the loop's parameters. The value 1 makes snapping active
    // from the start.
    generator.mParams[34] = MakeParam("Env Snap To Grid", 1.0f, 0.0f, 2);
    ASSERT_TRUE(Build(R"(<multisegment title="Env" x="10" y="10" w="400" h="200" segment-color="FF40C0FF"
        max-points="4" widgets-scale="0.5" draw-glow="0" grid-size="8">)" +
                      EnvelopeParams(false) + R"(<multiple_params param="Env Snap To Grid"/></multisegment>)"))
        << mBuilder.GetLastError();
    auto* env = Find<BasicMultiPointEnvelopEditor>("Env");
    ASSERT_NE(env, nullptr);
    Show();
    EXPECT_TRUE(Inside(*env).IsSnapOn());
    // Grid lines every 50 pixels; magnetism 0.2 of a step (10 pixels).
    struct Case
    {
        int x;
        float expected;
    };
    // 155 and 145 lie 5 pixels from the line at 150, within the 10-pixel reach, so both give 150 /
    // 400 = 0.375. 165 is 15 pixels away and keeps its own x, and 205 is drawn to 200.
    const Case cases[] = {{155, 0.375f}, {145, 0.375f}, {165, 165.0f / 400.0f}, {205, 0.5f}};
    for (const Case& c : cases)
    {
        generator.HostSets(X(1), 0.4f);
        // The point starts at x 160, so the drag's length is the target less 160. The host put it
        // back there just before.
        Drag(*env->GetPoint(1), {16, 16}, {16 + c.x - 160, 16});
        EXPECT_NEAR(Value(X(1)), c.expected, 1e-5f) << c.x;
    }
    // The grid size slot: a third of the range per size.
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(env->GetSlot("SetGridSize", entry));
    const auto grid = boost::any_cast<std::function<void(double, double)>>(entry.mValue);
    // The sizes fall into three bands: 0.2 in the first gives 128 lines, 0.5 in the second 64 and
    // 1.0 in the last 32. A size below 0 counts as the first band.
    const std::pair<double, int> sizes[] = {{0.2, 128}, {0.5, 64}, {1.0, 32}, {-3.0, 128}};
    for (const auto& [size, lines] : sizes)
    {
        grid(size, 0.0);
        EXPECT_EQ(env->GetGridX(), lines) << size;
    }
    // Without the grid size, a bound snapping parameter is an error.
    mRoot.ClearSmartChildren();
    // The snapping parameter is still bound here, and the grid-size attribute is the one thing
    // left out.
    EXPECT_NE(BuildError(R"(<multisegment title="Env" x="10" y="10" w="400" h="200" segment-color="FF40C0FF"
        max-points="4">)" +
                         EnvelopeParams(false) + R"(<multiple_params param="Env Snap To Grid"/></multisegment>)")
                  .find(" : Attribute (grid-size) required not defined("),
              std::string::npos)
        << mBuilder.GetLastError();
}

TEST_F(Envelopes, TheOutlineIsCutToTheAreaBeingPainted)
{
    ASSERT_TRUE(Build(kEditor)) << mBuilder.GetLastError();
    auto* env = Find<BasicMultiPointEnvelopEditor>("Env");
    ASSERT_NE(env, nullptr);
    // This is the editor's own path and not a copy, so it shows any later update.
    const juce::Path& outline = Inside<JVL::IMultiPointEnvelopeEditor>(*env).GetPath();
    // From 5 pixels left of the area to 5 right of it, along the base line.
    EXPECT_EQ(outline.getBounds().getX(), -5.0f);
    EXPECT_EQ(outline.getBounds().getRight(), 405.0f);
    const juce::Path cut = env->ClipPath({100, 0, 100, 200}, outline);
    const juce::Rectangle<float> bounds = cut.getBounds();
    EXPECT_GE(bounds.getX(), -5.0f);
    // The clip ends at 200 and the outline's margin is 5 pixels, so the cut path may reach 205.
    EXPECT_LE(bounds.getRight(), 205.0f) << "nothing beyond the clip but the closing margin";
    // The cut keeps the line's height where it crosses the clip's edges: the peak of point 1 (x 160, y 16).
    EXPECT_EQ(bounds.getY(), 16.0f);
    // An unchanged model leaves the outline as it is.
    const juce::Path before = outline;
    // The copy taken above still holds the old outline, while outline shows what UpdatePath
    // leaves, so comparing the two catches any change.
    env->UpdatePath();
    EXPECT_TRUE(Inside<JVL::IMultiPointEnvelopeEditor>(*env).GetPath() == before);
}

TEST_F(Envelopes, StatusChoosesTheEditedEditorOfAStack)
{
    ASSERT_TRUE(Build(kEditor)) << mBuilder.GetLastError();
    auto* env = Find<BasicMultiPointEnvelopEditor>("Env");
    ASSERT_NE(env, nullptr);
    env->SetStatus(1);
    EXPECT_FALSE(env->GetPoint(1)->isVisible());
    {
        // Set to the opposite of what is expected, so that the check cannot pass on a value that
        // was never filled in.
        bool self = true, children = true;
        env->getInterceptsMouseClicks(self, children);
        EXPECT_FALSE(self);
    }
    // Status 3 makes this the edited editor again: its points come back and it takes the mouse.
    env->SetStatus(3);
    EXPECT_TRUE(env->GetPoint(1)->isVisible());
    {
        bool self = false, children = false;
        env->getInterceptsMouseClicks(self, children);
        EXPECT_TRUE(self);
    }
}

// ---- ADSR --------------------------------------------------------------------------------------------------

namespace
{
// Id 40 also serves another test as its edited x. Each test has a fixture and so a generator of
// its own, and the two do not meet.
constexpr std::uint32_t kAttack = 40;
constexpr std::uint32_t kDecay = 41;
constexpr std::uint32_t kSustain = 42;
constexpr std::uint32_t kRelease = 43;
constexpr std::uint32_t kDelay = 44;
constexpr std::uint32_t kInitialPeak = 45;

// The titles give each parameter its role in the envelope. Delay and initial peak are not bound
// here, and linear-time is off so that the expected positions are plain multiples of the values.
const char* const kAdsr = R"(<adsrenvelope title="Amp" x="10" y="10" w="300" h="150" widgets-scale="0.5"
    fg-color="FFFFA040" draw-glow="0" linear-time="0">
  <multiple_params param="Amp Attack" title="attack"/><multiple_params param="Amp Decay" title="decay"/>
  <multiple_params param="Amp Sustain" title="sustain"/><multiple_params param="Amp Release" title="release"/>
</adsrenvelope>)";
} // namespace

// Adds the ADSR parameters to the instrument of the base fixture. The delay and the initial peak
// exist for every test but take effect only where a test's XML binds them.
struct Adsr : Envelopes
{
    Adsr()
    {
        generator.mParams[kAttack] = MakeParam("Amp Attack", 0.2f, 0.0f);
        generator.mParams[kDecay] = MakeParam("Amp Decay", 0.5f, 0.0f);
        generator.mParams[kSustain] = MakeParam("Amp Sustain", 0.6f, 0.0f);
        generator.mParams[kRelease] = MakeParam("Amp Release", 0.4f, 0.0f);
        generator.mParams[kDelay] = MakeParam("Amp Delay", 0.1f, 0.0f);
        generator.mParams[kInitialPeak] = MakeParam("Amp Initial", 0.3f, 0.0f);
    }
};

TEST_F(Adsr, PointsFollowTheParametersAndADragIsOneStep)
{
    ASSERT_TRUE(Build(kAdsr)) << mBuilder.GetLastError();
    auto* amp = Find<ADSREnvelope>("Amp");
    ASSERT_NE(amp, nullptr);
    Show();
    // Segment length 100 (300 / 3); 32-pixel points; levels span 150 - 16.
    EXPECT_EQ(amp->GetPoint(2).GetCentre().x, 20);
    // Each time adds its share of a 100-pixel segment: attack 0.2 ends at 20, decay 0.5 adds 50 to
    // make 70, and release 0.4 adds 40 to make 110.
    EXPECT_EQ(amp->GetPoint(3).GetCentre().x, 70);
    EXPECT_EQ(amp->GetPoint(4).GetCentre().x, 110);
    // 150 - 0.6 * 134 is 69.6, and the cast cuts it to 69 as the editor's whole pixels do.
    EXPECT_EQ(amp->GetPoint(3).GetCentre().y, static_cast<int>(150.0f - 0.6f * 134.0f));
    EXPECT_FALSE(amp->GetPoint(0).isVisible());
    EXPECT_FALSE(amp->GetPoint(1).isVisible());

    Calls();
    // Point 3 (the sustain) right by 30 and up: decay and sustain move, release follows on screen.
    Drag(amp->GetPoint(3), {16, 16}, {46, 6});
    // 30 pixels of a 100-pixel segment add 0.3 to the decay's 0.5.
    EXPECT_NEAR(Value(kDecay), 0.8f, 1e-5f);
    EXPECT_GT(Value(kSustain), 0.6f);
    // The release keeps its value of 0.4. Its point moves from 110 to 140 because it is placed
    // from the point before it.
    EXPECT_EQ(amp->GetPoint(4).GetCentre().x, 140) << "the later point moved with the decay";
    ExpectBalancedGestures(Calls());
    ASSERT_EQ(mPresets.mUndo.mSteps.size(), 1u);
    EXPECT_EQ(mPresets.mUndo.mSteps[0].mName, "Amp : Editing Envelope");
    mPresets.mUndo.Undo();
    EXPECT_FLOAT_EQ(Value(kDecay), 0.5f);
    EXPECT_FLOAT_EQ(Value(kSustain), 0.6f);
    // One undo puts both parameters back, and with them the later point, which had no change of
    // its own to undo.
    EXPECT_EQ(amp->GetPoint(4).GetCentre().x, 110);

    // Dragged far: the times stop at a whole segment, the levels at the edges.
    Drag(amp->GetPoint(2), {16, 16}, {16 + 400, 16 - 400});
    // 400 pixels would be four whole segments, but a time cannot exceed 1.
    EXPECT_FLOAT_EQ(Value(kAttack), 1.0f);
    Drag(amp->GetPoint(3), {16, 16}, {16 - 400, 16 + 400});
    // Dragged to the left of point 2, point 3 stops on it, which is a decay of 0.
    EXPECT_FLOAT_EQ(Value(kDecay), 0.0f) << "never left of its previous point";
    EXPECT_FLOAT_EQ(Value(kSustain), 0.0f);
    EXPECT_GE(amp->GetPoint(3).GetCentre().x, amp->GetPoint(2).GetCentre().x);
}

TEST_F(Adsr, PointOneShowsOnlyWithADelay)
{
    const std::string delay = R"(<multiple_params param="Amp Delay" title="delay"/>)";
    const std::string initial = R"(<multiple_params param="Amp Initial" title="initialPeak"/>)";
    // Extra bindings of each envelope, and whether point 1 shows in status 3.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", false}, {initial, false}, {delay, true}, {delay + initial, true}};
    std::string xml;
    // Builds four envelopes in one panel, one for each set of extra bindings. Their titles run
    // from Amp0 to Amp3, and the shared index 1 lets the same slot call address each of them.
    for (std::size_t c = 0; c < cases.size(); ++c)
    {
        std::string one = kAdsr;
        one.insert(one.find("</adsrenvelope>"), cases[c].first);
        // 11 is the length of the text title="Amp", quotes included. A change of the name in kAdsr
        // needs a change here.
        one.replace(one.find("title=\"Amp\""), 11, "title=\"Amp" + std::to_string(c) + "\" index=\"1\"");
        xml += one;
    }
    ASSERT_TRUE(Build(xml)) << mBuilder.GetLastError();
    Show();
    std::vector<ADSREnvelope*> envelopes;
    for (std::size_t c = 0; c < cases.size(); ++c)
    {
        envelopes.push_back(Find<ADSREnvelope>("Amp" + std::to_string(c)));
        ASSERT_NE(envelopes.back(), nullptr);
    }
    // Point 1 has to show when a delay is bound and the envelope is in its active status; an
    // initial peak alone does not bring it out.
    const auto expect = [&](const char* when, bool inStatus) {
        for (std::size_t c = 0; c < cases.size(); ++c)
            EXPECT_EQ(envelopes[c]->GetPoint(1).isVisible(), inStatus && cases[c].second)
                << "bindings " << cases[c].first << " " << when;
    };
    // Run before any status call, so that the state after loading is checked on its own.
    expect("after loading", true);
    for (ADSREnvelope* envelope : envelopes)
    {
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(envelope->GetSlot("adsrenvelope_status", entry));
        boost::any_cast<std::function<void(int, int)>>(entry.mValue)(0, 1);
    }
    expect("in status 1", false);
    for (ADSREnvelope* envelope : envelopes)
    {
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(envelope->GetSlot("adsrenvelope_status", entry));
        boost::any_cast<std::function<void(int, int)>>(entry.mValue)(0, 3);
    }
    // Going back to the active status shows the points again, and this is where an editor that
    // shows them all would bring out point 1 without a delay.
    expect("back in status 3", true);
}

TEST_F(Adsr, AShiftDragMovesAPointBetweenItsNeighboursAndRatesRunTheOtherWay)
{
    ASSERT_TRUE(Build(R"(<adsrenvelope title="Amp" x="10" y="10" w="300" h="150" widgets-scale="0.5"
        fg-color="FFFFA040" draw-glow="0" linear-time="0" shift-drag-enable="1">
      <multiple_params param="Amp Attack" title="attack"/><multiple_params param="Amp Decay" title="decay"/>
      <multiple_params param="Amp Sustain" title="sustain"/><multiple_params param="Amp Release" title="release"/>
    </adsrenvelope>
    <adsrenvelope title="Rates" x="10" y="10" w="300" h="150" widgets-scale="0.5" linear-time="0" using-rates="1"
        index="2">
      <multiple_params param="Amp Attack" title="attack"/><multiple_params param="Amp Decay" title="decay"/>
      <multiple_params param="Amp Sustain" title="sustain"/><multiple_params param="Amp Release" title="release"/>
    </adsrenvelope>)"))
        << mBuilder.GetLastError();
    auto* amp = Find<ADSREnvelope>("Amp");
    auto* rates = Find<ADSREnvelope>("Rates");
    ASSERT_NE(amp, nullptr);
    ASSERT_NE(rates, nullptr);
    Show();
    // Both envelopes cover the same area and share their parameters. The one in front is taken out
    // of play first, so that the drag reaches the other.
    rates->SetStatus(0);
    // Point 2 (x 20) right by 20 with Shift: attack + 0.2, decay - 0.2, point 3 stays at x 70.
    Drag(amp->GetPoint(2), {16, 16}, {36, 16}, juce::ModifierKeys::shiftModifier);
    // 20 pixels of 100 move 0.2 from the decay to the attack: 0.2 becomes 0.4 and 0.5 becomes 0.3.
    // Their sum is unchanged, and so is point 3's place.
    EXPECT_NEAR(Value(kAttack), 0.4f, 1e-5f);
    EXPECT_NEAR(Value(kDecay), 0.3f, 1e-5f);
    EXPECT_EQ(amp->GetPoint(3).GetCentre().x, 70);
    // The other envelope in front: a drag to the right shortens its segment.
    amp->SetStatus(0);
    rates->SetStatus(3);
    // Read here and not taken from the fixture, so that the comparison starts from the value the
    // drag really meets.
    const float release = Value(kRelease);
    const juce::Point<int> before = rates->GetPoint(4).GetCentre();
    // Its lower half lies below the envelope, which takes no clicks there.
    Drag(rates->GetPoint(4), {16, 8}, {26, 8});
    // 10 pixels to the right would lengthen a time; with using-rates the same drag lowers the
    // value.
    EXPECT_LT(Value(kRelease), release) << "with rates, right lowers the value";
    EXPECT_NE(rates->GetPoint(4).GetCentre(), before);
}

TEST_F(Adsr, TheStatusSlotPicksTheEnvelopeByItsIndex)
{
    ASSERT_TRUE(Build(R"(<adsrenvelope title="Amp" x="10" y="10" w="300" h="150" index="2">
      <multiple_params param="Amp Attack" title="attack"/><multiple_params param="Amp Decay" title="decay"/>
      <multiple_params param="Amp Sustain" title="sustain"/><multiple_params param="Amp Release" title="release"/>
    </adsrenvelope>)"))
        << mBuilder.GetLastError();
    auto* amp = Find<ADSREnvelope>("Amp");
    ASSERT_NE(amp, nullptr);
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(amp->GetSlot("adsrenvelope_status", entry));
    const auto slot = boost::any_cast<std::function<void(int, int)>>(entry.mValue);
    // The slot counts editors from 0 while the index attribute counts from 1. Editor 0 is index 1,
    // so the envelope with index 2 ignores the call and keeps status 3.
    slot(0, 1);
    EXPECT_EQ(Inside(*amp).GetStatus(), 3) << "envelope 1 is another one";
    // Editor 1 is index 2, and this call does reach the envelope.
    slot(1, 1);
    EXPECT_EQ(Inside(*amp).GetStatus(), 1);
    // The index is an attribute by name too: renumbered, the envelope answers to another editor.
    EXPECT_EQ(amp->GetAttribute("index").ToInt(), 2);
    // With index 1 the envelope answers to editor 0, the very call it ignored at first. It stands
    // at status 1, so a change to 3 proves that the call arrived.
    amp->SetAttribute("index", JVL::AttributeValue(1));
    slot(0, 3);
    EXPECT_EQ(Inside(*amp).GetStatus(), 3);
    // The XML sets no linear-time, so this reads the default.
    EXPECT_TRUE(amp->GetAttribute("linear-time").ToBool());
}

// The zoom over several envelopes asks each editor how far it reaches and
// answers the farthest: the ADSR editors report their last point, the
// multi-point editor accepts the request and reports nothing.
TEST_F(Adsr, TheMultiEnvelopeZoomAnswersTheFarthestEnvelope)
{
    mBuilder.AddActionFactoryRows(JVL::GetActionFactoryRows());
    std::string narrow = kAdsr;
    // As above, 11 is the length of the replaced text, and the 7 below is that of w="300".
    narrow.replace(narrow.find(R"(title="Amp")"), 11, R"(title="Narrow" index="1")");
    // At half the width each segment is 50 pixels and not 100, so this envelope's last point lies
    // further to the left.
    narrow.replace(narrow.find(R"(w="300")"), 7, R"(w="150")");
    const std::string path = mFolder + "autozoom.xml";
    std::ofstream(path, std::ios::binary)
        << R"(<rootnode><components x="0" y="0" w="420" h="220">)" << kAdsr << narrow << kEditor
        << R"(</components><actions><multienvautozoom title="Zoom"><comp name="Narrow"/><comp name="Env"/>)"
        << R"(<comp name="Amp"/></multienvautozoom></actions></rootnode>)";
    ASSERT_TRUE(mBuilder.BuildUI(path)) << mBuilder.GetLastError();
    Show();
    auto* amp = Find<ADSREnvelope>("Amp");
    auto* narrowEnvelope = Find<ADSREnvelope>("Narrow");
    auto* zoom = dynamic_cast<UI::Slots*>(mBuilder.FindAction("Zoom"));
    ASSERT_NE(amp, nullptr);
    ASSERT_NE(narrowEnvelope, nullptr);
    ASSERT_NE(zoom, nullptr);

    std::vector<double> sent;
    // Connects a recorder to an owner's signal and returns the connection. The recorder keeps a
    // reference to the vector, so the vector has to be declared before the connection that uses
    // it.
    const auto listen = [&](UI::Signals& owner, std::vector<double>& into) {
        UI::SignalSlotEntry entry;
        EXPECT_TRUE(owner.GetSignal("SendLastPtPosition", entry));
        return boost::any_cast<UI::SignalType<UI::e_void_double>*>(entry.mValue)->connect([&into](double v) {
            into.push_back(v);
        });
    };
    // Scoped, so that the connection ends with the test and no later signal writes into a vector
    // that is gone.
    boost::signals2::scoped_connection fromZoom = listen(*dynamic_cast<UI::Signals*>(zoom), sent);
    // ASSERT works in here because the lambda returns nothing, but it leaves the lambda and not
    // the test; the size checks on the vectors catch a question that was not asked.
    const auto ask = [](UI::Slots& owner) {
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(owner.GetSlot("LastPtPositionAsked", entry));
        boost::any_cast<std::function<void()>>(entry.mValue)();
    };
    // What the wider envelope answers on its own: its last point's right edge over the panel's width.
    std::vector<double> own;
    boost::signals2::scoped_connection fromAmp = listen(*amp, own);
    ask(*amp);
    ASSERT_EQ(own.size(), 1u);
    // The right edge of the last point is 110 + 16 = 126, measured against the panel's 420 pixels
    // and not the envelope's own 300.
    EXPECT_NEAR(own[0], 126.0 / 420.0, 1e-6) << "point 4's centre at 110 with 32-pixel points";
    EXPECT_FLOAT_EQ(narrowEnvelope->GetAutoZoomExtent(),
                    static_cast<float>(narrowEnvelope->GetPoint(4).getRight()) / 420.0f);
    EXPECT_LT(narrowEnvelope->GetAutoZoomExtent(), amp->GetAutoZoomExtent());

    // Asked three times with fewer envelopes in play each time: first both count, then the narrow
    // one, then neither. Env is on the list throughout and adds no answer.
    ask(*zoom);
    // Hidden behind the others, the wide envelope no longer counts.
    amp->SetStatus(0);
    ask(*zoom);
    narrowEnvelope->SetStatus(0);
    ask(*zoom);
    // One signal for each question, even though three editors are asked every time.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_FLOAT_EQ(static_cast<float>(sent[0]), static_cast<float>(own[0]));
    EXPECT_FLOAT_EQ(static_cast<float>(sent[1]), narrowEnvelope->GetPoint(4).getRight() / 420.0f);
    // With both ADSR envelopes hidden no extent is left, and the zoom still answers, with 0.
    EXPECT_EQ(sent[2], 0.0);
}

// The drag scroll moves the editor's real time ruler: a point dragged left of
// the visible part scrolls the zoomed ruler right, by the step the ruler also
// adds to its scroll offset, and the release ends the scrolling.
TEST_F(Envelopes, ADragPastTheVisibleEdgeScrollsTheTimeRuler)
{
    // The ruler lies along the bottom of the panel and has the panel's full width of 420, which is
    // the visible width the scrolling works with.
    const std::string ruler =
        R"(<timeruler title="Ruler" x="0" y="212" w="420" h="8" max_time="10" ruler_height="8"/>)";
    // Takes the builder and the ruler's name, so that one XML serves both the wrong reference and
    // the right one.
    const auto build = [&](MemoryBuilder& builder, const std::string& rulerName) {
        builder.AddWidgetFactoryRows(JVL::GetVisualisersFactoryRows());
        builder.AddActionFactoryRows(JVL::GetActionFactoryRows());
        const std::string path = mFolder + "scroll.xml";
        std::ofstream(path, std::ios::binary)
            << R"(<rootnode><components x="0" y="0" w="420" h="220">)" << kEditor << ruler
            << R"(</components><actions><mouseboundsscroll title="Scroll" dragged-comp="Env" time-ruler=")" << rulerName
            << R"("/></actions></rootnode>)";
        return builder.BuildUI(path);
    };
    {
        // A root and a builder of their own keep the failed build away from the fixture's. The
        // children are cleared at the end of the block, while this builder still exists.
        UI::ViewComp root;
        MemoryBuilder builder{&root, generator, &mPresets, MemoryBuilder::kByName};
        builder.AddWidgetFactoryRows(JVL::GetEnvelopeFactoryRows());
        // Env exists but is an envelope editor, so the action must refuse it by its type and say
        // so.
        EXPECT_FALSE(build(builder, "Env"));
        EXPECT_NE(builder.GetLastError().find("TimerRuler Env is not a TimeRuler "), std::string::npos)
            << builder.GetLastError();
        root.ClearSmartChildren();
    }
    ASSERT_TRUE(build(mBuilder, "Ruler")) << mBuilder.GetLastError();
    auto* env = Find<BasicMultiPointEnvelopEditor>("Env");
    auto* timeRuler = Find<JVL::TimeRuler>("Ruler");
    auto* scroll = dynamic_cast<JVL::MouseBoundsScroll*>(mBuilder.FindAction("Scroll"));
    ASSERT_NE(env, nullptr);
    ASSERT_NE(timeRuler, nullptr);
    ASSERT_NE(scroll, nullptr);
    Show();
    // Zoomed four times and scrolled to the middle: x = -(1680 / 2).
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(timeRuler->GetSlot("NewZoom", entry));
    boost::any_cast<std::function<void(double, double)>>(entry.mValue)(0.25, 0.5);
    // 420 / 0.25 is 1680 pixels, and a position of 0.5 moves the ruler left by half of that.
    ASSERT_EQ(timeRuler->getWidth(), 1680);
    ASSERT_EQ(timeRuler->getX(), -840);
    EXPECT_EQ(timeRuler->GetVisibleWidth(), 420);
    EXPECT_EQ(timeRuler->GetScrollOffset(), -840);

    JVL::DraggablePoint& point = *env->GetPoint(1);
    const juce::Point<int> a = mRoot.getLocalPoint(&point, juce::Point<int>(16, 16));
    const juce::ModifierKeys down = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
    // The events are sent one by one and not through Drag, because the checks below need the
    // button still held down.
    Send(mRoot, a, {});
    Send(mRoot, a, down);
    Send(mRoot, a - juce::Point<int>(60, 0), down);
    // The point sits at pos = its x - 840, far left of the 16-pixel margin: one
    // step brings it to the margin.
    const int dragX = env->mDragX;
    EXPECT_EQ(env->mDragIndex, 1);
    // For a dragX of 100 the point sits at 100 - 840 = -740, so the step is 16 + 740 = 756 and the
    // ruler lands at -84. The limit of 0 keeps the ruler's left end from leaving the view's left
    // edge.
    EXPECT_EQ(timeRuler->getX(), std::min(0, -840 + (16 - (dragX - 840))));
    EXPECT_GT(timeRuler->getX(), -840);
    EXPECT_EQ(timeRuler->GetScrollOffset(), timeRuler->getX()) << "the offset moved by the same step";
    // Scrolling moves the ruler and leaves the zoom alone.
    EXPECT_EQ(timeRuler->getWidth(), 1680);
    // The timer runs while the point is held past the edge, so that scrolling can go on without
    // the mouse moving.
    EXPECT_TRUE(scroll->isTimerRunning());
    Send(mRoot, a - juce::Point<int>(60, 0), {});
    // The button has to be cleared by hand here, since this test does not end its drag through
    // Drag.
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_FALSE(scroll->isTimerRunning());
}

// An envelope whose times are all 0 has its last point at the left edge: its
// own signal says 0.3 there, but it reaches nothing for the zoom.
TEST_F(Adsr, ALastPointAtTheLeftEdgeSignalsItsOwnRatioButGivesTheZoomNoExtent)
{
    ASSERT_TRUE(Build(kAdsr)) << mBuilder.GetLastError();
    Show();
    auto* amp = Find<ADSREnvelope>("Amp");
    ASSERT_NE(amp, nullptr);
    std::vector<double> sent;
    UI::SignalSlotEntry signal;
    ASSERT_TRUE(amp->GetSignal("SendLastPtPosition", signal));
    boost::signals2::scoped_connection connection =
        boost::any_cast<UI::SignalType<UI::e_void_double>*>(signal.mValue)->connect([&](double v) {
            sent.push_back(v);
        });
    UI::SignalSlotEntry asked;
    ASSERT_TRUE(amp->GetSlot("LastPtPositionAsked", asked));
    const auto ask = boost::any_cast<std::function<void()>>(asked.mValue);
    // Ratios are taken against the parent's width, the same measure that the zoom uses.
    const float width = static_cast<float>(amp->getParentComponent()->getWidth());
    struct Case
    {
        const char* what;
        float times;
        bool atLeftEdge;
    };
    // With times of 0 each point falls on x 0 and the last one's left edge is at -16. With 0.4 the
    // last centre is at 120 and its left edge at 104.
    for (const Case& c : {Case{"times of 0", 0.0f, true}, Case{"the fixture's times", 0.4f, false}})
    {
        // The sustain is left out, since it sets a level and no position along x.
        for (const std::uint32_t time : {kAttack, kDecay, kRelease})
            generator.HostSets(time, c.times);
        ASSERT_EQ(amp->GetPoint(4).getX() <= 0, c.atLeftEdge) << c.what;
        // Drops anything the host changes above may have sent, so that the one value left is the
        // answer to the question.
        sent.clear();
        ask();
        ASSERT_EQ(sent.size(), 1u) << c.what;
        const float right = static_cast<float>(amp->GetPoint(4).getRight()) / width;
        // The signal and the extent differ only at the left edge, so both are checked in both
        // cases.
        EXPECT_FLOAT_EQ(static_cast<float>(sent[0]), c.atLeftEdge ? 0.3f : right) << c.what;
        EXPECT_FLOAT_EQ(amp->GetAutoZoomExtent(), c.atLeftEdge ? 0.0f : right) << c.what;
    }
}

TEST_F(Adsr, HiddenStatusesLetClicksThrough)
{
    ASSERT_TRUE(Build(kAdsr)) << mBuilder.GetLastError();
    auto* amp = Find<ADSREnvelope>("Amp");
    ASSERT_NE(amp, nullptr);
    // The point's bounds are in the envelope's coordinates, the ones hitTest expects.
    const juce::Point<int> centre = amp->GetPoint(3).getBounds().getCentre();
    EXPECT_TRUE(amp->hitTest(centre.x, centre.y));
    EXPECT_FALSE(amp->hitTest(1, 1)) << "only the points take clicks";
    amp->SetStatus(1);
    // The same place that took the click above now lets it through to an editor underneath.
    EXPECT_FALSE(amp->hitTest(centre.x, centre.y));
    EXPECT_FALSE(amp->GetPoint(3).isVisible());
}

TEST_F(Envelopes, BadAttributesAreClearErrorsThatNameTheEditor)
{
    struct Case
    {
        std::string xml;
        std::string expected;
    };
    const std::string params = EnvelopeParams(false);
    // The same parameters, each titled by its name, and one more titled as a
    // randomness role whose point number is no number.
    std::string titled = params;
    // Copies each name into a title attribute: 7 is the length of param=" and end is the closing
    // quote. The search goes on from at + 1, so it moves forward past each insertion and ends.
    for (std::size_t at = titled.find("param=\""); at != std::string::npos; at = titled.find("param=\"", at + 1))
    {
        const std::size_t end = titled.find('"', at + 7);
        const std::string name = titled.substr(at + 7, end - at - 7);
        titled.insert(end + 1, " title=\"" + name + "\"");
    }
    titled += R"(<multiple_params param="Env X0" title="RandXa"/>)";
    // Wraps the given attributes and the full set of bindings in an editor, so that a case fails
    // on its attribute and not on its parameters.
    const auto editor = [&](const std::string& attributes) {
        return R"(<multisegment title="Bad" x="0" y="0" w="100" h="100" )" + attributes + ">" + params +
               "</multisegment>";
    };
    // Each case breaks one rule, and the text expected is a part of the whole message. Where it
    // starts with a colour or a number check, the other required attributes are in place, so that
    // no earlier check speaks first.
    const Case cases[] = {
        {editor(R"(max-points="4")"), " : Attribute (segment-color) required not defined("},
        {editor(R"(segment-color="FFFFFFFF")"), " : Attribute (max-points) required not defined("},
        {editor(R"(segment-color="FFFFFFFF" max-points="4" min-points="1")"), "Bad: min-points (1) must be at least 2"},
        {editor(R"(segment-color="FFFFFFFF" max-points="4" has-tension="yes")"),
         "Invalid argument for attribute has-tension"},
        {editor(R"(segment-color="FFFFFFFF" max-points="4" widgets-scale="0")"), "Bad: widgets-scale must lie in"},
        {R"(<adsrenvelope title="A" x="0" y="0" w="100" h="100"><multiple_params param="Amp Attack" title="attack"/>
           </adsrenvelope>)",
         "A: Missing required parameter .("},
        {R"(<adsrenvelope title="A" x="0" y="0" w="100" h="100"><multiple_params param="Amp Attack" title="attack"/>
           <multiple_params param="Amp Decay" title="decay"/><multiple_params param="Amp Sustain" title="sustain"/>
           <multiple_params param="Amp Release" title="release"/>
           <multiple_params param="Amp Sustain" title="feedback_value"/>
           <multiple_params param="Amp Decay" title="feedback_phase_position"/></adsrenvelope>)",
         "(A) can't use both feedback_value and feedback_phase_position"},
        {R"(<adsrenvelope title="A" x="0" y="0" w="100" h="100"><multiple_params param="Amp Attack" title="speed"/>
           </adsrenvelope>)",
         "unsupported parameter speed"},
        // The numeric readers' and the number conversion's own texts, right after the builder's " : ".
        {editor(R"(segment-color="FFFFFFFF" max-points="4" magnetism="lots")"),
         " : Unknown character in expression lots("},
        {editor(R"(segment-color="FFFFFFFF" max-points="4" index="3000000000")"),
         " : attribute index too big: 3000000000 (max 2147483647)("},
        {editor(R"(segment-color="FFFFFFFF" max-points="4" segment-thickness="1e3x")"),
         " : Unknown character in expression 1e3x("},
        {R"(<multisegment title="Bad" x="0" y="0" w="100" h="100" segment-color="FFFFFFFF" max-points="4">)" + titled +
             "</multisegment>",
         " : invalid stoi argument"},
    };
    // The ADSR cases need these names in the instrument, so that they fail on the roles and not on
    // the lookup of a parameter.
    generator.mParams[kAttack] = MakeParam("Amp Attack", 0.2f, 0.0f);
    generator.mParams[kDecay] = MakeParam("Amp Decay", 0.5f, 0.0f);
    generator.mParams[kSustain] = MakeParam("Amp Sustain", 0.6f, 0.0f);
    generator.mParams[kRelease] = MakeParam("Amp Release", 0.4f, 0.0f);
    for (const Case& c : cases)
    {
        const std::string error = BuildError(c.xml);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error << "\n  expected: " << c.expected;
        // Empties the root after each failed build, so that the next case starts without the
        // remains of this one.
        mRoot.ClearSmartChildren();
    }
}

TEST_F(Envelopes, ThePictureOfTheFamily)
{
    // Four points and bends in both directions, set before the build, so that the picture shows
    // each of them.
    generator.mParams[kCount].mValue = 1.0f;
    generator.mParams[X(2)].mValue = 0.7f;
    generator.mParams[Y(3)].mValue = 0.1f;
    generator.mParams[T(0)].mValue = 0.3f;
    generator.mParams[T(2)].mValue = 0.7f;
    generator.mParams[kAttack] = MakeParam("Amp Attack", 0.2f, 0.0f);
    generator.mParams[kDecay] = MakeParam("Amp Decay", 0.5f, 0.0f);
    generator.mParams[kSustain] = MakeParam("Amp Sustain", 0.6f, 0.0f);
    generator.mParams[kRelease] = MakeParam("Amp Release", 0.4f, 0.0f);
    // The Back component comes first and covers the whole panel, which gives the picture a plain
    // background of its own.
    ASSERT_TRUE(Build(R"(<smartcomponent title="Back" x="0" y="0" w="420" h="220" bg-color="FF15181D"/>
      <loopablemultisegment title="Loop" x="10" y="10" w="240" h="200" segment-color="FF40C0FF"
        max-points="4" widgets-scale="0.4" draw-glow="1" pretty-alpha="1" alpha-multiplier="3" pin-color="FFFFD040"
        loop-color="3040C0FF" pt-color="FFFFFFFF" border-color="FF808080">)" +
                      EnvelopeParams(true) + R"(</loopablemultisegment>
      <adsrenvelope title="Amp" x="260" y="10" w="150" h="200" widgets-scale="0.4" fg-color="FFFFA040"
        pt-color="FFFFA040" pretty-alpha="1" pretty-alpha-amount="0.5">
        <multiple_params param="Amp Attack" title="attack"/><multiple_params param="Amp Decay" title="decay"/>
        <multiple_params param="Amp Sustain" title="sustain"/><multiple_params param="Amp Release" title="release"/>
      </adsrenvelope>)"))
        << mBuilder.GetLastError();
    // The root is never put on the desktop here, so it needs its size set by hand before the
    // snapshot.
    mRoot.setSize(420, 220);
    // Compares the drawing with the stored picture named envelopes. A change to the values or the
    // XML above calls for a new picture.
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mRoot), "envelopes"));
}
