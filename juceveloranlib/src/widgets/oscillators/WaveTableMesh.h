#pragma once

#include <cstddef>
#include <vector>

// The geometry of the stacked 3-D wavetable view, free of OpenGL: the
// layout of a size, the lit mesh of every wave, the waves drawn as ribbons
// and the highlighted wave.
namespace Veloran::JuceVeloranLib::WaveTableMesh
{
struct Vec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Layout
{
    int mMargin = 0;
    int mInnerWidth = 1;
    float mAmplitude = 0.0f;
    float mTopMargin = 0.0f;
    float mBase = 0.0f;
    float mDepthArea = 1.0f;
};
Layout MakeLayout(int width, int height);

struct Mesh
{
    // Wave-major: index = wave * points + point.
    std::vector<Vec3> mVertices;
    std::vector<Vec3> mNormals;
    std::size_t mPoints = 1;
    std::size_t mWaves = 1;
    float mXStep = 0.0f;
    float mYStep = 1.0f;
    const Vec3& Vertex(std::size_t wave, std::size_t point) const { return mVertices[wave * mPoints + point]; }
    const Vec3& Normal(std::size_t wave, std::size_t point) const { return mNormals[wave * mPoints + point]; }
};
// The mesh of waveCount waves of 2048 samples each; empty above 256 waves.
void BuildMesh(const std::vector<float>& samples, std::size_t waveCount, const Layout& layout, Mesh& mesh);

// The waves drawn as ribbons: every one, or about one per 4 pixels of
// vertical spacing in dense tables, and always the last.
std::vector<std::size_t> RibbonWaves(std::size_t waveCount, float yStep);

// The two sides of a strip along a line of points, each point pushed out
// along its normal's direction in x and y by halfWidth; z kept, or depth
// when given. Interleaved x, y, z of the two vertices of every point.
void BuildRibbon(const Mesh& mesh, std::size_t wave, float halfWidth, std::vector<float>& strip);
// The highlighted wave (or the blend of two) at depth 0 in front of all.
void BuildHighlight(const Mesh& mesh, std::size_t first, std::size_t second, float firstWeight, float secondWeight,
                    float halfWidth, std::vector<float>& strip);
} // namespace Veloran::JuceVeloranLib::WaveTableMesh
