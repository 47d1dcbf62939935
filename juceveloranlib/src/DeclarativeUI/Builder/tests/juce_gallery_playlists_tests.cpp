// The playlists' gallery page: the browser's result list beside the playlists
// menu and the open playlist, over a browser controller on a database of the
// demo's factory presets and its playlist controller. Result rows are dragged
// with the mouse into the playlist and onto a playlist of the menu, as a user
// files presets; its picture.

#include "GalleryPresetsSupport.h"
#include "GalleryTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserManagerLink.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetsResultList.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/tests/Inside.h"
#include "juceveloranlib/src/UserPresets/PlaylistController.h"
#include "juceveloranlib/src/UserPresets/Views/PlaylistComponent.h"
#include "juceveloranlib/src/UserPresets/Views/PlaylistsMenu.h"
#include "juceveloranlib/src/UserPresets/Views/tests/Inside.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/tests/ButtonsTestSupport.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"

#include <nlohmann/json.hpp>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
// The X names that clash with the toolkit's.
#undef KeyPress
#undef KeyRelease

using namespace GalleryTest;

namespace
{
// The editor's preset manager, which also hears the statistics events.
class StatsManager : public JVL::IPresetManager
{
public:
    using IPresetManager::SendStatsEvent;
    void SendStatsEvent(const std::string& category, const std::string& event, const nlohmann::json& content,
                        std::int32_t revision) override
    {
        mStats.push_back({category, event, content, revision});
    }
    struct Stat
    {
        std::string category;
        std::string event;
        nlohmann::json content;
        std::int32_t revision;
    };
    std::vector<Stat> mStats;
};

// The display's own pointer and first button, as a user's hand moves them.
// A drag made of events the display never saw ends when the toolkit asks the
// display for the buttons; one made through the display rests as long as it must.
class DisplayMouse
{
public:
    DisplayMouse() : mDisplay(::XOpenDisplay(nullptr)) {}
    ~DisplayMouse()
    {
        if (mDisplay == nullptr)
            return;
        if (mDown)
            Button(false);
        ::XCloseDisplay(mDisplay);
    }
    DisplayMouse(const DisplayMouse&) = delete;
    DisplayMouse& operator=(const DisplayMouse&) = delete;
    bool Usable() const
    {
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        return mDisplay != nullptr && ::XTestQueryExtension(mDisplay, &eventBase, &errorBase, &major, &minor);
    }
    void MoveTo(juce::Point<int> screen)
    {
        ::XTestFakeMotionEvent(mDisplay, -1, screen.x, screen.y, CurrentTime);
        ::XSync(mDisplay, False);
    }
    void Button(bool down)
    {
        ::XTestFakeButtonEvent(mDisplay, 1, down ? True : False, CurrentTime);
        ::XSync(mDisplay, False);
        mDown = down;
    }
    bool WaitForPointerAt(juce::Point<int> screen)
    {
        ComponentsTest::Pump(5000, [screen] { return juce::Desktop::getMousePosition() == screen; });
        return juce::Desktop::getMousePosition() == screen;
    }

private:
    ::Display* mDisplay;
    bool mDown = false;
};

struct PlaylistsPage
{
    PlaylistsPage()
    {
        mBrowser = AttachDemoPresets(mManager, mPresets.Path(), mLink);
        auto playlists = std::make_unique<JVL::PlaylistController>(std::make_shared<JVL::IPlaylistHost>(), *mBrowser);
        mPlaylists = playlists.get();
        mBrowser->AdoptPlaylists(std::move(playlists));
        MakePlaylists();
        mResult = mBuilder.BuildGalleryPage("playlists");
    }
    ~PlaylistsPage()
    {
        mScreen.Close();
        mRoot.ClearSmartChildren();
        mManager.SetPresetBrowserController(nullptr);
    }
    std::string Preset(const std::string& bank, const std::string& name) const
    {
        return mManager.GetPresetsRoot() + "/Corvane DORER/Factory/" + bank + "/" + name;
    }
    // "Live": song A of three presets, B empty, C of eight, more than its view shows;
    // "Rehearsal": one song of one preset.
    void MakePlaylists()
    {
        std::string error;
        std::string live = "Live";
        ASSERT_TRUE(mPlaylists->CreatePlaylist(live, error)) << error;
        ASSERT_TRUE(mPlaylists->CreateSong(live, "A", error)) << error;
        mPlaylists->AddPresetsToPlaylist(
            {Preset("Factory", "Breathy Pad"), Preset("Factory", "Bright Solo"), Preset("Factory", "Muted Lead")},
            live);
        ASSERT_TRUE(mPlaylists->CreateSong(live, "B", error)) << error;
        ASSERT_TRUE(mPlaylists->CreateSong(live, "C", error)) << error;
        mPlaylists->AddPresetsToPlaylist({Preset("Stage", "Big Unison Lead"), Preset("Stage", "Growl Bass"),
                                          Preset("Studio", "Evolving Choir"), Preset("Studio", "Soft Flute Air"),
                                          Preset("Studio", "Synth Brass Keys"), Preset("Factory", "Warm Section"),
                                          Preset("Stage", "Dirty Sax Lead"), Preset("Studio", "Night Session")},
                                         live);
        std::string rehearsal = "Rehearsal";
        ASSERT_TRUE(mPlaylists->CreatePlaylist(rehearsal, error)) << error;
        ASSERT_TRUE(mPlaylists->CreateSong(rehearsal, "Warm up", error)) << error;
        mPlaylists->AddPresetsToPlaylist({Preset("Factory", "Breathy Pad")}, rehearsal);
        mPlaylists->SetCurrentPlaylist("Live");
    }
    JVL::PresetsResultList& List() { return Find<JVL::PresetsResultList>("PRL Body"); }
    JVL::PlaylistComponent& Panel() { return Find<JVL::PlaylistComponent>("Playlist Panel"); }
    JVL::PlaylistsMenu& Menu() { return Find<JVL::PlaylistsMenu>("Playlists Menu"); }
    template <class Kind>
    Kind& Find(const std::string& name)
    {
        return FindBuilt<Kind>(mBuilder, name);
    }
    // Where the result row of the preset is, in the list.
    juce::Point<int> ResultRow(const std::string& name)
    {
        JVL::PresetsResultList& list = List();
        const auto& rows = Veloran::Inside(list).GetRows();
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (rows[r].mPresetName == name)
            {
                const int h = list.GetRowHeightPixels();
                return {Veloran::Inside<JVL::ResultList>(list).GetColumns()[0].mTextX + 30,
                        static_cast<int>(r) * h + h / 2};
            }
        ADD_FAILURE() << "no result row " << name;
        return {};
    }
    // Presses on the preset's result row through the display's pointer, drags
    // it along the row past the list's threshold (so the row under the
    // pointer is still the pressed one) and on to the target's point, where
    // the pointer rests.
    void DragResultTo(DisplayMouse& mouse, const std::string& name, juce::Component& target, juce::Point<int> at)
    {
        const juce::Point<int> from = List().localPointToGlobal(ResultRow(name));
        mouse.MoveTo(from);
        ASSERT_TRUE(mouse.WaitForPointerAt(from));
        mouse.Button(true);
        mouse.MoveTo(from + juce::Point<int>(20, 0));
        ComponentsTest::Pump(5000, [this] { return mRoot.isDragAndDropActive(); });
        ASSERT_TRUE(mRoot.isDragAndDropActive()) << name;
        const juce::Point<int> to = target.localPointToGlobal(at);
        mouse.MoveTo(to);
        ASSERT_TRUE(mouse.WaitForPointerAt(to));
    }
    // A hand never rests quite still: on a busy machine the toolkit can
    // start the drag after the last motion, so the pointer moves a pixel
    // and back until the target has seen the drag.
    template <class Seen>
    bool RestUntil(DisplayMouse& mouse, juce::Point<int> to, Seen seen)
    {
        for (int tries = 0; tries < 50 && !seen(); ++tries)
        {
            ComponentsTest::Pump(100, seen);
            if (seen())
                break;
            mouse.MoveTo(to + juce::Point<int>(1, 0));
            mouse.MoveTo(to);
        }
        return seen();
    }
    void Drop(DisplayMouse& mouse)
    {
        mouse.Button(false);
        ComponentsTest::Pump(5000, [this] { return !mRoot.isDragAndDropActive(); });
    }
    std::vector<std::string> Song(const std::string& playlist, std::size_t index)
    {
        std::vector<JVL::PlaylistController::Song> songs;
        EXPECT_TRUE(mPlaylists->LoadSongs(playlist, songs));
        std::vector<std::string> names;
        if (index < songs.size())
            for (const auto& preset : songs[index].presets)
                names.push_back(preset.name);
        return names;
    }

