#include "juceveloranlib/src/MidiWidgets/MidiAssignementCC.h"

namespace Veloran::JuceVeloranLib
{
MidiAssignementCC::MidiAssignementCC(const std::string& name, IMidiAssignmentManager* manager,
                                     std::int32_t controllerNumber, std::int32_t channel,
                                     const TextBoxAttributes& attributes)
    : MidiAssignementWidgetBase(manager, controllerNumber, channel), TextBox(name, attributes)
{
    SetText(std::to_string(controllerNumber));
}

void MidiAssignementCC::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    const juce::Component::SafePointer<TextBox> alive(this);
    TextBox::textEditorReturnKeyPressed(editor);
    if (alive == nullptr)
        return;
    ApplyControllerText(GetStoredText());
    // The cell shows the number the assignment has now: a typed 200 is 127.
    if (alive != nullptr)
        SetText(std::to_string(mControllerNumber));
}
} // namespace Veloran::JuceVeloranLib
