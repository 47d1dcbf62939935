#pragma once

#include "juceveloranlib/src/widgets/samples/SampleReading.h"
#include "juceveloranlib/src/widgets/samples/WaveformPeaks.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <vector>

// What the views of a sample memory's slots draw, computed without a
// component or OpenGL: waveform outlines, the sample view's markers and
// regions, the grain feedback, zero crossings, key-map zones and the slot
// ring. y grows upwards unless a function says otherwise.
namespace Veloran::JuceVeloranLib::SampleSlotGeometry
{
// The alpha byte of 255 × factor, to the nearest integer, ties to even.
juce::uint8 AlphaFactorByte(double factor);

// ---- Grain feedback ----------------------------------------------------------------------------

constexpr int kMaxGrains = 20;
// Count, then the grains' slot indices, then their positions.
constexpr int kGrainFeedbackBytes = 4 + 2 * kMaxGrains * 4;

struct GrainFeedback
{
    std::int32_t mCount = 0;
    std::array<float, kMaxGrains> mSlots{};
    std::array<float, kMaxGrains> mPositions{};

    bool operator==(const GrainFeedback& other) const
    {
        return mCount == other.mCount && mSlots == other.mSlots && mPositions == other.mPositions;
    }
    bool operator!=(const GrainFeedback& other) const { return !(*this == other); }
};

// The grains of a feedback block; a count outside 0..20 is limited to it and
// a block shorter than the format holds no grain.
GrainFeedback DecodeGrainFeedback(const std::vector<std::uint8_t>& bytes);

// ---- Waveforms -----------------------------------------------------------------------------------

// The mini view's closed polygons, one per channel (the second empty for
// mono): columns from x = 0.2 × width over the trim range, scaled by the
// running peak of the channels drawn so far, at least 2 scaled pixels thick.
std::array<std::vector<juce::Point<float>>, 2> BuildMiniViewOutlines(const SampleAudio& sample, float trimStart,
                                                                     float trimEnd, float width, float height,
                                                                     float scale);

// ---- The sample view's markers and regions -----------------------------------------------------

struct SampleViewState
{
    double mZoomStart = 0.0;
    double mZoomEnd = 1.0;
    float mTrimStart = 0.0f;
    float mTrimEnd = 1.0f;
    float mLoopStart = 0.0f;
    float mLoopEnd = 0.0f;
    float mLoopCrossfade = 0.0f;
    bool mLoopMode = false;
    bool mLoopOn = false;
    bool mReverse = false;
    bool mStartBound = false;
    float mStartPosition = -1.0f;
    GrainFeedback mGrains;
    std::int64_t mListenSlot = 0;
};

struct SampleViewGeometry
{
    juce::Rectangle<float> mTrim;
    juce::Rectangle<float> mLoop;
    // Top left, bottom left, bottom right, top right; empty without a loop.
    std::vector<juce::Point<float>> mCrossfade;
    float mStartX = -1.0f;
    // -1: hidden.
    std::array<float, kMaxGrains> mGrainX{};
};

// The trim and loop regions, the crossfade, the start marker and the grains
// of the slot on a view of the given size (x from 0, regions over the whole
// height). A zoom window without width shows none of them.
SampleViewGeometry ComputeSampleViewGeometry(const SampleViewState& state, float width, float height);

// ---- Zero crossings ------------------------------------------------------------------------------

// The nearest point where the waveform crosses zero, searched outward from
// position (a fraction of the sample, limited to 0..1), one frame forward and
// one backward in turn; a stereo crossing needs the other channel within
// 0.001 of zero there, or crossing too. No crossing: the position.
float SnapToZeroCrossing(const SampleAudio& sample, float position);

// ---- Key maps ------------------------------------------------------------------------------------

float DiscreteIndexToNormalized(int index, int count);
int NormalizedToDiscreteIndex(float value, int count);

// The flag of a slot: split maps slots 3 to 5 onto the second row.
int KeyMapFlagPosition(std::int64_t slot, bool split);

struct KeyMapZone
{
    // The cell the zone's line and letter start at (0 for the row's first zone).
    int mStartCell = 0;
    char mLetter = 'A';
};

// The zones of each row, top row first (split: "D" to "F" above "A" to "C").
std::vector<std::vector<KeyMapZone>> KeyMapRows(const std::array<bool, 12>& flags, bool split);

// The first octave a keyboard of 3 (split) or 6 octaves shows for a discrete value.
int KeyMapFirstOctave(int value, bool split);

// ---- The slot ring -------------------------------------------------------------------------------

struct RingSector
{
    // Radians, counter-clockwise from the positive x axis.
    float mStart = 0.0f;
    float mLabelAngle = 0.0f;
    char mLetter = 'A';
};

// One sector per filled slot, clockwise from 5π/4 over three quarters of a turn.
std::vector<RingSector> RingSectors(const std::array<bool, 6>& filled);
} // namespace Veloran::JuceVeloranLib::SampleSlotGeometry
