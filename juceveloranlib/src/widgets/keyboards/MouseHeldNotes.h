#pragma once

#include "juceveloranlib/src/widgets/keyboards/KeyboardKey.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Veloran::JuceVeloranLib
{
// The notes the mouse holds on an image keyboard, each under the key its
// press began on (the parent): a press sounds a note, a drag glides the
// parent's note from key to key, a release or hiding ends it. keyOf gives
// the key that sounds a note, null when the keyboard has none for it.
class MouseHeldNotes
{
public:
    struct Sounding
    {
        std::uint32_t mNote = 0;
        // Where the glide last moved the note, in the keyboard's pixels.
        int mX = -1;
        int mY = -1;
    };

    MouseHeldNotes(std::string kind, std::function<KeyboardKey*(std::uint32_t note)> keyOf);

    void NoteOn(std::uint32_t note, std::uint32_t velocity, std::uint32_t parent);
    // The parent's note off; it stays held (for a glide) unless forget.
    void NoteOff(std::uint32_t parent, bool forget);
    void Forget(std::uint32_t parent) { mHeld.erase(parent); }
    // Every held note off, as when the keyboard hides or goes.
    void ReleaseAll();
    void Clear() { mHeld.clear(); }
    Sounding* Find(std::uint32_t parent);

    // Whether a drag to (x, y) over the key of note next, whose top is at
    // keyTop, moves the held note there: past where it last moved by margin
    // sideways, or from a black key down onto a white one and back up.
    static bool GlideMoves(const Sounding& held, std::uint32_t next, int x, int y, int keyTop, int margin);

private:
    std::string mKind;
    std::function<KeyboardKey*(std::uint32_t)> mKeyOf;
    std::map<std::uint32_t, Sounding> mHeld;
};
} // namespace Veloran::JuceVeloranLib
