/*
 * Moves parameter values between stored preset data and the live parameters of a host, using each
 * instrument's descriptor tables to decide what to save, convert and apply. Saving goes one
 * parameter at a time through ReadParamValue, which drops entries that loading can rebuild from
 * defaults. Loading goes through ApplyPresetData: old values are upgraded by name or by range, the
 * host's converter runs, versions are stamped, and then the values selected by the filter are
 * pushed to the host. Both directions share the same part-specific keys from GetSlotParamName, so
 * saved and loaded entries match up. PresetConversionContext is the view of the preset that the
 * converter works on.
 */
#include "wrapperlib/src/PresetParamWrapper.h"

#include "basictools/CSingleton.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamHelpers.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Veloran::WrapperLib
{
using namespace JuceVeloranLib;

namespace
{
constexpr const char* kPresetChannel = "preset";

// True only when every requested bit is set, so a mask of 0 matches any descriptor. ListParamIds
// relies on that to list everything for an empty filter.
bool HasFlags(const ParameterDescriptor& descriptor, std::uint32_t flags)
{
    return (descriptor.mFlags & flags) == flags;
}

// True when at least one of the given bits is set; used below with single flags, unlike HasFlags,
// which tests a whole filter mask.
bool Has(const ParameterDescriptor& descriptor, std::uint32_t flag)
{
    return (descriptor.mFlags & flag) != 0;
}

const InstrumentParamDesc* FindDescriptions(std::uint32_t instrument)
{
    // Instrument 0 marks a part with nothing loaded, so it has no descriptors and callers must be
    // ready for null.
    if (instrument == 0)
        return nullptr;
    return CSingleton<InstrumentParamDescArray>::GetInstance()->Find(instrument);
}

// Resolves a bare parameter name, without part prefix, in two steps: name to id, then id to a
// position in either the internal or the VST list. The result points into the shared description
// tables and must not be kept beyond their lifetime.
const ParameterDescriptor* DescriptorByName(const InstrumentParamDesc* descriptions, const std::string& name)
{
    if (!descriptions)
        return nullptr;
    const std::optional<std::uint32_t> index = descriptions->GetParamIdFromName(name);
    if (!index)
        return nullptr;
    const ParameterDescriptorList& list =
        IsInternalParamId(*index) ? descriptions->mInternalParamDescriptors : descriptions->mVstParamDescriptors;
    const std::uint32_t position = GetParamIdIndex(*index);
    // The index is checked against the chosen list, so an id that does not fit it gives null
    // instead of reading past the end.
    return position < list.size() ? &list[position] : nullptr;
}

// Part 0 uses the preset's own version. Part n reads child n - 1, so part 2 looks at mChildren[1],
// and falls back to the preset's version only if that child does not exist. A child with an empty
// version yields "0.0.0", not the parent's version.
std::string SavedVersion(const PresetData& preset, std::uint32_t part)
{
    std::string version = preset.mId.mVersion;
    if (part > 0 && preset.mChildren.size() >= part)
        version = preset.mChildren[part - 1].mVersion;
    return version.empty() ? std::string("0.0.0") : version;
}
} // namespace

// ---------------------------------------------------------------- conversion context

std::pair<float*, const ParameterDescriptor*> PresetConversionContext::Find(const std::string& name) const
{
    // The first half of the pair points straight into the preset's map, so writing through it
    // changes the preset. It is null if there is no preset or no saved entry; the descriptor may
    // still be found in that case.
    float* value = nullptr;
    if (mPreset)
    {
        const auto found = mPreset->mFloatValues.find(mNamePrefix + name);
        if (found != mPreset->mFloatValues.end())
            value = &found->second;
    }
    return {value, DescriptorByName(mDescriptors, name)};
}

std::pair<float*, const ParameterDescriptor*> PresetConversionContext::FindOrInsert(const std::string& name) const
{
    auto found = Find(name);
    if (!found.first && mPreset)
    {
        // A new entry starts from the descriptor's float default, so a converter that reads before
        // writing sees what the parameter would have had. Unknown names and non-float parameters
        // start at 0.
        const float initial =
            found.second && found.second->mDefaultValue.IsFloat() ? found.second->mDefaultValue.GetFloat() : 0.0f;
        found.first = &mPreset->mFloatValues.emplace(mNamePrefix + name, initial).first->second;
    }
    return found;
}

// The source falls back to its default when the preset omits it, because saving leaves out
// optimized values that equal their default. Returns false, leaving the destination alone, only
// when there is neither a saved value nor a float default.
bool PresetConversionContext::CopyValue(const std::string& source, const std::string& destination) const
{
    const auto [stored, descriptor] = Find(source);
    float value = 0.0f;
    if (stored)
        value = *stored;
    else if (descriptor && descriptor->mDefaultValue.IsFloat())
        value = descriptor->mDefaultValue.GetFloat();
    else
        return false;
    *FindOrInsert(destination).first = value;
    return true;
}

bool PresetConversionContext::IsVersionBefore(std::int32_t major, std::int32_t minor, std::int32_t patch) const
{
    // A missing identity or an empty version counts as 0.0.0, so such presets are older than any
    // real release and get all version-guarded conversions.
    std::string text = mIdentity ? mIdentity->mVersion : std::string();
    if (text.empty())
        text = "0.0.0";
    return IsVersionLower(ParseVersionNumbers(text), VersionNumbers{major, minor, patch});
}

// ---------------------------------------------------------------- wrapper

PresetParamWrapper::PresetParamWrapper(IPresetParamHost* host, IPresetManager* manager)
    : IPresetParamWrapper(manager), mHost(host)
{}

// Part 0 means the whole preset: it expands to every slot that has an instrument, slot 0 included.
// A higher part yields just itself, without checking that it holds an instrument, which is why
// callers still test the descriptions for null.
std::vector<std::uint32_t> PresetParamWrapper::PartList(std::uint32_t part, std::int32_t table) const
{
    std::vector<std::uint32_t> parts;
    if (part > 0)
        parts.push_back(part);
    else if (mHost)
        for (std::uint32_t n = 0; n < kSlotCount; ++n)
            if (mHost->GetPartInstrument(n, table) != 0)
                parts.push_back(n);
    return parts;
}

// Never fails: without a host, with a slot out of range, an empty part or an unknown index, the
// caller gets a fallback descriptor. Its name and default are then used like any other, so callers
// that need to detect a bad id cannot do it from the result.
const ParameterDescriptor& PresetParamWrapper::DescriptorOf(ParamId id, std::int32_t table) const
{
    // Static because a reference to it is returned when there is no host to supply a default
    // descriptor.
    static const ParameterDescriptor kNone;
    const ParameterDescriptor& fallback = mHost ? mHost->GetDefaultDescriptor() : kNone;
    const std::uint32_t part = GetParamIdSlot(id);
    if (!mHost || part >= kSlotCount)
        return fallback;
    const InstrumentParamDesc* descriptions = FindDescriptions(mHost->GetPartInstrument(part, table));
    if (!descriptions)
        return fallback;
    const ParameterDescriptorList& list =
        IsInternalParamId(id) ? descriptions->mInternalParamDescriptors : descriptions->mVstParamDescriptors;
    const std::uint32_t position = GetParamIdIndex(id);
    return position < list.size() ? list[position] : fallback;
}

void PresetParamWrapper::ListParamIds(std::vector<std::uint32_t>& ids, std::uint32_t part, std::int32_t table,
                                      const PresetParamFilter& filter)
{
    if (!mHost)
        return;
    const std::vector<std::uint32_t> parts = PartList(part, table);
    // New ids are appended, so entries already in the vector are kept and counted here. The sum
    // ignores the filter and is an upper bound that avoids regrowth.
    std::size_t total = ids.size();
    for (std::uint32_t n : parts)
        if (const InstrumentParamDesc* descriptions = FindDescriptions(mHost->GetPartInstrument(n, table)))
            total += descriptions->mInternalParamDescriptors.size() + descriptions->mVstParamDescriptors.size();
    ids.reserve(total);
    for (std::uint32_t n : parts)
    {
        const InstrumentParamDesc* descriptions = FindDescriptions(mHost->GetPartInstrument(n, table));
        if (!descriptions)
            continue;
        // The list position k becomes the index part of the id, and DescriptorOf uses that index
        // to get back to the same descriptor. Reordering a descriptor list therefore changes the
        // ids.
        for (std::uint32_t k = 0; k < descriptions->mInternalParamDescriptors.size(); ++k)
            if (HasFlags(descriptions->mInternalParamDescriptors[k], filter.mFlags))
                ids.push_back(MakeParamId(n, k, true));
        for (std::uint32_t k = 0; k < descriptions->mVstParamDescriptors.size(); ++k)
            if (HasFlags(descriptions->mVstParamDescriptors[k], filter.mFlags))
                ids.push_back(MakeParamId(n, k, false));
    }
}

void PresetParamWrapper::RemoveFilteredParams(PresetData& preset, std::uint32_t part, std::int32_t table,
                                              const PresetParamFilter& filter)
{
    // An empty mask matches every descriptor, so there would be nothing to remove.
    if (filter.mFlags == 0 || !mHost)
        return;
    // Unlike ListParamIds, part 0 is not expanded here: only the given slot is cleaned. Preset
    // entries whose names are not in its descriptor lists also stay.
    const InstrumentParamDesc* descriptions = FindDescriptions(mHost->GetPartInstrument(part, table));
    if (!descriptions)
        return;
    const auto remove = [&](const ParameterDescriptorList& list) {
        for (const ParameterDescriptor& descriptor : list)
        {
            if (HasFlags(descriptor, filter.mFlags))
                continue;
            const std::string key = GetSlotParamName(part, descriptor.mName);
            // The type of the default tells which of the two maps holds the parameter.
            if (descriptor.mDefaultValue.IsFloat())
                preset.mFloatValues.erase(key);
            else
                preset.mStringValues.erase(key);
        }
    };
    remove(descriptions->mInternalParamDescriptors);
    remove(descriptions->mVstParamDescriptors);
}

bool PresetParamWrapper::GetParamData(ParamId id, std::string& out) const
{
    if (!mHost)
        return false;
    // On failure out keeps its previous content.
    std::optional<std::string> raw = mHost->GetParamRaw(id);
    if (!raw)
        return false;
    out = std::move(*raw);
    return true;
}

// Writes the live value into the preset, or erases the entry when it should not be saved. Erasing
// matters because the preset may still hold a value from an earlier read, and a missing entry is
// what makes ApplyDescriptorValue use the default.
void PresetParamWrapper::ReadParamValue(PresetData& preset, std::uint32_t paramId, std::int32_t table)
{
    if (!mHost)
        return;
    const std::uint32_t part = GetParamIdSlot(paramId);
    const ParameterDescriptor& descriptor = DescriptorOf(paramId, table);
    const std::string key = GetSlotParamName(part, descriptor.mName);
    const bool internal = IsInternalParamId(paramId);

    if (internal && !descriptor.mDefaultValue.IsFloat())
    {
        std::string bytes;
        if (!GetParamData(paramId, bytes))
            return;
        const ParamValue& initial = descriptor.mDefaultValue;
        // Equal means same size and same bytes. The empty test comes first so that memcmp is not
        // called for zero-length data, where the pointers may be null.
        const bool isDefault = bytes.size() == initial.GetSize() &&
                               (bytes.empty() || std::memcmp(bytes.data(), initial.GetData(), bytes.size()) == 0);
        // This entry is left out if it is optimizable and at its default, or if it is macro data
        // that the user has not changed.
        if ((Has(descriptor, kParamFlagOptimizeSave) && isDefault) ||
            (Has(descriptor, kParamFlagSavedInPresetIfUserChangeMacro) && !mHost->UserChangedMacro()))
        {
            preset.mStringValues.erase(key);
            return;
        }
        preset.mStringValues[key] = std::move(bytes);
        return;
    }

    float value = 0.0f;
    if (internal)
    {
        const std::optional<std::string> raw = mHost->GetParamRaw(paramId);
        // Raw bytes are taken as a float only if they are exactly that long; otherwise the value
        // stays 0. The copy avoids alignment and aliasing problems with the byte buffer.
        if (raw && raw->size() == sizeof(float))
            std::memcpy(&value, raw->data(), sizeof(float));
    }
    else
        value = mHost->GetParamValue(paramId);

    // The comparison is exact, so a value that differs from the default only by rounding is still
    // saved.
    const bool isDefault = descriptor.mDefaultValue.IsFloat() && value == descriptor.mDefaultValue.GetFloat();
    // The order of these tests decides: an optimizable default is dropped first, reset-on-load
    // parameters are not saved whatever their value, and only then does the macro condition count.
    if (Has(descriptor, kParamFlagOptimizeSave) && isDefault)
        preset.mFloatValues.erase(key);
    else if (Has(descriptor, kParamFlagResetOnLoad))
        preset.mFloatValues.erase(key);
    else if (Has(descriptor, kParamFlagSavedInPresetIfUserChangeMacro))
    {
        if (mHost->UserChangedMacro())
            preset.mFloatValues[key] = value;
        else
            preset.mFloatValues.erase(key);
    }
    else
        preset.mFloatValues[key] = value;
}

// Needs a host; the callers have already checked for one. Edit mode sends the value as a parameter
// edit and skips the type and size tests below, which guard only the direct store.
void PresetParamWrapper::ApplyValue(const ParameterDescriptor& descriptor, ParamId id, std::int32_t table,
                                    std::int32_t applyMode, const ParamValue& value)
{
    if (applyMode == kApplyModeEdit)
    {
        mHost->PerformEdit(2, id, value);
        return;
    }
    // Values that do not fit the parameter are dropped.
    if (value.IsFloat() != descriptor.mDefaultValue.IsFloat())
        return;
    // Only data larger than the default is refused, and only for fixed-size parameters. Shorter
    // data passes, so padding is the caller's task.
    if (!value.IsFloat() && value.GetSize() > descriptor.mDefaultValue.GetSize() &&
        !Has(descriptor, kParamFlagVariableSize))
        return;
    mHost->StoreParamValue(id, table, value, applyMode);
}

void PresetParamWrapper::ApplyDescriptorValue(const PresetData& preset, const ParameterDescriptor& descriptor,
                                              ParamId id, std::uint32_t part, std::int32_t table,
                                              std::int32_t applyMode)
{
    const std::string key = GetSlotParamName(part, descriptor.mName);
    const bool alternate = table == kAlternateTable;
    const bool optimizeLoad = !alternate && Has(descriptor, kParamFlagOptimizeLoad);
    // Tells whether the host already has this exact value, which lets a load skip needless writes.
    // It applies only to parameters flagged for it and not to the alternate table, where values
    // are written every time.
    const auto holds = [&](float x) {
        if (!optimizeLoad)
            return false;
        const std::optional<ParamValue> current = mHost->GetParamObjectValue(id, table);
        return current && current->IsFloat() && current->GetFloat() == x;
    };

    if (descriptor.mDefaultValue.IsFloat())
    {
        const auto found = preset.mFloatValues.find(key);
        if (found != preset.mFloatValues.end())
        {
            // For a reset-on-load parameter a saved entry only triggers the reset: its number is
            // ignored and the reset value is used. With no entry at all, the branch below applies
            // the ordinary default instead.
            const float x = Has(descriptor, kParamFlagResetOnLoad) ? descriptor.mResetValueNorm : found->second;
            if (holds(x))
                return;
            ApplyValue(descriptor, id, table, applyMode, ParamValue(x));
        }
        else
        {
            if (holds(descriptor.mDefaultValue.GetFloat()))
                return;
            ApplyValue(descriptor, id, table, applyMode, descriptor.mDefaultValue);
        }
        return;
    }

    const auto found = preset.mStringValues.find(key);
    if (found == preset.mStringValues.end())
    {
        ApplyValue(descriptor, id, table, applyMode, descriptor.mDefaultValue);
        return;
    }
    const std::string& stored = found->second;
    const std::uint64_t size = descriptor.mDefaultValue.GetSize();
    ParamValue value;
    // An entry that exists but is empty is passed as null data with the default's size, unlike a
    // missing entry, which applies the default's content.
    if (stored.empty())
        value.SetData(nullptr, size);
    else if (stored.size() == size || Has(descriptor, kParamFlagVariableSize))
        value.SetData(stored.data(), stored.size());
    else
    {
        VLOG(kPresetChannel, kLogError,
             stored.size() > size ? "Data size too big for parameter " : "Unexpected data size for parameter ", key,
             " in preset: ", preset.mId.mName, ", in bank: ", preset.mId.mPackName, ", expected:", size,
             ", received: ", stored.size());
        // A fixed-size parameter gets exactly the expected number of bytes. With an expected size
        // of 8, 12 stored bytes are cut to the first 8, and 5 stored bytes are followed by 3 zero
        // bytes. The load goes on after logging.
        std::string fitted = stored;
        fitted.resize(static_cast<std::size_t>(size), '\0');
        value.SetData(fitted.data(), fitted.size());
    }
    ApplyValue(descriptor, id, table, applyMode, value);
}

void PresetParamWrapper::ApplyParamValue(const PresetData& preset, std::uint32_t paramId, std::int32_t table,
                                         std::int32_t applyMode)
{
    if (!mHost)
        return;
    ApplyDescriptorValue(preset, DescriptorOf(paramId, table), paramId, GetParamIdSlot(paramId), table, applyMode);
}

// Upgrades a single entry in the preset without touching the host's value; to take effect it must
// run before ApplyParamValue. It does not stamp a new version.
void PresetParamWrapper::UpgradeVersionedParam(PresetData& preset, std::uint32_t paramId, std::int32_t table)
{
    const ParameterDescriptor& descriptor = DescriptorOf(paramId, table);
    if (descriptor.mVersionedMappings.empty())
        return;
    const std::uint32_t part = GetParamIdSlot(paramId);
    UpgradeSavedValue(preset, descriptor, GetSlotParamName(part, descriptor.mName), part);
}

// Rewrites a normalized value saved under an older item list or range so that it means the same
// under the newest one. Parameters missing from the preset are left missing and get their current
// default when applied.
void PresetParamWrapper::UpgradeSavedValue(PresetData& preset, const ParameterDescriptor& descriptor,
                                           const std::string& key, std::uint32_t part)
{
    const auto found = preset.mFloatValues.find(key);
    if (found == preset.mFloatValues.end() || descriptor.mVersionedMappings.empty())
        return;
    float& stored = found->second;
    if (Has(descriptor, kParamFlagResetOnLoad))
        stored = descriptor.mResetValueNorm;

    const std::string savedText = SavedVersion(preset, part);
    const VersionNumbers saved = ParseVersionNumbers(savedText);
    const VersionedMapping& last = descriptor.mVersionedMappings.back();
    // An entry applies when its version is not newer than the saved one, and the loops below keep
    // the last that does. The mappings must therefore be sorted from oldest to newest: with 1.0.0,
    // 1.2.0 and 2.0.0, a preset saved by 1.5.0 is read with 1.2.0.
    const auto applies = [&saved](const VersionedMapping& entry) { return !IsVersionLower(saved, entry.mVersion); };

    // List parameters are carried over by item name, because inserting or moving items changes
    // what a normalized position stands for.
    if (descriptor.GetNbItems() > 0)
    {
        std::string oldName;
        for (const VersionedMapping& entry : descriptor.mVersionedMappings)
        {
            if (!applies(entry) || !entry.mItemList || entry.mItemList->GetNbItems() == 0)
                continue;
            const std::size_t count = entry.mItemList->GetNbItems();
            const double scaled = std::trunc(static_cast<double>(count) * static_cast<double>(stored));
            // Turns the value into an index and keeps it in range. With 4 items, 0.5 gives index
            // 2, and 1.0 gives 4, which is limited to 3. The negated test also sends NaN to 0,
            // before the cast to an unsigned type.
            const std::size_t index = !(scaled > 0.0)                            ? 0
                                      : scaled >= static_cast<double>(count - 1) ? count - 1
                                                                                 : static_cast<std::size_t>(scaled);
            oldName = entry.mItemList->mItems[index];
        }
        bool foundName = false;
        if (last.mItemList)
        {
            const std::size_t current = descriptor.GetNbItems();
            for (std::size_t p = 0; p < last.mItemList->mItems.size(); ++p)
            {
                if (last.mItemList->mItems[p] != oldName)
                    continue;
                // Positions are spread evenly from 0 to 1: index 2 of 5 items becomes 2 / 4 = 0.5,
                // which the index formula above turns back into 2. A single item is handled apart
                // to avoid dividing by zero. If a name occurs twice, the later position wins.
                stored = current == 1 ? 0.0f : static_cast<float>(p) / static_cast<float>(current - 1);
                foundName = true;
            }
        }
        // Reached when the old item was removed or renamed; the parameter then falls back to its
        // default.
        if (!foundName)
        {
            VLOG(kPresetChannel, kLogError, "This preset [", preset.mId.mName, "] Had value [", oldName,
                 "] for parameter [", descriptor.mName, "] which does not exist anymore.");
            stored = descriptor.mDefaultValue.IsFloat() ? descriptor.mDefaultValue.GetFloat() : 0.0f;
        }
        return;
    }

    // Numeric parameters go through the plain value: decode with the old mapping, encode with the
    // newest. If both are linear and the range grew from 0..10 to 0..20, a stored 0.5 means 5 and
    // becomes 0.25.
    std::optional<float> plain;
    for (const VersionedMapping& entry : descriptor.mVersionedMappings)
        if (applies(entry))
            plain = entry.mMapping.NormalizedToMapped(stored);
    // No mapping is old enough for the saved version, so the value is not converted.
    if (!plain)
    {
        VLOG(kPresetChannel, kLogError, "Preset [", preset.mId.mName, "] was saved with version '", savedText,
             "', which is not found in versionned descriptor for param ", descriptor.mName);
        return;
    }
    // A mapping may run downwards, with its minimum above its maximum, while std::clamp requires
    // ordered bounds. Plain values outside the newest range end up at its nearest limit.
    const float low = std::min(last.mMapping.GetMin(), last.mMapping.GetMax());
    const float high = std::max(last.mMapping.GetMin(), last.mMapping.GetMax());
    stored = last.mMapping.MappedToNormalized(std::clamp(*plain, low, high));
}

bool PresetParamWrapper::RunPresetConverter(PresetData& preset, std::uint32_t part, std::int32_t table)
{
    if (!mHost)
        return false;
    PresetConversionContext context;
    context.mDescriptors = FindDescriptions(mHost->GetPartInstrument(part, table));
    // With this prefix the converter can use bare parameter names and still reach the entries of
    // its own part.
    context.mNamePrefix = GetSlotParamName(part, "");
    context.mPart = part;
    context.mPreset = &preset;
    // Version tests in the converter use the part's child identity where there is one, otherwise
    // the preset's. The context holds raw pointers into the preset, so it is valid only while the
    // preset lives and its children are not reallocated.
    context.mIdentity = part > 0 && preset.mChildren.size() >= part ? &preset.mChildren[part - 1] : &preset.mId;
    return mHost->RunPresetConverter(context, part, table);
}

// Upgrades the preset in place, then sends the selected values to the host. The caller's preset is
// therefore changed even if nothing is applied.
bool PresetParamWrapper::ApplyPresetData(PresetData& preset, std::uint32_t part, std::int32_t table,
                                         const PresetParamFilter& filter)
{
    if (!mHost)
        return true;
    const std::int32_t index = preset.mId.mInstrumentIndex;
    // These instruments in mode 0 are treated as a whole preset: the requested part is replaced by
    // 0, which covers all occupied slots.
    const bool hostSingle = (index == 1 || index == 50 || index == 60) && preset.mId.mMode == 0;
    const std::uint32_t effective = hostSingle ? 0 : part;
    const std::vector<std::uint32_t> parts = PartList(effective, table);

    // A part whose child entry exists but lacks a name or a pack name is not converted or stamped;
    // its values are applied as they are. With part 2, an empty pack name in mChildren[1] is
    // enough. Whole presets and parts without a child entry count as complete.
    const bool complete =
        effective == 0 || preset.mChildren.size() < effective ||
        (!preset.mChildren[effective - 1].mName.empty() && !preset.mChildren[effective - 1].mPackName.empty());
    if (complete)
    {
        // Saved values are upgraded before the converter runs, so it sees them in the newest
        // ranges. Both steps depend on the saved version strings, so the stamping has to come
        // last.
        for (std::uint32_t n : parts)
            if (const InstrumentParamDesc* descriptions = FindDescriptions(mHost->GetPartInstrument(n, table)))
                for (const ParameterDescriptor* descriptor : descriptions->mVersionedMappingParams)
                    if (descriptor)
                        UpgradeSavedValue(preset, *descriptor, GetSlotParamName(n, descriptor->mName), n);
        RunPresetConverter(preset, effective, table);
        StampVersions(preset);
    }
    // An empty mask here means convert only, whereas in ListParamIds it selects every parameter.
    if (filter.mFlags == 0)
        return true;

    // Each part gets its internal parameters before its VST ones. Selected parameters that the
    // preset lacks are set to their defaults, so values from the previous preset do not linger.
    for (std::uint32_t n : parts)
    {
        const InstrumentParamDesc* descriptions = FindDescriptions(mHost->GetPartInstrument(n, table));
        if (!descriptions)
            continue;
        for (std::uint32_t k = 0; k < descriptions->mInternalParamDescriptors.size(); ++k)
        {
            const ParameterDescriptor& descriptor = descriptions->mInternalParamDescriptors[k];
            if (HasFlags(descriptor, filter.mFlags))
                ApplyDescriptorValue(preset, descriptor, MakeParamId(n, k, true), n, table, filter.mApplyMode);
        }
        for (std::uint32_t k = 0; k < descriptions->mVstParamDescriptors.size(); ++k)
        {
            const ParameterDescriptor& descriptor = descriptions->mVstParamDescriptors[k];
            if (HasFlags(descriptor, filter.mFlags))
                ApplyDescriptorValue(preset, descriptor, MakeParamId(n, k, false), n, table, filter.mApplyMode);
        }
    }
    return true;
}

// The own index has a fixed version and is tested first. Other indices below 1 give an empty
// string before the cast to unsigned could turn a negative one into a large id; so does an
// instrument without descriptions.
std::string PresetParamWrapper::GetInstrumentVersion(std::int32_t instrumentIndex)
{
    if (instrumentIndex == OwnInstrumentIndex)
        return kOwnInstrumentVersion;
    if (instrumentIndex <= 0)
        return {};
    const InstrumentParamDesc* descriptions = FindDescriptions(static_cast<std::uint32_t>(instrumentIndex));
    return descriptions ? descriptions->mInstrumentVersionGenerated : std::string();
}

std::string PresetParamWrapper::GetParamDisplayName(std::uint32_t paramId)
{
    // Looks only at the main table, as do the two getters below. An unknown id returns the
    // fallback descriptor's field rather than an error.
    return DescriptorOf(paramId, kMainTable).mDisplayName;
}

std::string PresetParamWrapper::GetParamName(std::uint32_t paramId)
{
    return DescriptorOf(paramId, kMainTable).mName;
}

std::int32_t PresetParamWrapper::GetParamSingleId(std::uint32_t paramId)
{
    return DescriptorOf(paramId, kMainTable).mSingleId;
}
} // namespace Veloran::WrapperLib
