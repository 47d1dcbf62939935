// The plug-ins manager with real engine libraries: the small test engines
// (parameters "Gain", "Mode" with 3 values, and the data parameter "Table"),
// and the demo engine with the shipped description of the instrument.

#include "basictools/Resources.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "wrapperlib/src/Params/IParametersModifier.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"
#include "wrapperlib/src/VeloranProcessor/tests/Inside.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
using Plugin = PlugInsManager::Plugin;
using SlotContext = PlugInsManager::SlotContext;

// Marks the id of an internal parameter. The remaining bits give its position in
// mInternalParamDescriptors, so in the binding fixture below kInternal | 1 is "Table", while a
// plain 1 is the host-visible "StateGain".
constexpr std::uint32_t kInternal = PlugInsManager::kInternalBit;
// Several tests search the captured log for exact text, so a channel removed here makes them fail
// although the manager still behaves the same.
constexpr const char* kLogConf = "LogInRelease 1\nLogOutputColors 0\nparameters debug\ninit debug\nprocess debug\n"
                                 "internal debug\ndescription debug\n";

// Engine indices of the test engine.
constexpr std::uint32_t kGain = 0;
// With three values, the normalised positions of this parameter are 0, 0.5 and 1.
constexpr std::uint32_t kMode = 1;
constexpr std::uint32_t kTable = 2;
// Answers the block size the engine holds in its own information record.
constexpr std::uint32_t kInfoProbe = 100;
// Position of the first reserved host-visible parameter of the test instrument.
constexpr std::uint32_t kFirstReservedVst = 4;

// Each test gets instruments of its own in the process-wide table.
std::uint32_t NewInstrumentId()
{
    // The descriptions stay in a singleton between tests, so a reused id would bring back the
    // descriptors and engine indices of an earlier test. The atomic counter gives 700, then 701
    // and so on.
    static std::atomic<std::uint32_t> next{700};
    return next++;
}

// The component as the manager reads it: values by id, falling back on the
// descriptors' defaults; the view visibility per slot.
class FakeModifier : public IParametersModifier
{
public:
    // An id that was never set answers -1 without a mark. The count test before the lookup keeps a
    // mere read from inserting an entry into mMarks.
    float GetParamValueAndMark(ParamId id, bool& outMark) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        outMark = mMarks.count(id) != 0 ? mMarks[id] : false;
        const auto found = mFloats.find(id);
        return found != mFloats.end() ? found->second : -1.0f;
    }
    float GetParamValue(ParamId id) override
    {
        // No lock is taken here: GetParamValueAndMark locks mMutex itself, and a std::mutex must
        // not be locked twice by one thread.
        bool ignored = false;
        return GetParamValueAndMark(id, ignored);
    }
    void GetParamData(ParamId id, std::uint64_t& outSize, const std::uint8_t*& outData, bool& outMark) override
    {
        // Floats are looked up first and answered as the raw bytes of the float; an id without a
        // float falls through to the data map. SetData stores no mark, so a data parameter reads
        // as unmarked unless SetFloat was also called for its id.
        std::lock_guard<std::mutex> lock(mMutex);
        outMark = mMarks.count(id) != 0 ? mMarks[id] : false;
        const auto found = mFloats.find(id);
        if (found != mFloats.end())
        {
            outSize = sizeof(float);
            outData = reinterpret_cast<const std::uint8_t*>(&found->second);
            return;
        }
        FindData(id, outSize, outData);
    }
    void GetParamDataOnly(ParamId id, std::uint64_t& outSize, const std::uint8_t*& outData) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        FindData(id, outSize, outData);
    }
    bool LoadDefaultPreset(const std::string&) override { return false; }
    // The bound keeps a larger slot number from reading past the array; such a slot counts as
    // hidden. The flags are atomic because they are read without mMutex.
    bool IsSlotGuiVisible(std::uint32_t slot) override { return slot < 3 && mGuiVisible[slot].load(); }
    bool IsSlotActive(std::uint32_t) override { return true; }
    std::uint32_t GetSlotInstrumentId(std::uint32_t) override { return 0; }

    // Value and mark are stored under one lock, so a reader cannot pair a new value with the old
    // mark. Leaving out the last argument clears an earlier mark.
    void SetFloat(ParamId id, float value, bool mark = false)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mFloats[id] = value;
        mMarks[id] = mark;
    }
    void SetData(ParamId id, std::vector<std::uint8_t> bytes)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mData[id] = std::move(bytes);
    }
    // Every parameter of the instrument in the slot at its default.
    void SetDefaults(const InstrumentParamDesc& descriptions, std::uint32_t slot = 0)
    {
        // Builds ids the way the manager asks for them: slot 0, position 1 of the internal list
        // gives kInternal | 1, and the same parameter in slot 1 gives (kSlotIdStep + 1) |
        // kInternal. Calling this again overwrites values set by hand and clears their marks, so
        // tests set their own values afterwards.
        const auto add = [this, slot](const ParameterDescriptorList& list, std::uint32_t bit) {
            for (std::uint32_t k = 0; k < list.size(); ++k)
            {
                const ParamValue& value = list[k].mDefaultValue;
                const ParamId id = (slot * PlugInsManager::kSlotIdStep + k) | bit;
                if (value.IsFloat())
                    SetFloat(id, value.GetFloat());
                else
                    SetData(id, std::vector<std::uint8_t>(value.GetData(), value.GetData() + value.GetSize()));
            }
        };
        add(descriptions.mVstParamDescriptors, 0);
        add(descriptions.mInternalParamDescriptors, kInternal);
    }

    std::atomic<bool> mGuiVisible[3] = {false, false, false};

private:
    // The caller must hold mMutex. The pointer leads into the stored vector and is no copy, so a
    // later SetData for the same id replaces the bytes behind it. An unknown id gives size 0 and a
    // null pointer.
    void FindData(ParamId id, std::uint64_t& outSize, const std::uint8_t*& outData)
    {
        const auto found = mData.find(id);
        if (found == mData.end())
        {
            outSize = 0;
            outData = nullptr;
            return;
        }
        outSize = found->second.size();
        outData = found->second.data();
    }

    std::mutex mMutex;
    std::map<ParamId, float> mFloats;
    std::map<ParamId, bool> mMarks;
    std::map<ParamId, std::vector<std::uint8_t>> mData;
};

// Describes a parameter that the binding has to find in the engine of the given processor under
// engineName. Several descriptors may carry the same engineName, which the binding fixture uses to
// see which of them was sent last. The flags stay at the descriptor's defaults unless the test
// changes them.
ParameterDescriptor EngineParam(const std::string& name, const std::string& engineName, std::int32_t processor,
                                ParamValue value)
{
    ParameterDescriptor descriptor;
    descriptor.mName = name;
    descriptor.mDisplayName = name;
    descriptor.mProcessorId = processor;
    descriptor.mProcessorParamName = engineName;
    descriptor.mTransmittedToProcessor = true;
    descriptor.mDefaultValue = std::move(value);
    return descriptor;
}

// Describes a parameter that stays on the host's side: with mTransmittedToProcessor false, the
// binding does not count its absence from the engine as a failure.
ParameterDescriptor LocalParam(const std::string& name)
{
    ParameterDescriptor descriptor;
    descriptor.mName = name;
    descriptor.mTransmittedToProcessor = false;
    return descriptor;
}

// The id is the list's size before the addition, so id and position stay equal: the first
// descriptor gets 0, the fifth gets 4. SetDefaults and kFirstReservedVst depend on that.
void AddVst(InstrumentParamDesc& descriptions, ParameterDescriptor descriptor)
{
    descriptions.AddDescriptor(descriptions.mVstParamDescriptors, std::move(descriptor),
                               static_cast<std::uint32_t>(descriptions.mVstParamDescriptors.size()));
}

// Same numbering as AddVst, counted separately in the internal list and marked with the internal
// bit.
void AddInternal(InstrumentParamDesc& descriptions, ParameterDescriptor descriptor)
{
    descriptions.AddDescriptor(descriptions.mInternalParamDescriptors, std::move(descriptor),
                               static_cast<std::uint32_t>(descriptions.mInternalParamDescriptors.size()) | kInternal);
}

// The returned reference leads into the process-wide array, so descriptors added through it are
// what CheckBinding finds under this instrument id.
InstrumentParamDesc& NewDescriptions(std::uint32_t instrument)
{
    auto* array = CSingleton<InstrumentParamDescArray>::GetInstance();
    array->Add(instrument);
    return array->Get(instrument);
}

// Asks the processor's own library how many of its processors exist. Comparing two answers tells
// whether an engine was created, reused or destroyed; -1 means that there is no library or no such
// export.
int LiveProcessors(const PlugInsManager& manager, std::int32_t processorId)
{
    const DyLib* library = Inside(manager).GetLibraries().GetLibrary(processorId);
    if (library == nullptr)
        return -1;
    auto count = reinterpret_cast<int (*)()>(library->GetSymbol("TestEngine_LiveProcessors"));
    return count != nullptr ? count() : -1;
}

// A refused read is reported as a test failure and gives -100, which lies outside the values the
// tests compare with, so the comparison that follows fails too.
float EngineValue(PlugInHandler& handler, std::uint32_t index)
{
    float value = -100.0f;
    EXPECT_TRUE(handler.GetParameter(index, value));
    return value;
}

