/*
 * Loads small engine libraries made for the tests and checks that the processor interface agrees
 * with them: record presets, byte positions of fields, version detection, processing and virtual
 * table slots. LoadedEngine opens a library, fetches its factory and creates one processor, and
 * has to release these in the reverse order. The EngineVersionTest cases run once per row of
 * kVersionCases, each row holding the answers expected from one library. The slot checks at the
 * end rely on the Itanium C++ ABI and are left out under MSVC.
 */
#include "basictools/DyLib.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorInterface.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace Veloran::Processor;

namespace
{
std::string EnginePath(const std::string& name)
{
    return std::string(TEST_ENGINE_DIR) + "/x64/" + name + ".dll";
}

class RecordingHandler : public IProcessorHandler
{
public:
    void Log(const char* text, int32 level) override { mLines.push_back(std::to_string(level) + ":" + text); }
    void DumpData(const void*, uint64 size) override { mDumped += size; }
    std::vector<std::string> mLines;
    uint64 mDumped = 0;
};

// One loaded engine library with one processor instance.
struct LoadedEngine
{
    // A library that does not load or lacks the factory symbol throws, which fails the test. The
    // destructor below does not run then, but members already built are still destroyed in reverse
    // order of declaration, so the library goes last.
    explicit LoadedEngine(const std::string& name)
    {
        if (!mLibrary.LoadLib(EnginePath(name)))
            throw std::runtime_error(mLibrary.GetError());
        auto get = reinterpret_cast<GetProcessorFactoryFunction>(mLibrary.GetSymbol(kGetProcessorFactoryName));
        if (get == nullptr)
            throw std::runtime_error("no factory");
        mFactory.reset(get());
        mProcessor.reset(mFactory->CreateProcessor());
    }
    // The code that destroys the processor and the factory lives in the library, so both must be
    // gone before mLibrary is destroyed, which happens after this body.
    ~LoadedEngine()
    {
        mProcessor.reset();
        mFactory.reset();
    }
    Veloran::DyLib mLibrary; // outlives the objects below
    std::unique_ptr<IProcessorFactory> mFactory;
    std::unique_ptr<IProcessor> mProcessor;
};

struct VersionCase
{
    const char* mLibrary;
    uint32 mVersion;
    bool mIsV2;
    bool mIsV4;
    // Counted from the first field on: 12 bytes end after the third 32-bit field, 24 reach
    // mInterfaceVersion, and 36 take in mEventOutputStreamCount at byte 32.
    std::size_t mInfoBytes; // fields the plug-in copies
    float mBlockMark;       // which processing operation ran
};

const VersionCase kVersionCases[] = {
    {"testengine_v1", 1, false, false, 12, 1.0f},      {"testengine_v2", 2, true, false, 24, 1.0f},
    {"testengine_v3", 3, true, false, 24, 3.0f},       {"testengine_v4_pre", 4, true, true, 28, 4.0f},
    {"testengine_v4_hidden", 4, true, true, 28, 4.0f}, {"testengine_v5", 5, true, true, 32, 4.0f},
    {"testengine_v6", 6, true, true, 36, 6.0f},
};

class EngineVersionTest : public testing::TestWithParam<VersionCase>
{};
} // namespace

TEST(ProcessorInterfaceTest, RecordsStartWithThePluginPresets)
{
    EngineProcessData data;
    for (const TransportBlock* transport : {&data.mTransport, &data.mTransport_V3})
    {
        EXPECT_EQ(transport->mSampleRate, 44100.0f);
        EXPECT_EQ(transport->mTempo, 120.0f);
        EXPECT_EQ(transport->mOffline, 0u);
        EXPECT_EQ(transport->mPlaying, 0);
    }
    EXPECT_EQ(data.mOutputs, nullptr);
    EXPECT_EQ(data.mSampleCount, 0u);

    ParameterInfo info;
    // The fields are dirtied first, so the checks below show that Preset itself resets them and
    // not just the constructor.
    info.mName[0] = 'x';
    info.mValueCount = 9;
    info.mPrecision = 5;
    info.Preset();
    EXPECT_EQ(info.mName[0], '\0');
    EXPECT_EQ(info.mMinValue, 0.0f);
    EXPECT_EQ(info.mMaxValue, 1.0f);
    EXPECT_EQ(info.mValueCount, 0);
    EXPECT_EQ(info.mFlags, 0u);
    EXPECT_EQ(info.mPrecision, 1);
    EXPECT_EQ(info.mUserData, 0u);
}

