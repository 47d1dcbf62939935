// Live use of a playlist over a real preset database: the rows read from
// the database, loading rows, stepping through presets and songs, and MIDI
// program changes.

#include "juceveloranlib/src/UserPresets/tests/Inside.h"
#include "juceveloranlib/src/UserPresets/tests/PlaylistTestSupport.h"

#include <regex>

using namespace playlisttest;
using Veloran::Inside;

namespace
{
const std::vector<std::string> kLiveRows{"#A", "Breathy Pad", "Bright Solo",     "Muted Lead",
                                         "#B", "#C",          "Big Unison Lead", "Growl Bass"};
} // namespace

TEST_F(PlaylistTest, RowsOfTheCurrentPlaylistComeFromTheDatabase)
{
    MakeLive();
    EXPECT_EQ(RowNames(Controller()), kLiveRows);
    ASSERT_EQ(Controller().GetSongs().size(), 3u);
    EXPECT_EQ(Controller().GetSongs()[0].presets.size(), 3u);
    EXPECT_TRUE(Controller().GetSongs()[1].presets.empty());
    const std::regex uuid("^[0-9a-f]{4}(-[0-9a-f]{4}){3}$");
    for (const PlaylistController::Row& row : Controller().GetRows())
    {
        if (row.isSong)
            continue;
        EXPECT_TRUE(std::regex_match(row.preset.uuid, uuid)) << row.preset.uuid;
        // The row's file is the playlist's own copy, in its identifier folder.
        EXPECT_EQ(fs::path(row.preset.filePath).parent_path().filename().string(), row.preset.uuid);
        EXPECT_EQ(row.preset.filePath.rfind(Inst().PlaylistFolder("Live") + "/" + row.preset.songName + "/", 0), 0u)
            << row.preset.filePath;
        EXPECT_TRUE(fs::exists(row.preset.filePath));
        EXPECT_EQ(row.preset.instrument, kInstrument);
        EXPECT_FALSE(row.preset.type.empty());
    }
    EXPECT_EQ(Controller().GetPresetOfRow(2).name, "Bright Solo");
    EXPECT_EQ(Controller().GetPresetOfRow(2).idx, 1);
    EXPECT_EQ(Controller().GetPresetOfRow(0).name, "");
    EXPECT_EQ(Controller().GetSongOfRow(7).name, "C");
    EXPECT_EQ(Controller().GetSongOfRow(8).idx, -1);
    // The list of playlists and the browsing tree.
    EXPECT_EQ(Controller().GetPlaylistNames(), std::vector<std::string>{"Live"});
    EXPECT_TRUE(Controller().PlaylistExists("Live"));
    EXPECT_FALSE(Controller().PlaylistExists("Other"));
}

TEST_F(PlaylistTest, NamesWithQuotesAreReadBack)
{
    MakeLive("Rock 'n' Roll");
    EXPECT_EQ(RowNames(Controller()), kLiveRows);
    std::string error;
    ASSERT_TRUE(Controller().CreateSong("Rock 'n' Roll", "Don't Stop", error)) << error;
    EXPECT_EQ(RowNames(Controller()).back(), "#Don't Stop");
}

TEST_F(PlaylistTest, LoadRowTable)
{
    MakeLive();
    PlaylistController& c = Controller();
    RecordingHost& host = *Inst().mHost;
    struct Case
    {
        std::int32_t row;
        bool markOnly;
        bool result;
        std::int32_t currentAfter;
        std::size_t loadsAfter;
    } cases[] = {
        {-2, false, false, -1, 0}, // below -1: refused
        {8, false, false, -1, 0},  // the row count: refused
        {2, false, true, 2, 1},    // a preset row loads its copy
        {0, false, true, 2, 1},    // a header keeps the current row
        {6, true, true, 6, 1},     // marked only: nothing loads
        {-1, false, true, -1, 1},  // clears the current row
    };
    for (const Case& test : cases)
    {
        EXPECT_EQ(c.LoadRow(test.row, test.markOnly), test.result) << test.row;
        EXPECT_EQ(c.GetCurrentRow(), test.currentAfter) << test.row;
        EXPECT_EQ(Inst().mManager.mLoaded.size(), test.loadsAfter) << test.row;
    }
    EXPECT_EQ(Inst().mManager.mLoaded[0], c.GetRows()[2].preset.filePath);
    // Each load opens the undo step first and tells the host the row.
    EXPECT_EQ(host.mChanges, std::vector<int>{0});
    EXPECT_EQ(host.mRowParameter, (std::vector<float>{2.0f, 2.0f, 6.0f}));
    EXPECT_TRUE(c.GetCurrentPresetUuid().empty());
    EXPECT_FALSE(Inside(c).IsBusy());
}

