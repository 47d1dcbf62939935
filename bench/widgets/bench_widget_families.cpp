#include "basictools/Log.h"
#include "juceveloranlib/src/widgets/CableManager/Cable.h"
#include "juceveloranlib/src/widgets/tools/LoggerOutputView.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

// The patch bay's 25 ms tick over 32 hanging cables (the rope steps and the
// redraw test), one cable painted against the toolkit stroking the same
// 40-point path, and a log line handed to the console from a thread against
// the toolkit's document taking the line under the message-manager lock.

namespace
{
namespace JVL = Veloran::JuceVeloranLib;

std::vector<std::unique_ptr<JVL::Cable>> HangingCables(const JVL::CableParams& params, int count)
{
    std::vector<std::unique_ptr<JVL::Cable>> cables;
    for (int i = 0; i < count; ++i)
    {
        const double x = 20.0 * i;
        cables.push_back(std::make_unique<JVL::Cable>(
            "Cable " + std::to_string(i), &params, juce::Point<double>(x, 0.0), juce::Point<double>(x + 300.0, 40.0)));
        cables.back()->GetComponent().setVisible(true);
    }
    return cables;
}

void BM_CableTick(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    JVL::CableParams params;
    params.mFingerActive = false;
    auto cables = HangingCables(params, static_cast<int>(state.range(0)));
    std::int32_t now = 1000;
    // The first tick runs 100 steps; the steady ticks after it are measured.
    for (auto& cable : cables)
        cable->Step(now);
    for (auto _ : state)
    {
        now += 25;
        for (auto& cable : cables)
        {
            cable->Step(now);
            cable->RedrawIfMoved();
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CableTick)->Arg(1)->Arg(32);

void BM_CablePaint(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    JVL::CableParams params;
    auto cables = HangingCables(params, 1);
    JVL::Cable& cable = *cables.front();
    for (std::int32_t now = 1000; now < 3000; now += 25)
        cable.Step(now);
    cable.RedrawIfMoved();
    JVL::CableStyle& style = cable.GetComponent();
    juce::Image image(juce::Image::ARGB, std::max(1, style.getWidth()), std::max(1, style.getHeight()), true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        style.PaintBackground(g);
    }
}
BENCHMARK(BM_CablePaint);

// The same rounded points stroked by the toolkit as one path of the same width.
void BM_JucePathStrokeOfACable(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    JVL::CableParams params;
    auto cables = HangingCables(params, 1);
    JVL::Cable& cable = *cables.front();
    for (std::int32_t now = 1000; now < 3000; now += 25)
        cable.Step(now);
    cable.RedrawIfMoved();
    JVL::CableStyle& style = cable.GetComponent();
    juce::Path path;
    const juce::Point<int> origin = style.getPosition();
    path.startNewSubPath((style.GetDrawnPoints().front() - origin).toFloat());
    for (const juce::Point<int>& point : style.GetDrawnPoints())
        path.lineTo((point - origin).toFloat());
    juce::Image image(juce::Image::ARGB, std::max(1, style.getWidth()), std::max(1, style.getHeight()), true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        g.setColour(juce::Colours::orange);
        g.strokePath(path, juce::PathStrokeType(static_cast<float>(style.GetThickness()), juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
    }
}
BENCHMARK(BM_JucePathStrokeOfACable);

const std::string kLine = "| 12 | T1 | gui | info    | a line of the log as the logger writes it\n";

// A log line handed to the console: a short lock of its queue; the message
// thread drains the queue later.
void BM_ConsoleWriteLine(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    JVL::LoggerOutputView console("console");
    std::int64_t written = 0;
    for (auto _ : state)
    {
        console.WriteLine(kLine);
        // The document is filled in batches, as the message thread would.
        if (++written % 1000 == 0)
        {
            state.PauseTiming();
            console.Flush();
            state.ResumeTiming();
        }
    }
    console.Flush();
}
BENCHMARK(BM_ConsoleWriteLine);

// The line put straight into the toolkit's code editor under the
// message-manager lock, as a thread would without the queue.
void BM_JuceDocumentInsertUnderTheLock(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::CodeDocument document;
    juce::CodeEditorComponent editor(document, nullptr);
    editor.setSize(400, 200);
    const juce::String line(kLine);
    std::int64_t written = 0;
    for (auto _ : state)
    {
        {
            const juce::MessageManagerLock lock;
            editor.insertTextAtCaret(line);
        }
        if (++written % 1000 == 0)
        {
            state.PauseTiming();
            document.replaceAllContent({});
            document.getUndoManager().clearUndoHistory();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_JuceDocumentInsertUnderTheLock);
} // namespace
