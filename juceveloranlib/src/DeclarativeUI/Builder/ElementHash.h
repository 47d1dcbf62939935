#pragma once

#include <cstdint>
#include <string_view>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// The hash by which both factories know element names: djb2 over the bytes
// read as signed 8-bit values, wrapping in 64 bits. Case counts.
constexpr std::uint64_t ElementHash(std::string_view name)
{
    std::uint64_t hash = 5381;
    for (char c : name)
        hash = hash * 33u + static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(c)));
    return hash;
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
