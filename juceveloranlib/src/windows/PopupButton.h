#pragma once

#include <string>

namespace Veloran::JuceVeloranLib
{
// What the pop-ups need of a button child beyond a smart component (its text,
// clicks and visibility): the toggle behaviour of checkboxes and the icon of
// a title button. The editor's button widget implements it; a plain smart
// component child still serves as a momentary button without an icon.
class IPopupButton
{
public:
    virtual ~IPopupButton() = default;
    virtual void SetPopupToggleable(bool toggleable) = 0;
    virtual bool GetPopupToggleState() const = 0;
    // The icon text (an icon-font character) and a layout pass for it.
    virtual void SetPopupIconText(const std::string& icon) = 0;
};
} // namespace Veloran::JuceVeloranLib
