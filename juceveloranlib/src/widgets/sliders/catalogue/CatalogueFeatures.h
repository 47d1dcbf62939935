#pragma once

#include "juceveloranlib/src/widgets/sliders/WithCustomResetValue.h"
#include "juceveloranlib/src/widgets/sliders/WithDiscretization.h"
#include "juceveloranlib/src/widgets/sliders/WithMappedSensitivity.h"
#include "juceveloranlib/src/widgets/sliders/WithMouseFeatures.h"
#include "juceveloranlib/src/widgets/sliders/WithParamConstrainer.h"
#include "juceveloranlib/src/widgets/sliders/WithVaryingColor.h"
#include "juceveloranlib/src/widgets/sliders/features/WithFader.h"
#include "juceveloranlib/src/widgets/sliders/features/WithFaderRandom.h"
#include "juceveloranlib/src/widgets/sliders/features/WithFeedback.h"
#include "juceveloranlib/src/widgets/sliders/features/WithGhost.h"
#include "juceveloranlib/src/widgets/sliders/features/WithHighlightedRegion.h"
#include "juceveloranlib/src/widgets/sliders/features/WithMagnetism.h"
#include "juceveloranlib/src/widgets/sliders/features/WithModulationDisplay.h"
#include "juceveloranlib/src/widgets/sliders/features/WithSecondaryParam.h"
#include "juceveloranlib/src/widgets/sliders/features/WithSwitch.h"
#include "juceveloranlib/src/widgets/sliders/instrument/WithQuillonModulation.h"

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
using JuceVeloranLib::WithFaderRandom;
using JuceVeloranLib::WithFeedback;
using JuceVeloranLib::WithGhost;
using JuceVeloranLib::WithHideOnDefaultValue;
using JuceVeloranLib::WithHighlightedRegion;
using JuceVeloranLib::WithMagnetism;
using JuceVeloranLib::WithMappedSensitivity;
using JuceVeloranLib::WithModulationDisplay;
using JuceVeloranLib::WithMouseDownParam;
using JuceVeloranLib::WithNoFeature;
using JuceVeloranLib::WithNotifyOnMouseUp;
using JuceVeloranLib::WithParamConstrainer;
using JuceVeloranLib::WithParamSum;
using JuceVeloranLib::WithSecondaryParam;
using JuceVeloranLib::WithSwitch;
using JuceVeloranLib::WithVaryingColor;
using Quillon::WithQuillonModulation;

struct MissingFeature
{};
// A stand-in: struct WithSomething : MissingFeature { static constexpr
// std::string_view kMissingName = "WithSomething"; }; (none at present).

template <class Feature>
inline constexpr bool kFeatureBuilt = !std::is_base_of_v<MissingFeature, Feature>;
} // namespace Veloran::JuceVeloranLib::SliderCatalogue
