#pragma once

// What the gallery tests read inside the widgets whose own tests live here.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/PresetBrowser/MultiLoader/PresetMultiLoaderComponent.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/DropPresetComponent.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/tests/Inside.h"
#include "juceveloranlib/src/Quillon/ModulationStrip.h"
#include "juceveloranlib/src/widgets/filterScreen/IFilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/tests/Inside.h"
#include "juceveloranlib/src/widgets/highlight/GraduationComponent.h"
#include "juceveloranlib/src/widgets/highlight/HighlightContainer.h"
#include "juceveloranlib/src/widgets/highlight/MatrixLine.h"
#include "juceveloranlib/src/widgets/tracers/CircularBandsViewer.h"
#include "juceveloranlib/src/widgets/tracers/tests/Inside.h"

#include <cstdint>
#include <mutex>
#include <vector>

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
    bool HasHighlight() const { return o.mHasHighlight; }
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

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Quillon::ModulationStrip>
{
    Veloran::JuceVeloranLib::Quillon::ModulationStrip& o;

    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetHelp() const { return o.mHelp.get(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PresetMultiLoaderComponent>
{
    Veloran::JuceVeloranLib::PresetMultiLoaderComponent& o;

    const std::vector<Veloran::JuceVeloranLib::MultiLoaderVoice>& GetVoices() const { return o.mVoices; }
    std::int32_t GetCurrentGroup() const { return o.mCurrentGroup; }
};
