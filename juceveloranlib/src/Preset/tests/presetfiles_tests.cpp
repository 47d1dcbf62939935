/*
 * Writes, reads back, renames and syncs preset files in a real temporary folder, then judges the
 * outcome by folder listings, raw bytes, identities and log text. Most tests build a preset with
 * MakeUserPreset, push it through a save or write call and read it back with read flags: 1 and 3
 * bring name and pack in line with the path, 2 leaves them alone. Two scope guards change
 * process-wide state, one the write fault hook and one the Resources singleton. Each has to be
 * alive before the call it should influence and undoes its change when its scope ends, so a failed
 * assertion does not disturb the next test.
 */
#include "basictools/Resources.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/Preset/tests/Inside.h"
#include "juceveloranlib/src/Preset/tests/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using Veloran::JuceVeloranLib::PresetData;
using Veloran::JuceVeloranLib::PresetDataId;
using Veloran::JuceVeloranLib::PresetWriteStage;
namespace fs = std::filesystem;
namespace vj = Veloran::JuceVeloranLib;

namespace
{
// A plain substring search over the whole log, so callers can pass just the start of a message and
// leave a system-dependent error text unchecked. A caller that wants the end of the line pinned
// adds the newline to the text.
bool HasLine(const std::string& log, const std::string& text)
{
    return log.find(text) != std::string::npos;
}

// Every regular file below the folder, relative to it.
std::vector<std::string> FilesBelow(const std::string& folder)
{
    std::vector<std::string> files;
    // The iterator throws when the folder does not exist, so callers pass a folder that is there.
    // Directories are skipped: an empty result means no files, not that no folder was made.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), folder).string());
    // Directory iteration has no defined order; sorting makes the exact comparisons below
    // repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// The identity leaves mFactory at its default, which puts a saved preset below User. Both names
// are path parts on saving, so a test gets a bad path by passing a bad name or pack.
PresetData MakeUserPreset(const std::string& name = "Lead 1", const std::string& pack = "Dorer")
{
    PresetData preset;
    preset.mId.mName = name;
    preset.mId.mPackName = pack;
    preset.mId.mInstrumentIndex = 84;
    preset.mId.mVariationIndex = 0;
    preset.mFloatValues = {{"Level", 0.25f}, {"Pan", 0.5f}};
    // The explicit length 7 keeps the bytes after the embedded zero: a, space, b, newline, c,
    // zero, d. Without it the string would end at c, and a round trip would not show whether
    // spaces, line breaks and zero bytes survive.
    preset.mStringValues = {{"Curve", std::string("a b\nc\0d", 7)}};
    return preset;
}

// Makes the chosen stage of the next writes fail.
PresetWriteStage gFailingStage = PresetWriteStage::Write;
// The hook is a bare function pointer and cannot carry state, hence the stage in a global. True
// makes the stage fail, so the other stages run as usual.
bool FailChosenStage(PresetWriteStage stage)
{
    return stage == gFailingStage;
}

// Keeps one write stage failing while it is in scope. The destructor clears the hook instead of
// restoring an earlier one, so two guards must not be nested: the end of the inner one would also
// end the outer one's effect.
class FaultGuard
{
public:
    explicit FaultGuard(PresetWriteStage stage)
    {
        // Set before the hook goes in, so the hook cannot answer for the stage of an earlier
        // guard.
        gFailingStage = stage;
        Veloran::TestAccess<Veloran::JuceVeloranLib::PresetWriteFaults>::SetHook(&FailChosenStage);
    }
    ~FaultGuard() { Veloran::TestAccess<Veloran::JuceVeloranLib::PresetWriteFaults>::SetHook(nullptr); }
    // A copy would clear the hook when it is destroyed, while the first guard still counts on it.
    FaultGuard(const FaultGuard&) = delete;
    FaultGuard& operator=(const FaultGuard&) = delete;
};

class PresetFilesTest : public testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so files of one test are not in the
    // listing of the next. Joining with a slash yields a full path as a string.
    logtest::TempDir mDir;
};
} // namespace

TEST_F(PresetFilesTest, SaveToFileLandsInTheKindAndPackFolders)
{
    PresetData user = MakeUserPreset();
    ASSERT_TRUE(user.SaveToFile(mDir.Path()));
    PresetData factory = MakeUserPreset();
    // The same name and pack as the user preset: just this flag separates the two files, so the
    // second save must not overwrite the first.
    factory.mId.mFactory = true;
    ASSERT_TRUE(factory.SaveToFile(mDir.Path()));
    EXPECT_EQ(FilesBelow(mDir.Path()), (std::vector<std::string>{"Factory/Dorer/Lead 1", "User/Dorer/Lead 1"}));

    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(mDir / "User/Dorer/Lead 1", read, 0));
    EXPECT_FALSE(read.Differs(user));
    // Compared directly, so that the newline and the zero byte in the value are checked whatever
    // Differs looks at.
    EXPECT_EQ(read.mStringValues, user.mStringValues);
}

