/*
 * Opens the private state of the analyser and the two spectrum widgets to tests through small
 * const getters. Each specialisation holds just a reference, o, so the object must outlive it and
 * a getter reads the state at the moment of the call. Stream, curve and colour indexes count from
 * 0 and are not checked here.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/spectrum/EQSpectrum.h"
#include "juceveloranlib/src/widgets/spectrum/Spectrum.h"
#include "juceveloranlib/src/widgets/spectrum/SpectrumAnalyser.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SpectrumAnalyser>
{
    Veloran::JuceVeloranLib::SpectrumAnalyser& o;

    const JuceVeloranLib::SpectrumSettings& GetSettings() const { return o.mSettings; }
    std::uint64_t GetFFTSize() const { return o.mN; }
    // The share of the way to a new magnitude that one frame covers; 1 until a sample rate is set.
    float GetSmoothing() const { return o.mAlpha; }
    // Samples between two frames (0 before a sample rate).
    std::uint64_t GetHopSize() const { return o.mHop; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Spectrum>
{
    Veloran::JuceVeloranLib::Spectrum& o;

    const JuceVeloranLib::SpectrumAnalyser& GetAnalyser() const { return o.mAnalyser; }
    bool IsStreamKnown(std::size_t stream) const { return o.mKnown[stream]; }
    bool IsReading() const { return o.isTimerRunning(); }
    float GetMinDb() const { return o.mMinDb; }
    float GetMaxDb() const { return o.mMaxDb; }
    juce::Colour GetSpectrumColour(std::size_t stream) const { return o.mSpectrumColours[stream]; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::EQSpectrum>
{
    Veloran::JuceVeloranLib::EQSpectrum& o;

    // Returned by reference, so a test can hold it across timer calls and see recomputed values.
    const std::vector<float>& GetCurveData(std::size_t curve) const { return o.mCurveData[curve]; }
    float GetFillingAlpha(std::size_t curve) const { return o.mFillingAlphas[curve]; }
    bool IsCurveActive(std::size_t curve) const { return o.mActive[curve]; }
    bool IsCurveDisplayed(std::size_t curve) const { return o.mDisplayed[curve]; }
    const JuceVeloranLib::ColourAnimation& GetCurveAnimation(std::size_t curve) const
    {
        return o.mCurveAnimations[curve];
    }
    const std::vector<std::pair<int, int>>& GetFillPairs() const { return o.mFillPairs; }
    bool IsRecomputePending() const { return o.mRecompute; }
    // -1 while no handle is being dragged.
    int GetDraggedHandle() const { return o.mDragged; }
    int GetSelectedHandle() const { return o.mSelected; }
    // The spectrum it draws over.
};
