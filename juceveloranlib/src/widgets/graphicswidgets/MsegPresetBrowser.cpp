/*
 * Shows part of a row of preset buttons in a fixed set of slots, scrolls that window, and loads
 * the clicked preset into the envelope picked by the first linked parameter. Create builds the
 * component and reads its attributes; UpdateAfterChildrenLoading then finds slots and buttons by
 * name, and InitAfterAllGUILoaded checks them against the manager before laying them out.
 * mFirstVisible is the shared scroll position: OnClick moves it and Layout turns it into bounds
 * and visibility. UpdateViewFromModel keeps mTargetIndex current for LoadPreset.
 */
#include "juceveloranlib/src/widgets/graphicswidgets/MsegPresetBrowser.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "MsegPresetBrowser.cpp";
}

// presetManager may be null; LoadPreset then works without an undo step.
MsegPresetBrowser::MsegPresetBrowser(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<std::uint32_t>& ids, IPresetManager* presetManager)
    : SmartComponent(name), IViewControlled(generator, ids, this), ISmartComponentListener(name),
      mPresetManager(presetManager)
{
    RegisterSignal("PresetLoaded", &mPresetLoaded);
}

// Unregisters from the children still known. The scroll pointers are null when setup never found
// them or ForgetChildren has already run, hence the check.
MsegPresetBrowser::~MsegPresetBrowser()
{
    for (DeclarativeUI::SmartComponent* button : mPresetButtons)
        button->RemoveListener(this);
    for (DeclarativeUI::SmartComponent* button : {mScrollLeft, mScrollRight})
        if (button != nullptr)
            button->RemoveListener(this);
}

std::unique_ptr<MsegPresetBrowser> MsegPresetBrowser::Create(const XmlTools::Node* node, const std::string& name,
                                                             DeclarativeUI::UIBuilderContext& context)
{
    const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
    std::vector<std::uint32_t> ids = params.mIds;
    // An empty list falls back to the single id, so that UpdateViewFromModel has a parameter to
    // take the target from.
    if (ids.empty() && params.mId != DeclarativeUI::ParametersAttributes::kNoParam)
        ids.push_back(params.mId);
    // When the generator is not a UIBuilder the cast gives null, and the browser gets no preset
    // manager.
    const auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    auto browser = std::make_unique<MsegPresetBrowser>(name, context.mControllerGenerator, ids,
                                                       builder != nullptr ? builder->GetPresetManager() : nullptr);
    DeclarativeUI::ApplyParameterAttributes(node, name, context, params, *browser, true);
    if (const XmlTools::Attribute* step = node->first_attribute("scroll-step"))
    {
        // atoi reads the leading number; a negative or zero step would not scroll.
        const int value = std::atoi(DeclarativeUI::ValueOf(step).c_str());
        // Text without a leading number reads as 0, so it also ends up as a step of 1.
        browser->mScrollStep = static_cast<unsigned>(std::max(value, 1));
    }
    if (const XmlTools::Attribute* atZero = node->first_attribute("index-at-zero"))
        browser->mIndexAtZero = XmlTools::GetBoolAttribute(atZero, name);
    // Must follow the reading of index-at-zero, because the target index computed here depends on
    // it.
    if (browser->GetParamCount() != 0)
        browser->UpdateViewFromModel(browser->GetParamIdFromIdx(0));
    return browser;
}

// Finds the children by names built from this component's own name. Both scroll buttons are
// mandatory and a missing one throws; slots and preset buttons are counted by probing.
void MsegPresetBrowser::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    const std::string& name = GetName();
    mScrollLeft = FindChild(name + "_ScrollLeft", false);
    if (mScrollLeft == nullptr)
        throw CException("Mseg Preset Browser : No left scroll button defined", kSource, __LINE__);
    mScrollRight = FindChild(name + "_ScrollRight", false);
    if (mScrollRight == nullptr)
        throw CException("Mseg Preset Browser : No right scroll button defined", kSource, __LINE__);
    mScrollLeft->AddListener(this);
    mScrollRight->AddListener(this);
    mSlots.clear();
    // Numbering starts at 1 and the search ends at the first gap: with _Slot1, _Slot2 and _Slot4
    // present, only two slots are used.
    for (int i = 1; DeclarativeUI::SmartComponent* slot = FindChild(name + "_Slot" + std::to_string(i), false); ++i)
        mSlots.push_back(slot);
    mPresetButtons.clear();
    for (int i = 1; DeclarativeUI::SmartComponent* button = FindChild(name + "_Preset" + std::to_string(i), false); ++i)
    {
        button->AddListener(this);
        mPresetButtons.push_back(button);
    }
}

