/*
 * Makes the drag sensitivity depend on the current value. Init builds a mapping from the minimum
 * to the maximum sensitivity, and GetDragSensitivity looks up the parameter's view value in it
 * through SensitivityAt. In bipolar mode the lookup uses the distance from the default instead of
 * the value itself.
 */
#include "juceveloranlib/src/widgets/sliders/WithMappedSensitivity.h"

#include "basictools/CException.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/widgets/sliders/FeatureSupport.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/sliders/WithMappedSensitivity";
}

WithMappedSensitivity::WithMappedSensitivity()
{
    // Equal ends give a constant sensitivity until Init runs.
    mSensitivityMapping.SetRange(0.004f, 0.004f);
}

void WithMappedSensitivity::AddAttributes(AttributeDefinitions& schema)
{
    AttributesHolder::DeclareMemberAttribute(schema, "bipolar-sensitivity", &WithMappedSensitivity::mBipolarSensitivity,
                                             AttributeValue(false));
}

void WithMappedSensitivity::Init(const SliderFeatureInit& init)
{
    using FeatureSupport::Message;
    const double min = FeatureSupport::Number(init, "min-sensitivity", 0.004);
    // Written as a negation so that NaN is refused along with zero and negative numbers.
    if (!(min > 0.0))
        throw CException(Message(init, "WithMappedSensitivity", ": Invalid min sensitivity"), kSource, __LINE__);
    const double max = FeatureSupport::Number(init, "max-sensitivity", 0.004);
    if (!(max > 0.0))
        throw CException(Message(init, "WithMappedSensitivity", ": Invalid max sensitivity"), kSource, __LINE__);
    const std::string description = DeclarativeUI::GetAttributeOrDefault(
        "sensitivity-mapping", init.mNode, FeatureSupport::StyleOf(init), "linear", init.mContext.mStringConstants);
    ParamMapping mapping(PotardMappingUtils::CreateMappingFromString(description));
    mapping.SetRange(static_cast<float>(min), static_cast<float>(max));
    mapping.SetPrecision(-1);
    mapping.SetFineTunePrecision(-1);
    mapping.SetFlipped(false);
    // Stored only after both checks, so a throw leaves the previous mapping in place.
    mSensitivityMapping = mapping;
    mBipolarSensitivity = FeatureSupport::Flag(init, "bipolar-sensitivity", false);
}

float WithMappedSensitivity::SensitivityAt(float v, std::uint32_t paramId)
{
    ISlider& slider = GetSlider();
    float x = v;
    const IParameterController* controller = slider.ControllerOf(paramId);
    // Each side of the default is stretched to 0 to 1: with a default of 0.25, both 0.125 and
    // 0.625 give 0.5.
    if (mBipolarSensitivity && controller != nullptr && controller->IsResettable())
    {
        const float d = controller->GetDefaultValue();
        // A default at an end leaves one side empty: the distance there is 0.
        if (v >= d)
            x = d < 1.0f ? (v - d) / (1.0f - d) : 0.0f;
        else
            x = d > 0.0f ? (d - v) / d : 0.0f;
    }
    // Clamping would let NaN through, so it is replaced by 0 first.
    return mSensitivityMapping.NormalizedToMapped(std::isnan(x) ? 0.0f : std::clamp(x, 0.0f, 1.0f));
}

float WithMappedSensitivity::GetDragSensitivity(const juce::MouseEvent& event, std::uint32_t paramId)
{
    float s = SensitivityAt(GetSlider().ViewValue(paramId), paramId);
    // Ctrl or the right button makes the drag 16 times finer: 0.004 becomes 0.00025.
    if (event.mods.isCtrlDown() || event.mods.isRightButtonDown())
        s *= 0.0625f;
    return s;
}
} // namespace Veloran::JuceVeloranLib
