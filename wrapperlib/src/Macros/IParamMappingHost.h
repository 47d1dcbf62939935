#pragma once

#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::WrapperLib
{
class IParamListener;
class ParameterDescriptor;

// Change sources with a meaning for the mapping manager.
inline constexpr ChangeSource kMappingSourceHost = 0;       // a host edit
inline constexpr ChangeSource kMappingSourceRelated = 2;    // a mapping-related write
inline constexpr ChangeSource kMappingSourceStoreOnly = 4;  // stored without reactions
inline constexpr ChangeSource kMappingSourceController = 5; // an assigned MIDI controller moved
inline constexpr ChangeSource kMappingSourceEngine = 6;     // an engine-reported value
inline constexpr ChangeSource kMappingSourceInternal = 8;   // internal, no mapping reactions
inline constexpr ChangeSource kMappingSourceFinal = 9;      // a destination's final value
inline constexpr ChangeSource kMappingSourceGesture = 11;   // a user or hardware gesture

// Facts about the preset being applied, as the preset manager knows them.
struct MappingPresetIdentity
{
    std::uint32_t mInstrumentId = 0;
    bool mIsMulti = false;
    std::uint32_t mInstrumentPart1 = 0;
    std::uint32_t mInstrumentPart2 = 0;
    bool mConvertedToMulti = false;
    bool mConvertedToMultiWithParts = false;
    bool mFromHostState = false;
    bool mIsFactoryPreset = false;
    bool mOriginalFactory = false;
    bool mPlaylistPreset = false;
    bool mPlaylistPresetMappingInitialized = false;
    bool mHasZFVersionFirst = false;
    // Empty when the identity has none.
    std::string mZFVersionLast;
    // The part presets of a multi preset that exist, with their instrument.
    std::optional<std::uint32_t> mPartPresetInstrument[3];
    // The preset's float and text values by key (text values as bytes).
    std::function<std::optional<float>(const std::string& key)> mFloatValue;
    std::function<std::optional<std::string>(const std::string& key)> mTextValue;
};

// What the mapping manager asks of the plug-in component (and, through it, of
// the preset manager). The component implements it; tests fake it. All calls
// come from the message thread.
class IParamMappingHost
{
public:
    virtual ~IParamMappingHost() = default;

    // The descriptors of an instrument in its order: (slot-0 identifier, with
    // bit 31 for internal parameters, descriptor). Empty for an unknown one.
    virtual std::vector<std::pair<ParamId, const ParameterDescriptor*>> GetInstrumentDescriptors(
        std::uint32_t instrumentId) const = 0;
    // The descriptor of a parameter of a slot; null when there is none.
    virtual const ParameterDescriptor* GetParamDescriptor(ParamId id) const = 0;
    // The index (slot-0 identifier) of a parameter name in an instrument.
    virtual std::optional<ParamId> GetParamIdFromName(std::uint32_t instrumentId, const std::string& name) const = 0;
    // The instrument the component holds in a slot (the one being loaded during
    // an asynchronous preset load).
    virtual std::uint32_t GetSlotInstrumentId(std::uint32_t slot) const = 0;
    virtual std::string GetInstrumentName(std::uint32_t /*instrumentId*/) const { return {}; }

    // The current value; false when the parameter does not exist.
    virtual bool GetParamValue(ParamId id, ParamValue& outValue) const = 0;
    // Writes a value with a change source (the component's performEdit).
    virtual void PerformEdit(ChangeSource source, ParamId id, const ParamValue& value) = 0;
    // A reserved parameter of slot 0 by name; none when the component lacks it.
    virtual std::optional<ParamId> FindReservedParam(const std::string& name) const = 0;

    virtual void RegisterParamListener(ParamId id, IParamListener* listener) = 0;
    virtual void RemoveParamListener(ParamId id, IParamListener* listener) = 0;

    // The host-visible title of a parameter; empty restores the descriptor's.
    virtual void SetParamName(ParamId /*id*/, const std::string& /*name*/) {}
    virtual void RecordParamUndo(ChangeSource /*source*/, ParamId /*id*/, float /*value*/, bool /*isMacro*/) {}
    virtual void BeginParamEdit(ChangeSource /*source*/, ParamId /*id*/) {}
    virtual void EndParamEdit(ChangeSource /*source*/, ParamId /*id*/) {}

    // Preset manager services; a host without a preset manager keeps the defaults.
    virtual bool HasPresetManager() const { return false; }
    virtual bool IsPresetLoading() const { return false; }
    virtual MappingPresetIdentity GetCurrentPresetIdentity() const { return {}; }
    // The instrument of a part (0: the preset's own) in the edited preset; 0
    // for a part it does not have.
    virtual std::uint32_t GetPresetPartInstrument(std::uint32_t /*part*/) const { return 0; }
    // The preset manager makes the slot its edited part (which also writes the
    // manager's edited slot); false without a preset manager.
    virtual bool SetCurrentEditedSlot(std::int32_t /*slot*/) { return false; }
    // The edited preset of a slot (-1: the whole preset) is modified; singleId
    // names the sub-preset of a part made of several (-1 none).
    virtual void MarkPresetModified(std::int32_t /*slot*/, std::int32_t /*singleId*/ = -1) {}
    virtual void StoreEngineParamValue(ParamId /*id*/, float /*value*/) {}
    // The preset browser's hooks; with a preset manager but no browser they
    // raise "The preset Browser Controller hasn't been created yet".
    virtual void OnMappingPageSelected(std::uint32_t /*page*/) {}
    virtual void OnSlotShown(std::uint32_t /*slot*/) {}
    // True when the preset browser handled the hardware slot request.
    virtual bool SelectSlotFromHardware(std::uint32_t /*shownPage*/, std::uint32_t /*slot*/, std::string& /*outName*/)
    {
        return false;
    }
    virtual void DisplayTextOnController(const std::string& /*text*/) {}
    // An undoable change made of two operations; false when the undo system is
    // absent or busy (nothing is recorded then).
    virtual bool AddUndoChange(std::function<void()> /*undo*/, std::function<void()> /*redo*/,
                               const std::string& /*name*/)
    {
        return false;
    }
    // Whether the current controller configuration assigns a controller to the parameter.
    virtual bool HasControllerAssignment(ParamId /*id*/) const { return false; }
};

// A parameter selector view as the manager drives it.
class IMappingParamSelector
{
public:
    virtual ~IMappingParamSelector() = default;
    virtual std::string GetParamName() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void Repaint() {}
    // -1 for the selector of a whole macro.
    virtual std::int32_t GetMappingIndex() const { return -1; }
    virtual bool ShowsPrefix() const { return false; }
    virtual bool IsClickable() const { return false; }
    virtual bool IsParamDefined() const { return false; }
    virtual void SetParamDefined(bool /*defined*/) {}
    // "SetParamDefined", "SetAssociatedMacroDefined", "SetNbDiscretizationSteps",
    // "SetBipolar", "EnableClick".
    virtual void EmitSignal(const std::string& /*signal*/, int /*value*/) {}
};

// The macro panel as the manager drives it.
class IMacroContentPanel
{
public:
    virtual ~IMacroContentPanel() = default;
    virtual void OnSlotCleared(std::uint32_t /*slot*/) {}
    virtual void Refresh() {}
    virtual void UpdateMacroEnabling() {}
    virtual bool HasAddDestinationButton() const { return false; }
    virtual bool IsAddDestinationButtonOn() const { return false; }
    virtual void SetAddDestinationButton(bool /*on*/) {}
    virtual void RepaintAddDestinationButton() {}
    // The panel's signals, emitted for a selector that opens or leaves it.
    virtual void EmitOpenEditViewPanel(std::int32_t /*slot*/) {}
    virtual void EmitOpenMacroPanel() {}
    virtual void EmitCloseMacroPanel() {}
};
} // namespace Veloran::WrapperLib
