/*
 * Feeds Rebufferizer with host blocks of one size and checks what an engine with another block
 * size receives and what the host gets back. HostBlock fills its input from the absolute sample
 * time, and FakeEngine turns input into output by a fixed formula while noting where packets and
 * events fell, so an output sample can be predicted from its time alone. Samples are held over
 * between calls, so the tests that compare output pass their blocks in time order from 0. Further
 * tests cover allocation, refused input and RunEngine, which works on a processor object instead
 * of callbacks.
 */
#include "basictools/testing/AllocationCounter.h"
#include "wrapperlib/src/VeloranProcessor/Rebufferizer.h"
#include "wrapperlib/src/VeloranProcessor/tests/Inside.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

using Veloran::Inside;

namespace
{
using namespace Veloran::Processor;
using Veloran::WrapperLib::Rebufferizer;

constexpr uint32 kChannels = 2;

// Channel 0 stays below 1 and channel 1 starts at 1, so swapped channels are noticed. The pattern
// repeats after 997 samples, so a wrong delay shows unless it is off by a multiple of 997.
float InputSample(uint32 channel, uint64_t t)
{
    return static_cast<float>(t % 997) * 0.001f + static_cast<float>(channel);
}
// What the fake engine makes of one input sample.
float Render(float in)
{
    // The added 0.5 keeps rendered silence (0.5) apart from the plain zeros the host gets during
    // the initial delay.
    return in * 2.0f + 0.5f;
}

struct SeenPacket
{
    uint32 mIndex;
    uint64_t mEngineSample; // engine block start + offset
    float mValue;
    uint32 mBlock;
};

// A deterministic engine: output = Render(input) sample by sample; records
// where every packet and event fell on the engine's own time line.
struct FakeEngine
{
    explicit FakeEngine(uint32 blockSize) : mBlockSize(blockSize) {}
    uint32 mBlockSize = 0;
    uint32 mBlocks = 0;
    std::vector<SeenPacket> mPackets;
    std::vector<SeenPacket> mEvents;
    std::vector<float> mPositions;

    static bool Call(void* context, EngineProcessData& data)
    {
        auto* self = static_cast<FakeEngine*>(context);
        EXPECT_EQ(data.mSampleCount, self->mBlockSize);
        // Derived from the engine's own block count, so the third block of 64 starts at 128
        // whatever the transport says.
        const uint64_t start = static_cast<uint64_t>(self->mBlocks) * self->mBlockSize;
        for (uint32 c = 0; c < data.mOutputCount; ++c)
            for (uint32 i = 0; i < data.mSampleCount; ++i)
                data.mOutputs[c][i] = Render(data.mInputs != nullptr ? data.mInputs[c][i] : 0.0f);
        for (uint32 i = 0; i < data.mParameterCount; ++i)
            self->mPackets.push_back({data.mParameters[i].mIndex,
                                      start + static_cast<uint32>(data.mParameters[i].mSampleOffset),
                                      data.mParameters[i].mValue, self->mBlocks});
        for (uint32 i = 0; i < data.mMidiEventCount; ++i)
            self->mEvents.push_back({data.mMidiEvents[i].mData1,
                                     start + static_cast<uint32>(data.mMidiEvents[i].mSampleOffset), 0.0f,
                                     self->mBlocks});
        self->mPositions.push_back(data.mMusicalPosition);
        // Must come last, since the packets and events above are recorded with the number of the
        // current block.
        ++self->mBlocks;
        return true;
    }
    static float Read(void*, uint32) { return 0.25f; }
};

Info_V5 MakeInfo(uint32 blockSize, uint32 version = 3)
{
    Info_V5 info;
    info.mParameterNumber = 4;
    info.mOutputChannelCount = kChannels;
    info.mInputChannelCount = kChannels;
    info.mBlockSize = blockSize;
    info.mInterfaceVersion = version;
    return info;
}

// One host block's buffers, reused across blocks.
struct HostBlock
{
    std::vector<std::vector<float>> mIn, mOut;
    std::vector<float*> mInList, mOutList;
    std::vector<ParameterPacket> mParameters;
    std::vector<MidiEvent> mEvents;
    EngineProcessData mData;

