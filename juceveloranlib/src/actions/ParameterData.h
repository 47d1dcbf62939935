#pragma once

#include "juceveloranlib/src/DeclarativeUI/IParameterController.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// What the actions read of a parameter beyond IParameterController: whether
// its value is a block of bytes and whether it has a reset value. A parameter
// controller may implement it beside IParameterController; the actions find
// it with dynamic_cast and fall back on the answers below without it. The
// bytes and item names themselves come from IParameterController.
class IParameterExtras
{
public:
    virtual ~IParameterExtras() = default;
    // True when the parameter's value is a block of bytes.
    virtual bool HoldsData() const { return false; }
    virtual bool HasResetValue() const { return true; }
};

// True when the controller says its parameter holds data, or it has a data size.
bool HoldsData(const DeclarativeUI::IParameterController& controller);
// The data bytes; empty for a value parameter.
std::vector<std::uint8_t> ReadData(const DeclarativeUI::IParameterController& controller);
// The item names; throws CException naming the parameter when it has none.
std::vector<std::string> ReadItemNames(const DeclarativeUI::IParameterController& controller);
bool HasResetValue(const DeclarativeUI::IParameterController& controller);
} // namespace Veloran::JuceVeloranLib
