#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

// The arithmetic of the effect screens, apart from drawing so that it is
// checked at known points without a display. Coordinates have the origin at
// the bottom left, y upwards, one unit per pixel.
namespace Veloran::JuceVeloranLib::KrCommon::FXCurves
{
using Points = std::vector<juce::Point<float>>;

// The drawing area inside the margins.
struct Area
{
    float mMarginX = 0.0f;
    float mMarginY = 0.0f;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    float Mid() const { return mMarginY + mHeight * 0.5f; }
};

// An alpha fraction as a byte: limited to 0..1, rounded half to even.
std::uint8_t AlphaByte(float fraction);
// A normalised value read from a host or preset, kept finite and in 0..1.
float Normalised(float value);

// The thirteen distortion shapes (any other type clips hard).
float DistortionShape(std::int64_t type, float x);
// The fold tables of types 0..2 read at a position in table entries, wrapping
// every 2048 entries; a type outside 0..2 reads the sine.
float FoldLookup(int type, float position);

// The decay of the reverb: shape v0, length v1.
Points ReverbCurve(const Area& area, float shape, float length);
// The stereo arc for the angle theta: from the right to the left over the centre.
Points StereoPanArc(const Area& area, float width, float theta);
float StereoPanAngle(float width);
// One sine period held in steps of s * downsampling pixels and quantised to bits levels.
Points BitCrusherCurve(const Area& area, float scale, float bits, float downsampling);
// The shape over the drive's gain, normalised to touch the top or the bottom.
Points MultiDistCurve(const Area& area, std::int64_t type, float gain);
float MultiDistGain(float drive);
Points DriveCurve(const Area& area, float drive);
Points WaveFolderCurve(const Area& area, int type, float amount);
// The transfer curve from x = 0, threshold and ratio, raised with make-up.
Points CompressorCurve(const Area& area, float threshold, float ratio, bool makeUp);

// One echo or voice bar: its left edge and its height (or heights).
struct Bar
{
    float mX = 0.0f;
    float mUpper = 0.0f;
    float mLower = 0.0f;
};
// The delay's echo count for free time t or synced position s, steps n.
float DelayEchoCount(bool synced, float time, float syncedPosition, float steps);
std::vector<Bar> DelayEchoes(const Area& area, float width, float echoCount, float barWidth, float feedback,
                             float pingPong);
// The alpha byte of a bar end of height h over a base alpha byte.
int EchoAlpha(float height, float drawHeight, int baseAlpha);
float EchoCapAlpha(float height, float drawHeight);
// The unison voices: heights in mUpper; offset uses the previous bar width.
std::vector<Bar> UnisonBars(const Area& area, float width, float height, int voices, float floor, float spread,
                            float previousBarWidth);
// One sine period over the width less the copies' room a.
Points ChorusWave(const Area& area, float width, float room);
} // namespace Veloran::JuceVeloranLib::KrCommon::FXCurves
