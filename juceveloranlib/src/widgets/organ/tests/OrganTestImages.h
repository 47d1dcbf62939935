#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <string>

namespace OrganTest
{
constexpr int kTabWidth = 40;
constexpr int kTabHeight = 120;

// The drawer's tab pictures 1.png .. count.png in folder: a coloured bar with
// a white cap at its foot.
inline void WriteTabs(const std::filesystem::path& folder, int count)
{
    std::filesystem::create_directories(folder);
    for (int i = 1; i <= count; ++i)
    {
        juce::Image image(juce::Image::ARGB, kTabWidth, kTabHeight, true);
        juce::Graphics g(image);
        g.setColour(juce::Colour::fromHSV(static_cast<float>(i) / 10.0f, 0.6f, 0.8f, 1.0f));
        g.fillRoundedRectangle(2.0f, 0.0f, kTabWidth - 4.0f, kTabHeight, 4.0f);
        g.setColour(juce::Colours::white);
        g.fillRect(2, kTabHeight - 16, kTabWidth - 4, 16);
        juce::File file((folder / (std::to_string(i) + ".png")).string());
        file.deleteFile();
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(image, stream);
    }
}
} // namespace OrganTest
