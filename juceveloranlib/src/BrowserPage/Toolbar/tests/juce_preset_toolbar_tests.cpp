// The preset toolbar and the preset loader built from GUI XML by the real
// builder, over a real preset manager and browser controller on a database
// of the demo's factory presets: the shown name and its modified mark,
// stepping with the delayed load, the liked switch, the preset menus and a
// pick that loads, and what bad attributes give.

#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/BrowserToolbarPreset.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/PresetLoaderComponent.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/SimpleBrowserToolbarPreset.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/ToolbarFactory.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/tests/Inside.h"
#include "juceveloranlib/src/Preset/IPresetParamWrapper.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserManagerLink.h"
#include "juceveloranlib/src/PresetBrowser/tests/ControllerTestFixture.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/tests/QuietBrowserView.h"
#include "juceveloranlib/src/SoundDesignManager/Window/SoundDesignerWindow.h"
#include "juceveloranlib/src/TutoEditor/ContentWindow.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/buttons/FileChooserRunner.h"
#include "juceveloranlib/src/buttons/tests/ButtonsTestSupport.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/windows/MessagePopup.h"
#include "juceveloranlib/src/windows/WindowFactory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>

namespace
{
using namespace ButtonsTest;
namespace fs = std::filesystem;
using JVL::BrowserToolbarPreset;
using JVL::PresetDataId;
using JVL::PresetToLoadInfo;

// Serves a load at once: the file becomes the edited preset, as the
// plug-in's loader does on its worker.
class ImmediateLoader : public JVL::IPresetLoader
{
public:
    // Answers 0 when the preset was applied, 1 when its file can't be read, or mRefusal when that
    // is set. The request is recorded first, so refused and failing loads are counted as well.
    std::int32_t LoadPresetFromInfo(const PresetToLoadInfo& request) override
    {
        mRequests.push_back(request);
        if (mRefusal != 0)
            return mRefusal;
        JVL::PresetData preset;
        if (!JVL::PresetData::ReadPresetFile(request.mPresetPathToLoad, preset, 0))
            return 1;
        mManager->EditPresetState([&](JVL::IPresetManager::SPresetState& state) {
            state.mPresetData = preset;
            state.mModified = false;
        });
        // Comes after the state has been replaced, so that listeners asking the manager for the
        // edited preset get the new one.
        mManager->NotifyCurrentPresetChanged();
        return 0;
    }
    void ResetPresetData() override {}
    void ResetPendingRequest() override {}

    // Set by the fixture once the manager exists: the manager takes the loader at construction, so
    // the loader can't be given its manager any earlier. It must be set before the first load that
    // succeeds.
    JVL::IPresetManager* mManager = nullptr;
    // Requests in the order they came. Tests clear the list or note its size before the action
    // they check.
    std::vector<PresetToLoadInfo> mRequests;
    // Not 0: every request is answered with it and loads nothing.
    std::int32_t mRefusal = 0;
};

// Told of every click of the component it listens to.
class ClickCounter : public JVL::DeclarativeUI::ISmartComponentListener
{
public:
    ClickCounter() : ISmartComponentListener("ClickCounter") {}
    void OnClick(JVL::DeclarativeUI::SmartComponent* /*component*/, const juce::MouseEvent& /*event*/) override
    {
        ++mClicks;
    }
    int mClicks = 0;
};

// Begins with a blank, so that it can be appended right behind another attribute.
const std::string kFont = R"( font="Inter-Regular.ttf" fontsize="14" text-color="FFE0E0E0")";

// The editor's save pop-up as the toolbar sees it: it records what it is
// opened with and lets the test confirm.
class FakeSavePopup : public JVL::DeclarativeUI::SmartComponent, public JVL::IToolbarSavePopup
{
public:
    using SmartComponent::SmartComponent;
    // Has the parameters a widget factory row expects; the node and the context are not used.
    static std::unique_ptr<FakeSavePopup> Create(const XmlTools::Node*, const std::string& name,
                                                 JVL::DeclarativeUI::UIBuilderContext&)
    {
        return std::make_unique<FakeSavePopup>(name);
    }
    // Follows mShown and not the component's own visibility. A test that needs the pop-up really
    // on screen calls setVisible instead.
    bool IsSavePopupVisible() const { return mShown; }
    // Only records the call. Showing is a call of its own, so mShown tells a test whether the
    // toolbar made both.
    void OpenSavePopup(const PresetDataId& identity, JVL::SavePopupListener* listener, std::int32_t part) override
    {
        mOpened.push_back(identity);
        mParts.push_back(part);
        mListener = listener;
    }
    void ShowSavePopup() override { mShown = true; }
    // Plays the user's "Ok": the save comes first, then the closing. It needs an earlier
    // OpenSavePopup, which supplies the listener; the listener is kept, so a test may confirm
    // again without opening the pop-up anew.
    void Confirm(const PresetDataId& identity)
    {
        mShown = false;
        mListener->PopupSaveOk(identity, false);
        mListener->PopupClosed();
    }

    std::vector<PresetDataId> mOpened;
    std::vector<std::int32_t> mParts;
    JVL::SavePopupListener* mListener = nullptr;
    bool mShown = false;
};

// The row that makes the builder create the fake for the element SavePopupXml writes.
const std::vector<JVL::WidgetFactoryRow>& FakeSavePopupRows()
{
    static const std::vector<JVL::WidgetFactoryRow> rows = {
        {"preset-save-popup", JVL::WidgetFactoryRow::CreatorOf<FakeSavePopup>()}};
    return rows;
}

// A filter panel that shows its controller's names and selection, as the
// page's panels do.
class ControllerPanel : public JVL::Testing::FakePanel
{
public:
    // The names come straight from the controller and no copy is kept here, so a change of the
    // filter shows at once. Without a controller the panel answers as an empty one.
    std::vector<std::string> GetNames() const override
    {
        return mController != nullptr ? mController->GetNames() : std::vector<std::string>{};
    }
    std::vector<std::string> GetSelectedNames() const override
    {
        return mController != nullptr ? mController->GetSelectedNames() : std::vector<std::string>{};
    }
    bool IsSelected(const std::string& name) const override
    {
        return mController != nullptr && mController->IsSelected(name);
    }
};

// The browser page as the toolbar reaches it: its packs and types panels
// and its active filters, and a record of the banks the toolbar shows.
class FakeBrowserPage : public JVL::QuietBrowserView, public JVL::IToolbarBrowserPage
{
public:
    // The toolbar finds the panels by these exact names; any other name gives null.
    JVL::IFilterPanel* FindFilterPanel(const std::string& name) override
    {
        if (name == "List Packs Filter")
            return &mPacks;
        return name == "List Types Filter" ? &mTypes : nullptr;
    }
    JVL::IActiveFiltersPanel* FindActiveFiltersPanel(const std::string& name) override
    {
        return name == "Active Filters" ? &mActive : nullptr;
    }
    // Both bank calls end up as text in the one list mCalls, so that a test compares their kind,
    // bank and order together, as in "select Mine closing" or "show Mine".
    void SelectPack(const std::string& pack, bool closePanels) override
    {
        mCalls.push_back("select " + pack + (closePanels ? " closing" : " keeping"));
    }
    bool IsAllSoundsTabActive() const override { return mAllSounds; }
    void ShowBank(const std::string& pack) override { mCalls.push_back("show " + pack); }

    ControllerPanel mPacks;
    ControllerPanel mTypes;
    ControllerPanel mActive;
    // Set by a test to see whether the toolbar asks for the panels to stay open.
    bool mAllSounds = false;
    std::vector<std::string> mCalls;
};

// The edited sound as the manager gathers it to save.
class SoundWrapper : public JVL::IPresetParamWrapper
{
public:
    using IPresetParamWrapper::IPresetParamWrapper;
    void ApplyParamValue(const JVL::PresetData&, std::uint32_t, std::int32_t, std::int32_t) override {}
    // Stores a fixed value under the same name that GetParamName gives, so id 1 becomes "p1".
    void ReadParamValue(JVL::PresetData& preset, std::uint32_t id, std::int32_t) override
    {
        preset.mFloatValues["p" + std::to_string(id)] = 0.25f;
    }
    std::string GetParamDisplayName(std::uint32_t id) override { return "P " + std::to_string(id); }
    std::string GetParamName(std::uint32_t id) override { return "p" + std::to_string(id); }
    std::int32_t GetParamSingleId(std::uint32_t) override { return 0; }
    // Offers the same two ids whatever the part and the filter, which is enough of a sound to
    // save.
    void ListParamIds(std::vector<std::uint32_t>& ids, std::uint32_t, std::int32_t,
                      const JVL::PresetParamFilter&) override
    {
        ids.insert(ids.end(), {1, 2});
    }
};

// Takes the place of the file dialogs: records each and lets the test answer.
class ChooserRecorder
{
public:
    // GetFileChooserRunner gives a reference to the runner in use, so assigning to it replaces the
    // dialogs for the whole program. The lambda refers to this recorder, which is why the
    // destructor has to put the former runner back.
    ChooserRecorder()
    {
        mPrevious = JVL::GetFileChooserRunner();
        JVL::GetFileChooserRunner() = [this](const std::string& title, const std::string& initial,
                                             const std::string& pattern, bool save,
                                             std::function<void(std::string)> done) {
            mTitles.push_back(title);
            mInitial.push_back(initial);
            mPatterns.push_back(pattern);
            mSave.push_back(save);
            mDone = std::move(done);
        };
    }
    ~ChooserRecorder() { JVL::GetFileChooserRunner() = mPrevious; }
    // Answers the open dialog once; a second answer without a new dialog fails the assertion. An
    // empty path stands for a cancelled dialog.
    void Answer(const std::string& path)
    {
        ASSERT_TRUE(mDone) << "no file dialog open";
        // The callback is taken out before it runs, because it may open another dialog, whose own
        // callback would then be stored in mDone and must not be overwritten.
        auto done = std::move(mDone);
        mDone = nullptr;
        done(path);
    }

