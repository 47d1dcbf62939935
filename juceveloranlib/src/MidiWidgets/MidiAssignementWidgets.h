#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Veloran::JuceVeloranLib
{
class IMidiAssignmentManager;
namespace DeclarativeUI
{
class IParameterController;
}

// What the cell editors of one row of the MIDI assignment list share: the
// row's key (controller and channel) in the current user configuration and
// the move of its assignment to another key. Message thread.
class MidiAssignementWidgetBase
{
public:
    MidiAssignementWidgetBase(IMidiAssignmentManager* manager, std::int32_t controllerNumber, std::int32_t channel)
        : mMidiConfigManager(manager), mControllerNumber(controllerNumber), mChannel(channel)
    {}

    // Moves the assignment of the row's key to (controller, channel): a
    // parameter holding the new key loses it, the moved one keeps its range.
    // Nothing without a manager or when the key does not change.
    void MoveAssignment(std::int32_t controllerNumber, std::int32_t channel);
    // The controller number typed into a cell: a decimal integer (optional
    // sign, leading digits, no digits reads 0) clamped to 0..127.
    static std::int32_t ReadControllerNumber(const std::string& text);
    // Applies a typed controller number to the row (the channel stays).
    void ApplyControllerText(const std::string& text);

    IMidiAssignmentManager* mMidiConfigManager;
    std::int32_t mControllerNumber;
    std::int32_t mChannel;
    // True while the widget moves an assignment: the list keeps the widget
    // when the manager's notifications of the move reach it.
    bool mUpdating = false;
};

// The channel cell: a click shows the 16 channels and moves the assignment
// to the chosen one.
class MidiAssignementChannel : public MidiAssignementWidgetBase, public DeclarativeUI::SmartComponent
{
public:
    MidiAssignementChannel(const std::string& name, IMidiAssignmentManager* manager, std::int32_t controllerNumber,
                           std::int32_t channel);
    ~MidiAssignementChannel() override;

    void mouseUp(const juce::MouseEvent& event) override;
    // The menu's answer: r 1..16 moves to channel r - 1, 0 (dismissed) nothing.
    void OnChannelChosen(int result);

protected:
    // Shows the menu at the cell without waiting; done gets the answer.
    virtual void ShowChannelMenu(juce::PopupMenu& menu, std::function<void(int)> done);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    juce::WeakReference<MidiAssignementChannel>::Master masterReference;
    friend class juce::WeakReference<MidiAssignementChannel>;
};
// What the range cells of a row edit: the minimum (bound 0) or the maximum
// (bound 1) of the row's assignment, as a normalised value, shown in the
// parameter's units. The slider cell shows it and hands it the user's drags.
class MidiMinMaxRange
{
public:
    MidiMinMaxRange(IMidiAssignmentManager* manager, DeclarativeUI::IParameterController* controller,
                    std::int32_t controllerNumber, std::int32_t channel, std::int32_t bound);

    // Reads the value again from the assignment.
    void UpdateFromAssignment();
    // A value the user dragged to; the minimum may pass the maximum.
    void OnUserValue(float value);
    float GetValue() const { return mValue; }
    // The parameter's value at the range end with its unit; empty without a controller.
    std::string GetValueText() const;
    const std::string& GetText() const { return mText; }

    IMidiAssignmentManager* mMidiConfigManager;
    DeclarativeUI::IParameterController* mParamController;
    std::int32_t mControllerNumber;
    std::int32_t mChannel;
    std::int32_t mBound;

private:
    float mValue = 0.0f;
    std::string mText;
};
} // namespace Veloran::JuceVeloranLib
