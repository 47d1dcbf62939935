// Population of the preset database from a presets folder: the demo
// factory presets and generated presets in temporary folders, scanned by the
// populator and by the population task, with the status rows that other
// instances read.

#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Preset/tests/PresetTestSupport.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModelTags.h"
#include "juceveloranlib/src/PresetBrowser/PresetDatabasePopulation.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/TagFile.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/UserFilesController.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"

#include <gtest/gtest.h>

#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

using Veloran::Inside;

namespace Veloran::JuceVeloranLib
{
namespace
{
namespace fs = std::filesystem;

// Runs preset population against a database file and a copied presets folder in a temporary
// directory, then checks the result through SQL counts, status rows, log text and files on disk.
// The base fixture owns the folder, the model and a recording host, and its helpers write presets,
// run a populator and query what it stored. Tests steer a running population from the host's
// progress callback, which can set the stop flag or block the worker thread. A stop request stays
// set in its flags object, so a run that follows a stop needs fresh flags. The derived fixture
// adds what the threaded task and several instances on one database need.
constexpr const char* kOwn = "Corvane DORER";
// Colours are switched off so that tests can search the captured text for plain substrings, such
// as a message followed directly by a path.
constexpr const char* kLogConf = "LogInRelease 1\nLogOutputColors 0\npreset warning\ndatabase warning\ninit warning\n";

// Waits for the task's end and collects it, as the owner's timer does.
void WaitAndCollect(PresetDatabasePopulationTask& task)
{
    // Waiting first means the collection below can use a zero timeout: the worker has already
    // ended, so its result is ready. The start decision test also calls this on tasks that started
    // no worker, so both calls have to cope with nothing to collect.
    task.WaitUntilEnded();
    task.TryCollect(std::chrono::milliseconds(0));
}

// The owner side of a population: user files over the model, progress and
// completion recorded.
class TestHost final : public IPopulationHost, public IUserFilesController, public IPopulationListener
{
public:
    // The model is borrowed, not owned. The fixture therefore destroys the host before the model,
    // and a test that builds its own pair declares the model first.
    explicit TestHost(PresetBrowserModel* model) : mModel(model) {}

    PresetBrowserModel& GetModel() override { return *mModel; }
    // This and the two overrides below do nothing, so the user files side cannot add or remove
    // rows through this host. Rows that a test counts come from the populator or from the test's
    // own SQL.
    void AddPresetToDataBase(const PresetDataId&, const std::string&, bool) override {}
    void RemovePresetFromDataBase(const std::string&) override {}
    void DeletePreset(const std::string&, const std::string&) override {}
    bool ReadPresetFile(const std::string& path, PresetData& preset) override
    {
        return PresetData::ReadPresetFile(path, preset, 2);
    }
    bool ReadPresetId(const std::string& path, PresetDataId& id) override
    {
        return PresetData::ReadPresetId(path, id, 2);
    }
    bool WritePresetFile(const std::string& path, const PresetData& preset) override
    {
        // The static writer gets a copy, so whatever it does to its argument, the caller's const
        // preset stays as it was.
        PresetData copy = preset;
        return PresetData::WritePresetFile(path, copy);
    }

    // One object plays both roles: the host hands itself out as the user files controller. With
    // mWithUserFiles false it returns null, which is how a test runs a population that must leave
    // the tag files unwritten.
    IUserFilesController* GetUserFilesController() override { return mWithUserFiles ? this : nullptr; }
    void OnDatabasePopulated() override { ++mPopulatedCalls; }
    bool ImportLegacyPlaylists() override
    {
        ++mLegacyImports;
        // Returning false stands for a failed import. The call is counted first, so a test can
        // tell a failure that was reported from an import that was never tried.
        return !mLegacyFails;
    }
    void RemoveMissingPlaylists() override { ++mPlaylistRemovals; }
    void OnPopulationProgress(float progress) override
    {
        // Counted before the hook runs, so a hook that blocks or requests a stop has already been
        // included in the count. With the task, this runs on the worker thread.
        mProgressCalls.fetch_add(1);
        if (mOnProgress)
            mOnProgress(progress);
    }
    void OnPopulationFinished(const PopulationResult& result) override
    {
        // The worker may report its end while the test thread reads the results, so both sides
        // take the same mutex.
        std::lock_guard<std::mutex> lock(mMutex);
        mFinished.push_back(result);
    }
    std::vector<PopulationResult> Finished()
    {
        // Returns a copy made under the lock, so the caller can index it freely while the original
        // may still grow.
        std::lock_guard<std::mutex> lock(mMutex);
        return mFinished;
    }

    PresetBrowserModel* mModel;
    bool mWithUserFiles = true;
    // The counters are atomic because a population may raise them on the worker thread while the
    // test thread reads them.
    std::atomic<int> mPopulatedCalls{0};
    std::atomic<int> mLegacyImports{0};
    std::atomic<int> mPlaylistRemovals{0};
    bool mLegacyFails = false;
    std::atomic<int> mProgressCalls{0};
    // Called without a lock. Set or replace it only while no population is running, and make sure
    // that everything it captures by reference outlives the task that calls it.
    std::function<void(float)> mOnProgress;

private:
    std::mutex mMutex;
    std::vector<PopulationResult> mFinished;
};

class PopulationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The canonical path has its symbolic links resolved. Tests look rows up by comparing
        // file_path with strings built from mRoot, so both sides have to spell the temporary
        // folder the same way.
        mRoot = fs::canonical(mDir.Path()).generic_string() + "/presets";
        mResources = fs::canonical(mDir.Path()).generic_string() + "/resources";
        fs::create_directories(mResources);
        fs::create_directories(mRoot);
        // Each test gets its own copy of the shipped presets, so it can overwrite or delete them
        // without touching the content folder. Their 12 files are the base of the row counts
        // below: a test that adds two valid presets expects 14.
        fs::copy(fs::path(CONTENT_DIR) / "Presets" / kOwn, fs::path(mRoot) / kOwn, fs::copy_options::recursive);
        // Comes last because the database file is created inside mRoot, which has to exist by
        // then. A fatal failure in here makes the test framework skip the test body.
        OpenModel();
    }

    void TearDown() override
    {
        // The host holds a raw pointer to the model, so it goes first. Both are gone before mDir
        // is destroyed, which closes this connection before the folder is removed.
        mHost.reset();
        mModel.reset();
    }

    // Opens the database at the same path again, as a restarted program would, and replaces the
    // host as well. Any progress hook set on the old host is lost, and pointers to the old model
    // or host become invalid.
    void OpenModel()
    {
        mHost.reset();
        // Released explicitly before the new model is built. Assigning straight from make_unique
        // would construct the new one while the old connection was still open.
        mModel.reset();
        mModel = std::make_unique<PresetBrowserModel>(mRoot + "/db.db3", std::vector<std::string>{kOwn});
        ASSERT_TRUE(mModel->mDatabase.IsLoaded());
        mHost = std::make_unique<TestHost>(mModel.get());
    }

    PopulationOptions Options(std::uint32_t batchSize = 33)
    {
        PopulationOptions options;
        options.mResourcesFolder = mResources;
        options.mBatchSize = batchSize;
        return options;
    }

    // Runs one whole population on the calling thread with a new populator but the fixture's
    // shared mFlags. A stop request or a count of written presets from an earlier call is
    // therefore still there in the next one.
    PopulationResult Populate(std::uint32_t batchSize = 33)
    {
        PresetDatabasePopulator populator(*mModel, mFlags, Options(batchSize), mHost.get());
        return populator.populateDatabase();
    }

