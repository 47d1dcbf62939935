// The product's instrument in a real component: its macros after initialise,
// a macro automated by the host reaching the engine host, and the GUI-building
// hold of the mapping manager.

#include "basictools/Resources.h"
#include "juceveloranlib/src/Preset/PresetBundle.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Macros/tests/Inside.h"
#include "wrapperlib/src/Params/tests/Inside.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/VST2/Vst2Streams.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/ComponentRemoteHost.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/testing/HostProcessData.h"
#include "wrapperlib/src/VST3/tests/Inside.h"
#include "wrapperlib/src/VST3/tests/ProductContent.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/actions/SampleExportDescription.h"
#include "wrapperlib/src/actions/tests/Inside.h"
#include "wrapperlib/src/tests/Inside.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
// Stands in for the host's side of the edit controller. It answers kResultOk to each edit and
// restart call, so a component under test never sees a host refusal. A test must keep it alive
// until the component handed to it has been terminated and released, because nothing here counts
// references.
class NullHandler final : public Steinberg::Vst::IComponentHandler
{
public:
    virtual ~NullHandler() = default;
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue) override
    {
        mReported.push_back(id);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32) override { return Steinberg::kResultOk; }
    // Answers to its own interface id alone: a query for another id, the base FUnknown included,
    // gets kNoInterface and a null pointer. The null matters to callers that test the pointer
    // instead of the result.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::Vst::IComponentHandler::iid))
        {
            *obj = this;
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // The counts are constant because the handler is a fixture member or a local of a test.
    // release() never deletes, so the C++ scope alone ends its life.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    std::vector<Steinberg::Vst::ParamID> mReported;
};

// A component whose preset manager exists before initialize, as the preset
// side creates it before the actions are read.
class PresetReadyComponent final : public BaseController
{
public:
    PresetReadyComponent() { mPresetManager = std::make_unique<PresetManager>(nullptr, nullptr); }
    // The slot must have a record, as the pointer is dereferenced unchecked. The tests ask for
    // slot 0 after a successful initialize.
    const SlotRecord& Record(std::uint32_t slot) { return *GetSlotRecord(slot); }
};

// Records the mapping pages' calls; a part button it takes names a preset.
class RecordingBrowser final : public JuceVeloranLib::IPresetBrowserController
{
public:
    bool LoadPresetFromPath(bool, std::int32_t, const std::string&, std::int32_t) override { return false; }
    std::string GetPresetFilePath(const JuceVeloranLib::PresetDataId&, bool) override { return {}; }
    void OnMappingPageSelected(std::uint32_t page) override { mCalls.push_back("page " + std::to_string(page)); }
    void OnSlotShown(std::uint32_t slot) override { mCalls.push_back("shown " + std::to_string(slot)); }
    // Always succeeds and hands back a fixed name, so a test can tell that both the result and the
    // name travel back through the mapping host. The arguments are logged in call order: shown
    // page 0 and slot 2 give "select 0 2".
    bool SelectSlotFromHardware(std::uint32_t shownPage, std::uint32_t slot, std::string& outName) override
    {
        mCalls.push_back("select " + std::to_string(shownPage) + " " + std::to_string(slot));
        outName = "Warm Pad";
        return true;
    }
    // One string for each call, in the order received. A test compares the whole vector, so a
    // missing, extra or swapped call shows up as well as a wrong argument.
    std::vector<std::string> mCalls;
};

// The value one destination must have with its macro at either end. With the "Filter Cutoff"
// entry, macro 0 gives 0.25 and macro 1 gives 0.9. The tests check these two ends and leave the
// course between them open.
struct Sweep
{
    const char* mName;
    float mAtZero;
    float mAtOne;
};

// The first default macro of mapping.pref.xml ("Brightness") and its range
// on each destination.
const Sweep kBrightness[] = {
    {"Filter Cutoff", 0.25f, 0.9f},
    {"Brightness", 0.3f, 1.0f},
    {"Filter Resonance", 0.1f, 0.35f},
    {"Filter Env Amount", 0.5f, 0.8f},
};

// The shipped content. The engine host looks for the engine after the
// resources folder beside the test program; the description is read once per
// process from its path, which every test of the product's instrument shares.
class ComponentMappingTest : public ::testing::Test
{
protected:
    // Runs once before the tests of the suite. If the engine library is absent it returns with
    // sResources still empty, and SetUp reads that as the sign to skip. The samples folder has to
    // be made here, before a component looks for it.
    static void SetUpTestSuite()
    {
        namespace fs = std::filesystem;
        // The error_code overloads report trouble through this object instead of throwing, so an
        // unreadable path counts as a missing engine and does not abort the suite.
        std::error_code error;
        if (!fs::exists(fs::path(DEMOENGINE_DIR) / "demoengine.so", error))
            return;
        sResources = Testing::ProductContent::Folder().string();
        // The instrument's samples folder is taken only when it exists.
        fs::create_directories(Testing::ProductContent::Root() / "data/Veloran/Samples/Corvane DORER", error);
    }

    // Builds a fresh, initialised component for each test. The order counts: the resources folder
    // and the instrument's file name must be set before FindInstrumentFiles, and the files must be
    // known before initialize reads the description and the mappings from them.
    void SetUp() override
    {
        // The skip comes before the component is created. GoogleTest still runs TearDown after a
        // skipped SetUp, and there the null mComponent tells it that nothing needs to be shut
        // down.
        if (sResources.empty())
            GTEST_SKIP() << "the demo engine is not built";
        CSingleton<Resources>::GetInstance()->SetResourcesFolder(sResources);
        mComponent = new PresetReadyComponent();
        Inside(*mComponent).SetInstrumentFileName("Corvane DORER");
        mComponent->FindInstrumentFiles();
        ASSERT_EQ(mComponent->initialize(&mHandler), Steinberg::kResultOk);
        mMapping = mComponent->GetParamMappingMgr();
        ASSERT_NE(mMapping, nullptr);
    }
    // Shuts down in the order a host would: terminate, then release. A release that returns
    // something other than 0 means that someone still holds a reference to the component, and
    // fails the test that caused it. The null check covers skipped tests.
    void TearDown() override
    {
        if (mComponent == nullptr)
            return;
        EXPECT_EQ(mComponent->terminate(), Steinberg::kResultOk);
        EXPECT_EQ(mComponent->release(), 0u);
    }

