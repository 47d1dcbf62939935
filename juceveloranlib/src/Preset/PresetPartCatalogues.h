#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The number of parts of a multi-part preset of the instrument: 2 for the
// preset-host product and one duo instrument, 12 and 10 for two others, 0
// for every other index.
std::uint32_t GetInstrumentPartCount(std::uint32_t instrumentIndex);

// (parameter name prefix, display prefix) of a part. Only the preset-host
// product names its parts: "_Slot" n "_" and "Part " n for part n above 0.
std::pair<std::string, std::string> GetPartNamePrefixes(std::uint32_t part, std::uint32_t instrumentIndex);
} // namespace Veloran::JuceVeloranLib
