// The shipped action file of Corvane DORER, read over the shipped
// description, and every action it declares driven through parameter changes.

#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "wrapperlib/src/Params/tests/Inside.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"
#include "wrapperlib/src/actions/SamplesManager.h"
#include "wrapperlib/src/actions/testing/ImportedSamples.h"
#include "wrapperlib/src/actions/tests/ActionTestSupport.h"
#include "wrapperlib/src/actions/tests/SamplesTestSupport.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using Veloran::Inside;

namespace Veloran::WrapperLib::Testing
{
namespace
{
// One index serves the whole suite: it picks the description, the file names, the parameter table
// and the instrument of slot 0, so a name looked up with Id() belongs to the instrument whose
// actions run.
constexpr std::uint32_t kDemoInstrument = JuceVeloranLib::OwnInstrumentIndex;

// The product answers its own element of the file; this library only sees
// that the reader asks the product for it.
class ProductElementComponent : public FakeActionComponent
{
public:
    // Answers one element name with a plain IParamAction and counts it; any other name gets null.
    // The count therefore grows only for that element, and a reader that never asked would leave
    // it at 0.
    std::unique_ptr<IParamAction> CreateProductAction(const ActionCreation& creation) override
    {
        if (creation.mElementName != "natural_release_link_converter")
            return nullptr;
        ++mProductElements;
        return std::make_unique<IParamAction>();
    }
    int mProductElements = 0;
};

// The copied content and the load result are static and shared by the suite, while each test gets
// a fresh component, context and samples folder. A test may therefore change parameters freely,
// but must leave the files below sResources as they are.
class DemoActionsTest : public ::testing::Test
{
protected:
    // The content is copied into a folder named "resources", as installed;
    // the description is read once for the suite.
    static void SetUpTestSuite()
    {
        // mkdtemp overwrites the six X in place, so the pattern has to be a writable string;
        // afterwards it holds the folder's real name.
        std::string pattern = testing::TempDir() + "demo_actions_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        sRoot = pattern;
        sResources = sRoot / "resources";
        // sResources does not exist yet, so the copy creates it and puts the content directly
        // inside, not in a subfolder named after the source.
        std::filesystem::copy(CONTENT_DIR, sResources, std::filesystem::copy_options::recursive);
        const std::string name = JuceVeloranLib::GetInstrumentName(kDemoInstrument, true);
        auto loader = ContentLoader::CreateContentLoader(static_cast<std::int32_t>(kDemoInstrument), true, {});
        const std::string host = "Corvane Test Host";
        const std::string path = (sResources / (name + ".xml")).string();
        sLoadResult = loader->Load(path, const_cast<std::string*>(&host));
        sActionFile = (sResources / (name + "_actions.xml")).string();
    }

    static void TearDownTestSuite()
    {
        // With an error code, a folder that cannot be removed does not throw out of the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(sRoot, ignored);
    }

    void SetUp() override
    {
        // The description is loaded once, in SetUpTestSuite, so its result is checked here to stop
        // every test early when the parameters are not there.
        ASSERT_EQ(sLoadResult, kLoadRead);
        mComponent.SetSlotInstrument(0, kDemoInstrument);
        mContext.mResourcesFolder = sResources.string() + "/";
        ActionCreation frame = mComponent.Frame(0, mContext);
        // Has to be set before the file is read: elements that name an engine library are resolved
        // to a processor id during the reading, as the engine cache's limits are.
        frame.mFindProcessorByLibPath = [](const std::string& text) {
            return CSingleton<ProcessorDescriptors>::GetInstance()->GetLibFullPath(text).mProcessorId;
        };
        ActionFileParsingHelper::ReadActionFile(sActionFile, frame);
        // Drops the edits recorded so far, so a test that goes through the edit calls sees only
        // those it caused.
        mComponent.ClearEditCalls();
    }

