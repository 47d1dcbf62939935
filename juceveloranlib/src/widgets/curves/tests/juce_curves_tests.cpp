// The modulation curve built from GUI XML over the in-memory instrument and
// dragged with synthesised mouse events: which handle a press takes, the
// handle jumping to the press, drags limited to the unit square, one host
// gesture per parameter, bad elements, and the picture of the family.

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/curves/CurvesFactory.h"
#include "juceveloranlib/src/widgets/curves/EnvelopeEditor.h"
#include "juceveloranlib/src/widgets/curves/EnvelopeMixer.h"
#include "juceveloranlib/src/widgets/curves/ModulationCurve.h"
#include "juceveloranlib/src/widgets/curves/tests/Inside.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace ViewsTest;
using JVL::ModulationCurve;
using Veloran::Inside;

namespace
{
// 15300 start level, 15301 control x, 15302 control y, 15303 end level.
constexpr std::uint32_t kStart = 15300;
constexpr std::uint32_t kControlX = 15301;
constexpr std::uint32_t kControlY = 15302;
constexpr std::uint32_t kEnd = 15303;

// Base of the envelope and mixer fixtures too. They reuse its generator, window, builder, scratch
// folder and clean-up, and add parameters and a build method of their own.
struct Curves : testing::Test
{
    Curves()
    {
        mBuilder.AddWidgetFactoryRows(JVL::GetCurvesFactoryRows());
        // The start handle lies at (0, 0.2), the control point at (0.5, 0.9) and the end handle at
        // (1, 0.6). The tests aim their presses at these places.
        generator.mParams[kStart] = MakeParam("Start", 0.2f, 0.0f);
        generator.mParams[kControlX] = MakeParam("Control x", 0.5f, 0.5f);
        generator.mParams[kControlY] = MakeParam("Control y", 0.9f, 0.5f);
        generator.mParams[kEnd] = MakeParam("End", 0.6f, 1.0f);
        mFolder = GraphicsTest::ScratchFolder();
    }
    ~Curves() override
    {
        // Runs after the destructor of a derived fixture but before the members here go, so the
        // window is taken down while its generator still exists.
        mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
    }
    std::string BuildError(const std::string& params)
    {
        const std::string path = mFolder + "curves.xml";
        std::ofstream(path, std::ios::binary)
            << R"(<rootnode><components x="0" y="0" w="240" h="240"><modulation-curve title="Curve" x="10" y="10"
               w="221" h="221" line-color="FFE0A030" arrow-color="FF8A94A3" background-color="FF15181D">)"
            << params << "</modulation-curve></components></rootnode>";
        if (!mBuilder.BuildUI(path))
            return mBuilder.GetLastError();
        // A wrong type leaves null here and the result is still "built", which is why Build()
        // checks the pointer as well.
        mCurve = dynamic_cast<ModulationCurve*>(mBuilder.FindComponent("Curve"));
        mRoot.setBounds(10, 150, 240, 240);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        Pump(50, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
        return "built";
    }
    void Build()
    {
        // The entries have no titles, so their order gives them their meaning: start level,
        // control x, control y, end level.
        ASSERT_EQ(BuildError(R"(<multiple_params param="15300"/><multiple_params param="15301"/>
                                <multiple_params param="15302"/><multiple_params param="15303"/>)"),
                  "built");
        ASSERT_NE(mCurve, nullptr);
    }
    void Send(juce::Point<int> at, juce::ModifierKeys mods)
    {
        mTime += 2000;
        ComponentsTest::SendMouse(mRoot, *mCurve, at, mods, mTime);
    }
    void Drag(juce::Point<int> from, juce::Point<int> to)
    {
        const juce::ModifierKeys down = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
        // Five events make up the gesture: hover, press, halfway, end and release. The press alone
        // already moves a handle, so the halfway point shows that later moves keep the same one.
        Send(from, {});
        Send(from, down);
        Send((from + to) / 2, down);
        Send(to, down);
        Send(to, {});
        juce::ModifierKeys::currentModifiers = {};
    }
    // The pixel of a curve-space point, the way a press reads it back.
    juce::Point<int> At(float x, float y) const
    {
        // Scales the curve-space range to the component's size, with y counted down from kYMax
        // because pixels grow downwards. Rounding costs up to half a pixel, so the drag tests
        // compare with a tolerance.
        const float w = static_cast<float>(mCurve->getWidth());
        const float h = static_cast<float>(mCurve->getHeight());
        return {juce::roundToInt((x - ModulationCurve::kXMin) / (ModulationCurve::kXMax - ModulationCurve::kXMin) * w),
                juce::roundToInt((ModulationCurve::kYMax - y) / (ModulationCurve::kYMax - ModulationCurve::kYMin) * h)};
    }
    float Value(std::uint32_t id) { return generator.mParams[id].mValue; }

