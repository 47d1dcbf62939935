#include "juceveloranlib/src/widgetbases/Flex.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

// The flex container on the path of a long list (a column of rows, as the
// browser's lists are): one layout pass over n rows against the toolkit's
// flex box laying out the same items, and a list filled one row at a time,
// where every added row lays the whole column out again.

namespace
{
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;

constexpr int kRowHeight = 20;

std::unique_ptr<UI::Flex> MakeColumn()
{
    auto flex = std::make_unique<UI::Flex>("list");
    flex->mDirection = 2;
    flex->mFillWidth = true;
    flex->mAdaptToChildrenLength = true;
    flex->setBounds(0, 0, 300, 100);
    flex->setVisible(true);
    return flex;
}

void AddRow(UI::Flex& flex, int index)
{
    auto row = std::make_unique<UI::SmartComponent>("row" + std::to_string(index));
    row->setBounds(0, 0, 300, kRowHeight);
    flex.addAndMakeVisible(row.get());
    flex.AddSmartChild(row.release());
}

void BM_FlexLayoutOfAColumn(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const int rows = static_cast<int>(state.range(0));
    auto flex = MakeColumn();
    for (int i = 0; i < rows; ++i)
        AddRow(*flex, i);
    flex->InitAfterAllGUILoaded(nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(flex->PerformLayout());
    flex->ClearSmartChildren();
}
BENCHMARK(BM_FlexLayoutOfAColumn)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// The same rows laid out by the toolkit's flex box alone.
void BM_ToolkitFlexBoxOfAColumn(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const int rows = static_cast<int>(state.range(0));
    juce::Component parent;
    std::vector<std::unique_ptr<juce::Component>> children;
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::column;
    box.alignContent = juce::FlexBox::AlignContent::flexStart;
    box.alignItems = juce::FlexBox::AlignItems::flexStart;
    for (int i = 0; i < rows; ++i)
    {
        children.push_back(std::make_unique<juce::Component>());
        parent.addAndMakeVisible(*children.back());
    }
    for (auto _ : state)
    {
        box.items.clearQuick();
        for (auto& child : children)
            box.items.add(juce::FlexItem(*child).withWidth(300.0f).withHeight(static_cast<float>(kRowHeight)));
        box.performLayout(juce::Rectangle<float>(0.0f, 0.0f, 300.0f, 100000.0f));
        benchmark::DoNotOptimize(children.back()->getY());
    }
    parent.removeAllChildren();
}
BENCHMARK(BM_ToolkitFlexBoxOfAColumn)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// Rows added one at a time to a column that is already laid out.
void BM_FlexFilledRowByRow(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        auto flex = MakeColumn();
        flex->InitAfterAllGUILoaded(nullptr);
        for (int i = 0; i < rows; ++i)
        {
            AddRow(*flex, i);
            flex->PerformLayout();
        }
        benchmark::DoNotOptimize(flex->getHeight());
        flex->ClearSmartChildren();
    }
}
BENCHMARK(BM_FlexFilledRowByRow)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
} // namespace
