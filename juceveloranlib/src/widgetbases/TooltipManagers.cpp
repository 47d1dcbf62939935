/*
 * Turns mouse events on registered components into help on a shared display, which is either a
 * tooltip window or a message display. The base class remembers the hovered component in mCurrent
 * and shows its help again at each timer tick, through the ShowTooltipOf of the derived manager.
 * One manager shows a component's own text, the other the parameters of its view. Where both serve
 * the same display, the text manager asks ShowsHelpOf and steps back. A controlled display is the
 * exception: there, mouse events drive the help directly through ShowControlled, without starting
 * the refresh timer.
 */
#include "juceveloranlib/src/widgetbases/TooltipManagers.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/widgetbases/TooltipComponent.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
using DeclarativeUI::IViewControlled;
using DeclarativeUI::ParamTooltipInfo;
using DeclarativeUI::SmartComponent;

// A view's entries; a view without a controller for its main parameter has none.
template <class Fill>
void FillEntries(std::vector<ParamTooltipInfo>& entries, Fill&& fill)
{
    try
    {
        fill(entries);
    }
    catch (const CException&)
    {
        // Entries added before the exception are dropped too, so no half-filled list is shown.
        // Exceptions of other types pass through.
        entries.clear();
    }
}
} // namespace

// ---- Shared behaviour ------------------------------------------------------------------------------

TooltipManagerBase::TooltipManagerBase(juce::Component* display) : mDisplay(display)
{
    mName = "Tooltip_Listener";
}

TooltipManagerBase::~TooltipManagerBase()
{
    // Virtual calls made here no longer reach a derived manager, so the base's own HideTooltip
    // runs.
    HideTooltip(kHideDelayMs);
    stopTimer();
    // The listener base unhooks from every registered component.
}

void TooltipManagerBase::timerCallback()
{
    if (mCurrent != nullptr)
    {
        // mCurrent is a raw pointer that outlasts the event which set it, so each refresh checks
        // the registry before showing anything.
        if (!IsRegistered(mCurrent))
            VLOG("gui", 4, "Component ", mCurrent->GetName(), " not found in map, should never happen");
        else
            ShowTooltipOf(mCurrent);
    }
    // Rearmed even without a current component; HideTooltip is what ends the refresh.
    startTimer(kRefreshMs);
}

void TooltipManagerBase::MakeCurrentAndShow(SmartComponent* component)
{
    mCurrent = component;
    // Calling the callback directly shows the help at once instead of after the first 50 ms, and
    // starts the refresh as well.
    timerCallback();
}

void TooltipManagerBase::HideTooltip(int delayMs)
{
    stopTimer();
    // Without a current component this manager has nothing on show, so the display is left alone;
    // the other manager may be using it.
    if (mCurrent == nullptr)
        return;
    // A message display clears at once; the delay counts only for a tooltip window.
    if (ITooltipMessageDisplay* messages = Messages())
        messages->ClearHelp();
    else if (ITooltipWindow* window = Window())
        window->HideTooltipAfter(delayMs);
    mCurrent = nullptr;
}

void TooltipManagerBase::ScheduleBubble(ITooltipMessageDisplay& messages, SmartComponent* component)
{
    messages.SetBubbleWanted(true);
    messages.AnchorBubbleTo(*component);
    // The delay starts anew with each component entered, so moving quickly across several keeps
    // the bubble back. The bubble's timerCallback merely stops its timer, and a stopped timer is
    // the sign that the delay is over.
    messages.GetBubble().stopTimer();
    messages.GetBubble().startTimer(component != nullptr ? component->mTooltipDelayMs : kDefaultBubbleDelayMs);
}

void TooltipManagerBase::OnClick(SmartComponent* component, const juce::MouseEvent&)
{
    if (dynamic_cast<IHidesTooltipOnClick*>(component) != nullptr)
    {
        HideTooltip(kHideDelayMs);
        // Hidden even when HideTooltip returned early because there was no current component.
        if (mDisplay != nullptr)
        {
            mDisplay->setVisible(false);
            mDisplay->repaint();
        }
        mCurrent = nullptr;
        return;
    }
    MakeCurrentAndShow(component);
}

void TooltipManagerBase::OnMouseDoubleClick(SmartComponent* component, const juce::MouseEvent&)
{
    MakeCurrentAndShow(component);
}

void TooltipManagerBase::OnMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    MakeCurrentAndShow(component);
}

void TooltipManagerBase::OnMouseExit(SmartComponent*, const juce::MouseEvent&)
{
    HideTooltip(kHideDelayMs);
}

