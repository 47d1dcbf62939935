#pragma once

#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class SmartComponent;
}

namespace Veloran::JuceVeloranLib
{
// What the pop-ups need of a button child beyond a smart component (its text,
// clicks and visibility): the toggle behaviour of checkboxes and the icon of
// a title button. The editor's button widget implements it; a plain smart
// component under a button's name is no button of the pop-up.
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

namespace Veloran::JuceVeloranLib
{
// What the text-input pop-ups need of their text box (the editor's text box
// widget implements it). Clicks and the Return key reach the pop-up through
// the smart component's listeners (OnClick, OnTextReturnKey).
class IPopupTextEntry
{
public:
    virtual ~IPopupTextEntry() = default;
    virtual std::string GetEntryText() const = 0;
    virtual void SetEntryText(const std::string& text) = 0;
    // At most maximumLength characters, each one of allowedCharacters.
    virtual void SetEntryRestrictions(int maximumLength, const std::string& allowedCharacters) = 0;
    // An active text box edits (and takes the keyboard focus when it is set up to).
    virtual void SetEntryActive(bool active) = 0;
    virtual void MoveCaretToEnd() = 0;
};

// The progress bar of a progress pop-up (the editor's status bars are ones);
// it is driven through its own setters or signals.
class IPopupProgressBar
{
public:
    virtual ~IPopupProgressBar() = default;
};

// The editable combobox of the combobox pop-up: its text box.
class IPopupCombobox
{
public:
    virtual ~IPopupCombobox() = default;
    // The combobox's own text box (a smart component that is an IPopupTextEntry), or none.
    virtual DeclarativeUI::SmartComponent* GetComboTextBox() const = 0;
};
} // namespace Veloran::JuceVeloranLib

namespace Veloran::JuceVeloranLib
{
// The editor's button and text box widgets for the panels that make their
// own (a window's close button, the missing-sample rows). The editor's
// catalogue gives them; without them a plain smart component stands in.
struct PopupWidgetMakers
{
    std::unique_ptr<DeclarativeUI::SmartComponent> (*mButton)(const std::string& name, bool toggle) = nullptr;
    // A text box in edit mode.
    std::unique_ptr<DeclarativeUI::SmartComponent> (*mEditingTextBox)(const std::string& name) = nullptr;
};
void SetPopupWidgetMakers(const PopupWidgetMakers& makers);
std::unique_ptr<DeclarativeUI::SmartComponent> MakePopupButton(const std::string& name, bool toggle);
std::unique_ptr<DeclarativeUI::SmartComponent> MakeEditingTextBox(const std::string& name);
} // namespace Veloran::JuceVeloranLib
