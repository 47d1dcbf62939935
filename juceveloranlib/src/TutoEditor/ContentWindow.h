#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/TutoEditor/TELookAndFeel.h"
#include "juceveloranlib/src/TutoEditor/TutoEditorController.h"
#include "juceveloranlib/src/TutoEditor/TutoEditorToolbar.h"
#include "juceveloranlib/src/TutoEditor/TutoStepEditor.h"
#include "juceveloranlib/src/TutoEditor/TutoStepItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace Veloran::JuceVeloranLib::TutoEditor
{
// The tutorial editor's content: the bar, the list of steps with "New
// Step", "Move Up" and "Move Down", and the editor of the current step.
class ContentWindow : public juce::Component, public juce::Button::Listener, public TutoCompObserver
{
public:
    ContentWindow(TutoEditorController& controller, TutoRuntime runtime);
    ~ContentWindow() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void OnTutoChanged() override;

    const TutoRuntime& GetRuntime() const { return mRuntime; }
    TutoStepEditor& GetStepEditor() { return mStepEditor; }
    juce::Viewport& GetStepViewport() { return mStepViewport; }
    juce::Component& GetStepList() { return mStepList; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void RebuildList();

    TutoEditorController& mController;
    TutoRuntime mRuntime;
    TELookAndFeel mLook;
    TutoEditorToolbar mToolbar;
    TutoStepEditor mStepEditor;
    juce::Viewport mStepViewport;
    juce::Component mStepList;
    std::vector<std::unique_ptr<TutoStepItem>> mItems;
    juce::TextButton mNewStep{"New Step"};
    juce::TextButton mMoveUp{"Move Up"};
    juce::TextButton mMoveDown{"Move Down"};
};

// The tutorial editor's window: owns the controller and the content, and
// destroys the content first. Its close button runs the opener's callback.
class TutoEditorWindow : public juce::DocumentWindow
{
public:
    TutoEditorWindow(std::unique_ptr<TutoEditorController> controller, TutoRuntime runtime);
    ~TutoEditorWindow() override;

    void closeButtonPressed() override;

    // The place of the window on a display's user area of that size.
    static juce::Rectangle<int> OpeningBounds(juce::Rectangle<int> userArea);

    TutoEditorController& GetController() { return *mController; }

    std::function<void()> mCloseCallback;

private:
    std::unique_ptr<TutoEditorController> mController;
    std::unique_ptr<ContentWindow> mContent;
};
} // namespace Veloran::JuceVeloranLib::TutoEditor
