/*
 * Moves values between a preset and the instrument's parameters, for a part or for one single.
 * Applying upgrades and converts the preset for the listed ids, stamps versions, then sets the
 * values id by id; gathering lists ids too and reads the current values back. Copying a single
 * chains both: read, rename through the preset conversions, apply. The virtual members do the
 * listing, reading and applying, while this code fixes their order. The short overloads load the
 * packed filter word and hand it to the full ones.
 */
#include "juceveloranlib/src/Preset/IPresetParamWrapper.h"

#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetLogSupport.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr std::uint64_t kFilterFlagsMask = 0xFFFFFFFFu;
}

void IPresetParamWrapper::SetFilter(const PresetParamFilter& filter)
{
    // One store publishes flags and mode together. Flags 2 with mode 2 become 0x200000002, which
    // GetFilter splits back into 2 and 2.
    mFilter.store((static_cast<std::uint64_t>(static_cast<std::uint32_t>(filter.mApplyMode)) << 32) | filter.mFlags);
}

void IPresetParamWrapper::ClearFilter()
{
    // Zeroes the flags and keeps the mode: 0x200000002 becomes 0x200000000. As one atomic step it
    // cannot put back an older mode over a filter another thread has just stored.
    mFilter.fetch_and(~kFilterFlagsMask);
}

PresetParamFilter IPresetParamWrapper::GetFilter() const
{
    const std::uint64_t packed = mFilter.load();
    return {static_cast<std::uint32_t>(packed & kFilterFlagsMask), static_cast<std::int32_t>(packed >> 32)};
}

bool IPresetParamWrapper::ApplyPresetData(PresetData& preset, std::uint32_t part, std::int32_t table,
                                          const PresetParamFilter& filter)
{
    // A preset-host preset in mode 0 is listed as part 0 whatever part was asked for. This affects
    // the listing alone: ApplyValues still gets the caller's part for its child check and the
    // converter.
    const std::uint32_t effective =
        PresetDetail::IsPresetHostIndex(preset.mId.mInstrumentIndex) && preset.mId.mMode == 0 ? 0 : part;
    std::vector<std::uint32_t> ids;
    ListParamIds(ids, effective, table, filter);
    return ApplyValues(ids, preset, part, table, filter.mApplyMode);
}

std::string IPresetParamWrapper::GetInstrumentVersion(std::int32_t instrumentIndex)
{
    if (instrumentIndex == OwnInstrumentIndex)
        return kOwnInstrumentVersion;
    if (instrumentIndex < 0 || static_cast<std::size_t>(instrumentIndex) >= kInstrumentCount)
        return "0";
    return std::to_string(InstrumentsTable[static_cast<std::size_t>(instrumentIndex)].version);
}

PresetData IPresetParamWrapper::GatherPresetData(std::uint32_t part, const PresetParamFilter& filter)
{
    // The copy first loses the values the filter rejects, then the current values are read over
    // the selected ones. Without a manager the result starts empty.
    PresetData preset = mPresetManager ? mPresetManager->GetEditedPreset() : PresetData();
    RemoveFilteredParams(preset, part, kMainTable, filter);
    std::vector<std::uint32_t> ids;
    ListParamIds(ids, part, kMainTable, filter);
    for (std::uint32_t id : ids)
        ReadParamValue(preset, id, kMainTable);
    return preset;
}

std::vector<std::uint32_t> IPresetParamWrapper::ListSingleParamIds(std::int32_t singleId, std::uint32_t part,
                                                                   const PresetParamFilter& filter)
{
    std::vector<std::uint32_t> ids;
    ListParamIds(ids, part, kMainTable, filter);
    std::erase_if(ids, [this, singleId](std::uint32_t id) { return GetParamSingleId(id) != singleId; });
    return ids;
}

PresetData IPresetParamWrapper::ReadSingleValues(std::int32_t singleId, std::uint32_t part,
                                                 const PresetParamFilter& filter)
{
    // Starts empty, not from the edited preset as GatherPresetData does, so RenameSingle gets just
    // this single's values to rename.
    PresetData preset;
    for (std::uint32_t id : ListSingleParamIds(singleId, part, filter))
        ReadParamValue(preset, id, kMainTable);
    return preset;
}

bool IPresetParamWrapper::ApplyValues(const std::vector<std::uint32_t>& ids, PresetData& preset, std::uint32_t part,
                                      std::int32_t table, std::int32_t applyMode)
{
    // Part n is mChildren[n - 1], and 0 means the preset itself. A child lacking its name or pack
    // name skips upgrade, conversion and stamping, yet the values are still applied below. A part
    // past the list, say 3 with two children, does not count as incomplete and takes the full
    // path.
    const bool incompleteChild =
        part > 0 && preset.mChildren.size() >= part &&
        (preset.mChildren[part - 1].mName.empty() || preset.mChildren[part - 1].mPackName.empty());
    if (!incompleteChild)
    {
        // Stamping comes last because it overwrites the version texts the preset arrived with;
        // after it, the upgrades and the converter could no longer see them.
        for (std::uint32_t id : ids)
            UpgradeVersionedParam(preset, id, table);
        RunPresetConverter(preset, part, table);
        StampVersions(preset);
    }
    for (std::uint32_t id : ids)
        ApplyParamValue(preset, id, table, applyMode);
    return true;
}

