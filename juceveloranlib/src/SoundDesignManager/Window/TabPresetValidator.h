#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/SoundDesignManager/ControllerSoundDesigner.h"
#include "juceveloranlib/src/SoundDesignManager/Window/SDLookAndFeel.h"
#include "juceveloranlib/src/SoundDesignManager/Window/ValidationGroups.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
class BottomInfoBar;

// The "Validation" tab: the errors and the warnings of the last validation,
// one group per kind of finding, with the repairs and the CSV export.
class TabPresetValidator : public juce::Component,
                           public juce::Button::Listener,
                           public ObserverSoundDesigner,
                           private juce::AsyncUpdater
{
public:
    TabPresetValidator(ControllerSoundDesigner& controller, float width, float height);
    ~TabPresetValidator() override;

    void SetInfoBar(BottomInfoBar* bar) { mInfoBar = bar; }
    BottomInfoBar* GetInfoBar() const { return mInfoBar; }

    void PackChanged() override {}
    // For this tab: rebuilt from the manager's reports once the caller's
    // handler has returned (a fix button may be what the rebuild deletes).
    void ModelChanged(std::int32_t currentTab) override;
    // Rebuilds both lists at once.
    void Rebuild();

    void buttonClicked(juce::Button* button) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    void DeselectOthers(const GroupPresetToValidate& group);
    // Writes the results to the file (through a temporary file); false when it cannot.
    bool ExportResults(const std::string& path);


private:
    VELORAN_TESTS_LOOK_INSIDE;
    void handleAsyncUpdate() override;
    void Fill(PresetValidatorContainer& container, const PresetCheckReport& report);
    void PlaceList(juce::GroupComponent& frame, juce::Viewport& viewport, PresetValidatorContainer& container,
                   juce::Rectangle<int> area);

    SDLookAndFeel mLookAndFeel;
    juce::GroupComponent mWarningsFrame{"Warnings", "Warnings "};
    juce::GroupComponent mErrorsFrame{"Errors", "Errors "};
    juce::Viewport mWarningsViewport;
    juce::Viewport mErrorsViewport;
    PresetValidatorContainer mWarningsContainer;
    PresetValidatorContainer mErrorsContainer;
    juce::TextButton mExport{"Export"};
    ControllerSoundDesigner& mController;
    juce::Colour mBackground{0xFF27272Du};
    BottomInfoBar* mInfoBar = nullptr;
};
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
