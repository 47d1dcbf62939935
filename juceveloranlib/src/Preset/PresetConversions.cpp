// Single presets and the slots of multi-part presets of the preset-host product.

#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/InstrumentPartNames.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/Preset/PresetLogSupport.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace Veloran::JuceVeloranLib
{
using namespace PresetDetail;

namespace
{
constexpr const char* kHwMappedPrefix = "__HW_Mapped__";
constexpr std::uint32_t kSlot2MappingOffset = 20;
// Also the length of the child lists that ConvertPresetToOndineSlot creates.
constexpr unsigned kHighestSlot = 2;
constexpr int kMacroCount = 4;
constexpr int kMacroDestinationCount = 36;
constexpr int kMacroEnvelopePointCount = 32;
// How many numbered entries, 0 to 19, RemoveMacrosParameters clears in each mapping family.
constexpr int kMappingFamilySize = 20;

// A hardware mapping entry of slot 2 is numbered 20 above the same entry in
// a single preset. Entries of another length than 4 bytes are left alone.
void ShiftHardwareMapping(const std::string& bareName, std::string& value, bool up)
{
    // Expects the name without its slot prefix, since the test looks at the start of the name.
    if (!StartsWith(bareName, kHwMappedPrefix))
        return;
    // An entry that marks "no mapping" must keep exactly that value; shifted, it would look like a
    // real id.
    const std::optional<std::uint32_t> stored = ReadStoredId(value);
    if (!stored || *stored == kNoMapping)
        return;
    // Going into slot 2, a stored 5 becomes 25; coming out of it, 25 becomes 5 again.
    value = MakeStoredId(up ? *stored + kSlot2MappingOffset : *stored - kSlot2MappingOffset);
}

std::string Decimal(std::uint64_t value)
{
    return std::to_string(value);
}
} // namespace

// Turns a single preset into a preset-host preset with that single in the given slot. The old id
// becomes a child, its children become that child's group, and each value name gets the slot's
// prefix. Both refusals come before the first change, so the preset is untouched when this returns
// false.
bool PresetData::ConvertPresetToOndineSlot(unsigned slot, int mode)
{
    if (slot == 0)
    {
        VLOG(kPresetChannel, kLogInfo, "Cannot load a preset on slot 0 ", mId.ToDebugString());
        return false;
    }
    if (slot > kHighestSlot)
    {
        VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION("ConvertPresetToOndineSlot"),
             "Cannot convert on slot bigger than 2 (ondine slots nb)", mId.ToDebugString());
        return false;
    }

    // Copies are needed because mId is changed in place and mChildren is cleared below.
    const PresetDataId single = mId;
    const std::vector<PresetDataId> singleChildren = mChildren;
    mChildren.clear();
    mChildGroups.clear();
    // Both lists get one entry per slot, whichever slot is filled. Converting to slot 2 leaves a
    // default id and an empty group in slot 1.
    mChildren.resize(kHighestSlot);
    mChildGroups.resize(kHighestSlot);
    mChildren[slot - 1] = single;
    mChildGroups[slot - 1] = singleChildren;

    // The host id also names the instrument and variation of each part. Just the fields of the
    // filled slot are set; those of the other slot keep what the id held.
    if (slot == 1)
    {
        mId.mInstrumentPart1 = static_cast<std::uint32_t>(single.mInstrumentIndex);
        mId.mInstrumentPart1VariationIdx = single.mVariationIndex;
    }
    else
    {
        mId.mInstrumentPart2 = static_cast<std::uint32_t>(single.mInstrumentIndex);
        mId.mInstrumentPart2VariationIdx = single.mVariationIndex;
    }
    // Must come after the part fields and the copy have taken the single's index. Name, pack and
    // the other fields of the id stay as they were, so the host preset keeps the single's name.
    mId.mInstrumentIndex = PresetHostInstrumentIndex;
    mId.mMode = mode;

    // The converted preset carries the preset-host product's edition as its version.
    VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION("ConvertPresetToOndineSlot"),
         "VERSION_STRING not defined !");
    mId.mVersion = std::to_string(InstrumentsTable[PresetHostInstrumentIndex].version);

    const std::string prefix = SlotPrefix(slot);
    // The keys of a map cannot be changed in place, so the values are moved out and inserted again
    // under their new names.
    std::map<std::string, float> floats = std::move(mFloatValues);
    std::map<std::string, std::string> strings = std::move(mStringValues);
    mFloatValues.clear();
    mStringValues.clear();
    for (const auto& [name, value] : floats)
        mFloatValues.emplace(prefix + name, value);
    for (auto& [name, value] : strings)
    {
        // The shift is applied to the bare name, before the prefix is added, because
        // ShiftHardwareMapping recognizes entries by how the name begins.
        if (slot == 2)
            ShiftHardwareMapping(name, value, true);
        mStringValues.emplace(prefix + name, std::move(value));
    }
    return true;
}

