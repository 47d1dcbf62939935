/*
 * Sets up a scratch preset store per test and builds widgets from XML strings over it. SetUp
 * copies the presets, points the manager at the copy and hands it a controller; a test then passes
 * markup from the helper functions to Build and fetches the widgets with Find. SavingListener
 * closes the loop by writing what the pop-up hands over through the same manager, so a test can
 * look at both the files and the database. TearDown takes the parts down before it deletes the
 * folder.
 */
#pragma once
// The save pop-up and its comboboxes built by the real builder over a real
// preset manager and browser controller, whose presets root and database are
// a temporary copy of the demo instrument's presets.
#include "juceveloranlib/src/BrowserPage/SavePopup/SavePopupFactory.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/SavePopupListener.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/tests/FilterPanelsTestSupport.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserManagerLink.h"
#include "juceveloranlib/src/PresetBrowser/PresetDatabasePopulation.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"

#include <filesystem>
#include <random>

namespace SavePopupTest
{
using namespace FilterPanelsTest;
namespace fs = std::filesystem;

// The manager base with the sound-design flag a test can set.
class TestPresetManager : public JVL::IPresetManager
{
public:
    bool IsSoundDesignMode() const override { return mSoundDesign; }
    bool mSoundDesign = false;
};

// Saves what the pop-up hands over through the manager, as the toolbar does.
class SavingListener : public JVL::SavePopupListener
{
public:
    explicit SavingListener(JVL::IPresetManager& manager) : mManager(manager) {}
    // The three vectors grow together, so entry i of mDirect, mSaved and mResults belongs to the
    // same call. The save's result is recorded and not asserted, which leaves the judgement to the
    // test.
    void PopupSaveOk(const JVL::PresetDataId& identity, bool directSave) override
    {
        mDirect.push_back(directSave);
        mSaved.push_back(identity);
        JVL::PresetData preset;
        preset.mId = identity;
        mResults.push_back(mManager.SavePresetFileAndUpdatePresetList(preset, 0, true, true));
    }
    void PopupClosed() override { ++mClosed; }

