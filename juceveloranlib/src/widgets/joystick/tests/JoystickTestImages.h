/*
 * Paints the 25 numbered 40 x 40 frames of a 5 x 5 joystick grid as PNG files, with the column in
 * the hue and the row in the brightness.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace JoystickTest
{
// The joystick's grid "<stem>.png": frame n is "<stem><n>.png" in folder, a
// square whose colour tells the cell.
inline void WriteGrid(const std::string& folder, const std::string& stem = "pad_25")
{
    for (int n = 1; n <= 25; ++n)
    {
        juce::Image image(juce::Image::ARGB, 40, 40, true);
        juce::Graphics g(image);
        // Frames count from 1, left to right and then down: frame 13 is column 2, row 2.
        const int column = (n - 1) % 5;
        const int row = (n - 1) / 5;
        g.setColour(juce::Colour::fromHSV(static_cast<float>(column) / 5.0f, 0.6f,
                                          0.5f + 0.1f * static_cast<float>(row), 1.0f));
        g.fillRoundedRectangle(2.0f, 2.0f, 36.0f, 36.0f, 6.0f);
        g.setColour(juce::Colours::white);
        g.fillEllipse(4.0f + 7.0f * static_cast<float>(column), 4.0f + 7.0f * static_cast<float>(row), 4.0f, 4.0f);
        juce::File file{juce::String(folder + "/" + stem + std::to_string(n) + ".png")};
        // JUCE's file stream appends to an existing file, so an old frame is deleted first.
        file.deleteFile();
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(image, stream);
    }
}
} // namespace JoystickTest
