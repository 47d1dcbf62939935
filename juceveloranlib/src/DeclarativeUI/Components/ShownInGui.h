#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// The component and its parents up to the top are visible: it shows once the
// top does (the top itself shows with its window, later, or never in a
// test). A view built hidden waits for this before it fills itself.
inline bool IsShownBelowTop(const juce::Component& component, const juce::Component* top = nullptr)
{
    for (const juce::Component* c = &component; c != nullptr && c != top && c->getParentComponent() != nullptr;
         c = c->getParentComponent())
        if (!c->isVisible())
            return false;
    return true;
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
