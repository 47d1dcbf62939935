/*
 * Lists the XML tag names of the wavetable browser and its two lists with the functions that
 * create them.
 */
#include "juceveloranlib/src/widgets/wtbrowser/WTBrowserFactory.h"

#include "juceveloranlib/src/widgets/wtbrowser/WavetableBankList.h"
#include "juceveloranlib/src/widgets/wtbrowser/WavetableBrowser.h"
#include "juceveloranlib/src/widgets/wtbrowser/WavetableList.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetWTBrowserFactoryRows()
{
    // The table is a function-local static: the first call builds it, and later calls return a
    // reference to the same rows.
    static const std::vector<WidgetFactoryRow> rows = {
        {"wavetablebrowser", WidgetFactoryRow::CreatorOf<LumoraShared::WavetableBrowser>(), true},
        // The instrument builds the components written inside its views.
        {"wavetablelist", WidgetFactoryRow::CreatorOf<LumoraShared::WavetableList>(), true},
        {"wavetablebanklist", WidgetFactoryRow::CreatorOf<LumoraShared::WavetableBankList>(), true},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
