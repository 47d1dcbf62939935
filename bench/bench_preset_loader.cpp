// A preset of the demo instrument from request to applied: the worker's
// read, upgrade and apply plus the message thread's completion, and the time
// the message thread spends in one completion; beside them the synchronous
// load on the calling thread and a burst of requests of which only the last
// is loaded.
#include "basictools/Resources.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "wrapperlib/src/AsyncPresetLoader.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/tests/Inside.h"
#include "wrapperlib/src/tests/PresetManagerTestSupport.h"
#include "wrapperlib/src/tests/PresetParamTestSupport.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace Veloran;
using namespace Veloran::WrapperLib;
using namespace Veloran::WrapperLib::Testing;
using JuceVeloranLib::PresetData;
using JuceVeloranLib::PresetToLoadInfo;
constexpr std::int32_t kDemo = JuceVeloranLib::OwnInstrumentIndex;

std::filesystem::path ContentFolder()
{
    if (const char* folder = std::getenv("VELORAN_CONTENT_DIR"))
        return folder;
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
}

struct LoaderFixture
{
    LoaderFixture()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench_loader_XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        mFolder = pattern;
        // Marker files and presets folder of the bench's own.
        ::setenv("XDG_DATA_HOME", (mFolder / "data").c_str(), 1);
        CSingleton<Resources>::DestroyInstance();
        LoadDemoDescriptions(ContentFolder().string());
        mParams.SetPart(0, kDemo, JuceVeloranLib::kMainTable);
        mParams.SetPart(0, kDemo, JuceVeloranLib::kAlternateTable);
        mParams.mRecord = false;
        mManager = std::make_unique<PresetManager>(&mComponent, &mParams);
        mComponent.mManager = mManager.get();
        mComponent.mCanSwitch = true;
        mManager->SetMessageThread(mMessageThread);
        for (int i = 0; i < 20; ++i)
        {
            PresetData preset = MakeDemoPreset("Bench " + std::to_string(i), static_cast<float>(i) / 20.0f);
            const std::string path = (mFolder / preset.mId.mName).string();
            if (!PresetData::WritePresetFile(path, preset))
                throw std::runtime_error("could not write the bench preset");
            mPaths.push_back(path);
        }
    }
    ~LoaderFixture()
    {
        mManager.reset();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
        CSingleton<Resources>::DestroyInstance();
    }
    PresetToLoadInfo Request(std::size_t i, std::int32_t table) const
    {
        PresetToLoadInfo request;
        request.mPresetPathToLoad = mPaths[i % mPaths.size()];
        request.mTargetInstrument = kDemo;
        request.mTableSelector = table;
        return request;
    }
    void WaitForCompletion()
    {
        while (mMessageThread->Pending() == 0 || !Inside(*mManager->GetAsyncLoader()).IsIdle())
            std::this_thread::yield();
    }

    std::filesystem::path mFolder;
    FakeParamSet mParams;
    FakePresetComponent mComponent;
    std::shared_ptr<QueueMessageThread> mMessageThread = std::make_shared<QueueMessageThread>();
    std::unique_ptr<PresetManager> mManager;
    std::vector<std::string> mPaths;
};

LoaderFixture& Fixture()
{
    static LoaderFixture fixture;
    return fixture;
}

// Click to applied: request, worker read/convert/apply, completion pumped.
void BM_AsyncRequestToApplied(benchmark::State& state)
{
    LoaderFixture& f = Fixture();
    std::size_t i = 0;
    double completionSeconds = 0.0;
    for (auto _ : state)
    {
        f.mManager->LoadPresetFromInfo(f.Request(i++, 1));
        f.WaitForCompletion();
        const auto start = std::chrono::steady_clock::now();
        f.mMessageThread->Pump();
        completionSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        f.mComponent.ClearCalls();
    }
    // The message thread's share of each load (must stay well under a frame).
    state.counters["completion_us"] = benchmark::Counter(
        completionSeconds * 1e6 / static_cast<double>(std::max<std::int64_t>(1, state.iterations())));
}
BENCHMARK(BM_AsyncRequestToApplied)->Unit(benchmark::kMillisecond);

// The same load served at once on the calling thread (the message thread).
void BM_SyncLoad(benchmark::State& state)
{
    LoaderFixture& f = Fixture();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.mManager->LoadPresetFromInfo(f.Request(i++, 0)));
}
BENCHMARK(BM_SyncLoad)->Unit(benchmark::kMillisecond);

// Twenty requests back to back or 2 ms apart (the argument): time to the
// last one applied, and how many loads were started for it.
void BM_BurstOfRequests(benchmark::State& state)
{
    LoaderFixture& f = Fixture();
    std::size_t started = 0;
    for (auto _ : state)
    {
        const std::size_t before = f.mComponent.Count("PauseSlotProcessing 0");
        for (std::size_t i = 0; i < 20; ++i)
        {
            f.mManager->LoadPresetFromInfo(f.Request(i, 1));
            if (state.range(0) > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
        }
        f.WaitForCompletion();
        f.mMessageThread->Pump();
        started += f.mComponent.Count("PauseSlotProcessing 0") - before;
        f.mComponent.ClearCalls();
    }
    state.counters["loads_started"] = benchmark::Counter(
        static_cast<double>(started) / static_cast<double>(std::max<std::int64_t>(1, state.iterations())));
}
BENCHMARK(BM_BurstOfRequests)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(2)->Iterations(10);
} // namespace