    std::vector<std::string> mTitles;
    std::vector<std::string> mInitial;
    std::vector<std::string> mPatterns;
    std::vector<bool> mSave;

private:
    JVL::FileChooserRunner mPrevious;
    std::function<void(std::string)> mDone;
};


// The pop-up's parts carry the titles under which the tests look them up, such as "MessagePopup
// Message". It starts hidden, so its being visible later means that a message was shown.
std::string MessagePopupXml()
{
    std::string xml =
        R"(<message-popup title="MessagePopup" x="20" y="20" w="300" h="120" bg-color="FF2A2D33" visible="0">)";
    xml += R"(<label title="MessagePopup Title" x="0" y="0" w="300" h="30")" + kFont + "/>";
    xml += R"(<label title="MessagePopup Message" x="10" y="34" w="280" h="40")" + kFont + "/>";
    // The buttons run from right to left: button 1 sits at x 220, button 2 at 130 and button 3 at
    // 40, each 80 wide with a gap of 10.
    for (int i = 1; i <= 3; ++i)
        xml += "<button title=\"MessagePopup Buttons " + std::to_string(i) + "\" x=\"" +
               std::to_string(220 - 90 * (i - 1)) + "\" y=\"84\" w=\"80\" h=\"28\" bg-color=\"FF3A3D44\"" + kFont +
               "/>";
    return xml + "</message-popup>";
}

// Read when Build puts the XML together, so a test must change it before building. The fixture's
// SetUp sets it back to true for the next test.
bool gWithSavePopup = true;

std::string SavePopupXml()
{
    return gWithSavePopup ? R"(<preset-save-popup title="PresetSavePopup" x="0" y="0" w="1" h="1" hide="1"/>)" : "";
}

// Gives a toolbar with its step, liked and settings buttons for either toolbar element. The
// attributes are appended right behind a quoted value, so they must begin with a blank. Without
// the favorite button the toolbar lacks a mandatory part and is refused.
std::string ToolbarXml(const std::string& element = "browser_toolbar_preset", const std::string& attributes = "",
                       bool withFavorite = true)
{
    std::string xml = "<" + element + R"( title="Preset Toolbar" x="10" y="10" w="300" h="64" bg-color="FF1A1E24")" +
                      attributes + ">";
    xml += R"(<button title="Toolbar_Preset_Preset" x="0" y="0" w="300" h="30" bg-color="FF262C34" text-justify="l")" +
           kFont + "/>";
    // The arrow is written as an entity because a bare "<" is not allowed inside an XML attribute
    // value.
    xml +=
        R"(<button title="Toolbar_Preset_Previous" x="0" y="36" w="40" h="28" text="&lt;" monostable="1" bg-color="FF262C34")" +
        kFont + "/>";
    xml +=
        R"(<button title="Toolbar_Preset_Next" x="46" y="36" w="40" h="28" text="&gt;" monostable="1" bg-color="FF262C34")" +
        kFont + "/>";
    if (withFavorite)
        xml +=
            R"(<button title="Toolbar_Preset_Favorite" x="92" y="36" w="40" h="28" text="L" bg-color="FF262C34" bg-active-color="FFE0A030")" +
            kFont + "/>";
    xml += R"(<button title="Toolbar_Settings_Button" x="138" y="36" w="40" h="28" text="S" bg-color="FF262C34")" +
           kFont + "/>";
    return xml + "</" + element + ">";
}

// A manager that, once told to, turns a sysex file into one preset of the
// bank named after the file's folder.
class SysexManager : public JVL::IPresetManager
{
public:
    using IPresetManager::IPresetManager;
    bool CanConvertSysex() override { return mConverts; }
    // The call is recorded before the early return, so a test can see that the toolbar asked even
    // where nothing is converted. A bank base of "songs" gives a preset of the pack "songs_Sysex".
    void ConvertSysexFile(const std::string& path, std::vector<JVL::PresetData>& presets,
                          const std::string& bankBase) override
    {
        mConverted.emplace_back(path, bankBase);
        if (!mConverts)
            return;
        JVL::PresetData preset;
        preset.mId.mName = "Patch 1";
        preset.mId.mPackName = bankBase + "_Sysex";
        presets.push_back(preset);
    }
    // Off by default, as for an instrument that has no sysex import. A test may switch it on after
    // the toolbar is built.
    bool mConverts = false;
    std::vector<std::pair<std::string, std::string>> mConverted;
};

// Sets up a manager, loader and browser controller over a private copy of the demo presets. Its
// own builder gets no preset manager, so tests that need a working toolbar use ManagedToolbar; the
// ones here test the menu class directly or the refusal to build.
class PresetToolbar : public testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device device;
        // Two random numbers make the name, so that tests running at the same time in several
        // processes do not share a folder.
        mFolder =
            fs::temp_directory_path() / ("presettoolbar_" + std::to_string(device()) + "_" + std::to_string(device()));
        fs::create_directories(mFolder);
        // The tests save, import and add files, so they work on a copy and leave the content
        // folder as it is.
        fs::copy(fs::path(CONTENT_DIR) / "Presets" / "Corvane DORER", mFolder / "Corvane DORER",
                 fs::copy_options::recursive);
        // Symbolic links in the temporary path are resolved, so that the manager, the database and
        // the population options all start from one spelling of the root.
        mRoot = fs::canonical(mFolder).generic_string();
        auto loader = std::make_unique<ImmediateLoader>();
        // The raw pointer is taken before the loader moves into the manager, which owns it from
        // then on.
        mLoader = loader.get();
        mManager = std::make_unique<SysexManager>(std::move(loader));
        mLoader->mManager = mManager.get();
        mManager->SetPresetsRoot(mRoot);
        // The controller gets the link as a raw pointer, so the link is made first and is kept by
        // the fixture.
        mLink = std::make_unique<JVL::PresetManagerBrowserLink>(*mManager, mRoot + "/db.db3");
        auto controller = std::make_unique<JVL::PresetBrowserController>(mRoot + "/db.db3", mLink.get(),
                                                                         std::vector<std::string>{"Corvane DORER"});
        mController = controller.get();
        JVL::PopulationOptions options;
        options.mPresetsRoot = mRoot;
        options.mResourcesFolder = mRoot;
        // The options point at the copied presets and are set before Init and the first list
        // update.
        Veloran::Inside<JVL::PresetBrowserController>(*mController).SetPopulationOptions(options);
        mManager->SetPresetBrowserController(std::move(controller));
        mController->Init(false);
        mController->UpdatePresetList(true, false);
        // Later tests count on these presets: 12 in the whole list and 4 in the bank they narrow
        // to. An assertion here shows a changed content folder at once, not as many odd failures.
        ASSERT_EQ(mController->GetModel().mResults.size(), 12u);
        mBuilder.AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
        mBuilder.AddWidgetFactoryRows(JVL::GetWindowFactoryRows());
        mBuilder.AddWidgetFactoryRows(JVL::GetToolbarFactoryRows());
        mBuilder.AddWidgetFactoryRows(FakeSavePopupRows());
        gWithSavePopup = true;
    }
    // The order matters: the components go first because they use the controller and the manager,
    // then the controller is released, then the manager that owned it.
    void TearDown() override
    {
        mScreen.Close();
        mView.ClearSmartChildren();
        mManager->SetPresetBrowserController(nullptr);
        mManager.reset();
        std::error_code ignored;
        // With an error code remove_all does not throw, so a file that can't be removed does not
        // fail the test.
        fs::remove_all(mFolder, ignored);
    }
    // Writes the definition to a new file and builds it; the process id and the counter keep the
    // names of several builds apart. False means the builder refused it, and nothing is shown
    // then. The save pop-up and the message pop-up are added to every definition.
    bool Build(const std::string& components)
    {
        static int builds = 0;
        const std::string path =
            ScratchFile("presettoolbar_" + std::to_string(::getpid()) + "_" + std::to_string(++builds) + ".xml",
                        R"(<rootnode><components x="0" y="0" w="340" h="160">)" + components + SavePopupXml() +
                            MessagePopupXml() + "</components><actions></actions></rootnode>");
        if (!mBuilder.BuildUI(path))
            return false;
        mScreen.Show(mView, 340, 160);
        return true;
    }
    // Call it after a successful Build. The simple toolbar is accepted too, since it derives from
    // this class; a component of another type makes the cast throw.
    BrowserToolbarPreset& Toolbar()
    {
        return dynamic_cast<BrowserToolbarPreset&>(*mBuilder.FindComponent("Preset Toolbar"));
    }
    JVL::Button& Part(const std::string& name) { return dynamic_cast<JVL::Button&>(*mBuilder.FindComponent(name)); }
    void Click(const std::string& name)
    {
        JVL::Button& button = Part(name);
        mScreen.Click(button, button.getLocalBounds().getCentre());
    }
    std::string Shown() { return Part("Toolbar_Preset_Preset").GetText(); }
    // Makes a preset file the edited preset without going through the loader, so mRequests does
    // not grow. The modified flag is given by the test and does not depend on any change of the
    // sound.
    void Edit(const std::string& path, bool modified)
    {
        JVL::PresetData preset;
        ASSERT_TRUE(JVL::PresetData::ReadPresetFile(path, preset, 0));
        mManager->EditPresetState([&](JVL::IPresetManager::SPresetState& state) {
            state.mPresetData = preset;
            state.mModified = modified;
        });
        mManager->NotifyCurrentPresetChanged();
    }
    // Refers into the live result list. A list update may change the rows, so a test that updates
    // between two uses should copy the path or the name first.
    const JVL::PresetResultRow& Result(std::size_t index) { return mController->GetModel().mResults[index]; }

    fs::path mFolder;
    std::string mRoot;
    // Owned by the manager, like mController below; neither pointer may be used once TearDown has
    // released its object.
    ImmediateLoader* mLoader = nullptr;
    std::unique_ptr<SysexManager> mManager;
    std::unique_ptr<JVL::PresetManagerBrowserLink> mLink;
    JVL::PresetBrowserController* mController = nullptr;
    MemoryGenerator mGenerator;
    UI::ViewComp mView;
    // Declared after the view and the generator because it is built from both. The null is the
    // preset manager it does not have.
    MemoryBuilder mBuilder{&mView, mGenerator, nullptr};
    Screen mScreen;
};

// The builder takes the manager at construction; the fixture's is made first.
class ManagedToolbar : public PresetToolbar
{
protected:
    // The base part comes first, as it makes the manager that the second builder needs. Factory
    // rows belong to a builder, so they are added to this one again.
    void SetUp() override
    {
        PresetToolbar::SetUp();
        mManaged = std::make_unique<MemoryBuilder>(&mView, mGenerator, mManager.get());
        mManaged->AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
        mManaged->AddWidgetFactoryRows(JVL::GetWindowFactoryRows());
        mManaged->AddWidgetFactoryRows(JVL::GetToolbarFactoryRows());
        mManaged->AddWidgetFactoryRows(FakeSavePopupRows());
    }
    // The managed builder is dropped while the manager it was given still exists; the base part
    // then releases the manager.
    void TearDown() override
    {
        mScreen.Close();
        mView.ClearSmartChildren();
        mManaged.reset();
        PresetToolbar::TearDown();
    }
    // This and the helpers below hide the base ones, which are not virtual, and work on mManaged.
    // The helpers that don't touch a builder, such as Edit and Result, are shared. The different
    // file prefix keeps the two counters from giving the same name.
    bool Build(const std::string& components)
    {
        static int builds = 0;
        const std::string path =
            ScratchFile("presettoolbar_m_" + std::to_string(::getpid()) + "_" + std::to_string(++builds) + ".xml",
                        R"(<rootnode><components x="0" y="0" w="340" h="160">)" + components + SavePopupXml() +
                            MessagePopupXml() + "</components><actions></actions></rootnode>");
        if (!mManaged->BuildUI(path))
            return false;
        mScreen.Show(mView, 340, 160);
        return true;
    }
    std::string Error() const { return mManaged->GetLastError(); }
    BrowserToolbarPreset& Toolbar()
    {
        return dynamic_cast<BrowserToolbarPreset&>(*mManaged->FindComponent("Preset Toolbar"));
    }
    JVL::Button& Part(const std::string& name) { return dynamic_cast<JVL::Button&>(*mManaged->FindComponent(name)); }
    void Click(const std::string& name)
    {
        JVL::Button& button = Part(name);
        mScreen.Click(button, button.getLocalBounds().getCentre());
    }
    std::string Shown() { return Part("Toolbar_Preset_Preset").GetText(); }

    std::unique_ptr<MemoryBuilder> mManaged;
};

// The mark follows the manager's modified flag alone: the same file is edited twice, and only the
// flag differs.
TEST_F(ManagedToolbar, ShowsTheEditedPresetWithItsModifiedMark)
{
    ASSERT_TRUE(Build(ToolbarXml())) << Error();
    Edit(Result(2).filePath, true);
    EXPECT_EQ(Shown(), Result(2).mId.mName + "*");
    Edit(Result(2).filePath, false);
    EXPECT_EQ(Shown(), Result(2).mId.mName);
}