    // An unknown name fails the test but still returns an id: the ASSERT macros need a void
    // function, so EXPECT and kUnknownParamId are used here.
    static ParamId Id(const std::string& name)
    {
        const auto index =
            CSingleton<InstrumentParamDescArray>::GetInstance()->Get(kDemoInstrument).GetParamIdFromName(name);
        EXPECT_TRUE(index.has_value()) << name;
        return index.value_or(kUnknownParamId);
    }
    float Value(const std::string& name) { return mComponent.GetParamValue(Id(name)); }
    // A change as the host makes it.
    void Set(const std::string& name, float value) { mComponent.performEdit(kChangeSourceHost, Id(name), value); }
    // The normalized position of item k of n.
    static float Item(int k, int n) { return static_cast<float>(k) / static_cast<float>(n - 1); }
    // Copies the whole stored value by its size, zero bytes included, so the result stays valid
    // when the parameter changes later. Callers that want text have to deal with zeros themselves.
    std::vector<std::uint8_t> Bytes(const std::string& name)
    {
        const ParamValue& value = mComponent.FindParam(Id(name))->GetValue();
        return std::vector<std::uint8_t>(value.GetData(), value.GetData() + value.GetSize());
    }
    SlotRecord& Record() { return mComponent.mSlotRecords[0]; }

    static inline std::uint32_t sLoadResult = 0;
    static inline std::filesystem::path sRoot;
    static inline std::filesystem::path sResources;
    static inline std::string sActionFile;

