#pragma once

#include <cstdint>

namespace Veloran::WrapperLib
{
// The per-block record of fades and engine switches that the component fills
// before each block and hands to PlugInsMixer::Process, which reads it and
// writes the fields said below. Written and read on the host's audio thread
// only (the mixer's worker never touches it).
struct SlotMixControl
{
    static constexpr std::uint32_t kSlots = 3;

    // 0, or the switch mode (1 or 2) of the latest switch.
    std::int32_t mode = 0;
    // Per slot: 0 no switch, 1 a switch was committed in this block, 2 the
    // switch runs (the mixer turns 1 into 2 under switch mode 2).
    std::int32_t slotEnabled[kSlots] = {};
    // Current fade-out gain, 1.0 at the start of a fade, falling to 0.
    float fadeGain[kSlots] = {};
    // 0 no fade, 1 fast fade, any other value the slow fade.
    std::int32_t fadeKind[kSlots] = {};
    // Gain decrement per sample: 200 / rate (5 ms) and 0.5 / rate (2 s).
    float fastFadeStep = static_cast<float>(200.0 / 44100.0);
    float slowFadeStep = static_cast<float>(0.5 / 44100.0);
    // Part 2's engine runs on the mixer's worker thread.
    std::uint8_t multiCore = 0;
    // The mixer's own fields.
    std::uint8_t statesUpdated = 0;
    std::uint8_t mainFree[kSlots] = {};
    // Slot 0's held notes (bit n of word n / 64) and their count.
    std::uint64_t heldNotes[2] = {};
    std::int32_t heldNoteCount = 0;

    bool IsNoteHeld(std::uint32_t note) const { return note < 128 && (heldNotes[note >> 6] >> (note & 63)) & 1u; }
    // Clears the note's bit; true when it was set.
    bool ClearHeldNote(std::uint32_t note)
    {
        if (!IsNoteHeld(note))
            return false;
        heldNotes[note >> 6] &= ~(std::uint64_t{1} << (note & 63));
        return true;
    }
};
} // namespace Veloran::WrapperLib
