// Saving presets through the manager: the demo instrument's preset written
// and read back, the database and list updates, imports under free pack and
// preset names, bundle export, temporary preset files in their private
// folder, and the marker files of the hidden modes.

#include "basictools/Resources.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetBundle.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/Preset/tests/Inside.h"
#include "juceveloranlib/src/Preset/tests/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using namespace Veloran::JuceVeloranLib;

// Plain substring search over the whole log text, so a fragment of a line matches and nothing ties
// the match to one line's start or end.
bool HasLine(const std::string& log, const std::string& text)
{
    return log.find(text) != std::string::npos;
}

// Parameters named after the demo preset's values; the current values live
// in a map (0.25 until a test changes them).
class ValuesWrapper : public IPresetParamWrapper
{
public:
    // An id is the position of a name in mNames, filled in the iteration order of the demo's
    // values. Exactly one parameter exists per demo value, so a preset gathered from this wrapper
    // has as many values as the demo.
    ValuesWrapper(IPresetManager* manager, const PresetData& demo) : IPresetParamWrapper(manager)
    {
        for (const auto& [name, value] : demo.mFloatValues)
        {
            mNames.push_back(name);
            mValues[name] = 0.25f;
        }
    }
    // A name the preset lacks keeps its current value. The id has to come from ListParamIds: at()
    // throws for one beyond mNames.
    void ApplyParamValue(const PresetData& preset, std::uint32_t id, std::int32_t, std::int32_t) override
    {
        const auto found = preset.mFloatValues.find(mNames.at(id));
        if (found != preset.mFloatValues.end())
            mValues[mNames.at(id)] = found->second;
    }
    // This is how the current sound gets into a saved preset: the value in mValues replaces
    // whatever the preset held under that name. Tests therefore change mValues, not the preset, to
    // alter what is saved.
    void ReadParamValue(PresetData& preset, std::uint32_t id, std::int32_t) override
    {
        preset.mFloatValues[mNames.at(id)] = mValues[mNames.at(id)];
    }
    std::string GetParamDisplayName(std::uint32_t id) override { return mNames.at(id); }
    std::string GetParamName(std::uint32_t id) override { return mNames.at(id); }
    std::int32_t GetParamSingleId(std::uint32_t) override { return 0; }
    // Every id is listed whatever the filter says. The filter is only recorded, so that a test can
    // check which one the manager asked with.
    void ListParamIds(std::vector<std::uint32_t>& ids, std::uint32_t, std::int32_t,
                      const PresetParamFilter& filter) override
    {
        mFilters.push_back(filter);
        for (std::uint32_t i = 0; i < mNames.size(); ++i)
            ids.push_back(i);
    }

    std::vector<std::string> mNames;
    std::map<std::string, float> mValues;
    std::vector<PresetParamFilter> mFilters;
};

// The database as a table of listed presets (name, pack) and packs.
class TableBrowser : public IPresetBrowserController
{
public:
    bool LoadPresetFromPath(bool, std::int32_t, const std::string&, std::int32_t) override { return true; }
    std::string GetPresetFilePath(const PresetDataId&, bool) override { return {}; }
    std::string GetDatabaseFilePath() const override { return mDatabasePath; }
    // The key is (name, pack), the reverse of the "pack/name" text used in mRows. Swapping the two
    // would make the lookup miss without an error.
    bool CountPresetsNamed(const PresetDataId& identity, bool) override
    {
        return mPresets.count({identity.mName, identity.mPackName}) > 0;
    }
    bool PackNameExists(const std::string& name) override { return mPacks.count(name) > 0; }
    // The name alone decides, in whichever pack it is listed. That differs from CountPresetsNamed,
    // which needs both name and pack to match.
    bool PresetNameExists(const std::string& name) override
    {
        for (const auto& [preset, pack] : mPresets)
            if (preset == name)
                return true;
        return false;
    }
    // Records the call without listing the preset in mPresets. Names saved earlier in a test
    // therefore still look free to the lookups above, and only a file on disk can show that they
    // are taken.
    void AddPresetToDataBase(const PresetDataId& identity, const std::string& path, bool, bool) override
    {
        mRows.push_back(identity.mPackName + "/" + identity.mName + " @ " + path);
    }
    // A bool turns into "0" or "1" here, so a call with refilter set is recorded as "smart 1".
    void UpdateSmartFilledControllers(bool refilter) override
    {
        mUpdates.push_back("smart " + std::to_string(refilter));
    }
    // Both flags are written side by side: "list 11" is refilter and followUp both true.
    void UpdatePresetList(bool refilter, bool followUp) override
    {
        mUpdates.push_back("list " + std::to_string(refilter) + std::to_string(followUp));
    }
    std::string GetCurrentPlaylistPresetPath() override { return mPlaylistPath; }
    void BeforeSaveHook(PresetData& preset) override { mBeforeSave.push_back(preset.mId.mName); }