// On a 64-bit build the pointer to the virtual table fills bytes 0 to 7, so the fields begin at
// byte 8. They are 32 bits wide, so mEventOutputStreamCount, 32 bytes further on, is the ninth.
TEST(ProcessorInterfaceTest, InfoV5FieldsFollowTheVirtualTable)
{
    Info_V5 info;
    info.mParameterNumber = 7;
    info.mEventOutputStreamCount = 3;
    const char* base = reinterpret_cast<const char*>(&info);
    EXPECT_EQ(reinterpret_cast<const char*>(info.Fields()) - base, 8);
    uint32 first = 0;
    uint32 last = 0;
    std::memcpy(&first, base + 8, 4);
    std::memcpy(&last, base + 8 + 32, 4);
    EXPECT_EQ(first, 7u);
    EXPECT_EQ(last, 3u);
}

TEST(ProcessorInterfaceTest, DenormalFlushIsRestoredOnEveryExit)
{
    const unsigned kMask = ScopedFlushDenormals::kMask;
    const unsigned before = _mm_getcsr();
    // Clearing the bits gives a known start; if they were already set, the first check would pass
    // without the guard doing anything.
    _mm_setcsr(before & ~kMask);
    {
        ScopedFlushDenormals flush;
        EXPECT_EQ(_mm_getcsr() & kMask, kMask);
    }
    EXPECT_EQ(_mm_getcsr() & kMask, 0u);
    // Stack unwinding must run the guard's destructor, so that an engine that throws cannot leave
    // the thread with changed denormal handling.
    try
    {
        ScopedFlushDenormals flush;
        throw std::runtime_error("engine failure");
    }
    catch (const std::runtime_error&)
    {}
    EXPECT_EQ(_mm_getcsr() & kMask, 0u);

    // A host that flushes already keeps flushing afterwards.
    _mm_setcsr(before | kMask);
    {
        ScopedFlushDenormals flush;
    }
    EXPECT_EQ(_mm_getcsr() & kMask, kMask);
    _mm_setcsr(before);
}

TEST_P(EngineVersionTest, VersionComesFromTheCastAndTheInformation)
{
    const VersionCase& c = GetParam();
    LoadedEngine engine(c.mLibrary);
    IProcessor* processor = engine.mProcessor.get();
    ASSERT_NE(processor, nullptr);

    // The casts cross the library boundary.
    EXPECT_EQ(dynamic_cast<IProcessor_V2*>(processor) != nullptr, c.mIsV2);
    auto* v4 = dynamic_cast<IProcessor_V4*>(processor);
    EXPECT_EQ(v4 != nullptr, c.mIsV4);
    if (v4 != nullptr)
    {
        EXPECT_EQ(v4->GetLatency(), 32);
    }
    EXPECT_EQ(GetInterfaceVersion(processor), c.mVersion);

    Info_V5 info;
    // The 99 must vanish even for engines that copy fewer than 36 bytes, which shows that
    // ReadProcessorInfo clears the fields an engine does not supply.
    info.mEventOutputStreamCount = 99;
    EXPECT_EQ(ReadProcessorInfo(processor, info), c.mVersion);
    EXPECT_EQ(info.mParameterNumber, 3u);
    EXPECT_EQ(info.mOutputChannelCount, 2u);
    EXPECT_EQ(info.mFeedbackStreamCount, c.mInfoBytes >= 24 ? 1u : 0u);
    EXPECT_EQ(info.mBlockSize, c.mInfoBytes >= 24 ? 64u : 0u);
    EXPECT_EQ(info.mInterfaceVersion, c.mInfoBytes >= 24 ? c.mVersion : 0u);
    EXPECT_EQ(info.mEventOutputStreamCount, 0u); // a version-5 engine leaves it 0 too

    Info_V5 basic;
    // With the last argument true only the basic fields arrive: mBlockSize stays 0 even for
    // engines that reported 64 just above.
    ReadProcessorInfo(processor, basic, true);
    EXPECT_EQ(basic.mParameterNumber, 3u);
    EXPECT_EQ(basic.mBlockSize, 0u);
}

TEST_P(EngineVersionTest, ProcessingGoesThroughTheOperationOfTheVersion)
{
    const VersionCase& c = GetParam();
    LoadedEngine engine(c.mLibrary);
    float left[4] = {};
    float right[4] = {};
    float* outputs[2] = {left, right};
    EngineProcessData data;
    data.mOutputs = outputs;
    data.mOutputCount = 2;
    data.mSampleCount = 4;
    // The version comes from the table and not from the engine, so this checks the choice of
    // operation apart from version detection.
    EXPECT_TRUE(CallProcessBlock(*engine.mProcessor, c.mVersion, &data));
    EXPECT_EQ(left[0], c.mBlockMark);
}

