/*
 * Creates, reuses, caches and destroys the engine instances of the plug-in slots. Init checks the
 * processor list, LoadPlugInsFactories then loads the libraries, puts the main engine in slot 0
 * and fills the cache, and PutProcessorInstanceInSlot changes an entry's engine later.
 * CheckBinding ties descriptors to engine parameters, sends the current values and builds the
 * feedback lists. ReadFeedback fills a slot's front buffer from its engine, and
 * ExchangeFeedbackBuffers swaps front and back for whoever reads the results. The feedback locks
 * keep these last three apart, and mNewFeedback tells the exchange whether there is anything to
 * swap.
 */
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"

#include "basictools/Log.h"
#include "basictools/Timing.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "wrapperlib/src/Params/IParametersModifier.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <future>
#include <sstream>
#include <thread>
#include <utility>

namespace Veloran::WrapperLib
{
using Processor::EngineProcessData;

namespace
{
constexpr const char* kSetUpName = "Veloran::WrapperLib::PlugInsManager::SetUpPluginSlot";

// Bits of ParameterDescriptor::mFlags the binding reads.
constexpr std::uint32_t kFlagIgnoreOnLoad = 1u << 4;
// With this bit set, CheckBinding holds a float value back while the modifier reports it as
// unmarked and mEnginesReady is still false.
constexpr std::uint32_t kFlagOptimizeLoad = 1u << 11;
// An engine listener with at least one of these bits goes into mListA, which ReadFeedback reads
// whether or not the slot's GUI is visible; without them it goes into mListB. For example, flags
// 0x12 contain 0x2 and select mListA, while 0x10 alone selects mListB.
constexpr std::uint32_t kFlagsAlwaysFollowed = 0x7u;

// The biggest warm-up block: an engine reporting more is not run.
constexpr std::uint32_t kMaxWarmUpSamples = 8192;

// "<file>:<line> [ <operation> ] "
std::string SourcePrefix(int line, const char* operation)
{
    return SourcePositionPrefix(__FILE__, line, operation);
}

bool IsVersion6(const PlugInHandler& handler)
{
    // Guards the Suspend and Resume calls: engines with a lower interface version get neither. The
    // processor can be null because a handler may be built without a factory.
    return handler.GetInterfaceVersion() >= 6 && handler.GetProcessor() != nullptr;
}

// Engine calls made by the manager itself are foreign code too.
template <class TCall>
void CallEngine(const PlugInHandler& handler, const char* operation, TCall&& call)
{
    // The exception ends here: it is logged and the caller goes on without learning of it. The
    // handler's own guard is not involved, so its fault flag does not change.
    try
    {
        Processor::ScopedFlushDenormals flush;
        call();
    }
    catch (const std::exception& error)
    {
        VLOG("process", kLogError, "exception from the engine ", handler.GetName(), " in ", operation, ": ",
             error.what());
    }
    catch (...)
    {
        VLOG("process", kLogError, "exception from the engine ", handler.GetName(), " in ", operation);
    }
}

std::string ProductLabel(std::int32_t productNumber)
{
    // The label only completes the timing text in PutProcessorInstanceInSlot, so a number outside
    // 0 to 90 or a failed name lookup gives an empty text instead of an error.
    if (productNumber < 0 || productNumber > 90)
        return {};
    try
    {
        return JuceVeloranLib::GetInstrumentName(static_cast<std::uint32_t>(productNumber), false);
    }
    catch (...)
    {
        return {};
    }
}

// Position of a descriptor among the reserved parameters that close each list.
bool IsReservedDescriptor(const InstrumentParamDesc& descriptions, std::uint32_t descriptorIndex)
{
    // The internal bit selects the list and the remaining bits are the position in it. With 100
    // internal descriptors and a reserved count of, say, 4, first is 96 and positions 96 to 99
    // match. A list shorter than the reserved count is reserved as a whole.
    const bool internal = (descriptorIndex & PlugInsManager::kInternalBit) != 0;
    const std::uint32_t index = descriptorIndex & ~PlugInsManager::kInternalBit;
    if (internal)
    {
        const auto count = static_cast<std::uint32_t>(descriptions.mInternalParamDescriptors.size());
        const std::uint32_t first =
            count > PlugInsManager::kReservedInternalCount ? count - PlugInsManager::kReservedInternalCount : 0;
        return index >= first && index < count;
    }
    auto end = static_cast<std::uint32_t>(descriptions.mVstParamDescriptors.size());
    // Helper descriptors come after the reserved ones, so the list is treated as ending at the
    // first helper. With 50 descriptors, the first helper at 40 and a reserved count of, say, 3,
    // positions 37 to 39 match.
    const std::uint32_t firstHelper = descriptions.GetFirstMIDICCHelperVstIndex();
    if (firstHelper != InstrumentParamDesc::kUnsetMidiHelper && firstHelper < end)
        end = firstHelper;
    const std::uint32_t first = end > PlugInsManager::kReservedVstCount ? end - PlugInsManager::kReservedVstCount : 0;
    return index >= first && index < end;
}
} // namespace

// ---------------------------------------------------------------------------
// Entries and requests
// ---------------------------------------------------------------------------

PlugInsManager::Plugin::Plugin() = default;
PlugInsManager::Plugin::~Plugin() = default;

// The setup values travel with the handler, so an engine that goes through the cache remembers the
// rate and block size it was last given. The source ends up as after Reset and can be filled
// again.
PlugInsManager::Plugin::Plugin(Plugin&& other) noexcept
    : mHandler(std::move(other.mHandler)), mId(other.mId), mBindingPending(other.mBindingPending),
      mSampleRate(other.mSampleRate), mHostBlockSize(other.mHostBlockSize), mFixed(other.mFixed)
{
    other.mHandler.reset();
    other.mId = -1;
    other.mBindingPending = true;
    other.mSampleRate = 0;
    other.mHostBlockSize = 0;
    other.mFixed = false;
}

PlugInsManager::Plugin& PlugInsManager::Plugin::operator=(Plugin&& other) noexcept
{
    // Without this test a self-assignment would reach the clearing lines below and lose the
    // engine.
    if (this == &other)
        return *this;
    mHandler = std::move(other.mHandler);
    mId = other.mId;
    mBindingPending = other.mBindingPending;
    mSampleRate = other.mSampleRate;
    mHostBlockSize = other.mHostBlockSize;
    mFixed = other.mFixed;
    other.mHandler.reset();
    other.mId = -1;
    other.mBindingPending = true;
    other.mSampleRate = 0;
    other.mHostBlockSize = 0;
    other.mFixed = false;
    return *this;
}

void PlugInsManager::Plugin::Reset()
{
    // The cleared rate, size and fixed flag mean that nothing has been set up yet; SetUpPluginSlot
    // compares against them to decide which engine calls are needed.
    mHandler.reset();
    mId = -1;
    mBindingPending = true;
    mSampleRate = 0;
    mHostBlockSize = 0;
    mFixed = false;
}

std::uint32_t PlugInsManager::FeedbackRequest::GetDataCapacity() const
{
    // Zero tells ReadRequest that there is no byte buffer to offer. Larger capacities are cut to
    // 32 bits because the engine interface counts bytes in 32 bits.
    if (mValue.IsFloat())
        return 0;
    const std::uint64_t capacity = mValue.IsInlineData() ? ParamValue::kInlineCapacity : mValue.GetCapacity();
    return capacity > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(capacity);
}

ParamValue PlugInsManager::FeedbackRequest::GetValue() const
{
    if (mValue.IsFloat())
        return mValue;
    // mSize may be smaller than the buffer, since the buffer is created with at least the inline
    // capacity. Only the bytes last reported are returned: 10 bytes in a larger buffer give a
    // value of 10 bytes.
    const std::uint64_t size = std::min<std::uint64_t>(mSize, GetDataCapacity());
    return ParamValue(mValue.GetData(), size);
}

// ---------------------------------------------------------------------------
// Construction and teardown
// ---------------------------------------------------------------------------

PlugInsManager::PlugInsManager() : mDescriptors(CSingleton<ProcessorDescriptors>::GetInstance()) {}

// The list is referenced, not copied, so it must outlive the manager.
PlugInsManager::PlugInsManager(ProcessorDescriptors& descriptors) : mDescriptors(&descriptors) {}

PlugInsManager::~PlugInsManager()
{
    // The pointer lists go before the sample lists they point into.
    mWarmUpInputPointers.clear();
    mWarmUpOutputPointers.clear();
    mWarmUpFeedbackPointers.clear();
    mWarmUpInputs.clear();
    mWarmUpOutputs.clear();
    mWarmUpFeedback.clear();
    for (std::uint32_t slot = 0; slot < kMaxSlots; ++slot)
    {
        mFrontFeedback[slot] = FeedbackBuffer();
        mBackFeedback[slot] = FeedbackBuffer();
    }
    // From here on the order matters: cached, pending and active engines are all destroyed while
    // their modules are still loaded. mLibraries.Clear must stay last, because engine destructors
    // are code inside those modules.
    ClearCache();
    mCacheSettings.clear();
    mPendingPlugins.clear();
    mPlugins.clear();
    mLibraries.Clear();
}

std::vector<ProcessorDescriptor> PlugInsManager::Descriptors() const
{
    // Returns a copy, so a caller can loop over it even if the shared list changes meanwhile.
    // Without a descriptor source the list is empty.
    return mDescriptors != nullptr ? mDescriptors->GetDescriptors() : std::vector<ProcessorDescriptor>();
}

// ---------------------------------------------------------------------------
// Cache settings
// ---------------------------------------------------------------------------

void PlugInsManager::SetEngineCacheSettings(const EngineCacheSettings& settings)
{
    // Earlier limits are dropped, not merged. Negative counts become 0, which matters because the
    // fields are unsigned: -1 would otherwise turn into a huge limit. The new limits are applied
    // to engines already cached only when InitEngineCache runs.
    mCacheSettings.clear();
    for (const auto& [processorId, limits] : settings.mProcessorLimits)
    {
        CacheLimits& record = mCacheSettings[processorId];
        record.mWanted = static_cast<std::uint32_t>(std::max(0, limits.mMinCount));
        record.mMaximum = static_cast<std::uint32_t>(std::max(0, limits.mMaxCount));
    }
    mCacheSize = static_cast<std::uint32_t>(std::max(0, settings.mMaxCount));
}

bool PlugInsManager::AreEngineLibrariesLoaded() const
{
    // True once LoadPlugInsFactories has run through, even if some libraries failed to load; ask
    // GetFactories about a single processor.
    return mPluginsLoaded;
}

// ---------------------------------------------------------------------------
// Init and loading
// ---------------------------------------------------------------------------

bool PlugInsManager::Init(IParametersModifier* modifier)
{
    // PutProcessorInstanceInSlot refuses to work without a modifier, so Init has to come before
    // LoadPlugInsFactories.
    mParamModifier = modifier;
    mPluginsLoaded = false;

    const std::vector<ProcessorDescriptor> descriptors = Descriptors();
    // A single processor needs only one slot. The locks and feedback buffers below still exist for
    // all kMaxSlots slots, so code that uses a slot number must check it against the vector sizes
    // separately.
    const std::size_t slots = descriptors.size() == 1 ? 1 : kMaxSlots;
    mPlugins.clear();
    mPendingPlugins.clear();
    mPlugins.resize(slots);
    mPendingPlugins.resize(slots);
    for (std::uint32_t slot = 0; slot < kMaxSlots; ++slot)
    {
        // The locks are forced open without waiting, so no other thread may be processing or
        // reading feedback during Init.
        mSlotLocks[slot].mProcessLock.store(0, std::memory_order_release);
        mSlotLocks[slot].mFeedbackLock.store(0, std::memory_order_release);
        mFrontFeedback[slot] = FeedbackBuffer();
        mBackFeedback[slot] = FeedbackBuffer();
    }

    for (std::size_t k = 0; k < descriptors.size(); ++k)
    {
        const ProcessorDescriptor& descriptor = descriptors[k];
        // An id must equal its position in the list, because LoadPlugInsFactories uses the
        // position as the id and the libraries index their handles by it. A list with ids 0, 2 is
        // refused at the second entry.
        if (descriptor.mProcessorInstanceName.empty() || descriptor.mProcessorId != static_cast<std::int32_t>(k))
        {
            VLOG("description", kLogError, "one of the processor is bad");
            return false;
        }
        // A factory pair held at this point means that the id was loaded before. Init therefore
        // answers false when it is called again while libraries are still loaded.
        if (mLibraries.GetFactories(descriptor.mProcessorId) != nullptr)
        {
            VLOG("description", kLogError, "twice the same ", "\n", "[LOG] ## ", "desc.mProcessorId", " = ",
                 descriptor.mProcessorId, "\n", "[LOG] ## ", "desc.mProcessorInstanceName", " = ",
                 descriptor.mProcessorInstanceName, " ProcessorDescriptor state:\n ",
                 mDescriptors != nullptr ? mDescriptors->Dump() : std::string());
            return false;
        }
    }
    return true;
}

bool PlugInsManager::LoadPluginLibrary(std::int32_t processorId)
{
    return mLibraries.LoadPluginLibrary(processorId);
}

bool PlugInsManager::LoadPlugInsFactories()
{
    // A repeated call counts as success and leaves libraries and slots alone; Init clears the
    // flag.
    if (mPluginsLoaded)
    {
        VLOG("internal", kLogError, "Plugins already loaded, no need to reload");
        return true;
    }
    const std::vector<ProcessorDescriptor> descriptors = Descriptors();
    mLibraries.PrepareLibraries(descriptors);

    bool result = true;
    for (std::size_t i = 0; i < descriptors.size(); ++i)
    {
        const auto id = static_cast<std::int32_t>(i);
        // One failed library makes the result false but does not stop the loop, so the other
        // processors still become available.
        if (!LoadPluginLibrary(id))
        {
            VLOG("internal", kLogError, "could not load the engine ", "\n", "[LOG] ## ", "processor_name.c_str()",
                 " = ", descriptors[i].mProcessorInstanceName);
            result = false;
            continue;
        }
        // The call stands on the left of && so that it runs even after an earlier failure.
        if (descriptors[i].mIsMain && !mPlugins.empty())
            result = PutProcessorInstanceInSlot(mPlugins[0], id, kMainProduct) && result;
    }
    // Set before the cache is filled and whatever the result is. The main engine already sits in
    // slot 0 by then, so InitEngineCache counts it as active.
    mPluginsLoaded = true;
    InitEngineCache();
    return result;
}

// ---------------------------------------------------------------------------
// Counting
// ---------------------------------------------------------------------------

std::uint32_t PlugInsManager::CountIn(const std::vector<Plugin>& entries, std::int32_t processorId) const
{
    // The id is compared only for entries with an engine, because CreatePlugin writes mId before
    // it knows whether the creation works.
    std::uint32_t count = 0;
    for (const Plugin& entry : entries)
        if (entry.HasEngine() && entry.mId == processorId)
            ++count;
    return count;
}

std::uint32_t PlugInsManager::CountCached(std::int32_t processorId) const
{
    return static_cast<std::uint32_t>(mEngineCache.count(processorId));
}

std::uint32_t PlugInsManager::CountActiveEngines() const
{
    // Pending entries are left out here, unlike in CountEngines and CountAllEngines.
    std::uint32_t count = 0;
    for (const Plugin& entry : mPlugins)
        if (entry.HasEngine())
            ++count;
    return count;
}

std::uint32_t PlugInsManager::CountEngines(std::int32_t processorId) const
{
    // An engine is in one of three places: active, pending or cached. One held in a local variable
    // is in none of them, and ReleaseToCache relies on that.
    return CountIn(mPlugins, processorId) + CountIn(mPendingPlugins, processorId) + CountCached(processorId);
}

std::uint32_t PlugInsManager::CountAllEngines() const
{
    std::uint32_t count = static_cast<std::uint32_t>(mEngineCache.size());
    for (const auto* entries : {&mPlugins, &mPendingPlugins})
        for (const Plugin& entry : *entries)
            if (entry.HasEngine())
                ++count;
    return count;
}

PlugInsManager::CacheLimits PlugInsManager::GetLimits(std::int32_t processorId) const
{
    // A processor without settings gets the default limits, so callers need no separate case for
    // it.
    const auto found = mCacheSettings.find(processorId);
    return found != mCacheSettings.end() ? found->second : CacheLimits{};
}

// ---------------------------------------------------------------------------
// The cache
// ---------------------------------------------------------------------------

void PlugInsManager::AddToCache(Plugin&& entry)
{
    // An entry without an engine is reset and never reaches the cache, so whatever TakeFromCache
    // finds there has an engine.
    if (!entry.HasEngine())
    {
        entry.Reset();
        return;
    }
    // A cached engine is idle, and PutProcessorInstanceInSlot resumes it when it is taken out
    // again. Both sides use the same version test, so the two calls stay paired.
    if (IsVersion6(*entry.mHandler))
        CallEngine(*entry.mHandler, "Suspend", [&] { entry.mHandler->GetProcessor()->Suspend(); });
    // Copied before the move, which sets the entry's mId to -1.
    const std::int32_t id = entry.mId;
    auto it = mEngineCache.emplace(id, std::move(entry));
    // The list keeps the address of the map element, newest at the back, so that EvictOne meets
    // the oldest engine first. Elements must leave the map through RemoveCached or ClearCache, or
    // the list would keep a dangling pointer.
    mCacheOrder.push_back(&it->second);
}

void PlugInsManager::RemoveCached(EngineCache::iterator it)
{
    // A local copy of the address, taken while the element exists; the list entry is removed
    // before the element is erased.
    Plugin* node = &it->second;
    mCacheOrder.remove(node);
    mEngineCache.erase(it);
}

PlugInsManager::Plugin PlugInsManager::TakeFromCache(std::int32_t processorId)
{
    // Several engines can share an id and any of them will do. An empty entry means that none was
    // cached. The engine comes back still suspended if AddToCache suspended it.
    auto it = mEngineCache.find(processorId);
    if (it == mEngineCache.end())
        return Plugin();
    // Moving the engine out leaves the map element at its address, so RemoveCached can still find
    // it in the order list.
    Plugin entry = std::move(it->second);
    RemoveCached(it);
    return entry;
}

void PlugInsManager::ClearCache()
{
    mCacheOrder.clear();
    mEngineCache.clear();
}

bool PlugInsManager::EvictOne()
{
    for (Plugin* node : mCacheOrder)
    {
        const std::int32_t id = node->mId;
        // Evicting must not push a processor below its wanted count. With mWanted 2 and one active
        // plus one cached engine, 2 >= 2 keeps the cached one; with two cached the total is 3 and
        // one may go.
        if (GetLimits(id).mWanted >= CountEngines(id))
            continue;
        auto range = mEngineCache.equal_range(id);
        for (auto it = range.first; it != range.second; ++it)
        {
            if (&it->second == node)
            {
                // RemoveCached changes the list this loop walks over, so the function has to
                // return right after it.
                RemoveCached(it);
                return true;
            }
        }
    }
    return false;
}

void PlugInsManager::InitEngineCache()
{
    // Size 0 turns the cache off: what it holds is destroyed and no engines are created ahead of
    // time.
    if (mCacheSize == 0)
    {
        ClearCache();
        return;
    }
    mEngineCache.reserve(mCacheSize);

    for (auto& [processorId, limits] : mCacheSettings)
    {
        // The wanted count is cut to the maximum, otherwise engines would be created below that
        // exceed the limit enforced here.
        if (limits.mWanted > limits.mMaximum)
            limits.mWanted = limits.mMaximum;
        const std::uint32_t active = CountIn(mPlugins, processorId);
        // Active engines cannot be dropped here, so only cached ones make room. With a maximum of
        // 3, one active and four cached engines, two are removed. The second test ends the loop
        // when the active ones alone exceed the maximum.
        while (active + CountCached(processorId) > limits.mMaximum && CountCached(processorId) > 0)
            RemoveCached(mEngineCache.find(processorId));
    }

    const std::uint32_t activeEngines = CountActiveEngines();
    // After the limit of each processor comes the total. This pass ignores mWanted and drops
    // whatever element comes first.
    while (activeEngines + mEngineCache.size() > mCacheSize && !mEngineCache.empty())
        RemoveCached(mEngineCache.begin());

    VLOG("init", kLogNotice, "Initializing audio engine cache...");

    std::vector<std::future<Plugin>> tasks;
    // Counts the engines in the cache plus those already under way. The tasks add nothing to
    // mEngineCache until they are collected, so without this count each processor would see the
    // same free room.
    std::uint32_t planned = static_cast<std::uint32_t>(mEngineCache.size());
    const std::vector<ProcessorDescriptor> descriptors = Descriptors();
    for (const auto& [processorId, limits] : mCacheSettings)
    {
        const std::uint32_t have = CountEngines(processorId);
        std::uint32_t missing = limits.mWanted > have ? limits.mWanted - have : 0;
        // With mCacheSize 8, two active and three cached engines, the room is 3; a processor
        // missing 4 engines gets 3 and the next one finds 0. The comparison comes first because
        // the subtraction is unsigned and would wrap.
        const std::uint32_t room = mCacheSize > activeEngines + planned ? mCacheSize - activeEngines - planned : 0;
        missing = std::min(missing, room);
        std::string name;
        if (processorId >= 0 && static_cast<std::size_t>(processorId) < descriptors.size())
            name = descriptors[static_cast<std::size_t>(processorId)].mProcessorInstanceName;
        for (std::uint32_t i = 0; i < missing; ++i)
        {
            try
            {
                // A plain copy for the task to capture: C++17 does not allow a lambda to capture a
                // structured binding.
                const std::int32_t id = processorId;
                // The tasks run CreatePlugin at the same time, each on an entry of its own. They
                // read the libraries and mProcessSetup, so neither may change before the results
                // have been collected below.
                tasks.push_back(std::async(std::launch::async, [this, id, name] {
                    Plugin entry;
                    if (!CreatePlugin(entry, id, false))
                    {
                        VLOG("init", kLogError, "Failed to create processor for ", name);
                        // A failed creation can leave a handler in the entry; resetting it here
                        // makes the result clearly empty.
                        entry.Reset();
                    }
                    return entry;
                }));
                ++planned;
            }
            catch (const std::exception& error)
            {
                // No thread for the task: fewer engines are cached.
                VLOG("init", kLogError, "Failed to create processor for ", name, ": ", error.what());
                break;
            }
        }
    }

    CTiming timing("Create " + std::to_string(tasks.size()) + " engines in cache", 2, true);
    for (std::future<Plugin>& task : tasks)
    {
        Plugin entry;
        try
        {
            // get waits for the task and rethrows its exception, which costs only this one engine.
            // The cache and its order list are changed on this thread alone, so they need no lock.
            entry = task.get();
        }
        catch (...)
        {
            entry.Reset();
        }
        if (entry.HasEngine() && entry.mHandler->IsInitialized())
            AddToCache(std::move(entry));
    }
}

// ---------------------------------------------------------------------------
// Engine entries
// ---------------------------------------------------------------------------

bool PlugInsManager::CreatePlugin(Plugin& entry, std::int32_t processorId, bool firstLayout)
{
    // An entry that holds an engine loses it here without going through the cache;
    // PutProcessorInstanceInSlot releases the old one first. After a false answer the entry keeps
    // the id and may hold a handler.
    entry.Reset();
    entry.mId = processorId;

    // The pair stays owned by mLibraries; the handler receives plain pointers to its factories.
    const ProcessorFactoryPair* pair = processorId >= 0 ? mLibraries.GetFactories(processorId) : nullptr;
    if (pair == nullptr)
    {
        // GetFactories answers only valid pairs; tell the two cases apart.
        if (processorId >= 0 && mLibraries.GetLibrary(processorId) != nullptr &&
            mLibraries.GetLibrary(processorId)->IsLoaded())
            VLOG("process", kLogError, "invalid handler ", processorId, " for mPlugInFactories");
        else
            VLOG("process", kLogError, "invalid processorid ", processorId, " for mPlugInFactories");
        return false;
    }

    std::string name;
    try
    {
        // The name field is a fixed array that need not end with a NUL, so its length is bounded
        // by the array size.
        name = std::string(pair->mMain->mName, strnlen(pair->mMain->mName, Processor::IProcessorFactory::kTextSize));
        if (pair->mPreProcessor != nullptr)
            entry.mHandler = std::make_unique<MultiPlugInHandler>(name, pair->mMain.get(), pair->mPreProcessor.get());
        else
            entry.mHandler = std::make_unique<PlugInHandler>(name, pair->mMain.get());

        if (entry.mHandler->Initialize(0, firstLayout))
        {
            entry.mBindingPending = true;
            // The engine exists by now, but the result is still false when it refuses the sample
            // rate or block size.
            return SetUpPluginSlot(entry);
        }
    }
    catch (const std::exception& error)
    {
        VLOG("internal", kLogError, "could not init the engine ", name, ": ", error.what());
        return false;
    }
    catch (...)
    {
        VLOG("internal", kLogError, "could not init the engine ", name);
        return false;
    }
    VLOG("internal", kLogError, "could not init the engine ", name);
    return false;
}

bool PlugInsManager::SetUpPluginSlot(Plugin& entry)
{
    // With no engine there is nothing to refuse the setup, so this counts as success.
    if (entry.mHandler == nullptr)
    {
        entry.mSampleRate = 0;
        entry.mHostBlockSize = 0;
        entry.mFixed = false;
        return true;
    }
    PlugInHandler& handler = *entry.mHandler;
    bool result = true;
    // The engine is called only when the rate differs from the one it last accepted, so an entry
    // coming back from the cache at the same rate skips the call.
    if (entry.mSampleRate != mProcessSetup.mSampleRate)
    {
        if (handler.SetUpProcessing(&mProcessSetup))
            entry.mSampleRate = mProcessSetup.mSampleRate;
        else
        {
            VLOG("init", kLogError, "error when setting processor::setup on plug in handler ", handler.GetName(), " ",
                 SourcePrefix(__LINE__, kSetUpName));
            // Forgetting the rate makes the next call try again. The block size below is still
            // attempted, and result carries this failure to the end.
            entry.mSampleRate = 0;
            result = false;
        }
    }

    const bool given = mProcessSetup.mBlockSizeGiven != 0;
    const auto size = static_cast<std::uint32_t>(std::max(0, mProcessSetup.mBlockSize));
    // The size matters only when the host gave a fixed one. A change from 256 to 512 reaches the
    // handler with given set and is ignored without it; a change of the flag itself always reaches
    // it.
    if (entry.mFixed != given || (given && entry.mHostBlockSize != size))
    {
        if (handler.SetHostBlockSize(size, given))
        {
            entry.mHostBlockSize = size;
            entry.mFixed = given;
            return result;
        }
        VLOG("init", kLogError, "error when setting processor::setup on plug in handler ", handler.GetName(), " ",
             SourcePrefix(__LINE__, kSetUpName));
        // The handler stores a refused size as not fixed, and the entry records the same state, so
        // a size still given is offered again next time.
        entry.mHostBlockSize = 0;
        entry.mFixed = false;
        return false;
    }
    return result;
}

bool PlugInsManager::PutProcessorInstanceInSlot(Plugin& entry, std::int32_t processorId, std::int32_t productNumber)
{
    CTiming timing("PutProcessorInstanceInSlot " + ProductLabel(productNumber), 2, true);
    // Tested before the entry is touched, so a failure here leaves the old engine in its place.
    if (mParamModifier == nullptr)
        return false;

    if (entry.HasEngine())
    {
        // The right processor is already there: it is kept and only brought up to the current rate
        // and block size.
        if (entry.mId == processorId)
            return SetUpPluginSlot(entry);
        Plugin previous = std::move(entry);
        // The entry is empty from here on. The old engine either goes to the cache or is destroyed
        // inside ReleaseToCache, and the result makes no difference to the new one.
        ReleaseToCache(previous);
    }

    // Id -1 means that the slot shall hold no engine.
    if (processorId == -1)
    {
        entry.Reset();
        return true;
    }

    Plugin cached = TakeFromCache(processorId);
    if (cached.HasEngine())
    {
        entry = std::move(cached);
        if (IsVersion6(*entry.mHandler))
            CallEngine(*entry.mHandler, "Resume", [&] { entry.mHandler->GetProcessor()->Resume(); });
        // The setup may have changed while the engine lay in the cache; the values kept in the
        // entry show whether it must be told.
        return SetUpPluginSlot(entry);
    }

    // Tries to make room for the new engine. The answer is ignored on purpose of the slot: the
    // engine is created even when no cached one may be evicted.
    if (CountAllEngines() >= mCacheSize)
        EvictOne();
    return CreatePlugin(entry, processorId, productNumber == kFirstLayoutProduct);
}

bool PlugInsManager::ReleaseToCache(Plugin& source)
{
    // Counted without the released engine, wherever the caller keeps it.
    Plugin entry = std::move(source);
    // The source is empty whatever is answered. On false the local entry still owns the engine and
    // destroys it on return.
    if (!entry.HasEngine())
        return false;
    const std::int32_t id = entry.mId;
    const std::uint32_t count = CountEngines(id);
    const std::uint32_t total = CountAllEngines();
    const ProcessorDescriptor main =
        mDescriptors != nullptr ? mDescriptors->GetMainDescriptor() : ProcessorDescriptors::GetDefaultDescriptor();
    const bool isMain = main.mProcessorId >= 0 && main.mProcessorId == id;

    // The main processor passes both limits, even with a cache size of 0. For others, with a
    // maximum of 2 and two engines still counted elsewhere, the released one is destroyed.
    if (!isMain && (mCacheSize == 0 || count >= GetLimits(id).mMaximum))
        return false;
    // EvictOne is called whenever the total is reached, for the main processor too; only the
    // others give up when nothing can be evicted.
    if (total >= mCacheSize && !EvictOne() && !isMain)
        return false;
    AddToCache(std::move(entry));
    return true;
}

void PlugInsManager::SwapPendingPlugin(std::uint32_t slot, bool holdOff)
{
    if (slot >= mPlugins.size() || slot >= mPendingPlugins.size())
        return;
    // The engines change places while the entries keep their addresses, so pointers from
    // GetActivePlugin and GetPendingPlugin stay valid but then refer to the other engine. No lock
    // is taken here.
    Plugin active = std::move(mPlugins[slot]);
    mPlugins[slot] = std::move(mPendingPlugins[slot]);
    mPendingPlugins[slot] = std::move(active);
    // Stored after the swap with release order, so a thread that reads the 1 with acquire order
    // also sees the exchanged entries.
    if (holdOff)
        mSlotLocks[slot].mProcessRequest.store(1, std::memory_order_release);
}

PlugInsManager::Plugin* PlugInsManager::GetActivePlugin(std::uint32_t slot)
{
    // The pointer is good until Init rebuilds the vector. A slot at or past the vector size gives
    // null, which with a single processor is every slot but 0.
    return slot < mPlugins.size() ? &mPlugins[slot] : nullptr;
}

PlugInsManager::Plugin* PlugInsManager::GetPendingPlugin(std::uint32_t slot)
{
    return slot < mPendingPlugins.size() ? &mPendingPlugins[slot] : nullptr;
}

PlugInsManager::SlotLocks& PlugInsManager::GetSlotLocks(std::uint32_t slot)
{
    // A slot number that is too large gives the locks of the last slot rather than an access
    // outside the array.
    return mSlotLocks[std::min(slot, kMaxSlots - 1)];
}

const PlugInsManager::FeedbackBuffer& PlugInsManager::GetBackFeedbackBuffer(std::uint32_t slot) const
{
    return mBackFeedback[std::min(slot, kMaxSlots - 1)];
}

// ---------------------------------------------------------------------------
// Binding
// ---------------------------------------------------------------------------

bool PlugInsManager::InitBindingParamIds(Plugin& entry, const SlotContext& context)
{
    if (!entry.mBindingPending)
        return true;
    // Cleared before the work starts, so the binding is attempted once for each created engine.
    // Later calls answer true at once, whatever the first one answered.
    entry.mBindingPending = false;
    InstrumentParamDesc* descriptions = CSingleton<InstrumentParamDescArray>::GetInstance()->Find(context.mInstrument);
    if (descriptions == nullptr)
        return true;

    bool result = true;
    // Host ids are numbered by slot: descriptor 5 of slot 2 has the id 2 * kSlotIdStep + 5, with
    // kInternalBit added for the internal list.
    const std::uint32_t base = context.mSlot * kSlotIdStep;
    const auto internalCount = static_cast<std::uint32_t>(descriptions->mInternalParamDescriptors.size());
    // The call stands before && so that one failing descriptor does not keep the rest from being
    // bound.
    for (std::uint32_t k = 0; k < internalCount; ++k)
        result = InitBindingParamId(entry, (base + k) | kInternalBit, context.mSlot, k | kInternalBit,
                                    descriptions->mInternalParamDescriptors[k], *descriptions, context) &&
                 result;
    const auto vstCount = static_cast<std::uint32_t>(descriptions->mVstParamDescriptors.size());
    for (std::uint32_t k = 0; k < vstCount; ++k)
        result = InitBindingParamId(entry, base + k, context.mSlot, k, descriptions->mVstParamDescriptors[k],
                                    *descriptions, context) &&
                 result;
    return result;
}

bool PlugInsManager::InitBindingParamId(Plugin& entry, std::uint32_t hostId, std::uint32_t slot,
                                        std::uint32_t descriptorIndex, ParameterDescriptor& descriptor,
                                        InstrumentParamDesc& descriptions, const SlotContext& /*context*/)
{
    if (slot >= mPlugins.size())
    {
        VLOG("parameters", kLogError, "InitBindingParamId: slot id out of range: ", slot);
        return false;
    }
    // Descriptors of other processors are skipped as a success; the loop in InitBindingParamIds
    // passes the whole list for each engine.
    if (entry.mHandler == nullptr || descriptor.mProcessorId != entry.mId)
        return true;
    // Noted before the next test, so that a stream parameter is registered even when it is not
    // transmitted to the engine.
    if (descriptor.mHasStream)
        descriptions.mStreamParams.insert(descriptorIndex);
    if (!descriptor.mTransmittedToProcessor)
        return true;
    if (descriptor.mProcessorParamName.empty())
    {
        VLOG("parameters", kLogError, "the parameter ", descriptor.mName,
             " did not provide processor_paramname informations and can't be connected");
        return true;
    }
    if (descriptor.mProcessorParamName == "PresetLoading")
    {
        // No binding is made and no value is sent for this name here; CheckBinding drives the
        // preset loading parameter itself.
        descriptions.SetShouldBeSentToEngine(descriptorIndex);
        return true;
    }

    PlugInHandler& handler = *entry.mHandler;
    std::uint32_t engineIndex = 0;
    if (!handler.FindParamIndex(descriptor.mProcessorParamName, engineIndex))
    {
        // An engine need not know the reserved parameters at the end of a list. For every other
        // descriptor a missing name is a failure.
        if (IsReservedDescriptor(descriptions, descriptorIndex))
        {
            descriptions.SetShouldBeSentToEngine(descriptorIndex);
            return true;
        }
        VLOG("parameters", kLogError, "param ", descriptor.mProcessorParamName, " not found in the engine ",
             handler.GetName(), ". Meaning VST not recognized");
        return false;
    }

    if (!descriptions.SetDescriptorPlugInsBinding(descriptorIndex, static_cast<std::int32_t>(engineIndex)))
    {
        VLOG("internal", kLogError, "could not set bindinginfo of the descriptor ");
        return false;
    }
    // The parameter stays bound, but its value is not sent while the engine is being set up.
    if ((descriptor.mFlags & kFlagIgnoreOnLoad) != 0)
        return true;

    const bool internal = (descriptorIndex & kInternalBit) != 0;
    if (descriptor.mDefaultValue.IsFloat())
    {
        float value = 0.0f;
        if (mParamModifier == nullptr)
            value = descriptor.mDefaultValue.GetFloat();
        else if (internal)
        {
            std::uint64_t size = 0;
            const std::uint8_t* data = nullptr;
            bool mark = false;
            mParamModifier->GetParamData(hostId, size, data, mark);
            // An internal value arrives as raw bytes, and only exactly the size of a float is
            // accepted. memcpy is used because a byte pointer need not be aligned for a float.
            if (data == nullptr || size != sizeof(float))
                return false;
            std::memcpy(&value, data, sizeof value);
        }
        else
        {
            value = mParamModifier->GetParamValue(hostId);
            // The component's answer for a parameter it does not know.
            if (value == -1.0f)
                return false;
        }
        Processor::ParameterPacket packet;
        // The packet carries the value converted from the host range to the engine's own range,
        // with the index to send it to.
        if (!handler.CreateParameterPacket(descriptor, value, packet) ||
            !handler.SetParameter(packet.mIndex, packet.mValue))
        {
            VLOG("parameters", kLogWarning, "set parameter failed for param ", descriptor.mName, " param id ", hostId);
            return false;
        }
        return true;
    }

    std::uint64_t size = 0;
    const std::uint8_t* data = nullptr;
    if (mParamModifier != nullptr)
        mParamModifier->GetParamDataOnly(hostId, size, data);
    // The modifier has no data for this parameter, so the default of the descriptor is sent
    // instead.
    if (data == nullptr)
    {
        size = descriptor.mDefaultValue.GetSize();
        data = descriptor.mDefaultValue.GetData();
    }
    // The engine takes 32-bit sizes. The variable is also written by the call, which returns the
    // number of bytes taken.
    std::uint32_t inOutSize = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size);
    if (data == nullptr || !handler.SetParameterData(engineIndex, data, inOutSize))
    {
        VLOG("parameters", kLogWarning, "set parameter data failed for param ", descriptor.mName, " param id ", hostId);
        return false;
    }
    return true;
}

