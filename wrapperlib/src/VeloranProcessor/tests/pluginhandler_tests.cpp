#include "basictools/CException.h"
#include "basictools/DyLib.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/tests/LogTestSupport.h"
#include "wrapperlib/src/VeloranProcessor/PlugInHandler.h"
#include "wrapperlib/src/VeloranProcessor/PlugInLibraries.h"
#include "wrapperlib/src/VeloranProcessor/tests/Inside.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Veloran::WrapperLib;
using Veloran::Inside;

namespace P = Veloran::Processor;

namespace
{
// ---------------------------------------------------------------------------
// Log capture
// ---------------------------------------------------------------------------

// Every finished log line of the channels the handler writes to.
class LogCollector : public CLog::Output
{
public:
    LogCollector()
        : mLog("LogInRelease 1\nLogOutputColors 0\nprocess debug\nexternal debug\ninternal debug\nparameters "
               "debug\ninit debug\n")
    {
        CSingleton<CLog>::GetInstance()->SetOutput(this);
    }
    ~LogCollector() override { CSingleton<CLog>::GetInstance()->SetOutput(nullptr); }
    LogCollector(const LogCollector&) = delete;
    LogCollector& operator=(const LogCollector&) = delete;

    void Receive(const std::string& line) override
    {
        logtest::LogLine parsed;
        if (logtest::ParseLogLine(line, parsed))
            mLines.push_back(parsed);
    }

    int Count(const std::string& channel, int level, const std::string& message) const
    {
        return static_cast<int>(std::count_if(mLines.begin(), mLines.end(), [&](const logtest::LogLine& line) {
            return line.channel == channel && line.level == CLog::LevelName(level) && line.message == message;
        }));
    }
    bool Has(const std::string& channel, int level, const std::string& message) const
    {
        return Count(channel, level, message) > 0;
    }
    // A line of this channel and level whose message contains the text.
    bool HasPart(const std::string& channel, int level, const std::string& part) const
    {
        return std::any_of(mLines.begin(), mLines.end(), [&](const logtest::LogLine& line) {
            return line.channel == channel && line.level == CLog::LevelName(level) &&
                   line.message.find(part) != std::string::npos;
        });
    }
    std::string Dump() const
    {
        std::string text;
        for (const auto& line : mLines)
            text += line.channel + " | " + line.level + " | " + line.message + "\n";
        return text;
    }
    void Clear() { mLines.clear(); }

    std::vector<logtest::LogLine> mLines;

private:
    logtest::ConfiguredLog mLog;
};

// ---------------------------------------------------------------------------
// An engine inside the test, for the cases a library cannot set up
// ---------------------------------------------------------------------------

struct FakeParam
{
    std::string mName;
    P::int32 mId;
    P::int32 mValueCount = 0;
};

struct FakeLayout
{
    std::vector<FakeParam> mParams;
    P::uint32 mVersion = 4;
    P::int32 mBlockSize = 64;
    bool mInitResult = true;
    bool mTerminateResult = true;
    bool mThrowInProcess = false;
    bool mThrowInSetParameter = false;
};

// What the engine saw; outlives the processor.
struct FakeRecord
{
    int mInfoCalls = 0;
    int mInitCalls = 0;
    int mTerminateCalls = 0;
    int mProcessCalls = 0;
    int mSetUpCalls = 0;
    bool mFlushedDuringProcess = false;
    std::vector<std::pair<P::uint32, float>> mSetParameters;
    P::uint32 mLastDataIndex = 0xFFFFFFFF;
    bool mRefuseInit = false; // set by a test between two initialisations
};

FakeLayout Numbered(P::uint32 count, const std::string& prefix = "P")
{
    FakeLayout layout;
    for (P::uint32 i = 0; i < count; ++i)
        layout.mParams.push_back({prefix + std::to_string(i), static_cast<P::int32>(i)});
    return layout;
}

class FakeProcessor final : public P::ProcessorBase<P::IProcessor_V4>
{
public:
    FakeProcessor(FakeLayout layout, FakeRecord& record) : mLayout(std::move(layout)), mRecord(record)
    {
        mInfoRecord.mParameterNumber = static_cast<P::uint32>(mLayout.mParams.size());
        mInfoRecord.mOutputChannelCount = 2;
        mInfoRecord.mFeedbackStreamCount = 1;
        mInfoRecord.mBlockSize = 64;
        mInfoRecord.mInterfaceVersion = mLayout.mVersion;
        mInfo_V3 = mInfoRecord;
        mInfo_V4 = mInfoRecord;
        mInfo_V5 = &mInfoRecord;
    }

    const P::Info* GetInfo() override { return mInfoRecord.Fields(); }
    bool Process(P::EngineProcessData* data) override { return Render(data); }
    bool SetUpProcessing(const P::EngineProcessSetup*) override
    {
        ++mRecord.mSetUpCalls;
        return true;
    }
    bool Init(P::IProcessorHandler* handler) override
    {
        ++mRecord.mInitCalls;
        mHandler = handler;
        return mLayout.mInitResult && !mRecord.mRefuseInit;
    }
    bool Terminate() override
    {
        ++mRecord.mTerminateCalls;
        return mLayout.mTerminateResult;
    }
    bool GetParameter(P::uint32 index, float* value) override
    {
        *value = static_cast<float>(index);
        return true;
    }
    bool SetParameter(P::uint32 index, float value) override
    {
        if (mLayout.mThrowInSetParameter)
            throw std::runtime_error("set parameter failure");
        mRecord.mSetParameters.emplace_back(index, value);
        return true;
    }
    bool GetParameterData(P::uint32 index, void*, P::uint32* size) override
    {
        mRecord.mLastDataIndex = index;
        *size = 0;
        return true;
    }
    bool SetParameterData(P::uint32 index, const void*, P::uint32*) override
    {
        mRecord.mLastDataIndex = index;
        return true;
    }
    bool GetParameterInfo(P::uint32 position, P::int32* id, P::ParameterInfo* info) override
    {
        ++mRecord.mInfoCalls;
        if (position >= mLayout.mParams.size())
            return false;
        const FakeParam& param = mLayout.mParams[position];
        std::snprintf(info->mName, sizeof info->mName, "%s", param.mName.c_str());
        info->mValueCount = param.mValueCount;
        *id = param.mId;
        return true;
    }
    P::int32 GetBlockSize(float) override { return mLayout.mBlockSize; }
    bool ProcessBlock(P::EngineProcessData* data) override { return Render(data); }
    bool ProcessBlock_V4(P::EngineProcessData* data) override { return Render(data); }
    bool ProcessBlock_V6(P::EngineProcessData* data) override { return Render(data); }
    P::Info_V5* GetInfoV5() override { return &mInfoRecord; }
    P::int32 GetLatency() override { return 0; }

    P::uint32 OwnBlockSize() const { return mInfo_V3.mBlockSize; }

private:
    bool Render(P::EngineProcessData*)
    {
        ++mRecord.mProcessCalls;
#if defined(__SSE__) || defined(__x86_64__)
        mRecord.mFlushedDuringProcess = (_mm_getcsr() & 0x8040u) == 0x8040u;
#endif
        if (mLayout.mThrowInProcess)
            throw std::runtime_error("render failure");
        return true;
    }

    FakeLayout mLayout;
    FakeRecord& mRecord;
    P::Info_V5 mInfoRecord;
};

class FakeFactory final : public P::IProcessorFactory
{
public:
    FakeFactory(FakeLayout layout, FakeRecord& record) : mLayout(std::move(layout)), mRecord(record)
    {
        std::snprintf(mName, sizeof mName, "%s", "FakeEngine");
    }
    P::IProcessor* CreateProcessor() override
    {
        mLast = new FakeProcessor(mLayout, mRecord);
        return mLast;
    }
    FakeProcessor* mLast = nullptr;

private:
    FakeLayout mLayout;
    FakeRecord& mRecord;
};

// ---------------------------------------------------------------------------
// A host block with output and feedback buffers
// ---------------------------------------------------------------------------

struct HostBlock
{
    HostBlock(const PlugInHandler& handler, P::uint32 samples, P::uint32 outputs = 2)
        : mChannels(outputs, std::vector<float>(samples, 0.0f))
    {
        for (auto& channel : mChannels)
            mPointers.push_back(channel.data());
        mData.mOutputs = mPointers.data();
        mData.mOutputCount = outputs;
        mData.mSampleCount = samples;
        mData.mFeedbackStreams = const_cast<float**>(handler.GetFeedbackBufferPointers());
        mData.mFeedbackStreamCount = handler.GetFeedbackStreamCount();
    }
    std::vector<std::vector<float>> mChannels;
    std::vector<float*> mPointers;
    P::EngineProcessData mData;
};

#if defined(__SSE__) || defined(__x86_64__)
// The flush-to-zero and denormals-are-zero bits (the status bits change with any arithmetic).
unsigned FlushBits()
{
    return _mm_getcsr() & 0x8040u;
}
#endif

ParameterDescriptor DiscreteDescriptor(ItemList& list)
{
    ParameterDescriptor desc;
    desc.mName = "Shape";
    desc.mType = kParamTypeDiscrete;
    desc.mItemList = &list;
    return desc;
}

ItemList ZeroTwoFour()
{
    ItemList list;
    list.mItems = {"a", "b", "c"};
    list.mProcessorValues = {0, 2, 4};
    list.mAutomaticValues = false;
    return list;
}

// ---------------------------------------------------------------------------
// Engine libraries
// ---------------------------------------------------------------------------

// One engine library with its factories, unloaded last.
struct LoadedEngine
{
    explicit LoadedEngine(const std::string& path) : mFactories(LoadProcessorFactories(mLibrary, path)) {}
    ~LoadedEngine() { mFactories.Reset(); }
    LoadedEngine(const LoadedEngine&) = delete;
    LoadedEngine& operator=(const LoadedEngine&) = delete;

