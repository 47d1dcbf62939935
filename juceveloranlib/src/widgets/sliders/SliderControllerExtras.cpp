/*
 * Finds the optional ISliderControllerExtras of a controller by dynamic_cast, so that a controller
 * without it still works with default answers.
 */
#include "juceveloranlib/src/widgets/sliders/SliderControllerExtras.h"

namespace Veloran::JuceVeloranLib
{
bool IsControllerResettable(const DeclarativeUI::IParameterController& controller)
{
    const auto* extras = dynamic_cast<const ISliderControllerExtras*>(&controller);
    return extras == nullptr || extras->IsResettable();
}

bool OfferPressToMidiLearn(DeclarativeUI::IParameterController& controller, bool rightButton)
{
    auto* extras = dynamic_cast<ISliderControllerExtras*>(&controller);
    // Without extras the press is left to the slider.
    return extras != nullptr && extras->HandleMidiLearnClick(rightButton);
}
} // namespace Veloran::JuceVeloranLib
