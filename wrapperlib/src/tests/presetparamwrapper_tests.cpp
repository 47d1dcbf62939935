// The preset parameter wrapper over a parameter set: the demo instrument's
// description for gathering and applying whole presets with each filter and
// apply mode, and a small hand-made description for the per-flag rules, the
// data size fitting and the upgrades of values saved by older versions.

#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "wrapperlib/src/JuceMessageThread.h"
#include "wrapperlib/src/Params/ParamHelpers.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/tests/PresetParamTestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

namespace
{
using namespace Veloran;
using namespace Veloran::WrapperLib;
using JuceVeloranLib::PresetData;
using JuceVeloranLib::PresetDataId;
using JuceVeloranLib::PresetParamFilter;
using Testing::FakeParamSet;
using Testing::PlainPresetManager;

constexpr std::uint32_t kDemo = JuceVeloranLib::OwnInstrumentIndex;
// A hand-made description under an index no other test uses.
constexpr std::uint32_t kSmall = 77;
const char* kLogConf = "LogInRelease 1\nLogOutputColors 0\npreset debug\n";

bool HasLine(const std::string& log, const std::string& text)
{
    return log.find(text) != std::string::npos;
}

void LoadDemoDescription()
{
    logtest::TempDir folder;
    const std::string name = JuceVeloranLib::GetInstrumentName(kDemo, true) + ".xml";
    for (const std::string& file : {name, std::string("Corvane DORER_effects.xml")})
        std::filesystem::copy_file(std::filesystem::path(CONTENT_DIR) / file,
                                   std::filesystem::path(folder.Path()) / file);
    CSingleton<InstrumentParamDescArray>::DestroyInstance();
    CSingleton<ProcessorDescriptors>::DestroyInstance();
    auto loader = ContentLoader::CreateContentLoader(static_cast<std::int32_t>(kDemo), true, {});
    const std::string host = "Corvane Test Host";
    ASSERT_EQ(loader->Load(folder / name, const_cast<std::string*>(&host)), kLoadRead);
}

ParameterDescriptor Float(const std::string& name, float initial, std::uint32_t flags)
{
    ParameterDescriptor descriptor;
    descriptor.mName = name;
    descriptor.mDisplayName = name + " shown";
    descriptor.mDefaultValue = ParamValue(initial);
    descriptor.mFlags = flags;
    return descriptor;
}

ParameterDescriptor Data(const std::string& name, std::size_t size, std::uint32_t flags)
{
    ParameterDescriptor descriptor = Float(name, 0.0f, flags);
    std::string bytes(size, '\x07');
    descriptor.mDefaultValue = ParamValue(bytes.data(), bytes.size());
    return descriptor;
}

constexpr std::uint32_t kPreset = kParamFlagSavedInState | kParamFlagSavedInPreset;

ParamMapping Linear(float low, float high)
{
    ParamMapping mapping;
    mapping.SetRange(low, high);
    return mapping;
}

// Host-visible: 0 Plain, 1 Opt (optimizeload), 2 Reset (resetonload),
// 3 Save (optimizesave), 4 Macro, 5 StateOnly, 6 Wave (discrete, versioned),
// 7 Cut (continuous, versioned). Internal: 0 Blob (4 bytes), 1 Var
// (variable size), 2 IntFloat.
void BuildSmallDescription()
{
    auto* array = CSingleton<InstrumentParamDescArray>::GetInstance();
    array->Add(kSmall);
    InstrumentParamDesc& d = array->Get(kSmall);
    if (!d.mVstParamDescriptors.empty())
        return;
    d.mInstrumentVersionGenerated = "3.2.1";
    d.AddDescriptor(d.mVstParamDescriptors, Float("Plain", 0.5f, kPreset), 0);
    d.AddDescriptor(d.mVstParamDescriptors, Float("Opt", 0.2f, kPreset | kParamFlagOptimizeLoad), 1);
    ParameterDescriptor reset = Float("Reset", 0.3f, kPreset | kParamFlagResetOnLoad);
    reset.mResetValueNorm = 0.25f;
    d.AddDescriptor(d.mVstParamDescriptors, std::move(reset), 2);
    d.AddDescriptor(d.mVstParamDescriptors, Float("Save", 0.4f, kPreset | kParamFlagOptimizeSave), 3);
    d.AddDescriptor(d.mVstParamDescriptors, Float("Macro", 0.6f, kPreset | kParamFlagSavedInPresetIfUserChangeMacro),
                    4);
    d.AddDescriptor(d.mVstParamDescriptors, Float("StateOnly", 0.7f, kParamFlagSavedInState), 5);

    // Wave: four items before 2.0.0, five from then on.
    ItemList* oldItems = d.AddItemList();
    oldItems->mItems = {"Sine", "Saw", "Square", "Noise"};
    ItemList* newItems = d.AddItemList();
    newItems->mItems = {"Sine", "Tri", "Square", "Saw", "Pulse"};
    ParameterDescriptor wave = Float("Wave", 0.0f, kPreset);
    wave.mType = kParamTypeDiscrete;
    wave.mItemList = newItems;
    wave.mSingleId = 1;
    wave.mVersionedMappings.push_back({{1, 0, 0}, oldItems, ParamMapping()});
    wave.mVersionedMappings.push_back({{2, 0, 0}, newItems, ParamMapping()});
    d.mVersionedMappingParams.push_back(&d.AddDescriptor(d.mVstParamDescriptors, std::move(wave), 6));

    // Cut: 0..100 before 2.0.0, 0..200 from then on.
    ParameterDescriptor cut = Float("Cut", 0.5f, kPreset);
    cut.mSingleId = 1;
    cut.mVersionedMappings.push_back({{1, 0, 0}, nullptr, Linear(0.0f, 100.0f)});
    cut.mVersionedMappings.push_back({{2, 0, 0}, nullptr, Linear(0.0f, 200.0f)});
    d.mVersionedMappingParams.push_back(&d.AddDescriptor(d.mVstParamDescriptors, std::move(cut), 7));

    d.AddDescriptor(d.mInternalParamDescriptors, Data("Blob", 4, kPreset), kInternalParamIdFlag | 0);
    d.AddDescriptor(d.mInternalParamDescriptors, Data("Var", 4, kPreset | kParamFlagVariableSize),
                    kInternalParamIdFlag | 1);
    d.AddDescriptor(d.mInternalParamDescriptors, Float("IntFloat", 0.125f, kPreset), kInternalParamIdFlag | 2);
}

constexpr ParamId kPlain = 0, kOpt = 1, kReset = 2, kSave = 3, kMacro = 4, kStateOnly = 5, kWave = 6, kCut = 7;
constexpr ParamId kBlob = kInternalParamIdFlag | 0, kVar = kInternalParamIdFlag | 1,
                  kIntFloat = kInternalParamIdFlag | 2;

PresetData Named(PresetData preset, std::int32_t instrument = static_cast<std::int32_t>(kSmall))
{
    preset.mId.mName = "Test";
    preset.mId.mPackName = "Pack";
    preset.mId.mInstrumentIndex = instrument;
    return preset;
}

class PresetParamWrapperTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { LoadDemoDescription(); }
    void SetUp() override
    {
        BuildSmallDescription();
        mParams.SetPart(0, kSmall);
    }
    PlainPresetManager mManager;
    FakeParamSet mParams;
    PresetParamWrapper mWrapper{&mParams, &mManager};
};

