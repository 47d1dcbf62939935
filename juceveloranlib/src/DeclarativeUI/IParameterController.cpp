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
    // In single precision, where a value stored as i / count gives i back
    // (10 * 0.7f is 7, not 6.99...).
    const float scaled = std::trunc(static_cast<float>(count) * GetValue());
    // NaN and values outside 0..1 land on the nearest end.
    if (!(scaled >= 0.0f))
        return 0;
    if (scaled >= static_cast<float>(count - 1))
        return count - 1;
    return static_cast<int>(scaled);
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
