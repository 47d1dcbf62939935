#pragma once

#include "wrapperlib/src/actions/ParamAction.h"

namespace Veloran::WrapperLib
{
// Keeps chosen parameters through preset loads ("preset_parameters_lock").
class PresetParametersLock : public IParamAction
{
public:
    // After a preset was applied to the slot; true when a value was restored.
    virtual bool ApplyLock() { return false; }
};
} // namespace Veloran::WrapperLib
