#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Veloran::JuceVeloranLib
{
// Every top-level component, pop-up and dialog that is open below root, in
// tree order (a dialog is found inside its window).
std::vector<juce::Component*> FindOpenPanels(juce::Component& root);
} // namespace Veloran::JuceVeloranLib
