/*
 * Loads a VST3 plug-in's shared library and supplies the objects a plug-in expects from its host:
 * a run loop, a host application, a state stream and a component handler. A caller resolves the
 * bundle to its library, constructs PluginModule, calls Enter(), takes the factory and looks up
 * the class to create. The run loop keeps a clock of its own that moves only in Advance(), where
 * descriptor and timer callbacks run; Wait() merely sleeps until one may be needed. The component
 * handler carries out nothing and records what the plug-in reports, for the caller to inspect.
 */
#include "tools/hostkit/Vst3Host.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sstream>

namespace Veloran::HostKit
{
using namespace Steinberg;

// Stops at the first zero unit or at the capacity, so a full array without a terminator is not
// overrun.
std::string ToUtf8(const char16* text, std::size_t capacity)
{
    std::string out;
    for (std::size_t i = 0; i < capacity && text[i] != 0; ++i)
    {
        const auto c = static_cast<std::uint32_t>(text[i]);
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else if (c < 0x800)
        {
            // Two bytes carry 5 and 6 bits: 0x00E9 becomes C3 A9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else
        {
            // Surrogate pairs do not occur in parameter names; each unit is
            // written on its own.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            // Three bytes carry 4, 6 and 6 bits: 0x20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Turns a bundle directory into the path of the library inside it: /p/Foo.vst3 gives
// /p/Foo.vst3/Contents/x86_64-linux/Foo.so. Anything that is not a directory, a missing path
// included, is returned unchanged, so a load error shows up later in PluginModule.
std::string ModuleFileOfBundle(const std::string& bundleOrFile)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path path(bundleOrFile);
    if (!fs::is_directory(path, error))
        return bundleOrFile;
    // A trailing slash leaves the path without a file name, and its stem would be empty.
    // /p/Foo.vst3/ is cut to /p/Foo.vst3 first.
    while (!path.empty() && !path.has_filename())
        path = path.parent_path();
    return (path / "Contents" / "x86_64-linux" / path.stem()).string() + ".so";
}

// Takes the first class in the audio effect category, passing over others such as edit
// controllers. The category covers effects as well as instruments. The cid is written only when
// the result is true.
bool FindInstrumentClass(IPluginFactory& factory, TUID cid)
{
    for (int32 i = 0; i < factory.countClasses(); ++i)
    {
        PClassInfo info{};
        if (factory.getClassInfo(i, &info) == kResultOk && std::strcmp(info.category, kVstAudioEffectClass) == 0)
        {
            std::memcpy(cid, info.cid, sizeof(TUID));
            return true;
        }
    }
    return false;
}

PluginModule::PluginModule(const std::string& libraryPath)
{
    // RTLD_NOW resolves functions at load, so a missing one is reported here and not in the middle
    // of a call. RTLD_LOCAL keeps the plug-in's symbols from serving libraries loaded later.
    mHandle = ::dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (mHandle == nullptr)
    {
        const char* text = ::dlerror();
        mError = text != nullptr ? text : ("cannot load " + libraryPath);
    }
}

PluginModule::~PluginModule()
{
    // ModuleExit is code of the library, so it must run before dlclose. Objects obtained from the
    // plug-in have to be released before this point for the same reason.
    Exit();
    if (mHandle != nullptr)
        ::dlclose(mHandle);
}

void* PluginModule::Symbol(const char* name) const
{
    // Null after a failed load too, which is why Enter(), Exit() and Factory() test only the
    // symbol.
    return mHandle != nullptr ? ::dlsym(mHandle, name) : nullptr;
}

bool PluginModule::Enter()
{
    using EntryProc = bool (*)(void*);
    auto entry = reinterpret_cast<EntryProc>(Symbol("ModuleEntry"));
    // A second call while the module is entered returns false and does not run ModuleEntry again.
    if (entry == nullptr || mEntered)
        return false;
    mEntered = entry(mHandle);
    return mEntered;
}

bool PluginModule::Exit()
{
    using ExitProc = bool (*)();
    auto exit = reinterpret_cast<ExitProc>(Symbol("ModuleExit"));
    if (!mEntered || exit == nullptr)
        return false;
    // Cleared before the call, so one successful Enter() is matched by one ModuleExit even if the
    // destructor follows an explicit Exit().
    mEntered = false;
    return exit();
}

IPluginFactory* PluginModule::Factory() const
{
    using GetFactoryProc = IPluginFactory* (*)();
    auto get = reinterpret_cast<GetFactoryProc>(Symbol("GetPluginFactory"));
    return get != nullptr ? get() : nullptr;
}

// --- run loop

tresult PLUGIN_API HostRunLoop::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    // Registration is accepted only on the owner thread, as the lists have no lock. One handler
    // may register several descriptors; unregistering removes them all.
    if (handler == nullptr || fd < 0 || std::this_thread::get_id() != mOwner)
        return kInvalidArgument;
    mHandlers.push_back({handler, fd});
    return kResultOk;
}

tresult PLUGIN_API HostRunLoop::unregisterEventHandler(Linux::IEventHandler* handler)
{
    const auto before = mHandlers.size();
    mHandlers.erase(std::remove_if(mHandlers.begin(), mHandlers.end(),
                                   [handler](const Handler& h) { return h.handler == handler; }),
                    mHandlers.end());
    return mHandlers.size() != before ? kResultOk : kResultFalse;
}

tresult PLUGIN_API HostRunLoop::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    if (handler == nullptr || std::this_thread::get_id() != mOwner)
        return kInvalidArgument;
    // An interval of 0 is raised to 1 ms. The first call is due one full interval after the loop's
    // current time, not the wall clock's.
    const double interval = std::max<double>(1.0, static_cast<double>(milliseconds));
    mTimers.push_back({handler, interval, mNow + interval});
    return kResultOk;
}

tresult PLUGIN_API HostRunLoop::unregisterTimer(Linux::ITimerHandler* handler)
{
    const auto before = mTimers.size();
    mTimers.erase(
        std::remove_if(mTimers.begin(), mTimers.end(), [handler](const Timer& t) { return t.handler == handler; }),
        mTimers.end());
    return mTimers.size() != before ? kResultOk : kResultFalse;
}

tresult PLUGIN_API HostRunLoop::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        *obj = static_cast<Linux::IRunLoop*>(this);
        addRef();
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

// Sleeps until a descriptor is ready, the nearest timer is due or the maximum has passed. It
// neither moves the clock nor calls a handler; Advance() has to follow.
void HostRunLoop::Wait(int maxMilliseconds, int extraFd) const
{
    // A negative maximum counts as 0, because poll would take it as waiting for ever. The timeout
    // is later rounded up: with a maximum of 16 and a timer due in 3.2 ms it is 4, so the wait
    // does not end just short of the timer.
    double timeout = std::max(0, maxMilliseconds);
    for (const Timer& timer : mTimers)
        timeout = std::min(timeout, std::max(0.0, timer.due - mNow));
    std::vector<pollfd> fds = HandlerDescriptors();
    if (extraFd >= 0)
        fds.push_back({extraFd, POLLIN, 0});
    ::poll(fds.data(), fds.size(), static_cast<int>(std::ceil(timeout)));
}

std::vector<pollfd> HostRunLoop::HandlerDescriptors() const
{
    std::vector<pollfd> fds;
    // One extra place is for the descriptor that Wait() may add. The order is that of mHandlers,
    // and Advance() relies on it to pair results with handlers by index.
    fds.reserve(mHandlers.size() + 1);
    for (const Handler& h : mHandlers)
        fds.push_back({h.fd, POLLIN, 0});
    return fds;
}

void HostRunLoop::Advance(double milliseconds)
{
    // The clock moves first, so descriptor handlers that register a timer have it counted from the
    // new time.
    mNow += milliseconds;
    if (!mHandlers.empty())
    {
        std::vector<pollfd> fds = HandlerDescriptors();
        if (::poll(fds.data(), fds.size(), 0) > 0)
        {
            // A handler may unregister others: each one still registered is
            // called for its own descriptor.
            const std::vector<Handler> handlers = mHandlers;
            for (std::size_t i = 0; i < fds.size(); ++i)
            {
                // Hang-up and error are passed on as well, although only input was asked for; the
                // handler learns of a closed descriptor that way.
                if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                    continue;
                // Both handler and descriptor are compared, since the handler may have dropped
                // just one of several.
                const bool registered = std::any_of(mHandlers.begin(), mHandlers.end(), [&](const Handler& h) {
                    return h.handler == handlers[i].handler && h.fd == handlers[i].fd;
                });
                if (registered)
                {
                    ++mEventCalls;
                    handlers[i].handler->onFDIsSet(handlers[i].fd);
                }
            }
        }
    }
    // Timers may register or unregister timers while they run.
    std::vector<Linux::ITimerHandler*> due;
    // Due timers are collected and rescheduled before any callback runs, because a callback may
    // change mTimers. A timer registered by a callback waits for a later Advance().
    for (Timer& timer : mTimers)
        if (timer.due <= mNow)
        {
            due.push_back(timer.handler);
            // After a long step the next call is one interval away.
            timer.due += timer.interval;
            // With an interval of 10 and a call due at 10, stepping to 12 sets the next to 20 and
            // keeps the rhythm. Stepping to 35 makes one call, not three, and sets the next to 45.
            if (timer.due <= mNow)
                timer.due = mNow + timer.interval;
        }
    for (Linux::ITimerHandler* handler : due)
    {
        // An earlier callback in this pass may have unregistered this handler, and its object may
        // be gone.
        const bool registered =
            std::any_of(mTimers.begin(), mTimers.end(), [handler](const Timer& t) { return t.handler == handler; });
        if (registered)
        {
            ++mTimerCalls;
            handler->onTimer();
        }
    }
}

// --- host application

tresult PLUGIN_API HostApplication::getName(Vst::String128 name)
{
    std::memset(name, 0, sizeof(Vst::String128));
    // Leaves the last of the 128 units zero as terminator. The cast through unsigned char keeps a
    // byte such as 0xE9 from being sign-extended to 0xFFE9.
    for (std::size_t i = 0; i < mName.size() && i < 127; ++i)
        name[i] = static_cast<char16>(static_cast<unsigned char>(mName[i]));
    return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance(TUID, TUID, void** obj)
{
    // No host-made messages or attribute lists.
    *obj = nullptr;
    return kResultFalse;
}

tresult PLUGIN_API HostApplication::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, Vst::IHostApplication::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        *obj = static_cast<Vst::IHostApplication*>(this);
        addRef();
        return kResultOk;
    }
    // A plug-in can get the run loop from the host context before it has a view. Without one set,
    // the interface is reported as unsupported.
    if (mRunLoop != nullptr && FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid))
    {
        *obj = static_cast<Linux::IRunLoop*>(mRunLoop);
        mRunLoop->addRef();
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

// --- memory stream

tresult PLUGIN_API MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
        return kInvalidArgument;
    // A seek may have gone past the end; the min keeps the subtraction from wrapping. With 10
    // bytes and position 12, 0 are available. A short read is still kResultOk, so the end shows
    // only in numBytesRead.
    const std::size_t available = mData.size() - std::min(mPosition, mData.size());
    const std::size_t count = std::min(static_cast<std::size_t>(numBytes), available);
    if (count > 0)
        std::memcpy(buffer, mData.data() + mPosition, count);
    mPosition += count;
    if (numBytesRead != nullptr)
        *numBytesRead = static_cast<int32>(count);
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
        return kInvalidArgument;
    const auto count = static_cast<std::size_t>(numBytes);
    // Grows the data but never shortens it, and fills a gap left by a seek with zeros: 2 bytes
    // written at position 6 of 4 bytes give 8, with bytes 4 and 5 zero.
    if (mData.size() < mPosition + count)
        mData.resize(mPosition + count);
    if (count > 0)
        std::memcpy(mData.data() + mPosition, buffer, count);
    mPosition += count;
    if (numBytesWritten != nullptr)
        *numBytesWritten = numBytes;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek(int64 pos, int32 mode, int64* result)
{
    int64 base = 0;
    if (mode == kIBSeekCur)
        base = static_cast<int64>(mPosition);
    else if (mode == kIBSeekEnd)
        base = static_cast<int64>(mData.size());
    else if (mode != kIBSeekSet)
        return kInvalidArgument;
    // From the end of 100 bytes, -10 leads to 90. A target before the start fails and leaves the
    // position as it was; one past the end is allowed and changes no data until a write.
    const int64 target = base + pos;
    if (target < 0)
        return kResultFalse;
    mPosition = static_cast<std::size_t>(target);
    if (result != nullptr)
        *result = target;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell(int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;
    *pos = static_cast<int64>(mPosition);
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, IBStream::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        *obj = static_cast<IBStream*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

// --- component handler

void RecordingComponentHandler::NoteThread()
{
    if (std::this_thread::get_id() != mOwner)
        ++mOffThreadCalls;
}

tresult PLUGIN_API RecordingComponentHandler::beginEdit(Vst::ParamID)
{
    NoteThread();
    ++mBegins;
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::performEdit(Vst::ParamID id, Vst::ParamValue valueNormalized)
{
    NoteThread();
    ++mEdits;
    // The map needs the lock because calls may come from other threads. Only the latest value of
    // each parameter is kept.
    std::lock_guard<std::mutex> lock(mMutex);
    mLast[id] = valueNormalized;
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::endEdit(Vst::ParamID)
{
    NoteThread();
    ++mEnds;
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::restartComponent(int32 flags)
{
    NoteThread();
    ++mRestarts;
    // Flags accumulate over calls: 2 and then 4 give 6. Nothing is restarted here; acting on them
    // is left to the caller.
    mRestartFlags.fetch_or(flags);
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, Vst::IComponentHandler::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        *obj = static_cast<Vst::IComponentHandler*>(this);
        addRef();
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

// Returns a copy, so the caller can go through it while edits keep arriving.
std::map<Vst::ParamID, double> RecordingComponentHandler::LastValues() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mLast;
}

// The counters are read one after another, so the figures may not belong to the same moment while
// another thread is editing.
std::string RecordingComponentHandler::Summary() const
{
    std::size_t parameters = 0;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        parameters = mLast.size();
    }
    std::ostringstream text;
    text << "beginEdit " << mBegins.load() << ", performEdit " << mEdits.load() << " (" << parameters
         << " parameters), endEdit " << mEnds.load() << ", restartComponent " << mRestarts.load() << " (flags 0x"
         << std::hex << mRestartFlags.load() << std::dec << ")";
    if (mOffThreadCalls.load() > 0)
        text << ", " << mOffThreadCalls.load() << " off the main thread";
    return text.str();
}
} // namespace Veloran::HostKit
