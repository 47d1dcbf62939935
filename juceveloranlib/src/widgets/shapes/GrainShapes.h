#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::GrainShapes
{
// The grain envelopes: triangle, trapezoid, raised-cosine edges, Gaussian,
// windowed sinc, exponential rise, exponential fall, linear attack with
// exponential release, and its mirror. Plain computations, single precision.
constexpr int kShapeCount = 9;
constexpr int kSincShape = 4;

// Where the curve sits in a screen of height h (pixels, y upwards).
struct Layout
{
    float mBaseline = 0.0f;
    float mHeight = 0.0f;
    float mMargin = 0.0f;
    float mWidth = 0.0f;
};

// The level of a shape bent by p (0 .. 1) at d (0 .. 1 across the grain); 0 for an unknown shape.
float Level(int shape, float p, float d);
Layout ComputeLayout(int shape, int width, int height, float scale);
// One point per pixel column 0 .. width: flat on the baseline in the side margins.
std::vector<juce::Point<float>> BuildCurve(int shape, float p, int width, const Layout& layout);
// The "shape-order" text as shape numbers; throws naming owner when it holds no
// item, more than nine, or an item that is not a whole number.
std::vector<int> ParseShapeOrder(const std::string& text, const std::string& owner);
} // namespace Veloran::JuceVeloranLib::GrainShapes