TEST_F(PresetParamWrapperTest, ListsInternalThenVisibleWithTheFilter)
{
    std::vector<std::uint32_t> ids;
    mWrapper.ListParamIds(ids, 0, JuceVeloranLib::kMainTable, PresetParamFilter::None());
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{kBlob, kVar, kIntFloat, kPlain, kOpt, kReset, kSave, kMacro, kStateOnly,
                                               kWave, kCut}));
    ids.clear();
    mWrapper.ListParamIds(ids, 0, JuceVeloranLib::kMainTable, PresetParamFilter::PresetLoad());
    EXPECT_EQ(ids.size(), 10u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kStateOnly), 0);

    // Part 1 of the alternate table, holding the demo instrument.
    mParams.SetPart(1, kDemo, JuceVeloranLib::kAlternateTable);
    ids.clear();
    mWrapper.ListParamIds(ids, 0, JuceVeloranLib::kAlternateTable, PresetParamFilter::None());
    const InstrumentParamDesc& demo = CSingleton<InstrumentParamDescArray>::GetInstance()->Get(kDemo);
    ASSERT_EQ(ids.size(), demo.mInternalParamDescriptors.size() + demo.mVstParamDescriptors.size());
    EXPECT_EQ(ids.front(), MakeParamId(1, 0, true));
    EXPECT_EQ(ids.back(), MakeParamId(1, static_cast<std::uint32_t>(demo.mVstParamDescriptors.size() - 1), false));
}

