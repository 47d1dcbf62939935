// One analyser frame as the spectrum's timer does it (read a hop of the
// stream, window, FFT, reduce the bins to the points, smooth, build the
// curve's strip) against the FFT of the same size alone: the ratio of the
// two is what the analyser adds around the transform.

#include "basictools/fft/FFTHelper.h"
#include "juceveloranlib/src/widgets/spectrum/SpectrumAnalyser.h"
#include "juceveloranlib/src/widgets/spectrum/tests/Inside.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
namespace JVL = Veloran::JuceVeloranLib;

constexpr float kRate = 44100.0f;
constexpr std::size_t kPoints = 1000;

std::vector<float> Sine(std::size_t count)
{
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979 * 1000.0 * static_cast<double>(i) / kRate));
    return samples;
}

void BM_SpectrumFrame(benchmark::State& state)
{
    const auto n = static_cast<std::uint64_t>(state.range(0));
    JVL::SpectrumSettings settings;
    settings.mWindowSize = n;
    settings.mMinFrequency = 20.0f;
    JVL::SpectrumAnalyser analyser;
    analyser.Configure(settings, 1);
    analyser.SetNbPoints(kPoints);
    analyser.SetSampleRate(kRate);
    const std::vector<float> source = Sine(4 * n);
    std::size_t position = 0;
    std::size_t budget = 0;
    const JVL::SpectrumAnalyser::Reader read = [&](float* out, std::size_t count) {
        const std::size_t take = std::min({count, budget, source.size() - position});
        std::copy(source.begin() + static_cast<std::ptrdiff_t>(position),
                  source.begin() + static_cast<std::ptrdiff_t>(position + take), out);
        position = (position + take) % (source.size() - n);
        budget -= take;
        return take;
    };
    // Fill the first frame: from then on each hop completes one.
    budget = n;
    analyser.ProcessStream(0, read);
    JVL::SpectrumCurveStyle style;
    style.mHeight = 200.0f;
    float minDb = -160.0f;
    float maxDb = 0.0f;
    JVL::SpectrumCurve curve;
    std::int64_t frames = 0;
    for (auto _ : state)
    {
        budget = Veloran::Inside(analyser).GetHopSize();
        // One hop completes one frame.
        if (analyser.ProcessStream(0, read))
            ++frames;
        JVL::BuildSpectrumCurve(analyser.GetLevels(0), style, minDb, maxDb, curve);
        benchmark::DoNotOptimize(curve.mStrip.data());
    }
    state.counters["frames"] = static_cast<double>(frames);
}

void BM_FFTAlone(benchmark::State& state)
{
    const auto n = static_cast<std::uint64_t>(state.range(0));
    Veloran::FFTHelper fft;
    fft.Setup(n);
    const std::vector<float> input = Sine(n);
    std::vector<float> output(n + 4);
    for (auto _ : state)
    {
        fft.ForwardRealToComplex(input.data(), output.data());
        benchmark::DoNotOptimize(output.data());
    }
}
} // namespace

BENCHMARK(BM_SpectrumFrame)->Arg(4096)->Arg(16384)->Arg(65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FFTAlone)->Arg(4096)->Arg(16384)->Arg(65536)->Unit(benchmark::kMicrosecond);
