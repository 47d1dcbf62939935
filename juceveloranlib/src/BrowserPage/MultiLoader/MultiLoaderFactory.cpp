#include "juceveloranlib/src/BrowserPage/MultiLoader/MultiLoaderFactory.h"

#include "juceveloranlib/src/BrowserPage/MultiLoader/PresetMultiLoaderComponent.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetMultiLoaderFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        // The voice strips are its children.
        {"presetmultiloader", WidgetFactoryRow::CreatorOf<PresetMultiLoaderComponent>(), true},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
