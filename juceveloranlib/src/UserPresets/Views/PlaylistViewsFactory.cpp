/*
 * Pairs the names of the playlist widgets with creators for their classes, so that a widget can be
 * made from its name alone.
 */
#include "juceveloranlib/src/UserPresets/Views/PlaylistViewsFactory.h"

#include "juceveloranlib/src/UserPresets/Views/NewPlaylistButton.h"
#include "juceveloranlib/src/UserPresets/Views/PlaylistComponent.h"
#include "juceveloranlib/src/UserPresets/Views/PlaylistLiveView.h"
#include "juceveloranlib/src/UserPresets/Views/PlaylistsMenu.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetPlaylistViewsFactoryRows()
{
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid and later calls share the same rows.
    static const std::vector<WidgetFactoryRow> rows = {
        {"playlistsmenu", WidgetFactoryRow::CreatorOf<PlaylistsMenu>()},
        {"newplaylistbutton", WidgetFactoryRow::CreatorOf<NewPlaylistButton>()},
        {"playlistcomponent", WidgetFactoryRow::CreatorOf<PlaylistComponent>()},
        {"liveplaylistpanel", WidgetFactoryRow::CreatorOf<PlaylistLivePanel>()},
        {"liveplaylistcomponent", WidgetFactoryRow::CreatorOf<PlaylistLiveComponent>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