    explicit HostBlock(uint32 maxSamples)
        : mIn(kChannels, std::vector<float>(maxSamples)), mOut(kChannels, std::vector<float>(maxSamples))
    {
        // These pointers refer to the storage of the inner vectors, so mIn and mOut must not be
        // resized afterwards, and a copy of the object would still point into the first one.
        for (uint32 c = 0; c < kChannels; ++c)
        {
            mInList.push_back(mIn[c].data());
            mOutList.push_back(mOut[c].data());
        }
        mParameters.reserve(64);
        mEvents.reserve(64);
    }
    // Fill mParameters and mEvents before calling this, as their addresses and counts are taken
    // here. The sample count must not exceed the maxSamples given to the constructor.
    EngineProcessData& Prepare(uint64_t start, uint32 samples)
    {
        for (uint32 c = 0; c < kChannels; ++c)
            for (uint32 i = 0; i < samples; ++i)
            {
                mIn[c][i] = InputSample(c, start + i);
                // Neither the delay nor the rendering gives -100, so an output sample that was
                // never written fails the comparison.
                mOut[c][i] = -100.0f;
            }
        mData = EngineProcessData();
        mData.mInputs = mInList.data();
        mData.mOutputs = mOutList.data();
        mData.mInputCount = kChannels;
        mData.mOutputCount = kChannels;
        mData.mSampleCount = samples;
        mData.mParameters = mParameters.data();
        mData.mParameterCount = static_cast<uint32>(mParameters.size());
        mData.mMidiEvents = mEvents.data();
        mData.mMidiEventCount = static_cast<uint32>(mEvents.size());
        mData.mTransport_V3.mTempo = 120.0f;
        mData.mTransport_V3.mSampleRate = 48000.0f;
        mData.mTransport_V3.mPlaying = 1;
        mData.mMusicalPosition = static_cast<float>(start) * 120.0f / 60.0f / 48000.0f;
        return mData;
    }
};

struct SizeCase
{
    uint32 mHost;
    uint32 mEngine;
};

class RebufferizerSizes : public testing::TestWithParam<SizeCase>
{};

// Every host sample is the engine's rendering of the input one engine block earlier.
TEST_P(RebufferizerSizes, OutputIsTheDirectRenderOneEngineBlockLate)
{
    const auto [hostSize, engineSize] = GetParam();
    Rebufferizer rebufferizer;
    ASSERT_TRUE(rebufferizer.Init(MakeInfo(engineSize), 0));
    FakeEngine engine(engineSize);
    HostBlock host(hostSize);
    // Long enough for three whole engine blocks and four host blocks. For host 256 and engine 512
    // this is 1543; the loop runs on to 1792, which still completes 3 engine blocks.
    const uint64_t total = std::max<uint64_t>(3ull * engineSize + 7, 4ull * hostSize);
    uint64_t start = 0;
    while (start < total)
    {
        host.mEvents.clear();
        host.mEvents.push_back(
            MidiEvent{0x90, static_cast<uint8>(start % 128), 100, 0, static_cast<int32>(hostSize / 2), 3, 0});
        EngineProcessData& data = host.Prepare(start, hostSize);
        ASSERT_TRUE(rebufferizer.Process(data, &FakeEngine::Read, nullptr, &FakeEngine::Call, &engine));
        for (uint32 c = 0; c < kChannels; ++c)
            for (uint32 i = 0; i < hostSize; ++i)
            {
                const uint64_t t = start + i;
                // The first engineSize samples are the delay and hold silence. With engine size
                // 64, sample 64 carries the rendering of input sample 0.
                const float expected = t < engineSize ? 0.0f : Render(InputSample(c, t - engineSize));
                ASSERT_FLOAT_EQ(host.mOut[c][i], expected) << "channel " << c << " sample " << t;
            }
        start += hostSize;
    }
    EXPECT_EQ(engine.mBlocks, total / engineSize);
    // Each host event reaches the engine at the same sample of the common time line.
    // Each host event reaches the engine at the same sample of the common time line, once.
    ASSERT_FALSE(engine.mEvents.empty());
    // There is one event per host block, in its middle: for host size 100, event 2 falls at 2 *
    // 100 + 50 = 250. Only events that reached the engine are compared, as those of an unfinished
    // engine block have not been delivered yet.
    for (std::size_t k = 0; k < engine.mEvents.size(); ++k)
        EXPECT_EQ(engine.mEvents[k].mEngineSample, k * hostSize + hostSize / 2);
    // Transport follows each engine block's first sample.
    for (std::size_t b = 0; b < engine.mPositions.size(); ++b)
        EXPECT_NEAR(engine.mPositions[b], static_cast<double>(b * engineSize) * 2.0 / 48000.0, 1e-3);
}

// In the pairs (1, 7) and (256, 512) whole host blocks fill an engine block exactly; in the others
// the boundaries drift against each other from call to call.
INSTANTIATE_TEST_SUITE_P(Table, RebufferizerSizes,
                         testing::Values(SizeCase{1, 7}, SizeCase{3, 64}, SizeCase{17, 5}, SizeCase{100, 64},
                                         SizeCase{256, 512}, SizeCase{333, 128}, SizeCase{511, 512}, SizeCase{1000, 3},
                                         SizeCase{1024, 1000}, SizeCase{4096, 4095}, SizeCase{4095, 77},
                                         SizeCase{129, 4000}));

// The engine path allocates nothing once Init has sized the buffers.
TEST(Rebufferizer, AudioPathDoesNotAllocate)
{
    Rebufferizer rebufferizer;
    ASSERT_TRUE(rebufferizer.Init(MakeInfo(64), 0));
    HostBlock host(333);
    host.mParameters.push_back({1, 0, 0.0f});
    host.mParameters.push_back({1, 300, 1.0f});
    host.mEvents.push_back(MidiEvent{0x90, 60, 100, 0, 10, 3, 0});
    // FakeEngine::Call cannot be used here, because its recording vectors grow and would be
    // counted as allocations.
    auto quiet = [](void*, EngineProcessData&) { return true; };
    uint64_t start = 0;
    for (int i = 0; i < 20; ++i, start += 333)
    {
        EngineProcessData& data = host.Prepare(start, 333);
        // Only Process lies between start and stop; preparing the data and checking the result
        // stay outside. With 333 samples a call completes 5 engine blocks or, as on the fifth
        // call, 6.
        Veloran::Testing::StartCountingAllocations();
        const bool processed = rebufferizer.Process(data, &FakeEngine::Read, nullptr, quiet, nullptr);
        EXPECT_EQ(Veloran::Testing::StopCountingAllocations(), 0);
        ASSERT_TRUE(processed);
    }
}

TEST(Rebufferizer, AlignedFixedBlocksHaveNoDelay)
{
    Rebufferizer rebufferizer;
    ASSERT_TRUE(rebufferizer.Init(MakeInfo(512), 0));
    // The host promises blocks of exactly 1024, a multiple of 512, so each can be rendered within
    // its own call and the delay of one engine block falls away.
    rebufferizer.SetHostBlockSize(1024, true);
    FakeEngine engine(512);
    HostBlock host(1024);
    for (uint64_t start = 0; start < 4096; start += 1024)
    {
        EngineProcessData& data = host.Prepare(start, 1024);
        ASSERT_TRUE(rebufferizer.Process(data, &FakeEngine::Read, nullptr, &FakeEngine::Call, &engine));
        for (uint32 i = 0; i < 1024; ++i)
            ASSERT_FLOAT_EQ(host.mOut[1][i], Render(InputSample(1, start + i)));
    }
    EXPECT_EQ(engine.mBlocks, 8u);
}

// Parameter changes at 0 and 100 in a 256-sample block, engine blocks of 64.
TEST(Rebufferizer, ParameterChangesAreSlicedIntoEngineBlocks)
{
    Rebufferizer rebufferizer;
    ASSERT_TRUE(rebufferizer.Init(MakeInfo(64), 0));
    FakeEngine engine(64);
    HostBlock host(256);
    host.mParameters.push_back({2, 0, 0.0f});
    host.mParameters.push_back({2, 100, 1.0f});
    ASSERT_TRUE(rebufferizer.Process(host.Prepare(0, 256), &FakeEngine::Read, nullptr, &FakeEngine::Call, &engine));
    // The value runs in a straight line from 0 at sample 0 to 1 at sample 100 and is taken at the
    // start of each engine block: 0.0 at 0, 0.64 at 64, 1.0 at 128. The block at 192 brings
    // nothing new, so there are three packets.
    ASSERT_EQ(engine.mPackets.size(), 3u);
    EXPECT_EQ(engine.mPackets[0].mBlock, 0u);
    EXPECT_FLOAT_EQ(engine.mPackets[0].mValue, 0.0f);
    EXPECT_EQ(engine.mPackets[1].mBlock, 1u);
    EXPECT_FLOAT_EQ(engine.mPackets[1].mValue, 0.64f);
    EXPECT_EQ(engine.mPackets[2].mBlock, 2u);
    EXPECT_FLOAT_EQ(engine.mPackets[2].mValue, 1.0f);
    EXPECT_EQ(Inside(rebufferizer).GetCarriedCount(), 0u);

    // A late change is carried into the next block at its first sample.
    host.mParameters = {{3, 250, 0.75f}};
    engine.mPackets.clear();
    ASSERT_TRUE(rebufferizer.Process(host.Prepare(256, 256), &FakeEngine::Read, nullptr, &FakeEngine::Call, &engine));
    // The last engine block of this call starts at offset 192, before the change at 250, so the
    // final value has to wait for the next call.
    ASSERT_EQ(Inside(rebufferizer).GetCarriedCount(), 1u);
    EXPECT_EQ(Inside(rebufferizer).GetCarried()[0].mIndex, 3u);
    EXPECT_FLOAT_EQ(Inside(rebufferizer).GetCarried()[0].mValue, 0.75f);
    // With the host's list empty, the packet for parameter 3 can only be the carried one. Eight
    // engine blocks have run by then, so it falls at 8 * 64 = 512.
    host.mParameters.clear();
    engine.mPackets.clear();
    ASSERT_TRUE(rebufferizer.Process(host.Prepare(512, 256), &FakeEngine::Read, nullptr, &FakeEngine::Call, &engine));
    ASSERT_FALSE(engine.mPackets.empty());
    EXPECT_EQ(engine.mPackets[0].mIndex, 3u);
    EXPECT_EQ(engine.mPackets[0].mEngineSample, 512u);
    EXPECT_FLOAT_EQ(engine.mPackets[0].mValue, 0.75f);
}

TEST(Rebufferizer, LateEventsGoToTheLastSample)
{
    Rebufferizer rebufferizer;
    ASSERT_TRUE(rebufferizer.Init(MakeInfo(64), 0));
    FakeEngine engine(64);
    HostBlock host(128);
    host.mEvents.push_back(MidiEvent{0x90, 1, 100, 0, 500, 3, 0});
    host.mEvents.push_back(MidiEvent{0x90, 2, 100, 0, 70, 3, 0});
    ASSERT_TRUE(rebufferizer.Process(host.Prepare(0, 128), &FakeEngine::Read, nullptr, &FakeEngine::Call, &engine));
    ASSERT_EQ(engine.mEvents.size(), 2u);
    // Offset 500 is beyond the 128 samples and is pulled back to 127. The events keep the order of
    // the host's list, even though 127 is now followed by 70.
    EXPECT_EQ(engine.mEvents[0].mIndex, 1u);
    EXPECT_EQ(engine.mEvents[0].mEngineSample, 127u);
    EXPECT_EQ(engine.mEvents[1].mIndex, 2u);
    EXPECT_EQ(engine.mEvents[1].mEngineSample, 70u);
}

TEST(Rebufferizer, BufferSizeLimits)
{
    Rebufferizer rebufferizer;
    ASSERT_TRUE(rebufferizer.Init(MakeInfo(64), 0));
    // The largest size accepted is 4095. A refused size must leave the current one as it is, here
    // 64.
    EXPECT_FALSE(rebufferizer.SetBufferSize(4096));
    EXPECT_EQ(Inside(rebufferizer).GetBufferSize(), 64u);
    EXPECT_FALSE(rebufferizer.SetBufferSize(0));
    EXPECT_TRUE(rebufferizer.SetBufferSize(4095));
    EXPECT_EQ(Inside(rebufferizer).GetBufferSize(), 4095u);
}

TEST(Rebufferizer, ChannelCountChecks)
{
    Rebufferizer rebufferizer;
    ASSERT_TRUE(rebufferizer.Init(MakeInfo(64), 0));
    FakeEngine engine(64);
    HostBlock host(64);
    EngineProcessData& data = host.Prepare(0, 64);
    data.mInputCount = 3;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(rebufferizer.Process(data, &FakeEngine::Read, nullptr, &FakeEngine::Call, &engine));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Data input (3) bigger than rebufferizer init (2)\n");
    // The input count is put right again so that the feedback check is reached. Inputs may not
    // exceed the count given to Init, while the feedback count must match it exactly.
    data.mInputCount = 2;
    data.mFeedbackStreamCount = 1;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(rebufferizer.Process(data, &FakeEngine::Read, nullptr, &FakeEngine::Call, &engine));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Data feedback (1) not equal to rebufferizer init (0)\n");
    EXPECT_EQ(engine.mBlocks, 0u);
}

class QuietProcessor : public IProcessor
{
public:
    const Info* GetInfo() override { return nullptr; }
    bool Process(EngineProcessData*) override { return true; }
    bool SetUpProcessing(const EngineProcessSetup*) override { return true; }
    bool Init(IProcessorHandler*) override { return true; }
    bool Terminate() override { return true; }
    bool GetParameter(uint32, float*) override { return false; }
    bool SetParameter(uint32, float) override { return true; }
    bool GetParameterData(uint32, void*, uint32*) override { return false; }
    bool GetParameterInfo(uint32, int32*, ParameterInfo*) override { return false; }
    bool SetParameterData(uint32 index, const void*, uint32* size) override
    {
        // Packs size and index into one number: index 7 with 3 bytes gives 7 + 3 * 1000 = 3007.
        mDataIndices.push_back(index + *size * 1000);
        return true;
    }
    bool GetOutputParameters(ParameterPacket** list, uint32* count) override
    {
        mOut[0] = {1, 0, 0.5f};
        *list = mOut;
        *count = 1;
        return true;
    }
    bool ProcessBlock(EngineProcessData*) override
    {
        ++mBlocks;
        return true;
    }
    bool ProcessBlock_V6(EngineProcessData*) override
    {
        ++mBlocksV6;
        return true;
    }
    int mBlocks = 0;
    int mBlocksV6 = 0;
    std::vector<uint32> mDataIndices;
    ParameterPacket mOut[1];
};

TEST(Rebufferizer, FixedHostSizeMismatchStopsTheBlock)
{
    Rebufferizer rebufferizer;
    ASSERT_TRUE(rebufferizer.Init(MakeInfo(512), 0));
    rebufferizer.SetHostBlockSize(1024, true);
    QuietProcessor processor;
    HostBlock host(1024);
    // The host size was announced as fixed at 1024, so a block of 512 is refused before the engine
    // runs, while a full one is split into two engine blocks of 512.
    EXPECT_FALSE(rebufferizer.RunEngine(host.Prepare(0, 512), &processor));
    EXPECT_EQ(processor.mBlocks, 0);
    EXPECT_FALSE(rebufferizer.RunEngine(host.Prepare(0, 1024), nullptr));
    EXPECT_TRUE(rebufferizer.RunEngine(host.Prepare(0, 1024), &processor));
    EXPECT_EQ(processor.mBlocks, 2);
}
} // namespace

