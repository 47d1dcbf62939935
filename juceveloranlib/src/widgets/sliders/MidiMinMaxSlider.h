#pragma once

#include "juceveloranlib/src/MidiWidgets/MidiAssignementWidgets.h"
#include "juceveloranlib/src/widgets/sliders/IUncontrolledSlider.h"

namespace Veloran::JuceVeloranLib
{
// The range cell of a row of the MIDI assignment list: a bar that shows and
// edits the minimum (bound 0) or the maximum (bound 1) of the row's
// assignment, with the value in the parameter's units as its text.
class MidiMinMaxSlider : public IUncontrolledSlider
{
public:
    MidiMinMaxSlider(const std::string& name, IMidiAssignmentManager* manager,
                     DeclarativeUI::IParameterController* controller, std::int32_t controllerNumber,
                     std::int32_t channel, std::int32_t bound);

    // Reads the value again from the assignment and shows it.
    void UpdateFromAssignment();
    std::string GetValueText() const { return mRange.GetValueText(); }
    float GetValue() override { return mRange.GetValue(); }
    // A value the user dragged to: stored as the range end, the minimum may pass the maximum.
    void OnUserValue(float value);
    void SetValue(float value) override { OnUserValue(value); }

    MidiMinMaxRange mRange;
};
} // namespace Veloran::JuceVeloranLib