TEST_F(PresetFilesTest, FolderWithBackslashesGivesForwardSlashPaths)
{
    PresetData preset = MakeUserPreset();
    // On Linux a backslash is an ordinary file name character. Unless it is converted, this string
    // names a sibling of the temporary folder with a backslash in its name, and the listing below
    // comes back empty.
    ASSERT_TRUE(preset.SaveToFile(mDir.Path() + "\\Corvane DORER"));
    const std::vector<std::string> files = FilesBelow(mDir.Path());
    ASSERT_EQ(files, std::vector<std::string>{"Corvane DORER/User/Dorer/Lead 1"});
    for (const std::string& file : files)
        EXPECT_EQ(file.find('\\'), std::string::npos);
}

TEST_F(PresetFilesTest, SavesWithoutNameOrPathAreRefused)
{
    logtest::ConfiguredLog log(presettest::kPresetLogConf);
    // Has a name but no pack; one missing part is enough for a refusal.
    PresetData noPack = MakeUserPreset("Lead 1", "");
    EXPECT_FALSE(noPack.SaveToFile(mDir.Path()));
    EXPECT_TRUE(HasLine(log.Text(), "[ Veloran::JuceVeloranLib::PresetData::SaveToFile ] can not save a preset that "
                                    "has no pack nor preset name : p : Lead 1"));
    // The full path already says where to write, yet the identity must still be complete.
    EXPECT_FALSE(noPack.SaveToFileFromFullPath(mDir / "x"));

    PresetData complete = MakeUserPreset();
    EXPECT_FALSE(complete.SaveToFileFromFullPath(""));
    // The newline at the end of the expected text shows that nothing follows the message, since
    // there is no path to print.
    EXPECT_TRUE(HasLine(log.Text(), "[ Veloran::JuceVeloranLib::PresetData::SaveToFileFromFullPath ] can not save a "
                                    "preset with an empty path\n"));
    // Checked after three refused saves, so none of them may leave a file behind.
    EXPECT_TRUE(FilesBelow(mDir.Path()).empty());

    // Here the path is taken as given: no User or pack folder is put in between, the missing
    // folder is made, and the file may be called "one" although the preset is "Lead 1".
    ASSERT_TRUE(complete.SaveToFileFromFullPath(mDir / "playlists/one"));
    EXPECT_EQ(FilesBelow(mDir.Path()), std::vector<std::string>{"playlists/one"});
}

TEST_F(PresetFilesTest, HostileNamesAndPacksAreRefused)
{
    // One level below the temporary folder, so that a path that climbs out stays visible. With the
    // pack "../../escaped" an unchecked save would go from root/User up two steps to escaped/x
    // beside root, which the listing of the whole temporary folder would show.
    const std::string root = mDir / "root";
    fs::create_directories(root);
    struct Hostile
    {
        std::string name;
        std::string pack;
    };
    // Covers steps to parent folders, both kinds of slash, the two dot names, an absolute pack,
    // control characters from the zero byte to 0x7f, and a name of 300 bytes, above the 255 that
    // common Linux file systems accept. The explicit length 3 keeps the b after the zero byte.
    const Hostile cases[] = {
        {"../../escaped", "Dorer"},
        {"x", "../../escaped"},
        {"a/b", "Dorer"},
        {"a\\b", "Dorer"},
        {"..", "Dorer"},
        {".", "Dorer"},
        {"x", ".."},
        {"x", "/abs"},
        {std::string("a\0b", 3), "Dorer"},
        {"tab\there", "Dorer"},
        {"x", "line\nbreak"},
        {std::string(300, 'n'), "Dorer"},
        {"del\x7f", "Dorer"},
    };
    logtest::ConfiguredLog log(presettest::kPresetLogConf);
    for (const Hostile& c : cases)
    {
        PresetData preset = MakeUserPreset(c.name, c.pack);
        EXPECT_FALSE(preset.SaveToFile(root)) << c.name << " / " << c.pack;
    }
    // Lists the temporary folder instead of root, because a file that escaped would not be below
    // root.
    EXPECT_TRUE(FilesBelow(mDir.Path()).empty());
    EXPECT_TRUE(HasLine(log.Text(), "can not save a preset whose name or pack is not a valid file name : "));

    // Spaces, parentheses and non-ASCII letters stay allowed; the checks must not shut out
    // ordinary names. Three dots are an ordinary name too, unlike one or two.
    EXPECT_TRUE(vj::IsValidPresetPathComponent("Lead 1 (copy) é"));
    EXPECT_TRUE(vj::IsValidPresetPathComponent("..."));
    EXPECT_TRUE(vj::IsPathInsideFolder("/a/b/c", "/a/b/"));
    // The path is resolved before it is compared: "/a/b/../c" means "/a/c", which lies outside
    // although its text starts with the folder.
    EXPECT_FALSE(vj::IsPathInsideFolder("/a/b/../c", "/a/b"));
    // A folder does not count as being inside itself.
    EXPECT_FALSE(vj::IsPathInsideFolder("/a/b", "/a/b"));
    // Whole path components are compared. A plain text prefix test would accept "/a/bc" as lying
    // in "/a/b".
    EXPECT_FALSE(vj::IsPathInsideFolder("/a/bc", "/a/b"));
}

