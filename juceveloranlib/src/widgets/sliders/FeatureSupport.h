#pragma once

#include "juceveloranlib/src/widgets/sliders/SliderFeature.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Veloran::JuceVeloranLib::FeatureSupport
{
// The slider's predefined style node (may be null).
const XmlTools::Node* StyleOf(const SliderFeatureInit& init);
// A number attribute of the element or its style (an expression), at most the largest float.
double Number(const SliderFeatureInit& init, std::string_view name, double fallback);
// An integer attribute (an expression), at most the largest int.
std::int32_t Integer(const SliderFeatureInit& init, std::string_view name, std::int32_t fallback);
// A boolean attribute ("0", "1" or a numeric constant).
bool Flag(const SliderFeatureInit& init, std::string_view name, bool fallback);
// The position of the first bound parameter with that title, -1 when none.
std::int32_t TitleIndex(const SliderFeatureInit& init, std::string_view title);
// "(" + slider name + ") " + feature + text: the start of every feature message.
std::string Message(const SliderFeatureInit& init, const std::string& feature, const std::string& text);
} // namespace Veloran::JuceVeloranLib::FeatureSupport
