/*
 * Shows the list through ShowMenuAt and applies the choice in the callback handed to it.
 */
#include "juceveloranlib/src/SoundDesignManager/Window/MenuComboBox.h"

#include "juceveloranlib/src/buttons/MenuRunner.h"

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
void MenuComboBox::showPopup()
{
    juce::PopupMenu menu = *getRootMenu();
    // The answer can come after the box is deleted; a SafePointer then reads null, where a
    // captured this would dangle.
    const juce::Component::SafePointer<MenuComboBox> combo(this);
    ShowMenuAt(menu, juce::PopupMenu::Options().withTargetComponent(this).withMinimumWidth(getWidth()), *this,
               [combo](int chosen) {
                   if (combo == nullptr)
                       return;
                   // The box's own popup state goes back to closed.
                   combo->hidePopup();
                   // JUCE reports 0 for a menu dismissed without a choice, so the selection stays.
                   if (chosen != 0)
                       combo->setSelectedId(chosen, juce::sendNotificationSync);
               });
}

void MenuComboBox::mouseDown(const juce::MouseEvent&)
{
    if (isEnabled())
        showPopup();
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