TEST_F(PresetFilesTest, FailedWritesLeaveTheOldPresetIntact)
{
    const std::string path = mDir / "User/Dorer/Lead 1";
    PresetData original = MakeUserPreset();
    ASSERT_TRUE(PresetData::WritePresetFile(path, original));
    // The raw bytes are kept, because a rewritten file could read back equal and still not be the
    // old file.
    const std::string before = logtest::ReadFile(path);

    struct FaultCase
    {
        PresetWriteStage stage;
        // In this order, each under the operation's name.
        std::vector<std::string> messages;
    };
    const std::string where = "[ Veloran::JuceVeloranLib::PresetData::WritePresetFile ] ";
    const FaultCase cases[] = {
        // A file that cannot be opened fails its write too.
        {PresetWriteStage::Open,
         {"could not reopen preset for save for error checking permissions: " + path,
          "Failed to write data to \"" + path + "\" with error : "}},
        {PresetWriteStage::Write, {"Failed to write data to \""}},
        {PresetWriteStage::Verify, {"error while writing preset p : Lead 1"}},
        {PresetWriteStage::Rename, {"Failed to write data to \""}},
    };
    // Every stage gets its own log and guard, so messages and faults of one case do not count for
    // the next.
    for (const FaultCase& c : cases)
    {
        logtest::ConfiguredLog log(presettest::kPresetLogConf);
        FaultGuard fault(c.stage);
        PresetData changed = MakeUserPreset();
        // The new value differs from the stored 0.25, so a write that got through in spite of the
        // fault would change the bytes.
        changed.mFloatValues["Level"] = 0.75f;
        EXPECT_FALSE(PresetData::WritePresetFile(path, changed));
        EXPECT_EQ(logtest::ReadFile(path), before);
        // No temporary file is left beside the preset.
        EXPECT_EQ(FilesBelow(mDir.Path()), std::vector<std::string>{"User/Dorer/Lead 1"});
        const std::string text = log.Text();
        std::size_t at = 0;
        for (const std::string& message : c.messages)
        {
            // Searching from the last hit on enforces the order of the messages: for the Open case
            // the permission message has to come before the failed write.
            at = text.find(where + message, at);
            // Stops the test at the first missing message; going on would start the next search at
            // npos and find nothing either.
            ASSERT_NE(at, std::string::npos) << message << "\n" << text;
        }
        // When the file could not be opened, the log must not claim that the preset was saved.
        if (c.stage == PresetWriteStage::Open)
            EXPECT_FALSE(HasLine(text, "save preset to file : ")) << text;
        // The note about the existing file is expected for all four stages, so it has to be logged
        // whether or not the write succeeds later.
        EXPECT_TRUE(HasLine(log.Text(), "Writing preset to a file that already exists.\"" + path + "\""));
    }
    // The last guard is gone here, so this is an ordinary read of what the four failed writes
    // left: level 0.25, not 0.75.
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, 0));
    EXPECT_FLOAT_EQ(read.mFloatValues.at("Level"), 0.25f);
}

