// The parameters every instrument gets from the loader, the controller
// assignments and the final checks, driven directly and through whole loads.

#include "basictools/CException.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/VeloranProcessor/ReservedParameters.h"
#include "wrapperlib/src/VeloranProcessor/tests/Inside.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
// The top bit of a parameter index tells the two sections apart. With it set, the remaining bits
// are the position in the internal list, so kInternalBit | 0u is the first internal parameter,
// while a plain 10 is the eleventh host-visible one.
constexpr std::uint32_t kInternalBit = 0x80000000u;

// Processor names and instrument ids are process-wide: every test takes fresh ones.
std::string FreshName(const std::string& prefix)
{
    // The process id keeps names apart between test processes running side by side, and the atomic
    // counter keeps them apart within one process. A result looks like "reserved_4711_0", then
    // "reserved_4711_1".
    static std::atomic<int> counter{0};
    return prefix + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
}

std::int32_t FreshInstrumentId()
{
    // Ids only count upwards from 5000, so two loaders in one process never share an instrument
    // id, and with it an entry in InstrumentParamDescArray.
    static std::atomic<std::int32_t> next{5000};
    return next++;
}

// The exception's text is the message followed by "(location:line)".
void ExpectThrowsMessage(const std::function<void()>& action, const std::string& message)
{
    // ADD_FAILURE records the missing exception and lets the function return normally. An
    // exception of another type is not caught here and reaches the test framework, which fails the
    // test.
    try
    {
        action();
        ADD_FAILURE() << "no exception, expected: " << message;
    }
    catch (const Veloran::CException& e)
    {
        const std::string text = e.what();
        // One character more than the message is compared, and it must be the opening bracket of
        // the location. This rejects a longer message that merely starts with the expected text:
        // "No main processor !" has 19 characters, so 20 are checked.
        EXPECT_EQ(text.substr(0, message.size() + 1), message + "(") << text;
    }
}

// Everything but the two names keeps the defaults of ParameterDescriptor, and several tests rely
// on that. For instance "Level" is later expected to still have mVstFlags 1 without anyone setting
// it.
ParameterDescriptor Declared(const std::string& name)
{
    ParameterDescriptor descriptor;
    descriptor.mName = name;
    descriptor.mDisplayName = name;
    return descriptor;
}

// Copies the raw bytes of a data value so that size and content can be compared in one step
// against a filled vector. Callers check first that the value is not a float.
std::vector<std::uint8_t> Bytes(const ParamValue& value)
{
    return std::vector<std::uint8_t>(value.GetData(), value.GetData() + value.GetSize());
}

// A loader with its own descriptions and one registered main processor, for
// driving the reserved-parameter steps without a file.
class ReservedParamsTest : public ::testing::Test
{
protected:
    // May be called repeatedly within one test, as the table-driven loops do. Each call replaces
    // the descriptions, the loader and both helpers, so nothing declared for one case reaches the
    // next. Parameters have to be declared after this call and before the reserved step under
    // test.
    void Prepare(bool processors, std::vector<std::string> controllerNames = {}, bool registerProcessor = true)
    {
        mDescriptions = std::make_unique<InstrumentParamDesc>();
        mProcessorName = FreshName("reserved");
        if (registerProcessor)
        {
            ASSERT_EQ(CSingleton<ProcessorDescriptors>::GetInstance()->AddUniqueDescriptor("x64\\demoengine.dll",
                                                                                           mProcessorName, true),
                      ProcessorDescriptors::AddResult::kAdded);
            // Kept so that tests can compare it with the mProcessorId of parameters sent to the
            // processor. Without registration it stays at -1, the same value that descriptors not
            // sent to a processor carry.
            mProcessorId =
                CSingleton<ProcessorDescriptors>::GetInstance()->GetDescriptorByName(mProcessorName).mProcessorId;
        }
        mLoader = ContentLoader::CreateContentLoader(FreshInstrumentId(), processors, std::move(controllerNames));
        Inside(*mLoader).SetMainProcessorInstance(mProcessorName);
        // The parsing context and the two helpers work on the one object owned by mDescriptions.
        // That is why a parameter declared through a helper is seen by the reserved steps of the
        // loader, and the results can be read straight from mDescriptions.
        mLoader->GetParsingContext().mDescriptions = mDescriptions.get();
        mVstHelper = mLoader->CreateParametersParsingHelper(mDescriptions.get(), true, processors, false, true);
        mVstHelper->mMainProcessorInstance = mProcessorName;
        mInternalHelper = mLoader->CreateParametersParsingHelper(mDescriptions.get(), false, processors, false, true);
        // Marks the helper as feeding the internal section: descriptors added through it land in
        // mInternalParamDescriptors and get indexes with kInternalBit set.
        mInternalHelper->mIsVstSection = false;
        mInternalHelper->mMainProcessorInstance = mProcessorName;
    }

    void DeclareVst(int count)
    {
        // Names run from "Declared 0" to "Declared count-1" and take the next free host-visible
        // positions. In a fresh fixture DeclareVst(10) fills indexes 0 to 9, and the first
        // reserved parameter gets 10.
        for (int i = 0; i < count; ++i)
            mVstHelper->AddParsedDescriptor(Declared("Declared " + std::to_string(i)));
    }

    const ParameterDescriptor& ByName(const std::string& name)
    {
        const auto index = mDescriptions->GetParamIdFromName(name);
        EXPECT_TRUE(index.has_value()) << name;
        // An unknown name is recorded as a failure without ending the test, so the caller still
        // needs something to refer to. Being static, this default descriptor outlives the call.
        static const ParameterDescriptor none;
        return index ? mDescriptions->GetDescriptor(*index) : none;
    }

    std::uint32_t IndexOf(const std::string& name)
    {
        const auto index = mDescriptions->GetParamIdFromName(name);
        EXPECT_TRUE(index.has_value()) << name;
        // The fallback equals no index that a test expects, so comparisons on a missing name fail
        // as well. It does have kInternalBit set, which means a bare test of that bit would not
        // notice it; the expectation above is what reports the missing name.
        return index.value_or(0xFFFFFFFFu);
    }

    // Members are destroyed in reverse order of declaration, so the helpers and the loader, which
    // were given a plain pointer to this object, go before it does. Keep it declared ahead of
    // them.
    std::unique_ptr<InstrumentParamDesc> mDescriptions;
    std::unique_ptr<ContentLoader> mLoader;
    std::unique_ptr<ContentLoader::ParametersParsingHelper> mVstHelper;
    std::unique_ptr<ContentLoader::ParametersParsingHelper> mInternalHelper;
    std::string mProcessorName;
    std::int32_t mProcessorId = -1;
};