    GalleryFolders mFolders;
    logtest::TempDir mPresets;
    StatsManager mManager;
    std::unique_ptr<JVL::PresetManagerBrowserLink> mLink;
    JVL::PresetBrowserController* mBrowser = nullptr;
    JVL::PlaylistController* mPlaylists = nullptr;
    MemoryGenerator mGenerator;
    UI::ViewComp mRoot;
    GalleryBuilder mBuilder{&mRoot, mGenerator, &mManager};
    ButtonsTest::Screen mScreen;
    bool mResult = false;
};

class GalleryPlaylists : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
        page.mBuilder.SetResolution("100%");
        page.mScreen.Show(page.mRoot, 640, 400);
        // The whole window on the display, where the display's pointer reaches every row.
        page.mScreen.mWindow->setTopLeftPosition(10, 0);
        ComponentsTest::Pump(2000,
                             [&] { return page.mScreen.mWindow->getScreenPosition() == juce::Point<int>(10, 0); });
        ASSERT_TRUE(mouse.Usable());
        ASSERT_GE(page.List().GetNbRows(), 12);
        ASSERT_EQ(page.Panel().GetItemCount(), 14u);
    }
    PlaylistsPage page;
    DisplayMouse mouse;
};

TEST_F(GalleryPlaylists, AResultRowDraggedOntoThePlaylistGoesWhereItIsDropped)
{
    JVL::PlaylistComponent& panel = page.Panel();
    // The lower half of "Bright Solo": behind it, in song A.
    JVL::Button& bright = *panel.GetItem(2);
    const juce::Point<int> at(40, bright.getY() + 3 * bright.getHeight() / 4);
    page.DragResultTo(mouse, "Punchy Stab", panel, at);
    page.RestUntil(mouse, panel.localPointToGlobal(at),
                   [&] { return Veloran::Inside(panel).GetHighlight() == 0 && panel.GetDraggingLine().isVisible(); });
    EXPECT_EQ(Veloran::Inside(panel).GetHighlight(), 0)
        << "song A takes it; pointer at " << juce::Desktop::getMousePosition().toString() << ", panel at "
        << panel.getScreenBounds().toString() << ", dragging " << page.mRoot.isDragAndDropActive() << ", window at "
        << page.mScreen.mWindow->getScreenPosition().toString();
    EXPECT_TRUE(panel.GetDraggingLine().isVisible());
    page.Drop(mouse);
    EXPECT_EQ(page.Song("Live", 0),
              (std::vector<std::string>{"Breathy Pad", "Bright Solo", "Punchy Stab", "Muted Lead"}));
    EXPECT_EQ(panel.GetItemCount(), 15u);
    EXPECT_FALSE(panel.GetDraggingLine().isVisible());
    EXPECT_TRUE(page.mManager.mStats.empty()) << "only a drop on a playlist of the menu is counted";
}

