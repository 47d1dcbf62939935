#include "basictools/NoteNames.h"

namespace Veloran
{
namespace
{
std::array<std::string, kMidiNoteCount> BuildNoteNames()
{
    static const char* const kPitchClasses[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    std::array<std::string, kMidiNoteCount> names;
    for (int note = 0; note < kMidiNoteCount; ++note)
        names[note] = std::string(kPitchClasses[note % 12]) + std::to_string(note / 12 - 2);
    return names;
}

// Built while the library loads; the accessor also serves users that run
// during static initialisation of other files.
[[maybe_unused]] const std::array<std::string, kMidiNoteCount>& sLoadTimeNames = GetMidiNoteNames();
} // namespace

const std::array<std::string, kMidiNoteCount>& GetMidiNoteNames()
{
    static const std::array<std::string, kMidiNoteCount> kMidiNoteNames = BuildNoteNames();
    return kMidiNoteNames;
}

const std::string& GetMidiNoteName(int note)
{
    static const std::string kEmpty;
    if (note < 0 || note >= kMidiNoteCount)
        return kEmpty;
    return GetMidiNoteNames()[note];
}
} // namespace Veloran