    std::string mDatabasePath;
    std::string mPlaylistPath;
    std::set<std::pair<std::string, std::string>> mPresets;
    std::set<std::string> mPacks;
    std::vector<std::string> mRows;
    std::vector<std::string> mUpdates;
    std::vector<std::string> mBeforeSave;
};

// Takes the mode from a flag instead of marker files, and records the calls that bracket a change
// of preset or gather samples, in call order.
class SavingManager : public IPresetManager
{
public:
    bool IsSoundDesignMode() const override { return mSoundDesign; }
    void BeginPresetChange(std::int32_t part) override { mChanges.push_back("begin " + std::to_string(part)); }
    void EndPresetChange() override { mChanges.push_back("end"); }
    // Leaves the list of files as it came, so the bundles exported in these tests get no sample
    // files from here.
    void CollectPresetSamples(PresetData& preset, std::vector<FileToExport>&, bool) override
    {
        mCollected.push_back(preset.mId.mName);
    }
    bool mSoundDesign = false;
    std::vector<std::string> mChanges;
    std::vector<std::string> mCollected;
};

// A fresh Resources object reading a data folder of the test, restored after.
class ResourcesGuard
{
public:
    // The member initializer sets the variable before the body drops the old instance, so the next
    // Resources object is built with the test's folder already in place.
    explicit ResourcesGuard(const std::string& dataFolder) : mEnv("XDG_DATA_HOME", dataFolder)
    {
        CSingleton<Veloran::Resources>::DestroyInstance();
    }
    // The body runs before mEnv is destroyed. The instance that read the test's folder is gone by
    // the time the variable changes back, and the next user builds a new one.
    ~ResourcesGuard() { CSingleton<Veloran::Resources>::DestroyInstance(); }
    ResourcesGuard(const ResourcesGuard&) = delete;
    ResourcesGuard& operator=(const ResourcesGuard&) = delete;

private:
    logtest::EnvGuard mEnv;
};

// Members are built in declaration order and destroyed in reverse: mDir comes first because the
// data folder, presets root and database path all lie in it, and it outlives everything that uses
// them.
class PresetSavingTest : public testing::Test
{
protected:
    PresetSavingTest()
    {
        // The presets root and the database folder are kept apart, so a test can tell which of the
        // two a manager call works from.
        mManager.SetPresetsRoot(mDir / "presets");
        auto wrapper = std::make_unique<ValuesWrapper>(&mManager, mDemo);
        // The raw pointer is taken before the move hands ownership to the manager. The same is
        // done for the browser below.
        mWrapper = wrapper.get();
        mManager.SetPresetParamWrapper(std::move(wrapper));
        auto browser = std::make_unique<TableBrowser>();
        mBrowser = browser.get();
        // TableBrowser merely hands this path back. What matters to the tests is its parent
        // folder, beside which the manager looks for presets and keeps temporary files.
        mBrowser->mDatabasePath = mDir / "db/presets.db";
        mManager.SetPresetBrowserController(std::move(browser));
    }
    std::string InstrumentFolder() const { return mDir / ("presets/" + GetInstrumentName(OwnInstrumentIndex, true)); }

    logtest::TempDir mDir;
    ResourcesGuard mResources{mDir / "data"};
    PresetData mDemo = presettest::MakeDemoInstrumentPreset();
    SavingManager mManager;
    ValuesWrapper* mWrapper = nullptr;
    // Not owned. It is valid only while the manager keeps this browser, so a test that sets
    // another one, or nullptr, must not use it afterwards.
    TableBrowser* mBrowser = nullptr;
};

