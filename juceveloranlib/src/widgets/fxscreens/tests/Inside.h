/*
 * Lets the tests read state held inside the screen widgets, through TestAccess specialisations
 * that each hold a reference to one screen and return its members. Plain getters report what a
 * member holds at that moment and trigger nothing. The getters for computed geometry take the
 * screen's lock and bring the geometry up to date first, so a test sees the shape for the current
 * values. The unison and delay getters reach that step through the IFXScreen specialisation, which
 * therefore has to stay above them. An accessor owns nothing and must not outlive its screen.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/fxscreens/BitCrusherScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/CompressorScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/DelayScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/DriveScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/EchoScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/IFXScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/MultiBandCompScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/MultiDistScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/ReverbScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/StereoPanScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/UnisonScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/Vosk6ChorusScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/WaveFolderScreen.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::KrCommon::BitCrusherScreen>
{
    Veloran::JuceVeloranLib::KrCommon::BitCrusherScreen& o;

    // The mapped value, not the 0..1 parameter: with the default mapping a parameter at 0 reads as
    // 16 here.
    float GetBits() const { return o.mBits; }
    float GetDownsampling() const { return o.mDownsampling; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::KrCommon::CompressorScreen>
{
    Veloran::JuceVeloranLib::KrCommon::CompressorScreen& o;

    float GetRatio() const { return o.mRatio; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::KrCommon::DriveScreen>
{
    Veloran::JuceVeloranLib::KrCommon::DriveScreen& o;

    float GetDrive() const { return o.mDrive; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::KrCommon::EchoScreen>
{
    Veloran::JuceVeloranLib::KrCommon::EchoScreen& o;

    float GetSteps() const { return o.mSteps; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::KrCommon::IFXScreen>
{
    Veloran::JuceVeloranLib::KrCommon::IFXScreen& o;

    // The curve's points, recomputed first when due.
    Veloran::JuceVeloranLib::KrCommon::FXCurves::Points GetCurvePoints() const
    {
        // One lock spans the recomputation and the copy, so another thread that takes it cannot
        // change the points in between. The return value is built before the lock is released.
        std::lock_guard<std::recursive_mutex> lock(o.mLock);
        o.ComputeIfDirty();
        return o.mPoints;
    }
    // The fill outline, recomputed first when due.
    std::vector<float> GetFillPolygon() const
    {
        std::lock_guard<std::recursive_mutex> lock(o.mLock);
        o.ComputeIfDirty();
        return o.mFillPolygon;
    }
    // Reads the flag without computing, so a test can see a change set it and GetCurvePoints clear
    // it.
    bool IsDirty() const { return o.mDirty; }
    // Counts computations since the screen was made. Tests compare two readings rather than expect
    // an absolute number.
    int GetComputeCount() const { return o.mComputeCount.load(); }
    Veloran::JuceVeloranLib::KrCommon::FXCurves::Area GetArea() const { return o.mArea; }
    const std::vector<std::uint32_t>& GetIds() const { return o.mIds; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::KrCommon::MultiBandCompScreen>
{
    Veloran::JuceVeloranLib::KrCommon::MultiBandCompScreen& o;

    int GetHovered() const { return o.mHovered; }
    // The handle of band b (0..2) and side s (0 below, 1 above); empty when hidden.
    juce::Rectangle<float> GetHandle(int band, int side) const { return o.mHandles[o.Slot(band, side)]; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::KrCommon::MultiDistScreen>
{
    Veloran::JuceVeloranLib::KrCommon::MultiDistScreen& o;

    float GetGain() const { return o.mGain; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::KrCommon::ReverbScreen>
{
    Veloran::JuceVeloranLib::KrCommon::ReverbScreen& o;

    float GetLength() const { return o.mLength; }
    float GetFillStrength() const { return o.mFillStrength; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::KrCommon::StereoPanScreen>
{
    Veloran::JuceVeloranLib::KrCommon::StereoPanScreen& o;

    float GetAngle() const { return o.mAngle; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::KrCommon::UnisonScreen>
{
    Veloran::JuceVeloranLib::KrCommon::UnisonScreen& o;

    // The bars, recomputed first when due.
    std::vector<Veloran::JuceVeloranLib::KrCommon::FXCurves::Bar> GetBars() const
    {
        // Called for its effect: it brings the screen up to date, bars included, and the returned
        // points are dropped. The base class has to be named, because the specialisation for
        // UnisonScreen does not inherit the one for IFXScreen.
        Veloran::Inside<Veloran::JuceVeloranLib::KrCommon::IFXScreen>(o).GetCurvePoints();
        std::lock_guard<std::recursive_mutex> lock(o.mLock);
        return o.mBars;
    }
    int GetVoices() const { return o.mVoices; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::KrCommon::Vosk6ChorusScreen>
{
    Veloran::JuceVeloranLib::KrCommon::Vosk6ChorusScreen& o;

    // The rate in use, which depends on the mode: after a switch to the synced rate it comes from
    // another parameter.
    float GetRate() const { return o.mRate; }
    float GetDepth() const { return o.mDepth; }
    bool GetMode() const { return o.mMode; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::KrCommon::WaveFolderScreen>
{
    Veloran::JuceVeloranLib::KrCommon::WaveFolderScreen& o;

    float GetAmount() const { return o.mAmount; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::KrCommon::DelayScreen>
{
    Veloran::JuceVeloranLib::KrCommon::DelayScreen& o;

    // The echoes, recomputed first when due.
    std::vector<Veloran::JuceVeloranLib::KrCommon::FXCurves::Bar> GetEchoes() const
    {
        // Same two steps as for the unison bars: the base accessor recomputes what is due, then
        // the echoes are copied under a fresh lock.
        Veloran::Inside<Veloran::JuceVeloranLib::KrCommon::IFXScreen>(o).GetCurvePoints();
        std::lock_guard<std::recursive_mutex> lock(o.mLock);
        return o.mEchoes;
    }
};
