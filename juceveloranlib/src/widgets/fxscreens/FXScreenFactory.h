#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::KrCommon
{
// The effect screen of the node's element name (compared as text, case
// kept), or none when the name is no effect screen's.
std::unique_ptr<DeclarativeUI::SmartComponent> CreateFXScreen(const XmlTools::Node* node, const std::string& title,
                                                              DeclarativeUI::UIBuilderContext& context);
// The thirteen element names.
const std::vector<std::string>& FXScreenElementNames();
} // namespace Veloran::JuceVeloranLib::KrCommon

namespace Veloran::JuceVeloranLib
{
// A row for each effect screen's element, created through CreateFXScreen.
const std::vector<WidgetFactoryRow>& GetFXScreenFactoryRows();
} // namespace Veloran::JuceVeloranLib
