/*
 * Declares the component behind a tab with controls for affixes, name format, parameter values,
 * instrument, pack conversion and macros. The tab itself is the listener type for its buttons and
 * combo boxes, so clicks and choices arrive in two shared methods with the sending widget as
 * argument. It holds the controller by reference and does not own it, so the controller must
 * outlive the tab.
 */
#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/SoundDesignManager/ControllerSoundDesigner.h"
#include "juceveloranlib/src/SoundDesignManager/Window/MenuComboBox.h"
#include "juceveloranlib/src/SoundDesignManager/Window/SDLookAndFeel.h"
#include "juceveloranlib/src/SoundDesignManager/Window/TypeaheadEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>
#include <string>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
// The comparison of an operator text of the "Get" section; none for others.
std::optional<ParameterComparison> ComparisonOfOperator(const std::string& text);
// A text read whole as a float.
bool ParseWholeFloat(const std::string& text, float& value);

// The "Utilities" tab: bulk edits of every preset of the selection.
class TabUtils : public juce::Component,
                 public juce::Button::Listener,
                 public juce::ComboBox::Listener,
                 public ObserverSoundDesigner
{
public:
    explicit TabUtils(ControllerSoundDesigner& controller);
    ~TabUtils() override;

    // Both notifications are ignored by the tab itself; mParameter is an observer in its own
    // right.
    void PackChanged() override {}
    void ModelChanged(std::int32_t) override {}

    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* comboBox) override;
    void paint(juce::Graphics& g) override;
    void resized() override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    void StartGet();
    void ResetResultList();

    // Declared before the widgets, so it is destroyed after them and outlives any use they make of
    // it.
    SDLookAndFeel mLookAndFeel;
    juce::Label mAffixLabel{"affix", "Add/Remove affix"};
    juce::TextEditor mAffix;
    MenuComboBox mPrefix;
    MenuComboBox mAdd;
    juce::TextButton mAffixOk{"OK"};
    juce::Label mFormatLabel{"format", "Format Name"};
    juce::TextButton mFormat{"AAA -> Aaa"};
    juce::TextButton mCheck{"Check"};
    juce::Label mParameterLabel{"parameter", "Get/Set Parameter"};
    TypeaheadEditor mParameter;
    MenuComboBox mOperator;
    juce::TextEditor mValue;
    juce::TextButton mGet{"GET"};
    juce::TextButton mResetList{"Reset RL"};
    juce::Label mInstrumentLabel{"instrument", "Set Instrument ID"};
    MenuComboBox mInstrument;
    juce::TextButton mSetInstrument{"SET"};
    juce::Label mPackLabel{"pack", "Pack"};
    juce::TextEditor mPackName;
    juce::TextButton mToMulti{"To Multi"};
    juce::TextButton mDuplicateFx{"Duplicate FX"};
    juce::TextButton mToVariation{"To Variation"};
    juce::Label mResetMacrosLabel{"reset", "Reset Macros"};
    // The array builds its buttons without text, so their captions have to be set separately.
    std::array<juce::TextButton, 5> mResetMacros;
    juce::Label mRenameMacrosLabel{"rename", "Rename Macros"};
    std::array<juce::TextButton, 5> mRenameMacros;
    // Initialised last, after mParameter, whose constructor needs a controller: hand it the
    // constructor's argument, as this reference is not bound yet at that point.
    ControllerSoundDesigner& mController;
};
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
