#pragma once

// The component's door to the message thread: other threads post it
// messages, which it executes on the message thread; it also runs four of
// the component's timers.

#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <juce_events/juce_events.h>

#include <cstdint>

namespace Veloran::WrapperLib
{
class BaseController;

class BaseControllerMessageListener : public juce::MessageListener, public juce::MultiTimer
{
public:
    enum Kind : std::int32_t
    {
        kParameterEdit = 0,
        kApplyHostState = 1,
        kRefreshSlot = 2,
        kSampleRateWarning = 3,
        eLoadMonoStereoDefaultPreset = 4,
        kStoreContent = 5,
        // A MIDI helper or program-change parameter moved (first: id).
        kMidiController = 6,
        // A host's edit from a thread that could not hold the message thread,
        // or made while a preset loads (second: id).
        kHostEdit = 7,
        // The instance's values after its creation, told to the host.
        kReportInitialValues = 8,
        // Macros moved host-visible values that the host has not read.
        kValuesMovedUnseen = 9,
        // Values the host holds otherwise than the instance plays.
        kTellHostValues = 10,
    };
    enum Timer : int
    {
        kTimerReleaseSwitched = 0,
        kTimerLongPress = 1,
        kTimerKeyboardFocus = 2,
        kTimerValuesReread = 3,
        kTimerTellHostValues = 4,
        // A slot's view, built again once the desktop settled (5 + slot - 1).
        kTimerBuildSlot1View = 5,
        kTimerBuildSlot2View = 6,
    };
    // The timer that builds the view of slot 1 or 2.
    static int BuildSlotViewTimer(std::uint32_t slot) { return kTimerBuildSlot1View + static_cast<int>(slot) - 1; }
    // "All slots" of a refresh message.
    static constexpr std::uint32_t kAllSlots = 0xFFFFFFFFu;

    // The message; it owns its copy of the value.
    class PostMessageToMessageQueue : public juce::Message
    {
    public:
        PostMessageToMessageQueue(std::int32_t kind, std::uint32_t first, std::uint32_t second, ParamValue value)
            : mKind(kind), mFirst(first), mSecond(second), mValue(std::move(value))
        {}
        std::int32_t mKind;
        std::uint32_t mFirst;
        std::uint32_t mSecond;
        ParamValue mValue;
    };

    // The component is not owned; null makes every message do nothing.
    explicit BaseControllerMessageListener(BaseController* component);
    ~BaseControllerMessageListener() override;
    BaseControllerMessageListener(const BaseControllerMessageListener&) = delete;
    BaseControllerMessageListener& operator=(const BaseControllerMessageListener&) = delete;

    // From any thread: posts the message (false when there is no message loop).
    bool Post(std::int32_t kind, std::uint32_t first = 0, std::uint32_t second = 0, ParamValue value = ParamValue());

    void handleMessage(const juce::Message& message) override;
    void timerCallback(int timerId) override;

    // Executes one message now (the message thread's part of handleMessage).
    void Execute(const PostMessageToMessageQueue& message);

private:
    void RefreshSlot(ChangeSource origin, std::uint32_t slot);
    void LoadMonoStereoDefaultPreset(const ParamValue& value);

    BaseController* mComponent;
};
} // namespace Veloran::WrapperLib
