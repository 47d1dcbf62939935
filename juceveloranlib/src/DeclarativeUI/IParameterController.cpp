#include "juceveloranlib/src/DeclarativeUI/IParameterController.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
std::int32_t IParameterController::GetDiscreteValueIndex() const
{
    const int count = GetParamNbDiscreteValues();
    if (count < 1)
        return 0;
    const double scaled = std::floor(static_cast<double>(count) * static_cast<double>(GetValue()));
    // NaN and values outside 0..1 land on the nearest end.
    if (!(scaled >= 0.0))
        return 0;
    return static_cast<int>(std::min(scaled, static_cast<double>(count - 1)));
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
