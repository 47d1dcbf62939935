/*
 * Moves preset records in and out of text archives on standard streams, and holds the non-template
 * steps that the serialize functions in the header call. The writers test the stream, fill an
 * archive and test again after a flush, while the readers build their archive on the buffer of the
 * caller's stream. A preset is put in storable form before it is written, and a version-0 preset
 * is converted after it is read.
 */
#include "juceveloranlib/src/Preset/PresetArchive.h"

#include <cfloat>
#include <charconv>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
void CheckWritten(const std::ostream& stream)
{
    if (stream.fail())
        boost::serialization::throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::output_stream_error));
}

void CheckReadable(const std::istream& stream)
{
    if (stream.fail() || stream.rdbuf() == nullptr)
        boost::serialization::throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error));
}

void PrepareIdentity(PresetDataId& identity)
{
    identity.WriteFieldsToMetadata();
}

// A fixed list, so that the answer doesn't follow the C locale as isspace would.
bool IsBlankChar(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}
} // namespace

std::map<std::string, std::string> MetadataForArchive(const PresetDataId& identity)
{
    // Works on a copy because the identity is const. WriteFieldsToMetadata sees only the default
    // of a field that isn't copied here, so a new metadata-backed field has to join this list.
    PresetDataId copy;
    copy.mMetadata = identity.mMetadata;
    copy.mPlaylistPreset = identity.mPlaylistPreset;
    copy.mPlaylistPresetMappingInitialized = identity.mPlaylistPresetMappingInitialized;
    copy.mOriginalPackName = identity.mOriginalPackName;
    copy.mOriginalPresetName = identity.mOriginalPresetName;
    copy.mOriginalFactory = identity.mOriginalFactory;
    copy.mInstrumentPart1 = identity.mInstrumentPart1;
    copy.mInstrumentPart2 = identity.mInstrumentPart2;
    copy.mInstrumentPart1VariationIdx = identity.mInstrumentPart1VariationIdx;
    copy.mInstrumentPart2VariationIdx = identity.mInstrumentPart2VariationIdx;
    copy.mZFVersionFirst = identity.mZFVersionFirst;
    copy.mZFVersionLast = identity.mZFVersionLast;
    copy.mSubtype = identity.mSubtype;
    copy.mType = identity.mType;
    copy.mCharacteristics = identity.mCharacteristics;
    copy.WriteFieldsToMetadata();
    return std::move(copy.mMetadata);
}

void PrepareForArchive(PresetData& preset)
{
    PrepareIdentity(preset.mId);
    for (PresetDataId& child : preset.mChildren)
        PrepareIdentity(child);
    for (std::vector<PresetDataId>& group : preset.mChildGroups)
        for (PresetDataId& child : group)
            PrepareIdentity(child);
    for (auto& entry : preset.mFloatValues)
        if (!std::isfinite(entry.second))
            entry.second = 0.0f;
}

void ThrowPresetDataVersionTooHigh(unsigned int version)
{
    throw std::runtime_error("PresetData version " + std::to_string(version) + " is too high. Can't read preset.");
}

void ThrowPresetDataIdVersionTooHigh(unsigned int version)
{
    throw std::runtime_error("PresetDataId version " + std::to_string(version) + " is too high. Can't read preset.");
}

bool ConvertLegacyFloatText(const std::string& text, float& value)
{
    const char* first = text.data();
    const char* const last = text.data() + text.size();
    while (first != last && IsBlankChar(*first))
        ++first;
    bool negative = false;
    if (first != last && (*first == '+' || *first == '-'))
    {
        negative = *first == '-';
        ++first;
    }
    // from_chars takes a minus sign itself, so without this test "+-5" would be read as -5.
    if (first == last || *first == '+' || *first == '-')
        return false;

    double parsed = 0.0;
    std::from_chars_result result{};
    // from_chars wants hex digits without the 0x, so the prefix is skipped: "0x1A" gives 26.
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X'))
    {
        result = std::from_chars(first + 2, last, parsed, std::chars_format::hex);
        if (result.ec == std::errc::invalid_argument)
        {
            // "0x" without hex digits: the number is the 0 before the x.
            parsed = 0.0;
            result.ec = std::errc();
        }
    }
    else
        result = std::from_chars(first, last, parsed, std::chars_format::general);
    if (result.ec != std::errc())
        return false;
    // Text such as "inf" skips the range test and is accepted, while 1e39 and 1e-40 are refused
    // and leave value untouched.
    if (std::isfinite(parsed))
    {
        const double magnitude = std::fabs(parsed);
        // strtof reports overflow and underflow alike as out of range.
        if (magnitude > static_cast<double>(FLT_MAX) || (magnitude != 0.0 && magnitude < static_cast<double>(FLT_MIN)))
            return false;
    }
    const float narrowed = static_cast<float>(parsed);
    value = negative ? -narrowed : narrowed;
    return true;
}

