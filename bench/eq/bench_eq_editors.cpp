/*
 * Times the EQ editors without a window or a host. A map from parameter id to value stands in for
 * the host: benchmarks write to it or fill it, and the controllers handed to the editors read it
 * back. Each benchmark sets up the toolkit first, then the values, then the editor or bands that
 * point at them, so destruction runs in the safe reverse order. Only the work inside the state
 * loop is timed.
 */
#include "basictools/Resources.h"
#include "juceveloranlib/src/widgets/eq/Band.h"
#include "juceveloranlib/src/widgets/eq/ParamEQEditor.h"
#include "juceveloranlib/src/widgets/eq/tests/Inside.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// What one drag event costs the EQ editors at a width of 1000 pixels: the
// five-band editor's curve rebuilt from its parameters and its frame
// painted, the multi-band editor's bands recomputed (5 and 16 bands) and
// multiplied into the curve, against the toolkit stroking a path of the
// same 1000 points.

namespace
{
namespace JVL = Veloran::JuceVeloranLib;
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;

constexpr int kWidth = 1000;
constexpr int kHeight = 300;

// Parameters held in memory, without a host.
class Values : public UI::IParameterControllerGenerator
{
public:
    // Keeps only an id and a reference to the shared map, so it must not outlive the Values that
    // made it.
    class Controller : public UI::IParameterController
    {
    public:
        Controller(Values& values, std::uint32_t id) : mValues(values) { mParamId = id; }
        // An id that was never filled in is inserted and reads as 0.
        float GetValue() const override { return mValues.mValues[mParamId]; }
        // Id 18 is the last one MakeParamEq fills and the only stepped parameter, with 5 values; 0
        // marks the others as continuous.
        std::int32_t GetParamNbDiscreteValues() const override { return mParamId == 18 ? 5 : 0; }
        std::string GetParamName() const override { return "p" + std::to_string(mParamId); }
        std::string GetValueText() const override { return {}; }
        // Stores the value and notifies nobody, so an editor has to be told separately to read it
        // again.
        void SetValue(float value, bool) override { mValues.mValues[mParamId] = value; }

    private:
        Values& mValues;
    };
    std::unique_ptr<UI::IParameterController> CreateController(std::uint32_t id, UI::SmartComponent*,
                                                               UI::IViewControlled*) override
    {
        return std::make_unique<Controller>(*this, id);
    }
    void RebindController(UI::IParameterController* controller, std::uint32_t id) override
    {
        // Changing the id is enough, since values are looked up by id at each call.
        controller->mParamId = id;
    }
    std::map<std::uint32_t, float> mValues;
};

struct Fixture
{
    Fixture()
    {
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(std::string(VELORAN_CONTENT_BUILD_DIR) + "/");
    }
    // As a member it is constructed before the constructor body runs, so the toolkit is up when
    // the resources folder is set. It has to outlive every component of the benchmark.
    juce::ScopedJuceInitialiser_GUI mJuce;
};

std::unique_ptr<JVL::ParamEQ> MakeParamEq(Values& values)
{
    // The position in the list is the parameter id: 19 values for ids 0 to 18. Id 8 starts at 0.2
    // and is the one ParamEqRebuild moves.
    const std::vector<float> start = {0.1f, 0.3f, 1.0f, 0.3f, 0.7f, 0.5f, 1.0f, 0.5f, 0.2f, 0.5f,
                                      1.0f, 0.7f, 0.6f, 0.5f, 1.0f, 0.9f, 0.8f, 1.0f, 0.0f};
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id = 0; id < start.size(); ++id)
    {
        values.mValues[id] = start[id];
        ids.push_back(id);
    }
    JVL::ParamEQ::Attributes attributes;
    attributes.mColour = 0xFF20D0A0u;
    auto eq = std::make_unique<JVL::ParamEQ>("eq", attributes, &values, ids);
    eq->setBounds(0, 0, kWidth, kHeight);
    return eq;
}

void ParamEqRebuild(benchmark::State& state)
{
    Fixture fixture;
    Values values;
    auto eq = MakeParamEq(values);
    // Climbs by 0.01 per iteration and returns to 0 once above 0.99, so each update brings a value
    // different from the one before.
    float gain = 0.0f;
    for (auto _ : state)
    {
        // A drag moves the peak's gain: the editor reads every band again.
        gain = gain > 0.99f ? 0.0f : gain + 0.01f;
        values.mValues[8] = gain;
        // The map must be written first, because this call is what makes the editor fetch the
        // value.
        eq->UpdateViewFromModel(8);
        benchmark::DoNotOptimize(Veloran::Inside(*eq).GetCurvePath().getBounds());
    }
}

