#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"

#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <vector>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
ISmartComponentListener::ISmartComponentListener(std::string name) : mName(std::move(name)) {}

ISmartComponentListener::~ISmartComponentListener()
{
    mBeingDestroyed = true;
    // RemoveListener calls ForgetComponent back, which is ignored now: the set
    // is not changed while it is walked.
    for (SmartComponent* component : mComponents)
        component->RemoveListener(this);
    mComponents.clear();
}

void ISmartComponentListener::ForgetComponent(SmartComponent* component)
{
    if (component == nullptr || mBeingDestroyed)
        return;
    mComponents.erase(component);
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
