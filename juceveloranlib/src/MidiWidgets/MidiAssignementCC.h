#pragma once

#include "juceveloranlib/src/MidiWidgets/MidiAssignementWidgets.h"
#include "juceveloranlib/src/buttons/TextBox.h"

#include <cstdint>
#include <string>

namespace Veloran::JuceVeloranLib
{
// The controller-number cell of a row of the MIDI assignment list: a text box
// whose Return moves the row's assignment to the typed controller number (the
// channel stays); losing the focus does not apply the text. It lives with the
// text box it derives from: the MIDI widgets' library comes before it.
class MidiAssignementCC : public MidiAssignementWidgetBase, public TextBox
{
public:
    MidiAssignementCC(const std::string& name, IMidiAssignmentManager* manager, std::int32_t controllerNumber,
                      std::int32_t channel, const TextBoxAttributes& attributes = TextBoxAttributes());

    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
};
} // namespace Veloran::JuceVeloranLib
