/*
 * Shows one step as a clickable line and turns clicks into controller calls. The item listens to
 * itself for selection and to its "Remove" child for deletion. Title, position and current mark
 * are fixed at construction, so a change to them needs a new item; hover is the one state that
 * changes while it lives.
 */
#include "juceveloranlib/src/TutoEditor/TutoStepItem.h"

#include "juceveloranlib/src/TutoEditor/TutoEditorController.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib::TutoEditor
{
namespace
{
const juce::Colour kBackground(0xFF27272Du);
const juce::Colour kCurrentOutline(0xFF007491u);
const juce::Colour kHover(0xFF47474Du);
const juce::Colour kRemove(0xFF8B0000u);
} // namespace

TutoStepItem::TutoStepItem(TutoEditorController& controller, int position, const std::string& title, std::int32_t id,
                           bool current)
    : mController(controller), mId(id), mCurrent(current)
{
    setName("Step " + juce::String(position));
    setClickingTogglesState(true);
    addListener(this);
    mStep.setText("Step " + juce::String(position) + ": ", juce::dontSendNotification);
    mTitle.setText(ShownTitle(title), juce::dontSendNotification);
    for (juce::Label* label : {&mStep, &mTitle})
    {
        // Labels lie on top of the button and would otherwise take the clicks and hover events
        // meant for it.
        label->setInterceptsMouseClicks(false, false);
        label->setColour(juce::Label::textColourId, juce::Colours::white);
        addAndMakeVisible(*label);
    }
    mRemove.setLookAndFeel(&mLook);
    mRemove.setColour(juce::TextButton::buttonColourId, kRemove);
    mRemove.setColour(juce::TextButton::buttonOnColourId, kRemove);
    mRemove.addListener(this);
    addAndMakeVisible(mRemove);
}

TutoStepItem::~TutoStepItem()
{
    mRemove.setLookAndFeel(nullptr);
}

juce::String TutoStepItem::ShownTitle(const std::string& title)
{
    // Decoded before it is cut, so the limit counts characters and cannot split a multi-byte one.
    return juce::String::fromUTF8(title.c_str()).removeCharacters("\n").substring(0, kTitleLength);
}

void TutoStepItem::mouseEnter(const juce::MouseEvent& event)
{
    juce::ToggleButton::mouseEnter(event);
    mHover = true;
    repaint();
}

void TutoStepItem::mouseExit(const juce::MouseEvent& event)
{
    juce::ToggleButton::mouseExit(event);
    mHover = false;
    repaint();
}

// Ignores JUCE's two flags and draws from mHover and mCurrent. The hover fill is opaque, so the
// outline has to come after it.
void TutoStepItem::paintButton(juce::Graphics& g, bool, bool)
{
    g.fillAll(kBackground);
    if (mHover)
        g.fillAll(kHover);
    if (mCurrent)
    {
        g.setColour(kCurrentOutline);
        g.drawRect(getLocalBounds(), 2);
    }
    g.setColour(juce::Colours::white);
}

void TutoStepItem::resized()
{
    const int w = getWidth();
    const int y = (getHeight() - 20) / 2;
    mStep.setBounds(20, y, 50, 20);
    // Half the width up to 400: 300 at w = 600, and 400 from w = 800 on.
    mTitle.setBounds(90, y, std::min(w / 2, 400), 20);
    mRemove.setBounds(w - 70, y, 50, 20);
}

void TutoStepItem::buttonClicked(juce::Button* button)
{
    // Either call rebuilds the list, this item included: nothing of it is used afterwards.
    TutoEditorController& controller = mController;
    const std::int32_t id = mId;
    // A click on "Remove" is handled by that child, so it does not select the step as well.
    if (button == this)
        controller.SelectStep(id);
    else if (button == &mRemove)
        controller.RemoveStep(id);
}
} // namespace Veloran::JuceVeloranLib::TutoEditor
