/*
 * Turns the findings of validation reports into comma-separated text. BuildValidationCsv writes
 * the title and column names, then AppendRows adds one row per finding through ValidationCsvRow,
 * errors before warnings. GetIssueHelp stands apart and only looks up a text.
 */
#include "juceveloranlib/src/SoundDesignManager/Window/ValidationCsv.h"

#include "juceveloranlib/src/Preset/PresetValidationMessages.h"
#include "juceveloranlib/src/SoundDesignManager/PresetChecks.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
namespace
{
std::string WithoutCommas(std::string text)
{
    // Fields are written without quotes, so a comma inside one would start a new column; "soft,
    // low" becomes "soft low".
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return text;
}

void AppendRows(std::string& out, const PresetCheckReport& report)
{
    for (const auto& [code, findings] : report.mFindings)
        for (const PresetCheckFinding& finding : findings)
            out += ValidationCsvRow(finding) + "\n";
}
} // namespace

std::string GetIssueHelp(std::int32_t code)
{
    const std::string* fixup = FindFixupMessage(code);
    return fixup != nullptr ? *fixup : std::string();
}

std::string ValidationCsvRow(const PresetCheckFinding& finding)
{
    const PresetDataId& id = finding.mPreset.mId;
    std::string row = id.mName + "," + id.mSoundDesigner + "," + id.mPackName + ",";
    // An index outside this range leaves the column empty, while its commas are still written and
    // keep the later columns in place.
    if (id.mInstrumentIndex >= 0 && id.mInstrumentIndex <= 90)
        row += GetInstrumentDisplayName(id.mInstrumentIndex);
    row += "," + id.mType + "," + WithoutCommas(id.mComment) + "," +
           WithoutCommas(GetPresetIssueDisplayTitle(finding.mCode)) + "," + WithoutCommas(finding.mMessage);
    for (const auto& [category, values] : id.mCharacteristics)
    {
        (void)category;
        // Categories are not labelled: {"Soft", "Warm"} followed by {"Dark"} gives ", Soft, Warm,
        // Dark", and an empty category still adds ", ".
        row += ", ";
        for (std::size_t i = 0; i < values.size(); ++i)
            row += (i == 0 ? "" : ", ") + values[i];
    }
    return row;
}

std::string BuildValidationCsv(const std::string& pack, const std::string& when, const PresetCheckReport& errors,
                               const PresetCheckReport& warnings)
{
    std::string out = "Validation of bank " + pack + " on " + when + "\n\n";
    out += "Preset,Designer,Bank,Instrument,Type,Comment,Error Type,Error Message,Styles\n";
    AppendRows(out, errors);
    out += "\n";
    AppendRows(out, warnings);
    out += "\n";
    return out;
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