    // This machine's samples folder, in a temporary data folder.
    SamplesFolderFixture mSamples;
    // Declared after mSamples, so it is built once the samples folder stands and destroyed, with
    // its actions, before that folder goes.
    ProductElementComponent mComponent;
    ActionParsingContext mContext;
};

TEST_F(DemoActionsTest, EveryElementIsCreated)
{
    // Thirteen actions of the two files, one of them the product's; the
    // lock, the limiter and the cache have places of their own.
    EXPECT_EQ(Record().mActions.size(), 13u);
    // Exactly one: the reader asked the product for its element and did not create it twice.
    EXPECT_EQ(mComponent.mProductElements, 1);
    for (const auto& action : Record().mActions)
        EXPECT_NE(action, nullptr);
    EXPECT_EQ(Record().mPresetLocks.size(), 1u);
    ASSERT_NE(Record().mPolyLimiter, nullptr);
    EXPECT_EQ(Record().mPolyLimiter->GetSlotId(), 0u);
    EXPECT_NE(Record().mSamplesManager, nullptr);
    // The included file's constants reach the elements after the inclusion.
    EXPECT_EQ(mContext.mNumericConstants.at("ENGINE_CACHE_SIZE"), 4.0);
    // This is the budget the polyphony limiter test counts against: 8 unison voices times 4 notes
    // make 32.
    EXPECT_EQ(mContext.mNumericConstants.at("VOICE_BUDGET"), 32.0);
}

TEST_F(DemoActionsTest, EngineCacheOfTheDemoEngine)
{
    ASSERT_NE(Record().mEngineCache, nullptr);
    const std::int32_t engine =
        CSingleton<ProcessorDescriptors>::GetInstance()->GetLibFullPath("demoengine").mProcessorId;
    // The expected id comes from the same lookup the reader used, so a failed lookup could agree
    // with itself further down. Ruling out a negative id first keeps the comparison of the limits
    // meaningful.
    ASSERT_GE(engine, 0);
    EXPECT_EQ(Record().mEngineCache->GetSettings().mMaxCount, 4);
    EXPECT_TRUE(Record().mEngineCache->GetSmoothTransition());
    EXPECT_EQ(Record().mEngineCache->GetSettings().mProcessorLimits,
              (ProcessorLimitsMap{{engine, ProcessorLimits{1, 2}}}));
}

TEST_F(DemoActionsTest, MuteTypeRenamesTheAmountKnob)
{
    BaseParameter* amount = mComponent.FindParam(Id("Mute Amount"));
    // Starts away from 0.5, so the value found after the type change can only come from the
    // action.
    Set("Mute Amount", 0.9f);
    Set("Mute Type", Item(2, 4));
    EXPECT_EQ(amount->GetName(), "Harmon Stem");
    // The Harmon stem starts half way in.
    EXPECT_FLOAT_EQ(Value("Mute Amount"), 0.5f);
    // Moved away from 0.5 again, to show that the cup, unlike the Harmon stem, leaves the amount
    // where the player put it.
    Set("Mute Amount", 0.9f);
    Set("Mute Type", Item(1, 4));
    EXPECT_EQ(amount->GetName(), "Cup Distance");
    EXPECT_EQ(Inside(*amount).GetUnit(), "mm");
    EXPECT_FLOAT_EQ(Value("Mute Amount"), 0.9f);
    Set("Mute Type", Item(3, 4));
    EXPECT_EQ(amount->GetName(), "Plunger Wah");
}

TEST_F(DemoActionsTest, GlideOffResetsTheGlideTime)
{
    Set("Glide Time", 0.8f);
    // Item 1 of 3 is 0.5, a mode other than off: the time must survive it, so that the reset below
    // is tied to item 0 and not to any change of the mode.
    Set("Glide Mode", Item(1, 3));
    EXPECT_FLOAT_EQ(Value("Glide Time"), 0.8f);
    Set("Glide Mode", Item(0, 3));
    EXPECT_FLOAT_EQ(Value("Glide Time"), 0.0f);
}

TEST_F(DemoActionsTest, ReverbTypeSetsItsRoom)
{
    // The room brings its own mix too: 0.7 set here has to give way to 0.25 when the type changes.
    Set("Reverb Mix", 0.7f);
    Set("Reverb Type", Item(2, 4));
    EXPECT_NEAR(Value("Reverb Size"), 0.45f, 1e-6);
    EXPECT_FLOAT_EQ(Value("Reverb Mix"), 0.25f);
    Set("Reverb Type", Item(0, 4));
    EXPECT_NEAR(Value("Reverb Size"), 0.25f, 1e-6);
}

TEST_F(DemoActionsTest, PresetLoadBringsTheEditorBack)
{
    Set("Last Tab", 1.0f);
    Set("Voice Edit", Item(2, 4));
    // Calls the listeners the actions registered with the preset manager; no parameter change is
    // needed to send the view back.
    mComponent.mPresetManager.FirePresetLoaded();
    EXPECT_EQ(Value("Last Tab"), 0.0f);
    EXPECT_EQ(Value("Voice Edit"), 0.0f);
    // Not when the player switched it off.
    Set("Reset View On Load", 0.0f);
    // Set again because the first load returned it to 0; only a value other than 0 can show that
    // the second load left it alone.
    Set("Last Tab", 1.0f);
    mComponent.mPresetManager.FirePresetLoaded();
    EXPECT_EQ(Value("Last Tab"), 1.0f);
}

TEST_F(DemoActionsTest, VelocityResponsesMoveTogetherWhileLinked)
{
    // Switching the link on aligns the group to its first member.
    Set("Amp Velocity", 0.2f);
    // Off first, so that the next line is a real change from off to on whatever the default is.
    // The filter then takes the 0.2 of the amp.
    Set("Velocity Link", 0.0f);
    Set("Velocity Link", 1.0f);
    EXPECT_FLOAT_EQ(Value("Filter Velocity"), 0.2f);
    // The change now starts at the other member, so the link has to work in both directions and
    // not only from the first member.
    Set("Filter Velocity", 0.9f);
    EXPECT_FLOAT_EQ(Value("Amp Velocity"), 0.9f);
    Set("Velocity Link", 0.0f);
    Set("Amp Velocity", 0.1f);
    EXPECT_FLOAT_EQ(Value("Filter Velocity"), 0.9f);
}

TEST_F(DemoActionsTest, LockedEffectsSurviveAPreset)
{
    Set("FX Lock", 1.0f);
    // Changed after the lock went on, so the lock has to give back the latest value the player
    // set, not the one found when it was switched on.
    Set("Reverb Mix", 0.6f);
    // The preset load stores its values without notifying.
    mComponent.performEdit(kChangeSourceSilent, Id("Reverb Mix"), 0.1f);
    ASSERT_EQ(Record().mPresetLocks.size(), 1u);
    // ApplyLock returns true when it put values back. The silent 0.1 is overwritten with 0.6 here;
    // with the lock off below, it returns false and 0.1 stays.
    EXPECT_TRUE(Record().mPresetLocks[0]->ApplyLock());
    EXPECT_FLOAT_EQ(Value("Reverb Mix"), 0.6f);
    Set("FX Lock", 0.0f);
    mComponent.performEdit(kChangeSourceSilent, Id("Reverb Mix"), 0.1f);
    EXPECT_FALSE(Record().mPresetLocks[0]->ApplyLock());
    EXPECT_FLOAT_EQ(Value("Reverb Mix"), 0.1f);
}

TEST_F(DemoActionsTest, ModMatrixDrivesTheEngineGrid)
{
    // Row 1: LFO 1; column 1: Cutoff; engine amount (source 0, destination 1),
    // the grid holding the three sources of each destination in turn.
    Set("ModSource1", Item(1, 4));
    // Item 0 of a source or destination list is the empty choice, so item 2 is destination 1
    // counted from zero. The cell is destination times 3 plus source: 1 * 3 + 0 = 3.
    Set("ModDest1", Item(2, 4));
    Set("ModAmount1", 1.0f);
    // The nine grid parameters have consecutive ids, so cell k is reached as first + k. An amount
    // runs from -1 at 0.0 over none at 0.5 to +1 at 1.0, which is why the unused cells read 0.5.
    const ParamId first = Id("ModEngineAmount1");
    for (std::uint32_t k = 0; k < 9; ++k)
        EXPECT_FLOAT_EQ(mComponent.GetParamValue(first + k), k == 3 ? 1.0f : 0.5f) << k;
    Set("ModAmount1", 0.25f);
    EXPECT_FLOAT_EQ(mComponent.GetParamValue(first + 3), 0.25f);
    // A preset stores the editor's matrix only; after its load the grid is
    // rebuilt from it: row 1 now empty, row 2 LFO 2 to Level at -1.
    for (const auto& [name, value] : std::vector<std::pair<std::string, float>>{
             {"ModSource1", 0.0f}, {"ModSource2", Item(2, 4)}, {"ModDest2", Item(3, 4)}, {"ModAmount4", 0.0f}})
        mComponent.performEdit(kChangeSourceSilent, Id(name), value);
    // The silent edits above notified nobody, so the grid still shows the old matrix until this
    // call. LFO 2 to Level lands in cell 2 * 3 + 1 = 7, and cell 3 returns to 0.5 although
    // ModAmount1 still holds 0.25, because its row has no source now.
    mComponent.mPresetManager.FirePresetLoaded();
    for (std::uint32_t k = 0; k < 9; ++k)
        EXPECT_FLOAT_EQ(mComponent.GetParamValue(first + k), k == 7 ? 0.0f : 0.5f) << k;
}

TEST_F(DemoActionsTest, AlgorithmFilesGiveTheRoutingBits)
{
    Set("Algorithm", Item(1, 3));
    EXPECT_EQ(Bytes("Algorithm Routing"), (std::vector<std::uint8_t>{0x03, 0x03, 0x0F, 0, 0, 0}));
    // Going from one item to the next also shows that the bytes are replaced and not merged: the
    // third byte was 0x0F, and or-ing it into 0xE3 would give 0xEF.
    Set("Algorithm", Item(2, 3));
    EXPECT_EQ(Bytes("Algorithm Routing"), (std::vector<std::uint8_t>{0xBF, 0xCF, 0xE3, 0, 0, 0}));
    Set("Algorithm", Item(0, 3));
    EXPECT_EQ(Bytes("Algorithm Routing"), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0, 0, 0}));
}