    // A preset file of the demo instrument at root/<instrument>/<kind>/<pack>/<name>.
    std::string WritePreset(const std::string& kind, const std::string& pack, const std::string& name,
                            const std::string& designer = "Ann", const std::string& instrument = kOwn)
    {
        PresetData preset = presettest::MakeDemoInstrumentPreset(name);
        preset.mId.mPackName = pack;
        // The kind is both a folder name and a flag inside the preset, and they are kept in step
        // here: "Factory" sets the flag, and any other kind, such as "User", clears it.
        preset.mId.mFactory = kind == "Factory";
        preset.mId.mSoundDesigner = designer;
        // The file name has no extension and equals the preset name. Nothing here creates the
        // instrument, kind and pack folders, so the write itself has to.
        const std::string path = mRoot + "/" + instrument + "/" + kind + "/" + pack + "/" + name;
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset)) << path;
        return path;
    }

    static void SetModificationTime(const std::string& path, long seconds)
    {
        // The first entry is the access time and the second the modification time. Both get whole
        // seconds with no fraction, matching time_last_save, which the tests read back as a plain
        // count of seconds.
        const timeval times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimes(path.c_str(), times), 0) << path;
    }

    std::int32_t Count(const std::string& sql) { return mModel->mDatabase.ExecuteInt(sql); }
    std::int32_t Count(const std::string& sql, const SqlParams& params)
    {
        return mModel->mDatabase.ExecuteInt(sql, params);
    }
    std::string Single(const std::string& sql, const SqlParams& params = {})
    {
        // Starts empty and stays so when no row reaches the callback, so a missing row and an
        // empty text look the same to the caller.
        std::string value;
        mModel->mDatabase.execute(sql, params, SingleValueCallback, &value);
        return value;
    }
    std::string Status(const std::string& name)
    {
        std::string value;
        std::uint64_t timestamp = 0;
        mModel->GetStatus(name, value, timestamp);
        return value;
    }

    // Every preset row has its type, subtype, pack, designer and both
    // characteristics of the generated presets.
    void ExpectRowsComplete()
    {
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id WHERE type_v2 = 0 OR subtype_v2 = 0 OR pack = 0 OR "
                        "sound_designer = 0"),
                  0);
        // Looks for presets without any characteristic link, so a preset that has only some of its
        // links would still pass.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id pi WHERE (SELECT COUNT(*) FROM Preset_Characteristics pc "
                        "WHERE pc.preset_key = pi.key_id) = 0"),
                  0);
    }

    // Declared first and so destroyed last, after the members that may still hold files open
    // inside the folder.
    logtest::TempDir mDir;
    std::string mRoot;
    std::string mResources;
    // Lives as long as the test and is shared by each Populate() call, so mPresetsWritten adds up
    // over runs. Tests that must start from zero or without a stop request create their own flags.
    PopulationFlags mFlags;
    std::unique_ptr<PresetBrowserModel> mModel;
    std::unique_ptr<TestHost> mHost;
};

TEST_F(PopulationTest, DemoFactoryPresetsFillTheDatabase)
{
    const PopulationResult result = Populate();
    EXPECT_TRUE(result.mCompleted);
    EXPECT_TRUE(result.mDatabaseChanged);
    EXPECT_TRUE(mFlags.mDatabaseChanged.load());
    EXPECT_FLOAT_EQ(mFlags.mProgress.load(), 1.0f);

    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 12);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 0 AND instrument_key = 84"), 12);
    // Each pack folder under the shipped Factory kind gives one row: Factory, Stage and Studio.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Packs WHERE factory = 1"), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Sound_Designers"), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Types_V2"), 5);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Characteristics"), 62);
    ExpectRowsComplete();

    // The first item of the featured file gets the highest position.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Featured WHERE instrument_key = 84"), 12);
    const std::string warm = mRoot + "/Corvane DORER/Factory/Factory/Warm Section";
    const std::string soft = mRoot + "/Corvane DORER/Factory/Studio/Soft Flute Air";
    const std::string positionSql = "SELECT f.featured_idx FROM Featured f JOIN Preset_Id pi ON pi.key_id = "
                                    "f.preset_key WHERE pi.file_path = ?";
    // Positions count down from the number of items. With 12 items the first gets 12 and the last
    // gets 1, so sorting by descending position gives the order of the file.
    EXPECT_EQ(Single(positionSql, {warm}), "12");
    EXPECT_EQ(Single(positionSql, {soft}), "1");

    // The seven tag files and their rows; the status rows are reset.
    for (const BuiltInTag& tag : BuiltInTags())
        EXPECT_TRUE(fs::is_regular_file(mRoot + "/Shared/Tags/" + tag.mName + ".json")) << tag.mName;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Tags_V2"), 7);
    EXPECT_EQ(Status(kDbUpdateStatusName), "0");
    EXPECT_EQ(Status(kUpdateCounterStatusName), "0");
    // A full population tells the host twice that the database is filled.
    EXPECT_EQ(mHost->mPopulatedCalls.load(), 2);
}

TEST_F(PopulationTest, RescanWithNothingChangedReadsNoFile)
{
    // The first run stores the rows and times that the second run compares with the files.
    Populate();
    // Joins key, name and save time of the rows into one text, so a single comparison shows a row
    // that was added, dropped, renumbered or rewritten.
    const std::string before = Single("SELECT group_concat(key_id || ':' || name || ':' || time_last_save, ',') "
                                      "FROM Preset_Id ORDER BY key_id");
    // A file whose last-write time equals its stored time is not opened: a
    // broken content under the same time goes unnoticed.
    const std::string path = mRoot + "/Corvane DORER/Factory/Stage/Growl Bass";
    const std::string stored = Single("SELECT time_last_save FROM Preset_Id WHERE file_path = ?", {path});
    logtest::WriteFile(path, "garbage");
    // Writing the garbage moved the file's time, so it is set back to the stored value. Without
    // this step the scan would see a changed file and try to read it.
    SetModificationTime(path, std::stol(stored));

    logtest::ConfiguredLog log(kLogConf);
    // The shared counter already holds the first run's writes, so the check below is for an
    // unchanged number, not for zero.
    const std::uint32_t written = mFlags.mPresetsWritten.load();
    const PopulationResult result = Populate();
    EXPECT_TRUE(result.mCompleted);
    EXPECT_FALSE(result.mDatabaseChanged);
    EXPECT_EQ(mFlags.mPresetsWritten.load(), written);
    EXPECT_EQ(Single("SELECT group_concat(key_id || ':' || name || ':' || time_last_save, ',') FROM Preset_Id "
                     "ORDER BY key_id"),
              before);
    // The log is the proof that the garbage was not read: opening the file would have reported an
    // invalid preset.
    EXPECT_EQ(log.Text().find("Invalid preset"), std::string::npos) << log.Text();
}

