#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "presetbrowser", "preset-viewer" and "tagslistcomponent".
const std::vector<WidgetFactoryRow>& GetBrowserPageFactoryRows();
} // namespace Veloran::JuceVeloranLib
