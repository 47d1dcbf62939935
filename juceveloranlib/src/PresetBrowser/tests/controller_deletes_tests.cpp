// Deleting presets and banks, renaming user banks and the liked flag over a
// populated presets folder: files and rows change together, refusals and
// failures leave both as they were, liked flags survive a new population.
#include "juceveloranlib/src/PresetBrowser/tests/EditingTestFixture.h"
#include "juceveloranlib/src/PresetBrowser/tests/PresetLogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::Testing
{
namespace
{
// Adds row counts and a log check to the editing fixture, so tests can compare the database, the
// folder and the error log after the same operation.
class ControllerDeletesTest : public EditingTest
{
protected:
    // Sums the key's rows over three tables. Zero therefore means that none of them still refers
    // to the preset, which a look at Preset_Id alone would not show.
    std::int32_t RowsOfKey(const std::string& key)
    {
        return Count("SELECT COUNT(*) FROM Preset_Id WHERE key_id = ?", {key}) +
               Count("SELECT COUNT(*) FROM Preset_Characteristics WHERE preset_key = ?", {key}) +
               Count("SELECT COUNT(*) FROM Preset_Metadata WHERE preset_key = ?", {key});
    }
    std::int32_t PresetRows() { return Count("SELECT COUNT(*) FROM Preset_Id"); }
    std::string UserBankFolder(const std::string& bank) const { return mRoot + "/" + kOwnFolder + "/User/" + bank; }

    // Exactly one failed removal of keyId was logged, and it starts with the
    // deleting source's position and the operation's qualified name.
    static ::testing::AssertionResult OneLocatedRemovalFailure(const PresetLines& lines, const std::string& keyId)
    {
        const std::vector<std::string> failures = lines.Messages("error", "Failed to remove preset ");
        // Exactly one is required: no message means a silent failure, and two would mean that the
        // same failure was reported twice.
        if (failures.size() != 1)
            return ::testing::AssertionFailure() << failures.size() << " removal failures logged";
        const std::string& message = failures.front();
        const std::string file = "PresetBrowserControllerDeletes.cpp:";
        const std::string rest = " [ Veloran::JuceVeloranLib::PresetBrowserController::DeletePreset ] "
                                 "Failed to remove preset " +
                                 keyId + " with error : ";
        // Skips the digits after the file name. In a message starting
        // "PresetBrowserControllerDeletes.cpp:120 [", the search begins at 35 and stops at 38. A
        // result equal to the start means there was no number, npos that nothing follows it.
        const std::size_t lineEnd = message.find_first_not_of("0123456789", file.size());
        // The order of the conditions matters: compare throws when its position lies past the end,
        // so npos has to be ruled out before it runs. The text after "with error : " is not
        // compared and may vary with the cause.
        if (message.rfind(file, 0) != 0 || lineEnd == file.size() || lineEnd == std::string::npos ||
            message.compare(lineEnd, rest.size(), rest) != 0)
            return ::testing::AssertionFailure() << message;
        return ::testing::AssertionSuccess();
    }
};

TEST_F(ControllerDeletesTest, DeletePresetRemovesFileAndRowsOnly)
{
    const std::string path = UserPath("My Bank", "Alpha");
    const std::string key = Key(path);
    // More than one row means the key also has entries outside Preset_Id, so the zero checked
    // afterwards really covers the dependent tables.
    ASSERT_GT(RowsOfKey(key), 1);
    const std::int32_t before = PresetRows();
    ASSERT_TRUE(mController->DeletePreset(key, path));
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(RowsOfKey(key), 0);
    // Exactly one row fewer shows that no other preset was deleted along with it.
    EXPECT_EQ(PresetRows(), before - 1);
    EXPECT_TRUE(Exists(UserPath("My Bank", "Beta")));
    EXPECT_FALSE(Key(UserPath("My Bank", "Beta")).empty());
    // Nothing is left beside the removed file.
    EXPECT_EQ(std::distance(fs::directory_iterator(UserBankFolder("My Bank")), fs::directory_iterator()), 1);
}

// Each case must return false, log one failure and leave files and rows untouched. The paths that
// are not preset files are passed with an empty key, so it is the path that has to be refused
// there.
TEST_F(ControllerDeletesTest, RefusedDeletesChangeNothing)
{
    const std::string alpha = UserPath("My Bank", "Alpha");
    const std::string beta = UserPath("My Bank", "Beta");
    const std::string key = Key(alpha);
    // This file lies beside the presets root, not in it, and serves as the target that a delete
    // must not reach.
    const std::string outside = fs::canonical(mDir.Path()).generic_string() + "/outside";
    {
        // The temporary stream is destroyed at the end of the statement, so the text is on disk
        // before the first case runs.
        std::ofstream(outside) << "not a preset";
    }
    struct Case
    {
        const char* label;
        std::string key;
        std::string path;
    };
    // The first two cases name a real preset file but with a key that is not its own, so key and
    // path have to belong together. The last one pairs a valid path with SQL text as the key,
    // which must not act as a condition.
    const std::vector<Case> cases{
        {"another preset's file", key, beta},    {"a key without a row on another preset's file", "999999", beta},
        {"outside the root", "", outside},       {"escaping the root", "", mRoot + "/../outside"},
        {"the database", "", mRoot + "/db.db3"}, {"a folder", "", UserBankFolder("Other Bank")},
        {"hostile key", "1 OR 1=1", alpha},
    };
    const std::vector<std::string> filesBefore = PresetFiles();
    const std::int32_t rowsBefore = PresetRows();
    for (const Case& refused : cases)
    {
        // A new collector per case keeps the expected number of failures at one instead of adding
        // up over the loop.
        PresetLines lines;
        EXPECT_FALSE(mController->DeletePreset(refused.key, refused.path)) << refused.label;
        EXPECT_TRUE(OneLocatedRemovalFailure(lines, refused.key)) << refused.label;
        EXPECT_EQ(PresetFiles(), filesBefore) << refused.label;
        EXPECT_EQ(PresetRows(), rowsBefore) << refused.label;
    }
    // These two get their own check because they are a file outside the root and a folder, which
    // the list of preset files is not meant to vouch for.
    EXPECT_TRUE(Exists(outside));
    EXPECT_TRUE(Exists(UserBankFolder("Other Bank")));
}

// A false return does not mean that nothing changed. The rows of a file that has already gone are
// still cleared, so the browser does not keep listing it.
TEST_F(ControllerDeletesTest, DeletingAGoneFileDeletesItsRowsAndReportsFailure)
{
    const std::string path = UserPath("My Bank", "Alpha");
    const std::string key = Key(path);
    fs::remove(path);
    PresetLines lines;
    EXPECT_FALSE(mController->DeletePreset(key, path));
    EXPECT_EQ(RowsOfKey(key), 0);
    EXPECT_TRUE(OneLocatedRemovalFailure(lines, key));
}

// The counterpart of the missing file: when the database refuses, the preset must stay complete on
// disk and in the tables.
TEST_F(ControllerDeletesTest, RowsThatCannotBeDeletedKeepTheFile)
{
    const std::string path = UserPath("My Bank", "Alpha");
    const std::string key = Key(path);
    const std::string bytes = Bytes(path);
    const std::int32_t rows = RowsOfKey(key);
    // Makes deletes on Preset_Id fail while the rest of the database goes on working.
    BreakTable("Preset_Id", "DELETE");
    EXPECT_FALSE(mController->DeletePreset(key, path));
    EXPECT_EQ(Bytes(path), bytes);
    // The count spans three tables, so an unchanged sum also shows that no dependent rows were
    // lost on the way to the failure.
    EXPECT_EQ(RowsOfKey(key), rows);
    // Two entries are Alpha and Beta: the file is in its place and nothing extra was left in the
    // folder by the attempt.
    EXPECT_EQ(std::distance(fs::directory_iterator(UserBankFolder("My Bank")), fs::directory_iterator()), 2);
}

// Works from the path alone and, despite the method's name, deletes the file as well as the rows.
TEST_F(ControllerDeletesTest, RemovePresetFromDataBaseByPath)
{
    const std::string path = UserPath("Other Bank", "Gamma");
    const std::string key = Key(path);
    ASSERT_TRUE(mController->RemovePresetFromDataBase(path));
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(RowsOfKey(key), 0);

    // A file without a row is still removed.
    const std::string unknown = WriteUserPreset("Other Bank", "Unlisted", "Eve");
    // This differs from DeletePreset, which refuses a key without a row: here a missing row is no
    // reason to fail.
    EXPECT_TRUE(mController->RemovePresetFromDataBase(unknown));
    EXPECT_FALSE(Exists(unknown));
}

// A bank consists of more than its presets. Its folder, its JSON file in the root, its folder
// under Shared and its row in Packs all have to go together.
TEST_F(ControllerDeletesTest, DeleteBankRemovesItsPresetsFolderAndPack)
{
    {
        std::ofstream(mRoot + "/My Bank.json") << "{}";
    }
    // The folders must exist before the image is written, since opening a stream does not create
    // them.
    fs::create_directories(mRoot + "/Shared/My Bank/images");
    {
        std::ofstream(mRoot + "/Shared/My Bank/images/cover.png") << "png";
    }
    // Read before the deletion, so that the same key afterwards proves that the other bank's row
    // was left alone and not written anew.
    const std::string gammaKey = Key(UserPath("Other Bank", "Gamma"));
    ASSERT_TRUE(mController->DeleteBank("My Bank"));
    EXPECT_FALSE(Exists(UserBankFolder("My Bank")));
    EXPECT_FALSE(Exists(mRoot + "/My Bank.json"));
    EXPECT_FALSE(Exists(mRoot + "/Shared/My Bank"));
    EXPECT_EQ(
        Count("SELECT COUNT(*) FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack WHERE p.name = ?", {"My Bank"}), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Packs WHERE name = ?", {"My Bank"}), 0);
    EXPECT_TRUE(Exists(UserPath("Other Bank", "Gamma")));
    EXPECT_EQ(Key(UserPath("Other Bank", "Gamma")), gammaKey);
    EXPECT_TRUE(Exists(FactoryPath("Stage", "Growl Bass")));
}

// Deleting a bank can stop halfway: the known presets go, an unknown file stays and keeps the
// folder alive, and the call returns false.
TEST_F(ControllerDeletesTest, DeleteBankKeepsFilesNoRowKnows)
{
    const std::string stray = UserBankFolder("My Bank") + "/stray.txt";
    {
        std::ofstream(stray) << "mine";
    }
    EXPECT_FALSE(mController->DeleteBank("My Bank")) << "the folder could not go: the caller says so";
    EXPECT_TRUE(Exists(stray));
    EXPECT_FALSE(Exists(UserPath("My Bank", "Alpha")));
    // The bank has no presets left at this point but must stay in the list, or the user could not
    // choose it for a second attempt.
    const std::vector<std::string> banks = mController->GetPackNames(1);
    EXPECT_NE(std::find(banks.begin(), banks.end(), "My Bank"), banks.end()) << "the bank that stays is still listed";
    // Once the user's own file has gone, deleting the bank again succeeds.
    std::filesystem::remove(stray);
    // The second call finds no presets and still has to remove the empty folder and the bank's
    // entry.
    EXPECT_TRUE(mController->DeleteBank("My Bank"));
    const std::vector<std::string> after = mController->GetPackNames(1);
    EXPECT_EQ(std::find(after.begin(), after.end(), "My Bank"), after.end());
}

TEST_F(ControllerDeletesTest, BanksThatAreNotDeleted)
{
    const std::vector<std::string> filesBefore = PresetFiles();
    const std::int32_t rowsBefore = PresetRows();
    // The names stand for different reasons to refuse: a factory name, an unknown bank, two paths
    // that climb out of the bank folder and a quote that would change a query built by joining
    // strings.
    for (const std::string& bank : {std::string("Factory"), std::string("No Such Bank"), std::string(".."),
                                    std::string("My Bank/../Other Bank"), std::string("' OR '1'='1")})
    {
        EXPECT_FALSE(mController->DeleteBank(bank)) << bank;
        EXPECT_EQ(PresetFiles(), filesBefore) << bank;
        EXPECT_EQ(PresetRows(), rowsBefore) << bank;
    }
}

TEST_F(ControllerDeletesTest, RenameBankMovesTheFolderAndUpdatesTheRows)
{
    const std::string alphaKey = Key(UserPath("My Bank", "Alpha"));
    const std::string betaKey = Key(UserPath("My Bank", "Beta"));
    // The quote, percent sign and semicolon are legal in the folder name but have meaning in SQL,
    // so the name must reach the database as plain data.
    const std::string newName = "Renamed 'Bank' %;";
    ASSERT_TRUE(mController->RenameBank("My Bank", newName));
    EXPECT_FALSE(Exists(UserBankFolder("My Bank")));
    EXPECT_TRUE(Exists(UserPath(newName, "Alpha")));
    EXPECT_TRUE(Exists(UserPath(newName, "Beta")));
    // The row is looked up by its old key, so the rename has to update the path in place rather
    // than delete and insert.
    EXPECT_EQ(RowPath(alphaKey), UserPath(newName, "Alpha"));
    EXPECT_EQ(RowPath(betaKey), UserPath(newName, "Beta"));
    EXPECT_EQ(RowPack(alphaKey), newName);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Packs WHERE name = ?", {"My Bank"}), 0);
    // The other bank keeps its pack, which shows that the update was limited to the renamed one.
    EXPECT_EQ(RowPack(Key(UserPath("Other Bank", "Gamma"))), "Other Bank");

    // A new population finds the same rows under the same keys.
    Populate();
    // Had the rename left old paths in the rows, the new population would not recognise the moved
    // files and would give them new keys.
    EXPECT_EQ(Key(UserPath(newName, "Alpha")), alphaKey);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id WHERE file_path LIKE ?", {"%/My Bank/%"}), 0);
}

TEST_F(ControllerDeletesTest, AFactoryPackOfTheSameNameTakesTheNewNameToo)
{
    // Adds a second Packs row that shares the name but has factory set to 1; execute returns 0 on
    // success. After the rename both rows must carry the new name, one for each factory value.
    ASSERT_EQ(
        Db().execute("INSERT INTO Packs (name, factory) VALUES (?, 1)", {std::string("My Bank")}, nullptr, nullptr), 0);
    ASSERT_TRUE(mController->RenameBank("My Bank", "Moved Bank"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Packs WHERE name = ? AND factory = 1", {"Moved Bank"}), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Packs WHERE name = ? AND factory = 0", {"Moved Bank"}), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Packs WHERE name = ?", {"My Bank"}), 0);
}

TEST_F(ControllerDeletesTest, RowsHiddenFromTheBankQueryFollowTheRenamedFolder)
{
    const std::string betaKey = Key(UserPath("My Bank", "Beta"));
    // Beta is hidden from the browser but its file moves with the folder all the same, so its path
    // has to be updated even though the bank query leaves it out.
    ASSERT_EQ(Db().execute("UPDATE Preset_Id SET hide_in_browser = 1 WHERE key_id = ?", {betaKey}, nullptr, nullptr),
              0);
    ASSERT_TRUE(mController->RenameBank("My Bank", "Moved Bank"));
    EXPECT_EQ(RowPath(betaKey), UserPath("Moved Bank", "Beta"));
    EXPECT_TRUE(Exists(UserPath("Moved Bank", "Beta")));
}

TEST_F(ControllerDeletesTest, RefusedBankRenamesChangeNothing)
{
    // This target has a folder but no presets and no rows, so looking in the database alone would
    // not reveal that the name is taken.
    fs::create_directories(UserBankFolder("On Disk Only"));
    struct Case
    {
        std::string from;
        std::string to;
    };
    // The first three cases and the last have a source that may not be renamed; the others have a
    // bad target: taken, empty, with either kind of slash, or with a control character. The length
    // 3 is needed for the embedded zero, as the string would otherwise end after "x".
    const std::vector<Case> cases{
        {"Factory", "Anything"},
        {"Ondine Factory", "Anything"},
        {"No Such Bank", "Anything"},
        {"My Bank", "Other Bank"},
        {"My Bank", ".."},
        {"My Bank", "a/b"},
        {"My Bank", "a\\b"},
        {"My Bank", ""},
        {"My Bank", "x\x01y"},
        {"My Bank", std::string("x\0y", 3)},
        {"My Bank", "../../escape"},
        {"My Bank", "On Disk Only"},
        {"Stage", "Renamed Factory"},
    };
    const std::vector<std::string> filesBefore = PresetFiles();
    const std::string alphaKey = Key(UserPath("My Bank", "Alpha"));
    for (const Case& refused : cases)
    {
        EXPECT_FALSE(mController->RenameBank(refused.from, refused.to)) << refused.from << " -> " << refused.to;
        EXPECT_EQ(PresetFiles(), filesBefore) << refused.to;
        EXPECT_EQ(RowPath(alphaKey), UserPath("My Bank", "Alpha")) << refused.to;
        EXPECT_EQ(RowPack(alphaKey), "My Bank") << refused.to;
    }
    // Still empty, so the bank was not moved into the existing folder either.
    EXPECT_TRUE(fs::is_empty(UserBankFolder("On Disk Only")));
}

// The folder move and the row updates must succeed together. When the Packs update fails, the
// files have to return to the old folder and the paths already tied to it must stay valid.
TEST_F(ControllerDeletesTest, ABankRenameWhoseRowsCannotBeWrittenMovesTheFolderBack)
{
    const std::string alphaKey = Key(UserPath("My Bank", "Alpha"));
    const std::vector<std::string> filesBefore = PresetFiles();
    BreakTable("Packs", "UPDATE");
    EXPECT_FALSE(mController->RenameBank("My Bank", "Never"));
    EXPECT_EQ(PresetFiles(), filesBefore);
    EXPECT_FALSE(Exists(UserBankFolder("Never")));
    EXPECT_EQ(RowPath(alphaKey), UserPath("My Bank", "Alpha"));
    EXPECT_EQ(RowPack(alphaKey), "My Bank");
}

TEST_F(ControllerDeletesTest, LikingAUserPresetWritesFileAndRowAndSurvivesPopulation)
{
    const std::string path = UserPath("My Bank", "Beta");
    const std::string key = Key(path);
    // The -1 says that there is no result row to update; this test looks at the file, the database
    // and the report.
    mController->SetFavorite(key, true, false, -1, true);
    EXPECT_EQ(RowFavorite(key), "1");
    EXPECT_TRUE(ReadId(path).mFavorite);
    // Checked with ASSERT because back() on an empty vector is undefined.
    ASSERT_FALSE(mManager.mStats.empty());
    // The preset's identity as a JSON object, not as its text.
    EXPECT_EQ(mManager.mStats.back(), "Preset|Liked|" + ReadId(path).ToJson().dump() + "|1");
    ASSERT_FALSE(mHost.mCalls.empty());
    EXPECT_EQ(mHost.mCalls.back(), "say:Beta : Liked");

    Populate();
    // The same key after populating means that the row was kept, not replaced, and the liked flag
    // with it.
    EXPECT_EQ(Key(path), key);
    EXPECT_EQ(RowFavorite(key), "1");

    // Unliking takes the same path with false and must clear both the row and the file.
    mController->SetFavorite(key, false, false, -1, true);
    EXPECT_EQ(RowFavorite(key), "0");
    EXPECT_FALSE(ReadId(path).mFavorite);
}

// For a factory preset the flag goes into a separate info file, since the preset file has to stay
// byte for byte the same.
TEST_F(ControllerDeletesTest, LikingAFactoryPresetKeepsItsFileAndWritesItsInfoFile)
{
    const std::string path = FactoryPath("Stage", "Growl Bass");
    const std::string key = Key(path);
    ASSERT_FALSE(key.empty());
    const std::string bytes = Bytes(path);
    mController->SetFavorite(key, true, false, -1, true);
    EXPECT_EQ(Bytes(path), bytes);
    EXPECT_EQ(RowFavorite(key), "1");
    const std::string info = GetPresetInfoFilePath(path);
    ASSERT_FALSE(info.empty());
    EXPECT_TRUE(Exists(info));
    PresetDataId read;
    // The read is given the preset's own path, yet returns the flag from the info file:
    // ReadPresetId brings the two together.
    ASSERT_TRUE(PresetData::ReadPresetId(path, read, 0));
    EXPECT_TRUE(read.mFavorite);

    Populate();
    EXPECT_EQ(Key(path), key);
    EXPECT_EQ(RowFavorite(key), "1");
}

TEST_F(ControllerDeletesTest, LikingTellsTheViewsAndTheResultRow)
{
    AttachBrowser();
    FakeToolbar toolbar;
    mController->SetToolbarBrowser(&toolbar);
    // The result list has to be filled first, because SetFavorite is given the position of a row
    // in it.
    mController->UpdatePresetList(true, false);
    const std::string path = UserPath("My Bank", "Alpha");
    const std::string key = Key(path);
    // -1 means not found. The assertion after the loop stops the test before the value is cast to
    // an unsigned index.
    std::int32_t index = -1;
    for (std::size_t i = 0; i < Model().mResults.size(); ++i)
        if (Model().mResults[i].filePath == path)
            index = static_cast<std::int32_t>(i);
    ASSERT_GE(index, 0);
    // Drops the calls made while attaching and listing, so the exact comparison below covers
    // SetFavorite alone.
    mHost.mCalls.clear();
    mController->SetFavorite(key, true, true, index, true);
    EXPECT_TRUE(Model().mResults[static_cast<std::size_t>(index)].mId.mFavorite);
    const PresetDataId id = ReadId(path);
    // The row shows the subtype, or the type when there is no subtype, and the expected text
    // follows the same choice.
    const std::string label = id.mSubtype.empty() ? id.mType : id.mSubtype;
    const std::vector<std::string> expected{"row:Alpha:" + label + ":1", "favorite:1", "like:1", "hardware",
                                            "say:Alpha : Liked"};
    // The whole list is compared, so both the order of the notifications and the absence of extra
    // ones are fixed.
    EXPECT_EQ(mHost.mCalls, expected);
}

TEST_F(ControllerDeletesTest, EmptyKeyOrUnreadableFileLikesNothingOnDisk)
{
    const std::vector<std::string> filesBefore = PresetFiles();
    // Without a key there is no preset to change, so no statistics entry is made even though a row
    // index is given.
    mController->SetFavorite("", true, true, 0, true);
    EXPECT_TRUE(mManager.mStats.empty());
    const std::string path = UserPath("My Bank", "Alpha");
    const std::string key = Key(path);
    fs::remove(path);
    mController->SetFavorite(key, true, false, -1, true);
    // The row flag is set before the file is read.
    EXPECT_EQ(RowFavorite(key), "1");
    // The report comes after the file has been read, so a missing file leaves the row flagged but
    // sends nothing.
    EXPECT_TRUE(mManager.mStats.empty());
}

// The return value is the new liked state, not success: the last call returns false because it
// removed the flag. Without a current preset the result is false too.
TEST_F(ControllerDeletesTest, ToggleFavoriteOfCurrentPreset)
{
    EXPECT_FALSE(mController->ToggleFavoriteOfCurrentPreset());
    const std::string path = UserPath("Other Bank", "Gamma");
    const std::string key = Key(path);
    // Setting the path in the model is enough to make a preset the current one here; nothing has
    // to be loaded.
    Model().mCurrentPresetPath = path;
    EXPECT_TRUE(mController->ToggleFavoriteOfCurrentPreset());
    EXPECT_EQ(RowFavorite(key), "1");
    EXPECT_TRUE(ReadId(path).mFavorite);
    EXPECT_FALSE(mController->ToggleFavoriteOfCurrentPreset());
    EXPECT_EQ(RowFavorite(key), "0");
}
} // namespace
} // namespace Veloran::JuceVeloranLib::Testing
