#pragma once

#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Veloran::WrapperLib
{
// What every user of a parameter object reads: value, name, id, default,
// kind and item count. Parameter objects live on the message thread.
class ParamInterface
{
public:
    virtual ~ParamInterface() = default;

    // The current value: a normalized float for continuous and discrete
    // parameters, bytes for data parameters. Not const: a host-visible
    // parameter first takes over the host's normalized value.
    virtual const ParamValue& GetValue() = 0;
    virtual const std::string& GetName() const = 0;
    virtual ParamId GetId() const = 0;
    virtual float GetDefaultNormalized() const = 0;
    // kParamTypeContinuous or kParamTypeDiscrete.
    virtual std::int32_t GetType() const = 0;
    virtual std::size_t GetNbItems() const = 0;
};
} // namespace Veloran::WrapperLib
