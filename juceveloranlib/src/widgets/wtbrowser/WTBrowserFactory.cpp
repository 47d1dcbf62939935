#include "juceveloranlib/src/widgets/wtbrowser/WTBrowserFactory.h"

#include "juceveloranlib/src/widgets/wtbrowser/WavetableBankList.h"
#include "juceveloranlib/src/widgets/wtbrowser/WavetableBrowser.h"
#include "juceveloranlib/src/widgets/wtbrowser/WavetableList.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetWTBrowserFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        {"wavetablebrowser", WidgetFactoryRow::CreatorOf<LumoraShared::WavetableBrowser>(), true},
        {"wavetablelist", WidgetFactoryRow::CreatorOf<LumoraShared::WavetableList>()},
        {"wavetablebanklist", WidgetFactoryRow::CreatorOf<LumoraShared::WavetableBankList>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
