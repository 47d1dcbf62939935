/*
 * Gives tests read access to members of four editor widgets through specialisations of TestAccess.
 * Each one holds a reference to its widget and hands out current values or references to members,
 * so the widget has to outlive it. The tests reach them as Inside(widget).
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/ormandv1/BrowsableVelocityEditor.h"
#include "juceveloranlib/src/widgets/ormandv1/DeprecatedBasicCurveEditor.h"
#include "juceveloranlib/src/widgets/ormandv1/DeprecatedParamEQ.h"
#include "juceveloranlib/src/widgets/ormandv1/DeprecatedVelocityCurveEditor.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::BrowsableVelocityEditor>
{
    Veloran::JuceVeloranLib::BrowsableVelocityEditor& o;

    const std::vector<JuceVeloranLib::VelocityProfiles::Profile>& GetProfiles() const { return o.mProfiles; }
    const std::string& GetCurrentProfile() const { return o.mCurrentName; }
    // The menu while it is open, else none.
    std::shared_ptr<JuceVeloranLib::VelocityCurvePopupMenu> GetOpenMenu() const { return o.mOpenMenu.lock(); }
    int GetCurrentIndex() const { return o.mCurrentIndex; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DeprecatedBasicCurveEditor>
{
    Veloran::JuceVeloranLib::DeprecatedBasicCurveEditor& o;

    // Returns the editor's own path, not a copy, so a reference kept across a change of points
    // shows the new curve.
    const juce::Path& GetCurvePath() const { return o.mCurvePath; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DeprecatedParamEQ>
{
    Veloran::JuceVeloranLib::DeprecatedParamEQ& o;

    // The tests expect -1 here while no band is held.
    int GetSelectedBand() const { return o.mSelected; }
    const juce::Path& GetCurvePath() const { return o.mCurvePath; }
    int GetLeftMargin() const { return o.mLeft; }
    int GetTopMargin() const { return o.mTop; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DeprecatedVelocityCurveEditor>
{
    Veloran::JuceVeloranLib::DeprecatedVelocityCurveEditor& o;

    // The index is not checked here; callers pass a velocity number that has a marker.
    int GetMarkerLife(int marker) const { return o.mMarkerLife[static_cast<std::size_t>(marker)]; }
    bool IsAnimating() const { return o.isTimerRunning(); }
};
