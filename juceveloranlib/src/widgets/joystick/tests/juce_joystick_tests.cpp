// The joystick built from GUI XML by the real builder over the in-memory
// instrument: frames of the grid, drags of both axes as one gesture, double
// clicks, bad attributes, and the picture of the family.

#include "basictools/Resources.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/joystick/Joystick.h"
#include "juceveloranlib/src/widgets/joystick/JoystickFactory.h"
#include "juceveloranlib/src/widgets/joystick/tests/Inside.h"
#include "juceveloranlib/src/widgets/joystick/tests/JoystickTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace ViewsTest;
using JVL::Joystick;
using Veloran::Inside;

namespace
{
// Builds joysticks over parameters 1 (X) and 2 (Y), both at 0.5. The resources folder is shared by
// the whole process, so the fixture points it at a scratch folder with the grid and puts the old
// one back at the end.
struct Joysticks : testing::Test
{
    Joysticks()
    {
        // The builder needs these rows for the joystick element, so they are added before any
        // Build.
        mBuilder.AddWidgetFactoryRows(JVL::GetJoystickFactoryRows());
        generator.mParams[1] = MakeParam("Pan X", 0.5f, 0.5f);
        generator.mParams[2] = MakeParam("Pan Y", 0.5f, 0.5f);
        auto* resources = CSingleton<Veloran::Resources>::GetInstance();
        mPrevious = resources->GetResourcesFolder();
        mFolder = GraphicsTest::ScratchFolder();
        JoystickTest::WriteGrid(mFolder);
        resources->SetResourcesFolder(mFolder);
    }
    ~Joysticks() override
    {
        // Lets go of the widgets while the builder is still there; members are destroyed in
        // reverse order, so it would otherwise go before the root.
        mRoot.ClearSmartChildren();
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(mPrevious);
    }
    // Each call overwrites the same file. The stream is a temporary, so it is flushed and closed
    // at the end of its statement, before BuildUI reads the path.
    bool Build(const std::string& components)
    {
        const std::string path = mFolder + "joystick.xml";
        std::ofstream(path, std::ios::binary)
            << "<rootnode><components x=\"0\" y=\"0\" w=\"300\" h=\"200\">" << components << "</components></rootnode>";
        return mBuilder.BuildUI(path);
    }
    // The EXPECT only records a failure and null is still returned, so tests assert on the result
    // before using it.
    Joystick* Pad()
    {
        auto* pad = dynamic_cast<Joystick*>(mBuilder.FindComponent("Pad"));
        EXPECT_NE(pad, nullptr);
        return pad;
    }
    // Hands over the calls recorded so far and leaves the log empty; a call whose result is
    // ignored just drops what the setup recorded.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        calls.swap(generator.mCalls);
        return calls;
    }
    void Send(juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods, int clicks = 1)
    {
        // Presses far apart in time are never a double click.
        mTime += clicks > 1 ? 50 : 2000;
        ComponentsTest::SendMouse(mRoot, target, at, mods, mTime);
    }
    // Puts the root in a real window and waits for it, as the mouse tests need. The destructor
    // does not take the window down, so a test that calls this ends with removeFromDesktop.
    void Show()
    {
        mRoot.setBounds(10, 150, 300, 200);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        Pump(50, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
    }
    // Moves to the start without a button, presses, moves with the button held and releases at the
    // end. Positions are in the target's own coordinates; extra holds keys such as Ctrl through
    // all four events.
    void Drag(juce::Component& target, juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys extra = {})
    {
        const juce::ModifierKeys down = extra.withFlags(juce::ModifierKeys::leftButtonModifier);
        Send(target, from, extra);
        Send(target, from, down);
        Send(target, to, down);
        Send(target, to, extra);
        // This JUCE state is static, so a held key would otherwise leak into the next gesture.
        juce::ModifierKeys::currentModifiers = {};
    }

    // The order matters: the builder is initialised with the root and the generator, so both must
    // be declared before it.
    MemoryGenerator generator;
    UI::ViewComp mRoot;
    MemoryBuilder mBuilder{&mRoot, generator};
    std::string mFolder;
    std::string mPrevious;
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

// The order of the two parameters decides the axes, X first; the grid's 25 frames come from the
// image name.
const char* const kPad = R"(<joystick title="Pad" x="20" y="20" w="100" h="100" image="pad_25.png">
  <multiple_params param="1"/><multiple_params param="2"/></joystick>)";
} // namespace

