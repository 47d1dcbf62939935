#pragma once

#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The controller of a screen's parameter id (the first one for kNoParam), or null.
inline DeclarativeUI::IParameterController* FindScreenController(const DeclarativeUI::IViewControlled& screen,
                                                                 std::uint32_t id)
{
    for (const auto& param : screen.GetParams())
        if (param->mController && (id == DeclarativeUI::IViewControlled::kNoParam || param->mParamId == id))
            return param->mController.get();
    return nullptr;
}

// The id given for a role title, or kNoParam when the node gave none.
inline std::uint32_t RoleIdOf(const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles,
                              const std::string& role)
{
    for (std::size_t i = 0; i < ids.size() && i < roles.size(); ++i)
        if (roles[i] == role)
            return ids[i];
    return DeclarativeUI::IViewControlled::kNoParam;
}

// The value of a screen's parameter id in 0 .. 1; 0 without a controller.
inline float ScreenNormalizedValueOf(const DeclarativeUI::IViewControlled& screen, std::uint32_t id)
{
    DeclarativeUI::IParameterController* controller = FindScreenController(screen, id);
    if (controller == nullptr)
        return 0.0f;
    // Values from a host or preset may be anything: keep the drawing finite.
    const float value = controller->GetValue();
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

// A drag opens one edit gesture per parameter, for the host and the undo
// history; `editing` lists the parameters whose gesture is open.
inline void BeginScreenGesture(DeclarativeUI::IParameterController& controller, std::uint32_t id,
                               std::vector<std::uint32_t>& editing)
{
    if (std::find(editing.begin(), editing.end(), id) != editing.end())
        return;
    controller.BeginEdit();
    editing.push_back(id);
}

// Ends the open gestures at the end of a drag (or when the screen goes).
inline void EndScreenGestures(const DeclarativeUI::IViewControlled& screen, std::vector<std::uint32_t>& editing)
{
    std::vector<std::uint32_t> ending;
    ending.swap(editing);
    for (std::uint32_t id : ending)
        if (DeclarativeUI::IParameterController* controller = FindScreenController(screen, id))
            controller->EndEdit();
}
} // namespace Veloran::JuceVeloranLib