// The reverse of ConvertPresetToOndineSlot: the child in the slot becomes the preset itself, and
// values that belong to no slot or to the other one are dropped. All the tests come first, so a
// refused call changes nothing.
bool PresetData::ConvertOndineSlotToPluginSingle(unsigned slot)
{
    if (slot == 0)
    {
        VLOG(kPresetChannel, kLogInfo, "Cannot convert slot 0 (Not supported) - ", mId.ToDebugString());
        return false;
    }
    if (!IsPresetHostIndex(mId.mInstrumentIndex))
    {
        VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION("ConvertOndineSlotToPluginSingle"),
             "Can convert ONLY ondine - ", mId.ToDebugString());
        return false;
    }
    // In mode 0 the host holds a single, which lies in slot 1, so no other slot can be taken out.
    if (mId.mMode == 0 && slot != 1)
    {
        VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION("ConvertOndineSlotToPluginSingle"),
             "Cannot convert slot ", slot, " as the current slot is a Single - ", mId.ToDebugString());
        return false;
    }
    // Ensures that the index slot - 1 below is within the children.
    if (mChildren.size() < slot)
    {
        VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION("ConvertOndineSlotToPluginSingle"),
             "Trying to extract slot ", slot, " to single when preset only has ", mChildren.size(), " children - ",
             mId.ToDebugString());
        return false;
    }

    // Copied out first, because the list that holds it is replaced below.
    PresetDataId single = mChildren[slot - 1];
    // A child group list may be shorter than the children: a missing group is an empty one.
    std::vector<PresetDataId> singleChildren;
    if (slot - 1 < mChildGroups.size())
        singleChildren = mChildGroups[slot - 1];
    mId = std::move(single);
    mChildren = std::move(singleChildren);
    // Keeps one group per child; a single without children ends up with no groups.
    mChildGroups.resize(mChildren.size());

    const std::string prefix = SlotPrefix(slot);
    std::map<std::string, float> floats = std::move(mFloatValues);
    std::map<std::string, std::string> strings = std::move(mStringValues);
    mFloatValues.clear();
    mStringValues.clear();
    // Only names that begin with the slot's prefix survive, with the prefix cut off.
    for (const auto& [name, value] : floats)
        if (StartsWith(name, prefix))
            mFloatValues.emplace(name.substr(prefix.size()), value);
    for (auto& [name, value] : strings)
    {
        if (!StartsWith(name, prefix))
            continue;
        std::string bare = name.substr(prefix.size());
        // The prefix is already removed here, as the shift needs the bare name. Slot 2 entries go
        // down by 20 and get back their numbers as a single.
        if (slot == 2)
            ShiftHardwareMapping(bare, value, false);
        mStringValues.emplace(std::move(bare), std::move(value));
    }
    return true;
}

// Empties a slot but keeps its place in the lists. Shortening them would move the child of slot 2
// to slot 1 while its values still carried the slot 2 prefix.
bool PresetData::RemoveSlot(unsigned slot)
{
    if (slot == 0)
    {
        VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION("RemoveSlot"),
             "This preset is a Single - cannot remove slot - ", mId.ToDebugString());
        return false;
    }
    if (!IsPresetHostIndex(mId.mInstrumentIndex))
    {
        VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION("RemoveSlot"), "Can remove slot ONLY on ondine - ",
             mId.ToDebugString());
        return false;
    }
    if (mChildren.size() < slot)
    {
        VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION("RemoveSlot"), "Trying to remove slot ", slot,
             " when preset only has ", mChildren.size(), " children - ", mId.ToDebugString());
        return false;
    }

    if (slot == 1)
    {
        // Part 0 with variation -1 is the state of a slot without an instrument.
        mId.mInstrumentPart1 = 0;
        mId.mInstrumentPart1VariationIdx = -1;
    }
    else if (slot == 2)
    {
        mId.mInstrumentPart2 = 0;
        mId.mInstrumentPart2VariationIdx = -1;
    }
    mChildren[slot - 1] = PresetDataId();
    // The group list may be shorter than the children, in which case there is no group to clear.
    if (slot - 1 < mChildGroups.size())
        mChildGroups[slot - 1].clear();

    const std::string prefix = SlotPrefix(slot);
    // Only values with this slot's prefix go; those of the other slot and those without a slot
    // prefix stay.
    std::erase_if(mFloatValues, [&](const auto& entry) { return StartsWith(entry.first, prefix); });
    std::erase_if(mStringValues, [&](const auto& entry) { return StartsWith(entry.first, prefix); });
    return true;
}