TEST_F(PlaylistTest, LoadRowTellsTheViewsAndTheDisplay)
{
    MakeLive();
    RecordingView view;
    Controller().AddView(&view);
    Controller().AddView(&view);
    EXPECT_TRUE(Controller().LoadRow(3, false));
    EXPECT_EQ(view.mCalls, (std::vector<std::string>{"scroll 3", "selected 3", "scroll 3", "current 3"}));
    EXPECT_EQ(Inst().mHost->mDisplayed, std::vector<std::string>{"A|3 Muted Lead"});
    EXPECT_EQ(Controller().GetCurrentPresetRow().name, "Muted Lead");
    EXPECT_EQ(Controller().GetCurrentSongAndPresetNames(), (std::pair<std::string, std::string>{"A", "Muted Lead"}));
    Controller().RemoveView(&view);
    view.mCalls.clear();
    Controller().LoadRow(2, false);
    EXPECT_TRUE(view.mCalls.empty());

    // With no rows, -1 still clears and tells.
    Controller().AddView(&view);
    Controller().SetCurrentPlaylist("");
    Controller().SetCurrentPlaylist("Nothing");
    view.mCalls.clear();
    EXPECT_EQ(Controller().GetRowCount(), 0);
    EXPECT_TRUE(Controller().LoadRow(-1, false));
    EXPECT_EQ(view.mCalls, (std::vector<std::string>{"selected -1", "current -1"}));
}

TEST_F(PlaylistTest, ALoadStartedWhileALoadRunsIsRefused)
{
    MakeLive();
    // The browser's own load of the file asks for LoadRow(-1): refused, the
    // playlist row stays current.
    bool nested = true;
    Inst().mManager.mOnLoad = [&] { nested = Controller().LoadRow(4, false); };
    EXPECT_TRUE(Controller().LoadRow(1, false));
    EXPECT_FALSE(nested);
    EXPECT_EQ(Controller().GetCurrentRow(), 1);
    EXPECT_FALSE(Controller().GetCurrentPresetUuid().empty());
    EXPECT_EQ(Inst().mManager.mLoaded.size(), 1u);
}

TEST_F(PlaylistTest, SteppingThroughPresetsAndSongs)
{
    MakeLive();
    PlaylistController& c = Controller();
    // From no current row the next preset is the first of the first song.
    c.LoadNextPreset();
    EXPECT_EQ(c.GetCurrentRow(), 1);
    c.LoadNextPreset();
    c.LoadNextPreset();
    EXPECT_EQ(c.GetCurrentRow(), 3);
    // Over the empty song B and C's header.
    c.LoadNextPreset();
    EXPECT_EQ(c.GetCurrentRow(), 6);
    c.LoadNextPreset();
    EXPECT_EQ(c.GetCurrentRow(), 7);
    // No wrap-around at the end.
    c.LoadNextPreset();
    EXPECT_EQ(c.GetCurrentRow(), 7);
    EXPECT_EQ(Inst().mManager.mLoaded.size(), 5u);

    // Backwards over the headers, then to row 0 at the top without a load.
    c.LoadRow(6, false);
    c.LoadPreviousPreset();
    EXPECT_EQ(c.GetCurrentRow(), 3);
    c.LoadRow(1, false);
    const std::size_t loads = Inst().mManager.mLoaded.size();
    c.LoadPreviousPreset();
    EXPECT_EQ(c.GetCurrentRow(), 0);
    EXPECT_EQ(Inst().mManager.mLoaded.size(), loads);
    EXPECT_EQ(c.GetCurrentSongAndPresetNames(), (std::pair<std::string, std::string>{"A", "No preset"}));

    // The previous song wraps from the first song to the last with presets.
    c.LoadRow(2, false);
    c.LoadPreviousSong();
    EXPECT_EQ(c.GetCurrentRow(), 6);
    // From C the previous song with presets is A (B has none).
    c.LoadPreviousSong();
    EXPECT_EQ(c.GetCurrentRow(), 1);
    EXPECT_TRUE(c.LoadSongPreset(2, 1, false));
    EXPECT_EQ(c.GetCurrentRow(), 7);
    EXPECT_FALSE(c.LoadSongPreset(1, 0, false));
    EXPECT_FALSE(c.LoadSongPreset(-1, 0, false));
    EXPECT_FALSE(c.LoadSongPreset(0, 3, false));
}