TEST_F(PopulationTest, ChangedFilesUpdateTheirRowAndNewFilesAreAdded)
{
    Populate();
    const std::string path = mRoot + "/Corvane DORER/Factory/Stage/Growl Bass";
    // Other tables refer to a preset by this key. An update has to keep it, because deleting and
    // inserting the row again would cut off tags, featured positions and playlists.
    const std::string key = mModel->GetPresetKeyId(path);
    ASSERT_FALSE(key.empty());

    PresetData preset;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, preset, 0));
    preset.mId.mSoundDesigner = "New Designer";
    preset.mId.mComment = "changed";
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    // A fixed time well away from the shipped files' times makes the file count as changed however
    // fast the test runs, and gives an exact value to look for in the row.
    SetModificationTime(path, 1800000000);
    const std::string added = WritePreset("User", "Mine", "Fresh One", "");

    EXPECT_TRUE(Populate().mDatabaseChanged);
    EXPECT_EQ(mModel->GetPresetKeyId(path), key);
    EXPECT_EQ(Single("SELECT time_last_save FROM Preset_Id WHERE key_id = ?", {std::stoll(key)}), "1800000000");
    EXPECT_EQ(Single("SELECT comment FROM Preset_Id WHERE key_id = ?", {std::stoll(key)}), "changed");
    EXPECT_EQ(Single("SELECT sd.name FROM Preset_Id pi JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer "
                     "WHERE pi.key_id = ?",
                     {std::stoll(key)}),
              "New Designer");
    // A new preset without designer is credited to its file name.
    EXPECT_EQ(Single("SELECT sd.name FROM Preset_Id pi JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer "
                     "WHERE pi.file_path = ?",
                     {added}),
              "Fresh One");
    EXPECT_EQ(
        Single("SELECT p.factory FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack WHERE pi.file_path = ?", {added}),
        "0");
    // The changed preset reuses its row and only the new file adds one: 12 + 1 = 13.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 13);
}

TEST_F(PopulationTest, CorruptPresetFilesAreLoggedAndSkipped)
{
    const std::string good1 = WritePreset("User", "Mixed", "Good One");
    const std::string truncated = WritePreset("User", "Mixed", "Truncated");
    const std::string good2 = WritePreset("User", "Mixed", "Good Two");
    const std::string content = logtest::ReadFile(truncated);
    // Keeps only the first 24 bytes, so the file starts like a real preset and then ends too
    // early. This is a different case from content that is wrong from its first byte.
    logtest::WriteFile(truncated, content.substr(0, 24));
    // The length is given because the text begins with a zero byte. Without it the string
    // constructor would stop there and write an empty file, which is the case of the next line.
    logtest::WriteFile(mRoot + "/Corvane DORER/User/Mixed/Garbage", std::string("\x00\xff\x13 not a preset", 17));
    logtest::WriteFile(mRoot + "/Corvane DORER/User/Mixed/Empty", "");

    logtest::ConfiguredLog log(kLogConf);
    const PopulationResult result = Populate();
    EXPECT_TRUE(result.mCompleted);
    // The 12 shipped presets and the two good ones. The truncated, garbage and empty files sit in
    // the same pack folder, so this also shows that a bad file does not end the scan of its
    // folder.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 14);
    EXPECT_FALSE(mModel->GetPresetKeyId(good1).empty());
    EXPECT_FALSE(mModel->GetPresetKeyId(good2).empty());
    EXPECT_TRUE(mModel->GetPresetKeyId(truncated).empty());
    EXPECT_TRUE(mModel->GetPresetKeyId(mRoot + "/Corvane DORER/User/Mixed/Garbage").empty());
    ExpectRowsComplete();
    const std::string text = log.Text();
    EXPECT_NE(text.find("Invalid preset : could not read data " + truncated), std::string::npos) << text;
    EXPECT_NE(text.find("Invalid preset : could not read data " + mRoot + "/Corvane DORER/User/Mixed/Garbage"),
              std::string::npos)
        << text;
    EXPECT_EQ(Status(kDbUpdateStatusName), "0");

    // A known file that became unreadable keeps its old row.
    logtest::WriteFile(good1, "broken");
    SetModificationTime(good1, 1800000001);
    Populate();
    EXPECT_FALSE(mModel->GetPresetKeyId(good1).empty());
    // The old time stays in the row, so it still differs from the file's time and a later scan has
    // a reason to try the file again.
    EXPECT_NE(Single("SELECT time_last_save FROM Preset_Id WHERE file_path = ?", {good1}), "1800000001");
}

TEST_F(PopulationTest, HostileNamesFromFilesAreStoredAsTheyAre)
{
    // Quotes, semicolons and comment marks would change a statement if they were pasted into its
    // text. The names also serve as file names here, so file_path carries the same characters.
    const std::vector<std::string> names = {"It's; DROP TABLE Preset_Id; --", "100% \"quoted\"", "a'b''c"};
    const std::string pack = "Pack's; DELETE FROM Packs";
    std::vector<std::string> paths;
    for (const auto& name : names)
        paths.push_back(WritePreset("User", pack, name, "O'Brien; --"));
    {
        PresetData preset = presettest::MakeDemoInstrumentPreset("Styled");
        preset.mId.mPackName = pack;
        preset.mId.mCharacteristics["Mood's"] = {"Rock'n'Roll", "50%"};
        ASSERT_TRUE(PresetData::WritePresetFile(mRoot + "/Corvane DORER/User/" + pack + "/Styled", preset));
    }

    Populate();
    // 12 shipped presets, three with the names above and "Styled" make 16. The count also shows
    // that the table is still there.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 16);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Characteristics c JOIN Characteristics_Types ct ON ct.key_id = c.type_key "
                    "WHERE ct.name = ? AND c.name IN (?, ?)",
                    {std::string("Mood's"), std::string("Rock'n'Roll"), std::string("50%")}),
              2);
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(Single("SELECT name FROM Preset_Id WHERE file_path = ?", {paths[i]}), names[i]);
    // Four presets share this pack, and they have to find the one existing row again by its name,
    // quote included.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Packs WHERE name = ?", {pack}), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Sound_Designers WHERE name = ?", {std::string("O'Brien; --")}), 1);
    ExpectRowsComplete();
}

TEST_F(PopulationTest, WritesAreCommittedInBatches)
{
    for (int i = 0; i < 70; ++i)
        WritePreset("User", "Gen", logtest::Numbered("Gen ", i));
    // 82 presets in one folder at 33 per batch: commits after 33 and 66.
    Populate();
    // 12 shipped and 70 generated presets make 82. They share one instrument folder, so they are
    // counted together towards the batches.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 82);
    // 82 = 33 + 33 + 16. The two full batches report progress once each, and the end of the folder
    // scan reports once more for the remaining 16.
    EXPECT_EQ(mHost->mProgressCalls.load(), 2 + 1);
    ExpectRowsComplete();
}

TEST_F(PopulationTest, StopMidwayLeavesCompleteRowsAndARerunFinishes)
{
    for (int i = 0; i < 100; ++i)
        WritePreset("User", "Gen", logtest::Numbered("Gen ", i));
    // Progress is reported after a batch is committed. With batches of 10 the written count reads
    // 10, 20, 30, so the stop is requested exactly when 30 presets are stored.
    mHost->mOnProgress = [this](float) {
        if (mFlags.mPresetsWritten.load() >= 30)
            mFlags.mStopRequested.store(true);
    };
    const PopulationResult stopped = Populate(10);
    EXPECT_TRUE(stopped.mStopped);
    EXPECT_FALSE(stopped.mCompleted);
    EXPECT_EQ(Status(kDbUpdateStatusName), "0");

    // A new connection sees only what was committed to the file, so the 30 rows counted next are
    // not leftovers of an open transaction. The new host also has no progress hook.
    OpenModel();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 30);
    ExpectRowsComplete();

    // mFlags still carries the stop request, and a run with it would end at once.
    PopulationFlags fresh;
    PresetDatabasePopulator populator(*mModel, fresh, Options(10), mHost.get());
    EXPECT_TRUE(populator.populateDatabase().mCompleted);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 112);
    // The second run writes only what is missing: 112 files less the 30 stored before. Files that
    // are already known with an unchanged time are not written again.
    EXPECT_EQ(fresh.mPresetsWritten.load(), 82u);
    ExpectRowsComplete();
}