// Renames the values of one part so that they belong to another and drops everything else,
// including what the destination held before. The id and the children are not changed. All checks
// run before the maps are moved from, so a false result leaves the preset as it was.
bool PresetData::ConvertPresetChildXToChildY(int sourcePart, int destinationPart)
{
    if (sourcePart == destinationPart)
    {
        VLOG(kPresetChannel, kLogInfo, "Do not convert when src and dest are identical");
        return false;
    }
    const auto instrument = static_cast<std::uint32_t>(mId.mInstrumentIndex);
    // The products that name their parts in parameter names (patches, programs,
    // voices) are the ones whose parts can be moved; the preset-host product
    // names no part 0.
    if (GetPartNaming(0, instrument).first.empty())
    {
        VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION("ConvertPresetChildXToChildY"),
             "Cannot convert slot when no instrument specified - ", mId.ToDebugString());
        return false;
    }
    // Child x carries the names of part number x + 1, as the slots and voices
    // are numbered from 1 in parameter names ("_Slot1_", "Voice1_"). A product
    // that counts its parts numbers them from 0 to the count - 1 in its names:
    // its last child would name a part it does not have ("PROG2_" of a
    // two-program product).
    const std::uint32_t parts = GetNbParts(instrument);
    const auto isPart = [parts](int part) {
        // With two parts, child 0 passes because 0 + 1 < 2, and child 1 fails because 1 + 1 is not
        // below 2. A part count of 0 sets no upper limit, so the test against the largest int
        // keeps part + 1 from overflowing.
        return part >= 0 && part < std::numeric_limits<int>::max() &&
               (parts == 0 || static_cast<std::uint32_t>(part) + 1u < parts);
    };
    if (!isPart(sourcePart) || !isPart(destinationPart))
    {
        VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION("ConvertPresetChildXToChildY"), "Cannot convert part ",
             sourcePart, " to part ", destinationPart, ": the instrument has no such part - ", mId.ToDebugString());
        return false;
    }
    const std::string source = GetPartNaming(sourcePart + 1, instrument).first;
    const std::string destination = GetPartNaming(destinationPart + 1, instrument).first;
    // Nothing to move would empty the preset: the destination would take every
    // default while the caller heard of a move.
    const auto holdsSource = [&source](const auto& values) {
        return std::any_of(values.begin(), values.end(),
                           [&source](const auto& entry) { return StartsWith(entry.first, source); });
    };
    // One matching float or string value is enough to go ahead.
    if (!holdsSource(mFloatValues) && !holdsSource(mStringValues))
    {
        VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION("ConvertPresetChildXToChildY"), "Cannot convert part ",
             sourcePart, " to part ", destinationPart, ": no value is named ", source, "... - ", mId.ToDebugString());
        return false;
    }

    std::map<std::string, float> floats = std::move(mFloatValues);
    std::map<std::string, std::string> strings = std::move(mStringValues);
    mFloatValues.clear();
    mStringValues.clear();
    // With the source "Voice1_" and the destination "Voice2_", a value "Voice1_Level" is stored as
    // "Voice2_Level". Two names cannot collide, since only the shared beginning changes.
    for (const auto& [name, value] : floats)
        if (StartsWith(name, source))
            mFloatValues[destination + name.substr(source.size())] = value;
    for (auto& [name, value] : strings)
        if (StartsWith(name, source))
            mStringValues[destination + name.substr(source.size())] = std::move(value);
    return true;
}

// Picks the two effects from the instrument in the first slot. Returns false without a change when
// the preset has no children or is not of the preset host.
bool PresetData::SetOndineDefaultEffects()
{
    if (mChildren.empty() || mId.mInstrumentIndex != PresetHostInstrumentIndex)
        return false;
    const auto [fx1, fx2] = GetFxSelectorSteps(static_cast<std::uint32_t>(mChildren[0].mInstrumentIndex));
    // The selectors hold a fraction and not a step number: step 3 is stored as 0.25 and step 6 as
    // 0.5.
    constexpr float kStep = 1.0f / 12.0f;
    mFloatValues["FX1_SELECTOR"] = static_cast<float>(fx1) * kStep;
    mFloatValues["FX2_SELECTOR"] = static_cast<float>(fx2) * kStep;
    return true;
}

