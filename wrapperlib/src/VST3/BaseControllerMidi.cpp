#include "wrapperlib/src/VST3/BaseController.h"

namespace Veloran::WrapperLib
{
// Output MIDI, hardware controllers, MIDI configurations and host extensions.
void BaseController::InitOutputMidi() {}
void BaseController::InitNksHost(Steinberg::FUnknown* /*context*/) {}
void BaseController::InitControllerNames() {}
void BaseController::InitMidiConfigurations() {}
void BaseController::InitHostQuirks() {}
void BaseController::InitAccessibility() {}
void BaseController::TerminateMidiBegin() {}
void BaseController::TerminateMidiListeners() {}
void BaseController::TerminateMidiEnd() {}
} // namespace Veloran::WrapperLib
