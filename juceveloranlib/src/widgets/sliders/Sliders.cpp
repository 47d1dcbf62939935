#include "juceveloranlib/src/widgets/sliders/Sliders.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/DeclarativeUI/UIBuilderUtils.h"
#include "juceveloranlib/src/widgets/sliders/CurveSlopeSlider.h"
#include "juceveloranlib/src/widgets/sliders/ImageSlider.h"
#include "juceveloranlib/src/widgets/sliders/SliderComposer.h"
#include "juceveloranlib/src/widgets/sliders/SliderFeatureSets.h"
#include "juceveloranlib/src/widgets/sliders/SlidingKnob.h"
#include "juceveloranlib/src/widgets/sliders/SoftBar.h"
#include "juceveloranlib/src/widgets/sliders/SoftImageKnob.h"
#include "juceveloranlib/src/widgets/sliders/SoftKnob.h"
#include "juceveloranlib/src/widgets/sliders/TextSlider.h"
#include "juceveloranlib/src/widgets/sliders/WithCustomResetValue.h"
#include "juceveloranlib/src/widgets/sliders/WithDiscretization.h"
#include "juceveloranlib/src/widgets/sliders/WithMappedSensitivity.h"
#include "juceveloranlib/src/widgets/sliders/WithMouseFeatures.h"
#include "juceveloranlib/src/widgets/sliders/WithParamConstrainer.h"
#include "juceveloranlib/src/widgets/sliders/WithVaryingColor.h"
#include "juceveloranlib/src/widgets/sliders/features/WithFader.h"
#include "juceveloranlib/src/widgets/sliders/features/WithFeedback.h"
#include "juceveloranlib/src/widgets/sliders/features/WithGhost.h"
#include "juceveloranlib/src/widgets/sliders/features/WithSecondaryParam.h"
#include "juceveloranlib/src/widgets/sliders/features/WithSwitch.h"

#include <tuple>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/sliders/Sliders";

template <class View>
struct ViewEntry
{
    std::string_view mName;
};

// A feature set: its tag and its features in order.
template <class Tag, class... Features>
struct SetEntry
{
    template <class View>
    using Composed = SliderComposer<View, Tag, Features...>;
};

using Sets =
    std::tuple<SetEntry<FeatureSets::NoFeature, WithNoFeature>,
               SetEntry<FeatureSets::HiddenAndVarying, WithHideOnDefaultValue, WithVaryingColor>,
               SetEntry<FeatureSets::MappedSensitivity, WithMappedSensitivity>,
               SetEntry<FeatureSets::Constrained, WithParamConstrainer>,
               SetEntry<FeatureSets::CustomReset, WithCustomResetValue>,
               SetEntry<FeatureSets::Discretized, WithDiscretization>,
               SetEntry<FeatureSets::DiscretizedMappedSensitivity, WithDiscretization, WithMappedSensitivity>,
               SetEntry<FeatureSets::MouseUpNotifier, WithNotifyOnMouseUp>,
               SetEntry<FeatureSets::MouseDownParam, WithMouseDownParam>, SetEntry<FeatureSets::Fader, WithFader>>;

template <class View, class Set>
bool TryCreate(std::string_view type, const XmlTools::Node* node, const std::string& name,
               IMidiAssignmentManager* midiManager, DeclarativeUI::UIBuilderContext& context,
               std::unique_ptr<ISlider>& slider)
{
    using Composed = typename Set::template Composed<View>;
    if (type != Composed::kTypeName)
        return false;
    slider = Composed::Create(node, name, midiManager, context);
    return true;
}

template <class View, class... Set>
bool TryCreateFromSets(std::tuple<Set...>*, std::string_view type, const XmlTools::Node* node, const std::string& name,
                       IMidiAssignmentManager* midiManager, DeclarativeUI::UIBuilderContext& context,
                       std::unique_ptr<ISlider>& slider)
{
    return (TryCreate<View, Set>(type, node, name, midiManager, context, slider) || ...);
}

template <class View>
bool TryView(std::string_view viewName, std::string_view wanted, std::string_view type, const XmlTools::Node* node,
             const std::string& name, IMidiAssignmentManager* midiManager, DeclarativeUI::UIBuilderContext& context,
             std::unique_ptr<ISlider>& slider, bool& viewFound)
{
    if (viewName != wanted)
        return false;
    viewFound = true;
    return TryCreateFromSets<View>(static_cast<Sets*>(nullptr), type, node, name, midiManager, context, slider);
}

template <class... Set>
std::vector<std::string_view> SetNames(std::tuple<Set...>*)
{
    return {Set::template Composed<ISlider>::kTypeName...};
}
} // namespace

const std::vector<std::string_view>& GetComposedViewNames()
{
    static const std::vector<std::string_view> names = {"slider",      "softbar",          "softknob",
                                                        "slidingknob", "curveslopeslider", "textslider",
                                                        "imageslider", "imagetextslider"};
    return names;
}

const std::vector<std::string_view>& GetComposedFeatureSetNames()
{
    static const std::vector<std::string_view> names = SetNames(static_cast<Sets*>(nullptr));
    return names;
}

std::unique_ptr<ISlider> CreateSlider(const XmlTools::Node* node, const std::string& name,
                                      IMidiAssignmentManager* midiManager, DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    std::string view(DeclarativeUI::NameOf(node));
    if (view == "slider")
        if (DeclarativeUI::FindAttribute("view", node, style) != nullptr)
            view = DeclarativeUI::GetAttributeOrDefault("view", node, style, "", context.mStringConstants);
    std::string type = DeclarativeUI::GetAttributeOrDefault("type", node, style, "", context.mStringConstants);
    const bool noFeature = type.empty() || type == "slider";
    if (noFeature)
        type.clear();
    std::unique_ptr<ISlider> slider;
    bool viewFound = false;
    const bool created =
        TryView<ISlider>("slider", view, type, node, name, midiManager, context, slider, viewFound) ||
        TryView<SoftBar>("softbar", view, type, node, name, midiManager, context, slider, viewFound) ||
        TryView<SoftKnob>("softknob", view, type, node, name, midiManager, context, slider, viewFound) ||
        TryView<SoftImageKnob>("softimageknob", view, type, node, name, midiManager, context, slider, viewFound) ||
        TryView<SlidingKnob>("slidingknob", view, type, node, name, midiManager, context, slider, viewFound) ||
        TryView<CurveSlopeSlider>("curveslopeslider", view, type, node, name, midiManager, context, slider,
                                  viewFound) ||
        TryView<TextSlider>("textslider", view, type, node, name, midiManager, context, slider, viewFound) ||
        TryView<ImageSlider>("imageslider", view, type, node, name, midiManager, context, slider, viewFound) ||
        TryView<ImageTextSlider>("imagetextslider", view, type, node, name, midiManager, context, slider, viewFound);
    if (!created)
    {
        if (noFeature && !viewFound)
            throw CException("ISlider: view unknown:'" + view + "'", kSource, __LINE__);
        throw CException("ISlider: slider unknown. view:'" + view + "', type='" + type + "'", kSource, __LINE__);
    }
    return slider;
}
} // namespace Veloran::JuceVeloranLib