// The expected frame is row * 5 + column + 1, with row 0 at y = 1. For (0.39, 0.81), 0.39 * 5
// gives column 1 and 0.19 * 5 gives row 0, hence frame 2. The last case has a NaN, which counts as
// the left column, and a y above 1, which counts as the top row.
TEST_F(Joysticks, TheFrameFollowsBothValuesOnTheGrid)
{
    ASSERT_TRUE(Build(kPad)) << mBuilder.GetLastError();
    Joystick* pad = Pad();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(Inside(*pad).GetNbImages(), 25) << "from the name's _25";
    EXPECT_EQ(Inside(*pad).GetFrameNumber(), 13) << "the centre at creation";
    struct Case
    {
        float x;
        float y;
        int frame;
    };
    const Case cases[] = {{1.0f, 1.0f, 5},  {0.0f, 0.0f, 21},  {0.0f, 1.0f, 1},         {1.0f, 0.0f, 25},
                          {0.5f, 0.5f, 13}, {0.39f, 0.81f, 2}, {std::nanf(""), 2.0f, 1}};
    for (const Case& c : cases)
    {
        generator.HostSets(1, c.x);
        generator.HostSets(2, c.y);
        EXPECT_EQ(Inside(*pad).GetFrameNumber(), c.frame) << c.x << ", " << c.y;
    }
}