void PlugInsManager::LockAllFeedback(std::uint32_t value)
{
    // The locks are taken in array order by both callers, so two threads cannot each hold a lock
    // the other waits for. The value tells the holders apart: 1 for CheckBinding and 2 for
    // ExchangeFeedbackBuffers.
    for (SlotLocks& locks : mSlotLocks)
    {
        std::uint32_t expected = 0;
        while (!locks.mFeedbackLock.compare_exchange_weak(expected, value, std::memory_order_acquire,
                                                          std::memory_order_relaxed))
        {
            // A failed exchange writes the value it found into expected. Without setting it back
            // to 0, the next attempt would match the other holder's value and take a lock that is
            // still held.
            expected = 0;
            std::this_thread::yield();
        }
    }
}

void PlugInsManager::UnlockAllFeedback()
{
    // Opens the locks without looking at their value, so it may be called only by the thread that
    // completed LockAllFeedback.
    for (SlotLocks& locks : mSlotLocks)
        locks.mFeedbackLock.store(0, std::memory_order_release);
}

bool PlugInsManager::CheckBinding(Plugin& entry, std::uint32_t bindingBit, const SlotContext& context)
{
    // An empty slot has nothing to bind. The feedback lists remain as they are; ReadFeedback does
    // not use them without an engine.
    if (entry.mHandler == nullptr)
        return true;
    PlugInHandler& handler = *entry.mHandler;
    const std::uint32_t slot = context.mSlot;
    InstrumentParamDesc* descriptions = CSingleton<InstrumentParamDescArray>::GetInstance()->Find(context.mInstrument);

    // 1.0 while the values arrive, 0.0 afterwards.
    std::uint32_t presetLoadingIndex = 0;
    bool presetLoading = false;
    if (slot < kMaxSlots && descriptions != nullptr && context.mPresetLoadingId != 0xFFFFFFFFu)
    {
        {
            const std::uint32_t id = context.mPresetLoadingId;
            // Turns the host id back into a position in the descriptor list: 2 * kSlotIdStep + 7
            // becomes 7, and the internal bit is kept.
            const std::uint32_t local = (id & kInternalBit) | ((id & ~kInternalBit) % kSlotIdStep);
            const ParameterDescriptor& descriptor = descriptions->GetDescriptor(local);
            if (!descriptor.mProcessorParamName.empty() &&
                handler.FindParamIndex(descriptor.mProcessorParamName, presetLoadingIndex))
            {
                handler.SetParameter(presetLoadingIndex, 1.0f);
                presetLoading = true;
            }
        }
    }
    if (descriptions != nullptr)
    {
        if (const auto id = descriptions->GetParamIdFromName("VST3_CtrlAllSoundsOff"))
        {
            const ParameterDescriptor& descriptor = descriptions->GetDescriptor(*id);
            std::uint32_t index = 0;
            if (!descriptor.mProcessorParamName.empty() &&
                handler.FindParamIndex(descriptor.mProcessorParamName, index))
            {
                // Set and cleared at once, before the new values are sent, so that the parameter
                // does not stay on.
                handler.SetParameter(index, 1.0f);
                handler.SetParameter(index, 0.0f);
            }
        }
    }

    const bool result = InitBindingParamIds(entry, context);

    FeedbackBuffer* front = slot < kMaxSlots ? &mFrontFeedback[slot] : nullptr;
    // The lists hold engine indices, so they have to be built anew when another processor moves
    // into the slot. For the same processor they are kept.
    const bool rebuild = front != nullptr && entry.mId != front->mProcessorId;
    if (rebuild)
    {
        // All feedback locks stay held until UnlockAllFeedback below, which keeps ReadFeedback and
        // the exchange away from half-built lists. A return added between the two would leave them
        // locked; the returns inside visit only skip one descriptor.
        LockAllFeedback(1);
        front->mListA.clear();
        front->mListB.clear();
        mBackFeedback[slot].mListA.clear();
        mBackFeedback[slot].mListB.clear();
        front->mProcessorId = entry.mId;
        mBackFeedback[slot].mProcessorId = entry.mId;
    }

    if (descriptions != nullptr)
    {
        const std::uint32_t base = slot * kSlotIdStep;
        const auto visit = [&](ParameterDescriptor& descriptor, std::uint32_t k, bool internal) {
            // Another processor's index means nothing to this engine.
            if (descriptor.mProcessorId != entry.mId)
                return;
            // The range test protects the shift, which is undefined from 32 on. A bindingBit of 1
            // tests the mask 0x2 in the descriptor's flags.
            const bool send = descriptor.mTransmittedToProcessor && (descriptor.mFlags & kFlagIgnoreOnLoad) == 0 &&
                              bindingBit < 32 && (descriptor.mFlags & (1u << bindingBit)) != 0;
            // A feedback request needs a known engine index. It is independent of send, so a
            // parameter can be followed without being sent, and the other way round.
            const bool follow = rebuild && descriptor.mEngineListener && descriptor.mEngineParamIndex >= 0;
            if (!send && !follow)
                return;
            const std::uint32_t paramId = internal ? ((base + k) | kInternalBit) : base + k;
            const bool isFloat = descriptor.mDefaultValue.IsFloat();

            // The default is the value used when there is no modifier; otherwise the current value
            // replaces it below.
            ParamValue value = descriptor.mDefaultValue;
            bool mark = false;
            if (mParamModifier != nullptr)
            {
                std::uint64_t size = 0;
                const std::uint8_t* data = nullptr;
                if (internal && isFloat)
                {
                    mParamModifier->GetParamData(paramId, size, data, mark);
                    // Without a usable value the descriptor is skipped, both for sending and for
                    // the feedback list.
                    if (data == nullptr || size != sizeof(float))
                        return;
                    float number = 0.0f;
                    std::memcpy(&number, data, sizeof number);
                    value.SetFloat(number);
                }
                else if (internal)
                {
                    mParamModifier->GetParamDataOnly(paramId, size, data);
                    if (data == nullptr)
                        return;
                    value.SetData(data, size);
                }
                else
                {
                    const float number = mParamModifier->GetParamValueAndMark(paramId, mark);
                    // The component's answer for an id it does not know is no value to send.
                    if (number == -1.0f)
                        return;
                    value.SetFloat(number);
                }
            }
            // An unbound index of -1 becomes a huge number here. It is not used then, because both
            // follow and send check for an index of at least 0 first.
            const auto engineIndex = static_cast<std::uint32_t>(descriptor.mEngineParamIndex);

            if (follow && front != nullptr)
            {
                FeedbackRequest request;
                request.mParamIndex = internal ? (k | kInternalBit) : k;
                request.mEngineIndex = engineIndex;
                // The kind is read from value, not from the default: a VST parameter read through
                // the modifier is a float by now.
                if (value.IsFloat())
                {
                    request.mValue = value;
                    request.mSize = sizeof(float);
                    request.mValueCount = handler.GetValueCount(engineIndex);
                }
                else
                {
                    // The bytes the audio side may write later: at least the inline storage.
                    request.mSize = value.GetSize();
                    request.mValue =
                        ParamValue(nullptr, std::max<std::uint64_t>(value.GetSize(), ParamValue::kInlineCapacity));
                    // The request starts with the current bytes, so a reader has a sensible value
                    // before the first feedback pass.
                    if (value.GetSize() > 0 && value.GetData() != nullptr)
                        std::memcpy(request.mValue.GetData(), value.GetData(), value.GetSize());
                    request.mValueCount = 0;
                }
                ((descriptor.mFlags & kFlagsAlwaysFollowed) != 0 ? front->mListA : front->mListB)
                    .push_back(std::move(request));
            }
            if (send && descriptor.mEngineParamIndex >= 0)
            {
                if (value.IsFloat())
                {
                    // The value is skipped only when all three hold: the flag is set, the modifier
                    // left it unmarked and the engines are not ready. The feedback request above
                    // has already been stored.
                    if ((descriptor.mFlags & kFlagOptimizeLoad) != 0 && !mark &&
                        !mEnginesReady.load(std::memory_order_acquire))
                        return;
                    Processor::ParameterPacket packet;
                    if (handler.CreateParameterPacket(descriptor, value.GetFloat(), packet))
                        handler.SetParameter(packet.mIndex, packet.mValue);
                }
                else
                {
                    const std::uint64_t size = value.GetSize();
                    std::uint32_t inOutSize = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size);
                    if (value.GetData() != nullptr)
                        handler.SetParameterData(engineIndex, value.GetData(), inOutSize);
                }
            }
        };
        const auto internalCount = static_cast<std::uint32_t>(descriptions->mInternalParamDescriptors.size());
        for (std::uint32_t k = 0; k < internalCount; ++k)
            visit(descriptions->mInternalParamDescriptors[k], k, true);
        const auto vstCount = static_cast<std::uint32_t>(descriptions->mVstParamDescriptors.size());
        for (std::uint32_t k = 0; k < vstCount; ++k)
            visit(descriptions->mVstParamDescriptors[k], k, false);
    }

    if (rebuild)
    {
        FeedbackBuffer& back = mBackFeedback[slot];
        // Both buffers need the same requests, since the exchange swaps whole buffers and the back
        // one becomes the next to be filled.
        back.mListA = front->mListA;
        back.mListB = front->mListB;
        back.mProcessorId = front->mProcessorId;
        UnlockAllFeedback();
    }

    // Ends the loading state begun above, after the last value has been sent.
    if (presetLoading)
        handler.SetParameter(presetLoadingIndex, 0.0f);
    handler.ResetRebufferizer();

    if (result)
        VLOG("parameters", kLogNotice, "[XML] Binding between vst3 and engine parameters OK");
    else
        VLOG("parameters", kLogNotice, "[XML] Binding between vst3 and engine parameters FAILED for slot ", slot);

    if (handler.IsInitialized())
        RunWarmUpBlock(handler);
    // Reports only the binding step; values that could not be sent in the loops above do not
    // change it.
    return result;
}