// The test engines' folder stands in for the instrument's resources folder;
// every test has its own processor list.
class PlugInsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Resources* resources = CSingleton<Resources>::GetInstance();
        resources->EnsureInitialized();
        mSavedFolder = resources->GetResourcesFolder();
        resources->SetResourcesFolder(TEST_ENGINE_DIR);
    }
    void TearDown() override
    {
        // The manager goes first, while the modifier it was given and the folder its libraries
        // came from are still in place.
        mManager.reset();
        CSingleton<Resources>::GetInstance()->SetResourcesFolder(mSavedFolder);
    }

    // One processor per library text; the first is the main one.
    PlugInsManager& MakeManager(const std::vector<std::string>& libraries, bool load = true)
    {
        // The position in the vector is the processor id the tests use later, and it also forms
        // the name: the second library is processor 1, "engine1".
        for (std::size_t i = 0; i < libraries.size(); ++i)
            EXPECT_TRUE(mDescriptors.AddDescriptor(libraries[i], "engine" + std::to_string(i), i == 0));
        mManager = std::make_unique<PlugInsManager>(mDescriptors);
        EXPECT_TRUE(mManager->Init(&mModifier));
        // LoadPlugInsFactories also puts the main engine into slot 0 and fills the engine cache.
        // Tests that need their own cache settings pass false, call SetEngineCacheSettings and
        // load afterwards.
        if (load)
        {
            EXPECT_TRUE(mManager->LoadPlugInsFactories());
        }
        return *mManager;
    }

    // The size counts active engines together with cached ones. In a ProcessorLimits pair the
    // first number is how many engines of the processor are wanted and the second how many it may
    // have at most, so {1, ProcessorLimits{3, 4}} asks for three of processor 1 and allows four.
    static EngineCacheSettings Settings(std::int32_t size, ProcessorLimitsMap limits)
    {
        EngineCacheSettings settings;
        settings.mMaxCount = size;
        settings.mProcessorLimits = std::move(limits);
        return settings;
    }

    std::string mSavedFolder;
    ProcessorDescriptors mDescriptors;
    FakeModifier mModifier;
    // Declared last, so it would be destroyed before the descriptors and the modifier even if
    // TearDown had not reset it.
    std::unique_ptr<PlugInsManager> mManager;
};

// ---- Entries ----------------------------------------------------------------

TEST(PlugInsManagerPlugin, MoveLeavesTheSourceEmpty)
{
    Plugin source;
    // The values set here differ from those an empty entry has, so a move that forgot to carry
    // over or reset one of these fields shows up below.
    source.mId = 4;
    source.mBindingPending = false;
    source.mSampleRate = 48000.0f;
    source.mHostBlockSize = 256;
    source.mFixed = true;
    Plugin target(std::move(source));
    EXPECT_EQ(target.mId, 4);
    EXPECT_FALSE(target.mBindingPending);
    EXPECT_EQ(target.mSampleRate, 48000.0f);
    EXPECT_EQ(target.mHostBlockSize, 256u);
    EXPECT_TRUE(target.mFixed);
    for (const Plugin* entry : {&source})
    {
        EXPECT_EQ(entry->mHandler, nullptr);
        EXPECT_EQ(entry->mId, -1);
        EXPECT_TRUE(entry->mBindingPending);
        EXPECT_EQ(entry->mSampleRate, 0.0f);
        EXPECT_EQ(entry->mHostBlockSize, 0u);
        EXPECT_FALSE(entry->mFixed);
    }
    Plugin assigned;
    // Move assignment is an operation of its own beside the move constructor and has to reset its
    // source as well.
    assigned = std::move(target);
    EXPECT_EQ(assigned.mId, 4);
    EXPECT_EQ(target.mId, -1);
    EXPECT_TRUE(target.mBindingPending);
}

struct SlotCountCase
{
    const char* mName;
    int mProcessors;
    std::uint32_t mSlots;
};

class PlugInsManagerSlotCount : public PlugInsManagerTest, public ::testing::WithParamInterface<SlotCountCase>
{};

TEST_P(PlugInsManagerSlotCount, OneProcessorOneSlotElseThree)
{
    // The processors share one library text but still get different ids, so the slot count follows
    // the number of descriptors and not the number of distinct libraries.
    std::vector<std::string> libraries(static_cast<std::size_t>(GetParam().mProcessors), "x64\\testengine_v6.dll");
    PlugInsManager& manager = MakeManager(libraries);
    EXPECT_EQ(manager.GetSlotCount(), GetParam().mSlots);
    for (std::uint32_t slot = 0; slot < PlugInsManager::kMaxSlots; ++slot)
    {
        // A slot past the count answers null, both for the active and for the prepared entry. With
        // one processor, slot 0 has entries and slot 1 has none.
        EXPECT_EQ(manager.GetActivePlugin(slot) != nullptr, slot < GetParam().mSlots) << slot;
        EXPECT_EQ(manager.GetPendingPlugin(slot) != nullptr, slot < GetParam().mSlots) << slot;
    }
    // The main processor's engine went into slot 0.
    ASSERT_NE(manager.GetActivePlugin(0), nullptr);
    EXPECT_TRUE(manager.GetActivePlugin(0)->HasEngine());
    EXPECT_EQ(manager.GetActivePlugin(0)->mId, 0);
    EXPECT_TRUE(manager.AreEngineLibrariesLoaded());
}

INSTANTIATE_TEST_SUITE_P(Processors, PlugInsManagerSlotCount,
                         ::testing::Values(SlotCountCase{"One", 1, 1}, SlotCountCase{"Two", 2, 3},
                                           SlotCountCase{"Three", 3, 3}),
                         [](const ::testing::TestParamInfo<SlotCountCase>& info) {
                             return std::string(info.param.mName);
                         });

TEST_F(PlugInsManagerTest, FactoriesLoadOnce)
{
    logtest::ConfiguredLog log(kLogConf);
    PlugInsManager& manager = MakeManager({"x64\\testengine_v6.dll"});
    Plugin* slot0 = manager.GetActivePlugin(0);
    PlugInHandler* handler = slot0->mHandler.get();
    // The second call answers true without doing the work again. The unchanged handler address
    // shows that the engine in slot 0 was not replaced, which would have lost its parameter
    // values.
    EXPECT_TRUE(manager.LoadPlugInsFactories());
    EXPECT_NE(log.Text().find("Plugins already loaded, no need to reload"), std::string::npos);
    EXPECT_EQ(slot0->mHandler.get(), handler);
    // Loaded factories are found again by a second Init, as when the
    // description names a processor twice.
    EXPECT_FALSE(manager.Init(&mModifier));
    EXPECT_NE(log.Text().find("twice the same \n[LOG] ## desc.mProcessorId = 0\n[LOG] ## "
                              "desc.mProcessorInstanceName = engine0 ProcessorDescriptor state:\n "
                              "ProcessorDescriptor idx0 Type:x64\\testengine_v6.dll Name:engine0 Id:0\n"),
              std::string::npos)
        << log.Text();
}

TEST_F(PlugInsManagerTest, MissingLibraryFailsButTheOthersLoad)
{
    logtest::ConfiguredLog log(kLogConf);
    PlugInsManager& manager = MakeManager({"x64\\testengine_v6.dll", "x64\\nothere.dll"}, false);
    // The answer covers the whole list, so one missing library makes it false even though
    // processor 0 was loaded and its engine placed in slot 0.
    EXPECT_FALSE(manager.LoadPlugInsFactories());
    EXPECT_NE(log.Text().find("could not load the engine \n[LOG] ## processor_name.c_str() = engine1"),
              std::string::npos);
    EXPECT_TRUE(manager.GetActivePlugin(0)->HasEngine());
    Plugin entry;
    // Two different refusals: processor 1 is in the list but has no factories, while 7 is not in
    // the list at all.
    EXPECT_FALSE(manager.CreatePlugin(entry, 1, false));
    EXPECT_FALSE(manager.CreatePlugin(entry, 7, false));
    // The id is written even when no engine could be made, so callers must ask HasEngine and not
    // judge by mId.
    EXPECT_EQ(entry.mId, 7);
    EXPECT_FALSE(entry.HasEngine());
    EXPECT_NE(log.Text().find("invalid processorid 7 for mPlugInFactories"), std::string::npos);
}

TEST_F(PlugInsManagerTest, WithoutModifierNothingIsPut)
{
    PlugInsManager& manager = MakeManager({"x64\\testengine_v6.dll"}, false);
    // MakeManager has already run Init with a modifier. Running it again is accepted here because
    // no factories are loaded yet; compare FactoriesLoadOnce, where it is refused.
    ASSERT_TRUE(manager.Init(nullptr));
    // A manager without a modifier fails at loading, not at Init, and slot 0 stays empty.
    EXPECT_FALSE(manager.LoadPlugInsFactories());
    EXPECT_FALSE(manager.GetActivePlugin(0)->HasEngine());
}