TEST_F(PresetFilesTest, WriteCreatesMissingFoldersAndKeepsPermissions)
{
    const std::string path = mDir / "a/b/c/Preset";
    PresetData preset = MakeUserPreset();
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    // Narrower than the usual mode of a new file. If the second write replaces the file by a
    // renamed one, the old mode has to be carried over, or the preset would become readable by
    // others.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    preset.mFloatValues["Level"] = 0.5f;
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    // The mask limits the comparison to the read, write and execute bits of owner, group and
    // others.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(PresetFilesTest, NonFiniteValuesAreWrittenAsZero)
{
    PresetData preset = MakeUserPreset();
    preset.mFloatValues["Nan"] = std::numeric_limits<float>::quiet_NaN();
    preset.mFloatValues["Inf"] = -std::numeric_limits<float>::infinity();
    ASSERT_TRUE(PresetData::WritePresetFile(mDir / "p", preset));
    // The caller's own preset is checked, not a copy read back: writing changes the object passed
    // in, so afterwards memory and file hold the same zero.
    EXPECT_EQ(preset.mFloatValues.at("Nan"), 0.0f);
    EXPECT_EQ(preset.mFloatValues.at("Inf"), 0.0f);
}

TEST_F(PresetFilesTest, MissingAndBrokenFilesAreReported)
{
    logtest::ConfiguredLog log(presettest::kPresetLogConf);
    PresetData preset = MakeUserPreset();
    // A copy for comparison: a failed read must leave the caller's preset as it was, not cleared
    // or half filled.
    const PresetData before = preset;
    EXPECT_FALSE(PresetData::ReadPresetFile(mDir / "missing", preset, 3));
    EXPECT_TRUE(presettest::Same(preset, before));
    EXPECT_TRUE(HasLine(log.Text(), "[ Veloran::JuceVeloranLib::PresetData::ReadPresetFile ] Could not read preset. "
                                    "File not found: " +
                                        (mDir / "missing")));

    PresetDataId id;
    EXPECT_FALSE(PresetData::ReadPresetId(mDir / "missing", id, 2));
    // Reading just the identity reports a missing file with the general read error, not with the
    // "File not found" text of the full read.
    EXPECT_TRUE(HasLine(log.Text(), "[ Veloran::JuceVeloranLib::PresetData::ReadPresetId ] Invalid preset : could not "
                                    "read data " +
                                        (mDir / "missing") + " with error : "));

    const std::string broken = mDir / "User/Dorer/broken";
    // Starts like a Boost text archive, whose signature "serialization::archive" is 22 characters
    // long, so looking at the signature alone would accept the file.
    logtest::WriteFile(broken, "22 serialization::archive 10 garbage");
    EXPECT_FALSE(PresetData::ReadPresetFile(broken, preset, 3));
    EXPECT_TRUE(presettest::Same(preset, before));
    EXPECT_TRUE(HasLine(log.Text(), "Invalid preset : could not read data " + broken + " with error : "));
    // Flag 3 lets a read rewrite the file to match its path. A file that could not be read must
    // not be rewritten, or its contents would be lost.
    EXPECT_EQ(logtest::ReadFile(broken), "22 serialization::archive 10 garbage");
}

TEST_F(PresetFilesTest, IdentityOnlyReads)
{
    PresetData preset = MakeUserPreset();
    preset.mId.mLegacyType = "Dorer";
    // An empty type is the precondition here: flag 0 returns it as stored, while flag 2 fills in
    // "Dorer & Winds" during the read.
    preset.mId.mType.clear();
    ASSERT_TRUE(preset.SaveToFile(mDir.Path()));
    PresetDataId id;
    ASSERT_TRUE(PresetData::ReadPresetId(mDir / "User/Dorer/Lead 1", id, 0));
    EXPECT_EQ(id.mName, "Lead 1");
    EXPECT_EQ(id.mType, "");
    ASSERT_TRUE(PresetData::ReadPresetId(mDir / "User/Dorer/Lead 1", id, 2));
    EXPECT_EQ(id.mType, "Dorer & Winds");
}

TEST_F(PresetFilesTest, RenamedFileIsBroughtInLineWithItsPlace)
{
    PresetData preset = MakeUserPreset("Old", "Dorer");
    // Writing does not compare the identity with the path, so the file holds Old and Dorer below
    // User/Pads/New, as after a rename in a file manager.
    ASSERT_TRUE(PresetData::WritePresetFile(mDir / "User/Pads/New", preset));

    PresetData plain;
    // Flag 2 leaves the stored name alone although it does not match the file name.
    ASSERT_TRUE(PresetData::ReadPresetFile(mDir / "User/Pads/New", plain, 2));
    EXPECT_EQ(plain.mId.mName, "Old");

    PresetData checked;
    // With flag 3 the last path part gives the name and the folder above it the pack:
    // User/Pads/New becomes New and Pads.
    ASSERT_TRUE(PresetData::ReadPresetFile(mDir / "User/Pads/New", checked, 3));
    EXPECT_EQ(checked.mId.mName, "New");
    EXPECT_EQ(checked.mId.mPackName, "Pads");
    PresetData again;
    // Read once more with flag 0 to show that the correction went into the file and not just into
    // the object of the read before.
    ASSERT_TRUE(PresetData::ReadPresetFile(mDir / "User/Pads/New", again, 0));
    EXPECT_EQ(again.mId.mName, "New");
    EXPECT_EQ(again.mId.mPackName, "Pads");
    EXPECT_EQ(FilesBelow(mDir.Path()), std::vector<std::string>{"User/Pads/New"});

    // A playlist preset keeps the pack its file holds; only the name follows the file.
    PresetData playlistPreset = MakeUserPreset("Other", "Mine");
    playlistPreset.mId.mPlaylistPreset = 3;
    ASSERT_TRUE(PresetData::WritePresetFile(mDir / "Playlists/Set/Renamed", playlistPreset));
    // The check is called directly on a copy of the identity and changes that copy in place. The
    // folder "Set" must not replace the pack "Mine".
    PresetDataId playlist = playlistPreset.mId;
    PresetData::CheckPresetDataAgainstFileSystem(mDir / "Playlists/Set/Renamed", playlist);
    EXPECT_EQ(playlist.mName, "Renamed");
    EXPECT_EQ(playlist.mPackName, "Mine");
}

TEST_F(PresetFilesTest, RenameThatCannotBeWrittenFailsTheReadAndKeepsTheFile)
{
    PresetData preset = MakeUserPreset("Old", "Pads");
    const std::string path = mDir / "User/Pads/New";
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    const std::string before = logtest::ReadFile(path);
    // Its messages name the operation that rewrites the file.
    const std::string where = "[ Veloran::JuceVeloranLib::PresetData::CheckPresetDataAgainstFileSystem ] ";
    // One early and one late stage, so the rewrite fails both before and after the new contents
    // have been written.
    for (const PresetWriteStage stage : {PresetWriteStage::Open, PresetWriteStage::Rename})
    {
        logtest::ConfiguredLog log(presettest::kPresetLogConf);
        FaultGuard fault(stage);
        PresetData read;
        // The file itself is readable. The read still fails, because flag 1 asks for a correction
        // that cannot be stored; success would leave the name in memory and in the file different.
        EXPECT_FALSE(PresetData::ReadPresetFile(path, read, 1));
        EXPECT_EQ(logtest::ReadFile(path), before);
        EXPECT_EQ(FilesBelow(mDir.Path()), std::vector<std::string>{"User/Pads/New"});
        const std::string text = log.Text();
        EXPECT_TRUE(HasLine(text, where + "Failed to write data to \"" + path + "\"")) << text;
        // Comparing two booleans checks both directions: the message has to be there for Open and
        // must be absent for Rename.
        EXPECT_EQ(HasLine(text, where + "could not reopen preset for save for error checking permissions: " + path),
                  stage == PresetWriteStage::Open)
            << text;
        // The rewrite shares its messages with an ordinary save, so the log must not blame an
        // operation the caller did not start.
        EXPECT_FALSE(HasLine(text, "PresetData::WritePresetFile ]")) << text;
    }
}

TEST_F(PresetFilesTest, SideFilesOfFactoryPresets)
{
    const std::string root = mDir.Path();
    // The product folder moves below FactoryEdit and ".info" is added to the file name. The pack
    // "Vintage Factory" is shortened to "Factory" on the way, while "Pads" in the next check stays
    // as it is.
    EXPECT_EQ(vj::GetPresetInfoFilePath(root + "/Corvane DORER/Factory/Vintage Factory/Warm"),
              root + "/FactoryEdit/Corvane DORER/Factory/Factory/Warm.info");
    EXPECT_EQ(vj::GetPresetInfoFilePath(root + "/Corvane DORER/Factory/Pads/Warm"),
              root + "/FactoryEdit/Corvane DORER/Factory/Pads/Warm.info");
    // Without enough folders above the file no side path can be formed, and the result is empty.
    EXPECT_EQ(vj::GetPresetInfoFilePath("Pads/Warm"), "");

    PresetData factory = MakeUserPreset("Warm", "Pads");
    factory.mId.mFactory = true;
    factory.mId.mFavorite = true;
    const std::string path = root + "/Corvane DORER/Factory/Pads/Warm";
    ASSERT_TRUE(PresetData::WritePresetFile(path, factory));

    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, 0));
    EXPECT_TRUE(read.mId.mFavorite); // no side file: the file's own mark

    // The factory file says favorite and the side file says not, so the reads below show which of
    // the two wins.
    PresetDataId unmark = factory.mId;
    unmark.mFavorite = false;
    ASSERT_TRUE(vj::WritePresetInfoFile(path, unmark));
    const std::string factoryBytes = logtest::ReadFile(path);
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, 0));
    EXPECT_FALSE(read.mId.mFavorite);
    PresetDataId id;
    // The identity-only read has to consult the side file too, or a list and a loaded preset would
    // show different marks.
    ASSERT_TRUE(PresetData::ReadPresetId(path, id, 0));
    EXPECT_FALSE(id.mFavorite);
    EXPECT_EQ(logtest::ReadFile(path), factoryBytes); // the factory file is never written for a mark

    {
        // The inner scope ends the fault before the next read. The failed write tried to set the
        // mark to true, so a false mark afterwards proves that the old side file is still in
        // place.
        FaultGuard fault(PresetWriteStage::Verify);
        EXPECT_FALSE(vj::WritePresetInfoFile(path, factory.mId));
    }
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, 0));
    EXPECT_FALSE(read.mId.mFavorite); // the failed write kept the old mark

    logtest::WriteFile(vj::GetPresetInfoFilePath(path), "nonsense");
    PresetDataId kept;
    // Differs from the default, so an identity that was reset by the unreadable side file would be
    // noticed.
    kept.mFavorite = true;
    EXPECT_FALSE(vj::ReadPresetInfoFile(path, kept));
    EXPECT_TRUE(kept.mFavorite);
}

