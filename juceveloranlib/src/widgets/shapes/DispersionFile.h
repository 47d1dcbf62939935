#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib::DispersionFile
{
// One dispersion block: the parameter's name and its per-voice values.
using Block = std::pair<std::string, std::vector<float>>;

// A value as "%f" prints it (six decimals), whatever the locale.
std::string FormatValue(float value);
// "name : 0.125000, -0.500000\n" per block, numbers as "%f" whatever the locale.
std::string Format(const std::vector<Block>& blocks);
// The lines of the form above; lines without " : " are left out, and so are
// values that are not numbers. Line ends may be "\n" or "\r\n".
std::vector<Block> Parse(const std::string& text);
// The values as the bytes of a data block of size bytes: cut, or padded with
// zeros, so the engine always reads the block it expects. size < 0: as many as given.
std::vector<std::uint8_t> ToBlock(const std::vector<float>& values, std::int32_t size);
// The floats of a data block; a partial float at the end is left out.
std::vector<float> FromBlock(const std::vector<std::uint8_t>& bytes);
} // namespace Veloran::JuceVeloranLib::DispersionFile
