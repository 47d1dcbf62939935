// A small engine library for the loader and interface tests. Compile-time
// switches give the variants:
//   TEST_ENGINE_VERSION     interface version 1 to 6 (1: plain IProcessor)
//   TEST_ENGINE_PRE         also exports GetPreProcessorFactory
//   TEST_ENGINE_NULL_MAIN   GetProcessorFactory answers null
//   TEST_ENGINE_THROW       GetProcessorFactory throws
//   TEST_ENGINE_NO_MAIN     GetProcessorFactory is not exported
#include "wrapperlib/src/VeloranProcessor/ProcessorInterface.h"

#include <atomic>
#include <cstdio>
#include <stdexcept>

#ifndef TEST_ENGINE_VERSION
#define TEST_ENGINE_VERSION 4
#endif

namespace
{
using namespace Veloran::Processor;

std::atomic<int> gLiveFactories{0};
std::atomic<int> gLiveProcessors{0};

#if TEST_ENGINE_VERSION >= 4
using Interface = IProcessor_V4;
#elif TEST_ENGINE_VERSION >= 2
using Interface = IProcessor_V2;
#else
using Interface = IProcessor;
#endif

constexpr uint32 kParameterCount = 3;
const char* const kParameterNames[kParameterCount] = {"Gain", "Mode", "Table"};
constexpr uint32 kBlockSize = 64;
constexpr uint32 kDataCapacity = 16;

// Index that answers the block size the engine sees in its own mInfo.
constexpr uint32 kInfoProbeIndex = 100;

// Writes a value into the first output sample that tells which processing
// operation ran: 1 Process, 3, 4 or 6 for the block operation of that version.
class TestProcessor final : public ProcessorBase<Interface>
{
public:
    TestProcessor()
    {
        ++gLiveProcessors;
        mInfoRecord.mParameterNumber = kParameterCount;
        mInfoRecord.mOutputChannelCount = 2;
        mInfoRecord.mInputChannelCount = 0;
        mInfoRecord.mFeedbackStreamCount = 1;
        mInfoRecord.mBlockSize = kBlockSize;
        mInfoRecord.mInterfaceVersion = TEST_ENGINE_VERSION;
        mInfoRecord.mSideChainChannelCount = 0;
        mInfoRecord.mEventOutputStreamCount = 0;
        mInfo_V3 = mInfoRecord;
        mInfo_V4 = mInfoRecord;
        mInfo_V5 = &mInfoRecord;
    }
    ~TestProcessor() override { --gLiveProcessors; }

    const Info* GetInfo() override { return mInfoRecord.Fields(); }
    bool Process(EngineProcessData* data) override { return Mark(data, 1.0f); }
    bool SetUpProcessing(const EngineProcessSetup* setup) override { return setup != nullptr; }
    bool Init(IProcessorHandler* handler) override
    {
        mHandler = handler;
        if (handler != nullptr)
            handler->Log("test engine ready", 0);
        return true;
    }
    bool Terminate() override { return true; }
    bool GetParameter(uint32 index, float* value) override
    {
        if (value == nullptr)
            return false;
        if (index == kInfoProbeIndex)
        {
            *value = static_cast<float>(CurrentBlockSize());
            return true;
        }
        if (index >= kParameterCount)
            return false;
        *value = mValues[index];
        return true;
    }
    bool SetParameter(uint32 index, float value) override
    {
        if (index >= kParameterCount)
            return false;
        mValues[index] = value;
        return true;
    }
    bool GetParameterData(uint32 index, void* buffer, uint32* size) override
    {
        if (index != 2 || buffer == nullptr || size == nullptr)
            return false;
        const uint32 count = *size < mDataSize ? *size : mDataSize;
        for (uint32 i = 0; i < count; ++i)
            static_cast<unsigned char*>(buffer)[i] = mData[i];
        *size = count;
        return true;
    }
    bool SetParameterData(uint32 index, const void* data, uint32* size) override
    {
        if (index != 2 || data == nullptr || size == nullptr)
            return false;
        const uint32 count = *size < kDataCapacity ? *size : kDataCapacity;
        for (uint32 i = 0; i < count; ++i)
            mData[i] = static_cast<const unsigned char*>(data)[i];
        mDataSize = count;
        *size = count;
        return true;
    }
    bool GetParameterInfo(uint32 position, int32* id, ParameterInfo* info) override
    {
        if (position >= kParameterCount || id == nullptr || info == nullptr)
            return false;
        std::snprintf(info->mName, sizeof info->mName, "%s", kParameterNames[position]);
        info->mValueCount = position == 1 ? 3 : 0;
        *id = static_cast<int32>(position);
        return true;
    }
    int32 GetBlockSize(float) override { return kBlockSize; }
    bool ProcessBlock(EngineProcessData* data) override { return Mark(data, 3.0f); }
    bool ProcessBlock_V4(EngineProcessData* data) override { return Mark(data, 4.0f); }
    bool ProcessBlock_V6(EngineProcessData* data) override { return Mark(data, 6.0f); }
    Info_V5* GetInfoV5() override { return TEST_ENGINE_VERSION >= 6 ? &mInfoRecord : nullptr; }
#if TEST_ENGINE_VERSION >= 4
    int32 GetLatency() override
    {
        return 32;
    }
#endif

private:
    static bool Mark(EngineProcessData* data, float value)
    {
        if (data == nullptr || data->mOutputs == nullptr || data->mOutputCount == 0 || data->mSampleCount == 0)
            return false;
        data->mOutputs[0][0] = value;
        return true;
    }

    // The block size as this engine's own mInfo of its version holds it.
    uint32 CurrentBlockSize() const
    {
        if (TEST_ENGINE_VERSION == 4)
            return mInfo_V3.mBlockSize;
        if (TEST_ENGINE_VERSION == 5)
            return mInfo_V4.mBlockSize;
        if (TEST_ENGINE_VERSION >= 6)
            return mInfo_V5->mBlockSize;
        return mInfoRecord.mBlockSize;
    }

    Info_V5 mInfoRecord;
    float mValues[kParameterCount] = {};
    unsigned char mData[kDataCapacity] = {};
    uint32 mDataSize = 0;
};

class TestFactory final : public IProcessorFactory
{
public:
    explicit TestFactory(const char* name)
    {
        ++gLiveFactories;
        std::snprintf(mVersion, sizeof mVersion, "1.2.%d", TEST_ENGINE_VERSION);
        std::snprintf(mVendor, sizeof mVendor, "%s", "Veloran");
        std::snprintf(mName, sizeof mName, "%s", name);
    }
    ~TestFactory() override { --gLiveFactories; }
    IProcessor* CreateProcessor() override { return new TestProcessor(); }
};
} // namespace

VELORAN_PROCESSOR_EXPORT int TestEngine_LiveFactories()
{
    return gLiveFactories.load();
}
VELORAN_PROCESSOR_EXPORT int TestEngine_LiveProcessors()
{
    return gLiveProcessors.load();
}

#ifndef TEST_ENGINE_NO_MAIN
VELORAN_PROCESSOR_EXPORT IProcessorFactory* GetProcessorFactory()
{
#if defined(TEST_ENGINE_THROW)
    throw std::runtime_error("factory failure");
#elif defined(TEST_ENGINE_NULL_MAIN)
    return nullptr;
#else
    return new TestFactory("TestEngine");
#endif
}
#endif

#ifdef TEST_ENGINE_PRE
VELORAN_PROCESSOR_EXPORT IProcessorFactory* GetPreProcessorFactory()
{
    return new TestFactory("TestPreEngine");
}
#endif
