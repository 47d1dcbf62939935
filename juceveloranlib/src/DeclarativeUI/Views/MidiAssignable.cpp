/*
 * Links the learn and assign state of one binding to its parameter controller in both directions
 * and works out the tint laid over the view. Init stores the manager and view before it calls
 * SetParameterController, which needs both to set the flags and look up the assignment. Painting
 * then reads just this state: PaintOverlay draws the frame if one is due and leaves the tint as
 * the current colour for its caller.
 */
#include "juceveloranlib/src/DeclarativeUI/Views/MidiAssignable.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/DeclarativeUI/IParameterController.h"
#include "juceveloranlib/src/Midi/IMidiAssignmentManager.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
// Half of 255, rounded up.
constexpr std::uint8_t kTintAlpha = 128;
const juce::Colour kAssignedTint = juce::Colour(0xFFFF0000).withAlpha(kTintAlpha);
const juce::Colour kAssignableTint = juce::Colour(0xFF8A2BE2).withAlpha(kTintAlpha);
} // namespace

// In a ControlledParam this state is destroyed before the controller, which is declared earlier,
// so the controller can still be reached here.
MidiAssignable::~MidiAssignable()
{
    // The controller may outlive the binding's state (a rebinding moves it).
    if (mController != nullptr && mController->mMidiAssignable == this)
        mController->mMidiAssignable = nullptr;
}

void MidiAssignable::Init(IMidiAssignmentManager* manager, juce::Component* view,
                          DeclarativeUI::IParameterController* controller)
{
    if (view == nullptr)
        throw CException("Cannot have a parent null", "Veloran::JuceVeloranLib::MidiAssignable::Init", __LINE__);
    mMidiAssignmentManager = manager;
    mView = view;
    SetParameterController(controller);
}

void MidiAssignable::SetParameterController(DeclarativeUI::IParameterController* controller)
{
    // The back pointer is cleared only if it still names this object, since another state may have
    // taken over the old controller in the meantime.
    if (mController != nullptr && mController != controller && mController->mMidiAssignable == this)
        mController->mMidiAssignable = nullptr;
    mController = controller;
    mIsAssignable = mView != nullptr && controller != nullptr && controller->IsMidiLearnable();
    if (controller != nullptr)
        controller->mMidiAssignable = this;
    if (mMidiAssignmentManager != nullptr && controller != nullptr)
    {
        std::int32_t number = -1;
        std::int32_t channel = -1;
        if (!mMidiAssignmentManager->FindMIDIAssignmentOfParam(static_cast<std::int32_t>(controller->mParamId), number,
                                                               channel, false))
        {
            // A failed lookup counts as unassigned, whatever it left in the two variables.
            number = -1;
            channel = -1;
        }
        mControllerNumber = number;
        mChannel = channel;
    }
    if (mIsAssignable)
        RepaintView();
    mIsMappable = controller != nullptr && controller->IsMappable();
    mCanBeMapDestination = controller != nullptr && controller->IsMapAssignable();
    mIsMapAssignTarget = false;
    mIsSelected = false;
}

bool MidiAssignable::IsViewEnabled() const
{
    // isEnabled() is false when the view or any parent is disabled.
    return mView != nullptr && mView->isEnabled();
}

juce::Colour MidiAssignable::GetOverlayColour() const
{
    // The cast picks the 0 to 255 overload of withAlpha; a plain 0 would be ambiguous with the
    // float one.
    juce::Colour colour = juce::Colour(0xFFFFFFFF).withAlpha(static_cast<std::uint8_t>(0));
    if (!IsViewEnabled() || !IsAnyModeOn())
        return colour;
    if (mCanBeMapDestination && (mMapAssignOnUnmapped || mMapAssignOn))
        colour = (mIsMacroDestination || mIsMapAssignTarget) ? kAssignedTint : kAssignableTint;
    // Comes second so that MIDI learn wins when both modes apply: with controller number 7 the
    // result is the assigned tint, whatever the map-assign branch chose.
    if (mIsAssignable && mMidiLearnOn)
        colour = mControllerNumber != -1 ? kAssignedTint : kAssignableTint;
    return colour;
}

bool MidiAssignable::PaintOverlay(juce::Graphics& g) const
{
    if (mMidiAssignmentManager == nullptr || mView == nullptr || !IsViewEnabled() || !IsAnyModeOn())
        return false;
    if (mIsSelected || mIsMapAssignTarget)
    {
        g.setColour(juce::Colour(0xFF000000));
        // Inset by one pixel: a view of 100 by 40 gets a frame of 98 by 38 at (1, 1).
        g.drawRect(juce::Rectangle<int>(1, 1, mView->getWidth() - 2, mView->getHeight() - 2), 2);
    }
    // Must follow the frame, which sets the colour to black.
    g.setColour(GetOverlayColour());
    return true;
}

void MidiAssignable::RepaintView() const
{
    if (mView != nullptr)
        mView->repaint();
}
} // namespace Veloran::JuceVeloranLib
