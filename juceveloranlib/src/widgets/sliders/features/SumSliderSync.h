#pragma once

#include "juceveloranlib/src/widgets/sliders/TextSlider.h"
#include "juceveloranlib/src/widgets/sliders/features/WithFaderRandom.h"

#include <cstdint>

namespace Veloran::JuceVeloranLib
{
// The first sync of a text sum slider built in code rather than from an
// element: the result is shown, then the offset is read, all without writing
// back, so that opening the editor changes no parameter. Call it after
// UpdateAfterChildrenLoading.
template <class SumTextSlider>
void SyncSumSliderOnce(SumTextSlider& slider, std::uint32_t offsetId)
{
    slider.mBackPropagation = false;
    slider.ForgetWrittenValues();
    slider.UpdateViewFromModel(slider.PaintedParamId());
    slider.TextSlider::UpdateViewFromModel(offsetId);
    slider.WithParamSum::UpdateViewFromModel(offsetId);
    slider.mBackPropagation = true;
    slider.ForgetWrittenValues();
}
} // namespace Veloran::JuceVeloranLib
