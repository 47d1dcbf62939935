#include "juceveloranlib/src/widgets/selectors/SelectorsFactory.h"

#include "juceveloranlib/src/widgets/selectors/MiniFileBrowser.h"
#include "juceveloranlib/src/widgets/selectors/Scales.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetSelectorsFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        // The note buttons are the element's own children.
        {"scales", WidgetFactoryRow::CreatorOf<Scales>(), true},
        // Its child nodes are the menu's entries, read by its creator.
        {"mini_file_browser", WidgetFactoryRow::CreatorOf<MiniFileBrowser>(), false},
    };
    return rows;
}

} // namespace Veloran::JuceVeloranLib