TEST_P(EngineVersionTest, InformationIsWrittenBackIntoTheEngine)
{
    const VersionCase& c = GetParam();
    LoadedEngine engine(c.mLibrary);
    IProcessor* processor = engine.mProcessor.get();
    Info_V5 info;
    ReadProcessorInfo(processor, info);
    info.mBlockSize = 77;
    WriteBackProcessorInfo(processor, c.mVersion, info);
    // Parameter 100 of the test engine answers with the block size it currently holds. Its own
    // value is 64, so reading 77 proves that the write reached the engine's record, and 64 that
    // the record was left alone.
    float seen = 0.0f;
    ASSERT_TRUE(processor->GetParameter(100, &seen));
    // Versions below 4 have no member to write into.
    EXPECT_EQ(seen, c.mVersion >= 4 ? 77.0f : 64.0f);
}

INSTANTIATE_TEST_SUITE_P(Versions, EngineVersionTest, testing::ValuesIn(kVersionCases),
                         [](const testing::TestParamInfo<VersionCase>& info) {
                             return std::string(info.param.mLibrary);
                         });

TEST(ProcessorInterfaceTest, HandlerIsReadAtItsFixedByte)
{
    LoadedEngine engine("testengine_v4_pre");
    RecordingHandler handler;
    ASSERT_TRUE(engine.mProcessor->Init(&handler));
    EXPECT_EQ(ReadProcessorHandler(engine.mProcessor.get()), &handler);
    ASSERT_EQ(handler.mLines.size(), 1u);
    EXPECT_EQ(handler.mLines[0], "0:test engine ready");
}

TEST(ProcessorInterfaceTest, FactoryTextsSitAtTheirBytes)
{
    LoadedEngine engine("testengine_v6");
    // The 8-byte virtual table pointer comes first, then the texts 256 bytes apart: 8 + 256 = 264
    // and 264 + 256 = 520.
    const char* bytes = reinterpret_cast<const char*>(engine.mFactory.get());
    EXPECT_STREQ(bytes + 8, "1.2.6");
    EXPECT_STREQ(bytes + 264, "Veloran");
    EXPECT_STREQ(bytes + 520, "TestEngine");
}