TEST_F(ManagedToolbar, QuickStepsShowEachNameAndLoadOnlyTheLastOnceTheDelayIsOver)
{
    // The delay is long so that three clicks fit into it even on a slow machine; otherwise a step
    // in between could load and the request list would not be empty.
    ASSERT_TRUE(Build(ToolbarXml("browser_toolbar_preset", R"( preset-load-delay="4000")"))) << Error();
    Edit(Result(0).filePath, false);
    // Stepping starts from the selected result, so row 0 is selected and three steps show rows 1,
    // 2 and 3.
    mController->SelectResultByPath(Result(0).filePath);
    mLoader->mRequests.clear();
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i)
    {
        Click("Toolbar_Preset_Next");
        shown.push_back(Shown());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{Result(1).mId.mName, Result(2).mId.mName, Result(3).mId.mName}));
    EXPECT_TRUE(mLoader->mRequests.empty()) << "a step loaded before its delay";
    // Pump returns as soon as the condition holds; the number is just the longest wait.
    Pump(20000, [this] { return !mLoader->mRequests.empty(); });
    ASSERT_EQ(mLoader->mRequests.size(), 1u);
    EXPECT_EQ(mLoader->mRequests[0].mPresetPathToLoad, Result(3).filePath);
    EXPECT_EQ(Shown(), Result(3).mId.mName);
    // One step back from row 3 gives row 2, which shows that the delayed load left the browser at
    // the last preset stepped to.
    Click("Toolbar_Preset_Previous");
    Pump(20000, [this] { return mLoader->mRequests.size() == 2; });
    ASSERT_EQ(mLoader->mRequests.size(), 2u);
    EXPECT_EQ(mLoader->mRequests[1].mPresetPathToLoad, Result(2).filePath);
}

TEST_F(ManagedToolbar, TheHeartLikesAndUnlikesTheEditedPreset)
{
    ASSERT_TRUE(Build(ToolbarXml())) << Error();
    Edit(Result(4).filePath, false);
    // Copied before the clicks, as the row is part of a live list and the check must stay with the
    // same preset.
    const std::string path = Result(4).filePath;
    for (const bool liked : {true, false})
    {
        // The same click likes and then unlikes. The three checks cover the three places that must
        // agree: the button, the database and the edited identity.
        Click("Toolbar_Preset_Favorite");
        EXPECT_EQ(Part("Toolbar_Preset_Favorite").GetToggleState(), liked);
        EXPECT_EQ(mController->GetPresetByPath(path).mFavorite, liked);
        EXPECT_EQ(mManager->GetEditedIdentity().mFavorite, liked);
    }
}

TEST_F(ManagedToolbar, ThePresetMenuListsByTypeAndAPickLoadsAfterTheDelay)
{
    MenuRecorder menus;
    ASSERT_TRUE(Build(ToolbarXml())) << Error();
    Edit(Result(0).filePath, false);
    mLoader->mRequests.clear();
    Click("Toolbar_Preset_Preset");
    ASSERT_TRUE(menus.IsOpen());
    // The menu must hang on the button that was clicked.
    EXPECT_EQ(menus.mTargets.back(), &Part("Toolbar_Preset_Preset"));
    const std::vector<MenuEntry>& top = menus.mMenus.back();
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top.front().mText, "All Presets");
    EXPECT_EQ(top.front().mSubMenu.size(), 12u);
    std::vector<std::string> types;
    // The first entry is "All Presets"; the rest must be the database's types in the database's
    // order.
    for (std::size_t i = 1; i < top.size(); ++i)
        types.push_back(top[i].mText);
    EXPECT_EQ(types, mController->GetTypeNames(2, "", 2, JVL::OwnInstrumentIndex));
    // A preset of the last type's submenu.
    const MenuEntry& picked = top.back().mSubMenu.front();
    menus.Answer(picked.mId);
    EXPECT_EQ(Shown(), picked.mText);
    // The name changes at once, but the load waits for the toolbar's delay, so the request has to
    // be waited for.
    Pump(10000, [this] { return !mLoader->mRequests.empty(); });
    ASSERT_EQ(mLoader->mRequests.size(), 1u);
    // The request carries a path and the menu a name, so the path is looked up in the database to
    // compare the two.
    EXPECT_EQ(mController->GetPresetByPath(mLoader->mRequests[0].mPresetPathToLoad).mName, picked.mText);
    // The type whose submenu held the pick becomes the selected type of the browser.
    EXPECT_EQ(mController->GetTypesController()->GetSelectedNames(), std::vector<std::string>{top.back().mText});
}

TEST_F(ManagedToolbar, TheLoaderListsThePacksAndKeepsThePick)
{
    // Made before the click, so that the menu is recorded and does not open on screen.
    MenuRecorder menus;
    ASSERT_TRUE(
        Build(R"(<presetloader title="Loader" x="10" y="80" w="200" h="30" bg-color="FF262C34")" + kFont + "/>"))
        << Error();
    auto& loader = dynamic_cast<JVL::PresetLoaderComponent&>(*mManaged->FindComponent("Loader"));
    auto changed = RecordTexts(loader, "ComponentChanged");
    mScreen.Click(loader, loader.getLocalBounds().getCentre());
    ASSERT_TRUE(menus.IsOpen());
    std::vector<std::string> packs;
    for (const MenuEntry& entry : menus.mMenus.back())
        packs.push_back(entry.mText);
    EXPECT_EQ(packs, (std::vector<std::string>{"All Packs", "Factory", "Stage", "Studio"}));
    // Index 2 is "Stage", after "All Packs" and "Factory". Its first submenu holds the presets,
    // and the first of them is picked.
    const MenuEntry& stage = menus.mMenus.back()[2];
    const MenuEntry& preset = stage.mSubMenu.front().mSubMenu.front();
    menus.Answer(preset.mId);
    // The pick changes the loader's text and its stored selection and sends one
    // "ComponentChanged"; what to load is left to whoever listens.
    EXPECT_EQ(loader.GetText(), preset.mText);
    EXPECT_EQ(loader.GetPopupMenu().mSelectedPreset.mPackName, "Stage");
    EXPECT_EQ(*changed, std::vector<std::string>{"Loader"});
    EXPECT_TRUE(mLoader->mRequests.empty()) << "the loader loads nothing itself";
}

// Each definition breaks one rule: a switch that takes only 0 or 1 gets "yes", "2" or "true", a
// delay exceeds the 32-bit range, or a mandatory button is missing. The attribute errors must name
// the attribute, and for the switches also the title of the element.
TEST_F(ManagedToolbar, BadDefinitionsNameTheElement)
{
    struct Case
    {
        std::string mXml;
        std::string mError;
    };
    const Case cases[] = {
        {ToolbarXml("browser_toolbar_preset", R"( enable-save="yes")"),
         "Invalid argument for attribute enable-save in node Preset Toolbar"},
        // The number reader's own text, right after the builder's " : ".
        {ToolbarXml("browser_toolbar_preset", R"( preset-load-delay="3000000000")"),
         " : attribute preset-load-delay too big: 3000000000 (max 2147483647)("},
        {ToolbarXml("browser_toolbar_preset", "", false), "Missing at least one mandatory button"},
        {ToolbarXml("simple_browser_toolbar_preset", R"( inline-delete="2")"),
         "Invalid argument for attribute inline-delete in node Preset Toolbar"},
        {R"(<presetloader title="Loader" x="0" y="0" w="10" h="10" display-preset-name="true"/>)",
         "Invalid argument for attribute display-preset-name in node Loader"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(Build(c.mXml)) << c.mXml;
        EXPECT_NE(Error().find(c.mError), std::string::npos) << Error();
        // A refused build may have added components already, so the view is emptied before the
        // next case.
        mScreen.Close();
        mView.ClearSmartChildren();
    }
}

// Uses the builder without a preset manager. The fixture does have a controller, but the toolbar
// can't reach it through this builder and must refuse to be built.
TEST_F(PresetToolbar, WithoutABrowserControllerTheToolbarIsRefused)
{
    ASSERT_FALSE(Build(ToolbarXml()));
    EXPECT_NE(mBuilder.GetLastError().find("The preset Browser Controller hasn't been created yet"), std::string::npos)
        << mBuilder.GetLastError();
}

TEST_F(ManagedToolbar, TheSimpleToolbarNarrowsToAllOneBankOrOneType)
{
    MenuRecorder menus;
    ASSERT_TRUE(Build(ToolbarXml("simple_browser_toolbar_preset"))) << Error();
    auto& toolbar = dynamic_cast<JVL::SimpleBrowserToolbarPreset&>(Toolbar());
    const std::vector<std::string> types = mController->GetTypeNames(2, "", 2, JVL::OwnInstrumentIndex);
    // Returns a copy of the recorded menu, because the next opened menu adds to the recorder's
    // list and could move the entries.
    const auto open = [&] {
        Click("Toolbar_Preset_Preset");
        EXPECT_TRUE(menus.IsOpen());
        return menus.mMenus.back();
    };
    // Adds a "+" to ticked entries, so that one comparison covers both the texts and the ticks.
    const auto texts = [](const std::vector<MenuEntry>& entries) {
        std::vector<std::string> out;
        for (const MenuEntry& entry : entries)
            out.push_back(entry.mText + (entry.mTicked ? "+" : ""));
        return out;
    };
    std::vector<MenuEntry> menu = open();
    ASSERT_EQ(texts(menu), (std::vector<std::string>{"ALL+", "Banks", "Types"}));
    EXPECT_EQ(texts(menu[1].mSubMenu), (std::vector<std::string>{"Factory", "Stage", "Studio"}));
    ASSERT_EQ(menu[2].mSubMenu.size(), types.size());
    // "Stage" is the second of three banks, so its id is 3, which the toolbar turns back into
    // banks[3 - 2].
    menus.Answer(menu[1].mSubMenu[1].mId);
    EXPECT_EQ(mController->GetPacksFilter()->GetSelectedNames(), std::vector<std::string>{"Stage"});
    EXPECT_EQ(mController->GetModel().mResults.size(), 4u) << "the list shows the bank";
    EXPECT_EQ(Veloran::Inside(toolbar).GetFilterMode(), 1);

    menu = open();
    EXPECT_EQ(texts(menu)[0], "ALL");
    EXPECT_EQ(texts(menu[1].mSubMenu), (std::vector<std::string>{"Factory", "Stage+", "Studio"}));
    // With three banks the first type has id 5, and 5 - 3 - 2 gives types[0].
    menus.Answer(menu[2].mSubMenu[0].mId);
    EXPECT_TRUE(mController->GetPacksFilter()->GetSelectedNames().empty()) << "a type clears the bank";
    EXPECT_EQ(mController->GetTypesFilter()->GetSelectedNames(), std::vector<std::string>{types[0]});
    EXPECT_EQ(Veloran::Inside(toolbar).GetFilterMode(), 2);

    menu = open();
    // Id 0 releases the button and returns before either filter is touched.
    menus.Answer(0);
    EXPECT_EQ(mController->GetTypesFilter()->GetSelectedNames(), std::vector<std::string>{types[0]})
        << "a dismissed menu changes nothing";
    menu = open();
    menus.Answer(menu[0].mId);
    EXPECT_TRUE(mController->GetTypesFilter()->GetSelectedNames().empty());
    EXPECT_EQ(mController->GetModel().mResults.size(), 12u);
    EXPECT_EQ(Veloran::Inside(toolbar).GetFilterMode(), 0);
}

TEST_F(ManagedToolbar, AFactoryPresetIsNotDeletedFromTheSimpleToolbar)
{
    MenuRecorder menus;
    ASSERT_TRUE(Build(ToolbarXml("simple_browser_toolbar_preset", R"( inline-delete="1")"))) << Error();
    Edit(Result(0).filePath, false);
    Click("Toolbar_Preset_Preset");
    ASSERT_TRUE(menus.IsOpen());
    // The deletion entry is there only with inline-delete set, and it comes last. Its negative id
    // can't collide with banks or types, whose ids start at 2.
    const MenuEntry& last = menus.mMenus.back().back();
    ASSERT_EQ(last.mText, "Delete current");
    EXPECT_LT(last.mId, 0);
    menus.Answer(last.mId);
    // The edited preset is a factory one and the manager is not in sound design mode, so a refusal
    // is shown instead of the question, and neither the file nor the list row goes.
    EXPECT_EQ(mManaged->FindComponent("MessagePopup Message")->GetText(),
              "You are not allowed to delete the selected preset");
    EXPECT_TRUE(fs::exists(Result(0).filePath));
    EXPECT_EQ(mController->GetModel().mResults.size(), 12u);
}

// The cases cover a mark that is there already and must not be doubled, an unmodified preset, an
// empty text that falls back to the current preset's name, and a loader that shows no names and so
// keeps its text.
TEST_F(ManagedToolbar, TheLoaderAddsTheModifiedMarkOnceAndOnlyWhenItShowsNames)
{
    struct Case
    {
        std::string mDisplay;
        std::string mText;
        bool mModified;
        std::string mShown;
    };
    const Case cases[] = {
        {"1", "Night Session", true, "Night Session*"},
        {"1", "Night Session*", true, "Night Session*"},
        {"1", "Night Session", false, "Night Session"},
        {"1", "", true, "Growl Bass*"},
        {"0", "Kept", true, "Kept"},
    };
    std::string xml;
    // One loader for each case, 25 pixels apart and 20 high, so that they don't overlap.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        xml += "<presetloader title=\"Loader " + std::to_string(i) + "\" x=\"10\" y=\"" + std::to_string(10 + 25 * i) +
               "\" w=\"200\" h=\"20\" display-preset-name=\"" + cases[i].mDisplay + "\"/>";
    ASSERT_TRUE(Build(xml)) << Error();
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        auto& loader =
            dynamic_cast<JVL::PresetLoaderComponent&>(*mManaged->FindComponent("Loader " + std::to_string(i)));
        PresetDataId current;
        current.mName = "Growl Bass";
        loader.SetCurrentPreset(current, false);
        // Set after the current preset, so that the text of the case is what the marker finds.
        loader.SetText(c.mText);
        Edit(Result(0).filePath, c.mModified);
        loader.UpdateModifiedMarker();
        EXPECT_EQ(loader.GetText(), c.mShown) << c.mText;
    }
}