    // Looks a name up among slot 0's parameters of the product's instrument. An unknown name fails
    // the test without stopping it and yields 0xFFFFFFFF. Cast to std::int32_t that is -1, the
    // number the mapping tests use for "no target", so the reported name is the thing to look at
    // first.
    ParamId Id(const std::string& name) const
    {
        const auto id = mComponent->mInstrumentParamDescProxy.GetParamIdFromNameInSlot(kInstrumentId, 0, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(0xFFFFFFFFu);
    }
    float Value(const std::string& name) { return mComponent->GetParamValue(Id(name)); }
    // Edits from another thread are only posted: the test holds the message
    // thread still and edits as it would.
    static void OnMessageThread(const std::function<void()>& work) { PluginMessageLoop::GetInstance().RunLocked(work); }

    // Shared by the whole suite and set once in SetUpTestSuite. An empty string means that the
    // engine was not found and makes each test skip.
    static inline std::string sResources;
    // Handed to initialize by address. TearDown terminates and releases the component before the
    // fixture's members are destroyed, so the handler outlives its user.
    NullHandler mHandler;
    // Held through its reference count: the test owns the reference that came with new and gives
    // it back in TearDown. It must not be deleted directly.
    PresetReadyComponent* mComponent = nullptr;
    // Borrowed from the component and not to be freed. It is fetched once in SetUp and used again
    // after a terminate and a second initialize, so the component has to keep the same manager
    // across both.
    ParamMappingMgr* mMapping = nullptr;
};
} // namespace

TEST_F(ComponentMappingTest, DefaultMacrosAreBoundAfterInitialise)
{
    // Row m belongs to the parameter named "Macro" plus m + 1, and column j is the mapping entry.
    // Row 1, column 0 therefore says that entry 0 of Macro2 drives "Level". The order inside a row
    // is part of the check.
    const std::vector<std::vector<std::string>> expected = {
        {"Filter Cutoff", "Brightness", "Filter Resonance", "Filter Env Amount"},
        {"Level", "Breath", "Vibrato Depth", "Growl"},
        {"Reverb Mix", "Reverb Size", "Chorus Mix", "Unison Spread"}};
    for (std::size_t m = 0; m < expected.size(); ++m)
    {
        const auto macro = static_cast<std::int32_t>(Id("Macro" + std::to_string(m + 1)));
        EXPECT_TRUE(mMapping->IsMacroParam(macro));
        for (std::size_t j = 0; j < expected[m].size(); ++j)
        {
            std::int32_t target = -1;
            ASSERT_TRUE(mMapping->FindMappingTarget(macro, target, j)) << m << " " << j;
            EXPECT_EQ(target, static_cast<std::int32_t>(Id(expected[m][j]))) << m << " " << j;
        }
    }
    EXPECT_TRUE(mComponent->IsMacroSlotAssigned());
    // The restore state must be over when initialize returns; the same is checked after setState
    // in the test of the reopened project.
    EXPECT_FALSE(Inside(*mComponent).IsMappingRestore());
}

TEST_F(ComponentMappingTest, TheInstrumentsActionsAreReadAtInitialise)
{
    const SlotRecord& record = mComponent->Record(0);
    EXPECT_EQ(record.mInstrumentId, kInstrumentId);
    // Every element of the shipped file and of the file it includes.
    EXPECT_EQ(record.mActions.size(), 12u);
    EXPECT_EQ(record.mPresetLocks.size(), 1u);
    EXPECT_NE(record.mSamplesManager, nullptr);
    EXPECT_NE(record.mPolyLimiter, nullptr);
    ASSERT_NE(record.mEngineCache, nullptr);
    SampleExportDescription description;
    ASSERT_TRUE(mComponent->GetSampleExportData(kInstrumentId, description));
    EXPECT_EQ(description.mIgnoreExportFolders, std::vector<std::string>{"Drafts"});
}

// Slot 0's engine is bound when processing is first set up: its poly limiter
// then starts to serve the slot's instrument.
TEST_F(ComponentMappingTest, SlotZerosLimiterServesItsInstrumentOnceTheEngineIsBound)
{
    // The limiter is fetched before processing is set up and looked at again afterwards through
    // the same pointer. The slot must therefore bind the limiter it already has; a replacement
    // would leave this pointer dangling.
    const PolyLimiter* limiter = mComponent->Record(0).mPolyLimiter.get();
    ASSERT_NE(limiter, nullptr);
    // 0 stands for no instrument here: the limiter exists after initialize but serves nobody until
    // the engine is bound.
    EXPECT_EQ(Inside(*limiter).GetCurrentInstrument(), 0);
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 256, 48000.0};
    ASSERT_EQ(mComponent->setupProcessing(setup), Steinberg::kResultOk);
    EXPECT_EQ(Inside(*limiter).GetCurrentInstrument(), static_cast<std::int32_t>(kInstrumentId));
    // The cast to the listener base selects the accessor that knows the number of registrations. A
    // count above 0 shows that the limiter now listens to parameters, which the instrument number
    // alone would not prove.
    EXPECT_GT(Inside(static_cast<const Veloran::WrapperLib::IParamListener&>(*limiter)).GetNbRegistrations(), 0u);
}

TEST_F(ComponentMappingTest, PresetSamplesGoThroughTheInstrumentsDescription)
{
    JuceVeloranLib::PresetData preset;
    std::vector<JuceVeloranLib::FileToExport> exported;
    // No instrument: no description, nothing listed.
    mComponent->CollectPresetSamples(preset, exported, false);
    EXPECT_TRUE(exported.empty());
    // The product's instrument with no sample in the preset.
    preset.mId.mInstrumentIndex = static_cast<std::int32_t>(kInstrumentId);
    mComponent->CollectPresetSamples(preset, exported, false);
    EXPECT_TRUE(exported.empty());
    // A bundle file whose name leaves the samples folder refuses the bundle.
    std::vector<JuceVeloranLib::FileToImport> files = {{"../../outside.wav", "RIFF", {}}};
    // From the samples folder this name climbs two levels up. The refusal has to be an exception:
    // skipping the one file quietly would import a preset whose bundle was not accepted as a
    // whole. The test accepts whatever type derives from std::exception.
    EXPECT_THROW(mComponent->ImportPresetSamples(preset, files, false), std::exception);
}