TEST_F(PlugInsManagerTest, PutWithTheSameIdOnlyRunsTheSetUpAgain)
{
    PlugInsManager& manager = MakeManager({"x64\\testengine_v6.dll", "x64\\testengine_v5.dll"});
    Plugin& slot0 = *manager.GetActivePlugin(0);
    const PlugInHandler* handler = slot0.mHandler.get();
    // Taken before the second put, so that an engine created and thrown away in between could not
    // hide behind an unchanged handler address alone.
    const int live = LiveProcessors(manager, 0);
    EXPECT_EQ(slot0.mSampleRate, manager.GetProcessSetup().mSampleRate);

    // Changing the manager's set-up does not touch an entry by itself. The new rate and block
    // reach the entry when it is put or set up again.
    manager.GetProcessSetup().mSampleRate = 96000.0f;
    manager.GetProcessSetup().mBlockSize = 128;
    // With this flag set, the block of 128 counts as fixed by the host, which the entry then
    // records in mFixed.
    manager.GetProcessSetup().mBlockSizeGiven = 1;
    EXPECT_TRUE(manager.PutProcessorInstanceInSlot(slot0, 0, PlugInsManager::kMainProduct));
    EXPECT_EQ(slot0.mHandler.get(), handler);
    EXPECT_EQ(LiveProcessors(manager, 0), live);
    EXPECT_EQ(slot0.mSampleRate, 96000.0f);
    EXPECT_EQ(slot0.mHostBlockSize, 128u);
    EXPECT_TRUE(slot0.mFixed);

    // A fixed host block the adapter refuses leaves the block set-up unset.
    manager.GetProcessSetup().mBlockSize = 4096;
    EXPECT_FALSE(manager.SetUpPluginSlot(slot0));
    // The earlier 128 is cleared rather than kept, so the entry does not claim a block size for
    // which its adapter is not prepared.
    EXPECT_EQ(slot0.mHostBlockSize, 0u);
    EXPECT_FALSE(slot0.mFixed);

    // Another processor gets an engine of its own.
    manager.GetProcessSetup().mBlockSize = 512;
    // The engine goes into the prepared entry, so the active one keeps running its own until the
    // two are swapped.
    EXPECT_TRUE(manager.PutProcessorInstanceInSlot(*manager.GetPendingPlugin(0), 1, PlugInsManager::kMainProduct));
    EXPECT_EQ(manager.GetPendingPlugin(0)->mHandler->GetInterfaceVersion(), 5u);
    EXPECT_NE(manager.GetPendingPlugin(0)->mHandler.get(), handler);
    Plugin empty;
    // An entry without an engine has nothing to set up. That counts as success and leaves its
    // fields untouched.
    EXPECT_TRUE(manager.SetUpPluginSlot(empty));
    EXPECT_EQ(empty.mSampleRate, 0.0f);
}

TEST_F(PlugInsManagerTest, FailedEngineInitialisationIsContained)
{
    logtest::ConfiguredLog log(kLogConf);
    // The pre-processor of this library repeats the main processor's names:
    // the handler's initialisation throws, the manager reports false.
    PlugInsManager& manager = MakeManager({"x64\\testengine_v6.dll", "x64\\testengine_v4_pre.dll"});
    Plugin entry;
    EXPECT_FALSE(manager.PutProcessorInstanceInSlot(entry, 1, PlugInsManager::kMainProduct));
    EXPECT_NE(log.Text().find("could not init the engine TestEngine"), std::string::npos);
    // The entry keeps the handler it made.
    EXPECT_NE(dynamic_cast<MultiPlugInHandler*>(entry.mHandler.get()), nullptr);
    EXPECT_EQ(entry.mId, 1);

    // Cache tasks whose creation fails yield nothing that counts as an engine.
    manager.SetEngineCacheSettings(Settings(4, {{1, ProcessorLimits{2, 4}}}));
    entry.Reset();
    manager.InitEngineCache();
    EXPECT_EQ(Inside(manager).GetCacheCount(), 0u);
    EXPECT_NE(log.Text().find("Failed to create processor for engine1"), std::string::npos);
}

TEST_F(PlugInsManagerTest, ProductSixteenReadsOnlyTheBasicInformation)
{
    PlugInsManager& manager = MakeManager({"x64\\testengine_v6.dll"});
    struct Row
    {
        std::int32_t mProduct;
        std::uint32_t mBlockSize;
        std::uint32_t mVersion;
    };
    // The two rows use the same library and processor and differ in the product number alone. The
    // first reads the parameter and channel counts but leaves block size and interface version at
    // 0; the second also fills in 64 and 6.
    for (const Row& row : {Row{PlugInsManager::kFirstLayoutProduct, 0, 0}, Row{PlugInsManager::kMainProduct, 64, 6}})
    {
        SCOPED_TRACE(row.mProduct);
        Plugin entry;
        ASSERT_TRUE(manager.PutProcessorInstanceInSlot(entry, 0, row.mProduct));
        ASSERT_TRUE(entry.HasEngine());
        const Processor::Info_V5& info = entry.mHandler->GetInfo();
        EXPECT_EQ(info.mParameterNumber, 3u);
        EXPECT_EQ(info.mOutputChannelCount, 2u);
        EXPECT_EQ(info.mBlockSize, row.mBlockSize);
        EXPECT_EQ(info.mInterfaceVersion, row.mVersion);
        // Destroyed, not cached: the next row gets a new engine.
        entry.Reset();
    }
}

TEST_F(PlugInsManagerTest, SwapExchangesActiveAndPreparedEntries)
{
    PlugInsManager& manager = MakeManager({"x64\\testengine_v6.dll", "x64\\testengine_v5.dll"});
    // Two processors give three slots, so 2 is the last valid slot. Its active entry is still
    // empty, which makes the direction of the exchange visible.
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(*manager.GetPendingPlugin(2), 1, PlugInsManager::kMainProduct));
    const PlugInHandler* prepared = manager.GetPendingPlugin(2)->mHandler.get();
    // The second argument ends up in the slot's mProcessRequest: false leaves 0 there, true leaves
    // 1.
    manager.SwapPendingPlugin(2, false);
    EXPECT_EQ(manager.GetActivePlugin(2)->mHandler.get(), prepared);
    EXPECT_EQ(manager.GetActivePlugin(2)->mId, 1);
    // The empty active entry has moved to the prepared side: the two are exchanged, and neither
    // engine is copied or destroyed.
    EXPECT_FALSE(manager.GetPendingPlugin(2)->HasEngine());
    EXPECT_EQ(manager.GetPendingPlugin(2)->mId, -1);
    EXPECT_EQ(manager.GetSlotLocks(2).mProcessRequest.load(), 0);
    manager.SwapPendingPlugin(2, true);
    EXPECT_EQ(manager.GetPendingPlugin(2)->mHandler.get(), prepared);
    EXPECT_EQ(manager.GetSlotLocks(2).mProcessRequest.load(), 1);
    // Beyond the list nothing happens.
    manager.SwapPendingPlugin(3, true);
}

// ---- Engine cache -----------------------------------------------------------

TEST_F(PlugInsManagerTest, CacheRoomLimitsTheEnginesCreated)
{
    PlugInsManager& manager = MakeManager({"x64\\testengine_v6.dll", "x64\\testengine_v5.dll"}, false);
    // Processor 1 wants three engines, but the total is two and the active main engine already
    // takes one of them. That leaves 2 - 1 = 1 place in the cache.
    manager.SetEngineCacheSettings(Settings(2, {{1, ProcessorLimits{3, 4}}}));
    ASSERT_TRUE(manager.LoadPlugInsFactories());
    // One active main engine, room for one more.
    EXPECT_EQ(Inside(manager).GetCacheOrder(), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(LiveProcessors(manager, 1), 1);
    EXPECT_EQ(manager.CountAllEngines(), 2u);
}

TEST_F(PlugInsManagerTest, CacheIsFilledConcurrentlyAndUsedByPut)
{
    PlugInsManager& manager = MakeManager({"x64\\testengine_v6.dll", "x64\\testengine_v5.dll"}, false);
    // Processor 1 wants three engines and has none; processor 0 wants two and has one active. So 3
    // + 1 = 4 are created for the cache, and together with the active one that makes 5, within the
    // total of 6.
    manager.SetEngineCacheSettings(Settings(6, {{1, ProcessorLimits{3, 4}}, {0, ProcessorLimits{2, 2}}}));
    ASSERT_TRUE(manager.LoadPlugInsFactories());
    // Processor 0 already has its active engine.
    EXPECT_EQ(manager.CountEngines(0), 2u);
    EXPECT_EQ(manager.CountEngines(1), 3u);
    EXPECT_EQ(Inside(manager).GetCacheCount(), 4u);
    const int live = LiveProcessors(manager, 1);

    Plugin& pending = *manager.GetPendingPlugin(1);
    // The put takes an engine from the cache instead of creating one: the live count stays the
    // same while the cache drops from 4 to 3.
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(pending, 1, PlugInsManager::kMainProduct));
    EXPECT_EQ(LiveProcessors(manager, 1), live);
    EXPECT_EQ(Inside(manager).GetCacheCount(), 3u);
    EXPECT_TRUE(pending.mHandler->IsInitialized());
    // A cached engine must come out with the present set-up, since the audio side may use it right
    // after a swap.
    EXPECT_EQ(pending.mSampleRate, manager.GetProcessSetup().mSampleRate);

    // Lower limits trim the cache (counted against the active entries only:
    // the prepared engine of processor 1 stays besides one cached); size 0
    // empties it.
    manager.SetEngineCacheSettings(Settings(6, {{1, ProcessorLimits{0, 1}}, {0, ProcessorLimits{0, 1}}}));
    manager.InitEngineCache();
    EXPECT_EQ(manager.CountEngines(1), 2u);
    EXPECT_EQ(manager.CountEngines(0), 1u);
    EXPECT_EQ(Inside(manager).GetCacheOrder(), (std::vector<std::int32_t>{1}));
    manager.SetEngineCacheSettings(Settings(0, {}));
    manager.InitEngineCache();
    EXPECT_EQ(Inside(manager).GetCacheCount(), 0u);
    // What remains is the prepared engine of processor 1 and, below, the active one of processor
    // 0. Emptying the cache does not touch engines held by slots.
    EXPECT_EQ(LiveProcessors(manager, 1), 1);
    EXPECT_EQ(LiveProcessors(manager, 0), 1);
}

