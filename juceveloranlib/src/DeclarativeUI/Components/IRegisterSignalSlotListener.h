#pragma once

#include <string>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class SmartComponent;

// Asked by a component for the signal and slot names it does not know
// itself; the parameter-bound view of the component answers for its own.
class IRegisterSignalSlotListener
{
public:
    virtual ~IRegisterSignalSlotListener() = default;
    // True when the name was registered in the component's signal registry.
    virtual bool CreateSignalFor(SmartComponent* component, const std::string& name) = 0;
    // True when the name was registered in the component's slot registry.
    virtual bool CreateSlotFor(SmartComponent* component, const std::string& name) = 0;
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
