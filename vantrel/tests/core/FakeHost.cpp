/*
 * Counts the call, then either throws what the test chose or fills each output channel that has a
 * buffer with one fixed value.
 */
#include "vantrel/tests/core/FakeHost.h"

#include "basictools/CException.h"

#include <algorithm>

void FakeHost::Process(AlgorithmContext* context)
{
    // Raised before the switch, so calls that end in a throw are counted too.
    ++processes;
    switch (throws)
    {
    case Throw::kCException:
        VELORAN_THROW("the plug-in failed");
    case Throw::kStd:
        throw std::runtime_error("out of range");
    case Throw::kOther:
        // An int is no std::exception, so a handler for that type lets it pass.
        throw 42;
    case Throw::kNothing:
        break;
    }
    const std::int32_t n = *context->mBufferLength;
    for (int c = 0; c < outputChannels; ++c)
        if (context->mOutputs[c] != nullptr)
            std::fill(context->mOutputs[c], context->mOutputs[c] + n, processValue);
}