TEST_F(PresetFilesTest, PresetHostPresetTakesItsPartsFromItsChildren)
{
    PresetData preset = MakeUserPreset();
    ASSERT_TRUE(preset.ConvertPresetToOndineSlot(1, 1));
    // Cleared so that the numbers found after reading must come from the children: 84 from the
    // child made of this preset, 0 for the part without an instrument.
    preset.mId.mInstrumentPart1 = 0;
    preset.mId.mInstrumentPart2 = 0;
    // A negative variation in a child must not reach the part fields; it comes back as 0.
    preset.mChildren[0].mVariationIndex = -1;
    ASSERT_TRUE(PresetData::WritePresetFile(mDir / "multi", preset));
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(mDir / "multi", read, 0));
    EXPECT_EQ(read.mId.mInstrumentPart1, 84u);
    EXPECT_EQ(read.mId.mInstrumentPart2, 0u);
    EXPECT_EQ(read.mId.mInstrumentPart1VariationIdx, 0);
    EXPECT_EQ(read.mId.mInstrumentPart2VariationIdx, 0);
}

TEST(PresetVersionStampTest, OnlyThePresetHostIsStamped)
{
    PresetDataId id;
    id.mFactory = true;
    // The identity is a factory one, so the instrument number alone keeps it from being stamped.
    vj::StampOndineVersions(84, id, true);
    EXPECT_EQ(id.mZFVersionFirst, "");
    EXPECT_EQ(id.mZFVersionLast, "");
    // With false the first version is filled and the last one stays empty; with true, below, the
    // last version is set and a first version that is already there, "0.9", is kept.
    vj::StampOndineVersions(60, id, false);
    EXPECT_EQ(id.mZFVersionFirst, "1.0.0.3538");
    EXPECT_EQ(id.mZFVersionLast, "");
    id.mZFVersionFirst = "0.9";
    vj::StampOndineVersions(60, id, true);
    EXPECT_EQ(id.mZFVersionFirst, "0.9");
    EXPECT_EQ(id.mZFVersionLast, "1.0.0.3538");
    PresetDataId user;
    // The same instrument without the factory flag: user presets get no stamp.
    vj::StampOndineVersions(60, user, false);
    EXPECT_EQ(user.mZFVersionFirst, "");
}