// Builds the full list of names that the chosen macros could have and hands it to
// RemoveParameters, which ignores those that are not there. A negative index means all macros, and
// slot 0 means names without a prefix.
bool PresetData::RemoveMacrosParameters(unsigned slot, int macroIndex)
{
    // Slot n is part number n, named as the part conversion names it.
    const auto part = static_cast<int>(std::min<unsigned>(slot, std::numeric_limits<int>::max()));
    const std::string prefix =
        slot == 0 ? std::string() : GetPartNaming(part, static_cast<std::uint32_t>(mId.mInstrumentIndex)).first;
    // Only the upper end is refused, as negative values have their own meaning.
    if (macroIndex >= kMacroCount)
    {
        VLOG(kPresetChannel, kLogError, VELORAN_PRESET_LOCATION("RemoveMacrosParameters"),
             "Cannot remove macro at index ", macroIndex);
        return false;
    }
    const bool allMacros = macroIndex < 0;
    // The index counts from 0 but the names count from 1: index 2 gives first = last = 3 and so
    // touches only "Macro3".
    const int first = allMacros ? 1 : macroIndex + 1;
    const int last = allMacros ? kMacroCount : macroIndex + 1;

    static const std::array<const char*, 5> kDestinationSettings = {"_Amount", "_MinValue", "_MaxValue", "_BaseValue",
                                                                    "_TotalValue"};
    std::vector<std::string> floatNames;
    std::vector<std::string> stringNames;
    // One macro yields 1 + 36 * (5 + 1 + 2 * 32) = 2521 float names and 1 + 36 = 37 string names.
    for (int n = first; n <= last; ++n)
    {
        const std::string macro = prefix + "Macro" + Decimal(static_cast<std::uint64_t>(n));
        // The value and the name of a macro are spelled with two leading underscores, unlike its
        // destinations and envelopes, so both spellings have to be listed.
        floatNames.push_back(prefix + "__Macro" + Decimal(static_cast<std::uint64_t>(n)));
        stringNames.push_back(prefix + "__Macro" + Decimal(static_cast<std::uint64_t>(n)) + "_Name");
        for (int i = 1; i <= kMacroDestinationCount; ++i)
        {
            const std::string destination = Decimal(static_cast<std::uint64_t>(i));
            stringNames.push_back(macro + "_Mapped" + destination);
            for (const char* setting : kDestinationSettings)
                floatNames.push_back(macro + setting + destination);
            const std::string envelope = macro + "_Env" + destination;
            floatNames.push_back(envelope + "_LastActivePointIndex");
            for (int j = 1; j <= kMacroEnvelopePointCount; ++j)
            {
                const std::string point = Decimal(static_cast<std::uint64_t>(j));
                floatNames.push_back(envelope + "_PointX" + point);
                floatNames.push_back(envelope + "_PointY" + point);
            }
        }
    }
    // The numbers in these entries are not macro numbers, so they cannot be assigned to a single
    // macro and go only when all macros do. Numbers 0 to 19 in two families add 40 names.
    if (allMacros)
    {
        for (int k = 0; k < kMappingFamilySize; ++k)
        {
            stringNames.push_back(prefix + "__HW_Mapped__" + Decimal(static_cast<std::uint64_t>(k)));
            stringNames.push_back(prefix + "__Mapped__" + Decimal(static_cast<std::uint64_t>(k)));
        }
    }
    // The result is false when none of the names was present, which a caller cannot tell apart
    // from a refused index.
    return RemoveParameters(floatNames, stringNames);
}

bool PresetData::RemoveParameters(const std::vector<std::string>& floatNames,
                                  const std::vector<std::string>& stringNames)
{
    bool removed = false;
    // The erase stands to the left of the ||. The other way round, the first hit would
    // short-circuit the rest and leave the remaining names in place.
    for (const std::string& name : floatNames)
        removed = mFloatValues.erase(name) > 0 || removed;
    for (const std::string& name : stringNames)
        removed = mStringValues.erase(name) > 0 || removed;
    return removed;
}

// Overwrites the names already stored. A negative index sets all four; an index above 3 matches
// none and still returns true.
bool PresetData::SetDefaultMacroNames(int macroIndex)
{
    static const std::array<const char*, kMacroCount> kNames = {"Brightness", "Timbre", "Time", "Movement"};
    for (int i = 0; i < kMacroCount; ++i)
    {
        // Index 1 stores "Timbre" under "__Macro2_Name". The key has no slot prefix, so it is the
        // entry that RemoveMacrosParameters removes for slot 0.
        if (macroIndex < 0 || macroIndex == i)
            mStringValues["__Macro" + Decimal(static_cast<std::uint64_t>(i) + 1) + "_Name"] =
                kNames[static_cast<std::size_t>(i)];
    }
    return true;
}
} // namespace Veloran::JuceVeloranLib
