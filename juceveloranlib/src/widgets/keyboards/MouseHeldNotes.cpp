/*
 * Turns mouse presses into key velocities and remembers, per parent key, which note is sounding.
 * NoteOn records the note, GlideMoves decides whether a drag has gone far enough to change it, and
 * NoteOff silences it through the same key lookup.
 */
#include "juceveloranlib/src/widgets/keyboards/MouseHeldNotes.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/widgets/keyboards/IKeyboard.h"

#include <utility>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Passed to mKeyOf when a parent holds no note, so the lookup has to answer null for it.
constexpr std::uint32_t kNothing = 0xFFFFFFFFu;
}

MouseHeldNotes::MouseHeldNotes(std::string kind, std::function<KeyboardKey*(std::uint32_t)> keyOf)
    : mKind(std::move(kind)), mKeyOf(std::move(keyOf))
{}

void MouseHeldNotes::NoteOn(std::uint32_t note, std::uint32_t velocity, std::uint32_t parent)
{
    KeyboardKey* key = mKeyOf(note);
    if (key == nullptr)
    {
        VLOG("midi", kLogError, SourcePositionPrefix(__FILE__, __LINE__, (mKind + "::NoteOnMouse").c_str()),
             "Midi Note sent not enabled on ", mKind, "\n", "[LOG] ## ", "inKeyNum", " = ", note, "\n", "[LOG] ## ",
             "inParentKey", " = ", parent);
        return;
    }
    // Recorded only once a key is found, so a refused note leaves the map unchanged. An existing
    // entry keeps its mX and mY; a new one starts them at -1.
    mHeld[parent].mNote = note;
    key->SetVelocity(velocity);
}

void MouseHeldNotes::NoteOff(std::uint32_t parent, bool forget)
{
    const auto held = mHeld.find(parent);
    const std::uint32_t note = held != mHeld.end() ? held->second.mNote : kNothing;
    KeyboardKey* key = mKeyOf(note);
    if (key == nullptr)
    {
        // The eight-positions keyboard names the missing note, the others the parent key.
        const bool eight = mKind == "EightPositionsKeyboard";
        VLOG("midi", kLogError, SourcePositionPrefix(__FILE__, __LINE__, (mKind + "::NoteOffMouse").c_str()),
             "Midi Note sent not enabled on ", mKind, "\n", "[LOG] ## ", eight ? "key" : "inParentKey", " = ",
             eight ? note : parent);
        return;
    }
    key->SetVelocity(0);
    if (forget)
        mHeld.erase(parent);
}

void MouseHeldNotes::ReleaseAll()
{
    while (!mHeld.empty())
    {
        const std::uint32_t parent = mHeld.begin()->first;
        NoteOff(parent, false);
        // NoteOff returns early when no key is found, so the entry is erased here in either case;
        // otherwise the loop would never end.
        mHeld.erase(parent);
    }
}

MouseHeldNotes::Sounding* MouseHeldNotes::Find(std::uint32_t parent)
{
    const auto held = mHeld.find(parent);
    return held != mHeld.end() ? &held->second : nullptr;
}

bool MouseHeldNotes::GlideMoves(const Sounding& held, std::uint32_t next, int x, int y, int keyTop, int margin)
{
    const std::uint32_t current = held.mNote;
    // With mX 100 and margin 4, a higher note needs x of at least 105 and a lower one at most 95,
    // which stops flicker at a key's edge.
    if ((next > current && x > held.mX + margin) || (next < current && x < held.mX - margin))
        return true;
    const int inKey = y - keyTop;
    if (IsWhiteNote(next) && !IsWhiteNote(current))
        return inKey > held.mY + margin;
    // Keys of the same colour, including the held key itself, change only by the sideways test
    // above. What remains is white to black, which needs an upward move.
    if (IsWhiteNote(next) || !IsWhiteNote(current))
        return false;
    return inKey < held.mY - margin;
}
} // namespace Veloran::JuceVeloranLib
