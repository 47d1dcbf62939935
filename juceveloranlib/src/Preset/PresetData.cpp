/*
 * Gives presets their identity logic: comparison, log text, file paths, the exchange between typed
 * fields and a string metadata map, and the rules that choose which instrument or part a preset
 * stands for. WriteFieldsToMetadata and ReadFieldsFromMetadata mirror each other key by key, an
 * absent key meaning the default, so a field added to one needs its counterpart in the other.
 * Characteristics travel through that map as one delimited text. PresetData pairs its own identity
 * with child identities addressed by slot: slot 0 is the preset itself, slot n is mChildren[n -
 * 1].
 */
#include "juceveloranlib/src/Preset/PresetData.h"

#include "basictools/Log.h"
#include "basictools/LogText.h"
#include "basictools/StringUtils.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetPartCatalogues.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kLogChannel = "preset";

// Indexes for which the preset's own row is not the final answer: GetMainInstrumentIndex and
// GetBrowsingInstrumentIndex then look at the parts or the children instead.
bool IsHostIndex(std::int64_t index)
{
    return index == 1 || index == 50 || index == PresetHostInstrumentIndex;
}

// The `name` column of the row, empty past the table (and for negative indexes).
std::string RowName(std::int64_t index)
{
    if (index < 0 || index >= static_cast<std::int64_t>(kInstrumentCount))
        return {};
    return InstrumentsTable[static_cast<std::size_t>(index)].name;
}

