#include "juceveloranlib/src/widgets/filterScreen/ScreenFactory.h"

#include "juceveloranlib/src/widgets/filterScreen/CombFilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/LfoShapeScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/MultiModeBiquadScreen.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetScreenFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        {"filterscreen_comb", WidgetFactoryRow::CreatorOf<CombFilterScreen>()},
        {"filterscreen_multimode", WidgetFactoryRow::CreatorOf<MultiModeBiquadScreen>()},
        {"lfoscreen", WidgetFactoryRow::CreatorOf<LfoShapeScreen>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
