/*
 * Maps the two spectrum element names to functions that create their widgets, in one shared table.
 */
#include "juceveloranlib/src/widgets/spectrum/SpectrumFactory.h"

#include "juceveloranlib/src/widgets/spectrum/EQSpectrum.h"
#include "juceveloranlib/src/widgets/spectrum/Spectrum.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetSpectrumFactoryRows()
{
    // Built on the first call and kept afterwards, so the returned reference stays valid.
    static const std::vector<WidgetFactoryRow> rows = {
        {"spectrum", WidgetFactoryRow::CreatorOf<Spectrum>()},
        {"eq_spectrum", WidgetFactoryRow::CreatorOf<EQSpectrum>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
