/*
 * Exercises the model's calls for tags, playlists and playlist songs, reading the tables directly
 * where a getter would not show enough. Tags stand alone and are linked to presets, while a
 * playlist belongs to an instrument and its songs and preset entries belong to the playlist. Keys
 * travel as text, so a test usually adds a row, fetches its key by name and passes that key to the
 * next call. Names may hold arbitrary characters, but a key text has to be a whole number or the
 * call has no effect.
 */
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModelTags.h"
#include "juceveloranlib/src/PresetBrowser/tests/ModelTestFixture.h"

using namespace Veloran::JuceVeloranLib;
using Veloran::JuceVeloranLib::Testing::ModelTest;

namespace
{
class ModelTagsTest : public ModelTest
{
protected:
    // Stores the built-in tags with the name doubling as display name, which leaves them as
    // ordinary rows that DeleteUnknownTags has to recognise.
    void AddBuiltInTags()
    {
        for (const BuiltInTag& tag : BuiltInTags())
            mModel->AddTag(tag.mName, tag.mName, tag.mIdx, tag.mShowInMenu, tag.mColor);
    }
};

// Names that would change a statement built as text.
const char* const kHostileNames[] = {
    "It's", "a'b''c", "x'); DROP TABLE Tags_V2; --", "50% off_", "semi;colon", "\"double\"", "back\\slash",
};
} // namespace

TEST_F(ModelTagsTest, TagsAreListedInIndexOrderAndFilteredByMenuFlag)
{
    // Added in the order 2, 1, 0, so neither insertion order nor name order gives the expected C,
    // A, B. B is not shown in the menu and drops out of the second list.
    mModel->AddTag("B", "Bee", 2, false, "000002");
    mModel->AddTag("A", "Ay", 1, true, "000001");
    mModel->AddTag("C", "See", 0, true, "000000");
    const std::vector<TagEntry> all = mModel->GetTags(false);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].mName, "C");
    EXPECT_EQ(all[1].mDisplayName, "Ay");
    EXPECT_EQ(all[2].mColor, "000002");
    const std::vector<TagEntry> menu = mModel->GetTags(true);
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].mName, "C");
    EXPECT_EQ(menu[1].mName, "A");
}

TEST_F(ModelTagsTest, UnknownTagsAreDeletedLeavingTheSevenBuiltIn)
{
    AddBuiltInTags();
    mModel->AddTag("Mine", "Mine", 7, true, "123456");
    // The name begins with that of a built-in tag, so it must be compared whole: this row goes and
    // the real "Gray" stays.
    mModel->AddTag("Gray'); --", "G2", 8, true, "123456");
    mModel->DeleteUnknownTags();
    EXPECT_EQ(Count("SELECT count(*) FROM Tags_V2"), 7);
    EXPECT_TRUE(mModel->GetTagKeyId("Mine").empty());
    EXPECT_FALSE(mModel->GetTagKeyId("Gray").empty());
}

TEST_F(ModelTagsTest, HostileNamesAreStoredAsGivenAndFoundAgain)
{
    int idx = 0;
    for (const char* name : kHostileNames)
    {
        // The display name differs from the name, so the lookup below cannot succeed by returning
        // its own argument.
        const std::string display = std::string("shown ") + name;
        mModel->AddTag(name, display, idx, true, "FFFFFF");
        const std::string key = mModel->GetTagKeyId(name);
        ASSERT_FALSE(key.empty()) << name;
        EXPECT_EQ(mModel->GetTagNameFromDisplayName(display), name);
        mModel->AddPlaylist(name, "84", idx);
        const std::string playlist = mModel->GetPlaylistKeyId(name, "84");
        ASSERT_FALSE(playlist.empty()) << name;
        mModel->AddPlaylistSong(playlist, name, 0);
        EXPECT_FALSE(mModel->GetPlaylistSongKeyId(playlist, name).empty());
        EXPECT_TRUE(mModel->PlaylistSongExists(name, "84", name));
        ++idx;
    }
    EXPECT_EQ(Count("SELECT count(*) FROM Tags_V2"), idx);
    EXPECT_EQ(Single("SELECT name FROM Tags_V2 WHERE idx = 0"), "It's");
    EXPECT_EQ(Count("SELECT count(*) FROM Playlists_V2"), idx);
}

TEST_F(ModelTagsTest, EmptyNamesGiveEmptyKeys)
{
    // Even after an attempt to add a tag with empty texts, lookups by an empty name find nothing.
    mModel->AddTag("", "", 0, true, "");
    EXPECT_TRUE(mModel->GetTagKeyId("").empty());
    EXPECT_TRUE(mModel->GetTagNameFromDisplayName("").empty());
    EXPECT_TRUE(mModel->GetPlaylistKeyId("", "84").empty());
}

