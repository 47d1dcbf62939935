#pragma once

// The bridge between preset values and the instrument's parameters. Every
// call that depends on a filter and an apply mode has two forms: one that
// takes them as an argument and one that uses the filter last set on the
// wrapper by a filter preset (`SetPresetSaveFilter` ...). Calls that run off
// the message thread (the state writer, the loader's worker) use the first
// form, so a state gathered on the host's thread cannot pick up the filter of
// an edit or a load running on another thread.

#include "juceveloranlib/src/Preset/PresetData.h"

#include <atomic>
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

    // Filter presets: the filter and apply mode that the calls without a
    // filter argument use, until the next preset. `ClearFilter` keeps the
    // apply mode.
    virtual void ClearFilter();
    virtual void SetStateLoadFilter() { SetFilter(PresetParamFilter::StateLoad()); }
    virtual void SetPresetLoadFilter() { SetFilter(PresetParamFilter::PresetLoad()); }
    virtual void SetPresetSaveFilter() { SetFilter(PresetParamFilter::PresetSave()); }
    virtual void SetPresetEditFilter() { SetFilter(PresetParamFilter::PresetEdit()); }
    virtual void SetMidiAssignableFilter() { SetFilter(PresetParamFilter::MidiAssignable()); }
    PresetParamFilter GetFilter() const;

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

    // The same operations with the filter set on the wrapper.
    void RemoveFilteredParams(PresetData& preset, std::uint32_t part, std::int32_t table);
    void ApplyParamValue(const PresetData& preset, std::uint32_t paramId, std::int32_t table);
    void ListParamIds(std::vector<std::uint32_t>& ids, std::uint32_t part, std::int32_t table);
    bool ApplyPresetData(PresetData& preset, std::uint32_t part, std::int32_t table);
    PresetData GatherPresetData(std::uint32_t part);
    PresetData ReadSingleValues(std::int32_t singleId, std::uint32_t part);
    std::vector<std::uint32_t> ListSingleParamIds(std::int32_t singleId, std::uint32_t part);
    bool ApplyValues(const std::vector<std::uint32_t>& ids, PresetData& preset, std::uint32_t part, std::int32_t table);
    bool CopySingle(std::int32_t sourceSingleId, std::int32_t destinationSingleId, std::uint32_t part);
    // The values of one single of the part under the names of another, in
    // the part's form, ready to be applied to the other. False when the
    // renaming was refused: the values then keep their own names.
    bool ReadSingleAs(std::int32_t sourceSingleId, std::int32_t destinationSingleId, std::uint32_t part,
                      PresetData& preset);

    // The current values over a copy of the manager's edited preset.
    PresetData GatherPresetData(std::uint32_t part, const PresetParamFilter& filter);
    PresetData ReadSingleValues(std::int32_t singleId, std::uint32_t part, const PresetParamFilter& filter);
    std::vector<std::uint32_t> ListSingleParamIds(std::int32_t singleId, std::uint32_t part,
                                                  const PresetParamFilter& filter);
    bool ApplyValues(const std::vector<std::uint32_t>& ids, PresetData& preset, std::uint32_t part, std::int32_t table,
                     std::int32_t applyMode);
    // Every identity of the preset gets its instrument's version text.
    void StampVersions(PresetData& preset);

protected:
    void SetFilter(const PresetParamFilter& filter);
    // The values read from the source single, brought to the destination's
    // names in the part's form; false when the renaming was refused.
    bool RenameSingle(std::int32_t sourceSingleId, std::int32_t destinationSingleId, std::uint32_t part,
                      PresetData& preset);

    IPresetManager* mPresetManager;

private:
    // Flags in the low half, apply mode in the high half, so a call reads
    // both of the same preset; empty with the direct mode at first.
    std::atomic<std::uint64_t> mFilter{static_cast<std::uint64_t>(kApplyModeDirect) << 32};
};

// The version text of this instrument's own presets.
inline constexpr const char* kOwnInstrumentVersion = "1.0.0.3538";
} // namespace Veloran::JuceVeloranLib