    // A counter exported by the faulty engine (-1 when absent).
    int Counter(const char* name) const
    {
        auto function = reinterpret_cast<int (*)()>(mLibrary.GetSymbol(name));
        return function != nullptr ? function() : -1;
    }

    Veloran::DyLib mLibrary;
    ProcessorFactoryPair mFactories;
};

std::string TestEnginePath(const std::string& name)
{
    return std::string(TEST_ENGINE_DIR) + "/x64/" + name + ".so";
}

std::string DemoEnginePath(const std::string& name)
{
    return std::string(DEMOENGINE_DIR) + "/" + name + ".so";
}
} // namespace

// ===========================================================================
// Parameter tables
// ===========================================================================

TEST(PlugInHandlerTables, EngineIndicesAreTheReportedIds)
{
    FakeRecord record;
    FakeLayout layout;
    layout.mParams = {{"Gain", 7}, {"Mode", 3, 5}, {"Level", 0}};
    FakeFactory factory(layout, record);
    PlugInHandler handler("Fake", &factory);
    ASSERT_TRUE(handler.Initialize(0, false));
    std::uint32_t index = 0;
    ASSERT_TRUE(handler.FindParamIndex("Mode", index));
    EXPECT_EQ(index, 3u);
    EXPECT_EQ(handler.GetValueCount(3), 5);
    EXPECT_EQ(handler.GetValueCount(42), 0);
    EXPECT_FALSE(handler.FindParamIndex("Missing", index));
    EXPECT_EQ(Inside(handler).GetParamInfos().size(), 3u);
    ASSERT_NE(handler.FindParamInfo(7), nullptr);
    EXPECT_STREQ(handler.FindParamInfo(7)->mName, "Gain");
}

TEST(PlugInHandlerTables, DuplicateNameThrowsAfterAllPositionsWereRead)
{
    LogCollector log;
    FakeRecord record;
    FakeLayout layout;
    layout.mParams = {{"A", 0}, {"B", 1}, {"C", 2}, {"B", 3}, {"D", 4}};
    FakeFactory factory(layout, record);
    PlugInHandler handler("Fake", &factory);
    try
    {
        handler.Initialize(0, false);
        FAIL() << "no exception";
    }
    catch (const Veloran::CException& error)
    {
        EXPECT_EQ(std::string(error.what())
                      .rfind("[PluginHandler] Duplicate param name found in processor during initialisation", 0),
                  0u)
            << error.what();
    }
    EXPECT_EQ(record.mInfoCalls, 5);
    EXPECT_TRUE(log.Has("process", kLogError, "Duplicate param name: B, idx: 3, paramId:3")) << log.Dump();
    EXPECT_FALSE(handler.IsInitialized());
}

TEST(PlugInHandlerTables, DuplicateIdOnlyLogs)
{
    LogCollector log;
    FakeRecord record;
    FakeLayout layout;
    layout.mParams = {{"A", 0}, {"B", 1}, {"C", 1}};
    FakeFactory factory(layout, record);
    PlugInHandler handler("Fake", &factory);
    EXPECT_TRUE(handler.Initialize(0, false));
    EXPECT_TRUE(log.Has("process", kLogError, "Duplicate param id: 1 for param: C, idx: 2")) << log.Dump();
    // The first record stays; both names lead to it.
    EXPECT_STREQ(handler.FindParamInfo(1)->mName, "B");
    std::uint32_t index = 0;
    EXPECT_TRUE(handler.FindParamIndex("C", index));
    EXPECT_EQ(index, 1u);
}

TEST(PlugInHandlerTables, EmptyParameterCountIsLoggedAndAccepted)
{
    LogCollector log;
    FakeRecord record;
    FakeFactory factory(FakeLayout{}, record);
    PlugInHandler handler("Fake", &factory);
    EXPECT_TRUE(handler.Initialize(0, false));
    EXPECT_TRUE(log.HasPart("process", kLogError, "assert fail  => inProcessor.GetInfo().mParameterNumber != 0"));
    EXPECT_TRUE(log.HasPart("process", kLogError, "ERROR : inProcessor.GetInfo().mParameterNumber empty !"));
}

TEST(PlugInHandlerTables, RefusedInitAndMissingProcessorFail)
{
    LogCollector log;
    {
        FakeRecord record;
        FakeLayout layout = Numbered(2);
        layout.mInitResult = false;
        FakeFactory factory(layout, record);
        PlugInHandler handler("Fake", &factory);
        EXPECT_FALSE(handler.Initialize(0, false));
        EXPECT_FALSE(handler.IsInitialized());
        EXPECT_TRUE(log.Has("process", kLogError, "Processor init failed"));
    }
    {
        PlugInHandler handler("Nothing", nullptr);
        EXPECT_FALSE(handler.Initialize(0, false));
        EXPECT_TRUE(log.Has("process", kLogError, "Processor has not been initialized"));
        P::EngineProcessData data;
        EXPECT_FALSE(handler.Process(&data));
        EXPECT_FALSE(handler.Terminate());
    }
}

TEST(PlugInHandlerTables, FirstLayoutReadsOnlyTheBasicRecord)
{
    FakeRecord record;
    FakeFactory factory(Numbered(3), record);
    PlugInHandler handler("Fake", &factory);
    ASSERT_TRUE(handler.Initialize(0, true));
    EXPECT_EQ(handler.GetInfo().mParameterNumber, 3u);
    EXPECT_EQ(handler.GetInfo().mOutputChannelCount, 2u);
    EXPECT_EQ(handler.GetInfo().mInterfaceVersion, 0u);
    EXPECT_EQ(handler.GetInfo().mFeedbackStreamCount, 0u);
    EXPECT_EQ(handler.GetFeedbackStreamCount(), 0u);
    EXPECT_EQ(handler.GetFeedbackBufferPointers(), nullptr);
}

// ===========================================================================
// Two-processor handler
// ===========================================================================

TEST(MultiPlugInHandler, PreProcessorParametersFollowTheMainOnes)
{
    FakeRecord mainRecord, preRecord;
    FakeFactory mainFactory(Numbered(12, "Main"), mainRecord);
    FakeFactory preFactory(Numbered(3, "Pre"), preRecord);
    MultiPlugInHandler handler("Fake", &mainFactory, &preFactory);
    ASSERT_TRUE(handler.Initialize(0, false));
    EXPECT_TRUE(handler.IsPreProcessorInitialized());
    EXPECT_EQ(Inside(handler).GetPreParamOffset(), 12u);
    std::uint32_t index = 0;
    ASSERT_TRUE(handler.FindParamIndex("Pre0", index));
    EXPECT_EQ(index, 12u);
    ASSERT_TRUE(handler.FindParamIndex("Main11", index));
    EXPECT_EQ(index, 11u);

    EXPECT_TRUE(handler.SetParameter(12, 0.25f));
    EXPECT_TRUE(handler.SetParameter(11, 0.75f));
    ASSERT_EQ(preRecord.mSetParameters.size(), 1u);
    EXPECT_EQ(preRecord.mSetParameters[0], (std::pair<P::uint32, float>(0, 0.25f)));
    ASSERT_EQ(mainRecord.mSetParameters.size(), 1u);
    EXPECT_EQ(mainRecord.mSetParameters[0], (std::pair<P::uint32, float>(11, 0.75f)));

    float value = -1.0f;
    EXPECT_TRUE(handler.GetParameter(14, value));
    EXPECT_EQ(value, 2.0f); // the fake answers the index it was asked
    std::uint32_t size = 4;
    EXPECT_TRUE(handler.GetParameterData(13, nullptr, size));
    EXPECT_EQ(preRecord.mLastDataIndex, 1u);
    EXPECT_TRUE(handler.SetParameterData(5, nullptr, size));
    EXPECT_EQ(mainRecord.mLastDataIndex, 5u);

    EXPECT_TRUE(handler.Terminate());
    EXPECT_EQ(mainRecord.mTerminateCalls, 1);
    EXPECT_EQ(preRecord.mTerminateCalls, 1);
    EXPECT_FALSE(handler.IsPreProcessorInitialized());
}

