/*
 * Takes PlaylistFile through creation, loading, editing, renaming, duplication and deletion, and
 * compares three things that must agree: the songs in memory, the files below the presets root and
 * the database rows. Many tests call MakeLive first and then open "Live" again, so they work on
 * what was read from disk. Save(false) writes the record as it stands, while Save(true) also drops
 * entries that fail the checks and mirrors the rest into Playlist_Presets. Tests that change
 * GetData() directly use this to put entries into the file that the normal methods would refuse.
 */
#include "basictools/CException.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModelTags.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/PlaylistFile.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/tests/UserFilesTestSupport.h"

#include <filesystem>
#include <regex>
#include <set>

using namespace Veloran::JuceVeloranLib;
using logtest::ConfiguredLog;
using logtest::ReadFile;
using logtest::WriteFile;
using Veloran::Inside;

namespace
{
constexpr const char* kInstrument = "Corvane DORER";
constexpr const char* kLogConf = "LogInRelease 1\nLogOutputColors 0\npreset debug\nGUI debug\ninternal debug\n";

class PlaylistFileTest : public userfilestest::UserFilesTest
{
protected:
    std::string Folder(const std::string& name) const { return mRoot + "/Corvane DORER/Playlists/" + name; }
    std::string FilePath(const std::string& name) const { return Folder(name) + "/" + name + ".json"; }

    // A playlist "Live" with songs "One" (two presets) and "Two" (one preset), saved with its rows.
    void MakeLive()
    {
        // The two sources differ in origin: the text "Factory" makes Lead a factory preset, while
        // Pad gets the default "User". Tests rely on this to check what a copy keeps of its
        // source.
        mSourceA = MakePreset("/Corvane DORER/Factory/Bank/Lead", "Factory");
        mSourceB = MakePreset("/Corvane DORER/User/Bank/Pad");
        PlaylistFile playlist("Live", kInstrument, mController.get());
        JsonData::Song& one = playlist.AddSong("One", -1);
        playlist.AddPresetToSong(mSourceA, one);
        // Song One is reached through GetData() again. A reference from AddSong shouldn't be held
        // across a later AddSong, since growing the vector would leave it dangling.
        playlist.AddPresetToSong(mSourceB, playlist.GetData().songs[0]);
        playlist.AddSong("Two", -1);
        // Goes into the last song, so "Two" has to be added just before. In total the playlist has
        // three copies, two of them made from Pad.
        playlist.AddPresetToEnd(mSourceB);
        // A failed ASSERT leaves just this helper, not the test that called it; the test then goes
        // on with an incomplete playlist.
        ASSERT_TRUE(playlist.Save(true));
    }

    // Full paths of the source presets, empty until MakeLive has run.
    std::string mSourceA;
    std::string mSourceB;
};
} // namespace

TEST(PresetUuid, GeneratedIdsHaveTheFixedForm)
{
    const std::regex form("^[0-9a-f]{4}(-[0-9a-f]{4}){3}$");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i)
    {
        const std::string id = GenerateUniqueId(kPresetUuidModel);
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        EXPECT_TRUE(IsValidPresetUuid(id));
        seen.insert(id);
    }
    // Random ids may repeat, so 200 draws need at least 191 different values; up to nine repeats
    // are tolerated.
    EXPECT_GT(seen.size(), 190u);
    // Covers the empty text, one digit too few and one too many, upper case, a letter beyond f, a
    // wrong separator, and texts that would break out of an SQL string or a folder. The last two
    // matter because the uuid becomes part of both statements and paths.
    for (const char* bad : {"", "abcd-abcd-abcd-abc", "ABCD-abcd-abcd-abcd", "abcd-abcd-abcd-abcg",
                            "abcd_abcd-abcd-abcd", "x'),(1,1,1,1,'y", "../a-abcd-abcd-abcd", "abcd-abcd-abcd-abcde"})
        EXPECT_FALSE(IsValidPresetUuid(bad)) << bad;
}

TEST_F(PlaylistFileTest, NewPlaylistGetsARowAfterTheOthersAndNoFile)
{
    PlaylistFile first("First", kInstrument, mController.get());
    PlaylistFile second("Second", kInstrument, mController.get());
    // The constructor alone adds the row and picks the next index: First has 0, so Second gets 1.
    // The JSON file doesn't appear until a save.
    EXPECT_EQ(second.GetData().idx, 1);
    EXPECT_EQ(second.GetData().version, 2);
    EXPECT_EQ(second.GetData().instrument, kInstrument);
    EXPECT_FALSE(second.GetKey().empty());
    EXPECT_EQ(TagPlaylistQueries::GetPlaylistNames(mController->GetDatabase(), second.GetInstrumentKeyText()),
              (std::vector<std::string>{"First", "Second"}));
    EXPECT_FALSE(std::filesystem::exists(FilePath("Second")));
}

