#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <string>

namespace Veloran::JuceVeloranLib::FeatureColours
{
// A colour slot's text: one to eight hexadecimal digits (AARRGGBB), with an
// optional "0x". Anything else gives nothing, so a bad text changes nothing.
std::optional<juce::Colour> ParseSlotColour(const std::string& text);

// "not set" for the feature fields that start as transparent black.
inline bool IsSet(juce::Colour colour)
{
    return colour.getARGB() != 0x00000000u;
}
} // namespace Veloran::JuceVeloranLib::FeatureColours