void FinishVersion0Preset(PresetData& preset, std::uint8_t headByte1, std::uint8_t headByte2, std::uint8_t headByte3,
                          std::int32_t headMode)
{
    preset.mId.mLegacyByte1 = headByte2;
    preset.mId.mLegacyByte2 = headByte1;
    preset.mId.mLegacyByte3 = headByte3;
    // Modes 2 and above fold into 1; 0, 1 and negative ones are kept.
    preset.mId.mMode = headMode >= 2 ? 1 : headMode;

    std::map<std::string, std::string> remaining;
    for (auto& [name, text] : preset.mStringValues)
    {
        float number = 0.0f;
        // A converted text replaces a float value already read under the same name. Trailing
        // characters don't stop it: "12 dB" becomes 12.
        if (ConvertLegacyFloatText(text, number))
            preset.mFloatValues[name] = number;
        else
            remaining.emplace(name, std::move(text));
    }
    preset.mStringValues = std::move(remaining);
}

std::ostream& WritePresetDataToStream(std::ostream& stream, PresetData& preset)
{
    CheckWritten(stream);
    {
        // The inner block ends the archive before the flush, so that anything its destructor still
        // writes is covered by the second check.
        PresetTextOArchive archive(stream);
        SavePresetDataToArchive(archive, preset);
    }
    stream.flush();
    CheckWritten(stream);
    return stream;
}

PresetData& ReadPresetDataFromArchive(PresetData& preset, std::istream& stream)
{
    CheckReadable(stream);
    // A private stream over the same buffer: the read position is shared, but an error or format
    // flag set on it doesn't reach the caller's stream.
    std::istream input(stream.rdbuf());
    PresetTextIArchive archive(input);
    // Loads straight into the argument, so pass a fresh preset: fields an older version lacks keep
    // their previous value, and an exception can leave it half filled.
    LoadPresetDataFromArchive(archive, preset);
    return preset;
}

void SavePresetDataToArchive(PresetTextOArchive& archive, PresetData& preset)
{
    PrepareForArchive(preset);
    const PresetData& prepared = preset;
    archive << prepared;
}

void LoadPresetDataFromArchive(PresetTextIArchive& archive, PresetData& preset)
{
    archive >> preset;
}

PresetDataId& ReadPresetDataIdFromArchive(PresetDataId& identity, std::istream& stream)
{
    CheckReadable(stream);
    std::istream input(stream.rdbuf());
    PresetTextIArchive archive(input);
    // The helper reads the opening of a preset archive up to its identity. The caller's object is
    // assigned only after that succeeds, so an exception while reading leaves it as it was.
    PresetDataParseHelper helper;
    archive >> helper;
    identity = std::move(helper.mId);
    return identity;
}

std::ostream& WritePresetDataFactoryModifiedToStream(std::ostream& stream, const PresetDataFactoryModified& record)
{
    CheckWritten(stream);
    {
        PresetTextOArchive archive(stream);
        archive << record;
    }
    stream.flush();
    CheckWritten(stream);
    return stream;
}

PresetDataFactoryModified& ReadPresetDataFactoryModifiedFromArchive(PresetDataFactoryModified& record,
                                                                    std::istream& stream)
{
    CheckReadable(stream);
    std::istream input(stream.rdbuf());
    PresetTextIArchive archive(input);
    // Unlike the identity reader, this one fills the caller's record directly.
    archive >> record;
    return record;
}
} // namespace Veloran::JuceVeloranLib
