#pragma once

#include <cstdint>

namespace Veloran::WrapperLib
{
// The code that travels with every parameter change and notification and
// says where the change comes from.
using ChangeSource = std::int32_t;

// From the host; applied to the host parameter without informing its dependents.
inline constexpr ChangeSource kChangeSourceHost = 0;
// Stored without notifying listeners; applied to the host parameter silently.
inline constexpr ChangeSource kChangeSourceSilent = 1;
// Written by the plug-in itself (preferences, resets, undo and redo); never
// recorded as a new undoable change.
inline constexpr ChangeSource kChangeSourceInternal = 2;
// Written by the samples manager into processor parameters.
inline constexpr ChangeSource kChangeSourceSamples = 3;
// Stored without notifying listeners (preset locks restoring values).
inline constexpr ChangeSource kChangeSourceStoreOnly = 4;
// Tells listeners a value that the parameter does not take.
inline constexpr ChangeSource kChangeSourceShowOnly = 6;
// The first code handed out by the component's change-source counter; the
// counter hands out 11, 13, 15 and so on.
inline constexpr ChangeSource kChangeSourceFirstController = 11;

// The same code as the edit path names it.
using ParamEditOrigin = ChangeSource;
// Edit origins with their own treatment in the component's edit path (the
// engine's, 3, is kEditOriginEngine).
inline constexpr ParamEditOrigin kEditOriginHost = 0;
inline constexpr ParamEditOrigin kEditOriginSilent = 1;
inline constexpr ParamEditOrigin kEditOriginComponent = 2;
inline constexpr ParamEditOrigin kEditOriginPresetLock = 4;
inline constexpr ParamEditOrigin kEditOriginMidiLearn = 5;
// A raw controller value before pick-up: shown to listeners, never stored.
inline constexpr ParamEditOrigin kEditOriginRawMidi = 6;
inline constexpr ParamEditOrigin kEditOriginMacro = 8;
inline constexpr ParamEditOrigin kEditOriginNoMapping = 9;
inline constexpr ParamEditOrigin kEditOriginGesture = 10;
// RPN and NRPN, and the codes handed to view controllers.
inline constexpr ParamEditOrigin kEditOriginFirstController = 11;

// True for the sources whose edits store the value without calling listeners.
constexpr bool IsStoreWithoutNotify(ChangeSource source)
{
    return source == kChangeSourceSilent || source == kChangeSourceStoreOnly;
}
} // namespace Veloran::WrapperLib