TEST_F(PresetSavingTest, SavedDemoPresetReadsBackWithTheCurrentSound)
{
    // The demo keeps its own value for this parameter. Reading 0.75 back below shows that the file
    // was filled from the wrapper and not from the preset passed in. Comparing begin() with
    // begin() relies on both containers starting with the same name.
    mWrapper->mValues.begin()->second = 0.75f;
    ASSERT_TRUE(mManager.Save(mDemo, 0, true));

    // User presets lie at User/pack/name under the instrument's folder, here with pack "Dorer" and
    // name "Lead 1".
    const std::string path = InstrumentFolder() + "/User/Dorer/Lead 1";
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, 0));
    EXPECT_EQ(read.mFloatValues.size(), mDemo.mFloatValues.size());
    EXPECT_EQ(read.mFloatValues.begin()->second, 0.75f);
    EXPECT_EQ(read.mId.mName, "Lead 1");
    EXPECT_EQ(read.mId.mSoundDesigner, "Ann");
    // Saved by this version of the instrument.
    EXPECT_EQ(read.mId.mVersion, kOwnInstrumentVersion);
    EXPECT_FALSE(read.mId.mFactory);

    // The hook sees the gathered sound before it takes the identity.
    EXPECT_EQ(mBrowser->mBeforeSave.size(), 1u);
    EXPECT_EQ(mBrowser->mRows, std::vector<std::string>{"Dorer/Lead 1 @ " + path});
    // The order counts: first the filter panels without refiltering, then the list with both flags
    // set.
    EXPECT_EQ(mBrowser->mUpdates, (std::vector<std::string>{"smart 0", "list 11"}));
    EXPECT_EQ(mWrapper->mFilters.back(), PresetParamFilter::PresetSave());
    // The save became the edited preset, as an undoable change of identity.
    EXPECT_EQ(mManager.GetEditedIdentity().mName, "Lead 1");
    EXPECT_FALSE(mManager.IsModified());
    EXPECT_EQ(mManager.mChanges, (std::vector<std::string>{"begin 0", "end"}));
    // Existence is looked up beside the database, where this root is not.
    EXPECT_FALSE(mManager.PresetFileExists(mDemo.mId));
}

TEST_F(PresetSavingTest, SavingTheEditedPresetAgainIsNoIdentityChange)
{
    ASSERT_TRUE(mManager.Save(mDemo, 0, true));
    // The first save recorded its own "begin 0" and "end". Without clearing them the check below
    // could not tell whether the second save added more.
    mManager.mChanges.clear();
    ASSERT_TRUE(mManager.Save(mDemo, 0, true));
    EXPECT_TRUE(mManager.mChanges.empty());
    // Without the update flag the edited preset stays as it was.
    PresetData other = mDemo;
    other.mId.mName = "Other";
    ASSERT_TRUE(mManager.Save(other, 0, false));
    EXPECT_EQ(mManager.GetEditedIdentity().mName, "Lead 1");
    EXPECT_TRUE(fs::exists(InstrumentFolder() + "/User/Dorer/Other"));
}

TEST_F(PresetSavingTest, SoundDesignModeSavesFactoryPresets)
{
    // The mode alone moves the file from User to Factory; the demo preset passed in is the same as
    // in the other tests.
    mManager.mSoundDesign = true;
    ASSERT_TRUE(mManager.Save(mDemo, 0, false));
    EXPECT_TRUE(fs::exists(InstrumentFolder() + "/Factory/Dorer/Lead 1"));
}

TEST_F(PresetSavingTest, FailedSaveChangesNothing)
{
    logtest::ConfiguredLog log(presettest::kPresetLogConf);
    // None of these is a single file name: two contain a separator, one is empty and one is the
    // parent folder.
    const std::vector<std::string> hostile{"../escape", "a/b", "", ".."};
    for (const std::string& name : hostile)
    {
        PresetData preset = mDemo;
        preset.mId.mName = name;
        EXPECT_FALSE(mManager.Save(preset, 0, true)) << name;
    }
    // Neither the database nor the list may hear of a preset whose file was not written, so both
    // have to wait for the write to succeed.
    EXPECT_TRUE(mBrowser->mRows.empty());
    EXPECT_TRUE(mBrowser->mUpdates.empty());
    EXPECT_EQ(mManager.GetEditedIdentity().mName, "");
    EXPECT_FALSE(fs::exists(mDir / "presets/escape"));
    EXPECT_TRUE(HasLine(log.Text(), "[ Veloran::JuceVeloranLib::IPresetManager::SavePresetFileAndUpdatePresetList ] "
                                    "could not save to file "));
    // A failed save keeps the suppressed flag as it was.
    mManager.SetListUpdateSuppressed(true);
    PresetData preset = mDemo;
    preset.mId.mName = "a/b";
    EXPECT_FALSE(mManager.SavePresetFileAndUpdatePresetList(preset, 0, false, false));
    EXPECT_TRUE(mManager.IsListUpdateSuppressed());
}

