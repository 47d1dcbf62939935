// Bringing presets of older versions to the current classification and values.

#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/Preset/PresetLogSupport.h"
#include "juceveloranlib/src/Preset/PresetPartCatalogues.h"
#include "juceveloranlib/src/Preset/PresetTaxonomy.h"
#include "juceveloranlib/src/Preset/PresetTypeTaxonomy.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

namespace Veloran::JuceVeloranLib
{
using namespace PresetDetail;

namespace
{
using Catalogue = std::map<std::string, std::vector<std::string>>;

// Instruments whose own dorer and winds subtypes survive the subtype renames.
constexpr std::array<std::int32_t, 10> kKeepsDorerSubtypes = {22, 26, 35, 53, 71, 77, 78, 82, 84, 86};

bool IsEffect(std::int32_t instrumentIndex)
{
    // The sign is tested before the cast, since -1 would otherwise turn into a huge row number.
    // Negative indexes count as instruments.
    return instrumentIndex >= 0 && IsEffectInstrument(static_cast<std::uint32_t>(instrumentIndex));
}

const Catalogue& TypeCatalogue(bool effect)
{
    return effect ? kEffectTypesSubtypes : kInstrumentTypesSubtypes;
}
const Catalogue& CharacteristicsFor(bool effect)
{
    return effect ? EffectCharacteristics : InstrumentCharacteristics;
}

bool Contains(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The value of the first legacy characteristic, in list order, that the table knows.
template <class Table>
bool SubtypeFromCharacteristics(const Table& table, const std::vector<std::string>& characteristics,
                                std::string& subtype)
{
    // The preset's own order decides between several known characteristics, not the table's.
    // Without a match `subtype` stays as it was, which is why the callers can ignore the result.
    for (const std::string& characteristic : characteristics)
    {
        const auto found = table.find(characteristic);
        if (found != table.end())
        {
            subtype = found->second;
            return true;
        }
    }
    return false;
}

std::string LowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Fills type and subtype from the older single type and its characteristics. It reads the legacy
// fields and writes the current ones, so the two references stay valid throughout. A legacy type
// without a branch changes nothing.
void DeriveFromLegacyType(PresetDataId& id)
{
    const std::vector<std::string>& legacy = id.mLegacyCharacteristics;
    const std::string& type = id.mLegacyType;
    if (type == "Bass")
        SubtypeFromCharacteristics(BassSubtypeByCharacteristic, legacy, id.mSubtype);
    else if (type == "Dorer")
    {
        id.mType = "Dorer & Winds";
        // This name is not in the current vocabulary. The subtype rename step, which
        // UpgradeTaxonomy runs afterwards, looks it up under the new type.
        id.mSubtype = "Synth Dorer";
    }
    else if (type == "Keys")
        id.mSubtype = Contains(legacy, "Funky") ? "Plucked Keys" : "Classic Synth Keys";
    else if (type == "Lead")
        SubtypeFromCharacteristics(LeadSubtypeByCharacteristic, legacy, id.mSubtype);
    else if (type == "Pad")
        SubtypeFromCharacteristics(PadSubtypeByCharacteristic, legacy, id.mSubtype);
    else if (type == "Organ")
        id.mSubtype = "Synth Organ";
    else if (type == "Sequence")
    {
        // The name takes precedence over the Noise characteristic. It is lowered first so that
        // "ARP" and "Arp" match as well, and the letters may stand anywhere in the name.
        if (LowerCase(id.mName).find("arp") != std::string::npos)
            id.mSubtype = "Arpeggio";
        else if (Contains(legacy, "Noise"))
            id.mSubtype = "Noise Sequence";
    }
    else if (type == "SFX")
    {
        id.mType = "Sound Effects";
        SubtypeFromCharacteristics(SfxSubtypeByCharacteristic, legacy, id.mSubtype);
    }
    else if (type == "Strings")
        SubtypeFromCharacteristics(StringsSubtypeByCharacteristic, legacy, id.mSubtype);
}

// Variation number of a value for a set of `count` names: trunc(count x value)
// within 0..count-1; a value that is no number gives 0.
std::int32_t VariationFromValue(std::size_t count, float value)
{
    // Without this guard `count - 1` below would wrap around to a huge number.
    if (count == 0)
        return 0;
    const float scaled = static_cast<float>(count) * value;
    // Written as a negated comparison so that NaN ends here too, along with negative values and
    // products below 1.
    if (!(scaled >= 1.0f))
        return 0;
    // The cap keeps a value of 1.0 in range: with 4 names, 0.6 gives 2.4 and so 2, while 1.0 gives
    // 4, capped to 3.
    const float highest = static_cast<float>(count - 1);
    return static_cast<std::int32_t>(std::trunc(std::min(scaled, highest)));
}

bool VersionBefore(const std::string& version, const char* limit)
{
    // The comparison goes byte by byte over the text, not by numeric components. An empty version
    // sorts before any non-empty limit and so counts as older.
    return version < std::string(limit);
}

// trunc(13 x v) within 0..12.
int EffectSelectorStep(float value)
{
    const double scaled = 13.0 * static_cast<double>(value);
    // The negated test sends NaN and negative values to step 0. A value of 0.7 scales to about 9.1
    // and gives step 9, and 1.0 is capped from 13 to 12.
    if (!(scaled >= 0.0))
        return 0;
    return static_cast<int>(std::trunc(std::min(scaled, 12.0)));
}

// The effect-mix row of the preset host applies to identities whose version
// text lies in this window.
bool InEffectMixWindow(const PresetDataId& id)
{
    // Both ends belong to the window: "5.4.1.B", "5.4.2" and "5.4.3.B" all lie inside it by text
    // order.
    return !VersionBefore(id.mVersion, "5.4.1.B") && !(std::string("5.4.3.B") < id.mVersion);
}

std::string MacroMappingName(const std::string& prefix, const std::string& macroName, int destination)
{
    // With an empty prefix, macro name "Macro1" and destination 7 this gives "Macro1_Mapped7".
    return prefix + macroName + "_Mapped" + std::to_string(destination);
}
} // namespace

// Moves one identity to the current vocabulary in a fixed sequence: fill in missing fields, rename
// the type, rename the subtype, rebuild the legacy characteristics, then group them by kind. Later
// steps look up what earlier ones produced, so the order matters. The result is true in every case
// and does not tell whether anything changed.
bool PresetDataId::UpgradeTaxonomy()
{
    if (mType.empty())
        mType = mLegacyType;
    const bool effect = IsEffect(mInstrumentIndex);

    // A subtype that is already set is kept as the source for the renames below. Presets named
    // "Default" don't get a derived one.
    if (mSubtype.empty() && mName != "Default")
    {
        if (!effect && !mLegacyCharacteristics.empty())
            DeriveFromLegacyType(*this);
        if (mType != mLegacyType)
        {
            const Catalogue& types = TypeCatalogue(effect);
            // A type known neither to the catalogue nor to the rename table is taken for a
            // subtype: it moves there, replacing any subtype just derived, and the fallback type
            // takes its place. A renamable type is left for the next step.
            if (types.find(mType) == types.end() && TypeRenames.find(mType) == TypeRenames.end())
            {
                mSubtype = mType;
                mType = mFallbackType;
            }
        }
    }

    // This has to come before the subtype lookup, whose table is keyed by the renamed type.
    if (const auto renamed = TypeRenames.find(mType); renamed != TypeRenames.end())
        mType = renamed->second;

    if (const auto types = SubtypeRenames.find(mType); types != SubtypeRenames.end())
    {
        if (const auto renamed = types->second.find(mSubtype); renamed != types->second.end())
        {
            const bool keeps = std::find(kKeepsDorerSubtypes.begin(), kKeepsDorerSubtypes.end(), mInstrumentIndex) !=
                               kKeepsDorerSubtypes.end();
            // Instruments outside the keep list have their renamed subtypes in this type reduced
            // to two: a target containing "Dorer" becomes "Dorer Synth", any other "Winds Synth".
            // A subtype without a rename entry is not touched.
            if (mType == "Dorer & Winds" && !keeps)
                mSubtype = renamed->second.find("Dorer") != std::string::npos ? "Dorer Synth" : "Winds Synth";
            else
                mSubtype = renamed->second;
        }
    }

    if (mFactory)
    {
        // The set sorts the names and merges duplicates, for instance when two old names share one
        // new name. An empty rename target removes the characteristic.
        std::set<std::string> rebuilt;
        for (const std::string& name : mLegacyCharacteristics)
        {
            const auto renamed = CharacteristicRenames.find(name);
            if (renamed == CharacteristicRenames.end())
                rebuilt.insert(name);
            else if (!renamed->second.empty())
                rebuilt.insert(renamed->second);
        }
        mLegacyCharacteristics.assign(rebuilt.begin(), rebuilt.end());
        // Decided after the rebuild because it depends on the renamed characteristics, not the
        // stored ones.
        if (mSubtype == "Ambient Pad")
            mSubtype = rebuilt.count("Soundtrack") != 0 ? "Atmosphere" : "Classic Synth Pad";
    }

    // Groups are filled just when none exist, so a second run does not add the same names again.
    // The legacy list stays in place.
    if (mCharacteristics.empty())
    {
        const Catalogue& catalogue = CharacteristicsFor(effect);
        for (const std::string& name : mLegacyCharacteristics)
        {
            // The default kind for a name that no catalogue list contains, so unknown names are
            // kept rather than lost. Otherwise the first kind in key order that lists the name
            // wins.
            std::string kind = "Characteristics";
            for (const auto& [candidate, names] : catalogue)
            {
                if (Contains(names, name))
                {
                    kind = candidate;
                    break;
                }
            }
            mCharacteristics[kind].push_back(name);
        }
    }

    // Works on the grouped names and therefore follows the grouping step. The second search starts
    // afresh because the erase may invalidate iterators. "Long Release" is overwritten where it
    // stands, which preserves the order of the list.
    if (mFactory && !effect)
    {
        const auto kind = mCharacteristics.find("Characteristics");
        if (kind != mCharacteristics.end())
        {
            std::vector<std::string>& names = kind->second;
            if (const auto vintage = std::find(names.begin(), names.end(), "Vintage Factory"); vintage != names.end())
                names.erase(vintage);
            if (const auto longRelease = std::find(names.begin(), names.end(), "Long Release");
                longRelease != names.end())
                *longRelease = "Long";
        }
    }
    return true;
}

bool PresetDataId::FilterCharacteristics()
{
    const Catalogue& catalogue = CharacteristicsFor(IsEffect(mInstrumentIndex));
    for (auto& [kind, names] : mCharacteristics)
    {
        // Kinds the catalogue does not know are left whole. In known kinds the remaining names
        // keep their order, and a kind that loses every name stays as an empty list.
        const auto allowed = catalogue.find(kind);
        if (allowed == catalogue.end())
            continue;
        std::erase_if(names, [&](const std::string& name) { return !Contains(allowed->second, name); });
    }
    return true;
}

bool PresetDataId::FixTypeFromSubtype()
{
    for (const auto& [type, subtypes] : TypeCatalogue(IsEffect(mInstrumentIndex)))
    {
        // For an instrument with type "Pad" and subtype "Bells" the type becomes "Keys". True
        // means the type was changed; an empty or unlisted subtype gives false.
        if (type != mType && Contains(subtypes, mSubtype))
        {
            mType = type;
            return true;
        }
    }
    return false;
}

// Slot 0 is the preset itself and slot n is child n - 1. Each slot gets its own parameter pass,
// although the values live in maps shared by the whole preset, so UpgradeParameters has to
// tolerate repeated calls.
bool PresetData::Upgrade()
{
    mId.UpgradeTaxonomy();
    UpgradeParameters(0);
    for (PresetDataId& child : mChildren)
        child.UpgradeTaxonomy();
    for (unsigned slot = 1; slot <= mChildren.size(); ++slot)
        UpgradeParameters(slot);
    return true;
}

// The classification half of Upgrade: parameter values and macro names stay as they are.
bool PresetData::NormalizeIdentity()
{
    mId.UpgradeTaxonomy();
    for (PresetDataId& child : mChildren)
        child.UpgradeTaxonomy();
    return true;
}

bool PresetData::UpgradeParameters(unsigned slotIndex)
{
    // A slot without a child counts as nothing to do, not as a failure.
    if (slotIndex > mChildren.size())
        return true;
    const PresetDataId& concerned = slotIndex == 0 ? mId : mChildren[slotIndex - 1];

    // This test looks at the preset's own identity whatever the slot. Repeating it for later slots
    // is harmless, because the old keys are gone after the first pass.
    if ((mId.mInstrumentIndex == 60 || mId.mInstrumentIndex == 1) && VersionBefore(mId.mVersion, "4.90.0"))
    {
        for (int n = 1; n <= 4; ++n)
        {
            const std::string number = std::to_string(n);
            const auto value = mFloatValues.find("Macro" + number);
            if (value != mFloatValues.end())
            {
                // The value is copied out before the erase, which invalidates the iterator.
                // "Macro1" becomes "__Macro1", and a value already stored under the new key is
                // overwritten.
                const float moved = value->second;
                mFloatValues.erase(value);
                mFloatValues["__Macro" + number] = moved;
            }
            const auto name = mStringValues.find("Macro" + number + "_Name");
            if (name != mStringValues.end())
            {
                std::string moved = std::move(name->second);
                mStringValues.erase(name);
                mStringValues["__Macro" + number + "_Name"] = std::move(moved);
            }
        }
    }

    // The effect-mix row changes unprefixed values whatever the slot, so only
    // the first slot whose identity lies in the window applies it: the slot
    // calls of one upgrade double a dry/wet value once, not once per slot.
    bool earlierSlotApplies = false;
    // If slots 1 and 2 lie in the window but slot 0 does not, slot 1 applies the change and slot 2
    // finds it done.
    for (unsigned earlier = 0; earlier < slotIndex && !earlierSlotApplies; ++earlier)
        earlierSlotApplies = InEffectMixWindow(earlier == 0 ? mId : mChildren[earlier - 1]);
    if (mId.mInstrumentIndex == 60 && mId.mMode == 1 && InEffectMixWindow(concerned) && !earlierSlotApplies)
    {
        static const std::array<std::pair<const char*, const char*>, 2> kPairs = {
            {{"FX1_SELECTOR", "FX1_Dry_Wet"}, {"FX2_SELECTOR", "FX2_Dry_Wet"}}};
        for (const auto& [selectorName, mixName] : kPairs)
        {
            const auto selector = mFloatValues.find(selectorName);
            const auto mix = mFloatValues.find(mixName);
            // Each effect needs both its selector and its mix value; a missing one skips that pair
            // and the other is still handled.
            if (selector == mFloatValues.end() || mix == mFloatValues.end())
                continue;
            // With the selector at 0.7, which is step 9, a mix of 0.3 becomes 0.6 and one of 0.8
            // is capped at 1.0.
            if (EffectSelectorStep(selector->second) == 9)
                mix->second = std::min(mix->second * 2.0f, 1.0f);
        }
    }
    return true;
}

bool PresetData::UpdateVariationIndex()
{
    // Reset first, so an instrument without variations reports 0 and success, while a missing
    // parameter reports failure and also leaves 0.
    mId.mVariationIndex = 0;
    const auto row = InstrumentVariations.find(mId.mInstrumentIndex);
    if (row == InstrumentVariations.end())
        return true;
    const auto value = mFloatValues.find(row->second.paramName);
    if (value == mFloatValues.end())
        return false;
    mId.mVariationIndex = VariationFromValue(row->second.names.size(), value->second);
    return true;
}

bool PresetData::UpdatePartVariationIndex(std::uint32_t part)
{
    // Held in 64 bits so that an id outside the 32-bit range can be detected before it is cast for
    // the table lookup.
    std::int64_t instrument = mId.mInstrumentIndex;
    if (part == 1)
        instrument = mId.mInstrumentPart1;
    else if (part == 2)
        instrument = mId.mInstrumentPart2;
    // An id outside the valid range means there is nothing to update. Unlike UpdateVariationIndex,
    // the early returns here keep the previous index.
    if (instrument < 0 || instrument > INT32_MAX)
        return true;
    const auto row = InstrumentVariations.find(static_cast<std::int32_t>(instrument));
    if (row == InstrumentVariations.end())
        return true;
    std::string name = row->second.paramName;
    // Parts 1 and 2 store their parameters under a slot prefix; the main part uses the plain name.
    if (part == 1 || part == 2)
        name = SlotPrefix(part) + name;
    const auto value = mFloatValues.find(name);
    if (value == mFloatValues.end())
        return false;
    const std::int32_t index = VariationFromValue(row->second.names.size(), value->second);
    if (part == 0)
        mId.mVariationIndex = index;
    else if (part == 1 || part == 2)
    {
        (part == 1 ? mId.mInstrumentPart1VariationIdx : mId.mInstrumentPart2VariationIdx) = index;
        // The index is mirrored in the matching child, part 1 in mChildren[0], if that child
        // exists.
        if (mChildren.size() >= part)
            mChildren[part - 1].mVariationIndex = index;
    }
    return true;
}

// Turns absolute ids in the inclusive range into flagged offsets from its lower end. With 100 to
// 200, a stored 150 becomes 50 with the internal flag set. Unreadable values, the no-mapping mark
// and ids outside the range stay unchanged, so the subtraction can't go below zero.
void PresetData::RebaseMappedIds(std::uint32_t lowest, std::uint32_t highest)
{
    for (auto& [name, value] : mStringValues)
    {
        if (!StartsWith(name, "__Mapped__"))
            continue;
        const std::optional<std::uint32_t> id = ReadStoredId(value);
        if (!id || *id == kNoMapping || *id < lowest || *id > highest)
            continue;
        value = MakeStoredId((*id - lowest) | kInternalIdFlag);
    }
}

void PresetData::RepointMacroMappings(const std::string& prefix, const std::string& macroName,
                                      const std::vector<std::uint32_t>& ids, std::uint32_t base)
{
    // The first id is the reference point for the offsets below, so an empty list has to end here.
    if (ids.empty())
        return;
    for (int destination = 1; destination <= 36; ++destination)
    {
        const auto entry = mStringValues.find(MacroMappingName(prefix, macroName, destination));
        // Destinations may have gaps, so a missing number is skipped rather than ending the
        // search.
        if (entry == mStringValues.end())
            continue;
        const std::optional<std::uint32_t> id = ReadStoredId(entry->second);
        if (!id || *id == kNoMapping)
            continue;
        for (std::uint32_t candidate : ids)
        {
            if (*id == (candidate | kInternalIdFlag))
            {
                // The new id keeps its distance from the first listed one: with ids {10, 11, 12}
                // and base 40, a flagged 12 becomes a flagged 42. The loop stops at the first
                // match, so an id is moved once at most.
                entry->second = MakeStoredId((base + (candidate - ids[0])) | kInternalIdFlag);
                break;
            }
        }
    }
}

void PresetData::ShiftMacroMappings(const std::string& prefix, const std::string& macroName,
                                    const std::vector<std::uint32_t>& thresholds,
                                    const std::vector<std::uint32_t>& increments)
{
    // Thresholds and increments are paired by position; lists of different length, or empty ones,
    // leave the mappings untouched.
    if (thresholds.size() != increments.size() || thresholds.empty())
        return;
    for (int destination = 1; destination <= 36; ++destination)
    {
        const auto entry = mStringValues.find(MacroMappingName(prefix, macroName, destination));
        if (entry == mStringValues.end())
            continue;
        const std::optional<std::uint32_t> id = ReadStoredId(entry->second);
        if (!id || *id == kNoMapping)
            continue;
        std::uint32_t shifted = *id;
        // Each threshold is compared with the id as already shifted, so increments add up and the
        // order of the lists matters. With thresholds {10, 20} and increments {5, 3}, 16 becomes
        // 21 and then 24, while 12 stops at 17.
        for (std::size_t j = 0; j < thresholds.size(); ++j)
            if (shifted >= thresholds[j])
                shifted += increments[j];
        // A result equal to the no-mapping mark is not stored, since it would read back as an
        // unmapped destination.
        if (shifted != *id && shifted != kNoMapping)
            entry->second = MakeStoredId(shifted);
    }
}
} // namespace Veloran::JuceVeloranLib
