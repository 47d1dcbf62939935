/*
 * Opens chosen members of five envelope widgets to the tests through specialisations of
 * TestAccess. Each one holds a reference to its widget and reads the state as it is at the call,
 * so it is of use no longer than the widget lives.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/envelopes/ADSREnvelope.h"
#include "juceveloranlib/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"
#include "juceveloranlib/src/widgets/envelopes/IMultiPointEnvelopeEditor.h"
#include "juceveloranlib/src/widgets/envelopes/LoopableMultipointEnvelopEditor.h"
#include "juceveloranlib/src/widgets/envelopes/NoteCurveEditor.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::BasicMultiPointEnvelopEditor>
{
    Veloran::JuceVeloranLib::BasicMultiPointEnvelopEditor& o;

    bool IsSnapOn() const { return o.mSnapOn; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::IMultiPointEnvelopeEditor>
{
    Veloran::JuceVeloranLib::IMultiPointEnvelopeEditor& o;

    int GetSelected() const { return o.mSelected; }
    int GetMaxPoints() const { return o.mMaxPoints; }
    // A reference to the editor's own path, so later updates show through it; a test that compares
    // before and after has to copy it.
    const juce::Path& GetPath() const { return o.mPath; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LoopableMultipointEnvelopEditor>
{
    Veloran::JuceVeloranLib::LoopableMultipointEnvelopEditor& o;

    int GetLoopStart() const { return o.mLoopStart; }
    int GetLoopEnd() const { return o.mLoopEnd; }
    bool IsLoopShown() const { return o.mLoopShown; }
    Veloran::JuceVeloranLib::LoopableMultipointEnvelopEditor::LooperPin& GetPin(int pin) const
    {
        // Pin 0 is the loop's start and pin 1 its end. The index is not checked.
        return *o.mPins[static_cast<std::size_t>(pin)];
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::NoteCurveEditor>
{
    Veloran::JuceVeloranLib::NoteCurveEditor& o;

    // The count left of a note's glow, from kFreshHit down to 0. The note has to lie in 0 to 127.
    int GetHits(int note) const { return o.mHits[static_cast<std::size_t>(note)]; }
    int GetHitHeight(int note) const { return o.mHitHeights[static_cast<std::size_t>(note)]; }
    bool SendsToProcessor() const { return o.mSendToProcessor; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ADSREnvelope>
{
    Veloran::JuceVeloranLib::ADSREnvelope& o;

    int GetStatus() const { return o.mStatus; }
};