// Each filter preset selects what the calls without a filter argument use.
TEST_F(PresetParamWrapperTest, FilterPresetsSetTheFilterOfTheCallsWithoutOne)
{
    EXPECT_EQ(mWrapper.GetFilter(), PresetParamFilter::None());
    struct Case
    {
        const char* label;
        void (JuceVeloranLib::IPresetParamWrapper::*set)();
        PresetParamFilter filter;
    };
    using W = JuceVeloranLib::IPresetParamWrapper;
    const Case cases[] = {
        {"state load", &W::SetStateLoadFilter, PresetParamFilter::StateLoad()},
        {"preset load", &W::SetPresetLoadFilter, PresetParamFilter::PresetLoad()},
        {"preset save", &W::SetPresetSaveFilter, PresetParamFilter::PresetSave()},
        {"preset edit", &W::SetPresetEditFilter, PresetParamFilter::PresetEdit()},
        {"midi assignable", &W::SetMidiAssignableFilter, PresetParamFilter::MidiAssignable()},
    };
    mManager.OnPresetLoaded(Named({}), 0);
    mParams.Set(kPlain, 0.75f);
    mParams.Set(kStateOnly, 0.3f);
    for (const Case& c : cases)
    {
        (mWrapper.*c.set)();
        EXPECT_EQ(mWrapper.GetFilter(), c.filter) << c.label;
        std::vector<std::uint32_t> stored, given;
        mWrapper.ListParamIds(stored, 0, JuceVeloranLib::kMainTable);
        mWrapper.ListParamIds(given, 0, JuceVeloranLib::kMainTable, c.filter);
        EXPECT_EQ(stored, given) << c.label;
        EXPECT_EQ(mWrapper.GatherPresetData(0).mFloatValues, mWrapper.GatherPresetData(0, c.filter).mFloatValues)
            << c.label;

        // Applied through the path of the preset's apply mode.
        PresetData preset = Named({});
        preset.mFloatValues = {{"Plain", 0.9f}, {"StateOnly", 0.05f}};
        mParams.ClearRecords();
        mWrapper.ApplyPresetData(preset, 0, JuceVeloranLib::kMainTable);
        const auto applied = c.filter.mApplyMode == JuceVeloranLib::kApplyModeEdit ? mParams.Edits() : mParams.Stores();
        EXPECT_EQ(applied.empty(), given.empty()) << c.label;
        for (const FakeParamSet::Store& store : mParams.Stores())
            EXPECT_EQ(store.mSource, c.filter.mApplyMode) << c.label;
        if (c.filter.mApplyMode != JuceVeloranLib::kApplyModeEdit)
        {
            EXPECT_TRUE(mParams.Edits().empty()) << c.label;
        }

        // Cleared: every parameter is listed, none applied, the mode stays.
        mWrapper.ClearFilter();
        EXPECT_EQ(mWrapper.GetFilter(), (PresetParamFilter{0, c.filter.mApplyMode})) << c.label;
        stored.clear();
        mWrapper.ListParamIds(stored, 0, JuceVeloranLib::kMainTable);
        EXPECT_EQ(stored.size(), 11u) << c.label;
        mParams.ClearRecords();
        mWrapper.ApplyPresetData(preset, 0, JuceVeloranLib::kMainTable);
        EXPECT_TRUE(mParams.Stores().empty() && mParams.Edits().empty()) << c.label;
    }
}

