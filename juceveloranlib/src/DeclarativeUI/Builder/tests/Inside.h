#pragma once

// What the gallery tests read inside widgets whose folders have no tests of their own.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/window/CustomShapedComponent.h"
#include "juceveloranlib/src/widgets/window/SyncedTimeRuler.h"
#include "juceveloranlib/src/widgets/window/WindowCorners.h"
#include "juceveloranlib/src/widgets/window/WindowResizerButton.h"

#include <vector>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::CustomShapedComponent>
{
    Veloran::JuceVeloranLib::CustomShapedComponent& o;

    const juce::Path& GetOutline() const { return o.mOutline; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SyncedTimeRuler>
{
    Veloran::JuceVeloranLib::SyncedTimeRuler& o;

    int GetStepsPerBar() const { return o.mStepsPerBar; }
};

// The controlled ruler reads as the synced ruler it is.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SyncedTimeRulerControlled>
    : Veloran::TestAccess<Veloran::JuceVeloranLib::SyncedTimeRuler>
{
    explicit TestAccess(JuceVeloranLib::SyncedTimeRulerControlled& ruler)
        : TestAccess<JuceVeloranLib::SyncedTimeRuler>{ruler}
    {}
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SyncableTimeRuler>
{
    Veloran::JuceVeloranLib::SyncableTimeRuler& o;

    bool IsSynced() const { return o.mSynced; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ScaleCornerComponent>
{
    Veloran::JuceVeloranLib::ScaleCornerComponent& o;

    const std::vector<JuceVeloranLib::WindowResizerButton*>& GetResizers() const { return o.mResizers; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::StepWindowResizer>
{
    Veloran::JuceVeloranLib::StepWindowResizer& o;

    bool IsRetryPending() const { return o.mRetryPending; }
};

// The button reads as the step resizer it is.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::WindowResizerButton>
    : Veloran::TestAccess<Veloran::JuceVeloranLib::StepWindowResizer>
{
    explicit TestAccess(JuceVeloranLib::WindowResizerButton& button)
        : TestAccess<JuceVeloranLib::StepWindowResizer>{button}
    {}
};
