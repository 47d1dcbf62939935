/*
 * Keeps a map from component to view in step with the components' lifetimes: registering also
 * subscribes to the component, whose deletion callback drops the entry, so FindView then gives
 * null.
 */
#include "juceveloranlib/src/DeclarativeUI/Views/ParamTooltipManager.h"

#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
void ParamTooltipManager::Register(SmartComponent* component, IViewControlled* view)
{
    // A repeated call keeps the view given first.
    if (component == nullptr || IsRegistered(component))
        return;
    mViews.emplace(component, view);
    component->AddListener(this);
}

IViewControlled* ParamTooltipManager::FindView(const SmartComponent* component) const
{
    const auto found = mViews.find(component);
    return found == mViews.end() ? nullptr : found->second;
}

void ParamTooltipManager::OnComponentDeleted(SmartComponent* component)
{
    mViews.erase(component);
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
