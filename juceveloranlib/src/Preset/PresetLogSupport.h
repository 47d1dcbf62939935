#pragma once

// Helpers shared by the preset sources: the log channel, the source position
// prefix of error lines and the 4-byte id values of mapping entries.

#include "basictools/Log.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Veloran::JuceVeloranLib::PresetDetail
{
inline constexpr const char* kPresetChannel = "preset";

constexpr const char* BaseName(const char* path)
{
    return SourceBaseName(path);
}

// Preset-host product editions: their presets may hold parts.
inline bool IsPresetHostIndex(std::int64_t index)
{
    return index == 1 || index == 50 || index == 60;
}

// The 32-bit value of a 4-byte little-endian entry; none for any other length.
inline std::optional<std::uint32_t> ReadStoredId(const std::string& bytes)
{
    if (bytes.size() != 4)
        return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    return value;
}

inline std::string MakeStoredId(std::uint32_t value)
{
    std::string bytes(4, '\0');
    for (std::size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
    return bytes;
}

inline constexpr std::uint32_t kNoMapping = 0xFFFFFFFFu;
inline constexpr std::uint32_t kInternalIdFlag = 0x80000000u;

inline bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

inline std::string SlotPrefix(std::uint64_t slot)
{
    return "_Slot" + std::to_string(slot) + "_";
}
} // namespace Veloran::JuceVeloranLib::PresetDetail

// file ":" line " [ " qualified operation " ] ", ahead of an error message;
// the operation is a text (a literal or the name a shared helper was given).
#define VELORAN_PRESET_LOCATION(operation)                                                                             \
    ::Veloran::JuceVeloranLib::PresetDetail::BaseName(__FILE__), ":", __LINE__, " [ ",                                 \
        "Veloran::JuceVeloranLib::PresetData::", operation, " ] "
