#pragma once

// What the instrument's preset manager and its asynchronous loader ask of the
// plug-in component: the engine parts, their parameter tables, the reserved
// parameters, the undo history, the host and the hardware display. The
// component implements it; tests give a recording fake.

#include "juceveloranlib/src/Preset/PresetData.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IUndoSystem;
class IUndoSystemGetter;
struct FileToExport;
struct FileToImport;
} // namespace Veloran::JuceVeloranLib

namespace Veloran::WrapperLib
{
class ParameterDescriptor;

class IPresetManagerHost
{
public:
    virtual ~IPresetManagerHost() = default;

    // ---- engine parts (the audio thread is reached through atomics only)

    // Engine host present, its switching flag set and processing active.
    virtual bool CanSwitchPartEngines() const = 0;
    // Whether an engine host exists with its switching flag set (processing
    // may be inactive).
    virtual bool HasSwitchingEngineHost() const = 0;
    virtual bool IsProcessingActive() const = 0;
    // Prepares the part for an instrument; the table follows the loader's
    // pending request.
    virtual void SetPartInstrument(std::int32_t part, std::int32_t instrument) = 0;
    // Raises the part's pause request and waits (at most 0.1 s) for the audio
    // thread to take it.
    virtual void PauseSlotProcessing(std::int32_t part) = 0;
    virtual void ClearPauseRequest(std::int32_t part) = 0;
    // Completes the instrument switches the audio thread has finished.
    virtual void CompleteSlotSwitches() = 0;
    // Switches parts 0, 1 and 2 to the instruments of the list.
    virtual void SwitchSlotInstruments(const std::array<std::int32_t, 3>& instruments, std::int32_t table) = 0;
    // Whether the part exists in the table.
    virtual bool IsPartPresent(std::int32_t part, std::int32_t table) const = 0;
    // Part n > 0 while processing runs: next instrument set, switch request
    // raised; the audio thread answers. False when processing had stopped.
    virtual bool RequestPartSwitch(std::int32_t part, std::int32_t instrument) = 0;
    // Whether the part's switch request is still raised (not yet done).
    virtual bool IsPartSwitchPending(std::int32_t part) const = 0;
    // Processing stopped: the engine host switches the part at once.
    virtual void SwitchSlotEngineNow(std::int32_t part) = 0;
    // Clears the part's switch request unless the audio thread marked it done.
    virtual void ClearSwitchRequest(std::int32_t part) = 0;
    virtual void SyncAlternateParameters(std::int32_t part) = 0;
    virtual void ClearMacroBaseValues() = 0;
    virtual bool HasEngineSlots() const = 0;
    virtual std::int32_t GetEngineSlotCount() const = 0;
    virtual void LockSlotProcessing(bool lock, std::int32_t slot) = 0;
    virtual void ReleaseSlotProcessing(bool flag, std::int32_t part) = 0;
    virtual void FinishSlotLoad(std::int32_t part, std::int32_t table) = 0;
    // Sets the locked parameters of the part back; true when one changed.
    virtual bool ReapplyLockedValues(std::int32_t part) = 0;
    virtual bool BindSlotParameters(std::int32_t part) = 0;
    // Tells the part's parameter listeners, runs the end of the load and
    // last calls the manager's SetPresetLoading(false, part).
    virtual void PostParameterRefresh(std::int32_t kind, std::int32_t part) = 0;
    // Instrument index of the part in the table.
    virtual std::int32_t GetPartInstrument(std::int32_t part, std::int32_t table) const = 0;

    // ---- host and state

    virtual bool IsRestoringState() const = 0;
    virtual bool IsPresetLoadingFlag() const = 0;
    virtual void SetPresetLoadingFlag(bool loading) = 0;
    // Asks the host to re-read values (restart flags); false without a
    // component handler.
    virtual bool RestartHost(std::int32_t flags) = 0;
    virtual bool SetStateFromPresetData(const JuceVeloranLib::PresetData& preset, bool flag) = 0;
    virtual JuceVeloranLib::PresetData GetCurrentPresetData() = 0;

