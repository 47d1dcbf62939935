// The shipped description of Corvane DORER loads completely, and what the
// loader made of it matches what the XML declares.

#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
// The top bit tells an internal parameter's id from a host-visible one; the remaining bits are the
// position in the internal list.
constexpr std::uint32_t kInternalBit = 0x80000000u;
constexpr std::uint32_t kDemoInstrument = JuceVeloranLib::OwnInstrumentIndex;

// What the description declares, counted by hand from the XML.
// The macros: three host-visible macros; per macro a name and four entries of
// mapping, amount, base, total, minimum, maximum and a curve of 1 + 4 + 4.
constexpr std::size_t kMacros = 3;
// Also the expected mNbMapping of each macro and the loop bound in MacroParameters, so a changed
// number of entries in the XML has to be followed here.
constexpr std::size_t kMacroEntries = 4;
constexpr std::size_t kParamsPerMacroEntry = 6 + 9;
// The spares that keep the ids of what follows them when a parameter is added.
constexpr std::size_t kSpareAutomatable = 46;
// The two spare counts feed the totals below and the loops of the Spares test.
constexpr std::size_t kSpareFixed = 23;
// Adds up to 79 + 9 + 3 + 46 + 23 = 160, which is also the id of the first parameter that the
// loader appends itself.
constexpr std::size_t kDeclaredVst = 79 + 9 + kMacros + kSpareAutomatable + kSpareFixed;
// Each macro brings 1 + 4 * 15 = 61 internal parameters, so the total is 32 + 128 + 3 * 61 = 343.
constexpr std::size_t kDeclaredInternal = 32 + 128 + kMacros * (1 + kMacroEntries * kParamsPerMacroEntry);

// Loads the description once for the whole suite; the tests then read the shared tables without
// adding to them. A test that changed the tables would make the others depend on the order they
// run in.
class DemoDescriptionTest : public ::testing::Test
{
protected:
    // The shipped files are copied to a fresh folder and read from there into
    // empty process-wide tables, as in a plug-in process that starts: the
    // outcome then depends on nothing another test left behind.
    static void SetUpTestSuite()
    {
        // mkdtemp replaces the six X in place, so the pattern has to be a writable string that
        // ends with them.
        std::string pattern = testing::TempDir() + "demo_description_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        sFolder = pattern;
        // The component looks for the instrument's name followed by ".xml".
        const std::string name = JuceVeloranLib::GetInstrumentName(kDemoInstrument, true) + ".xml";
        // Both files go into the same folder because the main description includes the effects
        // one. A missing source file makes copy_file throw, which fails the suite's setup.
        for (const std::string& file : {name, std::string("Corvane DORER_effects.xml")})
            std::filesystem::copy_file(std::filesystem::path(CONTENT_DIR) / file, sFolder / file);
        sPath = (sFolder / name).string();

        // Both tables are dropped before the loader is created. Descriptions left by another suite
        // would otherwise add to the counts or hide a failed load. References taken from the old
        // tables are invalid from here on.
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        CSingleton<ProcessorDescriptors>::DestroyInstance();
        auto loader = ContentLoader::CreateContentLoader(static_cast<std::int32_t>(kDemoInstrument), true, {});
        const std::string host = "Corvane Test Host";
        // Load takes a non-const string pointer, hence the cast. The result is kept and checked in
        // SetUp, so that a failed load is reported by each test.
        sResult = loader->Load(sPath, const_cast<std::string*>(&host));
    }

    static void TearDownTestSuite()
    {
        std::error_code ignored;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not turn into a test failure.
        std::filesystem::remove_all(sFolder, ignored);
    }

    // A fatal failure here keeps the test body from running, so no test looks up parameters in
    // tables that were not filled.
    void SetUp() override { ASSERT_EQ(sResult, kLoadRead); }

    // Fetched from the singleton on each call and not kept, because SetUpTestSuite replaces the
    // instance.
    static InstrumentParamDesc& Descriptions()
    {
        return CSingleton<InstrumentParamDescArray>::GetInstance()->Get(kDemoInstrument);
    }

    // Finds a parameter's full id by name. An unknown name records a failure that shows the name
    // and answers 0xFFFFFFFF; the test goes on, so one missing parameter can cause further
    // failures after the first message.
    static std::uint32_t IndexOf(const std::string& name)
    {
        const auto index = Descriptions().GetParamIdFromName(name);
        EXPECT_TRUE(index.has_value()) << name;
        return index.value_or(0xFFFFFFFFu);
    }

    // Returns a reference into the loaded table, not a copy, so that two descriptors can be
    // compared by the item list they point to.
    static const ParameterDescriptor& ByName(const std::string& name)
    {
        return Descriptions().GetDescriptor(IndexOf(name));
    }

    // Shared by the whole suite: set once in SetUpTestSuite, and sPath is used again to load the
    // same file a second time.
    static inline std::uint32_t sResult = 0;
    static inline std::filesystem::path sFolder;
    static inline std::string sPath;
};

// The same name, with \".xml\" added, selects the file that the suite copies and loads, so a
// changed product table would also change which description is tested.
TEST_F(DemoDescriptionTest, FileNameFollowsTheProductTable)
{
    EXPECT_EQ(JuceVeloranLib::GetInstrumentName(kDemoInstrument, true), "Corvane DORER");
}

