/*
 * Gives the tests read access to private state through one TestAccess specialisation per widget.
 * Each holds a reference to the widget it was made from, so it must not outlive it, and the
 * getters that return references show later changes too. A specialisation must be declared before
 * its first use, so a test includes this header before it looks inside a widget.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/rolls/GYXSequencer.h"
#include "juceveloranlib/src/widgets/rolls/PianoRoll.h"
#include "juceveloranlib/src/widgets/rolls/StepSequencer.h"
#include "juceveloranlib/src/widgets/rolls/VelocityRollWithFloatParams.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LumoraShared::GYXSequencer>
{
    Veloran::JuceVeloranLib::LumoraShared::GYXSequencer& o;

    int GetLength() const { return o.mLength; }
    bool IsUsingLengthB() const { return o.mUseLengthB; }
    int GetPlayingStep() const { return o.mPlayingStep; }
    // The sequencer keeps ownership; the pointer is null while there is no handle.
    JuceVeloranLib::LumoraShared::GYXSequencer::SeqBar* GetHandle() const { return o.mHandle.get(); }
    const std::vector<JuceVeloranLib::SoftBar*>& GetSteps() const { return o.mSteps; }
    const std::vector<JuceVeloranLib::Button*>& GetBackgrounds() const { return o.mBackgrounds; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PianoRoll>
{
    Veloran::JuceVeloranLib::PianoRoll& o;

    const std::vector<JuceVeloranLib::PianoRoll::Cell>& GetSelection() const { return o.mSelection; }
    bool IsPolyrhythm() const { return o.mPolyrhythm; }
    JuceVeloranLib::PianoRoll::Cell GetEdited() const { return o.mEdited; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::StepSequencer>
{
    Veloran::JuceVeloranLib::StepSequencer& o;

    int GetTool() const { return o.mTool; }
    int GetCurrentStep() const { return o.mCurrentStep; }
    int GetLength() const { return o.mLength; }
    JuceVeloranLib::DeclarativeUI::SmartComponent* GetStep(int i) const
    {
        // An index outside the steps gives null instead of reading past the vector, so a test can
        // check for a step's absence.
        return i >= 0 && i < static_cast<int>(o.mSteps.size()) ? o.mSteps[static_cast<std::size_t>(i)].Component()
                                                               : nullptr;
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::VelocityRollWithFloatParams>
{
    Veloran::JuceVeloranLib::VelocityRollWithFloatParams& o;

    const std::vector<std::pair<int, int>>& GetSelection() const { return o.mSelection; }
};
