/*
 * Keeps the findings of a preset check run in lists per problem code and carries a repaired
 * preset's data through them. AddFinding fills the lists; UpdateFinding calls RemoveFinding and
 * then refreshes the entries with the same preset number under the other codes. Everything works
 * on mFindings without a lock.
 */
#include "juceveloranlib/src/PresetBrowser/PresetCheckFindings.h"

#include "juceveloranlib/src/Preset/InstrumentsTable.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
void PresetCheckReport::AddFinding(std::int32_t code, const std::string& message, const PresetData& preset,
                                   std::int32_t number)
{
    std::vector<PresetCheckFinding>& list = mFindings[code];
    PresetCheckFinding finding;
    finding.mMessage = message;
    finding.mPreset = preset;
    finding.mCode = code;
    finding.mNumber = number;

    // GetInstrumentName takes an unsigned index, so a negative one is caught here and gets an
    // empty folder name: with mFolder "/p" the folder becomes "/p/".
    const PresetDataId& id = preset.mId;
    const std::string instrument = id.mInstrumentIndex < 0
                                       ? std::string()
                                       : GetInstrumentName(static_cast<std::uint32_t>(id.mInstrumentIndex), true);
    const std::string path = id.GetPresetFilePath(mFolder + "/" + instrument, id.mFactory);
    finding.mPath = path;
    finding.mSecondPath = path;
    list.push_back(std::move(finding));
}

bool PresetCheckReport::RemoveFinding(const PresetCheckFinding& finding)
{
    const auto list = mFindings.find(finding.mCode);
    if (list == mFindings.end())
        return false;
    auto& entries = list->second;
    // Copied: `finding` may be an element of this very list.
    const std::int32_t number = finding.mNumber;
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [number](const PresetCheckFinding& entry) { return entry.mNumber == number; });
    if (found != entries.end())
        entries.erase(found);
    // True even when the list held no entry with this number. An emptied list stays in the map
    // until UpdateFinding drops it.
    return true;
}

void PresetCheckReport::UpdateFinding(PresetCheckFinding finding)
{
    if (RemoveFinding(finding))
        for (auto it = mFindings.begin(); it != mFindings.end();)
            it = it->second.empty() ? mFindings.erase(it) : std::next(it);

    for (auto& [code, entries] : mFindings)
    {
        if (code == finding.mCode)
            continue;
        for (PresetCheckFinding& entry : entries)
        {
            if (entry.mNumber != finding.mNumber)
                continue;
            // The assignment below replaces the whole entry, so the message is moved out first;
            // the code is put back because it must match the key of the list.
            std::string keptMessage = std::move(entry.mMessage);
            entry = finding;
            entry.mCode = code;
            entry.mSecondPath = finding.mPath;
            if (code == kKeepsMessageCode)
                entry.mMessage = std::move(keptMessage);
        }
    }
}
} // namespace Veloran::JuceVeloranLib
