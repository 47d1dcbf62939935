#pragma once

// What the editor's key shortcuts ask of the preset browser's views (the
// toolbar and the browser page the browser controller holds) and of the
// sound store's panel (the GUI's "Sound Store" component). Any other view
// takes no part in the shortcut.

#include "juceveloranlib/src/PresetBrowser/BrowserShortcutViews.h"
#include "juceveloranlib/src/SoundStore/SoundStoreViews.h"

namespace Veloran::WrapperLib
{
using IToolbarShortcutView = JuceVeloranLib::IToolbarShortcutView;
using IBrowserShortcutView = JuceVeloranLib::IBrowserShortcutView;
using IStoreShortcutView = JuceVeloranLib::IStoreCloseView;
} // namespace Veloran::WrapperLib
