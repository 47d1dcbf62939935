#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace PedalsTest
{
// A plain picture of a colour, with a lighter frame so that its bounds show.
inline void WriteBlock(const std::string& path, int width, int height, juce::uint32 colour)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    g.setColour(juce::Colour(colour));
    g.fillRoundedRectangle(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 3.0f);
    g.setColour(juce::Colour(colour).brighter(0.6f));
    g.drawRoundedRectangle(0.5f, 0.5f, static_cast<float>(width) - 1.0f, static_cast<float>(height) - 1.0f, 3.0f, 1.0f);
    juce::File file{juce::String(path)};
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat().writeImageToStream(image, stream);
}

// The board's cables in folder: input, five outputs and direct outputs (one
// per position), four links by span, and the two bypass cables.
inline void WriteCables(const std::string& folder)
{
    WriteBlock(folder + "cable_in1.png", 24, 10, 0xFF4CB2E0u);
    for (int k = 1; k <= 5; ++k)
    {
        WriteBlock(folder + "cable_out" + std::to_string(k) + ".png", 30, 8, 0xFFE0A030u);
        WriteBlock(folder + "cable_direct" + std::to_string(k) + ".png", 30, 8, 0xFF9A6AE0u);
    }
    for (int k = 1; k <= 4; ++k)
        WriteBlock(folder + "cable_link" + std::to_string(k) + ".png", 40 * k, 6, 0xFF55C08Au);
    WriteBlock(folder + "cable_nostomp.png", 200, 8, 0xFFC05555u);
    WriteBlock(folder + "cable_nostomp_direct.png", 200, 8, 0xFF8888AAu);
}

// The partial looks of items 1 .. count in folder: normal, selected, disabled, active.
inline void WritePartials(const std::string& folder, int count)
{
    for (int i = 1; i <= count; ++i)
    {
        const std::string base = folder + std::to_string(i);
        WriteBlock(base + "_n.png", 20, 20, 0xFF303848u);
        WriteBlock(base + "_s.png", 20, 20, 0xFF2F6F9Fu);
        WriteBlock(base + "_d.png", 20, 20, 0xFF202020u);
        WriteBlock(base + "_a.png", 20, 20, 0xFFE0A030u);
    }
}

// The modulable button's pictures of the two "not assigned" states.
inline void WriteAssigned(const std::string& folder)
{
    WriteBlock(folder + "assigned_on.png", 24, 24, 0xFF3CA06Au);
    WriteBlock(folder + "assigned_off.png", 24, 24, 0xFF505050u);
}
} // namespace PedalsTest
