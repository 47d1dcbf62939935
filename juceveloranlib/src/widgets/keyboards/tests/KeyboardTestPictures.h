#pragma once

// The key pictures of the bitmap and eight-position keyboards that the
// keyboard tests and the gallery write into their resources folders.

#include "juceveloranlib/src/widgets/keyboards/IKeyboard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace KeyboardTest
{
// Every picture is as high as the keyboard; a black key's lower part is transparent.
inline void WritePicture(const std::string& path, int width, int height, int opaque, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    g.setColour(colour);
    g.fillRoundedRectangle(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(opaque), 2.0f);
    g.setColour(juce::Colour(0xFF2E3540u));
    g.drawRect(0, 0, width, opaque, 1);
    juce::File file{juce::String(path)};
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat().writeImageToStream(image, stream);
}

// One octave from C4 (60) starting at x 100 in the pictures' names: white
// keys 20 x 100, black keys 12 wide and 60 of 100 high over the gaps.
inline void WriteOctave(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/info.txt") << "keys\n";
    int white = 0;
    for (int note = 60; note < 72; ++note)
    {
        const bool isWhite = Veloran::JuceVeloranLib::IsWhiteNote(static_cast<std::uint32_t>(note));
        const int x = 100 + (isWhite ? white * 20 : white * 20 - 6);
        const int w = isWhite ? 20 : 12;
        const int opaque = isWhite ? 100 : 60;
        const std::string bounds = "_bounds_" + std::to_string(x) + "_" + std::to_string(x + w);
        WritePicture(folder + "/key_up_" + std::to_string(note) + bounds + ".png", w, 100, opaque,
                     isWhite ? juce::Colour(0xFFE8ECF1u) : juce::Colour(0xFF14171Cu));
        WritePicture(folder + "/key_down_" + std::to_string(note) + bounds + ".png", w, 100, opaque,
                     juce::Colour(0xFFE0A030u));
        white += isWhite ? 1 : 0;
    }
}

// C, C sharp and D: C and C sharp with their own two positions, D with all
// eight (its colour tells which). The black key is opaque down to row 80 of 100.
inline void WriteEightPositions(const std::string& folder)
{
    std::filesystem::create_directories(folder + "/key_60");
    std::filesystem::create_directories(folder + "/key_61");
    std::filesystem::create_directories(folder + "/key_62");
    std::ofstream(folder + "/info.txt") << "keys\n";
    WritePicture(folder + "/key_60/pos_1_x_0.png", 20, 100, 100, juce::Colour(0xFFE8ECF1u));
    WritePicture(folder + "/key_60/pos_2_x_0.png", 20, 100, 100, juce::Colour(0xFFE0A030u));
    WritePicture(folder + "/key_61/pos_1_x_14.png", 12, 100, 80, juce::Colour(0xFF14171Cu));
    WritePicture(folder + "/key_61/pos_2_x_14.png", 12, 100, 80, juce::Colour(0xFFE0A030u));
    for (int n = 1; n <= 8; ++n)
        WritePicture(folder + "/key_62/pos_" + std::to_string(n) + "_x_20.png", 20, 100, 100,
                     juce::Colour::fromHSV(static_cast<float>(n) / 9.0f, 0.5f, 0.9f, 1.0f));
}
} // namespace KeyboardTest