TEST(MultiPlugInHandler, PreProcessorIsNotCalledBeforeInitialisation)
{
    FakeRecord mainRecord, preRecord;
    FakeFactory mainFactory(Numbered(2), mainRecord);
    FakeFactory preFactory(Numbered(2, "Pre"), preRecord);
    MultiPlugInHandler handler("Fake", &mainFactory, &preFactory);
    // Every index is at or past the offset (0) while not initialised.
    EXPECT_FALSE(handler.SetParameter(0, 0.5f));
    float value = 0.0f;
    EXPECT_FALSE(handler.GetParameter(1, value));
    std::uint32_t size = 0;
    EXPECT_FALSE(handler.SetParameterData(0, nullptr, size));
    EXPECT_FALSE(handler.GetParameterData(0, nullptr, size));
    P::EngineProcessData data;
    EXPECT_FALSE(handler.ProcessPreProcessor(&data));
    EXPECT_TRUE(preRecord.mSetParameters.empty());
    EXPECT_EQ(preRecord.mLastDataIndex, 0xFFFFFFFFu);
}

TEST(MultiPlugInHandler, MissingPreProcessorIsRefusedWithoutCrash)
{
    LogCollector log;
    FakeRecord mainRecord;
    FakeFactory mainFactory(Numbered(2), mainRecord);
    MultiPlugInHandler handler("Fake", &mainFactory, nullptr);
    EXPECT_EQ(Inside(handler).GetPreProcessor(), nullptr);
    EXPECT_TRUE(log.Has("process", kLogError, "Audio engine Fake has no pre-processor; its calls are refused"));
    EXPECT_FALSE(handler.Initialize(0, false));
    EXPECT_FALSE(handler.SetParameter(2, 0.5f));
    P::EngineProcessSetup setup;
    EXPECT_FALSE(handler.SetUpProcessing(&setup));
    P::EngineProcessData data;
    EXPECT_FALSE(handler.ProcessPreProcessor(&data));
    // The main processor was initialised and is still released cleanly.
    EXPECT_TRUE(handler.Terminate());
    EXPECT_EQ(mainRecord.mTerminateCalls, 1);
}

TEST(MultiPlugInHandler, DestructionTerminatesOnlyTheMainProcessor)
{
    FakeRecord mainRecord, preRecord;
    FakeFactory mainFactory(Numbered(2), mainRecord);
    FakeFactory preFactory(Numbered(2, "Pre"), preRecord);
    {
        MultiPlugInHandler handler("Fake", &mainFactory, &preFactory);
        ASSERT_TRUE(handler.Initialize(0, false));
    }
    EXPECT_EQ(mainRecord.mTerminateCalls, 1);
    EXPECT_EQ(preRecord.mTerminateCalls, 0);
}

TEST(MultiPlugInHandler, SetUpProcessingSizesBothBlockAdapters)
{
    FakeRecord mainRecord, preRecord;
    FakeLayout mainLayout = Numbered(2);
    mainLayout.mBlockSize = 128;
    FakeFactory mainFactory(mainLayout, mainRecord);
    FakeFactory preFactory(Numbered(1, "Pre"), preRecord);
    MultiPlugInHandler handler("Fake", &mainFactory, &preFactory);
    ASSERT_TRUE(handler.Initialize(0, false));
    P::EngineProcessSetup setup;
    setup.mSampleRate = 48000.0f;
    EXPECT_TRUE(handler.SetUpProcessing(&setup));
    EXPECT_EQ(preRecord.mSetUpCalls, 1);
    EXPECT_EQ(mainRecord.mSetUpCalls, 1);
    EXPECT_EQ(Inside(Inside(handler).GetRebufferizer()).GetBufferSize(), 128u);
    EXPECT_EQ(Inside(Inside(handler).GetPreRebufferizer()).GetBufferSize(), 128u);

    EXPECT_FALSE(handler.SetHostBlockSize(4096, true));
    EXPECT_TRUE(handler.SetHostBlockSize(256, true));

    HostBlock block(handler, 256);
    EXPECT_TRUE(handler.ProcessPreProcessor(&block.mData));
    EXPECT_EQ(preRecord.mProcessCalls, 2); // two engine blocks of 128
}

// ===========================================================================
// Value scaling and packets
// ===========================================================================

struct ToEngineCase
{
    const char* mName;
    float mHost;
    std::int32_t mValueCount;
    bool mOk;
    float mEngine;
};

const ToEngineCase kToEngineCases[] = {
    {"MiddleItemCount5", 0.5f, 5, true, 0.5f},
    {"FirstItemCount5", 0.0f, 5, true, 0.0f},
    {"LastItemCount5", 0.9f, 5, true, 1.0f},
    {"HostOneClampsToLastItem", 1.0f, 5, true, 1.0f},
    {"AboveOneClamps", 3.0f, 5, true, 1.0f},
    {"BelowZeroClamps", -2.0f, 5, true, 0.0f},
    {"NaNTakesFirstItem", std::nanf(""), 5, true, 0.0f},
    {"CountZeroMiddleUsesItems", 0.5f, 0, true, 1.0f}, // 2 / (3 - 1)
    {"CountZeroLastItemFails", 1.0f, 0, false, -1.0f}, // 4 is not below 3
    {"CountOneGivesZero", 0.0f, 1, true, 0.0f},
    {"NegativeCountFails", 0.5f, -1, false, -1.0f},
};

class ScaleToEngineTest : public testing::TestWithParam<ToEngineCase>
{};

TEST_P(ScaleToEngineTest, MapsThroughProcessorValues)
{
    const ToEngineCase& c = GetParam();
    ItemList list = ZeroTwoFour();
    const ParameterDescriptor desc = DiscreteDescriptor(list);
    float value = -1.0f;
    EXPECT_EQ(PlugInHandler::ScaleParamValueToIProcessor(desc, c.mHost, c.mValueCount, value), c.mOk);
    EXPECT_FLOAT_EQ(value, c.mEngine);
}

INSTANTIATE_TEST_SUITE_P(Discrete, ScaleToEngineTest, testing::ValuesIn(kToEngineCases),
                         [](const testing::TestParamInfo<ToEngineCase>& info) {
                             return std::string(info.param.mName);
                         });

TEST(PlugInHandlerScaling, ContinuousValuesPassUnchanged)
{
    ParameterDescriptor desc;
    float value = 0.0f;
    EXPECT_TRUE(PlugInHandler::ScaleParamValueToIProcessor(desc, 0.3f, 7, value));
    EXPECT_FLOAT_EQ(value, 0.3f);
    EXPECT_FLOAT_EQ(PlugInHandler::ScaleIProcessorValueToParam(desc, 0.7f, 7), 0.7f);
}

TEST(PlugInHandlerScaling, FailuresLogTheirDetails)
{
    LogCollector log;
    ItemList list = ZeroTwoFour();
    const ParameterDescriptor desc = DiscreteDescriptor(list);
    float value = 0.0f;
    EXPECT_FALSE(PlugInHandler::ScaleParamValueToIProcessor(desc, 1.0f, 0, value));
    EXPECT_TRUE(log.HasPart("parameters", kLogError,
                            "[ Veloran::WrapperLib::PlugInHandler::ScaleParamValueToIProcessor ] wrong value to map\n"
                            "[LOG] ## desc.mName = Shape\n[LOG] ## processor_values_size = 3\n"
                            "[LOG] ## desc_value_mapped = 4\n[LOG] ## inProcessorValueNb = 3"))
        << log.Dump();

    // An item without a processor value.
    ItemList shortList = ZeroTwoFour();
    shortList.mProcessorValues.resize(1);
    const ParameterDescriptor shortDesc = DiscreteDescriptor(shortList);
    log.Clear();
    EXPECT_FALSE(PlugInHandler::ScaleParamValueToIProcessor(shortDesc, 0.9f, 5, value));
    EXPECT_TRUE(
        log.Has("parameters", kLogError, "wrong value to map\n[LOG] ## tmp = 2\n[LOG] ## processor_values_size = 1"))
        << log.Dump();

    // A discrete descriptor without any list.
    ParameterDescriptor bare;
    bare.mType = kParamTypeDiscrete;
    log.Clear();
    EXPECT_FALSE(PlugInHandler::ScaleParamValueToIProcessor(bare, 0.5f, 3, value));
    EXPECT_TRUE(log.HasPart("parameters", kLogError, "processor_values_size = 0"));
}

struct ToParamCase
{
    const char* mName;
    float mEngine;
    std::int32_t mValueCount;
    float mHost;
};