// The mode is matched with its case: "single" gives 0, while "Single" is not recognised and leaves
// the loader at 2, the mode for all.
TEST_F(ManagedToolbar, ADisabledLoaderOpensNoMenuAndItsModeIsReadExactly)
{
    MenuRecorder menus;
    ASSERT_TRUE(Build(R"(<presetloader title="Loader" x="10" y="80" w="200" h="30" mode="Single"/>)" +
                      std::string(R"(<presetloader title="Single" x="10" y="120" w="200" h="30" mode="single"/>)")))
        << Error();
    auto& loader = dynamic_cast<JVL::PresetLoaderComponent&>(*mManaged->FindComponent("Loader"));
    EXPECT_EQ(loader.GetPopupMenu().mLoaderMode, 2);
    EXPECT_EQ(dynamic_cast<JVL::PresetLoaderComponent&>(*mManaged->FindComponent("Single")).GetPopupMenu().mLoaderMode,
              0);
    auto opened = RecordTexts(loader, "PresetLoader_OpenPopup");
    auto hovered = RecordTexts(loader, "CurrentPresetNameHovered");
    // A disabled loader must neither open its menu nor tell its listeners that it did; the same
    // click is then repeated on the enabled loader to show that only this makes the difference.
    loader.setEnabled(false);
    mScreen.Click(loader, loader.getLocalBounds().getCentre());
    EXPECT_FALSE(menus.IsOpen());
    EXPECT_TRUE(opened->empty());
    loader.setEnabled(true);
    mScreen.Click(loader, loader.getLocalBounds().getCentre());
    EXPECT_TRUE(menus.IsOpen());
    EXPECT_EQ(*opened, std::vector<std::string>{"Loader"});
    menus.Answer(0);
    // Leaving the loader must end the hover with an empty name, so that a listener showing the
    // hovered name can clear it.
    mScreen.Leave(loader);
    ASSERT_FALSE(hovered->empty());
    EXPECT_EQ(hovered->back(), "") << "leaving always names nothing";
}

// The name alone is measured against the button, without the mark: at exactly its own width the
// whole name is kept and the mark is still added. One pixel less cuts the name, and the dots and
// the mark must then fit together with what is left.
TEST_F(ManagedToolbar, ANameThatFitsExactlyKeepsItsMarkAndOnePixelLessCutsIt)
{
    ASSERT_TRUE(Build(ToolbarXml())) << Error();
    Edit(Result(0).filePath, true);
    JVL::Button& button = Part("Toolbar_Preset_Preset");
    PresetDataId preset;
    preset.mName = "Synth Brass Keys";
    // Rounded up because text widths are fractional and a button is a whole number of pixels wide.
    const int width = static_cast<int>(std::ceil(button.GetScaledFont().getStringWidthFloat(preset.mName)));
    button.setSize(width, button.getHeight());
    EXPECT_EQ(Toolbar().FitPresetName(button, preset), "Synth Brass Keys*");
    button.setSize(width - 1, button.getHeight());
    const std::string cut = Toolbar().FitPresetName(button, preset);
    // The last four characters are the three dots and the mark; what stands before them must be
    // the beginning of the full name.
    EXPECT_EQ(cut.substr(cut.size() - 4), "...*");
    EXPECT_EQ(preset.mName.rfind(cut.substr(0, cut.size() - 4), 0), 0u) << cut;
    EXPECT_LE(std::ceil(button.GetScaledFont().getStringWidthFloat(cut)), width - 1);
    // An empty name stays empty, even though the edited preset is modified.
    preset.mName.clear();
    EXPECT_EQ(Toolbar().FitPresetName(button, preset), "");
}

