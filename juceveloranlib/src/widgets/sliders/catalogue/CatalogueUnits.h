#pragma once

#include "juceveloranlib/src/widgets/sliders/ISlider.h"
#include "juceveloranlib/src/widgets/sliders/SliderFeatureSets.h"

#include <memory>
#include <string>
#include <string_view>

namespace Veloran::JuceVeloranLib
{
class IMidiAssignmentManager;

namespace SliderCatalogue
{
// What every composed type's creator receives, and the view name for errors.
struct CreateArguments
{
    const XmlTools::Node* mNode;
    const std::string& mName;
    IMidiAssignmentManager* mMidiManager;
    DeclarativeUI::UIBuilderContext& mContext;
    std::string_view mView;
};

// Which factory asks: the library's sets, or the instrument's (the library's and its own).
enum class Factory
{
    kLibrary,
    kInstrument,
};

// The type steps of one view, each view in a unit of its own (its composed
// types are instantiated there only): the empty type makes the view's type
// without features, any other is compared with the sets in the table's
// order; null when none matches.
#define VELORAN_SLIDER_VIEW_UNIT_DECLARE(row, name, View)                                                              \
    std::unique_ptr<ISlider> Dispatch##View(std::string_view type, Factory factory, const CreateArguments& arguments);
VELORAN_SLIDER_VIEWS(VELORAN_SLIDER_VIEW_UNIT_DECLARE)
#undef VELORAN_SLIDER_VIEW_UNIT_DECLARE
} // namespace SliderCatalogue
} // namespace Veloran::JuceVeloranLib
