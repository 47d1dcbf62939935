#pragma once

#include "basictools/CException.h"
#include "juceveloranlib/src/widgets/sliders/SliderComposer.h"
#include "juceveloranlib/src/widgets/sliders/catalogue/CatalogueFeatures.h"
#include "juceveloranlib/src/widgets/sliders/catalogue/CatalogueUnits.h"

#include <string>

// The type steps of a view, generated from the catalogue's table. Included
// by the view units only: each expands the composed types of one view.
namespace Veloran::JuceVeloranLib::SliderCatalogue
{
template <class... Features>
std::string MissingFeatures()
{
    std::string names;
    // The constexpr branch discards the use of kMissingName for built features, which therefore
    // need no such member.
    const auto add = [&names]<class F>() {
        if constexpr (!kFeatureBuilt<F>)
            names += (names.empty() ? "" : ", ") + std::string(F::kMissingName);
    };
    (add.template operator()<Features>(), ...);
    return names;
}

// The creator of one composed type, or the refusal of a type whose features this build lacks.
template <class View, class Tag, class... Features>
std::unique_ptr<ISlider> CreateMember(const CreateArguments& a)
{
    if constexpr ((kFeatureBuilt<Features> && ...))
        return SliderComposer<View, Tag, Features...>::Create(a.mNode, a.mName, a.mMidiManager, a.mContext);
    else
        throw CException("ISlider: slider not available in this build. view:'" + std::string(a.mView) + "', type='" +
                             std::string(Tag::kName) + "' (needs " + MissingFeatures<Features...>() + ")",
                         "juceveloranlib/src/widgets/sliders/Sliders", __LINE__);
}

// One table row becomes one comparison. The row and type arguments are ignored, and the variadic
// rest is the feature list. The names wanted and arguments refer to the parameters of
// DispatchView.
#define VELORAN_SLIDER_LIBRARY_STEP(row, tag, type, ...)                                                               \
    if (wanted == FeatureSets::tag::kName)                                                                             \
        return CreateMember<View, FeatureSets::tag, __VA_ARGS__>(arguments);
#define VELORAN_SLIDER_INSTRUMENT_STEP(row, tag, type, ...)                                                            \
    if (wanted == Quillon::tag::kName)                                                                                 \
        return CreateMember<View, Quillon::tag, __VA_ARGS__>(arguments);

template <class View>
std::unique_ptr<ISlider> DispatchView(std::string_view wanted, Factory factory, const CreateArguments& arguments)
{
    // Handled ahead of the table, so an empty type does not depend on a row for it.
    if (wanted.empty())
        return CreateMember<View, FeatureSets::NoFeature, WithNoFeature>(arguments);
    // The library rows are tried first for both factories, so a library name takes precedence over
    // an equal instrument name. The first match returns.
    VELORAN_SLIDER_LIBRARY_SETS(VELORAN_SLIDER_LIBRARY_STEP)
    if (factory != Factory::kInstrument)
        return nullptr;
    VELORAN_SLIDER_INSTRUMENT_SETS(VELORAN_SLIDER_INSTRUMENT_STEP)
    return nullptr;
}

#undef VELORAN_SLIDER_LIBRARY_STEP
#undef VELORAN_SLIDER_INSTRUMENT_STEP
} // namespace Veloran::JuceVeloranLib::SliderCatalogue

// The one definition a view unit holds.
#define VELORAN_SLIDER_VIEW_UNIT(View)                                                                                 \
    namespace Veloran::JuceVeloranLib::SliderCatalogue                                                                 \
    {                                                                                                                  \
    std::unique_ptr<ISlider> Dispatch##View(std::string_view type, Factory factory, const CreateArguments& arguments)  \
    {                                                                                                                  \
        return DispatchView<View>(type, factory, arguments);                                                           \
    }                                                                                                                  \
    }
