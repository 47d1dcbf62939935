/*
 * Shows and edits one end of a MIDI range by forwarding to mRange, then copies the range's text
 * into the slider so that the label follows the value.
 */
#include "juceveloranlib/src/widgets/sliders/MidiMinMaxSlider.h"

namespace Veloran::JuceVeloranLib
{
MidiMinMaxSlider::MidiMinMaxSlider(const std::string& name, IMidiAssignmentManager* manager,
                                   DeclarativeUI::IParameterController* controller, std::int32_t controllerNumber,
                                   std::int32_t channel, std::int32_t bound)
    : IUncontrolledSlider(name), mRange(manager, controller, controllerNumber, channel, bound)
{
    SetText(mRange.GetText());
}

void MidiMinMaxSlider::UpdateFromAssignment()
{
    mRange.UpdateFromAssignment();
    SetText(mRange.GetText());
    repaint();
}

void MidiMinMaxSlider::OnUserValue(float value)
{
    // Store before reading the text, or the label would show the previous value.
    mRange.OnUserValue(value);
    SetText(mRange.GetText());
}
} // namespace Veloran::JuceVeloranLib