const ToParamCase kToParamCases[] = {
    {"Two", 0.5f, 5, 0.5f},                // 2 -> item 1
    {"Zero", 0.0f, 5, 0.0f},               // 0 -> item 0
    {"Four", 0.95f, 5, 1.0f},              // 4 -> item 2
    {"OneHasNoItem", 0.25f, 5, 0.0f},      // 1 -> none
    {"CountZeroUsesItems", 0.7f, 0, 0.5f}, // N = 3: 2 -> item 1
    {"ClampedHigh", 5.0f, 5, 1.0f},
};

class ScaleToParamTest : public testing::TestWithParam<ToParamCase>
{};

TEST_P(ScaleToParamTest, FindsTheItemOfTheProcessorValue)
{
    const ToParamCase& c = GetParam();
    ItemList list = ZeroTwoFour();
    const ParameterDescriptor desc = DiscreteDescriptor(list);
    EXPECT_FLOAT_EQ(PlugInHandler::ScaleIProcessorValueToParam(desc, c.mEngine, c.mValueCount), c.mHost);
}

INSTANTIATE_TEST_SUITE_P(Discrete, ScaleToParamTest, testing::ValuesIn(kToParamCases),
                         [](const testing::TestParamInfo<ToParamCase>& info) { return std::string(info.param.mName); });

TEST(PlugInHandlerScaling, ValueWithoutItemLogs)
{
    LogCollector log;
    ItemList list = ZeroTwoFour();
    const ParameterDescriptor desc = DiscreteDescriptor(list);
    EXPECT_EQ(PlugInHandler::ScaleIProcessorValueToParam(desc, 0.25f, 5), 0.0f);
    EXPECT_TRUE(log.HasPart("parameters", kLogError,
                            "[ Veloran::WrapperLib::PlugInHandler::ScaleIProcessorValueToParam ] wrong value to map\n"
                            "[LOG] ## inDesc.mName = Shape\n[LOG] ## processor_values_size = 3\n"
                            "[LOG] ## processor_int = 1\n[LOG] ## inProcessorValueNb = 5"))
        << log.Dump();
}

TEST(PlugInHandlerPackets, PacketCarriesTheScaledValue)
{
    FakeRecord record;
    FakeLayout layout;
    layout.mParams = {{"Gain", 0}, {"Shape", 1, 5}};
    FakeFactory factory(layout, record);
    PlugInHandler handler("Fake", &factory);
    ItemList list = ZeroTwoFour();
    ParameterDescriptor desc = DiscreteDescriptor(list);
    desc.mEngineParamIndex = 1;

    LogCollector log;
    P::ParameterPacket packet;
    packet.mSampleOffset = 9;
    EXPECT_FALSE(handler.CreateParameterPacket(desc, 0.5f, packet));
    EXPECT_EQ(packet.mIndex, 1u);
    EXPECT_EQ(packet.mSampleOffset, 0);
    EXPECT_TRUE(log.HasPart("internal", kLogError,
                            " The Pluginhandler is not initialized "
                            "[Veloran::WrapperLib::PlugInHandler::CreateParameterPacket]"))
        << log.Dump();

    ASSERT_TRUE(handler.Initialize(0, false));
    EXPECT_TRUE(handler.CreateParameterPacket(desc, 0.5f, packet));
    EXPECT_FLOAT_EQ(packet.mValue, 0.5f);

    ParameterDescriptor gain;
    gain.mName = "Gain";
    gain.mEngineParamIndex = 0;
    EXPECT_TRUE(handler.CreateParameterPacket(gain, 0.3f, packet));
    EXPECT_EQ(packet.mIndex, 0u);
    EXPECT_FLOAT_EQ(packet.mValue, 0.3f);
}

TEST(PlugInHandlerPackets, UnknownParameterAndFailedMappingGiveNoPacket)
{
    FakeRecord record;
    FakeLayout layout;
    layout.mParams = {{"Shape", 1, 0}, {"", 2}};
    FakeFactory factory(layout, record);
    PlugInHandler handler("Fake", &factory);
    ASSERT_TRUE(handler.Initialize(0, false));
    ItemList list = ZeroTwoFour();
    ParameterDescriptor desc = DiscreteDescriptor(list);
    LogCollector log;
    P::ParameterPacket packet;

    desc.mEngineParamIndex = 5;
    EXPECT_FALSE(handler.CreateParameterPacket(desc, 0.5f, packet));
    EXPECT_TRUE(log.HasPart("internal", kLogError, "processor param id 5 (Shape) not found on audio engine"));

    desc.mEngineParamIndex = 2;
    EXPECT_FALSE(handler.CreateParameterPacket(desc, 0.5f, packet));
    EXPECT_TRUE(log.HasPart("process", kLogError, "] error paramid unknown"));

    // Value count 0 and the last item: 4 is not below 3.
    desc.mEngineParamIndex = 1;
    EXPECT_FALSE(handler.CreateParameterPacket(desc, 1.0f, packet));
    EXPECT_FLOAT_EQ(packet.mValue, -1.0f);
    EXPECT_TRUE(log.HasPart("parameters", kLogError,
                            "[ Veloran::WrapperLib::PlugInHandler::CreateParameterPacket ] couldnot map"));
    // The middle item maps.
    EXPECT_TRUE(handler.CreateParameterPacket(desc, 0.5f, packet));
    EXPECT_FLOAT_EQ(packet.mValue, 1.0f);
}

// ===========================================================================
// Set-up, host block size, lifecycle
// ===========================================================================

TEST(PlugInHandlerSetUp, NotInitialisedIsRefusedOnInitChannel)
{
    LogCollector log;
    FakeRecord record;
    FakeFactory factory(Numbered(1), record);
    PlugInHandler handler("Fake", &factory);
    P::EngineProcessSetup setup;
    EXPECT_FALSE(handler.SetUpProcessing(&setup));
    EXPECT_TRUE(log.Has("init", kLogError, "PlugInHandler : audio engine not yet initialized"));
    EXPECT_EQ(record.mSetUpCalls, 0);
}

TEST(PlugInHandlerSetUp, BlockSizeIsWrittenBackIntoTheEngine)
{
    LogCollector log;
    FakeRecord record;
    FakeLayout layout = Numbered(1);
    layout.mBlockSize = 200;
    FakeFactory factory(layout, record);
    PlugInHandler handler("Fake", &factory);
    ASSERT_TRUE(handler.Initialize(0, false));
    P::EngineProcessSetup setup;
    setup.mSampleRate = 96000.0f;
    EXPECT_TRUE(handler.SetUpProcessing(&setup));
    EXPECT_EQ(handler.GetInfo().mBlockSize, 200u);
    EXPECT_EQ(factory.mLast->OwnBlockSize(), 200u);
    EXPECT_EQ(Inside(Inside(handler).GetRebufferizer()).GetBufferSize(), 200u);
    EXPECT_TRUE(log.Has("process", kLogNotice, "Changed rebufferized buffer size to 200 samples"));
    EXPECT_TRUE(log.Has("process", kLogNotice, "SetUpProcessing to audio engine, samplerate=96000"));
}

TEST(PlugInHandlerSetUp, UnusableBlockSizeLeavesThePreviousSetUp)
{
    for (const P::int32 bad : {0, -5, 4096, 100000})
    {
        LogCollector log;
        FakeRecord record;
        FakeLayout layout = Numbered(1);
        layout.mBlockSize = bad;
        FakeFactory factory(layout, record);
        PlugInHandler handler("Fake", &factory);
        ASSERT_TRUE(handler.Initialize(0, false));
        P::EngineProcessSetup setup;
        EXPECT_FALSE(handler.SetUpProcessing(&setup)) << bad;
        EXPECT_EQ(handler.GetInfo().mBlockSize, 64u);
        EXPECT_EQ(factory.mLast->OwnBlockSize(), 64u);
        EXPECT_EQ(Inside(Inside(handler).GetRebufferizer()).GetBufferSize(), 64u);
        EXPECT_EQ(record.mSetUpCalls, 0);
        EXPECT_TRUE(log.HasPart("process", kLogError, "Audio engine Fake gave an unusable block size of")) << bad;
    }
}

TEST(PlugInHandlerSetUp, FixedHostBlockOf4096IsRefusedAndStoredUnfixed)
{
    FakeRecord record;
    FakeFactory factory(Numbered(1), record);
    PlugInHandler handler("Fake", &factory);
    ASSERT_TRUE(handler.Initialize(0, false));

    // A fixed size is enforced by the adapter: a block of another size is refused.
    EXPECT_TRUE(handler.SetHostBlockSize(256, true));
    HostBlock other(handler, 100);
    EXPECT_FALSE(handler.Process(&other.mData));

    EXPECT_FALSE(handler.SetHostBlockSize(4096, true));
    EXPECT_TRUE(handler.Process(&other.mData)); // no longer fixed
    EXPECT_TRUE(handler.SetHostBlockSize(4096, false));
    EXPECT_TRUE(handler.Process(&other.mData));
    EXPECT_TRUE(handler.SetHostBlockSize(64, true));
    HostBlock exact(handler, 64);
    EXPECT_TRUE(handler.Process(&exact.mData));
}