TEST_F(PlaylistTest, SteppingBackInTheBrowsingTreeLoadsThePreviousSong)
{
    MakeLive();
    PlaylistController& c = Controller();
    PresetBrowserController& browser = Inst().Browser();
    c.SetPlaylistMode(true);
    browser.StartBrowsing();
    ASSERT_TRUE(browser.IsPlaylistModeActive());
    ASSERT_TRUE(browser.IsTreeBrowsing());
    ASSERT_TRUE(c.LoadRow(2, false));
    const std::size_t loads = Inst().mManager.mLoaded.size();

    // From the first song, the last song's first preset; the selection follows.
    browser.StepBackward(false);
    EXPECT_EQ(c.GetCurrentRow(), 6);
    EXPECT_EQ(c.GetSelectedRow(), 6);
    ASSERT_EQ(Inst().mManager.mLoaded.size(), loads + 1);
    EXPECT_EQ(Inst().mManager.mLoaded.back(), c.GetRows()[6].preset.filePath);
    // From C, over B which has no presets, to A's first preset.
    browser.StepBackward(false);
    EXPECT_EQ(c.GetCurrentRow(), 1);
    EXPECT_EQ(c.GetSelectedRow(), 1);
    ASSERT_EQ(Inst().mManager.mLoaded.size(), loads + 2);
    EXPECT_EQ(Inst().mManager.mLoaded.back(), c.GetRows()[1].preset.filePath);
    // Forced, the step stays within the rows: from A's first preset only the
    // header is before it, nothing loads.
    browser.StepBackward(true);
    EXPECT_EQ(c.GetCurrentRow(), 0);
    EXPECT_EQ(Inst().mManager.mLoaded.size(), loads + 2);
}

TEST_F(PlaylistTest, OnlyEmptySongsAfterTheCurrentPresetEndOnTheLastHeader)
{
    std::string name = "Tail";
    std::string error;
    ASSERT_TRUE(Controller().CreatePlaylist(name, error));
    ASSERT_TRUE(Controller().CreateSong(name, "One", error));
    Controller().AddPresetsToPlaylist({Inst().Preset("Factory", "Breathy Pad")}, name);
    ASSERT_TRUE(Controller().CreateSong(name, "Two", error));
    ASSERT_TRUE(Controller().CreateSong(name, "Three", error));
    Controller().SetCurrentPlaylist(name);
    ASSERT_EQ(RowNames(Controller()), (std::vector<std::string>{"#One", "Breathy Pad", "#Two", "#Three"}));
    Controller().LoadRow(1, false);
    Controller().LoadNextPreset();
    EXPECT_EQ(Controller().GetCurrentRow(), 3);
    EXPECT_EQ(Inst().mManager.mLoaded.size(), 1u);
    EXPECT_TRUE(Controller().GetCurrentPresetRow().name.empty());
}

TEST_F(PlaylistTest, ProgramChangesCountFromTheProgramChangeSong)
{
    MakeLive();
    PlaylistController& c = Controller();
    struct Case
    {
        std::int32_t song;
        std::int32_t program;
        bool result;
        std::string loaded;
    } cases[] = {
        {-1, 0, true, "Breathy Pad"},    // not set: counts from the first song
        {0, 2, true, "Muted Lead"},      // A's third
        {0, 3, true, "Big Unison Lead"}, // over B and C's headers
        {0, 4, true, "Growl Bass"},      //
        {0, 5, false, ""},               // beyond the rows
        {2, 0, true, "Big Unison Lead"}, // from song C
        {2, 2, false, ""},               //
        {3, 0, false, ""},               // no such song
        {0, -1, false, ""},              //
    };
    for (const Case& test : cases)
    {
        c.SetProgramChangeSong(test.song);
        c.LoadRow(-1, false);
        Inst().mManager.mLoaded.clear();
        EXPECT_EQ(c.LoadProgram(test.program), test.result) << test.song << " " << test.program;
        EXPECT_EQ(c.GetCurrentPresetRow().name, test.loaded) << test.song << " " << test.program;
        EXPECT_EQ(Inst().mManager.mLoaded.size(), test.loaded.empty() ? 0u : 1u);
        if (test.song == -1)
        {
            EXPECT_EQ(Inside(c).GetProgramChangeSong(), 0);
        }
    }
}

