// The preset manager holds the browser controller: a saved preset becomes a
// row the browser finds.
#include "juceveloranlib/src/PresetBrowser/tests/NavigationTestSupport.h"

namespace Veloran::JuceVeloranLib::Testing
{
namespace
{
using ControllerManagerTest = DemoPresetsRoot;

// The test keeps a plain pointer to the controller before ownership moves into the manager, then
// asks that controller about the database to see what the manager's save has done.
TEST_F(ControllerManagerTest, SavedPresetIsListed)
{
    std::unique_ptr<PresetBrowserController> owned = MakeController(false);
    // The pointer has to be taken before the move below, because a moved-from unique_ptr is null.
    PresetBrowserController* controller = owned.get();
    ManagerBase manager;
    manager.SetPresetsRoot(mRoot);
    manager.SetPresetBrowserController(std::move(owned));
    ASSERT_EQ(manager.GetBrowserController(), controller);
    EXPECT_EQ(manager.GetBrowserController()->GetDatabaseFilePath(), mDatabasePath);

    PresetData preset;
    preset.mId.mName = "Saved Lead";
    preset.mId.mPackName = "User Bank";
    preset.mId.mInstrumentIndex = 84;
    preset.mId.mType = "Lead";
    preset.mFloatValues["Cutoff"] = 0.25f;
    // Asking before the save as well shows that the later positive answer comes from the save and
    // not from an entry that was already there.
    EXPECT_FALSE(controller->PresetNameExists("Saved Lead"));
    ASSERT_TRUE(manager.SavePresetFileAndUpdatePresetList(preset, 0, true, true));
    EXPECT_TRUE(controller->PresetNameExists("Saved Lead"));
    EXPECT_TRUE(controller->PackNameExists("User Bank"));
    const std::string path = controller->GetPresetFilePath(preset.mId, false);
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(fs::exists(path));
}
} // namespace
} // namespace Veloran::JuceVeloranLib::Testing
