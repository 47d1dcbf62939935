/*
 * Reads a parameter's raw bytes and its item names through the controller, turning an empty list
 * of names into an exception so that callers receive at least one.
 */
#include "juceveloranlib/src/actions/ParameterData.h"

#include "basictools/CException.h"

namespace Veloran::JuceVeloranLib
{
std::vector<std::uint8_t> ReadData(const DeclarativeUI::IParameterController& controller)
{
    return controller.GetData();
}

std::vector<std::string> ReadItemNames(const DeclarativeUI::IParameterController& controller)
{
    std::vector<std::string> names = controller.GetItemTexts();
    if (!names.empty())
        return names;
    VELORAN_THROW("The item names of parameter " + controller.GetParamName() + " are not available");
}
} // namespace Veloran::JuceVeloranLib