TEST(ProcessorInterfaceTest, ParameterInfoAndDataHonourTheSizes)
{
    LoadedEngine engine("testengine_v4_pre");
    IProcessor& processor = *engine.mProcessor;
    const char* names[] = {"Gain", "Mode", "Table"};
    for (uint32 position = 0; position < 3; ++position)
    {
        ParameterInfo info;
        int32 id = -1;
        ASSERT_TRUE(processor.GetParameterInfo(position, &id, &info));
        EXPECT_EQ(id, static_cast<int32>(position));
        EXPECT_STREQ(info.mName, names[position]);
        EXPECT_EQ(info.mValueCount, position == 1 ? 3 : 0);
    }
    ParameterInfo info;
    int32 id = -1;
    EXPECT_FALSE(processor.GetParameterInfo(3, &id, &info));

    const unsigned char bytes[6] = {1, 2, 3, 4, 5, 6};
    uint32 size = sizeof bytes;
    ASSERT_TRUE(processor.SetParameterData(2, bytes, &size));
    EXPECT_EQ(size, 6u);
    unsigned char out[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    // The size is the capacity on the way in and the number of bytes copied on the way out. With
    // room for 4 of the 6 stored bytes, out[3] is the last one written and out[4] keeps its filler
    // 0xAA.
    size = 4; // less room than data
    ASSERT_TRUE(processor.GetParameterData(2, out, &size));
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(out[3], 4);
    EXPECT_EQ(out[4], 0xAA);
}

TEST(ProcessorInterfaceTest, EngineBlockSkipsPacketsBelowTheOffset)
{
    LoadedEngine engine("testengine_v4_pre");
    IProcessor& processor = *engine.mProcessor;
    // With offset 10, packet 0 lies below the range and is dropped, 10 and 11 become parameters 0
    // and 1, and 13 becomes 3, one past the last parameter of this engine.
    ParameterPacket packets[] = {{0, 0, 0.25f}, {10, 3, 0.5f}, {11, 0, 0.75f}, {13, 0, 0.9f}};
    float left[8] = {};
    float* outputs[1] = {left};
    EngineProcessData data;
    data.mOutputs = outputs;
    data.mOutputCount = 1;
    data.mSampleCount = 8;
    data.mParameters = packets;
    data.mParameterCount = 4;
    // The control bits come back; the sticky exception flags (bits 0-5) may
    // be raised by the engine's arithmetic.
    constexpr unsigned kControlBits = ~0x3Fu;
    const unsigned before = _mm_getcsr() & kControlBits;
    EXPECT_TRUE(RunEngineBlock(processor, 4, data, 10));
    EXPECT_EQ(_mm_getcsr() & kControlBits, before);
    EXPECT_EQ(left[0], 4.0f);

    float value = -1.0f;
    ASSERT_TRUE(processor.GetParameter(0, &value));
    EXPECT_EQ(value, 0.5f); // packet 10, not packet 0
    ASSERT_TRUE(processor.GetParameter(1, &value));
    EXPECT_EQ(value, 0.75f);
    ASSERT_TRUE(processor.GetParameter(2, &value));
    EXPECT_EQ(value, 0.0f); // index 13 -> 3 does not exist
}

#if !defined(_MSC_VER)
namespace
{
// The virtual table entry a pointer to a virtual member names (Itanium ABI:
// one plus the entry's byte offset, then the this adjustment).
template <class Member>
std::ptrdiff_t VirtualEntry(Member member)
{
    static_assert(sizeof(Member) == 2 * sizeof(std::ptrdiff_t));
    std::ptrdiff_t words[2] = {};
    std::memcpy(words, &member, sizeof words);
    // A pointer to a virtual member has its lowest bit set here. Entry 4 is stored as 1 + 4 * 8 =
    // 33, and (33 - 1) / 8 gives 4 again; an even first word is a plain function address.
    if ((words[0] & 1) == 0)
        return -1; // not virtual
    return (words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// Slot numbers count the destructor once; here it takes two entries.
std::ptrdiff_t EntryOfSlot(int slot)
{
    // Slot 13 is the destructor, whose complete and deleting forms fill entries 13 and 14. Slot 12
    // therefore stays 12, while slot 14 moves to 15 and slot 29 to 30.
    return slot > 13 ? slot + 1 : slot;
}
} // namespace

TEST(ProcessorInterfaceTest, OperationsSitInTheirSlots)
{
    // GetLatency is named through IProcessor_V4 and yet has to land in slot 29, between operations
    // of IProcessor. Slots left out of the list, such as 13, are not checked.
    const std::pair<int, std::ptrdiff_t> slots[] = {
        {0, VirtualEntry(&IProcessor::GetInfo)},
        {1, VirtualEntry(&IProcessor::Process)},
        {2, VirtualEntry(&IProcessor::SetUpProcessing)},
        {3, VirtualEntry(&IProcessor::Init)},
        {4, VirtualEntry(&IProcessor::Terminate)},
        {7, VirtualEntry(&IProcessor::GetParameter)},
        {8, VirtualEntry(&IProcessor::SetParameter)},
        {9, VirtualEntry(&IProcessor::GetParameterData)},
        {10, VirtualEntry(&IProcessor::SetParameterData)},
        {12, VirtualEntry(&IProcessor::GetParameterInfo)},
        {17, VirtualEntry(&IProcessor::ProcessMidiEvent)},
        {21, VirtualEntry(&IProcessor::BeginParameterChanges)},
        {22, VirtualEntry(&IProcessor::EndParameterChanges)},
        {23, VirtualEntry(&IProcessor::GetOutputParameters)},
        {24, VirtualEntry(&IProcessor::GetOutputMessages)},
        {25, VirtualEntry(&IProcessor::GetOutputMidiEvents)},
        {26, VirtualEntry(&IProcessor::GetBlockSize)},
        {27, VirtualEntry(&IProcessor::ProcessBlock)},
        {28, VirtualEntry(&IProcessor::ProcessBlock_V4)},
        {29, VirtualEntry(&IProcessor_V4::GetLatency)},
        {31, VirtualEntry(&IProcessor::ProcessBlock_V6)},
        {32, VirtualEntry(&IProcessor::Suspend)},
        {33, VirtualEntry(&IProcessor::Resume)},
        {34, VirtualEntry(&IProcessor::GetInfoV5)},
    };
    for (const auto& [slot, entry] : slots)
        EXPECT_EQ(entry, EntryOfSlot(slot)) << "slot " << slot;
}

TEST(ProcessorInterfaceTest, LatencyIsAnsweredAtItsSlotByALoadedEngine)
{
    LoadedEngine engine("testengine_v4_pre");
    ASSERT_NE(dynamic_cast<IProcessor_V4*>(engine.mProcessor.get()), nullptr);
    // Call the entry directly, as an engine built to the slot table expects.
    using LatencyEntry = int32 (*)(IProcessor*);
    // An object with virtual functions starts with the pointer to its table, so its first word is
    // read as that pointer. The object is then passed explicitly, because the entry expects its
    // this pointer as first argument.
    void* const* table = *reinterpret_cast<void* const* const*>(engine.mProcessor.get());
    auto latency = reinterpret_cast<LatencyEntry>(table[EntryOfSlot(29)]);
    EXPECT_EQ(latency(engine.mProcessor.get()), 32);
}
#endif