TEST_F(ModelTagsTest, KeyTextsThatAreNoNumbersNeverReachTheStatement)
{
    mModel->AddTag("Red", "Red", 0, true, "E41D1D");
    mModel->AddPlaylist("P", "84", 0);
    const std::string playlist = mModel->GetPlaylistKeyId("P", "84");
    mModel->AddPlaylistSong(playlist, "S", 0);
    // The list covers a number followed by more text, an empty text, a fraction, a word and a
    // number too large for 64 bits. Each has to be refused as a whole; reading "1 OR 1=1" as 1
    // could hit a real row.
    for (const char* bad : {"1 OR 1=1", "0; DELETE FROM Tags_V2", "", "1.5", "x", "99999999999999999999"})
    {
        mModel->UpdateTag(bad, "Z", "Z", 9, false, "000000");
        mModel->SetTagShowInMenu(bad, false);
        mModel->DeletePlaylist(bad);
        mModel->ClearPlaylistPresets(bad);
        mModel->RenamePlaylistSong(bad, "S", "T");
        mModel->AddPlaylist("Q", bad, 0);
        EXPECT_TRUE(mModel->GetPlaylistNames(bad).empty()) << bad;
        EXPECT_FALSE(mModel->PlaylistSongExists("P", bad, "S")) << bad;
    }
    // "Red1" is the name followed by the menu flag, so neither UpdateTag nor SetTagShowInMenu has
    // changed the tag. The single playlist shows that "Q" was not added and "P" not deleted.
    EXPECT_EQ(Single("SELECT name || show_in_menu FROM Tags_V2"), "Red1");
    EXPECT_EQ(Count("SELECT count(*) FROM Playlists_V2"), 1);
    EXPECT_TRUE(mModel->PlaylistSongExists("P", "84", "S"));
}

TEST_F(ModelTagsTest, TagsAreUpdatedAndLinkedToPresets)
{
    mModel->AddTag("Red", "Red", 0, false, "E41D1D");
    // A second tag with the same name or display name fails.
    mModel->AddTag("Red", "Other", 1, false, "E41D1D");
    mModel->AddTag("Other", "Red", 1, false, "E41D1D");
    EXPECT_EQ(Count("SELECT count(*) FROM Tags_V2"), 1);
    const std::string key = mModel->GetTagKeyId("Red");
    mModel->UpdateTag(key, "Red", "Rouge", 3, true, "E41D1E");
    // The text reads as display name "Rouge", index 3, menu flag 1 and colour "E41D1E".
    EXPECT_EQ(Single("SELECT display_name || idx || show_in_menu || color FROM Tags_V2"), "Rouge31E41D1E");
    mModel->SetTagShowInMenu(key, false);
    EXPECT_TRUE(mModel->GetTags(true).empty());

    const std::uint32_t preset = AddSimplePreset("Lead", "/root/Lead's");
    mModel->mDatabase.execute("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES (?, ?, '1')",
                              {static_cast<long long>(preset), std::stoll(key)}, nullptr, nullptr);
    // The result holds the tag's name "Red", not its display name, which is "Rouge" by now. The
    // preset is found by its path, quote included.
    EXPECT_EQ(mModel->GetPresetTagNames("/root/Lead's"), std::vector<std::string>{"Red"});
    EXPECT_TRUE(mModel->GetPresetTagNames("/root/Other").empty());
}

TEST_F(ModelTagsTest, PlaylistsKeepTheirFirstIndexAndAreTouchedByName)
{
    mModel->AddPlaylist("P", "84", 3);
    // A small known value replaces the real time, so that any later write to last_change can be
    // seen.
    mModel->mDatabase.execute("UPDATE Playlists_V2 SET last_change = '5'", nullptr, nullptr);
    mModel->AddPlaylist("P", "84", 7);
    EXPECT_EQ(Count("SELECT count(*) FROM Playlists_V2"), 1);
    // Adding an existing playlist changes nothing: the index stays 3, not 7, and the time stays 5.
    EXPECT_EQ(Single("SELECT idx || '/' || last_change FROM Playlists_V2"), "3/5");
    mModel->AddPlaylist("P", "12", 0);
    mModel->AddPlaylist("A", "84", 1);
    EXPECT_EQ(mModel->GetPlaylistNames("84"), (std::vector<std::string>{"A", "P"}));
    mModel->mDatabase.execute("UPDATE Playlists_V2 SET last_change = '5'", nullptr, nullptr);
    mModel->TouchPlaylist("P");
    // TouchPlaylist goes by name alone and so reaches "P" of both instruments. The column holds
    // text, hence the cast before comparing; the limit only has to lie far above the marker 5.
    EXPECT_EQ(Count("SELECT count(*) FROM Playlists_V2 WHERE name = 'P' AND CAST(last_change AS INTEGER) > 1000000"),
              2);
    EXPECT_EQ(Single("SELECT last_change FROM Playlists_V2 WHERE name = 'A'"), "5");
    EXPECT_NE(mModel->GetPlaylistKeyId("P", "84"), mModel->GetPlaylistKeyId("P", "12"));
}

