#pragma once

// What the gallery tests read inside the widgets whose own tests live here.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/highlight/GraduationComponent.h"
#include "juceveloranlib/src/widgets/highlight/HighlightContainer.h"
#include "juceveloranlib/src/widgets/highlight/MatrixLine.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::GraduationComponent>
{
    Veloran::JuceVeloranLib::GraduationComponent& o;

    const std::vector<Veloran::JuceVeloranLib::GraduationMark>& GetMarks() const { return o.mMarks; }
    const Veloran::JuceVeloranLib::GraduationSettings& GetSettings() const { return o.mSettings; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::HighlightContainer>
{
    Veloran::JuceVeloranLib::HighlightContainer& o;

    bool IsContainerHovered() const { return o.mHovered; }
    Veloran::JuceVeloranLib::Button* GetEditButton() const { return o.mEditButton; }
    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetLabel() const { return o.mLabel; }
    juce::Colour GetHighlightColour() const { return o.mHighlightColour; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::MatrixLine>
{
    Veloran::JuceVeloranLib::MatrixLine& o;

    std::uint32_t GetMask() const { return o.mMask; }
    std::int32_t GetColumnCount() const { return o.mColumnCount; }
    float GetColumnSpacing() const { return o.mColumnSpacing; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::MatrixHighlight>
{
    Veloran::JuceVeloranLib::MatrixHighlight& o;

    bool IsMatrixHovered() const { return o.mHovered; }
    std::int32_t GetDisplayedColumn() const { return o.mDisplayedColumn; }
    std::int32_t GetDisplayedRowY() const { return o.mDisplayedRowY; }
};