TEST_F(PlugInsManagerTest, ReleaseKeepsTheMainEngineAndDropsOthersWithoutCache)
{
    PlugInsManager& manager = MakeManager({"x64\\testengine_v6.dll", "x64\\testengine_v5.dll"});
    Plugin entry;
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(entry, 1, PlugInsManager::kMainProduct));
    const int live = LiveProcessors(manager, 1);
    // False means that the engine was not kept. The entry is emptied either way, so the caller
    // cannot go on using it.
    EXPECT_FALSE(manager.ReleaseToCache(entry));
    EXPECT_FALSE(entry.HasEngine());
    EXPECT_EQ(LiveProcessors(manager, 1), live - 1);

    // Putting "no processor" gives the main engine back to the cache.
    Plugin& slot0 = *manager.GetActivePlugin(0);
    // The id -1 stands for no processor and is a valid request, not an error. The slot is emptied,
    // and the main engine is cached although no cache was configured.
    EXPECT_TRUE(manager.PutProcessorInstanceInSlot(slot0, -1, PlugInsManager::kMainProduct));
    EXPECT_FALSE(slot0.HasEngine());
    EXPECT_EQ(slot0.mId, -1);
    EXPECT_EQ(Inside(manager).GetCacheOrder(), (std::vector<std::int32_t>{0}));
}

TEST_F(PlugInsManagerTest, EvictionTakesTheOldestEngineThatMayGo)
{
    PlugInsManager& manager =
        MakeManager({"x64\\testengine_v6.dll", "x64\\testengine_v5.dll", "x64\\testengine_v3.dll"}, false);
    // The total of 3 leaves two places beside the active main engine. A wanted count of 0 means
    // that any cached engine of these processors may be evicted.
    manager.SetEngineCacheSettings(Settings(3, {{1, ProcessorLimits{0, 4}}, {2, ProcessorLimits{0, 4}}}));
    ASSERT_TRUE(manager.LoadPlugInsFactories());

    // Makes a new engine outside the slots and hands it to the cache at once. The answer tells
    // whether the cache kept it; a refused engine is destroyed.
    const auto release = [&](std::int32_t id) {
        Plugin entry;
        EXPECT_TRUE(manager.CreatePlugin(entry, id, false));
        return manager.ReleaseToCache(entry);
    };
    EXPECT_TRUE(release(1));
    EXPECT_TRUE(release(2));
    EXPECT_EQ(Inside(manager).GetCacheOrder(), (std::vector<std::int32_t>{1, 2}));
    // Full (one active, two cached): the oldest goes.
    EXPECT_TRUE(release(1));
    EXPECT_EQ(Inside(manager).GetCacheOrder(), (std::vector<std::int32_t>{2, 1}));

    // Processor 2 now wants its one engine: the next oldest goes instead.
    manager.SetEngineCacheSettings(Settings(3, {{1, ProcessorLimits{0, 4}}, {2, ProcessorLimits{1, 4}}}));
    // The cache holds 2 and then 1. Processor 2 has just the one engine it wants, so it is skipped
    // although it is older; the engine of processor 1 is evicted and the new one takes its place
    // at the end.
    EXPECT_TRUE(release(1));
    EXPECT_EQ(Inside(manager).GetCacheOrder(), (std::vector<std::int32_t>{2, 1}));
    // The order looks the same as before, so the live count is needed to show that the old engine
    // of processor 1 was destroyed.
    EXPECT_EQ(LiveProcessors(manager, 1), 1);

    // Nothing may go: an engine that is not the main one is destroyed.
    manager.SetEngineCacheSettings(Settings(3, {{1, ProcessorLimits{1, 4}}, {2, ProcessorLimits{1, 4}}}));
    // Both cached engines are now at their wanted number, so neither can make room and the
    // newcomer has to go instead.
    EXPECT_FALSE(release(2));
    EXPECT_EQ(Inside(manager).GetCacheOrder(), (std::vector<std::int32_t>{2, 1}));
    // A processor at its maximum count keeps no more.
    manager.SetEngineCacheSettings(Settings(6, {{1, ProcessorLimits{0, 1}}, {2, ProcessorLimits{0, 4}}}));
    // The total of 6 has room for more, but processor 1 already has one cached engine and may have
    // one at most. The limit per processor applies even when the cache is not full.
    EXPECT_FALSE(release(1));
    EXPECT_TRUE(release(2));
    EXPECT_EQ(Inside(manager).GetCacheOrder(), (std::vector<std::int32_t>{2, 1, 2}));
}

TEST_F(PlugInsManagerTest, CacheEnginesAreSuspendedAndResumed)
{
    // The version-6 test engine reports what it went through in its block size probe only;
    // what can be seen is that a resumed engine keeps its set-up and values.
    PlugInsManager& manager = MakeManager({"x64\\testengine_v6.dll", "x64\\testengine_v6.dll"}, false);
    manager.SetEngineCacheSettings(Settings(4, {{1, ProcessorLimits{0, 4}}}));
    ASSERT_TRUE(manager.LoadPlugInsFactories());
    Plugin entry;
    // Processor 1 wants no cached engine in advance, so this one is newly created; the later put
    // is the one that finds it in the cache.
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(entry, 1, PlugInsManager::kMainProduct));
    ASSERT_TRUE(entry.mHandler->SetParameter(kGain, 0.75f));
    // Marks the entry as bound, as a finished binding does. The flag has to travel through the
    // cache with the engine, because the engine also keeps the values that binding gave it.
    entry.mBindingPending = false;
    const PlugInHandler* handler = entry.mHandler.get();
    ASSERT_TRUE(manager.ReleaseToCache(entry));
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(entry, 1, PlugInsManager::kMainProduct));
    EXPECT_EQ(entry.mHandler.get(), handler);
    EXPECT_FALSE(entry.mBindingPending);
    EXPECT_EQ(EngineValue(*entry.mHandler, kGain), 0.75f);
    EXPECT_EQ(EngineValue(*entry.mHandler, kInfoProbe), 64.0f);
}

// ---- Faulty engines -----------------------------------------------------------

struct FaultCase
{
    // The fault's name reaches the engine library through an environment variable, and the
    // parameterised test derives its own name from it.
    const char* mFault;
    bool mPut;     // the engine is put into the slot
    bool mBinding; // its binding succeeds
    const char* mLog;
    // Engines of the processor once the cache asked for two.
    std::uint32_t mEngines;
};

class PlugInsManagerFaults : public PlugInsManagerTest, public ::testing::WithParamInterface<FaultCase>
{};

// Whatever the engine does wrong, the manager answers false and goes on: no
// exception reaches the caller.
TEST_P(PlugInsManagerFaults, FaultsAreReportedNotThrown)
{
    const FaultCase& c = GetParam();
    logtest::ConfiguredLog log(kLogConf);
    // Has to be set before the manager is made, since an engine may already read it while it is
    // created.
    logtest::EnvGuard fault("VELORAN_FAULTY_ENGINE_FAULT", std::string(c.mFault));
    PlugInsManager& manager = MakeManager({"x64\\testengine_v6.dll", "x64\\testengine_faulty.dll"});

    const std::uint32_t instrument = NewInstrumentId();
    InstrumentParamDesc& descriptions = NewDescriptions(instrument);
    // The faulty library is the second in the list, so its parameters belong to processor 1.
    AddVst(descriptions, EngineParam("Gain", "Gain", 1, ParamValue(0.5f)));
    ParameterDescriptor mode = EngineParam("Mode", "Mode", 1, ParamValue(0.0f));
    // A followed parameter gives the binding something to put into the feedback lists, so that
    // ReadFeedback further down has values to ask for.
    mode.mEngineListener = true;
    AddInternal(descriptions, mode);
    // The binding runs for slot 1, so the values are stored under ids shifted by kSlotIdStep; with
    // the ids of slot 0 they would not be found.
    mModifier.SetDefaults(descriptions, 1);

    Plugin& pending = *manager.GetPendingPlugin(1);
    EXPECT_EQ(manager.PutProcessorInstanceInSlot(pending, 1, PlugInsManager::kMainProduct), c.mPut);
    if (c.mPut)
    {
        SlotContext context;
        context.mInstrument = instrument;
        context.mSlot = 1;
        EXPECT_EQ(manager.CheckBinding(pending, 1, context), c.mBinding);
        // ReadFeedback works on the active entry, so the faulty engine has to be swapped in first.
        // The block counts as read even after a failed binding.
        manager.SwapPendingPlugin(1, false);
        EXPECT_TRUE(manager.ReadFeedback(1));
    }
    EXPECT_NE(log.Text().find(c.mLog), std::string::npos) << log.Text();

    // Cache tasks meet the same engine; a handler left uninitialised is no engine.
    manager.SetEngineCacheSettings(Settings(4, {{1, ProcessorLimits{2, 4}}}));
    manager.InitEngineCache();
    // Two engines are wanted. After the swap one is active, so a single further one is made for
    // the cache; an engine that could not be put into a slot cannot be cached either.
    EXPECT_EQ(Inside(manager).GetCacheCount(), c.mPut ? 1u : 0u);
    // A working engine counts twice, active and cached. With "blocksize_zero" the prepared entry
    // still holds its initialised engine, which gives 1 although the cache stays empty.
    EXPECT_EQ(manager.CountEngines(1), c.mEngines);
}