// Checks the layout of both lists. Host-visible ids run in three stretches: 0 to 159 declared, 160
// to 241 reserved, 242 to 2321 MIDI CC helpers, 2322 in total. Internal ids are 343 declared and
// 57 reserved, 400 in total.
TEST_F(DemoDescriptionTest, Counts)
{
    const InstrumentParamDesc& descriptions = Descriptions();
    EXPECT_EQ(descriptions.mVstParamDescriptors.size(), kDeclaredVst + 82 + 2080);
    EXPECT_EQ(descriptions.mInternalParamDescriptors.size(), kDeclaredInternal + 57);
    EXPECT_EQ(descriptions.GetFirstMIDICCHelperVstIndex(), kDeclaredVst + 82);
    // The helpers cover controllers 0 to 129 on 16 channels, 130 * 16 = 2080 in all. The first
    // sits at 160 + 82 = 242 and the last is the end of the list.
    EXPECT_EQ(descriptions.mVstParamDescriptors[kDeclaredVst + 82].mName, "MIDI CC helper 0 [1]");
    ASSERT_FALSE(descriptions.mVstParamDescriptors.empty());
    EXPECT_EQ(descriptions.mVstParamDescriptors[descriptions.mVstParamDescriptors.size() - 1].mName,
              "MIDI CC helper 129 [16]");
    // The reserved parameters follow the declared ones of each section.
    EXPECT_EQ(IndexOf("VST_ProgramChange_0"), kDeclaredVst);
    EXPECT_EQ(descriptions.mVstParamDescriptors[kDeclaredVst - 1].mName, "SpareFixed23");
    // Pins the sum itself, so that a slip in one of the hand-counted constants shows up here as a
    // plain number.
    EXPECT_EQ(kDeclaredVst, 160u);
    // The 57 reserved internal parameters start at position 343 and end at 343 + 56 = 399, each
    // with the internal bit set.
    EXPECT_EQ(IndexOf("CPU"), kInternalBit | kDeclaredInternal);
    EXPECT_EQ(IndexOf("EnableAccessibility"), kInternalBit | (kDeclaredInternal + 56));
    EXPECT_EQ(descriptions.mInstrumentVersionGenerated, "1.1.0");
}

// Checks which parameters reach the engine and under which name. The engine's name may differ from
// the parameter's own, as with \"Filter Cutoff\" and \"filter_cutoff\".
TEST_F(DemoDescriptionTest, ProcessorBinding)
{
    const ProcessorDescriptor processor = CSingleton<ProcessorDescriptors>::GetInstance()->GetDescriptorByName("dorer");
    EXPECT_EQ(processor.mType, "x64\\demoengine.dll");
    EXPECT_TRUE(processor.mIsMain);
    // Stops the test when the processor has no valid id, because each row below is compared with
    // it.
    ASSERT_GE(processor.mProcessorId, 0);

    struct Binding
    {
        const char* name;
        bool transmitted;
        const char* processorParamName;
    };
    const Binding bindings[] = {
        {"Level", true, "Level"},
        {"Filter Cutoff", true, "filter_cutoff"},
        {"Filter Resonance", true, "filter_resonance"},
        {"LFO1_Rate", true, "lfo1_Rate"},
        {"LFO2_Shape", true, "lfo2_Shape"},
        {"AmpEnv_Attack", true, "AmpEnv_Attack"},
        {"Reverb Mix", true, "Reverb Mix"},
        {"MPE_PitchBend_0", true, "MPE_PitchBend_0"},
        {"UI Zoom", false, ""},
        {"KeyboardNote64", false, ""},
    };
    for (const Binding& binding : bindings)
    {
        SCOPED_TRACE(binding.name);
        const ParameterDescriptor& descriptor = ByName(binding.name);
        EXPECT_EQ(descriptor.mTransmittedToProcessor, binding.transmitted);
        // Parameters that are not transmitted carry the processor's id as well, so the id alone
        // does not tell whether the engine gets a value.
        EXPECT_EQ(descriptor.mProcessorId, processor.mProcessorId);
        // For a parameter that is not transmitted the engine name is not compared; the empty
        // string in its row is just a filler.
        if (binding.transmitted)
        {
            EXPECT_EQ(descriptor.mProcessorParamName, binding.processorParamName);
        }
    }
}

