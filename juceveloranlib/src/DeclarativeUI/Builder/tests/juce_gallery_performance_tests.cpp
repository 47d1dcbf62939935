// The performance controls' gallery page, built as the editor builds it: the
// organ's waveform drawer, a ribbon, a live clock and a button that asks
// first; the picture at both sizes, a stroke across the drawbars, a slide on
// the ribbon and the confirmed button.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/widgets/misc/Ribbon.h"
#include "juceveloranlib/src/widgets/misc/tests/MiscTestImages.h"
#include "juceveloranlib/src/widgets/organ/TremontWaveDrawer.h"
#include "juceveloranlib/src/widgets/organ/tests/OrganTestImages.h"

using namespace GalleryTest;

namespace
{
// A page of drawbars, a ribbon, a clock and a percussion button is built over an in-memory
// generator, and some values are then sent as the host would send them. The picture test draws
// that state at two resolutions. The other tests show the page on screen, send mouse events to its
// root in root coordinates, and judge the result by parameter values, the popup's visibility or
// the generator's call log. Event times must keep rising within a test, and the modifier keys must
// be cleared after each gesture.
constexpr std::uint32_t kFirst = 17000;
constexpr int kTabs = 9;
constexpr std::uint32_t kRibbon = 17010;
constexpr std::uint32_t kClock = 17011;
constexpr std::uint32_t kPercussion = 17012;

struct PerformancePage : GalleryPage
{
    PerformancePage()
    {
        // Both the tabs and the ribbon marker must be written before Build, which runs with this
        // resource folder.
        OrganTest::WriteTabs(std::filesystem::path(mFolders.Resources()) / "drawbars", kTabs);
        const float levels[kTabs] = {0.8f, 0.8f, 0.6f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3f, 1.0f};
        for (int i = 0; i < kTabs; ++i)
            mGenerator.mParams[kFirst + static_cast<std::uint32_t>(i)] =
                MakeParam("Drawbar " + std::to_string(i + 1), levels[i], 0.0f);
        MiscTest::WriteMarker(mFolders.Resources() + "/ribbon_marker.png", 40);
        mGenerator.mParams[kRibbon] = MakeParam("Bend", 0.5f, 0.5f);
        mGenerator.mParams[kClock] = MakeParam("Phase", 0.0f, 0.0f);
        mGenerator.mParams[kPercussion] = MakeParam("Percussion", 0.0f, 0.0f);
        Build("performance");
        // Sent after the build so that the finished views receive them. The clock gets five rising
        // phases and ends at 0.75.
        for (float phase : {0.55f, 0.6f, 0.65f, 0.7f, 0.75f})
            mGenerator.HostSets(kClock, phase);
        // This moves the ribbon off its starting 0.5, so the picture shows it bent and the slide
        // test begins away from rest.
        mGenerator.HostSets(kRibbon, 0.7f);
    }
};
} // namespace

TEST(GalleryPerformance, PictureAtBothSizes)
{
    PerformancePage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    for (const char* resolution : {"100%", "50%"})
    {
        page.mBuilder.SetResolution(resolution);
        // The first character tells the two resolutions apart, so "100%" compares with
        // gallery_performance_100 and "50%" with gallery_performance_50.
        const std::string name = std::string("gallery_performance_") + (resolution[0] == '1' ? "100" : "50");
        EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), name)) << name;
    }
}

TEST(GalleryPerformance, AStrokeAcrossTheDrawbarsSetsTheirLevelsInOneGesture)
{
    PerformancePage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show({20, 120, 480, 360}));
    auto* drawer = dynamic_cast<JVL::TremontWaveDrawer*>(page.mBuilder.FindComponent("Drawbars"));
    ASSERT_NE(drawer, nullptr);
    // Along the fourth to the sixth drawbar, half way down the drawer.
    const juce::ModifierKeys down = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
    juce::int64 time = juce::Time::currentTimeMillis();
    // The points are relative to the drawer's parent, which has to be the root for the events to
    // land. Two pixels are added to step inside the tab's left edge.
    const auto at = [&](int tab) {
        const int x = drawer->getX() + drawer->GetBaseX(tab) + 2;
        return juce::Point<int>(x, drawer->getY() + 100);
    };
    // A move without a button comes first, so the pointer is already over the drawer when the
    // press arrives.
    ComponentsTest::SendMouse(page.mRoot, page.mRoot, at(3), {}, time);
    // The first pass presses on the fourth drawbar, and the next two drag with the button held.
    for (int tab = 3; tab <= 5; ++tab)
        ComponentsTest::SendMouse(page.mRoot, page.mRoot, at(tab), down, time += 20);
    ComponentsTest::SendMouse(page.mRoot, page.mRoot, at(5), {}, time += 20);
    // The modifiers are global to the process, so a button left down here would leak into later
    // tests.
    juce::ModifierKeys::currentModifiers = {};
    for (int tab = 3; tab <= 5; ++tab)
        EXPECT_NEAR(page.mGenerator.mParams[kFirst + static_cast<std::uint32_t>(tab)].mValue, 0.5f, 1e-6f) << tab;
    const auto& calls = page.mGenerator.mCalls;
    // Matching at position 0 counts only entries that start with the word. The log is not cleared
    // beforehand, so the nine must also include anything the build and the host values logged.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("begin ", 0) == 0; }),
              kTabs);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("end ", 0) == 0; }),
              kTabs);
}

