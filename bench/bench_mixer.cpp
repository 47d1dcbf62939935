// What the engine host costs per host block: the mixer with the process data
// manager, the handlers and their block adapters around the demo engine,
// against the same demo engines called directly in their own 64-sample
// blocks on the same notes. Counters: mixer_ns and direct_ns per host block,
// overhead_pct = (mixer - direct) / direct and ratio = mixer / direct. Run
// from a Release build.

#include "bench/DemoEngineHost.h"
#include "wrapperlib/src/VeloranProcessor/tests/Inside.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Veloran;
using namespace Veloran::WrapperLib;
using Veloran::Bench::BlockNotes;
using Veloran::Bench::FindDemoEngine;
using Veloran::Bench::NotesOf;
using Veloran::Bench::Now;
namespace P = Veloran::Processor;
namespace V = Steinberg::Vst;

// With 64-sample engine blocks this makes 8 per host block. The engine's block size has to divide
// it, or the direct path would render more samples than the mixer.
constexpr std::int32_t kHostBlock = 512;
constexpr float kRate = 48000.0f;

// A fixed list that the benchmark refills before each host block. It lives on the stack, so addRef
// and release return a constant and never delete it.
class EventList final : public V::IEventList
{
public:
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::int32 PLUGIN_API getEventCount() override { return mCount; }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, V::Event& e) override
    {
        // An index outside the filled part is refused and leaves e untouched.
        if (index < 0 || index >= mCount)
            return Steinberg::kResultFalse;
        e = mEvents[index];
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addEvent(V::Event&) override { return Steinberg::kResultFalse; }
    // Room for two events per host block, so the mCount of the notes must not exceed 2;
    // RenderHostBlock's own event array has the same limit.
    V::Event mEvents[2] = {};
    Steinberg::int32 mCount = 0;
};

// The demo engines called directly, 64 samples at a time.
class DirectEngines
{
public:
    // Prepares every engine in a fixed order: Init, read its info, write the block size back, then
    // SetUpProcessing. The block size is asked for at kRate, the rate that the setup passes on.
    DirectEngines(P::IProcessorFactory& factory, int count) : mLeft(4096), mRight(4096), mFeedback(4096)
    {
        for (int i = 0; i < count; ++i)
        {
            std::unique_ptr<P::IProcessor> engine(factory.CreateProcessor());
            engine->Init(nullptr);
            P::Info_V5 info;
            // One version, block size and stream count are kept for all engines, which works
            // because they come from the same factory.
            mVersion = P::ReadProcessorInfo(engine.get(), info);
            mBlock = static_cast<P::uint32>(engine->GetBlockSize(kRate));
            info.mBlockSize = mBlock;
            P::WriteBackProcessorInfo(engine.get(), mVersion, info);
            P::EngineProcessSetup setup;
            setup.mSampleRate = kRate;
            engine->SetUpProcessing(&setup);
            mStreams = info.mFeedbackStreamCount;
            mEngines.push_back(std::move(engine));
        }
    }
    // Terminate has to come before the unique_ptrs delete the engines, and the members are
    // destroyed only after this body.
    ~DirectEngines()
    {
        for (auto& engine : mEngines)
            engine->Terminate();
    }

    // Renders one host block with each engine in turn. Every engine block writes to the start of
    // the same buffers, replacing the previous output: only the time counts here, not the sound.
    void RenderHostBlock(const BlockNotes& notes)
    {
        float* outputs[2] = {mLeft.data(), mRight.data()};
        // A single feedback pointer is available, so mStreams must be 0 or 1.
        float* streams[1] = {mFeedback.data()};
        for (auto& engine : mEngines)
            for (P::uint32 start = 0; start < static_cast<P::uint32>(kHostBlock); start += mBlock)
            {
                P::MidiEvent events[2];
                P::uint32 count = 0;
                // Picks the notes that fall inside this engine block and makes their offsets
                // relative to it. With 64-sample blocks, a note at 130 goes to the block starting
                // at 128 with offset 2.
                for (int i = 0; i < notes.mCount; ++i)
                    if (static_cast<P::uint32>(notes.mOffset[i]) >= start &&
                        static_cast<P::uint32>(notes.mOffset[i]) < start + mBlock)
                    {
                        P::MidiEvent& e = events[count++];
                        // MIDI note on or note off on the first channel.
                        e.mStatus = notes.mOn[i] ? 0x90 : 0x80;
                        e.mData1 = static_cast<std::uint8_t>(notes.mPitch[i]);
                        e.mData2 = notes.mOn[i] ? 100 : 0;
                        e.mSampleOffset = notes.mOffset[i] - static_cast<int>(start);
                        e.mLength = 3;
                    }
                P::EngineProcessData data;
                data.mOutputs = outputs;
                data.mOutputCount = 2;
                data.mSampleCount = mBlock;
                data.mMidiEvents = events;
                data.mMidiEventCount = count;
                data.mFeedbackStreams = streams;
                data.mFeedbackStreamCount = mStreams;
                data.mTransport.mSampleRate = kRate;
                data.mTransport_V3.mSampleRate = kRate;
                P::RunEngineBlock(*engine, mVersion, data, 0);
            }
        benchmark::DoNotOptimize(mLeft.data());
    }

private:
    std::vector<std::unique_ptr<P::IProcessor>> mEngines;
    std::vector<float> mLeft, mRight, mFeedback;
    P::uint32 mVersion = 1, mBlock = 64, mStreams = 0;
};

