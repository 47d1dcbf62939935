/*
 * Times the queues and the per-block work between an audio engine and its host. The first two
 * benchmarks send the same 256 packets through a ring and through a locked deque, so their
 * difference is the cost of the queue. The other two set up a ProcessDataManager with a fake
 * controller and reach its arena through Inside. The block benchmark plays the engine and drains
 * the output ring itself, while the tick benchmark fills the rings itself and lets the timer
 * callback deliver, so each direction is measured without the other.
 */
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VeloranProcessor/tests/Inside.h"
#include "wrapperlib/src/VeloranProcessor/tests/ProcessDataManagerTestSupport.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
using namespace Veloran::WrapperLib;
using namespace Veloran::WrapperLib::Testing;
using Veloran::Processor::EngineProcessData;
using Veloran::Processor::MidiEvent;
using Veloran::Processor::ParameterPacket;

// 256 packets in, 256 out, one thread: the cost of the ring itself.
void BM_LockFreeRingPushPop(benchmark::State& state)
{
    auto ring = std::make_unique<LockFreeRing<ParameterPacket, 16384>>();
    ParameterPacket packet{1, 0, 0.5f};
    for (auto _ : state)
    {
        // 256 packets are far below the capacity of 16384 and all are popped again below, so no
        // push meets a full ring.
        for (int i = 0; i < 256; ++i)
            ring->Push(packet);
        for (int i = 0; i < 256; ++i)
            ring->Pop(packet);
        benchmark::DoNotOptimize(packet);
    }
    // A push and its pop count as one item, here and in the deque benchmark, which keeps the two
    // rates comparable.
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_LockFreeRingPushPop);

// The same through a mutex-protected deque, for comparison.
void BM_MutexDequePushPop(benchmark::State& state)
{
    std::deque<ParameterPacket> queue;
    std::mutex mutex;
    ParameterPacket packet{1, 0, 0.5f};
    for (auto _ : state)
    {
        for (int i = 0; i < 256; ++i)
        {
            // The lock is taken for each single packet, not for the batch, which makes 512 lock
            // and unlock pairs per iteration.
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back(packet);
        }
        for (int i = 0; i < 256; ++i)
        {
            std::lock_guard<std::mutex> lock(mutex);
            packet = queue.front();
            queue.pop_front();
        }
        benchmark::DoNotOptimize(packet);
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_MutexDequePushPop);

// One part's block set-up and tear-down around an engine that reports
// range(0) parameter values and two notes, with 16 host note events; the
// message side's rings are emptied after each block.
void BM_ProcessDataBlock(benchmark::State& state)
{
    const auto values = static_cast<std::uint32_t>(state.range(0));
    TestInstrument instrument;
    for (std::int32_t i = 0; i < 8; ++i)
    {
        // Builds the names p0 to p7 for the ids 0 to 7, the same range the output packets use
        // below.
        std::string name = std::to_string(i);
        name.insert(name.begin(), 'p');
        instrument.Add(name, i);
    }
    FakeController controller;
    controller.mInstruments = {instrument.mId, instrument.mId, instrument.mId};
    ProcessDataManager manager;
    manager.SetUp(&controller);
    PlugInsManager plugins;
    HostBlock host;
    for (int i = 0; i < 16; ++i)
        host.mInputEvents.mEvents.push_back(NoteOn(0, static_cast<std::int16_t>(40 + i), 0.8f, i));
    // Room for 64 events is reserved once; clear() keeps the capacity, so the two notes of each
    // block need no allocation in the timed loop.
    host.mOutputEvents.mEvents.reserve(64);
    std::vector<ParameterPacket> output(values);
    // Indices cycle through the eight parameters and offsets through 0 to 63: packet 70 has index
    // 6 and offset 6.
    for (std::uint32_t i = 0; i < values; ++i)
        output[i] = ParameterPacket{i % 8, static_cast<std::int32_t>(i % 64), 0.5f};
    EngineProcessData record;
    MidiHoldState hold = kMidiHoldNormal;
    auto& ring = Veloran::Inside(manager).GetArena().mParamOutputQueue[0];
    for (auto _ : state)
    {
        host.mOutputEvents.mEvents.clear();
        // The order matters: both set-up calls prepare the record, the lines after them write what
        // an engine would have reported, and the tear-down then hands that on to the host and the
        // ring.
        manager.SetUpVeloranProcessData(host.mData, record, 0, plugins, nullptr, true);
        manager.SetUpMidi(0, host.mData, record, &hold);
        record.mOutputParameters = output.data();
        record.mOutputParameterCount = values;
        // 0x90 and 0x80 are the MIDI note-on and note-off status bytes, both for key 60.
        record.mOutputMidiEvents[0] = MidiEvent{0x90, 60, 100, 0, 0, 3, 0};
        record.mOutputMidiEvents[1] = MidiEvent{0x80, 60, 0, 0, 32, 3, 0};
        record.mOutputMidiEventCount = 2;
        manager.TearDownVeloranProcessData(0, record, host.mData, plugins, true);
        // Drained inside the timed loop; otherwise values would pile up from block to block and
        // later tear-downs would meet a fuller ring.
        OutputParamValue value;
        while (ring.Pop(value))
            benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ProcessDataBlock)->Arg(0)->Arg(100)->Arg(500);

// One timer tick delivering 513 values per part to a component that only
// records them.
void BM_ProcessDataTimerTick(benchmark::State& state)
{
    FakeController controller;
    controller.mEdits.reserve(4096);
    ProcessDataManager manager;
    manager.SetUp(&controller);
    auto& arena = Veloran::Inside(manager).GetArena();
    for (auto _ : state)
    {
        // Filling the rings is kept off the clock, so only the callback is measured. Clearing the
        // edits keeps their reserved room of 4096, more than the 1536 values pushed per tick.
        state.PauseTiming();
        controller.mEdits.clear();
        for (std::uint32_t slot = 0; slot < 3; ++slot)
            for (int i = 0; i < 512; ++i)
                arena.mParamOutputQueue[slot].Push(OutputParamValue{slot * 1000000u + 1, i, 0.5f});
        state.ResumeTiming();
        manager.timerCallback();
    }
    state.SetItemsProcessed(state.iterations() * 3 * 512);
}
BENCHMARK(BM_ProcessDataTimerTick);
} // namespace
