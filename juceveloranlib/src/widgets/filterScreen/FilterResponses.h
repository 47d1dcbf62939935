#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The magnitude responses of the filter models, in dB at a frequency x (Hz),
// apart from drawing so that they are checked at known points.
namespace Veloran::JuceVeloranLib::LumoraShared::FilterResponses
{
// Linear interpolation over breakpoints: the first segment i >= 1 with value <= xs[i] (the last one at most).
float Breakpoints(const float* xs, const float* ys, std::size_t count, float value);

float Tolk(float x, float cutoff, float resonance, bool bandPass, float morph);
// The mode's width w through its own range: 5..50 in mode 2, 70..200 otherwise.
float SkarnWidth(int mode, float normalisedWidth);
// 0 for a mode above 3 (the levels are left as they were).
float Skarn(float x, float cutoff, int mode, float width);
float Phaser(float x, float cutoff, int stages);
float BrennFeedback(float resonance);
float Brenn(float x, float cutoff, float feedback);
float Q47Feedback(float resonance);
float Q47(float x, float cutoff, float feedback, int type);
float Dask8Feedback(float resonance);
float Dask8(float x, float cutoff, float feedback, int type);

// The four formants of a vowel position 0..4 between the table's rows.
struct Formants
{
    std::array<float, 4> mFrequency{};
    std::array<float, 4> mGain{};
    std::array<float, 4> mQuality{};
};
Formants FormantsAt(float frequencyFactor, float qualityFactor, float vowel);
float Formant(float x, const Formants& formants);

// The low-pass gate's corner (Hz) and offset (dB) for a mode and level; other modes keep them.
void LpgCorner(int mode, float level, float& corner, float& offset);
float Lpg(float x, float corner, float offset);
} // namespace Veloran::JuceVeloranLib::LumoraShared::FilterResponses
