#include "wrapperlib/src/VST3/BaseController.h"

namespace Veloran::WrapperLib
{
// Macro and hardware mapping of the slots, parameter actions.
bool BaseController::InitSlotMapping(std::uint32_t /*slot*/) { return true; }
void BaseController::InitSlotActions(std::uint32_t /*slot*/) {}
void BaseController::FinishMappingInit() {}
void BaseController::TerminateMapping() {}
} // namespace Veloran::WrapperLib
