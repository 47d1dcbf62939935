#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The pictures of the image meters: a level image or strip ("fg-image", N
// frames) and a peak image, or the peak segments cut from a strip.
struct MeterImages
{
    struct PeakImageSegment
    {
        juce::Image mImage;
        float mOffset = 0.0f; // fractions of the bar length
        float mSize = 1.0f;
    };

    // Registers the pictures on the component; a missing one throws.
    void Load(DeclarativeUI::SmartComponent& owner, const std::string& fgName, int count, std::string peakName,
              int overlap, bool vertical);
    // Takes the segments' frames again (the image manager may replace them).
    void ReloadSegmentFrames(const DeclarativeUI::SmartComponent& owner);
    // The strip frame of a level or peak (trunc(N x value) within 0..N-1).
    int FrameOf(float value) const;
    // The frame of the fg strip with that 1-based number; null image without one.
    const juce::Image& LevelFrame(const DeclarativeUI::SmartComponent& owner, int frame) const;

    // Draws the level picture and the peak picture (l, p clamped; D the displayed level).
    void Paint(DeclarativeUI::SmartComponent& owner, juce::Graphics& g, float level, float peak, bool showPeak,
               bool vertical, bool invert, float relativeCursorSize, bool fillWhenMissing) const;

    int mCount = 0;
    int mLevelFrameIndex = 1;
    std::vector<PeakImageSegment> mPeakSegments;
    int mPeakSegmentIndex = -1;
};
} // namespace Veloran::JuceVeloranLib
