/*
 * Paints scroll bars, button backgrounds and toggle triangles with plain JUCE paths and gradients,
 * keeping no state between calls. The button override forwards to a static painter, so looks of
 * other classes can call it too; that painter gets its fill from ButtonBaseColour and its outline
 * from the button's own colour settings. The scroll bar is built up in layers, so the order of its
 * fills matters.
 */
#include "juceveloranlib/src/SoundDesignManager/Window/SDLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
// Layers from the bottom up: white ground, black track, track shade, white thumb, thumb shade,
// thumb outline. A later layer covers the earlier ones, so moving a fill changes the picture.
void SDLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                  bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool, bool)
{
    g.setColour(juce::Colours::white);
    g.fillRect(x, y, width, height);
    // Bars thicker than 15 pixels get a margin around the track, and the thumb sits one pixel
    // further in. At 16 pixels the track is 14 thick and the thumb 12; at 10 pixels they are 10
    // and 8.
    const float inset = std::min(width, height) > 15 ? 1.0f : 0.0f;
    const float thumbInset = inset + 1.0f;
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    const auto fw = static_cast<float>(width);
    const auto fh = static_cast<float>(height);

    juce::Path track;
    juce::Path thumb;
    const float trackThickness = isScrollbarVertical ? fw - 2.0f * inset : fh - 2.0f * inset;
    track.addRoundedRectangle(fx + inset, fy + inset, fw - 2.0f * inset, fh - 2.0f * inset, trackThickness * 0.5f);
    // With no thumb the path stays empty, and the fills and the stroke below draw nothing for it.
    if (thumbSize > 0)
    {
        const auto start = static_cast<float>(thumbStartPosition);
        const auto size = static_cast<float>(thumbSize);
        if (isScrollbarVertical)
            thumb.addRoundedRectangle(fx + thumbInset, start + thumbInset, fw - 2.0f * thumbInset,
                                      size - 2.0f * thumbInset, (fw - 2.0f * thumbInset) * 0.5f);
        else
            thumb.addRoundedRectangle(start + thumbInset, fy + thumbInset, size - 2.0f * thumbInset,
                                      fh - 2.0f * thumbInset, (fh - 2.0f * thumbInset) * 0.5f);
    }

    g.setColour(juce::Colours::black);
    g.fillPath(track);
    // The shade runs across the bar, from 60% of its thickness to the far edge: a vertical bar at
    // x 0 and 20 wide shades from 12 to 20.
    const juce::Point<float> shadeFrom =
        isScrollbarVertical ? juce::Point<float>(fx + 0.6f * fw, 0.0f) : juce::Point<float>(0.0f, fy + 0.6f * fh);
    const juce::Point<float> shadeTo =
        isScrollbarVertical ? juce::Point<float>(fx + fw, 0.0f) : juce::Point<float>(0.0f, fy + fh);
    g.setGradientFill(
        juce::ColourGradient(juce::Colours::transparentBlack, shadeFrom, juce::Colour(0x19000000u), shadeTo, false));
    g.fillPath(track);

    g.setColour(juce::Colours::white);
    g.fillPath(thumb);
    {
        juce::Graphics::ScopedSaveState state(g);
        // A gradient keeps its first colour before its start point, so without this clip the near
        // half of the thumb would be tinted too. The saved state ends with the block, which lets
        // the outline below go around the whole thumb.
        if (isScrollbarVertical)
            g.reduceClipRegion(juce::Rectangle<float>(fx + fw * 0.5f, fy, fw * 0.5f, fh).toNearestInt());
        else
            g.reduceClipRegion(juce::Rectangle<float>(fx, fy + fh * 0.5f, fw, fh * 0.5f).toNearestInt());
        g.setGradientFill(juce::ColourGradient(juce::Colour(0x10000000u), shadeFrom, juce::Colours::transparentBlack,
                                               shadeTo, false));
        g.fillPath(thumb);
    }
    g.setColour(juce::Colour(0x4C000000u));
    g.strokePath(thumb, juce::PathStrokeType(0.4f));
}