namespace
{
// A fresh Resources object that reads the given data folder, restored after.
class ResourcesGuard
{
public:
    // The variable is set in the initializer, before the body drops the old instance, so the next
    // GetInstance builds its object with the new data folder.
    explicit ResourcesGuard(const std::string& dataFolder) : mEnv("XDG_DATA_HOME", dataFolder)
    {
        CSingleton<Veloran::Resources>::DestroyInstance();
    }
    // The body runs before mEnv is destroyed: the instance built for this folder goes first, then
    // the variable is put back, and a later test starts with neither.
    ~ResourcesGuard() { CSingleton<Veloran::Resources>::DestroyInstance(); }
    ResourcesGuard(const ResourcesGuard&) = delete;
    ResourcesGuard& operator=(const ResourcesGuard&) = delete;

private:
    logtest::EnvGuard mEnv;
};
} // namespace

TEST_F(PresetFilesTest, PresetsFolderIsTheUsersAndTakesInTheShippedPresets)
{
    // Has to come before GetInstance. An instance that already exists would keep the old folder,
    // and dropping it later would leave res dangling.
    ResourcesGuard resources(mDir / "data");
    auto* res = CSingleton<Veloran::Resources>::GetInstance();
    logtest::ConfiguredLog log(presettest::kPresetLogConf);

    // An installation with its presets beside the resources: they are taken
    // into the user's folder, and nothing is written into the installation.
    const std::string shipped = mDir / "install/preset";
    logtest::WriteFile(shipped + "/Corvane DORER/Factory/Stage/Growl Bass", "factory");
    // The shipped presets are looked up from this path: "preset" beside "resources" in the same
    // installation folder.
    res->SetResourcesFolder(mDir / "install/resources/");
    const std::string user = mDir / "data/Veloran/Presets";
    EXPECT_EQ(vj::GetShippedPresetsFolderPath(), shipped);
    // The call does more than return a path: it also makes the user's folder, copies the shipped
    // files into it and writes the log line checked below.
    EXPECT_EQ(vj::GetPresetsFolderPath(), user);
    EXPECT_EQ(logtest::ReadFile(user + "/Corvane DORER/Factory/Stage/Growl Bass"), "factory");
    EXPECT_EQ(FilesBelow(shipped), std::vector<std::string>{"Corvane DORER/Factory/Stage/Growl Bass"});
    EXPECT_TRUE(HasLine(log.Text(), "[CONF] Presets located on " + user));

    // No installation folder: none is made; the user's folder serves alone.
    fs::remove_all(mDir / "install");
    // The data folder goes too, so the next call has to create it again with nothing to copy from.
    fs::remove_all(mDir / "data");
    EXPECT_EQ(vj::GetShippedPresetsFolderPath(), "");
    EXPECT_EQ(vj::GetPresetsFolderPath(), user);
    EXPECT_TRUE(fs::is_directory(user));
    EXPECT_FALSE(fs::exists(mDir / "install"));
}

