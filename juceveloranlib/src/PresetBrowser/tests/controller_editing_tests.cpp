// Editing presets through the controller: renames, bank moves and field
// edits change the preset file and its row together; refused and failed
// edits leave both as they were. Also the rows of saved presets, the
// characteristic links, the variation filter and the last-open time.
#include "juceveloranlib/src/Preset/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/tests/EditingTestFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace Veloran::JuceVeloranLib::Testing
{
namespace
{
using Edit = PresetBrowserController::PresetEditRecord;

// Adds the pack lookup that bank edits need. In the tests below the third argument of
// updatePreset() decides whether the edit's comment is applied, and the fourth whether the row's
// characteristics are written into the file.
class ControllerEditingTest : public EditingTest
{
protected:
    // Adds the pack if it does not exist yet and returns its key as text, the form in which an
    // edit record carries keys. It makes the row only; the folder is left to the edit.
    std::string PackKey(const std::string& name, bool factory)
    {
        return std::to_string(Model().GetOrAddPack(name, factory));
    }
};

TEST_F(ControllerEditingTest, RenameMovesTheFileAndTheRowKeepsItsKey)
{
    const std::string oldPath = UserPath("My Bank", "Alpha");
    // The key is read by path before the edit, because the old path leads to no row afterwards.
    // The same key must then be found under the new path, which shows that the row was updated and
    // not replaced.
    const std::string key = Key(oldPath);
    ASSERT_FALSE(key.empty());
    Edit edit;
    edit.mName = "Alpha Renamed";
    ASSERT_TRUE(mController->updatePreset(edit, key, false, false));

    const std::string newPath = UserPath("My Bank", "Alpha Renamed");
    EXPECT_FALSE(Exists(oldPath));
    ASSERT_TRUE(Exists(newPath));
    EXPECT_EQ(ReadId(newPath).mName, "Alpha Renamed");
    EXPECT_EQ(RowName(key), "Alpha Renamed");
    EXPECT_EQ(RowPath(key), newPath);
    EXPECT_EQ(Key(newPath), key);
    // The edit's comment is empty and the third argument is false, so the stored comment has to
    // survive.
    EXPECT_EQ(RowComment(key), "comment of Alpha");
}

// An empty name or bank in the record means "keep the current one", so the file stays at its path
// and only its content and row change.
TEST_F(ControllerEditingTest, EmptyNameAndBankRewriteInPlace)
{
    const std::string path = UserPath("My Bank", "Beta");
    const std::string key = Key(path);
    Edit edit;
    // Quotes, a percent sign and SQL text have to come back unchanged from both the row and the
    // file.
    edit.mComment = "new comment; it's 100% 'quoted'";
    edit.mDesignerName = "O'Brien; DROP TABLE Preset_Id; --";
    ASSERT_TRUE(mController->updatePreset(edit, key, true, false));

    EXPECT_EQ(RowPath(key), path);
    EXPECT_EQ(RowName(key), "Beta");
    EXPECT_EQ(RowComment(key), edit.mComment);
    EXPECT_EQ(RowDesigner(key), edit.mDesignerName);
    const PresetDataId id = ReadId(path);
    EXPECT_EQ(id.mComment, edit.mComment);
    EXPECT_EQ(id.mSoundDesigner, edit.mDesignerName);
    // The table is still there with more than three rows, so the designer's text was stored and
    // not run.
    EXPECT_GT(Count("SELECT COUNT(*) FROM Preset_Id"), 3);
}

// Here the target path is the preset's own file, which exists. That must not count as a clash,
// unlike a rename to the name of another preset in the bank, which is refused.
TEST_F(ControllerEditingTest, RenameToTheCurrentNameMovesNothing)
{
    const std::string path = UserPath("My Bank", "Alpha");
    const std::string key = Key(path);
    Edit edit;
    edit.mName = "Alpha";
    ASSERT_TRUE(mController->updatePreset(edit, key, false, false));
    EXPECT_TRUE(Exists(path));
    EXPECT_EQ(RowPath(key), path);
    EXPECT_EQ(RowName(key), "Alpha");
}

TEST_F(ControllerEditingTest, BankChangeCreatesTheFolderMovesTheFileAndUpdatesTheRow)
{
    const std::string oldPath = UserPath("My Bank", "Alpha");
    const std::string key = Key(oldPath);
    Edit edit;
    // The bank goes in twice, as a name and as the key of its pack row. The two have to belong
    // together: the checks below look for the new bank in the path, in the file's identity and in
    // the row's pack.
    edit.mBank = "New Bank";
    edit.mPackKey = PackKey("New Bank", false);
    ASSERT_TRUE(mController->updatePreset(edit, key, false, false));

    const std::string newPath = UserPath("New Bank", "Alpha");
    EXPECT_FALSE(Exists(oldPath));
    ASSERT_TRUE(Exists(newPath));
    EXPECT_EQ(ReadId(newPath).mPackName, "New Bank");
    EXPECT_EQ(RowPath(key), newPath);
    EXPECT_EQ(RowPack(key), "New Bank");
    // The other preset of the bank stays.
    EXPECT_TRUE(Exists(UserPath("My Bank", "Beta")));
}

// Name and bank lead to a single target, from My Bank/Beta to Other Bank/Beta Two. Other Bank
// already holds Gamma, so this is also a move into a folder that exists.
TEST_F(ControllerEditingTest, RenameAndBankChangeTogether)
{
    const std::string key = Key(UserPath("My Bank", "Beta"));
    Edit edit;
    edit.mName = "Beta Two";
    edit.mBank = "Other Bank";
    edit.mPackKey = PackKey("Other Bank", false);
    ASSERT_TRUE(mController->updatePreset(edit, key, false, false));
    const std::string newPath = UserPath("Other Bank", "Beta Two");
    ASSERT_TRUE(Exists(newPath));
    EXPECT_FALSE(Exists(UserPath("My Bank", "Beta")));
    EXPECT_EQ(RowPath(key), newPath);
    EXPECT_EQ(RowName(key), "Beta Two");
    EXPECT_EQ(RowPack(key), "Other Bank");
    EXPECT_EQ(ReadId(newPath).mName, "Beta Two");
}

TEST_F(ControllerEditingTest, SoundDesignModeWritesAMovedUserPresetUnderFactory)
{
    // The mode is set before the edit, and the pack key is asked for with the factory flag to
    // match. The moved file must then lie under the factory path and carry the factory flag in its
    // own identity.
    mManager.mSoundDesign = true;
    const std::string key = Key(UserPath("My Bank", "Alpha"));
    Edit edit;
    edit.mBank = "Designed";
    edit.mPackKey = PackKey("Designed", true);
    ASSERT_TRUE(mController->updatePreset(edit, key, false, false));
    const std::string newPath = FactoryPath("Designed", "Alpha");
    ASSERT_TRUE(Exists(newPath));
    EXPECT_TRUE(ReadId(newPath).mFactory);
    EXPECT_EQ(RowPath(key), newPath);
    EXPECT_FALSE(Exists(UserPath("My Bank", "Alpha")));
}

TEST_F(ControllerEditingTest, SeveralPresetsEditedOneAfterTheOtherAgreeWithTheirRows)
{
    const std::vector<std::string> names{"Alpha", "Beta"};
    // Only the designer and the favourite flag are set. Name and bank stay empty, so the paths do
    // not move and the second loop can find the rows by the same path.
    for (const std::string& name : names)
    {
        Edit edit;
        edit.mDesignerName = "Team";
        edit.mFavorite = "1";
        ASSERT_TRUE(mController->updatePreset(edit, Key(UserPath("My Bank", name)), false, false)) << name;
    }
    for (const std::string& name : names)
    {
        const std::string path = UserPath("My Bank", name);
        const std::string key = Key(path);
        EXPECT_EQ(RowDesigner(key), "Team") << name;
        EXPECT_EQ(ReadId(path).mSoundDesigner, "Team") << name;
        EXPECT_EQ(RowFavorite(key), "1") << name;
        // The comment was not applied.
        EXPECT_EQ(RowComment(key), "comment of " + name);
    }
    // Gamma was not edited, so its designer shows that each update was limited to its own row.
    EXPECT_EQ(RowDesigner(Key(UserPath("Other Bank", "Gamma"))), "Cid");
}

TEST_F(ControllerEditingTest, CharacteristicsOfTheRowAreWrittenIntoTheFile)
{
    const std::string path = UserPath("My Bank", "Alpha");
    const std::string key = Key(path);
    const CharacteristicsMap wanted{{"Styles", {"Dark"}}};
    // The order matters: the names are added, then their keys are loaded, then the links are made
    // from those keys. The file is still untouched at this point.
    Model().AddCharacteristicsOfPreset(wanted);
    auto keys = Model().LoadCharacteristics();
    ASSERT_TRUE(mController->LinkPresetToCharacteristics(wanted, key, keys, true));
    // The record is empty, so the fourth argument is the only reason for the file to change. The
    // comparison is exact: characteristics of the file that are not linked to the row must be
    // gone.
    ASSERT_TRUE(mController->updatePreset(Edit{}, key, false, true));
    EXPECT_EQ(ReadId(path).mCharacteristics, wanted);
}

// Each case is refused before anything changes.
struct RefusedEdit
{
    const char* label;
    Edit edit;
};

TEST_F(ControllerEditingTest, RefusedEditsLeaveFilesAndRowsAsTheyWere)
{
    const std::string path = UserPath("My Bank", "Alpha");
    const std::string key = Key(path);
    // A valid pack key, so a bank case can be refused only because of its bank name.
    const std::string packKey = PackKey("Elsewhere", false);
    const auto withName = [](const std::string& name) {
        Edit edit;
        edit.mName = name;
        return edit;
    };
    const auto withBank = [&packKey](const std::string& bank) {
        Edit edit;
        edit.mBank = bank;
        edit.mPackKey = packKey;
        return edit;
    };
    Edit badKey;
    badKey.mTypeKey = "1; DROP TABLE Preset_Id";
    // The control character literal is split because \x takes every hex digit that follows:
    // "\x01b" would be one character, not two. The NUL strings are given their length of 3, as
    // they would otherwise end after the first letter.
    const std::vector<RefusedEdit> cases{
        {"existing target", withName("Beta")},
        {"parent folder", withName("../Escaped")},
        {"dot dot", withName("..")},
        {"slash", withName("a/b")},
        {"backslash", withName("a\\b")},
        {"control character", withName("a\x01"
                                       "b")},
        {"NUL", withName(std::string("a\0b", 3))},
        {"bank parent", withBank("..")},
        {"bank path", withBank("../../outside")},
        {"bank slash", withBank("x/y")},
        {"bank control", withBank("x\ny")},
        {"bank NUL", withBank(std::string("x\0y", 3))},
        {"hostile key", badKey},
    };
    // One snapshot serves all cases. A case that changed something would therefore also fail the
    // comparisons of the cases after it; the first label reported is the one to look at.
    const std::vector<std::string> filesBefore = PresetFiles();
    const std::string bytesBefore = Bytes(path);
    for (const RefusedEdit& refused : cases)
    {
        // The third argument is true, so an edit that went through would write its empty comment
        // into the file and show in the byte comparison.
        EXPECT_FALSE(mController->updatePreset(refused.edit, key, true, false)) << refused.label;
        EXPECT_EQ(PresetFiles(), filesBefore) << refused.label;
        EXPECT_EQ(Bytes(path), bytesBefore) << refused.label;
        EXPECT_EQ(RowPath(key), path) << refused.label;
        EXPECT_EQ(RowName(key), "Alpha") << refused.label;
        EXPECT_EQ(RowPack(key), "My Bank") << refused.label;
    }
    EXPECT_FALSE(Exists(mRoot + "/Escaped"));
    // Two ways to name no preset: a key that is not a number, and a well-formed number without a
    // row.
    EXPECT_FALSE(mController->updatePreset(Edit{}, "1 OR 1=1", false, false));
    EXPECT_FALSE(mController->updatePreset(Edit{}, "999999", false, false));
}

TEST_F(ControllerEditingTest, HostileButValidNamesAreStoredAsGiven)
{
    const std::string key = Key(UserPath("My Bank", "Alpha"));
    // No character here is a path separator or a control character, so the edit must be accepted.
    // The % and _ are wildcards in a LIKE pattern and would show if names were matched that way.
    const std::string name = "Rock'n'Roll; DROP TABLE Packs; --%_";
    Edit edit;
    edit.mName = name;
    edit.mBank = "Bank 'quoted' %;";
    edit.mPackKey = PackKey(edit.mBank, false);
    ASSERT_TRUE(mController->updatePreset(edit, key, false, false));
    const std::string path = UserPath(edit.mBank, name);
    ASSERT_TRUE(Exists(path));
    EXPECT_EQ(RowPath(key), path);
    EXPECT_EQ(RowName(key), name);
    EXPECT_EQ(RowPack(key), edit.mBank);
}

// Ignores the stage it is given, so a write fails at the first stage that asks the hook.
bool FailEveryWrite(PresetWriteStage)
{
    return true;
}

TEST_F(ControllerEditingTest, AFailedWriteChangesNothing)
{
    const std::string path = UserPath("My Bank", "Alpha");
    const std::string key = Key(path);
    const std::vector<std::string> filesBefore = PresetFiles();
    const std::string bytesBefore = Bytes(path);
    // The hook is set through a static call and stays until it is cleared. The checks up to the
    // reset are EXPECT and not ASSERT, because an ASSERT would leave the function early and let
    // the hook fail the writes of later tests.
    Veloran::TestAccess<Veloran::JuceVeloranLib::PresetWriteFaults>::SetHook(&FailEveryWrite);
    // Two edits for the two ways of writing: this one needs a new folder and a new file, the next
    // one rewrites the existing file.
    Edit move;
    move.mBank = "Never Made";
    move.mPackKey = PackKey("Never Made", false);
    EXPECT_FALSE(mController->updatePreset(move, key, false, false));
    Edit inPlace;
    inPlace.mComment = "lost";
    EXPECT_FALSE(mController->updatePreset(inPlace, key, true, false));
    Veloran::TestAccess<Veloran::JuceVeloranLib::PresetWriteFaults>::SetHook(nullptr);

    // The list of files is unchanged, so no partly written file may remain, and the folder for the
    // new bank must not be left behind either.
    EXPECT_EQ(PresetFiles(), filesBefore);
    EXPECT_EQ(Bytes(path), bytesBefore);
    EXPECT_FALSE(Exists(mRoot + "/" + kOwnFolder + "/User/Never Made"));
    EXPECT_EQ(RowPath(key), path);
    EXPECT_EQ(RowComment(key), "comment of Alpha");
}

TEST_F(ControllerEditingTest, ARowThatCannotBeWrittenPutsTheFilesBack)
{
    const std::string path = UserPath("My Bank", "Alpha");
    const std::string key = Key(path);
    const std::vector<std::string> filesBefore = PresetFiles();
    const std::string bytesBefore = Bytes(path);
    // Broken only after the snapshots are taken. The files can still be written, so the edit fails
    // late, at the row, and has to undo file work that had succeeded.
    BreakTable("Preset_Id", "UPDATE");

    // The first edit has to move the file back and remove the new folder; the second has to
    // restore the content of a file rewritten in place.
    Edit move;
    move.mName = "Moved";
    move.mBank = "Fresh Bank";
    move.mPackKey = PackKey("Fresh Bank", false);
    EXPECT_FALSE(mController->updatePreset(move, key, false, false));
    Edit inPlace;
    inPlace.mComment = "not kept";
    EXPECT_FALSE(mController->updatePreset(inPlace, key, true, false));

    EXPECT_EQ(PresetFiles(), filesBefore);
    EXPECT_EQ(ReadId(path).mComment, "comment of Alpha");
    EXPECT_FALSE(Exists(mRoot + "/" + kOwnFolder + "/User/Fresh Bank"));
    EXPECT_EQ(RowPath(key), path);
    EXPECT_EQ(RowName(key), "Alpha");
    // Compared byte by byte, so restoring just the comment or the name would not be enough.
    EXPECT_EQ(Bytes(path), bytesBefore);
}

TEST_F(ControllerEditingTest, TheCurrentPresetFollowsItsRename)
{
    AttachBrowser();
    const std::string path = UserPath("My Bank", "Alpha");
    // Makes Alpha the current preset by hand, with 3 as its place in the list. After the rename
    // the path and the identity follow, and the index becomes -1 because the old place no longer
    // holds.
    Model().mCurrentPresetPath = path;
    Model().mCurrentIndex = 3;
    Edit edit;
    edit.mName = "Alpha Current";
    ASSERT_TRUE(mController->updatePreset(edit, Key(path), false, false));
    EXPECT_EQ(Model().mCurrentPresetPath, UserPath("My Bank", "Alpha Current"));
    EXPECT_EQ(Model().mCurrentPresetId.mName, "Alpha Current");
    EXPECT_EQ(Model().mCurrentIndex, -1);
    // back() needs a non-empty list. The host's last call has to be the notice with the new
    // identity.
    ASSERT_FALSE(mHost.mCalls.empty());
    EXPECT_EQ(mHost.mCalls.back(), "identity:Alpha Current:84");
}

TEST_F(ControllerEditingTest, AddPresetToDataBaseAddsThenKeepsTheKey)
{
    // This writes the file only; the row comes from AddPresetToDataBase(). The characteristics are
    // set on the identity after reading, so the single link counted below comes from the identity
    // that is passed in.
    const std::string path = WriteUserPreset("Saved", "Fresh", "Dee");
    PresetDataId id = ReadId(path);
    id.mCharacteristics = {{"Styles", {"Warm"}}};
    const std::int32_t key = mController->AddPresetToDataBase(id, path, std::uint64_t{0}, true);
    ASSERT_GT(key, 0);
    EXPECT_EQ(Key(path), std::to_string(key));
    EXPECT_EQ(RowPack(std::to_string(key)), "Saved");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Characteristics WHERE preset_key = ?", {key}), 1);

    // The path now has a row, so the second call updates it and returns the same key. The new
    // comment exists only in the identity and not in the file.
    id.mComment = "saved again";
    EXPECT_EQ(mController->AddPresetToDataBase(id, path, std::uint64_t{1700000000}, true), key);
    EXPECT_EQ(RowComment(std::to_string(key)), "saved again");
}

TEST_F(ControllerEditingTest, AddPresetToDataBaseKeepsTheRowHiddenUnlessItsFlagIsZero)
{
    const std::string path = UserPath("My Bank", "Alpha");
    const std::string key = Key(path);
    ASSERT_FALSE(key.empty());
    const PresetDataId id = ReadId(path);
    struct Case
    {
        const char* stored; // SQL literal of the stored flag
        const char* after;
    };
    // A stored zero, as a number or as text, stays "0"; everything else ends as "1". So 2 becomes
    // 1, and the empty text becomes 1 as well.
    for (const Case& c : std::vector<Case>{{"0", "0"}, {"1", "1"}, {"2", "1"}, {"''", "1"}, {"'0'", "0"}})
    {
        // The flag is set anew for each case because the call under test writes it. The literal is
        // joined into the statement so that numbers and quoted text both reach the column as
        // written.
        Db().execute(std::string("UPDATE Preset_Id SET hide_in_browser = ") + c.stored + " WHERE key_id = ?", {key},
                     nullptr, nullptr);
        EXPECT_EQ(std::to_string(mController->AddPresetToDataBase(id, path, std::uint64_t{0}, true)), key) << c.stored;
        EXPECT_EQ(Single("SELECT hide_in_browser FROM Preset_Id WHERE key_id = ?", {key}), c.after) << c.stored;
    }
}

TEST_F(ControllerEditingTest, AMissingCharacteristicStopsTheLinking)
{
    const std::string key = Key(UserPath("My Bank", "Alpha"));
    // One link per name, several names of a type in one statement.
    const CharacteristicsMap known{{"Genres", {"Pop"}}, {"Styles", {"Dark", "Bright"}}};
    Model().AddCharacteristicsOfPreset(known);
    auto keys = Model().LoadCharacteristics();
    ASSERT_TRUE(mController->LinkPresetToCharacteristics(known, key, keys, true));
    // Counts afresh on each call, so the same expression shows the state after every step: one
    // genre and two styles give 3.
    const auto links = [&] { return Count("SELECT COUNT(*) FROM Preset_Characteristics WHERE preset_key = ?", {key}); };
    ASSERT_EQ(links(), 3);
    // The inner query sorts the names so that the joined text can be compared with a fixed string.
    EXPECT_EQ(Single("SELECT group_concat(c.name, ',') FROM (SELECT c.name FROM Preset_Characteristics pc INNER JOIN "
                     "Characteristics c ON c.key_id = pc.characteristic_key WHERE pc.preset_key = ? ORDER BY c.name) c",
                     {key}),
              "Bright,Dark,Pop");
    // This name was never added, so keys has no entry for it. The old links are deleted before the
    // failure, which is why the last argument matters: with true they come back, with false the
    // caller has to undo the deletion in a transaction of its own.
    const CharacteristicsMap unknown{{"Styles", {"Nowhere"}}};
    // Its own transaction rolls back: the links stay.
    EXPECT_FALSE(mController->LinkPresetToCharacteristics(unknown, key, keys, true));
    EXPECT_EQ(links(), 3);
    // Without one, the deletion stays.
    EXPECT_FALSE(mController->LinkPresetToCharacteristics(unknown, key, keys, false));
    EXPECT_EQ(links(), 0);
    // The names are known this time, so the refusal is due to the preset key, which is not a
    // number.
    EXPECT_FALSE(mController->LinkPresetToCharacteristics(known, "1) OR (1", keys, false));
}

TEST_F(ControllerEditingTest, TimeLastOpenIsWrittenForKnownPathsOnly)
{
    const std::string path = UserPath("My Bank", "Alpha");
    const std::string key = Key(path);
    // The editing operation and the loader's notice write the same column.
    const std::pair<const char*, std::function<void(const std::string&)>> writers[] = {
        {"editing", [this](const std::string& p) { mController->UpdateTimeLastOpen(p); }},
        {"loader", [this](const std::string& p) { mController->SetPresetLastOpenTime(p); }},
    };
    for (const auto& [label, write] : writers)
    {
        SCOPED_TRACE(label);
        // Set back for each writer; otherwise the second one would pass on the time written by the
        // first.
        Db().execute("UPDATE Preset_Id SET time_last_open = '0'", {}, nullptr, nullptr);
        // An unknown path with SQL text in it must match no row, and above all not every row.
        write(mRoot + "/nowhere' OR '1'='1");
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id WHERE time_last_open > 0"), 0);
        // The path as the database keeps it, whatever form the caller gives.
        write(mRoot + "/./" + kOwnFolder + "/User/My Bank/../My Bank/Alpha");
        // Count() returns the number the query yields, here the stored time itself. The dotted
        // path given above comes down to User/My Bank/Alpha, and the next check shows that only
        // this row was touched.
        EXPECT_GT(Count("SELECT time_last_open FROM Preset_Id WHERE key_id = ?", {key}), 1600000000);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id WHERE time_last_open > 0"), 1);
    }
}

TEST_F(ControllerEditingTest, VariationFilterFollowsTheVariationName)
{
    // Starts with the filter on, so that an empty name has to switch it off. The unknown name then
    // starts with it off and must not switch it on.
    mController->mVariationFilterOn = true;
    mController->mVariationName.clear();
    mController->CheckVariationsOnDB();
    EXPECT_FALSE(mController->mVariationFilterOn);

    mController->mVariationName = "no such variation'";
    mController->CheckVariationsOnDB();
    EXPECT_FALSE(mController->mVariationFilterOn);

    // Takes an existing name from the table rather than a fixed one, and skips the rest if there
    // is none.
    const std::string name = Single("SELECT name FROM Variations WHERE instrument_id = ? ORDER BY key_id", {84});
    if (name.empty())
        GTEST_SKIP() << "the product has no named variation";
    mController->mVariationName = name;
    mController->CheckVariationsOnDB();
    EXPECT_TRUE(mController->mVariationFilterOn);
    // The key has to be set along with the flag, and must be that of the named variation of this
    // instrument.
    EXPECT_EQ(std::to_string(mController->mVariationKeyId),
              Single("SELECT key_id FROM Variations WHERE instrument_id = ? AND name = ?", {84, name}));
}
} // namespace
} // namespace Veloran::JuceVeloranLib::Testing

