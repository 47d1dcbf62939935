#include "basictools/Log.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/tests/PresetTestSupport.h"
#include "juceveloranlib/src/PresetBrowser/PresetLoader.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/tests/PresetLogLines.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace Veloran::JuceVeloranLib;

namespace
{
using Testing::PresetLines;

// What the wrapper was asked to apply.
struct Recorded
{
    // The four lists grow together in ApplyPresetData, so entries at one index belong to the same
    // call.
    std::vector<PresetData> mApplied;
    std::vector<std::int32_t> mSlots;
    // The state-load filter (else the preset-load one).
    std::vector<bool> mFlags;
    std::vector<std::int32_t> mModes;
    // Handed back by ApplyPresetData. Setting it to false simulates a failing wrapper; the call is
    // recorded all the same.
    bool mResult = true;
};

// Writes into a Recorded owned elsewhere, because the host builds a new wrapper for each apply and
// the results must outlast it.
struct RecordingWrapper : IPresetParamWrapper
{
    explicit RecordingWrapper(Recorded& recorded) : IPresetParamWrapper(nullptr), mRecorded(recorded) {}
    bool ApplyPresetData(PresetData& preset, std::uint32_t part, std::int32_t table,
                         const PresetParamFilter& filter) override
    {
        // Just these two filters are expected, which is why one bool per call is enough to tell
        // which was used.
        EXPECT_TRUE(filter == PresetParamFilter::StateLoad() || filter == PresetParamFilter::PresetLoad());
        mRecorded.mApplied.push_back(preset);
        mRecorded.mSlots.push_back(static_cast<std::int32_t>(part));
        mRecorded.mFlags.push_back(filter == PresetParamFilter::StateLoad());
        mRecorded.mModes.push_back(table);
        return mRecorded.mResult;
    }
    // The remaining overrides do nothing or return empty values, since these tests look at whole
    // presets being applied and not at single parameters.
    void ApplyParamValue(const PresetData&, std::uint32_t, std::int32_t, std::int32_t) override {}
    void ReadParamValue(PresetData&, std::uint32_t, std::int32_t) override {}
    std::string GetParamDisplayName(std::uint32_t) override { return {}; }
    std::string GetParamName(std::uint32_t) override { return {}; }
    std::int32_t GetParamSingleId(std::uint32_t) override { return 0; }
    void ListParamIds(std::vector<std::uint32_t>&, std::uint32_t, std::int32_t, const PresetParamFilter&) override {}
    Recorded& mRecorded;
};

struct RecordingBrowser : IPresetLoaderBrowser
{
    void SetPresetLastOpenTime(const std::string& path) override
    {
        // The path is recorded before the callback runs, so a callback that drops the request
        // still leaves the opening visible.
        mOpened.push_back(path);
        if (mOnOpened)
            mOnOpened();
    }
    // Runs between the reading and the applying of a whole preset.
    std::function<void()> mOnOpened;
    void OnPresetLoaded(bool slotLoaded) override { mLoadedHooks.push_back(slotLoaded); }
    std::vector<std::string> mOpened;
    std::vector<bool> mLoadedHooks;
};

// A manager that applies through the loader's static step and then makes
// the preset current, as the real one does.
struct FakeHost : IPresetLoaderHost
{
    void BeginPresetChange(std::int32_t slot) override { mBegun.push_back(slot); }
    void CancelPresetChange() override { ++mCancelled; }
    PresetData GetCurrentPresetCopy() const override { return mCurrent; }
    void SetModified() override { mModified = true; }
    bool HasListeners() const override { return mHasListeners; }
    void PostSlotChanged(std::int32_t slot, std::int32_t part) override { mPosted.emplace_back(slot, part); }
    // With no name set, all presets are allowed; otherwise just the one with exactly that name is
    // turned away.
    bool CanLoadPreset(const PresetDataId& identity) override { return mRefuse.empty() || identity.mName != mRefuse; }
    bool LoadPresetData(PresetData& preset, const PresetToLoadInfo& request) override
    {
        if (mOnApply)
            mOnApply();
        // The wrapper lives for this call alone; what it records stays in mApplier.
        RecordingWrapper wrapper(mApplier);
        // LoadPreset takes its preset by non-const reference, so it works on a copy and the
        // current preset becomes what the loader handed over.
        PresetData applied = preset;
        if (!PresetLoader::LoadPreset(applied, request.mTargetPart, wrapper, false, request.mTableSelector))
            return false;
        // Reached after a successful apply; a failed one leaves the current preset as it was.
        mCurrent = preset;
        return true;
    }
    void NotifyPresetLoaded() override { ++mNotified; }
    IPresetLoaderBrowser* GetBrowserController() override { return mHasBrowser ? &mBrowserObject : nullptr; }