TEST_F(PopulationTest, StoppedPopulationDoesNotReportTheFeaturedPresetsItDidNotReach)
{
    // An instance that goes while it populates (a host scanning plug-ins
    // does that) is an ordinary run: nothing to report.
    mHost->mOnProgress = [this](float) {
        if (mFlags.mPresetsWritten.load() >= 4)
            mFlags.mStopRequested.store(true);
    };
    {
        logtest::ConfiguredLog log(kLogConf);
        // With batches of 4 the hook asks for the stop at the first commit, while shipped presets
        // named in the featured file still have no row.
        const PopulationResult stopped = Populate(4);
        EXPECT_TRUE(stopped.mStopped);
        EXPECT_EQ(log.Text().find("| error"), std::string::npos) << log.Text();
    }
    // Some featured items had no preset row to point to when the run stopped, so the list is
    // shorter than the file.
    EXPECT_LT(Count("SELECT COUNT(*) FROM Featured"), 12);

    PopulationFlags fresh;
    // The hook is still set on the host, but it sets the stop in mFlags. This populator watches
    // its own flags and runs to the end, filling the list completely.
    PresetDatabasePopulator populator(*mModel, fresh, Options(), mHost.get());
    EXPECT_TRUE(populator.populateDatabase().mCompleted);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Featured WHERE instrument_key = 84"), 12);
}

TEST_F(PopulationTest, StopBeforeTheStartScansNothing)
{
    mFlags.mStopRequested.store(true);
    // Plays a start that has already claimed the status row. A stop before any work still has to
    // give the claim back, or other instances would go on waiting.
    mModel->SetStatus(kDbUpdateStatusName, "1");
    const PopulationResult result = Populate();
    EXPECT_TRUE(result.mStopped);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 0);
    EXPECT_EQ(Status(kDbUpdateStatusName), "0");
    EXPECT_EQ(Status(kUpdateCounterStatusName), "0");
}

TEST_F(PopulationTest, ScannedFolderLayout)
{
    WritePreset("User", "Pack", "In Pack");
    // Files directly in an instrument or kind folder, deeper than a pack,
    // hidden files and the excluded root folders are not scanned.
    const std::string inKind = mRoot + "/Corvane DORER/User/Loose";
    // The same valid preset is copied to each place, so a file that gets no row is left out
    // because of where it lies and not because of its content.
    fs::copy_file(mRoot + "/Corvane DORER/User/Pack/In Pack", inKind);
    fs::copy_file(mRoot + "/Corvane DORER/User/Pack/In Pack", mRoot + "/Corvane DORER/Loose");
    fs::create_directories(mRoot + "/Corvane DORER/User/Pack/Deeper");
    fs::copy_file(mRoot + "/Corvane DORER/User/Pack/In Pack", mRoot + "/Corvane DORER/User/Pack/Deeper/In Pack");
    fs::copy_file(mRoot + "/Corvane DORER/User/Pack/In Pack", mRoot + "/Corvane DORER/User/Pack/.hidden");
    // The excluded root folder names are matched with their case: "shared" is scanned like an
    // instrument, while "Shared" below is not.
    const std::string lower = WritePreset("User", "Pack", "Lower Shared", "Ann", "shared");
    WritePreset("User", "Pack", "Upper Shared", "Ann", "Shared");
    WritePreset("User", "Pack", "Edit", "Ann", "FactoryEdit");
    WritePreset("User", "Pack", "Temp", "Ann", "tmp");

    Populate();
    // 12 shipped presets, "In Pack" and "Lower Shared" make 14. The two loose files, the deeper
    // one, the hidden one and those in the three excluded folders add nothing.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 14);
    EXPECT_FALSE(mModel->GetPresetKeyId(lower).empty());
    EXPECT_FALSE(mModel->GetPresetKeyId(mRoot + "/Corvane DORER/User/Pack/In Pack").empty());
}

TEST_F(PopulationTest, PackFilterIgnoresCaseAndHiddenRowsAreHidden)
{
    const std::string path = WritePreset("User", "Factory", "Only This");
    WritePreset("User", "Other", "Not This");
    PresetDatabasePopulator populator(*mModel, mFlags, Options(), mHost.get());
    // Filled from the rows already in the database before the scan, which uses it to tell known
    // files from new ones. The database is empty here, so each file counts as new.
    KnownPresetFiles known;
    populator.LoadKnownPresetFiles(known, kAllInstrumentsKey);
    // The filter compares the pack folder and ignores the kind above it, so "factory" matches both
    // Factory/Factory and User/Factory. The last argument asks for rows that are hidden in the
    // browser.
    EXPECT_TRUE(populator.processPresetsFiles(Veloran::Inside(populator).GetPresetsRoot() + "/Corvane DORER", known,
                                              "factory", true));
    // The four shipped presets of the "Factory" pack and the user one.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 5);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 1"), 5);
    EXPECT_FALSE(mModel->GetPresetKeyId(path).empty());
}

TEST_F(PopulationTest, MissingFolderIsReported)
{
    logtest::ConfiguredLog log(kLogConf);
    PresetDatabasePopulator populator(*mModel, mFlags, Options(), mHost.get());
    KnownPresetFiles known;
    // A folder that does not exist gives a false result and a log entry, not an exception.
    EXPECT_FALSE(populator.processPresetsFiles(mRoot + "/Nowhere", known, "", false));
    // The entry is checked in two parts, so the text between the source path and the function name
    // is not fixed by the test. Both parts carry the controller's name although the populator
    // writes them.
    EXPECT_NE(log.Text().find("juceveloranlib/src/PresetBrowser/PresetBrowserController:"), std::string::npos);
    EXPECT_NE(log.Text().find(" [ Veloran::JuceVeloranLib::PresetBrowserController::processPresetsFiles ] [DIR NOT "
                              "FOUND] Cannot process presets " +
                              mRoot + "/Nowhere"),
              std::string::npos)
        << log.Text();
}

TEST_F(PopulationTest, PresetsInPlaylistFoldersGetHiddenRowsAndTheirPlaylistFile)
{
    // The levels below Playlists are the playlist, the song and the entry, and the preset file
    // lies one level deeper. This differs from the kind and pack layout of ordinary presets.
    const std::string entry = mRoot + "/Corvane DORER/Playlists/Gig/Song A/0123-4567-89ab-cdef";
    PresetData preset = presettest::MakeDemoInstrumentPreset("Copy");
    preset.mId.mPlaylistPreset = 1;
    preset.mId.mPackName = "Dorer";
    preset.mId.WriteFieldsToMetadata();
    ASSERT_TRUE(PresetData::WritePresetFile(entry + "/Copy", preset));
    // Lies directly in Playlists, where a playlist would be a folder. The scan has to pass over it
    // without creating a playlist.
    logtest::WriteFile(mRoot + "/Corvane DORER/Playlists/stray.txt", "not a playlist");

    Populate();
    EXPECT_EQ(Single("SELECT hide_in_browser FROM Preset_Id WHERE file_path = ?", {entry + "/Copy"}), "1");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 0"), 12);
    // No playlist file was written by the test. The population builds it from the folder names and
    // puts it into the playlist's folder under the same name.
    const std::string json = logtest::ReadFile(mRoot + "/Corvane DORER/Playlists/Gig/Gig.json");
    EXPECT_NE(json.find("\"Song A\""), std::string::npos) << json;
    EXPECT_NE(json.find("0123-4567-89ab-cdef"), std::string::npos) << json;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Playlist_Presets"), 1);
}