TEST_F(PresetParamWrapperTest, GatherFollowsTheFlags)
{
    PresetData edited = Named({});
    edited.mFloatValues = {{"Unknown", 0.9f}, {"StateOnly", 0.1f}, {"Reset", 0.8f}};
    mManager.OnPresetLoaded(edited, 0);
    mParams.Set(kPlain, 0.75f);
    mParams.Set(kSave, 0.4f); // its default: not stored
    const std::string blob("\x01\x02\x03\x04", 4);
    mParams.Set(kBlob, ParamValue(blob.data(), blob.size()));

    PresetData gathered = mWrapper.GatherPresetData(0, PresetParamFilter::PresetSave());
    EXPECT_EQ(gathered.mFloatValues.at("Plain"), 0.75f);
    EXPECT_EQ(gathered.mFloatValues.at("Unknown"), 0.9f);    // no descriptor: kept
    EXPECT_EQ(gathered.mFloatValues.count("StateOnly"), 0u); // filtered out
    EXPECT_EQ(gathered.mFloatValues.count("Save"), 0u);
    EXPECT_EQ(gathered.mFloatValues.count("Reset"), 0u); // never gathered
    EXPECT_EQ(gathered.mFloatValues.count("Macro"), 0u); // no macro change
    EXPECT_EQ(gathered.mFloatValues.at("IntFloat"), 0.125f);
    EXPECT_EQ(gathered.mStringValues.at("Blob"), blob);
    EXPECT_EQ(gathered.mStringValues.at("Var"), std::string(4, '\x07'));

    mParams.mUserChangedMacro = true;
    mParams.Set(kSave, 0.45f);
    gathered = mWrapper.GatherPresetData(0, PresetParamFilter::StateSave());
    EXPECT_EQ(gathered.mFloatValues.at("Macro"), 0.6f);
    EXPECT_EQ(gathered.mFloatValues.at("Save"), 0.45f);
    EXPECT_EQ(gathered.mFloatValues.at("StateOnly"), 0.7f);
}

TEST_F(PresetParamWrapperTest, ApplyRulesPerFlag)
{
    PresetData preset = Named({});
    preset.mFloatValues = {{"Plain", 0.9f}, {"Reset", 0.8f}, {"StateOnly", 0.05f}, {"NoSuchParam", 0.3f}};
    mParams.Set(kPlain, 0.1f);
    mParams.Set(kOpt, 0.2f); // already its default: left alone
    ASSERT_TRUE(mWrapper.ApplyPresetData(preset, 0, JuceVeloranLib::kMainTable, PresetParamFilter::PresetLoad()));
    EXPECT_EQ(mParams.Get(kPlain).GetFloat(), 0.9f);
    EXPECT_EQ(mParams.Get(kReset).GetFloat(), 0.25f);
    EXPECT_EQ(mParams.Get(kStateOnly).GetFloat(), 0.7f); // not selected
    std::set<ParamId> stored;
    for (const FakeParamSet::Store& store : mParams.Stores())
    {
        stored.insert(store.mId);
        EXPECT_EQ(store.mSource, JuceVeloranLib::kApplyModeDirect);
    }
    EXPECT_EQ(stored.count(kOpt), 0u);
    EXPECT_EQ(stored.count(kStateOnly), 0u);
    EXPECT_EQ(stored.count(kPlain), 1u);
    EXPECT_EQ(preset.mId.mVersion, "3.2.1");

    // The edit path for the edit filter, the state source for state loads.
    mParams.ClearRecords();
    mParams.Set(kOpt, 0.6f);
    mWrapper.ApplyPresetData(preset, 0, JuceVeloranLib::kMainTable, PresetParamFilter::PresetEdit());
    EXPECT_TRUE(mParams.Stores().empty());
    EXPECT_EQ(mParams.Edits().size(), 10u);
    EXPECT_EQ(mParams.Get(kOpt).GetFloat(), 0.2f);
    mParams.ClearRecords();
    mWrapper.ApplyPresetData(preset, 0, JuceVeloranLib::kMainTable, PresetParamFilter::StateLoad());
    EXPECT_EQ(mParams.Get(kStateOnly).GetFloat(), 0.05f);
    for (const FakeParamSet::Store& store : mParams.Stores())
        EXPECT_EQ(store.mSource, JuceVeloranLib::kApplyModeState);

    // Without a filter: upgraded and stamped, nothing applied.
    mParams.ClearRecords();
    PresetData unstamped = Named({});
    mWrapper.ApplyPresetData(unstamped, 0, JuceVeloranLib::kMainTable, PresetParamFilter::None());
    EXPECT_TRUE(mParams.Stores().empty());
    EXPECT_EQ(unstamped.mId.mVersion, "3.2.1");
    EXPECT_EQ(mParams.mConverted, std::vector<std::uint32_t>{0});
}

