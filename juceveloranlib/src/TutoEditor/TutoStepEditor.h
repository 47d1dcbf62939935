#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/TutoEditor/SubstepComponent.h"
#include "juceveloranlib/src/TutoEditor/TELookAndFeel.h"
#include "juceveloranlib/src/TutoEditor/TutoEditorController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::TutoEditor
{
// True when every character is one a tutorial or step name may hold.
bool IsAllowedTutoName(const std::string& name);

// The editor of the current step: its title, its preset, its substep rows
// (a button picked in the instrument view and its slot), its text blocks,
// the spell check of the texts and the selection modes of the instrument view.
class TutoStepEditor : public juce::Component,
                       public juce::Button::Listener,
                       public juce::TextEditor::Listener,
                       public juce::ComboBox::Listener,
                       public TutoCompObserver
{
public:
    static constexpr int kRowCount = 6;
    static constexpr const char* kWrongCharacter = "Wrong character in step name !";

    explicit TutoStepEditor(TutoEditorController& controller);
    ~TutoStepEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void OnTutoChanged() override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void RefreshRows();
    void StoreZones();
    void SwitchRowsOff(int except);
    void CheckSpell();

    TutoEditorController& mController;
    TELookAndFeel mLook;
    juce::Label mTitleLabel;
    juce::TextEditor mTitle;
    juce::Label mPresetLabel;
    juce::TextButton mSavePreset{"Save current state as preloaded preset"};
    juce::Viewport mTextViewport;
    juce::Component mTextContainer;
    std::vector<std::unique_ptr<SubstepComponent>> mTextRows;
    juce::TextButton mAddText{"Add Text"};
    juce::Viewport mWarningViewport;
    juce::Component mWarningContainer;
    std::vector<std::unique_ptr<juce::Label>> mWarnings;
    juce::Label mSpellLabel;
    juce::TextButton mComponentSelection{"Component Selection"};
    juce::TextButton mZones{"Zones Editor"};
    juce::TextButton mCheckSpell{"Check Spell"};
    std::array<juce::TextButton, kRowCount> mRowButtons;
    std::array<juce::ComboBox, kRowCount> mRowSlots;
};
} // namespace Veloran::JuceVeloranLib::TutoEditor