TEST_F(PlaylistFileTest, FileVersionsAndNames)
{
    struct Case
    {
        const char* mText;
        std::size_t mSongs;
        std::int32_t mIdx;
    };
    // The first text is version 1 without an idx and keeps its song. The second has the same
    // content marked as version 2, where the missing idx makes the record fall back to an empty
    // one. The third is a complete version 2 record and keeps both its song and idx 4.
    const Case cases[] = {
        {R"({"instrument":"x","name":"Other","songs":[{"idx":0,"name":"S","presets":[]}],"version":1})", 1, 0},
        {R"({"instrument":"x","name":"Other","songs":[{"idx":0,"name":"S","presets":[]}],"version":2})", 0, 0},
        {R"({"idx":4,"instrument":"x","name":"P","songs":[{"idx":0,"name":"S","presets":[]}],"version":2})", 1, 4},
    };
    for (const Case& c : cases)
    {
        WriteFile(FilePath("P"), c.mText);
        PlaylistFile playlist("P", kInstrument, mController.get());
        EXPECT_EQ(playlist.GetData().songs.size(), c.mSongs) << c.mText;
        // Name and instrument come from the constructor's arguments, not from "Other" and "x" in
        // the file, so a copied or renamed file can't pose as another playlist.
        EXPECT_EQ(playlist.GetData().name, "P");
        EXPECT_EQ(playlist.GetData().instrument, kInstrument);
        EXPECT_EQ(playlist.GetData().version, 2);
        EXPECT_EQ(playlist.GetData().idx, c.mIdx) << c.mText;
        std::filesystem::remove(FilePath("P"));
    }
}

TEST_F(PlaylistFileTest, PresetsWrittenAndReadBackThroughFileAndDatabase)
{
    MakeLive();
    PlaylistFile playlist("Live", kInstrument, mController.get());
    const auto& songs = playlist.GetData().songs;
    ASSERT_EQ(songs.size(), 2u);
    EXPECT_EQ(songs[1].idx, 1);
    ASSERT_EQ(songs[0].presets.size(), 2u);
    ASSERT_EQ(songs[1].presets.size(), 1u);
    // One folder per uuid lets a song hold several copies, even of the same name, without a clash
    // on disk.
    EXPECT_NE(songs[0].presets[0].uuid, songs[0].presets[1].uuid);
    const JsonData::PlaylistPreset& copy = songs[0].presets[0];
    // Entries store paths relative to the presets root, beginning with a slash. Below the
    // playlist's folder come the song, the uuid and the preset name, and mRoot is put in front to
    // reach the file.
    EXPECT_EQ(copy.path, "/Corvane DORER/Playlists/Live/One/" + copy.uuid + "/Lead");
    EXPECT_TRUE(std::filesystem::is_regular_file(mRoot + copy.path));
    EXPECT_EQ(songs[0].presets[1].idx, 1);

    // The copy is a hidden user preset keeping its factory origin.
    const PresetDataId& written = mController->mWritten.at(0).mId;
    EXPECT_FALSE(written.mFactory);
    EXPECT_EQ(written.mPackName, "User");
    EXPECT_TRUE(written.mOriginalFactory);
    EXPECT_EQ(written.mOriginalPackName, "Factory");
    EXPECT_EQ(written.mOriginalPresetName, "Lead");
    EXPECT_EQ(written.mPlaylistPreset, 1);

    EXPECT_EQ(mController->Value("SELECT count(*) FROM Playlist_Presets"), "3");
    // Two distinct keys for three rows show that the copies are tied to their own songs and not
    // all to one.
    EXPECT_EQ(mController->Value("SELECT count(DISTINCT song_key) FROM Playlist_Presets"), "2");
    EXPECT_EQ(mController->Value("SELECT uuid FROM Playlist_Presets WHERE idx = 0 AND song_key = (SELECT key_id "
                                 "FROM Playlist_Songs WHERE name = 'Two')"),
              songs[1].presets[0].uuid);
    EXPECT_TRUE(TagPlaylistQueries::PlaylistSongExists(mController->GetDatabase(), "Live",
                                                       playlist.GetInstrumentKeyText(), "Two"));
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the text. The JSON library sorts object keys, which is why idx comes before
    // instrument and name.
    const std::string text = ReadFile(FilePath("Live"));
    EXPECT_EQ(text.rfind(R"({"idx":0,"instrument":"Corvane DORER","name":"Live","songs":[{"idx":0,"name":"One",)"
                         R"("presets":[{"idx":0,"name":"Lead","path":")",
                         0),
              0u)
        << text;
}

