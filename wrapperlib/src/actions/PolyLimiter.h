#pragma once

#include "wrapperlib/src/actions/ParamAction.h"

#include <cstdint>

namespace Veloran::WrapperLib
{
// The polyphony limiter of a slot ("poly_limiter").
class PolyLimiter : public IParamAction
{
public:
    explicit PolyLimiter(std::uint32_t slotId) : mSlotId(slotId) {}

    // The slot whose record receives the limiter ("slot_id").
    std::uint32_t GetSlotId() const { return mSlotId; }

protected:
    std::uint32_t mSlotId = 0;
};
} // namespace Veloran::WrapperLib
