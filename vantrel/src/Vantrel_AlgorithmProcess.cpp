#include "vantrel/src/IFakeHost.h"
#include "vantrel/src/Vantrel_Describe.h"
#include "vantrel/src/Vantrel_Parameters.h"

#include "basictools/CException.h"
#include "basictools/Log.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace
{
void Clear(float* const* outputs, int from, std::int32_t n)
{
    if (outputs == nullptr || n <= 0)
        return;
    for (int c = std::max(from, 0); c < kVantrelNumOutputChannels; ++c)
        if (outputs[c] != nullptr)
            std::memset(outputs[c], 0, static_cast<std::size_t>(n) * sizeof(float));
}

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
    if (parameters == nullptr || parameters->IsLoadingChunk())
    {
        Clear(outputs, 0, n);
        return;
    }
    IFakeHost* host = parameters->GetFakeHost();
    if (host == nullptr)
    {
        // Nothing to play: silence rather than whatever the buffers held.
        Clear(outputs, 0, n);
        return;
    }
    const std::int32_t bypass = context.mBypassPort != nullptr ? *context.mBypassPort : 0;
    if (bypass == 0 || host->GetBypassParameterIndex() != -1)
    {
        host->Process(&context);
        Clear(outputs, host->GetOutputChannelCount(), n);
        return;
    }
    const std::int32_t layout = host->GetInputLayout();
    float* const* inputs = context.mInputs;
    const float* in0 = inputs != nullptr ? inputs[0] : nullptr;
    const float* in1 = inputs != nullptr ? inputs[1] : nullptr;
    Copy(outputs[0], in0, n);
    if (layout == 1)
        Copy(outputs[1], in1, n);
    else if (layout == 2)
        Copy(outputs[1], in0, n);
    Clear(outputs, layout == 0 ? 1 : 2, n);
}
} // namespace

void Vantrel_AlgorithmProcessProc(AlgorithmContext* const instancesBegin[], const void* instancesEnd)
{
    const auto* end = static_cast<AlgorithmContext* const*>(instancesEnd);
    for (AlgorithmContext* const* walk = instancesBegin; walk < end; ++walk)
    {
        AlgorithmContext* context = *walk;
        if (context == nullptr || context->mOutputs == nullptr || context->mOutputs[0] == nullptr ||
            context->mPrivate == nullptr)
            continue;
        const std::int32_t n = context->mBufferLength != nullptr ? std::max(*context->mBufferLength, 0) : 0;
        try
        {
            ProcessContext(*context, n);
        }
        catch (const Veloran::CException& e)
        {
            VLOG("process", kLogError, "Exception in Process - ", e.what());
            Clear(context->mOutputs, 0, n);
        }
        catch (const std::exception& e)
        {
            VLOG("process", kLogError, "Exception in Process - ", e.what());
            Clear(context->mOutputs, 0, n);
        }
        catch (...)
        {
            VLOG("process", kLogError, "Exception in Process - unknown exception");
            Clear(context->mOutputs, 0, n);
        }
    }
}