// A bundle carrying the preset's sample and a file no sample claims, imported
// from the console of a host whose working folder is the user's home, and
// then through the browser's import over a different file of the same name.
TEST_F(ComponentMappingTest, BundleSamplesGoToTheSamplesFolderAndNothingElseLeavesIt)
{
    namespace fs = std::filesystem;
    // A file that is missing or cannot be opened reads as an empty string. Comparing with the
    // expected text therefore checks both that the file exists and what it holds.
    auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // Makes the parent folders first, as ofstream does not create them. The stream is a temporary
    // that closes at the end of the statement, so the bytes are on disk before the next step reads
    // the file.
    auto write = [](const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    };
    SampleExportDescription description;
    ASSERT_TRUE(mComponent->GetSampleExportData(kInstrumentId, description));
    ASSERT_FALSE(description.mSampleParams.empty());
    const fs::path samples = description.mSamplesFolder;
    // Relative to the samples folder, and used in three roles: as the sample path in the preset,
    // as the file's name in the bundle, and as the place where the import must put it.
    const std::string place = "User/Breath/MyPack/Carried.wav";
    std::error_code ignored;
    // A copy left by an interrupted run would occupy the place. The first import has to find it
    // free, or the later check of its content could pass on the old file.
    fs::remove(samples / place, ignored);

    // mkdtemp replaces the X characters in place, so this has to be a writable array and the path
    // may be built from it only after the call.
    char pattern[] = "/tmp/veloran_console_home_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path home = pattern;
    write(home / "src/Carried.wav", "RIFF carried");
    write(home / "src/x.desktop", "[Desktop Entry]");
    JuceVeloranLib::PresetData preset;
    preset.mId.mInstrumentIndex = static_cast<std::int32_t>(kInstrumentId);
    preset.mId.mPackName = "MyPack";
    preset.mId.mName = "Carrier";
    JuceVeloranLib::ISamplesManager::AudioSample sample(place);
    sample.mIndexer = 0;
    sample.mFolderNode = 0;
    // The sample is stored as text under the first parameter that the export description lists as
    // a sample. This entry is what claims the carried file; the desktop file below has no such
    // entry.
    preset.mStringValues[description.mSampleParams.front()] = JuceVeloranLib::SaveAudioSample(sample);
    std::vector<JuceVeloranLib::PresetData> presets{preset};
    const fs::path bundle = home / "src/carrier.bundle";
    ASSERT_TRUE(JuceVeloranLib::Export(bundle, presets, [&](auto&, std::vector<JuceVeloranLib::FileToExport>& files) {
        files.push_back({home / "src/Carried.wav", place, {}});
        // Under a working folder of home this relative name would end in home/.config/autostart if
        // the import resolved leftover files against the current folder. The check after the
        // import looks for exactly that folder.
        files.push_back({home / "src/x.desktop", ".config/autostart/x.desktop", {}});
    }));

    // The working folder belongs to the whole process. The import's result is kept in a variable
    // and the old folder put back before the first expectation, so a failing check cannot leave
    // later tests running in the temporary folder.
    const fs::path before = fs::current_path();
    fs::current_path(home);
    ComponentRemoteHost console(*mComponent);
    std::vector<std::string> names;
    const bool imported = console.ImportPresetBundle(bundle.string(), names);
    fs::current_path(before);
    EXPECT_TRUE(imported);
    EXPECT_EQ(names, std::vector<std::string>{"Carrier"});
    EXPECT_EQ(read(samples / place), "RIFF carried");
    EXPECT_FALSE(fs::exists(home / ".config", ignored));

    // The user's own file of that name stays; the carried one takes a new name
    // and the imported preset names it.
    write(samples / place, "the user's own");
    std::vector<JuceVeloranLib::PresetData> again;
    PresetManager* manager = mComponent->GetPresetManager();
    // The callback may change both the preset and the file list, which is how a renamed sample
    // gets back into the preset. The last argument names the folder for the bundle's own files, so
    // the import does not depend on the working folder.
    EXPECT_TRUE(JuceVeloranLib::Import(
        bundle, again,
        [manager](JuceVeloranLib::PresetData& p, std::vector<JuceVeloranLib::FileToImport>& files) {
            manager->ImportPresetSamples(p, files, true);
        },
        manager->GetBundleFilesFolder()));
    EXPECT_EQ(read(samples / place), "the user's own");
    // Carried.wav is taken by the user's text written above, so the carried sample moves to the
    // next name, Carried_1.wav, in the same folder.
    EXPECT_EQ(read(samples / "User/Breath/MyPack/Carried_1.wav"), "RIFF carried");
    ASSERT_EQ(again.size(), 1u);
    // A new file name alone is not enough: had the preset kept the old path, it would load the
    // user's unrelated file.
    EXPECT_EQ(JuceVeloranLib::LoadAudioSample(again.front().mStringValues[description.mSampleParams.front()]).GetPath(),
              "User/Breath/MyPack/Carried_1.wav");
    // The suite's tests share the samples folder, so both files have to go. A remaining
    // Carried_1.wav would occupy the name this test expects the import to choose.
    fs::remove(samples / place, ignored);
    fs::remove(samples / "User/Breath/MyPack/Carried_1.wav", ignored);
    fs::remove_all(home, ignored);
}

