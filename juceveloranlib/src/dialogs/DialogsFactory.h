#pragma once

#include "juceveloranlib/src/DeclarativeUI/Builder/SharedComponentRow.h"
#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{

// "sclist", "dynalist", "statusbar", "progressbar" and "circularstatusbar".
const std::vector<WidgetFactoryRow>& GetDialogsFactoryRows();

// "text_tooltip" (a tooltip bubble and its text manager) and
// "messagemanager" (the message manager with both tooltip managers).
std::vector<DeclarativeUI::SharedComponentRow> GetDialogsSharedComponentRows();

// Keys of the shared objects, for UIBuilder::GetSharedObject.
constexpr const char* kTextTooltipsKey = "text_tooltip";
constexpr const char* kTextTooltipManagerKey = "text_tooltip_manager";
constexpr const char* kParamTooltipManagerKey = "param_tooltip";
} // namespace Veloran::JuceVeloranLib
