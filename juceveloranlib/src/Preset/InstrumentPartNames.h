#pragma once

#include "juceveloranlib/src/Preset/InstrumentsTable.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Questions about an instrument index answered from the instrument tables:
// the parts of its multi presets, their names, the name the browser shows and
// how variations add up over a list of instruments. No state of their own, so
// any thread may call them.
namespace Veloran::JuceVeloranLib
{
// The number of parts of a multi preset of the instrument (0 when it has none).
std::uint32_t GetNbParts(std::uint32_t instrumentIndex);

// (parameter-name prefix, display label) of part `part` (from 0). The
// preset-host products name part n above 0 "_Slot" n "_" / "Part " n and part
// 0 not at all; the other multi-part products count labels from 1. Empty
// texts for instruments without part naming and for a negative part.
std::pair<std::string, std::string> GetPartNaming(std::int32_t part, std::uint32_t instrumentIndex);

// The browser's name of the instrument: its alias when it has one, else the
// row's name; empty past the table.
std::string GetInstrumentBrowserName(std::uint32_t instrumentIndex);
// The internal name of the instrument whose browser name is the text: the
// row's name of the first instrument (ascending index) whose alias it is; the
// text itself when no alias is.
std::string InstrumentNameFromDisplayName(const std::string& displayName);

// The variation entries of the instruments listed (decimal texts) plus
// instrument 0, each counted once: the variation names of an instrument whose
// variations are shown in the browser, 1 for every other. Throws
// std::invalid_argument ("invalid stoi argument") for a text that is no
// number and std::out_of_range ("stoi argument out of range") for one past int.
std::int32_t CountVariations(const std::vector<std::string>& instrumentIndexes);

// (entries of the listed instruments before `instrumentIndex`, its name): the
// first variation name when its variations are shown in the browser, else
// its row's name. (0, "") when the instrument is not listed. Throws as
// CountVariations.
std::pair<std::int32_t, std::string> GetVariationOffsetAndName(const std::vector<std::string>& instrumentIndexes,
                                                               std::int32_t instrumentIndex);

// The same over another variation table (InstrumentVariations above).
using VariationTable = std::map<std::int32_t, VariationSet>;
std::int32_t CountVariations(const std::vector<std::string>& instrumentIndexes, const VariationTable& variations);
std::pair<std::int32_t, std::string> GetVariationOffsetAndName(const std::vector<std::string>& instrumentIndexes,
                                                               std::int32_t instrumentIndex,
                                                               const VariationTable& variations);
} // namespace Veloran::JuceVeloranLib
