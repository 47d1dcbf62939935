#pragma once

// The boundary between the plug-in and its DSP engine libraries. Both sides
// compile this one header: the virtual operations keep their declaration
// order and the records their byte layout (checked below), because an engine
// built on its own is loaded at run time. Every class keeps default
// visibility so that dynamic_cast to IProcessor_V2 / IProcessor_V4 works
// across dlopen (g++ compares type_info by name).

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

#define VELORAN_PROCESSOR_API __attribute__((visibility("default")))
// Put before each exported factory function of an engine library.
#define VELORAN_PROCESSOR_EXPORT extern "C" VELORAN_PROCESSOR_API

namespace Veloran::Processor
{
using int32 = std::int32_t;
using uint8 = std::uint8_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;

class IProcessor;

// ---------------------------------------------------------------------------
// Factory
// ---------------------------------------------------------------------------

class VELORAN_PROCESSOR_API IProcessorFactory
{
public:
    static constexpr std::size_t kTextSize = 256;

    virtual void Reserved0() {} // never called by the plug-in
    // A new instance owned by the caller; null leaves the handler without one.
    virtual IProcessor* CreateProcessor() = 0;
    virtual ~IProcessorFactory() = default;

    char mVersion[kTextSize] = {};
    char mVendor[kTextSize] = {};
    char mName[kTextSize] = {}; // also the name of every handler made from this factory
};

// The two exports of an engine library (plain C names, no arguments).
using GetProcessorFactoryFunction = IProcessorFactory* (*)();
inline constexpr const char* kGetProcessorFactoryName = "GetProcessorFactory";
inline constexpr const char* kGetPreProcessorFactoryName = "GetPreProcessorFactory";

// ---------------------------------------------------------------------------
// Information records (plain data from byte 0, except Info_V5)
// ---------------------------------------------------------------------------

struct Info
{
    uint32 mParameterNumber = 0; // must not be 0
    uint32 mOutputChannelCount = 0;
    uint32 mInputChannelCount = 0;
};

struct Info_V2 : Info
{
    uint32 mFeedbackStreamCount = 0; // each stream holds kFeedbackStreamSamples samples
    uint32 mBlockSize = 0;           // overwritten by the answer of GetBlockSize
    uint32 mInterfaceVersion = 0;
};

struct Info_V3 : Info_V2
{
    uint32 mSideChainChannelCount = 0;
};

struct Info_V4 : Info_V3
{
    uint8 mMidiOutput = 0; // the engine writes MIDI output into the block's lists itself
    uint8 mPadding[3] = {};
};

// Version 6 and above: an object with a virtual table; its fields start at byte 8.
class VELORAN_PROCESSOR_API Info_V5 : public Info_V4
{
public:
    virtual ~Info_V5() = default;

    uint32 mEventOutputStreamCount = 0;

    // The fields without the virtual table pointer (36 bytes from there).
    Info_V4* Fields() { return this; }
    const Info_V4* Fields() const { return this; }
};

inline constexpr std::size_t kInfoSize = 12;
inline constexpr std::size_t kInfoV2Size = 24;
inline constexpr std::size_t kInfoV3Size = 28;
inline constexpr std::size_t kInfoV4Size = 32;
inline constexpr std::size_t kInfoV5FieldsSize = 36;
inline constexpr std::size_t kInfoV5FieldsOffset = 8;

inline constexpr uint32 kFeedbackStreamSamples = 4096;

// ---------------------------------------------------------------------------
// Per-block records
// ---------------------------------------------------------------------------

struct EngineProcessSetup
{
    float mSampleRate = 44100.0f;
    int32 mBlockSize = 0;
    uint8 mBlockSizeGiven = 0; // set only when the host runs with a fixed block size
};

struct ParameterInfo
{
    static constexpr std::size_t kNameSize = 256;

    char mName[kNameSize] = {}; // the binding key
    float mMinValue = 0.0f;
    float mMaxValue = 1.0f;
    int32 mValueCount = 0; // discrete values; 0 for a continuous parameter
    uint32 mFlags = 0;
    int32 mPrecision = 1;
    uint32 mPadding = 0;
    uint64 mUserData = 0;