TEST_F(ManagedToolbar, KeysStepAndCtrlLLikesButCtrlAltLDoesNot)
{
    ASSERT_TRUE(Build(ToolbarXml("browser_toolbar_preset", R"( preset-load-delay="0")"))) << Error();
    Edit(Result(0).filePath, false);
    mController->SelectResultByPath(Result(0).filePath);
    ClickCounter other;
    Part("Toolbar_Preset_Favorite").AddListener(&other);
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    // The extra Alt makes it another shortcut, so neither the button nor its listeners may notice
    // it. With Ctrl alone both "l" and "L" work, and each press switches the liked state over.
    Toolbar().keyPressed(juce::KeyPress('l', juce::ModifierKeys(ctrl | juce::ModifierKeys::altModifier), 0));
    EXPECT_FALSE(Part("Toolbar_Preset_Favorite").GetToggleState()) << "Ctrl+Alt+L likes nothing";
    EXPECT_EQ(other.mClicks, 0);
    EXPECT_TRUE(Toolbar().keyPressed(juce::KeyPress('l', juce::ModifierKeys(ctrl), 0)));
    EXPECT_TRUE(Part("Toolbar_Preset_Favorite").GetToggleState());
    EXPECT_TRUE(mController->GetPresetByPath(Result(0).filePath).mFavorite);
    EXPECT_EQ(other.mClicks, 1) << "the button's other listeners hear of the click";
    EXPECT_TRUE(Toolbar().keyPressed(juce::KeyPress('L', juce::ModifierKeys(ctrl), 0)));
    EXPECT_FALSE(Part("Toolbar_Preset_Favorite").GetToggleState());
    EXPECT_FALSE(mController->GetPresetByPath(Result(0).filePath).mFavorite);
    EXPECT_EQ(other.mClicks, 2);
    mLoader->mRequests.clear();
    // The down key steps forward like the next button: from row 0 to row 1.
    EXPECT_TRUE(Toolbar().keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(Shown(), Result(1).mId.mName);
    Pump(10000, [this] { return !mLoader->mRequests.empty(); });
    ASSERT_EQ(mLoader->mRequests.size(), 1u);
    EXPECT_EQ(mLoader->mRequests[0].mPresetPathToLoad, Result(1).filePath);
}

TEST_F(ManagedToolbar, TheShortcutsPressTheBrowserButtonOnlyWhileItIsOffAndEnabled)
{
    std::string xml = ToolbarXml();
    // The last closing tag is the toolbar's own, so the button is inserted as a child of the
    // toolbar.
    xml.insert(xml.rfind("</"),
               R"(<button title="Toolbar_Preset_Lib" x="184" y="36" w="60" h="28" text="Presets")" + kFont + "/>");
    ASSERT_TRUE(Build(xml)) << Error();
    JVL::Button& lib = Part("Toolbar_Preset_Lib");
    ClickCounter clicks;
    lib.AddListener(&clicks);
    // Goes through the interface the editor's shortcuts use, not through the toolbar's class.
    JVL::IToolbarShortcutView& shortcuts = Toolbar();
    // The shortcut only ever opens the browser. A second press on a lit button would switch it off
    // again, so that press must not happen, and neither must one on a disabled button.
    shortcuts.PressBrowserButton();
    EXPECT_EQ(clicks.mClicks, 1);
    lib.SetToggleState(true);
    shortcuts.PressBrowserButton();
    EXPECT_EQ(clicks.mClicks, 1) << "a browser that is open stays open";
    lib.SetToggleState(false);
    lib.setEnabled(false);
    shortcuts.PressBrowserButton();
    EXPECT_EQ(clicks.mClicks, 1) << "a disabled button is not pressed";
    lib.RemoveListener(&clicks);
}

// "+" is no separator and stays in the name. Leading and doubled separators give no empty groups,
// so ";;A;;" is the single group A, and in ";;A;;|X" the X still goes to A. An empty text, or one
// of bars alone, gives no group.
TEST(PresetPopupMenuGroups, TheCharacteristicGroupsTextIsSplitAtItsSeparators)
{
    using Group = JVL::PresetPopupMenu::CharacteristicGroup;
    struct Case
    {
        std::string mText;
        std::vector<std::pair<std::string, std::vector<std::string>>> mGroups;
    };
    const Case cases[] = {
        {"A+B[C;D|E;F", {{"A+B", {"C"}}, {"D", {"E", "F"}}}},
        {"|A;B", {{"A", {}}, {"B", {}}}},
        {";;A;;", {{"A", {}}}},
        {";;A;;|X", {{"A", {"X"}}}},
        {"", {}},
        {"||", {}},
    };
    for (const Case& c : cases)
    {
        // Copied into pairs because CharacteristicGroup has no comparison of its own.
        std::vector<std::pair<std::string, std::vector<std::string>>> groups;
        for (const Group& group : JVL::PresetPopupMenu::ParseCharacteristicGroups(c.mText))
            groups.emplace_back(group.mName, group.mSubEntries);
        EXPECT_EQ(groups, c.mGroups) << c.mText;
    }
}

TEST_F(PresetToolbar, EveryPlaceOfAPresetInThePacksMenuHasItsOwnIdAndPicksTheSamePreset)
{
    JVL::PresetPopupMenu menu(mManager.get(), 2, true);
    // Without showing, the call fills mEntries and answers -1. The ids can then be checked without
    // a menu on screen.
    EXPECT_EQ(menu.ShowPopupMenu(JVL::PresetPopupMenu::kPacksMenu, false), -1);
    const std::string name = Result(0).mId.mName;
    std::vector<std::int32_t> ids;
    int inFilters = 0;
    for (std::size_t i = 0; i < menu.mEntries.size(); ++i)
        if (menu.mEntries[i].mPreset.mName == name)
        {
            if (menu.mEntries[i].mChildIndex == JVL::PresetPopupMenu::kFilterChild)
                ++inFilters;
            else
                ids.push_back(static_cast<std::int32_t>(i) + 1);
        }
    // "All Packs" and the preset's pack, each with "All Presets" and the preset's type; the
    // "Filter" submenu of every pack's menu lists the whole result list.
    ASSERT_EQ(ids.size(), 4u);
    // Four menus hold a "Filter" submenu, "All Packs" and the three packs, and the preset is
    // listed once in each.
    EXPECT_EQ(inFilters, 4);
    for (const std::int32_t id : ids)
    {
        // Ids of different places answer with themselves but store the same preset, so an id tells
        // the place and the entry tells the preset.
        EXPECT_EQ(menu.Pick(id), id);
        EXPECT_EQ(menu.mSelectedPreset.mName, name);
        EXPECT_EQ(menu.mSelectedChildIndex, 0);
    }
    // Opened after the valid picks, so that it holds nothing but the line of the failing one.
    GraphicsTest::ChannelLog log("gui");
    // One more than the number of entries is the first id that has no entry.
    const auto missing = static_cast<std::int32_t>(menu.mEntries.size()) + 1;
    EXPECT_EQ(menu.Pick(missing), 0) << "an id without entry";
    EXPECT_EQ(menu.mSelectedPreset.mName, name) << "leaves the selection";
    // Logged as an error naming where it happened.
    ASSERT_EQ(log.mLines.size(), 1u);
    EXPECT_EQ(log.mLines[0].level, "error");
    const std::string& line = log.mLines[0].message;
    // Only the start and the end of the message are compared: what stands between them, after the
    // file name, would change with edits to that file.
    EXPECT_EQ(line.rfind("PresetPopupMenu.cpp:", 0), 0u) << line;
    const std::string tail = " [ Veloran::JuceVeloranLib::PresetPopupMenu::ShowPopupMenu ] could not find the preset "
                             "from index " +
                             std::to_string(missing);
    EXPECT_TRUE(line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0) << line;
    EXPECT_EQ(menu.Pick(0), 0);
}

TEST_F(PresetToolbar, ThePicksOfTheFilterSubmenuCarryChildMinusOne)
{
    JVL::PresetPopupMenu menu(mManager.get(), 2, true);
    // Narrows the result list to one bank of 4 presets; the "Filter" submenu lists the result
    // list, so it must hold 4 entries too.
    mController->GetPacksFilter()->SetSelection({"Studio"}, false);
    mController->UpdatePresetList(true, false);
    ASSERT_EQ(mController->GetModel().mResults.size(), 4u);
    menu.ShowPopupMenu(JVL::PresetPopupMenu::kTypesMenu, false);
    EXPECT_EQ(menu.mNbFilterEntries, 4);
    // The entries of "Filter" follow directly after those of "All Presets", and ids are one more
    // than the index, so the first of them has the count of the "All Presets" entries plus 1.
    const std::int32_t firstFilterId = menu.mNbAllPresetsEntries + 1;
    EXPECT_EQ(menu.Pick(firstFilterId), firstFilterId);
    EXPECT_EQ(menu.mSelectedChildIndex, JVL::PresetPopupMenu::kFilterChild);
    EXPECT_EQ(menu.mSelectedPreset.mPackName, "Studio");
    // This destroys the controller, so the fixture's pointer to it is cleared as well. Building a
    // menu then has no database to read and must throw instead of giving an empty menu.
    mManager->SetPresetBrowserController(nullptr);
    mController = nullptr;
    EXPECT_THROW(menu.ShowPopupMenu(JVL::PresetPopupMenu::kTypesMenu, false), std::runtime_error);
}

TEST_F(ManagedToolbar, AnAnswerAfterTheEditorClosedReachesNothing)
{
    MenuRecorder menus;
    ASSERT_TRUE(Build(ToolbarXml() + R"(<presetloader title="Loader" x="10" y="90" w="200" h="30"/>)")) << Error();
    Click("Toolbar_Preset_Preset");
    ASSERT_TRUE(menus.IsOpen());
    // Kept as a number, because the menus it came from belong to components that are destroyed
    // before it is used.
    const int toolbarPick = menus.mMenus.back().front().mSubMenu.front().mId;
    // A second recorder takes over the menus opened from here on, so that both menus stay
    // unanswered and each can be answered separately.
    MenuRecorder loaderMenus;
    auto& loader = *mManaged->FindComponent("Loader");
    mScreen.Click(loader, loader.getLocalBounds().getCentre());
    ASSERT_TRUE(loaderMenus.IsOpen());
    mScreen.Close();
    // Destroys the toolbar and the loader while their menus still wait. Each answer must then find
    // that its component is gone and do nothing.
    mView.ClearSmartChildren();
    loaderMenus.Choose(1);
    menus.Choose(toolbarPick);
    // Leaves the message loop some time, so that a load wrongly queued by an answer would show up
    // in the next check.
    Pump(50);
    EXPECT_TRUE(mLoader->mRequests.empty());
}

TEST_F(ManagedToolbar, AQueuedLoadThatFailsSaysWhyAndOneThatStartsReleasesTheStepButtons)
{
    ASSERT_TRUE(Build(ToolbarXml())) << Error();
    Edit(Result(0).filePath, false);
    JVL::MessagePopup& popup = dynamic_cast<JVL::MessagePopup&>(*mManaged->FindComponent("MessagePopup"));
    const auto text = [this](const char* name) { return mManaged->FindComponent(name)->GetText(); };
    // Both step buttons are lit by hand, as if a step were under way; a load that starts must turn
    // them off.
    for (const char* name : {"Toolbar_Preset_Next", "Toolbar_Preset_Previous"})
        Part(name).SetToggleState(true);
    ASSERT_TRUE(mController->LoadPresetFromPath(true, 0, Result(1).filePath, 3));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_FALSE(Part("Toolbar_Preset_Next").GetToggleState());
    EXPECT_FALSE(Part("Toolbar_Preset_Previous").GetToggleState());

    struct Case
    {
        const char* mLabel;
        std::string mPath;
        std::int32_t mRefusal;
        const char* mMessage;
    };
    // The first case fails before the loader matters, since its file does not exist. In the second
    // the file is there, but the loader refuses with 2, which the toolbar words as a message of
    // its own.
    const Case cases[] = {
        {"missing file", (mFolder / "Corvane DORER" / "gone.vpreset").string(), 0, "The preset can't be found."},
        {"newer version", Result(2).filePath, 2,
         "This preset can't be opened in this version of Corvane DORER.\nPlease update to the latest version."},
    };
    for (const Case& c : cases)
    {
        // Hidden before each case, so that a visible pop-up can come only from the load that
        // follows.
        popup.Hide();
        mLoader->mRefusal = c.mRefusal;
        const std::string before = Shown();
        ASSERT_TRUE(mController->LoadPresetFromPath(true, 0, c.mPath, 3)) << c.mLabel;
        EXPECT_TRUE(popup.isVisible()) << c.mLabel;
        EXPECT_EQ(text("MessagePopup Title"), "Error") << c.mLabel;
        EXPECT_EQ(text("MessagePopup Message"), c.mMessage) << c.mLabel;
        // A load that failed must not leave the name of the preset that never arrived on the
        // button.
        EXPECT_EQ(Shown(), before) << c.mLabel;
    }
    // A synchronous load only tells whether it applied the preset.
    popup.Hide();
    mLoader->mRefusal = 0;
    mController->LoadPresetFromPath(false, 0, cases[0].mPath, 3);
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(ManagedToolbar, APartToolbarLoadsIntoItsOwnPart)
{
    // Set before the build, because the toolbar takes its slot from the context while it is
    // created.
    mManaged->GetBuildContext().mSlotIndex = 2;
    ASSERT_TRUE(Build(ToolbarXml())) << Error();
    BrowserToolbarPreset& part = Toolbar();
    ASSERT_FALSE(part.IsMainToolbar());
    part.OnNewPresetToLoad("", 0);
    EXPECT_TRUE(mLoader->mRequests.empty()) << "an empty path loads nothing";
    // The part number reaches the loader with the request, after the toolbar's usual delay;
    // without it the load would go to the wrong target.
    part.OnNewPresetToLoad(Result(3).filePath, 0);
    Pump(10000, [this] { return !mLoader->mRequests.empty(); });
    ASSERT_EQ(mLoader->mRequests.size(), 1u);
    EXPECT_EQ(mLoader->mRequests[0].mTargetPart, 2);
    EXPECT_EQ(mLoader->mRequests[0].mPresetPathToLoad, Result(3).filePath);
}

// Compares the drawn editor with a stored picture. The edited preset is modified, so the mark is
// part of it, and the loader shows another preset, so that mixing the two up would be visible.
TEST_F(ManagedToolbar, Picture)
{
    ASSERT_TRUE(Build(ToolbarXml() +
                      R"(<presetloader title="Loader" x="10" y="90" w="200" h="30" bg-color="FF262C34")" + kFont +
                      "/>"))
        << Error();
    Edit(Result(5).filePath, true);
    dynamic_cast<JVL::PresetLoaderComponent&>(*mManaged->FindComponent("Loader"))
        .SetCurrentPreset(Result(7).mId, false);
    mView.mBackgroundColour = juce::Colour(0xFF16181Cu);
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mView), "presettoolbar"));
}
// ---- Save commands, menus, export and import ----------------------------------------------------

class ToolbarCommands : public ManagedToolbar
{
protected:
    // A save gathers the edited sound through the parameter wrapper, so the commands need one. It
    // is built from the manager and therefore follows the base set-up.
    void SetUp() override
    {
        ManagedToolbar::SetUp();
        mManager->SetPresetParamWrapper(std::make_unique<SoundWrapper>(mManager.get()));
    }
    // The controller is told that the page closed, and the page itself is destroyed only after the
    // controller, which was given a raw pointer to it.
    void TearDown() override
    {
        if (mPage != nullptr)
            mController->SetBrowserOpen(false);
        ManagedToolbar::TearDown();
        mPage.reset();
    }
    // The page opens: it becomes the controller's browser view.
    FakeBrowserPage& OpenPage()
    {
        mPage = std::make_unique<FakeBrowserPage>();
        mController->SetBrowserOpen(true);
        mController->setBrowserComponent(mPage.get());
        return *mPage;
    }
    FakeSavePopup& SavePopup() { return dynamic_cast<FakeSavePopup&>(*mManaged->FindComponent("PresetSavePopup")); }
    JVL::MessagePopup& Messages() { return dynamic_cast<JVL::MessagePopup&>(*mManaged->FindComponent("MessagePopup")); }
    std::string MessageTitle() { return Messages().GetTitleComponent()->GetText(); }
    std::string MessageText() { return Messages().GetMessageComponent()->GetText(); }
    // The edited preset becomes a copy of a factory result with these changes.
    void EditAs(std::size_t result, bool factory, const std::string& bank, std::int32_t playlistMark = 0)
    {
        EditFileAs(Result(result).filePath, factory, bank, playlistMark);
    }
    // Changes the identity in memory only: the file read keeps its own bank and factory flag, and
    // nothing with the new identity is on disk until a save. The preset counts as modified.
    void EditFileAs(const std::string& path, bool factory, const std::string& bank, std::int32_t playlistMark = 0)
    {
        JVL::PresetData preset;
        ASSERT_TRUE(JVL::PresetData::ReadPresetFile(path, preset, 0));
        preset.mId.mFactory = factory;
        preset.mId.mPackName = bank;
        preset.mId.mPlaylistPreset = playlistMark;
        mManager->EditPresetState([&](JVL::IPresetManager::SPresetState& state) {
            state.mPresetData = preset;
            state.mModified = true;
        });
        mManager->NotifyCurrentPresetChanged();
    }
    // Counts every regular file below the preset folder, not presets alone, so tests compare two
    // counts and don't rely on the number itself.
    std::size_t PresetFiles()
    {
        std::size_t count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(mFolder / "Corvane DORER"))
            count += entry.is_regular_file() ? 1 : 0;
        return count;
    }

    std::unique_ptr<FakeBrowserPage> mPage;
};

