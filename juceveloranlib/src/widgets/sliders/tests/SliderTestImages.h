#pragma once

// Pictures the slider tests and the gallery draw their knobs, cursors and
// strips from: plain shapes whose look tells the frame.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace SliderTest
{
// A knob frame: a disc with transparent corners and a pointer at the frame's angle.
inline juce::Image KnobFrame(int frame, int frames)
{
    juce::Image image(juce::Image::ARGB, 40, 40, true);
    juce::Graphics g(image);
    g.setColour(juce::Colour(0xFF3A3F47u));
    g.fillEllipse(2.0f, 2.0f, 36.0f, 36.0f);
    const float angle = -2.4f + 4.8f * static_cast<float>(frame - 1) / static_cast<float>(frames - 1);
    g.setColour(juce::Colour(0xFF55C1FFu));
    g.drawLine(20.0f, 20.0f, 20.0f + 15.0f * std::sin(angle), 20.0f - 15.0f * std::cos(angle), 4.0f);
    return image;
}

// A fader cap: a rounded bar with a groove across.
inline juce::Image CursorImage()
{
    juce::Image image(juce::Image::ARGB, 40, 20, true);
    juce::Graphics g(image);
    g.setColour(juce::Colour(0xFFE8C547u));
    g.fillRoundedRectangle(1.0f, 1.0f, 38.0f, 18.0f, 4.0f);
    g.setColour(juce::Colour(0xFF23262Bu));
    g.fillRect(4, 9, 32, 2);
    return image;
}

// Frame n of 8 of a meter strip: a ring band filled to n/8 on a disc.
inline juce::Image MeterFrame(int n, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, 40, 40, true);
    juce::Graphics g(image);
    g.setColour(juce::Colour(0xFF30343Au));
    g.fillEllipse(2.0f, 2.0f, 36.0f, 36.0f);
    g.setColour(colour);
    juce::Path arc;
    arc.addPieSegment(4.0f, 4.0f, 32.0f, 32.0f, -2.4f, -2.4f + 4.8f * static_cast<float>(n) / 8.0f, 0.6f);
    g.fillPath(arc);
    return image;
}

// Glyphs of a seven-segment display: frames 0 to 9 the digits, 10 a minus, 11 a blank.
inline juce::Image DigitFrame(int n)
{
    static const int kSegments[12] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F, 0x40, 0x00};
    juce::Image image(juce::Image::ARGB, 12, 20, true);
    juce::Graphics g(image);
    g.setColour(juce::Colour(0xFF55C1FFu));
    const juce::Rectangle<int> parts[7] = {{2, 0, 8, 2},  {10, 1, 2, 8}, {10, 11, 2, 8}, {2, 18, 8, 2},
                                           {0, 11, 2, 8}, {0, 1, 2, 8},  {2, 9, 8, 2}};
    for (int s = 0; s < 7; ++s)
        if ((kSegments[n] & (1 << s)) != 0)
            g.fillRect(parts[s]);
    return image;
}

// A disc of that colour filling a square of that size, its corners transparent.
inline juce::Image DiscImage(juce::Colour colour, int size)
{
    juce::Image image(juce::Image::ARGB, size, size, true);
    juce::Graphics g(image);
    g.setColour(colour);
    g.fillEllipse(1.0f, 1.0f, static_cast<float>(size) - 2.0f, static_cast<float>(size) - 2.0f);
    return image;
}
} // namespace SliderTest