TEST_F(PopulationTest, RemovedFilesLoseTheirRowsAndUnusedLookups)
{
    const std::string path = WritePreset("User", "Gone Pack", "Gone", "Lonely Designer");
    Populate();
    const std::string key = mModel->GetPresetKeyId(path);
    ASSERT_FALSE(key.empty());
    // A tag link is added by hand so that the removal has a dependent row to clear in this table
    // too. The tag "Red" exists because the population created the built-in tags.
    mModel->mDatabase.execute("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) SELECT ?, key_id, '1' "
                              "FROM Tags_V2 WHERE name = 'Red'",
                              {std::stoll(key)}, nullptr, nullptr);
    ASSERT_EQ(Count("SELECT COUNT(*) FROM Preset_Tags_V2"), 1);
    fs::remove(path);

    PresetDatabasePopulator populator(*mModel, mFlags, Options(), mHost.get());
    // Returns the number of presets removed. The shipped files still exist, so only the deleted
    // one counts.
    EXPECT_EQ(populator.RemoveMissingPresetFiles(), 1u);
    EXPECT_TRUE(mModel->GetPresetKeyId(path).empty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Characteristics WHERE preset_key = ?", {std::stoll(key)}), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Metadata WHERE preset_key = ?", {std::stoll(key)}), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Tags_V2"), 0);
    // This designer was credited by the removed preset alone, so the lookup row goes with it.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Sound_Designers WHERE name = 'Lonely Designer'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 12);
}

TEST_F(PopulationTest, UpdateCounterMovesByOne)
{
    struct Case
    {
        const char* stored; // null: no row
        const char* expected;
    };
    // A plain number goes up by one. Anything else starts over at "0": an empty text, a text that
    // is no number, a missing row, and the highest 32-bit unsigned value, for which one more would
    // overflow.
    const Case cases[] = {{"7", "8"}, {"", "0"}, {"x", "0"}, {nullptr, "0"}, {"4294967295", "0"}};
    PresetDatabasePopulator populator(*mModel, mFlags, Options(), mHost.get());
    for (const Case& c : cases)
    {
        // Each case starts without a row, so the null case tests a missing row and no case
        // inherits the previous one's value.
        mModel->mDatabase.execute("DELETE FROM Status WHERE name = 'UpdateCounter'", nullptr, nullptr);
        if (c.stored != nullptr)
            mModel->SetStatus(kUpdateCounterStatusName, c.stored);
        populator.IncrementUpdateCounter();
        EXPECT_EQ(Status(kUpdateCounterStatusName), c.expected) << (c.stored ? c.stored : "(none)");
    }
}

TEST_F(PopulationTest, UpdateCounterMovesPerFolderOnlyOnAFirstRun)
{
    // With the shipped instrument these two make three instrument folders, and so three readings
    // of the counter.
    WritePreset("User", "Pack", "A1", "Ann", "Other A");
    WritePreset("User", "Pack", "B1", "Ann", "Other B");
    for (const bool existed : {false, true})
    {
        // Without preset rows the files count as new again in both rounds, so the rounds differ
        // only in whether the database is said to have existed.
        mModel->mDatabase.execute("DELETE FROM Preset_Id", nullptr, nullptr);
        // No counter row: the removal of missing files at the start writes "0".
        mModel->mDatabase.execute("DELETE FROM Status", nullptr, nullptr);
        std::vector<std::string> seen;
        // Read at the end of each folder scan, before that folder's own increment.
        mHost->mOnProgress = [&](float) { seen.push_back(Status(kUpdateCounterStatusName)); };
        // The batch size is larger than any folder, so no batch fills up midway and progress is
        // reported once per folder, at its end.
        PopulationOptions options = Options(1000);
        options.mDatabaseExisted = existed;
        PresetDatabasePopulator populator(*mModel, mFlags, options, mHost.get());
        populator.populateDatabase();
        // The first reading stays in place, since it has to be "0". The later ones are sorted so
        // that the order in which the folders are scanned does not matter.
        std::sort(seen.begin() + 1, seen.end());
        const std::vector<std::string> expected =
            existed ? std::vector<std::string>{"0", "1", "1"} : std::vector<std::string>{"0", "1", "2"};
        EXPECT_EQ(seen, expected) << (existed ? "existing database" : "new database");
        // The end of the population puts the counter back, whichever way it moved in between.
        EXPECT_EQ(Status(kUpdateCounterStatusName), "0");
    }
}

TEST_F(PopulationTest, LegacyPlaylistFailureIsLoggedAndThePopulationGoesOn)
{
    mHost->mLegacyFails = true;
    logtest::ConfiguredLog log(kLogConf);
    EXPECT_TRUE(Populate().mCompleted);
    EXPECT_EQ(mHost->mLegacyImports.load(), 1);
    // The removal of missing playlists still runs after the failed import.
    EXPECT_EQ(mHost->mPlaylistRemovals.load(), 1);
    EXPECT_NE(log.Text().find("[PresetBrowserController::populateDatabase] Couldn't parse legacy playlists"),
              std::string::npos)
        << log.Text();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 12);
}

