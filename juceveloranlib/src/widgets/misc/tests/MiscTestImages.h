#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace MiscTest
{
// The ribbon's marker: a light disc on a clear square of size pixels.
inline void WriteMarker(const std::string& path, int size = 20)
{
    juce::Image image(juce::Image::ARGB, size, size, true);
    juce::Graphics g(image);
    g.setColour(juce::Colour(0xFFE8C060u));
    g.fillEllipse(1.0f, 1.0f, static_cast<float>(size) - 2.0f, static_cast<float>(size) - 2.0f);
    juce::File file{juce::String(path)};
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat().writeImageToStream(image, stream);
}
} // namespace MiscTest
