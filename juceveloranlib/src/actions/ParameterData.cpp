#include "juceveloranlib/src/actions/ParameterData.h"

#include "basictools/CException.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
const IParameterExtras* Extras(const DeclarativeUI::IParameterController& controller)
{
    return dynamic_cast<const IParameterExtras*>(&controller);
}
} // namespace

bool HoldsData(const DeclarativeUI::IParameterController& controller)
{
    if (const IParameterExtras* extras = Extras(controller))
        return extras->HoldsData();
    return controller.GetDataSize() > 0;
}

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

bool HasResetValue(const DeclarativeUI::IParameterController& controller)
{
    const IParameterExtras* extras = Extras(controller);
    return extras == nullptr || extras->HasResetValue();
}
} // namespace Veloran::JuceVeloranLib