// The grid is turned by an eighth of a circle. The value (1, 1) lands in the middle of the right
// edge, row 2 and column 4, which is frame 15; (0, 0) lands in the middle of the left edge, frame
// 11.
TEST_F(Joysticks, ARotatedGridTurnsBothTheFramesAndTheMovement)
{
    ASSERT_TRUE(Build(R"(<joystick title="Pad" x="20" y="20" w="100" h="100" image="pad_25.png" rotate="1">
      <multiple_params param="1"/><multiple_params param="2"/></joystick>)"))
        << mBuilder.GetLastError();
    Joystick* pad = Pad();
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(Inside(*pad).IsRotated());
    EXPECT_EQ(pad->ComputeFrameNumber(0.5f, 0.5f), 13);
    // The corners of the square land on the edges of the diamond's grid.
    EXPECT_EQ(pad->ComputeFrameNumber(1.0f, 1.0f), 15);
    EXPECT_EQ(pad->ComputeFrameNumber(0.0f, 0.0f), 11);
    float x = 0.5f;
    float y = 1.0f;
    // Changes both arguments in place: the middle of the top edge goes to the top left corner.
    pad->TransformPoint(x, y);
    EXPECT_NEAR(x, 0.0f, 1e-3f);
    EXPECT_NEAR(y, 1.0f, 1e-3f);
}

// The cases fit a travel of 250 pixels for the whole range, so 100 pixels down take 100 / 250 =
// 0.4 from Y. With Ctrl held the travel is 4000 pixels. A drag is relative to its start and not to
// the place in the pad, which is why the targets may lie far outside its 100 pixels.
TEST_F(Joysticks, DragsMoveBothParametersInOneGesture)
{
    ASSERT_TRUE(Build(kPad)) << mBuilder.GetLastError();
    Joystick* pad = Pad();
    ASSERT_NE(pad, nullptr);
    Show();
    struct Case
    {
        juce::Point<int> to;
        juce::ModifierKeys mods;
        float x;
        float y;
    };
    const Case cases[] = {
        {{300, 50}, {}, 1.0f, 0.5f},                                  // 250 pixels right: clamped
        {{50, 150}, {}, 0.5f, 0.1f},                                  // 100 down: -0.4
        {{50, -50}, {}, 0.5f, 0.9f},                                  // 100 up: +0.4
        {{300, 50}, juce::ModifierKeys::ctrlModifier, 0.5625f, 0.5f}, // fine: 250 / 4000
        {{25, 75}, {}, 0.4f, 0.4f},                                   // both at once
    };
    for (const Case& c : cases)
    {
        // Set directly and not through HostSets, so no view is told. The expected results
        // therefore also need the drag to start from the stored values and not from those last
        // shown.
        generator.mParams[1].mValue = 0.5f;
        generator.mParams[2].mValue = 0.5f;
        Calls();
        Drag(*pad, {50, 50}, c.to, c.mods);
        EXPECT_NEAR(generator.mParams[1].mValue, c.x, 1e-5f) << c.to.x << "," << c.to.y;
        EXPECT_NEAR(generator.mParams[2].mValue, c.y, 1e-5f) << c.to.x << "," << c.to.y;
        const std::vector<std::string> calls = Calls();
        // Two begins and two ends are the least a drag can record; the check also guards the
        // indexing from the back below.
        ASSERT_GE(calls.size(), 4u);
        EXPECT_EQ(calls[0], "begin 1");
        EXPECT_EQ(calls[1], "begin 2");
        EXPECT_EQ(calls[calls.size() - 2], "end 1");
        EXPECT_EQ(calls.back(), "end 2");
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin 1"), 1);
    }
    // Both values are 0.4 here: 0.4 * 5 is column 2 and 0.6 * 5 is row 3, so the frame is 3 * 5 +
    // 2 + 1 = 18.
    EXPECT_EQ(Inside(*pad).GetFrameNumber(), 18) << "the frame followed the last drag: column 2, row 3";
    mRoot.removeFromDesktop();
}

// The click is reported before the down event, and only once, although the mouse moves 10 pixels
// before the release.
TEST_F(Joysticks, ListenersHearTheClickAtThePress)
{
    ASSERT_TRUE(Build(kPad)) << mBuilder.GetLastError();
    Joystick* pad = Pad();
    ASSERT_NE(pad, nullptr);
    Show();
    ComponentsTest::RecordingListener listener;
    pad->AddListener(&listener);
    Drag(*pad, {50, 50}, {60, 50});
    // The listener is a local while the pad lives on in the fixture, so it is taken off before the
    // test ends.
    pad->RemoveListener(&listener);
    const std::vector<std::string>& heard = listener.mEvents;
    const auto click = std::find(heard.begin(), heard.end(), "click Pad");
    ASSERT_NE(click, heard.end()) << ::testing::PrintToString(heard);
    EXPECT_LT(click, std::find(heard.begin(), heard.end(), "down Pad")) << ::testing::PrintToString(heard);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "click Pad"), 1) << ::testing::PrintToString(heard);
    mRoot.removeFromDesktop();
}

// The values start away from the centre, so the reset can be seen. Events are 50 ms apart here,
// which puts the two presses 150 ms apart.
TEST_F(Joysticks, ADoubleClickCentresBothParameters)
{
    ASSERT_TRUE(Build(kPad)) << mBuilder.GetLastError();
    Joystick* pad = Pad();
    ASSERT_NE(pad, nullptr);
    Show();
    generator.HostSets(1, 0.9f);
    generator.HostSets(2, 0.1f);
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    for (int i = 0; i < 2; ++i)
    {
        Send(*pad, {50, 50}, {}, 2);
        Send(*pad, {50, 50}, left, 2);
        Send(*pad, {50, 50}, {}, 2);
    }
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_FLOAT_EQ(generator.mParams[1].mValue, 0.5f);
    EXPECT_FLOAT_EQ(generator.mParams[2].mValue, 0.5f);
    EXPECT_EQ(Inside(*pad).GetFrameNumber(), 13);
    mRoot.removeFromDesktop();
}

