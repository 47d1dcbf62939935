#pragma once

#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Veloran::JuceVeloranLib::PadParams
{
// The controller of the bound parameter id, null when the view has none.
inline DeclarativeUI::IParameterController* ControllerOf(const DeclarativeUI::IViewControlled& view, std::uint32_t id)
{
    if (id == DeclarativeUI::IParameterController::kNoParam)
        return nullptr;
    for (const auto& param : view.GetParams())
        if (param->mController && param->mParamId == id)
            return param->mController.get();
    return nullptr;
}

// Below 0 and not-a-number give 0, above 1 gives 1.
inline float Clamp01(float value)
{
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

// The parameter's value, 0 without one.
inline float ValueOf(const DeclarativeUI::IViewControlled& view, std::uint32_t id)
{
    const DeclarativeUI::IParameterController* controller = ControllerOf(view, id);
    return controller != nullptr ? controller->GetValue() : 0.0f;
}

inline void Write(const DeclarativeUI::IViewControlled& view, std::uint32_t id, float value, bool notify)
{
    if (DeclarativeUI::IParameterController* controller = ControllerOf(view, id))
        controller->SetValue(value, notify);
}

// Opens (or closes) one gesture on each bound parameter in ids.
template <typename Ids>
void BeginEdits(const DeclarativeUI::IViewControlled& view, const Ids& ids)
{
    for (std::uint32_t id : ids)
        if (DeclarativeUI::IParameterController* controller = ControllerOf(view, id))
            controller->BeginEdit();
}

template <typename Ids>
void EndEdits(const DeclarativeUI::IViewControlled& view, const Ids& ids)
{
    for (std::uint32_t id : ids)
        if (DeclarativeUI::IParameterController* controller = ControllerOf(view, id))
            controller->EndEdit();
}
} // namespace Veloran::JuceVeloranLib::PadParams
