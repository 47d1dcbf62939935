/*
 * Sends a steady stream of controller events through a MidiConfigManager that has both a user and
 * a hardware configuration selected. Each event is first resolved to a parameter and, if one is
 * found, passed through the takeover step, whose result feeds the next event.
 */
#include "juceveloranlib/src/Midi/MidiConfigManager.h"
#include "juceveloranlib/src/Midi/tests/Inside.h"

#include <benchmark/benchmark.h>

using namespace Veloran::JuceVeloranLib;

namespace
{
// 1000 controller events: resolve each one and run its pick-up, as the audio path does.
void BM_MidiResolveAndTakeover(benchmark::State& state)
{
    MidiConfigManager manager;
    MidiAssignmentConfig& user = manager.AddUserConfig("User1");
    MidiAssignmentConfig& hardware = Veloran::Inside(manager).AddControllerConfig("Pad");
    for (std::int32_t controller = 0; controller < 128; ++controller)
    {
        user.AssignCC(controller, 0, controller, false);
        // Even controllers are also assigned on channel 1 in the hardware configuration, so
        // controller 4 maps to 204 there.
        if (controller % 2 == 0)
        {
            hardware.AssignCC(controller, 1, 200 + controller, false);
            hardware.SetTakeoverMode(controller, 1, state.range(0));
        }
    }
    manager.SetCurrentMIDIConfig("User1");
    manager.SetCurrentControllerMIDIConfig("Pad");
    float parameter = 0.5f;
    std::int32_t event = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < 1000; ++i, ++event)
        {
            // Events 0 to 127 sweep all controllers on channel 0, 128 to 255 on channel 1, and
            // event 256 starts over.
            const std::int32_t controller = event % 128;
            const std::int32_t channel = (event / 128) % 2;
            // Reset for every event, because -1 afterwards means that nothing is assigned.
            std::int32_t id = -1;
            float min = 0.0f;
            float max = 1.0f;
            bool relative = false;
            std::int32_t mode = 0;
            manager.GetMIDIAssignment(controller, channel, id, min, max, relative, mode, true);
            if (id != -1)
            {
                float value = parameter;
                // The cycle of 127 against 128 controllers gives a controller a new value on each
                // sweep: controller 0 gets 0, then 1/127.
                const float v = static_cast<float>(event % 127) / 127.0f;
                if (manager.ApplyTakeover(MidiConfigManager::kAudioPath, controller, channel, min + (max - min) * v,
                                          mode, value))
                    parameter = value;
            }
        }
        benchmark::DoNotOptimize(parameter);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
} // namespace

// The argument is the takeover mode set on the hardware assignments.
BENCHMARK(BM_MidiResolveAndTakeover)->Arg(0)->Arg(1)->Arg(2);