// The console's import passes the browser's name check: a bundle holding a
// bank or preset name the browser refuses writes no sample and no carried
// file, and nothing of it is saved afterwards.
TEST_F(ComponentMappingTest, TheConsolesImportRefusesTheNamesTheBrowserRefuses)
{
    namespace fs = std::filesystem;
    SampleExportDescription description;
    ASSERT_TRUE(mComponent->GetSampleExportData(kInstrumentId, description));
    ASSERT_FALSE(description.mSampleParams.empty());
    const fs::path samples = description.mSamplesFolder;
    PresetManager* manager = mComponent->GetPresetManager();
    // Where the "Notes/..." files of the bundles below would land if they were accepted. It stands
    // apart from the samples folder, so the test has to watch both places.
    const fs::path carried = fs::path(manager->GetBundleFilesFolder()) / "Notes";
    char pattern[] = "/tmp/veloran_console_names_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path home = pattern;
    std::ofstream(home / "Sample.wav", std::ios::binary) << "RIFF sample";
    std::ofstream(home / "notes.txt", std::ios::binary) << "notes";
    // Builds a preset whose sample path follows from its names: pack "MyPack" and name "A Good
    // One" give "User/Breath/MyPack/A Good One.wav". The same formula is used when exporting and
    // when checking, so the three have to be changed together.
    const auto preset = [&](const std::string& pack, const std::string& name) {
        JuceVeloranLib::PresetData made;
        made.mId.mInstrumentIndex = static_cast<std::int32_t>(kInstrumentId);
        made.mId.mPackName = pack;
        made.mId.mName = name;
        JuceVeloranLib::ISamplesManager::AudioSample sample("User/Breath/" + pack + "/" + name + ".wav");
        sample.mIndexer = 0;
        sample.mFolderNode = 0;
        made.mStringValues[description.mSampleParams.front()] = JuceVeloranLib::SaveAudioSample(sample);
        return made;
    };
    // The first case puts an acceptable preset ahead of the refused one. An import that checked
    // names one by one while writing would already have stored the first sample, so this catches a
    // check that comes too late. The second case has a flawless preset name and fails on the bank
    // alone.
    const struct
    {
        const char* what;
        std::vector<JuceVeloranLib::PresetData> presets;
    } cases[] = {
        {"a preset name", {preset("MyPack", "A Good One"), preset("MyPack", "Bad: name")}},
        {"a bank name", {preset("My|Pack", "Carrier")}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Export takes a vector it may modify, while the case table is const, so it works on a
        // copy.
        std::vector<JuceVeloranLib::PresetData> presets = c.presets;
        const fs::path bundle = home / "names.bundle";
        // Called with each preset in turn. It adds a sample that the preset claims and a note that
        // it does not, so the refusal is tested for both kinds of file. The contents come from the
        // same two source files; only the names in the bundle differ.
        ASSERT_TRUE(JuceVeloranLib::Export(bundle, presets, [&](auto& made, auto& files) {
            files.push_back(
                {home / "Sample.wav", "User/Breath/" + made.mId.mPackName + "/" + made.mId.mName + ".wav", {}});
            files.push_back({home / "notes.txt", "Notes/" + made.mId.mName + ".txt", {}});
        }));
        ComponentRemoteHost console(*mComponent);
        std::vector<std::string> names;
        EXPECT_FALSE(console.ImportPresetBundle(bundle.string(), names));
        // Passes on the names just as the refused import left them, like a caller that ignores the
        // false result. This saving step must then find nothing to store.
        console.AddPresetsToDataBase(names, true);
        std::error_code ignored;
        // Looks at each preset of the bundle, the acceptable one included: one bad name refuses
        // the whole bundle.
        for (const JuceVeloranLib::PresetData& made : presets)
        {
            EXPECT_FALSE(
                fs::exists(samples / ("User/Breath/" + made.mId.mPackName + "/" + made.mId.mName + ".wav"), ignored))
                << made.mId.mName;
            EXPECT_FALSE(fs::exists(carried / (made.mId.mName + ".txt"), ignored)) << made.mId.mName;
            EXPECT_FALSE(manager->PresetFileExists(made.mId)) << made.mId.mName;
        }
    }
    std::error_code ignored;
    fs::remove_all(home, ignored);
}

// A sample from anywhere on the machine travels in the bundle, and the preset
// read back from it names the copy the import made.
TEST_F(ComponentMappingTest, AnExportedBundlesPresetNamesItsSampleInTheBundle)
{
    namespace fs = std::filesystem;
    SampleExportDescription description;
    ASSERT_TRUE(mComponent->GetSampleExportData(kInstrumentId, description));
    ASSERT_FALSE(description.mSampleParams.empty());
    const fs::path samples = description.mSamplesFolder;
    char pattern[] = "/tmp/veloran_export_sample_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path home = pattern;
    {
        // The inner block ends the stream's life and so flushes and closes the file before the
        // export reads it.
        std::ofstream(home / "Own.wav", std::ios::binary) << "RIFF own";
    }
    JuceVeloranLib::PresetData preset;
    preset.mId.mInstrumentIndex = static_cast<std::int32_t>(kInstrumentId);
    preset.mId.mPackName = "MyPack";
    preset.mId.mName = "Traveller";
    // An absolute path outside the samples folder, unlike the relative ones in the tests above.
    // The export has to fetch the file from there and give it a name that can be carried.
    JuceVeloranLib::ISamplesManager::AudioSample sample((home / "Own.wav").string());
    const std::string key = description.mSampleParams.front();
    preset.mStringValues[key] = JuceVeloranLib::SaveAudioSample(sample);

    PresetManager* manager = mComponent->GetPresetManager();
    std::vector<JuceVeloranLib::PresetData> presets{preset};
    const fs::path bundle = home / "traveller.bundle";
    ASSERT_TRUE(JuceVeloranLib::Export(
        bundle, presets, [manager](JuceVeloranLib::PresetData& p, std::vector<JuceVeloranLib::FileToExport>& files) {
            // The manager itself finds the files to carry, where the earlier bundles listed theirs
            // by hand. It gets the preset by reference, so it can name the carried copy in it.
            // Without that the imported preset would still point to the folder of the first
            // machine.
            manager->CollectPresetSamples(p, files, false);
        }));
    // On another machine the original is not there.
    fs::remove(home / "Own.wav");
    std::vector<JuceVeloranLib::PresetData> imported;
    EXPECT_TRUE(JuceVeloranLib::Import(
        bundle, imported,
        [manager](JuceVeloranLib::PresetData& p, std::vector<JuceVeloranLib::FileToImport>& files) {
            manager->ImportPresetSamples(p, files, true);
        },
        manager->GetBundleFilesFolder()));
    ASSERT_EQ(imported.size(), 1u);
    const std::string placed = JuceVeloranLib::LoadAudioSample(imported.front().mStringValues[key]).GetPath();
    EXPECT_NE(placed, (home / "Own.wav").string());
    // A path joined with an absolute one yields the absolute one, so if the preset still named the
    // original, this would open that file. It was removed before the import, the text would be
    // empty and the comparison would fail.
    std::ifstream in(samples / placed, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "RIFF own") << placed;
    std::error_code ignored;
    // Guards the cleanup against a failed import. An empty name would aim the removal at the
    // samples folder itself, and an absolute one at a file outside it.
    if (!placed.empty() && placed.front() != '/')
        fs::remove(samples / placed, ignored);
    fs::remove_all(home, ignored);
}

TEST_F(ComponentMappingTest, MacroEditsMoveTheirDestinations)
{
    OnMessageThread([&] {
        // Each pass takes one route to an end and the other route to the opposite end. With value
        // 1 the edit raises Filter Cutoff to 0.9 and SetMacroValue(0, 0) brings it back to 0.25;
        // the pass with value 0 swaps the roles. Both routes are so tried at both ends.
        for (const float value : {1.0f, 0.0f})
        {
            SCOPED_TRACE(value);
            // An editor gesture, then the macro operation of the component.
            ASSERT_TRUE(mComponent->performEdit(10, Id("Macro1"), ParamValue(value)));
            for (const Sweep& sweep : kBrightness)
                EXPECT_NEAR(Value(sweep.mName), value > 0.5f ? sweep.mAtOne : sweep.mAtZero, 1e-4f) << sweep.mName;
            // The first argument counts macros from zero, so 0 is the parameter named "Macro1".
            mComponent->SetMacroValue(0, 1.0f - value);
            EXPECT_NEAR(Value("Macro1"), 1.0f - value, 1e-6f);
            for (const Sweep& sweep : kBrightness)
                EXPECT_NEAR(Value(sweep.mName), value > 0.5f ? sweep.mAtZero : sweep.mAtOne, 1e-4f) << sweep.mName;
        }
        // Another macro's destinations stay where they are.
        const float level = Value("Level");
        // The loop leaves Macro1 at 1, so 0.5 is a real change. "Level" belongs to Macro2 and
        // would reveal a change that spills over to another macro.
        mComponent->SetMacroValue(0, 0.5f);
        EXPECT_FLOAT_EQ(Value("Level"), level);
        // Indexes past the macros change nothing.
        mComponent->SetMacroValue(3, 1.0f);
        // With three macros the valid indexes are 0 to 2, so the calls try the first one above and
        // the first one below. Macro1 must still hold the 0.5 set before them.
        mComponent->SetMacroValue(-1, 1.0f);
        EXPECT_FLOAT_EQ(Value("Macro1"), 0.5f);
    });
}

TEST_F(ComponentMappingTest, HostAutomationOfAMacroReachesTheEngineHost)
{
    // Follows the order of the VST3 calls: setupProcessing, then setActive, then process. The
    // block size given here is the upper limit for numSamples in the blocks below.
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 256, 48000.0};
    ASSERT_EQ(mComponent->setupProcessing(setup), Steinberg::kResultOk);
    ASSERT_EQ(mComponent->setActive(true), Steinberg::kResultOk);
    ProcessDataManager* engineHost = mComponent->GetProcessDataManager();
    ASSERT_NE(engineHost, nullptr);

    std::vector<float> left(256);
    std::vector<float> right(256);
    float* channels[] = {left.data(), right.data()};
    Steinberg::Vst::AudioBusBuffers output{};
    output.numChannels = 2;
    output.channelBuffers32 = channels;
    // Macro1 goes to 1 and then back to 0, so the second block has to deliver new values.
    // Leftovers of the first block would fail its check.
    for (const double value : {1.0, 0.0})
    {
        SCOPED_TRACE(value);
        HostParameterChanges changes;
        // A single point at sample offset 0, so the change is in force from the start of the
        // block.
        changes.Add(Id("Macro1"), {{0, value}});
        // The SDK's constructor clears the fields, so the input bus, the events and the output
        // changes that are not set below are absent. process has to cope with that.
        Steinberg::Vst::ProcessData data;
        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
        data.numSamples = 256;
        data.numOutputs = 1;
        data.outputs = &output;
        data.inputParameterChanges = &changes;
        ASSERT_EQ(mComponent->process(data), Steinberg::kResultOk);
        // What is checked is the values queued for the engine, not the controller's parameters.
        // The automation names the macro alone, so the destinations' values found here must come
        // from the mapping.
        const std::vector<float>& queued = engineHost->GetSlotValues(0)->mVstValues;
        for (const Sweep& sweep : kBrightness)
        {
            // A parameter id is not itself a position in the value table; the index has to be
            // extracted from it. The assertion after it keeps a bad index from reading past the
            // table.
            const std::uint32_t index = GetParamIdIndex(Id(sweep.mName));
            ASSERT_LT(index, queued.size());
            EXPECT_NEAR(queued[index], value > 0.5 ? sweep.mAtOne : sweep.mAtZero, 1e-4f) << sweep.mName;
        }
    }
    // Processing is switched off before TearDown terminates the component, the reverse of the
    // order in which it was started.
    EXPECT_EQ(mComponent->setActive(false), Steinberg::kResultOk);
}

