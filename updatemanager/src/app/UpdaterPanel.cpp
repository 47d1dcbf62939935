#include "updatemanager/src/app/UpdaterPanel.h"

namespace Veloran::Updater
{
UpdaterPanel::UpdaterPanel(const juce::String& componentName, std::function<void()> launchInstaller,
                           std::function<void()> quit)
    : juce::Component(componentName), onLaunchInstaller(std::move(launchInstaller)), onQuit(std::move(quit))
{
    message.setName("message");
    message.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(message);
    addAndMakeVisible(progressBar);
    for (juce::TextButton* button : {&launchButton, &quitButton})
    {
        button->addListener(this);
        button->setColour(juce::TextButton::buttonColourId, juce::Colour(kButtonColour));
        button->setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        button->setColour(juce::TextButton::textColourOnId, juce::Colours::white);
        addChildComponent(button);
    }
}

UpdaterPanel::~UpdaterPanel()
{
    launchButton.removeListener(this);
    quitButton.removeListener(this);
}

void UpdaterPanel::SetMessage(const std::string& text)
{
    message.setText(juce::String::fromUTF8(text.c_str()), juce::sendNotificationAsync);
}

void UpdaterPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    message.setFont(juce::Font(20.0f, juce::Font::plain));
    message.setBounds(0, 0, w, h / 2);
    const int bar = juce::jmin(h / 2, 40);
    progressBar.setBounds(25, h - bar - 25, w - 50, bar);
    launchButton.setBounds(w / 4 - 55, h - 55, 110, 30);
    quitButton.setBounds(3 * w / 4 - 55, h - 55, 110, 30);
}

void UpdaterPanel::buttonClicked(juce::Button* button)
{
    if (button == &launchButton && onLaunchInstaller)
        onLaunchInstaller();
    else if (button == &quitButton && onQuit)
        onQuit();
}
} // namespace Veloran::Updater