TEST_F(PresetParamWrapperTest, DataValuesAreFittedToTheirSize)
{
    struct Case
    {
        const char* label;
        std::string stored;
        std::string applied;
        const char* message;
    };
    const std::vector<Case> cases{
        {"exact", "abcd", "abcd", nullptr},
        {"empty", "", std::string(4, '\0'), nullptr},
        {"short", "abc", std::string("abc\0", 4),
         "Unexpected data size for parameter Blob in preset: Test, in bank: "
         "Pack, expected:4, received: 3"},
        {"long", "abcde", "abcd",
         "Data size too big for parameter Blob in preset: Test, in bank: Pack, expected:4, "
         "received: 5"},
    };
    for (const Case& c : cases)
    {
        logtest::ConfiguredLog log(kLogConf);
        PresetData preset = Named({});
        preset.mStringValues["Blob"] = c.stored;
        preset.mStringValues["Var"] = c.stored + "xyz";
        mWrapper.ApplyPresetData(preset, 0, JuceVeloranLib::kMainTable, PresetParamFilter::PresetLoad());
        const ParamValue blob = mParams.Get(kBlob);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize()), c.applied) << c.label;
        const ParamValue var = mParams.Get(kVar);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(var.GetData()), var.GetSize()), c.stored + "xyz")
            << c.label;
        if (c.message)
        {
            EXPECT_TRUE(HasLine(log.Text(), c.message)) << c.label << log.Text();
        }
    }
    // A missing value takes the default; in a direct mode an oversized value
    // for a fixed-size parameter never reaches it.
    PresetData missing = Named({});
    mWrapper.ApplyPresetData(missing, 0, JuceVeloranLib::kMainTable, PresetParamFilter::PresetLoad());
    EXPECT_EQ(mParams.Get(kBlob).GetSize(), 4u);
    EXPECT_EQ(mParams.Get(kBlob).GetData()[0], 7);
    mParams.ClearRecords();
    PresetData plain = Named({});
    const std::string six("123456");
    mWrapper.ApplyParamValue(plain, kBlob, JuceVeloranLib::kMainTable, JuceVeloranLib::kApplyModeDirect);
    EXPECT_EQ(mParams.Stores().size(), 1u);
}

TEST_F(PresetParamWrapperTest, VersionedValuesAreUpgraded)
{
    logtest::ConfiguredLog log(kLogConf);
    const ParameterDescriptor& wave =
        CSingleton<InstrumentParamDescArray>::GetInstance()->Get(kSmall).GetDescriptor(kWave);
    const ParameterDescriptor& cut =
        CSingleton<InstrumentParamDescArray>::GetInstance()->Get(kSmall).GetDescriptor(kCut);
    struct Case
    {
        const char* version;
        float wave;
        float waveAfter;
        float cut;
        float cutAfter;
    };
    // 0.5 of the old four items is "Square", the third of the five current
    // ones: 2 / 4. "Noise" is gone: the default. Cut 0.5 was 50 of 100, which
    // is 0.25 of 200.
    const std::vector<Case> cases{
        {"1.5.0", 0.5f, 0.5f, 0.5f, 0.25f},
        {"1.0.0", 0.9f, 0.0f, 1.0f, 0.5f},
        {"2.0.0", 0.75f, 0.75f, 0.5f, 0.5f},
        {"", 0.75f, 0.0f, 0.5f, 0.5f},
    };
    for (const Case& c : cases)
    {
        PresetData preset = Named({});
        preset.mId.mVersion = c.version;
        preset.mFloatValues = {{"Wave", c.wave}, {"Cut", c.cut}};
        PresetParamWrapper::UpgradeSavedValue(preset, wave, "Wave", 0);
        PresetParamWrapper::UpgradeSavedValue(preset, cut, "Cut", 0);
        EXPECT_FLOAT_EQ(preset.mFloatValues["Wave"], c.waveAfter) << c.version;
        EXPECT_NEAR(preset.mFloatValues["Cut"], c.cutAfter, 1e-6) << c.version;
    }
    EXPECT_TRUE(HasLine(log.Text(), "This preset [Test] Had value [Noise] for parameter [Wave] which does not exist "
                                    "anymore."));
    EXPECT_TRUE(HasLine(log.Text(), "Preset [Test] was saved with version '0.0.0', which is not found in "
                                    "versionned descriptor for param Cut"));

    // Part 1 reads the version of child 0 and the prefixed key.
    mParams.SetPart(1, kSmall);
    PresetData parts = Named({});
    parts.mChildren.resize(1);
    parts.mChildren[0].mName = "Child";
    parts.mChildren[0].mPackName = "Pack";
    parts.mChildren[0].mVersion = "1.2.0";
    parts.mFloatValues = {{"_Slot1_Cut", 0.5f}};
    mWrapper.UpgradeVersionedParam(parts, MakeParamId(1, kCut, false), JuceVeloranLib::kMainTable);
    EXPECT_NEAR(parts.mFloatValues["_Slot1_Cut"], 0.25f, 1e-6);
}