TEST_F(PlaylistFileTest, CopiesBecomePresetsOfThePlaylistsInstrument)
{
    ConfiguredLog log(kLogConf);
    const std::string hostPlaylist = GetInstrumentName(PresetHostInstrumentIndex, true);
    const std::string converted =
        "[Playlist] Convert preset Duo from a (by mistake) Ondine preset to a Corvane DORER preset.";
    struct Case
    {
        const char* mWhat;
        bool mHostPreset;
        bool mFactory;
        bool mIntoHostPlaylist;
        std::int32_t mInstrumentIndex;
        std::int32_t mMode;
        // The value as the copy names it.
        const char* mValueName;
        bool mLogged;
    };
    // With a preset-host source and a playlist of this instrument, "_Slot1_Cutoff" must come out
    // as "Cutoff" and the conversion is logged. With a plain source and a preset-host playlist,
    // "Cutoff" must become "_Slot1_Cutoff" and no such line is logged. The third case needs no
    // change of instrument and keeps its value name.
    const Case cases[] = {
        {"factory preset-host preset", true, true, false, OwnInstrumentIndex, 0, "Cutoff", true},
        {"user preset-host preset", true, false, false, OwnInstrumentIndex, 0, "Cutoff", true},
        {"factory preset", false, true, false, OwnInstrumentIndex, 0, "Cutoff", false},
        {"user preset into a preset-host playlist", false, false, true, PresetHostInstrumentIndex, 1, "_Slot1_Cutoff",
         false},
        {"factory preset into a preset-host playlist", false, true, true, PresetHostInstrumentIndex, 1, "_Slot1_Cutoff",
         false},
    };
    int number = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        log.Clear();
        const std::string pack = c.mFactory ? "Factory" : "Mine";
        PresetDataId own;
        // The inner preset is called "Lead" so that the logged name "Duo" can only come from the
        // container. The plain presets are called "Duo" as well, so a conversion logged for them
        // by mistake would match the searched text too.
        own.mName = c.mHostPreset ? "Lead" : "Duo";
        own.mPackName = pack;
        own.mFactory = c.mFactory;
        own.mInstrumentIndex = OwnInstrumentIndex;
        PresetData preset;
        if (c.mHostPreset)
        {
            // This instrument's preset in part 1 of a two-part container.
            preset.mId = own;
            preset.mId.mName = "Duo";
            preset.mId.mInstrumentIndex = PresetHostInstrumentIndex;
            preset.mId.mMode = 1;
            preset.mId.mInstrumentPart1 = static_cast<std::uint32_t>(OwnInstrumentIndex);
            // One child per part, in order. The second is a default record, which leaves part 2
            // unused.
            preset.mChildren = {own, PresetDataId{}};
            preset.mFloatValues["_Slot1_Cutoff"] = 0.25f;
        }
        else
        {
            preset.mId = own;
            preset.mFloatValues["Cutoff"] = 0.25f;
        }
        const std::string source = MakePreset("/Corvane DORER/" + pack + "/Bank/" + std::to_string(number), pack);
        // Replaces what the controller would read from the file's text. The file made above is
        // still needed, since the controller refuses paths that don't exist.
        mController->mPresets[source] = preset;
        // A new playlist for each case, so its first song holds exactly one entry. The number is
        // raised here, after the source path has used it.
        PlaylistFile playlist("P" + std::to_string(number++), c.mIntoHostPlaylist ? hostPlaylist : kInstrument,
                              mController.get());
        playlist.AddPresetToEnd(source);

        ASSERT_EQ(playlist.GetData().songs.at(0).presets.size(), 1u);
        const PresetData& written = mController->mWritten.back();
        EXPECT_EQ(written.mId.mInstrumentIndex, c.mInstrumentIndex);
        EXPECT_EQ(written.mId.mMode, c.mMode);
        EXPECT_FALSE(written.mId.mFactory);
        EXPECT_EQ(written.mId.mPackName, "User");
        EXPECT_EQ(written.mId.mPlaylistPreset, 1);
        // Whether the copy came from a user preset.
        EXPECT_EQ(written.mId.mPlaylistPresetMappingInitialized, !c.mFactory);
        EXPECT_EQ(written.mFloatValues.count(c.mValueName), 1u);
        EXPECT_EQ(log.Text().find(converted) != std::string::npos, c.mLogged) << log.Text();
        if (c.mIntoHostPlaylist)
        {
            // A slot of the preset host, stamped with its version, its effects chosen for the part.
            ASSERT_EQ(written.mChildren.size(), 2u);
            EXPECT_EQ(written.mId.mInstrumentPart1, static_cast<std::uint32_t>(OwnInstrumentIndex));
            EXPECT_EQ(written.mChildren[0].mPackName, "User");
            // The copy gets the last version in both cases. The first version is filled in just
            // for the factory source; the user source has none, and its copy keeps it empty.
            EXPECT_EQ(written.mId.mZFVersionLast, "1.0.0.3538");
            EXPECT_EQ(written.mId.mZFVersionFirst, c.mFactory ? "1.0.0.3538" : "");
            EXPECT_EQ(written.mFloatValues.count("FX1_SELECTOR"), 1u);
            EXPECT_EQ(written.mFloatValues.count("FX2_SELECTOR"), 1u);
        }
        else
        {
            EXPECT_TRUE(written.mChildren.empty());
            EXPECT_TRUE(written.mId.mZFVersionLast.empty());
        }
    }
}

