#pragma once

#include "juceveloranlib/src/DeclarativeUI/IParameterController.h"

namespace Veloran::JuceVeloranLib
{
// What a parameter controller may offer the sliders beyond
// IParameterController. A controller without it counts as resetable and
// never takes a press for MIDI learn.
class ISliderControllerExtras
{
public:
    virtual ~ISliderControllerExtras() = default;
    // The parameter may be reset from a view (a double click).
    virtual bool IsResettable() const = 0;
    // A press on the view, offered to MIDI learn first (the right button
    // selects the parameter for learning); true when MIDI learn took it and
    // the view must ignore the press and its release.
    virtual bool HandleMidiLearnClick(bool rightButton) = 0;
};

// Whether a double click may reset the controller's parameter.
bool IsControllerResettable(const DeclarativeUI::IParameterController& controller);
// Offers a press to the controller's MIDI learn; true when it took it.
bool OfferPressToMidiLearn(DeclarativeUI::IParameterController& controller, bool rightButton);
} // namespace Veloran::JuceVeloranLib
