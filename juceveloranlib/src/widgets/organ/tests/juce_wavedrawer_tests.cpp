// The organ's waveform drawer built from GUI XML by the real builder over the
// in-memory instrument and driven by synthesised mouse events in a window:
// the tabs' geometry, drawing across the row in one gesture, the Ctrl lock,
// resets by double click, the disabled row, bad attributes and the picture.

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/organ/OrganFactory.h"
#include "juceveloranlib/src/widgets/organ/TremontWaveDrawer.h"
#include "juceveloranlib/src/widgets/organ/tests/Inside.h"
#include "juceveloranlib/src/widgets/organ/tests/OrganTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace ViewsTest;
using JVL::TremontWaveDrawer;
using Veloran::Inside;

namespace
{
// The nine tabs bind to ids 40 to 48; id 49 has no parameter until the bad attribute test adds
// one.
constexpr int kTabs = 9;
constexpr std::uint32_t kFirst = 40;
using OrganTest::kTabHeight;
using OrganTest::kTabWidth;
using OrganTest::WriteTabs;

std::string Params(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "<multiple_params param=\"" + std::to_string(kFirst + static_cast<std::uint32_t>(i)) + "\"/>";
    return text;
}

// The tab count and the parameter count are passed apart, so a test can ask for a row where they
// differ.
std::string Drawer(int tabs, int params, const std::string& image = "tabs/1.png", const std::string& title = "Drawbars")
{
    return "<tremont-wavedrawer title=\"" + title + "\" x=\"0\" y=\"0\" w=\"450\" h=\"200\" image=\"" + image +
           "\" nb-sliders=\"" + std::to_string(tabs) + "\">" + Params(params) + "</tremont-wavedrawer>";
}

struct WaveDrawer : testing::Test
{
    WaveDrawer()
    {
        mBuilder.AddWidgetFactoryRows(JVL::GetOrganFactoryRows());
        // The values start at 1. The defaults are 1 for the first three tabs and 0 for the others,
        // so a reset is visible on tabs 3 to 8.
        for (int i = 0; i < kTabs; ++i)
            generator.mParams[kFirst + static_cast<std::uint32_t>(i)] =
                MakeParam("Drawbar " + std::to_string(i + 1), 1.0f, i < 3 ? 1.0f : 0.0f);
        WriteTabs(std::filesystem::path(mFolder) / "tabs", kTabs);
    }
    ~WaveDrawer() override
    {
        if (mRoot.getPeer() != nullptr)
            mRoot.removeFromDesktop();
        // This body runs before the members are destroyed, so the widgets go while the generator
        // they report to is still alive.
        mRoot.ClearSmartChildren();
    }
    bool Build(const std::string& components)
    {
        const std::string path = mFolder + "drawer.xml";
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before BuildUI reads it.
        std::ofstream(path, std::ios::binary)
            << "<rootnode><components x=\"0\" y=\"0\" w=\"450\" h=\"200\" bg-color=\"FF15181D\">" << components
            << "</components></rootnode>";
        return mBuilder.BuildUI(path);
    }
    std::string BuildError(const std::string& components)
    {
        return Build(components) ? "built" : mBuilder.GetLastError();
    }
    TremontWaveDrawer* Drawbars() { return dynamic_cast<TremontWaveDrawer*>(mBuilder.FindComponent("Drawbars")); }
    void Show()
    {
        mRoot.setBounds(10, 150, 450, 200);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        Pump(50, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
    }
    // The click count only picks the time step. In DoubleClick the second press comes 100 ms after
    // the first, 50 for the release and 50 for the press, which JUCE takes as one double click.
    void Send(juce::Point<int> at, juce::ModifierKeys mods, int clicks = 1)
    {
        // Presses far apart in time are never a double click.
        mTime += clicks > 1 ? 50 : 2000;
        ComponentsTest::SendMouse(mRoot, mRoot, at, mods, mTime);
    }
    // A press at the first point, moves through the others, a release at the last.
    void Stroke(const std::vector<juce::Point<int>>& points, juce::ModifierKeys extra = {})
    {
        const juce::ModifierKeys down = extra.withFlags(juce::ModifierKeys::leftButtonModifier);
        // The pointer is first placed with no button held, so the first event with the button down
        // is a press and the later ones are drags.
        Send(points.front(), extra);
        for (const juce::Point<int>& p : points)
            Send(p, down);
        Send(points.back(), extra);
        // currentModifiers is a static of JUCE, so a button or Ctrl left in it would leak into the
        // next stroke or test.
        juce::ModifierKeys::currentModifiers = {};
    }
    void DoubleClick(juce::Point<int> at, juce::ModifierKeys extra = {})
    {
        const juce::ModifierKeys down = extra.withFlags(juce::ModifierKeys::leftButtonModifier);
        Send(at, extra);
        Send(at, down);
        Send(at, extra, 2);
        Send(at, down, 2);
        Send(at, extra, 2);
        juce::ModifierKeys::currentModifiers = {};
    }
    float Value(int tab) { return generator.mParams[kFirst + static_cast<std::uint32_t>(tab)].mValue; }
    std::vector<std::string> Calls()
    {
        // The swap also empties the generator's log, so a call returns what happened since the
        // previous one. Tests call it with the result unused to drop the calls made by the build.
        std::vector<std::string> calls;
        calls.swap(generator.mCalls);
        return calls;
    }
    static int Count(const std::vector<std::string>& calls, const std::string& prefix)
    {
        // rfind from position 0 can match only at the start, which makes this a prefix test.
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    // The tab's x at the root, where the user sees it.
    int ScreenCentreX(int tab)
    {
        // Needs a built row and a valid tab, since neither pointer is checked. getLocalArea
        // applies the tab's scale, so the result is in root pixels.
        UI::SmartComponent* t = Inside(*Drawbars()).GetTab(tab);
        return mRoot.getLocalArea(t, t->getLocalBounds()).getCentreX();
    }

    // Members are built from the top down: mBuilder is given mRoot and generator, and mResources
    // is given mFolder, so each must stay below what it uses.
    MemoryGenerator generator;
    UI::ViewComp mRoot;
    MemoryBuilder mBuilder{&mRoot, generator};
    std::string mFolder = GraphicsTest::ScratchFolder();
    GraphicsTest::ScopedResourcesFolder mResources{mFolder};
    juce::int64 mTime = juce::Time::currentTimeMillis();
};
} // namespace

TEST_F(WaveDrawer, TabsSlideWithTheirValuesAndScaleWithTheRow)
{
    // Set before the build, so the first layout already has to show the values 1, 0 and 0.5.
    generator.mParams[kFirst + 1].mValue = 0.0f;
    generator.mParams[kFirst + 2].mValue = 0.5f;
    ASSERT_TRUE(Build(Drawer(kTabs, kTabs))) << mBuilder.GetLastError();
    TremontWaveDrawer* drawer = Drawbars();
    ASSERT_NE(drawer, nullptr);
    EXPECT_FALSE(Inside(*drawer).IsDisabled());
    // The tabs stand 49 apart; the last one ends at 432, which leaves room in the 450 pixels for
    // the shift to the right.
    const int expected[kTabs] = {0, 49, 98, 147, 196, 245, 294, 343, 392};
    for (int k = 0; k < kTabs; ++k)
        EXPECT_EQ(drawer->GetBaseX(k), expected[k]) << k;
    EXPECT_EQ(drawer->FindChild("DrawbarsSlider3", false), Inside(*drawer).GetTab(2));
    // Full at the top, empty at the bottom of the 80-pixel travel and 1.5 % to the right.
    EXPECT_EQ(Inside(*drawer).GetTab(0)->getBounds(), juce::Rectangle<int>(0, 0, kTabWidth, kTabHeight));
    // The travel is 200 - 120 = 80. At value 0 the x is 49 * 1.015 = 49.7, cut to 49, so the shift
    // does not show on this tab.
    EXPECT_EQ(Inside(*drawer).GetTab(1)->getBounds(), juce::Rectangle<int>(49, 80, kTabWidth, kTabHeight));
    EXPECT_EQ(Inside(*drawer).GetTab(2)->getBounds(), juce::Rectangle<int>(98, 40, kTabWidth, kTabHeight));
    // At 0.25 the tab has gone down three quarters of the way: y is 0.75 * 80 = 60 and the shift
    // 0.75 * 1.5 %, so x is 392 * 1.01125 = 396.4, cut to 396. On this far tab the shift does
    // show.
    generator.HostSets(kFirst + 8, 0.25f);
    EXPECT_EQ(Inside(*drawer).GetTab(8)->getBounds(),
              juce::Rectangle<int>(static_cast<int>(1.01125f * 392), 60, kTabWidth, kTabHeight));
    // At half the width the same reference geometry is drawn at half scale.
    drawer->setSize(225, 100);
    // Resizing leaves the bounds alone and changes the transform. The foot of the empty tab lands
    // at (80 + 120) * 0.5 = 100, the new height of the row.
    EXPECT_EQ(Inside(*drawer).GetTab(1)->getBounds(), juce::Rectangle<int>(49, 80, kTabWidth, kTabHeight));
    EXPECT_FLOAT_EQ(Inside(*drawer).GetTab(1)->getTransform().mat00, 0.5f);
    EXPECT_EQ(drawer->getLocalArea(Inside(*drawer).GetTab(1), Inside(*drawer).GetTab(1)->getLocalBounds()).getBottom(),
              100);
}

TEST_F(WaveDrawer, DrawingAcrossTheRowSetsEachTabUnderThePointerInOneGesture)
{
    ASSERT_TRUE(Build(Drawer(kTabs, kTabs))) << mBuilder.GetLastError();
    Show();
    Calls();
    // From the first tab at the top to the fifth near the bottom, then below the row.
    std::vector<juce::Point<int>> stroke;
    // Half a tab off the centre gives the left edge. The points are (0, 0), (49, 50), (98, 100),
    // (147, 150) and (196, 200).
    for (int k = 0; k <= 4; ++k)
        stroke.push_back({ScreenCentreX(k) - kTabWidth / 2, 50 * k});
    stroke.push_back({ScreenCentreX(5) - kTabWidth / 2, 260});
    Stroke(stroke);
    const std::vector<std::string> calls = Calls();
    // All nine parameters are opened and closed though the stroke touches six, and the first and
    // last calls show that the edits enclose the changes.
    EXPECT_EQ(Count(calls, "begin "), kTabs) << testing::PrintToString(calls);
    EXPECT_EQ(Count(calls, "end "), kTabs);
    EXPECT_EQ(calls.front().rfind("begin ", 0), 0u);
    EXPECT_EQ(calls.back().rfind("end ", 0), 0u);
    // The value follows the pointer over the full height of 200, not the travel of 80: y = 50
    // gives 1 - 50 / 200 = 0.75. The last point, y = 260, is held at 0.
    const float expected[] = {1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f};
    for (int k = 0; k <= 5; ++k)
        EXPECT_NEAR(Value(k), expected[k], 1e-6f) << k;
    for (int k = 6; k < kTabs; ++k)
        EXPECT_EQ(Value(k), 1.0f) << "untouched " << k;
    // The tabs followed their values.
    EXPECT_EQ(Inside(*Drawbars()).GetTab(4)->getY(), 80);
}

TEST_F(WaveDrawer, CtrlHoldsOneTabUntilItIsReleased)
{
    ASSERT_TRUE(Build(Drawer(kTabs, kTabs))) << mBuilder.GetLastError();
    Show();
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier);
    const int third = ScreenCentreX(2) - kTabWidth / 2;
    const int fourth = ScreenCentreX(3) - kTabWidth / 2;
    // The press at y = 100 sets the third tab to 0.5 and locks it; the drag to y = 150 then gives
    // it 0.25, although the pointer is over the fourth.
    Stroke({{third, 100}, {fourth, 150}}, ctrl);
    EXPECT_NEAR(Value(2), 0.25f, 1e-6f) << "the held tab took the whole stroke";
    EXPECT_EQ(Value(3), 1.0f);
    // The lock outlives the release of the button; the next stroke without Ctrl drops it.
    EXPECT_EQ(Inside(*Drawbars()).GetLockedTab(), 2);
    Stroke({{fourth, 100}, {fourth, 150}});
    EXPECT_EQ(Inside(*Drawbars()).GetLockedTab(), -1);
    EXPECT_NEAR(Value(3), 0.25f, 1e-6f) << "without Ctrl the tab under the pointer";
    EXPECT_NEAR(Value(2), 0.25f, 1e-6f);
}

TEST_F(WaveDrawer, ADoubleClickResetsItsTabAndShiftResetsTheRow)
{
    for (int i = 0; i < kTabs; ++i)
        generator.mParams[kFirst + static_cast<std::uint32_t>(i)].mValue = 0.5f;
    ASSERT_TRUE(Build(Drawer(kTabs, kTabs))) << mBuilder.GetLastError();
    Show();
    // y = 100 stands for 0.5, the value the row already has, so the presses inside the double
    // click change nothing and the 0 must come from the reset.
    DoubleClick({ScreenCentreX(5) - kTabWidth / 2, 100});
    EXPECT_EQ(Value(5), 0.0f) << "its default";
    EXPECT_EQ(Value(0), 0.5f);
    DoubleClick({ScreenCentreX(7) - kTabWidth / 2, 100}, juce::ModifierKeys(juce::ModifierKeys::shiftModifier));
    for (int k = 0; k < kTabs; ++k)
        EXPECT_EQ(Value(k), k < 3 ? 1.0f : 0.0f) << k;
    // The log covers both double clicks, so an edit left open by either reset would upset the
    // balance.
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(Count(calls, "begin "), Count(calls, "end ")) << testing::PrintToString(calls);
}

TEST_F(WaveDrawer, ARowWithMoreTabsThanParametersIsShownDisabled)
{
    ASSERT_TRUE(Build(Drawer(kTabs, kTabs - 1))) << mBuilder.GetLastError();
    TremontWaveDrawer* drawer = Drawbars();
    ASSERT_NE(drawer, nullptr);
    EXPECT_TRUE(Inside(*drawer).IsDisabled());
    // The ninth tab has no parameter but is still made, and all of them rest at half of the
    // 80-pixel travel, although the bound values are 1.
    for (int k = 0; k < kTabs; ++k)
        EXPECT_EQ(Inside(*drawer).GetTab(k)->getY(), 40) << "half way, whatever the value";
    Show();
    Calls();
    // On a working row y = 190 would set 0.05, so the empty log below shows that the input was
    // ignored.
    Stroke({{10, 190}, {200, 190}});
    DoubleClick({10, 10});
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Value(0), 1.0f);
}