TEST_F(PresetFilesTest, WithoutAUserFolderTheShippedPresetsAreReadWhereTheyAre)
{
    // A file where a folder is needed makes creation fail even for a privileged user, whom missing
    // permissions would not stop.
    logtest::WriteFile(mDir / "blocked", "a file, not a folder");
    ResourcesGuard resources(mDir / "blocked/data");
    auto* res = CSingleton<Veloran::Resources>::GetInstance();
    logtest::ConfiguredLog log(presettest::kPresetLogConf);
    logtest::WriteFile(mDir / "install/preset/Corvane DORER/Factory/Stage/Growl Bass", "factory");
    res->SetResourcesFolder(mDir / "install/resources/");
    // The fallback is the shipped folder itself, so its presets can still be read without a copy.
    EXPECT_EQ(vj::GetPresetsFolderPath(), mDir / "install/preset");
    EXPECT_TRUE(HasLine(log.Text(), "[CONF] Can't create presets folder " + (mDir / "blocked/data/Veloran/Presets")));
}

namespace
{
void WriteAt(const std::string& path, const std::string& text, fs::file_time_type time)
{
    logtest::WriteFile(path, text);
    // Set after writing, because writing the text moves the modification time to now.
    fs::last_write_time(path, time);
}
} // namespace

TEST_F(PresetFilesTest, SyncCopiesMissingFilesAndNewerFactoryFilesOnly)
{
    const std::string shipped = mDir / "shipped";
    const std::string user = mDir / "user";
    // Well in the past, 48 hours ago with an hour to either side. A copy that received the current
    // time instead of the shipped one would then fail the time check.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
    const auto older = old - std::chrono::hours(1);
    const auto newer = old + std::chrono::hours(1);
    struct Case
    {
        const char* path;
        const char* userText; // null: the user folder has no such file
        fs::file_time_type userTime;
        fs::file_time_type shippedTime;
        const char* expected; // null: the user folder still has no such file
    };
    // Four rows must lead to a copy: Missing, Updated, presets.featured.xml and Pad. A factory
    // file is replaced when the shipped one is newer, not when it is equally old or older.
    const Case cases[] = {
        {"Corvane DORER/Factory/Stage/Missing", nullptr, {}, old, "shipped"},
        {"Corvane DORER/Factory/Stage/Updated", "user", old, newer, "shipped"},
        {"Corvane DORER/Factory/Stage/Same", "user", old, old, "user"},
        {"Corvane DORER/Factory/Stage/Older", "user", old, older, "user"},
        // A second installation of the same bundle: only the times differ.
        {"Corvane DORER/Factory/Stage/Copied Again", "shipped", old, newer, "shipped"},
        {"Corvane DORER/presets.featured.xml", "user", old, newer, "shipped"},
        // The user's own files from an installation an earlier version wrote
        // into: taken in when missing, never replaced.
        {"Corvane DORER/User/Mine/Lead", "user", old, newer, "user"},
        {"Corvane DORER/User/Mine/Pad", nullptr, {}, old, "shipped"},
        {"FactoryEdit/Corvane DORER/Factory/Stage/Growl.info", "user", old, newer, "user"},
        // The database and the per-session files never travel.
        {"db.db3", nullptr, {}, old, nullptr},
        {"db.db3-wal", nullptr, {}, old, nullptr},
        {"tmp/Lead 1", nullptr, {}, old, nullptr},
    };
    for (const Case& c : cases)
    {
        WriteAt(shipped + "/" + c.path, "shipped", c.shippedTime);
        if (c.userText != nullptr)
            WriteAt(user + "/" + c.path, c.userText, c.userTime);
    }
    // The installation is read-only.
    for (const auto& entry : fs::recursive_directory_iterator(shipped))
        if (entry.is_regular_file())
            fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    // What each pass copied, as its log tells it.
    const auto copies = [](const std::string& text) {
        std::size_t count = 0;
        // Going on at the next character moves past the last hit; starting at the same position
        // again would loop for ever.
        for (std::size_t at = text.find("Shipped preset file copied to "); at != std::string::npos;
             at = text.find("Shipped preset file copied to ", at + 1))
            ++count;
        return count;
    };
    {
        logtest::ConfiguredLog log(presettest::kPresetLogConf);
        vj::SyncShippedPresets(shipped, user);
        // Four, not five: "Copied Again" already has the shipped text and must not be counted in
        // spite of its newer time.
        EXPECT_EQ(copies(log.Text()), 4u) << log.Text();
        EXPECT_EQ(log.Text().find("Can't"), std::string::npos) << log.Text();
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        const std::string target = user + "/" + c.path;
        if (c.expected == nullptr)
        {
            EXPECT_FALSE(fs::exists(target));
            continue;
        }
        EXPECT_EQ(logtest::ReadFile(target), c.expected);
        // A row counts as copied when the expected text differs from what the user had. Missing
        // compares "shipped" with an empty text and is copied; "Copied Again" compares equal and
        // has to keep its own time.
        const bool copied = std::string(c.expected) != (c.userText != nullptr ? c.userText : "");
        // A copy keeps the shipped time and is the user's to write; a file
        // left alone keeps its own time.
        EXPECT_EQ(fs::last_write_time(target), copied ? c.shippedTime : c.userTime);
        if (copied)
        {
            // The shipped files were made read-only above. A copy that took over that mode could
            // not be changed by the user.
            EXPECT_NE(fs::status(target).permissions() & fs::perms::owner_write, fs::perms::none);
        }
    }
    // Nothing is left half-copied, and a second pass finds nothing to do.
    for (const std::string& file : FilesBelow(user))
        EXPECT_EQ(file.find(".copy"), std::string::npos) << file;
    // A new log, so the count below belongs to the calls from here on. "Copied Again" still looks
    // older than its shipped file, so its contents must rule out the copy again.
    logtest::ConfiguredLog log(presettest::kPresetLogConf);
    vj::SyncShippedPresets(shipped, user);
    // Folders that are missing or the same: nothing to do.
    vj::SyncShippedPresets(mDir / "none", user);
    // With one folder as both source and target, a copy would replace a file by itself.
    vj::SyncShippedPresets(user, user);
    EXPECT_EQ(copies(log.Text()), 0u) << log.Text();
    EXPECT_EQ(log.Text().find("Can't"), std::string::npos) << log.Text();
}

TEST_F(PresetFilesTest, ConcurrentWritersNeverLeaveAHalfWrittenFile)
{
    const std::string path = mDir / "User/Dorer/Shared";
    auto writer = [&path](float level) {
        for (int i = 0; i < 15; ++i)
        {
            // Each round builds its own preset, since a write may change the object passed to it.
            // The two threads share just the path.
            PresetData preset = MakeUserPreset("Shared", "Dorer");
            preset.mFloatValues["Level"] = level;
            EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        }
    };
    std::thread first(writer, 0.25f);
    std::thread second(writer, 0.75f);
    first.join();
    second.join();
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, 0));
    const float level = read.mFloatValues.at("Level");
    // Exact comparison is fine, as 0.25 and 0.75 have exact float representations. Either writer
    // may come last; a file mixed from both must not be readable or left.
    EXPECT_TRUE(level == 0.25f || level == 0.75f);
    // Thirty writes from two threads must not leave a temporary file beside the preset either.
    EXPECT_EQ(FilesBelow(mDir.Path()), std::vector<std::string>{"User/Dorer/Shared"});
}
