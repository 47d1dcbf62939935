// What a frame of the oscillator views costs on the CPU: the wavetable
// viewer's curve with every modulation on, the 3-D viewer's mesh of a full
// table and the harmonic viewer's bars, beside the toolkit stroking the same
// curve as a path.

#include "juceveloranlib/src/widgets/oscillators/HarmonicMath.h"
#include "juceveloranlib/src/widgets/oscillators/WaveTableMath.h"
#include "juceveloranlib/src/widgets/oscillators/WaveTableMesh.h"

#include <benchmark/benchmark.h>

namespace
{
namespace WT = Veloran::JuceVeloranLib::WaveTableMath;
namespace WM = Veloran::JuceVeloranLib::WaveTableMesh;
namespace HM = Veloran::JuceVeloranLib::HarmonicMath;

std::vector<std::vector<float>> Waves(std::size_t width)
{
    std::vector<std::vector<float>> waves(WT::kDefaultWaveCount, std::vector<float>(width));
    for (std::size_t i = 0; i < waves.size(); ++i)
        WT::Resample(WT::DefaultWaveTable().data() + i * WT::kWaveSize, width, waves[i].data());
    return waves;
}

// Modulator, phase, blended curve, fold and geometry: what a frame rebuilds
// when FM, phase distortion and fold modulation are all active.
void BM_WaveTableCurveFrame(benchmark::State& state)
{
    const std::size_t width = static_cast<std::size_t>(state.range(0));
    const auto waves = Waves(width);
    juce::Random random(7);
    WT::PhaseSettings phase;
    phase.mFmAmount = 0.4f;
    phase.mPmAmount = 0.2f;
    phase.mDistortion = 0.3f;
    phase.mDistortionModulation = 0.5f;
    phase.mDistortionTarget = 2;
    WT::FoldSettings fold;
    fold.mAmount = 0.2f;
    fold.mModulation = 0.4f;
    fold.mShape = 2;
    std::vector<float> modulator, positions, values;
    WT::CurveGeometry geometry;
    for (auto _ : state)
    {
        WT::BuildModulator({1, 1.0f, 2.0f}, width, random, modulator);
        WT::BuildPhasePositions(modulator, phase, positions);
        WT::BuildCurveValues(waves, WT::ChooseWave(1.5f, true, waves.size()), positions, modulator, fold, values);
        WT::BuildCurveGeometry(values, static_cast<float>(width), 200.0f, 3.0f, geometry);
        benchmark::DoNotOptimize(geometry.mStroke.data());
    }
}
BENCHMARK(BM_WaveTableCurveFrame)->Arg(400)->Arg(800)->Unit(benchmark::kMicrosecond);

// The toolkit's stroke of the same number of points, for scale.
void BM_JuceStrokeOfTheCurve(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    juce::Path curve;
    curve.startNewSubPath(0.0f, 100.0f);
    for (int i = 1; i < width; ++i)
        curve.lineTo(static_cast<float>(i), 100.0f + 80.0f * std::sin(0.02f * static_cast<float>(i)));
    for (auto _ : state)
    {
        juce::Path stroke;
        juce::PathStrokeType(3.0f).createStrokedPath(stroke, curve);
        benchmark::DoNotOptimize(stroke.getBounds());
    }
}
BENCHMARK(BM_JuceStrokeOfTheCurve)->Arg(400)->Arg(800)->Unit(benchmark::kMicrosecond);

// The mesh a resize or a new file rebuilds: 256 waves in a 1000-pixel view.
void BM_WaveTableMesh(benchmark::State& state)
{
    const std::size_t waves = static_cast<std::size_t>(state.range(0));
    std::vector<float> table(waves * WT::kWaveSize);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = WT::DefaultWaveTable()[i % WT::DefaultWaveTable().size()];
    const WM::Layout layout = WM::MakeLayout(1000, 400);
    WM::Mesh mesh;
    for (auto _ : state)
    {
        WM::BuildMesh(table, waves, layout, mesh);
        benchmark::DoNotOptimize(mesh.mNormals.data());
    }
}
BENCHMARK(BM_WaveTableMesh)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);

// The 512 partials' bars and the effect band of one frame.
void BM_HarmonicFrame(benchmark::State& state)
{
    HM::Partials partials;
    for (std::size_t i = 0; i < HM::kPartialCount; ++i)
        partials[i] = {55.0f * static_cast<float>(i + 1), 1.0f / static_cast<float>(i + 1), 0.3f};
    HM::FrameInput input;
    input.mWidth = 800.0f;
    input.mHeight = 200.0f;
    input.mAxis = HM::MakeAxis(1.0f, 22050.0f, 800);
    input.mWindow = HM::MakeWindow(0, 40.0f, 30.0f);
    input.mShown = 512;
    for (auto _ : state)
    {
        const HM::Frame frame = HM::BuildFrame(input, &partials);
        benchmark::DoNotOptimize(frame.mRects.data());
    }
}
BENCHMARK(BM_HarmonicFrame)->Unit(benchmark::kMicrosecond);
} // namespace
