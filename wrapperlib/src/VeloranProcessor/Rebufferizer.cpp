/*
 * Feeds an engine that works in blocks of mBlockSize samples from host calls that may have another
 * length. RunEngine checks the host record, passes data packets straight to the processor and
 * starts Process, which gathers audio, parameters and MIDI in mEngine until a block is full and
 * then calls back into the engine. mFill, the queued packets and the carried parameter values live
 * on between calls, so one host call can finish a block that an earlier one began. Output normally
 * lags by one engine block; with a fixed host size that is a multiple of the block size it comes
 * out in the same call. Init must come first, and a nonzero block size must be set before Process
 * will run.
 */
#include "wrapperlib/src/VeloranProcessor/Rebufferizer.h"

#include "basictools/Log.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>

namespace Veloran::WrapperLib
{
using namespace Veloran::Processor;

namespace
{
// The handler is optional: with none, the text goes to the process log, so the error is still
// recorded.
void ReportEngineError(IProcessorHandler* handler, const std::string& text)
{
    if (handler != nullptr)
        handler->Log(text.c_str(), 2);
    else
        VLOG("process", kLogError, text);
}

// Passed as an untyped pointer to both callbacks below. RunEngine keeps it on its stack, so it is
// valid only while Process runs and must not be stored.
struct EngineContext
{
    IProcessor* mProcessor;
    uint32 mVersion;
    uint32 mOffset;
};

// Translates a host parameter index to the processor's own numbering. The test against mOffset
// must come before the subtraction, because the values are unsigned and would wrap to a huge
// index. An index below the offset, or a failed read, gives 0.
float ReadEngineValue(void* context, uint32 index)
{
    auto* engine = static_cast<EngineContext*>(context);
    float value = 0.0f;
    if (index < engine->mOffset || !engine->mProcessor->GetParameter(index - engine->mOffset, &value))
        return 0.0f;
    return value;
}

bool CallEngineBlock(void* context, EngineProcessData& data)
{
    auto* engine = static_cast<EngineContext*>(context);
    return RunEngineBlock(*engine->mProcessor, engine->mVersion, data, engine->mOffset);
}
} // namespace

// A block size of 0 makes Process refuse to run until Init or SetBufferSize supplies a real one.
Rebufferizer::Rebufferizer()
{
    mInfo.mBlockSize = 0;
}

// Allocates everything at its maximum size, so later block size changes need no new memory. The
// lists and records hold raw pointers into these vectors, so resizing one of them elsewhere would
// leave those pointers dangling.
bool Rebufferizer::Init(const Info_V5& info, uint32 parameterIndexOffset)
{
    mInfo = info;
    auto sizeBlocks = [](std::vector<std::vector<float>>& blocks, std::vector<float*>& list, uint32 count) {
        blocks.assign(count, std::vector<float>(kMaxBlockSamples, 0.0f));
        list.resize(count);
        for (uint32 i = 0; i < count; ++i)
            list[i] = blocks[i].data();
    };
    sizeBlocks(mOutputBlocks, mOutputList, info.mOutputChannelCount);
    sizeBlocks(mInputBlocks, mInputList, info.mInputChannelCount);
    sizeBlocks(mSideChainBlocks, mSideChainList, info.mSideChainChannelCount);
    sizeBlocks(mFeedbackBlocks, mFeedbackList, info.mFeedbackStreamCount);
    // Copies the pointers, not the audio: the carry record refers to the same sample blocks as the
    // engine record.
    mCarryOutputList = mOutputList;
    mCarryFeedbackList = mFeedbackList;

    ParameterPacket unset;
    unset.mIndex = static_cast<uint32>(-1);
    // Full length from the start, because packets are written by index up to kMaxPackets and never
    // pushed. The separate counts in the records say how many entries are in use.
    mPackets.assign(kMaxPackets, unset);
    mCarryPackets.assign(kMaxPackets, unset);
    mCarryScratch.assign(kMaxPackets, unset);
    mEvents.assign(kMaxEvents, MidiEvent());
    mOutputEvents.assign(kMaxEvents, MidiEvent());
    // Data goes to the engine directly (RunEngine), never through a slice:
    // the slices' data list stays empty.
    mDataPackets.assign(1, DataPacket());
    mStreams.assign(info.mEventOutputStreamCount, EventOutputStream());
    mStreamList.resize(mStreams.size());
    for (std::size_t i = 0; i < mStreams.size(); ++i)
        mStreamList[i] = &mStreams[i];

    mCarry = EngineProcessData();
    mCarry.mOutputs = mCarryOutputList.empty() ? nullptr : mCarryOutputList.data();
    mCarry.mFeedbackStreams = mCarryFeedbackList.empty() ? nullptr : mCarryFeedbackList.data();
    mCarry.mParameters = mCarryPackets.data();

    mEngine = EngineProcessData();
    mEngine.mParameters = mPackets.data();
    mEngine.mMidiEvents = mEvents.data();
    mEngine.mData = mDataPackets.data();

    mOffset = parameterIndexOffset;
    mInitialised = true;
    Reset();
    return true;
}

// Silences the output and feedback blocks because Process may copy them to the host before the
// engine has refilled them; old audio would otherwise be heard again.
void Rebufferizer::Reset()
{
    for (auto& block : mOutputBlocks)
        std::fill(block.begin(), block.end(), 0.0f);
    for (auto& block : mFeedbackBlocks)
        std::fill(block.begin(), block.end(), 0.0f);
    mFill = 0;
    mSnapshot = Snapshot();
}

bool Rebufferizer::SetBufferSize(uint32 blockSize)
{
    // A block of 0 samples would never advance the walk.
    if (blockSize >= kMaxBlockSamples || blockSize == 0)
    {
        VLOG("process", kLogError, "New buffer size (", blockSize, ") is bigger than max allowed (", kMaxBlockSamples,
             ")");
        return false;
    }
    // The fill has to restart with the new size. If 48 samples were waiting and the block shrank
    // to 32, the unsigned B - mFill in Process would wrap.
    mInfo.mBlockSize = blockSize;
    mFill = 0;
    mSnapshot = Snapshot();
    return true;
}

// Only a fixed size restarts the fill. The direct output path in Process relies on blocks starting
// at 0: a host block of 128 with an engine block of 64 then runs two whole blocks and leaves
// nothing waiting.
void Rebufferizer::SetHostBlockSize(uint32 hostBlockSize, bool fixed)
{
    mHostBlockSize = hostBlockSize;
    mFixed = fixed;
    if (fixed)
    {
        mFill = 0;
        mSnapshot = Snapshot();
    }
}

bool Rebufferizer::Terminate()
{
    // Swapping with an empty temporary gives the memory back, whereas clear() would keep the
    // capacity.
    auto release = [](auto& v) { std::decay_t<decltype(v)>().swap(v); };
    release(mPackets);
    release(mCarryPackets);
    release(mCarryScratch);
    release(mEvents);
    release(mOutputEvents);
    release(mDataPackets);
    release(mStreams);
    release(mStreamList);
    release(mOutputList);
    release(mInputList);
    release(mSideChainList);
    release(mFeedbackList);
    release(mCarryOutputList);
    release(mCarryFeedbackList);
    // Both records hold raw pointers into the vectors just released, so they are emptied too. Init
    // must run again before further processing.
    mCarry = EngineProcessData();
    mEngine = EngineProcessData();
    mInitialised = false;
    return true;
}

// Returns false before touching the processor if the setup, the fixed block size or the output
// pointers don't fit. A null mOutputs is refused even when mOutputCount is 0.
bool Rebufferizer::RunEngine(EngineProcessData& host, IProcessor* processor, IProcessorHandler* handler,
                             bool preProcessor)
{
    if (processor == nullptr || !mInitialised)
        return false;
    if (mFixed && mHostBlockSize != host.mSampleCount)
    {
        VLOG("process", kLogError, "Standalone error: called setUpProcessing with a buffer size of ", mHostBlockSize,
             ", but called process with a buffer size of ", host.mSampleCount, ".");
        return false;
    }
    if (host.mOutputs == nullptr)
    {
        ReportEngineError(handler, "Ctor failed or no output channel");
        return false;
    }
    for (uint32 i = 0; i < host.mOutputCount; ++i)
        if (host.mOutputs[i] == nullptr)
        {
            ReportEngineError(handler, "Output channel " + std::to_string(i) + " empty (" +
                                           std::to_string(host.mOutputCount) + " should have been allocated)");
            return false;
        }
    // Sent before any audio is processed, so the engine blocks run in this call come after the new
    // data. Packets below mOffset are not meant for this processor's index range and are skipped.
    if (host.mData != nullptr)
        for (uint32 i = 0; i < host.mDataCount; ++i)
        {
            const DataPacket& packet = host.mData[i];
            if (packet.mIndex < mOffset)
                continue;
            // A local copy, since its address is passed on; the host's packet keeps its own size.
            uint32 size = static_cast<uint32>(packet.mSize);
            processor->SetParameterData(packet.mIndex - mOffset, packet.mData, &size);
        }

    // A pre-processor is run with at least version 6: 4 becomes 6, while 7 stays 7. The raised
    // number reaches only RunEngineBlock; the version checks inside Process use mInfo.
    EngineContext context{
        processor, preProcessor ? std::max<uint32>(6, mInfo.mInterfaceVersion) : mInfo.mInterfaceVersion, mOffset};
    const bool result = Process(host, &ReadEngineValue, &context, &CallEngineBlock, &context);

    // The results are collected even if Process returned false. The host receives the processor's
    // own array, not a copy, and the indices are shifted in place: with an offset of 100, index 5
    // becomes 105.
    ParameterPacket* parameters = nullptr;
    uint32 count = 0;
    if (processor->GetOutputParameters(&parameters, &count))
    {
        host.mOutputParameters = parameters;
        host.mOutputParameterCount = parameters == nullptr ? 0 : count;
        if (mOffset != 0)
            for (uint32 i = 0; i < host.mOutputParameterCount; ++i)
                parameters[i].mIndex += mOffset;
    }
    DataPacket* messages = nullptr;
    count = 0;
    if (processor->GetOutputMessages(&messages, &count))
    {
        host.mOutputMessages = messages;
        host.mOutputMessageCount = messages == nullptr ? 0 : count;
        if (mOffset != 0)
            for (uint32 i = 0; i < host.mOutputMessageCount; ++i)
                messages[i].mIndex += mOffset;
    }
    // Here the processor's own list replaces the pointer and count that Process may have filled.
    // With a nonzero mMidiOutput the events gathered by Process stand.
    if (mInfo.mMidiOutput == 0)
    {
        MidiEvent* events = nullptr;
        count = 0;
        if (processor->GetOutputMidiEvents(&events, &count))
        {
            host.mOutputMidiEvents = events;
            host.mOutputMidiEventCount = events == nullptr ? 0 : count;
        }
    }
    return result;
}

// Gives the value a parameter had before its first packet in this host call. A value obtained from
// the reader is remembered in mCarry, so later slices of the same call start from the same number
// even after an engine block has run. When the list is full the value is still returned, just not
// remembered.
float Rebufferizer::CarriedValue(uint32 index, ValueReader reader, void* readerContext)
{
    for (uint32 i = 0; i < mCarry.mParameterCount; ++i)
        if (mCarry.mParameters[i].mIndex == index)
            return mCarry.mParameters[i].mValue;
    const float value = reader != nullptr ? reader(readerContext, index) : 0.0f;
    if (mCarry.mParameterCount < kMaxPackets)
        mCarry.mParameters[mCarry.mParameterCount++] = ParameterPacket{index, 0, value};
    return value;
}

// Reduces each parameter's changes to its value at one host position and appends it to target at
// the given offset. Packets of one index must be adjacent and sorted by sample offset, since a run
// ends where the index changes and its last packet counts as the latest. Packets beyond
// kMaxPackets are dropped.
void Rebufferizer::SliceParameters(const EngineProcessData& host, int32 position, int32 window, int32 offset,
                                   EngineProcessData& target, ValueReader reader, void* readerContext)
{
    if (host.mParameters == nullptr)
        return;
    const ParameterPacket* source = host.mParameters;
    const uint32 total = host.mParameterCount;
    auto append = [&target](const ParameterPacket& packet) {
        if (target.mParameterCount < kMaxPackets)
            target.mParameters[target.mParameterCount++] = packet;
    };
    uint32 begin = 0;
    while (begin < total)
    {
        uint32 end = begin + 1;
        while (end < total && source[end].mIndex == source[begin].mIndex)
            ++end;
        const ParameterPacket& first = source[begin];
        const ParameterPacket& last = source[end - 1];
        const uint32 index = first.mIndex;
        // Several packets all at sample 0 form a jump rather than a ramp, so the whole run is
        // passed on in order, but only while position is still inside the first window.
        if (end - begin >= 2 && first.mSampleOffset == 0 && last.mSampleOffset == 0 && position < window)
        {
            for (uint32 i = begin; i < end; ++i)
                append(ParameterPacket{index, offset, source[i].mValue});
            begin = end;
            continue;
        }
        // Finds the last packet at or before position. If there is none, the ramp starts at sample
        // 0 from the carried value.
        int32 referenceAt = -1;
        for (uint32 i = begin; i < end; ++i)
            if (source[i].mSampleOffset <= position)
                referenceAt = static_cast<int32>(i);
        int32 referenceOffset = 0;
        float referenceValue = 0.0f;
        if (referenceAt >= 0)
        {
            referenceOffset = source[referenceAt].mSampleOffset;
            referenceValue = source[referenceAt].mValue;
        }
        else
            referenceValue = CarriedValue(index, reader, readerContext);

        const int32 e = last.mSampleOffset;
        bool emit = true;
        float value = 0.0f;
        if (position == e)
            value = last.mValue;
        else if (position == referenceOffset)
            value = referenceValue;
        else if (e < position)
        {
            // The run ended before this position. If the slice one window earlier was already at
            // or past the end, it has delivered the final value. With e = 10 and a window of 64,
            // position 64 still emits it and position 128 does not.
            if (position - window >= e)
                emit = false;
            else
                value = last.mValue;
        }
        else
        {
            // Linear interpolation towards the next packet. With a carried value of 0.2 and a
            // first packet of 1.0 at sample 64, position 16 gives 0.2 + 0.8 * 16 / 64 = 0.4.
            const uint32 nextAt = referenceAt >= 0 ? static_cast<uint32>(referenceAt) + 1 : begin;
            const ParameterPacket& next = source[std::min(nextAt, end - 1)];
            const int32 span = next.mSampleOffset - referenceOffset;
            value = span == 0 ? next.mValue
                              : referenceValue + (next.mValue - referenceValue) *
                                                     static_cast<float>(position - referenceOffset) /
                                                     static_cast<float>(span);
        }
        if (emit)
            append(ParameterPacket{index, offset, value});
        begin = end;
    }
}

// Queues the events of one host segment, moved to their place in the engine block. They add up
// over several host calls until the engine runs; those that don't fit in kMaxEvents are dropped.
void Rebufferizer::SliceEvents(const EngineProcessData& host, uint32 start, uint32 length, int32 offset)
{
    if (host.mMidiEvents == nullptr)
        return;
    const uint32 n = host.mSampleCount;
    for (uint32 i = 0; i < host.mMidiEventCount && mEngine.mMidiEventCount < kMaxEvents; ++i)
    {
        MidiEvent event = host.mMidiEvents[i];
        // Widened to a signed 64-bit value so that a negative offset is not turned into a large
        // unsigned one in the comparisons.
        const int64_t at = event.mSampleOffset;
        if (at >= static_cast<int64_t>(start) && at < static_cast<int64_t>(start) + length)
            event.mSampleOffset = offset + static_cast<int32>(at - start);
        else if (at >= static_cast<int64_t>(n) && start + length >= n)
            event.mSampleOffset = offset + static_cast<int32>(n - start - 1);
        else
            continue;
        mEngine.mMidiEvents[mEngine.mMidiEventCount++] = event;
    }
}

// Copies count samples from position from in the engine blocks to position to in the host buffers.
// Feedback is left out for a segment that would run past kFeedbackStreamSamples.
void Rebufferizer::CopyOutputs(EngineProcessData& host, uint32 from, uint32 to, uint32 count)
{
    const uint32 outputs = std::min<uint32>(host.mOutputCount, static_cast<uint32>(mOutputList.size()));
    for (uint32 c = 0; c < outputs; ++c)
        std::memcpy(host.mOutputs[c] + to, mOutputList[c] + from, count * sizeof(float));
    if (host.mFeedbackStreams != nullptr && to + count <= kFeedbackStreamSamples)
        for (uint32 c = 0; c < host.mFeedbackStreamCount && c < mFeedbackList.size(); ++c)
            if (host.mFeedbackStreams[c] != nullptr)
                std::memcpy(host.mFeedbackStreams[c] + to, mFeedbackList[c] + from, count * sizeof(float));
}

// Walks through the host block in segments, each ending where the engine block is full or the host
// samples run out. With B = 64 and N = 100, the first call runs one block and keeps 36 samples;
// the next needs 28 to complete that block, runs another 64 and keeps 8. The channel and block
// size checks come before any state changes, so a refused call leaves the waiting samples as they
// were.
bool Rebufferizer::Process(EngineProcessData& host, ValueReader reader, void* readerContext, BlockCaller caller,
                           void* callerContext)
{
    if (host.mInputCount > mInfo.mInputChannelCount)
    {
        std::cout << "Data input (" << host.mInputCount << ") bigger than rebufferizer init ("
                  << mInfo.mInputChannelCount << ")" << std::endl;
        return false;
    }
    if (host.mOutputCount > mInfo.mOutputChannelCount)
    {
        std::cout << "Data output (" << host.mOutputCount << ") bigger than rebufferizer init ("
                  << mInfo.mOutputChannelCount << ")" << std::endl;
        return false;
    }
    if (host.mFeedbackStreamCount != mInfo.mFeedbackStreamCount)
    {
        std::cout << "Data feedback (" << host.mFeedbackStreamCount << ") not equal to rebufferizer init ("
                  << mInfo.mFeedbackStreamCount << ")" << std::endl;
        return false;
    }
    const uint32 B = mInfo.mBlockSize;
    if (!mInitialised || B == 0 || B >= kMaxBlockSamples || caller == nullptr)
        return false;

    const uint32 N = host.mSampleCount;
    const uint32 version = mInfo.mInterfaceVersion;
    // Every host call then starts and ends on an engine block boundary, so no delay is needed.
    const bool aligned = mFixed && mHostBlockSize == N && N % B == 0;
    const uint32 sideChains = version >= 4 && host.mSideChainInputs != nullptr
                                  ? std::min<uint32>(host.mSideChainCount, static_cast<uint32>(mSideChainList.size()))
                                  : 0;
    const uint32 streams = version >= 6 && host.mEventOutputStreams != nullptr
                               ? std::min<uint32>(host.mEventOutputStreamCount, static_cast<uint32>(mStreams.size()))
                               : 0;
    for (EngineProcessData* record : {&mCarry, &mEngine})
    {
        record->mInputCount = host.mInputCount;
        record->mOutputCount = host.mOutputCount;
        record->mFeedbackStreamCount = host.mFeedbackStreamCount;
        record->mSideChainCount = sideChains;
        record->mEventOutputStreamCount = streams;
        record->mTransport = host.mTransport;
        if (version >= 3)
        {
            record->mTransport_V3 = host.mTransport_V3;
            record->mMusicalPosition = host.mMusicalPosition;
        }
        record->mSampleCount = B;
    }
    // Inputs come back on the next block that has them.
    mEngine.mInputs =
        host.mInputCount == 0 || host.mInputs == nullptr || mInputList.empty() ? nullptr : mInputList.data();
    mEngine.mSideChainInputs = sideChains == 0 ? nullptr : mSideChainList.data();
    mEngine.mEventOutputStreams = streams == 0 ? nullptr : mStreamList.data();
    // Zero when the host gave no input pointers, which keeps the copy loops below from reading
    // through null.
    const uint32 inputs = mEngine.mInputs == nullptr ? 0 : host.mInputCount;

    const TransportBlock& transport = version >= 3 ? host.mTransport_V3 : host.mTransport;
    const float tempo = transport.mTempo;
    const bool playing = transport.mPlaying != 0;
    const float position = version >= 3 ? host.mMusicalPosition : 0.0f;
    // Advance of the musical position per sample: at tempo 120 and 48000 Hz it is 2 / 48000, so
    // 24000 samples advance it by 1.
    const float step = version >= 3 && transport.mSampleRate > 0.0f ? tempo / 60.0f / transport.mSampleRate : 0.0f;

    // Values carried from the previous block for parameters this block does not touch.
    for (uint32 i = 0; i < mCarry.mParameterCount && mEngine.mParameterCount < kMaxPackets; ++i)
    {
        const ParameterPacket& carried = mCarry.mParameters[i];
        bool touched = false;
        for (uint32 j = 0; host.mParameters != nullptr && j < host.mParameterCount && !touched; ++j)
            touched = host.mParameters[j].mIndex == carried.mIndex;
        // A parameter with packets in this call is handled by SliceParameters, which uses the
        // carried value as its starting point instead.
        if (touched)
            continue;
        ParameterPacket packet = carried;
        // The rebuild at the end of Process stores carried values with offset -1. They describe
        // the last sample of the previous call, so they take effect at the start here.
        if (packet.mSampleOffset == -1)
            packet.mSampleOffset = 0;
        mEngine.mParameters[mEngine.mParameterCount++] = packet;
    }

    uint32 u = 0;
    uint32 n = N;
    uint32 lastSegment = B;
    while (n > 0)
    {
        // Taken at the sample where the engine block begins, because the block may be completed in
        // a later call whose transport has moved on.
        if (mFill == 0)
            mSnapshot = Snapshot{tempo, playing ? position + static_cast<float>(u) * step : 0.0f, playing};
        const uint32 w = B - mFill;
        const uint32 P = mFill;
        // Too few samples to fill the block: store them, hand out the matching part of the
        // previous output and wait. When n equals w the block is full and takes the path below.
        if (n < w)
        {
            for (uint32 c = 0; c < inputs; ++c)
                std::memcpy(mInputList[c] + P, host.mInputs[c] + u, n * sizeof(float));
            for (uint32 c = 0; c < sideChains; ++c)
                if (host.mSideChainInputs[c] != nullptr)
                    std::memcpy(mSideChainList[c] + P, host.mSideChainInputs[c] + u, n * sizeof(float));
            // After a completed block the queue is empty, so the tail starts with the values at u.
            // Packets already waiting for this block are left as they are.
            if (mEngine.mParameterCount == 0)
                SliceParameters(host, static_cast<int32>(u), static_cast<int32>(w), static_cast<int32>(P), mEngine,
                                reader, readerContext);
            SliceEvents(host, u, n, static_cast<int32>(P));
            CopyOutputs(host, P, u, n);
            mFill += n;
            lastSegment = n;
            break;
        }
        for (uint32 c = 0; c < inputs; ++c)
            std::memcpy(mInputList[c] + P, host.mInputs[c] + u, w * sizeof(float));
        for (uint32 c = 0; c < sideChains; ++c)
            if (host.mSideChainInputs[c] != nullptr)
                std::memcpy(mSideChainList[c] + P, host.mSideChainInputs[c] + u, w * sizeof(float));
        // A block begun in an earlier call takes new packets here only if N is below B. With P =
        // 36, N = 100 and B = 64 it runs on those already queued, and slicing resumes with the
        // next block at u = 28.
        if (!(P != 0 && N >= B))
            SliceParameters(host, static_cast<int32>(u), static_cast<int32>(w), static_cast<int32>(P), mEngine, reader,
                            readerContext);
        SliceEvents(host, u, w, static_cast<int32>(P));
        // Must happen before the engine call, which reuses the same blocks: what the host gets
        // here is the output of the previous engine block.
        if (!aligned)
            CopyOutputs(host, P, u, w);

        mEngine.mOutputs = mOutputList.empty() ? nullptr : mOutputList.data();
        mEngine.mFeedbackStreams = mFeedbackList.empty() ? nullptr : mFeedbackList.data();
        // Replaces the tempo and playing state copied from the current host call with those from
        // the start of the block; the other transport fields stay as the host sent them.
        mEngine.mTransport.mTempo = mSnapshot.mTempo;
        mEngine.mTransport.mPlaying = mSnapshot.mPlaying ? 1 : 0;
        if (version >= 3)
        {
            mEngine.mTransport_V3.mTempo = mSnapshot.mTempo;
            mEngine.mTransport_V3.mPlaying = mSnapshot.mPlaying ? 1 : 0;
            mEngine.mMusicalPosition = mSnapshot.mPosition;
        }
        mEngine.mOutputMidiEvents = mOutputEvents.data();
        mEngine.mOutputMidiEventCount = 0;
        for (auto& stream : mStreams)
            stream.mEventCount = 0;
        caller(callerContext, mEngine);
        // The engine has now used the queued packets and events; without this they would be sent
        // again with the next block.
        mEngine.mParameterCount = 0;
        mEngine.mMidiEventCount = 0;
        if (aligned)
            CopyOutputs(host, P, u, w);

        if (host.mOutputMidiEvents != nullptr && mEngine.mOutputMidiEvents != nullptr)
            for (uint32 i = 0; i < mEngine.mOutputMidiEventCount && host.mOutputMidiEventCount < kHostOutputEvents; ++i)
            {
                MidiEvent event = mEngine.mOutputMidiEvents[i];
                // Engine offsets count from the start of its block, so u is added to express them
                // in the host's block. Events are appended to those already in the host's list, up
                // to kHostOutputEvents.
                event.mSampleOffset += static_cast<int32>(u);
                host.mOutputMidiEvents[host.mOutputMidiEventCount++] = event;
            }
        for (uint32 s = 0; s < streams; ++s)
        {
            EventOutputStream* target = host.mEventOutputStreams[s];
            const EventOutputStream& source = mStreams[s];
            if (target == nullptr || target->mEvents == nullptr || source.mEvents == nullptr)
                continue;
            for (uint32 i = 0; i < source.mEventCount && target->mEventCount < kHostOutputEvents; ++i)
            {
                MidiEvent event = source.mEvents[i];
                event.mSampleOffset += static_cast<int32>(u);
                target->mEvents[target->mEventCount++] = event;
            }
        }
        mFill = 0;
        u += w;
        n -= w;
        lastSegment = B;
    }

    // Rebuild the carried values from this block's changes; the old ones
    // still answer for runs that have no packet at the last sample.
    mCarryScratch.swap(mCarryPackets);
    EngineProcessData next;
    next.mParameters = mCarryPackets.data();
    mCarry.mParameters = mCarryScratch.data();
    if (N > 0)
        SliceParameters(host, static_cast<int32>(N) - 1, static_cast<int32>(lastSegment) - 1, -1, next, reader,
                        readerContext);
    // Parameters without packets in this call are not in the new list, so an untouched value is
    // carried into one following call and then dropped.
    mCarry.mParameters = mCarryPackets.data();
    mCarry.mParameterCount = next.mParameterCount;
    return true;
}
} // namespace Veloran::WrapperLib
