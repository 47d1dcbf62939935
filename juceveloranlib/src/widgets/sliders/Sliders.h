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
// "slider", its "view" attribute) picks the view, "type" the feature set,
// both after constant substitution and compared exactly. Throws "ISlider:
// view unknown:'…'" (no type) or "ISlider: slider unknown. view:'…',
// type='…'" for names outside the catalogue, and "ISlider: slider not
// available in this build. …" for a set whose features this build lacks.
// With the context's used-components switch on, records "ISlider" and the
// composed name (type + "_" + view, or the view alone without a type).
std::unique_ptr<ISlider> CreateSlider(const XmlTools::Node* node, const std::string& name,
                                      IMidiAssignmentManager* midiManager, DeclarativeUI::UIBuilderContext& context);
// The instrument's factory: the library's sets and the instrument's three
// after them; it also records "custom_slider_features".
std::unique_ptr<ISlider> CreateInstrumentSlider(const XmlTools::Node* node, const std::string& name,
                                                IMidiAssignmentManager* midiManager,
                                                DeclarativeUI::UIBuilderContext& context);

// The catalogue: the nine view names in dispatch order.
const std::vector<std::string_view>& GetSliderViewNames();
} // namespace Veloran::JuceVeloranLib