TEST_F(PlaylistFileTest, SaveDropsEntriesWhoseCopyIsGoneAndRenumbers)
{
    MakeLive();
    PlaylistFile playlist("Live", kInstrument, mController.get());
    const std::string gone = mRoot + playlist.GetData().songs[0].presets[0].path;
    // Deletes the copy without telling the playlist or the database, so the entry and its row are
    // left pointing at nothing.
    std::filesystem::remove(gone);
    ConfiguredLog log(kLogConf);
    ASSERT_TRUE(playlist.Save(true));
    ASSERT_EQ(playlist.GetData().songs[0].presets.size(), 1u);
    // Pad had idx 1 and moves up to 0 once Lead is dropped. The row count falls from three to two.
    EXPECT_EQ(playlist.GetData().songs[0].presets[0].idx, 0);
    EXPECT_EQ(mController->Value("SELECT count(*) FROM Playlist_Presets"), "2");
    // The stale preset row is deleted through the controller with the path of the missing file.
    EXPECT_EQ(mController->mDeleted, std::vector<std::string>{gone});
    EXPECT_NE(log.Text().find("[PlaylistFile::CheckPresets] Couldn't find preset key or file : "), std::string::npos);
}

TEST_F(PlaylistFileTest, HostileEntriesFromAFileAreDroppedAndTouchNothing)
{
    MakeLive();
    logtest::TempDir other;
    WriteFile(other / "aaaa-bbbb-cccc-dddd/victim", "v");
    const std::string victim = other / "aaaa-bbbb-cccc-dddd/victim";
    mController->AddRow("victim", victim);
    const std::string factory = mRoot + "/Corvane DORER/Factory/Bank/Lead";
    {
        PlaylistFile playlist("Live", kInstrument, mController.get());
        auto& presets = playlist.GetData().songs[0].presets;
        // A copy of the text, because the push_back calls below may move the entries in memory.
        const std::string good = presets[0].path;
        // A uuid that would end the statement, paths that leave the tree or
        // point at a preset that is not a copy of this playlist.
        presets.push_back({"x", "x'); DROP TABLE Preset_Id; --", good, 2});
        presets.push_back({"victim", "aaaa-bbbb-cccc-dddd",
                           "/Corvane DORER/Playlists/Live/One/../../../../" +
                               std::filesystem::relative(other.Path(), mRoot + "/..").string() +
                               "/aaaa-bbbb-cccc-dddd/victim",
                           3});
        presets.push_back({"Lead", "aaaa-bbbb-cccc-dddd", "/Corvane DORER/Factory/Bank/Lead", 4});
        // Saved without the check, so that the bad entries reach the file and come back as if
        // someone had edited it by hand.
        ASSERT_TRUE(playlist.Save(false));
    }
    PlaylistFile playlist("Live", kInstrument, mController.get());
    // Loading keeps all five, the two real copies and the three added ones. The checked save drops
    // the three, and the one copy in song Two brings the row count to 3.
    EXPECT_EQ(playlist.GetData().songs[0].presets.size(), 5u);
    ASSERT_TRUE(playlist.Save(true));
    EXPECT_EQ(playlist.GetData().songs[0].presets.size(), 2u);
    EXPECT_EQ(mController->Value("SELECT count(*) FROM Playlist_Presets"), "3");
    // Value gives an empty text when no row comes back, so a count of whatever size shows that the
    // Preset_Id table is still there.
    EXPECT_NE(mController->Value("SELECT count(*) FROM Preset_Id"), "");

    // Deleting the playlist removes only its own tree.
    PlaylistFile reread("Live", kInstrument, mController.get());
    // These additions are never saved, so the delete methods meet them directly and have to refuse
    // them without help from the check in Save. The song ".." would resolve to the Playlists
    // folder itself.
    reread.GetData().songs[0].presets.push_back({"Lead", "aaaa-bbbb-cccc-dddd", "/Corvane DORER/Factory/Bank/Lead", 2});
    reread.GetData().songs.push_back({"..", 2, {}});
    reread.DeleteSong("..");
    // Both uuids have the valid form and match no entry made by MakeLive, so what protects these
    // files is the test on their location.
    reread.DeletePresets({{factory, "aaaa-bbbb-cccc-dddd"}, {victim, "aaaa-bbbb-cccc-dddd"}});
    reread.DeleteFiles();
    EXPECT_TRUE(std::filesystem::exists(factory));
    EXPECT_TRUE(std::filesystem::exists(victim));
    EXPECT_TRUE(std::filesystem::exists(mRoot + "/Corvane DORER/Factory"));
    EXPECT_FALSE(std::filesystem::exists(Folder("Live")));
    EXPECT_TRUE(std::filesystem::exists(mRoot + "/Corvane DORER/Playlists"));
    EXPECT_EQ(mController->GetPresetKeyId(factory).empty(), false);
    // DeleteFiles clears the rows along with the folder: playlist, songs and presets all go to
    // zero.
    EXPECT_EQ(mController->Value("SELECT count(*) FROM Playlists_V2"), "0");
    EXPECT_EQ(mController->Value("SELECT count(*) FROM Playlist_Songs"), "0");
    EXPECT_EQ(mController->Value("SELECT count(*) FROM Playlist_Presets"), "0");
}

