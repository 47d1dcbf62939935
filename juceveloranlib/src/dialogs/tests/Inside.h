/*
 * Gives the dialogs' tests a view of members that the classes keep to themselves. Each
 * specialisation of TestAccess holds a reference to one object and hands out some of its state,
 * and the tests reach it by writing Inside(object). Nothing is copied on the way when a getter
 * returns a reference or pointer, so such a result follows the object and must not be used after
 * it is gone.
 */
#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/dialogs/DynaList.h"
#include "juceveloranlib/src/dialogs/MessageManager.h"
#include "juceveloranlib/src/dialogs/SCList.h"
#include "juceveloranlib/src/dialogs/StatusBars.h"
#include "juceveloranlib/src/dialogs/Tooltip.h"

#include <string>
#include <utility>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::MessageManagerControlled>
{
    // A reference, so the accessor has to be used while the object lives.
    Veloran::JuceVeloranLib::MessageManagerControlled& o;

    const std::string& GetValueText() const { return o.mValueText; }
    std::int32_t GetDescribedParamId() const { return o.mDescribedParamId; }
    const std::string& GetRawValueText() const { return o.mRawValueText; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DynaList>
{
    Veloran::JuceVeloranLib::DynaList& o;

    // Returned by reference: a test that keeps it sees items added later, as the grid test does
    // when it reads items[6] after three more calls.
    const std::vector<Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent*>& GetItems() const { return o.mItems; }
    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetTemplate() const { return o.mTemplate; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::MessageManager>
{
    Veloran::JuceVeloranLib::MessageManager& o;

    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetAttachedParent() const
    {
        // Unwrapped to a plain pointer, which a test can compare with the view it expects.
        return o.mParent.getComponent();
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SCList>
{
    Veloran::JuceVeloranLib::SCList& o;

    std::size_t GetVisibleCount() const { return o.mVisibleCount; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::StatusBar>
{
    Veloran::JuceVeloranLib::StatusBar& o;

    // Null while the status bar holds no bar. Ownership stays with mBar.
    juce::ProgressBar* GetBar() const { return o.mBar.get(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::IPollingStatusBar>
{
    Veloran::JuceVeloranLib::IPollingStatusBar& o;

    // Gives the address being polled, not the value found there.
    const double* GetSource() const { return o.mSource; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ProgressBar>
{
    Veloran::JuceVeloranLib::ProgressBar& o;

    // Replaces the clock the bar holds, so that a test can decide the time it reads.
    void SetClock(Veloran::JuceVeloranLib::ProgressBar::Clock clock) { o.mClock = std::move(clock); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Tooltip>
{
    Veloran::JuceVeloranLib::Tooltip& o;

    std::uint32_t GetHideTime() const { return o.mHideTime; }
    const juce::TextLayout& GetLayout() const { return o.mLayout; }
    // As with the progress bar, a test's own clock makes times such as GetHideTime predictable.
    void SetClock(Veloran::JuceVeloranLib::Tooltip::Clock clock) { o.mClock = std::move(clock); }
};