void MsegPresetBrowser::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    SmartComponent::InitAfterAllGUILoaded(root);
    if (mManager == nullptr)
        throw CException("Mseg Preset Browser : no manager linked.", kSource, __LINE__);
    // A button's position in mPresetButtons is passed to the manager as the preset index, so the
    // two counts have to agree.
    if (mManager->GetPresetCount() != mPresetButtons.size())
        throw CException("Mseg Preset Browser : Number of buttons and presets don't match.", kSource, __LINE__);
    MessagePopup* popup = root != nullptr ? FindMessagePopup(*root) : nullptr;
    if (popup == nullptr)
        throw std::runtime_error("Mandatory component MessagePopup not found");
    // Held through a SafePointer, which turns null if the pop-up is deleted before the browser.
    mMessagePopup = popup;
    Layout();
}

void MsegPresetBrowser::resized()
{
    SmartComponent::resized();
    // A resize can come before the children are found or after ForgetChildren has dropped them;
    // Layout is skipped then. Otherwise it runs after the base class has handled the new size,
    // since it copies the slots' bounds.
    if (!mSlots.empty() && !mPresetButtons.empty() && mScrollLeft != nullptr && mScrollRight != nullptr)
        Layout();
}

void MsegPresetBrowser::UpdateViewFromModel(std::uint32_t)
{
    if (GetParamCount() == 0)
        return;
    // With index-at-zero off, the parameter counts envelopes from 1: a discrete index of 3 gives
    // target 2, and 0 gives -1, which LoadPreset refuses.
    mTargetIndex = GetParameterController(GetParamIdFromIdx(0)).GetDiscreteValueIndex() - (mIndexAtZero ? 0 : 1);
}

// Places the buttons from mFirstVisible onwards into the slots and hides the rest. With 8 buttons,
// 5 slots and mFirstVisible 2, buttons 2 to 6 take slots 0 to 4, while 0, 1 and 7 are hidden.
void MsegPresetBrowser::Layout()
{
    const std::size_t slots = mSlots.size();
    for (std::size_t i = 0; i < mPresetButtons.size(); ++i)
    {
        DeclarativeUI::SmartComponent* button = mPresetButtons[i];
        if (i >= mFirstVisible && i < mFirstVisible + slots)
        {
            button->setVisible(true);
            // False keeps the button from taking keyboard focus when it is raised.
            button->toFront(false);
            const juce::Rectangle<int> slot = mSlots[i - mFirstVisible]->getBounds();
            button->setBounds(slot);
            // Kept as the button's place, so that a resize keeps it in its slot.
            SetChildBounds(button, slot.getX(), slot.getY(), slot.getWidth(), slot.getHeight());
        }
        else
        {
            button->setVisible(false);
            button->toBack();
        }
    }
    // Each scroll button is disabled once the window touches its end of the row.
    if (mScrollLeft != nullptr)
        mScrollLeft->setEnabled(mFirstVisible != 0);
    if (mScrollRight != nullptr)
        mScrollRight->setEnabled(mFirstVisible + slots != mPresetButtons.size());
}

