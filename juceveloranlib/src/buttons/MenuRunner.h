#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Veloran::JuceVeloranLib
{
// Shows a pop-up menu of a widget without waiting; done gets the chosen id
// (0 when the menu was dismissed) on the message thread, unless the widget
// is gone by then. Tests replace it: a real pop-up under a bare X server
// without a window manager can end the process on an X error.
using MenuRunner =
    std::function<void(juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void(int)> done)>;

// The runner every menu of the buttons and comboboxes goes through.
MenuRunner& GetMenuRunner();

// Shows menu at target through the runner; done runs only while target lives.
void ShowMenuAt(juce::PopupMenu& menu, juce::PopupMenu::Options options, juce::Component& target,
                std::function<void(int)> done);

// Shows menu at the mouse pointer; done runs only while owner lives.
void ShowMenuAtMouse(juce::PopupMenu& menu, juce::PopupMenu::Options options, juce::Component& owner,
                     std::function<void(int)> done);
} // namespace Veloran::JuceVeloranLib
