#pragma once

#include "juceveloranlib/src/widgets/sliders/SliderFeature.h"

namespace Veloran::JuceVeloranLib
{
// Drags of a continuous parameter move on a grid of equal steps of its
// shown value, aligned on the shown value 0.
class WithDiscretization : public SliderFeature
{
public:
    static constexpr std::uint32_t kHooks = kHookAddAttributes | kHookInit | kHookComputeNewValue;

    static void AddAttributes(AttributeDefinitions& schema);
    void Init(const SliderFeatureInit& init);
    ComputedValue ComputeNewValue(float value, float delta, std::uint32_t paramId);

    std::int32_t mSteps = -1;
};
} // namespace Veloran::JuceVeloranLib
