#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "button", "icon-button", "buttoncontrolled", "icon-buttoncontrolled",
// "circularbutton", "copyblockcomp", "combobox", "combobox-custom", "textbox"
// and "data_message_textbox".
const std::vector<WidgetFactoryRow>& GetButtonFactoryRows();
} // namespace Veloran::JuceVeloranLib
