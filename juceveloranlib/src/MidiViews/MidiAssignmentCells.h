#pragma once

#include "juceveloranlib/src/MidiWidgets/MidiAssignementWidgets.h"
#include "juceveloranlib/src/buttons/TextBox.h"

#include <cstdint>
#include <string>

namespace Veloran::JuceVeloranLib
{
// The controller number cell of an assignment row: a typed number moves the
// row's assignment to that controller on the same channel.
class MidiAssignmentCCCell : public TextBox, public MidiAssignementWidgetBase
{
public:
    MidiAssignmentCCCell(const std::string& name, IMidiAssignmentManager* manager, std::int32_t controllerNumber,
                         std::int32_t channel);
    void NotifyEditing(bool validated) override;
};
} // namespace Veloran::JuceVeloranLib