namespace
{
// Indices below the offset belong to another engine; output indices get the offset back.
TEST(Rebufferizer, RunEngineAppliesTheIndexOffset)
{
    Rebufferizer rebufferizer;
    ASSERT_TRUE(rebufferizer.Init(MakeInfo(64), 1000));
    QuietProcessor processor;
    HostBlock host(64);
    const char bytes[3] = {1, 2, 3};
    // With offset 1000, index 5 is skipped and 1007 reaches the processor as 7. On the way back
    // the processor's output parameter 1 becomes 1001.
    DataPacket packets[2] = {{5, 0, 3, bytes}, {1007, 0, 3, bytes}};
    EngineProcessData& data = host.Prepare(0, 64);
    data.mData = packets;
    data.mDataCount = 2;
    ASSERT_TRUE(rebufferizer.RunEngine(data, &processor));
    EXPECT_EQ(processor.mDataIndices, std::vector<uint32>{3007});
    ASSERT_EQ(data.mOutputParameterCount, 1u);
    EXPECT_EQ(data.mOutputParameters[0].mIndex, 1001u);
    EXPECT_EQ(processor.mBlocks, 1);
    ASSERT_TRUE(rebufferizer.RunEngine(host.Prepare(64, 64), &processor, nullptr, true));
    EXPECT_EQ(processor.mBlocksV6, 1);
}
} // namespace