TEST_F(PlaylistFileTest, HostileNamesAreRefused)
{
    // Each text is tried as the playlist name and as the instrument, since both become folder
    // names in the path.
    for (const std::string name : {"..", ".", "a/b", "../../x", ""})
    {
        EXPECT_THROW(PlaylistFile(name, kInstrument, mController.get()), Veloran::CException) << name;
        EXPECT_THROW(PlaylistFile("P", name, mController.get()), Veloran::CException) << name;
    }
    PlaylistFile playlist("P", kInstrument, mController.get());
    EXPECT_THROW(playlist.AddSong("..", -1), Veloran::CException);
    EXPECT_THROW(playlist.AddSong("a/b", -1), Veloran::CException);
    // The name is checked before the song is appended, so a refused song leaves no trace in the
    // record. Rename behaves alike and keeps "P".
    EXPECT_TRUE(playlist.GetData().songs.empty());
    EXPECT_THROW(playlist.Rename("../Q"), Veloran::CException);
    EXPECT_EQ(playlist.GetData().name, "P");
    playlist.AddSong("S", -1);
    EXPECT_THROW(playlist.RenameSong("S", ".."), Veloran::CException);
    // A malformed new uuid is answered with false, not with an exception as for names.
    EXPECT_FALSE(playlist.UpdateUUID("S", "aaaa-bbbb-cccc-dddd", "../x"));
    // One row, for the valid "P"; the constructors that threw above left none behind.
    EXPECT_EQ(mController->Value("SELECT count(*) FROM Playlists_V2"), "1");
}

