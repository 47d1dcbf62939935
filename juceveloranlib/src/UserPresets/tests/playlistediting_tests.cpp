// Editing playlists, songs and presets through the controller: each change
// reaches the playlist file, the folders of the copies and the database.

#include "juceveloranlib/src/PresetBrowser/UserFiles/PlaylistFile.h"
#include "juceveloranlib/src/UserPresets/tests/PlaylistTestSupport.h"

#include <set>

using namespace playlisttest;

namespace
{
// Keeps the order of the entries, so comparing with an expected list checks the order too.
std::vector<std::string> Names(const std::vector<PlaylistController::PlaylistEntry>& entries)
{
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.push_back(entry.name);
    return names;
}

// Equal uuids collapse in the set, so its size matches the number of preset rows just when no two
// share one. The rows are those of the current playlist: to compare two playlists, take the first
// set before the current one changes.
std::set<std::string> Uuids(const PlaylistController& controller)
{
    std::set<std::string> uuids;
    for (const auto& row : controller.GetRows())
    {
        if (!row.isSong)
            uuids.insert(row.preset.uuid);
    }
    return uuids;
}
} // namespace

// CreatePlaylist takes the name by reference and writes back the one it used: a taken "Live" comes
// back as "Live (1)", then as "Live (2)".
TEST_F(PlaylistTest, NewPlaylistsGetFreeNames)
{
    for (const char* expected : {"Live", "Live (1)", "Live (2)"})
    {
        // Set afresh on each pass, since the call may have changed it; otherwise the third pass
        // would ask for "Live (1)" and not for "Live".
        std::string name = "Live";
        std::string error;
        EXPECT_TRUE(Controller().CreatePlaylist(name, error)) << error;
        EXPECT_EQ(name, expected);
        EXPECT_TRUE(fs::exists(Inst().PlaylistFolder(name) + "/" + name + ".json"));
    }
    EXPECT_EQ(Controller().GetPlaylistNames(), (std::vector<std::string>{"Live", "Live (1)", "Live (2)"}));
    EXPECT_EQ(Inst().mHost->mStats.front(), "Playlist|Add|Live");
}

// A refused name must give a message and add nothing to the list. The table also fixes which rule
// is reported first: the name of two dots, a backslash and an x is expected to fail for its
// leading dot, not for its characters.
TEST_F(PlaylistTest, EnteredNamesAreChecked)
{
    const struct
    {
        std::string name;
        std::string message;
    } cases[] = {
        {"", "This Playlist name cannot be empty."},
        {" Live", "This Playlist name cannot start or end with a space."},
        {"Live.", "This Playlist name cannot start or end with a dot."},
        {"CON", "This Playlist name cannot be used because it's reserved by the system."},
        {std::string(33, 'a'), "This Playlist name cannot be longer than 32 characters."},
        {"a/b", "This Playlist name holds a character that is not allowed."},
        {"..\\x", "This Playlist name cannot start or end with a dot."},
        {"tab\there", "This Playlist name holds a character that is not allowed."},
    };
    for (const auto& test : cases)
    {
        std::string name = test.name;
        std::string error;
        EXPECT_FALSE(Controller().CreatePlaylist(name, error)) << test.name;
        EXPECT_EQ(error, test.message) << test.name;
    }
    EXPECT_TRUE(Controller().GetPlaylistNames().empty());
    // "a/b" taken as a path would have made a folder "a", so its absence shows that the name was
    // refused before a folder was made.
    EXPECT_FALSE(fs::exists(Inst().Root() + "/Corvane DORER/Playlists/a"));
    // 15 characters of the allowed kinds plus 17 letters make 32, the longest name accepted; the
    // 33 letters above are one too many. The dot and the space pass because they are neither first
    // nor last.
    std::string ok = std::string("Aa0._- (){}[]&'") + std::string(17, 'z');
    std::string error;
    EXPECT_TRUE(Controller().CreatePlaylist(ok, error)) << error;
}

