/*
 * Lets one text block of the current step be edited in a row of its own. The row keeps an index,
 * not a pointer, and looks its text up through the controller at each edit, so an index that no
 * longer fits makes the edit do nothing. Removal ends in a controller notification that can
 * destroy the row.
 */
#include "juceveloranlib/src/TutoEditor/SubstepComponent.h"

#include "juceveloranlib/src/Tutorials/TutorialTypes.h"

namespace Veloran::JuceVeloranLib::TutoEditor
{
SubstepComponent::SubstepComponent(std::size_t index, TutoEditorController& controller)
    : mIndex(index), mController(controller)
{
    mText.setMultiLine(true, true);
    mText.setReturnKeyStartsNewLine(true);
    mText.addListener(this);
    addAndMakeVisible(mText);
    // The styles 1 to 9: "title" (0) is the step's own line.
    const std::vector<std::string>& names = TutoTextStyleNames();
    // Item ids equal the style codes, so comboBoxChanged can store an id unchanged.
    for (int code = 1; code < kTutoTextStyleCount && static_cast<std::size_t>(code) < names.size(); ++code)
        mStyle.addItem(juce::String::fromUTF8(names[static_cast<std::size_t>(code)].c_str()), code);
    mStyle.setSelectedId(1, juce::dontSendNotification);
    mStyle.addListener(this);
    addAndMakeVisible(mStyle);
    mRemove.setLookAndFeel(&mLook);
    mRemove.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF8B0000u));
    mRemove.addListener(this);
    addAndMakeVisible(mRemove);
}

SubstepComponent::~SubstepComponent()
{
    mRemove.setLookAndFeel(nullptr);
}

TutorialText* SubstepComponent::Text()
{
    // The result points into mTexts and is valid only until that vector changes.
    StepController* step = mController.IsLoaded() ? mController.GetCurrentStep() : nullptr;
    return step != nullptr && mIndex < step->mTexts.size() ? &step->mTexts[mIndex] : nullptr;
}

void SubstepComponent::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::white);
}

void SubstepComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // A width of 800 gives the text 700 and the two controls 50 each, at 700 and 750.
    mText.setBounds(0, 0, w * 7 / 8, h);
    mStyle.setBounds(w * 7 / 8, h / 4, w / 16, h / 2);
    mRemove.setBounds(w * 15 / 16, h / 4, w / 16, h / 2);
}

void SubstepComponent::buttonClicked(juce::Button* button)
{
    if (button != &mRemove)
        return;
    // The notification rebuilds the rows, this one included.
    TutoEditorController& controller = mController;
    StepController* step = controller.IsLoaded() ? controller.GetCurrentStep() : nullptr;
    if (step != nullptr && mIndex < step->mTexts.size())
        step->mTexts.erase(step->mTexts.begin() + static_cast<std::ptrdiff_t>(mIndex));
    // No member may be read from here on, mIndex included.
    controller.Notify();
    controller.RefreshStepSelection();
}

void SubstepComponent::textEditorTextChanged(juce::TextEditor& editor)
{
    if (TutorialText* text = Text(); text != nullptr && &editor == &mText)
        text->mText = mText.getText().toStdString();
}

void SubstepComponent::comboBoxChanged(juce::ComboBox* box)
{
    // JUCE reports id 0 when nothing is selected; the step then keeps its last style.
    if (TutorialText* text = Text(); text != nullptr && box == &mStyle && mStyle.getSelectedId() != 0)
        text->mStyle = mStyle.getSelectedId();
}
} // namespace Veloran::JuceVeloranLib::TutoEditor