TEST_F(ComponentMappingTest, GuiBuildingHoldsMacroNamesUntilReleased)
{
    const ParamId name = Id("Macro1_Name");
    const std::string renamed = "Air";
    OnMessageThread([&] {
        mComponent->SetGuiBuilding(true);
        // The building state also counts as loading, so code that waits for loading to end waits
        // for the editor as well.
        EXPECT_TRUE(mComponent->IsAnythingLoading());
        // A text value is passed as pointer and length, here 3 characters. The edit reports
        // success although its effect on the macro's name is still held back, so the return value
        // says nothing about when the name appears.
        ASSERT_TRUE(mComponent->performEdit(2, name, ParamValue(renamed.data(), renamed.size())));
        // Held back while the editor is built.
        EXPECT_EQ(mMapping->GetSlot(0).mMacroNames.at(0), "Brightness");
        // Ending the hold applies the waiting rename before the call returns; the next lines check
        // it with no message processing in between.
        mComponent->SetGuiBuilding(false);
        EXPECT_FALSE(mComponent->IsAnythingLoading());
        EXPECT_EQ(mMapping->GetSlot(0).mMacroNames.at(0), renamed);
    });
}

TEST_F(ComponentMappingTest, HostStateApplyDefersTheRefresh)
{
    // A macro moved away from its default destination survives the refresh
    // that follows a host state: the stored target is the preset's.
    const auto macro = static_cast<std::int32_t>(Id("Macro3"));
    std::int32_t before = -1;
    ASSERT_TRUE(mMapping->FindMappingTarget(macro, before, 0));
    OnMessageThread([&] {
        // Begin and End enclose both the stored target and the refresh, as when a host state is
        // applied. The refresh is asked for while the bracket is open, and the new target must
        // still be there once it has closed.
        mComponent->BeginMappingStateApply();
        ASSERT_TRUE(mMapping->SetMapping(macro, static_cast<std::int32_t>(Id("Pan")), 0));
        mComponent->RefreshMappings(0);
        mComponent->EndMappingStateApply();
    });
    std::int32_t after = -1;
    ASSERT_TRUE(mMapping->FindMappingTarget(macro, after, 0));
    EXPECT_EQ(after, static_cast<std::int32_t>(Id("Pan")));
    // Makes the test meaningful: if the default destination were already "Pan", the check above
    // would pass even after a refresh that put the default back.
    EXPECT_NE(after, before);
}

TEST_F(ComponentMappingTest, AHostStateKeepsItsMacroDestinations)
{
    const auto macro = static_cast<std::int32_t>(Id("Macro3"));
    // Both ids are taken from the first component and used with the reopened one too. That works
    // because both load the same instrument into slot 0.
    const auto pan = static_cast<std::int32_t>(Id("Pan"));
    std::vector<std::uint8_t> state;
    OnMessageThread([&] {
        ASSERT_TRUE(mMapping->SetMapping(macro, pan, 0));
        Vst2WriteStream out;
        ASSERT_EQ(mComponent->getState(&out), Steinberg::kResultOk);
        // The bytes are kept outside the lambda, since the stream ends with it.
        state = out.Data();
    });
    // The host opens the project again: a new component takes the state.
    auto* reopened = new PresetReadyComponent();
    // Repeats the steps of SetUp, with the file name before the search and the search before
    // initialize. The first component stays alive meanwhile, so the two must not share their
    // mappings.
    Inside(*reopened).SetInstrumentFileName("Corvane DORER");
    reopened->FindInstrumentFiles();
    NullHandler handler;
    ASSERT_EQ(reopened->initialize(&handler), Steinberg::kResultOk);
    ParamMappingMgr* mapping = reopened->GetParamMappingMgr();
    std::int32_t target = -1;
    ASSERT_TRUE(mapping->FindMappingTarget(macro, target, 0));
    // The new component starts with the default macro. This shows that the destination found later
    // came from the state and was not there before.
    EXPECT_NE(target, pan);
    OnMessageThread([&] {
        Vst2ReadStream in(state.data(), state.size());
        ASSERT_EQ(reopened->setState(&in), Steinberg::kResultOk);
    });
    // The refresh after the state keeps the state's destination instead of
    // putting the default macro back.
    ASSERT_TRUE(mapping->FindMappingTarget(macro, target, 0));
    EXPECT_EQ(target, pan);
    EXPECT_FALSE(Inside(*reopened).IsMappingRestore());
    EXPECT_EQ(reopened->terminate(), Steinberg::kResultOk);
    EXPECT_EQ(reopened->release(), 0u);
}

