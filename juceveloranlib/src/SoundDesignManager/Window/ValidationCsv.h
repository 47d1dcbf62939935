#pragma once

#include "juceveloranlib/src/PresetBrowser/PresetCheckFindings.h"

#include <string>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
// The validation results as the Validation tab exports them: a title line
// "Validation of bank <pack> on <when>", an empty line, the header, the
// errors' rows, an empty line, the warnings' rows and an empty line.
std::string BuildValidationCsv(const std::string& pack, const std::string& when, const PresetCheckReport& errors,
                               const PresetCheckReport& warnings);

// One row: name, designer, pack, instrument, type, comment, the finding's title and
// message (the last three without commas), then ", " and the values of each
// characteristic category.
std::string ValidationCsvRow(const PresetCheckFinding& finding);

// The fix-up description of a finding code, empty for a code without a fix-up.
std::string GetIssueHelp(std::int32_t code);
// Codes 0 to 12 have a repair.
inline bool IsRepairableCode(std::int32_t code)
{
    return code >= 0 && code <= 12;
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