TEST_F(WaveDrawer, ARowClosedMidStrokeLeavesNoEditOpen)
{
    ASSERT_TRUE(Build(Drawer(kTabs, kTabs))) << mBuilder.GetLastError();
    Show();
    Send({10, 100}, {});
    // The press has no matching release, so the edits are still open when the row is destroyed and
    // its teardown has to end them.
    Send({10, 100}, juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier));
    juce::ModifierKeys::currentModifiers = {};
    mRoot.removeFromDesktop();
    mRoot.ClearSmartChildren();
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(Count(calls, "begin "), kTabs);
    EXPECT_EQ(Count(calls, "end "), kTabs);
}

TEST_F(WaveDrawer, BadAttributesAreClearErrors)
{
    // An image given without a folder names the folder itself.
    WriteTabs(std::filesystem::path(mFolder) / "flat", kTabs);
    EXPECT_EQ(BuildError(Drawer(kTabs, kTabs, "flat", "Flat")), "built");
    struct Case
    {
        std::string xml;
        std::string error;
    };
    // The errors for C and D carry the widget's title. D asks for ten tabs while the fixture wrote
    // nine pictures, so 10.png is the one not found.
    const Case cases[] = {
        {R"(<tremont-wavedrawer title="A" x="0" y="0" w="450" h="200" nb-sliders="9"/>)",
         "Attribute (image) required not defined"},
        {R"(<tremont-wavedrawer title="B" x="0" y="0" w="450" h="200" image="tabs/1.png"/>)",
         "Attribute (nb-sliders) required not defined"},
        {R"(<tremont-wavedrawer title="C" x="0" y="0" w="450" h="200" image="tabs/1.png" nb-sliders="nine"/>)",
         "C: nb-sliders is not a whole number: nine"},
        {Drawer(10, 10, "tabs/1.png", "D"), "Can't find image tabs/10.png for tremont-wavedrawer D"},
    };
    // Gives the tenth slider of case D a parameter, so that the picture is the one thing lacking.
    generator.mParams[kFirst + 9] = MakeParam("Drawbar 10", 1.0f, 0.0f);
    for (const Case& c : cases)
    {
        const std::string error = BuildError(c.xml);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(WaveDrawer, ThePictureOfTheFamily)
{
    // Covers both ends of the travel and steps between them; the values are in place before the
    // build.
    const float values[kTabs] = {1.0f, 0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 0.3f, 0.7f, 1.0f};
    for (int i = 0; i < kTabs; ++i)
        generator.mParams[kFirst + static_cast<std::uint32_t>(i)].mValue = values[i];
    ASSERT_TRUE(Build(Drawer(kTabs, kTabs))) << mBuilder.GetLastError();
    // This test does not call Show, which sizes the root elsewhere, so the size is set here before
    // the snapshot.
    mRoot.setSize(450, 200);
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mRoot), "wavedrawer"));
}