TEST_F(PopulationTest, FeaturedFileOrderMissingItemsAndBadItems)
{
    // Positions refer to preset rows, so the presets have to be in the database before a featured
    // file is imported.
    Populate();
    const std::string file = mRoot + "/Corvane DORER/presets.featured.xml";
    logtest::WriteFile(file,
                       "<featured>\n"
                       "  <item path=\"/Corvane DORER/Factory/Stage/Growl Bass\"/>\n"
                       "  <item path=\"/Corvane DORER/Factory/Stage/Not There\"/>\n"
                       "  <item path=\"/Corvane DORER/Factory/Stage/Also Not There\" ignore-not-existing=\"1\"/>\n"
                       "  <other path=\"/Corvane DORER/Factory/Stage/Punchy Stab\"/>\n"
                       "  <item path=\"/Corvane DORER/Factory/Stage/Punchy Stab\" ignore-not-existing=\"0\"/>\n"
                       "</featured>\n");
    PresetDatabasePopulator populator(*mModel, mFlags, Options(), mHost.get());
    {
        logtest::ConfiguredLog log(kLogConf);
        EXPECT_TRUE(populator.ImportFeaturedPresets());
        EXPECT_NE(log.Text().find("Preset " + mRoot +
                                  "/Corvane DORER/Factory/Stage/Not There from presets.featured.xml not found in db."),
                  std::string::npos)
            << log.Text();
        // An item with ignore-not-existing set to 1 is skipped without a log entry, while the
        // missing item before it was reported.
        EXPECT_EQ(log.Text().find("Also Not There"), std::string::npos);
    }
    const std::string positions =
        "SELECT group_concat(pi.name || '=' || f.featured_idx, ',') FROM (SELECT * FROM Featured ORDER BY "
        "featured_idx DESC) f JOIN Preset_Id pi ON pi.key_id = f.preset_key";
    // Missing items keep their place in the count and elements with another name do not. The four
    // items get 4, 3, 2 and 1, so "Growl Bass" has 4, "Punchy Stab" has 1, and 3 and 2 stay
    // unused.
    EXPECT_EQ(Single(positions), "Growl Bass=4,Punchy Stab=1");
    // A second import gives the same rows.
    EXPECT_TRUE(populator.ImportFeaturedPresets());
    EXPECT_EQ(Single(positions), "Growl Bass=4,Punchy Stab=1");

    // A bad item throws before any row changes.
    logtest::WriteFile(file, "<featured><item path=\"/Corvane DORER/Factory/Stage/Growl Bass\" "
                             "ignore-not-existing=\"yes\"/></featured>");
    EXPECT_ANY_THROW(populator.ImportFeaturedPresets());
    logtest::WriteFile(file, "<featured><item/></featured>");
    EXPECT_ANY_THROW(populator.ImportFeaturedPresets());
    EXPECT_EQ(Single(positions), "Growl Bass=4,Punchy Stab=1");

    // No items: the instrument's featured rows are emptied. Not XML or no file: nothing changes.
    logtest::WriteFile(file, "<featured/>");
    EXPECT_TRUE(populator.ImportFeaturedPresets());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Featured"), 0);
    // The list is empty at this point, so a row is put in by hand. The two failed imports below
    // have to leave it alone, which shows that a file that cannot be read is not taken for an
    // empty list.
    mModel->mDatabase.execute("INSERT INTO Featured (instrument_key, preset_key, featured_idx) SELECT 84, key_id, 9 "
                              "FROM Preset_Id LIMIT 1",
                              nullptr, nullptr);
    logtest::WriteFile(file, "<featured><item");
    EXPECT_FALSE(populator.ImportFeaturedPresets());
    fs::remove(file);
    EXPECT_FALSE(populator.ImportFeaturedPresets());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Featured"), 1);
}

TEST_F(PopulationTest, DescriptionsAreUpdatedInPlaceAndInserted)
{
    PresetDatabasePopulator populator(*mModel, mFlags, Options(), mHost.get());
    // Without a descriptions file the import returns false and does not throw.
    EXPECT_FALSE(populator.ImportDescriptions());
    mModel->mDatabase.execute("INSERT INTO Descriptions (table_display_name, name, description) VALUES ('Banks', "
                              "'Stage', 'old')",
                              nullptr, nullptr);
    logtest::WriteFile(mResources + "/descriptions.xml",
                       "<descriptions>\n"
                       "  <item table_display_name=\"Banks\" name=\"Stage\" description=\"Live sounds\"/>\n"
                       "  <item table_display_name=\"Types\" name=\"Lead's\" description=\"It's loud; really\"/>\n"
                       "  <item table_display_name=\"Styles\" name=\"Warm\" description=\"100% cosy\"/>\n"
                       "</descriptions>\n");
    EXPECT_TRUE(populator.ImportDescriptions());
    // "Stage" matches the existing row by table and name and is changed in place. The other two
    // are inserted, which makes three.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Descriptions"), 3);
    EXPECT_EQ(Single("SELECT description FROM Descriptions WHERE name = 'Stage'"), "Live sounds");
    EXPECT_EQ(Single("SELECT description FROM Descriptions WHERE name = ?", {std::string("Lead's")}),
              "It's loud; really");
    EXPECT_EQ(Single("SELECT description FROM Descriptions WHERE table_display_name = 'Styles'"), "100% cosy");

    // A missing attribute throws; the transaction rolls back.
    logtest::WriteFile(mResources + "/descriptions.xml",
                       "<d><item table_display_name=\"Banks\" name=\"New\" description=\"x\"/>"
                       "<item table_display_name=\"Banks\" name=\"Bad\"/></d>");
    EXPECT_ANY_THROW(populator.ImportDescriptions());
    // The first item was valid and would have made four rows. Finding three shows that it was
    // undone together with the bad one.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Descriptions"), 3);
}

TEST_F(PopulationTest, TagFilesKeepTheirPresetsAndUnknownTagsGo)
{
    Populate();
    const std::string path = mRoot + "/Corvane DORER/Factory/Stage/Growl Bass";
    {
        // Tags the preset in the file. Only the file keeps this link once the table is emptied
        // below.
        TagFile red("Red", mHost.get());
        ASSERT_TRUE(red.AddPreset(path));
        ASSERT_TRUE(red.Save(false));
    }
    // A tag that is not built in and has no place in the expected set. The count of seven below
    // shows that its row is removed.
    mModel->AddTag("Custom", "Custom", 9, true, "#000000");
    // Emptied so that the link found at the end can only have been rebuilt from the tag file.
    mModel->mDatabase.execute("DELETE FROM Preset_Tags_V2", nullptr, nullptr);
    fs::remove_all(mRoot + "/Shared/Tags/Blue.json");

    PresetDatabasePopulator populator(*mModel, mFlags, Options(), mHost.get());
    // Puts the missing "Blue" file back but must not overwrite the "Red" file, since that would
    // lose the preset stored in it.
    populator.CreateBuiltInTagFiles();
    EXPECT_TRUE(fs::is_regular_file(mRoot + "/Shared/Tags/Blue.json"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Tags_V2"), 7);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Tags_V2 pt JOIN Tags_V2 t ON t.key_id = pt.tag_key JOIN Preset_Id "
                    "pi ON pi.key_id = pt.preset_key WHERE t.name = 'Red' AND pi.file_path = ?",
                    {path}),
              1);
}

