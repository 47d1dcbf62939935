/*
 * Answers from the instrument index alone how many parts a preset has and how they are named;
 * unknown indexes give 0 and empty strings.
 */
#include "juceveloranlib/src/Preset/PresetPartCatalogues.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
bool IsPresetHostIndex(std::uint32_t index)
{
    return index == 1 || index == 50 || index == 60;
}
} // namespace

std::uint32_t GetInstrumentPartCount(std::uint32_t instrumentIndex)
{
    switch (instrumentIndex)
    {
    case 1:
    case 7:
    case 50:
    case 60:
        return 2;
    case 13:
        return 12;
    case 26:
        return 10;
    default:
        return 0;
    }
}

std::pair<std::string, std::string> GetPartNamePrefixes(std::uint32_t part, std::uint32_t instrumentIndex)
{
    // Part 3 of instrument 50 gives "_Slot3_" and "Part 3". Instrument 7 has two parts but gets no
    // names.
    if (part == 0 || !IsPresetHostIndex(instrumentIndex))
        return {};
    const std::string number = std::to_string(part);
    return {"_Slot" + number + "_", "Part " + number};
}

} // namespace Veloran::JuceVeloranLib
