// The bundle's audio thread as a host runs it, watched for every allocation,
// free, mutex lock, wait, file access and log line it makes after its first
// block: notes, automation, MIDI controllers, blocks longer than the engine
// host's, a full output queue while the message thread stalls, a preset the
// host browses to and a host state restored while the audio keeps running. The bundle is loaded from a private
// copy whose log configuration writes every channel at the debug level, so any
// log call on the audio thread becomes a written line.

#include "quillon/src/controller/tests/audiothread/Interposer.h"
#include "tools/hostkit/Vst3Host.h"
#include "wrapperlib/src/VST3/testing/HostProcessData.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#define VELORAN_TEST_PAUSE() _mm_pause()
#else
#define VELORAN_TEST_PAUSE() ((void)0)
#endif

namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;
namespace fs = std::filesystem;
namespace Check = Veloran::AudioThreadCheck;
using Veloran::HostKit::HostApplication;
using Veloran::HostKit::HostRunLoop;
using Veloran::HostKit::MemoryStream;
using Veloran::HostKit::PluginModule;
using Veloran::HostKit::RecordingComponentHandler;
using Veloran::WrapperLib::FixedParameterChanges;
using Veloran::WrapperLib::HostEventList;

constexpr int32 kBlock = 512;
// Every few blocks the host sends one this long (played in slices).
constexpr int32 kLongBlock = 8192;
constexpr double kRate = 48000.0;
constexpr double kBlockMs = 1000.0 * kBlock / kRate;
// The audio thread runs four times faster than real time, and faster still
// while the message thread stalls.
constexpr double kSpeed = 4.0;
constexpr double kStallSpeed = 32.0;

// What begins a line that a real-time thread queued for the message thread.
const char* const kQueuedMark = "(real-time) ";

// What the logger writes when the preset loader has read a preset.
const char* const kPresetLoadLine = "PresetLoader::LoadPreset";

const TUID kComponentCid = {'n', 'r', 'l', 'V', 'V', 'A', 'S', 'I', 'T', 'k', 'r', 'n', 'P', 'r', 'o', 'c'};

// Every channel the plug-in logs on, at the debug level, into one file.
const char* const kChannels[] = {"internal", "parameters", "description",  "midi",     "process",
                                 "state",    "message",    "init",         "preset",   "gui",
                                 "param",    "external",   "exit",         "database", "common",
                                 "macro",    "stats",      "audio_engine", "timing",   "GUI"};

// A copy of the bundle that differs only by its log configuration, found
// beside the module before the one in the resources.
std::string MakeBundleCopy(const fs::path& scratch, const fs::path& logFile)
{
    const fs::path source = VELORAN_BUNDLE_DIR;
    const fs::path bundle = scratch / "corvanedorer_vst3.vst3";
    fs::remove_all(bundle);
    fs::create_directories(bundle / "Contents" / "x86_64-linux");
    for (const char* folder : {"resources", "preset"})
        fs::create_directory_symlink(source / "Contents" / folder, bundle / "Contents" / folder);
    const fs::path module = bundle / "Contents" / "x86_64-linux" / "corvanedorer_vst3.so";
    std::error_code error;
    fs::create_hard_link(source / "Contents" / "x86_64-linux" / "corvanedorer_vst3.so", module, error);
    if (error)
        fs::copy_file(source / "Contents" / "x86_64-linux" / "corvanedorer_vst3.so", module);
    std::ofstream conf(bundle / "Contents" / "x86_64-linux" / "log.conf");
    conf << "LogInRelease 1\nLogOutputColors 0\nExtendedFilename 0\nOutputFile " << logFile.string()
         << "\nDebugAllFlag 1\n";
    for (const char* channel : kChannels)
        conf << channel << " debug\n";
    return bundle.string();
}

// The block inputs the audio thread fills without allocating.
struct BlockInputs
{
    HostEventList events;
    FixedParameterChanges changes{64};
    std::vector<float> left = std::vector<float>(kLongBlock);
    std::vector<float> right = std::vector<float>(kLongBlock);
    float* channels[2] = {nullptr, nullptr};
    AudioBusBuffers output{};
    ProcessContext transport{};
    ProcessData data{};

    BlockInputs()
    {
        events.mEvents.reserve(64);
        channels[0] = left.data();
        channels[1] = right.data();
        output.numChannels = 2;
        output.channelBuffers32 = channels;
        transport.state = ProcessContext::kPlaying | ProcessContext::kTempoValid;
        transport.sampleRate = kRate;
        transport.tempo = 120.0;
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = kBlock;
        data.numOutputs = 1;
        data.outputs = &output;
        data.inputEvents = &events;
        data.inputParameterChanges = &changes;
        data.processContext = &transport;
    }
};

