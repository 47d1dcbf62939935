#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/Params/ReservedParamIdTable.h"
#include "wrapperlib/src/VeloranProcessor/PlugInHandler.h"
#include "wrapperlib/src/VeloranProcessor/PlugInLibraries.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorInterface.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Veloran::WrapperLib
{
class IParametersModifier;
class InstrumentParamDesc;
class ParameterDescriptor;

// How many instances of one engine processor the engine cache keeps: those
// in use included, at least mMinCount ready, at most mMaxCount.
struct ProcessorLimits
{
    std::int32_t mMinCount = 0;
    std::int32_t mMaxCount = 4;

    bool operator==(const ProcessorLimits&) const = default;
};

// Processor id (ProcessorDescriptors) to its limits.
using ProcessorLimitsMap = std::unordered_map<std::int32_t, ProcessorLimits>;

// The engine cache settings the component hands to the engine host.
struct EngineCacheSettings
{
    ProcessorLimitsMap mProcessorLimits;
    // Total number of engine instances (in slots and cached); 0 empties the cache.
    std::int32_t mMaxCount = 0;
    bool mSmoothTransition = false;
};

// Owns every engine instance of one plug-in component: the factories of the
// description's processors, an active and a prepared engine entry per slot,
// a cache of ready idle engines, the binding of the slots' parameters to the
// engines' parameters, and the engine values the editor follows.
//
// Threads: the message thread calls everything except ReadFeedback (audio
// side) and the bodies of the cache creation tasks (one worker per engine).
// The slot lock words keep the mixer away from an entry while the message
// thread replaces it.
class PlugInsManager
{
public:
    // One engine entry. Move-only; a move leaves the source empty.
    struct Plugin
    {
        Plugin();
        Plugin(Plugin&& other) noexcept;
        Plugin& operator=(Plugin&& other) noexcept;
        Plugin(const Plugin&) = delete;
        Plugin& operator=(const Plugin&) = delete;
        ~Plugin();

        // Destroys the handler (its engine terminates) and empties the entry.
        void Reset();
        // An engine that can run: a handler whose initialisation succeeded
        // (a failed creation leaves its handler in the entry).
        bool HasEngine() const { return mHandler != nullptr && mHandler->IsInitialized(); }

        std::unique_ptr<PlugInHandler> mHandler;
        std::int32_t mId = -1;
        bool mBindingPending = true;
        // Of the last set-up; 0: none.
        float mSampleRate = 0;
        // Of the last host block set-up.
        std::uint32_t mHostBlockSize = 0;
        bool mFixed = false;
    };

    // Per slot. The processing lock word guards the active entry (audio side
    // CAS 0 -> 1 per block, message thread 0 -> 2), the switch lock word the
    // prepared one; the feedback lock word guards the slot's feedback lists.
    struct SlotLocks
    {
        std::atomic<std::uint32_t> mProcessLock{0};
        std::atomic<std::uint8_t> mProcessRequest{0};
        std::atomic<std::uint32_t> mSwitchLock{0};
        std::atomic<std::uint8_t> mSwitchBusy{0};
        std::atomic<std::uint32_t> mFeedbackLock{0};
    };

    // One engine value the editor follows.
    struct FeedbackRequest
    {
        // Position in the slot's internal (bit 31 set) or host-visible list.
        std::uint32_t mParamIndex = 0;
        std::uint32_t mEngineIndex = 0;
        // A float, or data bytes: the block (or the inline storage) is
        // allocated when the request is built, and the audio side writes
        // into it without reallocating; mSize tells how many bytes count.
        ParamValue mValue;
        std::uint64_t mSize = sizeof(float);
        // Engine value count of a float parameter; 0 for data.
        std::int32_t mValueCount = 0;

        // The bytes the audio side may write into a data request.
        std::uint32_t GetDataCapacity() const;
        // The last value read, sized (message thread).
        ParamValue GetValue() const;
    };

    // List A is always read; list B only while the slot's view is visible.
    struct FeedbackBuffer
    {
        std::vector<FeedbackRequest> mListA;
        std::vector<FeedbackRequest> mListB;
        // The processor the lists were built for; -1: none.
        std::int32_t mProcessorId = -1;
    };

    // What CheckBinding and the binding operations work on: the slot's
    // instrument, the slot, and what the binding needs of the component's
    // reserved id table in use: the slot's "PresetLoading" id (full id,
    // 0xFFFFFFFF when the instrument has none). MakeSlotContext reads it.
    struct SlotContext
    {
        std::uint32_t mInstrument = 0;
        std::uint32_t mSlot = 0;
        std::uint32_t mPresetLoadingId = 0xFFFFFFFFu;
    };
    // The table answers from the set the calling thread works on (the
    // alternate one while a preset with other instruments is prepared).
    static SlotContext MakeSlotContext(std::uint32_t instrument, std::uint32_t slot,
                                       const ReservedParamIdTable& reservedIds)
    {
        SlotContext context;
        context.mInstrument = instrument;
        context.mSlot = slot;
        if (const auto id = reservedIds.GetGeneralParamId(slot, kGeneralPresetLoading))
            context.mPresetLoadingId = *id;
        return context;
    }

    static constexpr std::uint32_t kMaxSlots = 3;
    static constexpr std::uint32_t kSlotIdStep = 1000000;
    static constexpr std::uint32_t kInternalBit = 0x80000000u;
    // The product whose engines read only the basic information record.
    static constexpr std::int32_t kFirstLayoutProduct = 16;
    static constexpr std::int32_t kMainProduct = 84;
    // Counts of the reserved internal and host-visible parameters that every
    // instrument has at the end of its lists (before the MIDI CC helpers).
    static constexpr std::uint32_t kReservedInternalCount = 57;
    static constexpr std::uint32_t kReservedVstCount = 82;

    // Reads the process-wide ProcessorDescriptors.
    PlugInsManager();
    // Reads the given descriptor list (tests use their own).
    explicit PlugInsManager(ProcessorDescriptors& descriptors);
    // Warm-up and feedback lists, cache and settings, prepared and active
    // entries, then the factories, then the libraries.
    virtual ~PlugInsManager();
    PlugInsManager(const PlugInsManager&) = delete;
    PlugInsManager& operator=(const PlugInsManager&) = delete;

    // Replaces the cache settings; the component then calls InitEngineCache
    // when the engine libraries are loaded.
    virtual void SetEngineCacheSettings(const EngineCacheSettings& settings);
    virtual bool AreEngineLibrariesLoaded() const;
    // Trims and refills the cache to the settings (asynchronous creation,
    // waited for before returning).
    virtual void InitEngineCache();

    // Sizes the slots (1 for a description with one processor, else 3),
    // empties them and checks the descriptors.
    bool Init(IParametersModifier* modifier);
    // Loads every processor's library once and puts the main processor's
    // engine into slot 0; then fills the cache.
    bool LoadPlugInsFactories();
    bool LoadPluginLibrary(std::int32_t processorId);

    // Makes the entry hold a set-up engine of that processor (-1: empty).
    bool PutProcessorInstanceInSlot(Plugin& entry, std::int32_t processorId, std::int32_t productNumber);
    bool CreatePlugin(Plugin& entry, std::int32_t processorId, bool firstLayout);
    // Brings the entry's engine to mProcessSetup.
    bool SetUpPluginSlot(Plugin& entry);
    // Gives the entry's engine to the cache (true) or destroys it (false);
    // the entry is empty afterwards.
    bool ReleaseToCache(Plugin& source);
    // Exchanges the slot's active and prepared entries; with holdOff the
    // mixer leaves the new active engine alone until the slot is next locked.
    void SwapPendingPlugin(std::uint32_t slot, bool holdOff);

    // After a preset was applied: pulses the reserved controls, binds the
    // parameters when pending, rebuilds the feedback lists when the processor
    // changed, sends the values and runs one warm-up block.
    bool CheckBinding(Plugin& entry, std::uint32_t bindingBit, const SlotContext& context);
    bool InitBindingParamIds(Plugin& entry, const SlotContext& context);
    bool InitBindingParamId(Plugin& entry, std::uint32_t hostId, std::uint32_t slot, std::uint32_t descriptorIndex,
                            ParameterDescriptor& descriptor, InstrumentParamDesc& descriptions,
                            const SlotContext& context);

    // Audio side, once per block per slot: reads the followed engine values
    // into the front buffer. Never waits: a busy lock word skips the block.
    bool ReadFeedback(std::uint32_t slot);
    // Message thread: when new feedback was read, exchanges every slot's
    // front and back buffers under the feedback lock words and clears the
    // signal; true when it exchanged.
    bool ExchangeFeedbackBuffers();
    bool HasNewFeedback() const { return mNewFeedback.load(std::memory_order_acquire); }
    // Slot < kMaxSlots.
    const FeedbackBuffer& GetBackFeedbackBuffer(std::uint32_t slot) const;

    // 1 or 3 (0 before Init).
    std::uint32_t GetSlotCount() const { return static_cast<std::uint32_t>(mPlugins.size()); }
    // Null beyond the list.
    Plugin* GetActivePlugin(std::uint32_t slot);
    Plugin* GetPendingPlugin(std::uint32_t slot);
    // Slot < kMaxSlots.
    SlotLocks& GetSlotLocks(std::uint32_t slot);
    Processor::EngineProcessSetup& GetProcessSetup() { return mProcessSetup; }

    // Engines of the processor in the active and prepared entries and the cache.
    std::uint32_t CountEngines(std::int32_t processorId) const;
    // Every engine instance (active, prepared and cached).
    std::uint32_t CountAllEngines() const;

    // The engine cache is in use (set by the component).
    std::atomic<bool> mEnginesReady{false};

private:
    VELORAN_TESTS_LOOK_INSIDE;
    struct CacheLimits
    {
        std::uint32_t mWanted = 0;
        std::uint32_t mMaximum = 0;
    };
    using EngineCache = std::unordered_multimap<std::int32_t, Plugin>;

    std::vector<ProcessorDescriptor> Descriptors() const;
    std::uint32_t CountIn(const std::vector<Plugin>& entries, std::int32_t processorId) const;
    std::uint32_t CountCached(std::int32_t processorId) const;
    std::uint32_t CountActiveEngines() const;
    CacheLimits GetLimits(std::int32_t processorId) const;
    // Adds newest last (suspends engines of version 6 and above).
    void AddToCache(Plugin&& entry);
    // Takes one cached engine of the processor out of the cache; an empty
    // entry when none.
    Plugin TakeFromCache(std::int32_t processorId);
    // Removes (destroys) the cached engine at the iterator.
    void RemoveCached(EngineCache::iterator it);
    // Destroys the oldest cached engine of a processor that has more engines
    // than it wants; false when none may go.
    bool EvictOne();
    void ClearCache();
    // Takes every slot's feedback lock word (CAS from 0, yielding).
    void LockAllFeedback(std::uint32_t value);
    void UnlockAllFeedback();
    void ReadRequest(PlugInHandler& handler, FeedbackRequest& request);
    // One engine block of silence so that the engine starts warm.
    void RunWarmUpBlock(PlugInHandler& handler);

    ProcessorDescriptors* mDescriptors = nullptr;
    IParametersModifier* mParamModifier = nullptr;
    Processor::EngineProcessSetup mProcessSetup;
    bool mPluginsLoaded = false;

    // Libraries and factories; declared first so that they go last.
    PlugInLibraries mLibraries;

    std::vector<Plugin> mPlugins;
    std::vector<Plugin> mPendingPlugins;

    EngineCache mEngineCache;
    // The cached entries oldest first (nodes of mEngineCache never move).
    std::list<Plugin*> mCacheOrder;
    std::unordered_map<std::int32_t, CacheLimits> mCacheSettings;
    std::uint32_t mCacheSize = 0;

    std::array<SlotLocks, kMaxSlots> mSlotLocks;
    std::atomic<bool> mNewFeedback{false};
    std::array<FeedbackBuffer, kMaxSlots> mFrontFeedback;
    std::array<FeedbackBuffer, kMaxSlots> mBackFeedback;

    std::vector<std::vector<float>> mWarmUpInputs;
    std::vector<std::vector<float>> mWarmUpOutputs;
    std::vector<std::vector<float>> mWarmUpFeedback;
    std::vector<float*> mWarmUpInputPointers;
    std::vector<float*> mWarmUpOutputPointers;
    std::vector<float*> mWarmUpFeedbackPointers;
};
} // namespace Veloran::WrapperLib
