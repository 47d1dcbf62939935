/*
 * Turns queued messages and timer ticks into calls on the component, on the message thread. Post
 * packs a kind, two integers and a value into a heap message; JUCE's queue later hands it to
 * handleMessage, and Execute maps the kind to a component method. timerCallback does the same for
 * timer ids. Both entry points log exceptions instead of passing them on, and both do nothing when
 * the component pointer is null. The pointer is the sole state kept here and is not owned, so the
 * component has to outlive this object.
 */
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"

#include "basictools/Log.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <exception>

namespace Veloran::WrapperLib
{
BaseControllerMessageListener::BaseControllerMessageListener(BaseController* component) : mComponent(component)
{
    // postMessage makes the listener's weak reference on first use, without
    // a lock; made here, before any worker can post, it is only read later.
    const juce::WeakReference<juce::MessageListener> made(this);
}

BaseControllerMessageListener::~BaseControllerMessageListener()
{
    for (int id :
         {kTimerReleaseSwitched, kTimerLongPress, kTimerKeyboardFocus, kTimerValuesReread, kTimerTellHostValues})
        stopTimer(id);
}

bool BaseControllerMessageListener::Post(std::int32_t kind, std::uint32_t first, std::uint32_t second, ParamValue value)
{
    // Asks without creating: getInstance would make a manager on the posting thread, which would
    // then count as the message thread.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return false;
    // JUCE takes over the raw pointer and frees the message once it has been delivered, so nothing
    // here deletes it.
    postMessage(new PostMessageToMessageQueue(kind, first, second, std::move(value)));
    // True means that the message was handed to the queue, not that it has run or succeeded.
    return true;
}

void BaseControllerMessageListener::handleMessage(const juce::Message& message)
{
    const auto* posted = dynamic_cast<const PostMessageToMessageQueue*>(&message);
    // The queue delivers base-class messages; one of another type is ignored.
    if (posted == nullptr)
        return;
    // A failing action must not reach the host's event loop.
    try
    {
        Execute(*posted);
    }
    catch (const std::exception& e)
    {
        VLOG("internal", 4, "exception in a posted message of kind ", posted->mKind, ": ", e.what());
    }
    catch (...)
    {
        VLOG("internal", 4, "exception in a posted message of kind ", posted->mKind);
    }
}

void BaseControllerMessageListener::Execute(const PostMessageToMessageQueue& message)
{
    if (mComponent == nullptr)
        return;
    // The meaning of the two integers depends on the kind: a parameter edit has the source in
    // mFirst and the id in mSecond, a host edit has its id in mSecond, and a MIDI controller
    // message has its id in mFirst. Unknown kinds fall through to default and do nothing.
    switch (message.mKind)
    {
    case kParameterEdit:
        mComponent->performEdit(static_cast<ChangeSource>(message.mFirst), message.mSecond, message.mValue);
        break;
    case kApplyHostState:
        mComponent->ApplyHostState();
        break;
    case kRefreshSlot:
        RefreshSlot(static_cast<ChangeSource>(message.mFirst), message.mSecond);
        break;
    case kSampleRateWarning:
        mComponent->ShowSampleRateWarning();
        break;
    case eLoadMonoStereoDefaultPreset:
        LoadMonoStereoDefaultPreset(message.mValue);
        break;
    case kStoreContent:
        mComponent->LoadPurchasableContentIntoStore(true, false);
        break;
    case kHostEdit:
        // The value can also hold bytes, so it is read as a float just when it is one; otherwise
        // the edit is dropped.
        if (message.mValue.IsFloat())
            mComponent->ApplyHostEdit(message.mSecond, message.mValue.GetFloat());
        break;
    case kReportInitialValues:
        mComponent->ReportInitialValues();
        break;
    case kValuesMovedUnseen:
        mComponent->ReportValuesMovedUnseen();
        break;
    case kTellHostValues:
        mComponent->TellHostMovedValues();
        break;
    case kMidiController:
        if (message.mValue.IsFloat())
            mComponent->ApplyMidiControllerParam(message.mFirst, message.mValue.GetFloat());
        break;
    default:
        break;
    }
}

// Slot 0 and kAllSlots both sweep over the slots from 0 to kSlotCount - 1, while slot 2, say,
// refreshes itself alone. A slot whose refresh is no longer pending when the message arrives is
// skipped.
void BaseControllerMessageListener::RefreshSlot(ChangeSource origin, std::uint32_t slot)
{
    if (slot == 0 || slot == kAllSlots)
    {
        for (std::uint32_t s = 0; s < kSlotCount; ++s)
            if (mComponent->IsRefreshPending(s) && mComponent->GetSlotInstrumentId(s) != 0)
                mComponent->RefreshSlotParameters(s, origin);
    }
    else if (slot < kSlotCount)
    {
        if (mComponent->IsRefreshPending(slot))
            mComponent->RefreshSlotParameters(slot, origin);
    }
    // These two calls run even if no slot was refreshed above, and they get the slot as it was
    // posted, which can be kAllSlots.
    if (origin == kChangeSourceStoreOnly)
    {
        mComponent->OnSlotPresetApplied(slot);
        mComponent->OnSlotLoadingEnded(slot);
    }
}

void BaseControllerMessageListener::LoadMonoStereoDefaultPreset(const ParamValue& value)
{
    // A value that is not a float becomes -1, which matches none of the choices.
    const bool isFloat = value.IsFloat();
    const float choice = isFloat ? value.GetFloat() : -1.0f;
    // The exact comparisons work because 1, 0.5 and 0 have exact float forms. Zero counts only for
    // host kind 10: with kind 3 it is logged and nothing is loaded.
    const bool recognised =
        isFloat && (choice == 1.0f || choice == 0.5f || (mComponent->GetHostKind() == 10 && choice == 0.0f));
    if (!recognised)
    {
        VLOG("preset", 3,
             "Unknown value sent to message eLoadMonoStereoDefaultPreset in BaseController, will not load a default "
             "preset.");
        return;
    }
    // A state already received from the host wins; a default loaded now would replace it.
    if (mComponent->mHostStateReceived)
        return;
    // Mono and stereo fall back to the factory bank when their own has no
    // default; mono-to-stereo falls back to the stereo bank and then always
    // loads the factory bank over it.
    if (choice == 1.0f)
    {
        if (!mComponent->LoadDefaultPreset("Mono"))
            mComponent->LoadDefaultPreset("Factory");
    }
    else if (choice == 0.5f)
    {
        if (!mComponent->LoadDefaultPreset("MonoToStereo"))
        {
            mComponent->LoadDefaultPreset("Stereo");
            mComponent->LoadDefaultPreset("Factory");
        }
    }
    else if (!mComponent->LoadDefaultPreset("Stereo"))
    {
        mComponent->LoadDefaultPreset("Factory");
    }
    // Reached for each accepted choice, whether or not a default preset was found.
    mComponent->SetVariation(choice);
    mComponent->ApplyPendingPresetData(false);
}

// JUCE timers repeat until stopped. The one-shot cases stop theirs before the work, so a call that
// throws is not repeated at the next tick. kTimerReleaseSwitched is not stopped here and goes on
// ticking.
void BaseControllerMessageListener::timerCallback(int timerId)
{
    if (mComponent == nullptr)
        return;
    try
    {
        switch (timerId)
        {
        case kTimerReleaseSwitched:
            mComponent->ReleaseSwitchedProcessors();
            break;
        case kTimerLongPress:
            stopTimer(kTimerLongPress);
            mComponent->ToggleLike();
            mComponent->SetLongPressConsumed(true);
            break;
        case kTimerValuesReread:
            stopTimer(kTimerValuesReread);
            mComponent->ReportValuesMovedUnseen();
            break;
        case kTimerTellHostValues:
            stopTimer(kTimerTellHostValues);
            mComponent->TellHostMovedValues();
            break;
        case kTimerBuildSlot1View:
        case kTimerBuildSlot2View:
            stopTimer(timerId);
            // The inverse of BuildSlotViewTimer: timer 5 gives 5 - 5 + 1 = slot 1, timer 6 gives
            // slot 2.
            mComponent->BuildPendingSlotView(static_cast<std::uint32_t>(timerId - kTimerBuildSlot1View + 1));
            break;
        case kTimerKeyboardFocus:
            // Runs until the focus is inside the editor; without an editor
            // there is nothing to wait for, and an idle timer would stay.
            if (mComponent->GrabEditorKeyboardFocus() != EditorFocus::kRequested)
                stopTimer(kTimerKeyboardFocus);
            break;
        default:
            break;
        }
    }
    catch (const std::exception& e)
    {
        VLOG("internal", 4, "exception in timer ", timerId, ": ", e.what());
    }
    catch (...)
    {
        VLOG("internal", 4, "exception in timer ", timerId);
    }
}
} // namespace Veloran::WrapperLib