TEST_F(PresetSavingTest, WithoutBrowserTheFileIsStillWritten)
{
    mManager.SetPresetBrowserController(nullptr);
    EXPECT_TRUE(mManager.SavePresetFileAndUpdatePresetList(mDemo, 0, true, false));
    EXPECT_TRUE(fs::exists(InstrumentFolder() + "/User/Dorer/Lead 1"));
    // A playlist's copy has no row to be saved over.
    PresetData playlist = mDemo;
    // A nonzero playlist number sends the save to the path the browser gives for the current
    // playlist row. With no browser there is no such path, so the call fails instead of falling
    // back to the User folder.
    playlist.mId.mPlaylistPreset = 3;
    EXPECT_FALSE(mManager.SavePresetFileAndUpdatePresetList(playlist, 0, true, false));
}

TEST_F(PresetSavingTest, PlaylistCopyIsSavedOverItsRow)
{
    // The test does not create the "playlists" folder, so the save has to make the missing parent
    // folder itself.
    mBrowser->mPlaylistPath = mDir / "playlists/row 1";
    PresetData playlist = mDemo;
    playlist.mId.mPlaylistPreset = 3;
    ASSERT_TRUE(mManager.SavePresetFileAndUpdatePresetList(playlist, 0, true, false));
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(mBrowser->mPlaylistPath, read, 0));
    EXPECT_TRUE(read.mId.mPlaylistPresetMappingInitialized);
    EXPECT_EQ(mBrowser->mRows, std::vector<std::string>{"Dorer/Lead 1 @ " + mBrowser->mPlaylistPath});
}

TEST_F(PresetSavingTest, ImportTakesFreePackAndPresetNames)
{
    struct Case
    {
        const char* label;
        std::vector<std::pair<std::string, std::string>> presets; // name, pack
        // Pairs are (name, pack) as in presets above, while expected is written the other way
        // round, as pack/name.
        std::set<std::pair<std::string, std::string>> listed;
        std::set<std::string> packs;
        std::vector<std::string> expected; // pack/name
    };
    // In the third case "Lead" and "Lead_2_1" are taken, so the number is added to the full name,
    // giving "Lead_2_2". In the last, pack "A" has no suffix to strip and becomes "A_1", where
    // "Pad_3" is listed too. "Pad_3_1" is passed over although only pack "X" lists it, so preset
    // names are compared across packs, and "Pad_3_2" is taken. "Keys" follows into the same new
    // pack with its name unchanged.
    const std::vector<Case> cases{
        {"nothing collides: all in the first pack", {{"P1", "A"}, {"P2", "B"}}, {}, {}, {"A/P1", "A/P2"}},
        {"collision, stripped pack free", {{"P1", "Lead_2"}}, {{"P1", "Lead_2"}}, {"Lead_2"}, {"Lead/P1"}},
        {"collision, stripped pack taken",
         {{"P1", "Lead_2"}},
         {{"P1", "Lead_2"}},
         {"Lead_2", "Lead", "Lead_2_1"},
         {"Lead_2_2/P1"}},
        {"a listed name gets a free one",
         {{"Pad_3", "A"}, {"Keys", "A"}},
         {{"Pad_3", "A"}, {"Pad_3", "A_1"}, {"Pad", "A"}, {"Pad_3_1", "X"}},
         {"A"},
         {"A_1/Pad_3_2", "A_1/Keys"}},
    };
    for (const Case& c : cases)
    {
        // Lists are replaced for each case, but files written by earlier cases stay in the folder.
        // A new case must not expect a path an earlier one has written, such as A/P1, because the
        // import would step past that file to another name.
        mBrowser->mPresets = c.listed;
        mBrowser->mPacks = c.packs;
        mBrowser->mUpdates.clear();
        std::vector<PresetData> presets;
        for (const auto& [name, pack] : c.presets)
        {
            PresetData preset = mDemo;
            preset.mId.mName = name;
            preset.mId.mPackName = pack;
            // Set so that the check below proves the import turns a factory preset into a user
            // one.
            preset.mId.mFactory = true;
            presets.push_back(preset);
        }
        // The vector is edited in place: afterwards each element carries the pack, name and
        // factory flag it was saved with, which is what the loop below reads.
        mManager.AddPresetsToDataBase(presets, true);
        std::vector<std::string> names;
        for (const PresetData& preset : presets)
        {
            names.push_back(preset.mId.mPackName + "/" + preset.mId.mName);
            EXPECT_FALSE(preset.mId.mFactory);
            EXPECT_TRUE(fs::exists(InstrumentFolder() + "/User/" + names.back())) << c.label;
        }
        EXPECT_EQ(names, c.expected) << c.label;
        // One refresh of the filter panels at the end, no list update per preset.
        EXPECT_EQ(mBrowser->mUpdates, std::vector<std::string>{"smart 1"}) << c.label;
        EXPECT_FALSE(mManager.IsListUpdateSuppressed());
    }
}