// A user preset is written over unless the caller forces a name to be asked for. A factory preset
// asks, except when it is a playlist's copy, and a preset without a bank asks because there is no
// place to write it.
TEST_F(ToolbarCommands, ASaveWritesOverTheFileWhereAllowedAndElseAsksForAName)
{
    struct Case
    {
        const char* mWhat;
        bool mFactory;
        std::string mBank;
        std::int32_t mPlaylistMark;
        bool mForce;
        bool mAsks;
        // Whether a preset file is written (a playlist's copy is the manager's to place).
        std::size_t mWritten;
    };
    const Case cases[] = {
        {"a user preset", false, "My Bank", 0, false, false, 1},
        {"a user preset, save as", false, "My Bank", 0, true, true, 0},
        {"a factory preset", true, "Factory", 0, false, true, 0},
        {"a factory preset of a playlist", true, "Stage", 3, false, false, 0},
        {"a preset without bank", false, "", 0, false, true, 0},
    };
    ASSERT_TRUE(Build(ToolbarXml())) << Error();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        EditAs(4, c.mFactory, c.mBank, c.mPlaylistMark);
        // Both counts are taken anew for each case, as the files and the recorded openings pile up
        // over the loop.
        const std::size_t files = PresetFiles();
        const std::size_t opened = SavePopup().mOpened.size();
        Toolbar().SavePreset(c.mForce, 0);
        EXPECT_EQ(SavePopup().mOpened.size(), opened + (c.mAsks ? 1 : 0));
        EXPECT_EQ(PresetFiles(), files + c.mWritten);
        if (c.mAsks)
        {
            // The pop-up names a preset of its own: never a playlist's copy.
            EXPECT_EQ(SavePopup().mOpened.back().mPlaylistPreset, 0);
            EXPECT_EQ(SavePopup().mOpened.back().mName, Result(4).mId.mName);
            EXPECT_TRUE(SavePopup().IsSavePopupVisible());
            // The fake stays shown until it is confirmed; cleared by hand, so that the next case
            // can't pass on this one's state.
            SavePopup().mShown = false;
        }
    }
}

TEST_F(ToolbarCommands, ALikeOfTheEditedPresetIsKeptByTheNextSave)
{
    ASSERT_TRUE(Build(ToolbarXml())) << Error();
    EditAs(4, false, "My Bank");
    // The first save puts the preset on disk and into the database, so that there is a path to
    // look it up by and a file to read back.
    Toolbar().SavePreset(false, 0);
    const std::string path = mController->GetPresetFilePath(mManager->GetEditedIdentity(), true);
    ASSERT_FALSE(path.empty());
    for (const bool liked : {true, false})
    {
        SCOPED_TRACE(liked ? "liked" : "unliked");
        Click("Toolbar_Preset_Favorite");
        ASSERT_EQ(Part("Toolbar_Preset_Favorite").GetToggleState(), liked);
        // A save writes the edited state, so the like has to reach that state and not just the
        // database; otherwise this save would put the old value back into the file.
        Toolbar().SavePreset(false, 0);
        JVL::PresetData saved;
        ASSERT_TRUE(JVL::PresetData::ReadPresetFile(path, saved, 0));
        EXPECT_EQ(saved.mId.mFavorite, liked);
        EXPECT_EQ(mController->GetPresetByPath(path).mFavorite, liked);
    }
}

TEST_F(ToolbarCommands, WhatThePopUpConfirmsIsSavedAndBecomesTheEditedPreset)
{
    ASSERT_TRUE(Build(ToolbarXml())) << Error();
    EditAs(4, true, "Factory");
    Toolbar().SavePreset(false, 0);
    ASSERT_EQ(SavePopup().mOpened.size(), 1u);
    // Starts from the identity the pop-up was opened with, as the real pop-up does, and changes
    // just the name, the bank and the factory flag.
    PresetDataId named = SavePopup().mOpened.back();
    named.mName = "Renamed Lead";
    named.mPackName = "Mine";
    named.mFactory = false;
    const std::size_t files = PresetFiles();
    SavePopup().Confirm(named);
    EXPECT_EQ(PresetFiles(), files + 1);
    EXPECT_EQ(mManager->GetEditedIdentity().mName, "Renamed Lead");
    // The manager tells its listeners on the message thread.
    Pump(20000, [this] { return Shown().rfind("Renamed Lead", 0) == 0; });
    // Only the beginning is compared, so that the check does not depend on a mark behind the name.
    EXPECT_EQ(Shown().rfind("Renamed Lead", 0), 0u) << Shown();

    // A name the pop-up left empty saves nothing.
    named.mName.clear();
    SavePopup().Confirm(named);
    EXPECT_EQ(PresetFiles(), files + 1);
}

// A preset named in the save pop-up is shown in its bank when the browser
// lists only some banks; the page's all-sounds tab keeps its panels open.
TEST_F(ToolbarCommands, APresetNamedInThePopUpIsShownInItsBankWhenTheBrowserListsOnlySomeBanks)
{
    ASSERT_TRUE(Build(ToolbarXml())) << Error();
    FakeBrowserPage& page = OpenPage();
    // A copy, because the saves in the loop change the result list that Result(4) points into.
    const std::string listedBank = Result(4).mId.mPackName;
    // Each save narrows the list to the saved bank: the edited file is read once.
    const std::string source = Result(4).filePath;
    struct Case
    {
        const char* mWhat;
        bool mBankSelected;
        bool mAllSounds;
        bool mThroughPopup;
        std::vector<std::string> mCalls;
    };
    // The page is asked to select the bank only when a name came from the pop-up and the browser
    // was narrowed to some bank. With no bank selected the list shows them all already, and a
    // direct save stays where the user is.
    const Case cases[] = {
        {"named in the pop-up", true, false, true, {"select Mine closing"}},
        {"named in the pop-up, all-sounds tab", true, true, true, {"select Mine keeping"}},
        {"named in the pop-up, no bank selected", false, false, true, {}},
        {"saved directly", true, false, false, {}},
    };
    int saves = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        page.mCalls.clear();
        page.mAllSounds = c.mAllSounds;
        mController->GetPacksFilter()->SetSelection(
            c.mBankSelected ? std::vector<std::string>{listedBank} : std::vector<std::string>{}, false);
        const std::size_t files = PresetFiles();
        if (c.mThroughPopup)
        {
            EditFileAs(source, true, "Factory");
            Toolbar().SavePreset(false, 0);
            ASSERT_TRUE(SavePopup().IsSavePopupVisible());
            PresetDataId named = SavePopup().mOpened.back();
            // Each save gets a name of its own, so that it adds a file and the count below can
            // tell that the save took place.
            named.mName = "Named Lead " + std::to_string(++saves);
            named.mPackName = "Mine";
            named.mFactory = false;
            SavePopup().Confirm(named);
        }
        else
        {
            EditFileAs(source, false, "Mine");
            Toolbar().SavePreset(false, 0);
        }
        // An assertion, because the page's calls say nothing about a save that never happened.
        ASSERT_EQ(PresetFiles(), files + 1) << "the save failed";
        EXPECT_EQ(page.mCalls, c.mCalls);
    }
}