    // The values the plug-in sets before each GetParameterInfo call.
    void Preset() { *this = ParameterInfo(); }
};

struct ParameterPacket
{
    uint32 mIndex = 0;
    int32 mSampleOffset = 0;
    float mValue = 0.0f; // in the engine's normalised range
};

struct DataPacket
{
    uint32 mIndex = 0;
    uint32 mPadding = 0;
    uint64 mSize = 0; // only the low 32 bits reach SetParameterData
    const void* mData = nullptr;
};

struct MidiEvent
{
    uint8 mStatus = 0;
    uint8 mData1 = 0;
    uint8 mData2 = 0;
    uint8 mZero = 0;
    int32 mSampleOffset = 0;
    uint32 mLength = 0; // 3 for channel messages
    uint32 mReserved = 0;
};

struct TransportBlock
{
    uint32 mOffline = 0; // 1 when the host renders offline
    float mSampleRate = 44100.0f;
    float mTempo = 120.0f; // beats per minute
    uint8 mPlaying = 0;
    uint8 mPadding[3] = {};
};

struct EventOutputStream
{
    uint32 mEventCount = 0;
    uint32 mPadding = 0;
    MidiEvent* mEvents = nullptr;
};

// Filled by the plug-in before each block. Lists and buffers belong to the
// plug-in, except the three output lists of a rebuffered engine, which point
// into engine memory valid until the engine's next call.
struct EngineProcessData
{
    TransportBlock mTransport; // interface versions below 3
    float** mOutputs = nullptr;
    float** mInputs = nullptr;
    uint32 mInputCount = 0;
    uint32 mOutputCount = 0;
    uint32 mSampleCount = 0;
    uint32 mPadding0 = 0;

    uint32 mMidiEventCount = 0;
    uint32 mPadding1 = 0;
    MidiEvent* mMidiEvents = nullptr;
    uint32 mParameterCount = 0;
    uint32 mPadding2 = 0;
    ParameterPacket* mParameters = nullptr;
    uint32 mDataCount = 0;
    uint32 mPadding3 = 0;
    DataPacket* mData = nullptr;

    uint32 mOutputParameterCount = 0;
    uint32 mPadding4 = 0;
    ParameterPacket* mOutputParameters = nullptr;
    uint32 mOutputMessageCount = 0;
    uint32 mPadding5 = 0;
    DataPacket* mOutputMessages = nullptr;
    uint32 mOutputMidiEventCount = 0;
    uint32 mPadding6 = 0;
    MidiEvent* mOutputMidiEvents = nullptr;

    float** mFeedbackStreams = nullptr; // each kFeedbackStreamSamples samples
    uint32 mFeedbackStreamCount = 0;
    uint32 mPadding7 = 0;