// A preset file the list does not show (a hidden row, or one the database
// does not know) is never replaced by an imported preset of that name.
TEST_F(PresetSavingTest, ImportNeverReplacesAPresetFileTheListDoesNotShow)
{
    const std::string existing = InstrumentFolder() + "/User/Dorer/Lead 1";
    // The content is no valid preset. The presence of the file alone has to make the name count as
    // taken.
    logtest::WriteFile(existing, "the user's own");
    logtest::WriteFile(existing + "_1", "the user's other");
    std::vector<PresetData> presets{mDemo};
    mManager.AddPresetsToDataBase(presets, true);
    EXPECT_EQ(logtest::ReadFile(existing), "the user's own");
    EXPECT_EQ(logtest::ReadFile(existing + "_1"), "the user's other");
    ASSERT_EQ(presets.size(), 1u);
    // The browser lists nothing, but "Lead 1" and "Lead 1_1" exist on disk, so the first free name
    // is "Lead 1_2".
    EXPECT_EQ(presets.front().mId.mName, "Lead 1_2");
    PresetData read;
    EXPECT_TRUE(PresetData::ReadPresetFile(existing + "_2", read, 0));

    // Saved without replacing: a file in the way is kept and the save fails.
    EXPECT_FALSE(mManager.SavePresetFileAndUpdatePresetList(mDemo, 0, true, false, false));
    EXPECT_EQ(logtest::ReadFile(existing), "the user's own");
}

// The file that a write hook makes appear just before the written preset is
// put in place, as another program could.
std::string gAppearing;
// Acts at the Rename stage, when the name has been chosen and found free. The path is cleared
// after use, so the file is created once and the retry under the next name goes undisturbed.
// Returning false lets the write carry on.
bool CreateBeforeThePlacing(PresetWriteStage stage)
{
    if (stage == PresetWriteStage::Rename && !gAppearing.empty())
    {
        logtest::WriteFile(gAppearing, "appeared meanwhile");
        gAppearing.clear();
    }
    return false;
}

// A file that appears between the choice of the name and the write is kept;
// the imported preset takes the next name.
TEST_F(PresetSavingTest, ImportKeepsAFileThatAppearsBeforeItsWrite)
{
    const std::string target = InstrumentFolder() + "/User/Dorer/Lead 1";
    gAppearing = target;
    // The hook is a plain function without captures, hence the global path. It is shared state and
    // has to be taken out right after the import, or later writes would run through it too.
    Veloran::TestAccess<Veloran::JuceVeloranLib::PresetWriteFaults>::SetHook(&CreateBeforeThePlacing);
    std::vector<PresetData> presets{mDemo};
    mManager.AddPresetsToDataBase(presets, true);
    Veloran::TestAccess<Veloran::JuceVeloranLib::PresetWriteFaults>::SetHook(nullptr);
    EXPECT_EQ(logtest::ReadFile(target), "appeared meanwhile");
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets.front().mId.mName, "Lead 1_1");
    PresetData read;
    EXPECT_TRUE(PresetData::ReadPresetFile(target + "_1", read, 0));
}

