// The curve view and the curve editor built from GUI XML over a curve in a
// data parameter: quantised drawing, the playhead's trail, the range tools,
// freehand drawing in one gesture, undo and redo, and the missing curve.

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/curves/CurveEditor.h"
#include "juceveloranlib/src/widgets/curves/CurvesFactory.h"
#include "juceveloranlib/src/widgets/curves/tests/Inside.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

using namespace ViewsTest;
using JVL::CurveEditor;
using JVL::CurveSmallView;
using Veloran::Inside;

namespace
{
// The ids need no particular order here, because an entry's title tells the view what the
// parameter is for.
constexpr std::uint32_t kCurve = 31200;
constexpr std::uint32_t kTracking = 31201;
constexpr std::uint32_t kActive = 31202;
constexpr std::uint32_t kQuantization = 31203;
constexpr std::uint32_t kRemanence = 31204;
constexpr int kPoints = 48;

// Packs the floats as raw bytes in the machine's own order, four per value, the form in which the
// data parameter holds its curve. Curve() is the reverse.
std::vector<std::uint8_t> Bytes(const std::vector<float>& values)
{
    std::vector<std::uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

struct CurveViews : testing::Test
{
    CurveViews()
    {
        mBuilder.AddWidgetFactoryRows(JVL::GetCurvesFactoryRows());
        std::vector<float> ramp(kPoints);
        // A rising line from -1 at index 0 to 1 at index 47. Dividing by kPoints - 1 makes the
        // last value reach 1, and distinct values make flat runs and undone edits easy to tell
        // apart.
        for (int i = 0; i < kPoints; ++i)
            ramp[static_cast<std::size_t>(i)] = -1.0f + 2.0f * static_cast<float>(i) / (kPoints - 1);
        generator.mParams[kCurve] = MakeParam("Curve", 0.0f, 0.0f, 0, kPoints * 4);
        generator.mParams[kCurve].mData = Bytes(ramp);
        generator.mParams[kTracking] = MakeParam("Tracking", 0.0f, 0.0f);
        generator.mParams[kActive] = MakeParam("Active", 1.0f, 0.0f);
        // Eight items give the choices 0 to 7, so choice n is sent as n / 7.
        generator.mParams[kQuantization] = MakeParam("Quantization", 0.0f, 0.0f, 8);
        // 512 bytes: 32 tracks of four floats each. They start at zero, and the trail test
        // replaces the data later.
        generator.mParams[kRemanence] = MakeParam("Remanence", 0.0f, 0.0f, 0, 32 * 4 * 4);
        generator.mParams[kRemanence].mData = Bytes(std::vector<float>(32 * 4, 0.0f));
        mFolder = GraphicsTest::ScratchFolder();
    }
    ~CurveViews() override
    {
        // Done in the destructor body, while the generator and the builder that the widgets were
        // made with are still alive.
        mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
    }
    static std::string Role(std::uint32_t id, const char* role)
    {
        return "<multiple_params param=\"" + std::to_string(id) + "\" title=\"" + role + "\"/>";
    }
    std::string BuildError(const std::string& element, const std::string& params, const std::string& attributes = "")
    {
        const std::string path = mFolder + "curve.xml";
        // The 192 pixel width gives each of the 48 values four pixels, which keeps the positions
        // used by the drags simple to work out. The temporary stream closes the file before the
        // build reads it.
        std::ofstream(path, std::ios::binary)
            << R"(<rootnode><components x="0" y="0" w="220" h="120"><)" << element
            << R"( title="Curve" x="10" y="10" w="192" h="100" color="FF55C1FF" )" << attributes << ">" << params
            << "</" << element << "></components></rootnode>";
        if (!mBuilder.BuildUI(path))
            return mBuilder.GetLastError();
        // The cast accepts the plain view as well as the editor, and BuildEditor() narrows it
        // further. Null means that the element made some other component.
        mView = dynamic_cast<CurveSmallView*>(mBuilder.FindComponent("Curve"));
        mRoot.setBounds(10, 150, 220, 120);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        ComponentsTest::Pump(5000, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
        return mView != nullptr ? "built" : "not a curve view";
    }
    CurveEditor* BuildEditor()
    {
        EXPECT_EQ(BuildError("curve-editor", Role(kCurve, "Curve")), "built");
        return dynamic_cast<CurveEditor*>(mView);
    }
    void Send(juce::Point<int> at, juce::ModifierKeys mods)
    {
        // The wide spacing in time keeps one press from pairing up with the one before as a double
        // click.
        mTime += 2000;
        ComponentsTest::SendMouse(mRoot, *mView, at, mods, mTime);
    }
    void Drag(juce::Point<int> from, juce::Point<int> to)
    {
        const juce::ModifierKeys down = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
        // Hover first, then press, two moves and a release at the end point, so the tool sees a
        // middle position as well as the two ends.
        Send(from, {});
        Send(from, down);
        Send((from + to) / 2, down);
        Send(to, down);
        Send(to, {});
        juce::ModifierKeys::currentModifiers = {};
    }
    std::vector<float> Curve()
    {
        // Reads the bytes in the instrument and not the widget's copy, so a test sees what was
        // really written to the host side.
        const std::vector<std::uint8_t>& bytes = generator.mParams[kCurve].mData;
        std::vector<float> values(bytes.size() / 4);
        std::memcpy(values.data(), bytes.data(), bytes.size());
        return values;
    }
    long Count(const std::string& call) const
    {
        return std::count(generator.mCalls.begin(), generator.mCalls.end(), call);
    }

    MemoryGenerator generator;
    UI::ViewComp mRoot;
    MemoryBuilder mBuilder{&mRoot, generator};
    std::string mFolder;
    CurveSmallView* mView = nullptr;
    juce::int64 mTime = juce::Time::currentTimeMillis();
};
} // namespace

TEST_F(CurveViews, QuantisationDrawsFlatRuns)
{
    struct Case
    {
        int quantization;
        int steps;
    };
    // The seven real choices run from 16 steps at 1 down to 2 at 7. Choice 0 and numbers outside
    // the range give 0 steps, which means no quantisation.
    const Case cases[] = {{0, 0}, {1, 16}, {3, 8}, {7, 2}, {8, 0}, {-1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CurveSmallView::StepsOf(c.quantization), c.steps) << c.quantization;
    ASSERT_EQ(BuildError("curve-small-view", Role(kCurve, "Curve") + Role(kQuantization, "Quantization")), "built");
    // 3 / 7 selects choice 3, which the table above maps to 8 steps.
    generator.HostSets(kQuantization, 3.0f / 7.0f);
    ASSERT_EQ(Inside(*mView).GetSteps(), 8);
    // 48 values in 8 runs of 6: the path's y changes 7 times after its start.
    std::vector<float> ys;
    // The accessor is a temporary, but the path it returns belongs to the view, so the iterator
    // stays valid for the whole loop.
    for (juce::Path::Iterator it(Inside(*mView).GetCurvePath()); it.next();)
        ys.push_back(it.y1);
    int changes = 0;
    // Starting at 2 leaves out the step from the path's first element to its second. Eight flat
    // runs then have seven boundaries between them.
    for (std::size_t i = 2; i < ys.size(); ++i)
        changes += ys[i] != ys[i - 1] ? 1 : 0;
    EXPECT_EQ(changes, 7);
}

TEST_F(CurveViews, ThePlayheadTrailFollowsTheTrackingValue)
{
    // The direction is carried as an offset of 100: 100.5 is forward at 0.5, -100.25 is backward
    // at -0.25, and a small number such as 0.75 has no direction and stands for itself.
    EXPECT_EQ(CurveSmallView::DecodeTracking(100.5f), (std::pair<int, float>{1, 0.5f}));
    EXPECT_EQ(CurveSmallView::DecodeTracking(-100.25f), (std::pair<int, float>{-1, -0.25f}));
    EXPECT_EQ(CurveSmallView::DecodeTracking(0.75f), (std::pair<int, float>{0, 0.75f}));
    ASSERT_EQ(BuildError("curve-small-view", Role(kCurve, "Curve") + Role(kTracking, "Tracking") +
                                                 Role(kActive, "Active") + Role(kRemanence, "Remanence") +
                                                 Role(31299, "Nonsense")),
              "built");
    generator.HostSets(kTracking, 100.0f - 1.0f); // forward at the start
    generator.HostSets(kTracking, 100.0f + 0.0f); // forward to the middle
    EXPECT_EQ(Inside(*mView).GetDirection(), 1);
    // Positions run from -1 to 1 over the 48 values, so 0 is the middle. Index 10 lies in the half
    // just crossed and has the fresh age 0, while index 40 is still ahead.
    EXPECT_EQ(Inside(*mView).GetAge(10), 0) << "passed by the playhead";
    EXPECT_GT(Inside(*mView).GetAge(40), 0) << "not reached";
    // Positions outside the curve are held to it.
    generator.HostSets(kTracking, 100.0f + 50.0f);
    // 150 decodes to position 50, which is held to 1, so the last index counts as reached.
    EXPECT_EQ(Inside(*mView).GetAge(kPoints - 1), 0);
    // With "Active" at 0 only the trails are drawn: the playhead stands.
    generator.HostSets(kActive, 0.0f);
    // Taken before the tracking value moves, so an equal age afterwards shows that the move was
    // ignored.
    const int age = Inside(*mView).GetAge(5);
    generator.HostSets(kTracking, 100.0f - 0.5f);
    EXPECT_FALSE(Inside(*mView).IsActive());
    EXPECT_EQ(Inside(*mView).GetAge(5), age);
    // A track read at index 30 after 20 leaves a disc and a trail; a stray index is dropped.
    std::vector<float> tracks(32 * 4, 0.0f);
    // The first float of a track is its present index and the second its previous one. Element 4
    // is the start of the second track, far beyond the 48 values.
    tracks[0] = 30.0f;
    tracks[1] = 20.0f;
    tracks[4] = 1e9f;
    generator.mParams[kRemanence].mData = Bytes(tracks);
    // The bytes were replaced behind the view's back. This host change is what makes it read them
    // again.
    generator.HostSets(kRemanence, 0.0f);
    EXPECT_FALSE(Inside(*mView).GetDotsPath().isEmpty());
    ASSERT_EQ(Inside(*mView).GetRemanencePaths().size(), 4u);
    EXPECT_FALSE(Inside(*mView).GetRemanencePaths()[1].isEmpty());
}

// The look's numbers are expressions; a refused one is the evaluator's own text.
TEST_F(CurveViews, AnEditorsLookNeedsNumbers)
{
    const std::string error = BuildError("curve-editor", Role(kCurve, "Curve"), R"(glow-size="abc")");
    EXPECT_EQ(GraphicsTest::BuiltErrorMessage(error), "Unknown character in expression abc");
}

TEST_F(CurveViews, ACurveViewNeedsItsCurve)
{
    EXPECT_NE(BuildError("curve-small-view", Role(kTracking, "Tracking"))
                  .find("Not curve param id for curve-small-view Curve"),
              std::string::npos);
}

TEST_F(CurveViews, TheRangeToolsOverOneIndexWriteZero)
{
    // The tools are static and change the vector in place, so they can be checked without a
    // widget. A range with equal ends has a length of zero and gets the value 0.
    std::vector<float> values(4, 0.5f);
    CurveEditor::DrawSine(values, 1, 1, 0.8f);
    CurveEditor::DrawExponential(values, 2, 2, 0.8f, 1.0f);
    // Index 1 comes from the sine and index 2 from the exponential. The outer values stay at 0.5,
    // so nothing outside the range was written.
    EXPECT_EQ(values, (std::vector<float>{0.5f, 0.0f, 0.0f, 0.5f}));
    CurveEditor::DrawExponential(values, 0, 3, 0.8f, 1.0f);
    EXPECT_FLOAT_EQ(values[0], 0.0f);
    EXPECT_FLOAT_EQ(values[3], 0.8f);
    // The square wave takes the amplitude with either sign: over these four values the first is
    // low and the other three are high.
    CurveEditor::DrawSquare(values, 0, 3, 0.5f);
    EXPECT_EQ(values, (std::vector<float>{-0.5f, 0.5f, 0.5f, 0.5f}));
}

TEST_F(CurveViews, FreehandDrawingIsOneGestureAndUndoesAsOneStep)
{
    CurveEditor* editor = BuildEditor();
    ASSERT_NE(editor, nullptr);
    const std::vector<float> before = Curve();
    editor->Undo();
    EXPECT_EQ(Curve(), before) << "an undo with a single stored state does nothing";
    generator.mCalls.clear();
    // Across the middle at three quarters of the height: y = -0.5.
    Drag({40, 75}, {150, 75});
    EXPECT_EQ(Count("begin " + std::to_string(kCurve)), 1);
    EXPECT_EQ(Count("end " + std::to_string(kCurve)), 1);
    const std::vector<float> drawn = Curve();
    // The stroke from x = 40 to 150 covers index 24, while index 0 lies outside it and must keep
    // its value. At y = 75 of 100 the level is 1 - 2 * 0.75 = -0.5.
    EXPECT_NEAR(drawn[kPoints / 2], -0.5f, 0.01f);
    EXPECT_EQ(drawn.front(), before.front());
    EXPECT_EQ(Inside(*editor).GetRedoDepth(), 0u) << "nothing to redo after an edit";
    // With nothing stored for redo the call must leave the drawn curve alone. Only after the undo
    // below is there a state to bring back.
    editor->Redo();
    EXPECT_EQ(Curve(), drawn);
    editor->Undo();
    EXPECT_EQ(Curve(), before);
    editor->Redo();
    EXPECT_EQ(Curve(), drawn);
}

TEST_F(CurveViews, TheLineToolWritesTheRangeAtRelease)
{
    CurveEditor* editor = BuildEditor();
    ASSERT_NE(editor, nullptr);
    const std::vector<float> before = Curve();
    editor->SetTool(CurveEditor::kLine);
    // From the left edge at the top to the right edge at the bottom.
    Drag({0, 0}, {191, 99});
    const std::vector<float> line = Curve();
    EXPECT_EQ(line.front(), before.front()) << "the first index of the range keeps its value";
    EXPECT_NEAR(line[kPoints / 2], 0.0f, 0.1f);
    EXPECT_NEAR(line.back(), -1.0f, 0.05f);
    // Exponential strokes follow one another.
    editor->SetTool(CurveEditor::kExponential);
    Drag({20, 50}, {100, 10});
    // The release marks the stroke as drawn, and the next press turns the tool back to
    // kExponential to begin another one.
    EXPECT_EQ(Inside(*editor).GetTool(), CurveEditor::kExponentialDrawn);
    Send({30, 50}, juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(Inside(*editor).GetTool(), CurveEditor::kExponential);
    // Lets the button go again, so that the press above does not stay open when the test ends.
    Send({30, 50}, {});
}

TEST_F(CurveViews, TheFlattenToolZeroesTheDraggedSpanAtRelease)
{
    // Set before the editor is built, so that it opens on a flat 0.5 and a zeroed index stands
    // out.
    generator.mParams[kCurve].mData = Bytes(std::vector<float>(kPoints, 0.5f));
    CurveEditor* editor = BuildEditor();
    ASSERT_NE(editor, nullptr);
    editor->SetTool(CurveEditor::kFlatten);
    generator.mCalls.clear();
    // Compared as a difference, because building the editor may already have stored a state.
    const std::size_t undoDepth = Inside(*editor).GetUndoDepth();
    // From x = -0.5 to x = 0.5 in two steps: each step adds to the one before.
    Drag({48, 40}, {144, 60});
    // Index = (x + 1) * 23.5. The left end at x = -0.5 gives 11.75, rounded to 12, and the right
    // end at 0.5 gives 35.25, rounded to 35, both included.
    const float centre = (kPoints - 1) * 0.5f;
    const auto first = static_cast<std::size_t>(std::round(0.5f * centre));
    const auto last = static_cast<std::size_t>(std::round(1.5f * centre));
    const std::vector<float> flat = Curve();
    for (std::size_t i = 0; i < flat.size(); ++i)
        EXPECT_FLOAT_EQ(flat[i], i >= first && i <= last ? 0.0f : 0.5f) << "index " << i;
    EXPECT_EQ(Count("begin " + std::to_string(kCurve)), 1);
    EXPECT_EQ(Count("end " + std::to_string(kCurve)), 1);
    EXPECT_EQ(Inside(*editor).GetUndoDepth(), undoDepth + 1);
    editor->Undo();
    EXPECT_EQ(Curve(), std::vector<float>(kPoints, 0.5f));
}
