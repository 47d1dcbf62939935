#include "juceveloranlib/src/actions/AnimatedLayout.h"
#include "juceveloranlib/src/actions/tests/Inside.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One frame of a gliding row: n items glide at once and each tick moves
// every one of them by a pixel; against the toolkit moving the same
// components by a pixel each, which is the least a frame can cost.

namespace
{
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;
namespace JVL = Veloran::JuceVeloranLib;

constexpr int kWidth = 1000;

struct Row
{
    explicit Row(int count)
    {
        mRoot.setBounds(0, 0, (count + 2) * kWidth, 20);
        JVL::LayoutDescription description;
        description.mRoot = &mRoot;
        description.mHorizontal = true;
        description.mListenComps = true;
        for (int i = 0; i < count + 2; ++i)
        {
            auto child = std::make_unique<UI::SmartComponent>("item" + std::to_string(i));
            child->setBounds(i * kWidth, 0, kWidth, 20);
            child->setVisible(true);
            mItems.push_back(child.get());
            mRoot.addChildComponent(child.get());
            mRoot.AddSmartChild(child.release());
            JVL::LayoutItem item;
            item.mComponent = mItems.back();
            item.mLength = static_cast<float>(kWidth);
            description.mItems.push_back(item);
        }
        mLayout = std::make_unique<JVL::AnimatedLayout>("row", description);
        // A pixel a millisecond: kWidth pixels in kWidth milliseconds.
        mLayout->SetTiming(kWidth, 10);
        Veloran::Inside<JVL::GlidingLayout>(*mLayout).SetClock([this] { return mNow; });
    }
    ~Row()
    {
        mLayout.reset();
        mRoot.ClearSmartChildren();
    }
    // Hides or shows the second item: every item after it starts gliding.
    void Toggle()
    {
        mShown = !mShown;
        mItems[1]->setVisible(mShown);
        mNow += 1000000;
        mLayout->timerCallback();
    }
    UI::SmartComponent mRoot{"root"};
    std::vector<UI::SmartComponent*> mItems;
    std::unique_ptr<JVL::AnimatedLayout> mLayout;
    std::int64_t mNow = 1000000000;
    bool mShown = true;
};

void BM_AnimatedLayoutFrame(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Row row(static_cast<int>(state.range(0)));
    row.Toggle();
    for (auto _ : state)
    {
        if (!Veloran::Inside<JVL::GlidingLayout>(*row.mLayout).IsMoving())
        {
            state.PauseTiming();
            row.Toggle();
            state.ResumeTiming();
        }
        row.mNow += 1000000;
        row.mLayout->timerCallback();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatedLayoutFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same components moved by a pixel each, straight through the toolkit.
void BM_ToolkitMoveFrame(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const int count = static_cast<int>(state.range(0));
    juce::Component root;
    root.setBounds(0, 0, (count + 2) * kWidth, 20);
    std::vector<std::unique_ptr<juce::Component>> items;
    for (int i = 0; i < count; ++i)
    {
        items.push_back(std::make_unique<juce::Component>());
        items.back()->setBounds((i + 2) * kWidth, 0, kWidth, 20);
        root.addAndMakeVisible(items.back().get());
    }
    int step = 0;
    for (auto _ : state)
    {
        step = (step + 1) % kWidth;
        for (int i = 0; i < count; ++i)
        {
            items[static_cast<std::size_t>(i)]->setTopLeftPosition((i + 2) * kWidth - step, 0);
            items[static_cast<std::size_t>(i)]->repaint();
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ToolkitMoveFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
} // namespace
