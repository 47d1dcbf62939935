/*
 * Connects undo and redo buttons in a declarative UI to the preset manager's undo system. The
 * factory takes a getter from the builder context, and it may be null, in which case the component
 * does nothing with history. Once the children are loaded, the component registers for change
 * notifications and looks up its buttons. Notifications then refresh button state and tooltips,
 * while mouse releases on the buttons run the history steps.
 */
#include "juceveloranlib/src/widgets/undo/UndoSystemDisplay.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/IUndoSystemGetter.h"
#include "juceveloranlib/src/buttons/Button.h"

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
IUndoSystemGetter* GetterOf(UI::UIBuilderContext& context)
{
    // A failed cast or a missing preset manager yields null, not an error.
    const auto* builder = dynamic_cast<UI::UIBuilder*>(context.mControllerGenerator);
    IPresetManager* presets = builder != nullptr ? builder->GetPresetManager() : nullptr;
    return presets != nullptr ? presets->GetUndoSystemGetter() : nullptr;
}
} // namespace

std::unique_ptr<UI::SmartComponent> UndoSystemDisplay::Create(const XmlTools::Node*, const std::string& name,
                                                              UI::UIBuilderContext& context)
{
    return std::make_unique<UndoSystemDisplay>(name, GetterOf(context));
}

UndoSystemDisplay::UndoSystemDisplay(const std::string& name, IUndoSystemGetter* getter)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mGetter(getter)
{}

UndoSystemDisplay::~UndoSystemDisplay()
{
    // mListening is set only after registering through a non-null mGetter, so no null check is
    // needed here.
    if (mListening)
        mGetter->RemoveUndoSystemListener(this);
}

std::string UndoSystemDisplay::LimitTooltip(const std::string& text)
{
    // Text of exactly kMaxTooltip bytes is shortened too; a cut result is kMaxTooltip bytes long
    // including the dots.
    return text.size() >= kMaxTooltip ? text.substr(0, kMaxTooltip - 3) + "..." : text;
}

void UndoSystemDisplay::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // The flag keeps a repeated call from registering twice.
    if (mGetter != nullptr && !mListening)
    {
        mGetter->AddUndoSystemListener(this);
        mListening = true;
    }
    mUndo = dynamic_cast<Button*>(FindChild("Undo", false));
    mRedo = dynamic_cast<Button*>(FindChild("Redo", false));
    mShowHistory = dynamic_cast<Button*>(FindChild("ShowHistory", false));
    for (Button* button : {mUndo, mRedo, mShowHistory})
        if (button != nullptr)
            button->AddListener(this);
    // Sets the initial button state without waiting for the first notification.
    UndoSystemChanged();
}

void UndoSystemDisplay::UndoSystemChanged()
{
    IUndoSystem* undo = mGetter != nullptr ? mGetter->GetUndoSystem() : nullptr;
    if (undo == nullptr)
        return;
    const bool canUndo = undo->CanUndo();
    const bool canRedo = undo->CanRedo();
    // The current index names the transaction to undo and the next one the redo: at index 2 they
    // are 2 and 3, at -1 redo names 0. Clamping keeps a negative index from becoming a huge
    // unsigned value.
    const int index = undo->GetCurrentIndex();
    if (mUndo != nullptr)
    {
        mUndo->setEnabled(canUndo);
        mUndo->mTooltipText = LimitTooltip(
            canUndo ? "Undo \"" + undo->GetTransactionName(static_cast<unsigned>(std::max(0, index))) + "\"" : "Undo");
    }
    if (mRedo != nullptr)
    {
        mRedo->setEnabled(canRedo);
        mRedo->mTooltipText = LimitTooltip(
            canRedo ? "Redo \"" + undo->GetTransactionName(static_cast<unsigned>(std::max(0, index + 1))) + "\""
                    : "Redo");
    }
}

// Logs exceptions instead of passing them on, so the caller still resets its button's toggle state
// after a failed step.
void RunHistoryStep(const char* what, const std::function<void()>& step)
{
    try
    {
        step();
    }
    catch (const std::exception& error)
    {
        VLOG("gui", kLogError, what, " failed: ", error.what());
    }
    catch (...)
    {
        VLOG("gui", kLogError, what, " failed");
    }
}

void UndoSystemDisplay::OnMouseUp(UI::SmartComponent* component, const juce::MouseEvent&)
{
    IUndoSystem* undo = mGetter != nullptr ? mGetter->GetUndoSystem() : nullptr;
    if (undo == nullptr || component == nullptr)
        return;
    if (component == mUndo)
    {
        RunHistoryStep("Undo", [undo] { undo->Undo(); });
        mUndo->SetToggleState(false);
    }
    else if (component == mRedo)
    {
        RunHistoryStep("Redo", [undo] { undo->Redo(); });
        mRedo->SetToggleState(false);
    }
}
} // namespace Veloran::JuceVeloranLib
