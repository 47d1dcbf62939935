/*
 * Ties the XML element names of the screens to the functions that create them. A builder given
 * these rows, as the tests do with AddWidgetFactoryRows, can turn such an element into its widget
 * without naming the class. A further screen needs its header and one row here.
 */
#include "juceveloranlib/src/widgets/filterScreen/ScreenFactory.h"

#include "juceveloranlib/src/widgets/filterScreen/BrennFilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/CombFilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/Dask8FilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/FormantFilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/LPGFilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/LfoShapeScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/MultiModeBiquadScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/PhaserFilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/Q47FilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/SkarnFilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/TolkFilterScreen.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetScreenFactoryRows()
{
    // Built on the first call, which the language makes thread-safe; later calls return the same
    // vector, so callers may keep the reference. GUI XML refers to the screens by these strings,
    // so a renamed row no longer matches existing elements. The trailing true is set on the model
    // screens alone, and the first three rows keep the default.
    static const std::vector<WidgetFactoryRow> rows = {
        {"filterscreen_comb", WidgetFactoryRow::CreatorOf<CombFilterScreen>()},
        {"filterscreen_multimode", WidgetFactoryRow::CreatorOf<MultiModeBiquadScreen>()},
        {"lfoscreen", WidgetFactoryRow::CreatorOf<LfoShapeScreen>()},
        // The instrument builds the components written inside its screens.
        {"filterscreen_tolk", WidgetFactoryRow::CreatorOf<LumoraShared::TolkFilterScreen>(), true},
        {"filterscreen_skarn", WidgetFactoryRow::CreatorOf<LumoraShared::SkarnFilterScreen>(), true},
        {"filterscreen_phaser", WidgetFactoryRow::CreatorOf<LumoraShared::PhaserFilterScreen>(), true},
        {"filterscreen_brenn", WidgetFactoryRow::CreatorOf<LumoraShared::BrennFilterScreen>(), true},
        {"filterscreen_q47", WidgetFactoryRow::CreatorOf<LumoraShared::Q47FilterScreen>(), true},
        {"filterscreen_formant", WidgetFactoryRow::CreatorOf<LumoraShared::FormantFilterScreen>(), true},
        {"filterscreen_lpg", WidgetFactoryRow::CreatorOf<LumoraShared::LPGFilterScreen>(), true},
        {"filterscreen_dask8", WidgetFactoryRow::CreatorOf<LumoraShared::Dask8FilterScreen>(), true},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