TEST_F(PlaylistTest, SelectionSteps)
{
    MakeLive();
    PlaylistController& c = Controller();
    c.SelectNextPresetRow();
    EXPECT_EQ(c.GetSelectedRow(), 1);
    EXPECT_EQ(c.GetSelectedRowText(true), "1 Breathy Pad");
    c.SelectRow(3);
    EXPECT_EQ(c.GetSelectedRowText(true), "3 Muted Lead");
    EXPECT_EQ(c.GetSelectedRowText(false), "Muted Lead");
    c.SelectNextPresetRow();
    EXPECT_EQ(c.GetSelectedRow(), 6);
    c.SelectPreviousPresetRow();
    EXPECT_EQ(c.GetSelectedRow(), 3);
    c.SelectRow(0);
    EXPECT_EQ(c.GetSelectedRowText(true), "");
    EXPECT_EQ(c.GetSelectedSongName(), "A");
    c.SelectPreviousPresetRow();
    EXPECT_EQ(c.GetSelectedRow(), 0);

    // Songs: from A to C (B has no presets); nothing after the last song.
    c.SelectRow(2);
    c.SelectNextSongRow();
    EXPECT_EQ(c.GetSelectedRow(), 6);
    c.SelectNextSongRow();
    EXPECT_EQ(c.GetSelectedRow(), 6);
    c.SelectPreviousSongRow();
    EXPECT_EQ(c.GetSelectedRow(), 1);
    // From the second preset of the first song there is no earlier song.
    c.SelectRow(2);
    c.SelectPreviousSongRow();
    EXPECT_EQ(c.GetSelectedRow(), -1);
    c.SelectRow(99);
    EXPECT_EQ(c.GetSelectedRow(), -1);
}

TEST_F(PlaylistTest, CurrentPlaylistWithTheMenu)
{
    MakeLive();
    MakeLive("Second");
    RecordingMenu menu;
    PlaylistController& c = Controller();
    c.SetPlaylistsMenu(&menu);
    Inst().mHost->mStats.clear();
    c.SetCurrentPlaylist("Live");
    EXPECT_TRUE(c.IsPlaylistMode());
    EXPECT_EQ(menu.mCalls, std::vector<std::string>{"show"});
    // The menu's refresh runs later on the message thread.
    Inst().mHost->RunPosted();
    EXPECT_EQ(menu.mCalls, (std::vector<std::string>{"show", "refresh"}));
    c.LoadRow(2, false);
    const std::string uuid = c.GetCurrentPresetUuid();

    // The same playlist again in playlist mode: only the statistics event.
    menu.mCalls.clear();
    c.SetCurrentPlaylist("Live");
    Inst().mHost->RunPosted();
    EXPECT_TRUE(menu.mCalls.empty());
    EXPECT_EQ(c.GetCurrentRow(), 2);
    EXPECT_EQ(Inst().mHost->mStats, (std::vector<std::string>{"Playlist|Set|Live", "Playlist|Set|Live"}));

    // Another playlist clears the current row; the uuid finds its row again.
    c.SetCurrentPlaylist("Second");
    EXPECT_EQ(c.GetCurrentRow(), -1);
    EXPECT_TRUE(c.GetCurrentPresetUuid().empty());
    c.SetCurrentPlaylist("Live");
    EXPECT_TRUE(c.MarkCurrentRowByUuid(uuid));
    EXPECT_EQ(c.GetCurrentRow(), 2);
    EXPECT_FALSE(c.MarkCurrentRowByUuid("0000-0000-0000-0000"));
    // Leaving playlist mode refreshes the menu later, on the message thread.
    Inst().mHost->RunPosted();
    menu.mCalls.clear();
    c.Deactivate();
    EXPECT_FALSE(c.IsActive());
    EXPECT_TRUE(menu.mCalls.empty());
    Inst().mHost->RunPosted();
    EXPECT_EQ(menu.mCalls, std::vector<std::string>{"refresh"});

    // The browsing tree's highlight is the menu's; without a menu it goes nowhere.
    menu.mCalls.clear();
    c.HighlightPlaylist(1);
    c.HighlightPlaylist(-1);
    EXPECT_EQ(menu.mCalls, (std::vector<std::string>{"highlight 1", "highlight -1"}));
    c.SetPlaylistsMenu(nullptr);
    c.HighlightPlaylist(0);
    EXPECT_EQ(menu.mCalls.size(), 2u);
}

TEST_F(PlaylistTest, GetPlaylistOutOfRangeIsLogged)
{
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ngui error\n");
    MakeLive();
    EXPECT_EQ(Controller().GetPlaylist(0).name, "Live");
    const PlaylistController::PlaylistEntry none = Controller().GetPlaylist(3);
    EXPECT_TRUE(none.name.empty());
    EXPECT_EQ(none.idx, -1);
    // The message follows the file part of the source path, the line and the qualified method name.
    EXPECT_TRUE(std::regex_search(
        log.Text(), std::regex("\\| PlaylistController\\.cpp:[0-9]+ \\[ Veloran::JuceVeloranLib::PlaylistController::"
                               "GetPlaylist \\] \\[PlaylistController\\] Error : GetPlaylist\\(\\) called with "
                               "argument 3 when there is only 1 playlists\\.\n")))
        << log.Text();
}
