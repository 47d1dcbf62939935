/*
 * Pairs the element names of the preset list widgets with the creators that build them, in a table
 * made on the first call.
 */
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetListFactory.h"

#include "juceveloranlib/src/PresetBrowser/PresetList/DropPresetComponent.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetsResultList.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetsResultListHeader.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetPresetListFactoryRows()
{
    // Static, so that the returned reference stays valid after the call and later calls share the
    // same rows.
    static const std::vector<WidgetFactoryRow> rows = {
        {"presetbrowserresultlist", WidgetFactoryRow::CreatorOf<PresetsResultList>()},
        {"droppresetcomponent", WidgetFactoryRow::CreatorOf<DropPresetComponent>()},
        // The header's toggles and sort buttons are its children.
        {"presetbrowserresultlistheader", WidgetFactoryRow::CreatorOf<PresetsResultListHeader>(), true},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
