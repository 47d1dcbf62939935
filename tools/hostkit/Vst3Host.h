#pragma once

// The host's side of the VST 3 binary interface for the command-line host,
// the benchmarks and the host tests: the plug-in module, a host application
// with a run loop, a memory stream and a component handler that records edits.
// These objects live on the host's stack or in its members; their reference
// counts are kept but never delete them.

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"

#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Veloran::HostKit
{
std::string ToUtf8(const Steinberg::char16* text, std::size_t capacity);

// The module's library file inside a bundle folder
// ("<name>.vst3/Contents/x86_64-linux/<name>.so"); a path to a file is kept.
std::string ModuleFileOfBundle(const std::string& bundleOrFile);

// The first class of the factory that is an audio effect (the instrument).
bool FindInstrumentClass(Steinberg::IPluginFactory& factory, Steinberg::TUID cid);

// A plug-in module loaded with dlopen and its entry points.
class PluginModule
{
public:
    explicit PluginModule(const std::string& libraryPath);
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    bool IsLoaded() const { return mHandle != nullptr; }
    const std::string& Error() const { return mError; }
    void* Symbol(const char* name) const;
    // ModuleEntry with the library handle; false when missing or refused.
    bool Enter();
    // ModuleExit once, if Enter succeeded.
    bool Exit();
    // A new reference to the factory (the caller releases it), or null.
    Steinberg::IPluginFactory* Factory() const;

private:
    void* mHandle = nullptr;
    std::string mError;
    bool mEntered = false;
};

// The host's run loop: event handlers on file descriptors and timers, all
// dispatched on the thread that calls Advance (the host's main thread).
// Time is the loop's own clock in milliseconds, moved by the caller: by the
// audio rendered in an offline render, by the wall clock in RunFor.
class HostRunLoop final : public Steinberg::Linux::IRunLoop
{
public:
    virtual ~HostRunLoop() = default;
    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefs; }
    Steinberg::uint32 PLUGIN_API release() override { return --mRefs; }

    // Moves the clock on, runs the handlers whose descriptors are readable
    // and every timer that is due (each at most once per call).
    void Advance(double milliseconds);
    // Waits as a host's loop does: until one of the handlers' descriptors
    // (or extraFd, when not -1) is readable or the next timer is due, at
    // most maxMilliseconds. Advance() then dispatches.
    void Wait(int maxMilliseconds, int extraFd = -1) const;
    // Dispatches for a wall-clock time, or until done() holds.
    template <class Done>
    bool RunUntil(Done done, int timeoutMs)
    {
        for (int elapsed = 0; elapsed <= timeoutMs; ++elapsed)
        {
            Advance(1.0);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    std::size_t TimerCount() const { return mTimers.size(); }
    std::size_t HandlerCount() const { return mHandlers.size(); }
    std::uint64_t TimerCalls() const { return mTimerCalls; }
    std::uint64_t EventCalls() const { return mEventCalls; }
    // Registrations from threads other than the owner's are refused.
    std::thread::id mOwner = std::this_thread::get_id();

private:
    struct Timer
    {
        Steinberg::Linux::ITimerHandler* handler;
        double interval;
        double due;
    };
    struct Handler
    {
        Steinberg::Linux::IEventHandler* handler;
        int fd;
    };
    // One entry per handler, in their order, waiting to read.
    std::vector<pollfd> HandlerDescriptors() const;

    std::vector<Timer> mTimers;
    std::vector<Handler> mHandlers;
    double mNow = 0.0;
    std::uint64_t mTimerCalls = 0;
    std::uint64_t mEventCalls = 0;
    std::atomic<Steinberg::uint32> mRefs{1};
};

// The host context handed to initialize: a named host application that also
// answers the run loop.
class HostApplication final : public Steinberg::Vst::IHostApplication
{
public:
    explicit HostApplication(std::string name, HostRunLoop* runLoop = nullptr)
        : mName(std::move(name)), mRunLoop(runLoop)
    {}
    virtual ~HostApplication() = default;
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefs; }
    Steinberg::uint32 PLUGIN_API release() override { return --mRefs; }

private:
    std::string mName;
    HostRunLoop* mRunLoop;
    std::atomic<Steinberg::uint32> mRefs{1};
};

// A growable stream in memory: what a host keeps of a plug-in's state.
class MemoryStream final : public Steinberg::IBStream
{
public:
    MemoryStream() = default;
    explicit MemoryStream(std::string data) : mData(std::move(data)) {}
    virtual ~MemoryStream() = default;
    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes,
                                       Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    const std::string& Data() const { return mData; }
    void Rewind() { mPosition = 0; }

private:
    std::string mData;
    std::size_t mPosition = 0;
};

// Records what the plug-in reports of its parameter edits. The component may
// report from any thread, so the counts are atomic and the values locked.
class RecordingComponentHandler final : public Steinberg::Vst::IComponentHandler
{
public:
    virtual ~RecordingComponentHandler() = default;
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefs; }
    Steinberg::uint32 PLUGIN_API release() override { return --mRefs; }

    std::atomic<std::uint64_t> mBegins{0};
    std::atomic<std::uint64_t> mEdits{0};
    std::atomic<std::uint64_t> mEnds{0};
    std::atomic<std::uint64_t> mRestarts{0};
    std::atomic<std::int32_t> mRestartFlags{0}; // every flag seen
    // Edits that came from a thread other than the one that made the handler.
    std::atomic<std::uint64_t> mOffThreadCalls{0};

    std::map<Steinberg::Vst::ParamID, double> LastValues() const;
    // One line: counts of each call and of the parameters edited.
    std::string Summary() const;

private:
    void NoteThread();
    std::thread::id mOwner = std::this_thread::get_id();
    mutable std::mutex mMutex;
    std::map<Steinberg::Vst::ParamID, double> mLast;
    std::atomic<Steinberg::uint32> mRefs{1};
};
} // namespace Veloran::HostKit