TEST_F(PlaylistFileTest, SongsAreAddedRenamedAndDeleted)
{
    MakeLive();
    PlaylistFile playlist("Live", kInstrument, mController.get());
    playlist.AddSong("Three", -1);
    EXPECT_EQ(playlist.GetData().songs.back().idx, 2);
    EXPECT_TRUE(std::filesystem::is_directory(Folder("Live") + "/Three"));

    // A song without a folder is renamed in the record and the database.
    playlist.GetData().songs.push_back({"Ghost", 3, {}});
    TagPlaylistQueries::AddPlaylistSong(mController->GetDatabase(), playlist.GetKey(), "Ghost", 3);
    playlist.RenameSong("Ghost", "Spirit");
    EXPECT_EQ(playlist.GetData().songs.back().name, "Spirit");
    EXPECT_FALSE(
        TagPlaylistQueries::GetPlaylistSongKeyId(mController->GetDatabase(), playlist.GetKey(), "Spirit").empty());

    playlist.RenameSong("One", "Uno");
    // Renaming the song moves its folder, so the entry path and the preset row must follow. The
    // uuid stays the same.
    const JsonData::PlaylistPreset& moved = playlist.GetData().songs[0].presets[0];
    EXPECT_EQ(moved.path, "/Corvane DORER/Playlists/Live/Uno/" + moved.uuid + "/Lead");
    EXPECT_TRUE(std::filesystem::exists(mRoot + moved.path));
    EXPECT_FALSE(mController->GetPresetKeyId(mRoot + moved.path).empty());
    EXPECT_FALSE(std::filesystem::exists(Folder("Live") + "/One"));

    // Deleting the second song renumbers the ones after it.
    const std::string twoCopy = mRoot + playlist.GetData().songs[1].presets[0].path;
    playlist.DeleteSong("Two");
    // Uno, Three and Spirit remain of the four songs. Three moves from idx 2 to 1, and just the
    // two copies in Uno are left to mirror.
    ASSERT_EQ(playlist.GetData().songs.size(), 3u);
    EXPECT_EQ(playlist.GetData().songs[1].name, "Three");
    EXPECT_EQ(playlist.GetData().songs[1].idx, 1);
    EXPECT_EQ(mController->mRemoved, std::vector<std::string>{twoCopy});
    EXPECT_FALSE(std::filesystem::exists(Folder("Live") + "/Two"));
    EXPECT_TRUE(TagPlaylistQueries::GetPlaylistSongKeyId(mController->GetDatabase(), playlist.GetKey(), "Two").empty());
    ASSERT_TRUE(playlist.Save(true));
    EXPECT_EQ(mController->Value("SELECT count(*) FROM Playlist_Presets"), "2");
}

TEST_F(PlaylistFileTest, PlaylistIsRenamedAndDuplicated)
{
    MakeLive();
    {
        PlaylistFile playlist("Live", kInstrument, mController.get());
        // The quotes in the name would end an SQL string if the name were pasted into a statement,
        // so this also covers the row updates.
        playlist.Rename("Show 'n' Tell");
        EXPECT_FALSE(std::filesystem::exists(Folder("Live")));
        // The old JSON file travels with the renamed folder and must be removed there, or the
        // folder would hold two playlist files after the save.
        EXPECT_FALSE(std::filesystem::exists(Folder("Show 'n' Tell") + "/Live.json"));
        const JsonData::PlaylistPreset& entry = playlist.GetData().songs[0].presets[1];
        EXPECT_EQ(entry.path, "/Corvane DORER/Playlists/Show 'n' Tell/One/" + entry.uuid + "/Pad");
        EXPECT_FALSE(mController->GetPresetKeyId(mRoot + entry.path).empty());
        ASSERT_TRUE(playlist.Save(false));
        EXPECT_EQ(Inside(playlist).GetPath(), FilePath("Show 'n' Tell"));
    }
    PlaylistFile renamed("Show 'n' Tell", kInstrument, mController.get());
    EXPECT_EQ(renamed.GetData().songs.size(), 2u);
    // Still one row, so the rename changed the existing playlist instead of adding a second one.
    EXPECT_EQ(mController->Value("SELECT count(*) FROM Playlists_V2"), "1");

    PlaylistFile copy = renamed.Duplicate("Copy");
    ASSERT_TRUE(copy.Save(true));
    ASSERT_EQ(copy.GetData().songs.size(), 2u);
    ASSERT_EQ(copy.GetData().songs[0].presets.size(), 2u);
    // The duplicate has its own files under new uuids, so deleting or editing one playlist leaves
    // the other's presets alone. Three copies in each give the six rows checked below.
    EXPECT_NE(copy.GetData().songs[0].presets[0].uuid, renamed.GetData().songs[0].presets[0].uuid);
    EXPECT_TRUE(std::filesystem::exists(mRoot + copy.GetData().songs[0].presets[0].path));
    EXPECT_EQ(copy.GetData().idx, 1);
    EXPECT_EQ(mController->Value("SELECT count(*) FROM Playlist_Presets"), "6");
    // Read from disk once more to show that duplicating didn't alter the source.
    PlaylistFile source("Show 'n' Tell", kInstrument, mController.get());
    EXPECT_EQ(source.GetData().songs[0].presets.size(), 2u);
}