    MemoryGenerator generator;
    UI::ViewComp mRoot;
    MemoryBuilder mBuilder{&mRoot, generator};
    std::string mFolder;
    ModulationCurve* mCurve = nullptr;
    juce::int64 mTime = juce::Time::currentTimeMillis();
};
} // namespace

TEST_F(Curves, APressTakesTheNearestHandleWithinReach)
{
    Build();
    struct Case
    {
        float x;
        float y;
        int handle;
        const char* what;
    };
    // The last three presses are 0.05 from their handle, within reach. The first is 0.15 from the
    // start handle, which is too far.
    const Case cases[] = {
        {0.15f, 0.2f, -1, "0.15 from every handle (0.0225 squared): none"},
        {0.0f, 0.25f, 1, "near the start"},
        {0.5f, 0.85f, 2, "near the control point"},
        {1.0f, 0.55f, 3, "near the end"},
    };
    for (const Case& c : cases)
    {
        // HitPoint() both selects and reports. The selection is read after it has returned true,
        // and -1 stands for a press that took nothing.
        EXPECT_EQ(mCurve->HitPoint(c.x, c.y) ? Inside(*mCurve).GetSelectedHandle() : -1, c.handle) << c.what;
        // Releases the handle before the next case. The event is made by hand because HitPoint()
        // was called directly and no real press came through the window.
        mCurve->mouseUp(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                         0.0f, 0.0f, mCurve, mCurve, juce::Time(), {}, juce::Time(), 1, false));
    }
    // Exactly between the start and the control point: the start.
    generator.HostSets(kControlX, 0.1f);
    generator.HostSets(kControlY, 0.2f);
    EXPECT_TRUE(mCurve->HitPoint(0.05f, 0.2f));
    // The start at (0, 0.2) and the control point at (0.1, 0.2) are each 0.05 away. The tie goes
    // to the handle with the lower number.
    EXPECT_EQ(Inside(*mCurve).GetSelectedHandle(), 1);
}

TEST_F(Curves, ADragMovesItsHandleInOneGestureAndStaysInTheSquare)
{
    Build();
    generator.mCalls.clear();
    // The press itself moves the control point to it, then the drag carries it on.
    Drag(At(0.55f, 0.85f), At(0.65f, 0.75f));
    // The tolerance covers the rounding of the position to a whole pixel, about 1 / 221 of the
    // width.
    EXPECT_NEAR(Value(kControlX), 0.65f, 0.01f);
    EXPECT_NEAR(Value(kControlY), 0.75f, 0.01f);
    const std::vector<std::string>& calls = generator.mCalls;
    for (const std::uint32_t id : {kControlX, kControlY})
    {
        // The control point has two parameters, and both get a single begin and end even though
        // the drag passes through several positions.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin " + std::to_string(id)), 1) << id;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "end " + std::to_string(id)), 1) << id;
    }
    // A handle that was not dragged must not open a gesture, or the host would see an edit that
    // nobody made.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin " + std::to_string(kStart)), 0);
    // The end handle dragged far above the top stays at 1.
    Drag(At(1.0f, 0.6f), {At(1.0f, 0.6f).x, -400});
    EXPECT_FLOAT_EQ(Value(kEnd), 1.0f);
    // The release drops the handle although it happened far outside the component.
    EXPECT_EQ(Inside(*mCurve).GetSelectedHandle(), -1);
}

TEST_F(Curves, ACurveNeedsItsFourParameters)
{
    // Two of the four entries are given, so the build stops with an error and no window is shown.
    EXPECT_NE(BuildError(R"(<multiple_params param="15300"/><multiple_params param="15301"/>)")
                  .find("Curve: ModulationCurve needs four parameters"),
              std::string::npos);
}

TEST_F(Curves, ThePicture)
{
    Build();
    // Compares the rendered root with the stored picture of that name, so a change to the drawing
    // needs a new picture as well.
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mRoot), "modulation_curve"));
}

