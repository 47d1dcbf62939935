#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Veloran::JuceVeloranLib
{
// The shared easing curves of the editor's animations, numbered 0 ("Linear")
// to 30 ("BounceEaseInOut"); the numbers are what GUI files and users store.
constexpr int kEasingCount = 31;
// The curves' names in number order, as GUI files write them.
inline constexpr std::array<std::string_view, kEasingCount> kEasingNames = {"Linear",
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

// The number of a name, matched exactly; 0 for any other text.
int EasingFromName(const std::string& name);
// The eased value of t (not limited to 0..1); t itself for a number outside 1..30.
float ApplyEasing(float t, int number);
} // namespace Veloran::JuceVeloranLib
