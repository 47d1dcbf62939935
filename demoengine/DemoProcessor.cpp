/*
 * Puts the demo synth behind the processor interface, in versions 1 to 6, and creates it through
 * an exported factory. Float parameters go to the synth, while the two data parameters live as
 * bytes in the processor itself. A block is rendered either in one piece by RenderBlock or split
 * at parameter and MIDI offsets by Process; both first decay the meter, then render, then let
 * FinishBlock publish the meter value and the echoed notes. Those lists belong to the processor
 * and are overwritten by the next block.
 */
#include "demoengine/DemoProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace Veloran::DemoEngine
{
namespace
{
// strncpy writes no terminator when the text fills the space, so the last byte is set by hand.
// With a capacity of 4, "Level" becomes "Lev". The capacity must be at least 1.
void CopyText(char* target, std::size_t capacity, const char* text)
{
    std::strncpy(target, text, capacity - 1);
    target[capacity - 1] = '\0';
}

P::uint32 ClampVersion(P::uint32 version)
{
    return std::clamp<P::uint32>(version, 1, 6);
}
} // namespace

// Maps -60 dB to 0 and +6 dB to 1. A peak of 1.0 is 0 dB and gives 60 / 66, about 0.91. Peaks up
// to 1e-6 are taken as -120 dB, which avoids the logarithm of zero and ends at 0.
float MeterValueOfPeak(float peak)
{
    const float db = peak > 1e-6f ? 20.0f * std::log10(peak) : -120.0f;
    return std::clamp((db + 60.0f) / 66.0f, 0.0f, 1.0f);
}

template <class TInterface>
DemoProcessorImpl<TInterface>::DemoProcessorImpl(P::uint32 version) : mVersion(ClampVersion(version))
{
    P::Info_V4 fields;
    fields.mParameterNumber = kParamCount;
    fields.mOutputChannelCount = kOutputChannels;
    fields.mInputChannelCount = 0;
    fields.mFeedbackStreamCount = kFeedbackStreams;
    fields.mBlockSize = kEngineBlockSize;
    fields.mInterfaceVersion = mVersion;
    fields.mSideChainChannelCount = 0;
    fields.mMidiOutput = 0;

    // The fields are filled once and copied into the record of each version, so the versions
    // agree. Assigning through the older type copies only the members that type has.
    static_cast<P::Info_V2&>(mPlainInfo) = fields;
    static_cast<P::Info_V3&>(this->mInfo_V3) = fields;
    this->mInfo_V4 = fields;
    *mOwnInfoV5.Fields() = fields;
    mOwnInfoV5.mEventOutputStreamCount = 0;
    // Versions below 6 leave this null. From 6 on it points into this same object.
    this->mInfo_V5 = mVersion >= 6 ? &mOwnInfoV5 : nullptr;

    // The curve is stored as bytes but holds floats, so each 0.5 is copied in with memcpy rather
    // than written through a float pointer. The byte count has to be a multiple of 4; the 32 bytes
    // of a breath curve are eight floats.
    const float half = 0.5f;
    for (std::size_t i = 0; i < mBreathCurve.size(); i += sizeof half)
        std::memcpy(mBreathCurve.data() + i, &half, sizeof half);
}

template <class TInterface>
const P::Info* DemoProcessorImpl<TInterface>::GetInfo()
{
    // The record of the engine's own version, which the plug-in may have written back.
    if (mVersion >= 6)
        return mOwnInfoV5.Fields();
    // The record's number runs one behind the interface version: version 5 reads the V4 record and
    // version 4 the V3 one. Versions 1 to 3 share the plain record.
    if (mVersion == 5)
        return &this->mInfo_V4;
    if (mVersion == 4)
        return &this->mInfo_V3;
    return &mPlainInfo;
}

template <class TInterface>
P::Info_V5* DemoProcessorImpl<TInterface>::GetInfoV5()
{
    return mVersion >= 6 ? &mOwnInfoV5 : nullptr;
}

// A null handler is accepted and only skips the log line.
template <class TInterface>
bool DemoProcessorImpl<TInterface>::Init(P::IProcessorHandler* handler)
{
    this->mHandler = handler;
    if (handler != nullptr)
        handler->Log("demo engine ready", 0);
    return true;
}

template <class TInterface>
bool DemoProcessorImpl<TInterface>::Terminate()
{
    mSynth.AllSoundsOff();
    return true;
}

template <class TInterface>
bool DemoProcessorImpl<TInterface>::SetUpProcessing(const P::EngineProcessSetup* setup)
{
    // Infinite, NaN and out-of-range rates are refused before they reach the synth, which then
    // keeps its earlier rate. The limits themselves, 1000 and 768000, are accepted.
    if (setup == nullptr || !std::isfinite(setup->mSampleRate) || setup->mSampleRate < 1000.0f ||
        setup->mSampleRate > 768000.0f)
        return false;
    mSynth.SetSampleRate(setup->mSampleRate);
    return true;
}

template <class TInterface>
P::int32 DemoProcessorImpl<TInterface>::GetBlockSize(float)
{
    // The argument is ignored: the engine block is the same for any value passed.
    return static_cast<P::int32>(kEngineBlockSize);
}

// Position and id are the same number here, and the caller may pass null for the id. Each range is
// 0 to 1, as the values are normalised. For a data parameter the user data carries its capacity in
// bytes, for a float parameter 0.
template <class TInterface>
bool DemoProcessorImpl<TInterface>::GetParameterInfo(P::uint32 position, P::int32* id, P::ParameterInfo* info)
{
    if (position >= kParamCount || info == nullptr)
        return false;
    const ParamSpec& spec = GetParamSpecs()[position];
    const std::string name = std::string(mNamePrefix) + spec.mName;
    CopyText(info->mName, P::ParameterInfo::kNameSize, name.c_str());
    info->mMinValue = 0.0f;
    info->mMaxValue = 1.0f;
    info->mValueCount = spec.mValueCount;
    info->mUserData = spec.mKind == ParamKind::kData ? spec.mDataSize : 0;
    if (id != nullptr)
        *id = static_cast<P::int32>(position);
    return true;
}

// The output meter is worked out from the peak held here; the other float parameters are read from
// the synth. Data parameters are refused and go through GetParameterData.
template <class TInterface>
bool DemoProcessorImpl<TInterface>::GetParameter(P::uint32 index, float* value)
{
    if (index >= kParamCount || value == nullptr || GetParamSpecs()[index].mKind != ParamKind::kFloat)
        return false;
    *value = index == kOutputMeter ? MeterValueOfPeak(mMeter) : mSynth.GetParameter(index);
    return true;
}

// The output meter is written by the engine alone, so setting it fails, as it does for data
// parameters and for NaN or infinite values.
template <class TInterface>
bool DemoProcessorImpl<TInterface>::SetParameter(P::uint32 index, float value)
{
    if (index >= kParamCount || GetParamSpecs()[index].mKind != ParamKind::kFloat || index == kOutputMeter)
        return false;
    if (!std::isfinite(value))
        return false;
    mSynth.SetParameter(index, value);
    return true;
}

// The size is read as the buffer's capacity and written as the parameter's size. A caller can pass
// a null buffer first: for the breath curve it gets false and a size of 32, then calls again with
// 32 bytes.
template <class TInterface>
bool DemoProcessorImpl<TInterface>::GetParameterData(P::uint32 index, void* buffer, P::uint32* size)
{
    if (size == nullptr)
        return false;
    const std::uint8_t* source = index == kBreathCurve        ? mBreathCurve.data()
                                 : index == kAlgorithmRouting ? mRouting.data()
                                                              : nullptr;
    if (source == nullptr)
        return false;
    const P::uint32 needed = GetParamSpecs()[index].mDataSize;
    // Never past the caller's capacity: a short buffer gets nothing and learns the size.
    if (buffer == nullptr || *size < needed)
    {
        *size = needed;
        return false;
    }
    std::memcpy(buffer, source, needed);
    *size = needed;
    return true;
}

template <class TInterface>
bool DemoProcessorImpl<TInterface>::SetParameterData(P::uint32 index, const void* data, P::uint32* size)
{
    if (size == nullptr)
        return false;
    std::uint8_t* target = index == kBreathCurve        ? mBreathCurve.data()
                           : index == kAlgorithmRouting ? mRouting.data()
                                                        : nullptr;
    if (target == nullptr)
        return false;
    const P::uint32 capacity = GetParamSpecs()[index].mDataSize;
    // A value that is too long is refused whole, not cut. For the 6-byte routing, 7 bytes fail, 2
    // bytes replace the first two, and 0 bytes succeed without a change, even with null data.
    if (*size > capacity || (*size > 0 && data == nullptr))
        return false;
    // A shorter value fills the front; the rest keeps its bytes.
    if (*size > 0)
        std::memcpy(target, data, *size);
    return true;
}

template <class TInterface>
void DemoProcessorImpl<TInterface>::HandleMidi(const P::MidiEvent& event)
{
    // The mask drops the MIDI channel, so 0x93 counts as a note-on, 0x90. The synth still gets the
    // full status byte.
    const std::uint8_t kind = event.mStatus & 0xf0;
    mSynth.HandleMidi(event.mStatus, event.mData1, event.mData2);
    // Notes are echoed to the plug-in's MIDI output; a full list drops the rest.
    if ((kind == 0x80 || kind == 0x90) && mPendingMidiCount < kMaxOutputMidiEvents)
        mPendingMidi[mPendingMidiCount++] = event;
}

// An event given this way reaches the synth at once, with no regard to its sample offset. Its echo
// waits in the pending list until the next FinishBlock.
template <class TInterface>
void DemoProcessorImpl<TInterface>::ProcessMidiEvent(const P::MidiEvent* event)
{
    if (event != nullptr)
        HandleMidi(*event);
}

// Renders the frames from "from" up to but not including "to". An empty range is normal: it occurs
// when several events share one offset.
template <class TInterface>
void DemoProcessorImpl<TInterface>::RenderRange(P::EngineProcessData* data, P::uint32 from, P::uint32 to)
{
    if (to <= from)
        return;
    float* left = data->mOutputCount > 0 ? data->mOutputs[0] : nullptr;
    float* right = data->mOutputCount > 1 ? data->mOutputs[1] : nullptr;
    mSynth.Render(left != nullptr ? left + from : nullptr, right != nullptr ? right + from : nullptr, to - from);
    // A block may be rendered in several pieces, so the meter keeps the highest peak instead of
    // the last one.
    mMeter = std::max(mMeter, mSynth.GetLastPeak());
}

// Must run after the last piece is rendered, because the feedback stream is mixed from the
// finished outputs.
template <class TInterface>
void DemoProcessorImpl<TInterface>::FinishBlock(P::EngineProcessData* data)
{
    const P::uint32 frames = data->mSampleCount;
    // Channels beyond stereo stay silent.
    for (P::uint32 c = kOutputChannels; c < data->mOutputCount; ++c)
        if (data->mOutputs[c] != nullptr)
            std::fill(data->mOutputs[c], data->mOutputs[c] + frames, 0.0f);

    // The feedback stream carries the mono output of the block.
    if (data->mFeedbackStreams != nullptr && data->mFeedbackStreamCount > 0 && data->mFeedbackStreams[0] != nullptr)
    {
        float* stream = data->mFeedbackStreams[0];
        // The stream holds at most kFeedbackStreamSamples, so a longer block is cut to its first
        // samples.
        const P::uint32 count = std::min(frames, P::kFeedbackStreamSamples);
        const float* left = data->mOutputCount > 0 ? data->mOutputs[0] : nullptr;
        const float* right = data->mOutputCount > 1 ? data->mOutputs[1] : nullptr;
        for (P::uint32 i = 0; i < count; ++i)
        {
            const float l = left != nullptr ? left[i] : 0.0f;
            // Without a right channel the left one stands in for it, so the mix equals the left
            // signal instead of half of it.
            const float r = right != nullptr ? right[i] : l;
            stream[i] = 0.5f * (l + r);
        }
    }

    mOutputParameters[0] = {kOutputMeter, 0, MeterValueOfPeak(mMeter)};
    mOutputParameterCount = 1;
    // Moving the notes to a second list lets the caller read this block's echoes while new events
    // gather for the next block.
    std::copy(mPendingMidi.begin(), mPendingMidi.begin() + mPendingMidiCount, mOutputMidi.begin());
    mOutputMidiCount = mPendingMidiCount;
    mPendingMidiCount = 0;
}

template <class TInterface>
void DemoProcessorImpl<TInterface>::DecayMeter(P::uint32 frames)
{
    // Before the block, so that the meter read between blocks equals the one last reported.
    // It falls by about 20 dB per second.
    const float seconds = static_cast<float>(frames) / mSynth.GetSampleRate();
    // One second multiplies the peak by 0.1, which is 20 dB. 4410 frames at 44100 Hz give 10^-0.1,
    // about 0.79 or 2 dB. The factors multiply up, so the fall does not depend on how the time is
    // cut into blocks.
    mMeter *= std::pow(10.0f, -seconds);
}

// The plain path: parameters and notes were handed over by separate calls beforehand, and the
// results are fetched through the GetOutput functions. The lists in the passed record are neither
// read nor set.
template <class TInterface>
bool DemoProcessorImpl<TInterface>::RenderBlock(P::EngineProcessData* data)
{
    if (data == nullptr || (data->mOutputCount > 0 && data->mOutputs == nullptr))
        return false;
    DecayMeter(data->mSampleCount);
    RenderRange(data, 0, data->mSampleCount);
    FinishBlock(data);
    return true;
}

template <class TInterface>
bool DemoProcessorImpl<TInterface>::Process(P::EngineProcessData* data)
{
    if (data == nullptr || (data->mOutputCount > 0 && data->mOutputs == nullptr))
        return false;
    // Follows a rate change in the transport, and ignores a value that is zero, NaN or out of
    // range. It comes before DecayMeter, which divides by the synth's rate.
    if (data->mTransport.mSampleRate != mSynth.GetSampleRate() && data->mTransport.mSampleRate >= 1000.0f &&
        data->mTransport.mSampleRate <= 768000.0f)
        mSynth.SetSampleRate(data->mTransport.mSampleRate);
    DecayMeter(data->mSampleCount);

    // Data packets are applied before the first sample of the block. A refused packet is skipped
    // and the block goes on.
    for (P::uint32 i = 0; data->mData != nullptr && i < data->mDataCount; ++i)
    {
        const P::DataPacket& packet = data->mData[i];
        P::uint32 size = static_cast<P::uint32>(packet.mSize);
        SetParameterData(packet.mIndex, packet.mData, &size);
    }

    // Direct processing: parameter packets and events take effect at their
    // sample offsets, so the block is rendered in pieces between them.
    const P::uint32 frames = data->mSampleCount;
    const P::uint32 paramCount = data->mParameters != nullptr ? data->mParameterCount : 0;
    const P::uint32 midiCount = data->mMidiEvents != nullptr ? data->mMidiEventCount : 0;
    // Keeps an offset inside the block and never before what is already rendered. With 64 frames
    // and 20 done, offsets 10 and -3 both become 20, and 90 becomes 64. An unsorted list thus
    // takes effect late instead of moving the rendering backwards.
    const auto offsetOf = [frames](P::int32 offset, P::uint32 done) {
        const P::uint32 at = offset < 0 ? 0u : std::min(static_cast<P::uint32>(offset), frames);
        return std::max(at, done);
    };
    P::uint32 done = 0, p = 0, m = 0;
    while (p < paramCount || m < midiCount)
    {
        // A list that has run out reports frames + 1, which is beyond any clamped offset, so the
        // other list is chosen until it ends too.
        const P::uint32 paramAt = p < paramCount ? offsetOf(data->mParameters[p].mSampleOffset, done) : frames + 1;
        const P::uint32 midiAt = m < midiCount ? offsetOf(data->mMidiEvents[m].mSampleOffset, done) : frames + 1;
        const P::uint32 at = std::min(paramAt, midiAt);
        RenderRange(data, done, at);
        done = at;
        // On a tie the parameter goes first, so a note at the same sample starts with the new
        // value. Take 64 frames, a parameter at 16 and notes at 16 and 40: the code renders 0 to
        // 16, sets the parameter, plays the first note, renders 16 to 40, plays the second, and
        // the call after the loop renders 40 to 64.
        if (paramAt <= midiAt)
        {
            SetParameter(data->mParameters[p].mIndex, data->mParameters[p].mValue);
            ++p;
        }
        else
            HandleMidi(data->mMidiEvents[m++]);
    }
    RenderRange(data, done, frames);
    FinishBlock(data);

    // The engine's lists stand in for the record's, valid until the next block.
    data->mOutputParameters = mOutputParameters.data();
    data->mOutputParameterCount = mOutputParameterCount;
    data->mOutputMidiEvents = mOutputMidi.data();
    data->mOutputMidiEventCount = mOutputMidiCount;
    return true;
}

template <class TInterface>
bool DemoProcessorImpl<TInterface>::GetOutputParameters(P::ParameterPacket** list, P::uint32* count)
{
    if (list == nullptr || count == nullptr)
        return false;
    *list = mOutputParameters.data();
    *count = mOutputParameterCount;
    return true;
}

// The engine sends no data messages, so this succeeds with an empty list.
template <class TInterface>
bool DemoProcessorImpl<TInterface>::GetOutputMessages(P::DataPacket** list, P::uint32* count)
{
    if (list == nullptr || count == nullptr)
        return false;
    *list = nullptr;
    *count = 0;
    return true;
}

template <class TInterface>
bool DemoProcessorImpl<TInterface>::GetOutputMidiEvents(P::MidiEvent** list, P::uint32* count)
{
    if (list == nullptr || count == nullptr)
        return false;
    *list = mOutputMidi.data();
    *count = mOutputMidiCount;
    return true;
}

template <class TInterface>
void DemoProcessorImpl<TInterface>::Suspend()
{
    // A cached instance must not sound its old notes when it comes back.
    mSynth.AllSoundsOff();
    mMeter = 0.0f;
    // Echoes not yet published are dropped as well, so the first block after the pause does not
    // report notes from before it.
    mPendingMidiCount = 0;
    mOutputMidiCount = 0;
}

// The member functions are defined in this source file, so each interface type used elsewhere
// needs its instantiation here to link.
template class DemoProcessorImpl<P::IProcessor>;
template class DemoProcessorImpl<P::IProcessor_V4>;

P::int32 DemoProcessor::GetLatency()
{
    // The plug-in's block adapter delays by one engine block; the voice adds none.
    return static_cast<P::int32>(kEngineBlockSize);
}

// Version 1 needs a class of its own, built on the plain interface; versions 2 to 6 share
// DemoProcessor, which adapts its info records. A version of 0 counts as 1 and one above 6 as 6.
// The result is null when memory runs out.
P::IProcessor* CreateDemoProcessor(P::uint32 version, const char* namePrefix)
{
    version = ClampVersion(version);
    if (version == 1)
    {
        auto* processor = new (std::nothrow) DemoProcessorV1();
        if (processor != nullptr)
            processor->SetNamePrefix(namePrefix);
        return processor;
    }
    auto* processor = new (std::nothrow) DemoProcessor(version);
    if (processor != nullptr)
        processor->SetNamePrefix(namePrefix);
    return processor;
}

DemoProcessorFactory::DemoProcessorFactory(const char* name)
{
    CopyText(mVersion, kTextSize, kFactoryVersion);
    CopyText(mVendor, kTextSize, kFactoryVendor);
    CopyText(mName, kTextSize, name);
}

P::IProcessor* DemoProcessorFactory::CreateProcessor()
{
    P::uint32 version = kDefaultInterfaceVersion;
    if (const char* text = std::getenv(kInterfaceVersionVariable))
    {
        char* end = nullptr;
        const unsigned long value = std::strtoul(text, &end, 10);
        // Text without leading digits leaves "end" at the start and keeps the default, as do 0 and
        // 7. Characters after the number are ignored, so "5x" selects version 5.
        if (end != text && value >= 1 && value <= 6)
            version = static_cast<P::uint32>(value);
    }
    // The factory's name alone decides whether its processors put the prefix before their
    // parameter names, which tells the pre-processor's parameters from the main engine's.
    const bool pre = std::strcmp(mName, kPreFactoryName) == 0;
    return CreateDemoProcessor(version, pre ? kPreParamPrefix : "");
}
} // namespace Veloran::DemoEngine

// The plug-in owns the factory and destroys it, so each call gives a new one.
VELORAN_PROCESSOR_EXPORT Veloran::Processor::IProcessorFactory* GetProcessorFactory()
{
    // With nothrow, a failed allocation returns null instead of throwing an exception across the
    // module boundary.
    return new (std::nothrow) Veloran::DemoEngine::DemoProcessorFactory();
}
