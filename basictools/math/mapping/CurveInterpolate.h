#pragma once

namespace Veloran
{
// The value at x on a curve from (x0, y0) to (x1, y1). Curvature 0 is the
// straight line (extrapolated outside the segment); a negative curvature moves
// towards y1 early, a positive one stays near y0 longer; curvature >= 1000
// holds y0 and <= -1000 holds y1.
float CurveInterpolate(float x0, float y0, float x1, float y1, float x, float curvature);
} // namespace Veloran
