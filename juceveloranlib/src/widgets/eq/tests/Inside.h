/*
 * Opens the private state of one band and of the two EQ editors to the tests, by specialising
 * TestAccess for each of the three classes. A specialisation holds only a reference to the widget,
 * so it must not outlive it. The handle, curve, column and path getters hand out references to the
 * widget's own members, so a test that keeps one sees later changes, while the plain numbers and
 * the colour are copies.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/eq/Band.h"
#include "juceveloranlib/src/widgets/eq/MultiBandEQ.h"
#include "juceveloranlib/src/widgets/eq/ParamEQEditor.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Band>
{
    Veloran::JuceVeloranLib::Band& o;

    int GetKind() const { return o.mKind; }
    double GetQuality() const { return o.mQuality; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::MultiBandEQ>
{
    Veloran::JuceVeloranLib::MultiBandEQ& o;

    std::size_t GetBandCount() const { return o.mBands.size(); }
    // The index is not checked, so it must be below GetBandCount.
    Veloran::JuceVeloranLib::DraggablePoint& GetHandle(std::size_t band) const { return *o.mHandles[band]; }
    const std::vector<double>& GetCurve() const { return o.mCurve; }
    const std::vector<int>& GetMinorColumns() const { return o.mMinorColumns; }
    const std::vector<int>& GetMajorColumns() const { return o.mMajorColumns; }
    juce::Colour GetGridColour() const { return o.mGridColour; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ParamEQ>
{
    Veloran::JuceVeloranLib::ParamEQ& o;

    // The "pin-image" picture as fetched once the children had loaded; null without one.
    int GetSelectedBand() const { return o.mSelected; }
    const juce::Path& GetAreaPath() const { return o.mAreaPath; }
    const juce::Path& GetCurvePath() const { return o.mCurvePath; }
};