// Runs the mixer and the direct engines on the same notes, one host block each per iteration. The
// first argument is the number of slots, the second switches the mixer to multi-core.
void BM_MixerOverhead(benchmark::State& state)
{
    const int slots = static_cast<int>(state.range(0));
    const bool multiCore = state.range(1) != 0;
    const std::string path = FindDemoEngine();
    DyLib library;
    // library is declared before factories and so outlives them.
    ProcessorFactoryPair factories = path.empty() ? ProcessorFactoryPair() : LoadProcessorFactories(library, path);
    if (!factories.IsValid())
    {
        state.SkipWithError("demoengine.so not found: build the demoengine target or set VELORAN_DEMOENGINE_PATH");
        return;
    }
    {
        Bench::EngineHostRig rig(path, *factories.mMain, slots, kRate);
        PlugInsMixer& mixer = rig.Mixer();
        // As many direct engines as the rig has slots, so both sides do the same engine work.
        DirectEngines direct(*factories.mMain, slots);

        std::vector<float> left(kHostBlock), right(kHostBlock);
        float* channels[2] = {left.data(), right.data()};
        V::AudioBusBuffers bus{};
        bus.numChannels = 2;
        bus.channelBuffers32 = channels;
        EventList events;
        V::ProcessContext transport{};
        // The tempo below counts for a reader of the context only with kTempoValid set.
        transport.state = V::ProcessContext::kPlaying | V::ProcessContext::kTempoValid;
        transport.sampleRate = kRate;
        transport.tempo = 120.0;
        V::ProcessData data{};
        data.numSamples = kHostBlock;
        data.numOutputs = 1;
        data.outputs = &bus;
        data.inputEvents = &events;
        data.processContext = &transport;
        SlotMixControl control;
        control.multiCore = multiCore ? 1 : 0;

        std::uint64_t block = 0, mixerNs = 0, directNs = 0;
        for (auto _ : state)
        {
            // The block number chooses the notes and, after the loop, serves as the divisor for
            // the averages.
            const BlockNotes notes = NotesOf(block++);
            events.mCount = notes.mCount;
            for (int i = 0; i < notes.mCount; ++i)
            {
                V::Event& e = events.mEvents[i];
                // Note-on and note-off data share a union, so the event is cleared before the
                // fields of the other kind are written.
                e = V::Event{};
                e.sampleOffset = notes.mOffset[i];
                e.type = notes.mOn[i] ? V::Event::kNoteOnEvent : V::Event::kNoteOffEvent;
                if (notes.mOn[i])
                {
                    e.noteOn.pitch = static_cast<Steinberg::int16>(notes.mPitch[i]);
                    // Matches the MIDI velocity of 100 used in the direct path, on a scale from 0
                    // to 1.
                    e.noteOn.velocity = 100.0f / 127.0f;
                }
                else
                    e.noteOff.pitch = static_cast<Steinberg::int16>(notes.mPitch[i]);
            }
            // The middle timestamp ends the mixer's interval and starts the direct one. Filling
            // the event list is in neither.
            const std::uint64_t t0 = Now();
            mixer.Process(data, control);
            const std::uint64_t t1 = Now();
            direct.RenderHostBlock(notes);
            const std::uint64_t t2 = Now();
            mixerNs += t1 - t0;
            directNs += t2 - t1;
            // Only the mixer's interval becomes the benchmark's time, converted from nanoseconds
            // to the seconds the library expects.
            state.SetIterationTime(static_cast<double>(t1 - t0) * 1e-9);
            benchmark::DoNotOptimize(left.data());
            // The message thread's drain, outside the measured time.
            if (block % 4 == 0)
                rig.ProcessData().timerCallback();
        }
        const double n = static_cast<double>(block);
        state.counters["mixer_ns"] = static_cast<double>(mixerNs) / n;
        state.counters["direct_ns"] = static_cast<double>(directNs) / n;
        // For 120 us in the mixer and 100 us direct this gives 20, and the ratio below 1.2. A
        // direct time of zero yields 0 instead of a division by zero.
        state.counters["overhead_pct"] = directNs > 0 ? (static_cast<double>(mixerNs) - static_cast<double>(directNs)) *
                                                            100.0 / static_cast<double>(directNs)
                                                      : 0.0;
        // The mixer's wall time against the engines run one after the other
        // on one thread (below 1 when the worker runs part 2 beside part 1).
        state.counters["ratio"] = directNs > 0 ? static_cast<double>(mixerNs) / static_cast<double>(directNs) : 0.0;
        // The share of part 2's blocks that the worker ran (the audio thread
        // runs those the worker had not started in time).
        if (const std::uint64_t jobs = Inside(mixer).GetWorkerJobCount(2); jobs > 0)
            state.counters["worker_share"] =
                1.0 - static_cast<double>(Inside(mixer).GetWorkerMissedCount(2)) / static_cast<double>(jobs);
    }
    // By now the inner scope has destroyed the rig and the direct engines, so the factories go
    // last, while library still exists.
    factories.Reset();
}
// The multi-core case is run only with three slots, to be compared with the same three slots on
// one thread.
BENCHMARK(BM_MixerOverhead)
    ->ArgNames({"slots", "multicore"})
    ->Args({1, 0})
    ->Args({3, 0})
    ->Args({3, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
} // namespace
