#pragma once
// What the editor's key shortcuts ask of the preset browser's views: the
// toolbar the browser controller holds and its browser page implement these
// beside their own interfaces. A press is the button's own mouse-down and
// mouse-up (Button::PressIfEnabled) and does nothing while it is disabled.

#include <cstdint>

namespace Veloran::JuceVeloranLib
{
// The preset toolbar; it is also the browser's save view.
class IToolbarShortcutView
{
public:
    virtual ~IToolbarShortcutView() = default;
    // Presses the button that opens the browser page.
    virtual void PressBrowserButton() = 0;
    // The toolbar can start a save now.
    virtual bool IsSaveViewAvailable() const = 0;
    // The toolbar's save: Shift held always asks through the save pop-up;
    // without it a preset the user may overwrite is saved in place.
    virtual void OpenSaveAs(bool shiftHeld) = 0;
};

// The preset browser page.
class IBrowserShortcutView
{
public:
    virtual ~IBrowserShortcutView() = default;
    virtual void PressSearchButton() = 0;
    // Prepares the search and gives the search box the keyboard focus with
    // its whole text selected; false when the page has no search box.
    virtual bool FocusSearchBox() = 0;
    virtual bool HasTagsList() const = 0;
    virtual void PressTagsButton() = 0;
    // Selects the tags list's "Liked" entry.
    virtual void SelectLikedTag() = 0;
    // Selects the tags list's entry of that position (from 0).
    virtual void SelectTag(std::int32_t index) = 0;
};
} // namespace Veloran::JuceVeloranLib
