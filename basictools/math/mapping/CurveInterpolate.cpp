#include "basictools/math/mapping/CurveInterpolate.h"

#include <cmath>

namespace Veloran
{
float CurveInterpolate(float x0, float y0, float x1, float y1, float x, float curvature)
{
    if (x0 == x1)
        return (y0 + y1) * 0.5f;
    // A NaN curvature is taken as the straight line rather than falling
    // through every comparison below.
    if (curvature == 0.0f || std::isnan(curvature))
        return (y1 - y0) / (x1 - x0) * (x - x0) + y0;
    if (curvature >= 1000.0f)
        return y0;
    if (curvature <= -1000.0f)
        return y1;
    if (curvature < 0.0f)
    {
        const float t = (x - x0) / (x1 - x0);
        const float result = y0 + (y1 - y0) * std::expm1f(curvature * t) / std::expm1f(curvature);
        return std::isnan(result) ? y1 : result;
    }
    const float s = (x1 - x) / (x1 - x0);
    const float result = y1 + (y0 - y1) * std::expm1f(-curvature * s) / std::expm1f(-curvature);
    return std::isnan(result) ? y0 : result;
}
} // namespace Veloran
