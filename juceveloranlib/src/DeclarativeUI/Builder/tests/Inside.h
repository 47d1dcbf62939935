#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/DropPresetComponent.h"
#include "juceveloranlib/src/Quillon/ModulationStrip.h"
#include "juceveloranlib/src/widgets/filterScreen/IFilterScreen.h"
#include "juceveloranlib/src/widgets/highlight/HighlightContainer.h"
#include "juceveloranlib/src/widgets/tracers/CircularBandsViewer.h"

#include <cstdint>
#include <mutex>
#include <vector>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Quillon::ModulationStrip>
{
    Veloran::JuceVeloranLib::Quillon::ModulationStrip& o;

    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetHelp() const { return o.mHelp.get(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DropPresetComponent>
{
    Veloran::JuceVeloranLib::DropPresetComponent& o;

    std::int32_t GetSlot() const { return o.mSlot; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::HighlightContainer>
{
    Veloran::JuceVeloranLib::HighlightContainer& o;

    bool HasHighlight() const { return o.mHasHighlight; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::CircularBandsViewer>
{
    Veloran::JuceVeloranLib::CircularBandsViewer& o;

    // The shape as the last frame built it.
    Veloran::JuceVeloranLib::CircularBandsViewer::Shape GetShape() const
    {
        std::lock_guard<std::mutex> lock(o.mShared);
        return o.mShape;
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::IFilterScreen>
{
    Veloran::JuceVeloranLib::IFilterScreen& o;

    std::vector<juce::Point<float>> GetCurvePoints() const
    {
        std::lock_guard<std::recursive_mutex> lock(o.mLock);
        if (o.mGeometryDirty || o.mStrokeVertices.empty())
            o.BuildGeometry();
        return o.mPoints;
    }
};