    PresetData mCurrent;
    bool mModified = false;
    bool mHasListeners = true;
    std::vector<std::int32_t> mBegun;
    int mCancelled = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> mPosted;
    int mNotified = 0;
    Recorded mApplier;
    RecordingBrowser mBrowserObject;
    // A flag, not a pointer to the member: the host is copied between cases.
    bool mHasBrowser = true;
    // The name of a preset the manager does not allow; none when empty.
    std::string mRefuse;
    // Runs when the prepared preset reaches the manager.
    std::function<void()> mOnApply;
};

class PresetLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device device;
        // Two random numbers in the folder name keep test processes that run at the same time out
        // of each other's files.
        mFolder = std::filesystem::temp_directory_path() /
                  ("presetloader_" + std::to_string(device()) + "_" + std::to_string(device()));
        std::filesystem::create_directories(mFolder);
        mHost.mCurrent = presettest::MakeDemoInstrumentPreset("Current");
        // One value is moved away from the demo default, so a load that overwrote the values shows
        // in the comparison. The demo preset must hold at least one float value for this.
        mHost.mCurrent.mFloatValues.begin()->second = 0.125f;
        // Taken after the change above; taken earlier it would differ from the host from the
        // start.
        mBefore = mHost.mCurrent;
    }
    void TearDown() override
    {
        // With an error code, remove_all reports a failed cleanup there instead of throwing a
        // filesystem exception.
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

    // Stores the preset as User/pack/name without an extension and returns the path, even when
    // writing failed. The same pack and name overwrite the earlier file.
    std::string Write(PresetData preset)
    {
        const std::filesystem::path folder = mFolder / "User" / preset.mId.mPackName;
        std::filesystem::create_directories(folder);
        const std::string path = (folder / preset.mId.mName).string();
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        return path;
    }

    // Slot 0 asks for a whole preset, a higher number for one slot. Mode 0 loads synchronously;
    // the tests use 1 for the asynchronous way.
    PresetToLoadInfo Request(const std::string& path, std::int32_t slot = 0, std::int32_t mode = 0)
    {
        PresetToLoadInfo request;
        request.mPresetPathToLoad = path;
        request.mTargetPart = slot;
        request.mTargetInstrument = OwnInstrumentIndex;
        request.mTableSelector = mode;
        return request;
    }

    // Covers the applied presets, the current preset, the modified flag, the slot messages and the
    // loaded hook. Cancelled changes and recorded openings are left out, because they differ
    // between the failure cases.
    void ExpectNothingChanged(const std::string& what)
    {
        EXPECT_TRUE(mHost.mApplier.mApplied.empty()) << what;
        EXPECT_TRUE(presettest::Same(mHost.mCurrent, mBefore)) << what;
        EXPECT_FALSE(mHost.mModified) << what;
        EXPECT_TRUE(mHost.mPosted.empty()) << what;
        EXPECT_TRUE(mHost.mBrowserObject.mLoadedHooks.empty()) << what;
    }

    std::filesystem::path mFolder;
    FakeHost mHost;
    PresetData mBefore;
};
} // namespace