// The mapping turns 0 .. 1 into -50 .. 50: 0.75 becomes -50 + 75 = 25 and 0.1 becomes -40. The
// precision of 1 gives one decimal.
TEST_F(Joysticks, TheValueTextsAreTheAxesInTheirMappings)
{
    ASSERT_TRUE(Build(R"(<joystick title="Pad" x="20" y="20" w="100" h="100" image="pad_25.png"
      mapping-min="-50" mapping-max="50" mapping-precision="1">
      <multiple_params param="1"/><multiple_params param="2"/></joystick>)"))
        << mBuilder.GetLastError();
    Joystick* pad = Pad();
    ASSERT_NE(pad, nullptr);
    generator.HostSets(1, 0.75f);
    generator.HostSets(2, 0.1f);
    // Asked by the axes' parameter ids, as their controllers ask; none is the X axis.
    EXPECT_EQ(pad->GetParamValueAsText(1), "25.0");
    EXPECT_EQ(pad->GetParamValueAsText(2), "-40.0");
    EXPECT_EQ(pad->GetParamValueAsText(UI::IViewControlled::kNoParam), "25.0");
    EXPECT_EQ(pad->GetParamValueAsText(0), "0.0") << "an id of neither axis";
    EXPECT_EQ(Inside(*pad).GetMappingX().GetFineTunePrecision(), 1);
}

// The tooltip shows three decimals although the mapping's precision is 1, unlike the value texts.
TEST_F(Joysticks, TheTooltipTellsBothAxesInTheirMappings)
{
    struct Case
    {
        float x;
        float y;
        std::string text;
    };
    const Case cases[] = {
        {0.75f, 0.1f, "X:25.000, Y:-40.000"},
        {0.0f, 1.0f, "X:-50.000, Y:50.000"},
        {0.5f, 0.5f, "X:0.000, Y:0.000"},
    };
    ASSERT_TRUE(Build(R"(<joystick title="Pad" x="20" y="20" w="100" h="100" image="pad_25.png"
      mapping-min="-50" mapping-max="50" mapping-precision="1">
      <multiple_params param="1"/><multiple_params param="2"/></joystick>)"))
        << mBuilder.GetLastError();
    Joystick* pad = Pad();
    ASSERT_NE(pad, nullptr);
    for (const Case& c : cases)
    {
        generator.HostSets(1, c.x);
        generator.HostSets(2, c.y);
        std::vector<UI::ParamTooltipInfo> infos;
        pad->FillValueTooltip(infos);
        // One entry serves both axes and carries the id of the X parameter.
        ASSERT_EQ(infos.size(), 1u);
        EXPECT_EQ(infos[0].mParamId, 1u);
        EXPECT_EQ(infos[0].mText, c.text);
    }
}

// The full text has 36 characters: 17 for each axis and 2 between them. Cut to 29 it ends within
// the Y number, at "Y:-1000000".
TEST_F(Joysticks, TheTooltipTextIsCutTo29Characters)
{
    ASSERT_TRUE(Build(R"(<joystick title="Pad" x="20" y="20" w="100" h="100" image="pad_25.png"
      mapping-min="-1000000000" mapping-max="1000000000">
      <multiple_params param="1"/><multiple_params param="2"/></joystick>)"))
        << mBuilder.GetLastError();
    Joystick* pad = Pad();
    ASSERT_NE(pad, nullptr);
    generator.HostSets(1, 0.0f);
    generator.HostSets(2, 0.0f);
    std::vector<UI::ParamTooltipInfo> infos;
    pad->FillValueTooltip(infos);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].mText, std::string("X:-1000000000.000, Y:-1000000000.000").substr(0, 29));
}

// Text after the number is ignored, a blank or a plus sign before it is accepted, and only the
// last underscore counts: "grid_5x5_4tiles" has 4 frames and not 5.
TEST_F(Joysticks, TheFrameCountIsTheLeadingNumberAfterTheLastUnderscore)
{
    struct Case
    {
        std::string stem;
        std::int32_t frames;
    };
    const Case cases[] = {
        {"pad_25x", 25},
        {"pad_ 16", 16},
        {"pad_+9", 9},
        {"grid_5x5_4tiles", 4},
    };
    std::string xml;
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        // Writes 25 frames for every stem, at least as many as each case asks for, so no build
        // fails for a missing image.
        JoystickTest::WriteGrid(mFolder, cases[i].stem);
        xml += R"(<joystick title="J)" + std::to_string(i) + R"(" x="20" y="20" w="100" h="100" image=")" +
               cases[i].stem + R"(.png"><multiple_params param="1"/><multiple_params param="2"/></joystick>)";
    }
    ASSERT_TRUE(Build(xml)) << mBuilder.GetLastError();
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        auto* pad = dynamic_cast<Joystick*>(mBuilder.FindComponent("J" + std::to_string(i)));
        ASSERT_NE(pad, nullptr) << cases[i].stem;
        EXPECT_EQ(Inside(*pad).GetNbImages(), cases[i].frames) << cases[i].stem;
    }
}

