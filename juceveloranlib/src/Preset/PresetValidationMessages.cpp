/*
 * Maps the numeric codes of preset checks to fixed texts, with a second, smaller table for codes
 * that also have an automatic correction. Both tables use the same numbering, so one code can
 * fetch a finding's title and, through the lookup function, its correction text.
 */
#include "juceveloranlib/src/Preset/PresetValidationMessages.h"

namespace Veloran::JuceVeloranLib
{
// The texts are shown and written as they are, typos and trailing blank included.
const std::unordered_map<std::int32_t, std::string> ValidationMessages = {
    {0, "Comment shoud start with a capital letter "},
    {1, "Comment shoud finish with '.'"},
    {2, "[Preset] invalid [( ] instead of [(]"},
    {3, "[Preset] invalid [ )] instead of [)]"},
    {4, "[Preset] name should not contain _"},
    {5, "[Preset] All word should start with a capital letter"},
    {6, "Pack name should not contain _"},
    {7, "Invalid Instrument Variation"},
    {8, "Invalid Factory for file"},
    {9, "Invalid Favorite for file"},
    {10, "Invalid Styles"},
    {11, "Invalid Subtype"},
    {12, "Macro - corrupted macro on main slot"},
    {13, "Guideline"},
    {14, "All pack word should start with a capital letter"},
    {15, "Comment must have at least 20 characters"},
    {16, "No comments"},
    {17, "Pack name length should be"},
    {18, "Invalid Type"},
    {19, "Invalid Sound Designer"},
    {20, "Invalid Pack"},
    {21, "Invalid PackName for file"},
    {22, "Invalid PresetName for file (does not match the filesystem)"},
    {23, "The sample used by the preset cannot be found on the filesystem"},
    {24, "The preset name shouldn't contain the word \"Moog\""},
    {25, "Invalid char in preset name"},
    {26, "Filename Check not passed"},
    {27, "Preset name is too long"},
    {28, "Invalid char in sample name"},
    {29, "Macro - invalid min or max value"},
    {30, "Invalid file"},
    {31, "Invalid Mode for Ondine preset file"},
    {32, "Invalid PresetData Version for file"},
    {33, "Invalid PresetDataVersion for file"},
    {34, "Invalid Header Boost for file"},
    {35, "Invalid Metadata PlaylistPreset for file"},
    {36, "Invalid Instrument ID"},
    {38, "Error in algorithm"},
    {39, "Invalid Preset Data for file"},
    {40, "Preset's comment may contain spell errors"},
    {41, "Preset's name may contain spell errors"},
    {42, "Missing or Invalid instrument version"},
};

// The keys are validation codes, not a numbering of their own: 11 is "Invalid Subtype" above and
// its correction here. An entry added under a different number would describe the wrong finding.
const std::unordered_map<std::int32_t, std::string> FixupMessages = {
    {10, "Remove characteristics not authorized."},
    {11, "Force the type according to the subtype."},
    {12, "Reset invalid (invisible) macro on slot 0, keep existing macros on slot 1."},
};

// The pointer refers to the string inside the constant table, so it stays valid until static
// destruction and the caller must not delete it. Code 10 gives a text, while 13 has a title but no
// entry here and gives nullptr.
const std::string* FindFixupMessage(std::int32_t code)
{
    const auto found = FixupMessages.find(code);
    return found == FixupMessages.end() ? nullptr : &found->second;
}
} // namespace Veloran::JuceVeloranLib
