#pragma once

#include <cstddef>
#include <vector>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class SmartComponent;

// What the builder's set-up of a tabbed group ("controller" and "default"
// children) asks of the group; the tabbed-group classes implement it.
class ITabbedGroup
{
public:
    virtual ~ITabbedGroup() = default;
    // Whether a component can be a tab's control (a toggle button).
    virtual bool AcceptsControl(const SmartComponent& control) const = 0;
    // A tab: its control (may be none), the components it shows and the one shown while it is off.
    virtual void AddController(SmartComponent* control, const std::vector<SmartComponent*>& components,
                               SmartComponent* off) = 0;
    virtual std::size_t GetControllerCount() const = 0;
    virtual bool ControllerShows(std::size_t index, const SmartComponent* component) const = 0;
    virtual SmartComponent* GetControllerOffComponent(std::size_t index) const = 0;
    // A group of one controller is switched on or off instead of selected.
    virtual void Toggle(bool on) = 0;
    // The "set-active-on-show" option.
    virtual bool IsSetActiveOnShow() const = 0;
    // Selects a controller without notification; the group refuses an index it has no controller for.
    virtual void SelectIndex(int index) = 0;
    // A group bound to a parameter checks the parameter's item count against its controllers.
    virtual void CheckParameterItems() {}
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