TEST_F(DemoActionsTest, PanicControllersReturnToRest)
{
    // The action answers within the same call, so the 1 is already back at 0 when Set returns, and
    // the next 1 is a change again.
    Set("VST3_CtrlAllNotesOff", 1.0f);
    EXPECT_EQ(Value("VST3_CtrlAllNotesOff"), 0.0f);
    Set("VST3_CtrlAllSoundsOff", 1.0f);
    EXPECT_EQ(Value("VST3_CtrlAllSoundsOff"), 0.0f);
}

TEST_F(DemoActionsTest, LevelMirrorFollowsBothWays)
{
    Set("Level", 0.3f);
    EXPECT_FLOAT_EQ(Value("Level Mirror"), 0.3f);
    // Level stands at 0.3 from the first half, so 0.9 can only have come back from the mirror.
    Set("Level Mirror", 0.9f);
    EXPECT_FLOAT_EQ(Value("Level"), 0.9f);
}

TEST_F(DemoActionsTest, EnsembleSplitsIntoChorusOrRoom)
{
    // The position is rescaled, not copied: item 2 of 8 is 2/7, about 0.29, while the chorus depth
    // becomes 2/3. Item 6 drives the reverb size instead.
    Set("Ensemble", Item(2, 8));
    EXPECT_NEAR(Value("Chorus Depth"), 2.0f / 3.0f, 1e-6);
    Set("Ensemble", Item(6, 8));
    EXPECT_NEAR(Value("Reverb Size"), 0.75f, 1e-6);
}