// The mapping manager decides which slots to load, and with which defaults,
// from the flags of the edited preset.
TEST_F(ComponentMappingTest, TheMappingManagerSeesTheEditedPresetsIdentity)
{
    using JuceVeloranLib::PresetData;
    // Turns an identity into one line of text, so a failure prints each field at once. An unset
    // part instrument is written "-" to keep it apart from a part whose instrument is 0: with
    // entry 0 unset, entry 1 at 84 and entry 2 at 0, the text ends in " - 84 0".
    const auto describe = [](const MappingPresetIdentity& identity) {
        std::ostringstream text;
        text << "instrument " << identity.mInstrumentId << " multi " << identity.mIsMulti << " parts "
             << identity.mInstrumentPart1 << "/" << identity.mInstrumentPart2 << " converted "
             << identity.mConvertedToMulti << "/" << identity.mConvertedToMultiWithParts << " host state "
             << identity.mFromHostState << " factory " << identity.mIsFactoryPreset << "/" << identity.mOriginalFactory
             << " playlist " << identity.mPlaylistPreset << "/" << identity.mPlaylistPresetMappingInitialized
             << " versions " << identity.mHasZFVersionFirst << "/" << identity.mZFVersionLast << " part presets";
        for (const auto& instrument : identity.mPartPresetInstrument)
            text << " " << (instrument ? std::to_string(*instrument) : "-");
        return text.str();
    };
    // Each case edits a default preset and a default identity. Fields that neither lambda touches
    // are therefore expected to stay at their defaults, which also catches a flag set by mistake.
    const struct
    {
        const char* mWhat;
        std::function<void(PresetData&)> mEdit;
        std::function<void(MappingPresetIdentity&)> mExpected;
        bool mPartPrefixes;
    } cases[] = {
        {"a factory preset copied into a playlist",
         [](PresetData& preset) {
             preset.mId.mInstrumentIndex = 84;
             preset.mId.mFactory = true;
             preset.mId.mOriginalFactory = true;
             // The preset holds a number here and the identity a yes or no: 3 becomes true, and
             // the untouched default of the last case has to become false.
             preset.mId.mPlaylistPreset = 3;
             preset.mId.mPlaylistPresetMappingInitialized = true;
             // Of the first version the identity keeps just the fact that there is one, while the
             // last version is passed on as text.
             preset.mId.mZFVersionFirst = "5.0.0";
             preset.mId.mZFVersionLast = "5.1.9";
         },
         [](MappingPresetIdentity& identity) {
             identity.mInstrumentId = 84;
             identity.mIsFactoryPreset = true;
             identity.mOriginalFactory = true;
             identity.mPlaylistPreset = true;
             identity.mPlaylistPresetMappingInitialized = true;
             identity.mHasZFVersionFirst = true;
             identity.mZFVersionLast = "5.1.9";
         },
         false},
        {"a multi preset of the host instrument, converted, from the host's state",
         [](PresetData& preset) {
             preset.mId.mInstrumentIndex = 60;
             preset.mId.mMode = 1;
             preset.mId.mInstrumentPart1 = 84;
             preset.mId.mInstrumentPart2 = 22;
             preset.mId.mConvertedToMulti = true;
             preset.mId.mBothParts = true;
             preset.mId.mFromHostState = true;
             preset.mChildren.resize(2);
             // The children count from 0 and the identity's parts from 1: child 0 becomes entry 1
             // and child 1 becomes entry 2. The second child has instrument 0, which must arrive
             // as a set value and not as a missing part.
             preset.mChildren[0].mInstrumentIndex = 84;
             preset.mChildren[1].mInstrumentIndex = 0;
         },
         [](MappingPresetIdentity& identity) {
             identity.mInstrumentId = 60;
             identity.mIsMulti = true;
             identity.mInstrumentPart1 = 84;
             identity.mInstrumentPart2 = 22;
             identity.mConvertedToMulti = true;
             identity.mConvertedToMultiWithParts = true;
             identity.mFromHostState = true;
             identity.mPartPresetInstrument[1] = 84;
             identity.mPartPresetInstrument[2] = 0;
         },
         true},
        {"a user preset of no playlist", [](PresetData& preset) { preset.mId.mInstrumentIndex = 84; },
         [](MappingPresetIdentity& identity) { identity.mInstrumentId = 84; }, false},
    };
    PresetManager* presets = mComponent->GetPresetManager();
    ASSERT_NE(presets, nullptr);
    // A copy of the preset that initialize left. It is put back after the cases, so the component
    // is not terminated with a made-up preset being edited.
    const PresetData edited = presets->GetEditedPreset();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        OnMessageThread([&] {
            // The state is reset to a default preset before the case's edit, so that nothing from
            // the previous case remains.
            presets->EditPresetState([&](JuceVeloranLib::IPresetManager::SPresetState& state) {
                state.mPresetData = PresetData();
                c.mEdit(state.mPresetData);
            });
            MappingPresetIdentity expected;
            c.mExpected(expected);
            // Asked through the host interface that the mapping manager itself uses, so the check
            // covers the path by which the manager gets its answers.
            const MappingPresetIdentity identity =
                (*Inside(*mComponent->GetParamMappingMgr()).GetHost()).GetCurrentPresetIdentity();
            EXPECT_EQ(describe(identity), describe(expected));
            EXPECT_EQ(mMapping->ArePartPrefixesShown(), c.mPartPrefixes);
            EXPECT_EQ(mMapping->IsPresetConvertedToMulti(), expected.mConvertedToMulti);
        });
    }
    OnMessageThread([&] {
        presets->EditPresetState(
            [&](JuceVeloranLib::IPresetManager::SPresetState& state) { state.mPresetData = edited; });
    });
}

