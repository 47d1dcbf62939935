#pragma once

#include "basictools/CSingleton.h"
#include "basictools/TestAccess.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

namespace Veloran::JuceVeloranLib
{
// The process-wide font cache of the editor. A font name is the family name
// of an installed font or the file name of a font shipped in the resources'
// "fonts/" folder; every font made stays cached until the GUI shuts down. The
// typefaces of the files outlive it (see TypefaceStore).
class ZFont : public CSingleton<ZFont>
{
public:
    // Font files larger than this are refused (a shipped font is a few hundred kilobytes).
    static constexpr std::int64_t kMaxFontFileSize = 64 * 1024 * 1024;

    // The cached font, an installed family, or the file loaded from "fonts/".
    // A missing file throws "Font " + name + " not existing on folder fonts/";
    // a file that gives no typeface yields the default font. A failure is
    // not remembered: the next request searches and logs again.
    juce::Font GetFont(const std::string& name);
    // GetFont, with the default font for a missing file: for glyphs a view
    // can show without (menus, window titles).
    juce::Font GetFontOrDefault(const std::string& name);
    // Reads "fonts/" + name from the resources into a typeface; null when the
    // file holds no font. The name must be one file name.
    juce::Typeface::Ptr LoadFont(const std::string& name);

    // The name a font was requested under when this cache loaded it from a
    // file, otherwise its typeface name.
    std::string GetRequestedName(const juce::Font& font) const;
    const juce::StringArray& GetSystemFontNames() const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::map<std::string, juce::Font> mFonts;
    mutable juce::StringArray mSystemFontNames;
    std::unordered_map<std::string, std::string> mTypefaceNames;
};
} // namespace Veloran::JuceVeloranLib