TEST_F(PlaylistTest, RenameAndDuplicatePlaylists)
{
    MakeLive();
    MakeLive("Other");
    Controller().SetCurrentPlaylist("Live");
    const struct
    {
        std::string from;
        std::string to;
        bool result;
        std::string error;
    } renames[] = {
        {"Live", "Live", true, ""},
        {"Missing", "New", false, "This playlist does not exist"},
        {"Live", "Other", false, "This playlist already exists"},
        {"Live", "Bad/Name", false, "This Playlist name holds a character that is not allowed."},
        {"Live", "Encore", true, ""},
    };
    // The cases run in order on the same playlists. The refused ones, and the rename of "Live" to
    // itself, must leave "Live" in place, or the last case would find nothing to rename.
    for (const auto& test : renames)
    {
        std::string error;
        EXPECT_EQ(Controller().RenamePlaylist(test.from, test.to, error), test.result) << test.to;
        EXPECT_EQ(error, test.error) << test.to;
    }
    // The renamed playlist stays current, its copies moved with its folder.
    EXPECT_EQ(Controller().GetCurrentPlaylist(), "Encore");
    EXPECT_EQ(RowNames(Controller()).size(), 8u);
    EXPECT_FALSE(fs::exists(Inst().PlaylistFolder("Live")));
    EXPECT_TRUE(fs::exists(Inst().PlaylistFolder("Encore") + "/Encore.json"));
    for (const auto& row : Controller().GetRows())
    {
        if (!row.isSong)
        {
            // rfind from position 0 tests for a prefix. The closing slash keeps a folder whose
            // name merely begins with "Encore" from matching.
            EXPECT_EQ(row.preset.filePath.rfind(Inst().PlaylistFolder("Encore") + "/", 0), 0u) << row.preset.filePath;
            EXPECT_TRUE(fs::exists(row.preset.filePath)) << row.preset.filePath;
        }
    }

    const struct
    {
        std::string from;
        std::string to;
        std::string error;
    } refusedCopies[] = {
        {"Encore", "Encore", "You must select a different name"},
        {"Missing", "Copy", "This playlist you try to duplicate does not exist"},
        {"Encore", "Other", "This playlist already exists"},
        {"Encore", " Copy", "This Playlist name cannot start or end with a space."},
    };
    for (const auto& test : refusedCopies)
    {
        std::string error;
        EXPECT_FALSE(Controller().DuplicatePlaylist(test.from, test.to, error)) << test.to;
        EXPECT_EQ(error, test.error) << test.to;
    }
    // Taken before the call, since DuplicatePlaylist makes the copy current and GetRows then gives
    // the rows of the copy.
    const std::set<std::string> original = Uuids(Controller());
    std::string error;
    ASSERT_TRUE(Controller().DuplicatePlaylist("Encore", "Copy", error)) << error;
    EXPECT_EQ(Controller().GetCurrentPlaylist(), "Copy");
    const std::vector<std::string> copyRows = RowNames(Controller());
    EXPECT_EQ(copyRows.size(), 8u);
    const std::set<std::string> copied = Uuids(Controller());
    for (const std::string& uuid : copied)
    {
        EXPECT_EQ(original.count(uuid), 0u) << uuid;
    }
    EXPECT_EQ(Controller().GetPlaylistNames(), (std::vector<std::string>{"Encore", "Other", "Copy"}));
}

TEST_F(PlaylistTest, DeletePlaylistRemovesFolderRowsAndCopies)
{
    MakeLive();
    MakeLive("Other");
    // Counted first because the table may hold presets from outside the playlists; the check below
    // compares the difference, the five presets of "Live".
    const std::size_t presetRows = Inst().Column("SELECT key_id FROM Preset_Id").size();
    EXPECT_TRUE(Controller().DeletePlaylist("Live"));
    EXPECT_FALSE(fs::exists(Inst().PlaylistFolder("Live")));
    EXPECT_EQ(Controller().GetPlaylistNames(), std::vector<std::string>{"Other"});
    EXPECT_EQ(Inst().Column("SELECT key_id FROM Preset_Id").size(), presetRows - 5);
    EXPECT_EQ(Inst().Column("SELECT name FROM Playlists_V2"), std::vector<std::string>{"Other"});
    EXPECT_EQ(Inst().Column("SELECT COUNT(*) FROM Playlist_Presets"), std::vector<std::string>{"5"});
    // The current playlist is not changed by the delete.
    Controller().SetCurrentPlaylist("Other");
    EXPECT_FALSE(Controller().DeletePlaylist(" Bad"));
    EXPECT_EQ(Controller().GetCurrentPlaylist(), "Other");
}

