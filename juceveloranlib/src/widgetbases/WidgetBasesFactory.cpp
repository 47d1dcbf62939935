#include "juceveloranlib/src/widgetbases/WidgetBasesFactory.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetWidgetBasesFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows;
    return rows;
}

const std::vector<DeclarativeUI::ActionFactoryRow>& GetWidgetBasesActionRows()
{
    static const std::vector<DeclarativeUI::ActionFactoryRow> rows;
    return rows;
}
} // namespace Veloran::JuceVeloranLib
