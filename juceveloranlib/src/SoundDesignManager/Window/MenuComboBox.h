#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
// A combo box whose list opens through the menu runner: nothing waits for
// it, and tests answer it.
class MenuComboBox : public juce::ComboBox
{
public:
    void showPopup() override;
    void mouseDown(const juce::MouseEvent& event) override;
};
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
