#pragma once

#include "basictools/math/mapping/ParamMapping.h"
#include "juceveloranlib/src/widgets/sliders/SliderFeature.h"

namespace Veloran::JuceVeloranLib
{
// A drag sensitivity that follows the value through a mapping between a
// minimum and a maximum sensitivity (from the default when bipolar).
class WithMappedSensitivity : public SliderFeature
{
public:
    static constexpr std::uint32_t kHooks = kHookAddAttributes | kHookInit | kHookGetDragSensitivity;

    WithMappedSensitivity();
    static void AddAttributes(AttributeDefinitions& schema);
    void Init(const SliderFeatureInit& init);
    float GetDragSensitivity(const juce::MouseEvent& event, std::uint32_t paramId);
    // The sensitivity at a value, without modifiers.
    float SensitivityAt(float value, std::uint32_t paramId);

    bool mBipolarSensitivity = false;
    ParamMapping mSensitivityMapping;
};
} // namespace Veloran::JuceVeloranLib
