#pragma once

// What the test plug-in saw of its host, for the tests that load it through
// the wrapper: they open the same library and read this record.

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace VantrelTestPlug
{
struct BlockRecord
{
    std::int32_t numSamples = 0;
    std::int32_t inputChannels = 0;  // of the main input bus
    std::int32_t outputChannels = 0; // of the main output bus
    // The aux input bus: its channels, whether each has a buffer of silence,
    // and its silence flags.
    std::int32_t auxInputChannels = 0;
    bool auxInputSilentBuffers = false;
    std::uint64_t auxInputSilenceFlags = 0;
    std::uint32_t state = 0; // the process context's flags
    std::int64_t projectTimeSamples = 0;
    double tempo = 0.0;
    struct EventRecord
    {
        std::int32_t type;
        std::int32_t offset;
        std::int32_t channel;
        std::int32_t pitch;
        float value; // velocity or pressure
        std::uint32_t flags;
    };
    std::vector<EventRecord> events;
    struct PointRecord
    {
        std::uint32_t id;
        std::int32_t offset;
        double value;
    };
    std::vector<PointRecord> points;
};

struct Log
{
    std::mutex mutex;
    int processorInitialized = 0;
    int controllerInitialized = 0;
    int connected = 0;
    int disconnected = 0;
    int componentStateReceived = 0;
    std::int32_t maxSamplesPerBlock = 0;
    double sampleRate = 0.0;
    std::vector<int> activations;          // setActive arguments in order
    std::vector<int> processingCalls;      // setProcessing arguments in order
    std::vector<std::string> arrangements; // "in/out" speaker arrangements, "(active)" when set while active
    std::vector<BlockRecord> blocks;
    std::vector<std::string> controllerCalls;  // setParamNormalized "id=value", setState, getState
    std::vector<std::thread::id> valueThreads; // the thread of each setParamNormalized
    // The editor view.
    int viewsCreated = 0;
    int viewsAlive = 0;
    int attached = 0;
    int removed = 0;
    std::string platformType;
    void* parent = nullptr;
    int framesSet = 0;
    int framesCleared = 0;
    bool hasFrame = false;

    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        activations.clear();
        processingCalls.clear();
        arrangements.clear();
        blocks.clear();
        controllerCalls.clear();
        valueThreads.clear();
    }
};

using LogProc = Log* (*)();
using ActionProc = int (*)(int what, std::uint32_t id, double value, const char* text);

// Actions the tests ask the plug-in's controller to make (VantrelTestPlug_Act).
enum Action
{
    kBeginEdit = 0,
    kPerformEdit = 1,
    kEndEdit = 2,
    kRestart = 3,       // value = the restart flags
    kRename = 4,        // text = the new title
    kResizeView = 5,    // id = width, value = height
    kSetAutomatable = 6 // value = 0 or 1
};
} // namespace VantrelTestPlug
