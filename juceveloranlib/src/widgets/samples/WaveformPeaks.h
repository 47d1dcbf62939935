#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// What a waveform view draws of a zoom window: a min/max column per pixel
// when there are more frames than pixels, else one point per frame.
// Computed once per file, zoom and width; painting only reads it.
struct WaveformDisplayData
{
    bool mPointsMode = false;
    // Negated and clamped to [-1, 1], so positive samples go up on screen.
    std::vector<float> mTop;
    std::vector<float> mBottom;
    // x in pixels, y = -clamp(sample, -1, 1).
    std::vector<juce::Point<float>> mPoints;

    bool IsEmpty() const { return mPointsMode ? mPoints.size() < 2 : mTop.empty(); }
};

// The display data of frames [z0 N, z1 N) on a view width pixels wide. The
// window is clamped to [0, 1]; nothing for no samples or width below 2.
WaveformDisplayData ComputeWaveformDisplay(const float* samples, std::int64_t frames, double z0, double z1, int width);

// Geometry of a filled sample outline, y growing upwards from the bottom.
struct OutlineGeometry
{
    int mDrawingWidth = 0;
    float mHorizontalMargin = 0.0f;
    float mHeight = 0.0f;
    float mDrawingHeight = 0.0f;
    float mScale = 1.0f;
    // Multiplies every sample (a view normalised to the sample's peak).
    float mGain = 1.0f;
};

struct SampleColumn
{
    float mTop = 0.0f;
    float mBottom = 0.0f;
};

// The sample at a fractional frame by the 4-point, 5th-order polynomial (0 outside the sample).
float InterpolateSample(const float* samples, std::int64_t frames, float position);

// count columns of step frames each from frame start: the extremes of the
// frames each column covers, or the interpolated sample below one frame per
// column. fromZero keeps 0 inside every band; otherwise a column covering no
// frame is flat at 0.
std::vector<SampleColumn> ComputeSampleColumns(const float* samples, std::int64_t frames, float start, float step,
                                               int count, bool fromZero);

// The outline of one channel over the zoom window: the upper points left to
// right, then the lower points right to left, never thinner than 4 scaled
// pixels. Zoomed in past one frame per column, the curve is interpolated.
std::vector<juce::Point<float>> BuildSampleOutline(const float* samples, std::int64_t frames, double z0, double z1,
                                                   const OutlineGeometry& geometry);

// Clamps a zoom window (length, start) to the sample: 0 <= start < 1,
// start + length <= 1; a window of no width or not finite is the whole.
void ClampZoomWindow(double& start, double& end);
} // namespace Veloran::JuceVeloranLib
