#pragma once

#include <cstddef>
#include <cstdint>

namespace Veloran::WrapperLib
{
// A parameter value reported by an engine, already in the host parameter's
// normalised range, on its way to the message thread.
struct OutputParamValue
{
    std::uint32_t mParamId = 0xFFFFFFFFu; // host parameter id; 0xFFFFFFFF for none
    std::int32_t mSampleOffset = 0;
    float mValue = 0.0f;
};

// An engine notification (a data value) on its way to the message thread. The
// bytes are either lent by the ring's byte pool or a C heap block.
struct OutputMessage
{
    std::uint32_t mParamId = 0xFFFFFFFFu;
    std::uint8_t mFromPool = 0;
    std::uint8_t mPadding[3] = {};
    std::uint64_t mSize = 0;
    std::uint8_t* mData = nullptr;
};

static_assert(sizeof(OutputParamValue) == 12);
static_assert(sizeof(OutputMessage) == 24);
static_assert(offsetof(OutputMessage, mSize) == 8);
static_assert(offsetof(OutputMessage, mData) == 16);
} // namespace Veloran::WrapperLib