TEST_F(ComponentMappingTest, TerminateReleasesTheMappingAndInitialiseBindsItAgain)
{
    ASSERT_EQ(mComponent->terminate(), Steinberg::kResultOk);
    EXPECT_FALSE(mComponent->IsMacroSlotAssigned());
    // The same component object is initialised a second time, after which TearDown terminates it
    // again. Default mappings must therefore be bound on each initialize and not just on the
    // first.
    ASSERT_EQ(mComponent->initialize(&mHandler), Steinberg::kResultOk);
    std::int32_t target = -1;
    ASSERT_TRUE(mMapping->FindMappingTarget(static_cast<std::int32_t>(Id("Macro1")), target, 0));
    EXPECT_EQ(target, static_cast<std::int32_t>(Id("Filter Cutoff")));
}
// While map-assign mode is on, the host parameter the user picks goes to the
// edited macro's free entry; with the mode off, or for an internal or a macro
// parameter, the pick maps nothing.
TEST_F(ComponentMappingTest, AParameterPickedInMapAssignModeFillsTheEditedMacrosFreeEntry)
{
    OnMessageThread([&] {
        const auto macro = static_cast<std::int32_t>(Id("Macro1"));
        const auto target = [&](std::size_t entry) {
            std::int32_t found = -1;
            return mMapping->FindMappingTarget(macro, found, entry) ? found : -1;
        };
        // The default mapping fills the four entries of Macro1, so entry 3 is emptied to leave one
        // free. Otherwise there would be no entry for the pick to fill.
        ASSERT_TRUE(mMapping->SetMapping(macro, -1, 3));
        ASSERT_EQ(target(3), -1);
        struct Pick
        {
            const char* mParam;
            bool mModeOn;
            bool mMaps;
        };
        // The order matters: the picks that must map nothing come first. The last one fills the
        // free entry, and a refused pick after it would find a target where -1 is expected.
        // "Chorus Depth" appears twice so that the mode alone makes the difference.
        const Pick picks[] = {
            {"Chorus Depth", false, false},
            {"Macro Edited", true, false},
            {"Macro2", true, false},
            {"Chorus Depth", true, true},
        };
        for (const Pick& pick : picks)
        {
            SCOPED_TRACE(std::string(pick.mParam) + (pick.mModeOn ? " in map-assign mode" : ""));
            mMapping->SetMapAssignMode(pick.mModeOn);
            mComponent->SetLastSelectedParameterId(Id(pick.mParam), false, false);
            EXPECT_EQ(target(3), pick.mMaps ? static_cast<std::int32_t>(Id(pick.mParam)) : -1);
        }
    });
}
// A destination chosen for a selector, and one removed in the macro panel,
// leave the edited preset modified.
TEST_F(ComponentMappingTest, ChoosingADestinationMarksThePresetModified)
{
    OnMessageThread([&] {
        PresetManager* presets = mComponent->GetPresetManager();
        ASSERT_NE(presets, nullptr);
        const struct
        {
            const char* mWhat;
            std::function<void()> mEdit;
        } edits[] = {
            {"selector", [&] { EXPECT_TRUE(mMapping->SetSelectorDestination("Macro1", "Chorus Depth", 3, 0)); }},
            {"panel", [&] { mMapping->MarkPresetModifiedFromView(); }},
        };
        for (const auto& edit : edits)
        {
            SCOPED_TRACE(edit.mWhat);
            // Cleared before each edit, so the mark left by the first cannot make the second pass.
            presets->SetModified(false);
            edit.mEdit();
            EXPECT_TRUE(presets->IsModified());
        }
    });
}
// The selectors' controller states follow the current controller
// configuration, not the user's MIDI-learn one.
TEST_F(ComponentMappingTest, ControllerAssignmentsComeFromTheControllerConfiguration)
{
    OnMessageThread([&] {
        JuceVeloranLib::MidiAssignmentConfig surface;
        surface.SetName("Surface");
        // "Level" goes into the controller configuration, and "Brightness" is assigned below
        // through the component's own MIDI call. The two use different controller numbers, 20 and
        // 21, so neither assignment can displace the other.
        ASSERT_TRUE(surface.AssignCC(20, 0, static_cast<std::int32_t>(Id("Level")), false));
        mComponent->AddMIDIConfig(surface, true);
        // Adding the configuration is followed by choosing it by name; the answers below depend on
        // which one is current.
        ASSERT_TRUE(mComponent->SetCurrentControllerMIDIConfig("Surface"));
        ASSERT_TRUE(mComponent->SetMIDICCAssigned(static_cast<std::int32_t>(Id("Brightness")), 21, 0, false, false));
        const struct
        {
            const char* mParam;
            bool mAssigned;
        } cases[] = {{"Level", true}, {"Brightness", false}, {"Reverb Mix", false}};
        for (const auto& c : cases)
            EXPECT_EQ((*Inside(*mComponent->GetParamMappingMgr()).GetHost()).HasControllerAssignment(Id(c.mParam)),
                      c.mAssigned)
                << c.mParam;
    });
}

TEST_F(ComponentMappingTest, TheMappingPagesReachThePresetBrowserAndEditPartsThroughThePresetManager)
{
    OnMessageThread([&] {
        IParamMappingHost& host = (*Inside(*mComponent->GetParamMappingMgr()).GetHost());
        PresetManager* presets = mComponent->GetPresetManager();
        ASSERT_NE(presets, nullptr);
        auto browser = std::make_unique<RecordingBrowser>();
        // Ownership moves to the preset manager in the next line. This plain pointer is good until
        // the browser is replaced, so the recorded calls are compared before the null is set.
        RecordingBrowser* seen = browser.get();
        presets->SetPresetBrowserController(std::move(browser));
        host.OnMappingPageSelected(2);
        host.OnSlotShown(1);
        std::string name;
        EXPECT_TRUE(host.SelectSlotFromHardware(0, 2, name));
        EXPECT_EQ(name, "Warm Pad");
        EXPECT_EQ(seen->mCalls, (std::vector<std::string>{"page 2", "shown 1", "select 0 2"}));

        // Without a browser every hook raises the preset manager's error.
        presets->SetPresetBrowserController(nullptr);
        const std::function<void()> hooks[] = {[&] { host.OnMappingPageSelected(1); }, [&] { host.OnSlotShown(0); },
                                               [&] { host.SelectSlotFromHardware(0, 1, name); }};
        // Each hook must raise the error by itself. ADD_FAILURE does not stop the loop, so one
        // silent hook does not hide the others, and an exception of another type is not caught
        // here.
        for (const auto& hook : hooks)
        {
            try
            {
                hook();
                ADD_FAILURE() << "no error";
            }
            catch (const std::runtime_error& error)
            {
                EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
            }
        }

        // The edited part goes through the preset manager, which writes it back.
        EXPECT_TRUE(host.SetCurrentEditedSlot(2));
        // The preset manager and the mapping manager each report the edited part. Checking both
        // shows that the change reached the one and came back to the other.
        EXPECT_EQ(presets->GetCurrentSlot(), 2);
        EXPECT_EQ(mMapping->GetEditedSlot(), 2);
        EXPECT_TRUE(host.SetCurrentEditedSlot(0));
        EXPECT_EQ(presets->GetCurrentSlot(), 0);
        // Part 0 stands for the preset as a whole and gives its own instrument. A part that is not
        // there gives 0 and no error.
        EXPECT_EQ(host.GetPresetPartInstrument(0),
                  static_cast<std::uint32_t>(presets->GetEditedPreset().mId.mInstrumentIndex));
        EXPECT_EQ(host.GetPresetPartInstrument(2), 0u) << "a part the preset does not have";
    });
    // The default macros drive host-visible parameters only.
    EXPECT_FALSE(mMapping->HasMacroMappedToInternalParam());
}

