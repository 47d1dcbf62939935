/*
 * Rounds dragged values to a grid laid out in the mapped range of the main controller, then
 * converts them back to normalized values.
 */
#include "juceveloranlib/src/widgets/sliders/WithDiscretization.h"

#include "juceveloranlib/src/widgets/sliders/FeatureSupport.h"

#include <cmath>

namespace Veloran::JuceVeloranLib
{
void WithDiscretization::AddAttributes(AttributeDefinitions& schema)
{
    AttributesHolder::DeclareMemberAttribute(schema, "steps", &WithDiscretization::mSteps, AttributeValue(-1));
}

void WithDiscretization::Init(const SliderFeatureInit& init)
{
    mSteps = FeatureSupport::Integer(init, "steps", -1);
    GetSlider().RegisterSlot<void(int)>("SetNbDiscretizationSteps", [this](int steps) { mSteps = steps; });
}

ComputedValue WithDiscretization::ComputeNewValue(float a, float d, std::uint32_t)
{
    // Without movement the value is returned as it is, even off the grid.
    if (d == 0.0f)
        return {a, false};
    const IParameterController* main = GetSlider().ControllerOf(ISlider::kNoParam);
    if (mSteps < 2 || main == nullptr)
        return {a + d, false};
    const ParamMapping mapping = main->GetParamMapping();
    const float hi = mapping.NormalizedToMapped(1.0f);
    const float lo = mapping.NormalizedToMapped(0.0f);
    const float q = (hi - lo) / static_cast<float>(mSteps - 1);
    // A mapping without extent has no grid.
    if (!(q != 0.0f) || !std::isfinite(q))
        return {a + d, false};
    const float t = mapping.NormalizedToMapped(a + d);
    // With a mapped range of 0 to 10 and 11 steps, q is 1, so a drag to 2.3 gives k = 2 and lands
    // on 2.
    const float k = std::roundf(t * (1.0f / q));
    const float r = mapping.MappedToNormalized(k * q);
    // Reports no change when rounding leads back to the starting value.
    return {r, r != a};
}
} // namespace Veloran::JuceVeloranLib