TEST_F(ModelTagsTest, PlaylistDeletionRemovesSongsAndEntries)
{
    mModel->AddPlaylist("P", "84", 0);
    mModel->AddPlaylist("Q", "84", 1);
    const std::string p = mModel->GetPlaylistKeyId("P", "84");
    const std::string q = mModel->GetPlaylistKeyId("Q", "84");
    mModel->AddPlaylistSong(p, "S", 0);
    mModel->AddPlaylistSong(q, "S", 0);
    // Both entries carry the same song_key but different playlist keys. One of them surviving the
    // deletion of P shows that entries are matched by playlist.
    for (const std::string& key : {p, q})
        mModel->mDatabase.execute("INSERT INTO Playlist_Presets (preset_key, playlist_key, song_key, idx, uuid) "
                                  "VALUES (?, ?, 1, 0, 'u')",
                                  {std::stoll(key) + 100, std::stoll(key)}, nullptr, nullptr);
    mModel->DeletePlaylist("12345"); // no such playlist: nothing changes
    EXPECT_EQ(Count("SELECT count(*) FROM Playlists_V2") + Count("SELECT count(*) FROM Playlist_Songs") +
                  Count("SELECT count(*) FROM Playlist_Presets"),
              6);
    mModel->DeletePlaylist(p);
    EXPECT_EQ(Count("SELECT count(*) FROM Playlists_V2"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM Playlist_Songs"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM Playlist_Presets"), 1);
    // Clearing removes the preset entries only; the playlist's song stays, unlike with
    // DeletePlaylist.
    mModel->ClearPlaylistPresets(q);
    EXPECT_EQ(Count("SELECT count(*) FROM Playlist_Presets"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM Playlist_Songs"), 1);
}

TEST_F(ModelTagsTest, SongsAreScopedToTheirPlaylist)
{
    mModel->AddPlaylist("P", "84", 0);
    mModel->AddPlaylist("P", "12", 0);
    mModel->AddPlaylist("Q", "84", 1);
    const std::string p84 = mModel->GetPlaylistKeyId("P", "84");
    const std::string p12 = mModel->GetPlaylistKeyId("P", "12");
    const std::string q84 = mModel->GetPlaylistKeyId("Q", "84");
    mModel->AddPlaylistSong(p12, "Song", 0);
    // The song exists, but in the playlist of the same name under another instrument, so name and
    // instrument have to be matched together.
    EXPECT_FALSE(mModel->PlaylistSongExists("P", "84", "Song"));
    EXPECT_TRUE(mModel->PlaylistSongExists("P", "12", "Song"));

    mModel->AddPlaylistSong(p84, "Song", 0);
    mModel->AddPlaylistSong(p84, "Song", 5); // exists: unchanged
    mModel->AddPlaylistSong(q84, "Song", 0);
    EXPECT_EQ(Count("SELECT count(*) FROM Playlist_Songs"), 3);
    mModel->SetPlaylistSongIndex(p84, "Song", 2);
    // Count returns the single number a query yields, here the index itself. Only the song in P
    // for 84 moves to 2; the song of the same name in Q stays at 0.
    EXPECT_EQ(Count("SELECT idx FROM Playlist_Songs WHERE playlist_key = " + p84), 2);
    EXPECT_EQ(Count("SELECT idx FROM Playlist_Songs WHERE playlist_key = " + q84), 0);

    // The rename is limited to the given playlist key, so the two other songs called "Song" keep
    // their name.
    mModel->RenamePlaylistSong(p84, "Song", "Renamed 'one'");
    EXPECT_TRUE(mModel->PlaylistSongExists("P", "84", "Renamed 'one'"));
    EXPECT_TRUE(mModel->PlaylistSongExists("Q", "84", "Song"));
    EXPECT_TRUE(mModel->PlaylistSongExists("P", "12", "Song"));
    EXPECT_TRUE(mModel->GetPlaylistSongKeyId(p84, "").empty());
}