// Adjusts in a fixed order: saturation by focus, half the alpha when disabled, then an overlay
// when pressed or hovered. The overlay is picked from the already adjusted colour.
juce::Colour SDLookAndFeel::ButtonBaseColour(juce::Colour colour, bool focused, bool enabled, bool highlighted,
                                             bool down)
{
    juce::Colour base = colour.withMultipliedSaturation(focused ? 1.3f : 0.9f);
    // Rounds to the nearest step, so an opaque colour goes from alpha 255 to 128.
    if (!enabled)
        base = base.withAlpha(
            static_cast<juce::uint8>(std::min(255, static_cast<int>(std::lround(base.getAlpha() * 0.5)))));
    if (!down && !highlighted)
        return base;
    const double r = base.getRed();
    const double gr = base.getGreen();
    const double b = base.getBlue();
    // A weighted brightness from 0 to 1, as the three weights add up to 1. Pure green gives about
    // 0.83 and is darkened with black; pure blue gives about 0.26 and is lightened with white.
    const double brightness = std::sqrt(0.241 * r * r + 0.691 * gr * gr + 0.068 * b * b) / 255.0;
    const juce::Colour over = brightness >= 0.5 ? juce::Colours::black : juce::Colours::white;
    // Pressed wins over hovered: 51 of 255 is a 20% overlay, 13 about 5%.
    return base.overlaidWith(over.withAlpha(static_cast<juce::uint8>(down ? 51 : 13)));
}

void SDLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                         bool isHighlighted, bool isDown)
{
    PaintButtonBackground(g, button, backgroundColour, isHighlighted, isDown);
}

void SDLookAndFeel::PaintButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                          bool isHighlighted, bool isDown)
{
    // The argument true also counts focus held by a child of the button.
    const bool focused = button.hasKeyboardFocus(true);
    const juce::Colour base = ButtonBaseColour(backgroundColour, focused, button.isEnabled(), isHighlighted, isDown);
    // The half-pixel inset keeps a one-pixel stroke, which is centred on its path, inside the
    // button: 80 by 20 gives 79 by 19. The clamp stops an empty button from getting a negative
    // size.
    const juce::Rectangle<float> area(0.5f, 0.5f, std::max(0.0f, static_cast<float>(button.getWidth()) - 1.0f),
                                      std::max(0.0f, static_cast<float>(button.getHeight()) - 1.0f));
    const juce::Colour outline = button.findColour(juce::ComboBox::outlineColourId);
    const bool left = button.isConnectedOnLeft();
    const bool right = button.isConnectedOnRight();
    if (left || right)
    {
        juce::Path shape;
        // The flags run top left, top right, bottom left, bottom right. A button joined on its
        // left alone is round at its two right corners, and one joined on both sides is square.
        shape.addRoundedRectangle(area.getX(), area.getY(), area.getWidth(), area.getHeight(), 6.0f, 6.0f, !left,
                                  !right, !left, !right);
        g.setColour(base);
        g.fillPath(shape);
        g.setColour(outline);
        g.strokePath(shape, juce::PathStrokeType(1.0f));
        return;
    }
    g.setColour(base);
    g.fillRect(area);
    g.setColour(outline);
    g.drawRect(area, 1.0f);
}

void SDLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto w = static_cast<float>(button.getWidth());
    juce::Path triangle;
    // An equilateral triangle pointing down, sized by the width alone: 20 wide is about 17.3 high.
    triangle.addTriangle(0.0f, 0.0f, w, 0.0f, w * 0.5f, 0.8660254f * w);
    if (button.getToggleState())
        triangle.applyTransform(juce::AffineTransform::rotation(0.5f));
    g.setColour(juce::Colours::white);
    g.fillPath(triangle);
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
