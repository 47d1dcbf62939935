#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The magnitude responses that the EQ spectrum draws for its parameters, in
// dB at a frequency, and the simple band-pass outline.

struct EQBand
{
    enum class Type
    {
        kBell,
        kLowShelf,
        kHighShelf
    };
    Type mType = Type::kBell;
    float mFrequency = 1000.0f;
    float mQ = 0.70710677f;
    float mGainDb = 0.0f;
};

// 10 log10(Nb / Mb) of the band at F Hz.
float EQBandResponseDb(const EQBand& band, float frequency);

// The five bands of the fixed equaliser: a low shelf with its compensating
// bell, a bell, a high shelf with its compensating bell. Frequencies and
// gains are plain values, curves and Q normalised.
std::array<EQBand, 5> FixedEQBands(float lowFrequency, float lowGain, float lowCurve, float bellFrequency,
                                   float bellGain, float bellQ, float highFrequency, float highGain, float highCurve);

// The Q of a normalised filter resonance: 0.5 .. 27.5.
float FilterResonanceQ(float normalisedResonance);

// A second-order low pass and high pass in series; a filter that is not
// active contributes nothing.
struct FilterPair
{
    bool mLowPassActive = false;
    float mLowPassFrequency = 20000.0f;
    float mLowPassQ = 0.5f;
    bool mHighPassActive = false;
    float mHighPassFrequency = 20.0f;
    float mHighPassQ = 0.5f;
};

float FilterPairResponseDb(const FilterPair& filters, float frequency);

// The band-pass outline between the high-pass handle h0 and the low-pass
// handle h1 (y up), widened by pad at the bottom: A, H0, H1, D, with H1
// left out when both are at one x, and the slopes' crossing in place of
// H0 and H1 when the handles crossed.
std::vector<juce::Point<float>> SimpleBandPassOutline(juce::Point<float> h0, juce::Point<float> h1, float pad);
} // namespace Veloran::JuceVeloranLib
