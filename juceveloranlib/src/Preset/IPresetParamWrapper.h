#pragma once

// The bridge between preset values and the instrument's parameters. The
// filter and the apply mode are given with every call that depends on them,
// never kept in the wrapper: a state gathered on the host's thread cannot
// pick up the filter of a preset load running on another thread.

#include "juceveloranlib/src/Preset/PresetData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;

// Descriptor flags the filters select on (values of the descriptor flag set).
inline constexpr std::uint32_t kPresetFilterSavedInState = 0x1;
inline constexpr std::uint32_t kPresetFilterSavedInPreset = 0x2;
inline constexpr std::uint32_t kPresetFilterMidiAssignable = 0x10000;

// Apply modes: 2 takes the full edit path; 1 and 4 store into the
// parameter object directly (the mode is the source of its apply step).
inline constexpr std::int32_t kApplyModeState = 1;
inline constexpr std::int32_t kApplyModeEdit = 2;
inline constexpr std::int32_t kApplyModeDirect = 4;

// What a gather, a listing or an apply selects and how values are applied.
struct PresetParamFilter
{
    // Flags a descriptor must all carry; 0 = no filtering.
    std::uint32_t mFlags = 0;
    std::int32_t mApplyMode = kApplyModeDirect;

    bool operator==(const PresetParamFilter&) const = default;

    static constexpr PresetParamFilter None() { return {0, kApplyModeDirect}; }
    static constexpr PresetParamFilter StateLoad() { return {kPresetFilterSavedInState, kApplyModeState}; }
    // What the component's state writer uses.
    static constexpr PresetParamFilter StateSave() { return {kPresetFilterSavedInState, kApplyModeDirect}; }
    static constexpr PresetParamFilter PresetLoad() { return {kPresetFilterSavedInPreset, kApplyModeDirect}; }
    static constexpr PresetParamFilter PresetSave() { return {kPresetFilterSavedInPreset, kApplyModeDirect}; }
    static constexpr PresetParamFilter PresetEdit() { return {kPresetFilterSavedInPreset, kApplyModeEdit}; }
    static constexpr PresetParamFilter MidiAssignable() { return {kPresetFilterMidiAssignable, kApplyModeEdit}; }
};

// Part tables: 1 = the alternate table, any other value the main table.
inline constexpr std::int32_t kMainTable = 0;
inline constexpr std::int32_t kAlternateTable = 1;

class IPresetParamWrapper
{
public:
    explicit IPresetParamWrapper(IPresetManager* manager) : mPresetManager(manager) {}
    virtual ~IPresetParamWrapper() = default;
    IPresetParamWrapper(const IPresetParamWrapper&) = delete;
    IPresetParamWrapper& operator=(const IPresetParamWrapper&) = delete;

    // Removes from the preset the values of the part's descriptors that lack
    // a flag of the filter; nothing with an empty filter.
    virtual void RemoveFilteredParams(PresetData& /*preset*/, std::uint32_t /*part*/, std::int32_t /*table*/,
                                      const PresetParamFilter& /*filter*/)
    {}
    virtual void UpgradeVersionedParam(PresetData& /*preset*/, std::uint32_t /*paramId*/, std::int32_t /*table*/) {}
    virtual bool RunPresetConverter(PresetData& /*preset*/, std::uint32_t /*part*/, std::int32_t /*table*/)
    {
        return false;
    }
    virtual void ApplyParamValue(const PresetData& preset, std::uint32_t paramId, std::int32_t table,
                                 std::int32_t applyMode) = 0;
    virtual void ReadParamValue(PresetData& preset, std::uint32_t paramId, std::int32_t table) = 0;
    virtual std::string GetParamDisplayName(std::uint32_t paramId) = 0;
    virtual std::string GetParamName(std::uint32_t paramId) = 0;
    virtual std::int32_t GetParamSingleId(std::uint32_t paramId) = 0;
    virtual void ListParamIds(std::vector<std::uint32_t>& ids, std::uint32_t part, std::int32_t table,
                              const PresetParamFilter& filter) = 0;
    // The load path: upgrades, converts and stamps a complete preset, then
    // applies the selected values. Always true.
    virtual bool ApplyPresetData(PresetData& preset, std::uint32_t part, std::int32_t table,
                                 const PresetParamFilter& filter);
    virtual std::string GetInstrumentVersion(std::int32_t instrumentIndex);

    // The current values over a copy of the manager's edited preset.
    PresetData GatherPresetData(std::uint32_t part, const PresetParamFilter& filter);
    PresetData ReadSingleValues(std::int32_t singleId, std::uint32_t part, const PresetParamFilter& filter);
    std::vector<std::uint32_t> ListSingleParamIds(std::int32_t singleId, std::uint32_t part,
                                                  const PresetParamFilter& filter);
    bool ApplyValues(const std::vector<std::uint32_t>& ids, PresetData& preset, std::uint32_t part, std::int32_t table,
                     std::int32_t applyMode);
    bool CopySingle(std::int32_t sourceSingleId, std::int32_t destinationSingleId, std::uint32_t part,
                    const PresetParamFilter& filter);
    // Every identity of the preset gets its instrument's version text.
    void StampVersions(PresetData& preset);

    IPresetManager* GetPresetManager() const { return mPresetManager; }

protected:
    IPresetManager* mPresetManager;
};

// The version text of this instrument's own presets.
inline constexpr const char* kOwnInstrumentVersion = "1.0.0.3538";
} // namespace Veloran::JuceVeloranLib