INSTANTIATE_TEST_SUITE_P(
    Engines, PlugInsManagerFaults,
    ::testing::Values(FaultCase{"none", true, true, "Binding between vst3 and engine parameters OK", 2},
                      FaultCase{"init_fails", false, false, "could not init the engine FaultyEngine", 0},
                      FaultCase{"init_throws", false, false, "could not init the engine FaultyEngine", 0},
                      FaultCase{"duplicate_names", false, false, "could not init the engine FaultyEngine: ", 0},
                      FaultCase{"info_throws", false, false, "could not init the engine FaultyEngine", 0},
                      FaultCase{"huge_counts", false, false, "could not init the engine FaultyEngine", 0},
                      FaultCase{"process_throws", true, true, "exception from the engine FaultyEngine in Process", 2},
                      FaultCase{"setparameter_throws", true, false, "set parameter failed for param Gain param id", 2},
                      // Initialised but not set up: the slot keeps it, the cache gets none.
                      FaultCase{"blocksize_zero", false, false, "error when setting processor::setup", 1}),
    [](const ::testing::TestParamInfo<FaultCase>& info) {
        // GoogleTest wants test names without underscores, so "init_fails" becomes "initfails".
        std::string name;
        for (const char* c = info.param.mFault; *c != '\0'; ++c)
            if (*c != '_')
                name += *c;
        return name;
    });

// ---- Binding ----------------------------------------------------------------

// An instrument for the test engine: host-visible "Gain" (followed, list A),
// internal "Mode" (followed, list B) and "Table" (data, followed, list A),
// then the reserved parameters the binding may find absent.
class PlugInsManagerBinding : public PlugInsManagerTest
{
protected:
    void SetUp() override
    {
        PlugInsManagerTest::SetUp();
        mInstrument = NewInstrumentId();
        InstrumentParamDesc& descriptions = NewDescriptions(mInstrument);

        ParameterDescriptor gain = EngineParam("Gain", "Gain", 0, ParamValue(0.5f));
        gain.mEngineListener = true;
        AddVst(descriptions, gain);
        // Leads to the same engine parameter as "Gain" but is saved in the state alone. Being
        // later in the list it is sent after "Gain", so the value left in the engine tells which
        // of the two was sent last.
        ParameterDescriptor stateOnly = EngineParam("StateGain", "Gain", 0, ParamValue(0.5f));
        stateOnly.mFlags = kParamFlagSavedInState;
        AddVst(descriptions, stateOnly);
        AddVst(descriptions, LocalParam("Zoom"));
        // Loaded only when changed, or once the engines are ready.
        ParameterDescriptor tuned = EngineParam("Tuned", "Mode", 0, ParamValue(0.0f));
        tuned.mFlags |= kParamFlagOptimizeLoad;
        AddVst(descriptions, tuned);
        // The reserved host-visible parameters close the list.
        for (std::uint32_t k = 0; k < PlugInsManager::kReservedVstCount; ++k)
        {
            // The reserved parameters start at position 4, after the four above, so the one that
            // names a missing engine parameter gets position 4 + 5 = 9.
            ParameterDescriptor reserved = LocalParam("ReservedVst" + std::to_string(k));
            if (k == 5)
                reserved = EngineParam("ReservedVst5", "NotInTheEngine", 0, ParamValue(0.0f));
            AddVst(descriptions, reserved);
        }

        ParameterDescriptor mode = EngineParam("Mode", "Mode", 0, ParamValue(0.0f));
        mode.mEngineListener = true;
        mode.mFlags = kParamFlagOptimizeLoad | kParamFlagMidiAssignable; // list B
        AddInternal(descriptions, mode);
        const std::uint8_t bytes[3] = {1, 2, 3};
        // The stream flag makes the binding enter this parameter's id, kInternal | 1, in
        // mStreamParams.
        ParameterDescriptor table = EngineParam("Table", "Table", 0, ParamValue(bytes, sizeof bytes));
        table.mEngineListener = true;
        table.mHasStream = true;
        AddInternal(descriptions, table);
        // Also leads to "Gain", with a default of 0.9. The next line excludes it from loading; if
        // it were sent after all, the checks of "Gain" would see 0.9.
        AddInternal(descriptions, EngineParam("Skipped", "Gain", 0, ParamValue(0.9f)));
        descriptions.mInternalParamDescriptors[2].mFlags |= kParamFlagIgnoreOnLoad;
        AddInternal(descriptions, EngineParam("PresetLoading", "PresetLoading", 0, ParamValue(0.0f)));
        AddInternal(descriptions, EngineParam("OtherEngine", "Unknown", 5, ParamValue(0.0f)));
        // The reserved internal parameters start at position 5, so the one with the absent name is
        // at 5 + 56 = 61.
        for (std::uint32_t k = 0; k < PlugInsManager::kReservedInternalCount; ++k)
            AddInternal(descriptions, EngineParam("ReservedInternal" + std::to_string(k),
                                                  k == 56 ? "AlsoNotInTheEngine" : "Gain", 0, ParamValue(0.5f)));
        // The reserved "Gain" parameters are not sent: ignored on load.
        for (std::uint32_t k = 0; k < PlugInsManager::kReservedInternalCount; ++k)
            descriptions.mInternalParamDescriptors[5 + k].mFlags |= kParamFlagIgnoreOnLoad;
        // Comes last because it walks the finished lists; a descriptor added later has no value
        // until the test sets one.
        mModifier.SetDefaults(descriptions);
    }

    InstrumentParamDesc& Descriptions()
    {
        return CSingleton<InstrumentParamDescArray>::GetInstance()->Get(mInstrument);
    }
    SlotContext Context(std::uint32_t slot = 0) const
    {
        SlotContext context;
        context.mInstrument = mInstrument;
        context.mSlot = slot;
        return context;
    }

    std::uint32_t mInstrument = 0;
};

TEST_F(PlugInsManagerBinding, SendsTheValuesAndFindsTheEngineIndices)
{
    PlugInsManager& manager = MakeManager({"x64\\testengine_v6.dll"});
    // The values differ from the defaults, so finding them in the engine proves that they came
    // from the modifier during the binding.
    mModifier.SetFloat(0, 0.25f);
    mModifier.SetFloat(kInternal | 0, 2.0f / 3.0f);
    mModifier.SetFloat(3, 2.0f / 3.0f); // "Tuned" reaches the same engine parameter afterwards
    mModifier.SetData(kInternal | 1, {9, 8, 7, 6});
    Plugin& slot0 = *manager.GetActivePlugin(0);
    ASSERT_TRUE(slot0.mBindingPending);

    EXPECT_TRUE(manager.CheckBinding(slot0, 1, Context()));
    EXPECT_FALSE(slot0.mBindingPending);
    PlugInHandler& handler = *slot0.mHandler;
    EXPECT_EQ(EngineValue(handler, kGain), 0.25f);
    EXPECT_FLOAT_EQ(EngineValue(handler, kMode), 2.0f / 3.0f);
    std::uint8_t table[16] = {};
    // Goes in as the room available and comes back as the number of bytes written, which is 4 here
    // although the descriptor's default has 3.
    std::uint32_t size = sizeof table;
    ASSERT_TRUE(handler.GetParameterData(kTable, table, size));
    EXPECT_EQ(std::vector<std::uint8_t>(table, table + size), (std::vector<std::uint8_t>{9, 8, 7, 6}));

    InstrumentParamDesc& descriptions = Descriptions();
    // The binding writes the index found in the engine back into the shared description. Feedback
    // and later bindings can then address the engine without searching by name.
    EXPECT_EQ(descriptions.mVstParamDescriptors[0].mEngineParamIndex, static_cast<std::int32_t>(kGain));
    EXPECT_EQ(descriptions.mInternalParamDescriptors[0].mEngineParamIndex, static_cast<std::int32_t>(kMode));
    EXPECT_EQ(descriptions.mInternalParamDescriptors[1].mEngineParamIndex, static_cast<std::int32_t>(kTable));
    EXPECT_EQ(descriptions.mStreamParams, (std::set<std::uint32_t>{kInternal | 1}));
    // "PresetLoading" is handled by the binding itself; another processor's parameter is left alone.
    EXPECT_FALSE(descriptions.mInternalParamDescriptors[3].mTransmittedToProcessor);
    EXPECT_TRUE(descriptions.mInternalParamDescriptors[4].mTransmittedToProcessor);
    EXPECT_EQ(descriptions.mInternalParamDescriptors[4].mEngineParamIndex, -1);
}

TEST_F(PlugInsManagerBinding, ReservedParametersAbsentFromTheEngineBindUnbound)
{
    logtest::ConfiguredLog log(kLogConf);
    PlugInsManager& manager = MakeManager({"x64\\testengine_v6.dll"});
    InstrumentParamDesc& descriptions = Descriptions();
    const std::uint32_t reservedVst = kFirstReservedVst + 5;
    const std::uint32_t reservedInternal = 5 + 56;
    // The two absent names lie in the reserved ranges, so they do not fail the binding. Their
    // mTransmittedToProcessor is cleared instead, which stops later attempts to send them.
    EXPECT_TRUE(manager.CheckBinding(*manager.GetActivePlugin(0), 1, Context()));
    EXPECT_FALSE(descriptions.mVstParamDescriptors[reservedVst].mTransmittedToProcessor);
    EXPECT_FALSE(descriptions.mInternalParamDescriptors[reservedInternal].mTransmittedToProcessor);
    EXPECT_NE(log.Text().find("[XML] Binding between vst3 and engine parameters OK"), std::string::npos);

    // The same name outside the reserved positions fails the binding, and
    // every other descriptor is still bound.
    AddVst(descriptions, EngineParam("Declared", "NotInTheEngine", 0, ParamValue(0.0f)));
    mModifier.SetFloat(static_cast<std::uint32_t>(descriptions.mVstParamDescriptors.size() - 1), 0.0f);
    // Without MIDI helpers the reserved range is counted back from the end of the list. Adding a
    // full set of further parameters moves the range past "Declared", which would otherwise be
    // treated as reserved itself.
    for (std::uint32_t k = 0; k < PlugInsManager::kReservedVstCount; ++k)
        AddVst(descriptions, LocalParam("MoreReserved" + std::to_string(k)));
    // A new engine, so the values checked at the end must have been sent by the failing binding
    // and cannot be left over from the first one.
    Plugin entry;
    ASSERT_TRUE(manager.CreatePlugin(entry, 0, false));
    EXPECT_FALSE(manager.CheckBinding(entry, 1, Context()));
    EXPECT_NE(log.Text().find("param NotInTheEngine not found in the engine TestEngine. Meaning VST not recognized"),
              std::string::npos);
    EXPECT_NE(log.Text().find("[XML] Binding between vst3 and engine parameters FAILED for slot 0"), std::string::npos);
    EXPECT_EQ(EngineValue(*entry.mHandler, kMode), 0.0f);
    // The default of "Gain" has arrived although the binding as a whole answered false: a missing
    // name does not end the loop over the descriptors.
    EXPECT_EQ(EngineValue(*entry.mHandler, kGain), 0.5f);
}

