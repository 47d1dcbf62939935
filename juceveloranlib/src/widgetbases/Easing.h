#pragma once

#include <string>

namespace Veloran::JuceVeloranLib
{
// The shared easing curves of the editor's animations, numbered 0 ("Linear")
// to 30 ("BounceEaseInOut"); the numbers are what GUI files and users store.
constexpr int kEasingCount = 31;

// The number of a name, matched exactly; 0 for any other text.
int EasingFromName(const std::string& name);
// The eased value of t (not limited to 0..1); t itself for a number outside 1..30.
float ApplyEasing(float t, int number);
} // namespace Veloran::JuceVeloranLib