TEST_F(DemoActionsTest, VibratoStylesAndTheCustomItem)
{
    Set("Vibrato Style", Item(0, 4));
    EXPECT_NEAR(Value("Vibrato Rate"), 0.3f, 1e-6);
    EXPECT_NEAR(Value("Vibrato Depth"), 0.08f, 1e-6);
    EXPECT_NEAR(Value("Vibrato Delay"), 0.6f, 1e-6);
    // Touching a vibrato knob selects the custom item.
    Set("Vibrato Depth", 0.5f);
    // The custom item is the last of the four, Item(3, 4) = 1.0.
    EXPECT_EQ(Value("Vibrato Style"), 1.0f);
}

TEST_F(DemoActionsTest, VoiceEditTunesTheChosenVoice)
{
    // No voice is chosen yet, so this relies on Voice Edit starting at its first item. Items count
    // from zero and voices from one: item 2 below is Voice3.
    Set("Voice Edit Tune", 0.7f);
    EXPECT_FLOAT_EQ(Value("Voice1_Tune"), 0.7f);
    Set("Voice Edit", Item(2, 4));
    Set("Voice Edit Tune", 0.2f);
    EXPECT_FLOAT_EQ(Value("Voice3_Tune"), 0.2f);
    EXPECT_FLOAT_EQ(Value("Voice1_Tune"), 0.7f);
    // The chosen voice's own knob moves the editor's knob.
    Set("Voice3_Tune", 0.4f);
    EXPECT_FLOAT_EQ(Value("Voice Edit Tune"), 0.4f);
}

TEST_F(DemoActionsTest, PolyphonyLimiterWatchesTheInstrumentsVoices)
{
    PolyLimiter& limiter = *Record().mPolyLimiter;
    // Gives the limiter its instrument, after which it listens to both parameters. A count of
    // exactly 1 also shows that no other action watches them.
    limiter.SetInstrument(static_cast<std::int32_t>(kDemoInstrument));
    EXPECT_EQ(Inside(mComponent.GetNotifier()).GetNbListeners(Id("Polyphony")), 1u);
    EXPECT_EQ(Inside(mComponent.GetNotifier()).GetNbListeners(Id("Unison Voices")), 1u);
    // Eight unison voices leave room for 4 voices of polyphony within 32:
    // the limiter sends the polyphony again, with a change source of its own.
    mComponent.ClearEditCalls();
    Set("Unison Voices", 1.0f);
    // Without this flag the loop would pass unnoticed if the polyphony was never sent again.
    bool resent = false;
    for (const auto& call : mComponent.GetEditCalls())
    {
        // The log can hold other edits as well, the unison change among them, so only those
        // performed on the polyphony count.
        if (call.mKind == FakeComponent::EditCall::kPerform && call.mId == Id("Polyphony"))
        {
            EXPECT_NE(call.mSource, kChangeSourceHost);
            resent = true;
        }
    }
    EXPECT_TRUE(resent);
    limiter.Unregister();
    EXPECT_EQ(Inside(mComponent.GetNotifier()).GetNbListeners(Id("Polyphony")), 0u);
}