TEST_F(PlugInsManagerBinding, ReservedRangeEndsBeforeTheMidiHelpers)
{
    PlugInsManager& manager = MakeManager({"x64\\testengine_v6.dll"});
    InstrumentParamDesc& descriptions = Descriptions();
    // Helpers after the reserved ones: the range is the 82 before the helpers.
    descriptions.mFirstMIDIHelper = static_cast<std::uint32_t>(descriptions.mVstParamDescriptors.size());
    for (int k = 0; k < 4; ++k)
        AddVst(descriptions, LocalParam("Helper" + std::to_string(k)));
    // The first helper's index now marks the end of the reserved range. With 4 ordinary and 82
    // reserved parameters it is 86, so the range is 4 to 85 and includes the absent name at 9.
    EXPECT_TRUE(manager.CheckBinding(*manager.GetActivePlugin(0), 1, Context()));
    EXPECT_FALSE(descriptions.mVstParamDescriptors[kFirstReservedVst + 5].mTransmittedToProcessor);
}

TEST_F(PlugInsManagerBinding, BindingWithoutMidiHelpersReportsTheUnsetHelperIndex)
{
    logtest::ConfiguredLog log(kLogConf);
    PlugInsManager& manager = MakeManager({"x64\\testengine_v6.dll"});
    ASSERT_EQ(Descriptions().mFirstMIDIHelper, InstrumentParamDesc::kUnsetMidiHelper);
    // An unset helper index is written to the log but does not fail the binding.
    EXPECT_TRUE(manager.CheckBinding(*manager.GetActivePlugin(0), 1, Context()));
    EXPECT_NE(log.Text().find("First midi helper index is not initialized"), std::string::npos);
}

TEST_F(PlugInsManagerBinding, OutOfRangeSlotFailsTheBinding)
{
    logtest::ConfiguredLog log(kLogConf);
    PlugInsManager& manager = MakeManager({"x64\\testengine_v6.dll"});
    // One processor, one slot: slot 2 is not there.
    EXPECT_FALSE(manager.CheckBinding(*manager.GetActivePlugin(0), 1, Context(2)));
    EXPECT_NE(log.Text().find("InitBindingParamId: slot id out of range: 2"), std::string::npos);
}

TEST_F(PlugInsManagerBinding, BindingBitAndLoadOptimisationChooseWhatIsSent)
{
    PlugInsManager& manager = MakeManager({"x64\\testengine_v6.dll"});
    Plugin& slot0 = *manager.GetActivePlugin(0);
    ASSERT_TRUE(manager.CheckBinding(slot0, 1, Context()));
    PlugInHandler& handler = *slot0.mHandler;

    struct Row
    {
        const char* mName;
        // Number of the flag bit that a parameter must have set to be sent: 0 picks those saved in
        // the state, 1 those saved in presets.
        std::uint32_t mBit;
        bool mModeMark;
        bool mEnginesReady;
        float mGain; // "Gain" is saved in state and preset, "StateGain" (sent after it) only in state
        float mMode; // through "Tuned", loaded only when changed or once the engines are ready
    };
    const Row rows[] = {
        {"PresetBitSendsGainOnly", 1, false, false, 0.1f, 0.0f},
        {"StateBitSendsStateGainLast", 0, false, false, 0.2f, 0.0f},
        {"MarkedValueIsSent", 1, true, false, 0.1f, 0.5f},
        {"ReadyEnginesGetTheUnmarkedValue", 1, false, true, 0.1f, 1.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mName);
        // Brings "Mode" back to 0 before each row, so a value sent for the previous row cannot
        // pass for one sent in this row.
        ASSERT_TRUE(handler.SetParameter(kMode, 0.0f));
        mModifier.SetFloat(0, 0.1f);
        mModifier.SetFloat(1, 0.2f);
        // When the engine is expected to keep 0, the modifier holds 0.75 instead, so a value sent
        // by mistake would be seen. The first row, for instance, is unmarked with the engines not
        // ready, and "Mode" stays 0.
        mModifier.SetFloat(3, row.mMode == 0.0f ? 0.75f : row.mMode, row.mModeMark);
        manager.mEnginesReady = row.mEnginesReady;
        EXPECT_TRUE(manager.CheckBinding(slot0, row.mBit, Context()));
        EXPECT_EQ(EngineValue(handler, kGain), row.mGain);
        EXPECT_EQ(EngineValue(handler, kMode), row.mMode);
    }

    // The component's answer for an unknown id (-1) never reaches the engine.
    ASSERT_TRUE(handler.SetParameter(kGain, 0.3f));
    // Both parameters that lead to "Gain" must answer -1, because bit 0 selects both and a valid
    // value from either one would overwrite the 0.3.
    mModifier.SetFloat(0, -1.0f);
    mModifier.SetFloat(1, -1.0f);
    EXPECT_TRUE(manager.CheckBinding(slot0, 0, Context()));
    EXPECT_EQ(EngineValue(handler, kGain), 0.3f);
}

TEST_F(PlugInsManagerBinding, FeedbackListsFollowTheEngineValues)
{
    PlugInsManager& manager = MakeManager({"x64\\testengine_v6.dll"});
    Plugin& slot0 = *manager.GetActivePlugin(0);
    // No lists yet; the slot has an engine, so the block counts as read.
    EXPECT_TRUE(manager.ReadFeedback(0));
    // Succeeds because the read before it counted as new feedback, even without lists. It also
    // clears that state, so the HasNewFeedback check further down starts from false.
    ASSERT_TRUE(manager.ExchangeFeedbackBuffers());
    ASSERT_TRUE(manager.CheckBinding(slot0, 1, Context()));

    const PlugInsManager::FeedbackBuffer& front = Inside(manager).GetFrontFeedbackBuffer(0);
    EXPECT_EQ(front.mProcessorId, 0);
    ASSERT_EQ(front.mListA.size(), 2u);
    ASSERT_EQ(front.mListB.size(), 1u);
    // Internal parameters come before the host-visible ones in the list, so "Table" is entry 0 and
    // "Gain" entry 1. The index checks below depend on this order.
    EXPECT_EQ(front.mListA[0].mParamIndex, kInternal | 1);
    EXPECT_EQ(front.mListA[0].mEngineIndex, kTable);
    EXPECT_FALSE(front.mListA[0].mValue.IsFloat());
    // Data has no steps and reports 0; "Mode" in list B reports its 3 values, which are needed to
    // scale an engine value back.
    EXPECT_EQ(front.mListA[0].mValueCount, 0);
    EXPECT_EQ(front.mListA[1].mParamIndex, 0u);
    EXPECT_EQ(front.mListA[1].mEngineIndex, kGain);
    EXPECT_EQ(front.mListB[0].mParamIndex, kInternal | 0);
    EXPECT_EQ(front.mListB[0].mValueCount, 3);
    // The lists are built in both buffers. If the back one had none, the first exchange would
    // leave the audio side without anything to follow.
    EXPECT_EQ(manager.GetBackFeedbackBuffer(0).mListA.size(), 2u);

    PlugInHandler& handler = *slot0.mHandler;
    ASSERT_TRUE(handler.SetParameter(kGain, 0.375f));
    ASSERT_TRUE(handler.SetParameter(kMode, 0.5f));
    const std::uint8_t bytes[5] = {5, 4, 3, 2, 1};
    std::uint32_t size = sizeof bytes;
    ASSERT_TRUE(handler.SetParameterData(kTable, bytes, size));

    // A busy lock word skips the block.
    manager.GetSlotLocks(0).mFeedbackLock = 2;
    EXPECT_FALSE(manager.ReadFeedback(0));
    EXPECT_FALSE(manager.HasNewFeedback());
    EXPECT_EQ(front.mListA[1].mValue.GetFloat(), 0.5f);
    manager.GetSlotLocks(0).mFeedbackLock = 0;

    EXPECT_TRUE(manager.ReadFeedback(0));
    EXPECT_TRUE(manager.HasNewFeedback());
    // The lock must be released after the read, or later blocks would be skipped as well.
    EXPECT_EQ(manager.GetSlotLocks(0).mFeedbackLock.load(), 0u);
    EXPECT_EQ(front.mListA[1].mValue.GetFloat(), 0.375f);
    EXPECT_EQ(front.mListA[0].GetValue(), ParamValue(bytes, sizeof bytes));
    // List B waits for the slot's view.
    EXPECT_EQ(front.mListB[0].mValue.GetFloat(), 0.0f);
    // From here on list B is read too. The read above left "Mode" at 0 although the engine already
    // held 0.5.
    mModifier.mGuiVisible[0] = true;
    EXPECT_TRUE(manager.ReadFeedback(0));
    EXPECT_EQ(front.mListB[0].mValue.GetFloat(), 0.5f);

    // The message thread reads the back buffer after the exchange.
    EXPECT_TRUE(manager.ExchangeFeedbackBuffers());
    EXPECT_FALSE(manager.HasNewFeedback());
    const PlugInsManager::FeedbackBuffer& back = manager.GetBackFeedbackBuffer(0);
    EXPECT_EQ(back.mListA[1].mValue.GetFloat(), 0.375f);
    EXPECT_EQ(back.mListB[0].mValue.GetFloat(), 0.5f);
    // No block was read since the last exchange. Exchanging again would bring the older values
    // back to the message thread, so it is refused.
    EXPECT_FALSE(manager.ExchangeFeedbackBuffers());

    // Slots past the list and empty slots read nothing.
    EXPECT_FALSE(manager.ReadFeedback(1));
    EXPECT_FALSE(manager.ReadFeedback(3));
}