// The first three cases have no usable frame count: no underscore, a letter right after it, and a
// number too large for 32 bits. The others lack one end of the mapping, the second parameter and
// the image file.
TEST_F(Joysticks, BadAttributesGiveClearErrors)
{
    struct Case
    {
        std::string xml;
        std::string error;
    };
    const Case cases[] = {
        {R"(<joystick title="Pad" x="0" y="0" w="10" h="10" image="pad.png"><multiple_params param="1"/><multiple_params param="2"/></joystick>)",
         "Attribute (image-nb) required not defined"},
        {R"(<joystick title="Pad" x="0" y="0" w="10" h="10" image="pad_x25.png"><multiple_params param="1"/><multiple_params param="2"/></joystick>)",
         "Attribute (image-nb) required not defined"},
        {R"(<joystick title="Pad" x="0" y="0" w="10" h="10" image="pad_99999999999.png"><multiple_params param="1"/><multiple_params param="2"/></joystick>)",
         "Attribute (image-nb) required not defined"},
        {R"(<joystick title="Pad" x="0" y="0" w="10" h="10" mapping="linear" mapping-max="1"><multiple_params param="1"/><multiple_params param="2"/></joystick>)",
         "Attribute (mapping-min) required not defined"},
        {R"(<joystick title="Pad" x="0" y="0" w="10" h="10" param="1"/>)",
         "Joystick Pad needs exactly two parameters (X then Y), not 1"},
        {R"(<joystick title="Pad" x="0" y="0" w="10" h="10" image="missing_4.png"><multiple_params param="1"/><multiple_params param="2"/></joystick>)",
         "Can't find image missing_4.png for joystick Pad"},
    };
    for (const Case& c : cases)
    {
        // Clears the root of whatever the previous case left there.
        mRoot.ClearSmartChildren();
        EXPECT_FALSE(Build(c.xml)) << c.xml;
        // The message follows the file's name as a whole.
        EXPECT_NE(mBuilder.GetLastError().find(" : " + c.error), std::string::npos)
            << mBuilder.GetLastError() << "\n expected: " << c.error;
    }
}

// Draws three joysticks without a window: the plain one at the centre, one near the bottom right
// corner, whose values 0.95 and 0.05 give frame 25, and a rotated one with no size of its own.
TEST_F(Joysticks, ThePictureOfTheFamily)
{
    generator.mParams[3] = MakeParam("Other X", 0.95f, 0.5f);
    generator.mParams[4] = MakeParam("Other Y", 0.05f, 0.5f);
    ASSERT_TRUE(Build(std::string(kPad) + R"(<joystick title="Corner" x="140" y="20" w="60" h="60" image="pad_25.png">
      <multiple_params param="3"/><multiple_params param="4"/></joystick>
      <joystick title="Sized" x="220" y="20" image="pad_25.png" rotate="1">
      <multiple_params param="3"/><multiple_params param="4"/></joystick>)"))
        << mBuilder.GetLastError();
    auto* sized = dynamic_cast<Joystick*>(mBuilder.FindComponent("Sized"));
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->getBounds(), juce::Rectangle<int>(220, 20, 40, 40)) << "the size of a frame";
    // Shrinks the root to the joysticks and a margin of 20 pixels; the fixed background keeps the
    // picture independent of any default colour.
    mRoot.setSize(280, 140);
    mRoot.mBackgroundColour = juce::Colour(0xFF23262Bu);
    mRoot.ResizeDrawables();
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mRoot), "joystick"));
}