TEST_F(PresetLoaderTest, LoadsADemoPresetSynchronously)
{
    const PresetData stored = presettest::MakeDemoInstrumentPreset("Lead 1");
    const std::string path = Write(stored);
    PresetLoader loader(mHost);
    // Load reports success as 1, while LoadPresetFromInfo further down reports it as 0; the two
    // results must not be mixed up.
    EXPECT_EQ(loader.Load(Request(path)), 1);

    ASSERT_EQ(mHost.mApplier.mApplied.size(), 1u);
    const PresetData& applied = mHost.mApplier.mApplied.front();
    EXPECT_EQ(applied.mId.mName, "Lead 1");
    EXPECT_EQ(applied.mFloatValues, stored.mFloatValues);
    EXPECT_EQ(mHost.mApplier.mSlots.front(), 0);
    // False stands for the preset-load filter.
    EXPECT_FALSE(mHost.mApplier.mFlags.front());
    EXPECT_EQ(mHost.mCurrent.mId.mName, "Lead 1");
    EXPECT_EQ(mHost.mBegun, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(mHost.mCancelled, 0);
    EXPECT_EQ(mHost.mBrowserObject.mOpened, (std::vector<std::string>{path}));
    EXPECT_EQ(mHost.mBrowserObject.mLoadedHooks, (std::vector<bool>{false}));
    EXPECT_EQ(Veloran::Inside(loader).GetLastLoadedPath(), path);
    EXPECT_FALSE(mHost.mModified);
    EXPECT_EQ(mHost.mNotified, 0);
    // The request is still readable after the load; it goes away when it is reset.
    EXPECT_EQ(Veloran::Inside(loader).GetPendingRequest().mPresetPathToLoad, path);

    // Through the manager's loader interface: 0 when applied.
    IPresetLoader& asManagerLoader = loader;
    EXPECT_EQ(asManagerLoader.LoadPresetFromInfo(Request(path)), 0);
    EXPECT_EQ(asManagerLoader.LoadPresetFromInfo(Request(path + "-gone")), PresetLoader::kMissingFile);
    // For a slot, a missing file means removing that slot from the current preset. That preset has
    // lost its pack name here, so the outcome is a refusal instead of the missing-file result.
    PresetToLoadInfo unnamedSlot = Request(path + "-gone", 2);
    mHost.mCurrent.mId.mPackName.clear();
    EXPECT_EQ(asManagerLoader.LoadPresetFromInfo(unnamedSlot), PresetLoader::kRefused);
    // Two successful loads; neither failed request reached the wrapper.
    EXPECT_EQ(mHost.mApplier.mApplied.size(), 2u);
}

// Without the flag, the plain load above leaves the modified mark and the notification count
// untouched.
TEST_F(PresetLoaderTest, NotifyFlagMarksModifiedAndTellsListeners)
{
    const std::string path = Write(presettest::MakeDemoInstrumentPreset("Lead 2"));
    PresetLoader loader(mHost);
    PresetToLoadInfo request = Request(path);
    request.mNotify = true;
    EXPECT_EQ(loader.Load(request), 1);
    EXPECT_TRUE(mHost.mModified);
    EXPECT_EQ(mHost.mNotified, 1);
}

TEST_F(PresetLoaderTest, MissingAndCorruptFilesChangeNothing)
{
    std::filesystem::create_directories(mFolder / "User" / "Dorer");
    const std::string corrupt = (mFolder / "User" / "Dorer" / "Broken").string();
    // The text opens with a 22-character archive signature and goes on with garbage, so a good
    // beginning alone must not pass. The temporary stream closes at the end of the statement,
    // which puts the bytes on disk before the loader reads them.
    std::ofstream(corrupt, std::ios::binary) << "22 serialization::archive 10 garbage \x01\x02";
    const std::string empty = (mFolder / "User" / "Dorer" / "Empty").string();
    std::ofstream(empty, std::ios::binary).flush();
    const std::string truncated = (mFolder / "User" / "Dorer" / "Truncated").string();
    {
        // Half of a valid file: the reading starts well and fails partway, and the values read
        // until then must not be applied.
        const std::string good = Write(presettest::MakeDemoInstrumentPreset("Good"));
        std::ifstream in(good, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    struct Case
    {
        std::string path;
        std::int32_t result;
    };
    // A path that does not exist, or an empty one, is reported as missing; something that exists
    // but cannot be read as a preset, a folder included, is refused.
    const Case cases[] = {
        {(mFolder / "User" / "Dorer" / "Nowhere").string(), PresetLoader::kMissingFile},
        {"", PresetLoader::kMissingFile},
        {corrupt, PresetLoader::kRefused},
        {empty, PresetLoader::kRefused},
        {truncated, PresetLoader::kRefused},
        {(mFolder / "User").string(), PresetLoader::kRefused}, // a folder
    };
    // The host is shared by all cases, so its cancel count adds up to 6 at the end, one per case.
    for (const Case& c : cases)
    {
        PresetLines lines;
        PresetLoader loader(mHost);
        EXPECT_EQ(loader.Load(Request(c.path)), c.result) << c.path;
        ExpectNothingChanged(c.path);
        EXPECT_TRUE(mHost.mBrowserObject.mOpened.empty()) << c.path;
        EXPECT_TRUE(Veloran::Inside(loader).GetLastLoadedPath().empty());
        if (c.result == PresetLoader::kRefused)
        {
            EXPECT_TRUE(lines.Has("error", "Cannot read the preset file " + c.path)) << c.path;
        }
    }
    EXPECT_EQ(mHost.mCancelled, 6);
}

TEST_F(PresetLoaderTest, TooNewVersionIsRefusedBeforeAnyValueIsApplied)
{
    // A fatal check, because the expected results below hold for major version 1 alone.
    ASSERT_EQ(PresetLoader::GetCurrentMajorVersion(OwnInstrumentIndex), 1);
    const std::string kVersionError =
        "Error while checking if the current plugin's version is compatible with the preset's version";
    // A result of 2 marks a refusal and is translated to kRefused in the loop; 1 is the loader's
    // own success value.
    struct Case
    {
        const char* version;
        std::int32_t result;
        bool logsError;
    };
    // The number before the first dot is compared with 1: "2.0.1" gives 2 and is refused, "1.9"
    // gives 1 and loads, "-4.0" gives -4 and loads. Without a dot nothing is compared, so "7"
    // loads. No number before the dot, or one beyond 32 bits such as 99999999999, is refused with
    // an error.
    const Case cases[] = {
        {"2.0.1", 2, false}, // newer major: refused silently
        {"3.0", 2, false},   {"1.9", 1, false},  {"1.0.0", 1, false},
        {"0.5", 1, false},   {"7", 1, false},                        // no dot: no comparison
        {"", 1, false},      {" 1.2", 1, false},                     // leading blank allowed
        {"+1.2", 1, false},  {"-4.0", 1, false}, {"1x.3", 1, false}, // parsing stops at the first non-digit
        {".5", 2, true},     {"a.1", 2, true},   {"99999999999.0", 2, true},
    };
    for (const Case& c : cases)
    {
        PresetData stored = presettest::MakeDemoInstrumentPreset("Versioned");
        stored.mId.mVersion = c.version;
        const std::string path = Write(stored);
        // Starts each case with empty records, since the counts below are per case. The current
        // preset has to be put back as well, or the unchanged check would compare against an empty
        // one.
        mHost = FakeHost();
        mHost.mCurrent = mBefore;
        PresetLines lines;
        PresetLoader loader(mHost);
        const std::int32_t result = loader.Load(Request(path));
        const std::int32_t expected = c.result == 2 ? PresetLoader::kRefused : 1;
        EXPECT_EQ(result, expected) << c.version;
        if (expected == PresetLoader::kRefused)
        {
            ExpectNothingChanged(c.version);
            EXPECT_EQ(mHost.mCancelled, 1) << c.version;
        }
        else
        {
            EXPECT_EQ(mHost.mApplier.mApplied.size(), 1u) << c.version;
        }
        EXPECT_EQ(lines.Has("error", kVersionError), c.logsError) << c.version;
    }
}

TEST_F(PresetLoaderTest, ExcludedInstrumentsAreRefused)
{
    const std::string path = Write(presettest::MakeDemoInstrumentPreset("Excluded"));
    PresetLoader loader(mHost);
    // The exclusion belongs to this loader: the second loader below does not exclude the same
    // instrument until it is told to.
    Veloran::Inside(loader).AddExcludedInstrument(OwnInstrumentIndex);
    EXPECT_EQ(loader.Load(Request(path)), PresetLoader::kRefused);
    ExpectNothingChanged("excluded");

    PresetData multi = presettest::MakeDemoInstrumentPreset("Multi");
    // After the conversion the instrument sits in a slot of a host preset, so a check of the
    // top-level index alone would miss it.
    ASSERT_TRUE(multi.ConvertPresetToOndineSlot(1, 0));
    PresetLoader other(mHost);
    EXPECT_FALSE(other.IsExcludedInstrument(multi));
    Veloran::Inside(other).AddExcludedInstrument(OwnInstrumentIndex);
    EXPECT_TRUE(other.IsExcludedInstrument(multi)); // through its slot
}

TEST_F(PresetLoaderTest, SingleIntoThePresetHostBecomesSlotOne)
{
    const std::string path = Write(presettest::MakeDemoInstrumentPreset("Wrapped"));
    PresetLoader loader(mHost);
    PresetToLoadInfo request = Request(path);
    // The target decides the wrapping: the same file loaded for the own instrument stays a single
    // preset.
    request.mTargetInstrument = PresetHostInstrumentIndex;
    EXPECT_EQ(loader.Load(request), 1);
    ASSERT_EQ(mHost.mApplier.mApplied.size(), 1u);
    const PresetData& applied = mHost.mApplier.mApplied.front();
    EXPECT_EQ(applied.mId.mInstrumentIndex, PresetHostInstrumentIndex);
    ASSERT_GE(applied.mChildren.size(), 1u);
    // Slots count from 1 and children from 0, so slot 1 is mChildren[0].
    EXPECT_EQ(applied.mChildren[0].mInstrumentIndex, OwnInstrumentIndex);
    EXPECT_EQ(applied.mFloatValues.count("FX1_SELECTOR"), 1u);
}

TEST_F(PresetLoaderTest, PlaylistHostPresetsIntoThisProduct)
{
    PresetData own = presettest::MakeDemoInstrumentPreset("Playlist Own");
    ASSERT_TRUE(own.ConvertPresetToOndineSlot(1, 0));
    // Name and pack are set after the conversion, so that the file path and the loader's check for
    // both names rest on known values.
    own.mId.mName = "Playlist Own";
    own.mId.mPackName = "Dorer";
    own.mId.mPlaylistPreset = 1;
    const std::string ownPath = Write(own);

    PresetData foreign = presettest::MakeDemoInstrumentPreset("Playlist Foreign");
    // Set before the conversion, so that the slot carries instrument 2 and not the own one.
    foreign.mId.mInstrumentIndex = 2;
    ASSERT_TRUE(foreign.ConvertPresetToOndineSlot(1, 0));
    foreign.mId.mName = "Playlist Foreign";
    foreign.mId.mPackName = "Dorer";
    foreign.mId.mPlaylistPreset = 1;
    const std::string foreignPath = Write(foreign);

    {
        PresetLines lines;
        PresetLoader loader(mHost);
        // The preset is first converted to a single one, which gives the warning, and then turns
        // out to belong to another instrument, which gives the error and the refusal.
        EXPECT_EQ(loader.Load(Request(foreignPath)), PresetLoader::kRefused);
        ExpectNothingChanged("foreign playlist preset");
        EXPECT_TRUE(
            lines.Has("warning", "Loading a playlist Ondine preset into a single product: automatic conversion done"));
        EXPECT_TRUE(lines.Has("error", "Preset converted coming from instrument " + InstrumentsTable[2].name));
    }
    PresetLoader loader(mHost);
    EXPECT_EQ(loader.Load(Request(ownPath)), 1);
    ASSERT_EQ(mHost.mApplier.mApplied.size(), 1u);
    // The own playlist preset arrives as a single preset again, not as the host preset stored in
    // the file.
    EXPECT_EQ(mHost.mApplier.mApplied.front().mId.mInstrumentIndex, OwnInstrumentIndex);
}

TEST_F(PresetLoaderTest, SlotRequestForAMissingFileRemovesTheSlot)
{
    // Builds a current host preset with two filled slots, so that slot 2 can be removed while slot
    // 1 remains.
    PresetData current = presettest::MakeDemoInstrumentPreset("Host");
    ASSERT_TRUE(current.ConvertPresetToOndineSlot(1, 0));
    PresetData second = presettest::MakeDemoInstrumentPreset("Second");
    ASSERT_TRUE(second.ConvertPresetToOndineSlot(2, 1));
    current.mChildren.resize(2);
    // Slot 2 is child index 1. If the converted preset has fewer than two children, its own
    // identity is used instead.
    current.mChildren[1] = second.mChildren.size() >= 2 ? second.mChildren[1] : second.mId;
    // A value that belongs to slot 2; removing the slot must take it out of the prepared preset
    // too.
    current.mFloatValues["_Slot2_Level"] = 0.5f;
    // An empty name is replaced by "Tmp" in the prepared preset. The pack is filled because
    // applying needs both names.
    current.mId.mName.clear();
    current.mId.mPackName = "Pack";
    mHost.mCurrent = current;

    PresetLoader loader(mHost);
    PresetData prepared;
    // This step just prepares the preset, yet the modified mark and the slot message are already
    // given here and not at the apply step.
    EXPECT_EQ(loader.InitPresetToLoad(Request((mFolder / "gone").string(), 2), prepared), PresetLoader::kReady);
    EXPECT_EQ(prepared.mId.mName, "Tmp");
    EXPECT_EQ(prepared.mId.mMode, 1);
    EXPECT_EQ(prepared.mFloatValues.count("_Slot2_Level"), 0u);
    EXPECT_TRUE(mHost.mModified);
    EXPECT_EQ(mHost.mPosted, (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, -1}}));

    // Without listeners nothing is posted.
    mHost.mHasListeners = false;
    // The host keeps its messages between calls, so the earlier one has to go before the check for
    // none.
    mHost.mPosted.clear();
    PresetData again;
    loader.InitPresetToLoad(Request((mFolder / "gone").string(), 2), again);
    EXPECT_TRUE(mHost.mPosted.empty());
}

TEST_F(PresetLoaderTest, SlotRequestPlacesThePresetInTheSlot)
{
    const std::string path = Write(presettest::MakeDemoInstrumentPreset("Into Slot"));
    PresetLoader loader(mHost);
    EXPECT_EQ(loader.Load(Request(path, 1)), 1);
    ASSERT_EQ(mHost.mApplier.mApplied.size(), 1u);
    EXPECT_EQ(mHost.mApplier.mSlots.front(), 1);
    // The current preset was a single one, so placing something in a slot turns it into a host
    // preset.
    EXPECT_EQ(mHost.mApplier.mApplied.front().mId.mInstrumentIndex, PresetHostInstrumentIndex);
    // A slot load marks the preset as modified even without the notify flag.
    EXPECT_TRUE(mHost.mModified);
    EXPECT_EQ(mHost.mPosted.size(), 1u);
    EXPECT_EQ(mHost.mBrowserObject.mLoadedHooks, (std::vector<bool>{true}));
    // The opening time and the last loaded path belong to whole presets; a slot load leaves both
    // alone.
    EXPECT_TRUE(mHost.mBrowserObject.mOpened.empty());
    EXPECT_TRUE(Veloran::Inside(loader).GetLastLoadedPath().empty());
}

// The preset is applied before the browser's hook is due: a missing
// controller is an error in the log, not a load reported as failed.
TEST_F(PresetLoaderTest, WithoutBrowserController)
{
    const std::string path = Write(presettest::MakeDemoInstrumentPreset("No Browser"));
    mHost.mHasBrowser = false;
    PresetLoader loader(mHost);
    PresetLines lines;
    EXPECT_EQ(loader.Load(Request(path)), 1);
    EXPECT_TRUE(lines.Has("error", "The preset Browser Controller hasn't been created yet"));
    EXPECT_EQ(mHost.mApplier.mApplied.size(), 1u);
    EXPECT_EQ(mHost.mCurrent.mId.mName, "No Browser");

    // An asynchronous request returns before the controller is needed.
    EXPECT_EQ(loader.Load(Request(path, 0, 1)), 1);
    // The asynchronous request is applied as well, with its table selector passed on unchanged.
    EXPECT_EQ(mHost.mApplier.mModes.back(), 1);
}

// The manager may refuse a preset it read: nothing is applied, the change is
// dropped and the read preset is not kept.
TEST_F(PresetLoaderTest, APresetTheManagerRefusesIsNotLoaded)
{
    const std::string path = Write(presettest::MakeDemoInstrumentPreset("Refused"));
    mHost.mRefuse = "Refused";
    PresetLoader loader(mHost);
    EXPECT_EQ(loader.Load(Request(path)), PresetLoader::kNotAllowed);
    ExpectNothingChanged("refused by the manager");
    // The change begun for this request must be cancelled, or the host would wait for a preset
    // that does not come.
    EXPECT_EQ(mHost.mCancelled, 1);
    EXPECT_FALSE(loader.IsWorkPresetNamed());
    PresetData preset;
    // Called directly, the preparing step gives the same result and leaves the output preset
    // unnamed, so it cannot be applied by mistake.
    EXPECT_EQ(loader.InitPresetToLoad(Request(path), preset), PresetLoader::kNotAllowed);
    EXPECT_TRUE(preset.mId.mName.empty());
}

// While a synchronous request holds its named preset, another thread can
// tell; before and after it cannot.
TEST_F(PresetLoaderTest, TheWorkPresetIsNamedFromItsReadingToItsApplication)
{
    const std::string path = Write(presettest::MakeDemoInstrumentPreset("Held"));
    PresetLoader loader(mHost);
    std::vector<bool> seen;
    // Two observation points in their order of running: the opening hook comes first, when the
    // work preset has no name yet, and the apply hook second, when it has one. This yields false,
    // then true.
    mHost.mBrowserObject.mOnOpened = [&] { seen.push_back(loader.IsWorkPresetNamed()); };
    mHost.mOnApply = [&] { seen.push_back(loader.IsWorkPresetNamed()); };
    EXPECT_EQ(loader.Load(Request(path)), 1);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_FALSE(loader.IsWorkPresetNamed());
}

TEST_F(PresetLoaderTest, LoadPresetNeedsNameAndPack)
{
    Recorded applier;
    RecordingWrapper wrapper(applier);
    PresetData preset = presettest::MakeDemoInstrumentPreset("Named");
    // The name is still there; a missing pack alone is enough for a refusal, before the wrapper is
    // called.
    preset.mId.mPackName.clear();
    {
        PresetLines lines;
        EXPECT_FALSE(PresetLoader::LoadPreset(preset, 0, wrapper, true, 0));
        EXPECT_TRUE(applier.mApplied.empty());
        EXPECT_TRUE(lines.Has("error", "can not load a preset that has no bank nor preset name : " +
                                           preset.mId.ToDebugString()));
    }
    preset.mId.mPackName = "Pack";
    // Slot and table reach the wrapper as given, and true selects the state-load filter.
    EXPECT_TRUE(PresetLoader::LoadPreset(preset, 3, wrapper, true, 1));
    EXPECT_EQ(applier.mSlots, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(applier.mFlags, (std::vector<bool>{true}));
    EXPECT_EQ(applier.mModes, (std::vector<std::int32_t>{1}));
    applier.mResult = false;
    // The wrapper's failure is passed on as the result, and its call was still recorded, now with
    // the preset-load filter.
    EXPECT_FALSE(PresetLoader::LoadPreset(preset, 0, wrapper, false, 0));
    EXPECT_EQ(applier.mFlags, (std::vector<bool>{true, false}));

    // ApplyPresetToLoad refuses an unnamed preset silently.
    PresetLoader loader(mHost);
    PresetData unnamed;
    EXPECT_FALSE(loader.ApplyPresetToLoad(Request("/x"), unnamed));
    EXPECT_TRUE(mHost.mApplier.mApplied.empty());
}

TEST_F(PresetLoaderTest, RequestResetWhileTheFileIsReadIsNotApplied)
{
    const std::string path = Write(presettest::MakeDemoInstrumentPreset("Dropped"));
    PresetLoader loader(mHost);
    // Drops the request from inside the loader's own call, on the same thread. The loader must not
    // hold a non-recursive lock on the request while it calls the browser, or this would deadlock.
    mHost.mBrowserObject.mOnOpened = [&loader] { loader.ResetPendingRequest(); };
    EXPECT_EQ(loader.LoadPresetFromInfo(Request(path)), PresetLoader::kRefused);
    EXPECT_EQ(mHost.mBrowserObject.mOpened, (std::vector<std::string>{path}));
    ExpectNothingChanged("reset before the apply step");
    // The last loaded path is set after applying, so a dropped request does not leave its path
    // there, although the opening was recorded.
    EXPECT_TRUE(Veloran::Inside(loader).GetLastLoadedPath().empty());

    mHost.mBrowserObject.mOnOpened = nullptr; // the next request loads as usual
    EXPECT_EQ(loader.LoadPresetFromInfo(Request(path)), 0);
    EXPECT_EQ(mHost.mApplier.mApplied.size(), 1u);
}

TEST_F(PresetLoaderTest, RequestReadWhileAnotherThreadLoads)
{
    const std::string path = Write(presettest::MakeDemoInstrumentPreset("Threaded"));
    PresetLoader loader(mHost);
    std::atomic<bool> done{false};
    // The reader polls both getters while the loads run. Each text must be empty or the complete
    // path; a half-written one would mean that reading and writing are not synchronized.
    std::thread reader([&] {
        while (!done.load())
        {
            const PresetToLoadInfo pending = Veloran::Inside(loader).GetPendingRequest();
            EXPECT_TRUE(pending.mPresetPathToLoad.empty() || pending.mPresetPathToLoad == path);
            const std::string last = Veloran::Inside(loader).GetLastLoadedPath();
            EXPECT_TRUE(last.empty() || last == path);
        }
    });
    for (int i = 0; i < 20; ++i)
        loader.Load(Request(path, 0, 1));
    // The flag must be set before the join, as the reader loops until it sees it. The join has to
    // come before the loader and the flag go out of scope.
    done = true;
    reader.join();
    loader.ResetPendingRequest();
    // A reset request equals a default-constructed one, so emptiness can be tested by comparison.
    EXPECT_EQ(Veloran::Inside(loader).GetPendingRequest(), PresetToLoadInfo());
    EXPECT_EQ(mHost.mApplier.mApplied.size(), 20u);
}