void PlugInsManager::RunWarmUpBlock(PlugInHandler& handler)
{
    Processor::IProcessor* processor = handler.GetProcessor();
    const Processor::Info_V5& info = handler.GetInfo();
    const std::uint32_t blockSize = info.mBlockSize;
    // The counts come from the engine and decide how much memory is allocated below, so zero or
    // oversized blocks and too many channels or streams end the warm-up before that.
    if (processor == nullptr || blockSize == 0 || blockSize > kMaxWarmUpSamples ||
        info.mInputChannelCount > PlugInHandler::kMaxEngineChannels ||
        info.mOutputChannelCount > PlugInHandler::kMaxEngineChannels ||
        info.mFeedbackStreamCount > PlugInHandler::kMaxEngineStreams)
        return;

    const auto fill = [](std::vector<std::vector<float>>& lists, std::vector<float*>& pointers, std::uint32_t count,
                         std::uint32_t samples) {
        lists.resize(count);
        pointers.resize(count);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            // The pointer is read after assign, which may move the samples to new memory. The
            // lists are members, so their memory is used again by the next warm-up.
            lists[i].assign(samples, 0.0f);
            pointers[i] = lists[i].data();
        }
    };
    fill(mWarmUpInputs, mWarmUpInputPointers, info.mInputChannelCount, blockSize);
    fill(mWarmUpOutputs, mWarmUpOutputPointers, info.mOutputChannelCount, blockSize);
    // An engine writes a whole feedback stream whatever its block size.
    fill(mWarmUpFeedback, mWarmUpFeedbackPointers, info.mFeedbackStreamCount,
         std::max(blockSize, Processor::kFeedbackStreamSamples));

    EngineProcessData data;
    // A processor without channels of a kind gets a null pointer along with the count 0.
    data.mInputs = mWarmUpInputPointers.empty() ? nullptr : mWarmUpInputPointers.data();
    data.mOutputs = mWarmUpOutputPointers.empty() ? nullptr : mWarmUpOutputPointers.data();
    data.mInputCount = info.mInputChannelCount;
    data.mOutputCount = info.mOutputChannelCount;
    data.mFeedbackStreams = mWarmUpFeedbackPointers.empty() ? nullptr : mWarmUpFeedbackPointers.data();
    data.mFeedbackStreamCount = info.mFeedbackStreamCount;
    data.mSampleCount = blockSize;
    // Both transport blocks get the same values, so it does not matter which of them the engine
    // reads.
    for (Processor::TransportBlock* transport : {&data.mTransport, &data.mTransport_V3})
    {
        transport->mOffline = 1;
        transport->mSampleRate = mProcessSetup.mSampleRate;
        transport->mTempo = 120.0f;
        transport->mPlaying = 0;
    }
    if (handler.IsEngineFaulted())
        return;
    // Calls the processor directly with a block of its own size, past the handler's block adapter.
    // The input is silence and the output is not used.
    CallEngine(handler, "Process", [&] { processor->Process(&data); });
}

