// The grain shapes and the envelope grid as plain computations at known
// points; the grain shape screen, the dispersion panel and the envelope
// regeneration and grid drawing built from GUI XML by the real builder over
// the in-memory instrument and driven by synthesised mouse events: their
// writes, gestures and undo steps, and the errors of bad attributes.

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLContextHolder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/Inside.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/Combobox.h"
#include "juceveloranlib/src/buttons/FileChooserRunner.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/envelopes/tests/EnvelopeTestSupport.h"
#include "juceveloranlib/src/widgets/shapes/DispersionFile.h"
#include "juceveloranlib/src/widgets/shapes/DispersionPanel.h"
#include "juceveloranlib/src/widgets/shapes/GrainShapeScreen.h"
#include "juceveloranlib/src/widgets/shapes/GrainShapes.h"
#include "juceveloranlib/src/widgets/shapes/MsegGrid.h"
#include "juceveloranlib/src/widgets/shapes/MsegRegenDrawingFeature.h"
#include "juceveloranlib/src/widgets/shapes/ShapeScreen.h"
#include "juceveloranlib/src/widgets/shapes/ShapesFactory.h"
#include "juceveloranlib/src/widgets/shapes/tests/Inside.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

using namespace ViewsTest;
using EnvelopeTest::Presets;
namespace Grain = JVL::GrainShapes;
namespace Grid = JVL::MsegGrid;
using Regen = JVL::MsegRegenDrawingFeature<JVL::BasicMultiPointEnvelopEditor>;
using LoopableRegen = JVL::MsegRegenDrawingFeature<JVL::LoopableMultipointEnvelopEditor>;
using Veloran::Inside;