TEST(GalleryPerformance, ASlideOnTheRibbonBendsItsParameterAndReleasesItToRest)
{
    PerformancePage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show({20, 120, 480, 360}));
    auto* ribbon = dynamic_cast<JVL::Ribbon*>(page.mBuilder.FindComponent("Ribbon"));
    ASSERT_NE(ribbon, nullptr);
    // Drops whatever the setup logged, because the whole log is compared at the end.
    page.mGenerator.mCalls.clear();
    // Pressed at the middle of the 360-pixel span, slid 90 pixels to the left.
    const juce::ModifierKeys down = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
    juce::int64 time = juce::Time::currentTimeMillis();
    // Converts from the ribbon's own coordinates, which holds however deep the ribbon is nested in
    // the root.
    const auto at = [&](int x) { return page.mRoot.getLocalPoint(ribbon, juce::Point<int>(x, 20)); };
    ComponentsTest::SendMouse(page.mRoot, page.mRoot, at(180), {}, time);
    ComponentsTest::SendMouse(page.mRoot, page.mRoot, at(180), down, time += 20);
    ComponentsTest::SendMouse(page.mRoot, page.mRoot, at(90), down, time += 20);
    // 90 of 360 pixels is a quarter of the span, and the full span covers half the range, so the
    // value falls by 0.125. It falls from the rest value 0.5, not from the 0.7 the host had set.
    EXPECT_FLOAT_EQ(page.mGenerator.mParams[kRibbon].mValue, 0.375f);
    ComponentsTest::SendMouse(page.mRoot, page.mRoot, at(90), {}, time += 20);
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_EQ(page.mGenerator.mParams[kRibbon].mValue, 0.5f);
    // The press alone sends no value. The return to 0.5 comes before the end, so the host sees it
    // as part of the same gesture.
    const std::vector<std::string> expected = {"begin 17010", "value 17010 0.375", "value 17010 0.5", "end 17010"};
    EXPECT_EQ(page.mGenerator.mCalls, expected);
}

TEST(GalleryPerformance, PercussionAsksBeforeItSwitches)
{
    PerformancePage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show({20, 120, 480, 360}));
    juce::int64 time = juce::Time::currentTimeMillis();
    // Clicks the centre of a component at any depth by converting the point to the root. The real
    // pointer is moved there as well, because a button asks for the pointer's position when it is
    // released.
    const auto click = [&](UI::SmartComponent& target) {
        const juce::Point<int> at = page.mRoot.getLocalPoint(&target, target.getLocalBounds().getCentre());
        juce::Desktop::setMousePosition(page.mRoot.localPointToGlobal(at));
        ComponentsTest::Pump(10);
        // The gap of 500 milliseconds keeps the click on the popup from running together with the
        // one before it.
        ComponentsTest::SendMouse(page.mRoot, page.mRoot, at, {}, time += 500);
        ComponentsTest::SendMouse(page.mRoot, page.mRoot, at,
                                  juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier), time += 20);
        ComponentsTest::SendMouse(page.mRoot, page.mRoot, at, {}, time += 20);
        juce::ModifierKeys::currentModifiers = {};
    };
    UI::SmartComponent* button = page.mBuilder.FindComponent("Percussion");
    // The popup can be found before anything is clicked, so asking the question only changes its
    // visibility.
    UI::SmartComponent* popup = page.mBuilder.FindComponent("MessagePopup");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(popup, nullptr);
    click(*button);
    EXPECT_TRUE(popup->isVisible());
    // The first click must leave the parameter alone, and only the confirmation below may switch
    // it.
    EXPECT_EQ(page.mGenerator.mParams[kPercussion].mValue, 0.0f);
    UI::SmartComponent* ok = page.mBuilder.FindComponent("MessagePopup Buttons 1");
    ASSERT_NE(ok, nullptr);
    click(*ok);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(page.mGenerator.mParams[kPercussion].mValue, 1.0f);
}