TEST(PlugInHandlerLifecycle, TerminateAndInitializeAgain)
{
    LogCollector log;
    FakeRecord record;
    FakeFactory factory(Numbered(2), record);
    PlugInHandler handler("Fake", &factory);
    EXPECT_FALSE(handler.Terminate());
    EXPECT_TRUE(log.Has("process", kLogError, "ERROR : Handler is not initialized, always call initialize first"));

    ASSERT_TRUE(handler.Initialize(0, false));
    EXPECT_TRUE(handler.SetParameter(0, 0.5f));
    EXPECT_TRUE(handler.Terminate());
    EXPECT_FALSE(handler.IsInitialized());
    EXPECT_TRUE(Inside(handler).GetParamInfos().empty());
    EXPECT_FALSE(handler.SetParameter(0, 0.5f));
    float value = 0.0f;
    EXPECT_FALSE(handler.GetParameter(0, value));
    HostBlock block(handler, 64);
    EXPECT_FALSE(handler.Process(&block.mData));

    ASSERT_TRUE(handler.Initialize(0, false));
    EXPECT_EQ(record.mInitCalls, 2);
    EXPECT_TRUE(handler.SetParameter(1, 0.5f));
    HostBlock again(handler, 64);
    EXPECT_TRUE(handler.Process(&again.mData));
}

TEST(PlugInHandlerLifecycle, RefusedTerminateKeepsTheHandlerInitialised)
{
    FakeRecord record;
    FakeLayout layout = Numbered(1);
    layout.mTerminateResult = false;
    FakeFactory factory(layout, record);
    auto handler = std::make_unique<PlugInHandler>("Fake", &factory);
    ASSERT_TRUE(handler->Initialize(0, false));
    EXPECT_FALSE(handler->Terminate());
    EXPECT_TRUE(handler->IsInitialized());
    EXPECT_EQ(Inside(*handler).GetParamInfos().size(), 1u);
    handler.reset(); // tries once more
    EXPECT_EQ(record.mTerminateCalls, 2);
}

TEST(PlugInHandlerLifecycle, DestructionTerminatesAnInitialisedHandler)
{
    LogCollector log;
    FakeRecord record;
    FakeFactory factory(Numbered(1), record);
    {
        PlugInHandler handler("Fake", &factory);
        ASSERT_TRUE(handler.Initialize(0, false));
    }
    EXPECT_EQ(record.mTerminateCalls, 1);
    EXPECT_TRUE(log.Has("process", kLogInfo, "Dtor (call terminate) for plugins Fake..."));
    {
        PlugInHandler handler("Fake", &factory);
    }
    EXPECT_EQ(record.mTerminateCalls, 1);
}

// ===========================================================================
// Engine callbacks
// ===========================================================================

TEST(PlugInHandlerCallbacks, EngineLevelsMapToLogLevels)
{
    LogCollector log;
    PlugInHandler handler("Fake", nullptr);
    P::IProcessorHandler& callback = handler;
    callback.Log("one", 1);
    callback.Log("two", 2);
    callback.Log("zero", 0);
    callback.Log("seven", 7);
    callback.Log(nullptr, 2);
    EXPECT_TRUE(log.Has("external", kLogWarning, "one"));
    EXPECT_TRUE(log.Has("external", kLogError, "two"));
    EXPECT_TRUE(log.Has("external", kLogNotice, "zero"));
    EXPECT_TRUE(log.Has("external", kLogNotice, "seven"));
    EXPECT_TRUE(log.Has("external", kLogError, ""));
}

// A fresh user data folder for the body (a Resources object that reads it);
// the working folder is a fresh one too, so a file written there shows.
class DumpFolders
{
public:
    explicit DumpFolders(const std::string& dataHome = {})
        : mOld(std::filesystem::current_path()),
          mData("XDG_DATA_HOME", dataHome.empty() ? mDir.Path() + "/data" : dataHome)
    {
        CSingleton<Veloran::Resources>::DestroyInstance();
        std::filesystem::create_directories(mDir / "cwd");
        std::filesystem::current_path(mDir / "cwd");
    }
    ~DumpFolders()
    {
        std::filesystem::current_path(mOld);
        CSingleton<Veloran::Resources>::DestroyInstance();
    }
    DumpFolders(const DumpFolders&) = delete;
    DumpFolders& operator=(const DumpFolders&) = delete;

    std::string Root() const { return mDir.Path(); }
    static std::vector<std::filesystem::path> Files(const std::filesystem::path& folder)
    {
        std::vector<std::filesystem::path> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        return files;
    }
    std::vector<std::filesystem::path> DataFiles() const { return Files(mDir / "data/Veloran"); }
    std::vector<std::filesystem::path> WorkingFolderFiles() const { return Files(mDir / "cwd"); }

private:
    logtest::TempDir mDir;
    std::filesystem::path mOld;
    logtest::EnvGuard mData;
};

TEST(PlugInHandlerCallbacks, DumpDataWritesATimeNamedFileInTheUserDataFolder)
{
    LogCollector log;
    DumpFolders folders;
    PlugInHandler handler("Fake", nullptr);
    const char bytes[] = {'a', '\0', 'b', 'c'};
    handler.DumpData(bytes, sizeof bytes);

    const auto files = folders.DataFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(folders.WorkingFolderFiles().empty()); // never the host's working folder
    const std::string name = files[0].filename().string();
    // "Www Mmm dd hh:mm:ss yyyy" without blanks: 20 characters (19 for a one-digit day).
    ASSERT_GE(name.size(), std::string(".dumplog").size());
    EXPECT_EQ(name.substr(name.size() - 8), ".dumplog");
    EXPECT_TRUE(name.size() == 28 || name.size() == 27) << name;
    EXPECT_EQ(name.find(' '), std::string::npos);
    EXPECT_EQ(name.find('\n'), std::string::npos);
    EXPECT_EQ(logtest::ReadFile(files[0].string()), std::string(bytes, sizeof bytes));
    EXPECT_TRUE(log.Has("external", kLogNotice, "Dump data in file " + files[0].string())) << log.Dump();

    // The same second: the file is replaced, no temporary stays behind.
    handler.DumpData("xy", 2);
    for (const auto& file : folders.DataFiles())
        EXPECT_EQ(file.extension(), ".dumplog") << file;
}

TEST(PlugInHandlerCallbacks, DumpDataWhereNoFileCanBeMadeLogs)
{
    LogCollector log;
    logtest::TempDir dir;
    logtest::WriteFile(dir / "blocked", "a file, not a folder");
    {
        DumpFolders folders(dir / "blocked/data"); // no folder can be made under a file
        PlugInHandler handler("Fake", nullptr);
        handler.DumpData("abc", 3);
        EXPECT_TRUE(folders.WorkingFolderFiles().empty());
    }
    EXPECT_TRUE(log.HasPart("external", kLogError, "File failed to open")) << log.Dump();
}

// ===========================================================================
// Engine exceptions and the floating point mode
// ===========================================================================

TEST(PlugInHandlerGuard, ProcessRunsWithDenormalsFlushed)
{
    FakeRecord record;
    FakeLayout layout = Numbered(1);
    layout.mVersion = 2; // called directly, without the block adapter
    FakeFactory factory(layout, record);
    PlugInHandler handler("Fake", &factory);
    ASSERT_TRUE(handler.Initialize(0, false));
#if defined(__SSE__) || defined(__x86_64__)
    const unsigned before = FlushBits();
    HostBlock block(handler, 64);
    EXPECT_TRUE(handler.Process(&block.mData));
    EXPECT_TRUE(record.mFlushedDuringProcess);
    EXPECT_EQ(FlushBits(), before);
#endif
}