TEST_F(PlugInsManagerBinding, FeedbackDataNeverGrowsPastItsBlock)
{
    PlugInsManager& manager = MakeManager({"x64\\testengine_v6.dll"});
    Plugin& slot0 = *manager.GetActivePlugin(0);
    ASSERT_TRUE(manager.CheckBinding(slot0, 1, Context()));
    const PlugInsManager::FeedbackRequest& request = Inside(manager).GetFrontFeedbackBuffer(0).mListA[0];
    ASSERT_FALSE(request.mValue.IsFloat());
    EXPECT_EQ(request.GetDataCapacity(), ParamValue::kInlineCapacity);
    // The address is kept to show that the read writes into the same block. Growing it would
    // allocate memory on the audio thread.
    const std::uint8_t* storage = request.mValue.GetData();
    // The engine keeps up to 16 bytes and answers as many as it was offered.
    std::uint8_t bytes[16];
    for (std::uint8_t i = 0; i < 16; ++i)
        bytes[i] = i;
    std::uint32_t size = sizeof bytes;
    ASSERT_TRUE(slot0.mHandler->SetParameterData(kTable, bytes, size));
    ASSERT_TRUE(manager.ReadFeedback(0));
    EXPECT_EQ(request.mValue.GetData(), storage);
    // The number of bytes received is kept apart from the block itself, and GetValue uses it to
    // return just those 16 bytes.
    EXPECT_EQ(request.mSize, 16u);
    EXPECT_EQ(request.GetValue(), ParamValue(bytes, sizeof bytes));
}

TEST_F(PlugInsManagerBinding, ProcessorChangeRebuildsTheLists)
{
    PlugInsManager& manager = MakeManager({"x64\\testengine_v6.dll", "x64\\testengine_v5.dll"});
    ASSERT_TRUE(manager.CheckBinding(*manager.GetActivePlugin(0), 1, Context()));
    EXPECT_EQ(Inside(manager).GetFrontFeedbackBuffer(0).mListA.size(), 2u);
    // Slot 0 now gets processor 1, whose instrument follows nothing.
    Plugin& pending = *manager.GetPendingPlugin(0);
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(pending, 1, PlugInsManager::kMainProduct));
    manager.SwapPendingPlugin(0, false);
    // Lists built for processor 0 are not read on processor 1's engine.
    EXPECT_TRUE(manager.ReadFeedback(0));
    // "Gain" still has the default it was built with. The read answered true because the slot has
    // an engine, yet no value was taken over, since engine indices of one processor mean nothing
    // to another.
    EXPECT_EQ(Inside(manager).GetFrontFeedbackBuffer(0).mListA[1].mValue.GetFloat(), 0.5f);
    SlotContext context = Context();
    // The new instrument has no descriptors, so its binding must leave empty lists in both buffers
    // while still recording processor 1 as their owner.
    context.mInstrument = NewInstrumentId();
    NewDescriptions(context.mInstrument);
    EXPECT_TRUE(manager.CheckBinding(*manager.GetActivePlugin(0), 1, context));
    EXPECT_EQ(Inside(manager).GetFrontFeedbackBuffer(0).mProcessorId, 1);
    EXPECT_TRUE(Inside(manager).GetFrontFeedbackBuffer(0).mListA.empty());
    EXPECT_TRUE(manager.GetBackFeedbackBuffer(0).mListA.empty());
}

TEST_F(PlugInsManagerBinding, WarmUpBlockRunsTheEngineOnce)
{
    PlugInsManager& manager = MakeManager({"x64\\testengine_v6.dll"});
    ASSERT_TRUE(manager.CheckBinding(*manager.GetActivePlugin(0), 1, Context()));
    // The test engine marks the first output sample with 1 for its plain Process operation.
    const auto& outputs = Inside(manager).GetWarmUpOutputs();
    // One buffer for each of the engine's two output channels, each with the 64 samples of its
    // reported block.
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].size(), 64u);
    EXPECT_EQ(outputs[0][0], 1.0f);
    // A feedback stream is as long as the engine boundary says, whatever the block.
    ASSERT_EQ(Inside(manager).GetWarmUpFeedback().size(), 1u);
    EXPECT_EQ(Inside(manager).GetWarmUpFeedback()[0].size(), Processor::kFeedbackStreamSamples);

    // An engine that reported no block size is not run.
    PlugInsManager fresh(mDescriptors);
    ASSERT_TRUE(fresh.Init(&mModifier));
    ASSERT_TRUE(fresh.LoadPlugInsFactories());
    Plugin basic;
    // Reading only the basic information leaves the block size at 0. The binding itself still
    // succeeds, but without a block length there is nothing to run, so the buffers of this
    // separate manager stay empty.
    ASSERT_TRUE(fresh.PutProcessorInstanceInSlot(basic, 0, PlugInsManager::kFirstLayoutProduct));
    ASSERT_TRUE(fresh.CheckBinding(basic, 1, Context()));
    EXPECT_TRUE(Inside(fresh).GetWarmUpOutputs().empty());
}

TEST_F(PlugInsManagerBinding, PresetLoadingIsRaisedWhileTheValuesArrive)
{
    // The test engine has no "PresetLoading"; the binding then only skips it.
    PlugInsManager& manager = MakeManager({"x64\\testengine_v6.dll"});
    SlotContext context = Context();
    // Position 3 of the internal list is "PresetLoading", so the binding is told to raise a
    // parameter that this engine lacks.
    context.mPresetLoadingId = kInternal | 3;
    EXPECT_TRUE(manager.CheckBinding(*manager.GetActivePlugin(0), 1, context));
    EXPECT_EQ(EngineValue(*manager.GetActivePlugin(0)->mHandler, kGain), 0.5f);
}

// The audio side reads feedback while the message thread rebuilds the lists
// (processor changes) and exchanges the buffers: the lock words keep them
// apart. Run under ThreadSanitizer in CI.
TEST_F(PlugInsManagerBinding, FeedbackReadAndRebuildOnTwoThreads)
{
    PlugInsManager& manager = MakeManager({"x64\\testengine_v6.dll", "x64\\testengine_v6.dll"});
    InstrumentParamDesc& descriptions = Descriptions();
    // A twin instrument for processor 1, with the same followed parameters.
    SlotContext other = Context();
    other.mInstrument = NewInstrumentId();
    InstrumentParamDesc& twin = NewDescriptions(other.mInstrument);
    // Copied before any binding, so the twin starts without engine indices. Parameters of
    // processor 0 move to processor 1; the one that belongs to processor 5 stays foreign to both
    // engines.
    for (const ParameterDescriptor& descriptor : descriptions.mVstParamDescriptors)
    {
        ParameterDescriptor copy = descriptor;
        if (copy.mProcessorId == 0)
            copy.mProcessorId = 1;
        AddVst(twin, copy);
    }
    for (const ParameterDescriptor& descriptor : descriptions.mInternalParamDescriptors)
    {
        ParameterDescriptor copy = descriptor;
        if (copy.mProcessorId == 0)
            copy.mProcessorId = 1;
        AddInternal(twin, copy);
    }

    Plugin& active = *manager.GetActivePlugin(0);
    Plugin& pending = *manager.GetPendingPlugin(0);
    // Both engines are made and bound before the second thread starts, so the loop below changes
    // the feedback lists but no longer the entries that ReadFeedback looks at.
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(pending, 1, PlugInsManager::kMainProduct));
    ASSERT_TRUE(manager.CheckBinding(pending, 1, other));
    ASSERT_TRUE(manager.CheckBinding(active, 1, Context()));
    // Set after the binding, which would otherwise have overwritten it with the default of 0.5.
    ASSERT_TRUE(active.mHandler->SetParameter(kGain, 0.125f));
    mModifier.mGuiVisible[0] = true;

    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread audio([&] {
        while (!stop.load(std::memory_order_acquire))
            if (manager.ReadFeedback(0))
                reads.fetch_add(1, std::memory_order_relaxed);
    });
    // Bit 31 is in no flags word: nothing is sent, only the lists rebuilt.
    for (int round = 0; round < 200; ++round)
    {
        // Even rounds build the lists for processor 1, odd rounds for processor 0, both for slot
        // 0. The last round is 199, so the lists end up belonging to the active engine, as checked
        // after the join.
        ASSERT_TRUE(
            manager.CheckBinding((round % 2) == 0 ? pending : active, 31, (round % 2) == 0 ? other : Context()));
        manager.ExchangeFeedbackBuffers();
        std::this_thread::yield();
    }
    // Reads may be skipped or may not have begun while the lists were rebuilt. Waiting for ten
    // successful ones keeps the test from ending before the audio side has read anything.
    while (reads.load() < 10)
        std::this_thread::yield();
    stop = true;
    audio.join();

    EXPECT_EQ(Inside(manager).GetFrontFeedbackBuffer(0).mProcessorId, 0);
    EXPECT_TRUE(manager.ReadFeedback(0));
    // The value set before the thread started is still there, so no binding round sent a
    // parameter.
    EXPECT_EQ(Inside(manager).GetFrontFeedbackBuffer(0).mListA[1].mValue.GetFloat(), 0.125f);
    for (std::uint32_t slot = 0; slot < PlugInsManager::kMaxSlots; ++slot)
        EXPECT_EQ(manager.GetSlotLocks(slot).mFeedbackLock.load(), 0u);
}

