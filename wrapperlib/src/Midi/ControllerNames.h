#pragma once

// Names under which the maker's hardware controllers are known.

namespace Veloran::WrapperLib
{
// Definition names of two of the maker's controllers.
inline constexpr const char* kCompactControllerMk2Name = "Trelvo Compact Mk2";
inline constexpr const char* kPocketControllerName = "Trelvo Pocket";
inline constexpr const char* kGenericControllerName = "Generic MIDI Controller";
// The MIDI device name of the maker's small keyboard controller: a device of
// this name is the pocket controller's definition, whatever device names the
// definition file gives it.
inline constexpr const char* KeyboardControllerName = "Trelvo Pocket Keys";
} // namespace Veloran::WrapperLib
