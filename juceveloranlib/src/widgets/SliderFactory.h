#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "knob", "fader", "double_knob", "double_fader", "hoverable_knob" and the
// composed sliders "slider", "softbar", "softknob", "softimageknob",
// "slidingknob", "curveslopeslider", "textslider", "imageslider" and
// "imagetextslider".
const std::vector<WidgetFactoryRow>& GetSliderFactoryRows();
} // namespace Veloran::JuceVeloranLib