TEST_F(PresetParamWrapperTest, PartsAndHostPresets)
{
    mParams.SetPart(2, kSmall);
    // A host single applies as the whole preset, even into part 2.
    PresetData single = Named({}, JuceVeloranLib::PresetHostInstrumentIndex);
    single.mFloatValues = {{"Plain", 0.33f}, {"_Slot2_Plain", 0.44f}};
    mWrapper.ApplyPresetData(single, 2, JuceVeloranLib::kMainTable, PresetParamFilter::PresetLoad());
    EXPECT_EQ(mParams.Get(kPlain).GetFloat(), 0.33f);
    EXPECT_EQ(mParams.Get(MakeParamId(2, kPlain, false)).GetFloat(), 0.44f);

    // Part 2 of a multi whose child 1 has no pack: no upgrade, converter or stamp.
    mParams.ClearRecords();
    PresetData multi = Named({}, JuceVeloranLib::PresetHostInstrumentIndex);
    multi.mId.mMode = 1;
    multi.mId.mVersion = "old";
    multi.mChildren.resize(2);
    multi.mChildren[1].mName = "Part two";
    multi.mFloatValues = {{"_Slot2_Plain", 0.55f}, {"Plain", 0.66f}};
    mWrapper.ApplyPresetData(multi, 2, JuceVeloranLib::kMainTable, PresetParamFilter::PresetLoad());
    EXPECT_EQ(mParams.Get(MakeParamId(2, kPlain, false)).GetFloat(), 0.55f);
    EXPECT_EQ(mParams.Get(kPlain).GetFloat(), 0.33f); // part 0 untouched
    EXPECT_EQ(multi.mId.mVersion, "old");
    EXPECT_TRUE(mParams.mConverted.empty());
}

TEST_F(PresetParamWrapperTest, ConversionContext)
{
    PresetData preset = Named({});
    preset.mChildren.resize(1);
    preset.mChildren[0].mVersion = "1.4.9";
    preset.mFloatValues = {{"_Slot1_Plain", 0.9f}};
    mParams.SetPart(1, kSmall);
    mParams.mConverter = [](PresetConversionContext& context) {
        EXPECT_TRUE(context.IsVersionBefore(1, 5, 0));
        EXPECT_EQ(context.mNamePrefix, "_Slot1_");
        EXPECT_EQ(*context.Find("Plain").first, 0.9f);
        EXPECT_EQ(context.Find("Opt").first, nullptr);
        EXPECT_NE(context.Find("Opt").second, nullptr);
        EXPECT_EQ(*context.FindOrInsert("Opt").first, 0.2f);
        EXPECT_EQ(*context.FindOrInsert("Nothing").first, 0.0f);
        EXPECT_TRUE(context.CopyValue("Plain", "Save"));
        EXPECT_TRUE(context.CopyValue("Cut", "Reset")); // from the default
        EXPECT_FALSE(context.CopyValue("Missing", "Plain"));
        return true;
    };
    EXPECT_TRUE(mWrapper.RunPresetConverter(preset, 1, JuceVeloranLib::kMainTable));
    EXPECT_EQ(preset.mFloatValues.at("_Slot1_Save"), 0.9f);
    EXPECT_EQ(preset.mFloatValues.at("_Slot1_Reset"), 0.5f);
    EXPECT_EQ(preset.mFloatValues.at("_Slot1_Opt"), 0.2f);

    for (const auto& [version, before] :
         std::vector<std::pair<std::string, bool>>{{"1.4.9", true}, {"1.5.0", false}, {"2.0", false}, {"", true}})
    {
        PresetDataId id;
        id.mVersion = version;
        PresetConversionContext context;
        context.mIdentity = &id;
        EXPECT_EQ(context.IsVersionBefore(1, 5, 0), before) << version;
    }
}

