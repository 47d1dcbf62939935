#pragma once

// What the editor's key shortcuts ask of the preset browser's views and of
// the sound store's panel. The views the browser controller holds (its
// toolbar and its browser page) and the GUI's "Sound Store" component
// implement these beside their own interfaces; the GUI XML's own preset
// toolbar and browser page are met through their classes (the library
// button, the toolbar's save, the search bar, the tags list), and any other
// view takes no part in the shortcut. A press is the button's own mouse-down
// and mouse-up and does nothing while the button is disabled.

#include "juceveloranlib/src/SoundStore/SoundStoreViews.h"

#include <cstdint>

namespace Veloran::WrapperLib
{
// The preset toolbar.
class IToolbarShortcutView
{
public:
    virtual ~IToolbarShortcutView() = default;
    // Presses the button that opens the browser page.
    virtual void PressBrowserButton() = 0;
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
    // The page's save view exists and can be used now.
    virtual bool IsSaveViewAvailable() const = 0;
    // Saves through the "Save As" dialog; Shift held forces the dialog even
    // where the preset could be saved in place.
    virtual void OpenSaveAs(bool shiftHeld) = 0;
};

// The GUI's "Sound Store" component; the store's panel implements it.
using IStoreShortcutView = JuceVeloranLib::IStoreCloseView;
} // namespace Veloran::WrapperLib