namespace
{
// ---- Plain computations ------------------------------------------------------------------

TEST(GrainShapes, LevelsAtKnownPoints)
{
    // One expected sample: shape number, shape amount p, position d within the grain from 0 to 1,
    // and the level there.
    struct Case
    {
        int shape;
        float p;
        float d;
        float level;
    };
    // Several rows can be worked out by hand. Shape 2 at p = 1 is 0.5 * (1 - cos(2 * pi * d)), so
    // d = 0.875 gives 0.5 * (1 - 0.7071) = 0.1464. Shape 4 is sin(pi * x) / (pi * x) with x the
    // distance from the middle, halved at d = 0.05. Shape 8 mirrors shape 7: d = 0.875 on one
    // gives the 0.5 that d = 0.125 gives on the other. Shapes 9 and -1 do not exist and yield
    // level 0.
    const Case cases[] = {
        // p = 0: the triangle rises to 1 at the very start and falls linearly to 0.
        {0, 0.0f, 0.0f, 0.0f},
        {0, 0.0f, 0.001f, 1.0f},
        {0, 0.0f, 0.5f, 0.5f / 0.999f},
        {0, 0.0f, 1.0f, 0.0f},
        {0, 1.0f, 0.5f, 0.5f / 0.999f},
        {1, 1.0f, 0.25f, 0.5f},
        {1, 1.0f, 0.5f, 1.0f},
        {1, 1.0f, 0.75f, 0.5f},
        {1, 0.0f, 0.0f, 1.0f},
        {2, 1.0f, 0.0f, 0.0f},
        {2, 1.0f, 0.25f, 0.5f},
        {2, 1.0f, 0.5f, 1.0f},
        {2, 1.0f, 0.875f, 0.1464466f},
        {3, 1.0f, 0.5f, 1.0f},
        {3, 1.0f, 0.75f, std::exp(-0.5f)},
        {4, 0.0f, 0.5f, 1.0f},
        {4, 0.0f, 0.25f, std::sin(0.25f * 3.14159265f) / (0.25f * 3.14159265f)},
        {4, 0.0f, 0.05f, 0.5f * std::sin(0.45f * 3.14159265f) / (0.45f * 3.14159265f)},
        {5, 0.0f, 0.0f, 0.0f},
        {5, 0.0f, 1.0f, 1.0f},
        {5, 0.0f, 0.5f, (std::exp(0.005f) - 1.0f) / (std::exp(0.01f) - 1.0f)},
        {6, 1.0f, 0.0f, 1.0f},
        {6, 1.0f, 1.0f, 0.0f},
        {7, 0.5f, 0.125f, 0.5f},
        {7, 0.5f, 0.25f, 1.0f},
        {7, 0.5f, 1.0f, 0.0f},
        {8, 0.5f, 0.875f, 0.5f},
        {8, 0.5f, 0.0f, 0.0f},
        {9, 0.5f, 0.5f, 0.0f},
        {-1, 0.5f, 0.5f, 0.0f},
        // Values from a host outside 0 .. 1 are taken at the nearest end.
        {1, std::nanf(""), 0.5f, 1.0f},
        {5, 7.0f, 1.0f, 1.0f},
    };
    // The tolerance is tight enough to tell near misses apart: 0.5 / 0.999 is 0.5005, which
    // differs from 0.5 by 0.0005, more than the 0.0002 allowed.
    for (const Case& c : cases)
        EXPECT_NEAR(Grain::Level(c.shape, c.p, c.d), c.level, 2e-4f)
            << "shape " << c.shape << " p " << c.p << " d " << c.d;
}

TEST(GrainShapes, LayoutAndCurve)
{
    // For a 200 x 100 view at scale 1 the baseline is a tenth of the height, the curve takes eight
    // tenths, and a margin of 3 on both sides leaves 200 - 6 = 194 for the width.
    const Grain::Layout plain = Grain::ComputeLayout(0, 200, 100, 1.0f);
    EXPECT_FLOAT_EQ(plain.mBaseline, 10.0f);
    EXPECT_FLOAT_EQ(plain.mHeight, 80.0f);
    EXPECT_FLOAT_EQ(plain.mMargin, 3.0f);
    EXPECT_FLOAT_EQ(plain.mWidth, 194.0f);
    // The sinc dips below its baseline, so the baseline sits at two tenths of the height and the
    // curve gets 100 - 3 * 10 = 70.
    const Grain::Layout sinc = Grain::ComputeLayout(Grain::kSincShape, 200, 100, 1.0f);
    EXPECT_FLOAT_EQ(sinc.mBaseline, 20.0f) << "room for the negative lobes";
    EXPECT_FLOAT_EQ(sinc.mHeight, 70.0f);
    // The margin is 3 times the scale but at least 1: 0.25 would give 0.75 and is raised to 1,
    // while 2 gives 6 and a width of 200 - 12 = 188.
    EXPECT_FLOAT_EQ(Grain::ComputeLayout(0, 200, 100, 0.25f).mMargin, 1.0f);
    EXPECT_FLOAT_EQ(Grain::ComputeLayout(0, 200, 100, 2.0f).mWidth, 188.0f);

    // The triangle at p = 0 over a 200-pixel screen: flat in the margins, peak just after the margin.
    const std::vector<juce::Point<float>> curve = Grain::BuildCurve(0, 0.0f, 200, plain);
    // One point per pixel column plus the closing one at x = 200. The assertion has to stop the
    // test here, because the lines below index the vector unchecked.
    ASSERT_EQ(curve.size(), 201u);
    for (int x : {0, 1, 2, 198, 199, 200})
        EXPECT_FLOAT_EQ(curve[static_cast<std::size_t>(x)].y, 10.0f) << "margin column " << x;
    // Column 3 is d = 0, where the triangle is still at level 0. Column 4 is d = 1 / 194 = 0.005,
    // already past the peak at 0.001, so its level is (193 / 194) / 0.999.
    EXPECT_FLOAT_EQ(curve[3].y, 10.0f) << "the start of the grain";
    EXPECT_NEAR(curve[4].y, 10.0f + 80.0f * (193.0f / 194.0f) / 0.999f, 1e-3f);
    // Column 100 is d = (100 - 3) / 194 = 0.5, which puts the curve at 10 + 80 * 0.5005 = 50.04.
    // Heights count upwards from the bottom here, unlike in JUCE's component coordinates.
    EXPECT_NEAR(curve[100].y, 10.0f + 80.0f * (1.0f - 97.0f / 194.0f) / 0.999f, 1e-3f);
    EXPECT_FLOAT_EQ(curve[150].x, 150.0f);
}

TEST(GrainShapes, ShapeOrderText)
{
    // The order of the text is kept, and the position in the list is what a type item later
    // selects. A blank after a comma is accepted.
    EXPECT_EQ(Grain::ParseShapeOrder("3,2", "Screen"), (std::vector<int>{3, 2}));
    EXPECT_EQ(Grain::ParseShapeOrder("8, 7,6,5,4,3,2,1,0", "Screen"), (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1, 0}));
    // The same message answers a list that is too long and one that is empty or blank, which is
    // why three rows below share it.
    const std::string tooMany = "[GrainShapeScreen] grainshapescreen should declare at most 9 shape indexes separated "
                                "by ',' in the shape-order attribute";
    struct Case
    {
        const char* text;
        std::string error;
    };
    const Case cases[] = {
        {"0,1,2,3,4,5,6,7,8,0", tooMany},
        {"", tooMany},
        {"  ", tooMany},
        {"3,x", "Screen: shape-order item 'x' is not a whole number"},
        {"3,,2", "Screen: shape-order item '' is not a whole number"},
        {"2.5", "Screen: shape-order item '2.5' is not a whole number"},
    };
    for (const Case& c : cases)
    {
        try
        {
            Grain::ParseShapeOrder(c.text, "Screen");
            ADD_FAILURE() << "accepted '" << c.text << "'";
        }
        catch (const Veloran::CException& e)
        {
            // Searches for the expected text instead of comparing whole messages, so extra text
            // around it in the exception does not matter.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

TEST(MsegGrid, ColumnsToolsAndRandomOffsets)
{
    // A mouse x, the editor's width and the number of columns, followed by the column expected and
    // its left and right pixel edges.
    struct Case
    {
        int x;
        int width;
        int count;
        int column;
        int left;
        int right;
    };
    // Positions outside the editor go to the nearest column: 400 of 400 belongs to the last one
    // and -20 to the first. With 3 columns over 400 pixels a column is 133.33 wide, so x = 150
    // falls in column 1, whose edges 133.33 and 266.67 are cut to 133 and 266.
    const Case cases[] = {
        {0, 400, 4, 0, 0, 100},     {99, 400, 4, 0, 0, 100},  {100, 400, 4, 1, 100, 200}, {399, 400, 4, 3, 300, 400},
        {400, 400, 4, 3, 300, 400}, {-20, 400, 4, 0, 0, 100}, {150, 400, 3, 1, 133, 266}, {5, 10, 1, 0, 0, 10},
    };
    for (const Case& c : cases)
    {
        Grid::Column column;
        ASSERT_TRUE(Grid::ColumnAt(c.x, c.width, c.count, column)) << c.x;
        EXPECT_EQ(column.mIndex, c.column) << c.x << " of " << c.count;
        EXPECT_EQ(column.mLeft, c.left) << c.x << " of " << c.count;
        EXPECT_EQ(column.mRight, c.right) << c.x << " of " << c.count;
    }
    // Without columns or without width there is no answer, and the function says so by returning
    // false; a caller has to test the result before it uses the column.
    Grid::Column unused;
    EXPECT_FALSE(Grid::ColumnAt(10, 400, 0, unused)) << "no grid";
    EXPECT_FALSE(Grid::ColumnAt(10, 400, -1, unused));
    EXPECT_FALSE(Grid::ColumnAt(10, 0, 4, unused)) << "no width";

    // The arguments are the tool, the mouse's pixel row and the row of level 0; the result is the
    // row at the column's left and right edge. Rows grow downwards, so 200 is the bottom and 40
    // lies above it. An unknown tool, such as 7, leaves both edges at level 0.
    EXPECT_EQ(Grid::ToolLevels(1, 40, 200), std::make_pair(40, 40));
    EXPECT_EQ(Grid::ToolLevels(2, 40, 200), std::make_pair(200, 40)) << "a ramp up from level 0";
    EXPECT_EQ(Grid::ToolLevels(3, 40, 200), std::make_pair(40, 200)) << "a ramp down to level 0";
    EXPECT_EQ(Grid::ToolLevels(7, 40, 200), std::make_pair(200, 200));

    // The 32-bit numbers are spread evenly over -1 up to but not including 1. The largest one is
    // the hard case: its exact result, 1 - 2 / 2^32, would round to 1.0 as a float, so the
    // conversion has to keep it below.
    EXPECT_FLOAT_EQ(Grid::RandomOffset(0u), -1.0f);
    EXPECT_FLOAT_EQ(Grid::RandomOffset(0x80000000u), 0.0f);
    EXPECT_LT(Grid::RandomOffset(0xFFFFFFFFu), 1.0f) << "the range is open at 1";
}

TEST(DispersionFile, FormatAndParse)
{
    // Values are multiples of 1/8, which six decimals hold exactly, so the blocks can be compared
    // for equality after the trip through text.
    const std::vector<JVL::DispersionFile::Block> blocks = {{"Pitch", {0.125f, -0.5f, 0.0f}}, {"Pan", {1.0f}}};
    const std::string text = JVL::DispersionFile::Format(blocks);
    EXPECT_EQ(text, "Pitch : 0.125000, -0.500000, 0.000000\nPan : 1.000000\n");
    EXPECT_EQ(JVL::DispersionFile::Parse(text), blocks) << "the empty line after the last line end is left out";
    // Four lines give three blocks: the one without a separator is dropped, while the name without
    // values stays with an empty list. The carriage return does not spoil the 2 before it, and
    // 1e999 is too large for a float and is left out like the x.
    const auto parsed = JVL::DispersionFile::Parse("A : 1, x, 2\r\nno separator\nB : \nC : 1e999, 0.5\n");
    ASSERT_EQ(parsed.size(), 3u);
    EXPECT_EQ(parsed[0], (JVL::DispersionFile::Block{"A", {1.0f, 2.0f}})) << "values that are no number are left out";
    EXPECT_EQ(parsed[1], (JVL::DispersionFile::Block{"B", {}}));
    EXPECT_EQ(parsed[2], (JVL::DispersionFile::Block{"C", {0.5f}}));
    // The second argument is the block's size in bytes. 8 bytes hold two floats, so the third
    // value is cut; 12 bytes hold three, so a single value is followed by zeros.
    EXPECT_EQ(JVL::DispersionFile::ToBlock({1.0f, 2.0f, 3.0f}, 8).size(), 8u);
    EXPECT_EQ(JVL::DispersionFile::FromBlock(JVL::DispersionFile::ToBlock({0.5f}, 12)),
              (std::vector<float>{0.5f, 0.0f, 0.0f}));
}

// ---- Widgets built from GUI XML ----------------------------------------------------------

struct Shapes : testing::Test
{
    // The shape rows have to be registered before the first Build, which looks the elements up by
    // name. File names are appended directly to mFolder, so it must end with a separator.
    Shapes()
    {
        mBuilder.AddWidgetFactoryRows(JVL::GetShapesFactoryRows());
        mFolder = GraphicsTest::ScratchFolder();
    }
    // The window goes first, then the widgets. Clearing them in this body means that mBuilder,
    // mPresets and mGenerator are still alive; left to the members' own destruction, mBuilder
    // would be gone before mRoot.
    ~Shapes() override
    {
        if (mRoot.getPeer() != nullptr)
            mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
    }
    // Writes the components into a GUI file and has the real builder read it. False means that the
    // build failed, and mBuilder.GetLastError() then tells why. The size is kept for Show, which
    // gives it to the window.
    bool Build(const std::string& components, int w = 700, int h = 260)
    {
        const std::string path = mFolder + "shapes.xml";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before BuildUI opens it. Each call overwrites the file of the one before.
        std::ofstream(path, std::ios::binary) << "<rootnode><components x=\"0\" y=\"0\" w=\"" << w << "\" h=\"" << h
                                              << "\">" << components << "</components></rootnode>";
        mSize = {w, h};
        return mBuilder.BuildUI(path);
    }
    // Returns the word "built" on success, so a table of cases can state successes and error
    // messages in one column.
    std::string BuildError(const std::string& components)
    {
        return Build(components) ? "built" : mBuilder.GetLastError();
    }
    // Gives null for a name not found and for a widget of another class. The expectation records
    // the failure but does not end the test, so callers still check the pointer before using it.
    template <class Kind>
    Kind* Find(const std::string& name)
    {
        auto* found = dynamic_cast<Kind*>(mBuilder.FindComponent(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Puts the root into a window of its own and waits until it is really showing. Tests that send
    // mouse events call this after Build, because the size comes from there.
    void Show()
    {
        mRoot.setBounds(10, 150, mSize.x, mSize.y);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        Pump(5000, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
    }
    // The position is in the target's coordinates. The click count goes no further than the choice
    // of the time step: it decides how far the clock moves before the event.
    void Send(juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods, int clicks = 1)
    {
        // Presses far apart in time are never a double click.
        mTime += clicks > 1 ? 50 : 2000;
        ComponentsTest::SendMouse(mRoot, target, at, mods, mTime);
    }
    // A press, moves through the points and a release, in the target's coordinates at the press.
    void Drag(juce::Component& target, const std::vector<juce::Point<int>>& path,
              juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
    {
        const juce::ModifierKeys down = juce::ModifierKeys().withFlags(button);
        // The whole path is converted to root coordinates before the first event. A target such as
        // an envelope point moves while it is dragged, and converting step by step would add its
        // own movement to the path.
        std::vector<juce::Point<int>> at;
        for (juce::Point<int> p : path)
            at.push_back(mRoot.getLocalPoint(&target, p));
        // The pointer first arrives with no button held, then the first position is the press,
        // later ones are moves, and the last position is repeated for the release. A path of one
        // position is therefore a plain click.
        Send(mRoot, at.front(), {});
        for (juce::Point<int> p : at)
            Send(mRoot, p, down);
        Send(mRoot, at.back(), {});
        // The modifier state is global to JUCE. Without the reset the button would still count as
        // held for whatever runs next.
        juce::ModifierKeys::currentModifiers = {};
    }
    // A button clicks only with the pointer over it: the pointer goes there too.
    void Click(juce::Component& target, juce::Point<int> at)
    {
        // This moves the desktop's pointer and needs screen coordinates, while the events sent by
        // Drag use the target's.
        juce::Desktop::setMousePosition(target.localPointToGlobal(at));
        Drag(target, {at});
    }
    // The first press follows the approach by 2000 on the clock, its release comes 50 later and
    // the second press another 50 later. The two presses are thus 100 apart, close enough to count
    // as a double click.
    void DoubleClick(juce::Component& target, juce::Point<int> at)
    {
        const juce::ModifierKeys down = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
        Send(target, at, {});
        Send(target, at, down);
        Send(target, at, {}, 2);
        Send(target, at, down, 2);
        Send(target, at, {}, 2);
        juce::ModifierKeys::currentModifiers = {};
    }
    // Hands out the log of the instrument's calls and leaves it empty, so each result covers what
    // happened since the previous call. Tests also call it and drop the result, to forget what
    // building and showing the widgets logged.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        calls.swap(mGenerator.mCalls);
        return calls;
    }
    // Counts calls by their beginning, so "data 202" also matches "data 202 16". The ids in these
    // tests have three digits throughout; with a longer id, "begin 102" would match "begin 1020"
    // too.
    static int Count(const std::vector<std::string>& calls, const std::string& prefix)
    {
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    // Compares totals only: neither the order nor the parameter of the gestures is looked at, so
    // tests that care count the id as well.
    static void ExpectBalancedGestures(const std::vector<std::string>& calls)
    {
        EXPECT_EQ(Count(calls, "begin "), Count(calls, "end ")) << testing::PrintToString(calls);
    }
    // Reads what the instrument holds, that is, what a widget really wrote, and not what the
    // widget shows.
    float Value(std::uint32_t id) { return mGenerator.mParams[id].mValue; }

    // The order of these members matters: mPresets is built on mGenerator, and mBuilder takes the
    // addresses or references of the three before it.
    MemoryGenerator mGenerator;
    Presets mPresets{mGenerator};
    UI::ViewComp mRoot;
    MemoryBuilder mBuilder{&mRoot, mGenerator, &mPresets, MemoryBuilder::kByName};
    std::string mFolder;
    juce::Point<int> mSize;
    // Starts at the present and is only moved forwards by Send, so every event is later than the
    // one before.
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

// ---- Grain shape screen ----

constexpr std::uint32_t kType = 100;
// The amount that bends the curve and the one that a drag edits are two parameters: the screen
// draws 101 and writes 102.
constexpr std::uint32_t kAmount = 101;
constexpr std::uint32_t kEdited = 102;

// The type parameter has three items, so host values below 1/3, below 2/3 and above select item 0,
// 1 and 2.
struct GrainScreens : Shapes
{
    GrainScreens()
    {
        mGenerator.mParams[kType] = MakeParam("Grain type", 0.0f, 0.0f, 3);
        mGenerator.mParams[kAmount] = MakeParam("Grain shape", 0.0f, 0.0f);
        mGenerator.mParams[kEdited] = MakeParam("Grain shape edit", 0.0f, 0.0f);
    }
    // Writes a 300 x 150 screen with the given attributes placed in its opening tag. The titles of
    // the parameters tell the screen which role each one has.
    static std::string Screen(const std::string& attributes)
    {
        return R"(<grainshapescreen title="Grain" x="0" y="0" w="300" h="150" fg-color="FF40C0FF" )" + attributes +
               R"(><multiple_params param="Grain type" title="env-type"/>)"
               R"(<multiple_params param="Grain shape" title="env-param"/>)"
               R"(<multiple_params param="Grain shape edit" title="env-param-cont"/></grainshapescreen>)";
    }
};

TEST_F(GrainScreens, TheShapeOrderMapsItemsToShapesAndTheAmountBendsThem)
{
    ASSERT_TRUE(Build(Screen(R"(shape-order="3,2")"))) << mBuilder.GetLastError();
    auto* screen = Find<JVL::GrainShapeScreen>("Grain");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Inside(*screen).GetShapeOrder(), (std::vector<int>{3, 2}));
    EXPECT_EQ(Inside(*screen).GetShapeNumber(), 3) << "item 0 is the Gaussian";
    // With three items 0.5 selects item 1, since 0.5 * 3 = 1.5 is cut to 1, and place 1 of the
    // order "3,2" holds shape 2.
    mGenerator.HostSets(kType, 0.5f);
    EXPECT_EQ(Inside(*screen).GetShapeNumber(), 2) << "item 1 is the raised cosine";
    // Item 2 is not in the order: the shape stays.
    mGenerator.HostSets(kType, 0.9f);
    EXPECT_EQ(Inside(*screen).GetShapeNumber(), 2);
    mGenerator.HostSets(kAmount, 0.25f);
    EXPECT_FLOAT_EQ(Inside(*screen).GetShapeAmount(), 0.25f);
    // At an amount of 0.25 the raised cosine has a flat top, and column 150 of 300 is its middle,
    // so the point lies at full height. The last comparison ties the screen to BuildCurve, whose
    // numbers are tested on their own above.
    const std::vector<juce::Point<float>> curve = Inside(*screen).GetCurve();
    const JVL::GrainShapes::Layout layout = Inside(*screen).GetLayout();
    ASSERT_EQ(curve.size(), 301u);
    EXPECT_FLOAT_EQ(curve[150].y, layout.mBaseline + layout.mHeight) << "the plateau";
    EXPECT_FLOAT_EQ(curve[0].y, layout.mBaseline);
    EXPECT_EQ(curve, JVL::GrainShapes::BuildCurve(2, 0.25f, 300, layout)) << "the screen draws the computed curve";
}

TEST_F(GrainScreens, TheShapeScreenTakesTheItemAsShapeAndDrawsInItsBackgroundColour)
{
    // Nine items make the type reach one more than the shapes this view draws; the base fixture
    // has three.
    mGenerator.mParams[kType].mItems = 9;
    ASSERT_TRUE(Build(R"(<shapescreen title="Shape" x="0" y="0" w="100" h="50" bg-color="FFE0A030">)"
                      R"(<multiple_params param="Grain type" title="env-type"/>)"
                      R"(<multiple_params param="Grain shape" title="env-param"/>)"
                      R"(<multiple_params param="Grain shape edit" title="env-param-cont"/></shapescreen>)"))
        << mBuilder.GetLastError();
    auto* screen = Find<JVL::LumoraShared::ShapeScreen>("Shape");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsOpenGLRendered());
    // A view 100 pixels wide at scale 1: margin 3 and inner width 94.
    EXPECT_FLOAT_EQ(Inside(*screen).GetLayout().mMargin, 3.0f);
    EXPECT_FLOAT_EQ(Inside(*screen).GetLayout().mWidth, 94.0f);
    // Each host value is the middle of its item, (k + 0.5) / 9, so rounding cannot tip it into a
    // neighbour: 4.5 / 9 * 9 is 4.5 and selects item 4. Shape 7 comes after the flat item, to show
    // that the view finds its way back from it.
    const struct
    {
        float mType;
        int mShape;
    } cases[] = {{0.0f, 0}, {4.5f / 9.0f, 4}, {8.5f / 9.0f, JVL::LumoraShared::ShapeScreen::kFlat}, {7.5f / 9.0f, 7}};
    for (const auto& c : cases)
    {
        mGenerator.HostSets(kType, c.mType);
        EXPECT_EQ(Inside(*screen).GetShapeNumber(), c.mShape) << c.mType;
    }
    // Select the flat item again, since the loop above ended on shape 7.
    mGenerator.HostSets(kType, 8.5f / 9.0f);
    for (const auto& p : Inside(*screen).GetCurve())
        EXPECT_FLOAT_EQ(p.y, Inside(*screen).GetLayout().mBaseline) << "the ninth item is no shape of this view";
    mGenerator.HostSets(kType, 7.5f / 9.0f);
    // Type 7 rises over the first quarter from the baseline.
    const auto curve = Inside(*screen).GetCurve();
    ASSERT_EQ(curve.size(), 101u);
    EXPECT_FLOAT_EQ(curve[0].y, Inside(*screen).GetLayout().mBaseline);
    // With margin 3 and width 94, column 5 is d = 2 / 94 = 0.02 and column 20 is d = 17 / 94 =
    // 0.18. Both lie within the rising quarter, so the later one has to be higher.
    EXPECT_GT(curve[20].y, curve[5].y);
    // Painted without OpenGL: the curve shows in the background colour, the rest stays clear.
    juce::Image image(juce::Image::ARGB, 100, 50, true);
    {
        juce::Graphics g(image);
        screen->PaintWithoutOpenGL(g);
    }
    int orange = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
        {
            // The colour FFE0A030 has red 224 and blue 48, so solidly covered pixels pass these
            // limits and faint antialiased edges do not. More than 40 of them are asked for in a
            // picture 100 pixels wide.
            const juce::Colour c = image.getPixelAt(x, y);
            orange += c.getAlpha() > 200 && c.getRed() > 200 && c.getBlue() < 80 ? 1 : 0;
        }
    EXPECT_GT(orange, 40);
    EXPECT_EQ(image.getPixelAt(1, 2).getAlpha(), 0) << "above the curve in the margin";
}

TEST_F(GrainScreens, TheSincLeavesALargerBottomMargin)
{
    // Items 0 and 1 of the type stand for the shapes 0 and 4, so one host change switches from an
    // ordinary shape to the sinc.
    ASSERT_TRUE(Build(Screen(R"(shape-order="0,4")"))) << mBuilder.GetLastError();
    auto* screen = Find<JVL::GrainShapeScreen>("Grain");
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(Inside(*screen).GetLayout().mBaseline, 15.0f);
    mGenerator.HostSets(kType, 0.5f);
    EXPECT_EQ(Inside(*screen).GetShapeNumber(), 4);
    // The layout follows the shape and not only the size: of 150 pixels the baseline takes 30
    // instead of 15, and the curve's height becomes 150 - 45 = 105.
    EXPECT_FLOAT_EQ(Inside(*screen).GetLayout().mBaseline, 30.0f);
    EXPECT_FLOAT_EQ(Inside(*screen).GetLayout().mHeight, 150.0f - 3.0f * 15.0f);
}

TEST_F(GrainScreens, AVerticalDragEditsTheParameterInOneGesture)
{
    ASSERT_TRUE(Build(Screen(""))) << mBuilder.GetLastError();
    auto* screen = Find<JVL::GrainShapeScreen>("Grain");
    ASSERT_NE(screen, nullptr);
    Show();
    // Empties the log, so that the counts below cover the drags alone.
    Calls();
    // 300 pixels up is half the range; 600 reaches the top, further stays there.
    Drag(*screen, {{100, 100}, {100, -50}, {100, -200}});
    EXPECT_NEAR(Value(kEdited), 0.5f, 1e-5f);
    // This drag starts from the 0.5 that the first one left. 800 pixels up would add 1.33, and the
    // value stops at 1.
    Drag(*screen, {{100, 100}, {100, -200}, {100, -500}, {100, -700}});
    EXPECT_FLOAT_EQ(Value(kEdited), 1.0f);
    const std::vector<std::string> calls = Calls();
    // Two drags, two gestures: the moves in between must not open further ones, however many there
    // are.
    EXPECT_EQ(Count(calls, "begin 102"), 2) << testing::PrintToString(calls);
    ExpectBalancedGestures(calls);
    EXPECT_EQ(Count(calls, "value 101"), 0) << "the drawn amount is the engine's";
    // 300 pixels down from 1 give 0.5. The distance that the previous drag went beyond the top is
    // not owed back, because each drag starts from the parameter's current value.
    Drag(*screen, {{100, 100}, {100, 400}});
    EXPECT_FLOAT_EQ(Value(kEdited), 0.5f) << "downwards decreases";
}

TEST_F(GrainScreens, OnlyTheGrainScreenPassesItsMouseOnToListeners)
{
    // Counts the mouse callbacks that reach a listener, whatever their kind. The test asks only
    // whether any arrived.
    struct Recorder : UI::ISmartComponentListener
    {
        Recorder() : ISmartComponentListener("recorder") {}
        void OnClick(UI::SmartComponent*, const juce::MouseEvent&) override { ++mEvents; }
        void OnMouseDown(UI::SmartComponent*, const juce::MouseEvent&) override { ++mEvents; }
        void OnMouseDrag(UI::SmartComponent*, const juce::MouseEvent&) override { ++mEvents; }
        void OnMouseUp(UI::SmartComponent*, const juce::MouseEvent&) override { ++mEvents; }
        int mEvents = 0;
    };
    const struct
    {
        std::string mElement;
        bool mHeard;
        juce::MouseCursor::StandardCursorType mCursor;
    } cases[] = {{"grainshapescreen", true, juce::MouseCursor::UpDownResizeCursor},
                 {"shapescreen", false, juce::MouseCursor::NormalCursor}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(Build("<" + c.mElement + " title=\"" + c.mElement +
                          R"(" x="0" y="0" w="300" h="150">)"
                          R"(<multiple_params param="Grain type" title="env-type"/>)"
                          R"(<multiple_params param="Grain shape" title="env-param"/>)"
                          R"(<multiple_params param="Grain shape edit" title="env-param-cont"/></)" +
                          c.mElement + ">"))
            << mBuilder.GetLastError();
        // The shape screen is found as a GrainShapeScreen too, because it derives from it; one
        // loop body therefore serves both elements.
        auto* screen = Find<JVL::GrainShapeScreen>(c.mElement);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getMouseCursor(), juce::MouseCursor(c.mCursor)) << c.mElement;
        Recorder recorder;
        screen->AddListener(&recorder);
        Show();
        // The case before left the edited parameter at 0.25. Starting from 0 again lets both cases
        // expect the same result, 150 / 600 = 0.25.
        mGenerator.HostSets(kEdited, 0.0f);
        Drag(*screen, {{100, 100}, {100, -50}});
        EXPECT_NEAR(Value(kEdited), 0.25f, 1e-5f) << c.mElement << ": 150 pixels up either way";
        EXPECT_EQ(recorder.mEvents > 0, c.mHeard) << c.mElement;
        // The recorder dies at the end of this pass while the screen lives on, so it has to be
        // taken off the listener list first.
        screen->RemoveListener(&recorder);
    }
}

TEST_F(GrainScreens, OpenGLFramesDrawTheCurve)
{
    ASSERT_TRUE(Build(Screen(R"(shape-order="3")"), 300, 150)) << mBuilder.GetLastError();
    auto* screen = Find<JVL::GrainShapeScreen>("Grain");
    ASSERT_NE(screen, nullptr);
    Show();
    UI::OpenGLContextHolder holder(Inside<UI::ViewComp>(mRoot).GetViewContext(), mRoot);
    holder.Attach(mRoot);
    // Waits for the first of two outcomes: frames are being rendered, or the context is gone. The
    // second ends the wait early on a display without OpenGL, where the test is skipped.
    Pump(20000, [&] { return holder.IsRendering() || !Inside(holder).HasContext(); });
    if (!holder.IsRendering())
        GTEST_SKIP() << "no OpenGL context on this display";
    // A frame before and after a change of the amount.
    for (int pass = 0; pass < 2; ++pass)
    {
        if (pass == 1)
            mGenerator.HostSets(kAmount, 1.0f);
        // The frame count is read before the repaint is asked for, so a higher number later proves
        // a frame drawn since. In the second pass the amount has changed by then, and that frame
        // has to cope with a new curve.
        const int before = holder.GetFramesRendered();
        mRoot.repaint();
        Pump(10000, [&] { return holder.GetFramesRendered() > before; });
        ASSERT_GT(holder.GetFramesRendered(), before) << pass;
    }
    EXPECT_FALSE(screen->HasOpenGLFailed());
    EXPECT_TRUE(screen->IsDrawnWithOpenGL());
    // The curve's colour shows along the top of the Gaussian.
    const juce::Image shown = ComponentsTest::CaptureWindow(mRoot);
    int blue = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 100; x < 200; ++x)
        {
            const juce::Colour c = shown.getPixelAt(x, y);
            blue += c.getBlue() > 150 && c.getRed() < 150 ? 1 : 0;
        }
    EXPECT_GT(blue, 50);
    // Ends the rendering before the holder and, later, the fixture's widgets go away.
    holder.Detach();
}

TEST_F(GrainScreens, HostValuesOutsideTheRangeKeepTheCurveFinite)
{
    ASSERT_TRUE(Build(Screen(""))) << mBuilder.GetLastError();
    auto* screen = Find<JVL::GrainShapeScreen>("Grain");
    ASSERT_NE(screen, nullptr);
    // Not a number, below the range, above it and infinite. Each goes to the amount and to the
    // type, as both feed the curve's computation.
    for (float value : {std::nanf(""), -3.0f, 40.0f, std::numeric_limits<float>::infinity()})
    {
        mGenerator.HostSets(kAmount, value);
        mGenerator.HostSets(kType, value);
        for (const juce::Point<float>& p : Inside(*screen).GetCurve())
            ASSERT_TRUE(std::isfinite(p.y)) << value;
        // These bounds also catch an amount that is not a number, because any comparison with one
        // is false.
        EXPECT_GE(Inside(*screen).GetShapeAmount(), 0.0f);
        EXPECT_LE(Inside(*screen).GetShapeAmount(), 1.0f);
    }
}

TEST_F(GrainScreens, BadShapeOrdersAreErrorsNamingTheScreen)
{
    // Ten entries are one too many although the last repeats an earlier one: it is the number of
    // entries that counts.
    const std::string error = BuildError(Screen(R"(shape-order="0,1,2,3,4,5,6,7,8,1")"));
    EXPECT_NE(error.find("should declare at most 9 shape indexes"), std::string::npos) << error;
    const std::string text = BuildError(Screen(R"(shape-order="1,two")"));
    EXPECT_NE(text.find("Grain: shape-order item 'two' is not a whole number"), std::string::npos) << text;
    // Nine entries are the longest order allowed, and the builder still works after the two failed
    // builds.
    ASSERT_TRUE(Build(Screen(R"(shape-order="0,1,2,3,4,5,6,7,8")"))) << mBuilder.GetLastError();
}

// ---- Dispersion panel ----

constexpr std::uint32_t kSelection = 200;
// Ids are consecutive: block k is 201 + k and the light of voice j is 210 + j. A logged "data 202"
// is therefore the block of selection item 1.
constexpr std::uint32_t kBlock0 = 201;
constexpr std::uint32_t kLed0 = 210;

// Turns floats into the raw bytes in which a block parameter keeps them, four bytes a voice.
// FloatsOf is the way back.
std::vector<std::uint8_t> Floats(const std::vector<float>& values)
{
    std::vector<std::uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

std::vector<float> FloatsOf(const std::vector<std::uint8_t>& bytes)
{
    return JVL::DispersionFile::FromBlock(bytes);
}

struct Dispersion : Shapes
{
    Dispersion()
    {
        mGenerator.mParams[kSelection] = MakeParam("Dispersion_ParameterSelection", 0.0f, 0.0f, 3);
        mGenerator.mParams[kSelection].mItemTexts = {"Pitch", "Pan", "Cutoff"};
        const char* names[3] = {"Pitch dispersion", "Pan dispersion", "Cutoff dispersion"};
        for (std::uint32_t k = 0; k < 3; ++k)
        {
            mGenerator.mParams[kBlock0 + k] = MakeParam(names[k], 0.0f, 0.0f, 0, 16);
            mGenerator.mParams[kBlock0 + k].mData = Floats({0.1f * static_cast<float>(k + 1), -0.25f, 0.5f, 0.0f});
        }
        for (std::uint32_t j = 0; j < 4; ++j)
            mGenerator.mParams[kLed0 + j] =
                MakeParam("Voice " + std::to_string(j) + " active", j == 1 ? 1.0f : 0.0f, 0.0f);
    }
    // Writes a panel with the first so many names of the list: 4 are the selection and its blocks,
    // 8 add the lights, and 9 add a parameter that has no place in a panel. The count must not
    // exceed 9, the length of the list.
    static std::string Panel(int params, const std::string& voices = "4", const std::string& title = "Disp")
    {
        std::string text = R"(<dispersion_panel title=")" + title + R"(" x="0" y="0" w="680" h="200" nb-voices=")" +
                           voices + R"(" fg-color="FFFFFFFF" bg-color="FF202020">)";
        const std::vector<std::string> names = {"Dispersion_ParameterSelection",
                                                "Pitch dispersion",
                                                "Pan dispersion",
                                                "Cutoff dispersion",
                                                "Voice 0 active",
                                                "Voice 1 active",
                                                "Voice 2 active",
                                                "Voice 3 active",
                                                "Grain type"};
        for (int i = 0; i < params; ++i)
            text += "<multiple_params param=\"" + names[static_cast<std::size_t>(i)] + "\"/>";
        return text + "</dispersion_panel>";
    }
    std::vector<float> Block(int k)
    {
        return FloatsOf(mGenerator.mParams[kBlock0 + static_cast<std::uint32_t>(k)].mData);
    }
};

TEST_F(Dispersion, ParameterCountsAndNames)
{
    // The ninth name in Panel's list has to exist in the instrument, so that a panel with nine
    // parameters fails for their number and not for an unknown name.
    mGenerator.mParams[kType] = MakeParam("Grain type", 0.0f, 0.0f, 3);
    const std::string countError =
        "[DispersionPanel] Dispersion panel must define as many parameter as the number of discrete value of "
        "Dispersion_ParameterSelection + 1. It can also defines nb-voices extra parameters for voice led feedbacks";
    struct Case
    {
        int params;
        const char* voices;
        std::string result;
    };
    // The selection has three values, so a panel takes 3 + 1 = 4 parameters, or 4 + 4 = 8 with a
    // light for each of the four voices. Anything between or beyond is refused. The last two rows
    // have a valid number of parameters and fail on the voices.
    const Case cases[] = {
        {4, "4", "built"},
        {8, "4", "built"},
        {5, "4", countError},
        {9, "4", countError},
        {3, "4", countError},
        {4, "0", "Case5: nb-voices must lie in 1 .. 1024: 0"},
        {4, "5000", "Case6: nb-voices must lie in 1 .. 1024: 5000"},
    };
    // Numbers the titles, so every panel has its own name. The messages of the last two rows start
    // with Case5 and Case6 for that reason, and moving rows means changing them.
    int build = 0;
    for (const Case& c : cases)
    {
        const std::string result = BuildError(Panel(c.params, c.voices, "Case" + std::to_string(build++)));
        EXPECT_NE(result.find(c.result), std::string::npos) << c.params << " parameters: " << result;
    }
    ASSERT_TRUE(Build(Panel(8))) << mBuilder.GetLastError();
    auto* panel = Find<JVL::DispersionPanel>("Disp");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Inside(*panel).GetLedCount(), 4u);
    EXPECT_EQ(Inside(*panel).GetBlockCount(), 3u);
    EXPECT_EQ(Inside(*panel).GetSlider(3).getBounds(), juce::Rectangle<int>(590, 0, 70, 100));
    EXPECT_EQ(Inside(*panel).GetSelection().getName(), "Disp_ParameterSelection");
    EXPECT_EQ(Inside(*panel).GetImportButton().getBounds(), juce::Rectangle<int>(200, 120, 100, 70));

    // A selection that is missing or not discrete.
    const std::string selectionError =
        "[DispersionPanel] Dispersion panel must define a discrete parameter named Dispersion_ParameterSelection";
    const std::string missing = BuildError(
        R"(<dispersion_panel title="D2" x="0" y="0" w="680" h="200" nb-voices="4"><multiple_params param="Pitch dispersion"/></dispersion_panel>)");
    EXPECT_NE(missing.find(selectionError), std::string::npos) << missing;
    // With no items the selection is a continuous parameter. The 3 is put back afterwards, so that
    // the last build differs from a valid one in its missing attributes and not in the selection.
    mGenerator.mParams[kSelection].mItems = 0;
    const std::string continuous = BuildError(Panel(4, "4", "D4"));
    EXPECT_NE(continuous.find(selectionError), std::string::npos) << continuous;
    mGenerator.mParams[kSelection].mItems = 3;
    const std::string absent = BuildError(
        R"(<dispersion_panel title="D3" x="0" y="0" w="680" h="200"><multiple_params param="Dispersion_ParameterSelection"/></dispersion_panel>)");
    EXPECT_NE(absent.find("nb-voices"), std::string::npos) << absent;
}

TEST_F(Dispersion, SlidersShowTheSelectedBlockAndADragWritesItInOneGesture)
{
    ASSERT_TRUE(Build(Panel(8))) << mBuilder.GetLastError();
    auto* panel = Find<JVL::DispersionPanel>("Disp");
    ASSERT_NE(panel, nullptr);
    Show();
    // The first selection item is active after the build, so the sliders show block 0 with its
    // 0.1.
    EXPECT_FLOAT_EQ(Inside(*panel).GetSlider(0).GetValue(), 0.1f);
    EXPECT_EQ(Inside(*panel).GetSlider(1).GetText(), "-0.250000");
    Calls();
    // Changing the selection reloads the sliders without writing any block.
    mGenerator.HostSets(kSelection, 0.5f);
    EXPECT_FLOAT_EQ(Inside(*panel).GetSlider(0).GetValue(), 0.2f);
    EXPECT_EQ(Count(Calls(), "data "), 0);
    // So does a choice in the drop-down's menu of the three blocks.
    Inside(*panel).GetSelection().OnMenuResult(3);
    EXPECT_EQ(panel->GetSelected(), 2);
    EXPECT_FLOAT_EQ(Inside(*panel).GetSlider(0).GetValue(), 0.3f);
    Inside(*panel).GetSelection().OnMenuResult(2);
    EXPECT_FLOAT_EQ(Inside(*panel).GetSlider(0).GetValue(), 0.2f);
    EXPECT_EQ(Count(Calls(), "data "), 0);

    // 50 pixels up from 0.5 on voice 2 of the second block.
    Drag(Inside(*panel).GetSlider(2), {{35, 50}, {35, 30}, {35, 0}});
    // The drag ends in the data of block 1, the selected one. Voice 0 of the same block keeps its
    // 0.2, although the block is written as a whole.
    EXPECT_NEAR(Block(1)[2], 1.0f, 1e-5f);
    EXPECT_NEAR(Block(1)[0], 0.2f, 1e-6f);
    EXPECT_NEAR(Block(0)[2], 0.5f, 1e-6f) << "other blocks stay";
    std::vector<std::string> calls = Calls();
    // Id 202 is block 1. One gesture spans the drag, while the number of writes inside it may
    // depend on the moves, so at least one is asked for. The 16 in the log is the whole block:
    // four floats.
    EXPECT_EQ(Count(calls, "begin 202"), 1) << testing::PrintToString(calls);
    EXPECT_EQ(Count(calls, "end 202"), 1);
    EXPECT_GE(Count(calls, "data 202 16"), 1);
    ExpectBalancedGestures(calls);

    // A double click sets the voice to 0 and writes the block once.
    DoubleClick(Inside(*panel).GetSlider(1), {35, 50});
    EXPECT_FLOAT_EQ(Inside(*panel).GetSlider(1).GetValue(), 0.0f);
    EXPECT_FLOAT_EQ(Block(1)[1], 0.0f);
    calls = Calls();
    // Two presses reach the slider, yet the block must be written once only.
    EXPECT_EQ(Count(calls, "data 202"), 1) << testing::PrintToString(calls);
    ExpectBalancedGestures(calls);

    // Reset writes the block once per slider inside one gesture, ending with zeros.
    Click(Inside(*panel).GetResetButton(), {50, 35});
    // The drag and the double click left 0.2, 0, 1 and 0 in this block. All four sliders write on
    // reset, also those that were at 0 already, hence the four writes counted below.
    EXPECT_EQ(Block(1), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
    calls = Calls();
    EXPECT_EQ(Count(calls, "data 202"), 4) << testing::PrintToString(calls);
    EXPECT_EQ(Count(calls, "begin 202"), 1);
    ExpectBalancedGestures(calls);
}

// Takes the place of the file dialogs: the test answers them.
class Chooser
{
public:
    // Swaps the global runner for one that notes the request and keeps the callback. The lambda
    // refers to this object, so the object must still exist whenever a dialog is asked for; the
    // destructor puts the previous runner back.
    Chooser()
    {
        mPrevious = JVL::GetFileChooserRunner();
        JVL::GetFileChooserRunner() = [this](const std::string& title, const std::string&, const std::string& pattern,
                                             bool save, std::function<void(std::string)> done) {
            mTitles.push_back(title + (save ? " save " : " open ") + pattern);
            mDone = std::move(done);
        };
    }
    ~Chooser() { JVL::GetFileChooserRunner() = mPrevious; }
    // Plays the user's answer to the open dialog; an empty path stands for cancelling. One request
    // can be answered once.
    void Answer(const std::string& path)
    {
        ASSERT_TRUE(mDone) << "no file dialog open";
        // The callback is taken out and the member cleared before the call. A callback that opens
        // another dialog can then store its own without having it wiped afterwards.
        auto done = std::move(mDone);
        mDone = nullptr;
        done(path);
    }
    std::vector<std::string> mTitles;

private:
    JVL::FileChooserRunner mPrevious;
    std::function<void(std::string)> mDone;
};

// Reads the bytes as they are, without translating line ends. A file that cannot be opened gives
// an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(Dispersion, ExportAndImportRestoreTheBlocks)
{
    ASSERT_TRUE(Build(Panel(4))) << mBuilder.GetLastError();
    auto* panel = Find<JVL::DispersionPanel>("Disp");
    ASSERT_NE(panel, nullptr);
    Show();
    Chooser chooser;
    const std::string path = mFolder + "dispersion.txt";
    // The click only opens the dialog; the file is written when the chooser answers with a path.
    Click(Inside(*panel).GetExportButton(), {50, 35});
    chooser.Answer(path);
    EXPECT_EQ(ReadText(path), "Pitch dispersion : 0.100000, -0.250000, 0.500000, 0.000000\n"
                              "Pan dispersion : 0.200000, -0.250000, 0.500000, 0.000000\n"
                              "Cutoff dispersion : 0.300000, -0.250000, 0.500000, 0.000000\n");
    // A cancelled dialog does nothing.
    Click(Inside(*panel).GetImportButton(), {50, 35});
    chooser.Answer("");
    EXPECT_EQ(chooser.mTitles, (std::vector<std::string>{"Export save *", "Import open *"}));

    // The zeros go straight into the instrument's storage, so that the values found after the
    // import can have come from the file alone.
    for (std::uint32_t k = 0; k < 3; ++k)
        mGenerator.mParams[kBlock0 + k].mData = Floats({0.0f, 0.0f, 0.0f, 0.0f});
    Click(Inside(*panel).GetImportButton(), {50, 35});
    chooser.Answer(path);
    // Exact comparison works here: six decimals are enough for 0.1 and 0.3 to be read back as the
    // same floats.
    EXPECT_EQ(Block(0), (std::vector<float>{0.1f, -0.25f, 0.5f, 0.0f}));
    EXPECT_EQ(Block(2), (std::vector<float>{0.3f, -0.25f, 0.5f, 0.0f}));
    EXPECT_FLOAT_EQ(Inside(*panel).GetSlider(0).GetValue(), 0.1f) << "the sliders show the imported block";

    // Unknown names change nothing; a short line is padded and a long one cut to
    // the block's size; values that are no number are left out.
    std::ofstream(mFolder + "edited.txt", std::ios::binary)
        << "Volume dispersion : 1, 1, 1, 1\r\nPitch dispersion : 0.75\r\nPan dispersion : 1, oops, 2, 3, 4, 5\r\n";
    // Forgets the writes of the first import, so the counts below belong to the edited file.
    Calls();
    Click(Inside(*panel).GetImportButton(), {50, 35});
    chooser.Answer(mFolder + "edited.txt");
    EXPECT_EQ(Block(0), (std::vector<float>{0.75f, 0.0f, 0.0f, 0.0f}));
    // The line holds 1, oops, 2, 3, 4 and 5. The word is skipped without leaving a gap, so 2 moves
    // up to voice 1, and the 5 no longer fits into 16 bytes.
    EXPECT_EQ(Block(1), (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));
    EXPECT_EQ(Block(2), (std::vector<float>{0.3f, -0.25f, 0.5f, 0.0f}));
    const std::vector<std::string> calls = Calls();
    // A block named in the file is written once, as a whole. The one that the file does not
    // mention, id 203, is not written at all.
    EXPECT_EQ(Count(calls, "data 201 16"), 1) << testing::PrintToString(calls);
    EXPECT_EQ(Count(calls, "data 202 16"), 1);
    EXPECT_EQ(Count(calls, "data 203"), 0);
    ExpectBalancedGestures(calls);

    // A file that cannot be written leaves nothing behind and changes nothing.
    Click(Inside(*panel).GetExportButton(), {50, 35});
    // The path treats the exported file as a folder, which makes opening it fail. The 16
    // characters compared are the start of the first export, still in place.
    chooser.Answer(path + "/inside.txt");
    EXPECT_EQ(ReadText(path).substr(0, 16), "Pitch dispersion");
}

// ---- Envelope regeneration and grid drawing ----

constexpr int kMaxPoints = 16;
// Positions and levels alternate: point i has X at 300 + 2 * i and Y one above it. Sixteen points
// fill 300 to 331, which stays clear of the next group at 340.
constexpr std::uint32_t kX0 = 300;
std::uint32_t X(int i)
{
    return kX0 + 2 * static_cast<std::uint32_t>(i);
}
std::uint32_t Y(int i)
{
    return X(i) + 1;
}
constexpr std::uint32_t kT0 = 340;
constexpr std::uint32_t kCount = 360;
constexpr std::uint32_t kSnap = 361;
constexpr std::uint32_t kRegenOn = 362;
constexpr std::uint32_t kRegenAmount = 363;
constexpr std::uint32_t kTool = 364;
constexpr std::uint32_t kLink = 365;
constexpr std::uint32_t kLoopStart = 366;
constexpr std::uint32_t kLoopEnd = 367;

// An instrument holding a 16-point envelope of which three points are active, together with the
// parameters for regeneration, drawing, the grid, the linked ends and the loop. Points beyond the
// third wait at (1, 0.4) until the count takes them in.
struct RegenDrawing : Shapes
{
    RegenDrawing()
    {
        // Three points: (0, 0.2), (0.5, 0.9), (1, 0.4).
        for (int i = 0; i < kMaxPoints; ++i)
        {
            const float x = i == 0 ? 0.0f : (i == 1 ? 0.5f : 1.0f);
            const float y = i == 0 ? 0.2f : (i == 1 ? 0.9f : 0.4f);
            mGenerator.mParams[X(i)] = MakeParam("Env X" + std::to_string(i), x, 0.0f);
            mGenerator.mParams[Y(i)] = MakeParam("Env Y" + std::to_string(i), y, 0.0f);
        }
        // One parameter fewer than there are points.
        for (int j = 0; j + 1 < kMaxPoints; ++j)
            mGenerator.mParams[kT0 + static_cast<std::uint32_t>(j)] =
                MakeParam("Env T" + std::to_string(j), 0.5f, 0.5f);
        // The value names the last active index and not the number of points: 2.5 / 16 is the
        // middle of item 2, so three points are active. The loop end below is set to item 1 in the
        // same way.
        mGenerator.mParams[kCount] = MakeParam("EnvelopLastActivePointIndex", 2.5f / 16.0f, 0.0f, kMaxPoints);
        mGenerator.mParams[kSnap] = MakeParam("Env Snap To Grid", 0.0f, 0.0f, 2);
        mGenerator.mParams[kRegenOn] = MakeParam("Regen On", 0.0f, 0.0f, 2);
        mGenerator.mParams[kRegenAmount] = MakeParam("Env Regen Amount", 0.0f, 0.0f);
        mGenerator.mParams[kTool] = MakeParam("Drawing Tool", 0.0f, 0.0f, 4);
        mGenerator.mParams[kLink] = MakeParam("Env LinkFirstAndLast", 0.0f, 0.0f, 2);
        mGenerator.mParams[kLoopStart] = MakeParam("Env Loop Start", 0.0f, 0.0f, kMaxPoints);
        mGenerator.mParams[kLoopEnd] = MakeParam("Env Sustain Point", 1.5f / 16.0f, 0.0f, kMaxPoints);
    }
    // Writes an editor 400 pixels wide with a grid of 4, so a column is 100 pixels. The link
    // parameter is added on request, and the loop parameters whenever the element name contains
    // "loopable".
    static std::string Editor(const std::string& element = "regen-drawing_multisegment",
                              const std::string& attributes = "", bool link = false)
    {
        std::string text = "<" + element +
                           R"( title="Env" x="10" y="10" w="400" h="200" segment-color="FF40C0FF")"
                           R"( max-points="16" widgets-scale="0.5" draw-glow="0" grid-size="4")"
                           R"( border-color="FF808080" )" +
                           attributes + ">";
        for (int i = 0; i < kMaxPoints; ++i)
            text += "<multiple_params param=\"Env X" + std::to_string(i) + "\"/><multiple_params param=\"Env Y" +
                    std::to_string(i) + "\"/>";
        for (int j = 0; j + 1 < kMaxPoints; ++j)
            text += "<multiple_params param=\"Env T" + std::to_string(j) + "\"/>";
        text += R"(<multiple_params param="EnvelopLastActivePointIndex"/><multiple_params param="Env Snap To Grid"/>)"
                R"(<multiple_params param="Regen On"/><multiple_params param="Env Regen Amount"/>)"
                R"(<multiple_params param="Drawing Tool"/>)";
        if (link)
            text += R"(<multiple_params param="Env LinkFirstAndLast"/>)";
        if (element.find("loopable") != std::string::npos)
            text += R"(<multiple_params param="Env Loop Start"/><multiple_params param="Env Sustain Point"/>)";
        return text + "</" + element + ">";
    }
    // The level of a point centre's pixel row in the 200-pixel editor with 32-pixel points.
    static float LevelAt(int y) { return std::clamp(1.0f - static_cast<float>(y - 16) / 168.0f, 0.0f, 1.0f); }
    // Sends the middle of the tool's item: tool 2 of 4 is 2.5 / 4 = 0.625.
    void SetTool(int tool) { mGenerator.HostSets(kTool, (static_cast<float>(tool) + 0.5f) / 4.0f); }
};

TEST_F(RegenDrawing, RegenerationBlendsBetweenTheLevelsAtSwitchOnAndRandomTargets)
{
    ASSERT_TRUE(Build(Editor())) << mBuilder.GetLastError();
    auto* env = Find<Regen>("Env");
    ASSERT_NE(env, nullptr);
    ASSERT_EQ(env->GetCount(), 3);
    EXPECT_EQ(Inside(*env).RegenOnParam(), kRegenOn);
    EXPECT_EQ(Inside(*env).RegenAmountParam(), kRegenAmount);
    EXPECT_EQ(Inside(*env).DrawingToolParam(), kTool);
    const std::vector<float> levels = {0.2f, 0.9f, 0.4f};
    // 5489 is the standard's default seed for std::mt19937, so this generator runs through the
    // same sequence as the editor's. It has to draw just as often: once per point, in point order,
    // each time regeneration is switched on.
    std::mt19937 reference(5489u);
    // A target is the point's level plus an offset from -1 up to 1 and is not limited here, so it
    // may lie outside 0 .. 1.
    const auto targets = [&] {
        std::vector<float> t;
        for (float level : levels)
            t.push_back(level + Grid::RandomOffset(static_cast<std::uint32_t>(reference())));
        return t;
    };
    std::vector<float> expected = targets();
    mGenerator.HostSets(kRegenAmount, 1.0f);
    EXPECT_FLOAT_EQ(Value(Y(1)), 0.9f) << "no change while regeneration is off";
    // Back to 0 before switching on, so that the switch alone is tested and no point has a reason
    // to move.
    mGenerator.HostSets(kRegenAmount, 0.0f);
    Calls();
    mGenerator.HostSets(kRegenOn, 1.0f);
    EXPECT_EQ(Inside(*env).GetBaseLevels(), levels);
    EXPECT_EQ(Inside(*env).GetTargetLevels(), expected);
    EXPECT_EQ(Count(Calls(), "value "), 0) << "switching on moves no point";
    mGenerator.HostSets(kRegenAmount, 1.0f);
    for (int i = 0; i < 3; ++i)
    {
        // The limit applies to the result and not to the stored target. A target of 1.4 for the
        // point at 0.9 gives 1 at full amount, and at half amount 0.9 + 0.25 = 1.15, again 1.
        EXPECT_FLOAT_EQ(Value(Y(i)), std::clamp(expected[static_cast<std::size_t>(i)], 0.0f, 1.0f)) << i;
        EXPECT_FLOAT_EQ(env->GetY(i), Value(Y(i)));
    }
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(Count(calls, "begin " + std::to_string(Y(1))), 1) << testing::PrintToString(calls);
    ExpectBalancedGestures(calls);
    // The blend starts from the base level each time and not from the current one: going from 1 to
    // 0.5 lands midway between base and target, and 0 restores the levels exactly.
    mGenerator.HostSets(kRegenAmount, 0.5f);
    EXPECT_FLOAT_EQ(Value(Y(1)), std::clamp(0.9f + (expected[1] - 0.9f) * 0.5f, 0.0f, 1.0f));
    mGenerator.HostSets(kRegenAmount, 0.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(Value(Y(i)), levels[static_cast<std::size_t>(i)]) << "amount 0 restores point " << i;

    // Off and on again: new targets from the continuing sequence.
    mGenerator.HostSets(kRegenOn, 0.0f);
    EXPECT_FLOAT_EQ(Value(Y(1)), 0.9f) << "switching off changes no point";
    mGenerator.HostSets(kRegenOn, 1.0f);
    // The reference moves on by three more draws. The targets match only if the changes of the
    // amount in between drew no numbers.
    expected = targets();
    EXPECT_EQ(Inside(*env).GetTargetLevels(), expected);
}

TEST_F(RegenDrawing, ThePointCentresFollowEveryPointTheUserAddsMovesAndRemoves)
{
    ASSERT_TRUE(Build(Editor())) << mBuilder.GetLastError();
    auto* env = Find<Regen>("Env");
    ASSERT_NE(env, nullptr);
    Show();
    EXPECT_EQ(Inside(*env).ListeningCount(), 1) << "registered once as the editor's envelope listener";
    // Works out the centres from the bounds of the point components themselves, as an independent
    // check of the list that the feature keeps.
    const auto onScreen = [&] {
        std::vector<juce::Point<int>> centres;
        for (int i = 0; i < env->GetCount(); ++i)
        {
            const JVL::DraggablePoint& p = *env->GetPoint(i);
            centres.push_back({p.getX() + p.getWidth() / 2, p.getY() + p.getHeight() / 2});
        }
        return centres;
    };
    ASSERT_EQ(env->GetCount(), 3);
    EXPECT_EQ(Inside(*env).GetCentres(), onScreen());

    // A press on the empty area adds a point there.
    Drag(*env, {{250, 100}});
    ASSERT_EQ(env->GetCount(), 4);
    EXPECT_EQ(Inside(*env).GetCentres(), onScreen());
    EXPECT_EQ(Inside(*env).GetCentres()[2].x, 250);

    // Dragging it moves its centre along.
    JVL::DraggablePoint& added = *env->GetPoint(2);
    // The grip is the middle of the point, so the centre moves by just the drag's distance: 250 +
    // 20 = 270.
    const juce::Point<int> grip(added.getWidth() / 2, added.getHeight() / 2);
    Drag(added, {grip, grip + juce::Point<int>(20, -30)});
    EXPECT_EQ(Inside(*env).GetCentres(), onScreen());
    EXPECT_EQ(Inside(*env).GetCentres()[2].x, 270);

    // A right click on a point removes it.
    JVL::DraggablePoint& middle = *env->GetPoint(1);
    Drag(middle, {{middle.getWidth() / 2, middle.getHeight() / 2}}, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ(env->GetCount(), 3);
    EXPECT_EQ(Inside(*env).GetCentres(), onScreen());

    // The host's point count adds points too.
    mGenerator.HostSets(kCount, 4.5f / 16.0f);
    ASSERT_EQ(env->GetCount(), 5);
    EXPECT_EQ(Inside(*env).GetCentres(), onScreen());

    // A resize lays the points out again; a band then meets them where they now are.
    env->setSize(300, 150);
    EXPECT_EQ(Inside(*env).GetCentres(), onScreen());
    EXPECT_EQ(Inside(*env).GetCentres().back().x, 300);
    const juce::Point<int> centre = Inside(*env).GetCentres()[1];
    // Pressed well away from the point itself, on the editor's empty area.
    const int y = centre.y < 75 ? 140 : 10;
    // The band reaches 5 pixels to either side of the centre. It finds the point only if the
    // centres were brought up to date by the resize.
    Drag(*env, {{centre.x - 5, y}, {centre.x + 5, y}}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(env->GetCount(), 4);
    EXPECT_EQ(Inside(*env).GetCentres(), onScreen());
}

TEST_F(RegenDrawing, WithLinkedEndsTheLastPointFollowsTheFirst)
{
    // Set before the build, so the ends are linked from the start.
    mGenerator.mParams[kLink].mValue = 1.0f;
    ASSERT_TRUE(Build(Editor("regen-drawing_loopablemultisegment", "", true))) << mBuilder.GetLastError();
    auto* env = Find<LoopableRegen>("Env");
    ASSERT_NE(env, nullptr);
    ASSERT_TRUE(env->IsLinkActive());
    mGenerator.HostSets(kRegenOn, 1.0f);
    // The last point's target is not random: it is the first point's base level.
    EXPECT_FLOAT_EQ(Inside(*env).GetTargetLevels().back(), Inside(*env).GetBaseLevels().front());
    // The amount goes up and down again, and the two ends have to agree after each step, in the
    // instrument as well as in the editor.
    for (float amount : {0.3f, 1.0f, 0.7f})
    {
        mGenerator.HostSets(kRegenAmount, amount);
        EXPECT_FLOAT_EQ(Value(Y(2)), Value(Y(0))) << amount;
        EXPECT_FLOAT_EQ(env->GetY(2), env->GetY(0)) << amount;
    }
}

TEST_F(RegenDrawing, DrawingToolsPaintFourPointColumnsInOneUndoStep)
{
    ASSERT_TRUE(Build(Editor())) << mBuilder.GetLastError();
    auto* env = Find<Regen>("Env");
    ASSERT_NE(env, nullptr);
    Show();
    EXPECT_EQ(env->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::CrosshairCursor));
    SetTool(2);
    EXPECT_EQ(Inside(*env).GetDrawingTool(), 2);
    EXPECT_NE(env->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::CrosshairCursor)) << "the pencil";
    Calls();
    // Column 1 (pixels 100 .. 200) at a mouse level of 0.75, a ramp up.
    const int y = 16 + 42;
    // Both positions lie in column 1. The second draws the same column again and has to reuse its
    // four points instead of adding more.
    Drag(*env, {{150, y}, {160, y}});
    // The press added a point at (150, y) first (the editor's own press); the column
    // then holds four: points 1 and 2 at its left edge, 3 and 4 at its right one.
    ASSERT_EQ(env->GetCount(), 6);
    EXPECT_NEAR(Value(X(1)), 0.25f, 1e-6f);
    EXPECT_NEAR(Value(X(2)), 0.25f, 1e-6f);
    EXPECT_NEAR(Value(Y(2)), 0.0f, 1e-6f) << "the ramp starts at level 0";
    EXPECT_NEAR(Value(X(3)), 0.5f, 1e-6f);
    EXPECT_NEAR(Value(Y(3)), LevelAt(y), 1e-6f) << "and rises to the mouse";
    EXPECT_NEAR(Value(X(4)), 0.5f, 1e-6f);
    // The original point at x = 0.5 had level 0.9. The fourth point of the column keeps it there,
    // so the envelope to the right is not changed by the drawing.
    EXPECT_NEAR(Value(Y(4)), 0.9f, 0.01f) << "the curve goes on from the right edge";
    const std::vector<std::string> calls = Calls();
    ExpectBalancedGestures(calls);
    // The added point and the drawn column are undone together, as the whole drag is one step.
    ASSERT_EQ(mPresets.mUndo.mSteps.size(), 1u);

    // Column 3 with the falling ramp; the last column has no right continuity move.
    SetTool(3);
    Drag(*env, {{340, 100}, {350, 100}});
    // The count depends on how many points the column already held, so the checks go from the end:
    // n - 3 starts the fall at x = 0.75 with level 1 - 84 / 168 = 0.5, n - 2 ends it, and n - 1 is
    // the envelope's last point.
    const int n = env->GetCount();
    EXPECT_NEAR(Value(X(n - 1)), 1.0f, 1e-6f);
    EXPECT_NEAR(Value(Y(n - 2)), 0.0f, 1e-6f) << "the fall ends at level 0";
    EXPECT_NEAR(Value(Y(n - 3)), LevelAt(100), 1e-6f) << "from the mouse level";
    EXPECT_NEAR(Value(X(n - 3)), 0.75f, 1e-6f);
    EXPECT_EQ(mPresets.mUndo.mSteps.size(), 2u);

    // The first column starts the envelope at level 0.
    SetTool(1);
    Drag(*env, {{30, 60}, {40, 60}});
    // The column's left edge is the start of the envelope here. Point 0 goes to level 0, and
    // points 1 and 2 form the flat part up to x = 0.25 at 1 - 44 / 168 = 0.74.
    EXPECT_NEAR(Value(Y(0)), 0.0f, 1e-6f);
    EXPECT_NEAR(Value(Y(1)), LevelAt(60), 1e-6f) << "flat at the mouse level";
    EXPECT_NEAR(Value(Y(2)), LevelAt(60), 1e-6f);
    EXPECT_NEAR(Value(X(2)), 0.25f, 1e-6f);
}

TEST_F(RegenDrawing, ARightDragBandDeletesItsPointsButNeverTheFirst)
{
    // Item 4 is the last active index, so five points are active. At 400 pixels wide they stand at
    // 0, 80, 160, 240 and 400.
    mGenerator.mParams[kCount].mValue = 4.5f / 16.0f;
    const float xs[5] = {0.0f, 0.2f, 0.4f, 0.6f, 1.0f};
    for (int i = 0; i < 5; ++i)
        mGenerator.mParams[X(i)].mValue = xs[i];
    ASSERT_TRUE(Build(Editor("regen-drawing_multisegment", R"(cursor-color="FFFF8000")"))) << mBuilder.GetLastError();
    auto* env = Find<Regen>("Env");
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(Inside(*env).GetCursorColour(), juce::Colour(0xFFFF8000u));
    Show();
    ASSERT_EQ(env->GetCount(), 5);
    // A right click without a move deletes nothing and adds nothing.
    Drag(*env, {{120, 190}}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(env->GetCount(), 5);
    // A band over x 60 .. 180 holds the points at 80 and 160.
    Drag(*env, {{180, 190}, {120, 190}, {60, 190}}, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ(env->GetCount(), 3);
    // The point at 240 pixels, 0.6 of the width, moves up to index 1 once the two before it are
    // gone.
    EXPECT_NEAR(Value(X(1)), 0.6f, 1e-6f);
    EXPECT_TRUE(Inside(*env).GetBand().isEmpty()) << "the band goes on release";
    // One step for both points; the click without a move before it has left none.
    ASSERT_EQ(mPresets.mUndo.mSteps.size(), 1u);
    EXPECT_EQ(mPresets.mUndo.mSteps[0].mName, "Env : Removing Points");
    // A band over the first point leaves it in place.
    Drag(*env, {{2, 190}, {300, 190}}, juce::ModifierKeys::rightButtonModifier);
    // The point at 240 is the one removed this time, which leaves the two ends.
    EXPECT_EQ(env->GetCount(), 2);
    EXPECT_NEAR(Value(X(0)), 0.0f, 1e-6f);
    // Takes back the second band alone: its point returns, and those of the first band stay
    // deleted.
    mPresets.mUndo.Undo();
    EXPECT_EQ(env->GetCount(), 3) << "undo brings the points back";
}

TEST_F(RegenDrawing, WithoutAGridTheToolDrawsNothing)
{
    // Without the snap parameter the editor has no grid size.
    std::string xml = Editor();
    const std::string snap = R"(<multiple_params param="Env Snap To Grid"/>)";
    // The parameter is cut out of the finished text, so the rest of the editor is the same as in
    // the other tests.
    xml.erase(xml.find(snap), snap.size());
    ASSERT_TRUE(Build(xml)) << mBuilder.GetLastError();
    auto* env = Find<Regen>("Env");
    ASSERT_NE(env, nullptr);
    ASSERT_LT(env->GetGridX(), 1);
    Show();
    SetTool(1);
    // The drag crosses from column 1 into later ones, which would draw several columns if there
    // were a grid. Three points plus the one from the press make four.
    Drag(*env, {{150, 60}, {250, 60}, {300, 60}});
    EXPECT_EQ(env->GetCount(), 4) << "only the editor's own press adds its point";
    ExpectBalancedGestures(Calls());
}

TEST_F(RegenDrawing, AtMaxPointsAColumnIsDrawnWithTheFourPointsItHolds)
{
    // Item 15 is the last active index: all 16 points allowed by max-points are in use, spread
    // evenly over the width.
    mGenerator.mParams[kCount].mValue = 15.5f / 16.0f;
    for (int i = 0; i < kMaxPoints; ++i)
        mGenerator.mParams[X(i)].mValue = static_cast<float>(i) / 15.0f;
    ASSERT_TRUE(Build(Editor())) << mBuilder.GetLastError();
    auto* env = Find<Regen>("Env");
    ASSERT_NE(env, nullptr);
    Show();
    ASSERT_EQ(env->GetCount(), 16);
    SetTool(1);
    // Column 1 holds four points already (x 107, 133, 160, 187): they are moved, none is added.
    Drag(*env, {{150, 40}});
    EXPECT_EQ(env->GetCount(), 16);
    EXPECT_NEAR(Value(Y(5)), LevelAt(40), 1e-6f);
    EXPECT_NEAR(Value(Y(6)), LevelAt(40), 1e-6f);
    EXPECT_NEAR(Value(X(5)), 0.25f, 1e-6f);
    ExpectBalancedGestures(Calls());
}
} // namespace
