#pragma once

// A printable form of a slider schema that tests compare with their tables.

#include "juceveloranlib/src/widgets/sliders/ISlider.h"

#include <algorithm>
#include <string>
#include <vector>

namespace SliderTest
{
// One line per declaration, sorted by name: "<name> <type code> <default> <flags>".
inline std::vector<std::string> Describe(const Veloran::JuceVeloranLib::AttributeDefinitions& schema)
{
    std::vector<std::string> lines;
    lines.reserve(schema.mDefinitions.size());
    for (const auto& [name, definition] : schema.mDefinitions)
        lines.push_back(std::string(name) + " " + std::to_string(static_cast<int>(definition.mType)) + " " +
                        definition.mDefault.ToString() + " " + std::to_string(definition.mFlags));
    std::sort(lines.begin(), lines.end());
    return lines;
}
} // namespace SliderTest
