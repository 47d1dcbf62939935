#pragma once

// The component's state stream: the text of one preset archive, written in
// one call and read back from the current position, with the fallbacks for
// states written by others (a VST 2 bank whose chunk holds the archive, an
// archive behind other bytes). Nothing is kept of a state that does not read
// whole.

#include "juceveloranlib/src/Preset/PresetData.h"

#include "pluginterfaces/base/ibstream.h"

#include <string>

namespace Veloran::WrapperLib
{
// kResultOk with `target` replaced; kInvalidArgument for a null or empty
// stream; kResultFalse for anything unreadable, `target` unchanged. The
// read state's stored-version text is `storedHostStateVersion` (the version
// of the state the host stored), or its own version when that is null.
Steinberg::tresult ReadHostStateStream(Steinberg::IBStream* stream, JuceVeloranLib::PresetData& target,
                                       const std::string* storedHostStateVersion = nullptr);
// False when the stream took fewer bytes than the archive holds.
bool WriteStateToStream(Steinberg::IBStream* stream, JuceVeloranLib::PresetData& preset);
} // namespace Veloran::WrapperLib