TEST_F(PresetParamWrapperTest, NamesVersionsAndStamps)
{
    EXPECT_EQ(mWrapper.GetParamName(kCut), "Cut");
    EXPECT_EQ(mWrapper.GetParamDisplayName(kCut), "Cut shown");
    EXPECT_EQ(mWrapper.GetParamSingleId(kCut), 1);
    mParams.mDefaultDescriptor.mName = "fallback";
    EXPECT_EQ(mWrapper.GetParamName(MakeParamId(2, 0, false)), "fallback"); // empty part
    EXPECT_EQ(mWrapper.GetParamName(kPlain + 99), "fallback");
    EXPECT_EQ(mWrapper.GetInstrumentVersion(84), "1.0.0.3538");
    EXPECT_EQ(mWrapper.GetInstrumentVersion(static_cast<std::int32_t>(kSmall)), "3.2.1");
    EXPECT_EQ(mWrapper.GetInstrumentVersion(3), "");

    PresetData preset = Named({}, 84);
    preset.mChildren.resize(1);
    preset.mChildren[0].mInstrumentIndex = 84;
    preset.mChildGroups = {{PresetDataId()}};
    preset.mChildGroups[0][0].mInstrumentIndex = 84;
    mWrapper.StampVersions(preset);
    EXPECT_EQ(preset.mId.mVersion, "1.0.0.3538");
    EXPECT_EQ(preset.mChildren[0].mVersion, "1.0.0.3538");
    EXPECT_EQ(preset.mChildGroups[0][0].mVersion, "1.0.0.3538");

    std::string raw;
    EXPECT_TRUE(mWrapper.GetParamData(kBlob, raw));
    EXPECT_EQ(raw, std::string(4, '\x07'));
    EXPECT_FALSE(mWrapper.GetParamData(MakeParamId(2, 0, true), raw));
}

TEST_F(PresetParamWrapperTest, SinglesAreListedAndCopied)
{
    EXPECT_EQ(mWrapper.ListSingleParamIds(1, 0, PresetParamFilter::PresetEdit()),
              (std::vector<std::uint32_t>{kWave, kCut}));
    mParams.Set(kWave, 0.75f);
    const PresetData values = mWrapper.ReadSingleValues(1, 0, PresetParamFilter::PresetEdit());
    EXPECT_EQ(values.mFloatValues, (std::map<std::string, float>{{"Wave", 0.75f}, {"Cut", 0.5f}}));
}

TEST_F(PresetParamWrapperTest, CopySingleWithinAPart)
{
    mParams.SetPart(1, kSmall);
    PresetData edited = Named({});
    edited.mId.mVersion = "2.0.0";
    mManager.OnPresetLoaded(edited, 0);
    mParams.Set(MakeParamId(1, kWave, false), 0.75f);
    mParams.Set(MakeParamId(1, kCut, false), 0.125f);
    mParams.ClearRecords();
    // Read from part 1 under its prefix, taken to the single form and back:
    // the values reach the same parameters of part 1, through the edit path.
    mWrapper.SetPresetEditFilter();
    EXPECT_TRUE(mWrapper.CopySingle(1, 1, 1));
    const std::vector<FakeParamSet::Store> edits = mParams.Edits();
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0].mId, MakeParamId(1, kWave, false));
    EXPECT_EQ(edits[1].mId, MakeParamId(1, kCut, false));
    EXPECT_EQ(mParams.Get(MakeParamId(1, kWave, false)).GetFloat(), 0.75f);
    EXPECT_EQ(mParams.Get(MakeParamId(1, kCut, false)).GetFloat(), 0.125f);
    EXPECT_EQ(mParams.Get(kWave).GetFloat(), 0.0f); // part 0 untouched
}

