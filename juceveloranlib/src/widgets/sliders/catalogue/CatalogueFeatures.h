#pragma once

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

#include <string_view>
#include <type_traits>

// The features the catalogue's table names, as the catalogue sees them:
// the built ones, and stand-ins for those this build does not have yet.
// A set that holds a stand-in is listed and dispatched, but refused with
// "… is not available in this build". When a feature arrives, include its
// header above and replace its stand-in by a using-declaration.
namespace Veloran::JuceVeloranLib::SliderCatalogue
{
using JuceVeloranLib::WithCustomResetValue;
using JuceVeloranLib::WithDiscretization;
using JuceVeloranLib::WithFader;
using JuceVeloranLib::WithFeedback;
using JuceVeloranLib::WithGhost;
using JuceVeloranLib::WithHideOnDefaultValue;
using JuceVeloranLib::WithMappedSensitivity;
using JuceVeloranLib::WithMouseDownParam;
using JuceVeloranLib::WithNoFeature;
using JuceVeloranLib::WithNotifyOnMouseUp;
using JuceVeloranLib::WithParamConstrainer;
using JuceVeloranLib::WithSecondaryParam;
using JuceVeloranLib::WithSwitch;
using JuceVeloranLib::WithVaryingColor;

struct MissingFeature
{};
#define VELORAN_SLIDER_MISSING_FEATURE(Feature)                                                                        \
    struct Feature : MissingFeature                                                                                    \
    {                                                                                                                  \
        static constexpr std::string_view kMissingName = #Feature;                                                     \
    };
VELORAN_SLIDER_MISSING_FEATURE(WithModulationDisplay)
VELORAN_SLIDER_MISSING_FEATURE(WithMagnetism)
VELORAN_SLIDER_MISSING_FEATURE(WithFaderRandom)
VELORAN_SLIDER_MISSING_FEATURE(WithParamSum)
VELORAN_SLIDER_MISSING_FEATURE(WithHighlightedRegion)
VELORAN_SLIDER_MISSING_FEATURE(WithQuillonModulation)
#undef VELORAN_SLIDER_MISSING_FEATURE

template <class Feature>
inline constexpr bool kFeatureBuilt = !std::is_base_of_v<MissingFeature, Feature>;
} // namespace Veloran::JuceVeloranLib::SliderCatalogue