// ---- Five-point envelope -----------------------------------------------------------------------------

namespace
{
using JVL::EnvelopeEditor;

// Entries 0 .. 10 on 15310 .. 15320: levels and times give the points (0, 0),
// (0.5, 1), (1, 0.6), (1.5, 0.6) and (2.2, 0); the second last time is 0.9.
std::uint32_t EntryId(int entry)
{
    return 15310 + static_cast<std::uint32_t>(entry);
}

// Builds on the base fixture, whose constructor has already run, and adds the eleven envelope
// entries to the same generator. mCurve stays null in these tests.
struct Envelopes : Curves
{
    Envelopes()
    {
        // Even entries 0 to 8 are the levels of points 1 to 5, and odd entries 1 to 7 the times
        // between them. Entry 9 is the second last time and entry 10 the switch between the two.
        const float values[11] = {0.0f, 0.5f, 1.0f, 0.5f, 0.6f, 0.5f, 0.6f, 0.5f, 0.0f, 0.9f, 0.0f};
        for (int e = 0; e < 11; ++e)
            generator.mParams[EntryId(e)] = MakeParam("Entry " + std::to_string(e), values[e], 0.0f);
    }
    std::string BuildEnvelope(const std::string& attributes)
    {
        std::string params;
        for (int e = 0; e < 11; ++e)
            params += "<multiple_params param=\"" + std::to_string(EntryId(e)) + "\"/>";
        const std::string path = mFolder + "envelope.xml";
        std::ofstream(path, std::ios::binary)
            << R"(<rootnode><components x="0" y="0" w="450" h="130"><envelopeeditor title="Env" x="10" y="10"
               w="430" h="107" line-color="FF4FA3E0" )"
            << attributes << ">" << params << "</envelopeeditor></components></rootnode>";
        if (!mBuilder.BuildUI(path))
            return mBuilder.GetLastError();
        mEnvelope = dynamic_cast<EnvelopeEditor*>(mBuilder.FindComponent("Env"));
        mRoot.setBounds(10, 150, 450, 130);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        Pump(50, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
        return mEnvelope != nullptr ? "built" : "no editor";
    }
    juce::Point<int> EnvAt(float x, float y) const
    {
        // Uses the 430 x 107 size written in the XML above and not the component's own, so the two
        // must be changed together.
        return {juce::roundToInt((x - EnvelopeEditor::kXMin) / EnvelopeEditor::kXRange * 430.0f),
                juce::roundToInt((EnvelopeEditor::kYMax - y) / EnvelopeEditor::kYRange * 107.0f)};
    }
    void EnvDrag(juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys extra = {})
    {
        // The extra modifiers are added to the button and are also sent with the hover and the
        // release, so Ctrl is held for the entire gesture.
        const juce::ModifierKeys down = extra.withFlags(juce::ModifierKeys::leftButtonModifier);
        // The first element spells out the pair type, and the braced rows after it take that type
        // from the list.
        for (const auto& [at, mods] : {std::pair<juce::Point<int>, juce::ModifierKeys>{EnvAt(from.x, from.y), extra},
                                       {EnvAt(from.x, from.y), down},
                                       {EnvAt((from.x + to.x) / 2, (from.y + to.y) / 2), down},
                                       {EnvAt(to.x, to.y), down},
                                       {EnvAt(to.x, to.y), extra}})
        {
            mTime += 2000;
            ComponentsTest::SendMouse(mRoot, *mEnvelope, at, mods, mTime);
        }
        juce::ModifierKeys::currentModifiers = {};
    }
    EnvelopeEditor* mEnvelope = nullptr;
};
} // namespace