void TooltipManagerBase::OnMouseDrag(SmartComponent* component, const juce::MouseEvent&)
{
    // While the refresh runs, a drag leaves the current component alone. Otherwise the help first
    // appears one interval later, not at once.
    if (isTimerRunning())
        return;
    mCurrent = component;
    startTimer(kRefreshMs);
}

void TooltipManagerBase::OnComponentDeleted(SmartComponent* component)
{
    // As on mouse exit, whichever registered component goes.
    HideTooltip(kHideDelayMs);
    // This is the registry class from DeclarativeUI, not the manager of the same name in this
    // namespace. The help goes first, so mCurrent is already null when the registry handles the
    // deletion.
    DeclarativeUI::ParamTooltipManager::OnComponentDeleted(component);
}

// ---- Text tooltips -------------------------------------------------------------------------------------

bool TextTooltipManager::LeftToParameterHelp(SmartComponent* component) const
{
    // Without a parameter manager set, the text manager leaves nothing aside.
    return mParams != nullptr && component != nullptr && mParams->ShowsHelpOf(component);
}

void TextTooltipManager::ShowTooltipOf(SmartComponent* component)
{
    if (!mEnabled || component == nullptr || LeftToParameterHelp(component))
        return;
    const std::string& text = component->mTooltipText;
    if (ITooltipMessageDisplay* messages = Messages())
    {
        // An empty text is passed on as well, so the text of the component before it does not
        // linger.
        messages->SetNotificationText(text);
        if (messages->IsBubbleMode())
        {
            ParamTooltipInfo entry;
            entry.mText = text;
            entry.mColour = messages->GetBubbleTextColour();
            // The entry needs no active bit: TooltipComponent::SetTooltips falls back to the first
            // entry.
            messages->SetBubbleTooltips({entry});
        }
    }
    else if (ITooltipWindow* window = Window())
        window->ShowTooltipText(*component, text);
}

void TextTooltipManager::OnMouseEnter(SmartComponent* component, const juce::MouseEvent& event)
{
    // Returns before mCurrent changes, so this manager does not start a refresh for a component
    // that the parameter help covers.
    if (LeftToParameterHelp(component))
        return;
    if (ITooltipMessageDisplay* messages = Messages(); messages != nullptr && messages->IsBubbleMode())
    {
        if (component != nullptr && IsRegistered(component))
            ScheduleBubble(*messages, component);
        else
            messages->SetBubbleWanted(false);
    }
    TooltipManagerBase::OnMouseEnter(component, event);
}

// ---- Parameter tooltips --------------------------------------------------------------------------------

std::string ParamTooltipManager::InformationText(const std::vector<ParamTooltipInfo>& entries,
                                                 const std::vector<ParamTooltipInfo>& alternatives, int mode,
                                                 bool controlled, bool information)
{
    std::string text;
    // Mode 1 lists the alternatives, the other modes the main entries. An entry named Cutoff with
    // the text 440 Hz gives "Cutoff" in mode 0 and "Cutoff: 440 Hz" in mode 2; an entry without
    // text shows its name alone.
    if (information)
        for (const ParamTooltipInfo& entry : mode == 1 ? alternatives : entries)
        {
            if (!text.empty())
                text += ", ";
            text += entry.mText.empty() || mode == 0 ? entry.mName : entry.mName + ": " + entry.mText;
        }
    // With the alternative A4, the text becomes "Cutoff: 440 Hz [A4]", or just "A4" on a
    // controlled display. If the alternatives have no text, it stays as built above.
    if (mode == 2)
    {
        std::string values;
        for (const ParamTooltipInfo& entry : alternatives)
            values += (values.empty() ? "" : ", ") + entry.mText;
        if (!values.empty())
            text = controlled ? values : text + " [" + values + "]";
    }
    return text;
}

IViewControlled* ParamTooltipManager::ViewOf(SmartComponent* component) const
{
    // A component that is itself a view comes before the view registered for it.
    if (auto* view = dynamic_cast<IViewControlled*>(component))
        return view;
    return FindView(component);
}

// TextTooltipManager relies on this answer to stay silent, so it has to agree with the cases in
// which ShowTooltip writes to the display. If it were true too often, a component would get no
// help at all; if too rarely, both managers would write over each other.
bool ParamTooltipManager::ShowsHelpOf(SmartComponent* component) const
{
    const ITooltipMessageDisplay* messages = Messages();
    if (!mEnabled || messages == nullptr || !IsRegistered(component))
        return false;
    const IViewControlled* view = ViewOf(component);
    return view != nullptr && view->mTooltipEnabled && (messages->IsParameterHelpMode() || messages->IsControlled());
}

