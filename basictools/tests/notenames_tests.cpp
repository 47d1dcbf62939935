/*
 * Checks the MIDI note names at known notes, across the whole table and for numbers outside it.
 * Known notes are read both from the array and through the single-note lookup, so the two must
 * agree.
 */
#include "basictools/NoteNames.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
struct NoteCase
{
    int mNote;
    const char* mName;
};

// The octave is note / 12 - 2: 60 gives 5 - 2 = 3, hence "C3", and 127 gives 10 - 2 = 8 with 7
// left over, hence "G8".
const NoteCase kNoteCases[] = {
    {0, "C-2"}, {1, "C#-2"}, {11, "B-2"}, {12, "C-1"}, {23, "B-1"},  {24, "C0"},  {59, "B2"},
    {60, "C3"}, {61, "C#3"}, {69, "A3"},  {70, "A#3"}, {126, "F#8"}, {127, "G8"},
};
} // namespace

TEST(NoteNames, KnownNotes)
{
    const auto& names = Veloran::GetMidiNoteNames();
    for (const NoteCase& c : kNoteCases)
    {
        EXPECT_EQ(names[c.mNote], c.mName) << "note " << c.mNote;
        EXPECT_EQ(Veloran::GetMidiNoteName(c.mNote), c.mName) << "note " << c.mNote;
    }
}

TEST(NoteNames, AllDistinctAndSharpsOnly)
{
    const auto& names = Veloran::GetMidiNoteNames();
    std::set<std::string> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), 128u);
    for (const std::string& name : names)
    {
        ASSERT_FALSE(name.empty());
        // Only a lowercase b is refused, so "B2" passes while a flat such as "Db3" would fail.
        EXPECT_EQ(name.find('b'), std::string::npos) << name;
        EXPECT_EQ(name.find(' '), std::string::npos) << name;
    }
}

TEST(NoteNames, OutOfRangeIsEmpty)
{
    for (int note : {-1, 128, 1000, -129})
        EXPECT_EQ(Veloran::GetMidiNoteName(note), "") << note;
}