TEST(PlugInHandlerGuard, ThrowingEngineIsContainedUntilInitialisedAgain)
{
    LogCollector log;
    FakeRecord record;
    FakeLayout layout = Numbered(2);
    layout.mThrowInProcess = true;
    FakeFactory factory(layout, record);
    PlugInHandler handler("Fake", &factory);
    ASSERT_TRUE(handler.Initialize(0, false));
    HostBlock block(handler, 64);
#if defined(__SSE__) || defined(__x86_64__)
    const unsigned before = FlushBits();
#endif
    EXPECT_FALSE(handler.Process(&block.mData));
#if defined(__SSE__) || defined(__x86_64__)
    EXPECT_EQ(FlushBits(), before);
#endif
    EXPECT_TRUE(handler.IsEngineFaulted());
    EXPECT_TRUE(log.HasPart("process", kLogError, "Audio engine Fake threw in Process: render failure")) << log.Dump();
    const int calls = record.mProcessCalls;
    EXPECT_FALSE(handler.Process(&block.mData));
    EXPECT_FALSE(handler.SetParameter(0, 0.1f));
    P::EngineProcessSetup setup;
    EXPECT_FALSE(handler.SetUpProcessing(&setup));
    EXPECT_EQ(record.mProcessCalls, calls);
    EXPECT_TRUE(record.mSetParameters.empty());
    EXPECT_EQ(record.mSetUpCalls, 0);

    // Released without calling the engine, then given a new start.
    EXPECT_TRUE(handler.Terminate());
    EXPECT_EQ(record.mTerminateCalls, 0);
    ASSERT_TRUE(handler.Initialize(0, false));
    EXPECT_FALSE(handler.IsEngineFaulted());
    EXPECT_TRUE(handler.SetParameter(0, 0.1f));
}

TEST(PlugInHandlerLifecycle, FailedReinitialisationLeavesTheHandlerUninitialised)
{
    FakeRecord record;
    FakeFactory factory(Numbered(2), record);
    PlugInHandler handler("Fake", &factory);
    ASSERT_TRUE(handler.Initialize(0, false));
    record.mRefuseInit = true;
    EXPECT_FALSE(handler.Initialize(0, false));
    EXPECT_FALSE(handler.IsInitialized());
    EXPECT_FALSE(handler.SetParameter(0, 0.5f));
    record.mRefuseInit = false;
    ASSERT_TRUE(handler.Initialize(0, false));
    EXPECT_EQ(Inside(handler).GetParamInfos().size(), 2u);
    EXPECT_TRUE(handler.SetParameter(0, 0.5f));
}

// The message thread builds packets while the audio thread runs the same
// handler: only the tables written at initialisation are shared.
TEST(PlugInHandlerThreads, PacketsAreBuiltWhileTheAudioThreadProcesses)
{
    FakeRecord record;
    FakeLayout layout;
    layout.mParams = {{"Gain", 0}, {"Shape", 1, 5}};
    FakeFactory factory(layout, record);
    PlugInHandler handler("Fake", &factory);
    ASSERT_TRUE(handler.Initialize(0, false));
    P::EngineProcessSetup setup;
    ASSERT_TRUE(handler.SetUpProcessing(&setup));
    ItemList list = ZeroTwoFour();
    ParameterDescriptor desc = DiscreteDescriptor(list);
    desc.mEngineParamIndex = 1;

    constexpr int kBlocks = 2000;
    std::thread audio([&handler] {
        HostBlock block(handler, 64);
        for (int i = 0; i < kBlocks; ++i)
            handler.Process(&block.mData);
    });
    int built = 0;
    for (int i = 0; i < kBlocks; ++i)
    {
        P::ParameterPacket packet;
        if (handler.CreateParameterPacket(desc, static_cast<float>(i % 3) / 2.0f, packet))
            ++built;
        (void)handler.GetValueCount(1);
    }
    audio.join();
    EXPECT_EQ(built, kBlocks);
    EXPECT_EQ(record.mProcessCalls, kBlocks);
}

// ===========================================================================
// Engine libraries: version dispatch
// ===========================================================================

struct VersionCase
{
    const char* mLibrary;
    P::uint32 mVersion;
    float mMark; // first output sample written by the operation that ran
};

const VersionCase kVersionCases[] = {
    {"testengine_v1", 1, 1.0f},        {"testengine_v2", 2, 1.0f}, {"testengine_v3", 3, 3.0f},
    {"testengine_v4_pre", 4, 4.0f},    {"testengine_v5", 5, 4.0f}, {"testengine_v6", 6, 6.0f},
    {"testengine_v4_hidden", 4, 4.0f},
};

class VersionDispatchTest : public testing::TestWithParam<VersionCase>
{};

TEST_P(VersionDispatchTest, ProcessUsesTheOperationOfTheVersion)
{
    const VersionCase& c = GetParam();
    LoadedEngine engine(TestEnginePath(c.mLibrary));
    ASSERT_TRUE(engine.mFactories.IsValid());
    PlugInHandler handler(engine.mFactories.mMain->mName, engine.mFactories.mMain.get());
    ASSERT_TRUE(handler.Initialize(0, false));
    EXPECT_EQ(handler.GetInterfaceVersion(), c.mVersion == 1 ? 0u : c.mVersion);
    EXPECT_EQ(handler.GetName(), "TestEngine");
    EXPECT_EQ(Inside(handler).GetParamInfos().size(), 3u);
    EXPECT_EQ(handler.GetValueCount(1), 3);

    P::EngineProcessSetup setup;
    setup.mSampleRate = 48000.0f;
    EXPECT_TRUE(handler.SetUpProcessing(&setup));
    // Whole engine blocks: the rebuffered output comes back at once.
    EXPECT_TRUE(handler.SetHostBlockSize(64, true));
    HostBlock block(handler, 64);
    EXPECT_TRUE(handler.Process(&block.mData));
    EXPECT_EQ(block.mChannels[0][0], c.mMark);

    if (c.mVersion >= 4)
    {
        // The engine's own record holds the block size written back.
        float seen = 0.0f;
        EXPECT_TRUE(handler.GetParameter(100, seen));
        EXPECT_EQ(seen, 64.0f);
    }
    EXPECT_TRUE(handler.SetParameter(0, 0.75f));
    float value = 0.0f;
    EXPECT_TRUE(handler.GetParameter(0, value));
    EXPECT_EQ(value, 0.75f);
    const unsigned char bytes[4] = {1, 2, 3, 4};
    std::uint32_t size = sizeof bytes;
    EXPECT_TRUE(handler.SetParameterData(2, bytes, size));
    unsigned char back[2] = {};
    size = sizeof back; // capacity smaller than the data
    EXPECT_TRUE(handler.GetParameterData(2, back, size));
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(back[1], 2);
    EXPECT_TRUE(handler.Terminate());
}

INSTANTIATE_TEST_SUITE_P(TestEngines, VersionDispatchTest, testing::ValuesIn(kVersionCases),
                         [](const testing::TestParamInfo<VersionCase>& info) {
                             return std::string(info.param.mLibrary);
                         });

TEST(PlugInHandlerLibraries, TestEnginePreProcessorBuildsATwoProcessorHandler)
{
    LoadedEngine engine(TestEnginePath("testengine_v4_pre"));
    ASSERT_NE(engine.mFactories.mPreProcessor, nullptr);
    // Both processors name their parameters alike: the shared name table refuses that.
    MultiPlugInHandler handler("TestEngine", engine.mFactories.mMain.get(), engine.mFactories.mPreProcessor.get());
    EXPECT_THROW(handler.Initialize(0, false), Veloran::CException);
}

// ===========================================================================
// The demo engine
// ===========================================================================

class DemoEngineTest : public testing::TestWithParam<int>
{
protected:
    void SetUp() override { mVersion.emplace("VELORAN_DEMOENGINE_INTERFACE_VERSION", std::to_string(GetParam())); }
    void TearDown() override { mVersion.reset(); }
    std::optional<logtest::EnvGuard> mVersion;
};

TEST_P(DemoEngineTest, InitialisesSetsUpAndProcesses)
{
    LoadedEngine engine(DemoEnginePath("demoengine"));
    ASSERT_TRUE(engine.mFactories.IsValid()) << DemoEnginePath("demoengine");
    PlugInHandler handler(engine.mFactories.mMain->mName, engine.mFactories.mMain.get());
    ASSERT_TRUE(handler.Initialize(0, false));
    const P::uint32 expectedVersion = GetParam() == 1 ? 0u : static_cast<P::uint32>(GetParam());
    EXPECT_EQ(handler.GetInterfaceVersion(), expectedVersion);
    EXPECT_GT(Inside(handler).GetParamInfos().size(), 10u);
    EXPECT_EQ(Inside(handler).GetParamInfos().size(), handler.GetInfo().mParameterNumber);
    P::EngineProcessSetup setup;
    setup.mSampleRate = 48000.0f;
    ASSERT_TRUE(handler.SetUpProcessing(&setup));
    ASSERT_TRUE(handler.SetHostBlockSize(100, false));

    // A note through the rebuffered path (versions 3 and up) or directly.
    P::MidiEvent note;
    note.mStatus = 0x90;
    note.mData1 = 60;
    note.mData2 = 100;
    note.mLength = 3;
    float peak = 0.0f;
    for (int i = 0; i < 20; ++i)
    {
        HostBlock block(handler, 100);
        block.mData.mMidiEvents = i == 0 ? &note : nullptr;
        block.mData.mMidiEventCount = i == 0 ? 1 : 0;
        block.mData.mTransport.mSampleRate = 48000.0f;
        block.mData.mTransport_V3.mSampleRate = 48000.0f;
        ASSERT_TRUE(handler.Process(&block.mData));
        for (float sample : block.mChannels[0])
            peak = std::max(peak, std::fabs(sample));
    }
    EXPECT_GT(peak, 0.0f);
    EXPECT_TRUE(handler.Terminate());
    EXPECT_TRUE(handler.Initialize(0, false));
}

