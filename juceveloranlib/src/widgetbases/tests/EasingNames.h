#pragma once

// The easing curves' names in number order, as GUI files write them.

#include "juceveloranlib/src/widgetbases/Easing.h"

#include <string>

namespace WidgetBasesTest
{
inline std::string EasingName(int number)
{
    return std::string(Veloran::JuceVeloranLib::kEasingNames[static_cast<std::size_t>(number)]);
}
} // namespace WidgetBasesTest