TEST_F(PresetSavingTest, ImportRefusesNamesThatLeaveThePresetsFolder)
{
    logtest::ConfiguredLog log(presettest::kPresetLogConf);
    // Refused presets stand before and after the good one, so the test also shows that a refusal
    // skips one preset and does not end the import.
    std::vector<PresetData> presets(4, mDemo);
    presets[0].mId.mName = "../../outside";
    presets[1].mId.mName = "Good";
    presets[2].mId.mName = "sub/dir";
    // Holds an escape byte, a line feed and the three UTF-8 bytes of U+202E, the right-to-left
    // override. Written raw, the line feed would start a log line of its own. Each such byte has
    // to appear as text, so the line feed becomes \x0A.
    presets[3].mId.mName = "sub/\x1B[2J\nFORGED\xE2\x80\xAE";
    mManager.AddPresetsToDataBase(presets, true);
    EXPECT_TRUE(fs::exists(InstrumentFolder() + "/User/Dorer/Good"));
    EXPECT_FALSE(fs::exists(mDir / "presets/outside"));
    EXPECT_FALSE(fs::exists(mDir / "outside"));
    EXPECT_EQ(mBrowser->mRows.size(), 1u);
    EXPECT_TRUE(HasLine(log.Text(), "Import : could not save to file "));
    // The refused name reaches the log escaped.
    EXPECT_TRUE(HasLine(log.Text(), "Import : could not save to file p : sub/\\x1B[2J\\x0AFORGED\\xE2\\x80\\xAE sd : "))
        << log.Text();
    EXPECT_EQ(log.Text().find('\x1B'), std::string::npos);
    EXPECT_EQ(log.Text().find("\xE2\x80\xAE"), std::string::npos);
    // An empty list is accepted and stays empty.
    std::vector<PresetData> none;
    mManager.AddPresetsToDataBase(none, true);
    EXPECT_TRUE(none.empty());
}

// The longest name the browser's check lets through (kMaxSavedNameBytes)
// saves as a pack and as a preset, under a taken name's suffix and beside a
// temporary file of the largest number.
TEST_F(PresetSavingTest, TheLongestAcceptedNamesSaveUnderASuffix)
{
    using Numbers = Veloran::TestAccess<TemporaryFileNumbers>;
    // The limit has to leave room for more than the name itself: the saved file name here is
    // kMaxSavedNameBytes plus the two bytes of "_1", and the temporary file beside it adds its
    // number. Raising the limit could push either past what the file system allows for one name.
    const std::string pack(kMaxSavedNameBytes, 'p');
    const std::string name(kMaxSavedNameBytes, 'n');
    const std::string taken = InstrumentFolder() + "/User/" + pack + "/" + name;
    logtest::WriteFile(taken, "the user's own");
    const unsigned next = Numbers::Next();
    // One below the maximum gives a number with the most digits while still leaving room for one
    // increment. The counter is shared by the process, so its old value is kept and put back after
    // the import.
    Numbers::SetNext(std::numeric_limits<unsigned>::max() - 1);
    std::vector<PresetData> presets{mDemo};
    presets.front().mId.mPackName = pack;
    presets.front().mId.mName = name;
    mManager.AddPresetsToDataBase(presets, true);
    Numbers::SetNext(next);
    EXPECT_EQ(logtest::ReadFile(taken), "the user's own");
    EXPECT_EQ(presets.front().mId.mName, name + "_1");
    PresetData read;
    EXPECT_TRUE(PresetData::ReadPresetFile(taken + "_1", read, 0));
}

