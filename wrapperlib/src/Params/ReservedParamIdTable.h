#pragma once

#include "basictools/TestAccess.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

namespace Veloran::WrapperLib
{
class IParametersModifier;

// The names the component addresses by position: the well-known parameters an
// instrument description may declare, the reserved parameters every
// instrument has (host-visible and internal) and the VST 3 MIDI controllers.
// Positions in kGeneralParamNames.
enum ReservedGeneralParamPosition : unsigned
{
    kGeneralKeyboardNote1 = 0,
    kGeneralNoteColor1 = 1,
    kGeneralSlotActive1 = 2,
    kGeneralControllerTabSelect1 = 3,
    kGeneralPresetLoading = 4,
    kGeneralPresetMode = 5,
    kGeneralGUISize = 6,
    kGeneralAntialiasing = 7,
    kGeneralFrameLimiter = 8,
    kGeneralMono = 9,
    kGeneralMonoInput = 10,
    kGeneralMonoOutput = 11,
    kGeneralMapAssignModeOn = 12,
    kGeneralMapControllerTab = 13,
    kGeneralMacroEdited = 14,
    kGeneralCurrentMapAssignTargetParamId = 15,
    kGeneralMacroAssignedParamIdChanged = 16,
    kGeneralFirstPlayableNote = 17,
    kGeneralMIDITakeOverMode = 18,
    kGeneralMultiCore = 19,
    kGeneralStandaloneTempo = 20,
    kGeneralStandaloneTempoExternalSync = 21,
    kGeneralSplitMode = 22,
    kGeneralSplitPoint = 23,
    kGeneralBassOnOff = 24,
    kGeneralGreyKeys = 25,
    kGeneralLowerSplit = 26,
    kGeneralUpperSplit = 27,
    kGeneralMIDIMode = 28,
    kGeneralPianoModel = 29,
    kGeneralSlot1LowNote = 30,
    kGeneralSlot1HighNote = 31,
    kGeneralSlot1MidiChannel = 32,
    kGeneralSlot1Transpose = 33,
    kGeneralSlot1TransposeOctave = 34,
    kGeneralSlot2LowNote = 35,
    kGeneralSlot2HighNote = 36,
    kGeneralSlot2MidiChannel = 37,
    kGeneralSlot2Transpose = 38,
    kGeneralSlot2TransposeOctave = 39,
    kGeneralStartPage = 40,
    kGeneralSplitPointMode = 41,
    kGeneralSplitPointSwap = 42,
    kGeneralSplitOnOff = 43,
    kGeneralMPEEnabled = 44,
    kGeneralMPEGlobalChannel = 45,
    kGeneralMPENoteChannelsNb = 46,
    kGeneralMPESlideCC = 47,
    kGeneralMPESlideMode = 48,
    kGeneralLatencyUpdated = 49,
    kGeneralFirmwareUpdate = 50,
    kGeneralCount = 51,
};

// Positions in kReservedVstParamNames.
enum ReservedVstParamPosition : unsigned
{
    kReservedVstMPEPitchBend0 = 0,
    kReservedVstMPEAftertouch0 = 1,
    kReservedVstMPEBrightness0 = 2,
    kReservedVstVSTProgramChange0 = 3,
    kReservedVstSelectPresetTimeout = 4,
    kReservedVstBrowsePreset = 5,
    kReservedVstValidatePreset = 6,
    kReservedVstBrowseFilter = 7,
    kReservedVstValidateFilter = 8,
    kReservedVstSelectMultiFilter = 9,
    kReservedVstClearFilters = 10,
    kReservedVstActiveFilterPreset = 11,
    kReservedVstActiveFilterCategory = 12,
    kReservedVstBrowseBack = 13,
    kReservedVstSendValuesToMIDIController = 14,
    kReservedVstPreviousPreset = 15,
    kReservedVstNextPreset = 16,
    kReservedVstHWControllerShift = 17,
    kReservedVstOctMinus = 18,
    kReservedVstOctPlus = 19,
    kReservedVstSelectTrelvoMk2Filter = 20,
    kReservedVstMPEGlobalBrightness = 21,
    kReservedVstCount = 22,
};

// Positions in kReservedInternalParamNames.
enum ReservedInternalParamPosition : unsigned
{
    kReservedInternalMapped0 = 0,
    kReservedInternalHWMapped0 = 1,
    kReservedInternalMIDIAssign = 2,
    kReservedInternalCurrentParamIdSelectedForMidiCCAssignment = 3,
    kReservedInternalParamIdMidiAssignmentChanged = 4,
    kReservedInternalMIDIChannel = 5,
    kReservedInternalCPU = 6,
    kReservedInternalMIDIController = 7,
    kReservedInternalMidiControllerName = 8,
    kReservedInternalHardwareDisplay = 9,
    kReservedInternalPreviewMode = 10,
    kReservedInternalHardwareTrelvoMk2FilterMode = 11,
    kReservedInternalHardwareTrelvoMk2FilterDisplay = 12,
    kReservedInternalGUIVisible = 13,
    kReservedInternalPluginHostType = 14,
    kReservedInternalPolyLimiter = 15,
    kReservedInternalPolyBudget = 16,
    kReservedInternalHardwareMappingChanged = 17,
    kReservedInternalEnableAccessibility = 18,
    kReservedInternalCount = 19,
};

// Positions in kMidiControllerParamNames.
enum ReservedMidiControllerPosition : unsigned
{
    kMidiControllerVST3PitchBend = 0,
    kMidiControllerVST3AfterTouch = 1,
    kMidiControllerVST3CtrlSustainOnOff = 2,
    kMidiControllerVST3CtrlSustenutoOnOff = 3,
    kMidiControllerVST3CtrlSoftPedalOnOff = 4,
    kMidiControllerVST3CtrlExpression = 5,
    kMidiControllerVST3CtrlModWheel = 6,
    kMidiControllerVST3CtrlBreath = 7,
    kMidiControllerVST3CtrlAllNotesOff = 8,
    kMidiControllerVST3CtrlAllSoundsOff = 9,
    kMidiControllerVST3CtrlOmniModeOff = 10,
    kMidiControllerVST3CtrlOmniModeOn = 11,
    kMidiControllerVST3CtrlPolyModeOnOff = 12,
    kMidiControllerVST3CtrlPolyModeOn = 13,
    kMidiControllerCount = 14,
};

inline constexpr std::array<const char*, 51> kGeneralParamNames = {
    "KeyboardNote1",
    "NoteColor1",
    "SlotActive1",
    "ControllerTabSelect1",
    "PresetLoading",
    "PresetMode",
    "GUI Size",
    "Anti-aliasing",
    "FrameLimiter",
    "Mono",
    "MonoInput",
    "MonoOutput",
    "MapAssignModeOn",
    "MapControllerTab",
    "Macro Edited",
    "CurrentMapAssignTargetParamId",
    "MacroAssignedParamIdChanged",
    "FirstPlayableNote",
    "MIDITakeOverMode",
    "MultiCore",
    "StandaloneTempo",
    "StandaloneTempoExternalSync",
    "Split Mode",
    "Split Point",
    "Bass On/Off",
    "Grey Keys",
    "Lower Split",
    "Upper Split",
    "MIDI Mode",
    "Piano Model",
    "Slot1_LowNote",
    "Slot1_HighNote",
    "Slot1_MidiChannel",
    "Slot1_Transpose",
    "Slot1_TransposeOctave",
    "Slot2_LowNote",
    "Slot2_HighNote",
    "Slot2_MidiChannel",
    "Slot2_Transpose",
    "Slot2_TransposeOctave",
    "StartPage",
    "SplitPointMode",
    "SplitPointSwap",
    "SplitOnOff",
    "MPE_Enabled",
    "MPE_GlobalChannel",
    "MPE_NoteChannelsNb",
    "MPE_SlideCC",
    "MPE_SlideMode",
    "LatencyUpdated",
    "Firmware Update",
};

inline constexpr std::array<const char*, 22> kReservedVstParamNames = {
    "MPE_PitchBend_0",
    "MPE_Aftertouch_0",
    "MPE_Brightness_0",
    "VST_ProgramChange_0",
    "Select Preset Timeout",
    "Browse Preset",
    "Validate Preset",
    "Browse Filter",
    "Validate Filter",
    "Select Multi Filter",
    "Clear Filters",
    "Active Filter Preset",
    "Active Filter Category",
    "Browse Back",
    "SendValuesToMIDIController",
    "Previous Preset",
    "Next Preset",
    "HW Controller Shift",
    "Oct Minus",
    "Oct Plus",
    "Select TrelvoMk2 Filter",
    "MPE_GlobalBrightness",
};

inline constexpr std::array<const char*, 19> kReservedInternalParamNames = {
    "__Mapped__0",
    "__HW_Mapped__0",
    "MIDI Assign",
    "CurrentParamIdSelectedForMidiCCAssignment",
    "ParamIdMidiAssignmentChanged",
    "MIDI Channel",
    "CPU",
    "MIDI Controller",
    "MidiControllerName",
    "Hardware Display",
    "Preview Mode",
    "Hardware TrelvoMk2 Filter Mode",
    "Hardware TrelvoMk2 Filter Display",
    "GUI Visible",
    "PluginHostType",
    "PolyLimiter",
    "PolyBudget",
    "HardwareMappingChanged",
    "EnableAccessibility",
};

inline constexpr std::array<const char*, 14> kMidiControllerParamNames = {
    "VST3_PitchBend",          "VST3_AfterTouch",       "VST3_CtrlSustainOnOff", "VST3_CtrlSustenutoOnOff",
    "VST3_CtrlSoftPedalOnOff", "VST3_CtrlExpression",   "VST3_CtrlModWheel",     "VST3_CtrlBreath",
    "VST3_CtrlAllNotesOff",    "VST3_CtrlAllSoundsOff", "VST3_CtrlOmniModeOff",  "VST3_CtrlOmniModeOn",
    "VST3_CtrlPolyModeOnOff",  "VST3_CtrlPolyModeOn",
};

// Per slot, the full parameter ids of the names above, filled when a slot gets
// its instrument and read by position. Two sets: the current one and the
// second one, in which a slot's state is prepared before being exchanged.
//
// Filled and read on the message thread and on the thread that prepares a
// slot's state, without a lock; each entry is an atomic so that a read
// beside a write is never torn.
class ReservedParamIdTable
{
public:
    static constexpr std::uint32_t kNbSlots = 3;
    static constexpr std::uint32_t kNbSets = 2;
    // The set a caller names explicitly.
    static constexpr std::uint32_t kCurrentSet = 0;
    static constexpr std::uint32_t kSecondSet = 1;

