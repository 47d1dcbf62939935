#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>

namespace Veloran::Updater
{
// The window's content: one status line, a progress bar, and the buttons
// "Launch Installer" and "Quit" that only a failed installation shows.
class UpdaterPanel : public juce::Component, private juce::Button::Listener
{
public:
    static constexpr juce::uint32 kButtonColour = 0xff47464d;

    UpdaterPanel(const juce::String& componentName, std::function<void()> launchInstaller, std::function<void()> quit);
    ~UpdaterPanel() override;

    void SetMessage(const std::string& text);
    void resized() override;

    // What the bar shows; -1 an empty bar without text.
    double progress = 0.0;
    juce::Label message;
    juce::ProgressBar progressBar{progress};
    juce::TextButton launchButton{"Launch Installer"};
    juce::TextButton quitButton{"Quit"};
    std::function<void()> onLaunchInstaller;
    std::function<void()> onQuit;

private:
    void buttonClicked(juce::Button* button) override;
};
} // namespace Veloran::Updater
