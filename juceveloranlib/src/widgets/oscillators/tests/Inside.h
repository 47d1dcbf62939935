/*
 * Lets tests reach private state of the three viewers through specialisations of TestAccess, each
 * holding a reference to a widget that has to outlive it. Nearly everything is a plain read;
 * StepFade and GetCurveValues make the widget do work.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/oscillators/HarmonicOscViewer.h"
#include "juceveloranlib/src/widgets/oscillators/WaveTable3DViewer.h"
#include "juceveloranlib/src/widgets/oscillators/WaveTableViewer.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::HarmonicOscViewer>
{
    Veloran::JuceVeloranLib::HarmonicOscViewer& o;

    bool IsFading() const { return o.mFading; }
    float GetFadeProgress() const { return o.mProgress; }
    bool IsFadeTimerRunning() const { return o.isTimerRunning(); }
    float GetMinFrequency() const { return o.mMinFrequency; }
    float GetMaxFrequency() const { return o.mMaxFrequency; }
    const JuceVeloranLib::HarmonicMath::Axis& GetAxis() const { return o.mAxis; }
    const JuceVeloranLib::HarmonicMath::Window& GetWindow() const { return o.mWindow; }
    int GetShownPartials() const { return o.mShown; }
    juce::Colour GetBarColour() const { return o.mBarColour; }
    juce::Colour GetSelectedBarColour() const { return o.mSelectedColour; }
    // Advances the fade by one tick, as the timer does.
    void StepFade() { o.timerCallback(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::WaveTable3DViewer>
{
    Veloran::JuceVeloranLib::WaveTable3DViewer& o;

    // Returned by reference, so the contents change when the viewer rebuilds its mesh; copy them
    // to compare before and after.
    const JuceVeloranLib::WaveTableMesh::Mesh& GetMesh() const { return o.mMesh; }
    const JuceVeloranLib::WaveTableMesh::Layout& GetLayout() const { return o.mLayout; }
    float GetPosition() const { return o.mPosition; }
    bool IsMorphing() const { return o.mMorph; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::WaveTableViewer>
{
    Veloran::JuceVeloranLib::WaveTableViewer& o;

    // The displayed curve's values, rebuilt first when due.
    std::vector<float> GetCurveValues()
    {
        // Takes the same lock as the painters around Prepare and returns a copy, which stays valid
        // afterwards. Prepare clears the dirty flags, so check those before calling this.
        std::lock_guard<std::recursive_mutex> lock(o.mLock);
        o.Prepare();
        return o.mValues;
    }
    std::size_t GetWaveCount() const { return o.mWaveCount; }
    std::size_t GetWidth() const { return o.mWidth; }
    // Counted in waves and not normalised: the last of 4 waves is 3.0.
    float GetPosition() const { return o.mPosition; }
    bool IsMorphing() const { return o.mMorph; }
    // These getters read the flags without running Prepare, so they show what an update has just
    // raised.
    bool IsWaveDirty() const { return o.mWaveDirty; }
    bool IsPhaseDirty() const { return o.mPhaseDirty; }
    bool IsModulatorDirty() const { return o.mModulatorDirty; }
    float GetModulatorRatio() const { return o.mModulatorRatio; }
    float GetCarrierRatio() const { return o.mCarrierRatio; }
    int GetModulatorShape() const { return o.mModulatorShape; }
    int GetTuningMode() const { return o.mTuningMode; }
    const JuceVeloranLib::WaveTableMath::PhaseSettings& GetPhaseSettings() const { return o.mPhase; }
    const JuceVeloranLib::WaveTableMath::FoldSettings& GetFoldSettings() const { return o.mFold; }
    // Gives kNone for a role that no title was matched to.
    std::uint32_t GetRoleId(JuceVeloranLib::WaveTableViewer::Role role) const { return o.mRoleIds[role]; }
};
