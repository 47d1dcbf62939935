#pragma once

// Sound-design guidelines for the presets of seventeen instruments of the
// maker's range, run after the generic preset checks. Each rule set knows a
// few parameters of its instrument, reports findings into the two reports
// and may repair the preset (the validation's working copy) in place; at most
// one rule set acts on a preset. Nothing is kept between calls.

#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/PresetBrowser/PresetCheckFindings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
// Runs the rule sets in their fixed order. A repair sets `modified`; the flag
// is never cleared here.
void RunInstrumentRules(PresetCheckReport& errors, PresetCheckReport& warnings, PresetData& preset,
                        std::int32_t presetIndex, bool& modified);

// One effect of the five-slot instrument: its on/off parameter and the value
// of a slot that holds it.
struct FxSlotEffect
{
    const char* mOnOffParameter;
    float mSelector;
};
// The switched-on effects of slots 1 to 5, in slot order (indexes into the
// effect table).
std::vector<std::size_t> CollectActiveFx(PresetData& preset);
// Whether slot n holds a switched-on effect; a value that names no effect
// adds an issue 37 to the warnings.
bool IsFxSlotActive(PresetData& preset, std::int32_t slot, PresetCheckReport& warnings, std::int32_t presetIndex);
// Whether one of the 64 matrix connections present takes its input from the source.
bool IsMatrixSourceUsed(const PresetData& preset, std::int32_t source);
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
