/*
 * Gives tests read access to private state through one TestAccess specialization per widget class.
 * Each specialization holds a reference to a live widget, so it sees later changes and must not
 * outlive the widget. Most getters just read a member, but GetCurvePoints and GetWave take the
 * widget's lock and first rebuild what is due. A test that wants to see the dirty flag therefore
 * has to read it before calling either of them.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/filterScreen/BrennFilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/CombFilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/FormantFilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/IFilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/LPGFilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/LfoShapeScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/MultiModeBiquadScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/PhaserFilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/SkarnFilterScreen.h"
#include "juceveloranlib/src/widgets/filterScreen/TolkFilterScreen.h"

#include <mutex>
#include <vector>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LumoraShared::BrennFilterScreen>
{
    Veloran::JuceVeloranLib::LumoraShared::BrennFilterScreen& o;

    float GetDrive() const { return o.mDrive; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::CombFilterScreen>
{
    Veloran::JuceVeloranLib::CombFilterScreen& o;

    float GetFrequency() const { return o.mFreqValue; }
    float GetGain() const { return o.mGainValue; }
    bool IsFeedForward() const { return o.mFeedForward; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LumoraShared::FormantFilterScreen>
{
    Veloran::JuceVeloranLib::LumoraShared::FormantFilterScreen& o;

    float GetVowel() const { return o.mVowel; }
};

// State of the shared base has its own specialization, since one for a derived screen does not
// include it. Tests reach it by naming the base, as in Inside<IFilterScreen>(*skarn).
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::IFilterScreen>
{
    Veloran::JuceVeloranLib::IFilterScreen& o;

    float GetCutoffValue() const { return o.mCutoffValue; }
    const ParamMapping& GetDbAxis() const { return o.mDbAxis; }
    bool IsGeometryDirty() const { return o.mGeometryDirty; }
    // These two return references into the widget, not copies, so their contents change with the
    // next build.
    const std::vector<float>& GetSampleFrequencies() const { return o.mSampleFrequencies; }
    const std::vector<float>& GetFillPolygon() const { return o.mFillPolygon; }
    // Rebuilds of the curve since creation.
    int GetBuildCount() const { return o.mBuildCount.load(); }
    // Builds the curve now when it is due; the points (x in samples, y in pixels from the bottom).
    std::vector<juce::Point<float>> GetCurvePoints() const
    {
        // The mutex is recursive, so code called below may lock it again on this thread. The
        // method can be const and still build, because const does not extend to the object a
        // reference member refers to.
        std::lock_guard<std::recursive_mutex> lock(o.mLock);
        // An empty stroke also causes a build, even when the dirty flag is clear.
        if (o.mGeometryDirty || o.mStrokeVertices.empty())
            o.BuildGeometry();
        // The copy is made before the lock is released, so the caller's points stay unaffected by
        // later builds.
        return o.mPoints;
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LumoraShared::LPGFilterScreen>
{
    Veloran::JuceVeloranLib::LumoraShared::LPGFilterScreen& o;

    // Corner and offset as the screen stored them; mode 2 at level 1 gives a corner of 17884 -
    // 7844 + 885 = 10925.
    float GetCorner() const { return o.mCorner; }
    float GetOffset() const { return o.mOffset; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LfoShapeScreen>
{
    Veloran::JuceVeloranLib::LfoShapeScreen& o;

    // The displayed wave, rebuilt first when it is due.
    std::vector<float> GetWave() const
    {
        std::lock_guard<std::recursive_mutex> lock(o.mLock);
        // Here the dirty flag alone decides; an empty wave does not cause a build.
        if (o.mGeometryDirty)
            o.BuildWave();
        return o.mWave;
    }
    const std::vector<int>& GetWaveforms() const { return o.mWaveforms; }
    float GetShapePosition() const { return o.mShapePosition; }
    bool IsUnipolar() const { return o.mUnipolar; }
    bool IsFadeCurveShown() const { return o.mFadeCurveShown; }
    // at() throws std::out_of_range for a bad index. A negative one becomes a huge unsigned number
    // in the cast and throws too.
    float GetSettingValue(int index) const { return o.mSettingValues.at(static_cast<std::size_t>(index)); }
    bool IsGeometryDirty() const { return o.mGeometryDirty; }
    std::uint32_t GetRoleId(Veloran::JuceVeloranLib::LfoShapeScreen::Role role) const { return o.mRoleIds[role]; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::MultiModeBiquadScreen>
{
    Veloran::JuceVeloranLib::MultiModeBiquadScreen& o;

    int GetMode() const { return o.mMode; }
    int GetFamily() const { return o.mFamily; }
    int GetSlope() const { return o.mSlope; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LumoraShared::PhaserFilterScreen>
{
    Veloran::JuceVeloranLib::LumoraShared::PhaserFilterScreen& o;

    // 0 until the first "Order" notification, then 2, 4, 6 or 8 for the indices 0 to 3.
    int GetStages() const { return o.mStages; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LumoraShared::SkarnFilterScreen>
{
    Veloran::JuceVeloranLib::LumoraShared::SkarnFilterScreen& o;

    int GetMode() const { return o.mMode; }
    // The mapped width, such as 45.5 for a parameter of 0.9 in mode 2.
    float GetWidth() const { return o.mWidth; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LumoraShared::TolkFilterScreen>
{
    Veloran::JuceVeloranLib::LumoraShared::TolkFilterScreen& o;

    bool IsBandPass() const { return o.mBandPass; }
    float GetMorph() const { return o.mMorph; }
};