bool IPresetParamWrapper::RenameSingle(std::int32_t sourceSingleId, std::int32_t destinationSingleId,
                                       std::uint32_t part, PresetData& preset)
{
    if (part > 0)
    {
        // The values carry the part's prefix: they are taken out of a host
        // preset holding them in that part, so the child conversion below
        // sees the single form.
        preset.mId.mInstrumentIndex = PresetHostInstrumentIndex;
        preset.mId.mMode = 1;
        if (preset.mChildren.size() < part)
            preset.mChildren.resize(part);
        preset.ConvertOndineSlotToPluginSingle(part);
    }
    if (mPresetManager)
    {
        // The renaming below runs under the identity set here. Slots count from 1, so slot 2 takes
        // mChildren[1]; slot 0, or one past the children, falls back to the edited preset's own
        // identity.
        const PresetData edited = mPresetManager->GetEditedPreset();
        const std::int32_t current = mPresetManager->GetCurrentSlot();
        if (PresetDetail::IsPresetHostIndex(edited.mId.mInstrumentIndex) && current >= 1 &&
            static_cast<std::size_t>(current) <= edited.mChildren.size())
            preset.mId = edited.mChildren[static_cast<std::size_t>(current - 1)];
        else
            preset.mId = edited.mId;
    }
    // The result is held back because the values must return to the part's form even after a
    // refusal, as CopySingle applies them either way.
    const bool renamed = preset.ConvertPresetChildXToChildY(sourceSingleId, destinationSingleId);
    preset.ConvertPresetToOndineSlot(part, 2);
    return renamed;
}

void IPresetParamWrapper::RemoveFilteredParams(PresetData& preset, std::uint32_t part, std::int32_t table)
{
    RemoveFilteredParams(preset, part, table, GetFilter());
}

void IPresetParamWrapper::ApplyParamValue(const PresetData& preset, std::uint32_t paramId, std::int32_t table)
{
    ApplyParamValue(preset, paramId, table, GetFilter().mApplyMode);
}

void IPresetParamWrapper::ListParamIds(std::vector<std::uint32_t>& ids, std::uint32_t part, std::int32_t table)
{
    ListParamIds(ids, part, table, GetFilter());
}

bool IPresetParamWrapper::ApplyPresetData(PresetData& preset, std::uint32_t part, std::int32_t table)
{
    // One load of the filter serves both the listing and the applying, so a change in between
    // cannot mix two filters.
    return ApplyPresetData(preset, part, table, GetFilter());
}

PresetData IPresetParamWrapper::GatherPresetData(std::uint32_t part)
{
    return GatherPresetData(part, GetFilter());
}

PresetData IPresetParamWrapper::ReadSingleValues(std::int32_t singleId, std::uint32_t part)
{
    return ReadSingleValues(singleId, part, GetFilter());
}

std::vector<std::uint32_t> IPresetParamWrapper::ListSingleParamIds(std::int32_t singleId, std::uint32_t part)
{
    return ListSingleParamIds(singleId, part, GetFilter());
}

bool IPresetParamWrapper::ApplyValues(const std::vector<std::uint32_t>& ids, PresetData& preset, std::uint32_t part,
                                      std::int32_t table)
{
    return ApplyValues(ids, preset, part, table, GetFilter().mApplyMode);
}

bool IPresetParamWrapper::CopySingle(std::int32_t sourceSingleId, std::int32_t destinationSingleId, std::uint32_t part)
{
    PresetData preset;
    // A refused renaming still applies: the destination's values then come
    // from what the copy holds under their names.
    ReadSingleAs(sourceSingleId, destinationSingleId, part, preset);
    // The ids are the destination's, since a successful renaming leaves the values under its
    // names.
    return ApplyValues(ListSingleParamIds(destinationSingleId, part), preset, part, kMainTable);
}

bool IPresetParamWrapper::ReadSingleAs(std::int32_t sourceSingleId, std::int32_t destinationSingleId,
                                       std::uint32_t part, PresetData& preset)
{
    preset = ReadSingleValues(sourceSingleId, part);
    return RenameSingle(sourceSingleId, destinationSingleId, part, preset);
}

void IPresetParamWrapper::StampVersions(PresetData& preset)
{
    preset.mId.mVersion = GetInstrumentVersion(preset.mId.mInstrumentIndex);
    for (PresetDataId& child : preset.mChildren)
        child.mVersion = GetInstrumentVersion(child.mInstrumentIndex);
    for (std::vector<PresetDataId>& group : preset.mChildGroups)
        for (PresetDataId& identity : group)
            identity.mVersion = GetInstrumentVersion(identity.mInstrumentIndex);
}
} // namespace Veloran::JuceVeloranLib
