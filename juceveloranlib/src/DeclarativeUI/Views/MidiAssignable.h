#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace Veloran::JuceVeloranLib
{
class IMidiAssignmentManager;
namespace DeclarativeUI
{
class IParameterController;
}

// The MIDI-learn and map-assign state of one parameter binding of a view,
// and the overlay (tint and frame) that the view draws over itself while
// MIDI learn or map-assign is on. The binding's parameter controller keeps
// the mode flags and the assignment in step with the component's reserved
// parameters and repaints the view. Message thread.
class MidiAssignable
{
public:
    MidiAssignable() = default;
    virtual ~MidiAssignable();
    // The controller keeps a pointer back to the binding's state.
    MidiAssignable(const MidiAssignable&) = delete;
    MidiAssignable& operator=(const MidiAssignable&) = delete;

    // Gives the state its manager and view, then binds it to controller.
    // A null view throws "Cannot have a parent null".
    void Init(IMidiAssignmentManager* manager, juce::Component* view, DeclarativeUI::IParameterController* controller);
    // Binds the state to a controller (or none): what the parameter can be
    // assigned to and its current controller assignment.
    void SetParameterController(DeclarativeUI::IParameterController* controller);
    DeclarativeUI::IParameterController* GetParameterController() const { return mController; }

    // Prepares the overlay: draws the selection frame when there is one and
    // sets the tint colour; true when the caller must draw the tint.
    bool PaintOverlay(juce::Graphics& g) const;
    // The tint alone, transparent when none is due.
    juce::Colour GetOverlayColour() const;
    // Whether any learn or assign mode is on.
    bool IsAnyModeOn() const { return mMidiLearnOn || mMapAssignOnUnmapped || mMapAssignOn; }
    void RepaintView() const;

    bool mIsAssignable = false;
    bool mIsMappable = false;
    bool mCanBeMapDestination = false;
    bool mIsMapAssignTarget = false;
    bool mIsMacroDestination = false;
    IMidiAssignmentManager* mMidiAssignmentManager = nullptr;
    juce::Component* mView = nullptr;
    bool mIsSelected = false;
    bool mMidiLearnOn = false;
    bool mMapAssignOnUnmapped = false;
    bool mMapAssignOn = false;
    std::int32_t mControllerNumber = -1;
    std::int32_t mChannel = -1;

private:
    bool IsViewEnabled() const;

    DeclarativeUI::IParameterController* mController = nullptr;
};
} // namespace Veloran::JuceVeloranLib
