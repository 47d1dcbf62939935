#pragma once

#include "juceveloranlib/src/widgets/sliders/features/WithFader.h"

namespace Veloran::JuceVeloranLib
{
// A fader that also shows the randomisation of its parameter: a band of the
// random amount ("rand-amount") on both sides of the value and a marker where
// the current deviation ("deviation") puts it, hidden while "rand-lock" is
// on. The cap, its hits and drags are the fader's.
class WithFaderRandom : public WithFader
{
public:
    static constexpr std::uint32_t kHooks = WithFader::kHooks | kHookUpdateViewFromModel;
    // Everything it reads: the fader's attributes are not declared either.
    static constexpr auto kReadAttributes = FeatureAttributeCheck::Join(
        WithFader::kAttributeNames, std::array<std::string_view, 2>{"rand-color", "triangle-random"});

    // The fader's attributes are read, not declared: the composed schema keeps none of them.
    static void AddAttributes(AttributeDefinitions&) {}
    void Init(const SliderFeatureInit& init);
    void Paint(juce::Graphics& g);
    void UpdateViewFromModel(std::uint32_t paramId);
    // Where the deviation puts the value (0..1), before snapping to items.
    float MarkerValue(float value) const;
    // The marker's place on a parameter of that many items (0: continuous).
    float MarkerPosition(float value, std::int32_t items) const;

    std::int32_t mAmountIndex = -1;
    std::int32_t mDeviationIndex = -1;
    std::int32_t mLockIndex = -1;
    float mAmount = 0.0f;
    float mDeviation = 0.0f;
    bool mLocked = false;
    bool mTriangle = false;
    juce::Colour mRandomColour{0x00000000u};
};

// Three bound parameters with result = base + offset ("sum-result",
// "sum-base", "sum-offset"): a change of the offset rewrites the result, a
// change of the base or the result rewrites the offset.
class WithParamSum : public SliderFeature
{
public:
    static constexpr std::uint32_t kHooks = kHookInit | kHookUpdateViewFromModel;
    // Read by Init; the schema declares none of them.
    static constexpr std::array<std::string_view, 2> kReadAttributes = {"sum-mapped-values", "sum-offset-type"};
    // The value standing for "never written" (the smallest normal float).
    static constexpr float kNeverWritten = 1.17549435e-38f;

    enum OffsetType : std::int32_t
    {
        kPositive = 0,
        // Offsets -1..0: the offset parameter's value v stands for v - 1.
        kNegative = 1,
        kBipolar = 2,
    };

    void Init(const SliderFeatureInit& init);
    void UpdateViewFromModel(std::uint32_t paramId);
    // Forgets what was written, so that the next update writes again (after a rebinding).
    void ForgetWrittenValues()
    {
        mLastOffsetWritten = kNeverWritten;
        mLastResultWritten = kNeverWritten;
    }

    std::int32_t mBaseIndex = -1;
    std::int32_t mOffsetIndex = -1;
    std::int32_t mResultIndex = 0;
    std::int32_t mOffsetType = kBipolar;
    bool mMappedValues = false;
    bool mBackPropagation = true;
    bool mWritingResult = false;
    bool mWritingOffset = false;
    float mLastOffsetWritten = kNeverWritten;
    float mLastResultWritten = kNeverWritten;

private:
    float Plain(std::uint32_t paramId, float value);
    void Write(std::uint32_t paramId, float value);
};
} // namespace Veloran::JuceVeloranLib