INSTANTIATE_TEST_SUITE_P(Versions, DemoEngineTest, testing::Range(1, 7));

// The demo's pre-processor names its parameters apart, so one handler holds
// both processors in one engine index space.
TEST(PlugInHandlerLibraries, DemoEnginePreProcessorFollowsTheMainParameters)
{
    LoadedEngine engine(DemoEnginePath("demoengine_pre"));
    ASSERT_NE(engine.mFactories.mPreProcessor, nullptr);
    MultiPlugInHandler handler(engine.mFactories.mMain->mName, engine.mFactories.mMain.get(),
                               engine.mFactories.mPreProcessor.get());
    ASSERT_TRUE(handler.Initialize(0, false));
    const std::uint32_t mainCount = handler.GetInfo().mParameterNumber;
    EXPECT_EQ(Inside(handler).GetPreParamOffset(), mainCount);
    EXPECT_EQ(Inside(handler).GetParamInfos().size(), 2u * mainCount);

    std::uint32_t mainLevel = 0;
    std::uint32_t preLevel = 0;
    ASSERT_TRUE(handler.FindParamIndex("Level", mainLevel));
    ASSERT_TRUE(handler.FindParamIndex("Pre Level", preLevel));
    EXPECT_EQ(preLevel, mainLevel + mainCount);
    ASSERT_TRUE(handler.SetParameter(preLevel, 0.25f));
    float value = -1.0f;
    ASSERT_TRUE(handler.GetParameter(preLevel, value));
    EXPECT_FLOAT_EQ(value, 0.25f);
    ASSERT_TRUE(handler.GetParameter(mainLevel, value));
    EXPECT_NE(value, 0.25f);
}

// ===========================================================================
// The faulty engine
// ===========================================================================

class FaultyEngineTest : public testing::Test
{
protected:
    void SetFault(const std::string& fault) { mFault.emplace("VELORAN_FAULTY_ENGINE_FAULT", fault); }
    void SetPreFault(const std::string& fault) { mPreFault.emplace("VELORAN_FAULTY_ENGINE_PRE_FAULT", fault); }
    void SetVersion(int version) { mVersion.emplace("VELORAN_FAULTY_ENGINE_VERSION", std::to_string(version)); }

    LogCollector mLog;
    std::optional<logtest::EnvGuard> mFault, mPreFault, mVersion;
};

struct FaultCase
{
    const char* mFault;
    bool mInitialises;    // Initialize answers true
    bool mThrows;         // Initialize throws a CException
    const char* mChannel; // a line that must be there
    int mLevel;
    const char* mPart;
};

const FaultCase kInitFaultCases[] = {
    {"none", true, false, "external", kLogNotice, ""},
    {"init_fails", false, false, "process", kLogError, "Processor init failed"},
    {"init_throws", false, false, "process", kLogError,
     "Audio engine FaultyEngine threw in Init: faulty engine failure in Init"},
    {"info_fails", false, false, "process", kLogError,
     "ERROR : Processor Parameters info can not be accessed for idx 2"},
    {"info_throws", false, false, "process", kLogError, "Audio engine FaultyEngine threw in GetParameterInfo"},
    {"duplicate_names", false, true, "process", kLogError, "Duplicate param name: Mode, idx: 3, paramId:3"},
    {"duplicate_ids", true, false, "process", kLogError, "Duplicate param id: 1 for param: Level, idx: 3"},
    {"no_params", true, false, "process", kLogError, "ERROR : inProcessor.GetInfo().mParameterNumber empty !"},
    {"null_info", true, false, "process", kLogError, "ERROR : inProcessor.GetInfo().mParameterNumber empty !"},
    {"huge_counts", false, false, "process", kLogError,
     "Audio engine FaultyEngine reports an unusable information record (outputs 1000000"},
    {"log_and_dump", true, false, "external", kLogError, "faulty engine error"},
};

class FaultyEngineInitTest : public FaultyEngineTest, public testing::WithParamInterface<FaultCase>
{};

TEST_P(FaultyEngineInitTest, FaultIsRefusedOrContained)
{
    const FaultCase& c = GetParam();
    SetFault(c.mFault);
    DumpFolders folders; // the dump goes to a temporary folder
    LoadedEngine engine(TestEnginePath("testengine_faulty"));
    ASSERT_TRUE(engine.mFactories.IsValid());
    const int liveBefore = engine.Counter("FaultyEngine_LiveProcessors");
    const int afterThrowBefore = engine.Counter("FaultyEngine_CallsAfterThrow");
    auto handler = std::make_unique<PlugInHandler>("FaultyEngine", engine.mFactories.mMain.get());
    if (c.mThrows)
    {
        EXPECT_THROW(handler->Initialize(0, false), Veloran::CException);
        EXPECT_FALSE(handler->IsInitialized());
    }
    else
    {
        EXPECT_EQ(handler->Initialize(0, false), c.mInitialises);
        EXPECT_EQ(handler->IsInitialized(), c.mInitialises);
    }
    if (*c.mPart != '\0')
    {
        EXPECT_TRUE(mLog.HasPart(c.mChannel, c.mLevel, c.mPart)) << mLog.Dump();
    }
    // Whatever happened, the handler can still be driven and destroyed.
    HostBlock block(*handler, 64);
    EXPECT_EQ(handler->Process(&block.mData), c.mInitialises);
    handler.reset();
    EXPECT_EQ(engine.Counter("FaultyEngine_LiveProcessors"), liveBefore);
    EXPECT_EQ(engine.Counter("FaultyEngine_CallsAfterThrow"), afterThrowBefore);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultyEngineInitTest, testing::ValuesIn(kInitFaultCases),
                         [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.mFault); });

TEST_F(FaultyEngineTest, LoggingEngineReachesTheLogAndTheDumpFile)
{
    SetFault("log_and_dump");
    DumpFolders folders;
    LoadedEngine engine(TestEnginePath("testengine_faulty"));
    PlugInHandler handler("FaultyEngine", engine.mFactories.mMain.get());
    ASSERT_TRUE(handler.Initialize(0, false));
    EXPECT_TRUE(mLog.Has("external", kLogNotice, "faulty engine notice"));
    EXPECT_TRUE(mLog.Has("external", kLogWarning, "faulty engine warning"));
    EXPECT_TRUE(mLog.Has("external", kLogError, "faulty engine error"));
    const auto files = folders.DataFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(logtest::ReadFile(files[0].string()), "dump!");
}

TEST_F(FaultyEngineTest, ARebufferedEngineBlockErrorReachesTheHandlerTheEngineKeeps)
{
    for (int version : {4, 6})
    {
        SCOPED_TRACE(version);
        SetFault("none");
        SetVersion(version);
        mLog.Clear();
        LoadedEngine engine(TestEnginePath("testengine_faulty"));
        PlugInHandler handler("FaultyEngine", engine.mFactories.mMain.get());
        ASSERT_TRUE(handler.Initialize(0, false));
        HostBlock noList(handler, 64);
        noList.mData.mOutputs = nullptr;
        EXPECT_FALSE(handler.Process(&noList.mData));
        EXPECT_TRUE(mLog.Has("external", kLogError, "Ctor failed or no output channel")) << mLog.Dump();
        HostBlock missing(handler, 64);
        missing.mPointers[1] = nullptr;
        EXPECT_FALSE(handler.Process(&missing.mData));
        EXPECT_TRUE(mLog.Has("external", kLogError, "Output channel 1 empty (2 should have been allocated)"))
            << mLog.Dump();
        HostBlock whole(handler, 64);
        EXPECT_TRUE(handler.Process(&whole.mData));
    }
}

TEST_F(FaultyEngineTest, ThrowingProcessIsNotCalledAgainUntilReinitialised)
{
    for (int version : {2, 4, 6})
    {
        SetFault("process_throws");
        SetVersion(version);
        mLog.Clear();
        LoadedEngine engine(TestEnginePath("testengine_faulty"));
        const int afterThrow = engine.Counter("FaultyEngine_CallsAfterThrow");
        const int terminates = engine.Counter("FaultyEngine_TerminateCalls");
        PlugInHandler handler("FaultyEngine", engine.mFactories.mMain.get());
        ASSERT_TRUE(handler.Initialize(0, false));
        P::EngineProcessSetup setup;
        ASSERT_TRUE(handler.SetUpProcessing(&setup));
        HostBlock block(handler, 64);
        EXPECT_FALSE(handler.Process(&block.mData)) << version;
        EXPECT_TRUE(mLog.HasPart("process", kLogError,
                                 "Audio engine FaultyEngine threw in Process: faulty engine failure in Process"))
            << mLog.Dump();
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(handler.Process(&block.mData));
        EXPECT_FALSE(handler.SetParameter(0, 0.5f));
        EXPECT_TRUE(handler.Terminate());
        EXPECT_EQ(engine.Counter("FaultyEngine_CallsAfterThrow"), afterThrow) << version;
        EXPECT_EQ(engine.Counter("FaultyEngine_TerminateCalls"), terminates);
        // A new initialisation calls the engine again.
        ASSERT_TRUE(handler.Initialize(0, false));
        EXPECT_FALSE(handler.IsEngineFaulted());
        EXPECT_GT(engine.Counter("FaultyEngine_CallsAfterThrow"), afterThrow);
    }
}