// The target is the index of the entry behind which the moved one lands, counted before the move;
// -1 is the top. Moving 3 to 0 puts P3 right behind P0, and moving 0 to 4 puts the first entry
// last. Each case starts from the order the previous one left.
TEST_F(PlaylistTest, MovePlaylistRenumbersListRowsAndFiles)
{
    for (const char* name : {"P0", "P1", "P2", "P3", "P4"})
    {
        std::string created = name;
        std::string error;
        ASSERT_TRUE(Controller().CreatePlaylist(created, error));
    }
    RecordingMenu menu;
    Controller().SetPlaylistsMenu(&menu);
    const struct
    {
        std::int32_t idx;
        std::int32_t target;
        std::vector<std::string> order;
    } cases[] = {
        {3, 0, {"P0", "P3", "P1", "P2", "P4"}},
        {4, -1, {"P4", "P0", "P3", "P1", "P2"}},
        {0, 4, {"P0", "P3", "P1", "P2", "P4"}},
    };
    for (const auto& test : cases)
    {
        Controller().MovePlaylist(test.idx, test.target);
        EXPECT_EQ(Names(Controller().GetPlaylists()), test.order);
        // The same order must come back after a reload, which shows that it was stored and not
        // just changed in the list.
        Controller().ReloadPlaylistList();
        EXPECT_EQ(Names(Controller().GetPlaylists()), test.order);
        for (std::size_t i = 0; i < test.order.size(); ++i)
        {
            // A PlaylistFile made here gives the index held in the file, so file, list and
            // position must agree after each move.
            PlaylistFile file(test.order[i], kInstrument, Controller().GetUserFiles());
            EXPECT_EQ(file.GetData().idx, static_cast<std::int32_t>(i)) << test.order[i];
            EXPECT_EQ(Controller().GetPlaylists()[i].idx, static_cast<std::int32_t>(i));
        }
    }
    EXPECT_EQ(menu.mCalls.size(), 3u);
    // The menu is a local of this test while the controller belongs to the fixture, so the pointer
    // has to be taken back before the menu goes out of scope.
    Controller().SetPlaylistsMenu(nullptr);
}

