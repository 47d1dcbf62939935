/*
 * Converts the state of a knob into coloured ring sectors without drawing anything itself. Later
 * sectors cover earlier ones, so the order is the track, the gap, the dots, the value arc and
 * finally the pointer. Every length is a fraction of the width; the height is not used.
 */
#include "juceveloranlib/src/widgets/extras/OpenGLKnobGeometry.h"

namespace Veloran::JuceVeloranLib::OpenGLKnobGeometry
{
namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2.0f * kPi;
} // namespace

float ValueAngle(float value)
{
    // 0 gives 120 degrees, 0.5 gives 270 and 1 gives 420. The end is not wrapped to 60, so an
    // arc's end stays above its start.
    return kTravelStart + value * kTravel;
}

std::vector<DeclarativeUI::RingSector> BuildSectors(const OpenGLKnobLook& look)
{
    const float w = look.mWidth;
    const float v = look.mValue;
    const float g = ValueAngle(v);
    juce::Colour track(kTrack);
    juce::Colour gap(kGap);
    juce::Colour disc = look.mDisc;
    if (look.mHighlight.getAlpha() != 0)
    {
        // The highlight's alpha only switches it on; the mix is half and half however transparent
        // it is.
        const juce::Colour highlight = look.mHighlight.withAlpha(static_cast<juce::uint8>(255));
        track = track.interpolatedWith(highlight, 0.5f);
        gap = gap.interpolatedWith(highlight, 0.5f);
        disc = disc.interpolatedWith(highlight, 0.5f);
    }
    const juce::Colour glow = disc.interpolatedWith(track, 0.7f);
    const juce::Point<float> c(0.5f * w, 0.53515625f * w);
    const auto ring = [](int segments, juce::Point<float> centre, float inner, juce::Colour innerColour, float outer,
                         juce::Colour outerColour, float start, float end) {
        return DeclarativeUI::RingSector{segments, centre, inner, innerColour, outer, outerColour, start, end};
    };
    const auto dot = [&](juce::Point<float> centre) {
        return ring(15, centre, 0.03125f * w, disc, 0.0f, disc, 0.0f, kTwoPi);
    };
    std::vector<DeclarativeUI::RingSector> sectors;
    sectors.push_back(ring(40, c, 0.1953125f * w, track, 0.3671875f * w, track, 0.0f, kTwoPi));
    // Covers 60 to 120 degrees, the part of the full ring that the travel leaves out.
    sectors.push_back(ring(40, c, 0.1953125f * w, gap, 0.3671875f * w, gap, kPi / 3.0f, 2.0f * kPi / 3.0f));
    sectors.push_back(dot({0.24609375f * w, 0.91796875f * w}));
    sectors.push_back(dot({0.75390625f * w, 0.91796875f * w}));
    const auto arc = [&](float start, float end) {
        sectors.push_back(ring(40, c, 0.29296875f * w, track, 0.3203125f * w, glow, start, end));
        sectors.push_back(ring(40, c, 0.3203125f * w, disc, 0.3671875f * w, disc, start, end));
    };
    if (!look.mBipolar)
        arc(kTravelStart, g);
    else
    {
        // The smaller angle is passed first on either side of the top. At exactly 0.5 there is no
        // arc, only the dot and the pointer.
        if (v < 0.5f)
            arc(g, kZeroAngle);
        else if (v > 0.5f)
            arc(kZeroAngle, g);
        sectors.push_back(dot({0.5f * w, 0.0390625f * w}));
    }
    // The pointer slides across its angle as the value grows: it begins at g for 0, is centred for
    // 0.5 and ends at g for 1, so it never leaves the travel.
    sectors.push_back(
        ring(2, c, 0.25390625f * w, disc, 0.3671875f * w, disc, g - v * kPointerWidth, g + (1.0f - v) * kPointerWidth));
    return sectors;
}
} // namespace Veloran::JuceVeloranLib::OpenGLKnobGeometry