TEST_F(PlaylistFileTest, PresetCopiesAreRenamedReidentifiedAndDeleted)
{
    MakeLive();
    PlaylistFile playlist("Live", kInstrument, mController.get());
    // Kept by value: it names the copy of Pad through the renames below, until UpdateUUID replaces
    // it.
    const std::string uuid = playlist.GetData().songs[0].presets[1].uuid;
    // False covers two different refusals: a well-formed uuid that no entry has, and a name that
    // would leave the uuid folder.
    EXPECT_FALSE(playlist.RenamePreset("0000-0000-0000-0000", "X"));
    EXPECT_FALSE(playlist.RenamePreset(uuid, "../X"));
    ASSERT_TRUE(playlist.RenamePreset(uuid, "Pad 'two'"));
    const std::string renamed = Folder("Live") + "/One/" + uuid + "/Pad 'two'";
    EXPECT_TRUE(std::filesystem::exists(renamed));
    EXPECT_FALSE(mController->GetPresetKeyId(renamed).empty());

    {
        ConfiguredLog log(kLogConf);
        EXPECT_FALSE(playlist.UpdateUUID("One", "0000-0000-0000-0000", "1111-1111-1111-1111"));
        EXPECT_NE(log.Text().find("[PlaylistFile::UpdateUUID] Preset not found : 0000-0000-0000-0000"),
                  std::string::npos);
    }
    ASSERT_TRUE(playlist.UpdateUUID("One", uuid, "1111-1111-1111-1111"));
    const std::string reidentified = Folder("Live") + "/One/1111-1111-1111-1111/Pad 'two'";
    EXPECT_TRUE(std::filesystem::exists(reidentified));
    // The uuid folder is renamed and not copied, so the old one is gone and entry path and preset
    // row point to the new one.
    EXPECT_FALSE(std::filesystem::exists(Folder("Live") + "/One/" + uuid));
    EXPECT_EQ(playlist.GetData().songs[0].presets[1].path,
              "/Corvane DORER/Playlists/Live/One/1111-1111-1111-1111/Pad 'two'");
    EXPECT_FALSE(mController->GetPresetKeyId(reidentified).empty());

    playlist.DeletePresets({{reidentified, "1111-1111-1111-1111"}});
    EXPECT_EQ(playlist.GetData().songs[0].presets.size(), 1u);
    // The uuid folder goes together with the preset file, so no empty folder stays in the song.
    // The preset row is removed at the same time.
    EXPECT_FALSE(std::filesystem::exists(Folder("Live") + "/One/1111-1111-1111-1111"));
    EXPECT_TRUE(mController->GetPresetKeyId(reidentified).empty());
    ASSERT_TRUE(playlist.Save(true));
    EXPECT_EQ(mController->Value("SELECT count(*) FROM Playlist_Presets"), "2");
}

TEST_F(PlaylistFileTest, RowsReorderAndMoveCopiesBetweenSongs)
{
    MakeLive();
    PlaylistFile playlist("Live", kInstrument, mController.get());
    // A copy of the songs, since SetFromRows rebuilds the list and the rows below need the paths
    // from before the move.
    const auto songs = playlist.GetData().songs;
    auto row = [&](const JsonData::PlaylistPreset& entry) {
        return PlaylistRow{false, {}, entry.name, mRoot + entry.path, entry.uuid};
    };
    // Song Two first, the second preset of One moved into Two, a stray row before any song.
    playlist.SetFromRows({row(songs[0].presets[0]), PlaylistRow{true, "Two", {}, {}, {}}, row(songs[1].presets[0]),
                          row(songs[0].presets[1]), PlaylistRow{true, "One", {}, {}, {}}, row(songs[0].presets[0])});
    const auto& now = playlist.GetData().songs;
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0].name, "Two");
    ASSERT_EQ(now[0].presets.size(), 2u);
    const JsonData::PlaylistPreset& moved = now[0].presets[1];
    EXPECT_EQ(moved.path, "/Corvane DORER/Playlists/Live/Two/" + moved.uuid + "/Pad");
    EXPECT_TRUE(std::filesystem::exists(mRoot + moved.path));
    // Moving to another song takes the whole uuid folder along and keeps the uuid, so nothing
    // stays behind in One.
    EXPECT_FALSE(std::filesystem::exists(Folder("Live") + "/One/" + moved.uuid));
    EXPECT_FALSE(mController->GetPresetKeyId(mRoot + moved.path).empty());
    EXPECT_EQ(now[1].presets[0].path, songs[0].presets[0].path); // unmoved
    ASSERT_TRUE(playlist.Save(true));
    EXPECT_EQ(mController->Value("SELECT count(*) FROM Playlist_Presets"), "3");
}

