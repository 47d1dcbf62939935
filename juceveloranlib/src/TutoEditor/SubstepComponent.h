#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/TutoEditor/TELookAndFeel.h"
#include "juceveloranlib/src/TutoEditor/TutoEditorController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>

namespace Veloran::JuceVeloranLib::TutoEditor
{
// One text block of the current step: its text, its style and "Remove".
// Edits go straight into the step. Rebuilt on every change of the step.
class SubstepComponent : public juce::Component,
                         public juce::Button::Listener,
                         public juce::TextEditor::Listener,
                         public juce::ComboBox::Listener,
                         public TutoCompObserver
{
public:
    SubstepComponent(std::size_t index, TutoEditorController& controller);
    ~SubstepComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void OnTutoChanged() override {}

    juce::TextEditor& GetTextEditor() { return mText; }
    juce::ComboBox& GetStyleBox() { return mStyle; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    TutorialText* Text();

    std::size_t mIndex;
    TutoEditorController& mController;
    TELookAndFeel mLook;
    juce::TextEditor mText;
    juce::ComboBox mStyle;
    juce::TextButton mRemove{"Remove"};
};
} // namespace Veloran::JuceVeloranLib::TutoEditor
