#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"

#include <map>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class SmartComponent;
class IViewControlled;

// The editor's registry of parameter-bound components whose tooltips show
// their parameters: component -> its view. It listens to the registered
// components and forgets one when it is deleted. What it shows, and when,
// belongs to the tooltip widgets. Message thread.
class ParamTooltipManager : public ISmartComponentListener
{
public:
    ParamTooltipManager() : ISmartComponentListener("ParamTooltipManager") {}

    bool IsRegistered(const SmartComponent* component) const { return mViews.count(component) != 0; }
    // Adds the component with its view and listens to it; nothing when it is already in.
    void Register(SmartComponent* component, IViewControlled* view);
    IViewControlled* FindView(const SmartComponent* component) const;
    std::size_t GetCount() const { return mViews.size(); }

    void OnClick(SmartComponent*, const juce::MouseEvent&) override {}
    void OnComponentDeleted(SmartComponent* component) override;

private:
    std::map<const SmartComponent*, IViewControlled*> mViews;
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