// The user's breath sample travels with a preset: chosen here, saved, exported
// in a bundle, imported where the samples folder is empty, and loaded again.
TEST_F(DemoActionsTest, UserSampleTravelsWithThePresetBundle)
{
    // The slot keeps its manager by interface; the cast to a reference throws, and so fails the
    // test, if it is of another class.
    auto& manager = dynamic_cast<SamplesManager&>(*Record().mSamplesManager);
    EXPECT_EQ(manager.GetSamplesFolder(), mSamples.Samples());
    const ParamId sampleId = Id("Breath Sample");
    const ParamId pathId = Id("Breath Sample Path");
    // The file lies outside the samples folder, so the export has to find it where it is and give
    // it a place below User/. Its 3000 frames are counted again after the import.
    const std::string chosen =
        SamplesFolderFixture::WriteWav(mSamples.Root() / "home" / "My Breath.wav", 3000, -0.5f, 1.0f / 4096.0f);
    ASSERT_EQ(manager.SetSampleFromPath(chosen, sampleId, true), JuceVeloranLib::ISamplesManager::kSuccess);
    // Cuts at the first zero byte; without one, find returns npos and substr keeps everything.
    auto text = [](const std::vector<std::uint8_t>& bytes) {
        const std::string all(bytes.begin(), bytes.end());
        return all.substr(0, all.find('\0'));
    };
    EXPECT_EQ(text(Bytes("Breath Sample Path")), chosen);

    // Saving: the preset keeps the record and the index, not the engine path.
    JuceVeloranLib::PresetData preset;
    // The pack name becomes a folder of the exported sample's destination, as checked below.
    preset.mId.mPackName = "MyPack";
    for (const char* name : {"Breath Sample", "Breath Sample Index"})
    {
        const std::vector<std::uint8_t> bytes = Bytes(name);
        // Built from the full range, so zero bytes inside the record are kept rather than ending
        // the string.
        preset.mStringValues[name] = std::string(bytes.begin(), bytes.end());
    }
    std::vector<SamplesManager::ExportedFile> files;
    SamplesManager::ExportPresetSamples(preset, files, manager.GetExportDescription(), "", false);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].mDestination, "User/Breath/MyPack/My Breath.wav");
    std::vector<SamplesManager::ArchiveEntry> bundle;
    for (const auto& file : files)
        bundle.push_back({file.mDestination, SamplesFolderFixture::ReadText(file.mSource)});

    // Another machine: a clean samples folder, the instrument set up afresh.
    SamplesFolderFixture other;
    // Made after `other`, since its samples manager has to work in the new folder; the assertion
    // on GetSamplesFolder below catches a manager that still uses the first one.
    ProductElementComponent component;
    component.SetSlotInstrument(0, kDemoInstrument);
    ActionParsingContext context;
    context.mResourcesFolder = sResources.string() + "/";
    ActionCreation frame = component.Frame(0, context);
    frame.mFindProcessorByLibPath = [](const std::string& name) {
        return CSingleton<ProcessorDescriptors>::GetInstance()->GetLibFullPath(name).mProcessorId;
    };
    ActionFileParsingHelper::ReadActionFile(sActionFile, frame);
    auto& otherManager = dynamic_cast<SamplesManager&>(*component.mSlotRecords[0].mSamplesManager);
    ASSERT_EQ(otherManager.GetSamplesFolder(), other.Samples());

    // The bundle's importer reads the settings from the action file.
    std::optional<SampleExportDescription> description;
    // A context of its own, so the settings are read without the constants that reading the
    // actions left in the other contexts.
    ActionParsingContext readContext;
    readContext.mResourcesFolder = sResources.string() + "/";
    SampleExportHelper::ReadExportDescriptionFile(description, sActionFile, readContext, kDemoInstrument);
    ASSERT_TRUE(description.has_value());
    EXPECT_EQ(description->mSampleParams, std::vector<std::string>{"Breath Sample"});
    EXPECT_EQ(description->mSamplesFolder, other.Samples());
    SamplesManager::ImportSamplesFromArchive(preset, bundle, *description, "", false);
    // The return value counts the entries written: 1 is the bundle's single sample. No list for
    // error messages is passed.
    ASSERT_EQ(Veloran::WrapperLib::WriteImportedEntries(bundle, other.Samples(), nullptr), 1u);

    // Loading the preset: values first, then the preset-loaded notification.
    for (const auto& [name, bytes] : preset.mStringValues)
        component.performEdit(kChangeSourceSilent, Id(name), ParamValue(bytes.data(), bytes.size()));
    // The values were stored silently, so this is the moment the actions turn the record into the
    // path the engine reads.
    component.mPresetManager.FirePresetLoaded();
    const ParamValue& path = component.FindParam(pathId)->GetValue();
    const std::string resolved = text(std::vector<std::uint8_t>(path.GetData(), path.GetData() + path.GetSize()));
    EXPECT_EQ(resolved, other.Samples() + "/User/Breath/MyPack/My Breath.wav");

    // The same audio, frame for frame.
    SoundFile original, imported;
    ASSERT_TRUE(original.Open(chosen));
    ASSERT_TRUE(imported.Open(resolved));
    std::vector<float> left, right, importedLeft, importedRight;
    ASSERT_TRUE(original.ReadChannels(left, right, 0));
    ASSERT_TRUE(imported.ReadChannels(importedLeft, importedRight, 0));
    // The size is checked first, as two empty channels would be equal too. The samples are then
    // compared without tolerance, because the file travelled as bytes and was never encoded again.
    EXPECT_EQ(importedLeft.size(), 3000u);
    EXPECT_EQ(importedLeft, left);
    // Releases the actions while the component they are registered with still exists.
    component.mSlotRecords[0].ClearActions();
}

