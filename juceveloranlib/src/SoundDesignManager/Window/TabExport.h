#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/SoundDesignManager/ControllerSoundDesigner.h"
#include "juceveloranlib/src/SoundDesignManager/Window/SDLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
class SpellChecker;

// Every word of the text (split at white space, one trailing mark dropped)
// that the checker rejects, with its suggestions, in text order.
std::vector<std::pair<std::string, std::vector<std::string>>> CheckSpelling(SpellChecker& checker, std::istream& text);

// The "Export" tab: the pack's deliverables into the export folder, and the
// imports of a bundle as the default preset or a factory pack.
class TabExport : public juce::Component, public juce::Button::Listener
{
public:
    explicit TabExport(ControllerSoundDesigner& controller);
    ~TabExport() override;

    void buttonClicked(juce::Button* button) override;
    void paint(juce::Graphics& g) override;
    void resized() override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    void ImportAsFactory();

    SDLookAndFeel mLookAndFeel;
    juce::TextButton mYaml{"Export to Yaml"};
    juce::TextButton mInApp{"Export to InApp"};
    juce::TextButton mCsv{"Export to .CSV"};
    juce::TextButton mComments{"Export Comments"};
    juce::TextButton mSpell{"Spell Issues"};
    juce::TextButton mImportFactory{"Import As Factory"};
    juce::TextButton mImportDefault{"Import As Default"};
    juce::TextButton mSelectFolder{"Select Folder"};
    juce::Label mFolder;
    ControllerSoundDesigner& mController;
};
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
