#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/WidgetFactoryRow.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// "playlistsmenu", "newplaylistbutton", "playlistcomponent",
// "liveplaylistpanel" and "liveplaylistcomponent".
const std::vector<WidgetFactoryRow>& GetPlaylistViewsFactoryRows();
} // namespace Veloran::JuceVeloranLib
