#pragma once

// Whether a catalogue lists a characteristic, for the tests and the tool that
// writes the demonstration's presets.

#include "juceveloranlib/src/Preset/PresetTaxonomy.h"

#include <algorithm>
#include <string>

namespace Veloran::JuceVeloranLib
{
// Whether the catalogue lists the name under the kind (exact comparison; an
// uncatalogued kind allows nothing).
inline bool IsCharacteristicAllowed(const CharacteristicCatalogue& catalogue, const std::string& kind,
                                    const std::string& name)
{
    const auto list = catalogue.find(kind);
    return list != catalogue.end() && std::find(list->second.begin(), list->second.end(), name) != list->second.end();
}
} // namespace Veloran::JuceVeloranLib
