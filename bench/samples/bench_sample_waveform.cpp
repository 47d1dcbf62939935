// A sample view's repaint draws its cached waveform; computing the columns
// happens once per file, zoom and width. Both for a 10 s sample at 640 px,
// and the ratio of the one to the other.

#include "juceveloranlib/src/DeclarativeUI/IParameterController.h"
#include "juceveloranlib/src/widgets/samples/SampleWaveformViewer.h"
#include "juceveloranlib/src/widgets/samples/WaveformPeaks.h"
#include "juceveloranlib/src/widgets/samples/tests/Inside.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace
{
namespace JVL = Veloran::JuceVeloranLib;
namespace UI = JVL::DeclarativeUI;

constexpr int kWidth = 640;
constexpr int kHeight = 120;
// 441000 frames, or about 689 for each of the 640 columns.
constexpr std::int64_t kFrames = 10 * 44100;

std::vector<float> TenSeconds()
{
    std::vector<float> samples(static_cast<std::size_t>(kFrames));
    for (std::int64_t i = 0; i < kFrames; ++i)
    {
        const double t = static_cast<double>(i) / 44100.0;
        // Two sines under a decay that falls to about 0.05 of its start after ten seconds. Their
        // amplitudes add up to 0.8, so no sample leaves the range -1 to 1.
        samples[static_cast<std::size_t>(i)] = static_cast<float>(
            std::exp(-0.3 * t) * (0.6 * std::sin(2.0 * M_PI * 220.0 * t) + 0.2 * std::sin(2.0 * M_PI * 1234.5 * t)));
    }
    return samples;
}

// The view needs no parameter here.
class NoParameters : public UI::IParameterControllerGenerator
{
public:
    // Every request gets a null controller, whatever the parameter; the viewer below is built with
    // kNoParam.
    std::unique_ptr<UI::IParameterController> CreateController(std::uint32_t, UI::SmartComponent*,
                                                               UI::IViewControlled*) override
    {
        return nullptr;
    }
    void RebindController(UI::IParameterController*, std::uint32_t) override {}
};

// The mean wall time of 20 computations with the same arguments as
// BM_SampleWaveformComputeColumns. It is measured apart so that the draw benchmark can report the
// ratio from within a single run.
double ComputeNanoseconds(const std::vector<float>& samples)
{
    constexpr int kRuns = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i)
    {
        JVL::WaveformDisplayData data = JVL::ComputeWaveformDisplay(samples.data(), kFrames, 0.0, 1.0, kWidth);
        // Keeps the compiler from dropping a computation whose result is otherwise unused.
        benchmark::DoNotOptimize(data.mTop.data());
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kRuns;
}
} // namespace

static void BM_SampleWaveformComputeColumns(benchmark::State& state)
{
    const std::vector<float> samples = TenSeconds();
    for (auto _ : state)
    {
        JVL::WaveformDisplayData data = JVL::ComputeWaveformDisplay(samples.data(), kFrames, 0.0, 1.0, kWidth);
        benchmark::DoNotOptimize(data.mTop.data());
    }
}
BENCHMARK(BM_SampleWaveformComputeColumns)->Unit(benchmark::kMicrosecond);

static void BM_SampleWaveformDrawCached(benchmark::State& state)
{
    // Must come before the viewer and the image, and as the first local it is torn down after
    // them.
    juce::ScopedJuceInitialiser_GUI gui;
    const std::vector<float> samples = TenSeconds();
    NoParameters parameters;
    JVL::SampleWaveformViewer viewer("Waveform", &parameters, UI::IParameterController::kNoParam);
    viewer.setSize(kWidth, kHeight);
    Veloran::Inside(viewer).SetSamples(samples, 44100.0);
    // Asks for the columns once ahead of the loop, so that their computation does not fall into
    // the first timed draw.
    viewer.GetDisplayData();
    // The answer is dropped on purpose: it covers the computation just made, and the same question
    // after the loop is then about the draws alone.
    Veloran::Inside(viewer).ComputedSinceAsked();
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    double drawNs = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        juce::Graphics g(image);
        viewer.PaintWaveform(g);
        // Timed by hand because the mean is needed below for the counters. It includes making the
        // Graphics context, as each repaint here does.
        drawNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    // If a draw had computed the columns, the time would no longer be that of a cached draw and
    // the ratio would mean nothing, so the run is reported as an error.
    if (Veloran::Inside(viewer).ComputedSinceAsked())
        state.SkipWithError("the draw computed the columns again");
    const double perDraw = drawNs / static_cast<double>(state.iterations());
    const double compute = ComputeNanoseconds(samples);
    state.counters["draw_us"] = perDraw / 1000.0;
    state.counters["compute_us"] = compute / 1000.0;
    // How many cached draws one computation is worth: 500 us to compute against 50 us to draw
    // would give 10. Both are in nanoseconds here, so the units cancel.
    state.counters["compute_over_draw"] = compute / perDraw;
}
BENCHMARK(BM_SampleWaveformDrawCached)->Unit(benchmark::kMicrosecond);