TEST_F(PopulationTest, WithoutUserFilesNoTagFileIsWritten)
{
    mHost->mWithUserFiles = false;
    EXPECT_TRUE(Populate().mCompleted);
    EXPECT_FALSE(fs::exists(mRoot + "/Shared/Tags"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 12);
}

TEST_F(PopulationTest, CharacteristicsMissingFromTheKeyMapStopTheLinking)
{
    Populate();
    const std::string key = mModel->GetPresetKeyId(mRoot + "/Corvane DORER/Factory/Stage/Growl Bass");
    PresetDatabasePopulator populator(*mModel, mFlags, Options(), mHost.get());
    // This map from names to keys is loaded before the new name appears, and the linking looks
    // names up in it without adding missing ones.
    auto keys = mModel->LoadCharacteristics();
    CharacteristicsMap characteristics;
    characteristics["Styles"] = {"No Such Style"};
    logtest::ConfiguredLog log(kLogConf);
    // One name without a key is enough to refuse the preset.
    EXPECT_FALSE(populator.LinkPresetToCharacteristics(characteristics, key, keys, false));
    EXPECT_NE(log.Text().find("Some characteristics are missing in the database"), std::string::npos);
    // The population had given this preset its links. The failed call leaves none of them, so a
    // caller that sees false must not assume that the old links are still in place.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Characteristics WHERE preset_key = ?", {std::stoll(key)}), 0);
    EXPECT_FALSE(populator.LinkPresetToCharacteristics(characteristics, "1 OR 1=1", keys, false));
}

TEST_F(PopulationTest, RepairReadsRowsWithoutTypesFromTheirFiles)
{
    Populate();
    const std::string path = mRoot + "/Corvane DORER/Factory/Stage/Growl Bass";
    // Key 0 is how a row without a type looks. The repair picks such rows and takes the values
    // from the preset file again.
    mModel->mDatabase.execute("UPDATE Preset_Id SET type_v2 = 0, subtype_v2 = 0 WHERE file_path = ?", {path}, nullptr,
                              nullptr);
    // A row pointing outside the presets root is never opened.
    mModel->mDatabase.execute("UPDATE Preset_Id SET type_v2 = 0, file_path = '/etc/passwd' WHERE file_path = ?",
                              {mRoot + "/Corvane DORER/Factory/Stage/Punchy Stab"}, nullptr, nullptr);
    PresetDatabasePopulator populator(*mModel, mFlags, Options(), mHost.get());
    populator.RepairLegacyPresetRows();
    EXPECT_NE(Single("SELECT type_v2 FROM Preset_Id WHERE file_path = ?", {path}), "0");
    EXPECT_NE(Single("SELECT subtype_v2 FROM Preset_Id WHERE file_path = ?", {path}), "0");
    // Calling the step directly for this path also fails, so the refusal does not depend on how
    // the rows were chosen.
    EXPECT_FALSE(populator.FixPresetVariation("/etc/passwd"));
}

// ---------------------------------------------------------------------------
// The task and the status rows shared by instances.

class PopulationTaskTest : public PopulationTest
{
protected:
    void SetStatusAge(const std::string& name, const std::string& value, long age)
    {
        mModel->SetStatus(name, value);
        const long now = static_cast<long>(std::time(nullptr));
        // SetStatus decides the time stamp itself, so it is replaced afterwards. An age of 200
        // makes the row look as if it was written 200 seconds ago.
        mModel->mDatabase.execute("UPDATE Status SET timestamp = ? WHERE name = ?", {std::to_string(now - age), name},
                                  nullptr, nullptr);
    }
    // Holds a population at its first batch: WaitUntilHeld() returns once it
    // is there, Release() lets it go on.
    void HoldAtFirstBatch()
    {
        // Runs on the worker thread and blocks it. Use this only with an asynchronous start: a
        // population on the test thread would wait here for a Release() that could no longer come.
        mHost->mOnProgress = [this](float) {
            std::unique_lock<std::mutex> lock(mHoldMutex);
            mHeld = true;
            mHoldCondition.notify_all();
            // mReleased is never set back, so after one Release() the later batches pass through
            // without stopping.
            mHoldCondition.wait(lock, [this] { return mReleased; });
        };
    }
    // False when the population never got there.
    [[nodiscard]] bool WaitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(mHoldMutex);
        // The time limit turns a population that never reports progress into a failed test instead
        // of an endless wait.
        return mHoldCondition.wait_for(lock, std::chrono::seconds(30), [this] { return mHeld; });
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(mHoldMutex);
            // Set under the mutex, so the worker cannot check the flag, miss the change and then
            // sleep through the notification.
            mReleased = true;
        }
        mHoldCondition.notify_all();
    }

private:
    std::mutex mHoldMutex;
    std::condition_variable mHoldCondition;
    bool mHeld = false;
    bool mReleased = false;
};

TEST_F(PopulationTaskTest, FirstStartPopulatesOnTheWorkerThread)
{
    // The host is passed twice, once as the population's host and once as the listener for
    // progress and the result.
    PresetDatabasePopulationTask task(*mModel, Options(), mHost.get(), mHost.get());
    EXPECT_EQ(task.Start(true), PresetDatabasePopulationTask::StartResult::Started);
    EXPECT_TRUE(task.HasTask());
    WaitAndCollect(task);
    // The task is dropped by collecting it. The state checked here and below is therefore settled
    // only after WaitAndCollect.
    EXPECT_FALSE(task.HasTask());
    EXPECT_FALSE(task.IsPopulating());
    EXPECT_FALSE(task.GetFlags().mPopulationPending.load());
    EXPECT_FLOAT_EQ(Inside(task).GetProgress(), 1.0f);
    EXPECT_TRUE(task.GetLastResult().mCompleted);
    const auto finished = mHost->Finished();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_TRUE(finished[0].mDatabaseChanged);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 12);
    EXPECT_EQ(Status(kDbUpdateStatusName), "0");
    EXPECT_EQ(Status(kUpdateCounterStatusName), "0");
}

TEST_F(PopulationTaskTest, StartDecisionFollowsTheStatusRow)
{
    struct Case
    {
        const char* name;
        const char* previous; // null: no row
        long age;
        bool async;
        PresetDatabasePopulationTask::StartResult expected;
        const char* afterwards;
    };
    using R = PresetDatabasePopulationTask::StartResult;
    // Two values decide. A "1" holds others off for two minutes, also for a synchronous start, and
    // after that counts as abandoned. A "0" holds off an asynchronous start for a short while
    // only: 5 seconds is too soon and 60 is long enough. A synchronous start runs regardless of a
    // fresh "0".
    const Case cases[] = {
        {"empty table", nullptr, 0, true, R::Started, "0"},
        {"another populates", "1", 5, true, R::OtherInstancePopulating, "1"},
        {"a lock left 200 s ago", "1", 200, true, R::Started, "0"},
        // Well inside the two minutes: a second passing during the case must not cross the limit.
        {"a lock of 110 s", "1", 110, true, R::OtherInstancePopulating, "1"},
        {"finished 5 s ago", "0", 5, true, R::OtherInstancePopulating, "0"},
        {"finished 5 s ago, synchronous", "0", 5, false, R::RanSynchronously, "0"},
        {"finished long ago", "0", 60, true, R::Started, "0"},
        {"another populates, synchronous", "1", 5, false, R::OtherInstancePopulating, "1"},
    };
    for (const Case& c : cases)
    {
        mModel->mDatabase.execute("DELETE FROM Status", nullptr, nullptr);
        if (c.previous != nullptr)
            SetStatusAge(kDbUpdateStatusName, c.previous, c.age);
        // Built inside the loop so that each case begins with a task that has never started. No
        // listener is passed, so the task also has to run without one.
        PresetDatabasePopulationTask task(*mModel, Options(), mHost.get(), nullptr);
        EXPECT_EQ(task.Start(c.async), c.expected) << c.name;
        WaitAndCollect(task);
        EXPECT_EQ(Status(kDbUpdateStatusName), c.afterwards) << c.name;
        // The result is compared first, because the case without a row has a null pointer here and
        // no string may be made from it.
        if (c.expected == R::OtherInstancePopulating && std::string(c.previous) == "0")
        {
            EXPECT_FALSE(task.IsPopulating()) << c.name;
        }
        // Waiting for another instance counts as populating, however the start was asked for.
        if (c.expected == R::OtherInstancePopulating)
            EXPECT_EQ(task.IsPopulating(), std::string(c.previous) != "0") << c.name;
    }
}

