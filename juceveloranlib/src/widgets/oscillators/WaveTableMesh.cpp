/*
 * Lays out a wavetable as a grid of vertices with normals and cuts triangle strips from it.
 * MakeLayout derives margins and heights from the view's size, BuildMesh places the waves with
 * them, and BuildRibbon and BuildHighlight read the finished mesh. RibbonWaves thins out the waves
 * when they lie too close together. The strip builders check indices and vertex count first, so an
 * empty or rejected mesh gives an empty strip.
 */
#include "juceveloranlib/src/widgets/oscillators/WaveTableMesh.h"

#include "basictools/SoundFile.h"
#include "juceveloranlib/src/widgets/oscillators/WaveTableMath.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib::WaveTableMesh
{
namespace
{
Vec3 Sub(const Vec3& a, const Vec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Length(const Vec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

Vec3 Normalised(const Vec3& v)
{
    const float length = Length(v);
    // Written as a negated comparison so that a NaN length is caught along with zero.
    if (!(length > 0.0f))
        return {};
    return {v.x / length, v.y / length, v.z / length};
}

// Every face normal points downwards (negative y).
Vec3 Face(const Vec3& a, const Vec3& b)
{
    // The sign of a cross product depends on the order of the edges. Flipping to one side keeps
    // the normals of neighbouring faces from cancelling when BuildMesh adds them.
    Vec3 n = Normalised(Cross(a, b));
    if (n.y >= 0.0f)
        n = {-n.x, -n.y, -n.z};
    return n;
}

// The x and y of a normal as a unit 2-D direction (left as is without length).
void Direction(const Vec3& n, float& x, float& y)
{
    const float length = std::sqrt(n.x * n.x + n.y * n.y);
    x = n.x;
    y = n.y;
    // A normal without x and y leaves the direction at zero, so the ribbon has no thickness at
    // that point instead of dividing by zero.
    if (length > 0.0f)
    {
        x /= length;
        y /= length;
    }
}
} // namespace

// For a view of 400 by 200 this gives a margin of 20, an inner width of 360, an amplitude of 20, a
// top margin of 40, a base of 6 and a depth area of 154, up to rounding.
Layout MakeLayout(int width, int height)
{
    Layout layout;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    layout.mMargin = static_cast<int>(0.05f * w);
    layout.mInnerWidth = static_cast<int>(w - 2.0f * static_cast<float>(layout.mMargin));
    layout.mAmplitude = 0.1f * h;
    layout.mTopMargin = 0.2f * h;
    layout.mBase = 0.03f * h;
    layout.mDepthArea = h - 0.2f * h - 0.03f * h;
    return layout;
}

void BuildMesh(const std::vector<float>& samples, std::size_t waveCount, const Layout& layout, Mesh& mesh)
{
    // Cleared before the checks, so rejected input leaves no vertices. mPoints and mWaves then
    // keep their earlier values, which is why the strip builders compare the vertex count with
    // them.
    mesh.mVertices.clear();
    mesh.mNormals.clear();
    if (waveCount == 0 || waveCount > static_cast<std::size_t>(SoundFile::kMaxWavetables) ||
        samples.size() < waveCount * WaveTableMath::kWaveSize)
        return;
    // A wave takes 70 percent of the inner width, one vertex per unit of x; the rest is left for
    // the sideways shift between waves. The maximum turns a negative width into zero points.
    const std::size_t points =
        static_cast<std::size_t>(std::max(0, static_cast<int>(0.7f * static_cast<float>(layout.mInnerWidth))));
    mesh.mPoints = points;
    mesh.mWaves = waveCount;
    if (waveCount < 2)
    {
        mesh.mXStep = 0.0f;
        mesh.mYStep = 0.0f;
    }
    else
    {
        const float gaps = static_cast<float>(waveCount - 1);
        // With an inner width of 360, 252 points and five waves, each wave moves 27 to the right.
        // With a depth area of 154 and an amplitude of 20 it also moves up 28.5.
        mesh.mXStep = static_cast<float>(layout.mInnerWidth - static_cast<int>(points)) / gaps;
        mesh.mYStep = (layout.mDepthArea - 2.0f * layout.mAmplitude) / gaps;
    }
    if (points == 0)
        return;
    mesh.mVertices.resize(waveCount * points);
    mesh.mNormals.resize(waveCount * points);
    const float step = static_cast<float>(WaveTableMath::kWaveSize) / static_cast<float>(points);
    for (std::size_t i = 0; i < waveCount; ++i)
    {
        const float fi = static_cast<float>(i);
        // Depth starts at 1 and stays below 256: four waves get 1, 64.75, 128.5 and 192.25. The
        // highlight uses 0, which no wave occupies.
        const float z = fi * 255.0f / static_cast<float>(waveCount) + 1.0f;
        const float* wave = samples.data() + i * WaveTableMath::kWaveSize;
        float o = 0.0f;
        for (std::size_t j = 0; j < points; ++j)
        {
            const float s = WaveTableMath::Interpolate(wave, o);
            // A sample of -1 in wave 0 sits on the base line, and a sample of 1 in the last of
            // several waves reaches the lower edge of the top margin.
            mesh.mVertices[i * points + j] = {
                fi * mesh.mXStep + static_cast<float>(layout.mMargin) + static_cast<float>(j),
                fi * mesh.mYStep + layout.mBase + layout.mAmplitude + layout.mAmplitude * s, z};
            o += step;
        }
    }
    // A second pass, because a normal needs the vertices of the next wave too.
    for (std::size_t i = 0; i < waveCount; ++i)
        for (std::size_t j = 0; j < points; ++j)
        {
            const Vec3& v = mesh.Vertex(i, j);
            // The four edges lead to the previous wave, the next point, the next wave and the
            // previous point. At the border of the grid a fixed direction replaces the absent
            // neighbour.
            const Vec3 a = i > 0 ? Sub(mesh.Vertex(i - 1, j), v) : Vec3{0.0f, 0.0f, -mesh.mYStep};
            const Vec3 b = j + 1 < points ? Sub(mesh.Vertex(i, j + 1), v) : Vec3{1.0f, 0.0f, 0.0f};
            const Vec3 c = i + 1 < waveCount ? Sub(mesh.Vertex(i + 1, j), v) : Vec3{0.0f, 0.0f, 1.0f};
            const Vec3 d = j > 0 ? Sub(mesh.Vertex(i, j - 1), v) : Vec3{-1.0f, 0.0f, 0.0f};
            // Takes the edges in order around the vertex, so each pair spans one adjoining face;
            // the normalised sum averages the four.
            const Vec3 fa = Face(a, b), fb = Face(b, c), fc = Face(c, d), fd = Face(d, a);
            const Vec3 sum{fa.x + fb.x + fc.x + fd.x, fa.y + fb.y + fc.y + fd.y, fa.z + fb.z + fc.z + fd.z};
            mesh.mNormals[i * points + j] = Length(sum) > 0.0f ? Normalised(sum) : Vec3{0.0f, 1.0f, 0.0f};
        }
}

std::vector<std::size_t> RibbonWaves(std::size_t waveCount, float yStep)
{
    std::vector<std::size_t> waves;
    if (waveCount == 0)
        return waves;
    std::size_t k = 1;
    // Above a spacing of 3 every wave is kept. A spacing of 2 gives k = 3, so the ribbons lie 6
    // apart.
    if (waveCount > 1 && yStep <= 3.0f)
        // A view without height has no spacing: the first and last wave.
        k = yStep > 0.0f ? static_cast<std::size_t>(4.0f / yStep + 1.5f) : waveCount - 1;
    for (std::size_t i = 0; i < waveCount; i += k)
        waves.push_back(i);
    // The last wave is kept even when the stride misses it: nine waves with k = 3 give 0, 3, 6 and
    // 8.
    if (waves.back() != waveCount - 1)
        waves.push_back(waveCount - 1);
    return waves;
}

void BuildRibbon(const Mesh& mesh, std::size_t wave, float halfWidth, std::vector<float>& strip)
{
    strip.clear();
    if (wave >= mesh.mWaves || mesh.mVertices.size() < mesh.mWaves * mesh.mPoints)
        return;
    strip.reserve(mesh.mPoints * 6);
    for (std::size_t j = 0; j < mesh.mPoints; ++j)
    {
        const Vec3& v = mesh.Vertex(wave, j);
        float nx = 0.0f, ny = 0.0f;
        Direction(mesh.Normal(wave, j), nx, ny);
        // Adds two vertices on opposite sides of the curve, six floats per point, so the ribbon is
        // 2 * halfWidth thick across its normal.
        strip.insert(strip.end(), {v.x + nx * halfWidth, v.y + ny * halfWidth, v.z, v.x - nx * halfWidth,
                                   v.y - ny * halfWidth, v.z});
    }
}

// Interpolates between two waves of the mesh, position as well as shape, so the highlight slides
// from one ribbon to the next. The weights should add up to 1, as those of ChooseWave do;
// otherwise the coordinates are scaled. Weights 1 and 0 give the first wave itself.
void BuildHighlight(const Mesh& mesh, std::size_t first, std::size_t second, float firstWeight, float secondWeight,
                    float halfWidth, std::vector<float>& strip)
{
    strip.clear();
    if (first >= mesh.mWaves || second >= mesh.mWaves || mesh.mVertices.size() < mesh.mWaves * mesh.mPoints)
        return;
    strip.reserve(mesh.mPoints * 6);
    for (std::size_t j = 0; j < mesh.mPoints; ++j)
    {
        const Vec3& a = mesh.Vertex(first, j);
        const Vec3& b = mesh.Vertex(second, j);
        const Vec3& na = mesh.Normal(first, j);
        const Vec3& nb = mesh.Normal(second, j);
        const float x = a.x * firstWeight + b.x * secondWeight;
        const float y = a.y * firstWeight + b.y * secondWeight;
        float nx = 0.0f, ny = 0.0f;
        // The blended normal is brought back to unit length, which keeps the thickness constant
        // while the two normals differ.
        Direction({na.x * firstWeight + nb.x * secondWeight, na.y * firstWeight + nb.y * secondWeight, 0.0f}, nx, ny);
        strip.insert(strip.end(),
                     {x + nx * halfWidth, y + ny * halfWidth, 0.0f, x - nx * halfWidth, y - ny * halfWidth, 0.0f});
    }
}
} // namespace Veloran::JuceVeloranLib::WaveTableMesh
