/*
 * Turns parameter values into item numbers and back, keeping NaN, empty lists and out-of-range
 * indexes away from array access and casts.
 */
#include "juceveloranlib/src/buttons/ParameterClicks.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
bool HasMainController(DeclarativeUI::IViewControlled& view)
{
    const auto& params = view.GetParams();
    if (params.empty())
        return false;
    const std::int32_t current = view.GetCurrentIndex();
    // An index below zero reads as the first parameter.
    const std::size_t index = current >= 0 ? static_cast<std::size_t>(current) : 0;
    return index < params.size() && params[index]->mController != nullptr;
}

std::int32_t ItemCount(const DeclarativeUI::IParameterController& controller)
{
    const std::vector<std::string> texts = controller.GetItemTexts();
    if (!texts.empty())
        return static_cast<std::int32_t>(texts.size());
    return std::max(controller.GetParamNbDiscreteValues(), 0);
}

std::int32_t ItemIndex(std::int32_t count, float value)
{
    if (count < 1)
        return 0;
    const float scaled = static_cast<float>(count) * value;
    // The negated test catches NaN too. Both limits come before the cast, which is undefined for
    // floats beyond int. With 4 items, 0.5 gives 2 and 1.0 gives 3.
    if (!(scaled >= 0.0f))
        return 0;
    if (scaled >= static_cast<float>(count - 1))
        return count - 1;
    return static_cast<std::int32_t>(scaled);
}

float ItemValue(std::int32_t index, std::int32_t count)
{
    if (count - 1 <= 0)
        return 0.0f;
    return static_cast<float>(index) / static_cast<float>(count - 1);
}

float ClampedValue(const DeclarativeUI::IParameterController& controller)
{
    const float value = controller.GetValue();
    // NaN passes through std::clamp, so it is tested first.
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}
} // namespace Veloran::JuceVeloranLib
