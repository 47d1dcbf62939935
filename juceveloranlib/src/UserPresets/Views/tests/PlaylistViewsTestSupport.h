/*
 * Sets up what a playlist view test runs on. Presets copies the demo presets into a temporary
 * folder, puts a browser and a playlist controller over them and hands both to a preset manager;
 * PlaylistWindow then writes XML to a scratch file, builds it with that manager and shows the
 * result. The views therefore find the controller through the manager, and the recording classes
 * keep what the views cause: loaded presets and statistics events. Presets has to exist before a
 * window is made and has to outlive it.
 */
#pragma once
// The playlist views built from small GUI XML by the real builder, in a
// window on the screen, over a real preset browser and playlist controller
// on a temporary copy of the demo presets.
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/tests/FilterPanelsTestSupport.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/UserPresets/PlaylistController.h"
#include "juceveloranlib/src/UserPresets/Views/PlaylistViewsFactory.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/buttons/tests/ButtonsTestSupport.h"
#include "juceveloranlib/src/dialogs/DialogsFactory.h"
#include "juceveloranlib/src/windows/WindowFactory.h"
#include "juceveloranlib/src/zoomable/ZoomableFactory.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace PlaylistViewsTest
{
using namespace ButtonsTest;
namespace fs = std::filesystem;
using FilterPanelsTest::kFont;

// Used three times with the same meaning: the folder copied from the demo content, the instrument
// given to the browser and a part of the paths that Preset() makes. The three have to agree or no
// preset is found.
inline constexpr const char* kInstrument = "Corvane DORER";

class RecordingManager final : public JVL::IBrowserPresetManager, public JVL::IBrowserLoadingManager
{
public:
    JVL::PresetDataId GetCurrentPresetId() const override { return {}; }
    void SendStatsEvent(const std::string&, const std::string&, const nlohmann::json&, std::int32_t) override {}
    bool GetNamedPreference(const std::string&, float&, std::int32_t) override { return false; }
    bool IsSoundDesignMode() const override { return false; }
    std::string GetPresetsFolderPath() const override { return mRoot; }
    void SetPresetLoading(bool, bool) override {}
    std::string GetBrowserDatabasePath() const override { return mRoot + "/db.db3"; }
    std::int32_t LoadPresetRequest(const JVL::PresetLoadRequest& request) override
    {
        // Keeps just the last part of the path, so a request for ".../Factory/Stage/Growl Bass" is
        // recorded as "Growl Bass". Presets of the same name in two banks look alike here.
        mLoaded.push_back(fs::path(request.mPresetPathToLoad).filename().string());
        return 1;
    }

    std::string mRoot;
    std::vector<std::string> mLoaded;
};

// Posts to the message loop, as the component does.
class MessageLoopHost final : public JVL::IPlaylistHost
{
public:
    bool PostToMessageThread(std::function<void()> work) override
    {
        // The work runs on a later turn of the message loop, not inside this call. A test that
        // expects its effect has to let the loop run, which is what WaitFor is for.
        juce::MessageManager::callAsync(std::move(work));
        return true;
    }
};

// The editor's preset manager with a current preset of the test's choice;
// it keeps the statistics events as "category/event" with their content.
class CurrentPresetManager : public JVL::IPresetManager
{
public:
    JVL::PresetData GetCurrentPresetData() override { return mCurrent; }
    using IPresetManager::SendStatsEvent;
    // Declaring this override hides the base's other overloads of the same name; the using
    // declaration above keeps them callable on this class.
    void SendStatsEvent(const std::string& category, const std::string& event, const nlohmann::json& content,
                        std::int32_t revision) override
    {
        mStats.push_back({category + "/" + event, content, revision});
    }
    struct Stat
    {
        std::string name;
        nlohmann::json content;
        std::int32_t revision;
    };
    JVL::PresetData mCurrent;
    std::vector<Stat> mStats;
};

// The presets, the browser and its playlists: "Live" with songs A (Breathy
// Pad, Bright Solo, Muted Lead), B (none) and C (Big Unison Lead, Growl
// Bass), and "Rehearsal" with one song of one preset.
struct Presets
{
    // The order matters. The manager learns the root before the browser gets a pointer to it, and
    // the raw pointers are taken before the unique_ptrs are moved away. The browser adopts the
    // playlists before Init, and goes to the preset manager last, when it is complete.
    Presets()
    {
        mRoot = fs::canonical(mDir.Path()).string() + "/presets";
        fs::create_directories(mRoot);
        fs::copy(fs::path(CONTENT_DIR) / "Presets" / kInstrument, fs::path(mRoot) / kInstrument,
                 fs::copy_options::recursive);
        mManager.mRoot = mRoot;
        auto browser = std::make_unique<JVL::PresetBrowserController>(mRoot + "/db.db3", &mManager,
                                                                      std::vector<std::string>{kInstrument});
        mBrowser = browser.get();
        auto playlists = std::make_unique<JVL::PlaylistController>(mHost, *mBrowser);
        mController = playlists.get();
        mBrowser->AdoptPlaylists(std::move(playlists));
        mBrowser->Init(false);
        mPresetManager.SetPresetBrowserController(std::move(browser));
    }
    // Joins the path of a demo preset: bank "Stage" and name "Growl Bass" end in
    // "/Factory/Stage/Growl Bass". One of the banks is itself called Factory, so that word can
    // appear twice in a row.
    std::string Preset(const std::string& bank, const std::string& name) const
    {
        return mRoot + "/" + kInstrument + "/Factory/" + bank + "/" + name;
    }
    // AddPresetsToPlaylist takes a playlist but no song, and the presets join the last one. So A
    // is filled before B and C are created, and C after them. The rows of "Live" that the tests
    // count on are 0 #A, 1 to 3 its presets, 4 #B, 5 #C, 6 Big Unison Lead and 7 Growl Bass. A
    // failed assertion leaves this method but not its caller.
    void MakePlaylists()
    {
        std::string error;
        std::string live = "Live";
        ASSERT_TRUE(mController->CreatePlaylist(live, error)) << error;
        ASSERT_TRUE(mController->CreateSong(live, "A", error)) << error;
        mController->AddPresetsToPlaylist(
            {Preset("Factory", "Breathy Pad"), Preset("Factory", "Bright Solo"), Preset("Factory", "Muted Lead")},
            live);
        ASSERT_TRUE(mController->CreateSong(live, "B", error)) << error;
        ASSERT_TRUE(mController->CreateSong(live, "C", error)) << error;
        mController->AddPresetsToPlaylist({Preset("Stage", "Big Unison Lead"), Preset("Stage", "Growl Bass")}, live);
        std::string rehearsal = "Rehearsal";
        ASSERT_TRUE(mController->CreatePlaylist(rehearsal, error)) << error;
        ASSERT_TRUE(mController->CreateSong(rehearsal, "Warm up", error)) << error;
        mController->AddPresetsToPlaylist({Preset("Factory", "Breathy Pad")}, rehearsal);
    }

    logtest::TempDir mDir;
    std::string mRoot;
    RecordingManager mManager;
    std::shared_ptr<MessageLoopHost> mHost = std::make_shared<MessageLoopHost>();
    // Declared after the folder, the recording manager and the host because it holds the browser.
    // Members go in reverse order, so the browser is destroyed while the things it was given still
    // exist.
    CurrentPresetManager mPresetManager;
    // Borrowed pointers into what mPresetManager holds; they are never deleted here.
    JVL::PresetBrowserController* mBrowser = nullptr;
    JVL::PlaylistController* mController = nullptr;
};

// The builder is constructed with pointers or references to the generator and the root, so both
// are declared before it. The factory rows have to be added before Build, since they tell the
// builder which elements it can make.
struct PlaylistWindow
{
    explicit PlaylistWindow(JVL::IPresetManager* presets) : builder(&root, generator, presets)
    {
        builder.AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
        builder.AddWidgetFactoryRows(JVL::GetWindowFactoryRows());
        builder.AddWidgetFactoryRows(JVL::GetZoomableFactoryRows());
        builder.AddWidgetFactoryRows(JVL::GetPlaylistViewsFactoryRows());
        builder.AddWidgetFactoryRows(JVL::GetDialogsFactoryRows());
    }
    // The window is closed first, then the views are removed while the builder, the generator and
    // the caller's preset manager are still there. Left to the member destructors, the views would
    // go after the builder.
    ~PlaylistWindow()
    {
        screen.Close();
        root.ClearSmartChildren();
    }
    bool Build(const std::string& components, int width = 600, int height = 400)
    {
        // One counter serves the whole process, and the process id keeps parallel test runs apart:
        // the second build of process 512 writes "playlistviews_512_2.xml".
        static int builds = 0;
        const std::string file =
            "playlistviews_" + std::to_string(::getpid()) + "_" + std::to_string(++builds) + ".xml";
        const std::string path = ScratchFile(
            file, "<rootnode><components x=\"0\" y=\"0\" w=\"" + std::to_string(width) + "\" h=\"" +
                      std::to_string(height) + "\" bg-color=\"FF15171B\">" + components +
                      FilterPanelsTest::MessagePopupXml() + FilterPanelsTest::TextInputPopupXml() +
                      FilterPanelsTest::ProgressBarPopupXml() + "</components><actions></actions></rootnode>");
        // On a refusal nothing is shown and the reason stays in the builder's GetLastError, which
        // the tests print or compare.
        if (!builder.BuildUI(path))
            return false;
        screen.Show(root, width, height);
        return true;
    }
    template <class T>
    T& Find(const std::string& name)
    {
        // An absent component and one of another type both end as a null pointer here, so both
        // throw. The exception fails the running test instead of letting it go on with a null
        // reference.
        auto* found = dynamic_cast<T*>(builder.FindComponent(name));
        if (found == nullptr)
            throw std::runtime_error("no " + name);
        return *found;
    }
    static bool WaitFor(const std::function<bool()>& condition, int limitMs = 10000)
    {
        return FilterPanelsTest::EditorWindow::WaitFor(condition, limitMs);
    }

    MemoryGenerator generator;
    UI::ViewComp root;
    MemoryBuilder builder;
    Screen screen;
};

// The playlists menu, the new-playlist button and the playlist panel with
// its labels, as a preset browser page holds them.
// The values of the attributes that the tests of bad values change.
inline std::string BrowserXml(const std::string& menuItemHeight = "30", const std::string& panelGrey = "FF8A919C")
{
    // The menu and the panel share these item colours. The titles below are the names by which the
    // tests find the views, and the zoomable's attached_comp has to repeat the panel's title. With
    // items of 30 pixels the menu's 90 hold three playlists.
    const std::string items = R"( item-bg-color="FF262A31" item-active-color="FF4FA3D9" text-color-active="FF101216")";
    return "<label title=\"Playlists Title\" x=\"10\" y=\"10\" w=\"180\" h=\"24\" text=\"Playlists\"" + kFont +
           " text-justify=\"l\"/>\n"
           "<playlistsmenu title=\"Playlists Menu\" x=\"10\" y=\"40\" w=\"180\" h=\"90\" item-h=\"" +
           menuItemHeight + "\"" + items + kFont + " text-justify=\"l\" text-x=\"8\"" +
           "/>\n"
           "<newplaylistbutton title=\"New Playlist Button\" x=\"10\" y=\"350\" w=\"180\" h=\"30\" text=\"New "
           "playlist\""
           " bg-color=\"FF3A3D44\"" +
           kFont +
           "/>\n"
           "<label title=\"Current Playlist Name\" x=\"210\" y=\"10\" w=\"200\" h=\"24\"" +
           kFont +
           " text-justify=\"l\"/>\n"
           "<label title=\"Current Playlist Info\" x=\"420\" y=\"10\" w=\"170\" h=\"24\"" +
           kFont +
           " text-justify=\"r\"/>\n"
           "<zoomablecomponent title=\"Playlist Zoomable\" x=\"210\" y=\"40\" w=\"380\" h=\"340\""
           " attached_comp=\"Playlist Panel\" zooming=\"0\">\n"
           "<playlistcomponent title=\"Playlist Panel\" x=\"0\" y=\"0\" w=\"380\" h=\"340\" item-h=\"28\""
           " text-color-grey=\"" +
           panelGrey + "\"" + items + kFont + " text-justify=\"l\" text-x=\"8\"" +
           "/>\n"
           "</zoomablecomponent>\n";
}

// The stage view: songs left, the shown song's presets right.
inline std::string LiveXml(const std::string& songHeight = "30", bool withMenuButton = true)
{
    // The item look is shared by the songs and the preset column, but songHeight reaches just the
    // songs; the column stays at 30. The panel looks for the menu button and the column for its
    // zoomable by title, so leaving out the button gives XML that the builder refuses.
    const std::string look = R"( item-text-x-pos="10" item-text-color-active="FF101216")"
                             R"( item-text-color-inactive="FFE0E0E0" item-bg-color-active="FFE0A040")"
                             R"( item-hover-color="FF3A4050")";
    return std::string(withMenuButton ? "<button title=\"Stage Choose Playlist Menu Button\" x=\"10\" y=\"10\" "
                                        "w=\"180\" h=\"30\" text=\"Playlists\" bg-color=\"FF3A3D44\"" +
                                            kFont + "/>\n"
                                      : "") +
           "<zoomablecomponent title=\"Playlist Live Viewport\" x=\"10\" y=\"50\" w=\"180\" h=\"200\""
           " attached_comp=\"Live Songs\" zooming=\"0\">\n"
           "<liveplaylistpanel title=\"Live Songs\" x=\"0\" y=\"0\" w=\"180\" h=\"200\" bg-color=\"FF262A31\"" +
           " item-height=\"" + songHeight + "\"" + look + kFont +
           "/>\n</zoomablecomponent>\n"
           "<zoomablecomponent title=\"Playlist Content Viewport\" x=\"200\" y=\"50\" w=\"200\" h=\"200\""
           " attached_comp=\"Live Playlist Component\" zooming=\"0\">\n"
           "<liveplaylistcomponent title=\"Live Playlist Component\" x=\"0\" y=\"0\" w=\"200\" h=\"200\""
           " bg-color=\"FF1E2127\"" +
           " item-height=\"30\"" + look + kFont + "/>\n</zoomablecomponent>\n";
}
} // namespace PlaylistViewsTest