// The demo instrument: a gathered preset applied to a fresh parameter set
// gives the same values, with every filter kept to its own call.
TEST_F(PresetParamWrapperTest, DemoInstrumentRoundTrip)
{
    FakeParamSet source;
    source.SetPart(0, kDemo);
    FakeParamSet target;
    target.SetPart(0, kDemo);
    PresetParamWrapper from(&source, &mManager);
    PresetParamWrapper to(&target, &mManager);
    std::vector<std::uint32_t> ids;
    from.ListParamIds(ids, 0, JuceVeloranLib::kMainTable, PresetParamFilter::PresetSave());
    ASSERT_GT(ids.size(), 50u);
    for (std::uint32_t id : ids)
        if (source.Get(id).IsFloat() && !IsInternalParamId(id))
            source.Set(id, static_cast<float>(id % 97) / 97.0f);
    PresetData gathered = Named(from.GatherPresetData(0, PresetParamFilter::PresetSave()), 84);
    ASSERT_TRUE(to.ApplyPresetData(gathered, 0, JuceVeloranLib::kMainTable, PresetParamFilter::PresetLoad()));
    const InstrumentParamDesc& demo = CSingleton<InstrumentParamDescArray>::GetInstance()->Get(kDemo);
    std::size_t compared = 0;
    for (std::uint32_t id : ids)
    {
        const ParameterDescriptor& descriptor = demo.GetDescriptor(id);
        if (descriptor.mFlags & (kParamFlagResetOnLoad | kParamFlagSavedInPresetIfUserChangeMacro))
            continue;
        EXPECT_TRUE(source.Get(id) == target.Get(id)) << descriptor.mName;
        ++compared;
    }
    EXPECT_GT(compared, 50u);
    EXPECT_EQ(gathered.mId.mVersion, "1.0.0.3538");
}

// A state gathered on the host's thread while presets load on another: the
// gather never takes the load's filter.
TEST_F(PresetParamWrapperTest, StateGatherDuringLoads)
{
    mParams.mRecord = false;
    std::atomic<bool> stop{false};
    std::thread loads([&] {
        PresetData preset = Named({});
        preset.mFloatValues = {{"Plain", 0.9f}};
        while (!stop)
            mWrapper.ApplyPresetData(preset, 0, JuceVeloranLib::kMainTable, PresetParamFilter::PresetLoad());
    });
    for (int i = 0; i < 200; ++i)
    {
        const PresetData state = mWrapper.GatherPresetData(0, PresetParamFilter::StateSave());
        ASSERT_EQ(state.mFloatValues.count("StateOnly"), 1u) << i;
        std::vector<std::uint32_t> ids;
        mWrapper.ListParamIds(ids, 0, JuceVeloranLib::kMainTable, PresetParamFilter::MidiAssignable());
        ASSERT_TRUE(ids.empty());
    }
    stop = true;
    loads.join();
}

// The manager's notifications through the GUI toolkit's message loop.
TEST(PresetManagerMessages, DeliveredOnTheJuceMessageThread)
{
    struct Listener : JuceVeloranLib::IPresetManager::IListener
    {
        void PresetManagerChangedNotification() override {}
        void CurrentPresetChangedNotification() override
        {
            onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            ++count;
        }
        std::atomic<int> count{0};
        std::atomic<bool> onMessageThread{false};
    } listener;

    {
        // No message manager: nothing is delivered.
        PlainPresetManager manager;
        manager.SetMessageThread(std::make_shared<JuceMessageThread>());
        manager.AddListener(&listener);
        std::thread([&] { manager.PostToMessageThread(1); }).join();
        EXPECT_EQ(listener.count, 0);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    auto* messageManager = juce::MessageManager::getInstance();
    PlainPresetManager manager;
    manager.SetMessageThread(std::make_shared<JuceMessageThread>());
    manager.AddListener(&listener);
    manager.PostToMessageThread(1);
    EXPECT_EQ(listener.count, 1); // inline on the message thread
    std::thread([&] { manager.PostToMessageThread(1); }).join();
    EXPECT_EQ(listener.count, 1);
    int rounds = 0;
    std::function<void()> poll = [&] {
        if (listener.count >= 2 || ++rounds > 1000)
            messageManager->stopDispatchLoop();
        else
            juce::MessageManager::callAsync(poll);
    };
    juce::MessageManager::callAsync(poll);
    messageManager->runDispatchLoop();
    EXPECT_EQ(listener.count, 2);
    EXPECT_TRUE(listener.onMessageThread);
}
} // namespace
