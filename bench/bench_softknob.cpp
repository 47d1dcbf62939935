/*
 * Paints 200 knobs in 20 columns and 10 rows into an off-screen image, once as composed soft knobs
 * and once as toolkit sliders. Size, places and values are the same in both, so the times differ
 * by the painting of the widgets. The soft knobs get their values through the Generator, which
 * makes a Controller for a parameter id, while the sliders are set directly. Everything is built
 * before the timed loop, which only paints.
 */
#include "juceveloranlib/src/DeclarativeUI/IParameterController.h"
#include "juceveloranlib/src/widgets/sliders/SliderComposer.h"
#include "juceveloranlib/src/widgets/sliders/SliderFeatureSets.h"
#include "juceveloranlib/src/widgets/sliders/SoftKnob.h"
#include "juceveloranlib/src/widgets/sliders/WithMouseFeatures.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

// Painting a panel of 200 soft knobs of 40 x 40 pixels against 200 plain
// toolkit rotary sliders of the same size: the cost of the composed view's
// ring drawing next to the toolkit's own knob.

namespace
{
namespace JVL = Veloran::JuceVeloranLib;
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;

// Keeps its value in a plain float and returns fixed texts, so painting a knob involves no real
// parameter system.
class Controller : public UI::IParameterController
{
public:
    Controller(std::uint32_t id, float value) : IParameterController(id), mValue(value) {}
    float GetValue() const override { return mValue; }
    std::int32_t GetParamNbDiscreteValues() const override { return 0; }
    std::string GetParamName() const override { return "p"; }
    std::string GetValueText() const override { return "v"; }
    void SetValue(float value, bool) override { mValue = value; }
    float mValue;
};

// The caller owns each controller it receives; the generator keeps no reference to it.
class Generator : public UI::IParameterControllerGenerator
{
public:
    std::unique_ptr<UI::IParameterController> CreateController(std::uint32_t id, UI::SmartComponent*,
                                                               UI::IViewControlled*) override
    {
        // The value is the last two digits of the id as hundredths: id 25 gives 0.25, id 150 gives
        // 0.5, and ids 100 and 200 give 0.
        return std::make_unique<Controller>(id, static_cast<float>(id % 100) / 100.0f);
    }
    // Does nothing, so a controller keeps the id and value it was made with.
    void RebindController(UI::IParameterController*, std::uint32_t) override {}
};

using Knob = JVL::SliderComposer<JVL::SoftKnob, JVL::FeatureSets::NoFeature, JVL::WithNoFeature>;

void BM_PaintTwoHundredSoftKnobs(benchmark::State& state)
{
    // Must come first: it starts the toolkit for this scope and, being destroyed last, shuts it
    // down only after all components are gone.
    juce::ScopedJuceInitialiser_GUI gui;
    Generator generator;
    juce::Component root;
    root.setSize(800, 400);
    // Declared after the root and the generator, so the knobs are destroyed first, while both
    // still exist. A toolkit component leaves its parent in its destructor.
    std::vector<std::unique_ptr<Knob>> knobs;
    for (std::uint32_t i = 0; i < 200; ++i)
    {
        knobs.push_back(
            std::make_unique<Knob>("k", JVL::ISliderAttribute(), &generator, std::vector<std::uint32_t>{i + 1}));
        Knob& knob = *knobs.back();
        knob.mBackgroundColour = juce::Colour(0xFF30343Au);
        knob.mForegroundColour = juce::Colour(0xFF55C1FFu);
        // Column is i % 20 and row is i / 20: knob 45 sits in column 5 of row 2, at x 200 and y
        // 80.
        knob.setBounds(static_cast<int>(i % 20) * 40, static_cast<int>(i / 20) * 40, 40, 40);
        root.addAndMakeVisible(knob);
    }
    juce::Image image(juce::Image::ARGB, 800, 400, true);
    for (auto _ : state)
    {
        // A new graphics context per frame starts from default state. The image is not cleared in
        // between, so later frames are painted over earlier ones.
        juce::Graphics g(image);
        root.paintEntireComponent(g, true);
        benchmark::DoNotOptimize(image.getPixelAt(5, 5));
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_PaintTwoHundredSoftKnobs)->Unit(benchmark::kMicrosecond);

void BM_PaintTwoHundredToolkitRotarySliders(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component root;
    root.setSize(800, 400);
    std::vector<std::unique_ptr<juce::Slider>> sliders;
    for (int i = 0; i < 200; ++i)
    {
        sliders.push_back(
            std::make_unique<juce::Slider>(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox));
        juce::Slider& slider = *sliders.back();
        slider.setRange(0.0, 1.0);
        // i + 1 stands for the id of the soft knob at the same place, so both panels show equal
        // values: i = 24 gives 0.25 in each. No listener is notified.
        slider.setValue(static_cast<double>((i + 1) % 100) / 100.0, juce::dontSendNotification);
        slider.setBounds((i % 20) * 40, (i / 20) * 40, 40, 40);
        root.addAndMakeVisible(slider);
    }
    juce::Image image(juce::Image::ARGB, 800, 400, true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        root.paintEntireComponent(g, true);
        benchmark::DoNotOptimize(image.getPixelAt(5, 5));
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_PaintTwoHundredToolkitRotarySliders)->Unit(benchmark::kMicrosecond);
} // namespace
