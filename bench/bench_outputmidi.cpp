// Cost of the output manager's audio-side push and of one action sent to a
// recording device.
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Midi/tests/RecordingMidiOutputBackend.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace Veloran::WrapperLib;

void BM_OutputQueuePushPop(benchmark::State& state)
{
    // The manager is built without a device, because this benchmark touches nothing but its queue.
    OutputMidiManager manager;
    OutputParamValue packet;
    packet.mParamId = 1;
    OutputParamValue out;
    for (auto _ : state)
    {
        // Push and pop are paired in one pass, so a packet goes out again before the next one
        // comes in, and the reading is the cost of both calls together.
        benchmark::DoNotOptimize(manager.AddParameterPacketOnAudioMidiOutputQueue(packet));
        benchmark::DoNotOptimize(manager.PopParameter(out));
    }
}
BENCHMARK(BM_OutputQueuePushPop);

void BM_RpnActionSend(benchmark::State& state)
{
    auto backend = std::make_shared<RecordingMidiOutputBackend>(std::vector<std::string>{"Pad"});
    OutputMidiManager manager(nullptr, backend);
    ControllerDefinition definition;
    definition.mName = "Pad";
    definition.mMidiNames = {"Pad"};
    // The definition's MIDI name and the backend's one device are both "Pad", so the list handed
    // over here contains the device that the definition names.
    manager.SetCurrentController(definition, backend->ListDevices(), {}, {});
    ControllerAction action;
    action.mType = ControllerActionType::kNrpn;
    action.mVersion = 1;
    action.mItemId = 300;
    int k = 0;
    for (auto _ : state)
    {
        manager.ExecuteAction(action, ParamValue(0.5f));
        // The backend keeps what it is sent, so its record is emptied after every 1000 sends to
        // stop it growing with the iteration count. Timing is paused so that the emptying is not
        // counted.
        if (++k == 1000)
        {
            state.PauseTiming();
            backend->Clear();
            k = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RpnActionSend);
} // namespace