TEST(PresetSavingNames, StripNumericSuffix)
{
    // The text after the last underscore is judged as std::stoi would read it: leading space and a
    // sign are accepted and trailing letters ignored, so "_2b", "_-3" and "_ 7" all go. With no
    // number, no underscore, or a number too large for int, as in 99999999999, the text stays
    // whole.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Dorer_2", "Dorer"},   {"Dorer_2b", "Dorer"},
        {"Dorer_12", "Dorer"},  {"Dorer_12x", "Dorer"},
        {"Dorer_x", "Dorer_x"}, {"Dorer_", "Dorer_"},
        {"Dorer", "Dorer"},     {"A_B_-3", "A_B"},
        {"A_ 7", "A"},          {"A_99999999999", "A_99999999999"},
        {"12", "12"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(StripNumericSuffix(text), expected) << text;
}

TEST(PresetSavingNames, IsVersionNewer)
{
    EXPECT_TRUE(IsVersionNewer("2", "1.9"));
    // Parts compare as numbers: 10 is above 9, although "1.10" sorts before "1.9" as text.
    EXPECT_TRUE(IsVersionNewer("1.10", "1.9"));
    // A difference in the third part alone does not make a version newer.
    EXPECT_FALSE(IsVersionNewer("1.2.9", "1.2.0"));
}

TEST_F(PresetSavingTest, ModeMarkerFiles)
{
    struct Case
    {
        // No value means that the file is absent, which differs from an empty file: an empty one
        // switches the mode on, while "0" leaves the marker present and the mode off.
        std::optional<std::string> soundDesign;
        bool validator;
        ModeMarkers expected;
    };
    // In the last case both files exist and the validator mode stays off, so sound design mode
    // takes precedence.
    const std::vector<Case> cases{
        {std::nullopt, false, {false, false, false}},   {std::nullopt, true, {false, false, true}},
        {std::string(""), false, {true, true, false}},  {std::string("0"), false, {true, false, false}},
        {std::string("1"), false, {true, true, false}}, {std::string("1"), true, {true, true, false}},
    };
    const std::string folder = GetModeMarkerFolder();
    // The folder follows XDG_DATA_HOME as set by the fixture. It ends in a slash, which the file
    // names appended below rely on.
    EXPECT_EQ(folder, mDir / "data/Veloran/");
    for (const Case& c : cases)
    {
        // Clears the markers of the previous case, which would otherwise still be found in this
        // one.
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (c.soundDesign)
            logtest::WriteFile(folder + "sounddesignmode.txt", *c.soundDesign);
        if (c.validator)
            logtest::WriteFile(folder + "validatormode.txt", "");
        const ModeMarkers markers = ReadModeMarkerFiles();
        EXPECT_EQ(markers.mSoundDesignMarkerPresent, c.expected.mSoundDesignMarkerPresent);
        EXPECT_EQ(markers.mSoundDesignMode, c.expected.mSoundDesignMode);
        EXPECT_EQ(markers.mValidatorMode, c.expected.mValidatorMode);
    }
}

TEST_F(PresetSavingTest, TemporaryFilesInAPrivateFolder)
{
    std::string path;
    ASSERT_TRUE(mManager.SavePresetDataToTempFile(path, mDemo));
    EXPECT_EQ(path, mDir / "db/tmp/Lead 1");
    struct stat info
    {};
    ASSERT_EQ(::stat((mDir / "db/tmp").c_str(), &info), 0);
    // The mask drops the file type bits. 0700 gives access to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, 0));
    // This call writes the preset as passed. The wrapper's values are 0.25 at this point and do
    // not enter the file, unlike with SaveToTempFile below.
    EXPECT_FALSE(read.Differs(mDemo));

    // The current sound, under the edited preset's name.
    mManager.EditPresetState([this](IPresetManager::SPresetState& state) { state.mPresetData.mId = mDemo.mId; });
    mWrapper->mValues.begin()->second = 0.5f;
    std::string current;
    ASSERT_TRUE(mManager.SaveToTempFile(current));
    ASSERT_TRUE(PresetData::ReadPresetFile(current, read, 0));
    EXPECT_EQ(read.mFloatValues.begin()->second, 0.5f);

    // A name that is no single file name is not written anywhere.
    PresetData hostile = mDemo;
    hostile.mId.mName = "../escape";
    std::string untouched = "unchanged";
    EXPECT_FALSE(mManager.SavePresetDataToTempFile(untouched, hostile));
    // The path argument is assigned only when the file was written, so a caller's value survives a
    // failure.
    EXPECT_EQ(untouched, "unchanged");
    EXPECT_FALSE(fs::exists(mDir / "db/escape"));

    // Without a browser the folder lies under the presets folder.
    mManager.SetPresetBrowserController(nullptr);
    std::string beside;
    ASSERT_TRUE(mManager.SavePresetDataToTempFile(beside, mDemo));
    EXPECT_EQ(beside, GetPresetsFolderPath() + "/tmp/Lead 1");

    // Removal takes both folders; afterwards there is nothing left to remove.
    auto browser = std::make_unique<TableBrowser>();
    // The database path is needed again for the removal to find db/tmp; the folder under the
    // presets folder was made while no browser was set.
    browser->mDatabasePath = mDir / "db/presets.db";
    mManager.SetPresetBrowserController(std::move(browser));
    EXPECT_TRUE(mManager.RemoveTemporaryPresetFolder());
    EXPECT_FALSE(fs::exists(mDir / "db/tmp"));
    EXPECT_FALSE(fs::exists(GetPresetsFolderPath() + "/tmp"));
    // The result tells whether something was removed, so false here means that the folder was
    // already gone.
    EXPECT_FALSE(mManager.RemoveTempFolder());
}

TEST_F(PresetSavingTest, RemovingALinkedTempFolderKeepsItsTarget)
{
    fs::create_directories(mDir / "db");
    fs::create_directories(mDir / "elsewhere");
    logtest::WriteFile(mDir / "elsewhere/keep", "x");
    // With a link in place of the folder, saving has to refuse, since the file would land in
    // "elsewhere". Removal takes away the link itself and must not follow it to the files behind
    // it.
    fs::create_directory_symlink(mDir / "elsewhere", mDir / "db/tmp");
    std::string path;
    EXPECT_FALSE(mManager.SavePresetDataToTempFile(path, mDemo));
    EXPECT_TRUE(mManager.RemoveTempFolder());
    EXPECT_TRUE(fs::exists(mDir / "elsewhere/keep"));
}

TEST_F(PresetSavingTest, ExtractPartOfAMultiPartPreset)
{
    PresetData multi;
    multi.mId.mName = "Duo";
    multi.mId.mPackName = "Pack";
    multi.mId.mInstrumentIndex = PresetHostInstrumentIndex;
    multi.mId.mMode = 1;
    multi.mChildren = {mDemo.mId, mDemo.mId};
    multi.mChildren[1].mName = "Second";
    // Keeps one group per child, to match the two entries of mChildren.
    multi.mChildGroups.resize(2);
    multi.mFloatValues = {{"_Slot1_Level", 0.1f}, {"_Slot2_Level", 0.2f}};
    const std::string source = mDir / "source";
    ASSERT_TRUE(PresetData::WritePresetFile(source, multi));

    std::string path;
    // Parts are counted from 1: part 2 is mChildren[1], and its values are those prefixed
    // "_Slot2_". The prefix is dropped, so "_Slot2_Level" becomes "Level" with 0.2.
    ASSERT_TRUE(mManager.ExtractPartToTempFile(path, 2, source));
    PresetData part;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, part, 0));
    EXPECT_EQ(part.mId.mName, "Second");
    EXPECT_EQ(part.mFloatValues.at("Level"), 0.2f);

    std::string out = "kept";
    EXPECT_FALSE(mManager.ExtractPartToTempFile(out, 1, mDir / "missing"));
    EXPECT_EQ(out, "kept");
}