// ---------------------------------------------------------------------------
// Feedback
// ---------------------------------------------------------------------------

void PlugInsManager::ReadRequest(PlugInHandler& handler, FeedbackRequest& request)
{
    if (request.mValue.IsFloat())
    {
        float value = 0.0f;
        // When the engine gives no answer, the request keeps its previous value.
        if (handler.GetParameter(request.mEngineIndex, value))
        {
            request.mValue.SetFloat(value);
            request.mSize = sizeof(float);
        }
        return;
    }
    const std::uint32_t capacity = request.GetDataCapacity();
    std::uint32_t size = capacity;
    // size goes in as the room available and comes back as the bytes written. The result is
    // limited to the capacity, so mSize cannot exceed the buffer.
    if (capacity > 0 && handler.GetParameterData(request.mEngineIndex, request.mValue.GetData(), size))
        request.mSize = std::min(size, capacity);
}

bool PlugInsManager::ReadFeedback(std::uint32_t slot)
{
    if (slot >= mPlugins.size() || slot >= kMaxSlots)
        return false;
    Plugin& entry = mPlugins[slot];
    if (!entry.HasEngine())
        return false;
    std::atomic<std::uint32_t>& lock = mSlotLocks[slot].mFeedbackLock;
    std::uint32_t expected = 0;
    // One attempt without waiting: if the lists are being rebuilt or exchanged, this pass is
    // dropped and false is returned.
    if (!lock.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
        return false;

    FeedbackBuffer& front = mFrontFeedback[slot];
    // Lists built for another processor hold indices this engine does not have.
    if (front.mProcessorId == entry.mId)
    {
        PlugInHandler& handler = *entry.mHandler;
        for (FeedbackRequest& request : front.mListA)
            ReadRequest(handler, request);
        if (!front.mListB.empty() && mParamModifier != nullptr && mParamModifier->IsSlotGuiVisible(slot))
            for (FeedbackRequest& request : front.mListB)
                ReadRequest(handler, request);
    }
    // Set while the lock is still held. ExchangeFeedbackBuffers clears the flag under all locks,
    // so it cannot wipe out the notice of a pass that it has not swapped.
    mNewFeedback.store(true, std::memory_order_release);
    lock.store(0, std::memory_order_release);
    return true;
}

bool PlugInsManager::ExchangeFeedbackBuffers()
{
    if (!mNewFeedback.load(std::memory_order_acquire))
        return false;
    // Unlike ReadFeedback, this waits until every slot is free, so the swap covers all slots at
    // once.
    LockAllFeedback(2);
    // Only slots read since the last exchange bring new values, but all are swapped. The others
    // then show the older of their two buffers until they are read again.
    for (std::uint32_t slot = 0; slot < kMaxSlots; ++slot)
        std::swap(mFrontFeedback[slot], mBackFeedback[slot]);
    mNewFeedback.store(false, std::memory_order_release);
    UnlockAllFeedback();
    return true;
}
} // namespace Veloran::WrapperLib
