/*
 * Gives the tests a view of three widgets' private state through TestAccess specialisations. Each
 * holds a reference to its widget, so a read shows the state at that moment and the widget has to
 * outlive the access object.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/instrument/ModStripNotifier.h"
#include "juceveloranlib/src/widgets/instrument/MultiSampleIconView.h"
#include "juceveloranlib/src/widgets/instrument/MultiSampleKbdRange.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Quillon::ModStripNotifier>
{
    Veloran::JuceVeloranLib::Quillon::ModStripNotifier& o;

    // The final parameter behind destination row d; -1 without a choice for it.
    std::int32_t GetDestinationParam(int destination) const
    {
        // The matrix can have more rows than the choice tree: with three choices and seven rows,
        // row 3 gives -1 here and does not index past the vector.
        if (destination < 0 || static_cast<std::size_t>(destination) >= o.mRootChoice.subChoices.size())
            return -1;
        return o.GetSelectedChoice(o.mRootChoice.subChoices[static_cast<std::size_t>(destination)]).param;
    }
    int GetSourceCount() const { return o.mSources; }
    int GetDestinationCount() const { return o.mDestinations; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Quillon::MultiSampleIconView>
{
    Veloran::JuceVeloranLib::Quillon::MultiSampleIconView& o;

    std::size_t GetIconCount() const { return o.mIcons.size(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Quillon::MultiSampleKbdRange>
{
    Veloran::JuceVeloranLib::Quillon::MultiSampleKbdRange& o;

    int GetFirstNote() const { return o.mFirst; }
    int GetLastNote() const { return o.mLast; }
    int GetOffset() const { return o.mOffset; }
    // The note is not checked and has to be 0 to 127, as for GetKeyBounds.
    bool IsPressed(int note) const { return o.mPressed[static_cast<std::size_t>(note)]; }
    const juce::Rectangle<float>& GetKeyBounds(int note) const { return o.mKeys[static_cast<std::size_t>(note)]; }
};
