#pragma once

#include "juceveloranlib/src/widgets/sliders/SliderFeature.h"

namespace Veloran::JuceVeloranLib
{
// The background colour grows more opaque as the painted value moves away
// from an origin, between a minimum and a maximum alpha.
class WithVaryingColor : public SliderFeature
{
public:
    static constexpr std::uint32_t kHooks = kHookAddAttributes | kHookInit | kHookUpdateViewFromModel;

    static void AddAttributes(AttributeDefinitions& schema);
    void Init(const SliderFeatureInit& init);
    void UpdateViewFromModel(std::uint32_t paramId);
    // The alpha byte for a value in view orientation.
    std::uint8_t AlphaByteFor(float value) const;

    float mAlphaOrigin = 0.5f;
    float mMinAlpha = 0.5f;
    float mMaxAlpha = 1.0f;
    float mDistanceNormaliser = 1.0f;
};
} // namespace Veloran::JuceVeloranLib
