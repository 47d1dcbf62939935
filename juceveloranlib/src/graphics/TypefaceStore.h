#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <string>

namespace Veloran::JuceVeloranLib::TypefaceStore
{
// The typefaces made from font files, kept until the GUI shuts down
// (Release): the editors open meanwhile share them and the glyphs they learnt.
// A file is known by its path, size and time of change: a file that changed
// is loaded again. A null typeface is not kept, so a file that failed is
// tried again next time.
juce::Typeface::Ptr FromFile(const std::string& path, const std::function<juce::Typeface::Ptr()>& load);

// The typeface kept for a font's family and style, else the one the maker
// gives, kept for them. Fonts whose typefaces have one family and style (a
// placeholder name and the family it stands for) share one typeface. For a
// look-and-feel whose answer depends on nothing but the font's family and
// style.
juce::Typeface::Ptr ForFont(const juce::Font& font, const std::function<juce::Typeface::Ptr()>& make);

// Lets go of every typeface kept: the GUI shut down, and the next one loads
// its fonts again.
void Release();

} // namespace Veloran::JuceVeloranLib::TypefaceStore