    // modifier answers the calling thread's alternate-state mode and may be
    // null (then the current set is always read). Not owned.
    explicit ReservedParamIdTable(IParametersModifier* modifier = nullptr);

    // Fills the slot's rows of the set from the descriptions of the instrument:
    // slot * 1000000 + the parameter's index, or no value for a name the
    // instrument lacks. Instrument 0 empties the rows. A slot above 2 or a
    // set other than 0 and 1 changes nothing.
    void FillSlot(std::uint32_t instrumentId, std::uint32_t tableSet, std::uint32_t slot);

    // No value for a slot above 2, a position past the list or a name the
    // slot's instrument lacks. The second set is read when the calling thread
    // works in the alternate-state mode, else the current one.
    std::optional<std::uint32_t> GetGeneralParamId(unsigned slot, unsigned position) const;
    std::optional<std::uint32_t> GetReservedVstParamId(unsigned slot, unsigned position) const;
    std::optional<std::uint32_t> GetReservedInternalParamId(unsigned slot, unsigned position) const;
    // The same from a named set, whatever the calling thread's mode.
    std::optional<std::uint32_t> GetMidiControllerParamIdInSet(std::uint32_t tableSet, unsigned slot,
                                                               unsigned position) const;

    // One optional controller id of a slot (none clears it); out-of-range
    // arguments change nothing.
    void SetMidiControllerParamId(std::uint32_t tableSet, unsigned slot, unsigned position,
                                  std::optional<std::uint32_t> id)
    {
        if (tableSet < kNbSets && slot < kNbSlots && position < kMidiControllerCount)
            mMidiControllerIds[tableSet][slot][position].store(id ? static_cast<std::int32_t>(*id) : kNoId);
    }

