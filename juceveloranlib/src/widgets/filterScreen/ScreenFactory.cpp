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
    static const std::vector<WidgetFactoryRow> rows = {
        {"filterscreen_comb", WidgetFactoryRow::CreatorOf<CombFilterScreen>()},
        {"filterscreen_multimode", WidgetFactoryRow::CreatorOf<MultiModeBiquadScreen>()},
        {"lfoscreen", WidgetFactoryRow::CreatorOf<LfoShapeScreen>()},
        {"filterscreen_tolk", WidgetFactoryRow::CreatorOf<LumoraShared::TolkFilterScreen>()},
        {"filterscreen_skarn", WidgetFactoryRow::CreatorOf<LumoraShared::SkarnFilterScreen>()},
        {"filterscreen_phaser", WidgetFactoryRow::CreatorOf<LumoraShared::PhaserFilterScreen>()},
        {"filterscreen_brenn", WidgetFactoryRow::CreatorOf<LumoraShared::BrennFilterScreen>()},
        {"filterscreen_q47", WidgetFactoryRow::CreatorOf<LumoraShared::Q47FilterScreen>()},
        {"filterscreen_formant", WidgetFactoryRow::CreatorOf<LumoraShared::FormantFilterScreen>()},
        {"filterscreen_lpg", WidgetFactoryRow::CreatorOf<LumoraShared::LPGFilterScreen>()},
        {"filterscreen_dask8", WidgetFactoryRow::CreatorOf<LumoraShared::Dask8FilterScreen>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
