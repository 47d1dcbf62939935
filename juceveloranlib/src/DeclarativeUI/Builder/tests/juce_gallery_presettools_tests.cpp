// The preset tools' gallery page over a preset manager and a browser
// controller on a database of the demo's factory presets: the simple
// toolbar, two preset loaders, a preset drop slot and the search bar with
// its suggestions, built as the editor builds them; its picture.

#include "GalleryPresetsSupport.h"
#include "GalleryTestSupport.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/PresetLoaderComponent.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/SimpleBrowserToolbarPreset.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ToolkitPointerQueries.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartSearchBarPresetBrowser.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserManagerLink.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/DropPresetComponent.h"
#include "juceveloranlib/src/buttons/Button.h"

using namespace GalleryTest;
using Veloran::Inside;

namespace
{
// The demo's presets in a folder of the test's own, listed by a browser controller.
struct PresetTools
{
    PresetTools()
    {
        mController = AttachDemoPresets(mManager, mPresets.Path(), mLink);
        mResult = mBuilder.BuildGalleryPage("presettools");
    }
    ~PresetTools()
    {
        if (mRoot.getPeer() != nullptr)
            mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
        mManager.SetPresetBrowserController(nullptr);
    }
    const JVL::PresetResultRow& Result(std::size_t index) { return mController->GetModel().mResults[index]; }

    GalleryFolders mFolders;
    logtest::TempDir mPresets;
    JVL::IPresetManager mManager;
    std::unique_ptr<JVL::PresetManagerBrowserLink> mLink;
    JVL::PresetBrowserController* mController = nullptr;
    MemoryGenerator mGenerator;
    UI::ViewComp mRoot;
    GalleryBuilder mBuilder{&mRoot, mGenerator, &mManager};
    bool mResult = false;
};

// Each toolkit text editor made asks the X server where the pointer is; the
// page's build, with its text boxes and search bar, asks once.
TEST(GalleryPresetTools, ItsBuildAsksTheXServerWhereThePointerIsOnce)
{
    // The toolkit's display is open before the build, as in an editor's.
    (void)juce::Desktop::getMousePosition();
    const int before = JVL::ToolkitPointerQueries::ServerQueries();
    PresetTools page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    EXPECT_EQ(JVL::ToolkitPointerQueries::ServerQueries() - before, 1);
}

TEST(GalleryPresetTools, BuildsTheToolsOverTheBrowserAndShowsThem)
{
    PresetTools page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_GE(page.mController->GetModel().mResults.size(), 8u);
    auto* toolbar = dynamic_cast<JVL::SimpleBrowserToolbarPreset*>(page.mBuilder.FindComponent("Simple Toolbar"));
    auto* drop = dynamic_cast<JVL::DropPresetComponent*>(page.mBuilder.FindComponent("Drop Slot"));
    auto* one = dynamic_cast<JVL::PresetLoaderComponent*>(page.mBuilder.FindComponent("Loader One"));
    auto* two = dynamic_cast<JVL::PresetLoaderComponent*>(page.mBuilder.FindComponent("Loader Two"));
    ASSERT_NE(toolbar, nullptr);
    ASSERT_NE(drop, nullptr);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(Inside(*drop).GetSlot(), 1);
    auto* search = dynamic_cast<JVL::SmartSearchBarPresetBrowser*>(page.mBuilder.FindComponent("Preset Search"));
    ASSERT_NE(search, nullptr);

    // The edited preset, modified, in the toolbar; each loader shows its pick.
    JVL::PresetData preset;
    ASSERT_TRUE(JVL::PresetData::ReadPresetFile(page.Result(5).filePath, preset, 0));
    page.mManager.EditPresetState([&](JVL::IPresetManager::SPresetState& state) {
        state.mPresetData = preset;
        state.mModified = true;
    });
    page.mManager.NotifyCurrentPresetChanged();
    EXPECT_EQ(Inside(static_cast<JVL::BrowserToolbarPreset&>(*toolbar)).GetPresetButton()->GetText(),
              page.Result(5).mId.mName + "*");
    one->SetCurrentPreset(page.Result(2).mId, false);
    two->SetCurrentPreset(page.Result(7).mId, false);
    page.mBuilder.SetResolution("100%");
    // Typed letters open the suggestions once the quiet delay is over.
    search->GetEditor().setText("st", true);
    ComponentsTest::Pump(20000, [&] { return Inside(*search).GetDialog()->IsShown(); });
    ASSERT_TRUE(Inside(*search).GetDialog()->IsShown());
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_presettools"));
}
} // namespace
