/*
 * Measures a parameter edit passed on to its listeners, and the conversion of a VST parameter to
 * and from text. In the edit benchmark, listeners are registered in a notifier under parameter
 * ids, and the parameter under test is built on the same notifier with one of those ids, so
 * SetValue reaches them. The text benchmarks also need a notifier to build their parameter, but
 * register no listener with it.
 */
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/InternalParam.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/VstParam.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Veloran::WrapperLib;

namespace
{
class CountingListener : public IParamListener
{
public:
    // Adding up the values gives each call a small effect, so the reading is mostly the way to the
    // listener.
    void ParamChangedNotification(ParamId, const ParamValue& value, ChangeSource) override { mSum += value.GetFloat(); }
    float mSum = 0.0f;
};

const ItemList kNoItems;

// One edit of an internal parameter heard by N listeners, among 1000
// parameters that each have a listener.
void BM_ParamSetValueNotify(benchmark::State& state)
{
    ParameterNotifier notifier;
    std::vector<std::unique_ptr<CountingListener>> listeners;
    for (ParamId id = 0; id < 1000; ++id)
    {
        listeners.push_back(std::make_unique<CountingListener>());
        notifier.AddListener(id | kInternalParamIdFlag, listeners.back().get());
    }
    // Must carry the same flag as the ids registered above, or the parameter would not match its
    // listeners.
    const ParamId id = 500 | kInternalParamIdFlag;
    // Starts at 1 because this id already got a listener in the loop above: an argument of 16 adds
    // 15 more.
    for (int i = 1; i < state.range(0); ++i)
    {
        listeners.push_back(std::make_unique<CountingListener>());
        notifier.AddListener(id, listeners.back().get());
    }
    InternalParam param(id, "P", 0, kNoItems, "", 0.0f, notifier);
    float value = 0.0f;
    for (auto _ : state)
    {
        // Steps by 0.01 and falls back to 0 once past 0.9, so each edit brings a value different
        // from the last.
        value = value > 0.9f ? 0.0f : value + 0.01f;
        param.SetValue(value, kChangeSourceInternal, kNotifyAlways);
    }
    benchmark::DoNotOptimize(listeners.front()->mSum);
}
BENCHMARK(BM_ParamSetValueNotify)->Arg(1)->Arg(4)->Arg(16);

void BM_VstParamToString(benchmark::State& state)
{
    ParameterNotifier notifier;
    ParameterDescriptor descriptor;
    descriptor.mDisplayName = "Cutoff";
    descriptor.mMapping.SetRange(20.0f, 20000.0f);
    // The new object starts with one reference; owned takes that one over without adding another,
    // so the smart pointer's release frees it.
    Steinberg::IPtr<VstParam> param = Steinberg::owned(new VstParam(1, descriptor, notifier));
    Steinberg::Vst::String128 text;
    double x = 0.0;
    for (auto _ : state)
    {
        // Walks through the normalized range so that the text to format keeps changing.
        x = x > 0.99 ? 0.0 : x + 0.001;
        param->toString(x, text);
        benchmark::DoNotOptimize(text[0]);
    }
}
BENCHMARK(BM_VstParamToString);

void BM_VstParamFromString(benchmark::State& state)
{
    ParameterNotifier notifier;
    ParameterDescriptor descriptor;
    descriptor.mDisplayName = "Cutoff";
    descriptor.mMapping.SetRange(20.0f, 20000.0f);
    Steinberg::IPtr<VstParam> param = Steinberg::owned(new VstParam(1, descriptor, notifier));
    // Zero-terminated UTF-16 text for 1234.5, which lies within the 20 to 20000 range set above.
    const Steinberg::Vst::TChar text[] = {u'1', u'2', u'3', u'4', u'.', u'5', 0};
    for (auto _ : state)
    {
        double normalized = 0;
        benchmark::DoNotOptimize(param->fromString(text, normalized));
        benchmark::DoNotOptimize(normalized);
    }
}
BENCHMARK(BM_VstParamFromString);
} // namespace
