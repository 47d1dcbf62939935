#pragma once

#include "juceveloranlib/src/widgets/sliders/SliderFeature.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// What a history of feedback values shows: its extremes, their places in the
// history (1 = newest) and its mean.
struct FeedbackStatistics
{
    float mMin = -1.0f;
    float mMax = -1.0f;
    float mMean = -1.0f;
    float mMinPosition = 0.0f;
    float mMaxPosition = 0.0f;
    bool operator==(const FeedbackStatistics& other) const = default;
};

// Shows a value the engine reports back: a feedback parameter's value, or
// bytes or floats of a data parameter, one at a time or as a history's
// range. The engine's values reach the parameter on the message thread (the
// controllers' update), which is all this reads. A parameter titled
// "assigned" or the slot "ShowHideFeedback" shows and hides it.
class WithFeedback : public SliderFeature
{
public:
    static constexpr std::uint32_t kHooks = kHookAddAttributes | kHookInit | kHookUpdateViewFromModel | kHookPaint;
    // What AddAttributes declares, for the features that read them undeclared.
    static constexpr std::array<std::string_view, 10> kAttributeNames = {
        "feedback-hide-main-param", "feedback-color",          "feedback-reverse",   "feedback-display-span",
        "feedback-history-size",    "feedback-smooth-window",  "feedback-data-type", "feedback-data-offset",
        "feedback-data-size",       "feedback-over-modulation"};

    enum DataType : std::int32_t
    {
        kFloatData = 0,
        kByteData = 1,
    };

    static void AddAttributes(AttributeDefinitions& schema);
    static std::int32_t ParseDataType(const std::string& text, const std::string& sliderName);
    void Init(const SliderFeatureInit& init);
    void UpdateViewFromModel(std::uint32_t paramId);
    void Paint(juce::Graphics& g);
    void SetFeedbackVisible(bool show);
    void PaintFeedbackValue(juce::Graphics& g, float value);

    // The statistics of a history (oldest first) of capacity historySize.
    static FeedbackStatistics ComputeStatistics(const std::vector<float>& history, std::uint64_t historySize,
                                                std::uint64_t smoothWindow, bool reverse);
    // The values of the data block's current slice (all of it when the slice does not fit).
    std::vector<float> DecodeData(const std::vector<std::uint8_t>& bytes) const;
    // Adds values, the oldest going first; never more than the history size are kept.
    void AppendToHistory(const std::vector<float>& values);
    std::uint32_t FeedbackId();
    // Repaints what the previous record drew and what the new one draws.
    void RepaintStatistics(const FeedbackStatistics& previous, const FeedbackStatistics& next);

    bool mFeedbackReverse = false;
    bool mHideMainParam = false;
    std::uint64_t mSmoothWindow = 0;
    bool mOverModulation = false;
    std::int32_t mDataType = kFloatData;
    std::uint64_t mBaseDataOffset = 0;
    std::uint64_t mDataOffset = 0;
    std::uint64_t mDataSize = 0;
    std::uint64_t mHistorySize = 0;
    juce::Colour mFeedbackColour{0xFFFF0000u};
    bool mVisible = true;
    bool mDisplaySpan = false;
    std::int32_t mFeedbackIndex = -1;
    std::int32_t mAssignedIndex = -1;
    FeedbackStatistics mStatistics;
    std::vector<float> mHistory;
};
} // namespace Veloran::JuceVeloranLib