TEST_F(DemoActionsTest, FactoryBreathSampleResolvesBelowTheSamplesFolder)
{
    // Puts the shipped samples where the manager looks them up; the record below holds only a path
    // relative to that folder.
    std::filesystem::copy(sResources / "Samples", mSamples.Samples(), std::filesystem::copy_options::recursive);
    ASSERT_NE(dynamic_cast<SamplesManager*>(Record().mSamplesManager.get()), nullptr);
    JuceVeloranLib::ISamplesManager::AudioSample sample("Factory/Breath/Breath Noise.wav");
    sample.mIndexer = 0;
    sample.mFolderNode = 0;
    const std::string bytes = JuceVeloranLib::SaveAudioSample(sample);
    // Sent as a host change, which notifies the actions at once, so no preset-loaded call is
    // needed before the path is read.
    mComponent.performEdit(kChangeSourceHost, Id("Breath Sample"), ParamValue(bytes.data(), bytes.size()));
    const std::vector<std::uint8_t> path = Bytes("Breath Sample Path");
    // Taken whole, without cutting at a zero byte, so the comparison also fails if anything
    // follows the path in the stored value.
    const std::string resolved(path.begin(), path.end());
    EXPECT_EQ(resolved, mSamples.Samples() + "/Factory/Breath/Breath Noise.wav");
    SoundFile file;
    ASSERT_TRUE(file.Open(resolved));
    EXPECT_EQ(file.GetInfo().channels, 1);
    EXPECT_EQ(file.GetInfo().samplerate, 48000);
    std::vector<float> left, right;
    ASSERT_TRUE(file.ReadChannels(left, right, 0));
    // 480 frames at 48000 per second are 10 ms of audio.
    EXPECT_EQ(left.size(), 480u);
}

TEST_F(DemoActionsTest, DestroyingTheActionsRemovesTheirRegistrations)
{
    // Makes sure there was a registration to remove; otherwise the zeros below would prove
    // nothing.
    ASSERT_GT(Inside(mComponent.GetNotifier()).GetNbListeners(Id("Algorithm")), 0u);
    Record().ClearActions();
    for (const char* name : {"Algorithm", "Mute Type", "Glide Mode", "Level", "Ensemble", "Voice Edit"})
        EXPECT_EQ(Inside(mComponent.GetNotifier()).GetNbListeners(Id(name)), 0u) << name;
    // Actions that wait for a preset load register with the preset manager instead of a parameter,
    // and one left behind would be called after it is gone.
    EXPECT_TRUE(mComponent.mPresetManager.mListeners.empty());
}
} // namespace
} // namespace Veloran::WrapperLib::Testing
