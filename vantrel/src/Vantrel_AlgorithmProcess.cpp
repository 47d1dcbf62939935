/*
 * Runs the audio callback: the host passes a range of AlgorithmContext pointers and each usable
 * one is rendered in turn by ProcessContext. That function finds the instance through the
 * context's private data and then writes silence, lets the fake host play, or copies input to
 * output for a bypass. Exceptions are caught per instance, so one that fails is silenced and the
 * next ones still play.
 */
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "vantrel/src/IFakeHost.h"
#include "vantrel/src/Vantrel_Describe.h"
#include "vantrel/src/Vantrel_Parameters.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace
{
// Silences the channels from "from" up to but not including count. A start at or beyond count
// clears nothing, so callers need not compare the two.
void Clear(float* const* outputs, int from, std::int32_t n, int count = kVantrelNumOutputChannels)
{
    if (outputs == nullptr || n <= 0)
        return;
    for (int c = std::max(from, 0); c < count; ++c)
        if (outputs[c] != nullptr)
            std::memset(outputs[c], 0, static_cast<std::size_t>(n) * sizeof(float));
}

// A null source gives silence. The host may let input and output share memory, hence the test for
// equal pointers and memmove instead of memcpy.
void Copy(float* target, const float* source, std::int32_t n)
{
    if (target == nullptr)
        return;
    if (source == nullptr)
        std::memset(target, 0, static_cast<std::size_t>(n) * sizeof(float));
    else if (source != target)
        std::memmove(target, source, static_cast<std::size_t>(n) * sizeof(float));
}

void ProcessContext(AlgorithmContext& context, std::int32_t n)
{
    float* const* outputs = context.mOutputs;
    Vantrel_Parameters* parameters = context.mPrivate->mParameters;
    // A chunk being restored by SetChunk changes the plug-in's state, so the plug-in is not run
    // meanwhile.
    if (parameters == nullptr || parameters->IsLoadingChunk())
    {
        Clear(outputs, 0, n, parameters != nullptr ? parameters->GetOutputChannelCount() : kVantrelNumOutputChannels);
        return;
    }
    const int count = parameters->GetOutputChannelCount();
    IFakeHost* host = parameters->GetFakeHost();
    if (host == nullptr)
    {
        // Nothing to play: silence rather than whatever the buffers held.
        Clear(outputs, 0, n, count);
        return;
    }
    const std::int32_t bypass = context.mBypassPort != nullptr ? *context.mBypassPort : 0;
    // A plug-in with a bypass parameter of its own keeps running and does the bypass itself; the
    // copying below serves those without one.
    if (bypass == 0 || host->GetBypassParameterIndex() != -1)
    {
        host->Process(&context);
        Clear(outputs, host->GetOutputChannelCount(), n, count);
        return;
    }
    const std::int32_t layout = host->GetInputLayout();
    // Takes the aux stems' two channels each off the total, the reverse of the sum in
    // Vantrel_Parameters::Initialize: 1 is left for a mono main output, 2 for a stereo one.
    const int mainOutputs = count - 2 * kVantrelNumAuxOutputStems;
    float* const* inputs = context.mInputs;
    const float* in0 = inputs != nullptr ? inputs[0] : nullptr;
    const float* in1 = inputs != nullptr && parameters->GetInputChannelCount() > 1 ? inputs[1] : nullptr;
    Copy(outputs[0], in0, n);
    if (mainOutputs > 1 && layout == 1)
        Copy(outputs[1], in1, n);
    else if (mainOutputs > 1 && layout == 2)
        Copy(outputs[1], in0, n);
    // With layout 0 the second channel got no copy, and with a mono main output channel 1 is
    // already an aux channel, so both start clearing at 1.
    Clear(outputs, layout == 0 || mainOutputs < 2 ? 1 : 2, n, count);
}
} // namespace

void Vantrel_AlgorithmProcessProc(void* const instancesBegin[], const void* instancesEnd)
{
    const auto* begin = reinterpret_cast<AlgorithmContext* const*>(instancesBegin);
    const auto* end = static_cast<AlgorithmContext* const*>(instancesEnd);
    for (AlgorithmContext* const* walk = begin; walk < end; ++walk)
    {
        AlgorithmContext* context = *walk;
        if (context == nullptr || context->mOutputs == nullptr || context->mOutputs[0] == nullptr ||
            context->mPrivate == nullptr)
            continue;
        const std::int32_t n = context->mBufferLength != nullptr ? std::max(*context->mBufferLength, 0) : 0;
        // Taken before the try block because the handlers need it to clear the right number of
        // channels.
        const int count = context->mPrivate->mParameters != nullptr
                              ? context->mPrivate->mParameters->GetOutputChannelCount()
                              : kVantrelNumOutputChannels;
        try
        {
            ProcessContext(*context, n);
        }
        catch (const Veloran::CException& e)
        {
            VLOG("process", kLogError, "Exception in Process - ", e.what());
            Clear(context->mOutputs, 0, n, count);
        }
        catch (const std::exception& e)
        {
            VLOG("process", kLogError, "Exception in Process - ", e.what());
            Clear(context->mOutputs, 0, n, count);
        }
        catch (...)
        {
            VLOG("process", kLogError, "Exception in Process - unknown exception");
            Clear(context->mOutputs, 0, n, count);
        }
    }
}
