#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/ParsingContext.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string>

namespace Veloran::JuceVeloranLib
{
// A drop or inner shadow of a shape: colour (its alpha is the strength), blur
// radius and offset in unscaled pixels.
struct ShadowEffect
{
    // Any finite radius is read; the blur's cost grows with the radius times
    // the shadowed area, so drawing and bounds saturate at this scaled radius.
    static constexpr int kMaxScaledRadius = 100;

    bool mEnabled = true;
    juce::Colour mColour = juce::Colours::black;
    float mRadius = 0.0f;
    std::int32_t mOffsetX = 0;
    std::int32_t mOffsetY = 0;
    bool mInner = false;

    // Reads prefix + "shadow", "shadow-color", "shadow-radius" and "shadow-offset"
    // when present.
    void ReadAttributes(const std::string& prefix, const XmlTools::Node* element, const XmlTools::Node* style,
                        const DeclarativeUI::ParsingContext& context, const std::string& ownerName);

    // The blurred shadow of any outline.
    void DrawForPath(juce::Graphics& g, const juce::Path& path, float scale) const;
    // Gradient bands instead of a blur, for a rectangle.
    void DrawForRectangle(juce::Graphics& g, juce::Rectangle<float> target, float scale) const;
    // The same for the circle inscribed in a square.
    void DrawForCircle(juce::Graphics& g, juce::Rectangle<float> square, float scale) const;

    // The scaled blur radius in pixels (0 when nothing is drawn, at most
    // kMaxScaledRadius) and offset.
    int ScaledRadius(float scale) const;
    // The scaled radius rounded to nearest, saturated as ScaledRadius: the
    // margin the shadow adds around its shape.
    int ScaledMargin(float scale) const;
    juce::Point<int> ScaledOffset(float scale) const;

private:
    bool Drawable(float scale) const;
};
} // namespace Veloran::JuceVeloranLib