TEST_F(FaultyEngineTest, ThrowingSetParameterIsContained)
{
    SetFault("setparameter_throws");
    LoadedEngine engine(TestEnginePath("testengine_faulty"));
    const int calls = engine.Counter("FaultyEngine_SetParameterCalls");
    PlugInHandler handler("FaultyEngine", engine.mFactories.mMain.get());
    ASSERT_TRUE(handler.Initialize(0, false));
    EXPECT_FALSE(handler.SetParameter(1, 0.5f));
    EXPECT_TRUE(mLog.HasPart("process", kLogError, "Audio engine FaultyEngine threw in SetParameter"));
    EXPECT_FALSE(handler.SetParameter(1, 0.5f));
    EXPECT_EQ(engine.Counter("FaultyEngine_SetParameterCalls"), calls + 1);

    // Packets in a block reach SetParameter inside the block adapter.
    ASSERT_TRUE(handler.Initialize(0, false));
    P::ParameterPacket packet{1, 0, 0.5f};
    HostBlock block(handler, 64);
    block.mData.mParameters = &packet;
    block.mData.mParameterCount = 1;
    P::EngineProcessSetup setup;
    ASSERT_TRUE(handler.SetUpProcessing(&setup));
    ASSERT_TRUE(handler.SetHostBlockSize(64, true));
    EXPECT_FALSE(handler.Process(&block.mData));
    EXPECT_TRUE(handler.IsEngineFaulted());
}

TEST_F(FaultyEngineTest, ThrowingOrRefusingTerminate)
{
    {
        SetFault("terminate_throws");
        LoadedEngine engine(TestEnginePath("testengine_faulty"));
        PlugInHandler handler("FaultyEngine", engine.mFactories.mMain.get());
        ASSERT_TRUE(handler.Initialize(0, false));
        EXPECT_TRUE(handler.Terminate()); // the handler lets the engine go
        EXPECT_FALSE(handler.IsInitialized());
        EXPECT_TRUE(mLog.HasPart("process", kLogError, "Audio engine FaultyEngine threw in Terminate"));
    }
    {
        SetFault("terminate_fails");
        LoadedEngine engine(TestEnginePath("testengine_faulty"));
        const int live = engine.Counter("FaultyEngine_LiveProcessors");
        auto handler = std::make_unique<PlugInHandler>("FaultyEngine", engine.mFactories.mMain.get());
        ASSERT_TRUE(handler->Initialize(0, false));
        EXPECT_FALSE(handler->Terminate());
        EXPECT_TRUE(handler->IsInitialized());
        handler.reset();
        EXPECT_EQ(engine.Counter("FaultyEngine_LiveProcessors"), live);
    }
}

TEST_F(FaultyEngineTest, UnusableBlockSizesAreRefused)
{
    struct Case
    {
        const char* mLibrary;
        const char* mFault;
        const char* mPart;
    };
    const Case cases[] = {
        {"testengine_faulty", "blocksize_zero", "Audio engine FaultyEngine gave an unusable block size of 0 samples"},
        {"testengine_faulty", "blocksize_huge",
         "Audio engine FaultyEngine gave an unusable block size of 8192 samples"},
        // The same fault chosen when the library was built.
        {"testengine_faulty_zeroblock", "", "Audio engine FaultyEngine gave an unusable block size of 0 samples"},
    };
    for (const Case& c : cases)
    {
        SetFault(c.mFault);
        mLog.Clear();
        LoadedEngine engine(TestEnginePath(c.mLibrary));
        ASSERT_TRUE(engine.mFactories.IsValid()) << c.mLibrary;
        PlugInHandler handler("FaultyEngine", engine.mFactories.mMain.get());
        ASSERT_TRUE(handler.Initialize(0, false));
        P::EngineProcessSetup setup;
        EXPECT_FALSE(handler.SetUpProcessing(&setup)) << c.mFault;
        EXPECT_TRUE(mLog.HasPart("process", kLogError, c.mPart)) << mLog.Dump();
        EXPECT_EQ(handler.GetInfo().mBlockSize, 32u);
        // The adapter keeps its engine block: processing still works.
        HostBlock block(handler, 32);
        EXPECT_TRUE(handler.Process(&block.mData));
    }
}

TEST_F(FaultyEngineTest, FaultyPreProcessorIsContained)
{
    SetPreFault("process_throws");
    LoadedEngine engine(TestEnginePath("testengine_faulty"));
    ASSERT_NE(engine.mFactories.mPreProcessor, nullptr);
    MultiPlugInHandler handler("FaultyEngine", engine.mFactories.mMain.get(), engine.mFactories.mPreProcessor.get());
    ASSERT_TRUE(handler.Initialize(0, false));
    EXPECT_EQ(Inside(handler).GetPreParamOffset(), 4u);
    std::uint32_t index = 0;
    ASSERT_TRUE(handler.FindParamIndex("PreGain", index));
    EXPECT_EQ(index, 4u);
    EXPECT_TRUE(handler.SetParameter(5, 0.5f));
    float value = 0.0f;
    EXPECT_TRUE(handler.GetParameter(5, value));
    EXPECT_EQ(value, 0.5f);
    P::EngineProcessSetup setup;
    ASSERT_TRUE(handler.SetUpProcessing(&setup));
    ASSERT_TRUE(handler.SetHostBlockSize(32, true));

    HostBlock block(handler, 32);
    EXPECT_TRUE(handler.Process(&block.mData));
    EXPECT_FALSE(handler.ProcessPreProcessor(&block.mData));
    EXPECT_TRUE(mLog.HasPart("process", kLogError, "Audio engine FaultyEngine threw in ProcessPreProcessor"))
        << mLog.Dump();
    // Neither engine of the handler is called again.
    EXPECT_FALSE(handler.Process(&block.mData));
    EXPECT_FALSE(handler.SetParameter(5, 0.5f));
    EXPECT_FALSE(handler.SetParameter(1, 0.5f));
    EXPECT_TRUE(handler.Terminate());
    EXPECT_FALSE(handler.IsInitialized());
}

TEST_F(FaultyEngineTest, PreProcessorThatFailsToInitialiseIsNotCalled)
{
    SetPreFault("init_fails");
    LoadedEngine engine(TestEnginePath("testengine_faulty"));
    MultiPlugInHandler handler("FaultyEngine", engine.mFactories.mMain.get(), engine.mFactories.mPreProcessor.get());
    EXPECT_FALSE(handler.Initialize(0, false));
    EXPECT_FALSE(handler.IsPreProcessorInitialized());
    EXPECT_TRUE(mLog.Has("process", kLogError, "Processor init failed"));
    EXPECT_FALSE(handler.SetParameter(4, 0.5f));
    P::EngineProcessData data;
    EXPECT_FALSE(handler.ProcessPreProcessor(&data));
    EXPECT_TRUE(handler.Terminate());
}

TEST_F(FaultyEngineTest, LibraryLoadedThroughPlugInLibraries)
{
    SetFault("init_throws");
    Veloran::Resources* resources = CSingleton<Veloran::Resources>::GetInstance();
    resources->EnsureInitialized();
    const std::string saved = resources->GetResourcesFolder();
    resources->SetResourcesFolder(TEST_ENGINE_DIR);
    {
        PlugInLibraries libraries;
        ProcessorDescriptor descriptor;
        descriptor.mType = "x64\\testengine_faulty.dll";
        descriptor.mProcessorInstanceName = "faulty";
        descriptor.mProcessorId = 0;
        libraries.PrepareLibraries({descriptor});
        ASSERT_TRUE(libraries.LoadPluginLibrary(0));
        const ProcessorFactoryPair* pair = libraries.GetFactories(0);
        ASSERT_NE(pair, nullptr);
        PlugInHandler handler(pair->mMain->mName, pair->mMain.get());
        EXPECT_FALSE(handler.Initialize(0, false));
        EXPECT_TRUE(mLog.HasPart("process", kLogError, "Audio engine FaultyEngine threw in Init"));
        EXPECT_TRUE(mLog.Has("process", kLogError, "Processor init failed"));
    }
    resources->SetResourcesFolder(saved);
}