// A fixed ASCII list instead of std::isspace, which depends on the C locale.
bool IsBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The decimal integer at the start of the text as std::stoi reads it, without
// the locale: leading blanks, optional sign, longest digit prefix.
std::int64_t ParseDecimal(const std::string& text, std::int64_t minimum, std::int64_t maximum)
{
    // Worked example: " -42abc" skips the blank, notes the sign, reads 42, stops at 'a' and
    // returns -42. Text after the digits is ignored.
    std::size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
    {
        negative = text[pos] == '-';
        ++pos;
    }
    // Remembers where the digits must start, so that "", "+" and "abc" can be told apart from a
    // real "0".
    const std::size_t digits = pos;
    std::int64_t value = 0;
    bool overflow = false;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
    {
        // Checked before multiplying, since signed overflow is undefined: any value up to this
        // limit can take one more digit, even 9, and still fit. Once past it the value stops
        // growing, but the remaining digits are still consumed.
        if (value > (std::numeric_limits<std::int64_t>::max() - 9) / 10)
            overflow = true;
        else
            value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    // Same exception types as std::stoi: invalid_argument without digits, out_of_range for a
    // number outside the caller's limits.
    if (pos == digits)
        throw std::invalid_argument("stoi");
    if (negative)
        value = -value;
    if (overflow || value < minimum || value > maximum)
        throw std::out_of_range("stoi");
    return value;
}

// The casts here and in ParsePartInstrument cannot lose a value unexpectedly, because ParseDecimal
// has already enforced the range.
std::int32_t ParseInt32(const std::string& text)
{
    return static_cast<std::int32_t>(
        ParseDecimal(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Part instrument keys are written as unsigned numbers: accept all that the
// writer can produce, so every written identity reads back.
std::uint32_t ParsePartInstrument(const std::string& text)
{
    // The range runs from the lowest int32 to the highest uint32. A negative text wraps in the
    // cast, so "-1" and "4294967295" both give 4294967295.
    return static_cast<std::uint32_t>(
        ParseDecimal(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::uint32_t>::max()));
}

// Erasing matters as much as writing: a field back at its default must not leave an old key
// behind, or the next read would bring the old value back.
void SetOrErase(std::map<std::string, std::string>& metadata, const char* key, bool present, std::string value)
{
    if (present)
        metadata[key] = std::move(value);
    else
        metadata.erase(key);
}

// Null means the key is absent, which differs from a key holding empty text. The pointer refers
// into the map and is valid only while that entry exists.
const std::string* Find(const std::map<std::string, std::string>& metadata, const char* key)
{
    const auto it = metadata.find(key);
    return it == metadata.end() ? nullptr : &it->second;
}

// Joins with exactly one separator at the seam: "a" + "b", "a/" + "b" and "a/" + "/b" all give
// "a/b". An empty component adds nothing, and an empty path gets no leading slash, so the result
// stays relative.
std::string AppendPath(std::string path, const std::string& component)
{
    if (component.empty())
        return path;
    const bool endsWithSeparator = !path.empty() && (path.back() == '/' || path.back() == '\\');
    const bool startsWithSeparator = component.front() == '/' || component.front() == '\\';
    if (!path.empty() && !endsWithSeparator && !startsWithSeparator)
        path += '/';
    if (endsWithSeparator && startsWithSeparator)
        path.pop_back();
    path += component;
    return path;
}

std::string ForwardSlashes(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

// Splits at every separator, dropping empty parts.
std::vector<std::string> SplitNonEmpty(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    SplitString(text, pieces, std::string_view(&separator, 1));
    return pieces;
}
} // namespace

// ---------------------------------------------------------------------------
// PresetDataId

bool PresetDataId::operator==(const PresetDataId& other) const
{
    // Variation index, metadata map, product ids, part instruments and original names do not take
    // part, so identities differing only there are equal. Favorite, comment and save time do
    // count. PresetData::Differs relies on this for the preset and its children.
    return mName == other.mName && mSoundDesigner == other.mSoundDesigner && mPackName == other.mPackName &&
           mType == other.mType && mSubtype == other.mSubtype && mInstrumentIndex == other.mInstrumentIndex &&
           mFavorite == other.mFavorite && mCharacteristics == other.mCharacteristics && mComment == other.mComment &&
           mFactory == other.mFactory && mTimeLastSave == other.mTimeLastSave && mVersion == other.mVersion &&
           mLegacyByte1 == other.mLegacyByte1 && mLegacyByte2 == other.mLegacyByte2 &&
           mLegacyByte3 == other.mLegacyByte3 && mMode == other.mMode;
}

std::string PresetDataId::ToDebugString() const
{
    std::string line;
    // Appends at once and keeps no view: some arguments, such as the RowName result, are
    // temporaries that die at the end of the calling statement.
    const auto add = [&line](std::initializer_list<std::string_view> texts) {
        for (std::string_view text : texts)
            line.append(text.data(), text.size());
    };
    const std::string variation = std::to_string(mVariationIndex);
    add({"p : ", mName, " sd : ", mSoundDesigner, " pk : ", mPackName, " i : ", RowName(mInstrumentIndex), " ",
         variation, " t : ", mType, " st : ", mSubtype, " m : ", mMode != 0 ? "Multi" : "Single", " c : ["});
    for (const auto& [kind, names] : mCharacteristics)
    {
        add({" [", kind, ", "});
        for (std::size_t i = 0; i < names.size(); ++i)
            add({i > 0 ? ", " : "", names[i]});
        add({"] "});
    }
    add({"] (", mFactory ? kFactoryKind : kUserKind, ")"});
    // Escaping runs once over the finished line, so each field added above is covered without its
    // own call.
    return EscapedForLog(line);
}

// The folder kind comes from the parameter, not from mFactory, so a caller can ask for either
// location. An empty pack name drops its level: "Factory/name".
std::string PresetDataId::GetPresetFilePath(const std::string& folder, bool factory) const
{
    std::string path = folder;
    path = AppendPath(std::move(path), factory ? kFactoryKind : kUserKind);
    path = AppendPath(std::move(path), mPackName);
    path = AppendPath(std::move(path), mName);
    return ForwardSlashes(std::move(path));
}

std::string PresetDataId::GetInstrumentPresetPath() const
{
    // A negative index must be caught before the unsigned conversion, which would turn -1 into
    // 4294967295. The path then starts at Factory or User.
    const std::string instrument =
        mInstrumentIndex < 0 ? std::string() : GetInstrumentName(static_cast<std::uint32_t>(mInstrumentIndex), true);
    return ForwardSlashes(AppendPath(instrument, GetPresetFilePath("", mFactory)));
}

nlohmann::json PresetDataId::ToJson() const
{
    nlohmann::json json = nlohmann::json::object();
    json["path"] = GetInstrumentPresetPath();
    // Factory presets are described by their path alone; user presets also carry name, type and
    // instrument.
    if (!mFactory)
    {
        json["preset_name"] = mName;
        json["type_name"] = mType;
        json["instrument_name"] = RowName(mInstrumentIndex);
    }
    return json;
}

bool PresetDataId::IsFullHostMulti() const
{
    // The same test as the one that yields OwnInstrumentIndex in GetMainInstrumentIndex; keep the
    // two in step. Index 50 is left out in both, although IsHostIndex accepts it.
    return mMode == 1 && (mInstrumentIndex == 1 || mInstrumentIndex == PresetHostInstrumentIndex) &&
           mInstrumentPart1 != 0 && mInstrumentPart2 != 0;
}

void PresetDataId::WriteFieldsToMetadata()
{
    // No field is backed by this key, so it is dropped on each write and ignored on reading.
    mMetadata.erase(kMetaTags);
    // Zero and negative values are both stored as no key and therefore read back as 0.
    SetOrErase(mMetadata, kMetaPlaylistPreset, mPlaylistPreset > 0, std::to_string(mPlaylistPreset));
    SetOrErase(mMetadata, kMetaPlaylistPresetMappingInitialized, mPlaylistPresetMappingInitialized, "1");
    SetOrErase(mMetadata, kMetaInstrumentPart1, mInstrumentPart1 != 0, std::to_string(mInstrumentPart1));
    SetOrErase(mMetadata, kMetaInstrumentPart2, mInstrumentPart2 != 0, std::to_string(mInstrumentPart2));
    // For variation indexes the default is -1, so 0 is a real value and is written. The reader has
    // to fall back to -1, not to 0.
    SetOrErase(mMetadata, kMetaInstrumentPart1VariationIdx, mInstrumentPart1VariationIdx != -1,
               std::to_string(mInstrumentPart1VariationIdx));
    SetOrErase(mMetadata, kMetaInstrumentPart2VariationIdx, mInstrumentPart2VariationIdx != -1,
               std::to_string(mInstrumentPart2VariationIdx));
    SetOrErase(mMetadata, kMetaZFVersionFirst, !mZFVersionFirst.empty(), mZFVersionFirst);
    SetOrErase(mMetadata, kMetaZFVersionLast, !mZFVersionLast.empty(), mZFVersionLast);
    SetOrErase(mMetadata, kMetaOriginalPackName, !mOriginalPackName.empty(), mOriginalPackName);
    SetOrErase(mMetadata, kMetaOriginalPresetName, !mOriginalPresetName.empty(), mOriginalPresetName);
    SetOrErase(mMetadata, kMetaOriginalFactory, mOriginalFactory, "1");
    SetOrErase(mMetadata, kMetaSubtype, !mSubtype.empty(), mSubtype);
    SetOrErase(mMetadata, kMetaType, !mType.empty(), mType);
    // The text is built even for an empty map, but SetOrErase then discards it and removes the
    // key.
    SetOrErase(mMetadata, kMetaCharacteristics, !mCharacteristics.empty(), CharacteristicsToText(mCharacteristics));
}

void PresetDataId::ReadFieldsFromMetadata()
{
    const auto& m = mMetadata;
    const std::string* value = nullptr;
    // Each line overwrites its field whether or not the key exists, so nothing from an earlier
    // identity survives in these fields.
    mPlaylistPreset = (value = Find(m, kMetaPlaylistPreset)) ? ParseInt32(*value) : 0;
    // Flags are read as numbers: the writer stores "1", while a stored "0" or negative number
    // counts as false.
    mPlaylistPresetMappingInitialized =
        (value = Find(m, kMetaPlaylistPresetMappingInitialized)) ? ParseInt32(*value) > 0 : false;
    mInstrumentPart1 = (value = Find(m, kMetaInstrumentPart1)) ? ParsePartInstrument(*value) : 0;
    mInstrumentPart2 = (value = Find(m, kMetaInstrumentPart2)) ? ParsePartInstrument(*value) : 0;
    mInstrumentPart1VariationIdx = (value = Find(m, kMetaInstrumentPart1VariationIdx)) ? ParseInt32(*value) : -1;
    mInstrumentPart2VariationIdx = (value = Find(m, kMetaInstrumentPart2VariationIdx)) ? ParseInt32(*value) : -1;
    mZFVersionFirst = (value = Find(m, kMetaZFVersionFirst)) ? *value : std::string();
    mZFVersionLast = (value = Find(m, kMetaZFVersionLast)) ? *value : std::string();
    mOriginalPackName = (value = Find(m, kMetaOriginalPackName)) ? *value : std::string();
    mOriginalPresetName = (value = Find(m, kMetaOriginalPresetName)) ? *value : std::string();
    mOriginalFactory = (value = Find(m, kMetaOriginalFactory)) ? ParseInt32(*value) > 0 : false;
    mSubtype = (value = Find(m, kMetaSubtype)) ? *value : std::string();
    mType = (value = Find(m, kMetaType)) ? *value : std::string();
    if ((value = Find(m, kMetaCharacteristics)))
        ParseCharacteristicsText(*value, mCharacteristics);
    else
        mCharacteristics.clear();
}

// Kinds come out in map order, names in list order, and every entry ends with a separator. Era
// without names and Mood with Dark and Warm give "Era,;Mood,Dark|Warm;".
std::string CharacteristicsToText(const CharacteristicsMap& characteristics)
{
    std::string text;
    for (const auto& [kind, names] : characteristics)
    {
        text += kind;
        text += kCharacteristicsKindSeparator;
        for (std::size_t i = 0; i < names.size(); ++i)
        {
            if (i > 0)
                text += kCharacteristicsNameSeparator;
            text += names[i];
        }
        text += kCharacteristicsEntrySeparator;
    }
    return text;
}

// Inverse of CharacteristicsToText. The empty piece after the last ";" is dropped by the splitter,
// and "Era," yields a single part, so the kind is kept with an empty list. Only the first two
// parts of an entry are used.
void ParseCharacteristicsText(const std::string& text, CharacteristicsMap& characteristics)
{
    for (const std::string& entry : SplitNonEmpty(text, kCharacteristicsEntrySeparator[0]))
    {
        const std::vector<std::string> parts = SplitNonEmpty(entry, kCharacteristicsKindSeparator[0]);
        // An entry made only of kind separators has no kind to file it under.
        if (parts.empty())
            continue;
        std::vector<std::string> names;
        if (parts.size() > 1)
            names = SplitNonEmpty(parts[1], kCharacteristicsNameSeparator[0]);
        characteristics[parts[0]] = std::move(names);
    }
}

void AddCharacteristic(const std::string& name, const std::string& kind, CharacteristicsMap& characteristics)
{
    characteristics[kind].push_back(name);
}

// ---------------------------------------------------------------------------
// PresetData

PresetData::PresetData(const PresetDataId& identity, const PresetData& base, std::uint32_t slot,
                       std::uint32_t instrumentIndex)
    : mId(base.mId), mChildren(base.mChildren), mChildGroups(base.mChildGroups)
{
    if (slot != 0)
    {
        if (slot > mChildren.size())
            throw std::out_of_range("PresetData: slot " + std::to_string(slot) + " beyond " +
                                    std::to_string(mChildren.size()) + " children");
        if (base.mId.mMode == 0)
        {
            mId = identity;
            mId.mInstrumentIndex = PresetHostInstrumentIndex;
            mId.mMode = 0;
        }
        mChildren[slot - 1] = identity;
    }
    else
    {
        mId = identity;
        mId.mInstrumentIndex = static_cast<std::int32_t>(instrumentIndex);
        if (instrumentIndex == 26)
            mId.mMode = 1;
        const std::size_t parts = GetInstrumentPartCount(instrumentIndex);
        if (parts > 0 && mId.mMode == 1)
        {
            mChildren.resize(parts);
            if (instrumentIndex != static_cast<std::uint32_t>(PresetHostInstrumentIndex))
            {
                for (PresetDataId& child : mChildren)
                {
                    child.mMode = 0;
                    child.mInstrumentIndex = mId.mInstrumentIndex;
                }
            }
        }
    }
    mId.mConvertedToMulti = false;
    mId.mBothParts = false;
}

bool PresetData::Differs(const PresetData& other) const
{
    if (!(mId == other.mId))
        return true;

    if (mFloatValues.size() != other.mFloatValues.size())
        return true;
    for (auto a = mFloatValues.begin(), b = other.mFloatValues.begin(); a != mFloatValues.end(); ++a, ++b)
    {
        if (a->first != b->first || !(std::fabs(a->second - b->second) < 0.00001f))
        {
            VLOG(kLogChannel, kLogInfo, "Preset are different ", a->first, " : ", a->second, " =/= ", b->first, " : ",
                 b->second);
            return true;
        }
    }

    if (mStringValues != other.mStringValues)
        return true;
    if (mChildren != other.mChildren)
        return true;
    return mChildGroups != other.mChildGroups;
}

std::uint32_t PresetData::GetMainInstrumentIndex() const
{
    const std::int32_t index = mId.mInstrumentIndex;
    if (!IsHostIndex(index))
        return static_cast<std::uint32_t>(index);
    if (mId.mMode == 1 && index != 50 && mId.mInstrumentPart1 != 0 && mId.mInstrumentPart2 != 0)
        return static_cast<std::uint32_t>(OwnInstrumentIndex);
    if (mId.mInstrumentPart1 != 0)
        return mId.mInstrumentPart1;
    if (mId.mInstrumentPart2 != 0)
        return mId.mInstrumentPart2;
    if (mChildren.size() >= 2)
    {
        if (mChildren[0].mInstrumentIndex != 0)
            return static_cast<std::uint32_t>(mChildren[0].mInstrumentIndex);
        return static_cast<std::uint32_t>(mChildren[1].mInstrumentIndex);
    }
    return 0;
}

std::uint32_t PresetData::GetBrowsingInstrumentIndex() const
{
    const std::int32_t index = mId.mInstrumentIndex;
    if (!IsHostIndex(index) || mId.mMode == 1)
        return static_cast<std::uint32_t>(index);
    if (mChildren.size() >= 2)
        return static_cast<std::uint32_t>(mChildren[0].mInstrumentIndex);
    return 0;
}

std::uint32_t PresetData::GetSlotInstrumentIndex(std::uint32_t slot) const
{
    if (slot == 0)
        return static_cast<std::uint32_t>(mId.mInstrumentIndex);
    if (slot <= mChildren.size())
        return static_cast<std::uint32_t>(mChildren[slot - 1].mInstrumentIndex);
    VLOG(kLogChannel, kLogInfo, "Cannot get instrument on slot ", slot, " - only ", mChildren.size(),
         " slots availables");
    return 0;
}

std::int32_t PresetData::GetSlotVariationIndex(std::uint32_t slot) const
{
    if (slot == 0)
        return mId.mVariationIndex;
    if (slot <= mChildren.size())
        return std::max<std::int32_t>(0, mChildren[slot - 1].mVariationIndex);
    VLOG(kLogChannel, kLogInfo, "Cannot get instrument on slot ", slot, " - only ", mChildren.size(),
         " slots availables");
    return -1;
}

PresetDataId GetSlotPresetId(const PresetData& preset, std::uint32_t& slot)
{
    std::uint32_t part = 0;
    if (preset.mId.mInstrumentIndex == PresetHostInstrumentIndex)
        part = preset.mId.mMode != 0 ? slot : 1;
    PresetDataId result = preset.mId;
    if (part != 0 && preset.mChildren.size() >= part)
        result = preset.mChildren[part - 1];
    slot = part;
    return result;
}
} // namespace Veloran::JuceVeloranLib
