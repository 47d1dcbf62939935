#pragma once

#include <array>
#include <string>

namespace Veloran
{
constexpr int kMidiNoteCount = 128;

// Names of the MIDI notes 0 to 127: "C-2" ... "G8", sharps only.
// Index with a note number in 0..127.
const std::array<std::string, kMidiNoteCount>& GetMidiNoteNames();

// The name of one note, or an empty text outside 0..127.
const std::string& GetMidiNoteName(int note);
} // namespace Veloran
