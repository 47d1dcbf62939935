/*
 * Maps the two element names to the creators of their widgets, for a builder's
 * AddWidgetFactoryRows.
 */
#include "juceveloranlib/src/BrowserPage/SavePopup/SavePopupFactory.h"

#include "juceveloranlib/src/BrowserPage/SavePopup/BrowserCombobox.h"
#include "juceveloranlib/src/BrowserPage/SavePopup/PresetSavePopup.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetSavePopupFactoryRows()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<WidgetFactoryRow> rows = {
        {"browsercombobox", WidgetFactoryRow::CreatorOf<BrowserCombobox>(), true},
        {"preset-save-popup", WidgetFactoryRow::CreatorOf<PresetSavePopup>(), true},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