struct Ids
{
    std::vector<ParamID> automated;
    std::vector<ParamID> controllers;
    ParamID level = 0;
    // A controller's encoder that steps to the next preset and loads it.
    ParamID stepPreset = 0;
};

// One block of the phrase: notes every few blocks, automation with several
// points, controllers through their helper parameters.
void FillBlock(BlockInputs& in, const Ids& ids, std::int64_t block)
{
    in.events.mEvents.clear();
    const int pitch = 48 + static_cast<int>((block / 8) % 24);
    if (block % 8 == 0)
        in.events.AddNote(true, pitch, 0.8f, 17);
    if (block % 8 == 5)
        in.events.AddNote(false, pitch, 0.0f, 301);
    if (block % 16 == 3)
    {
        in.events.AddNote(true, pitch + 7, 0.6f, 0);
        in.events.AddNote(true, pitch + 12, 0.6f, 1);
    }
    if (block % 16 == 11)
    {
        in.events.AddNote(false, pitch + 7, 0.0f, 400);
        in.events.AddNote(false, pitch + 12, 0.0f, 511);
    }
    in.changes.Clear();
    const double phase = static_cast<double>(block % 64) / 64.0;
    for (std::size_t i = 0; i < ids.automated.size(); ++i)
    {
        in.changes.Add(ids.automated[i], 0, 0.3 + 0.4 * phase);
        in.changes.Add(ids.automated[i], 200, 0.35 + 0.4 * phase);
        in.changes.Add(ids.automated[i], 450, 0.4 + 0.4 * phase);
    }
    for (std::size_t i = 0; i < ids.controllers.size(); ++i)
        if ((block + static_cast<std::int64_t>(i)) % 2 == 0)
            in.changes.Add(ids.controllers[i], static_cast<int32>(37 * i), std::fmod(0.1 + phase + 0.13 * i, 1.0));
    in.data.numSamples = block % 32 == 17 ? kLongBlock : kBlock;
    in.transport.projectTimeSamples = block * kBlock;
    in.transport.projectTimeMusic = static_cast<double>(block * kBlock) / kRate * 2.0;
}

class AudioThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mScratch = fs::path(VELORAN_SCRATCH_DIR) / ("run_" + std::to_string(::getpid()));
        fs::remove_all(mScratch);
        fs::create_directories(mScratch);
        mLogFile = mScratch / "audiothread.log";
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DESKTOP_DIR", "HOME"})
        {
            const fs::path folder = mScratch / variable;
            fs::create_directories(folder);
            ::setenv(variable, folder.c_str(), 1);
        }
        mBundle = MakeBundleCopy(mScratch, mLogFile);
    }
    void TearDown() override
    {
        std::error_code error;
        if (!HasFailure())
            fs::remove_all(mScratch, error);
    }

    int CountLogLines(const std::string& text) const
    {
        std::ifstream in(mLogFile);
        int count = 0;
        for (std::string line; std::getline(in, line);)
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    fs::path mScratch;
    fs::path mLogFile;
    std::string mBundle;
};

