#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The parameters that every instrument has besides those its description
// declares, and the controller tables that go with them. The rest of the
// plug-in finds these parameters by name, so the texts are fixed.
namespace Veloran::WrapperLib::ReservedParameters
{
// A parameter name standing for a controller of the host's MIDI input.
struct MidiControllerName
{
    std::string_view mName;
    // VST 3 numbering: MIDI control change numbers, 128 aftertouch, 129 pitch bend.
    std::uint32_t mController;
};

inline constexpr std::uint32_t kControllerAfterTouch = 128;
inline constexpr std::uint32_t kControllerPitchBend = 129;
inline constexpr std::uint32_t kControllerBrightness = 74;
// Channel of a controller assignment that applies to every channel.
inline constexpr std::int32_t kAnyChannel = -1;

inline constexpr std::array<MidiControllerName, 14> kVst3MidiControllers = {{
    {"VST3_PitchBend", 129},
    {"VST3_AfterTouch", 128},
    {"VST3_CtrlSustainOnOff", 64},
    {"VST3_CtrlSustenutoOnOff", 66},
    {"VST3_CtrlSoftPedalOnOff", 67},
    {"VST3_CtrlExpression", 11},
    {"VST3_CtrlModWheel", 1},
    {"VST3_CtrlBreath", 2},
    {"VST3_CtrlAllNotesOff", 123},
    {"VST3_CtrlAllSoundsOff", 120},
    {"VST3_CtrlOmniModeOff", 124},
    {"VST3_CtrlOmniModeOn", 125},
    {"VST3_CtrlPolyModeOnOff", 126},
    {"VST3_CtrlPolyModeOn", 127},
}};

// Host-visible series and counts.
inline constexpr std::string_view kProgramChangePrefix = "VST_ProgramChange_";
inline constexpr std::string_view kMpePitchBendPrefix = "MPE_PitchBend_";
inline constexpr std::string_view kMpeAftertouchPrefix = "MPE_Aftertouch_";
inline constexpr std::string_view kMpeBrightnessPrefix = "MPE_Brightness_";
inline constexpr std::string_view kMpeGlobalBrightness = "MPE_GlobalBrightness";
inline constexpr int kProgramChangeCount = 16;
inline constexpr int kMpeChannelCount = 16;
inline constexpr int kMidiHelperChannelCount = 16;     // channels 1..16
inline constexpr int kMidiHelperControllerCount = 130; // controllers 0..129
inline constexpr int kMidiHelperCount = kMidiHelperChannelCount * kMidiHelperControllerCount;

// A browsing parameter of the hardware controllers: read-only for the host,
// never sent to the engine.
struct BrowsingParam
{
    std::string_view mName;
    // Empty: the name.
    std::string_view mDisplayName;
    bool mMidiAssignable;
};

// Added with the value 0.5.
inline constexpr std::array<BrowsingParam, 11> kBrowsingParamsHalf = {{
    {"Select Preset Timeout", "", false},
    {"Browse Preset", "Navigate through presets", true},
    {"Validate Preset", "Select Preset", true},
    {"Browse Filter", "Navigate through filters", true},
    {"Validate Filter", "Add/Remove selected filter", true},
    {"Select Multi Filter", "", false},
    {"Clear Filters", "", false},
    {"Active Filter Preset", "", false},
    {"Active Filter Category", "", false},
    {"Browse Back", "", false},
    {"SendValuesToMIDIController", "", false},
}};

// Added with the value 0.0.
inline constexpr std::array<BrowsingParam, 6> kBrowsingParamsZero = {{
    {"Previous Preset", "", true},
    {"Next Preset", "", true},
    {"HW Controller Shift", "", false},
    {"Select TrelvoMk2 Filter", "", false},
    {"Oct Minus", "", false},
    {"Oct Plus", "", false},
}};

// Reserved host-visible parameters before the MIDI CC helpers.
inline constexpr int kVstReservedCount = kProgramChangeCount + static_cast<int>(kBrowsingParamsHalf.size()) +
                                         static_cast<int>(kBrowsingParamsZero.size()) + 3 * kMpeChannelCount + 1;
static_assert(kVstReservedCount == 82);

// Internal parameters that a description may declare itself; the loader then
// keeps the declared one and only warns.
inline constexpr std::string_view kInternalCpu = "CPU";
inline constexpr std::string_view kInternalMidiChannel = "MIDI Channel";
inline constexpr std::string_view kInternalMidiAssign = "MIDI Assign";
inline constexpr std::string_view kInternalParamIdMidiAssignmentChanged = "ParamIdMidiAssignmentChanged";
inline constexpr std::string_view kInternalCurrentParamIdSelected = "CurrentParamIdSelectedForMidiCCAssignment";

// Mapping slots, added when the root's "ondine_params" is 1.
inline constexpr std::string_view kMappedPrefix = "__Mapped__";
inline constexpr std::string_view kHwMappedPrefix = "__HW_Mapped__";
inline constexpr int kMappingSlotCount = 20;

inline constexpr int kInternalReservedCountWithoutSlots = 17;
inline constexpr int kInternalReservedCount = kInternalReservedCountWithoutSlots + 2 * kMappingSlotCount;
static_assert(kInternalReservedCount == 57);

// Highest entries of the polyphony selectors ("None" comes first).
inline constexpr int kPolyLimiterMax = 512;
inline constexpr int kPolyBudgetMax = 1000;

// The component's host types; position = host type number.
inline constexpr std::array<std::string_view, 48> kPluginHostTypeNames = {{
    "Unknown Host",
    "Ableton Live 6",
    "Ableton Live 7",
    "Ableton Live 8",
    "Ableton Live",
    "Adobe Audition",
    "Adobe Premiere",
    "Apple Logic",
    "Ardour",
    "Standalone Veloran",
    "Bitwig Studio",
    "Cakewalk Sonar 8",
    "Cakewalk Sonar",
    "ProTools",
    "DigitalPerformer",
    "FruityLoops",
    "Garage Band",
    "Magix Samplitude",
    "Main Stage",
    "Pyramix",
    "Muse Receptor",
    "Reaper",
    "Steinberg Cubase 4",
    "Steinberg Cubase 5",
    "Steinberg Cubase 5 Bridged",
    "Steinberg Cubase 6",
    "Steinberg Cubase 7",
    "Steinberg Cubase",
    "Steinberg Nuendo 3",
    "Steinberg Nuendo 4",
    "Steinberg Nuendo 5",
    "Steinberg Nuendo",
    "Steinberg Wavelab 5",
    "Steinberg Wavelab 6",
    "Steinberg Wavelab 7",
    "Steinberg Wavelab 8",
    "Steinberg Wavelab",
    "Steinberg TestHost",
    "Studio One",
    "Tracktion 3",
    "Tracktion",
    "WaveBurner",
    "VBVSTScanner",
    "Mixbus",
    "Reason",
    "Komplete Kontrol",
    "Maschine",
    "Waveform",
}};

// "MIDI CC helper " + controller + " [" + channel + "]", channel from 1.
std::string MakeMidiCCHelperName(int controller, int channel);

// The warning logged when a description declares one of the internal
// parameters that the loader adds by itself.
std::string MakeAutomaticallyAddedWarning(std::string_view name);
} // namespace Veloran::WrapperLib::ReservedParameters