void ParamEqFrame(benchmark::State& state)
{
    Fixture fixture;
    Values values;
    auto eq = MakeParamEq(values);
    // One image serves all iterations and is not cleared between them, so clearing is not part of
    // the frame time.
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        eq->paintEntireComponent(g, false);
        benchmark::DoNotOptimize(image.getPixelAt(1, 1));
    }
}

class NoOwner : public JVL::Band::Owner
{
public:
    // Does nothing, so the time holds no owner's reaction to a change; the loop multiplies the
    // curve itself.
    void OnBandChanged(JVL::Band&, int) override {}
};

void MultiBandRebuild(benchmark::State& state)
{
    Fixture fixture;
    Values values;
    NoOwner owner;
    const int count = static_cast<int>(state.range(0));
    std::vector<double> columns(kWidth);
    // Frequencies are spaced evenly on a logarithmic scale: column 0 gives 10 and column 999 gives
    // 10 to the power 4.4771214, about 30000.
    for (int i = 0; i < kWidth; ++i)
        columns[static_cast<std::size_t>(i)] = std::pow(10.0, 1.0 + 3.4771214 * i / (kWidth - 1));
    std::vector<std::unique_ptr<JVL::Band>> bands;
    for (int b = 0; b < count; ++b)
    {
        // Ids are spaced by 10 so that bands never share one: band 0 uses 100 to 102, band 15 uses
        // 250 to 252.
        const auto first = static_cast<std::uint32_t>(100 + 10 * b);
        values.mValues[first] = static_cast<float>(b) / static_cast<float>(count);
        values.mValues[first + 1] = 0.7f;
        values.mValues[first + 2] = 0.5f;
        bands.push_back(std::make_unique<JVL::Band>(JVL::Band::kPeak, &owner, b, &values, nullptr,
                                                    std::vector<std::uint32_t>{first, first + 1, first + 2},
                                                    std::vector<std::string>{"Freq", "Gain", "Q"}, true, true, true));
        // Needed before the loop, which reads one magnitude per column from each band.
        bands.back()->SetColumnFrequencies(columns);
    }
    std::vector<double> curve(kWidth);
    // Rises by 0.5 up to 14.5, then restarts at -14, so the band changes in every iteration.
    double gain = 0.0;
    for (auto _ : state)
    {
        // A drag moves one band; the curve multiplies them all again.
        gain = gain > 14.0 ? -14.0 : gain + 0.5;
        bands.front()->SetFreqAndGain(1000.0, gain);
        // Starts the product again from 1; otherwise the previous iteration's curve would be
        // multiplied in.
        std::fill(curve.begin(), curve.end(), 1.0);
        for (const auto& band : bands)
            for (std::size_t i = 0; i < curve.size(); ++i)
                curve[i] *= band->GetMagnitudes()[i];
        benchmark::DoNotOptimize(curve.data());
    }
    // All iterations form one drag, ended once outside the timed loop.
    bands.front()->EndGesture();
    state.SetLabel(std::to_string(count) + " bands");
}

void ToolkitPathStroke(benchmark::State& state)
{
    Fixture fixture;
    juce::Path path;
    path.startNewSubPath(0.0f, kHeight / 2.0f);
    // Adds 999 points to the starting one. The wave stays between 90 and 210 in height, and the
    // path is built once, so only the stroking is timed.
    for (int i = 1; i < kWidth; ++i)
        path.lineTo(static_cast<float>(i), kHeight / 2.0f + 60.0f * std::sin(static_cast<float>(i) * 0.01f));
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        g.setColour(juce::Colours::aquamarine);
        g.strokePath(path, juce::PathStrokeType(3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        benchmark::DoNotOptimize(image.getPixelAt(1, 1));
    }
}
} // namespace

BENCHMARK(ParamEqRebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParamEqFrame)->Unit(benchmark::kMicrosecond);
// The argument is the number of bands: 5000 or 16000 multiplications per iteration.
BENCHMARK(MultiBandRebuild)->Arg(5)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(ToolkitPathStroke)->Unit(benchmark::kMicrosecond);