TEST_F(PresetSavingTest, PresetFileExistsBesideTheDatabase)
{
    PresetDataId identity = mDemo.mId;
    EXPECT_FALSE(mManager.PresetFileExists(identity));
    // An empty file will do, since only its existence is looked up, at instrument/User/pack/name
    // beside the database.
    logtest::WriteFile(mDir / ("db/" + GetInstrumentName(OwnInstrumentIndex, true) + "/User/Dorer/Lead 1"), "");
    EXPECT_TRUE(mManager.PresetFileExists(identity));
    // The factory flag turns the lookup to the factory preset, for which the file under User does
    // not count.
    identity.mFactory = true;
    EXPECT_FALSE(mManager.PresetFileExists(identity));
}

TEST_F(PresetSavingTest, ExportCarriesTheCurrentSoundOfTheEditedPreset)
{
    mManager.EditPresetState([this](IPresetManager::SPresetState& state) { state.mPresetData = mDemo; });
    mWrapper->mValues.begin()->second = 0.9f;
    PresetData other = mDemo;
    other.mId.mName = "Other";
    // "Other" has the demo's values but another name. Only the preset matching the edited identity
    // may take the wrapper's 0.9; the other must come back with its own first value.
    std::vector<PresetData> presets{other, mDemo};
    const std::string bundle = mDir / "out/bundle.zip";
    // The export does not create a missing folder, as the last check of this test shows, so it has
    // to exist beforehand.
    fs::create_directories(mDir / "out");
    ASSERT_TRUE(mManager.ExportPresets(fs::path(bundle).wstring(), presets));
    EXPECT_EQ(mManager.mCollected, (std::vector<std::string>{"Other", "Lead 1"}));

    std::vector<PresetData> imported;
    ASSERT_TRUE(Import(bundle, imported));
    ASSERT_EQ(imported.size(), 2u);
    for (const PresetData& preset : imported)
    {
        const float first = preset.mFloatValues.begin()->second;
        EXPECT_EQ(first, preset.mId.mName == "Lead 1" ? 0.9f : mDemo.mFloatValues.begin()->second) << preset.mId.mName;
    }

    // Nothing matches the edited preset: the list goes out unchanged.
    std::vector<PresetData> unrelated{other};
    // The list is passed as a modifiable vector, hence the check afterwards that its values are
    // still those of the original.
    ASSERT_TRUE(mManager.ExportPresets(fs::path(mDir / "out/second.zip").wstring(), unrelated));
    EXPECT_EQ(unrelated[0].mFloatValues, other.mFloatValues);
    // A folder that cannot be written fails without an exception.
    EXPECT_FALSE(mManager.ExportPresets(fs::path(mDir / "missing/folder/x.zip").wstring(), unrelated));
}
} // namespace
