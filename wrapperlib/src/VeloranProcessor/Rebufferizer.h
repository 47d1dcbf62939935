#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorInterface.h"

#include <cstdint>
#include <vector>

namespace Veloran::WrapperLib
{
// Collects host blocks of any size into the fixed blocks of an engine and
// hands the engine's output back one engine block later (at once when the
// host's fixed blocks are whole multiples of the engine block). Everything is
// sized in Init; the block path only copies.
class Rebufferizer
{
public:
    using uint32 = Processor::uint32;
    using int32 = Processor::int32;

    static constexpr uint32 kMaxBlockSamples = 4096;
    static constexpr uint32 kMaxPackets = 16384;
    static constexpr uint32 kMaxEvents = 16384;
    // Room of the host's output MIDI list and of each host event output stream.
    static constexpr uint32 kHostOutputEvents = 256;

    // Current float value of an engine parameter (host index, offset included).
    using ValueReader = float (*)(void* context, uint32 index);
    // Runs one engine block.
    using BlockCaller = bool (*)(void* context, Processor::EngineProcessData& data);

    Rebufferizer();

    bool Init(const Processor::Info_V5& info, uint32 parameterIndexOffset);
    void Reset();
    bool SetBufferSize(uint32 blockSize);
    // fixed: the host promises blocks of exactly hostBlockSize samples.
    void SetHostBlockSize(uint32 hostBlockSize, bool fixed);
    bool Terminate();

    // One host block for one engine. The handler receives the engine-level error
    // reports; a pre-processor always runs through the newest processing slot.
    bool RunEngine(Processor::EngineProcessData& host, Processor::IProcessor* processor,
                   Processor::IProcessorHandler* handler = nullptr, bool preProcessor = false);
    bool Process(Processor::EngineProcessData& host, ValueReader reader, void* readerContext, BlockCaller caller,
                 void* callerContext);


private:
    VELORAN_TESTS_LOOK_INSIDE;
    struct Snapshot
    {
        float mTempo = 0.0f;
        float mPosition = 0.0f;
        bool mPlaying = false;
    };

    void SliceParameters(const Processor::EngineProcessData& host, int32 position, int32 window, int32 offset,
                         Processor::EngineProcessData& target, ValueReader reader, void* readerContext);
    float CarriedValue(uint32 index, ValueReader reader, void* readerContext);
    void SliceEvents(const Processor::EngineProcessData& host, uint32 start, uint32 length, int32 offset);
    void CopyOutputs(Processor::EngineProcessData& host, uint32 from, uint32 to, uint32 count);

    Processor::Info_V5 mInfo;
    bool mInitialised = false;
    uint32 mOffset = 0;
    uint32 mFill = 0;
    uint32 mHostBlockSize = 0;
    bool mFixed = false;
    Snapshot mSnapshot;

    std::vector<std::vector<float>> mOutputBlocks, mInputBlocks, mSideChainBlocks, mFeedbackBlocks;
    std::vector<float*> mOutputList, mInputList, mSideChainList, mFeedbackList, mCarryOutputList, mCarryFeedbackList;
    std::vector<Processor::ParameterPacket> mPackets, mCarryPackets, mCarryScratch;
    std::vector<Processor::MidiEvent> mEvents, mOutputEvents;
    std::vector<Processor::DataPacket> mDataPackets;
    std::vector<Processor::EventOutputStream> mStreams;
    std::vector<Processor::EventOutputStream*> mStreamList;

    Processor::EngineProcessData mCarry;
    Processor::EngineProcessData mEngine;
};
} // namespace Veloran::WrapperLib
