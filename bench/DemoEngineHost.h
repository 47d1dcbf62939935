/*
 * Builds a running engine host with no plug-in around it. A benchmark gets the engine's path from
 * FindDemoEngine, passes it with a processor factory to EngineHostRig, then works the mixer and
 * process data the rig exposes, with NotesOf for repeatable input and Now for taking times.
 * BenchController answers with constants, so parameter values and slot states stay the same
 * through a run.
 */
#pragma once

// The engine host around the demo engine as the benchmarks set it up: the
// engine library's path, a component stand-in, the notes of each host block
// and the plug-ins manager, process data manager and mixer of a few slots.

#include "basictools/DyLib.h"
#include "wrapperlib/src/VeloranProcessor/IProcessController.h"
#include "wrapperlib/src/VeloranProcessor/PlugInHandler.h"
#include "wrapperlib/src/VeloranProcessor/PlugInLibraries.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"

#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace Veloran::Bench
{
inline std::string FindDemoEngine()
{
    if (const char* path = std::getenv("VELORAN_DEMOENGINE_PATH"))
        return path;
    // A failed link read gives an empty path, which skips the loop and returns an empty string.
    std::error_code error;
    std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    // From /a/b/bench this tries /a/b, /a and then /, whose parent is itself: there the limit of
    // six steps ends the climb, not the empty test.
    for (int up = 0; up < 6 && !folder.empty(); ++up, folder = folder.parent_path())
    {
        const std::filesystem::path candidate = folder / "content" / "x64" / "demoengine.so";
        if (std::filesystem::exists(candidate, error))
            return candidate.string();
    }
    return {};
}

// Nanoseconds from an arbitrary start: 2 s and 5 ns give 2000000005. Subtract two readings to get
// a duration.
inline std::uint64_t Now()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

class BenchController final : public WrapperLib::IProcessController
{
public:
    float GetParamValueAndMark(WrapperLib::ParamId, bool& outMark) override
    {
        outMark = false;
        return 0.0f;
    }
    float GetParamValue(WrapperLib::ParamId) override { return 0.0f; }
    bool LoadDefaultPreset(const std::string&) override { return false; }
    bool IsSlotGuiVisible(std::uint32_t) override { return false; }
    bool IsSlotActive(std::uint32_t) override { return true; }
    std::uint32_t GetSlotInstrumentId(std::uint32_t) override { return 84; }
    bool performEdit(WrapperLib::ChangeSource, WrapperLib::ParamId, WrapperLib::ParamValue) override { return true; }
    bool TakeProcessCalled() override { return true; }
};

// The notes of host block n: a note-on every 4 blocks (a chord of moving
// pitches), its note-off 3 blocks later.
struct BlockNotes
{
    // Entries from mCount on are unused; NotesOf fills at most the first.
    int mCount = 0;
    bool mOn[2] = {};
    int mPitch[2] = {};
    int mOffset[2] = {};
};
inline BlockNotes NotesOf(std::uint64_t block)
{
    BlockNotes notes;
    // Blocks 0 to 3 share pitch 48, 4 to 7 pitch 49, up to 71 for blocks 92 to 95, then 48 again.
    // The note-off in a group's last block thus matches the note-on of its first.
    const int pitch = 48 + static_cast<int>((block / 4) % 24);
    if (block % 4 == 0)
        notes = {1, {true, false}, {pitch, 0}, {100, 0}};
    else if (block % 4 == 3)
        notes = {1, {false, false}, {pitch, 0}, {300, 0}};
    return notes;
}

// The engine host of `slots` demo-engine slots, set up and active.
class EngineHostRig
{
public:
    // The factory's address goes to every slot's handler, so the factory must outlive the rig.
    EngineHostRig(const std::string& enginePath, Processor::IProcessorFactory& factory, int slots, float sampleRate)
    {
        mDescriptors = std::make_unique<WrapperLib::ProcessorDescriptors>();
        for (int i = 0; i < slots; ++i)
            mDescriptors->AddDescriptor(enginePath, "part" + std::to_string(i), i == 0);
        mPlugins = std::make_unique<WrapperLib::PlugInsManager>(*mDescriptors);
        mPlugins->Init(&mController);
        for (int i = 0; i < slots; ++i)
        {
            WrapperLib::PlugInsManager::Plugin& entry = *mPlugins->GetActivePlugin(static_cast<std::uint32_t>(i));
            entry.mHandler = std::make_unique<WrapperLib::PlugInHandler>("DemoEngine", &factory);
            entry.mHandler->Initialize(0, false);
            entry.mId = 0;
        }
        mProcessData = std::make_unique<WrapperLib::ProcessDataManager>();
        mProcessData->SetUp(&mController);
        mProcessData->SetPlugInsManager(mPlugins.get());
        mMixer = std::make_unique<WrapperLib::PlugInsMixer>(*mPlugins, *mProcessData);
        // The mixer learns the sample rate before it is switched on.
        mMixer->SetUpProcessing(sampleRate);
        mMixer->SetActive(true);
    }
    // Runs while all members still exist; the mixer is then destroyed before the objects it was
    // built on.
    ~EngineHostRig() { mMixer->SetActive(false); }
    EngineHostRig(const EngineHostRig&) = delete;
    EngineHostRig& operator=(const EngineHostRig&) = delete;

    WrapperLib::PlugInsMixer& Mixer() { return *mMixer; }
    WrapperLib::ProcessDataManager& ProcessData() { return *mProcessData; }

private:
    // Declared first and so destroyed last, as the manager and the process data were given its
    // address. The members below follow the order in which they are built on each other; keep it.
    BenchController mController;
    std::unique_ptr<WrapperLib::ProcessorDescriptors> mDescriptors;
    std::unique_ptr<WrapperLib::PlugInsManager> mPlugins;
    std::unique_ptr<WrapperLib::ProcessDataManager> mProcessData;
    std::unique_ptr<WrapperLib::PlugInsMixer> mMixer;
};
} // namespace Veloran::Bench