TEST_F(Envelopes, DragsMoveOnePointInOneGestureAndStayInRange)
{
    ASSERT_EQ(BuildEnvelope(""), "built");
    struct Case
    {
        const char* what;
        juce::Point<float> from;
        juce::Point<float> to;
        juce::ModifierKeys mods;
        int timeEntry;
        float time;
        int levelEntry;
        float level;
    };
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier);
    // The cases share one editor and depend on their order: the Ctrl drag starts at (0.7, 0.7),
    // where the first one ended. Its move of (0.5, -0.5) counts for a fifth, which gives (0.8,
    // 0.6), the start of the third.
    const Case cases[] = {
        {"point 2 follows the mouse", {0.5f, 1.0f}, {0.7f, 0.7f}, {}, 1, 0.7f, 2, 0.7f},
        {"Ctrl drags five times slower", {0.7f, 0.7f}, {1.2f, 0.2f}, ctrl, 1, 0.8f, 2, 0.6f},
        {"times and levels stay in 0..1", {0.8f, 0.6f}, {1.9f, -0.4f}, {}, 1, 1.0f, 2, 0.0f},
        {"point 1 moves only up and down", {0.0f, 0.0f}, {0.5f, 0.4f}, {}, -1, 0.0f, 0, 0.4f},
    };
    for (const Case& c : cases)
    {
        generator.mCalls.clear();
        EnvDrag(c.from, c.to, c.mods);
        // Point 1 has no time of its own, which the table marks with -1. Its sideways move is
        // therefore not checked against an entry.
        if (c.timeEntry >= 0)
        {
            EXPECT_NEAR(Value(EntryId(c.timeEntry)), c.time, 0.02f) << c.what;
        }
        EXPECT_NEAR(Value(EntryId(c.levelEntry)), c.level, 0.02f) << c.what;
        const std::vector<std::string>& calls = generator.mCalls;
        for (const int entry : {c.timeEntry, c.levelEntry})
            if (entry >= 0)
            {
                // Points other than the first write a time and a level, and each of the two must
                // be wrapped in a gesture of its own.
                EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin " + std::to_string(EntryId(entry))), 1)
                    << c.what << testing::PrintToString(calls);
                EXPECT_EQ(std::count(calls.begin(), calls.end(), "end " + std::to_string(EntryId(entry))), 1) << c.what;
            }
        // Checked after every case, since a selection left over would make the next hover or press
        // act on the wrong point.
        EXPECT_EQ(Inside(*mEnvelope).GetSelected(), -1);
    }
    // A press far from every point selects nothing, and its drag writes nothing.
    generator.mCalls.clear();
    // No call at all may be recorded, neither a value nor an empty gesture.
    EnvDrag({3.5f, 0.9f}, {3.9f, 0.2f});
    EXPECT_TRUE(generator.mCalls.empty()) << testing::PrintToString(generator.mCalls);
}

TEST_F(Envelopes, TheLastPointFollowsTheSwitchAndTheLock)
{
    ASSERT_EQ(BuildEnvelope(R"(y5-locked="1")"), "built");
    // Point 5 is drawn at 1.7 plus its last time: with entry 7 at 0.5 that is 2.2, and with entry
    // 9 at 0.9 it becomes 2.6 once the switch is on.
    EXPECT_NEAR(mEnvelope->GetPoint(5).x, 2.2f, 1e-5f);
    generator.HostSets(EntryId(10), 1.0f);
    EXPECT_NEAR(mEnvelope->GetPoint(5).x, 2.6f, 1e-5f) << "the second last time";
    // Dragging point 5 starts from the time it shows, writes the first last time and, locked, keeps its level.
    EnvDrag({2.6f, 0.0f}, {2.4f, 0.5f});
    EXPECT_NEAR(Value(EntryId(7)), 0.7f, 0.02f) << "0.9 shown, 0.2 to the left";
    // The second last time is shown but not written. The drag starts from its 0.9 and stores the
    // result in entry 7.
    EXPECT_FLOAT_EQ(Value(EntryId(9)), 0.9f);
    // The drag went up to 0.5, so a level still at 0 shows that the lock holds.
    EXPECT_FLOAT_EQ(Value(EntryId(8)), 0.0f);
}

TEST_F(Envelopes, AttributesAndTheirErrors)
{
    // The attribute takes 0 or 1, and other text stops the build with a message naming the
    // attribute, the node and the text.
    EXPECT_EQ(GraphicsTest::BuiltErrorMessage(BuildEnvelope(R"(y5-locked="2")")),
              "Invalid argument for attribute y5-locked in node Env: required 0 or 1 instead of : 2");
    ASSERT_EQ(BuildEnvelope(R"(mouse-precision="0" mouse-precision-finetune="abc")"), "built");
    EXPECT_EQ(Inside(*mEnvelope).GetAttributes().mMousePrecision, -1) << "0 would divide by zero";
    // Text that is not a number does not fail the build: the fine precision stands at -5, the same
    // factor of five by which Ctrl slows a drag.
    EXPECT_EQ(Inside(*mEnvelope).GetAttributes().mFinePrecision, -5);
}

