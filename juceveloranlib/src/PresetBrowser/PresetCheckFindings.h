#pragma once

#include "juceveloranlib/src/Preset/PresetData.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What the preset checks of the sound-design tools found about the presets
// they examined. A report belongs to one check run and its thread.
namespace Veloran::JuceVeloranLib
{
struct PresetCheckFinding
{
    std::string mPath;
    // Equal to mPath when the finding is added.
    std::string mSecondPath;
    std::string mMessage;
    PresetData mPreset;
    // The kind of problem; also the key of the list that holds the finding.
    std::int32_t mCode = 0;
    // The preset's sequence number in the run; identifies it across lists.
    std::int32_t mNumber = 0;
};

class PresetCheckReport
{
public:
    // Code -> findings in the order they were added.
    using Findings = std::map<std::int32_t, std::vector<PresetCheckFinding>>;

    // The code whose findings keep their own message when a fix is copied in.
    static constexpr std::int32_t kKeepsMessageCode = 13;

    // Appends a finding; its paths are the preset's file path under
    // mFolder/<instrument folder>.
    void AddFinding(std::int32_t code, const std::string& message, const PresetData& preset, std::int32_t number);
    // Removes the first finding of the finding's code and number; false only
    // when there is no list for the code.
    bool RemoveFinding(const PresetCheckFinding& finding);
    // After the finding's preset was fixed: removes the finding and copies
    // its data into the other findings of the same preset number.
    void UpdateFinding(PresetCheckFinding finding);

    Findings mFindings;
    // The folder holding the examined presets' instrument folders.
    std::string mFolder;
};
} // namespace Veloran::JuceVeloranLib
