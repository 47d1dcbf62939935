/*
 * Creates a composed slider from an element by comparing its view and type with the catalogue.
 * Both public factories go through Create, differing just in the Factory value they pass, which is
 * handed on to the dispatch of the chosen view. Create resolves the two names, dispatches, turns a
 * null result into an exception and then records the components used, so a failed creation records
 * nothing.
 */
#include "juceveloranlib/src/widgets/sliders/Sliders.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/widgets/sliders/SliderFeatureSets.h"
#include "juceveloranlib/src/widgets/sliders/catalogue/CatalogueFeatures.h"
#include "juceveloranlib/src/widgets/sliders/catalogue/CatalogueUnits.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
// Where the two factory errors say they come from; GUI authors and their
// tools know the errors by these positions.
constexpr const char* kSource = "widgets/sliders/Sliders";
// Written as fixed numbers and not as __LINE__, so edits to this file don't shift the positions
// that the errors report.
constexpr int kViewUnknownLine = 350;
constexpr int kSliderUnknownLine = 357;

using SliderCatalogue::Factory;

// The view steps: the first view of that name decides, null after the last.
std::unique_ptr<ISlider> DispatchSliderCreation(std::string_view view, std::string_view type, Factory factory,
                                                const SliderCatalogue::CreateArguments& arguments)
{
// The class name is pasted into the function name: the row of SoftBar calls DispatchSoftBar. Once
// a view matches, its result is returned even when null, so a known view with an unknown type
// tries no further view.
#define VELORAN_SLIDER_VIEW_STEP(row, name, View)                                                                      \
    if (view == name)                                                                                                  \
        return SliderCatalogue::Dispatch##View(type, factory, arguments);
    VELORAN_SLIDER_VIEWS(VELORAN_SLIDER_VIEW_STEP)
#undef VELORAN_SLIDER_VIEW_STEP
    return nullptr;
}

std::unique_ptr<ISlider> Create(const XmlTools::Node* node, const std::string& name,
                                IMidiAssignmentManager* midiManager, DeclarativeUI::UIBuilderContext& context,
                                Factory factory)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const XmlTools::Attribute* typeAttribute = DeclarativeUI::FindAttribute("type", node, style);
    std::string view(DeclarativeUI::NameOf(node));
    if (view == "slider")
        if (const XmlTools::Attribute* viewAttribute = DeclarativeUI::FindAttribute("view", node, style))
            view = DeclarativeUI::SubstituteConstants(DeclarativeUI::ValueOf(viewAttribute), context.mStringConstants);
    const std::string type =
        typeAttribute != nullptr
            ? DeclarativeUI::SubstituteConstants(DeclarativeUI::ValueOf(typeAttribute), context.mStringConstants)
            : std::string();
    // "slider" as a type means the same as no type, and both go to the dispatch as an empty text.
    const bool noFeature = type.empty() || type == "slider";
    const SliderCatalogue::CreateArguments arguments{node, name, midiManager, context, view};
    std::unique_ptr<ISlider> slider =
        DispatchSliderCreation(view, noFeature ? std::string_view() : std::string_view(type), factory, arguments);
    if (slider == nullptr)
    {
        // Without a type just the view can be at fault; with one, either may be, so the message
        // gives both.
        if (noFeature)
            throw CException("ISlider: view unknown:'" + view + "'", kSource, kViewUnknownLine);
        throw CException("ISlider: slider unknown. view:'" + view + "', type='" + type + "'", kSource,
                         kSliderUnknownLine);
    }
    context.RecordUsedComponent("ISlider");
    // The test is on the text, not on noFeature: type "fader" on "softbar" records
    // "fader_softbar", and an explicit type "slider" records "slider_softbar".
    context.RecordUsedComponent(type.empty() ? view : type + "_" + view);
    if (factory == Factory::kInstrument)
        context.RecordUsedComponent("custom_slider_features");
    return slider;
}
} // namespace

std::unique_ptr<ISlider> CreateSlider(const XmlTools::Node* node, const std::string& name,
                                      IMidiAssignmentManager* midiManager, DeclarativeUI::UIBuilderContext& context)
{
    return Create(node, name, midiManager, context, Factory::kLibrary);
}

std::unique_ptr<ISlider> CreateInstrumentSlider(const XmlTools::Node* node, const std::string& name,
                                                IMidiAssignmentManager* midiManager,
                                                DeclarativeUI::UIBuilderContext& context)
{
    return Create(node, name, midiManager, context, Factory::kInstrument);
}

const std::vector<std::string_view>& GetSliderViewNames()
{
#define VELORAN_SLIDER_VIEW_NAME_ROW(row, name, View) name,
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string_view> names = {VELORAN_SLIDER_VIEWS(VELORAN_SLIDER_VIEW_NAME_ROW)};
#undef VELORAN_SLIDER_VIEW_NAME_ROW
    return names;
}
} // namespace Veloran::JuceVeloranLib