void MsegPresetBrowser::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    const std::size_t slots = mSlots.size();
    if (component == nullptr)
        return;
    if (component == mScrollLeft)
    {
        if (mFirstVisible == 0)
            return;
        // Compared before subtracting because the values are unsigned: a step of 2 from position 1
        // would wrap around, so it goes to 0 instead.
        mFirstVisible = mScrollStep < mFirstVisible ? mFirstVisible - mScrollStep : 0;
        Layout();
        return;
    }
    if (component == mScrollRight)
    {
        // With more slots than buttons there is nothing to scroll to.
        if (mFirstVisible + slots >= mPresetButtons.size())
            return;
        // The check above keeps the subtraction from wrapping. The last window stays full: with 8
        // buttons, 5 slots and a step of 2, position 2 moves to 3, not 4.
        mFirstVisible = std::min(mPresetButtons.size() - slots, mFirstVisible + mScrollStep);
        Layout();
        return;
    }
    const auto found = std::find(mPresetButtons.begin(), mPresetButtons.end(), component);
    if (found != mPresetButtons.end())
        LoadPreset(static_cast<std::size_t>(found - mPresetButtons.begin()));
}

// Loads one preset into the target envelope and emits PresetLoaded on success, or fills the pop-up
// on failure. The load runs between BeginTransaction and EndTransaction when this method opens the
// transaction itself.
void MsegPresetBrowser::LoadPreset(std::size_t index)
{
    if (mManager == nullptr)
        return;
    IUndoSystem* undo = mPresetManager != nullptr ? mPresetManager->GetUndoSystem() : nullptr;
    // If a transaction is already open, the load joins it: no new one is begun, no replay is added
    // and none is ended here.
    const bool transaction = undo != nullptr && !undo->IsInTransaction();
    if (transaction)
    {
        undo->BeginTransaction("MSEG Envelope : Preset Load", false);
        // The history outlives the editor: a replay after the browser has
        // gone only reports success.
        const juce::Component::SafePointer<juce::Component> self(this);
        // Emits PresetLoaded again on a replay, so that listeners refresh as they do after a
        // direct load.
        const auto replay = [self] {
            if (auto* browser = dynamic_cast<MsegPresetBrowser*>(self.getComponent()))
                DeclarativeUI::EmitSignal(&browser->mPresetLoaded);
            return true;
        };
        undo->AddLambdaChange(replay, replay, std::string());
    }
    // A negative target (index-at-zero off with the parameter at 0) names no envelope.
    const bool loaded = mTargetIndex >= 0 && mManager->LoadPreset(index, static_cast<std::size_t>(mTargetIndex));
    if (loaded)
        DeclarativeUI::EmitSignal(&mPresetLoaded);
    else if (auto* popup = dynamic_cast<MessagePopup*>(mMessagePopup.getComponent()))
    {
        popup->Reset();
        popup->SetTitle("Error");
        // For a negative target the manager was never asked to load, so its error message would
        // not describe this failure.
        popup->SetMessage(mTargetIndex >= 0 ? mManager->GetErrorMessage() : "No envelope selected.");
        popup->SetButton(
            0, "Ok", [] { return true; }, true, true);
        popup->Show();
    }
    if (transaction)
        undo->EndTransaction(true);
}

// Unregisters from the remaining children and drops the pointers to them. The empty button list
// then makes resized skip Layout, so the slot pointers left in mSlots are not read.
void MsegPresetBrowser::ForgetChildren()
{
    for (DeclarativeUI::SmartComponent* button : mPresetButtons)
        button->RemoveListener(this);
    for (DeclarativeUI::SmartComponent* button : {mScrollLeft, mScrollRight})
        if (button != nullptr)
            button->RemoveListener(this);
    mPresetButtons.clear();
    mScrollLeft = nullptr;
    mScrollRight = nullptr;
}

void MsegPresetBrowser::OnComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    // The component being deleted has already let go of this listener.
    mPresetButtons.erase(std::remove(mPresetButtons.begin(), mPresetButtons.end(), component), mPresetButtons.end());
    if (component == mScrollLeft)
        mScrollLeft = nullptr;
    if (component == mScrollRight)
        mScrollRight = nullptr;
    // Losing one child drops all of them. The deleted one was taken out above first, so
    // RemoveListener is not called on it.
    ForgetChildren();
}
} // namespace Veloran::JuceVeloranLib
