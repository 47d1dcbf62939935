#include "juceveloranlib/src/BrowserPage/BrowserPageFactory.h"

#include "juceveloranlib/src/BrowserPage/PresetBrowser.h"
#include "juceveloranlib/src/BrowserPage/PresetInfoViewer.h"
#include "juceveloranlib/src/BrowserPage/TagsListComponent.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetBrowserPageFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        // The page and the viewer hold the views they find by name.
        {"presetbrowser", WidgetFactoryRow::CreatorOf<PresetBrowser>(), true},
        {"preset-viewer", WidgetFactoryRow::CreatorOf<PresetInfoViewer>(), true},
        {"tagslistcomponent", WidgetFactoryRow::CreatorOf<TagsListComponent>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
