#pragma once

#include <string_view>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// Elements that belong to their parent widget, which reads them itself: the
// builder and its walks build them as no component. "choice" is the
// destination list a modulation strip or strip view reads.
inline bool IsOwnedByParentWidget(std::string_view name)
{
    for (std::string_view owned : {"graphics", "multiple_params", "input-submenu", "output-submenu", "submenu",
                                   "signals", "point", "project-save-popup", "choice"})
        if (name == owned)
            return true;
    return false;
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
