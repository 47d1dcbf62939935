/*
 * Holds the table that ties three XML element names to the functions creating their components; it
 * is built on the first call, and later calls return a reference to the same table, which lives
 * until the program ends.
 */
#include "juceveloranlib/src/BrowserPage/Toolbar/ToolbarFactory.h"

#include "juceveloranlib/src/BrowserPage/Toolbar/BrowserToolbarPreset.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/PresetLoaderComponent.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/SimpleBrowserToolbarPreset.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetToolbarFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        // The toolbars hold their buttons.
        {"browser_toolbar_preset", WidgetFactoryRow::CreatorOf<BrowserToolbarPreset>(), true},
        {"simple_browser_toolbar_preset", WidgetFactoryRow::CreatorOf<SimpleBrowserToolbarPreset>(), true},
        {"presetloader", WidgetFactoryRow::CreatorOf<PresetLoaderComponent>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