TEST_F(PlaylistTest, SongsGetFreeNamesAndAreRenamedDeletedAndMoved)
{
    MakeLive();
    std::string error;
    for (const char* expected : {"Intro", "Intro (1)", "Intro (2)"})
    {
        ASSERT_TRUE(Controller().CreateSong("Live", "Intro", error)) << error;
        // CreateSong does not hand back the name it chose, so it is read from the last row.
        // RowNames marks a song with a leading "#".
        EXPECT_EQ(RowNames(Controller()).back(), std::string("#") + expected);
    }
    EXPECT_FALSE(Controller().CreateSong("Live", "", error));
    EXPECT_EQ(error, "This Song name cannot be empty.");

    const struct
    {
        std::string from;
        std::string to;
        bool result;
        std::string error;
    } renames[] = {
        {"A", "A", true, ""},
        {"Nope", "X", false, "This song does not exist"},
        {"A", "C", false, "This song already exists"},
        {"A", "A.", false, "This Song name cannot start or end with a dot."},
        {"A", "Opener", true, ""},
    };
    for (const auto& test : renames)
    {
        // The string is shared by the cases, and a message left from a refused rename would fail
        // the next case that expects none.
        error.clear();
        EXPECT_EQ(Controller().RenameSong("Live", test.from, test.to, error), test.result) << test.to;
        EXPECT_EQ(error, test.error) << test.to;
    }
    EXPECT_EQ(RowNames(Controller())[0], "#Opener");
    EXPECT_TRUE(fs::exists(Inst().PlaylistFolder("Live") + "/Opener"));
    EXPECT_FALSE(fs::exists(Inst().PlaylistFolder("Live") + "/A"));
    for (const auto& row : Controller().GetRows())
    {
        if (!row.isSong)
        {
            EXPECT_TRUE(fs::exists(row.preset.filePath)) << row.preset.filePath;
        }
    }

    // Moving C before the others, then deleting the moved song and a preset row
    // (which names no song).
    Controller().MoveSongs({Controller().GetSongs()[2]}, -1);
    // The moves and deletes of songs and presets in these tests are followed by this call before
    // the rows are read again.
    Controller().OnPlaylistModified("Live");
    EXPECT_EQ(RowNames(Controller())[0], "#C");
    const std::size_t presetRows = Inst().Column("SELECT key_id FROM Preset_Id").size();
    // Row 0 is "#C" and row 1 its preset "Big Unison Lead". The song takes both of its presets
    // along, which is why Preset_Id loses two rows below.
    Controller().DeleteSongs({0, 1});
    Controller().OnPlaylistModified("Live");
    EXPECT_EQ(RowNames(Controller()), (std::vector<std::string>{"#Opener", "Breathy Pad", "Bright Solo", "Muted Lead",
                                                                "#B", "#Intro", "#Intro (1)", "#Intro (2)"}));
    EXPECT_FALSE(fs::exists(Inst().PlaylistFolder("Live") + "/C"));
    EXPECT_EQ(Inst().Column("SELECT key_id FROM Preset_Id").size(), presetRows - 2);
    EXPECT_EQ(Inst().Column("SELECT idx FROM Playlist_Songs ORDER BY idx"),
              (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    // Program changes still count from the first song.
    Controller().SetProgramChangeSong(0);
    // Programs count from 0 within the chosen song: "Opener" has "Breathy Pad" as 0 and "Bright
    // Solo" as 1.
    EXPECT_TRUE(Controller().LoadProgram(1));
    EXPECT_EQ(Controller().GetCurrentPresetRow().name, "Bright Solo");
}

TEST_F(PlaylistTest, PresetsAreRenamedDeletedAndMoved)
{
    MakeLive();
    PlaylistController& c = Controller();
    const PlaylistController::Preset solo = c.GetPresetOfRow(2);
    std::string error;
    EXPECT_TRUE(c.RenamePreset("Live", solo.name, solo.uuid, solo.name, error));
    EXPECT_FALSE(c.RenamePreset("Live", solo.name, solo.uuid, "Bad/Name", error));
    EXPECT_EQ(error, "This Preset name holds a character that is not allowed.");
    error.clear();
    // The name is right but the uuid is not: a name alone must not find a preset.
    EXPECT_FALSE(c.RenamePreset("Live", solo.name, "0000-0000-0000-0000", "Solo", error));
    EXPECT_EQ(error, "This preset does not exist.");
    EXPECT_TRUE(c.RenamePreset("Live", solo.name, solo.uuid, "Solo", error)) << error;
    EXPECT_EQ(c.GetPresetOfRow(2).name, "Solo");
    EXPECT_EQ(c.GetPresetOfRow(2).uuid, solo.uuid);
    EXPECT_TRUE(fs::exists(c.GetPresetOfRow(2).filePath));
    EXPECT_FALSE(fs::exists(solo.filePath));

    // Moved below a row of another song; to the top they stay in the first song.
    c.MovePresets({c.GetPresetOfRow(1)}, 6);
    c.OnPlaylistModified("Live");
    // Target 6 is "Big Unison Lead", counted before the move. "Breathy Pad" leaves row 1, the rows
    // behind it shift up by one, and it lands below its target, at index 6 itself.
    EXPECT_EQ(RowNames(c), (std::vector<std::string>{"#A", "Solo", "Muted Lead", "#B", "#C", "Big Unison Lead",
                                                     "Breathy Pad", "Growl Bass"}));
    const PlaylistController::Preset moved = c.GetPresetOfRow(6);
    EXPECT_EQ(moved.songName, "C");
    // The file lies two levels below the song, in a folder within the song's folder, so going up
    // twice gives the song.
    EXPECT_EQ(fs::path(moved.filePath).parent_path().parent_path().filename().string(), "C");
    EXPECT_TRUE(fs::exists(moved.filePath));
    c.MovePresets({c.GetPresetOfRow(7)}, -1);
    c.OnPlaylistModified("Live");
    // A preset has to belong to a song, so -1 puts it below the heading of the first song, at row
    // 1, and not above it.
    EXPECT_EQ(RowNames(c), (std::vector<std::string>{"#A", "Growl Bass", "Solo", "Muted Lead", "#B", "#C",
                                                     "Big Unison Lead", "Breathy Pad"}));

    // A deleted preset leaves the clipboard too.
    c.CopyRows({1, 2, 0});
    // Three rows were asked for, but row 0 is the song "A", which is not copied.
    EXPECT_EQ(c.GetClipboard().size(), 2u);
    const std::string gone = c.GetPresetOfRow(1).filePath;
    c.DeletePresets({1});
    c.OnPlaylistModified("Live");
    EXPECT_EQ(c.GetClipboard().size(), 1u);
    EXPECT_EQ(c.GetClipboard()[0].preset.name, "Solo");
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_FALSE(fs::exists(fs::path(gone).parent_path()));
    EXPECT_EQ(RowNames(c).size(), 7u);
}

TEST_F(PlaylistTest, CopyAndPaste)
{
    MakeLive();
    MakeLive("Other");
    PlaylistController& c = Controller();
    c.SetCurrentPlaylist("Live");
    EXPECT_FALSE(c.PasteCopiedElements(PlaylistController::kAppendPosition, ""));
    // Rows 2 and 6 are "Bright Solo" and "Big Unison Lead"; 99 lies beyond the eight rows and is
    // passed over.
    c.CopyRows({2, 6, 99});
    ASSERT_EQ(c.GetClipboard().size(), 2u);
    const std::size_t presetRows = Inst().Column("SELECT key_id FROM Preset_Id").size();

    const struct
    {
        std::int32_t position;
        std::vector<std::string> rows;
    } cases[] = {
        {PlaylistController::kAppendPosition,
         {"#A", "Breathy Pad", "Bright Solo", "Muted Lead", "#B", "#C", "Big Unison Lead", "Growl Bass", "Bright Solo",
          "Big Unison Lead"}},
        {0,
         {"#A", "Bright Solo", "Big Unison Lead", "Breathy Pad", "Bright Solo", "Muted Lead", "#B", "#C",
          "Big Unison Lead", "Growl Bass", "Bright Solo", "Big Unison Lead"}},
        {-1,
         {"#A", "Bright Solo", "Big Unison Lead", "Bright Solo", "Big Unison Lead", "Breathy Pad", "Bright Solo",
          "Muted Lead", "#B", "#C", "Big Unison Lead", "Growl Bass", "Bright Solo", "Big Unison Lead"}},
    };
    // The cases add up: two presets a time take the playlist from 8 rows to 10, 12 and 14.
    // Position 0 is right behind the first song's heading, and -1 gives the same place, as a
    // preset cannot stand above the first song. The pasted presets keep their clipboard order.
    for (const auto& test : cases)
    {
        EXPECT_TRUE(c.PasteCopiedElements(test.position, ""));
        c.OnPlaylistModified("Live");
        EXPECT_EQ(RowNames(c), test.rows) << test.position;
    }
    // Every paste made copies of its own.
    const std::set<std::string> uuids = Uuids(c);
    // Five presets from the start and three pastes of two make 11; a repeated uuid would make the
    // set smaller. The paths are counted the same way below.
    EXPECT_EQ(uuids.size(), 11u);
    std::set<std::string> files;
    for (const auto& row : c.GetRows())
    {
        if (!row.isSong)
        {
            files.insert(row.preset.filePath);
            EXPECT_TRUE(fs::exists(row.preset.filePath));
        }
    }
    EXPECT_EQ(files.size(), 11u);
    EXPECT_EQ(Inst().Column("SELECT key_id FROM Preset_Id").size(), presetRows + 6);

    // A place beyond the rows is refused before anything is copied.
    EXPECT_FALSE(c.PasteCopiedElements(14, ""));
    // The pastes left 14 rows, 0 to 13, so 14 is the first place past the end, and the count must
    // stay as it was.
    EXPECT_EQ(Inst().Column("SELECT key_id FROM Preset_Id").size(), presetRows + 6);
    // Into another playlist by name.
    EXPECT_TRUE(c.PasteCopiedElements(PlaylistController::kAppendPosition, "Other"));
    c.SetCurrentPlaylist("Other");
    EXPECT_EQ(RowNames(c).size(), 10u);
    EXPECT_EQ(RowNames(c).back(), "Big Unison Lead");
    EXPECT_EQ(c.GetSongOfRow(9).name, "C");
}

TEST_F(PlaylistTest, CurrentPlaylistInfo)
{
    EXPECT_EQ(Controller().GetCurrentPlaylistInfo(), "");
    std::string name = "Info";
    std::string error;
    ASSERT_TRUE(Controller().CreatePlaylist(name, error));
    Controller().SetCurrentPlaylist(name);
    const struct
    {
        std::string song;
        std::string start;
    } steps[] = {
        {"", "0 Song - Last updated on "}, {"One", "1 Song - Last updated on "}, {"Two", "2 Songs - Last updated on "}};
    // The songs add up from step to step. Zero and one take the singular, and the plural starts at
    // two.
    for (const auto& step : steps)
    {
        if (!step.song.empty())
        {
            ASSERT_TRUE(Controller().CreateSong(name, step.song, error));
        }
        const std::string info = Controller().GetCurrentPlaylistInfo();
        // The time of the run is not known in advance, so the start and the length are checked: 10
        // characters of date, 3 of separator and 5 of time make 18.
        EXPECT_EQ(info.rfind(step.start, 0), 0u) << info;
        // dd/mm/yyyy - hh:mm
        EXPECT_EQ(info.size(), step.start.size() + 18) << info;
    }
}

TEST_F(PlaylistTest, PlaylistsWhoseFolderWentLoseTheirRows)
{
    MakeLive();
    MakeLive("Other");
    // The folder goes without the controller being told, as if removed from outside the program;
    // the rows are expected to go on reopening.
    fs::remove_all(Inst().PlaylistFolder("Live"));
    // At the next population.
    Inst().Reopen();
    EXPECT_EQ(Inst().Controller().GetPlaylistNames(), std::vector<std::string>{"Other"});
    EXPECT_EQ(Inst().Column("SELECT name FROM Playlists_V2"), std::vector<std::string>{"Other"});
    EXPECT_EQ(Inst().Column("SELECT COUNT(*) FROM Playlist_Presets"), std::vector<std::string>{"5"});
}

TEST_F(PlaylistTest, PresetsWhoseCopyWentLeaveThePlaylist)
{
    MakeLive();
    const PlaylistController::Preset gone = Controller().GetPresetOfRow(2);
    fs::remove(gone.filePath);
    Inst().Reopen();
    Inst().Controller().SetCurrentPlaylist("Live");
    EXPECT_EQ(RowNames(Inst().Controller()), (std::vector<std::string>{"#A", "Breathy Pad", "Muted Lead", "#B", "#C",
                                                                       "Big Unison Lead", "Growl Bass"}));
    // The loss must reach the file and not just the rows shown: song A keeps two presets, and
    // "Muted Lead" moves up from index 2 to 1.
    PlaylistFile file("Live", kInstrument, Inst().Controller().GetUserFiles());
    ASSERT_EQ(file.GetData().songs[0].presets.size(), 2u);
    EXPECT_EQ(file.GetData().songs[0].presets[1].idx, 1);
    EXPECT_TRUE(Inst().Column("SELECT key_id FROM Preset_Id WHERE file_path = '" + gone.filePath + "'").empty());
}

TEST_F(PlaylistTest, PresetRecordsGoToTheLastSong)
{
    std::string name = "Records";
    std::string error;
    ASSERT_TRUE(Controller().CreatePlaylist(name, error));
    PresetDataId first;
    PresetDataId second;
    ASSERT_TRUE(PresetData::ReadPresetId(Inst().Preset("Studio", "Night Session"), first, 2));
    ASSERT_TRUE(PresetData::ReadPresetId(Inst().Preset("Stage", "Punchy Stab"), second, 2));
    // No song yet: a "New Song" takes them.
    Controller().AddPresetsToLastSong({first}, name);
    ASSERT_TRUE(Controller().CreateSong(name, "Later", error));
    // "Later" is now the last song and takes the record. The empty record beside it adds no row,
    // so four rows are expected below and not five.
    Controller().AddPresetsToLastSong({second, PresetDataId{}}, name);
    Controller().SetCurrentPlaylist(name);
    EXPECT_EQ(RowNames(Controller()), (std::vector<std::string>{"#New Song", first.mName, "#Later", second.mName}));
}