// ---------------------------------------------------------------------------
// Host-visible reserved parameters

TEST_F(ReservedParamsTest, HostVisibleReservedFollowTheDeclaredParameters)
{
    Prepare(true);
    // Ten declared parameters move every reserved one by ten, which shows that the reserved block
    // starts after the declared ones and not at a fixed index.
    DeclareVst(10);
    ASSERT_TRUE(mLoader->AddVstReservedParams(*mVstHelper, true));

    struct Position
    {
        const char* name;
        std::uint32_t index;
    };
    // The names mark the edges of each group. From 10 come 16 program changes (10 to 25), 17
    // single controls (26 to 42), 49 MPE parameters (43 to 91: three groups of 16 and one global)
    // and then the MIDI helpers from 92. The last helper is 15 * 130 + 129 = 2079 places after the
    // first.
    const Position positions[] = {
        {"VST_ProgramChange_0", 10},   {"VST_ProgramChange_15", 25},
        {"Select Preset Timeout", 26}, {"SendValuesToMIDIController", 36},
        {"Previous Preset", 37},       {"Oct Plus", 42},
        {"MPE_PitchBend_0", 43},       {"MPE_PitchBend_15", 58},
        {"MPE_Aftertouch_0", 59},      {"MPE_Brightness_0", 75},
        {"MPE_Brightness_15", 90},     {"MPE_GlobalBrightness", 91},
        {"MIDI CC helper 0 [1]", 92},  {"MIDI CC helper 129 [1]", 221},
        {"MIDI CC helper 0 [2]", 222}, {"MIDI CC helper 129 [16]", 92 + 2079},
    };
    for (const Position& position : positions)
        EXPECT_EQ(IndexOf(position.name), position.index) << position.name;
    // The stored field and its accessor must agree on where the helper block begins, because the
    // position of a helper is calculated from that start.
    EXPECT_EQ(mDescriptions->mFirstMIDIHelper, 92u);
    EXPECT_EQ(mDescriptions->GetFirstMIDICCHelperVstIndex(), 92u);
    // 82 is the size of the fixed block, 16 + 17 + 49, and 2080 is 16 channels times 130
    // controllers. With the ten declared parameters that makes 2172, so an added or lost reserved
    // parameter shows up here even if no checked name moved.
    EXPECT_EQ(mDescriptions->mVstParamDescriptors.size(), 10u + 82u + 2080u);
}