TEST_F(PlaylistFileTest, UnreadableOrUnwritablePresetsAreLeftOut)
{
    PlaylistFile playlist("P", kInstrument, mController.get());
    {
        ConfiguredLog log(kLogConf);
        playlist.AddPresetToEnd(mRoot + "/missing");
        EXPECT_NE(log.Text().find("Preset " + mRoot + "/missing could not be read"), std::string::npos);
    }
    // The empty playlist gets a song "New Song" before the preset is read, so the song remains
    // even though the preset was left out.
    ASSERT_EQ(playlist.GetData().songs.size(), 1u);
    EXPECT_EQ(playlist.GetData().songs[0].name, "New Song");
    EXPECT_EQ(playlist.GetData().songs[0].idx, 0);
    mController->mFailWrites = true;
    // This source can be read but its copy can't be written. The existing song is used again and
    // gets no entry, so the record doesn't point at a missing file.
    playlist.AddPresetToEnd(MakePreset("/Corvane DORER/User/Bank/A"));
    EXPECT_TRUE(playlist.GetData().songs[0].presets.empty());
}

TEST_F(PlaylistFileTest, RescannedCopiesAreAddedOnceAndOnlyFromTheirSongFolder)
{
    PlaylistFile playlist("P", kInstrument, mController.get());
    JsonData::Song& song = playlist.AddSong("S", -1);
    // Both files are made without a row, like copies found on disk that the database doesn't know
    // yet.
    const std::string copy = MakePreset("/Corvane DORER/Playlists/P/S/abcd-0123-abcd-0123/Lead", "User", false);
    const std::string elsewhere = MakePreset("/Corvane DORER/User/Bank/abcd-0123-abcd-0124/Lead", "User", false);
    // The first item is taken. The second repeats its uuid, the third has a valid uuid but lies
    // outside the song's folder, and the fourth has a malformed uuid although its path is good, so
    // one entry remains.
    playlist.AddPresetsToSong({{"abcd-0123-abcd-0123", copy},
                               {"abcd-0123-abcd-0123", copy},
                               {"abcd-0123-abcd-0124", elsewhere},
                               {"bad'uuid", copy}},
                              song);
    ASSERT_EQ(playlist.GetData().songs[0].presets.size(), 1u);
    EXPECT_EQ(playlist.GetData().songs[0].presets[0].path, "/Corvane DORER/Playlists/P/S/abcd-0123-abcd-0123/Lead");
}

TEST_F(PlaylistFileTest, TwoEntriesOfOneCopyDoNotFailTheMirror)
{
    MakeLive();
    {
        PlaylistFile playlist("Live", kInstrument, mController.get());
        JsonData::Song& two = playlist.GetData().songs[1];
        // The same uuid and path now appear twice in song Two. The unchecked save puts this into
        // the file, which gives the next load four entries for three copies.
        two.presets.push_back(two.presets[0]);
        two.presets.back().idx = 1;
        ASSERT_TRUE(playlist.Save(false));
    }
    PlaylistFile playlist("Live", kInstrument, mController.get());
    EXPECT_TRUE(playlist.Save(true));
    // Two rows for One and one for Two: the repeated entry adds no row, and it doesn't make the
    // save fail either.
    EXPECT_EQ(mController->Value("SELECT count(*) FROM Playlist_Presets"), "3");
}

TEST_F(PlaylistFileTest, FailedWriteIsReportedAndTheOldFileStays)
{
    MakeLive();
    const std::string before = ReadFile(FilePath("Live"));
    PlaylistFile playlist("Live", kInstrument, mController.get());
    // The byte c3 opens a two-byte UTF-8 character, but 28 can't continue it. The JSON library
    // refuses to write such text, and Save turns that into false.
    playlist.GetData().songs[0].name = "bad \xc3\x28 song";
    EXPECT_FALSE(playlist.Save(false));
    EXPECT_EQ(ReadFile(FilePath("Live")), before);
    // Without the table the mirror can't be written, so Save(true) fails on the database side. The
    // playlist is opened again first, because the one above still holds the unwritable name.
    mController->GetDatabase().execute("DROP TABLE Playlist_Presets", nullptr, nullptr);
    PlaylistFile again("Live", kInstrument, mController.get());
    EXPECT_FALSE(again.Save(true));
    // The file is unchanged here too, so a failed database update doesn't leave a new file beside
    // old rows.
    EXPECT_EQ(ReadFile(FilePath("Live")), before);
}
