/*
 * Gives tests a read-only view of state that ResultList and ResultListHeader keep from ordinary
 * callers. Each specialisation of TestAccess holds a reference to the object under test and hands
 * out its members by value or const reference.
 */
#pragma once

// What the tests read inside the result list and its header; the lists and
// headers built on them are read through these too (Inside<ResultList>(list)).

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/ResultList.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/ResultListHeader.h"

#include <cstdint>
#include <vector>

// As an explicit specialisation it has to be declared before the first use that would instantiate
// the template for ResultList, so tests include this header first.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ResultList>
{
    // A reference, not a copy: what the getters return follows the live list and must not outlive
    // it.
    Veloran::JuceVeloranLib::ResultList& o;

    std::int32_t GetHoveredRow() const { return o.mHoveredRow; }
    const std::vector<std::int32_t>& GetDraggedRows() const { return o.mDraggedRows; }
    const std::vector<int>& GetScrollOffsets() const { return o.mScrollOffsets; }
    const std::vector<Veloran::JuceVeloranLib::ResultListColumn>& GetColumns() const { return o.mColumns; }
    const juce::Colour& GetTextActiveColour() const { return o.mTextActiveColour; }
    const juce::Colour& GetTextHoverColour() const { return o.mTextHoverColour; }
    const juce::Colour& GetBackgroundActiveColour() const { return o.mBackgroundActiveColour; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ResultListHeader>
{
    Veloran::JuceVeloranLib::ResultListHeader& o;

    std::int64_t GetSelectedColumn() const { return o.mSelectedColumn; }
    const juce::Colour& GetTitleColour() const { return o.mTitleColour; }
    const juce::Colour& GetTextActiveColour() const { return o.mTextActiveColour; }
    bool IsTitleDisplayed() const { return o.mDisplayTitle; }
};