TEST_F(GalleryPlaylists, AResultRowRestingAtThePlaylistsBottomEdgeScrollsItsRowsAndLandsLast)
{
    JVL::PlaylistComponent& panel = page.Panel();
    auto& view = page.Find<JVL::ZoomableComponent>("Playlist Zoomable");
    juce::Viewport& viewport = view.GetViewport();
    const int hidden = panel.getHeight() - viewport.getViewHeight();
    ASSERT_GT(hidden, 0) << "the playlist has more rows than its view shows";
    const juce::Point<int> bottom = view.getLocalPoint(&viewport, juce::Point<int>(40, viewport.getViewHeight() - 4));
    const juce::Point<int> target = view.localPointToGlobal(bottom);
    const juce::Rectangle<int> display = juce::Desktop::getInstance().getDisplays().getTotalBounds(false);
    ASSERT_TRUE(display.contains(target)) << display.toString();

    // The user's gesture through the display: a row of the results pressed,
    // dragged along itself past the list's threshold, then to the bottom band.
    JVL::PresetsResultList& list = page.List();
    const juce::Point<int> from = list.localPointToGlobal(page.ResultRow("Punchy Stab"));
    mouse.MoveTo(from);
    ASSERT_TRUE(mouse.WaitForPointerAt(from));
    mouse.Button(true);
    mouse.MoveTo(from + juce::Point<int>(20, 0));
    ComponentsTest::Pump(5000, [&] { return page.mRoot.isDragAndDropActive(); });
    ASSERT_TRUE(page.mRoot.isDragAndDropActive());
    mouse.MoveTo(target);
    ComponentsTest::Pump(5000, [&] { return panel.GetDraggingLine().isVisible(); });
    ASSERT_TRUE(panel.GetDraggingLine().isVisible());
    const juce::Rectangle<int> lineBefore = panel.GetDraggingLine().getBounds();

    // The pointer rests until the last row shows.
    ComponentsTest::Pump(20000, [&] { return viewport.getViewPositionY() == hidden; });
    ASSERT_EQ(viewport.getViewPositionY(), hidden) << "dragging " << page.mRoot.isDragAndDropActive();
    // The line came along with the rows: it marks the last row's bottom, now under the pointer.
    EXPECT_NE(panel.GetDraggingLine().getBounds(), lineBefore);
    EXPECT_EQ(panel.InsertionIndexAt(panel.getLocalPoint(&view, bottom)),
              static_cast<std::int32_t>(panel.GetItemCount()) - 1);
    EXPECT_EQ(panel.GetDraggingLine().getBottom(), panel.getHeight());
    EXPECT_EQ(Veloran::Inside(panel).GetHighlight(), 5) << "song C takes it";

    mouse.Button(false);
    ComponentsTest::Pump(5000, [&] { return !page.mRoot.isDragAndDropActive() && panel.GetItemCount() == 15u; });
    const std::vector<std::string> c = page.Song("Live", 2);
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c.back(), "Punchy Stab");
    EXPECT_EQ(c.size(), 9u);
    EXPECT_EQ(panel.GetItemCount(), 15u);
    EXPECT_EQ(view.mAutoScrollStep, 0) << "the drop ends the scrolling";
    EXPECT_FALSE(panel.GetDraggingLine().isVisible());
}

