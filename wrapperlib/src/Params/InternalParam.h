#pragma once

#include "wrapperlib/src/Params/BaseParameter.h"

namespace Veloran::WrapperLib
{
// A parameter the host never sees: its value is exactly what was stored.
class InternalParam final : public BaseParameter
{
public:
    using BaseParameter::BaseParameter;

    const ParamValue& GetValue() override { return mValue; }
    void ApplyValue(const ParamValue&, ChangeSource) override {}
};
} // namespace Veloran::WrapperLib
