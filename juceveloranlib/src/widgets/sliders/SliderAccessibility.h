#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/IParameterController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Veloran::JuceVeloranLib
{
// What a screen reader needs of a slider: its main parameter, and a way to
// set that parameter as the user's own edit (quantised like a drag).
class ISliderAccess
{
public:
    virtual ~ISliderAccess() = default;
    // The main parameter's controller; null while unbound.
    virtual IParameterController* AccessibleController() = 0;
    // Sets the main parameter's normalised value as one edit gesture.
    virtual void SetAccessibleValue(float normalised) = 0;
};

// The slider role with a value interface over the main parameter: the
// parameter's normalised value and step, its display text with its unit
// (item names for a list), and values set through the parameter's edit
// path. Without an accessibility title the parameter's display name is read.
std::unique_ptr<juce::AccessibilityHandler> CreateSliderAccessibilityHandler(DeclarativeUI::SmartComponent& component,
                                                                             ISliderAccess& access);

// The normalised value that a screen reader's text means: an item name of a
// list parameter, or a number in the parameter's display units; -1 when the
// text means nothing.
float NormalisedValueOfText(const IParameterController& controller, const juce::String& text);

// Tells screen readers that the slider's value changed (nothing without a handler).
void NotifyAccessibleValueChanged(juce::Component& component);
} // namespace Veloran::JuceVeloranLib
