/*
 * Takes the clicks of the page's components and of the tool's own two buttons in one handler,
 * which tells them apart by address. An Alt-click stores the component as the target, sets its
 * debug flags and hands it to both editors. Each editor keeps a target pointer of its own, so
 * letting go has to clear both of them as well as mTarget. A change of target passes through the
 * empty state: Deselect runs first, then the new component is set.
 */
#include "juceveloranlib/src/DebugTools/DebugController.h"

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/graphics/ZColour.h"

namespace Veloran::JuceVeloranLib::Debug
{
// CreateButton already runs in the initializer list, before the editors exist, so it may use only
// the bases and its arguments.
DebugController::DebugController()
    : DeclarativeUI::IDebugController("Debug Tool Listener"), DeclarativeUI::SmartComponent("Debug Tool"),
      mRebuildButton(CreateButton("Rebuild_Button", "Rebuild", false)),
      mRepaintButton(CreateButton("Debug Repaint", "Show Repaint Zones", true))
{
    addAndMakeVisible(mMover);
    addAndMakeVisible(mParamEditor);
}

DebugController::~DebugController()
{
    // The target can outlive the tool, so its flags are cleared here, while both editors still
    // exist.
    stopTimer();
    Deselect();
    // The buttons go before this listener's base: they must not call it back.
    mRebuildButton->RemoveListener(this);
    mRepaintButton->RemoveListener(this);
}

std::unique_ptr<Button> DebugController::CreateButton(const std::string& name, const std::string& text, bool toggle)
{
    const ZColour& colours = *CSingleton<ZColour>::GetInstance();
    auto button = std::make_unique<Button>(name, toggle);
    button->SetText(text);
    button->mUseStateBackgroundColours = true;
    button->mBackgroundColourInactive = colours.GetColour("popupmenu-bg");
    button->mBackgroundColourActive = juce::Colour(0xFF00BCFAu);
    button->mBackgroundColour = button->mBackgroundColourInactive;
    button->mUseStateTextColours = true;
    const juce::Colour text_colour = colours.GetColour("popupmenu-text");
    button->mStateTextColours = {text_colour, text_colour, juce::Colour(0x00FFFFFFu)};
    button->ApplyStateColour(false);
    // Clicks on the button arrive in OnClick like those of the page's components.
    button->AddListener(this);
    addAndMakeVisible(*button);
    return button;
}

DeclarativeUI::BaseView* DebugController::GetBaseView() const
{
    // Null when no host view is set, when it has been deleted, or when it is of another type; the
    // buttons then do nothing to the page.
    return dynamic_cast<DeclarativeUI::BaseView*>(mHostView.getComponent());
}

DeclarativeUI::ViewComp* DebugController::GetRootView() const
{
    DeclarativeUI::BaseView* view = GetBaseView();
    return view != nullptr ? view->GetRootView() : nullptr;
}

void DebugController::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    if (component == nullptr)
        return;
    if (component == mRebuildButton.get())
    {
        // Announces the rebuild and runs it 200 ms later, as Shift+R does.
        if (DeclarativeUI::BaseView* view = GetBaseView())
            view->RequestRebuild();
        return;
    }
    if (component == mRepaintButton.get())
    {
        if (DeclarativeUI::ViewComp* root = GetRootView())
        {
            const bool was = root->IsDebugRepaint();
            // The view follows the button's own state instead of flipping its flag, so the two
            // agree after the click.
            const bool on = mRepaintButton->GetToggleState();
            root->SetDebugRepaint(on);
            // The tints stay until painted over.
            if (was && !on)
                root->repaint();
        }
        return;
    }
    if (!event.mods.isAltDown())
        return;
    if (DeclarativeUI::SmartComponent* target = GetTarget())
    {
        if (target == component)
        {
            // Let go once the click that picked it again is over.
            startTimer(kDeselectDelayMs);
            return;
        }
        // The editors must drop the old target before they get another one.
        Deselect();
    }
    mTarget = component;
    component->SetDebugFlag(kDebugSelectedFlag, true);
    component->SetDebugFlag(kDebugHighlightFlag, true);
    component->repaint();
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
    mParamEditor.SetTarget(component);
    mMover.SetTarget(component);
}

// Does nothing without a target, so the timer and the destructor may call it at any time. mTarget
// is cleared last.
void DebugController::Deselect()
{
    DeclarativeUI::SmartComponent* target = GetTarget();
    if (target == nullptr)
        return;
    target->SetDebugFlag(kDebugSelectedFlag, false);
    target->SetDebugFlag(kDebugHighlightFlag, false);
    target->repaint();
    mParamEditor.SetTarget(nullptr);
    mMover.SetTarget(nullptr);
    mTarget = nullptr;
}

void DebugController::OnComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    // Deletions of components other than the target are ignored.
    if (component == nullptr || component != GetTarget())
        return;
    // Its flags go with it.
    mParamEditor.SetTarget(nullptr);
    mMover.SetTarget(nullptr);
    mTarget = nullptr;
}

void DebugController::timerCallback()
{
    // A JUCE timer repeats until stopped; stopping it here makes the delay a single shot.
    Deselect();
    stopTimer();
}

void DebugController::UpdateChildrenBounds()
{
    const int W = getWidth();
    const int H = getHeight();
    // At 500 x 500 the mover gets the top 250 pixels, the parameter editor the next 187, and the
    // buttons start at y 437, 41 pixels high.
    mMover.setBounds(0, 0, W, H / 2);
    mParamEditor.setBounds(0, H / 2, W, 3 * H / 8);
    mRebuildButton->setBounds(W / 8, 7 * H / 8, W / 4, H / 12);
    mRebuildButton->SetFont(mRebuildButton->mFont.withHeight(14.0f));
    mRepaintButton->setBounds(W / 2, 7 * H / 8, W / 4, H / 12);
    mRepaintButton->SetFont(mRepaintButton->mFont.withHeight(12.0f));
    for (DebugComponentEditor* editor :
         {static_cast<DebugComponentEditor*>(&mMover), static_cast<DebugComponentEditor*>(&mParamEditor)})
    {
        // Called directly because setBounds reports no resize when the size is unchanged.
        editor->UpdateChildrenBounds();
        editor->repaint();
    }
}
} // namespace Veloran::JuceVeloranLib::Debug
