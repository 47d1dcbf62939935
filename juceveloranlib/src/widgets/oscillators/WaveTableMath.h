#pragma once

#include "basictools/math/mapping/ParamMapping.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The computations behind the wavetable views, free of any component or
// OpenGL state: the built-in tables, loading and resampling, the
// modulator, the phase positions and the displayed curve.
namespace Veloran::JuceVeloranLib::WaveTableMath
{
constexpr std::size_t kWaveSize = 2048;
constexpr std::size_t kDefaultWaveCount = 4;
constexpr std::size_t kWarpTableCount = 6;
constexpr std::size_t kFoldTableCount = 3;
constexpr std::size_t kModulatorShapeCount = 10;
// The frequency of middle C, inverted.
constexpr float kInverseMiddleC = 0.003822256f;

using ExtendedWarpTable = std::array<float, kWaveSize + 1>;
using FoldTable = std::array<float, kWaveSize>;

// Sine, triangle, falling saw and square, one after the other.
const std::vector<float>& DefaultWaveTable();
// The warp table W0..W5 unwrapped into a continuous phase curve of 2049 values.
const ExtendedWarpTable& ExtendedWarp(std::size_t index);
// The fold shapes: sine, triangle and a folded curve.
const FoldTable& Fold(std::size_t index);

// The 4-point, 5th-order interpolation of the 2048 samples at position p;
// samples outside the wave read 0.
float Interpolate(const float* wave, float p);
// The wave resampled to width samples, the position accumulated.
void Resample(const float* wave, std::size_t width, float* out);

// A wavetable as the views show it.
struct LoadedTable
{
    std::vector<float> mSamples;
    std::size_t mWaveCount = 0;
    // A path was given and could not be read as a wavetable.
    bool mFailed = false;
};
// The table at the path (bytes up to the first NUL); the default table for
// an empty or unreadable path.
LoadedTable LoadTable(std::string_view pathBytes);

// The wave (or the two waves and their weights) shown at a position of 0 .. N - 1.
struct WaveChoice
{
    std::size_t mFirst = 0;
    std::size_t mSecond = 0;
    float mFirstWeight = 1.0f;
    float mSecondWeight = 0.0f;
    bool Blends() const { return mSecondWeight != 0.0f; }
};
WaveChoice ChooseWave(float position, bool morph, std::size_t waveCount);

// The modulator oscillator over width columns. Shapes 5..9 are noise from random.
struct ModulatorSettings
{
    int mShape = 0;
    float mCarrierRatio = 1.0f;
    float mModulatorRatio = 1.0f;
};
// Returns the noise smoothing coefficient.
float BuildModulator(const ModulatorSettings& settings, std::size_t width, juce::Random& random,
                     std::vector<float>& out);

struct PhaseSettings
{
    float mFmAmount = 0.0f;
    int mFmType = 0;
    float mPmAmount = 0.0f;
    float mDistortion = 0.0f;
    float mDistortionModulation = 0.0f;
    std::optional<std::size_t> mDistortionTarget;
};
// 1/64 .. 64, 1 at the middle.
float HarmonicRatio(float normalized);
// The phase position (in columns) of every column.
void BuildPhasePositions(const std::vector<float>& modulator, const PhaseSettings& settings,
                         std::vector<float>& positions);

struct FoldSettings
{
    float mAmount = 0.0f;
    float mModulation = 0.0f;
    std::size_t mShape = 0;
    // The "fold" parameter's mapping.
    ParamMapping mMapping;
    bool IsActive() const { return mAmount > 0.0f || mModulation > 0.0f; }
};
float FoldValue(float y, float modulator, const FoldSettings& settings);

// The curve's value for every column: the chosen waves (each resampled to
// the width) read at the phase positions, folded when the fold is active.
void BuildCurveValues(const std::vector<std::vector<float>>& waves, const WaveChoice& choice,
                      const std::vector<float>& positions, const std::vector<float>& modulator,
                      const FoldSettings& fold, std::vector<float>& values);

// The stroke (triangle strip) and fill polygon of the curve, y upwards.
struct CurveGeometry
{
    std::vector<juce::Point<float>> mPoints;
    std::vector<float> mStroke;
    std::vector<float> mFill;
};
void BuildCurveGeometry(const std::vector<float>& values, float width, float height, float thickness,
                        CurveGeometry& geometry);
// The height of the curve's centre line and of its extremes, as factors of the view's height.
constexpr float kCentreLine = 0.44f;
constexpr float kBottomMargin = 0.08f;
constexpr float kTopLine = 0.80f;
} // namespace Veloran::JuceVeloranLib::WaveTableMath
