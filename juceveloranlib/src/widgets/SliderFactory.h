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
// The instrument's builder: the nine composed slider names through the
// instrument's factory (the library's feature sets and the instrument's),
// added after GetSliderFactoryRows, whose rows of those names they replace.
const std::vector<WidgetFactoryRow>& GetInstrumentSliderFactoryRows();
} // namespace Veloran::JuceVeloranLib