TEST_F(AudioThreadTest, NothingAfterTheFirstBlockAllocatesLocksWaitsOrWrites)
{
    PluginModule module(Veloran::HostKit::ModuleFileOfBundle(mBundle));
    ASSERT_TRUE(module.IsLoaded()) << module.Error();
    ASSERT_TRUE(module.Enter());
    IPluginFactory* factory = module.Factory();
    ASSERT_NE(factory, nullptr);

    HostRunLoop runLoop;
    HostApplication host("Veloran Audio Thread Test", &runLoop);
    RecordingComponentHandler handler;
    IComponent* component = nullptr;
    ASSERT_EQ(factory->createInstance(kComponentCid, IComponent::iid, reinterpret_cast<void**>(&component)), kResultOk);
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
    IMidiMapping* mapping = nullptr;
    ASSERT_EQ(component->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processor)), kResultOk);
    ASSERT_EQ(component->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controller)), kResultOk);
    ASSERT_EQ(component->queryInterface(IMidiMapping::iid, reinterpret_cast<void**>(&mapping)), kResultOk);
    // The watch sees the module's own calls: initialising allocates.
    Check::Reset();
    Check::MarkThisThread(true);
    Check::Arm(true);
    ASSERT_EQ(component->initialize(&host), kResultOk);
    Check::Arm(false);
    Check::MarkThisThread(false);
    if (Check::IsActive())
    {
        EXPECT_GT(Check::Count(Check::Kind::kAllocation), 0u);
        EXPECT_GT(Check::Count(Check::Kind::kLock), 0u);
    }
    Check::Reset();
    controller->setComponentHandler(&handler);

    Ids ids;
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        ParameterInfo info{};
        if (controller->getParameterInfo(i, info) != kResultOk)
            continue;
        const std::string title = Veloran::HostKit::ToUtf8(info.title, 128);
        if (title == "Cutoff" || title == "Brightness" || title == "Vibrato Depth" || title == "Reverb Mix")
            ids.automated.push_back(info.id);
        if (title == "Level")
            ids.level = info.id;
        if (title == "Select Preset Timeout")
            ids.stepPreset = info.id;
    }
    ASSERT_EQ(ids.automated.size(), 5u); // "Brightness" twice
    ASSERT_NE(ids.stepPreset, 0u);
    for (CtrlNumber cc : {CtrlNumber{1}, CtrlNumber{10}, CtrlNumber{11}, CtrlNumber{74}, CtrlNumber{kPitchBend}})
    {
        ParamID id = 0;
        if (mapping->getMidiControllerAssignment(0, 0, cc, id) == kResultTrue)
            ids.controllers.push_back(id);
    }
    ASSERT_EQ(ids.controllers.size(), 5u);

    SpeakerArrangement stereo = SpeakerArr::kStereo;
    processor->setBusArrangements(nullptr, 0, &stereo, 1);
    ProcessSetup setup{kRealtime, kSample32, kLongBlock, kRate};
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(component->setActive(true), kResultOk);
    ASSERT_EQ(processor->setProcessing(true), kResultOk);
    MemoryStream saved;
    ASSERT_EQ(component->getState(&saved), kResultOk);

    // The audio thread: block after block, paced against the clock with a
    // spin (a sleep would count as a wait).
    std::atomic<std::int64_t> blocks{0};
    std::atomic<bool> stop{false};
    std::atomic<float> peak{0.0f};
    std::atomic<int> refused{0};
    std::atomic<double> speed{kSpeed};
    std::atomic<bool> watched{false};
    std::thread audio([&] {
        BlockInputs in;
        auto due = std::chrono::steady_clock::now();
        for (std::int64_t block = 0; !stop.load(std::memory_order_acquire); ++block)
        {
            if (block == 1)
            {
                // The message thread writes what the first block queued first.
                while (!watched.load(std::memory_order_acquire))
                    VELORAN_TEST_PAUSE();
                Check::MarkThisThread(true);
                Check::Arm(true);
            }
            FillBlock(in, ids, block);
            if (processor->process(in.data) != kResultOk)
                refused.fetch_add(1, std::memory_order_relaxed);
            float blockPeak = peak.load(std::memory_order_relaxed);
            for (int32 i = 0; i < in.data.numSamples; ++i)
                blockPeak = std::max({blockPeak, std::fabs(in.left[static_cast<std::size_t>(i)]),
                                      std::fabs(in.right[static_cast<std::size_t>(i)])});
            peak.store(blockPeak, std::memory_order_relaxed);
            blocks.store(block + 1, std::memory_order_release);
            due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double, std::milli>(kBlockMs / speed.load(std::memory_order_relaxed)));
            while (std::chrono::steady_clock::now() < due && !stop.load(std::memory_order_acquire))
                VELORAN_TEST_PAUSE();
        }
        Check::Arm(false);
        Check::MarkThisThread(false);
    });

    // The message thread: the host's run loop keeps time with the audio.
    double pumpedMs = 0.0;
    auto pumpUntil = [&](std::int64_t block) {
        while (blocks.load(std::memory_order_acquire) < block)
        {
            const double audioMs = static_cast<double>(blocks.load(std::memory_order_acquire)) * kBlockMs;
            if (audioMs > pumpedMs)
            {
                runLoop.Advance(audioMs - pumpedMs);
                pumpedMs = audioMs;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    auto stallUntil = [&](std::int64_t block) {
        speed.store(kStallSpeed);
        while (blocks.load(std::memory_order_acquire) < block)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        speed.store(kSpeed);
        pumpedMs = static_cast<double>(blocks.load(std::memory_order_acquire)) * kBlockMs;
    };

    // Lines the audio thread logs are queued for the message thread, which
    // writes them marked: those of the first block are written now, and none
    // may follow.
    while (blocks.load(std::memory_order_acquire) < 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    runLoop.Advance(100.0);
    const int queuedBefore = CountLogLines(kQueuedMark);
    watched.store(true, std::memory_order_release);

    // Steady playing, then a message thread that stalls long enough for the
    // engine's output queue to fill up.
    pumpUntil(150);
    const std::int64_t stallFrom = blocks.load();
    stallUntil(stallFrom + 1200);
    pumpUntil(stallFrom + 350);

    // The host steps to the next preset while the audio plays on; the load
    // runs on the loader thread and ends on the message thread.
    const int loadsBefore = CountLogLines(kPresetLoadLine);
    ASSERT_EQ(controller->setParamNormalized(ids.stepPreset, 1.0), kResultOk);
    // A generous limit: a loaded machine or a sanitizer build loads slowly.
    const auto loadLimit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool loaded = false;
    while (!loaded && std::chrono::steady_clock::now() < loadLimit)
    {
        pumpUntil(blocks.load() + 2);
        loaded =
            CountLogLines(kPresetLoadLine) > loadsBefore && controller->setParamNormalized(ids.level, 0.7) == kResultOk;
    }
    EXPECT_TRUE(loaded) << "the next preset did not load";
    pumpUntil(blocks.load() + 50);

    // A host state restored while the audio plays.
    saved.Rewind();
    EXPECT_EQ(component->setState(&saved), kResultOk);
    pumpUntil(blocks.load() + 100);

    stop.store(true, std::memory_order_release);
    audio.join();
    const std::int64_t played = blocks.load();

    runLoop.Advance(100.0);
    const int queuedAfter = CountLogLines(kQueuedMark);
    processor->setProcessing(false);
    component->setActive(false);
    runLoop.Advance(100.0);
    controller->setComponentHandler(nullptr);
    mapping->release();
    controller->release();
    processor->release();
    EXPECT_EQ(component->terminate(), kResultOk);
    component->release();
    factory->release();

    EXPECT_GT(played, 1400);
    EXPECT_EQ(refused.load(), 0);
    EXPECT_GT(peak.load(), 0.01f);
    EXPECT_EQ(queuedAfter - queuedBefore, 0) << "log calls on the audio thread after its first block";
    // Edits and restart requests reach the host on its main thread only.
    EXPECT_EQ(handler.mOffThreadCalls.load(), 0u) << handler.Summary();
    // The stall filled the queues towards the message thread, which said so
    // once per overflow (hundreds of items dropped; a slow machine may see a
    // second overflow while the preset loads), not once per item.
    for (const char* report : {"No more space available in the queues of slot 0", "MIDI controller queue full"})
    {
        EXPECT_GE(CountLogLines(report), 1) << report;
        EXPECT_LE(CountLogLines(report), 3) << report;
    }

    if (!Check::IsActive())
        GTEST_SKIP() << "the C library's functions cannot be interposed in this build (a sanitizer owns them); "
                        "the audio thread was run but not watched";
    std::ostringstream counts;
    for (int kind = 0; kind < static_cast<int>(Check::Kind::kCount); ++kind)
        counts << Check::KindName(static_cast<Check::Kind>(kind)) << " " << Check::Count(static_cast<Check::Kind>(kind))
               << "  ";
    if (Check::Total() != 0)
        Check::PrintTraces();
    EXPECT_EQ(Check::Total(), 0u) << "after " << played << " blocks on the audio thread: " << counts.str();
}

// The watch itself: it sees what a marked thread does, and only that.
TEST(AudioThreadCheck, SeesTheMarkedThreadOnly)
{
    if (!Check::IsActive())
        GTEST_SKIP() << "the C library's functions cannot be interposed in this build (a sanitizer owns them)";
    Check::Reset();
    Check::Arm(true);
    std::thread watched([] {
        Check::MarkThisThread(true);
        auto* box = new std::vector<int>(100);
        delete box;
        std::FILE* file = std::fopen("/dev/null", "w");
        if (file != nullptr)
        {
            std::fputs("| a line\n", file);
            std::fclose(file);
        }
        Check::MarkThisThread(false);
    });
    watched.join();
    std::thread other([] {
        auto* box = new std::vector<int>(100);
        delete box;
    });
    other.join();
    Check::Arm(false);
    EXPECT_GE(Check::Count(Check::Kind::kAllocation), 2u);
    EXPECT_GE(Check::Count(Check::Kind::kFree), 2u);
    EXPECT_GE(Check::Count(Check::Kind::kFile), 2u);
    EXPECT_EQ(Check::Count(Check::Kind::kLogLine), 1u);
    Check::Reset();
}
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
