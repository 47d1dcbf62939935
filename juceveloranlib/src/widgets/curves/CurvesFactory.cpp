#include "juceveloranlib/src/widgets/curves/CurvesFactory.h"

#include "juceveloranlib/src/widgets/curves/EnvelopeEditor.h"
#include "juceveloranlib/src/widgets/curves/EnvelopeMixer.h"
#include "juceveloranlib/src/widgets/curves/ModulationCurve.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetCurvesFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        {"modulation-curve", WidgetFactoryRow::CreatorOf<ModulationCurve>()},
        {"envelopeeditor", WidgetFactoryRow::CreatorOf<EnvelopeEditor>()},
        {"envelopemixer", WidgetFactoryRow::CreatorOf<EnvelopeMixer>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