// Nothing is declared beforehand, so the values seen come from the reserved step alone. The groups
// built per channel are sampled by one or two members, while the 17 single controls are all
// listed.
TEST_F(ReservedParamsTest, HostVisibleReservedProperties)
{
    Prepare(true);
    ASSERT_TRUE(mLoader->AddVstReservedParams(*mVstHelper, true));

    // The engine column is the expected mTransmittedToProcessor, and items is the length of the
    // item list, zero for a parameter without one. Name and display name are separate columns
    // because the browse and validate controls show a different text from the name they are looked
    // up by.
    struct Row
    {
        const char* name;
        const char* displayName;
        float value;
        std::int32_t vstFlags;
        std::uint32_t flags;
        bool engine;
        std::size_t items;
    };
    const Row rows[] = {
        {"VST_ProgramChange_0", "VST_ProgramChange_0", 0.0f, 0x8000, 0x10, false, 128},
        {"VST_ProgramChange_7", "VST_ProgramChange_7", 0.0f, 0x8000, 0x10, false, 128},
        {"Select Preset Timeout", "Select Preset Timeout", 0.5f, 2, 0x10, false, 0},
        {"Browse Preset", "Navigate through presets", 0.5f, 2, 0x10010, false, 0},
        {"Validate Preset", "Select Preset", 0.5f, 2, 0x10010, false, 0},
        {"Browse Filter", "Navigate through filters", 0.5f, 2, 0x10010, false, 0},
        {"Validate Filter", "Add/Remove selected filter", 0.5f, 2, 0x10010, false, 0},
        {"Select Multi Filter", "Select Multi Filter", 0.5f, 2, 0x10, false, 0},
        {"Clear Filters", "Clear Filters", 0.5f, 2, 0x10, false, 0},
        {"Active Filter Preset", "Active Filter Preset", 0.5f, 2, 0x10, false, 0},
        {"Active Filter Category", "Active Filter Category", 0.5f, 2, 0x10, false, 0},
        {"Browse Back", "Browse Back", 0.5f, 2, 0x10, false, 0},
        {"SendValuesToMIDIController", "SendValuesToMIDIController", 0.5f, 2, 0x10, false, 0},
        {"Previous Preset", "Previous Preset", 0.0f, 2, 0x10010, false, 0},
        {"Next Preset", "Next Preset", 0.0f, 2, 0x10010, false, 0},
        {"HW Controller Shift", "HW Controller Shift", 0.0f, 2, 0x10, false, 0},
        {"Select TrelvoMk2 Filter", "Select TrelvoMk2 Filter", 0.0f, 2, 0x10, false, 0},
        {"Oct Minus", "Oct Minus", 0.0f, 2, 0x10, false, 0},
        {"Oct Plus", "Oct Plus", 0.0f, 2, 0x10, false, 0},
        {"MPE_PitchBend_3", "MPE_PitchBend_3", 0.5f, 0x400, 0x10, true, 0},
        {"MPE_Aftertouch_15", "MPE_Aftertouch_15", 0.5f, 0x400, 0x10, true, 0},
        {"MPE_Brightness_9", "MPE_Brightness_9", 0.5f, 0x400, 0x10, true, 0},
        {"MPE_GlobalBrightness", "MPE_GlobalBrightness", 0.5f, 0x400, 0x10, true, 0},
        {"MIDI CC helper 64 [10]", "MIDI CC helper 64 [10]", -1.0f, 0x400, 0, false, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const ParameterDescriptor& descriptor = ByName(row.name);
        EXPECT_EQ(descriptor.mDisplayName, row.displayName);
        // Fatal on purpose: the next line reads the value as a float, which makes sense only once
        // the kind of value is known.
        ASSERT_TRUE(descriptor.mDefaultValue.IsFloat());
        EXPECT_EQ(descriptor.mDefaultValue.GetFloat(), row.value);
        EXPECT_EQ(descriptor.mVstFlags, row.vstFlags);
        EXPECT_EQ(descriptor.mFlags, row.flags);
        EXPECT_EQ(descriptor.mTransmittedToProcessor, row.engine);
        EXPECT_EQ(descriptor.GetNbItems(), row.items);
        // The target is compared only for parameters sent to the processor, which in this table
        // are the MPE ones. They must point at the main processor registered by Prepare and use
        // their own name as the processor's parameter name.
        if (row.engine)
        {
            EXPECT_EQ(descriptor.mProcessorId, mProcessorId);
            EXPECT_EQ(descriptor.mProcessorParamName, row.name);
        }
    }
}

TEST_F(ReservedParamsTest, ProgramChangeItemsAndUnit)
{
    Prepare(false);
    // Runs with the processors flag off, so it also shows that the program change parameters do
    // not depend on that flag, unlike the MIDI helpers.
    ASSERT_TRUE(mLoader->AddVstReservedParams(*mVstHelper, false));
    const ParameterDescriptor& programChange = ByName("VST_ProgramChange_15");
    EXPECT_EQ(programChange.mVstUnitId, 1);
    EXPECT_EQ(programChange.mType, kParamTypeDiscrete);
    // The labels count from "0" to "127", so the position in the list is the program number
    // itself. The size check is fatal because front() and back() need a filled list.
    ASSERT_EQ(programChange.GetNbItems(), 128u);
    EXPECT_EQ(programChange.GetItemList().mItems.front(), "0");
    EXPECT_EQ(programChange.GetItemList().mItems.back(), "127");
}

TEST_F(ReservedParamsTest, MpeMappingsAndChannelControllers)
{
    Prepare(true);
    // These two are declared before the reserved step because that step looks them up to fill the
    // entries for pitch bend and aftertouch that are not tied to one channel.
    mVstHelper->AddParsedDescriptor(Declared("VST3_PitchBend"));
    mVstHelper->AddParsedDescriptor(Declared("VST3_AfterTouch"));
    ASSERT_TRUE(mLoader->AddVstReservedParams(*mVstHelper, true));

    // Pitch bend swings both ways around its centre and maps to -1 to 1. The other MPE values have
    // one direction and map to 0 to 1, although the default value 0.5 is the same for both kinds.
    EXPECT_EQ(ByName("MPE_PitchBend_0").mMapping.GetMin(), -1.0f);
    EXPECT_EQ(ByName("MPE_PitchBend_0").mMapping.GetMax(), 1.0f);
    for (const char* name : {"MPE_Aftertouch_0", "MPE_Brightness_15", "MPE_GlobalBrightness"})
    {
        EXPECT_EQ(ByName(name).mMapping.GetMin(), 0.0f) << name;
        EXPECT_EQ(ByName(name).mMapping.GetMax(), 1.0f) << name;
    }

    struct Assignment
    {
        std::int32_t channel;
        std::uint32_t controller;
        std::string name;
    };
    // The key is a channel and a controller number. Channels count from 0 here, and -1 stands for
    // an assignment without a particular channel. Numbers 128 and 129 are the VST 3 numbers for
    // aftertouch and pitch bend, just past the 128 MIDI controllers; 74 is used for brightness.
    std::vector<Assignment> expected;
    for (int c = 0; c < 16; ++c)
    {
        expected.push_back({c, 129, "MPE_PitchBend_" + std::to_string(c)});
        expected.push_back({c, 128, "MPE_Aftertouch_" + std::to_string(c)});
        expected.push_back({c, 74, "MPE_Brightness_" + std::to_string(c)});
    }
    // The three channel-independent entries have different sources: brightness belongs to the
    // reserved MPE_GlobalBrightness, whereas pitch bend and aftertouch belong to parameters that
    // the description has to declare.
    expected.push_back({-1, 74, "MPE_GlobalBrightness"});
    expected.push_back({-1, 129, "VST3_PitchBend"});
    expected.push_back({-1, 128, "VST3_AfterTouch"});
    // 16 * 3 + 3 makes 51 entries. Comparing the size as well as each entry catches an assignment
    // that nobody expected.
    EXPECT_EQ(mDescriptions->mChannelControllerParams.size(), expected.size());
    for (const Assignment& assignment : expected)
    {
        const auto found = mDescriptions->mChannelControllerParams.find({assignment.channel, assignment.controller});
        // Fatal because the iterator is dereferenced on the next line.
        ASSERT_NE(found, mDescriptions->mChannelControllerParams.end()) << assignment.name;
        EXPECT_EQ(found->second, IndexOf(assignment.name)) << assignment.name;
    }
}

// Counterpart of the previous test with neither VST3_PitchBend nor VST3_AfterTouch declared: their
// channel-independent entries must be left out, not pointed at some other parameter. Brightness
// keeps its entry because its parameter is itself reserved.
TEST_F(ReservedParamsTest, UndeclaredHostControllersGetNoAnyChannelEntry)
{
    Prepare(false);
    ASSERT_TRUE(mLoader->AddVstReservedParams(*mVstHelper, false));
    EXPECT_EQ(mDescriptions->mChannelControllerParams.count({-1, 129}), 0u);
    EXPECT_EQ(mDescriptions->mChannelControllerParams.count({-1, 128}), 0u);
    EXPECT_EQ(mDescriptions->mChannelControllerParams.count({-1, 74}), 1u);
}

TEST_F(ReservedParamsTest, MidiHelpersOnlyWithTheProcessorsFlag)
{
    Prepare(false);
    DeclareVst(3);
    ASSERT_TRUE(mLoader->AddVstReservedParams(*mVstHelper, false));
    EXPECT_EQ(mDescriptions->mVstParamDescriptors.size(), 3u + 82u);
    // Without helpers the start index must keep its "unset" marker. The list ends at 3 + 82 = 85,
    // and storing 85 as a start would point past its end.
    EXPECT_EQ(mDescriptions->mFirstMIDIHelper, InstrumentParamDesc::kUnsetMidiHelper);
    EXPECT_FALSE(mDescriptions->GetParamIdFromName("MIDI CC helper 0 [1]").has_value());
}

// Checks the rule by which a helper can be found without searching by name: first + (channel - 1)
// * 130 + controller. With the first at 82, controller 7 on channel 3 sits at 82 + 260 + 7 = 349.
TEST_F(ReservedParamsTest, MidiHelpersAreChannelByChannel)
{
    Prepare(true);
    ASSERT_TRUE(mLoader->AddVstReservedParams(*mVstHelper, true));
    const std::uint32_t first = mDescriptions->mFirstMIDIHelper;
    ASSERT_EQ(first, 82u);
    // The channel in the helper's name counts from 1, unlike the channel in the keys of
    // mChannelControllerParams, which counts from 0.
    for (int channel = 1; channel <= 16; ++channel)
    {
        for (int controller = 0; controller < 130; ++controller)
        {
            const ParameterDescriptor& helper =
                mDescriptions
                    ->mVstParamDescriptors[first + static_cast<std::uint32_t>((channel - 1) * 130 + controller)];
            // Fatal checks stop at the first mismatch. One misplaced helper would shift those
            // behind it and could otherwise report up to 2080 failures.
            ASSERT_EQ(helper.mName, ReservedParameters::MakeMidiCCHelperName(controller, channel));
            ASSERT_EQ(helper.mResetValueNorm, -1.0f);
        }
    }
    EXPECT_EQ(ReservedParameters::MakeMidiCCHelperName(7, 3), "MIDI CC helper 7 [3]");
}

// Pins the point at which the error arises. The program changes and single controls are added
// before the main processor is needed, so they remain in the list after the exception; the step
// does not undo them.
TEST_F(ReservedParamsTest, MissingMainProcessorStopsBeforeTheMpeParameters)
{
    struct Case
    {
        const char* label;
        bool registerProcessor;
        std::string instance;
    };
    // Prepare registers nothing in either case, so the name given to the loader matches no
    // processor. Processors left in the process-wide table by earlier tests must not be picked up
    // in its place.
    const Case cases[] = {
        {"empty name", false, ""},
        {"unknown name", false, "no such processor"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Prepare(true, {}, c.registerProcessor);
        Inside(*mLoader).SetMainProcessorInstance(c.instance);
        ExpectThrowsMessage([&] { mLoader->AddVstReservedParams(*mVstHelper, true); }, "No main processor !");
        // 16 program changes and 17 single controls, 33 in all, with the first MPE parameter
        // missing.
        EXPECT_EQ(mDescriptions->mVstParamDescriptors.size(), 16u + 17u);
        EXPECT_FALSE(mDescriptions->GetParamIdFromName("MPE_PitchBend_0").has_value());
        ExpectThrowsMessage([&] { mLoader->AddInternalReservedParams(*mInternalHelper); }, "No main processor !");
        // The internal step needs the processor before it adds anything, so here the list stays
        // empty, in contrast to the host-visible step above.
        EXPECT_TRUE(mDescriptions->mInternalParamDescriptors.empty());
    }
}

// Declaring such a name succeeds at first; the clash arises when the reserved step adds its own
// parameter. One name is taken from each of the four groups. The processors flag has to be on, as
// the helper name would otherwise not be added and would not clash.
TEST_F(ReservedParamsTest, ReservedHostVisibleNamesCannotBeDeclared)
{
    for (const char* name : {"Browse Preset", "VST_ProgramChange_3", "MPE_GlobalBrightness", "MIDI CC helper 5 [2]"})
    {
        SCOPED_TRACE(name);
        Prepare(true);
        mVstHelper->AddParsedDescriptor(Declared(name));
        ExpectThrowsMessage([&] { mLoader->AddVstReservedParams(*mVstHelper, true); },
                            std::string(name) + ": duplicate parameter name.");
    }
}

// ---------------------------------------------------------------------------
// Internal reserved parameters

TEST_F(ReservedParamsTest, InternalReservedProperties)
{
    // Two controller names are passed in because they become the item list of "MIDI Controller",
    // which the table below checks.
    Prepare(true, {"Trelvo Mk2", "Kontrol S61"});
    ASSERT_TRUE(mLoader->AddInternalReservedParams(*mInternalHelper));
    // 17 single parameters plus 40 mapping slots, 20 of each kind.
    ASSERT_EQ(mDescriptions->mInternalParamDescriptors.size(), 57u);

    // A row describes either a float, given in value, or a block of bytes, given by dataSize and
    // dataFill. The unused columns of the other kind stay at zero. For lists of two items the
    // second and the last are the same, which is why their text appears twice.
    struct Row
    {
        const char* name;
        std::optional<float> value; // none: a data value
        std::size_t dataSize;
        std::uint8_t dataFill;
        std::uint32_t flags;
        bool engine;
        const char* processorParamName;
        std::vector<std::string> someItems; // first, second and last item
        std::size_t items;
        const char* description;
    };
    const Row rows[] = {
        {"CPU", 0.0f, 0, 0, 0x8, false, "", {}, 0, ""},
        {"MIDI Channel",
         0.0f,
         0,
         0,
         0x5,
         false,
         "",
         {"All", "1", "16"},
         17,
         "Defines the instrument input MIDI channel"},
        {"MIDI Assign", 0.0f, 0, 0, 0x18, false, "", {"Off", "On", "On"}, 2, "Enables the MIDI learn mode"},
        {"ParamIdMidiAssignmentChanged", std::nullopt, 24, 0, 0x18, false, "", {}, 0, ""},
        {"CurrentParamIdSelectedForMidiCCAssignment", -1.0f, 0, 0, 0x18, false, "", {}, 0, ""},
        {"__Mapped__0", std::nullopt, 4, 0xFF, 0x3, false, "", {}, 0, ""},
        {"__Mapped__19", std::nullopt, 4, 0xFF, 0x3, false, "", {}, 0, ""},
        {"__HW_Mapped__0", std::nullopt, 4, 0xFF, 0x3, false, "", {}, 0, ""},
        {"__HW_Mapped__19", std::nullopt, 4, 0xFF, 0x3, false, "", {}, 0, ""},
        {"MIDI Controller",
         0.5f,
         0,
         0,
         0x10,
         false,
         "",
         {"Trelvo Mk2", "Kontrol S61", "Kontrol S61"},
         2,
         "Sets the MIDI Controller type for the MIDI mapping"},
        {"MidiControllerName", std::nullopt, 32, 0, 0x9, false, "", {}, 0, ""},
        {"Hardware Display", std::nullopt, 1024, 0, 0x8, false, "", {}, 0, ""},
        {"Preview Mode", 0.0f, 0, 0, 0x8, false, "", {}, 0, ""},
        {"Hardware TrelvoMk2 Filter Display", 0.0f, 0, 0, 0x8, false, "", {"Off", "Btn1", "Btn9"}, 10, ""},
        {"Hardware TrelvoMk2 Filter Mode", 0.0f, 0, 0, 0x8, false, "", {"Category", "Preset", "Preset"}, 2, ""},
        {"GUI Visible", 0.0f, 0, 0, 0x8, true, "GUI Visible", {}, 0, ""},
        {"PluginHostType",
         0.0f,
         0,
         0,
         0x8,
         false,
         "PluginHostType",
         {"Unknown Host", "Ableton Live 6", "Waveform"},
         48,
         ""},
        {"PolyLimiter", 0.0f, 0, 0, 0x8, true, "PolyLimiter", {"None", "1", "512"}, 513, ""},
        {"PolyBudget", 0.0f, 0, 0, 0x8, true, "PolyBudget", {"None", "1", "1000"}, 1001, ""},
        {"HardwareMappingChanged", 0.0f, 0, 0, 0x2, false, "", {"Off", "On", "On"}, 2, ""},
        {"EnableAccessibility", 0.0f, 0, 0, 0x18, false, "EnableAccessibility", {"Off", "On", "On"}, 2, ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::uint32_t index = IndexOf(row.name);
        // Shows that the name was registered in the internal section; the low bits are left
        // unchecked here.
        EXPECT_NE(index & kInternalBit, 0u);
        const ParameterDescriptor& descriptor = ByName(row.name);
        EXPECT_EQ(descriptor.mDisplayName, row.name);
        if (row.value)
        {
            ASSERT_TRUE(descriptor.mDefaultValue.IsFloat());
            EXPECT_EQ(descriptor.mDefaultValue.GetFloat(), *row.value);
        }
        else
        {
            ASSERT_FALSE(descriptor.mDefaultValue.IsFloat());
            // Compares length and content together. For "__Mapped__0" the value must be exactly
            // four bytes of 0xFF, and for "MidiControllerName" 32 zero bytes.
            EXPECT_EQ(Bytes(descriptor.mDefaultValue), std::vector<std::uint8_t>(row.dataSize, row.dataFill));
        }
        EXPECT_EQ(descriptor.mFlags, row.flags);
        EXPECT_EQ(descriptor.mTransmittedToProcessor, row.engine);
        // A processor parameter name does not by itself mean that the parameter is sent:
        // "PluginHostType" and "EnableAccessibility" have one, yet their transmitted flag is off
        // and their processor id is -1.
        EXPECT_EQ(descriptor.mProcessorParamName, row.processorParamName);
        EXPECT_EQ(descriptor.mProcessorId, row.engine ? mProcessorId : -1);
        EXPECT_EQ(descriptor.mDescription, row.description);
        EXPECT_EQ(descriptor.GetNbItems(), row.items);
        // The type has to follow from the item list: a parameter with items is discrete, one
        // without is continuous.
        EXPECT_EQ(descriptor.mType, row.items > 0 ? kParamTypeDiscrete : kParamTypeContinuous);
        if (row.items > 0)
        {
            const auto& items = descriptor.GetItemList().mItems;
            EXPECT_EQ(items[0], row.someItems[0]);
            // The modulo keeps the access in range for a list with a single item, where 1 % 1
            // gives 0 and the first item is looked at again.
            EXPECT_EQ(items[1 % items.size()], row.someItems[1]);
            EXPECT_EQ(items.back(), row.someItems[2]);
        }
    }
}

TEST_F(ReservedParamsTest, ItemValuesOfTheReservedLists)
{
    Prepare(true);
    ASSERT_TRUE(mLoader->AddInternalReservedParams(*mInternalHelper));
    // Pins one entry in the middle of the list by position. Inserting or removing a host ahead of
    // it would change the numbers of those that follow, and this line would fail.
    EXPECT_EQ(ByName("PluginHostType").GetItemList().mItems[38], "Studio One");
    const ItemList& limiter = ByName("PolyLimiter").GetItemList();
    // The processor values run alongside the labels. "None" stands at position 0 with value 0 and
    // the last label at position 512 with value 512, so 513 entries cover 0 to 512.
    ASSERT_EQ(limiter.mProcessorValues.size(), 513u);
    EXPECT_EQ(limiter.mProcessorValues.front(), 0);
    EXPECT_EQ(limiter.mProcessorValues.back(), 512);
    EXPECT_EQ(ByName("PolyBudget").GetItemList().mProcessorValues.back(), 1000);
    EXPECT_EQ(ByName("MIDI Channel").GetItemList().mProcessorValues.back(), 16);
    // Without controller definitions the controller list still has one entry.
    ASSERT_EQ(ByName("MIDI Controller").GetNbItems(), 1u);
    EXPECT_EQ(ByName("MIDI Controller").GetItemList().mItems[0], "None");
}

TEST_F(ReservedParamsTest, MappingSlotsAreMappingParameters)
{
    Prepare(true);
    ASSERT_TRUE(mLoader->AddInternalReservedParams(*mInternalHelper));
    EXPECT_EQ(ByName("__Mapped__7").mMappingFlags, kMappingFlagIsMappingParam);
    // The 20 "__Mapped__" slots come first and the 20 "__HW_Mapped__" slots after them. Checking
    // the first and last entry along with the count fixes both the order and the extent of the
    // list.
    EXPECT_EQ(mDescriptions->mMappingParams.size(), 40u);
    EXPECT_EQ(mDescriptions->mMappingParams.front().mIndex, IndexOf("__Mapped__0"));
    EXPECT_EQ(mDescriptions->mMappingParams.back().mIndex, IndexOf("__HW_Mapped__19"));
}

TEST_F(ReservedParamsTest, WithoutOndineParamsThereAreSeventeen)
{
    Prepare(true);
    // Has to be set before the reserved step, which reads it to decide on the mapping slots.
    // Without those 40 parameters 57 shrinks to 17.
    Inside(*mLoader).SetOndineParams(false);
    ASSERT_TRUE(mLoader->AddInternalReservedParams(*mInternalHelper));
    EXPECT_EQ(mDescriptions->mInternalParamDescriptors.size(), 17u);
    EXPECT_FALSE(mDescriptions->GetParamIdFromName("__Mapped__0").has_value());
    EXPECT_FALSE(mDescriptions->GetParamIdFromName("__HW_Mapped__0").has_value());
}

// These five names may be declared by a description. The reserved step then leaves the existing
// descriptor alone and adds no second one, so the total stays at 57 and the declared parameter
// keeps index 0 of the internal section.
TEST_F(ReservedParamsTest, DeclaredAutomaticInternalParametersStayAsDeclared)
{
    for (const char* name : {"CPU", "MIDI Channel", "MIDI Assign", "ParamIdMidiAssignmentChanged",
                             "CurrentParamIdSelectedForMidiCCAssignment"})
    {
        SCOPED_TRACE(name);
        Prepare(true);
        ParameterDescriptor declared = Declared(name);
        // Differs from the flags that the reserved step would give to any of the five names (0x8,
        // 0x5 or 0x18), so an overwritten descriptor would be noticed.
        declared.mFlags = 0x3;
        declared.mDescription = "declared";
        mInternalHelper->AddParsedDescriptor(declared);
        ASSERT_TRUE(mLoader->AddInternalReservedParams(*mInternalHelper));
        EXPECT_EQ(mDescriptions->mInternalParamDescriptors.size(), 57u);
        EXPECT_EQ(IndexOf(name), kInternalBit | 0u);
        EXPECT_EQ(ByName(name).mFlags, 0x3u);
        EXPECT_EQ(ByName(name).mDescription, "declared");
    }
    EXPECT_EQ(ReservedParameters::MakeAutomaticallyAddedWarning("CPU"),
              "Internal parameter CPU is automatically added on the ContentLoader - please remove it from the param "
              "xml file");
}

// Counterpart of the previous test: outside the five tolerated names a declaration collides with
// the reserved parameter and raises an error. The names cover plain parameters, one with an item
// list built at run time and a mapping slot.
TEST_F(ReservedParamsTest, OtherReservedInternalNamesCannotBeDeclared)
{
    for (const char* name : {"GUI Visible", "PolyLimiter", "MIDI Controller", "__Mapped__3", "EnableAccessibility"})
    {
        SCOPED_TRACE(name);
        Prepare(true);
        mInternalHelper->AddParsedDescriptor(Declared(name));
        ExpectThrowsMessage([&] { mLoader->AddInternalReservedParams(*mInternalHelper); },
                            std::string(name) + ": duplicate parameter name.");
    }
}

// ---------------------------------------------------------------------------
// Host MIDI controllers

TEST_F(ReservedParamsTest, Vst3ControllerNamesAreAssigned)
{
    Prepare(true);
    const auto& table = ReservedParameters::kVst3MidiControllers;
    // Declares each name of the production table, while the numbers below are written out by hand.
    // A changed number or an added row in that table is therefore noticed here.
    for (const auto& row : table)
        mVstHelper->AddParsedDescriptor(Declared(std::string(row.mName)));
    mLoader->AssignVst3MidiControllerParams(*mDescriptions);

    const std::pair<const char*, std::uint32_t> expected[] = {
        {"VST3_PitchBend", 129},         {"VST3_AfterTouch", 128},        {"VST3_CtrlSustainOnOff", 64},
        {"VST3_CtrlSustenutoOnOff", 66}, {"VST3_CtrlSoftPedalOnOff", 67}, {"VST3_CtrlExpression", 11},
        {"VST3_CtrlModWheel", 1},        {"VST3_CtrlBreath", 2},          {"VST3_CtrlAllNotesOff", 123},
        {"VST3_CtrlAllSoundsOff", 120},  {"VST3_CtrlOmniModeOff", 124},   {"VST3_CtrlOmniModeOn", 125},
        {"VST3_CtrlPolyModeOnOff", 126}, {"VST3_CtrlPolyModeOn", 127},
    };
    ASSERT_EQ(mDescriptions->mMidiControllerParams.size(), std::size(expected));
    for (const auto& [name, controller] : expected)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(mDescriptions->mMidiControllerParams.at(controller), IndexOf(name));
        // Becoming a controller parameter changes the descriptor: the host flags are cleared,
        // although an ordinary declared parameter has 1 there, and the parameter can no longer be
        // chosen for MIDI assignment.
        EXPECT_EQ(ByName(name).mVstFlags, 0);
        EXPECT_EQ(ByName(name).mFlags & kParamFlagMidiAssignable, 0u);
    }
}

// The assignment also finds controller names in the internal section and stores the index with
// kInternalBit, but it changes flags only for host-visible parameters.
TEST_F(ReservedParamsTest, InternalControllerParameterKeepsItsFlags)
{
    Prepare(true);
    ParameterDescriptor breath = Declared("VST3_CtrlBreath");
    breath.mVstFlags = 0;
    mInternalHelper->AddParsedDescriptor(breath);
    mVstHelper->AddParsedDescriptor(Declared("Level"));
    mLoader->AssignVst3MidiControllerParams(*mDescriptions);
    ASSERT_EQ(mDescriptions->mMidiControllerParams.size(), 1u);
    EXPECT_EQ(mDescriptions->mMidiControllerParams.at(2), kInternalBit | 0u);
    EXPECT_EQ(ByName("VST3_CtrlBreath").mFlags, kParamFlagsDefault);
    // "Level" is not a controller name, so the pass must leave it as it was, with the default host
    // flag still set.
    EXPECT_EQ(ByName("Level").mVstFlags, 1);
}

// ---------------------------------------------------------------------------
// Final checks

class MandatoryChecksTest : public ReservedParamsTest
{
protected:
    // Adds "<prefix>first" .. "<prefix>last" to the chosen section, skipping one number.
    void AddSeries(const std::string& prefix, int first, int last, bool internal, int skip = 0)
    {
        for (int k = first; k <= last; ++k)
        {
            // The default 0 skips nothing, as the series used here start at 1 or 2.
            if (k == skip)
                continue;
            (internal ? mInternalHelper : mVstHelper)->AddParsedDescriptor(Declared(prefix + std::to_string(k)));
        }
    }
};

// The two parameters are required together, and only with the processors flag on. The final check
// is called directly and reports its verdict as a return value, so no reserved parameters have to
// be added first.
TEST_F(MandatoryChecksTest, ControllerParametersRequiredWithProcessors)
{
    struct Case
    {
        const char* label;
        bool processors;
        bool allSoundsOff;
        bool allNotesOff;
        bool expected;
    };
    const Case cases[] = {
        {"both", true, true, true, true},
        {"no all sounds off", true, false, true, false},
        {"no all notes off", true, true, false, false},
        {"neither", true, false, false, false},
        {"neither, without processors", false, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Prepare(c.processors);
        if (c.allSoundsOff)
            mVstHelper->AddParsedDescriptor(Declared("VST3_CtrlAllSoundsOff"));
        if (c.allNotesOff)
            mVstHelper->AddParsedDescriptor(Declared("VST3_CtrlAllNotesOff"));
        EXPECT_EQ(CheckVeloranMandatoryParameterDescriptors(*mLoader), c.expected);
    }
}

TEST_F(MandatoryChecksTest, TransientParametersLeaveStateAndPresets)
{
    Prepare(true);
    ParameterDescriptor presetLoading = Declared("PresetLoading");
    // Saved in the state but not in presets, which puts the parameter on mStateOnlyParams. The
    // assertion on that list below makes sure there is an entry for the final check to remove.
    presetLoading.mFlags = kParamFlagSavedInState | kParamFlagMidiAssignable; // state only
    mInternalHelper->AddParsedDescriptor(presetLoading);
    // Both controllers have to be present, since the check would otherwise report failure with the
    // processors flag on.
    mVstHelper->AddParsedDescriptor(Declared("VST3_CtrlAllSoundsOff"));
    mVstHelper->AddParsedDescriptor(Declared("VST3_CtrlAllNotesOff"));
    ASSERT_EQ(mDescriptions->mStateOnlyParams.size(), 1u);

    ASSERT_TRUE(CheckVeloranMandatoryParameterDescriptors(*mLoader));
    for (const char* name : {"PresetLoading", "VST3_CtrlAllSoundsOff", "VST3_CtrlAllNotesOff"})
    {
        SCOPED_TRACE(name);
        const std::uint32_t flags = ByName(name).mFlags;
        EXPECT_EQ(flags & (kParamFlagSavedInState | kParamFlagSavedInPreset), 0u);
        EXPECT_NE(flags & kParamFlagIgnoreOnLoad, 0u);
        // Counts the entries instead of merely looking for one, so that a parameter listed twice
        // is noticed. The lists must agree with the flags: a parameter no longer saved belongs on
        // the unsaved list and not on the state-only list.
        EXPECT_EQ(std::count(mDescriptions->mUnsavedParams.begin(), mDescriptions->mUnsavedParams.end(), IndexOf(name)),
                  1);
    }
    EXPECT_TRUE(mDescriptions->mStateOnlyParams.empty());
    // A second check changes nothing more.
    ASSERT_TRUE(CheckVeloranMandatoryParameterDescriptors(*mLoader));
    // One entry for each of the three transient parameters; a repeated check must not append them
    // again.
    EXPECT_EQ(mDescriptions->mUnsavedParams.size(), 3u);
}

TEST_F(MandatoryChecksTest, NoteSeries)
{
    struct Case
    {
        const char* label;
        const char* prefix;
        int first;
        int last;
        int skip;
        bool internal;
        bool interrupted; // another parameter in the middle of the series
        bool expected;
    };
    // A series that starts must hold numbers 1 to 128 side by side in one section. The "keyboard
    // gap" row has 128 parameters, 1 to 129 without 64, so counting alone would accept it. The row
    // starting at 2 passes because without number 1 no series is looked for.
    const Case cases[] = {
        {"keyboard complete", "KeyboardNote", 1, 128, 0, true, false, true},
        {"keyboard complete, host-visible", "KeyboardNote", 1, 128, 0, false, false, true},
        {"keyboard to 127", "KeyboardNote", 1, 127, 0, true, false, false},
        {"keyboard gap", "KeyboardNote", 1, 129, 64, true, false, false},
        {"keyboard interrupted", "KeyboardNote", 1, 128, 0, true, true, false},
        {"keyboard without the first", "KeyboardNote", 2, 128, 0, true, false, true},
        {"colours complete", "NoteColor", 1, 128, 0, true, false, true},
        {"colours to 100", "NoteColor", 1, 100, 0, false, false, false},
        {"colours interrupted", "NoteColor", 1, 128, 0, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The processors flag is off so that the missing controller parameters cannot cause the
        // failure; the result depends on the note series alone.
        Prepare(false);
        if (c.interrupted)
        {
            // Numbers 1 to 50, then a foreign parameter, then 51 to the end. All 128 names exist,
            // but they no longer stand next to each other, and that is enough to fail.
            AddSeries(c.prefix, c.first, 50, c.internal);
            (c.internal ? mInternalHelper : mVstHelper)->AddParsedDescriptor(Declared("Intruder"));
            AddSeries(c.prefix, 51, c.last, c.internal);
        }
        else
        {
            AddSeries(c.prefix, c.first, c.last, c.internal, c.skip);
        }
        EXPECT_EQ(CheckVeloranMandatoryParameterDescriptors(*mLoader), c.expected);
    }
}

// ---------------------------------------------------------------------------
// Whole loads of small descriptions

class ReservedLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and the
        // finished folder name is read back from the same variable.
        std::string pattern = testing::TempDir() + "loader_reserved_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mFolder = pattern;
    }
    void TearDown() override
    {
        // The overload with an error code does not throw, so a failed clean-up cannot turn a
        // passed test into a failed one.
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

    // rootnode with one processor (or the given processor elements), the
    // sections' contents and the root attributes.
    std::uint32_t Load(const std::string& vst, const std::string& internal, bool processors = true,
                       const std::string& rootAttributes = "", const std::string& processorElements = "")
    {
        // A new file name for each call lets one test load several descriptions without
        // overwriting an earlier one; TearDown removes the folder with all of them.
        const std::string path = mFolder + "/" + FreshName("description") + ".xml";
        std::ofstream file(path);
        file << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode version=\"1.0.0\" " << rootAttributes << ">\n";
        if (processorElements.empty())
            file << "<processor instance=\"" << FreshName("proc")
                 << "\" libname=\"demoengine\" libpath=\"x86\" libpath64=\"x64\"/>\n";
        else
            file << processorElements;
        file << "<vst>" << vst << "</vst>\n<internal>" << internal << "</internal>\n</rootnode>\n";
        // Closed before loading so that buffered text is on disk when the loader opens the file by
        // its path.
        file.close();
        // Remembered because Descriptions() looks up the result by this id. After another Load it
        // returns the descriptions of the newer instrument.
        mInstrumentId = FreshInstrumentId();
        mLoader = ContentLoader::CreateContentLoader(mInstrumentId, processors, {});
        const std::string host = "Test Host";
        // Goes through the public entry point. Errors that surface as exceptions when the steps
        // are driven directly, such as a duplicate name, arrive here as kLoadFailed.
        return mLoader->Load(path, const_cast<std::string*>(&host));
    }

    InstrumentParamDesc& Descriptions()
    {
        return CSingleton<InstrumentParamDescArray>::GetInstance()->Get(static_cast<std::uint32_t>(mInstrumentId));
    }

    static std::string Controllers()
    {
        // The two parameters without which a load with the processors flag fails. Tests about
        // something else add them so that the final check does not decide their outcome.
        return "<param name=\"VST3_CtrlAllNotesOff\" vstnoflag=\"1\"/><param name=\"VST3_CtrlAllSoundsOff\" "
               "vstnoflag=\"1\"/>";
    }

    std::string mFolder;
    std::int32_t mInstrumentId = 0;
    std::unique_ptr<ContentLoader> mLoader;
};

TEST_F(ReservedLoadTest, TenDeclaredParametersThenTheReservedOnes)
{
    std::string vst;
    // Eight parameters plus the two controllers make ten, so the indexes below must equal those of
    // the directly driven test with ten declared parameters.
    for (int i = 0; i < 8; ++i)
        vst += "<param name=\"P" + std::to_string(i) + "\"/>";
    vst += Controllers();
    ASSERT_EQ(Load(vst, ""), kLoadRead);
    InstrumentParamDesc& descriptions = Descriptions();
    EXPECT_EQ(descriptions.GetParamIdFromName("VST_ProgramChange_0"), 10u);
    EXPECT_EQ(descriptions.GetParamIdFromName("Select Preset Timeout"), 26u);
    EXPECT_EQ(descriptions.GetParamIdFromName("MPE_PitchBend_0"), 43u);
    EXPECT_EQ(descriptions.GetParamIdFromName("MPE_GlobalBrightness"), 91u);
    EXPECT_EQ(descriptions.GetFirstMIDICCHelperVstIndex(), 92u);
    EXPECT_EQ(descriptions.mVstParamDescriptors.size(), 10u + 82u + 2080u);
    EXPECT_EQ(descriptions.mInternalParamDescriptors.size(), 57u);
    // The two controllers were made transient by the final checks.
    EXPECT_EQ(descriptions.GetDescriptor(*descriptions.GetParamIdFromName("VST3_CtrlAllNotesOff")).mFlags & 0x13u,
              0x10u);
}

TEST_F(ReservedLoadTest, DeclaredReservedNames)
{
    struct Case
    {
        const char* label;
        std::string internal;
        std::uint32_t expected;
    };
    // Only "CPU" belongs to the names a description may declare itself. The other two are
    // well-formed parameters, and each load fails on the name already being reserved.
    const Case cases[] = {
        {"CPU declared", "<param name=\"CPU\" transmittedtoprocessor=\"0\" savedinpreset=\"0\"/>", kLoadRead},
        {"GUI Visible declared", "<param name=\"GUI Visible\" transmittedtoprocessor=\"0\"/>", kLoadFailed},
        {"PolyBudget declared", "<param name=\"PolyBudget\"/>", kLoadFailed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Load(Controllers(), c.internal), c.expected);
    }
    // The declared CPU stays as the description wrote it.
    ASSERT_EQ(Load(Controllers(), cases[0].internal), kLoadRead);
    const InstrumentParamDesc& descriptions = Descriptions();
    const auto cpu = descriptions.GetParamIdFromName("CPU");
    ASSERT_TRUE(cpu.has_value());
    EXPECT_EQ(*cpu, kInternalBit | 0u);
    // The flags come from the attributes in the description; the automatically added CPU would
    // have 0x8 instead.
    EXPECT_EQ(descriptions.GetDescriptor(*cpu).mFlags, 0x1u);
    EXPECT_EQ(descriptions.mInternalParamDescriptors.size(), 57u);
}

TEST_F(ReservedLoadTest, OndineParamsDecidesTheMappingSlots)
{
    struct Case
    {
        const char* attributes;
        std::uint32_t expected;
        std::size_t internalCount;
    };
    // A missing attribute counts as switched on, the same as "1". A value such as "yes" is not
    // read as true but makes the load fail. The count in that last row is not used.
    const Case cases[] = {
        {"", kLoadRead, 57},
        {"ondine_params=\"1\"", kLoadRead, 57},
        {"ondine_params=\"0\"", kLoadRead, 17},
        {"ondine_params=\"yes\"", kLoadFailed, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        ASSERT_EQ(Load(Controllers(), "", true, c.attributes), c.expected);
        // After a failed load there is no parameter count to compare.
        if (c.expected != kLoadRead)
            continue;
        EXPECT_EQ(Descriptions().mInternalParamDescriptors.size(), c.internalCount);
        EXPECT_EQ(Descriptions().GetParamIdFromName("__Mapped__0").has_value(), c.internalCount == 57);
    }
}

TEST_F(ReservedLoadTest, SeveralProcessorsWithoutMainFail)
{
    // The main processor is sought among every processor of the process.
    CSingleton<ProcessorDescriptors>::DestroyInstance();
    // Neither element is marked as the main processor, and with two of them the choice is not
    // clear. The single unmarked processor that Load writes by default is accepted as the main
    // one.
    const std::string processors = "<processor instance=\"" + FreshName("a") +
                                   "\" libname=\"demoengine\" libpath=\"x86\" libpath64=\"x64\"/>\n"
                                   "<processor instance=\"" +
                                   FreshName("b") + "\" libname=\"demoengine\" libpath=\"x86\" libpath64=\"x64\"/>\n";
    EXPECT_EQ(Load(Controllers(), "", true, "", processors), kLoadFailed);
}

TEST_F(ReservedLoadTest, MandatoryControllersOnlyInThePlugIn)
{
    const std::string onlySounds = "<param name=\"VST3_CtrlAllSoundsOff\" vstnoflag=\"1\"/>";
    // The missing VST3_CtrlAllNotesOff is enough for the load to fail. The same section loads
    // further down with the processors flag off.
    EXPECT_EQ(Load(onlySounds, "", true), kLoadFailed);
    // Without the processors flag the description's processor is not
    // registered by the read: it must exist already.
    const std::string instance = FreshName("known");
    ASSERT_EQ(
        CSingleton<ProcessorDescriptors>::GetInstance()->AddUniqueDescriptor("x64\\demoengine.dll", instance, true),
        ProcessorDescriptors::AddResult::kAdded);
    const std::string processor =
        "<processor instance=\"" + instance + "\" libname=\"demoengine\" libpath=\"x86\" libpath64=\"x64\"/>";
    EXPECT_EQ(Load(onlySounds, "", false, "", processor), kLoadRead);
    EXPECT_EQ(Load("", "", false, "", processor), kLoadRead);
}

// Loads the same section twice, first with 127 notes and then with the last one added. The
// complete series passing shows that the first failure comes from the missing note and not from
// the way the parameters are declared.
TEST_F(ReservedLoadTest, IncompleteKeyboardSeriesFails)
{
    std::string keys;
    for (int k = 1; k <= 127; ++k)
        keys += "<param name=\"KeyboardNote" + std::to_string(k) + "\" transmittedtoprocessor=\"0\"/>";
    EXPECT_EQ(Load(Controllers(), keys), kLoadFailed);
    keys += "<param name=\"KeyboardNote128\" transmittedtoprocessor=\"0\"/>";
    EXPECT_EQ(Load(Controllers(), keys), kLoadRead);
}

TEST_F(ReservedLoadTest, ModWheelBecomesAControllerParameter)
{
    // Declared as automatable to give the assignment something to change. After the load the host
    // flags must be 0 all the same, and the parameter is registered under controller number 1.
    ASSERT_EQ(Load("<param name=\"VST3_CtrlModWheel\" automatable=\"1\"/>" + Controllers(), ""), kLoadRead);
    const InstrumentParamDesc& descriptions = Descriptions();
    const auto index = descriptions.GetParamIdFromName("VST3_CtrlModWheel");
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(descriptions.GetDescriptor(*index).mVstFlags, 0);
    EXPECT_EQ(descriptions.GetDescriptor(*index).mFlags & kParamFlagMidiAssignable, 0u);
    EXPECT_EQ(descriptions.mMidiControllerParams.at(1), *index);
}
} // namespace
} // namespace Veloran::WrapperLib
