/*
 * Maps the element name "led" to its creator, in a table built on the first call and shared
 * afterwards.
 */
#include "juceveloranlib/src/widgets/indicators/IndicatorsFactory.h"

#include "juceveloranlib/src/widgets/indicators/Led.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetIndicatorsFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        {"led", WidgetFactoryRow::CreatorOf<Led>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
