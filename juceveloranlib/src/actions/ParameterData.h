#pragma once

#include "juceveloranlib/src/DeclarativeUI/IParameterController.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The data bytes; empty for a value parameter.
std::vector<std::uint8_t> ReadData(const DeclarativeUI::IParameterController& controller);
// The item names; throws CException naming the parameter when it has none.
std::vector<std::string> ReadItemNames(const DeclarativeUI::IParameterController& controller);
} // namespace Veloran::JuceVeloranLib