void ParamTooltipManager::ShowTooltipOf(SmartComponent* component)
{
    ShowTooltip(FindView(component));
}

void ParamTooltipManager::ShowTooltip(IViewControlled* view)
{
    ITooltipMessageDisplay* messages = Messages();
    if (!mEnabled || messages == nullptr)
        return;
    if (view == nullptr || !view->mTooltipEnabled)
    {
        // The text tooltip manager shows a component's own text.
        const SmartComponent* component = view != nullptr ? view->GetComponent() : nullptr;
        // A null view ends here as well, which is how OnMouseExit clears a controlled display.
        if (component == nullptr || component->mTooltipText.empty())
            messages->ClearHelp();
        return;
    }
    if (!messages->IsParameterHelpMode())
        return;
    std::string text;
    const int mode = messages->GetInformationMode();
    // The alternative values of mode 2 come whether or not the view shows its information.
    if (view->mTooltipDescription || mode == 2)
    {
        // When this is skipped, mInformation still holds the entries of an earlier view;
        // InformationText ignores them because its information flag is then false.
        if (view->mTooltipDescription)
            FillEntries(mInformation, [view](auto& entries) { view->FillValueTooltip(entries); });
        FillEntries(mAlternatives, [view](auto& entries) { view->FillDescriptionTooltip(entries); });
        text = InformationText(mInformation, mAlternatives, mode, messages->IsControlled(), view->mTooltipDescription);
    }
    // Runs with an empty text too, which removes the notification of the view before.
    messages->SetNotificationText(text);
    if (view->mTooltipPopup)
    {
        // Filled separately from mInformation, because a view may want the bubble without the
        // notification.
        FillEntries(mBubble, [view](auto& entries) { view->FillValueTooltip(entries); });
        messages->SetBubbleTooltips(mBubble);
    }
}

void ParamTooltipManager::OnMouseEnter(SmartComponent* component, const juce::MouseEvent& event)
{
    ITooltipMessageDisplay* messages = Messages();
    if (messages != nullptr && messages->IsParameterHelpMode())
    {
        // The bubble is anchored here, before the calls below hand it its entries, since its
        // placement depends on the anchor.
        IViewControlled* view = IsRegistered(component) ? ViewOf(component) : nullptr;
        if (view != nullptr && view->mTooltipPopup)
            ScheduleBubble(*messages, component);
        else
            messages->SetBubbleWanted(false);
    }
    if (messages != nullptr && messages->IsControlled())
        ShowControlled(component);
    else
        TooltipManagerBase::OnMouseEnter(component, event);
}

void ParamTooltipManager::OnMouseExit(SmartComponent* component, const juce::MouseEvent&)
{
    ITooltipMessageDisplay* messages = Messages();
    if (messages == nullptr || !messages->IsControlled())
    {
        HideTooltip(kHideDelayMs);
        return;
    }
    IViewControlled* view = ViewOf(component);
    // Only the component on show may end the help. If the pointer has already entered another one,
    // a late exit from the old one must not clear the new help.
    if (component == mCurrent && view != nullptr && view->mTooltipEnabled)
    {
        mCurrent = nullptr;
        ShowTooltip(nullptr);
        messages->SetController(nullptr);
    }
}

void ParamTooltipManager::OnMouseDrag(SmartComponent* component, const juce::MouseEvent&)
{
    ITooltipMessageDisplay* messages = Messages();
    if (messages == nullptr)
        return;
    // A stopped timer counts as a delay that has passed, so dragging lets the bubble appear
    // without further waiting.
    if (messages->GetBubble().isTimerRunning())
        messages->GetBubble().stopTimer();
    if (messages->IsControlled())
        ShowControlled(component);
    else if (!isTimerRunning())
    {
        mCurrent = component;
        startTimer(kRefreshMs);
    }
}

void ParamTooltipManager::OnMouseMove(SmartComponent* component, const juce::MouseEvent&)
{
    // Needs a current component, so a mere move cannot bring back help that an exit has ended.
    if (ITooltipMessageDisplay* messages = Messages();
        messages != nullptr && messages->IsControlled() && mCurrent != nullptr)
        ShowControlled(component);
}

void ParamTooltipManager::ShowControlled(SmartComponent* component)
{
    IViewControlled* view = ViewOf(component);
    // A component without view help leaves mCurrent and the display as they were.
    if (view == nullptr || !view->mTooltipEnabled)
        return;
    mCurrent = component;
    ShowTooltip(view);
    if (ITooltipMessageDisplay* messages = Messages())
        messages->SetController(view);
}
} // namespace Veloran::JuceVeloranLib