TEST_F(Envelopes, ThePicture)
{
    ASSERT_EQ(BuildEnvelope(""), "built");
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mRoot), "envelope_editor"));
}

// ---- Envelope mixer ----------------------------------------------------------------------------------

namespace
{
using JVL::EnvelopeMixer;

// Points (x, y) on 15330 .. 15339, the four weights on 15340 .. 15343.
struct Mixers : Curves
{
    // Uses ids of its own, clear of the curve's and the envelope's, because the base constructor
    // has already filled in its four parameters.
    Mixers()
    {
        // Five x, y pairs: (0, 0), (0.5, 0.5), (1, 0), (1, 1) and (0, 1). The second, on 15332 and
        // 15333, is the one that the drag test moves.
        const float values[10] = {0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
        for (std::uint32_t i = 0; i < 10; ++i)
            generator.mParams[15330 + i] = MakeParam("Mix " + std::to_string(i), values[i], 0.0f);
        for (std::uint32_t i = 0; i < 4; ++i)
            generator.mParams[15340 + i] = MakeParam("Weight " + std::to_string(i), 0.0f, 0.0f);
    }
    // The default of 14 entries is ten coordinates and four weights. A smaller number cuts the
    // list short from the end, which the error test uses.
    std::string BuildMixer(const std::string& attributes, int entries = 14)
    {
        std::string params;
        for (int e = 0; e < entries; ++e)
            params += "<multiple_params param=\"" + std::to_string(15330 + e) + "\"/>";
        const std::string path = mFolder + "mixer.xml";
        std::ofstream(path, std::ios::binary)
            << R"(<rootnode><components x="0" y="0" w="240" h="240"><envelopemixer title="Mixer" x="10" y="10"
               w="220" h="220" line-color="FF8A94A3" hl-line-color="FFE0A030" )"
            << attributes << ">" << params << "</envelopemixer></components></rootnode>";
        if (!mBuilder.BuildUI(path))
            return mBuilder.GetLastError();
        mMixer = dynamic_cast<EnvelopeMixer*>(mBuilder.FindComponent("Mixer"));
        mRoot.setBounds(10, 150, 240, 240);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        Pump(50, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
        return mMixer != nullptr ? "built" : "no mixer";
    }
    // Takes pixels and not values, so a test can also name a place outside the component. Callers
    // convert values with ValueToPixel() first.
    void MixDrag(juce::Point<int> from, juce::Point<int> to)
    {
        const juce::ModifierKeys down = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
        for (const auto& [at, mods] : {std::pair<juce::Point<int>, juce::ModifierKeys>{from, {}},
                                       {from, down},
                                       {(from + to) / 2, down},
                                       {to, down},
                                       {to, {}}})
        {
            mTime += 2000;
            ComponentsTest::SendMouse(mRoot, *mMixer, at, mods, mTime);
        }
        juce::ModifierKeys::currentModifiers = {};
    }
    // As a GUI XML connection to the slot would.
    void CallSlot(const std::string& name)
    {
        // The lookup fills in an entry whose value holds a std::function<void()>. ASSERT leaves
        // this method when the name is unknown, so the cast never sees an empty entry, and a slot
        // with another signature would make it throw.
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(mMixer->GetSlot(name, entry)) << name;
        boost::any_cast<std::function<void()>>(entry.mValue)();
    }
    EnvelopeMixer* mMixer = nullptr;
};
} // namespace

TEST_F(Mixers, TheDiamondAndItsSegments)
{
    ASSERT_EQ(BuildMixer(""), "built");
    const juce::Point<int> left = mMixer->ValueToPixel({0.0f, 0.0f});
    // The drawn range is 1.16 wide, the unit square's 1 plus a margin of 0.08 on both sides. The
    // left corner is thus at 0.08 / 1.16 * 219, about 15 pixels in.
    EXPECT_NEAR(left.x, 0.08f / 1.16f * 219.0f, 1.5f);
    EXPECT_NEAR(left.y, 110, 1);
    // The square is shown standing on a corner, with (0, 0) at the left and (1, 0) at the top, so
    // its middle falls in the middle of the component.
    EXPECT_EQ(mMixer->ValueToPixel({0.5f, 0.5f}), juce::Point<int>(110, 110));
    EXPECT_LT(mMixer->ValueToPixel({1.0f, 0.0f}).y, 30) << "(1, 0) at the top";
    const juce::Point<float> back = mMixer->PixelToValue(mMixer->ValueToPixel({0.3f, 0.7f}).toFloat());
    // Within the pixel's rounding.
    EXPECT_NEAR(back.x, 0.3f, 0.02f);
    EXPECT_NEAR(back.y, 0.7f, 0.02f);
    // Segment 3 is switched on first, so the result below depends on the segment's number and not
    // on which call came last.
    for (const char* name : {"segment-3-hl", "segment-1-hl"})
        CallSlot(name);
    EXPECT_EQ(mMixer->DrawnHighlight(), 1) << "the lowest highlighted segment";
    CallSlot("segment-1-no-hl");
    // The highlights are kept separately: turning off segment 1 brings back 3, which was on the
    // whole time but not drawn as the highlight.
    EXPECT_EQ(mMixer->DrawnHighlight(), 3);
}

TEST_F(Mixers, ADragWritesThePointAndWeightsThatSumToOne)
{
    ASSERT_EQ(BuildMixer(R"(compute-coeff="1")"), "built");
    generator.mCalls.clear();
    // The centre is where the second point starts, so the press lands right on it.
    const juce::Point<int> from = mMixer->ValueToPixel({0.5f, 0.5f});
    MixDrag(from, mMixer->ValueToPixel({0.8f, 0.3f}));
    EXPECT_NEAR(generator.mParams[15332].mValue, 0.8f, 0.02f);
    EXPECT_NEAR(generator.mParams[15333].mValue, 0.3f, 0.02f);
    float sum = 0.0f;
    for (std::uint32_t i = 0; i < 4; ++i)
        sum += generator.mParams[15340 + i].mValue;
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
    // The third weight is the product x * y, here 0.8 * 0.3 = 0.24. Weights worked out from the
    // position before the drag would give 0.25, which the tolerance would also let through, so the
    // sum and the gesture counts are checked as well.
    EXPECT_NEAR(generator.mParams[15342].mValue, 0.8f * 0.3f, 0.02f) << "computed from the point just written";
    const std::vector<std::string>& calls = generator.mCalls;
    // The two coordinates and the four computed weights: each has one gesture for the whole drag,
    // not one per mouse move.
    for (const std::uint32_t id : {15332u, 15333u, 15340u, 15341u, 15342u, 15343u})
    {
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin " + std::to_string(id)), 1) << id;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "end " + std::to_string(id)), 1) << id;
    }
    // Far outside the diamond, the point stays in the square.
    MixDrag(mMixer->ValueToPixel({0.8f, 0.3f}), {239, -300});
    // Checks the range and not exact values, because where the point comes to rest depends on how
    // the outside position is held to the square.
    for (const std::uint32_t id : {15332u, 15333u})
        EXPECT_TRUE(generator.mParams[id].mValue >= 0.0f && generator.mParams[id].mValue <= 1.0f) << id;
}

TEST_F(Mixers, BadElementsGiveClearErrors)
{
    struct Case
    {
        std::string attributes;
        int entries;
        std::string message;
    };
    // Seven entries end at 15336, the x of the fourth pair. Counted from 0 that pair is number 3,
    // hence the missing Y3. The image path is a prefix, to which 0Off.png is added for the first
    // picture looked for.
    const Case cases[] = {
        {"", 7, "EnvelopeMixer::Create : unable to find parameter attached to Y3"},
        {R"(img-path="images/none")", 14, "Can't find image images/none0Off.png for envelopemixer Mixer"},
        {R"(compute-coeff="yes")", 14,
         "Invalid argument for attribute compute-coeff in node Mixer: required 0 or 1 instead of : yes"},
    };
    // The full message is compared, so the wording is part of what the test fixes. The builds stop
    // with an error before a window is shown.
    for (const Case& c : cases)
        EXPECT_EQ(GraphicsTest::BuiltErrorMessage(BuildMixer(c.attributes, c.entries)), c.message) << c.attributes;
}

TEST_F(Mixers, ThePicture)
{
    ASSERT_EQ(BuildMixer(""), "built");
    // Switches one segment on, so that the stored picture shows the highlight colour next to the
    // normal line colour.
    CallSlot("segment-2-hl");
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mRoot), "envelope_mixer"));
}