namespace Veloran::JuceVeloranLib::Testing
{
namespace
{
TEST_F(ControllerEditingTest, ABankChangeOfAPlaylistCopyRewritesItInPlace)
{
    // The copy lies in a playlist folder although its identity names a user bank. For such a
    // preset the bank is only a field, so changing it must not move the file.
    PresetData preset = presettest::MakeDemoInstrumentPreset("Copy");
    preset.mId.mPackName = "My Bank";
    preset.mId.mPlaylistPreset = 1;
    const std::string path = mRoot + "/" + kOwnFolder + "/Playlists/Live/0a1b-2c3d-4e5f-6a7b/Copy";
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    PresetDataId id = ReadId(path);
    // If the flag were lost in writing or reading, the rest would test an ordinary preset.
    ASSERT_NE(id.mPlaylistPreset, 0);
    const std::int32_t key = mController->AddPresetToDataBase(id, path, std::uint64_t{0}, true);
    ASSERT_GT(key, 0);
    const std::string keyText = std::to_string(key);

    Edit edit;
    edit.mBank = "Other Bank";
    edit.mPackKey = PackKey("Other Bank", false);
    ASSERT_TRUE(mController->updatePreset(edit, keyText, false, false));
    EXPECT_EQ(RowPath(keyText), path);
    EXPECT_EQ(RowPack(keyText), "Other Bank");
    // The row of a playlist copy is hidden in the browser, and the edit must leave it so.
    EXPECT_EQ(Single("SELECT hide_in_browser FROM Preset_Id WHERE key_id = ?", {key}), "1");
    EXPECT_EQ(ReadId(path).mPackName, "Other Bank");
    // No second file may appear in the folder of the new bank.
    EXPECT_FALSE(Exists(UserPath("Other Bank", "Copy")));
}
} // namespace
} // namespace Veloran::JuceVeloranLib::Testing

