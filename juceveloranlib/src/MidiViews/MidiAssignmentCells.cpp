#include "juceveloranlib/src/MidiViews/MidiAssignmentCells.h"

namespace Veloran::JuceVeloranLib
{
MidiAssignmentCCCell::MidiAssignmentCCCell(const std::string& name, IMidiAssignmentManager* manager,
                                           std::int32_t controllerNumber, std::int32_t channel)
    : TextBox(name,
              [] {
                  TextBoxAttributes attributes;
                  attributes.mEditable = true;
                  return attributes;
              }()),
      MidiAssignementWidgetBase(manager, controllerNumber, channel)
{
    SetText(std::to_string(controllerNumber));
    // The row's own background shows through the cell.
    mBackgroundColour = juce::Colours::transparentBlack;
    mNormalBackgroundColour = mBackgroundColour;
}

void MidiAssignmentCCCell::NotifyEditing(bool validated)
{
    const juce::Component::SafePointer<TextBox> alive(this);
    TextBox::NotifyEditing(validated);
    // The list keeps a cell that is moving its assignment until the move is done.
    if (alive != nullptr && validated && mControllerNumber >= 0)
        ApplyControllerText(GetStoredText());
}
} // namespace Veloran::JuceVeloranLib
