#pragma once

#include <string>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class SmartComponent;
class IAccessibilityLayersManager;

// The keyboard-navigation layer a component belongs to, as the component's
// key handling and the focus search see it; the editor's accessibility
// layers implement it.
class IAccessibilityLayer
{
public:
    virtual ~IAccessibilityLayer() = default;
    // The component after (forward) or before the layer's current one in
    // keyboard order, entering child layers and moving on to the following
    // layers, wrapping at the end of the outermost layer; none only when
    // there is no component at all.
    virtual SmartComponent* NextComponent(bool forward) = 0;
    // Makes the component the layer's current position, and this layer the
    // current child of each enclosing layer.
    virtual void SetCurrentComponent(SmartComponent* component) = 0;
    // The manager the layer belongs to, or none.
    virtual IAccessibilityLayersManager* GetManager() const = 0;
};

class IAccessibilityLayersManager
{
public:
    virtual ~IAccessibilityLayersManager() = default;
    // The first (forward) or last component of the whole keyboard order, or none.
    virtual SmartComponent* FirstComponent(bool forward) = 0;
    // The shortcut text of a key press (modifier bits: 1 Shift, 2 Ctrl, 4 Alt).
    virtual std::string ShortcutToString(int keyCode, int modifierFlags) const = 0;
    // The component a shortcut text focuses, or none.
    virtual SmartComponent* FindShortcutComponent(const std::string& shortcut) const = 0;
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
