#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/DropPresetComponent.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetsResultList.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetsResultListHeader.h"

#include <cstdint>
#include <string>
#include <vector>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DropPresetComponent>
{
    Veloran::JuceVeloranLib::DropPresetComponent& o;

    std::int32_t GetSlot() const { return o.mSlot; }
    bool IsFading() const { return o.isTimerRunning(); }
    const juce::Colour& GetCurrentColour() const { return o.mCurrentColour; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PresetsResultList>
{
    Veloran::JuceVeloranLib::PresetsResultList& o;

    // Every row (made where not yet made).
    const std::vector<Veloran::JuceVeloranLib::SBrowserRow>& GetRows() const
    {
        if (o.mMakeRow && o.mRows.size() != static_cast<std::size_t>(o.mMadeCount))
        {
            o.mRows.clear();
            o.mRows.reserve(static_cast<std::size_t>(o.mMadeCount));
            for (std::int32_t i = 0; i < o.mMadeCount; ++i)
                o.mRows.push_back(o.RowAt(i));
        }
        return o.mRows;
    }
    // One row, made when not yet made; the index lies below the count.
    const Veloran::JuceVeloranLib::SBrowserRow& GetRow(std::int32_t row) const { return o.RowAt(row); }
    // The stand-in for the browser page when the GUI has none; null otherwise.
    Veloran::JuceVeloranLib::PresetResultsBinding* GetBinding() const { return o.mBinding.get(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PresetsResultListHeader>
{
    Veloran::JuceVeloranLib::PresetsResultListHeader& o;

    // The text of the last SetCounts.
    const std::string& GetCountText() const { return o.mSubtitle; }
};