TEST_F(ToolbarCommands, WhileTheSavePopUpIsOnScreenTheToolbarDoesNotStep)
{
    ASSERT_TRUE(Build(ToolbarXml())) << Error();
    Edit(Result(3).filePath, false);
    // The component itself is made visible, since here the toolbar is to see it on screen; the
    // fake's mShown would not do that.
    SavePopup().setVisible(true);
    ASSERT_TRUE(SavePopup().isShowing());
    // The key counts as handled although it does nothing, so it isn't passed on to another
    // component.
    EXPECT_TRUE(Toolbar().keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    Click("Toolbar_Preset_Next");
    // No running timer and no pending path together show that no load was queued at all. The same
    // click after the pop-up is hidden does queue one.
    EXPECT_FALSE(Toolbar().isTimerRunning(0));
    EXPECT_TRUE(Veloran::Inside(Toolbar()).GetPendingPresetPath().empty());
    SavePopup().setVisible(false);
    Click("Toolbar_Preset_Next");
    EXPECT_FALSE(Veloran::Inside(Toolbar()).GetPendingPresetPath().empty());
}

TEST_F(ToolbarCommands, WithoutTheSavePopUpTheEditorIsRefused)
{
    // Leaves the save pop-up out of the definition; a toolbar that could not ask for a name must
    // be refused when it is built.
    gWithSavePopup = false;
    EXPECT_FALSE(Build(ToolbarXml()));
    EXPECT_NE(Error().find("Mandatory component preset save popup not found in BrowserToolbarPreset"),
              std::string::npos)
        << Error();
}

TEST_F(ToolbarCommands, TheInformationMenuOffersWhatTheEditedPresetAllowsAndTagsIt)
{
    MenuRecorder menus;
    ASSERT_TRUE(Build(ToolbarXml())) << Error();
    // The tags are written straight into the database, as this menu only reads them.
    ASSERT_EQ(mController->GetModel().mDatabase.execute(
                  "INSERT INTO Tags_V2 (key_id, idx, name, display_name, show_in_menu, color) VALUES "
                  "(1, 0, 'Red', 'Hot', 1, 'FF0000'), (2, 1, 'Blue', 'Calm', 1, '0000FF')",
                  nullptr, nullptr),
              0);
    const std::vector<JVL::TagEntry> tags = mController->GetModel().GetTags(false);
    ASSERT_FALSE(tags.empty());
    // A tag's id is 8 plus its position, so the first two are 8 and 9. The expected lines are made
    // from the tags read back, which keeps their order out of the test.
    const auto tagLines = [&](bool firstTicked) {
        std::vector<std::string> lines;
        for (std::size_t k = 0; k < tags.size(); ++k)
            lines.push_back(tags[k].mDisplayName + "[" + std::to_string(8 + k) +
                            (k == 0 && firstTicked ? " ticked" : "") + "]");
        return lines;
    };
    // Builds the whole expected menu around the commands that differ: a separator, the tags,
    // another separator and the playlist submenu, whose id 0 can't be picked.
    const auto expected = [&](std::vector<std::string> head, bool firstTicked) {
        head.push_back("--");
        for (const std::string& line : tagLines(firstTicked))
            head.push_back(line);
        head.push_back("--");
        head.push_back("Add To Playlist[0]");
        return head;
    };

    Edit(Result(3).filePath, false);
    Toolbar().ShowPresetInfoMenu();
    EXPECT_EQ(menus.mLines, expected({"Save As[2]"}, false));
    // No playlist yet: the submenu only creates one.
    ASSERT_EQ(menus.mMenus.back().back().mSubMenu.size(), 1u);
    EXPECT_EQ(menus.mMenus.back().back().mSubMenu[0].mText, "+ New Playlist");
    // The ids run on after the last tag: with two tags "+ New Playlist" has id 10.
    EXPECT_EQ(menus.mMenus.back().back().mSubMenu[0].mId, 8 + static_cast<int>(tags.size()));
    menus.Answer(0);

    // A tag the preset carries is ticked.
    const std::string key = mController->GetModel().GetPresetKeyId(Result(3).filePath);
    // Without a key the insert below would be malformed SQL, so the test stops here if the preset
    // is not in the database.
    ASSERT_FALSE(key.empty());
    ASSERT_EQ(mController->GetModel().mDatabase.execute(
                  "INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES (" + key + ", 1, '0')", nullptr,
                  nullptr),
              0);
    Toolbar().ShowPresetInfoMenu();
    EXPECT_EQ(menus.mLines, expected({"Save As[2]"}, true));
    menus.Answer(0);

    // A user preset may be saved over and deleted; a playlist's copy carries no tags.
    EditAs(3, false, "Mine");
    Toolbar().ShowPresetInfoMenu();
    EXPECT_EQ(menus.mLines[0], "Save[1]");
    EXPECT_EQ(menus.mLines[2], "Delete Preset[5]");
    menus.Answer(0);
    // Marked as a playlist's copy, the preset may be saved and deleted although it is a factory
    // one, and the menu ends after these three entries.
    EditAs(3, true, "Stage", 2);
    Toolbar().ShowPresetInfoMenu();
    EXPECT_EQ(menus.mLines, (std::vector<std::string>{"Save[1]", "Save As[2]", "Delete Preset[5]"}));
    menus.Answer(0);
}

// "Export Bank" offers this instrument's user banks, in alphabetical order
// whatever their case, numbered from the first running id.
TEST_F(ToolbarCommands, TheExportBankListHoldsThisInstrumentsUserBanksInAlphabeticalOrder)
{
    MenuRecorder menus;
    ASSERT_TRUE(Build(ToolbarXml())) << Error();
    struct Bank
    {
        const char* name;
        std::int32_t instrument;
    };
    // Added out of order, so that the list can't come out right by keeping the order of insertion;
    // the third bank has another instrument index and must be left out.
    for (const Bank b : {Bank{"b Bank", 84}, Bank{"A Bank", 84}, Bank{"Other Bank", 15}})
    {
        PresetDataId id;
        id.mName = "One";
        id.mPackName = b.name;
        id.mInstrumentIndex = b.instrument;
        id.mFactory = false;
        // Only the database row is made and no file is written; the list of banks is read from the
        // database. A result above 0 means that the row was added.
        ASSERT_GT(mController->AddPresetToDataBase(id, (mFolder / b.name / "One").string(), std::uint64_t{0}, true), 0);
    }
    Click("Toolbar_Settings_Button");
    ASSERT_TRUE(menus.IsOpen());
    const std::vector<ButtonsTest::MenuEntry>& top = menus.mMenus.back();
    // Menus are searched by text because the position of an entry depends on which optional
    // entries are offered.
    const auto exportMenu = std::find_if(top.begin(), top.end(), [](const auto& e) { return e.mText == "Export"; });
    ASSERT_NE(exportMenu, top.end());
    const auto banks = std::find_if(exportMenu->mSubMenu.begin(), exportMenu->mSubMenu.end(),
                                    [](const auto& e) { return e.mText == "Export Bank"; });
    ASSERT_NE(banks, exportMenu->mSubMenu.end());
    std::vector<std::string> shown;
    for (const ButtonsTest::MenuEntry& entry : banks->mSubMenu)
        shown.push_back(entry.mText + "[" + std::to_string(entry.mId) + "]");
    EXPECT_EQ(shown, (std::vector<std::string>{"A Bank[19]", "b Bank[20]"}));
    menus.Answer(0);
}

// The expected ids are part of the contract between the menu and its answer: fixed commands have
// fixed numbers, and the variable entries are numbered from 19 on.
TEST_F(ToolbarCommands, TheSettingsMenuNumbersItsEntriesAndCarriesTheChoiceOut)
{
    MenuRecorder menus;
    ASSERT_TRUE(Build(ToolbarXml())) << Error();
    Edit(Result(3).filePath, false);
    // "New Preset..." is offered only where the default preset is.
    Click("Toolbar_Settings_Button");
    ASSERT_TRUE(menus.IsOpen());
    // With no default preset on disk the menu starts with the save entry, which is disabled
    // because the edited preset is a factory one.
    EXPECT_EQ(menus.mLines.front(), "Save Preset[1 disabled]");
    menus.Answer(0);
    const fs::path defaultPreset = fs::u8path(mController->GetDefaultPresetPath());
    // Puts a file at the default preset's path. The next menu must then offer "New Preset...", so
    // the check is made each time the menu opens.
    fs::create_directories(defaultPreset.parent_path());
    fs::copy_file(Result(0).filePath, defaultPreset);
    Click("Toolbar_Settings_Button");
    ASSERT_TRUE(menus.IsOpen());
    EXPECT_EQ(menus.mTargets.back(), &Part("Toolbar_Settings_Button"));
    const std::vector<std::string> lines = {"New Preset...[3]",
                                            "--",
                                            "Save Preset[1 disabled]",
                                            "Save Preset As...[2]",
                                            "Import...[4]",
                                            "Export[0]",
                                            "--",
                                            "Resize Window[0]",
                                            "--",
                                            "Tutorials[9]",
                                            "Help[0]",
                                            "About[7]",
                                            "--"};
    EXPECT_EQ(menus.mLines, lines);
    // No user bank and no resolution: the help entries take the first running ids.
    const std::vector<ButtonsTest::MenuEntry>& top = menus.mMenus.back();
    const auto help = std::find_if(top.begin(), top.end(), [](const auto& e) { return e.mText == "Help"; });
    ASSERT_NE(help, top.end());
    ASSERT_EQ(help->mSubMenu.size(), 2u);
    EXPECT_EQ(help->mSubMenu[0].mId, 19);
    EXPECT_EQ(help->mSubMenu[1].mId, 20);
    const auto resize = std::find_if(top.begin(), top.end(), [](const auto& e) { return e.mText == "Resize Window"; });
    ASSERT_NE(resize, top.end());
    EXPECT_EQ(resize->mSubMenu.at(0).mText, "Zoom Out");
    // The zoom entries have fixed ids, and "Zoom Out" has the higher one although it stands first.
    EXPECT_EQ(resize->mSubMenu.at(0).mId, 17);
    EXPECT_EQ(resize->mSubMenu.at(1).mId, 16);
    menus.Answer(0);
    // The button is lit while its menu is open and must go dark even when the menu is dismissed.
    EXPECT_FALSE(Part("Toolbar_Settings_Button").GetToggleState());

    // "New Preset..." loads the default preset.
    Click("Toolbar_Settings_Button");
    const std::size_t loads = mLoader->mRequests.size();
    menus.Answer(3);
    // The default preset is loaded by the time the answer returns; unlike a step, it waits for no
    // delay.
    ASSERT_EQ(mLoader->mRequests.size(), loads + 1);
    EXPECT_EQ(mLoader->mRequests.back().mPresetPathToLoad, defaultPreset.string());
}

TEST_F(ManagedToolbar, TheSoundDesignWindowOpensCentredReplacesItselfAndGoesWithItsCloseButton)
{
    ASSERT_TRUE(Build(ToolbarXml())) << Error();
    using JVL::SoundDesignManager::SoundDesignerWindow;
    Toolbar().OpenSoundDesignWindow();
    SoundDesignerWindow* first = Toolbar().GetSoundDesignWindow();
    ASSERT_NE(first, nullptr);
    const juce::Rectangle<int> area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_EQ(first->getBounds().getWidth(),
              SoundDesignerWindow::OpeningBounds(area.getWidth(), area.getHeight()).getWidth());
    EXPECT_EQ(first->getName(), "Sound Design Manager");
    EXPECT_TRUE(first->isVisible());
    // Opening again replaces the window, so first must not be used after this line.
    Toolbar().OpenSoundDesignWindow();
    SoundDesignerWindow* second = Toolbar().GetSoundDesignWindow();
    ASSERT_NE(second, nullptr);
    second->closeButtonPressed();
    // The close button does not delete the window on the spot, as that would destroy it inside its
    // own handler. It goes later, through the message loop, hence the wait.
    EXPECT_EQ(Toolbar().GetSoundDesignWindow(), second);
    Pump(5000, [this] { return Toolbar().GetSoundDesignWindow() == nullptr; });
    EXPECT_EQ(Toolbar().GetSoundDesignWindow(), nullptr);
}

// Whether the editor runs inside the standalone application: there the
// sound-design window is not kept above the others and the zoom entries
// name their keys.
class StandaloneOrHostedToolbar : public ToolbarCommands, public testing::WithParamInterface<bool>
{};

TEST_P(StandaloneOrHostedToolbar, TheSoundDesignWindowAndTheZoomEntriesFollowTheEditorContext)
{
    const bool standalone = GetParam();
    // Set before the build, because the toolbar reads its settings from the context once, while it
    // is created.
    mManaged->GetBuildContext().mHostNameTest = standalone;
    MenuRecorder menus;
    ASSERT_TRUE(Build(ToolbarXml())) << Error();
    EXPECT_EQ(Veloran::Inside(Toolbar()).GetSettings().mStandalone, standalone);
    Click("Toolbar_Settings_Button");
    ASSERT_TRUE(menus.IsOpen());
    const std::vector<ButtonsTest::MenuEntry>& top = menus.mMenus.back();
    const auto resize = std::find_if(top.begin(), top.end(), [](const auto& e) { return e.mText == "Resize Window"; });
    ASSERT_NE(resize, top.end());
    ASSERT_GE(resize->mSubMenu.size(), 2u);
    EXPECT_EQ(resize->mSubMenu[0].mText, standalone ? "Zoom Out (Ctrl -)" : "Zoom Out");
    EXPECT_EQ(resize->mSubMenu[1].mText, standalone ? "Zoom In (Ctrl +)" : "Zoom In");
    menus.Answer(0);

    Toolbar().OpenSoundDesignWindow();
    JVL::SoundDesignManager::SoundDesignerWindow* window = Toolbar().GetSoundDesignWindow();
    ASSERT_NE(window, nullptr);
    // Inside a host the window has to stay above the host's own windows; the standalone
    // application has no such need.
    EXPECT_EQ(window->isAlwaysOnTop(), !standalone);
    window->closeButtonPressed();
    Pump(5000, [this] { return Toolbar().GetSoundDesignWindow() == nullptr; });
    EXPECT_EQ(Toolbar().GetSoundDesignWindow(), nullptr);
}

// Gives the two runs readable names in place of numbers.
INSTANTIATE_TEST_SUITE_P(EditorContext, StandaloneOrHostedToolbar, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Standalone" : "Hosted");
                         });

// The number of the editor context, outside the standalone application:
// only 1 names the zoom keys. Both toolbar elements take it, and the
// builder's sizes, from the context they are built in.
struct ContextCase
{
    const char* mElement;
    int mNumber;
};

class ToolbarContextNumber : public ToolbarCommands, public testing::WithParamInterface<ContextCase>
{};

TEST_P(ToolbarContextNumber, TheZoomEntriesNameTheirKeysOnlyForContextNumberOne)
{
    const ContextCase c = GetParam();
    // Switched off explicitly, as the standalone application would name the keys whatever the
    // number is.
    mManaged->GetBuildContext().mHostNameTest = false;
    mManaged->GetBuildContext().mHostNumber = c.mNumber;
    MenuRecorder menus;
    ASSERT_TRUE(Build(ToolbarXml(c.mElement))) << Error();
    EXPECT_FALSE(Veloran::Inside(Toolbar()).GetSettings().mStandalone);
    EXPECT_EQ(Veloran::Inside(Toolbar()).GetSettings().mContextMode, c.mNumber);
    JVL::DeclarativeUI::ResolutionEntry size;
    size.mName = "Large";
    // Set after the build and still listed: the sizes are read when the menu opens, unlike the
    // settings checked above.
    mManaged->GetBuildContext().mResolutions = {size};
    mManaged->GetBuildContext().mCurrentResolution = "Large";
    Click("Toolbar_Settings_Button");
    ASSERT_TRUE(menus.IsOpen());
    const std::vector<ButtonsTest::MenuEntry>& top = menus.mMenus.back();
    const auto resize = std::find_if(top.begin(), top.end(), [](const auto& e) { return e.mText == "Resize Window"; });
    ASSERT_NE(resize, top.end());
    ASSERT_EQ(resize->mSubMenu.size(), 3u);
    EXPECT_EQ(resize->mSubMenu[0].mText, c.mNumber == 1 ? "Zoom Out (Ctrl -)" : "Zoom Out");
    EXPECT_EQ(resize->mSubMenu[1].mText, c.mNumber == 1 ? "Zoom In (Ctrl +)" : "Zoom In");
    EXPECT_EQ(resize->mSubMenu[2].mText, "Large");
    // With no user bank the running ids start with the sizes, so the only one gets 19. It is
    // ticked because its name equals the current resolution.
    EXPECT_EQ(resize->mSubMenu[2].mId, 19);
    EXPECT_TRUE(resize->mSubMenu[2].mTicked);
    menus.Answer(0);
}

