#pragma once

// The easing curves' names in number order, as GUI files write them.

#include "juceveloranlib/src/widgetbases/Easing.h"

#include <array>

namespace WidgetBasesTest
{
inline constexpr std::array<const char*, Veloran::JuceVeloranLib::kEasingCount> kEasingNames = {"Linear",
                                                                                                "InQuad",
                                                                                                "OutQuad",
                                                                                                "InOutQuad",
                                                                                                "InCubic",
                                                                                                "OutCubic",
                                                                                                "InOutCubic",
                                                                                                "InQuart",
                                                                                                "OutQuart",
                                                                                                "InOutQuart",
                                                                                                "InQuint",
                                                                                                "OutQuint",
                                                                                                "InOutQuint",
                                                                                                "SineEaseIn",
                                                                                                "SineEaseOut",
                                                                                                "SineEaseInOut",
                                                                                                "CircularEaseIn",
                                                                                                "CircularEaseOut",
                                                                                                "CircularEaseInOut",
                                                                                                "ExponentialEaseIn",
                                                                                                "ExponentialEaseOut",
                                                                                                "ExponentialEaseInOut",
                                                                                                "ElasticEaseIn",
                                                                                                "ElasticEaseOut",
                                                                                                "ElasticEaseInOut",
                                                                                                "BackEaseIn",
                                                                                                "BackEaseOut",
                                                                                                "BackEaseInOut",
                                                                                                "BounceEaseIn",
                                                                                                "BounceEaseOut",
                                                                                                "BounceEaseInOut"};

inline const char* EasingName(int number)
{
    return kEasingNames[static_cast<std::size_t>(number)];
}
} // namespace WidgetBasesTest