    // With swap set, exchanges the slot's rows of every list between the two sets.
    void SwapSlot(std::uint32_t slot, bool swap);

    // The set the calling thread reads.
    std::uint32_t GetReadSet() const;

private:
    static constexpr std::int32_t kNoId = -1;
    using Entry = std::atomic<std::int32_t>;

    template <std::size_t N>
    using Rows = std::array<std::array<std::array<Entry, N>, kNbSlots>, kNbSets>;

    template <std::size_t N>
    static std::optional<std::uint32_t> Read(const Rows<N>& rows, std::uint32_t set, unsigned slot, unsigned position);

    IParametersModifier* mModifier = nullptr;
    Rows<kGeneralCount> mGeneralIds;
    Rows<kReservedVstCount> mReservedVstIds;
    Rows<kReservedInternalCount> mReservedInternalIds;
    // Optional ids; -1 stands for no value.
    Rows<kMidiControllerCount> mMidiControllerIds;
};

// One destination of a host MIDI controller parameter (or of "Panic") in
// slot 1 or 2.
struct SlotControllerRoute
{
    int mSlot = 0;
    // Position in kMidiControllerParamNames; 0 for the panic route.
    int mPosition = 0;
    // False for the panic route.
    bool mIsController = false;
    // For a controller route, the slot's "SlotTransfer" parameter of that controller.
    std::optional<std::uint32_t> mTransferParamId;
    // None until the slot is refreshed, and while the slot is not active.
    std::optional<std::uint32_t> mTarget;
};

// Routes the host's MIDI controller parameters of slot 0 to slots 1 and 2.
// Built once from slot 0's instrument, refreshed per slot. Message thread only.
class SlotControllerRouting
{
public:
    using RouteMap = std::multimap<std::uint32_t, SlotControllerRoute>;

    // After slot's instrument changed: builds the map when it is empty, then
    // gives every route of the slot its target (none when the slot is not active).
    void RefreshSlot(std::uint32_t slot, IParametersModifier& modifier, const ReservedParamIdTable& table);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void Build(IParametersModifier& modifier);

    RouteMap mRoutes;
};
} // namespace Veloran::WrapperLib
