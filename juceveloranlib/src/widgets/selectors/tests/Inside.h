/*
 * Gives tests read access to the non-public state of three selector widgets, through one
 * TestAccess specialization per widget. Each holds a reference to its widget, so it must not be
 * used after the widget is gone.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/selectors/ChordPresetSelector.h"
#include "juceveloranlib/src/widgets/selectors/MiniFileBrowser.h"
#include "juceveloranlib/src/widgets/selectors/Scales.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ChordPresetSelector>
{
    Veloran::JuceVeloranLib::ChordPresetSelector& o;

    const std::array<float, JuceVeloranLib::ChordPresetSelector::kNotes>& GetCustomChord() const { return o.mCustom; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::MiniFileBrowser>
{
    Veloran::JuceVeloranLib::MiniFileBrowser& o;

    const std::string& GetCurrentFile() const { return o.mCurrentFile; }
    const std::vector<JuceVeloranLib::MiniFileBrowser::Entry>& GetEntries() const { return o.mEntries; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Scales>
{
    Veloran::JuceVeloranLib::Scales& o;

    // note must be 0 to 11; the index is not checked.
    bool GetNoteFlag(int note) const { return o.mFlags[static_cast<std::size_t>(note)]; }
    int GetRootNote() const { return o.mRootNote; }
    // Null until UpdateAfterChildrenLoading has found the button, and again after
    // ClearSmartChildren.
    JuceVeloranLib::Button* GetNoteButton(int note) const { return o.mButtons[static_cast<std::size_t>(note)]; }
};