    JVL::IPresetManager& mManager;
    std::vector<JVL::PresetDataId> mSaved;
    std::vector<bool> mDirect;
    std::vector<bool> mResults;
    int mClosed = 0;
};

// The children's titles are the combobox's own plus " text" and " button". The text box and the
// button share the width: 254 + 26 = 280.
inline std::string Combobox(const std::string& title, const std::string& kind, int y, const std::string& extra = {})
{
    return "<browsercombobox title=\"" + title + "\" x=\"10\" y=\"" + std::to_string(y) +
           "\" w=\"280\" h=\"26\" item-type=\"" + kind + "\"" + extra + "><textbox title=\"" + title +
           " text\" x=\"0\" y=\"0\" w=\"254\" h=\"26\" editable=\"1\" bg-color=\"FF111111\"" + kFont +
           "/><button title=\"" + title +
           " button\" x=\"254\" y=\"0\" w=\"26\" h=\"26\" text=\"v\" bg-color=\"FF3A3D44\"" + kFont +
           "/></browsercombobox>\n";
}

inline std::string Editor(const std::string& title, int y)
{
    return "<textbox title=\"" + title + "\" x=\"10\" y=\"" + std::to_string(y) +
           "\" w=\"280\" h=\"26\" editable=\"1\" bg-color=\"FF111111\"" + kFont + "/>\n";
}

// The pop-up with every child it needs; `extra` goes on its element, `without` is left out.
inline std::string SavePopupXml(const std::string& extra = {}, const std::string& without = {})
{
    std::string children;
    // Compares the child's title with `without`, so a test can drop exactly one mandatory child
    // and see the build refused.
    const auto add = [&](const std::string& name, const std::string& xml) {
        if (name != without)
            children += xml;
    };
    add("Toolbar_Save_Title",
        "<button title=\"Toolbar_Save_Title\" x=\"0\" y=\"0\" w=\"300\" h=\"28\" bg-color=\"FF1A1E24\"" + kFont +
            "/>\n");
    add("Save Preset Name Editor", Editor("Save Preset Name Editor", 34));
    add("Save Author Name Editor", Editor("Save Author Name Editor", 64));
    add("Save Pack Selector", Combobox("Save Pack Selector", "Packs", 94));
    add("Save Type Selector", Combobox("Save Type Selector", "Types", 124));
    add("Save Comment Name Editor", Editor("Save Comment Name Editor", 154));
    add("Save Buttons Cancel",
        "<button title=\"Save Buttons Cancel\" x=\"110\" y=\"190\" w=\"80\" h=\"28\" text=\"Cancel\" "
        "bg-color=\"FF3A3D44\"" +
            kFont + "/>\n");
    add("Save Buttons Ok", "<button title=\"Save Buttons Ok\" x=\"210\" y=\"190\" w=\"80\" h=\"28\" text=\"Ok\" "
                           "bg-color=\"FF3A3D44\"" +
                               kFont + "/>\n");
    // Starts hidden (visible is 0); a test has to call Show before it can click anything inside.
    return "<preset-save-popup title=\"PresetSavePopup\" x=\"50\" y=\"40\" w=\"300\" h=\"230\" bg-color=\"FF2A2D33\" "
           "visible=\"0\"" +
           extra + ">\n" + children + "</preset-save-popup>\n";
}

class SavePopupFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device device;
        // Two random numbers in the name keep test processes that run at the same time out of each
        // other's folder.
        mFolder = fs::temp_directory_path() / ("savepopup_" + std::to_string(device()) + std::to_string(device()));
        fs::create_directories(mFolder);
        fs::copy(fs::path(CONTENT_DIR) / "Presets" / "Corvane DORER", mFolder / "Corvane DORER",
                 fs::copy_options::recursive);
        // Resolves links in the temporary path and uses forward slashes, so paths made by
        // appending "/..." to the root have one consistent form.
        mRoot = fs::canonical(mFolder).generic_string();
        mManager.SetPresetsRoot(mRoot);
        mLink = std::make_unique<JVL::PresetManagerBrowserLink>(mManager, mRoot + "/db.db3");
        // The controller gets a bare pointer to the link, so the link is made first and has to
        // outlive it.
        auto controller = std::make_unique<JVL::PresetBrowserController>(mRoot + "/db.db3", mLink.get(),
                                                                         std::vector<std::string>{"Corvane DORER"});
        JVL::PopulationOptions options;
        options.mPresetsRoot = mRoot;
        options.mResourcesFolder = mRoot;
        // Set before Init, so that the controller is already pointed at the copy when it starts.
        Veloran::Inside<JVL::PresetBrowserController>(*controller).SetPopulationOptions(options);
        controller->Init(false);
        // Kept because the manager takes ownership on the next line. Don't use this pointer after
        // a test has set the manager's controller to null.
        mController = controller.get();
        mManager.SetPresetBrowserController(std::move(controller));
    }
    void TearDown() override
    {
        // Order matters: the screen lets go of the view, the widgets go before the builder and the
        // manager that served them, and the controller goes before the folder that holds its
        // database. The error code keeps a file that cannot be deleted from throwing out of the
        // teardown.
        mScreen.Close();
        mRootView.ClearSmartChildren();
        mBuilder.reset();
        mManager.SetPresetBrowserController(nullptr);
        std::error_code ignored;
        fs::remove_all(mFolder, ignored);
    }
    // A user preset of the bank, saved as a user saves one.
    void AddUserPreset(const std::string& bank, const std::string& name)
    {
        JVL::PresetData preset;
        preset.mId.mName = name;
        preset.mId.mPackName = bank;
        preset.mId.mInstrumentIndex = 84;
        preset.mId.mSoundDesigner = "Ann";
        preset.mId.mType = "Bass";
        preset.mId.mSubtype = "Sub Bass";
        // A failed ASSERT leaves this helper alone; the calling test goes on.
        ASSERT_TRUE(mManager.SavePresetFileAndUpdatePresetList(preset, 0, true, false));
    }
    std::string UserPresetPath(const std::string& bank, const std::string& name) const
    {
        return mRoot + "/Corvane DORER/User/" + bank + "/" + name;
    }

    fs::path mFolder;
    std::string mRoot;
    TestPresetManager mManager;
    std::unique_ptr<JVL::PresetManagerBrowserLink> mLink;
    JVL::PresetBrowserController* mController = nullptr;
    // Rows a test adds to the builder's.
    std::vector<JVL::WidgetFactoryRow> mExtraRows;
    MemoryGenerator mGenerator;
    UI::ViewComp mRootView;
    std::unique_ptr<MemoryBuilder> mBuilder;
    Screen mScreen;

    // Builds the components (and a message pop-up) into a 400 x 300 root on the screen.
    bool Build(const std::string& components)
    {
        // Replaces the builder of an earlier call but leaves mRootView as it is, so a test that
        // builds again first closes the screen and clears the view's children.
        mBuilder = std::make_unique<MemoryBuilder>(&mRootView, mGenerator, &mManager);
        mBuilder->AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
        mBuilder->AddWidgetFactoryRows(JVL::GetWindowFactoryRows());
        mBuilder->AddWidgetFactoryRows(JVL::GetFilterPanelFactoryRows());
        mBuilder->AddWidgetFactoryRows(JVL::GetSavePopupFactoryRows());
        // Rows in mExtraRows count only if they were added before Build is called.
        mBuilder->AddWidgetFactoryRows(mExtraRows);
        // Shared by every test in the process, so successive builds write gui_1.xml, gui_2.xml and
        // so on and do not reuse a file.
        static int builds = 0;
        const std::string path = ScratchFile("gui_" + std::to_string(++builds) + ".xml",
                                             "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" + components +
                                                 MessagePopupXml() + "</components><actions></actions></rootnode>");
        if (!mBuilder->BuildUI(path))
            return false;
        mScreen.Show(mRootView, 400, 300);
        return true;
    }
    std::string Error() const { return mBuilder != nullptr ? mBuilder->GetLastError() : std::string(); }
    template <class T>
    T& Find(const std::string& name)
    {
        // A component that is missing and one of another type both end in the exception, which
        // fails the test with the name that was asked for.
        auto* found = dynamic_cast<T*>(mBuilder->FindComponent(name));
        if (found == nullptr)
            throw std::runtime_error("no " + name);
        return *found;
    }
};
} // namespace SavePopupTest