TEST_F(ComponentMappingTest, TheMacroStateSaysWhetherAMacroDrivesAnInternalParameter)
{
    const auto macro = static_cast<std::int32_t>(Id("Macro1"));
    EXPECT_EQ(mComponent->GetMacroState(), 0) << "the default macros drive host-visible parameters";
    const InstrumentParamDesc* descriptions =
        mComponent->mInstrumentParamDescProxy.GetInstrumentParamDesc(kInstrumentId);
    ASSERT_NE(descriptions, nullptr);
    ASSERT_FALSE(descriptions->mInternalParamDescriptors.empty());
    // Takes whichever internal parameter the description lists first, so the test does not depend
    // on a particular name.
    const auto internal = static_cast<std::int32_t>(Id(descriptions->mInternalParamDescriptors[0].mName));
    // As signed numbers, internal ids are negative. They must also differ from -1, which means "no
    // target"; otherwise the mapping below would empty the entry instead of setting it.
    ASSERT_LT(internal, -1) << "an internal parameter's identifier";
    ASSERT_EQ(mMapping->GetSelectedSlot(), 0);
    OnMessageThread([&] { ASSERT_TRUE(mMapping->SetMapping(macro, internal, 0)); });
    EXPECT_TRUE(mMapping->HasMacroMappedToInternalParam());
    EXPECT_EQ(mComponent->GetMacroState(), 1);
}

// ---- The remote console through the component ------------------------------------------------

namespace
{
// Splits text into lines for a comparison that ignores order and repetition. A line break at the
// very end adds no entry, but an empty line inside the text adds an empty string.
std::set<std::string> Lines(const std::string& text)
{
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.insert(line);
    return lines;
}
} // namespace

// A discrete parameter stays discrete when its item list is empty or missing:
// no value can be set, and the console says how many it has.
TEST_F(ComponentMappingTest, TheConsoleRefusesEveryValueOfADiscreteParameterWithoutItems)
{
    ComponentRemoteHost host(*mComponent);
    // No message server is passed, as the tests call Execute directly and read the reply from its
    // return value.
    RemoteController console(&host, std::unique_ptr<IPC::IMessageServer>());
    // A reference into the instrument's description, which the tests of this process share. The
    // swapped item list would therefore be seen by later tests too if it were not put back at the
    // end.
    ParameterDescriptor& muteType = mComponent->GetInstrumentParamDescProxy()
                                        .GetInstrumentParamDesc(kInstrumentId)
                                        ->mVstParamDescriptors[GetParamIdIndex(Id("Mute Type"))];
    ASSERT_EQ(muteType.mType, kParamTypeDiscrete);
    ItemList* const shipped = muteType.mItemList;
    // Lives on the stack, so the descriptor must not point to it any longer when the test ends.
    ItemList empty;
    const struct
    {
        const char* mWhat;
        ItemList* mList;
        std::string mReply;
    } cases[] = {
        {"the shipped list", shipped, "\"Mute Type\" -> 3.000000 (1.000000n)\n"},
        {"an empty list", &empty, "Error: bad discrete value for param Mute Type: 3.\nParam has 0 values.\n"},
        {"no list", nullptr, "Error: bad discrete value for param Mute Type: 0.\nParam has 0 values.\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        muteType.mItemList = c.mList;
        // Without a list even 0, the lowest value, must be refused. The other cases use 3, which
        // the shipped list accepts as its top value: the reply shows it as 1 when normalised.
        const std::string value = c.mList == nullptr ? "0" : "3";
        std::string reply;
        OnMessageThread([&] { reply = console.Execute("set \"Mute Type\" " + value); });
        // An EXPECT and not an ASSERT, so a wrong reply still lets the loop finish and the shipped
        // list be restored.
        EXPECT_EQ(reply, c.mReply);
    }
    muteType.mItemList = shipped;
}

// The console's import events carry no content, as every plain usage event.
TEST_F(ComponentMappingTest, TheConsolesStatisticsEventsHaveNoContent)
{
    ComponentRemoteHost host(*mComponent);
    host.AddStatsEvent("Preset", "Import Files", 1);
    const nlohmann::json events = Inside(*mComponent->GetPresetManager()).GetStatsRecord()["Events"];
    // Has to stop the test, because back() on an empty array is undefined. The newest event stands
    // last.
    ASSERT_FALSE(events.empty());
    const nlohmann::json& event = events.back();
    EXPECT_EQ(event["Category"], "Preset");
    EXPECT_EQ(event["Event"], "Import Files");
    // The 1 passed to AddStatsEvent must come back as "rev". It is not a number of occurrences,
    // which is why "count" has to be absent below.
    EXPECT_EQ(event["rev"], 1);
    EXPECT_FALSE(event.contains("content")) << event.dump();
    EXPECT_FALSE(event.contains("count")) << event.dump();
}

// show_macro offers the parameters whose mappings it prints (the macros),
// never the mapping parameters that hold their targets.
TEST_F(ComponentMappingTest, ShowMacroOffersTheMacrosAndPrintsTheirDestinations)
{
    ComponentRemoteHost host(*mComponent);
    RemoteController console(&host, std::unique_ptr<IPC::IMessageServer>());
    OnMessageThread([&] {
        // Asks for the completions of the command's first argument, one to a line. Comparing whole
        // sets also fails on an extra name, so a mapping parameter among them would be noticed.
        const std::set<std::string> offered = Lines(console.Execute("show_macro --complete 1"));
        EXPECT_EQ(offered, (std::set<std::string>{"Macro1", "Macro2", "Macro3"}));
        for (const std::string& name : offered)
        {
            // The name goes back in quotes, as a console user would type one with spaces. The
            // default macros have their four entries filled, so no branch of the tree may be
            // printed as empty.
            const std::string tree = console.Execute("show_macro \"" + name + "\"");
            EXPECT_EQ(tree.find("-> empty"), std::string::npos) << tree;
        }
        // Matches up to the opening bracket, so what is printed after it can change without
        // breaking the test. The unquoted name shows that a name without spaces needs no quotes.
        EXPECT_NE(console.Execute("show_macro Macro1").find("  |-> Filter Cutoff ("), std::string::npos);
    });
}
} // namespace Veloran::WrapperLib
