#pragma once

#include "juceveloranlib/src/graphics/ZLookAndFeel.h"

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
// The sound-design window's look: light scroll bars, rounded buttons that
// follow focus and state, and a triangle as the expand toggle.
class SDLookAndFeel : public ZLookAndFeel
{
public:
    void drawScrollbar(juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                       bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                       bool isMouseDown) override;
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool isHighlighted, bool isDown) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool isDown) override;

    // The colour a button background is filled with.
    static juce::Colour ButtonBaseColour(juce::Colour colour, bool focused, bool enabled, bool highlighted, bool down);
    // The buttons' background, shared with the other internal tools' looks.
    static void PaintButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                      bool isHighlighted, bool isDown);
};
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
