#include "juceveloranlib/src/DeclarativeUI/Signals/SignalConnector.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

// One emission of a GUI signal into one slot: through an adapter built from
// an argument list, through the connector without a list, and as a signal
// with the slot connected directly (the reference).

namespace
{
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;

struct Owner : UI::Slots, UI::Signals
{
    UI::SignalType<UI::e_void_double_int> mValueChanged;
    UI::SignalType<UI::e_void_int_float> mPositionChanged;
    UI::SignalType<UI::e_void_string> mTextChanged;
    double mSum = 0;

    Owner()
    {
        RegisterSignal("ValueChanged", &mValueChanged);
        RegisterSignal("PositionChanged", &mPositionChanged);
        RegisterSignal("TextChanged", &mTextChanged);
        RegisterSlot<void(int, float)>("SetPosition", [this](int index, float value) { Apply(index, value); });
        RegisterSlot<void(const std::string&, int)>(
            "SetText", [this](const std::string& text, int index) { Apply(index, static_cast<float>(text.size())); });
    }
    void Apply(int index, float value)
    {
        mSum += index + value;
        benchmark::DoNotOptimize(mSum);
    }
};

// (double, int) into (int, float) with the list ($2, 0.5).
void BM_SignalEmitThroughAdapter(benchmark::State& state)
{
    Owner source;
    Owner target;
    UI::SignalConnector(source, target).Connect("ValueChanged", "SetPosition($2, 0.5)");
    int i = 0;
    for (auto _ : state)
        UI::EmitSignal(&source.mValueChanged, 0.25, ++i);
}
BENCHMARK(BM_SignalEmitThroughAdapter);

// (string) into (string, int) with the list ($1, 3): the text goes by reference.
void BM_SignalEmitThroughAdapterText(benchmark::State& state)
{
    Owner source;
    Owner target;
    UI::SignalConnector(source, target).Connect("TextChanged", "SetText($1, 3)");
    const std::string text(40, 'x');
    for (auto _ : state)
        UI::EmitSignal(&source.mTextChanged, text);
}
BENCHMARK(BM_SignalEmitThroughAdapterText);

// The same slot connected by name without a list (signatures equal).
void BM_SignalEmitThroughConnector(benchmark::State& state)
{
    Owner source;
    Owner target;
    UI::SignalConnector(source, target).Connect("PositionChanged", "SetPosition");
    int i = 0;
    for (auto _ : state)
        UI::EmitSignal(&source.mPositionChanged, ++i, 0.5f);
}
BENCHMARK(BM_SignalEmitThroughConnector);

// Reference: a plain boost::signals2 signal with the slot connected directly.
void BM_SignalEmitDirectBoost(benchmark::State& state)
{
    Owner target;
    boost::signals2::signal<void(int, float)> signal;
    signal.connect([&target](int index, float value) { target.Apply(index, value); });
    int i = 0;
    for (auto _ : state)
        signal(++i, 0.5f);
}
BENCHMARK(BM_SignalEmitDirectBoost);

// Reference: the slot through a function object only.
void BM_SignalCallStdFunction(benchmark::State& state)
{
    Owner target;
    const std::function<void(int, float)> slot = [&target](int index, float value) { target.Apply(index, value); };
    int i = 0;
    for (auto _ : state)
        slot(++i, 0.5f);
}
BENCHMARK(BM_SignalCallStdFunction);
} // namespace
