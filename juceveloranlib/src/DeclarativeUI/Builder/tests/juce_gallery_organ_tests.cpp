// The organ's gallery page: the waveform drawer built as the editor builds
// it, its picture at both sizes, and a stroke across it that sets the levels.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/widgets/organ/TremontWaveDrawer.h"
#include "juceveloranlib/src/widgets/organ/tests/OrganTestImages.h"

using namespace GalleryTest;

namespace
{
// Nine drawbar parameters with ids from 17000 go into an in-memory generator, the tab images go to
// disk, and the builder then makes the page from both. One test compares the page with a stored
// picture at each resolution. The other puts the root on the desktop, sends mouse events to it and
// reads the outcome back from the generator's values and its call log.
constexpr std::uint32_t kFirst = 17000;
constexpr int kTabs = 9;

struct OrganPage
{
    OrganPage()
    {
        // The images must be on disk before the build below, which runs with this resource folder.
        OrganTest::WriteTabs(std::filesystem::path(mFolders.Resources()) / "drawbars", kTabs);
        const float levels[kTabs] = {0.8f, 0.8f, 0.6f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3f, 1.0f};
        for (int i = 0; i < kTabs; ++i)
            mGenerator.mParams[kFirst + static_cast<std::uint32_t>(i)] =
                MakeParam("Drawbar " + std::to_string(i + 1), levels[i], 0.0f);
        mResult = mBuilder.BuildGalleryPage("organ");
    }
    // Runs before the members are destroyed, so the children go while the builder and generator
    // still exist. Only the stroke test adds the root to the desktop, hence the check for a peer.
    ~OrganPage()
    {
        if (mRoot.getPeer() != nullptr)
            mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
    }
    // Order matters: the builder holds the root's address and is given the generator, so it is
    // declared after both and destroyed before them.
    GalleryFolders mFolders;
    MemoryGenerator mGenerator;
    UI::ViewComp mRoot;
    GalleryBuilder mBuilder{&mRoot, mGenerator};
    bool mResult = false;
};
} // namespace

TEST(GalleryOrgan, PictureAtBothSizes)
{
    OrganPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    for (const char* resolution : {"100%", "50%"})
    {
        page.mBuilder.SetResolution(resolution);
        const std::string name = std::string("gallery_organ_") + (resolution[0] == '1' ? "100" : "50");
        EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), name)) << name;
    }
}

TEST(GalleryOrgan, AStrokeAcrossTheDrawbarsSetsTheirLevelsInOneGesture)
{
    OrganPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.mRoot.setBounds(20, 120, 480, 280);
    page.mRoot.addToDesktop(0);
    page.mRoot.setVisible(true);
    ComponentsTest::Pump(50, [&] { return page.mRoot.getPeer() != nullptr && page.mRoot.isShowing(); });
    auto* drawer = dynamic_cast<JVL::TremontWaveDrawer*>(page.mBuilder.FindComponent("Drawbars"));
    ASSERT_NE(drawer, nullptr);
    // Along the fourth to the sixth drawbar, half way down the drawer.
    const juce::ModifierKeys down = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
    juce::int64 time = juce::Time::currentTimeMillis();
    const auto at = [&](int tab) {
        // getX is relative to the parent, so this point is right only while the drawer sits
        // directly in the root.
        const int x = drawer->getX() + drawer->GetBaseX(tab) + 2;
        return juce::Point<int>(x, drawer->getY() + 100);
    };
    ComponentsTest::SendMouse(page.mRoot, page.mRoot, at(3), {}, time);
    for (int tab = 3; tab <= 5; ++tab)
        ComponentsTest::SendMouse(page.mRoot, page.mRoot, at(tab), down, time += 20);
    ComponentsTest::SendMouse(page.mRoot, page.mRoot, at(5), {}, time += 20);
    juce::ModifierKeys::currentModifiers = {};
    // These three started at 0, so 0.5 can only come from the stroke.
    for (int tab = 3; tab <= 5; ++tab)
        EXPECT_NEAR(page.mGenerator.mParams[kFirst + static_cast<std::uint32_t>(tab)].mValue, 0.5f, 1e-6f) << tab;
    const auto& calls = page.mGenerator.mCalls;
    // All nine drawbars open a gesture, though the stroke crosses three. A begin for each drawbar
    // passed would change the total.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("begin ", 0) == 0; }),
              kTabs);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("end ", 0) == 0; }),
              kTabs);
}