// ---- The demo instrument ------------------------------------------------------

// The shipped description with the demo engine built beside the tests.
class PlugInsManagerDemo : public ::testing::Test
{
protected:
    // Returns the folder that contains x64, because the library texts of the description already
    // begin with that folder.
    static std::filesystem::path DemoEngineFolder()
    {
#ifdef DEMOENGINE_DIR
        return std::filesystem::path(DEMOENGINE_DIR).parent_path();
#else
        // testengines/ sits in the build folder of this library.
        return std::filesystem::path(TEST_ENGINE_DIR).parent_path().parent_path().parent_path().parent_path() /
               "content";
#endif
    }

    void SetUp() override
    {
        // Checked before anything is changed: a skipped test leaves mFolder and mSavedFolder
        // empty, and TearDown then has nothing to undo.
        if (!std::filesystem::exists(DemoEngineFolder() / "x64" / "demoengine.so"))
            GTEST_SKIP() << "the demo engine is not built";
        std::string pattern = testing::TempDir() + "manager_demo_XXXXXX";
        // mkdtemp replaces the six X characters in place, so it needs a writable string. The
        // resulting folder belongs to this test and is removed in TearDown.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mFolder = pattern;
        const std::string name = JuceVeloranLib::GetInstrumentName(JuceVeloranLib::OwnInstrumentIndex, true) + ".xml";
        for (const std::string& file : {name, std::string("Corvane DORER_effects.xml")})
            std::filesystem::copy_file(std::filesystem::path(CONTENT_DIR) / file, mFolder / file);
        // Other tests leave descriptions and processors in these singletons. Starting over means
        // that the tables hold just what the loader reads next; references taken from the old
        // instances must not be used afterwards.
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        CSingleton<ProcessorDescriptors>::DestroyInstance();
        auto loader = ContentLoader::CreateContentLoader(JuceVeloranLib::OwnInstrumentIndex, true, {});
        const std::string host = "Corvane Test Host";
        ASSERT_EQ(loader->Load((mFolder / name).string(), const_cast<std::string*>(&host)), kLoadRead);

        Resources* resources = CSingleton<Resources>::GetInstance();
        resources->EnsureInitialized();
        mSavedFolder = resources->GetResourcesFolder();
        resources->SetResourcesFolder(DemoEngineFolder().string() + "/");
    }
    void TearDown() override
    {
        if (!mSavedFolder.empty())
            CSingleton<Resources>::GetInstance()->SetResourcesFolder(mSavedFolder);
        // TearDown also runs after a failed assertion in SetUp. The error code overload keeps a
        // folder that cannot be removed from throwing here.
        std::error_code ignored;
        if (!mFolder.empty())
            std::filesystem::remove_all(mFolder, ignored);
    }

    static InstrumentParamDesc& Descriptions()
    {
        return CSingleton<InstrumentParamDescArray>::GetInstance()->Get(JuceVeloranLib::OwnInstrumentIndex);
    }

    std::filesystem::path mFolder;
    std::string mSavedFolder;
    FakeModifier mModifier;
};

TEST_F(PlugInsManagerDemo, EveryItemOfADiscreteParameterReachesTheEngineAndComesBack)
{
    // Made without a list of its own, so it works on the processors that the content loader has
    // just read.
    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&mModifier));
    ASSERT_TRUE(manager.LoadPlugInsFactories());
    Plugin& slot0 = *manager.GetActivePlugin(0);
    ASSERT_TRUE(slot0.HasEngine());
    InstrumentParamDesc& descriptions = Descriptions();
    mModifier.SetDefaults(descriptions);
    SlotContext context;
    context.mInstrument = JuceVeloranLib::OwnInstrumentIndex;
    context.mSlot = 0;
    ASSERT_TRUE(manager.CheckBinding(slot0, 1, context));
    std::size_t checked = 0;
    for (const auto* table : {&descriptions.mVstParamDescriptors, &descriptions.mInternalParamDescriptors})
        for (const ParameterDescriptor& descriptor : *table)
        {
            // An engine index below 0 means unbound: reserved parameters that the engine lacks
            // have no value count to scale with.
            if (descriptor.mType != kParamTypeDiscrete || descriptor.mEngineParamIndex < 0)
                continue;
            SCOPED_TRACE(descriptor.mName);
            const std::int32_t valueCount =
                slot0.mHandler->GetValueCount(static_cast<std::uint32_t>(descriptor.mEngineParamIndex));
            const auto items = static_cast<std::int32_t>(descriptor.GetNbItems());
            for (std::int32_t item = 0; item < items; ++item)
            {
                // Spreads the items evenly over 0 to 1: three items give 0, 0.5 and 1. A single
                // item is handled apart, since items - 1 would be a division by zero.
                const float host = items > 1 ? static_cast<float>(item) / static_cast<float>(items - 1) : 0.0f;
                float engine = -1.0f;
                ASSERT_TRUE(PlugInHandler::ScaleParamValueToIProcessor(descriptor, host, valueCount, engine))
                    << "item " << item;
                // Scaling to the engine and back with the engine's own value count must return to
                // the same item, or a feedback value would move the host's parameter by itself.
                EXPECT_NEAR(PlugInHandler::ScaleIProcessorValueToParam(descriptor, engine, valueCount), host, 1e-6)
                    << "item " << item;
            }
            ++checked;
        }
    // Guards against passing on an empty loop, for example when the binding left the discrete
    // parameters without indices.
    EXPECT_GE(checked, 10u);
}

TEST_F(PlugInsManagerDemo, BindsTheDescriptionAndSendsItsValues)
{
    PlugInsManager manager;
    ASSERT_TRUE(manager.Init(&mModifier));
    EXPECT_EQ(manager.GetSlotCount(), 1u);
    ASSERT_TRUE(manager.LoadPlugInsFactories());
    Plugin& slot0 = *manager.GetActivePlugin(0);
    ASSERT_TRUE(slot0.HasEngine());

    InstrumentParamDesc& descriptions = Descriptions();
    mModifier.SetDefaults(descriptions);
    const std::uint32_t level = descriptions.GetParamIdFromName("Level").value();
    // Follows SetDefaults, which would overwrite it, and differs from what the engine would hold
    // without the binding.
    mModifier.SetFloat(level, 0.3f);

    SlotContext context;
    context.mInstrument = JuceVeloranLib::OwnInstrumentIndex;
    context.mSlot = 0;
    // The parameter is optional in a description; without it the context keeps its own default for
    // the id.
    if (const auto presetLoading = descriptions.GetParamIdFromName("PresetLoading"))
        context.mPresetLoadingId = *presetLoading;
    // Capturing starts after the libraries are loaded, so the searches below see the messages of
    // the binding and not those of loading.
    logtest::ConfiguredLog log(kLogConf);
    // The meter is an engine output and marked not to be sent: every other
    // bound value reaches the engine.
    EXPECT_TRUE(manager.CheckBinding(slot0, 1, context));
    const std::string text = log.Text();
    EXPECT_EQ(text.find("set parameter failed for param "), std::string::npos) << text;
    EXPECT_NE(text.find("[XML] Binding between vst3 and engine parameters OK"), std::string::npos) << text;
    EXPECT_EQ(text.find("not found in the engine"), std::string::npos) << text;

    const ParameterDescriptor& descriptor = descriptions.GetDescriptor(level);
    ASSERT_GE(descriptor.mEngineParamIndex, 0);
    std::uint32_t engineIndex = 0;
    // Looks the index up by name once more, independently of the binding, and compares it with the
    // index written into the description.
    ASSERT_TRUE(slot0.mHandler->FindParamIndex("Level", engineIndex));
    EXPECT_EQ(descriptor.mEngineParamIndex, static_cast<std::int32_t>(engineIndex));
    float value = -1.0f;
    ASSERT_TRUE(slot0.mHandler->GetParameter(engineIndex, value));
    EXPECT_FLOAT_EQ(value, 0.3f);
    // Reserved parameters the demo engine lacks are unbound, not failures.
    for (std::uint32_t k = 0; k < descriptions.mInternalParamDescriptors.size(); ++k)
    {
        const ParameterDescriptor& internal = descriptions.mInternalParamDescriptors[k];
        // A parameter still marked as transmitted must have been found. The binding clears the
        // flag for absent reserved ones, so they are passed over here.
        if (internal.mTransmittedToProcessor)
        {
            EXPECT_GE(internal.mEngineParamIndex, 0) << internal.mName;
        }
    }
    // The engine's own feedback reaches the lists.
    EXPECT_TRUE(manager.ReadFeedback(0));
}
} // namespace
} // namespace Veloran::WrapperLib