TEST_F(GalleryPlaylists, AResultRowDroppedOnAPlaylistOfTheMenuJoinsItsLastSongAndIsCounted)
{
    JVL::PlaylistsMenu& menu = page.Menu();
    JVL::Button& rehearsal = *menu.GetItem(1);
    const juce::Point<int> at = menu.getLocalPoint(&rehearsal, rehearsal.getLocalBounds().getCentre());
    page.DragResultTo(mouse, "Night Session", menu, at);
    page.RestUntil(mouse, menu.localPointToGlobal(at), [&] { return Veloran::Inside(menu).GetHover() == 1; });
    EXPECT_EQ(Veloran::Inside(menu).GetHover(), 1);
    page.Drop(mouse);
    EXPECT_EQ(page.Song("Rehearsal", 0), (std::vector<std::string>{"Breathy Pad", "Night Session"}));
    EXPECT_EQ(page.mPlaylists->GetCurrentPlaylist(), "Live") << "a quick drop opens nothing";
    ASSERT_EQ(page.mManager.mStats.size(), 1u);
    const StatsManager::Stat& stat = page.mManager.mStats.front();
    EXPECT_EQ(stat.category, "Preset");
    EXPECT_EQ(stat.event, "DropInPlaylsit");
    EXPECT_EQ(stat.revision, 1);
    ASSERT_TRUE(stat.content.contains("path")) << stat.content.dump();
    EXPECT_NE(stat.content["path"].get<std::string>().find("Night Session"), std::string::npos) << stat.content.dump();
}

TEST_F(GalleryPlaylists, Picture)
{
    // The pointer rests on the title, away from every row it would light up.
    auto& title = page.Find<UI::SmartComponent>("Presets Title");
    const juce::Point<int> rest = title.localPointToGlobal(juce::Point<int>(4, 4));
    juce::Desktop::setMousePosition(rest);
    ComponentsTest::Pump(2000, [rest] { return juce::Desktop::getMousePosition() == rest; });
    page.mScreen.Send(title, {4, 4}, {});
    // The rows' text fits the rows at the page's resolution.
    for (JVL::UserPresetsViewBase* view : std::initializer_list<JVL::UserPresetsViewBase*>{&page.Menu(), &page.Panel()})
        for (std::size_t i = 0; i < view->GetItemCount(); ++i)
        {
            const JVL::Button& row = *view->GetItem(static_cast<std::int32_t>(i));
            EXPECT_LT(row.GetScaledFont().getHeight(), static_cast<float>(row.getHeight())) << row.GetText();
        }
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_playlists"));
}
} // namespace