namespace Veloran::JuceVeloranLib::Testing
{
namespace
{
TEST_F(ControllerEditingTest, RepairFillsRowsThatLostTheirTypes)
{
    const std::string key = Key(UserPath("My Bank", "Alpha"));
    // The original keys are read before they are wiped. If the type were 0 from the start, the
    // comparison after the repair would prove nothing, hence the check below.
    const std::string type = Single("SELECT type_v2 FROM Preset_Id WHERE key_id = ?", {key});
    const std::string subtype = Single("SELECT subtype_v2 FROM Preset_Id WHERE key_id = ?", {key});
    ASSERT_NE(type, "0");
    // execute() returns 0 on success; checking it makes sure that the row really lost its types
    // before the repair runs.
    ASSERT_EQ(
        Db().execute("UPDATE Preset_Id SET type_v2 = 0, subtype_v2 = 0 WHERE key_id = ?", {key}, nullptr, nullptr), 0);
    Veloran::Inside(*mController).RepairLegacyPresetRows();
    EXPECT_EQ(Single("SELECT type_v2 FROM Preset_Id WHERE key_id = ?", {key}), type);
    EXPECT_EQ(Single("SELECT subtype_v2 FROM Preset_Id WHERE key_id = ?", {key}), subtype);
    EXPECT_EQ(RowPath(key), UserPath("My Bank", "Alpha"));
}

TEST_F(ControllerEditingTest, RepairMarksFactoryPresetsOfARenamedInstrumentByItsFactoryPacks)
{
    // A row of the sibling product (row 22) stored under its former folder name.
    const std::string key = Key(UserPath("My Bank", "Alpha"));
    ASSERT_FALSE(key.empty());
    struct Case
    {
        const char* pack;
        const char* folder;
        const char* marked;
    };
    // The mark needs both the folder name and one of the listed pack names. The first three cases
    // have both. "Lumora 4" shows that a similar pack name is not enough, "My Bank" is a foreign
    // pack, and the last case has a right pack in another folder.
    const Case cases[] = {
        {"Lumora 3.5", "Lumora Studio", "1"},      {"Lumora 4.0", "Lumora Studio", "1"},
        {"Vintage Factory", "Lumora Studio", "1"}, {"Lumora 4", "Lumora Studio", "0"},
        {"My Bank", "Lumora Studio", "0"},         {"Lumora 3.5", "Lumora", "0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pack + std::string(" in ") + c.folder);
        // One row plays every case in turn, so the mark is set back to 0 first; a 1 from the case
        // before would otherwise remain. Every pack is asked for as a factory pack, so the name
        // makes the difference. The path is only written into the row; the file stays where it
        // was.
        ASSERT_EQ(Db().execute("UPDATE Preset_Id SET instrument_key = 22, instrument_renamed = 0, pack = ?, "
                               "file_path = ? WHERE key_id = ?",
                               {Model().GetOrAddPack(c.pack, true),
                                "/data/preset/" + std::string(c.folder) + "/Factory/" + c.pack + "/Alpha", key},
                               nullptr, nullptr),
                  0);
        Veloran::Inside(*mController).RepairLegacyPresetRows();
        EXPECT_EQ(Single("SELECT instrument_renamed FROM Preset_Id WHERE key_id = ?", {key}), c.marked);
    }
}
} // namespace
} // namespace Veloran::JuceVeloranLib::Testing

namespace Veloran::JuceVeloranLib::Testing
{
namespace
{
// A controller whose population is pending: edits then open no transaction.
class PendingPopulationController : public PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;
    // Deriving from the controller gives access to the flag, which is then set directly, without a
    // population having to run.
    void SetPopulationPending(bool pending) { mPopulationPending.store(pending); }
};

TEST_F(ControllerEditingTest, EditsWhilePopulationIsPendingRunInTheCallersTransaction)
{
    // A second controller on the fixture's database file. The flag is set after Init() and before
    // the first edit.
    PendingPopulationController pending(mRoot + "/db.db3", &mManager, {kOwnFolder});
    pending.Init(false);
    pending.SetPopulationPending(true);
    const std::string path = UserPath("My Bank", "Alpha");
    const std::string key = Key(path);
    Database& database = pending.GetModel().mDatabase;
    {
        // SQLite does not allow a transaction to begin inside another on the same connection. An
        // edit that opened its own here would fail, so both calls have to work inside this one.
        ScopedTransaction outer(database);
        ASSERT_TRUE(outer.IsActive());
        Edit edit;
        edit.mComment = "inside the population's transaction";
        EXPECT_TRUE(pending.updatePreset(edit, key, true, false));
        EXPECT_TRUE(pending.DeletePreset(Key(UserPath("Other Bank", "Gamma")), UserPath("Other Bank", "Gamma")));
        // Neither edit commits by itself, so their changes last only through this call. The checks
        // follow after the block, when the transaction object is gone.
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_EQ(RowComment(key), "inside the population's transaction");
    // Key() gives an empty string for a path without a row; the file has to be gone as well.
    EXPECT_EQ(Key(UserPath("Other Bank", "Gamma")), "");
    EXPECT_FALSE(Exists(UserPath("Other Bank", "Gamma")));
}
} // namespace
} // namespace Veloran::JuceVeloranLib::Testing
