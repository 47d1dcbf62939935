// The modulation curve built from GUI XML over the in-memory instrument and
// dragged with synthesised mouse events: which handle a press takes, the
// handle jumping to the press, drags limited to the unit square, one host
// gesture per parameter, bad elements, and the picture of the family.

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/curves/CurvesFactory.h"
#include "juceveloranlib/src/widgets/curves/ModulationCurve.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace ViewsTest;
using JVL::ModulationCurve;

namespace
{
// 15300 start level, 15301 control x, 15302 control y, 15303 end level.
constexpr std::uint32_t kStart = 15300;
constexpr std::uint32_t kControlX = 15301;
constexpr std::uint32_t kControlY = 15302;
constexpr std::uint32_t kEnd = 15303;

struct Curves : testing::Test
{
    Curves()
    {
        mBuilder.AddWidgetFactoryRows(JVL::GetCurvesFactoryRows());
        mBuilder.GetBuildContext().mColourParser = JVL::ZColour::MakeColourParser();
        generator.mParams[kStart] = MakeParam("Start", 0.2f, 0.0f);
        generator.mParams[kControlX] = MakeParam("Control x", 0.5f, 0.5f);
        generator.mParams[kControlY] = MakeParam("Control y", 0.9f, 0.5f);
        generator.mParams[kEnd] = MakeParam("End", 0.6f, 1.0f);
        mFolder = GraphicsTest::ScratchFolder();
    }
    ~Curves() override
    {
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
        mCurve = dynamic_cast<ModulationCurve*>(mBuilder.FindComponent("Curve"));
        mRoot.setBounds(10, 150, 240, 240);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        Pump(50, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
        return "built";
    }
    void Build()
    {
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
    const Case cases[] = {
        {0.15f, 0.2f, -1, "0.15 from every handle (0.0225 squared): none"},
        {0.0f, 0.25f, 1, "near the start"},
        {0.5f, 0.85f, 2, "near the control point"},
        {1.0f, 0.55f, 3, "near the end"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(mCurve->HitPoint(c.x, c.y) ? mCurve->GetSelectedHandle() : -1, c.handle) << c.what;
        mCurve->mouseUp(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                         0.0f, 0.0f, mCurve, mCurve, juce::Time(), {}, juce::Time(), 1, false));
    }
    // Exactly between the start and the control point: the start.
    generator.HostSets(kControlX, 0.1f);
    generator.HostSets(kControlY, 0.2f);
    EXPECT_TRUE(mCurve->HitPoint(0.05f, 0.2f));
    EXPECT_EQ(mCurve->GetSelectedHandle(), 1);
}

TEST_F(Curves, ADragMovesItsHandleInOneGestureAndStaysInTheSquare)
{
    Build();
    generator.mCalls.clear();
    // The press itself moves the control point to it, then the drag carries it on.
    Drag(At(0.55f, 0.85f), At(0.65f, 0.75f));
    EXPECT_NEAR(Value(kControlX), 0.65f, 0.01f);
    EXPECT_NEAR(Value(kControlY), 0.75f, 0.01f);
    const std::vector<std::string>& calls = generator.mCalls;
    for (const std::uint32_t id : {kControlX, kControlY})
    {
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin " + std::to_string(id)), 1) << id;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "end " + std::to_string(id)), 1) << id;
    }
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin " + std::to_string(kStart)), 0);
    // The end handle dragged far above the top stays at 1.
    Drag(At(1.0f, 0.6f), {At(1.0f, 0.6f).x, -400});
    EXPECT_FLOAT_EQ(Value(kEnd), 1.0f);
    EXPECT_EQ(mCurve->GetSelectedHandle(), -1);
}

TEST_F(Curves, ACurveNeedsItsFourParameters)
{
    EXPECT_NE(BuildError(R"(<multiple_params param="15300"/><multiple_params param="15301"/>)")
                  .find("Curve: ModulationCurve needs four parameters"),
              std::string::npos);
}

TEST_F(Curves, ThePicture)
{
    Build();
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mRoot), "modulation_curve"));
}
