#pragma once

// Helpers of the preset tests: mapping entries as 4-byte values, a logger
// that captures the "preset" channel, and a preset of the demo instrument
// built from its description.

#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetData.h"

#include <cstdint>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>

namespace presettest
{
inline std::string StoredId(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    std::string bytes(4, '\0');
    for (std::size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFFu);
    return bytes;
}

inline std::int32_t IdOf(const std::string& bytes)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(static_cast<std::size_t>(i)));
    return static_cast<std::int32_t>(value);
}

// Values, children and the identity fields the preset code touches, exactly.
inline bool Same(const Veloran::JuceVeloranLib::PresetData& a, const Veloran::JuceVeloranLib::PresetData& b)
{
    auto parts = [](const Veloran::JuceVeloranLib::PresetDataId& id) {
        return std::make_tuple(id.mInstrumentPart1, id.mInstrumentPart2, id.mInstrumentPart1VariationIdx,
                               id.mInstrumentPart2VariationIdx, id.mVariationIndex, id.mMetadata);
    };
    return a.mFloatValues == b.mFloatValues && a.mStringValues == b.mStringValues && a.mId == b.mId &&
           parts(a.mId) == parts(b.mId) && a.mChildren == b.mChildren && a.mChildGroups == b.mChildGroups;
}

inline const char* kPresetLogConf = "LogInRelease 1\nLogOutputColors 0\npreset debug\ndescription debug\n";

// A preset of the demo instrument: every parameter of its description at its
// default, a data block and an identity as the instrument saves it.
inline Veloran::JuceVeloranLib::PresetData MakeDemoInstrumentPreset(const std::string& name = "Lead 1")
{
    Veloran::JuceVeloranLib::PresetData preset;
    std::ifstream in(std::string(CONTENT_DIR) + "/Corvane DORER.xml", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string description = text.str();
    const std::regex param(R"re(<param\s+name="([^"]+)"([^>]*))re");
    const std::regex defaultValue(R"re(defaultvalnorm="([^"]+)")re");
    for (auto it = std::sregex_iterator(description.begin(), description.end(), param); it != std::sregex_iterator();
         ++it)
    {
        float value = 0.0f;
        std::smatch found;
        const std::string attributes = (*it)[2].str();
        // Sample records, their paths and indexes are not float values of a preset.
        if (attributes.find("is_audio_sample_") != std::string::npos ||
            attributes.find("is_file_indexer") != std::string::npos)
            continue;
        if (std::regex_search(attributes, found, defaultValue))
        {
            std::istringstream number(found[1].str());
            number.imbue(std::locale::classic());
            number >> value;
        }
        preset.mFloatValues[(*it)[1].str()] = value;
    }
    preset.mStringValues["NoteCurve"] = std::string("\x01\x00\xff line\nbreak", 15);
    preset.mId.mName = name;
    preset.mId.mPackName = "Dorer";
    preset.mId.mInstrumentIndex = Veloran::JuceVeloranLib::OwnInstrumentIndex;
    preset.mId.mSoundDesigner = "Ann";
    preset.mId.mVersion = "1.0.0";
    preset.mId.mVariationIndex = 0;
    preset.mId.mType = "Dorer & Winds";
    preset.mId.mSubtype = "Dorer Synth";
    preset.mId.mCharacteristics["Styles"] = {"Warm", "Soft"};
    return preset;
}
} // namespace presettest