INSTANTIATE_TEST_SUITE_P(EditorContext, ToolbarContextNumber,
                         testing::Values(ContextCase{"browser_toolbar_preset", 0},
                                         ContextCase{"browser_toolbar_preset", 1},
                                         ContextCase{"browser_toolbar_preset", 2},
                                         ContextCase{"simple_browser_toolbar_preset", 0},
                                         ContextCase{"simple_browser_toolbar_preset", 1}),
                         [](const testing::TestParamInfo<ContextCase>& info) {
                             // Made a string so that the comparison goes by content; comparing the
                             // two character pointers would not. Test names may hold only letters,
                             // digits and underscores, hence "ToolbarNumber0".
                             const std::string element = info.param.mElement;
                             return std::string(element == "browser_toolbar_preset" ? "Toolbar" : "SimpleToolbar") +
                                    "Number" + std::to_string(info.param.mNumber);
                         });

TEST_F(ManagedToolbar, TheTutorialEditorOpensOnceBesideTheEditorAndGoesWithItsCloseButton)
{
    // The tutorial editor makes the presets folder in the user's data folder.
    const logtest::ScopedUserDataFolder userData;
    ASSERT_TRUE(Build(ToolbarXml())) << Error();
    using JVL::TutoEditor::TutoEditorWindow;
    Toolbar().OpenTutorialEditorWindow();
    TutoEditorWindow* window = Veloran::Inside(Toolbar()).GetTutorialEditorWindow();
    ASSERT_NE(window, nullptr);
    const juce::Rectangle<int> area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_EQ(window->getBounds().getWidth(), TutoEditorWindow::OpeningBounds(area).getWidth());
    EXPECT_EQ(window->getName(), "Tutorial Editor");
    EXPECT_TRUE(window->isVisible());
    // The GUI declares no tutorial runtime: the editor has no tutorials to offer.
    auto* content = dynamic_cast<Veloran::JuceVeloranLib::TutoEditor::ContentWindow*>(window->getContentComponent());
    ASSERT_NE(content, nullptr);
    EXPECT_FALSE(content->GetRuntime().IsPresent());
    // Unlike the sound design window, the tutorial editor is kept when it is opened again, so the
    // same pointer must come back.
    Toolbar().OpenTutorialEditorWindow();
    EXPECT_EQ(Veloran::Inside(Toolbar()).GetTutorialEditorWindow(), window) << "opened once";
    window->closeButtonPressed();
    // Here too the window goes through the message loop after its close button was pressed, not
    // during the press.
    Pump(5000, [this] { return Veloran::Inside(Toolbar()).GetTutorialEditorWindow() == nullptr; });
    EXPECT_EQ(Veloran::Inside(Toolbar()).GetTutorialEditorWindow(), nullptr);
}

// The scheme may be in either case but must be http or https; a host is required and blanks are
// refused. Local paths and other schemes are turned down, so a link in a definition can't start
// anything but a web page.
TEST(ToolbarHelpLinks, OnlyWebAddressesAreOpened)
{
    const std::pair<std::string, bool> cases[] = {
        {"https://example.org/manual.pdf", true},
        {"http://example.org", true},
        {"HTTPS://example.org/faq", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"https:///nohost", false},
        {"https://example.org/a b", false},
        {"ftp://example.org", false},
    };
    for (const auto& [url, opened] : cases)
        EXPECT_EQ(BrowserToolbarPreset::IsWebAddress(url), opened) << url;
}

// Both directions use the local time, so the result does not depend on the time zone of the
// machine.
TEST(ToolbarDateStamp, IsTheLocalTimeToTheMinute)
{
    // tm counts years from 1900 and months from 0, so this is 31 January 2024. The -1 lets mktime
    // find out itself whether daylight saving applies. Minute 5 must come out padded, as "05".
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 0;
    when.tm_mday = 31;
    when.tm_hour = 14;
    when.tm_min = 5;
    when.tm_isdst = -1;
    EXPECT_EQ(BrowserToolbarPreset::GetDateStamp(std::mktime(&when)), "20240131_14h05");
}

TEST_F(ToolbarCommands, AnExportedPresetImportsBackAsAUserPresetAndIsLoaded)
{
    ChooserRecorder chooser;
    // The extension attribute decides the dialog's pattern and what is added to a chosen name that
    // has no extension.
    ASSERT_TRUE(Build(ToolbarXml("browser_toolbar_preset", R"( extension="vpreset")"))) << Error();
    FakeBrowserPage& page = OpenPage();
    Edit(Result(3).filePath, false);
    const PresetDataId exported = mManager->GetEditedIdentity();
    // A copy, as GetLastFolder refers to the member that the export changes.
    const juce::File firstFolder = Veloran::Inside(Toolbar()).GetLastFolder();

    // A cancelled dialog changes nothing.
    Toolbar().ExportPreset();
    // The waiting message is up while the dialog is open, so a cancelled dialog has to take it
    // down again.
    EXPECT_EQ(MessageTitle(), "Export Preset");
    EXPECT_EQ(MessageText(), "Exporting , please wait . . .");
    chooser.Answer("");
    EXPECT_FALSE(Messages().isVisible());
    EXPECT_EQ(Veloran::Inside(Toolbar()).GetLastFolder(), firstFolder);

    Toolbar().ExportPreset();
    EXPECT_EQ(chooser.mTitles.back(), "Export Preset Factory\\" + exported.mPackName + "\\" + exported.mName);
    EXPECT_TRUE(chooser.mSave.back());
    EXPECT_EQ(chooser.mPatterns.back(), "*.vpreset");
    EXPECT_NE(fs::path(chooser.mInitial.back()).filename().string().find("_Preset_" + exported.mName + "_"),
              std::string::npos);
    const fs::path bundle = mFolder / "exported";
    // The name is answered without an extension and the file must appear as "exported.vpreset".
    // The folder of that file is then the one remembered for the next dialog.
    chooser.Answer(bundle.string());
    ASSERT_TRUE(fs::exists(mFolder / "exported.vpreset"));
    EXPECT_FALSE(Messages().isVisible());
    EXPECT_EQ(Veloran::Inside(Toolbar()).GetLastFolder().getFullPathName().toStdString(), mFolder.string());

    // Taken after the export. The bundle lies outside the counted folder anyway, so the one new
    // file is the imported preset.
    const std::size_t files = PresetFiles();
    Toolbar().Import(Toolbar().GetFilePatterns());
    EXPECT_EQ(chooser.mPatterns.back(), "*.vplst;*.vpreset;");
    EXPECT_FALSE(chooser.mSave.back());
    const std::size_t loads = mLoader->mRequests.size();
    chooser.Answer((mFolder / "exported.vpreset").string());
    EXPECT_EQ(MessageTitle(), "Import");
    EXPECT_EQ(MessageText(), "Presets imported successfully.");
    EXPECT_EQ(PresetFiles(), files + 1);
    // One preset imported: it is loaded at once, as a user preset.
    ASSERT_EQ(mLoader->mRequests.size(), loads + 1);
    // The preset was exported from a factory bank, but an imported one belongs to the user.
    EXPECT_EQ(mManager->GetEditedIdentity().mFactory, false);
    // The browser lists the imported bank: the page shows it and the active filters hold it.
    const std::vector<std::string> banks = mController->GetPacksFilter()->GetSelectedNames();
    ASSERT_EQ(banks.size(), 1u);
    EXPECT_EQ(page.mCalls, std::vector<std::string>{"show " + banks.front()});
    EXPECT_EQ(mController->GetActiveFilters().GetNames(), banks);
}

TEST_F(ToolbarCommands, AFileThatCannotBeImportedSaysSoAndAddsNothing)
{
    ChooserRecorder chooser;
    ASSERT_TRUE(Build(ToolbarXml())) << Error();
    FakeBrowserPage& page = OpenPage();
    // A bank selected without the active filters hearing of it.
    const std::vector<std::string> selected = {Result(0).mId.mPackName};
    // The false keeps the active filters from hearing of the selection, which the next line
    // confirms; they can then show the bank later only because the import brought them up to date.
    mController->GetPacksFilter()->SetSelection(selected, false);
    ASSERT_TRUE(mController->GetActiveFilters().GetNames().empty());
    const fs::path garbage = mFolder / "garbage.bin";
    {
        std::ofstream out(garbage, std::ios::binary);
        out << "PK\x03\x04 this is not a bundle";
    }
    // The extensions are in capitals on purpose: they must be recognised whatever their case, as
    // the message meant for sysex files shows.
    const fs::path sysex = mFolder / "patches.SYX";
    const fs::path playlist = mFolder / "songs.VPLST";
    for (const fs::path& file : {sysex, playlist})
        std::ofstream(file) << "x";
    const std::pair<fs::path, std::string> cases[] = {
        {garbage, "An error occured while importing " + garbage.string()},
        {sysex, "The Sysex file could not be converted."},
        {playlist, "An error occured while importing " + playlist.string()},
        {mFolder / "missing.bin", "An error occured while importing " + (mFolder / "missing.bin").string()},
    };
    const std::size_t files = PresetFiles();
    // Counted while the list is still the full one, since the selection above has not been applied
    // to it yet.
    const std::size_t rows = mController->GetModel().mResults.size();
    for (const auto& [file, message] : cases)
    {
        SCOPED_TRACE(file.string());
        Toolbar().Import(Toolbar().GetFilePatterns());
        // Without an extension attribute the pattern takes any file, so even a file of a wrong
        // kind can be chosen and has to be refused afterwards.
        EXPECT_EQ(chooser.mPatterns.back(), "*.vplst;*;");
        chooser.Answer(file.string());
        EXPECT_EQ(MessageTitle(), "Error");
        EXPECT_EQ(MessageText(), message);
        EXPECT_TRUE(Messages().isVisible());
        // A failed import leaves the bank selection, and the active filters show it.
        EXPECT_EQ(mController->GetActiveFilters().GetNames(), selected);
    }
    EXPECT_TRUE(page.mCalls.empty());
    EXPECT_EQ(PresetFiles(), files);
    // This instrument converts none: the converter was asked for the existing file only.
    ASSERT_EQ(mManager->mConverted.size(), 1u);
    EXPECT_EQ(mManager->mConverted.front(), std::make_pair(sysex.string(), mFolder.filename().string()));
    // The failed imports left the list narrowed to the selected bank, so the selection is cleared
    // before the row count is compared.
    mController->GetPacksFilter()->ClearSelection(false);
    mController->UpdatePresetList(true, false);
    EXPECT_EQ(mController->GetModel().mResults.size(), rows);
}

TEST_F(ToolbarCommands, AnInstrumentThatConvertsSysexOffersAndImportsSysexFiles)
{
    ChooserRecorder chooser;
    ASSERT_TRUE(Build(ToolbarXml())) << Error();
    // Switched on after the build: the toolbar asks the manager each time it makes the file
    // patterns, so "*.syx" appears in the dialog.
    mManager->mConverts = true;
    const fs::path sysex = mFolder / "patches.syx";
    std::ofstream(sysex) << "x";
    struct Case
    {
        fs::path file;
        std::string title;
        std::string message;
    };
    const std::vector<Case> cases = {
        {sysex, "Import", "Presets imported successfully."},
        {mFolder / "missing.SYX", "Error", "The Sysex file could not be converted."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file.string());
        Toolbar().Import(Toolbar().GetFilePatterns());
        EXPECT_EQ(chooser.mPatterns.back(), "*.vplst;*;;*.syx");
        chooser.Answer(c.file.string());
        EXPECT_EQ(MessageTitle(), c.title);
        EXPECT_EQ(MessageText(), c.message);
    }
    // The second file does not exist, so it is turned down before the converter is asked and the
    // count stays at one.
    ASSERT_EQ(mManager->mConverted.size(), 1u);
    EXPECT_EQ(mManager->mConverted.front(), std::make_pair(sysex.string(), mFolder.filename().string()));
}

} // namespace
