#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <string>

namespace Veloran::JuceVeloranLib::TypefaceStore
{
// The typefaces made from font files, kept as long as the module is loaded:
// past the GUI whose font cache asked for them, and past the toolkit, which
// goes with the last instance. A typeface learns each glyph's outline and
// kerning the first time it is drawn or measured (for a font with a kerning
// table that walks its whole character map for every glyph), and a first
// typeface makes the toolkit scan every installed font: a later GUI reuses
// what the first learnt. A file is known by its path, size and time of
// change: a file that changed is loaded again. A null typeface is not kept,
// so a file that failed is tried again next time.
juce::Typeface::Ptr FromFile(const std::string& path, const std::function<juce::Typeface::Ptr()>& load);

// The typeface kept for a font's family and style, else the one the maker
// gives, kept for them. Fonts whose typefaces have one family and style (a
// placeholder name and the family it stands for) share one typeface. For a
// look-and-feel whose answer depends on nothing but the font's family and
// style.
juce::Typeface::Ptr ForFont(const juce::Font& font, const std::function<juce::Typeface::Ptr()>& make);

} // namespace Veloran::JuceVeloranLib::TypefaceStore