TEST_F(PopulationTaskTest, SecondInstanceWaitsWhileTheFirstPopulates)
{
    // 40 generated and 12 shipped presets at 10 per batch leave plenty of work after the first
    // batch, where the worker is held.
    for (int i = 0; i < 40; ++i)
        WritePreset("User", "Gen", logtest::Numbered("Gen ", i));
    // The first instance holds its population after its first batch until released.
    HoldAtFirstBatch();
    PresetDatabasePopulationTask first(*mModel, Options(10), mHost.get(), mHost.get());
    ASSERT_EQ(first.Start(true), PresetDatabasePopulationTask::StartResult::Started);
    // From here on the first population is certain to be under way, so the second start does not
    // depend on timing.
    ASSERT_TRUE(WaitUntilHeld());

    // Another instance: its own model and connection on the same file.
    PresetBrowserModel otherModel(mRoot + "/db.db3", std::vector<std::string>{kOwn});
    TestHost otherHost(&otherModel);
    // Declared after its model and host and therefore destroyed before them, as it refers to both.
    PresetDatabasePopulationTask second(otherModel, Options(), &otherHost, &otherHost);
    EXPECT_EQ(second.Start(true), PresetDatabasePopulationTask::StartResult::OtherInstancePopulating);
    EXPECT_TRUE(second.IsPopulating());
    EXPECT_FALSE(second.HasTask());
    // The worker is still held, so the short wait runs out and there is nothing to collect yet.
    EXPECT_FALSE(first.TryCollect(std::chrono::milliseconds(1)));
    EXPECT_EQ(Status(kDbUpdateStatusName), "1");

    Release();
    WaitAndCollect(first);
    EXPECT_TRUE(first.GetLastResult().mCompleted);
    EXPECT_EQ(Status(kDbUpdateStatusName), "0");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 52);
    ExpectRowsComplete();
}

TEST_F(PopulationTaskTest, DestroyingTheTaskStopsItAndResetsTheStatus)
{
    for (int i = 0; i < 60; ++i)
        WritePreset("User", "Gen", logtest::Numbered("Gen ", i));
    std::atomic<bool> started{false};
    // The flag is captured by reference and declared outside the block below, so it outlives the
    // task whose worker sets it.
    mHost->mOnProgress = [&](float) { started.store(true); };
    {
        PresetDatabasePopulationTask task(*mModel, Options(5), mHost.get(), mHost.get());
        ASSERT_EQ(task.Start(true), PresetDatabasePopulationTask::StartResult::Started);
        // Makes sure that the worker has really begun. Without the wait the task might be
        // destroyed before any batch was written.
        while (!started.load())
            std::this_thread::yield();
        // The destructor requests the stop and waits.
    }
    const auto finished = mHost->Finished();
    ASSERT_EQ(finished.size(), 1u);
    // Either end is allowed: the worker may finish the last batches before it sees the stop
    // request. What has to hold is that exactly one result was reported.
    EXPECT_TRUE(finished[0].mStopped || finished[0].mCompleted);
    EXPECT_EQ(Status(kDbUpdateStatusName), "0");
    ExpectRowsComplete();
}


// An instance closed while it populated gives the flag back as free: the
// next instance, moments later, populates instead of trusting work that was
// never finished.
TEST_F(PopulationTaskTest, AfterAStoppedPopulationTheNextInstancePopulatesAtOnce)
{
    for (int i = 0; i < 60; ++i)
        WritePreset("User", "Gen", logtest::Numbered("Gen ", i));
    HoldAtFirstBatch();
    {
        PresetDatabasePopulationTask task(*mModel, Options(5), mHost.get(), mHost.get());
        ASSERT_EQ(task.Start(true), PresetDatabasePopulationTask::StartResult::Started);
        ASSERT_TRUE(WaitUntilHeld());
        // Requested while the worker is still blocked. If it were released first, it could finish
        // all batches before the request arrived.
        task.RequestStop();
        Release();
        WaitAndCollect(task);
        EXPECT_FALSE(task.GetLastResult().mCompleted);
    }
    // 60 generated and 12 shipped presets make 72. Fewer rows show that work was left for the next
    // instance.
    EXPECT_LT(Count("SELECT COUNT(*) FROM Preset_Id"), 72) << "stopped before its end";
    EXPECT_EQ(Status(kDbUpdateStatusName), "0");

    // The first task has been collected and destroyed, so no thread can be calling the hook while
    // it is cleared.
    mHost->mOnProgress = nullptr;
    PresetDatabasePopulationTask next(*mModel, Options(), mHost.get(), mHost.get());
    // The status row reads "0" and is only moments old, just as after a completed run. Even so the
    // start has to go ahead, because the earlier population was stopped.
    EXPECT_EQ(next.Start(true), PresetDatabasePopulationTask::StartResult::Started);
    WaitAndCollect(next);
    EXPECT_TRUE(next.GetLastResult().mCompleted);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 72);
    ExpectRowsComplete();

    // A completed population still reads as just finished to an instance
    // starting moments later.
    PresetDatabasePopulationTask third(*mModel, Options(), mHost.get(), nullptr);
    // The opposite of the start above: the previous population ran to its end, so a start right
    // after it finds nothing to do.
    EXPECT_EQ(third.Start(true), PresetDatabasePopulationTask::StartResult::OtherInstancePopulating);
}

TEST_F(PopulationTaskTest, ADatabaseThatCannotBeOpenedRefusesToStartAndDoesNotCrash)
{
    // A read-only installation once held the database: nothing opens there.
    logtest::WriteFile(mDir / "blocked", "a file, not a folder");
    std::unique_ptr<PresetBrowserModel> model;
    {
        // Captures the messages of the failed opening, and its scope ends before the second log
        // below begins.
        logtest::ConfiguredLog quiet(kLogConf);
        model = std::make_unique<PresetBrowserModel>(mDir / "blocked/db.db3", std::vector<std::string>{kOwn});
    }
    ASSERT_FALSE(Inside(model->mDatabase).IsOpen());
    std::string value = "1";
    std::uint64_t timestamp = 0;
    logtest::ConfiguredLog log(kLogConf);
    // Anything but 0 reports that the exchange failed. The start must not take this for a free
    // status row.
    EXPECT_NE(model->ExchangeUpdateStatus(value, timestamp), 0);
    PresetDatabasePopulationTask task(*model, Options(), mHost.get(), mHost.get());
    EXPECT_NE(task.Start(true), PresetDatabasePopulationTask::StartResult::Started);
    EXPECT_FALSE(task.HasTask());
}

TEST_F(PopulationTaskTest, AWorkerWithoutConnectionReportsThroughListenerAndFuture)
{
    // The main connection keeps the unlinked file open; the worker's own
    // connection cannot be opened on a path whose folder has gone.
    fs::remove_all(mRoot);
    // The start itself succeeds, since it uses the main connection. The failure comes later, on
    // the worker thread, and has to be carried back from there.
    PresetDatabasePopulationTask task(*mModel, Options(), mHost.get(), mHost.get());
    ASSERT_EQ(task.Start(true), PresetDatabasePopulationTask::StartResult::Started);
    bool threw = false;
    // The exception of the worker comes out of TryCollect on this thread. The loop ends only if
    // the throwing call also drops the task, so an owner that polls does not meet the same error
    // again.
    while (task.HasTask())
    {
        try
        {
            task.TryCollect(std::chrono::milliseconds(5));
        }
        catch (const std::exception& error)
        {
            threw = true;
            EXPECT_NE(std::string(error.what()).find("Failed to open/create database : "), std::string::npos)
                << error.what();
        }
    }
    EXPECT_TRUE(threw);
    const auto finished = mHost->Finished();
    // The listener hears about the failure once, as a result that is not completed, in addition to
    // the exception.
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_FALSE(finished[0].mCompleted);
    // The pending flag is cleared on failure too, otherwise the instance would look busy for good.
    EXPECT_FALSE(task.GetFlags().mPopulationPending.load());
}
} // namespace
} // namespace Veloran::JuceVeloranLib