    TransportBlock mTransport_V3;  // interface version 3 and above
    float mMusicalPosition = 0.0f; // quarter notes, version 3 and above
    uint32 mPadding8 = 0;
    float** mSideChainInputs = nullptr;
    uint32 mSideChainCount = 0;
    uint32 mPadding9 = 0;
    EventOutputStream** mEventOutputStreams = nullptr;
    uint32 mEventOutputStreamCount = 0;
    uint32 mPadding10 = 0;
};

// ---------------------------------------------------------------------------
// Host callback (implemented by the plug-in)
// ---------------------------------------------------------------------------

class VELORAN_PROCESSOR_API IProcessorHandler
{
public:
    // Engine level 1 is a warning, 2 an error, anything else a notice.
    virtual void Log(const char* text, int32 level) = 0;
    virtual void DumpData(const void* data, uint64 size) = 0;
    virtual ~IProcessorHandler() = default;
};

// ---------------------------------------------------------------------------
// Processor interface (implemented by the engine)
// ---------------------------------------------------------------------------

// Operations marked "placeholder" are never called by the plug-in; they keep
// the order of the others. Results named bool mean success.
class VELORAN_PROCESSOR_API IProcessor
{
public:
    // The plain record of the engine's version (Info .. Info_V4 layout).
    virtual const Info* GetInfo() = 0;                                 // 0
    virtual bool Process(EngineProcessData* data) = 0;                 // 1 versions 0 to 2
    virtual bool SetUpProcessing(const EngineProcessSetup* setup) = 0; // 2
    virtual bool Init(IProcessorHandler* handler) = 0;                 // 3
    virtual bool Terminate() = 0;                                      // 4
    virtual void Reserved5() {}                                        // 5 placeholder
    virtual void Reserved6() {}                                        // 6 placeholder
    virtual bool GetParameter(uint32 index, float* value) = 0;         // 7
    virtual bool SetParameter(uint32 index, float value) = 0;          // 8
    // *size holds the capacity on entry and the bytes written on return.
    virtual bool GetParameterData(uint32 index, void* buffer, uint32* size) = 0;        // 9
    virtual bool SetParameterData(uint32 index, const void* data, uint32* size) = 0;    // 10
    virtual void Reserved11() {}                                                        // 11 placeholder
    virtual bool GetParameterInfo(uint32 position, int32* id, ParameterInfo* info) = 0; // 12
    virtual ~IProcessor() = default;                                                    // 13
    virtual void Reserved14() {}                                                        // 14 placeholder
    virtual void Reserved15() {}                                                        // 15 placeholder
    virtual void Reserved16() {}                                                        // 16 placeholder
    virtual void ProcessMidiEvent(const MidiEvent* /*event*/) {}                        // 17
    virtual void Reserved18() {}                                                        // 18 placeholder
    virtual void Reserved19() {}                                                        // 19 placeholder
    virtual void Reserved20() {}                                                        // 20 placeholder
    virtual void BeginParameterChanges() {}                                             // 21
    virtual void EndParameterChanges() {}                                               // 22
    // The lists belong to the engine and stay valid until its next call.
    virtual bool GetOutputParameters(ParameterPacket** /*list*/, uint32* /*count*/) { return false; } // 23
    virtual bool GetOutputMessages(DataPacket** /*list*/, uint32* /*count*/) { return false; }        // 24
    virtual bool GetOutputMidiEvents(MidiEvent** /*list*/, uint32* /*count*/) { return false; }       // 25
    virtual int32 GetBlockSize(float /*sampleRate*/) { return 0; }                                    // 26 version 2+
    virtual bool ProcessBlock(EngineProcessData* /*data*/) { return false; }                          // 27 version 3
    virtual bool ProcessBlock_V4(EngineProcessData* /*data*/) { return false; } // 28 versions 4, 5
    // Samples; engines implement it through IProcessor_V4, the only way the
    // plug-in calls it.
    virtual int32 GetLatency() { return 0; }                                    // 29 version 4+
    virtual void Reserved30() {}                                                // 30 placeholder
    virtual bool ProcessBlock_V6(EngineProcessData* /*data*/) { return false; } // 31 version 6+
    virtual void Suspend() {}                                                   // 32 version 6+: into the engine cache
    virtual void Resume() {}                                                    // 33 version 6+: out of the cache
    virtual Info_V5* GetInfoV5() { return nullptr; }                            // 34 version 6+
};

// An engine that derives from this reports its interface version in its
// information record (byte 20); one that does not is version 1.
class VELORAN_PROCESSOR_API IProcessor_V2 : public IProcessor
{
public:
    ~IProcessor_V2() override = default;
};

// Engines of version 4 and above that report a latency.
class VELORAN_PROCESSOR_API IProcessor_V4 : public IProcessor_V2
{
public:
    ~IProcessor_V4() override = default;
    int32 GetLatency() override = 0; // slot 29, samples
};

// ---------------------------------------------------------------------------
// Processor base members at fixed bytes
// ---------------------------------------------------------------------------

// The plug-in reads and writes these members of every processor object
// directly, so an engine's processor class derives from ProcessorBase<> of
// the interface it implements (IProcessor, IProcessor_V2 or IProcessor_V4).
inline constexpr std::size_t kHandlerOffset = 32;
inline constexpr std::size_t kInfoV3MemberOffset = 40;   // version 4
inline constexpr std::size_t kInfoV4MemberOffset = 72;   // version 5
inline constexpr std::size_t kInfoV5PointerOffset = 104; // version 6 and above

template <class TInterface = IProcessor_V4>
class VELORAN_PROCESSOR_API ProcessorBase : public TInterface
{
public:
    uint8 mReserved[24] = {}; // bytes 8 to 31, not used by the plug-in
    IProcessorHandler* mHandler = nullptr;
    Info_V3 mInfo_V3;
    uint32 mPadding = 0;
    Info_V4 mInfo_V4;
    Info_V5* mInfo_V5 = nullptr;
};

// Byte access as the plug-in does it, for any engine object.
inline IProcessorHandler* ReadProcessorHandler(const IProcessor* processor)
{
    IProcessorHandler* handler = nullptr;
    std::memcpy(&handler, reinterpret_cast<const char*>(processor) + kHandlerOffset, sizeof handler);
    return handler;
}

// Copies the plug-in's information over the engine's mInfo of that version
// (28, 32 or 36 bytes; for version 6 and above through the pointer at byte
// 104, after the object's virtual table pointer). Versions below 4 have none.
inline void WriteBackProcessorInfo(IProcessor* processor, uint32 version, const Info_V5& info)
{
    char* bytes = reinterpret_cast<char*>(processor);
    const char* fields = reinterpret_cast<const char*>(info.Fields());
    if (version == 4)
        std::memcpy(bytes + kInfoV3MemberOffset, fields, kInfoV3Size);
    else if (version == 5)
        std::memcpy(bytes + kInfoV4MemberOffset, fields, kInfoV4Size);
    else if (version >= 6)
    {
        Info_V5* target = nullptr;
        std::memcpy(&target, bytes + kInfoV5PointerOffset, sizeof target);
        if (target != nullptr)
            std::memcpy(reinterpret_cast<char*>(target) + kInfoV5FieldsOffset,
                        reinterpret_cast<const char*>(&info) + kInfoV5FieldsOffset, kInfoV5FieldsSize);
    }
}

// ---------------------------------------------------------------------------
// Helpers both sides share
// ---------------------------------------------------------------------------

// The interface version as the plug-in reads it.
inline uint32 GetInterfaceVersion(IProcessor* processor)
{
    if (processor == nullptr || dynamic_cast<IProcessor_V2*>(processor) == nullptr)
        return 1;
    const Info* info = processor->GetInfo();
    if (info == nullptr)
        return 1;
    return static_cast<const Info_V2*>(info)->mInterfaceVersion;
}

// Fills the plug-in's copy with as many information fields as the engine's
// version provides (the rest stay 0) and answers the version. With basicOnly
// only the first 12 bytes are read, whatever the version.
inline uint32 ReadProcessorInfo(IProcessor* processor, Info_V5& out, bool basicOnly = false)
{
    out = Info_V5();
    if (processor == nullptr)
        return 1;
    const uint32 version = GetInterfaceVersion(processor);
    const void* source = nullptr;
    std::size_t bytes = kInfoSize;
    if (version >= 6)
    {
        const Info_V5* v5 = processor->GetInfoV5();
        source = v5 != nullptr ? static_cast<const void*>(v5->Fields()) : nullptr;
        bytes = kInfoV5FieldsSize;
    }
    else
    {
        source = processor->GetInfo();
        bytes = version <= 1 ? kInfoSize : version <= 3 ? kInfoV2Size : version == 4 ? kInfoV3Size : kInfoV4Size;
    }
    if (basicOnly)
        bytes = kInfoSize;
    if (source != nullptr)
        std::memcpy(reinterpret_cast<char*>(&out) + kInfoV5FieldsOffset, source, bytes);
    return version;
}

// One engine block through the processing operation of the engine's version.
inline bool CallProcessBlock(IProcessor& processor, uint32 version, EngineProcessData* data)
{
    if (version >= 6)
        return processor.ProcessBlock_V6(data);
    if (version >= 4)
        return processor.ProcessBlock_V4(data);
    if (version == 3)
        return processor.ProcessBlock(data);
    return processor.Process(data);
}

// Flushes denormal results to zero (and reads denormal inputs as zero) for
// its lifetime and gives back the previous mode on every exit, exceptions
// included.
class ScopedFlushDenormals
{
public:
#if defined(__SSE__) || defined(__x86_64__)
    static constexpr unsigned kMask = 0x8040u; // FTZ | DAZ
    ScopedFlushDenormals() : mSaved(_mm_getcsr())
    {
        _mm_setcsr(mSaved | kMask);
    }
    ~ScopedFlushDenormals()
    {
        _mm_setcsr((_mm_getcsr() & ~kMask) | (mSaved & kMask));
    }

private:
    unsigned mSaved;
#else
    ScopedFlushDenormals() = default;
#endif
public:
    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;
};

// One engine block of a rebuffered engine: parameter packets at or above the
// index offset (minus it; the others belong to another engine), the MIDI
// events, then the block operation of the version, all with denormals
// flushed. Packet sample offsets are not passed: the block adapter has
// already put each packet into the engine block where it falls.
inline bool RunEngineBlock(IProcessor& processor, uint32 version, EngineProcessData& data, uint32 indexOffset)
{
    ScopedFlushDenormals flush;
    processor.BeginParameterChanges();
    if (data.mParameters != nullptr)
        for (uint32 i = 0; i < data.mParameterCount; ++i)
        {
            const ParameterPacket& packet = data.mParameters[i];
            if (packet.mIndex >= indexOffset)
                processor.SetParameter(packet.mIndex - indexOffset, packet.mValue);
        }
    processor.EndParameterChanges();
    if (data.mMidiEvents != nullptr)
        for (uint32 i = 0; i < data.mMidiEventCount; ++i)
            processor.ProcessMidiEvent(&data.mMidiEvents[i]);
    return CallProcessBlock(processor, version, &data);
}

// ---------------------------------------------------------------------------
// Layout checks
// ---------------------------------------------------------------------------

// The derived and polymorphic records are not standard-layout, where
// offsetof is conditionally supported; g++ gives the single-inheritance
// layout that the boundary relies on.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

static_assert(sizeof(void*) == 8, "the engine boundary is 64-bit");

static_assert(sizeof(Info) == kInfoSize);
static_assert(sizeof(Info_V2) == kInfoV2Size);
static_assert(sizeof(Info_V3) == kInfoV3Size);
static_assert(sizeof(Info_V4) == kInfoV4Size);
static_assert(offsetof(Info, mParameterNumber) == 0);
static_assert(offsetof(Info, mOutputChannelCount) == 4);
static_assert(offsetof(Info, mInputChannelCount) == 8);
static_assert(offsetof(Info_V2, mFeedbackStreamCount) == 12);
static_assert(offsetof(Info_V2, mBlockSize) == 16);
static_assert(offsetof(Info_V2, mInterfaceVersion) == 20);
static_assert(offsetof(Info_V3, mSideChainChannelCount) == 24);
static_assert(offsetof(Info_V4, mMidiOutput) == 28);

static_assert(sizeof(EngineProcessSetup) == 12);
static_assert(offsetof(EngineProcessSetup, mSampleRate) == 0);
static_assert(offsetof(EngineProcessSetup, mBlockSize) == 4);
static_assert(offsetof(EngineProcessSetup, mBlockSizeGiven) == 8);

static_assert(sizeof(ParameterInfo) == 288);
static_assert(offsetof(ParameterInfo, mName) == 0);
static_assert(offsetof(ParameterInfo, mMinValue) == 256);
static_assert(offsetof(ParameterInfo, mMaxValue) == 260);
static_assert(offsetof(ParameterInfo, mValueCount) == 264);
static_assert(offsetof(ParameterInfo, mFlags) == 268);
static_assert(offsetof(ParameterInfo, mPrecision) == 272);
static_assert(offsetof(ParameterInfo, mUserData) == 280);

static_assert(sizeof(ParameterPacket) == 12);
static_assert(offsetof(ParameterPacket, mIndex) == 0);
static_assert(offsetof(ParameterPacket, mSampleOffset) == 4);
static_assert(offsetof(ParameterPacket, mValue) == 8);

static_assert(sizeof(DataPacket) == 24);
static_assert(offsetof(DataPacket, mIndex) == 0);
static_assert(offsetof(DataPacket, mSize) == 8);
static_assert(offsetof(DataPacket, mData) == 16);

static_assert(sizeof(MidiEvent) == 16);
static_assert(offsetof(MidiEvent, mStatus) == 0);
static_assert(offsetof(MidiEvent, mData1) == 1);
static_assert(offsetof(MidiEvent, mData2) == 2);
static_assert(offsetof(MidiEvent, mZero) == 3);
static_assert(offsetof(MidiEvent, mSampleOffset) == 4);
static_assert(offsetof(MidiEvent, mLength) == 8);

static_assert(sizeof(TransportBlock) == 16);
static_assert(offsetof(TransportBlock, mOffline) == 0);
static_assert(offsetof(TransportBlock, mSampleRate) == 4);
static_assert(offsetof(TransportBlock, mTempo) == 8);
static_assert(offsetof(TransportBlock, mPlaying) == 12);

static_assert(sizeof(EventOutputStream) == 16);
static_assert(offsetof(EventOutputStream, mEventCount) == 0);
static_assert(offsetof(EventOutputStream, mEvents) == 8);

static_assert(sizeof(EngineProcessData) == 216);
static_assert(offsetof(EngineProcessData, mTransport) == 0);
static_assert(offsetof(EngineProcessData, mOutputs) == 16);
static_assert(offsetof(EngineProcessData, mInputs) == 24);
static_assert(offsetof(EngineProcessData, mInputCount) == 32);
static_assert(offsetof(EngineProcessData, mOutputCount) == 36);
static_assert(offsetof(EngineProcessData, mSampleCount) == 40);
static_assert(offsetof(EngineProcessData, mMidiEventCount) == 48);
static_assert(offsetof(EngineProcessData, mMidiEvents) == 56);
static_assert(offsetof(EngineProcessData, mParameterCount) == 64);
static_assert(offsetof(EngineProcessData, mParameters) == 72);
static_assert(offsetof(EngineProcessData, mDataCount) == 80);
static_assert(offsetof(EngineProcessData, mData) == 88);
static_assert(offsetof(EngineProcessData, mOutputParameterCount) == 96);
static_assert(offsetof(EngineProcessData, mOutputParameters) == 104);
static_assert(offsetof(EngineProcessData, mOutputMessageCount) == 112);
static_assert(offsetof(EngineProcessData, mOutputMessages) == 120);
static_assert(offsetof(EngineProcessData, mOutputMidiEventCount) == 128);
static_assert(offsetof(EngineProcessData, mOutputMidiEvents) == 136);
static_assert(offsetof(EngineProcessData, mFeedbackStreams) == 144);
static_assert(offsetof(EngineProcessData, mFeedbackStreamCount) == 152);
static_assert(offsetof(EngineProcessData, mTransport_V3) == 160);
static_assert(offsetof(EngineProcessData, mMusicalPosition) == 176);
static_assert(offsetof(EngineProcessData, mSideChainInputs) == 184);
static_assert(offsetof(EngineProcessData, mSideChainCount) == 192);
static_assert(offsetof(EngineProcessData, mEventOutputStreams) == 200);
static_assert(offsetof(EngineProcessData, mEventOutputStreamCount) == 208);

static_assert(sizeof(IProcessorFactory) == 8 + 3 * 256);
static_assert(offsetof(IProcessorFactory, mVersion) == 8);
static_assert(offsetof(IProcessorFactory, mVendor) == 264);
static_assert(offsetof(IProcessorFactory, mName) == 520);

static_assert(sizeof(Info_V5) == 48);
static_assert(offsetof(Info_V5, mParameterNumber) == kInfoV5FieldsOffset);
static_assert(offsetof(Info_V5, mEventOutputStreamCount) == kInfoV5FieldsOffset + 32);

static_assert(sizeof(IProcessor) == 8 && sizeof(IProcessor_V2) == 8 && sizeof(IProcessor_V4) == 8);
static_assert(offsetof(ProcessorBase<IProcessor_V4>, mReserved) == 8);
static_assert(offsetof(ProcessorBase<IProcessor_V4>, mHandler) == kHandlerOffset);
static_assert(offsetof(ProcessorBase<IProcessor_V4>, mInfo_V3) == kInfoV3MemberOffset);
static_assert(offsetof(ProcessorBase<IProcessor_V4>, mInfo_V4) == kInfoV4MemberOffset);
static_assert(offsetof(ProcessorBase<IProcessor_V4>, mInfo_V5) == kInfoV5PointerOffset);
static_assert(offsetof(ProcessorBase<IProcessor>, mHandler) == kHandlerOffset);
static_assert(offsetof(ProcessorBase<IProcessor>, mInfo_V5) == kInfoV5PointerOffset);
static_assert(sizeof(ProcessorBase<IProcessor_V4>) == 112);
#pragma GCC diagnostic pop
} // namespace Veloran::Processor
