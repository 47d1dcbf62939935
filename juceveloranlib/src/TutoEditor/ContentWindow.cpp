#include "juceveloranlib/src/TutoEditor/ContentWindow.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib::TutoEditor
{
namespace
{
constexpr int kItemHeight = 35;
constexpr int kBarHeight = 30;
} // namespace

ContentWindow::ContentWindow(TutoEditorController& controller, TutoRuntime runtime)
    : mController(controller), mRuntime(std::move(runtime)), mToolbar(controller, *this), mStepEditor(controller)
{
    addAndMakeVisible(mToolbar);
    addChildComponent(mStepEditor);
    mStepViewport.setScrollBarThickness(5);
    mStepViewport.setViewedComponent(&mStepList, false);
    addAndMakeVisible(mStepViewport);
    mNewStep.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF008000u));
    mNewStep.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF008000u));
    for (juce::TextButton* button : {&mMoveUp, &mMoveDown})
        button->setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF00008Bu));
    for (juce::TextButton* button : {&mNewStep, &mMoveUp, &mMoveDown})
    {
        button->setLookAndFeel(&mLook);
        button->addListener(this);
        addChildComponent(*button);
    }
    mController.AddObserver(this);
}

ContentWindow::~ContentWindow()
{
    for (juce::TextButton* button : {&mNewStep, &mMoveUp, &mMoveDown})
        button->setLookAndFeel(nullptr);
}

void ContentWindow::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF1B1B20u));
}

void ContentWindow::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // A prompt's fields reach past a third of the window; the step views are hidden meanwhile.
    mToolbar.setBounds(0, 0, mToolbar.GetBarState() == TutoEditorBarState::Normal ? w / 3 : w, kBarHeight);
    mToolbar.toFront(false);
    mStepViewport.setBounds(0, kBarHeight, std::max(0, w / 3 - 20), std::max(0, h - 60));
    const int itemWidth = std::max(0, w / 3 - 60);
    // The viewport places the list.
    mStepList.setSize(std::max(0, w / 3 - 40), kItemHeight * static_cast<int>(mItems.size()));
    for (std::size_t i = 0; i < mItems.size(); ++i)
        mItems[i]->setBounds(20, kItemHeight * static_cast<int>(i), itemWidth, kItemHeight);
    const int buttonWidth = std::max(0, w / 9 - 20);
    int x = 20;
    for (juce::TextButton* button : {&mNewStep, &mMoveUp, &mMoveDown})
    {
        button->setBounds(x, h - kBarHeight, buttonWidth, kBarHeight);
        x += w / 9;
    }
    mStepEditor.setBounds(w / 3, 0, w - w / 3, h);
}

void ContentWindow::RebuildList()
{
    mItems.clear();
    const StepController* current = mController.GetCurrentStep();
    const std::vector<StepController>& steps = mController.GetSteps();
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        auto item = std::make_unique<TutoStepItem>(mController, static_cast<int>(i) + 1, steps[i].mTitle, steps[i].mId,
                                                   current != nullptr && steps[i].mId == current->mId);
        mStepList.addAndMakeVisible(*item);
        mItems.push_back(std::move(item));
    }
    const bool loaded = mController.IsLoaded();
    for (juce::Component* part : std::initializer_list<juce::Component*>{&mNewStep, &mMoveUp, &mMoveDown})
        part->setVisible(loaded);
    // A prompt of the bar keeps the step hidden.
    mStepEditor.setVisible(loaded && mToolbar.GetBarState() == TutoEditorBarState::Normal);
    resized();
}

void ContentWindow::OnTutoChanged()
{
    RebuildList();
}

void ContentWindow::buttonClicked(juce::Button* button)
{
    if (button == &mNewStep)
    {
        mController.AddStep();
        RebuildList();
    }
    else if (button == &mMoveUp)
        mController.MoveCurrentStepUp();
    else if (button == &mMoveDown)
        mController.MoveCurrentStepDown();
}

TutoEditorWindow::TutoEditorWindow(std::unique_ptr<TutoEditorController> controller, TutoRuntime runtime)
    : juce::DocumentWindow("Tutorial Editor", juce::Colour(0xFFF0F0F0u), juce::DocumentWindow::allButtons),
      mController(std::move(controller))
{
    mContent = std::make_unique<ContentWindow>(*mController, std::move(runtime));
    setUsingNativeTitleBar(true);
    setResizable(true, true);
    setContentNonOwned(mContent.get(), false);
}

TutoEditorWindow::~TutoEditorWindow()
{
    clearContentComponent();
    mContent.reset();
    mController.reset();
}

void TutoEditorWindow::closeButtonPressed()
{
    if (mCloseCallback)
        mCloseCallback();
}

juce::Rectangle<int> TutoEditorWindow::OpeningBounds(juce::Rectangle<int> userArea)
{
    const int w = userArea.getWidth();
    const int h = userArea.getHeight();
    return {userArea.getX() + w / 2 - w * 6 / 16, userArea.getY() + h / 2 - h * 7 / 16, w * 6 / 8, h * 4 / 5};
}
} // namespace Veloran::JuceVeloranLib::TutoEditor
