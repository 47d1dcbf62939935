#pragma once

#include "juceveloranlib/src/widgets/sliders/ISlider.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IMidiAssignmentManager;

// The composed slider of a slider element: the element name (or, on
// "slider", its "view" attribute) picks the view, "type" the feature set.
// Throws "ISlider: view unknown:'…'" or "ISlider: slider unknown. view:'…',
// type='…'" for names this build does not know.
std::unique_ptr<ISlider> CreateSlider(const XmlTools::Node* node, const std::string& name,
                                      IMidiAssignmentManager* midiManager, DeclarativeUI::UIBuilderContext& context);

// The view names and feature-set names this build composes.
const std::vector<std::string_view>& GetComposedViewNames();
const std::vector<std::string_view>& GetComposedFeatureSetNames();
} // namespace Veloran::JuceVeloranLib
