#pragma once

#include "juceveloranlib/src/widgets/sliders/SliderFeature.h"

namespace Veloran::JuceVeloranLib
{
// Keeps the edited value between the values of two other bound parameters
// ("constrain-upper" minus a margin, "constrain-lower" plus a margin).
class WithParamConstrainer : public SliderFeature
{
public:
    static constexpr std::uint32_t kHooks =
        kHookAddAttributes | kHookInit | kHookUpdateViewFromModel | kHookComputeNewValue;

    static void AddAttributes(AttributeDefinitions& schema);
    void Init(const SliderFeatureInit& init);
    void UpdateViewFromModel(std::uint32_t paramId);
    ComputedValue ComputeNewValue(float value, float delta, std::uint32_t paramId);

    float mUpperMargin = 0.0f;
    float mLowerMargin = 0.0f;
    std::int32_t mUpperIndex = -1;
    std::int32_t mLowerIndex = -1;
    float mUpperBound = 1.0f;
    float mLowerBound = 0.0f;

private:
    std::uint32_t IdAt(std::int32_t index);
};
} // namespace Veloran::JuceVeloranLib
