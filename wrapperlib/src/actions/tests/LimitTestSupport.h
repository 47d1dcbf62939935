#pragma once

// Helpers of the limiter, lock and splitter tests: the fake component with
// the reserved internal parameters found by name, and the message of an
// exception without its location suffix.

#include "wrapperlib/src/Params/ReservedParamIdTable.h"
#include "wrapperlib/src/actions/tests/ActionTestSupport.h"

#include <exception>
#include <functional>
#include <regex>
#include <string>

namespace Veloran::WrapperLib::Testing
{
// The text of what the call throws, without the "(origin:line)" that
// CException appends; "<no exception>" when it throws nothing.
inline std::string ThrownMessage(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const std::exception& error)
    {
        static const std::regex kLocation(R"(\([^()]*:[0-9]+\)$)");
        return std::regex_replace(error.what(), kLocation, "");
    }
    return "<no exception>";
}

// Reserved internal parameters are those of the slot's instrument that carry
// the reserved names, as the component's id tables would find them.
class ReservedActionComponent : public FakeActionComponent
{
public:
    bool HasReservedInternalParam(std::uint32_t entry, std::uint32_t slot) override
    {
        return FindReserved(entry, slot) != nullptr;
    }
    ParamInterface& GetReservedInternalParamInterface(std::uint32_t entry, std::uint32_t slot) override
    {
        if (ParamInterface* param = FindReserved(entry, slot))
            return *param;
        return FakeActionComponent::GetReservedInternalParamInterface(entry, slot);
    }

private:
    ParamInterface* FindReserved(std::uint32_t entry, std::uint32_t slot)
    {
        if (entry >= kReservedInternalParamNames.size() || slot >= kSlotCount || GetSlotInstrumentId(slot) == 0)
            return nullptr;
        const auto index = InstrumentDescBuilder::Get(GetSlotInstrumentId(slot))
                               .GetParamIdFromName(kReservedInternalParamNames[entry]);
        if (!index || !IsInternalParamId(*index))
            return nullptr;
        return FindParam(GetParamIdForSlot(*index, slot));
    }
};
} // namespace Veloran::WrapperLib::Testing