TEST_F(DemoDescriptionTest, ContinuousParameters)
{
    // One expected parameter per row. The range is in shown units while the default is normalized:
    // Pan runs from -100 to 100, so 0.5 is the center. Level's 48 / 54 is 0 dB on a straight
    // scale, 48 above the minimum in a span of 54.
    struct Row
    {
        const char* name;
        const char* displayName;
        const char* unit;
        float min;
        float max;
        int precision;
        float defaultValue;
    };
    const Row rows[] = {
        {"Level", "Level", "dB", -48.0f, 6.0f, 1, 48.0f / 54.0f},
        {"Pan", "Pan", "%", -100.0f, 100.0f, 0, 0.5f},
        {"Breath", "Breath Noise", "%", 0.0f, 100.0f, -1, 0.2f},
        {"Filter Cutoff", "Cutoff", "Hz", 20.0f, 20000.0f, 0, 0.7f},
        {"Unison Detune", "Detune", "cents", 0.0f, 50.0f, 1, 0.2f},
        {"Vibrato Delay", "Vibrato Delay", "s", 0.0f, 2.0f, 2, 0.5f},
        {"AmpEnv_Attack", "Amp Envelope Attack", "s", 0.001f, 10.0f, 3, -1.0f},
        {"FilterEnv_Sustain", "Filter Envelope Sustain", "%", 0.0f, 100.0f, -1, 0.8f},
        {"LFO2_Rate", "LFO 2 Rate", "Hz", 0.05f, 20.0f, 2, -1.0f},
        {"Voice3_Pan", "Voice 3 Pan", "%", -100.0f, 100.0f, -1, 0.5f},
        {"Reverb Size", "Reverb Size", "%", 0.0f, 100.0f, -1, 0.4f},
        {"Growl", "Growl", "%", 0.0f, 100.0f, 0, 0.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const ParameterDescriptor& descriptor = ByName(row.name);
        EXPECT_EQ(descriptor.mType, kParamTypeContinuous);
        EXPECT_EQ(descriptor.mDisplayName, row.displayName);
        EXPECT_EQ(descriptor.mUnit, row.unit);
        EXPECT_FLOAT_EQ(descriptor.mMapping.GetMin(), row.min);
        EXPECT_FLOAT_EQ(descriptor.mMapping.GetMax(), row.max);
        EXPECT_EQ(descriptor.mMapping.GetPrecision(), row.precision);
        // Must hold before GetFloat is used below, as a default can also be a block of bytes.
        ASSERT_TRUE(descriptor.mDefaultValue.IsFloat());
        // A default of -1 in a row means that it is not compared here. That keeps curve-dependent
        // numbers out of the table; the attack time is checked in seconds after the loop.
        if (row.defaultValue >= 0.0f)
        {
            EXPECT_NEAR(descriptor.mDefaultValue.GetFloat(), row.defaultValue, 1e-5);
        }
        // 1 is the VST 3 flag for an automatable parameter, and no other host flag may be set.
        EXPECT_EQ(descriptor.mVstFlags, 1);
        EXPECT_NE(descriptor.mFlags & kParamFlagMidiAssignable, 0u);
    }
    // Defaults given in shown units go through the parameter's own curve.
    const ParameterDescriptor& attack = ByName("AmpEnv_Attack");
    // The normalized default is mapped back and compared in seconds, so the check needs no
    // knowledge of the curve's shape. It fails if the loader stored 0.05 unconverted or converted
    // it along another curve.
    EXPECT_NEAR(attack.mMapping.NormalizedToMapped(attack.mDefaultValue.GetFloat()), 0.05f, 1e-4);
    const ParameterDescriptor& vibrato = ByName("Vibrato Rate");
    EXPECT_NEAR(vibrato.mMapping.NormalizedToMapped(vibrato.mDefaultValue.GetFloat()), 5.5f, 1e-3);
}

// Covers a mapping read from a named table and a parameter whose mapping depends on a version.
TEST_F(DemoDescriptionTest, MappingTableAndVersionedMapping)
{
    const InstrumentParamDesc& descriptions = Descriptions();
    ASSERT_EQ(descriptions.mMappingTables.count("VibratoDelayTable"), 1u);
    const ParameterDescriptor& delay = ByName("Vibrato Delay");
    // The two ends of the table have to meet the parameter's range exactly, 0 s at 0 and 2 s at 1.
    EXPECT_NEAR(delay.mMapping.NormalizedToMapped(0.0f), 0.0f, 1e-6);
    EXPECT_NEAR(delay.mMapping.NormalizedToMapped(1.0f), 2.0f, 1e-6);

    const ParameterDescriptor& growl = ByName("Growl");
    // The size is asserted first because both entries are indexed below. They are expected in
    // ascending version order, 0.9.0 before 1.0.0.
    ASSERT_EQ(growl.mVersionedMappings.size(), 2u);
    EXPECT_EQ(growl.mVersionedMappings[0].mVersion, (VersionNumbers{0, 9, 0}));
    EXPECT_EQ(growl.mVersionedMappings[1].mVersion, (VersionNumbers{1, 0, 0}));
    EXPECT_EQ(growl.mVersionedMappings[0].mItemList, nullptr);
    EXPECT_EQ(growl.mVersionedMappings[1].mMapping.GetPrecision(), 0);
    // The list of parameters with versioned mappings holds Growl alone, so a second one added to
    // the XML needs this count raised.
    ASSERT_EQ(descriptions.mVersionedMappingParams.size(), 1u);
    EXPECT_EQ(descriptions.mVersionedMappingParams[0]->mName, "Growl");
}

TEST_F(DemoDescriptionTest, DiscreteParameters)
{
    // Items, engine values and the normalized default of a list parameter. The default is the
    // item's position divided by the item count less one: \"Hall\" is item 1 of 4, so 1 / 3, and
    // \"100%\" of UI Zoom likewise.
    struct Row
    {
        const char* name;
        std::vector<std::string> items;
        std::vector<std::int32_t> values;
        float defaultValue;
    };
    const Row rows[] = {
        {"Mute Type", {"Straight", "Cup", "Harmon", "Plunger"}, {0, 1, 2, 3}, 0.0f},
        {"Glide Mode", {"Off", "Legato", "Always"}, {0, 1, 2}, 0.0f},
        // The engine plays one voice more than its value: "1" is 0.
        {"Unison Voices", {"1", "2", "3", "4", "5", "6", "7", "8"}, {0, 1, 2, 3, 4, 5, 6, 7}, 0.0f},
        {"LFO1_Shape", {"Sine", "Triangle", "Square", "Saw", "Random"}, {0, 1, 2, 3, 4}, 0.0f},
        {"Reverb Type", {"Room", "Hall", "Plate", "Spring"}, {0, 1, 2, 3}, 1.0f / 3.0f},
        {"VST3_CtrlSustainOnOff", {"Off", "On"}, {0, 1}, 0.0f},
        {"UI Zoom", {"75%", "100%", "125%", "150%"}, {0, 1, 2, 3}, 1.0f / 3.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const ParameterDescriptor& descriptor = ByName(row.name);
        EXPECT_EQ(descriptor.mType, kParamTypeDiscrete);
        EXPECT_EQ(descriptor.GetItemList().mItems, row.items);
        // Engine values are compared separately from the shown texts: \"8\" voices is the text of
        // value 7.
        EXPECT_EQ(descriptor.GetItemList().mProcessorValues, row.values);
        ASSERT_TRUE(descriptor.mDefaultValue.IsFloat());
        EXPECT_NEAR(descriptor.mDefaultValue.GetFloat(), row.defaultValue, 1e-6);
    }

    const ParameterDescriptor& bend = ByName("Pitch Bend Range");
    // Asserted before items are read by position. The default is item 1, \"2\", so its normalized
    // value is 1 / 23.
    ASSERT_EQ(bend.GetNbItems(), 24u);
    EXPECT_EQ(bend.GetItemList().mItems[1], "2");
    // The engine's 24 values are 0 to 23 (one semitone more each): "1" is 0.
    EXPECT_EQ(bend.GetItemList().mProcessorValues.front(), 0);
    EXPECT_EQ(bend.GetItemList().mProcessorValues.back(), 23);
    EXPECT_NEAR(bend.mDefaultValue.GetFloat(), 1.0f / 23.0f, 1e-6);
    // A list named as a parameter's only item source is shared, not copied.
    EXPECT_EQ(ByName("LFO1_Shape").mItemList, ByName("LFO2_Shape").mItemList);
    EXPECT_FALSE(ByName("Glide Mode").GetItemList().mAutomaticValues);
}

// Checks what the loader makes of repeated blocks, of conditions and of an included file, mostly
// by comparing neighboring ids.
TEST_F(DemoDescriptionTest, BlocksConditionsAndIncludedFile)
{
    const InstrumentParamDesc& descriptions = Descriptions();
    // Envelope parameters are laid out instance by instance.
    const char* envelope[] = {"AmpEnv_Attack",    "AmpEnv_Decay",    "AmpEnv_Sustain",    "AmpEnv_Release",
                              "FilterEnv_Attack", "FilterEnv_Decay", "FilterEnv_Sustain", "FilterEnv_Release"};
    // The eight names must take consecutive ids. If the loader laid the block out parameter by
    // parameter, FilterEnv_Attack would come second and the check would fail.
    const std::uint32_t first = IndexOf(envelope[0]);
    for (std::uint32_t i = 0; i < std::size(envelope); ++i)
        EXPECT_EQ(descriptions.mVstParamDescriptors[first + i].mName, envelope[i]);
    for (int voice = 1; voice <= 4; ++voice)
    {
        const std::string number = std::to_string(voice);
        EXPECT_EQ(ByName("Voice" + number + "_Level").mDisplayName, "Voice " + number + " Level");
    }
    // One number past the end of each series must be unknown, which shows that the block was not
    // repeated once too often.
    EXPECT_FALSE(descriptions.GetParamIdFromName("Voice5_Level").has_value());
    EXPECT_FALSE(descriptions.GetParamIdFromName("LFO3_Rate").has_value());
    // The disabled condition left its parameter out; the enabled one kept its two.
    EXPECT_FALSE(descriptions.GetParamIdFromName("Legacy Tone").has_value());
    EXPECT_TRUE(descriptions.GetParamIdFromName("Growl Rate").has_value());
    // The included file's parameters sit where it was included.
    EXPECT_EQ(IndexOf("Reverb Type") + 5, IndexOf("Chorus Mix"));
    // Together with the line before, this fixes the included stretch: it starts right after
    // Voice4_Pan and takes up the five ids before Chorus Mix.
    EXPECT_EQ(IndexOf("Voice4_Pan") + 1, IndexOf("Reverb Type"));
}

// Checks the host flags of the meter and of the controller parameters, and the tables that lead
// from a controller number to a parameter.
TEST_F(DemoDescriptionTest, HostFlagsAndControllers)
{
    const InstrumentParamDesc& descriptions = Descriptions();
    const ParameterDescriptor& meter = ByName("Output Meter");
    EXPECT_EQ(meter.mVstFlags, 0x802);
    // Compares just the low four flag bits, so flags above them may change without breaking the
    // test.
    EXPECT_EQ(meter.mFlags & 0xF, kParamFlagNotSetModified);

    // MIDI controllers use 0 to 127; VST 3 numbers aftertouch 128 and pitch bend 129 after them.
    const std::pair<const char*, std::uint32_t> controllers[] = {
        {"VST3_PitchBend", 129},       {"VST3_AfterTouch", 128},       {"VST3_CtrlModWheel", 1},
        {"VST3_CtrlBreath", 2},        {"VST3_CtrlExpression", 11},    {"VST3_CtrlSustainOnOff", 64},
        {"VST3_CtrlAllNotesOff", 123}, {"VST3_CtrlAllSoundsOff", 120},
    };
    // Equal sizes plus a successful lookup of each row mean that the map holds no further
    // controller. The lookup uses at(), which throws for a missing number and so fails the test.
    EXPECT_EQ(descriptions.mMidiControllerParams.size(), std::size(controllers));
    for (const auto& [name, controller] : controllers)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(descriptions.mMidiControllerParams.at(controller), IndexOf(name));
        // Host flags of 0 mean that these parameters are not offered for automation; they follow
        // the controllers instead.
        EXPECT_EQ(ByName(name).mVstFlags, 0);
        EXPECT_EQ(ByName(name).mFlags & kParamFlagMidiAssignable, 0u);
    }
    EXPECT_EQ(descriptions.mChannelControllerParams.at({-1, 129}), IndexOf("VST3_PitchBend"));
    EXPECT_EQ(descriptions.mChannelControllerParams.at({-1, 128}), IndexOf("VST3_AfterTouch"));
    // The two mandatory controllers are kept out of the state and presets.
    for (const char* name : {"VST3_CtrlAllNotesOff", "VST3_CtrlAllSoundsOff"})
        EXPECT_EQ(ByName(name).mFlags & 0x13u, 0x10u) << name;
}

// The parameters the action file drives.
TEST_F(DemoDescriptionTest, ActionParameters)
{
    // The engine's modulation grid follows the editor's matrix and is never saved in presets.
    const std::uint32_t firstEngineAmount = IndexOf("ModEngineAmount1");
    // Walks the ids from the first amount and checks the names, so a parameter slipped in between
    // would be noticed.
    for (std::uint32_t k = 0; k < 9; ++k)
    {
        const ParameterDescriptor& amount = Descriptions().GetDescriptor(firstEngineAmount + k);
        EXPECT_EQ(amount.mName, "ModEngineAmount" + std::to_string(k + 1));
        EXPECT_EQ(amount.mFlags & kParamFlagSavedInPreset, 0u) << amount.mName;
    }
    // The pair amounts of the modulation manager: saved, automatable, bipolar,
    // neutral at 0.5, right after the last automatable parameter so that no
    // automatable parameter before them moved.
    const std::uint32_t firstPair = IndexOf("ModPairAmount1");
    EXPECT_EQ(firstPair, IndexOf("Vibrato On") + 1);
    // Nine pair amounts follow each other, so the tenth id has to be the first spare.
    EXPECT_EQ(Descriptions().GetDescriptor(firstPair + 9).mName, "Spare1");
    for (std::uint32_t k = 0; k < 9; ++k)
    {
        const ParameterDescriptor& pair = Descriptions().GetDescriptor(firstPair + k);
        EXPECT_EQ(pair.mName, "ModPairAmount" + std::to_string(k + 1));
        EXPECT_NE(pair.mFlags & kParamFlagSavedInPreset, 0u) << pair.mName;
        EXPECT_NE(pair.mFlags & kParamFlagSavedInState, 0u) << pair.mName;
        EXPECT_NE(pair.mVstFlags, 0) << pair.mName;
        EXPECT_TRUE(pair.mTransmittedToProcessor) << pair.mName;
        // The range is -1 to 1, so the normalized default of 0.5 maps to -1 + 0.5 * 2 = 0 on a
        // straight scale, the neutral amount.
        EXPECT_EQ(pair.mMapping.GetMin(), -1.0) << pair.mName;
        EXPECT_EQ(pair.mMapping.GetMax(), 1.0) << pair.mName;
        EXPECT_FLOAT_EQ(pair.mDefaultValue.GetFloat(), 0.5f) << pair.mName;
    }
    // The manager's source selector: none and the three sources, an editor setting.
    const ParameterDescriptor& focus = ByName("Mod Focus Source");
    // The selector's id carries the internal bit, so the host does not see it.
    EXPECT_TRUE(IsInternalParamId(IndexOf("Mod Focus Source")));
    EXPECT_EQ(focus.GetNbItems(), 4u);
    EXPECT_EQ(focus.GetItemList().mItems, (std::vector<std::string>{"None", "LFO 1", "LFO 2", "Mod Wheel"}));
    EXPECT_EQ(focus.mFlags & kParamFlagSavedInPreset, 0u);
    EXPECT_FALSE(focus.mTransmittedToProcessor);
    // The small series are checked by their id distance: amounts 1 to 4 span three ids, and
    // sources and destinations follow each other directly.
    EXPECT_EQ(IndexOf("ModAmount1") + 3, IndexOf("ModAmount4"));
    EXPECT_EQ(IndexOf("ModSource1") + 1, IndexOf("ModSource2"));
    EXPECT_EQ(IndexOf("ModDest1") + 1, IndexOf("ModDest2"));
    EXPECT_EQ(ByName("ModSource2").GetNbItems(), 4u);
    EXPECT_EQ(ByName("ModAmount3").mMapping.GetMin(), -1.0);
    EXPECT_EQ(ByName("Ensemble").GetNbItems(), 8u);
    EXPECT_EQ(IndexOf("Chorus Mix") + 1, IndexOf("Ensemble"));
    EXPECT_EQ(ByName("Vibrato Style").GetItemList().mItems.back(), "Custom");
}

// Covers parameters with special storage, defaults that are bytes and not numbers, and the
// keyboard series.
TEST_F(DemoDescriptionTest, InternalParameters)
{
    const InstrumentParamDesc& descriptions = Descriptions();
    const ParameterDescriptor& presetLoading = ByName("PresetLoading");
    // Of the flag bits 0x10, 0x02 and 0x01, just 0x10 may be set, the same rule as for the two
    // mandatory controllers.
    EXPECT_EQ(presetLoading.mFlags & 0x13u, 0x10u);
    EXPECT_TRUE(presetLoading.mTransmittedToProcessor);

    // The zoom, the view reset switch and the reserved MIDI channel live in the preferences file.
    ASSERT_EQ(descriptions.mPrefFileParams.size(), 3u);
    // The order of this list matters too. mIndex is the full parameter id, in the form that
    // IndexOf returns.
    EXPECT_EQ(descriptions.mPrefFileParams[0].mIndex, IndexOf("UI Zoom"));
    EXPECT_EQ(descriptions.mPrefFileParams[1].mIndex, IndexOf("Reset View On Load"));
    EXPECT_EQ(descriptions.mPrefFileParams[2].mIndex, IndexOf("MIDI Channel"));

    // The routing bits of the algorithm files: six bytes, all clear.
    const ParameterDescriptor& routing = ByName("Algorithm Routing");
    // A default that is a float has no byte block to look at, so the kind is asserted before size
    // and content.
    ASSERT_FALSE(routing.mDefaultValue.IsFloat());
    ASSERT_EQ(routing.mDefaultValue.GetSize(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(routing.mDefaultValue.GetData()[i], 0u);
    EXPECT_EQ(ByName("Polyphony").GetNbItems(), 5u);
    EXPECT_EQ(IndexOf("Voice1_Tune") + 3, IndexOf("Voice4_Tune"));

    const ParameterDescriptor& curve = ByName("Breath Curve");
    ASSERT_FALSE(curve.mDefaultValue.IsFloat());
    // 32 bytes are eight floats of four bytes each, which the loop reads at offsets 0, 4 and so on
    // up to 28.
    ASSERT_EQ(curve.mDefaultValue.GetSize(), 32u);
    for (int i = 0; i < 8; ++i)
    {
        float point = 0.0f;
        // Copied out bytewise because the block is raw bytes and need not be aligned for a float.
        // 0.5 has an exact binary form, so the plain comparison holds.
        std::memcpy(&point, curve.mDefaultValue.GetData() + 4 * i, sizeof(point));
        EXPECT_EQ(point, 0.5f);
    }
    const ParameterDescriptor& notes = ByName("Patch Notes");
    ASSERT_FALSE(notes.mDefaultValue.IsFloat());
    // The string is built from the stored size, so a terminating zero counted into the default
    // would make the comparison fail.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(notes.mDefaultValue.GetData()), notes.mDefaultValue.GetSize()),
              "New patch");

    // The keyboard series is complete and consecutive, and never reaches the host.
    const std::uint32_t key1 = IndexOf("KeyboardNote1");
    EXPECT_NE(key1 & kInternalBit, 0u);
    for (std::uint32_t k = 1; k <= 128; ++k)
    {
        const ParameterDescriptor& key = descriptions.GetDescriptor(key1 + k - 1);
        // These are assertions, not expectations: one shifted id would otherwise repeat the same
        // failure for the rest of the 128 keys.
        ASSERT_EQ(key.mName, "KeyboardNote" + std::to_string(k));
        ASSERT_EQ(key.mDisplayName, key.mName);
        ASSERT_EQ(key.mFlags & (kParamFlagSavedInState | kParamFlagSavedInPreset | kParamFlagMidiAssignable), 0u);
        ASSERT_EQ(key.mVstFlags, 0);
    }
    EXPECT_TRUE(descriptions.GetParamIdFromName("__Mapped__19").has_value());
}

// Walks each macro, its entries and their companion parameters. The mapping manager relies on ids
// that follow each other, so positions are checked along with flags and defaults.
TEST_F(DemoDescriptionTest, MacroParameters)
{
    const InstrumentParamDesc& descriptions = Descriptions();
    for (std::size_t m = 1; m <= kMacros; ++m)
    {
        const std::string macro = "Macro" + std::to_string(m);
        SCOPED_TRACE(macro);
        // The host-visible macro: a mapping source of four entries that the
        // engine never sees.
        const ParameterDescriptor& source = ByName(macro);
        // The macro itself is host-visible, while its mapping entries below must be internal.
        EXPECT_EQ(IndexOf(macro) & kInternalBit, 0u);
        EXPECT_EQ(source.mDisplayName, "Macro " + std::to_string(m));
        EXPECT_EQ(source.mMappingFlags, kMappingFlagMappable | kMappingFlagMapAssignable);
        // The macro names its first entry and gives the number of entries; the loop below confirms
        // the entries \"_Mapped1\" to \"_Mapped4\" one by one.
        EXPECT_EQ(source.mMappingParam, macro + "_Mapped1");
        EXPECT_EQ(source.mNbMapping, kMacroEntries);
        EXPECT_FALSE(source.mTransmittedToProcessor);

        const ParameterDescriptor& name = ByName(macro + "_Name");
        EXPECT_EQ(name.mMappingFlags, kMappingFlagIsMacroNameParam);
        // The macro's name is text, so its default is a byte block and not a number.
        EXPECT_FALSE(name.mDefaultValue.IsFloat());

        // Each entry's parameters follow each other in the order the mapping
        // manager collects them: mapping, companions, curve size, x, y.
        for (std::size_t j = 1; j <= kMacroEntries; ++j)
        {
            const std::string entry = macro + "_Mapped" + std::to_string(j);
            SCOPED_TRACE(entry);
            // The mapping parameter opens its entry, and the companions are located by their
            // distance from it.
            const std::uint32_t first = IndexOf(entry);
            ASSERT_NE(first & kInternalBit, 0u);
            const ParameterDescriptor& mapping = ByName(entry);
            EXPECT_EQ(mapping.mMappingFlags, kMappingFlagIsMappingParam);
            EXPECT_EQ(mapping.mMappableParam, macro);
            ASSERT_FALSE(mapping.mDefaultValue.IsFloat());
            ASSERT_EQ(mapping.mDefaultValue.GetSize(), 4u);
            // The default block is read as one 32-bit integer, and in a new instrument it must be
            // -1.
            std::int32_t target = 0;
            std::memcpy(&target, mapping.mDefaultValue.GetData(), sizeof target);
            EXPECT_EQ(target, -1);
            // The expected companions, in the same order as the offsets below. For the curve's x
            // and y series just the first and last of the four points are listed.
            const struct
            {
                const char* suffix;
                std::uint32_t flag;
                float defaultValue;
            } companions[] = {
                {"_Amount", kMappingFlagIsMappingAmountParam, 0.5f},
                {"_Base", kMappingFlagIsMappingBaseValueParam, 0.0f},
                {"_Total", kMappingFlagIsMappingTotalValueParam, 0.0f},
                {"_Min", kMappingFlagIsMappingMinValueParam, 0.0f},
                {"_Max", kMappingFlagIsMappingMaxValueParam, 1.0f},
                {"_CurveSize", kMappingFlagIsMappingAmountEnvParam, 0.0f},
                {"_CurveX1", kMappingFlagIsMappingAmountEnvParam, 0.0f},
                {"_CurveX4", kMappingFlagIsMappingAmountEnvParam, 0.0f},
                {"_CurveY1", kMappingFlagIsMappingAmountEnvParam, 0.0f},
                {"_CurveY4", kMappingFlagIsMappingAmountEnvParam, 0.0f},
            };
            // Each entry takes 15 ids: the mapping at 0, amount to maximum at 1 to 5, the curve
            // size at 6, x at 7 to 10 and y at 11 to 14. That is why _CurveX4 has 10 and _CurveY4
            // has 14. This array and companions must keep the same length and order.
            const std::uint32_t offsets[] = {1, 2, 3, 4, 5, 6, 7, 10, 11, 14};
            for (std::size_t c = 0; c < std::size(companions); ++c)
            {
                SCOPED_TRACE(companions[c].suffix);
                EXPECT_EQ(IndexOf(entry + companions[c].suffix), first + offsets[c]);
                const ParameterDescriptor& companion = ByName(entry + companions[c].suffix);
                EXPECT_EQ(companion.mMappingFlags, companions[c].flag);
                EXPECT_EQ(companion.mMappableParam, macro);
                // Names count from 1 and the stored index from 0, so the companions of
                // \"_Mapped1\" have index 0.
                EXPECT_EQ(companion.mMappingIndex, static_cast<std::int32_t>(j - 1));
                EXPECT_FALSE(companion.mTransmittedToProcessor);
                ASSERT_TRUE(companion.mDefaultValue.IsFloat());
                // The curve parameters' default in the table is a filler and is not compared.
                if (companions[c].flag != kMappingFlagIsMappingAmountEnvParam)
                {
                    EXPECT_FLOAT_EQ(companion.mDefaultValue.GetFloat(), companions[c].defaultValue);
                }
            }
            // The curve size's list gives the number of points.
            EXPECT_EQ(ByName(entry + "_CurveSize").GetNbItems(), 4u);
        }
    }
    // The names just past the last macro and the last entry must not exist, which fixes both
    // counts from above.
    EXPECT_FALSE(descriptions.GetParamIdFromName("Macro4").has_value());
    EXPECT_FALSE(descriptions.GetParamIdFromName("Macro1_Mapped5").has_value());
}

// Loading a known path again must report the same success as the first time and leave the tables
// as they were. If the loader read the file again and appended, the processors or the host-visible
// parameters would outgrow their counts.
TEST_F(DemoDescriptionTest, SecondLoadOfTheSamePathReadsNothing)
{
    auto loader = ContentLoader::CreateContentLoader(static_cast<std::int32_t>(kDemoInstrument), true, {});
    const std::string host = "Corvane Test Host";
    // Taken before the second load, as the comparison below is between the two states.
    const std::size_t processors = CSingleton<ProcessorDescriptors>::GetInstance()->GetDescriptors().size();
    EXPECT_EQ(loader->Load(sPath, const_cast<std::string*>(&host)), kLoadRead);
    EXPECT_EQ(CSingleton<ProcessorDescriptors>::GetInstance()->GetDescriptors().size(), processors);
    EXPECT_EQ(Descriptions().mVstParamDescriptors.size(), kDeclaredVst + 82 + 2080);
}

// The spares hold ids for parameters to come and do nothing meanwhile; what a
// host sets on an automatable one comes back with the plug-in's state.
TEST_F(DemoDescriptionTest, Spares)
{
    // Describes one run of spares: the parameter it comes right after, its length, and the flags
    // its members share.
    struct Series
    {
        const char* prefix;
        const char* displayPrefix;
        std::size_t count;
        const char* follows;
        std::int32_t hostFlags;
        bool inState;
    };
    const Series series[] = {
        {"Spare", "Spare ", kSpareAutomatable, "ModPairAmount9", 0x1, true},
        {"SpareFixed", "Spare Fixed ", kSpareFixed, "VST3_CtrlAllSoundsOff", 0x0, false},
    };
    for (const Series& spares : series)
        for (std::size_t k = 1; k <= spares.count; ++k)
        {
            const std::string name = spares.prefix + std::to_string(k);
            SCOPED_TRACE(name);
            // Spare number k lies k ids after the parameter named in follows, so Spare1 is
            // directly after ModPairAmount9 and Spare46 is 46 ids after it.
            EXPECT_EQ(IndexOf(name), IndexOf(spares.follows) + k);
            const ParameterDescriptor& spare = ByName(name);
            EXPECT_EQ(spare.mDisplayName, spares.displayPrefix + std::to_string(k));
            EXPECT_EQ(spare.mVstFlags, spares.hostFlags);
            EXPECT_FALSE(spare.mTransmittedToProcessor);
            EXPECT_EQ(spare.mFlags & (kParamFlagSavedInPreset | kParamFlagMidiAssignable), 0u);
            // The two state flags must be opposite: an automatable spare is saved in the state and
            // not ignored on load, a fixed one is not saved and is ignored.
            EXPECT_EQ((spare.mFlags & kParamFlagSavedInState) != 0, spares.inState);
            EXPECT_EQ((spare.mFlags & kParamFlagIgnoreOnLoad) == 0, spares.inState);
            EXPECT_NE(spare.mFlags & kParamFlagNotSetModified, 0u);
        }
    // Checks the far end of each run, so that nothing stands between the last spare and the
    // parameter that follows.
    EXPECT_EQ(IndexOf("Spare46") + 1, IndexOf("Output Meter"));
    EXPECT_EQ(IndexOf("SpareFixed23") + 1, IndexOf("VST_ProgramChange_0"));
}

// What a host is told of a parameter besides its id and name.
std::string HostKind(std::int32_t hostFlags)
{
    // Compares the whole flag value and not single bits, so an unlisted combination becomes text
    // of its own: 0x3 gives \"flags-0x3\". The words are the second column of the committed table;
    // renaming one here means changing its rows there.
    switch (hostFlags)
    {
    case 0x0:
        return "fixed";
    case 0x1:
        return "automatable";
    case 0x2:
        return "read-only";
    case 0x400:
        return "midi-cc-helper";
    case 0x802:
        return "meter";
    case 0x8000:
        return "program-change";
    case 0x10001:
        return "bypass";
    default:
    {
        // Large enough for the prefix of eight characters, eight hex digits and the terminating
        // zero.
        char text[32];
        std::snprintf(text, sizeof text, "flags-0x%x", static_cast<unsigned>(hostFlags));
        return text;
    }
    }
}

struct HostIdRow
{
    std::uint32_t id;
    std::string kind;
    std::string name;
};

// The committed table: one "id<TAB>kind<TAB>name" line per host-visible
// parameter; lines starting with "#" are comments.
std::vector<HostIdRow> ReadHostIdTable(const std::filesystem::path& path, std::string& error)
{
    // On failure the result is empty and error says why. On success error is not touched, so the
    // caller has to pass an empty string in order to test it afterwards.
    std::vector<HostIdRow> rows;
    std::ifstream in(path);
    if (!in)
    {
        error = "cannot read " + path.string();
        return rows;
    }
    std::string line;
    // Counts comments and blank lines as well, so that the number in a message is the line an
    // editor shows.
    for (std::size_t number = 1; std::getline(in, line); ++number)
    {
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t first = line.find('\t');
        // Without a first tab the second search is skipped and also gives npos, so the one check
        // below covers a missing first and a missing second tab.
        const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos)
        {
            error = path.string() + ":" + std::to_string(number) + ": not id<TAB>kind<TAB>name";
            return {};
        }
        HostIdRow row;
        // stoul throws when the first column does not start with a number, which ends the test
        // with an exception instead of a message in error.
        row.id = static_cast<std::uint32_t>(std::stoul(line.substr(0, first)));
        row.kind = line.substr(first + 1, second - first - 1);
        // The name is the rest of the line, so spaces in it are kept.
        row.name = line.substr(second + 1);
        rows.push_back(std::move(row));
    }
    return rows;
}

// A host's saved automation and MIDI mappings name parameters by host id:
// every id of the committed table keeps its parameter and kind. A parameter
// added takes a spare's id (see the description), and its row is updated.
TEST_F(DemoDescriptionTest, HostIdsNeverMove)
{
    const std::filesystem::path tablePath = std::filesystem::path(TEST_DATA_DIR) / "demo_host_ids.tsv";
    std::string error;
    const std::vector<HostIdRow> table = ReadHostIdTable(tablePath, error);
    // An unreadable or malformed table stops the test here; otherwise each loaded parameter would
    // look new.
    ASSERT_TRUE(error.empty()) << error;

    const ParameterDescriptorList& loaded = Descriptions().mVstParamDescriptors;
    // Different lengths already count as a difference, even if each row in the table matches. The
    // flag decides at the end whether the list of loaded ids is written.
    bool same = table.size() == loaded.size();
    for (std::size_t row = 0; row < table.size(); ++row)
    {
        const HostIdRow& expected = table[row];
        // The position of a row has to equal its id. A row that breaks this is reported and
        // skipped, because comparing it further would blame the description for a mistake in the
        // table.
        if (expected.id != row)
        {
            ADD_FAILURE() << tablePath.string() << ": row " << row << " has id " << expected.id
                          << "; rows are in id order, one per id";
            same = false;
            continue;
        }
        // Comes before the list is indexed, since the table may be longer than what was loaded.
        if (expected.id >= loaded.size())
        {
            ADD_FAILURE() << "\"" << expected.name << "\" (id " << expected.id << ") is gone: the description has "
                          << loaded.size() << " host-visible parameters";
            same = false;
            continue;
        }
        const ParameterDescriptor& found = loaded[expected.id];
        if (found.mName != expected.name)
        {
            same = false;
            // Looks up where the old name is now, to choose the message: moved to another host id,
            // a spare taken by a new parameter, or replaced. A parameter that became internal does
            // not count as moved.
            const std::optional<std::uint32_t> now = Descriptions().GetParamIdFromName(expected.name);
            if (now && !IsInternalParamId(*now))
                ADD_FAILURE() << "\"" << expected.name << "\" moved from id " << expected.id << " to id " << *now;
            else if (expected.name.rfind("Spare", 0) == 0)
                ADD_FAILURE() << "\"" << found.mName << "\" takes the id " << expected.id << " of \"" << expected.name
                              << "\": a new parameter does, and that row of the table then names it";
            else
                ADD_FAILURE() << "id " << expected.id << " was \"" << expected.name << "\" and is now \"" << found.mName
                              << "\"";
            // The kind is not compared when the name differs, as the flags found belong to another
            // parameter.
            continue;
        }
        if (HostKind(found.mVstFlags) != expected.kind)
        {
            same = false;
            ADD_FAILURE() << "\"" << expected.name << "\" (id " << expected.id << ") was " << expected.kind
                          << " and is now " << HostKind(found.mVstFlags);
        }
    }
    // Names at most ten parameters beyond the end of the table. With 15 new ones, ten are named
    // and the message after the loop speaks of 5 more.
    for (std::size_t id = table.size(); id < loaded.size() && id < table.size() + 10; ++id)
        ADD_FAILURE() << "new parameter \"" << loaded[id].mName << "\" at id " << id
                      << " is not in the table: append it";
    if (loaded.size() > table.size() + 10)
        ADD_FAILURE() << "and " << loaded.size() - table.size() - 10 << " more new parameters";

    if (!same)
    {
        // What loads, in the table's form, for a person to compare.
        const std::filesystem::path actual = std::filesystem::path(testing::TempDir()) / "demo_host_ids.actual.tsv";
        std::ofstream out(actual);
        // Uses the same three columns as the committed table but without its comment lines, so
        // those have to be kept when rows are taken over.
        for (std::size_t id = 0; id < loaded.size(); ++id)
            out << id << '\t' << HostKind(loaded[id].mVstFlags) << '\t' << loaded[id].mName << '\n';
        ADD_FAILURE() << "the ids that load are in " << actual.string();
    }
}
} // namespace
} // namespace Veloran::WrapperLib