    // ---- parameters

    // Identifier of a reserved parameter of the part; -1 when absent.
    virtual std::int64_t GetReservedParamId(const std::string& name, std::int32_t part) const = 0;
    virtual void PerformEdit(std::int32_t source, std::uint32_t id, float value) = 0;
    // The float the parameter object holds; none when it holds data; the
    // outer none when there is no object.
    virtual std::optional<std::optional<float>> GetParamObjectFloat(std::uint32_t id) const = 0;
    virtual std::int32_t GetParamItemCount(std::uint32_t id) const = 0;
    // Descriptor used for an instrument without loaded descriptions.
    virtual const ParameterDescriptor& GetDefaultDescriptor() const = 0;
    virtual void SetEngineParamValue(std::uint32_t /*id*/, float /*value*/) {}

    // ---- undo

    virtual JuceVeloranLib::IUndoSystem* GetUndoSystem() = 0;
    virtual JuceVeloranLib::IUndoSystemGetter* GetUndoSystemGetter() = 0;
    virtual void BeginPresetChange(std::int32_t part) = 0;
    virtual void EndPresetChange() = 0;
    virtual void CancelPresetChange() = 0;

    // ---- services

    virtual void SendTextToHardwareDisplay(const std::string& text) = 0;
    // Spoken only while the plug-in's announcements are on.
    virtual void AnnounceForAccessibility(const std::string& /*text*/) {}
    virtual bool RequestPackDownload(std::int32_t pack, const std::wstring& first, const std::wstring& second) = 0;
    virtual void RefreshStoreContent(bool first, bool second) = 0;
    virtual void CollectPresetSamples(JuceVeloranLib::PresetData& preset,
                                      std::vector<JuceVeloranLib::FileToExport>& out, bool flag) = 0;
    virtual void ImportPresetSamples(JuceVeloranLib::PresetData& preset,
                                     std::vector<JuceVeloranLib::FileToImport>& files, bool flag) = 0;
    // Hands the statistics record to the software-center link.
    virtual void SendStats(const nlohmann::json& record) = 0;
    // Resources of a software-center product; false without the link.
    virtual bool GetResources(nlohmann::json& out, std::int32_t productId) = 0;
    virtual void WaitForPresetDatabaseTask() {}
    virtual void ShowSlotEditor(std::int32_t /*part*/) {}
    // The macro manager's current part; at part 0 it also leaves its
    // assignment mode when it assigns for another part.
    virtual void SetMacroCurrentPart(std::int32_t /*part*/) {}
    // The macro manager's default macros, and its slot load (mode, number).
    virtual bool GenerateDefaultMacros(std::int32_t /*number*/, std::optional<std::size_t> /*macro*/) { return true; }
    virtual bool LoadMacroSlot(std::int32_t /*mode*/, std::int32_t /*number*/, std::optional<std::size_t> /*macro*/)
    {
        return true;
    }
    virtual bool IsMidiAssignModeOn() { return false; }
    virtual std::string GetControllerName() const { return {}; }
    // The component's answers to the manager's instrument hooks, and whether
    // the preset info view leaves out the style and genre sets.
    virtual bool InstrumentHookA() = 0;
    virtual bool InstrumentHookB() = 0;
    virtual bool InstrumentHookC() = 0;
    virtual bool SkipsStyleAndGenreSets() = 0;

    // ---- named part values

    virtual std::map<std::string, std::string>* GetPartStringValues(std::int32_t part) = 0;
    virtual std::map<std::string, float>* GetPartFloatValues(std::int32_t part) = 0;
    // Refreshes the part's value record from its current parameters.
    virtual void RefreshPartValues(std::int32_t part) = 0;
};
} // namespace Veloran::WrapperLib
