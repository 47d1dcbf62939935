/*
 * Upgrades a stored preset in place through the context: it rejects presets it does not handle,
 * spreads old single values over paired parameters, and for instrument 82 turns release wording in
 * file names into a mode value. Convert runs these steps in that order and reports whether the
 * preset was in its scope, not whether a value changed. The text helper works on the caller's
 * string, so each edited name has to be written back with SetText.
 */
#include "quillon/src/controller/QuillonPresetConverter.h"

#include <algorithm>
#include <string>

namespace Veloran
{
namespace
{
constexpr std::size_t kMaxText = 255;

void RenameReleaseModes(WrapperLib::IPresetConverterContext& context)
{
    for (int layer = 1; layer <= 2; ++layer)
    {
        const std::string prefix = "MultiSample" + std::to_string(layer) + "_";
        std::string text;
        if (!context.GetText(prefix + "PresetFileObject", text))
            continue;
        text.resize(std::min(text.size(), kMaxText));
        // The natural marker is tested first and wins if both are present. "Piano (Natural
        // Release)" becomes "Piano" with ReleaseMode 1; a name with neither marker keeps its mode.
        if (text.find(" (Natural Release)") != std::string::npos)
        {
            if (float* mode = context.GetFloat(prefix + "ReleaseMode"))
                *mode = 1.0f;
            RemoveAllOccurrences(text, " (Natural Release)");
        }
        else if (text.find(" (Synthetic Release)") != std::string::npos)
        {
            if (float* mode = context.GetFloat(prefix + "ReleaseMode"))
                *mode = 0.0f;
            RemoveAllOccurrences(text, " (Synthetic Release)");
            std::string mic;
            if (context.GetText(prefix + "Mic1_FileObject", mic))
            {
                RemoveAllOccurrences(mic, " no rel samples");
                context.SetText(prefix + "Mic1_FileObject", mic);
            }
        }
        context.SetText(prefix + "PresetFileObject", text.substr(0, kMaxText));
    }
}
} // namespace

bool RemoveAllOccurrences(std::string& text, const std::string& marker)
{
    // An empty marker matches at every position and erases nothing, so the loop below would never
    // end.
    if (marker.empty())
        return false;
    bool found = false;
    // The search resumes at the erase point, where the following text has moved up: taking "xx"
    // from "xxxxx" erases twice at 0 and leaves "x".
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
    {
        text.erase(at, marker.size());
        found = true;
    }
    return found;
}

bool QuillonPresetConverter::Convert(WrapperLib::IPresetConverterContext& context)
{
    const std::uint32_t instrument = context.GetInstrumentId();
    // Both checks come before any write, so a false result leaves the preset untouched.
    if (instrument != 77 && instrument != 78 && instrument != 82)
        return false;
    if (!context.IsVersionLowerThan(1, 5, 0))
        return false;
    for (const char* prefix : {"Vibrato", "Tremolo"})
    {
        const std::string p = prefix;
        context.CopyFloat(p + "_OnA", p + "_OnA1");
        context.CopyFloat(p + "_OnA", p + "_OnA2");
        context.CopyFloat(p + "_OnB", p + "_OnB1");
        context.CopyFloat(p + "_OnB", p + "_OnB2");
    }
    for (const char* prefix : {"LayerA", "LayerB"})
    {
        const std::string p = prefix;
        if (float* link = context.GetFloat(p + "_Filter_PanLink"))
            *link = 1.0f;
        context.CopyFloat(p + "_Filter_Pan", p + "_Filter_Part1Pan");
        context.CopyFloat(p + "_Filter_Pan", p + "_Filter_Part2Pan");
    }
    if (instrument == 82)
        RenameReleaseModes(context);
    return true;
}

QuillonPresetConverter& QuillonPresetConverter::GetInstance()
{
    static QuillonPresetConverter converter;
    return converter;
}
} // namespace Veloran
