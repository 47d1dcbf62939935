/*
 * Specialises Veloran::TestAccess for this folder's widgets, so that a test can write
 * Inside(widget) and read members directly. Each specialisation holds a reference o, so the widget
 * must outlive the access object. Where one widget holds another helper, the accessor goes through
 * Inside again instead of repeating the lookup. Some members do more than read: SetSampleLoader
 * and SetSamples replace state, ComputedSinceAsked marks the cached data, and the outline and
 * grain x getters of SampleMiniView refresh the view first.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/samples/GYXSampleMarker.h"
#include "juceveloranlib/src/widgets/samples/KeyMapKBD.h"
#include "juceveloranlib/src/widgets/samples/KeyMapView.h"
#include "juceveloranlib/src/widgets/samples/LumoraSampleView.h"
#include "juceveloranlib/src/widgets/samples/MultiSampleMemory.h"
#include "juceveloranlib/src/widgets/samples/PendingZoom.h"
#include "juceveloranlib/src/widgets/samples/SampleMarker.h"
#include "juceveloranlib/src/widgets/samples/SampleMiniView.h"
#include "juceveloranlib/src/widgets/samples/SampleReading.h"
#include "juceveloranlib/src/widgets/samples/SampleRingView.h"
#include "juceveloranlib/src/widgets/samples/SampleViewer.h"
#include "juceveloranlib/src/widgets/samples/SampleWaveformViewer.h"
#include "juceveloranlib/src/widgets/samples/WaveformDisplay.h"

#include <atomic>
#include <utility>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SampleFileReader>
{
    Veloran::JuceVeloranLib::SampleFileReader& o;

    // A read counts as running for as long as mDone is set; mState is followed without a test, so
    // the reader must have one.
    bool IsReading() const { return static_cast<bool>(o.mState->mDone); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SampleMarker>
{
    Veloran::JuceVeloranLib::SampleMarker& o;

    // The marker number becomes an index unchecked here; pass one of SampleMarker's own constants,
    // such as kSampleStart.
    float GetPosition(std::int32_t marker) const { return o.mPositions[static_cast<std::size_t>(marker)]; }
    bool UsesFullLoopShape() const { return o.mFullLoopShape; }
    float GetMinLoopWidth() const { return o.mMinLoopWidth; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LumoraShared::GYXSampleMarker>
{
    Veloran::JuceVeloranLib::LumoraShared::GYXSampleMarker& o;

    bool IsSnapOn() const { return o.mSnapOn; }
    std::int32_t GetSnapRole() const { return o.mSnapRole; }
    // The marker positions its base holds.
    float GetPosition(std::int32_t marker) const
    {
        // The cast to the base selects the base's specialisation. Without it Inside would pick
        // this one again and the call would recurse without end.
        return Inside(static_cast<JuceVeloranLib::SampleMarker&>(o)).GetPosition(marker);
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LumoraShared::KeyMapKBD>
{
    Veloran::JuceVeloranLib::LumoraShared::KeyMapKBD& o;

    int GetFirstOctave() const { return o.mFirstOctave; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LumoraShared::LumoraSampleView>
{
    Veloran::JuceVeloranLib::LumoraShared::LumoraSampleView& o;

    const JuceVeloranLib::SampleSlotGeometry::SampleViewState& GetViewState() const { return o.mState; }
    float GetGain() const { return o.mGain; }
    int GetEditMode() const { return o.mEditMode; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::MultiSampleMemory>
{
    Veloran::JuceVeloranLib::MultiSampleMemory& o;

    const std::string& GetSlotPath(std::int64_t slot) const
    {
        // Static, because the function returns a reference that must stay valid after it ends.
        static const std::string none;
        // The unsigned cast lets one comparison reject negative slots too: -1 becomes the largest
        // 64-bit value.
        if (static_cast<std::uint64_t>(slot) >= o.mSlots.size())
            return none;
        return o.mSlots[static_cast<std::size_t>(slot)].mPath;
    }
    bool IsLoading() const
    {
        // One busy reader is enough; slots without a reader are skipped.
        for (const auto& slot : o.mSlots)
            if (slot.mReader != nullptr && Inside(*slot.mReader).IsReading())
                return true;
        return false;
    }
    // The test fixture calls this right after building, before a slot is given a name, so that no
    // real file is read.
    void SetSampleLoader(Veloran::JuceVeloranLib::MultiSampleMemory::SampleLoader loader)
    {
        o.mLoader = std::move(loader);
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LumoraShared::SampleMiniView>
{
    Veloran::JuceVeloranLib::LumoraShared::SampleMiniView& o;

    // Rebuilt first when due; y upwards.
    const std::array<std::vector<juce::Point<float>>, 2>& GetOutlines()
    {
        // The outlines are cached, so without this call a test could see those of an earlier trim
        // range or sample.
        o.Refresh();
        return o.mOutlines;
    }
    float GetGrainX()
    {
        o.Refresh();
        return o.mGrainX;
    }
    // No refresh here or in the next getter: these are the values last received, not geometry
    // derived from them.
    float GetTrimStart() const { return o.mTrimStart; }
    float GetGrainPosition() const { return o.mGrain; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LumoraShared::SampleRingView>
{
    Veloran::JuceVeloranLib::LumoraShared::SampleRingView& o;

    int GetFilledCount() const { return o.mFilledCount; }
    const std::array<bool, JuceVeloranLib::LumoraShared::SampleRingView::kSlots>& GetFilled() const
    {
        return o.mFilled;
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PendingZoom>
{
    Veloran::JuceVeloranLib::PendingZoom& o;

    // The acquire load makes whatever was written before a release store of the flag visible to
    // the caller.
    bool IsDue() const { return o.mDue.load(std::memory_order_acquire); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SampleViewer>
{
    Veloran::JuceVeloranLib::SampleViewer& o;

    // Whether the next drawing still tells the followers its window.
    bool IsZoomDue() const { return Inside(o.mPendingZoom).IsDue(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SampleWaveformViewer>
{
    Veloran::JuceVeloranLib::SampleWaveformViewer& o;

    bool IsReading() const { return Inside(o.mReader).IsReading(); }
    // Whether the display data was computed since the last call: the cached
    // data carries a mark (a level no computation gives) until it is replaced.
    bool ComputedSinceAsked() const
    {
        // Computed levels are clamped to [-1, 1], so 7 can only come from this function.
        constexpr float kMark = 7.0f;
        JuceVeloranLib::WaveformDisplayData& data = o.mDisplay;
        float* first = data.mPointsMode ? (data.mPoints.empty() ? nullptr : &data.mPoints.front().y)
                                        : (data.mTop.empty() ? nullptr : &data.mTop.front());
        // Without display data there is nothing to mark, so the answer is true on each call until
        // some exists.
        const bool computed = first == nullptr || *first != kMark;
        // Overwrites the first level in the live cache, so a drawing made from the same data
        // afterwards contains the mark.
        if (first != nullptr)
            *first = kMark;
        return computed;
    }
    bool HasSamples() const { return !o.mSamples.empty(); }
    const std::vector<float>& GetSamples() const { return o.mSamples; }
    // Sets the samples as a read would, without its signals and animation.
    void SetSamples(std::vector<float> samples, double sampleRate)
    {
        o.mSamples = std::move(samples);
        // Counted from the member, because the parameter has just been moved from.
        o.mFrames = static_cast<double>(o.mSamples.size());
        o.mSampleRate = sampleRate;
        o.mZoomStart = 0.0;
        o.mZoomEnd = 1.0;
        // The display data still describes the old samples, so it is flagged for recomputing along
        // with the reset zoom.
        o.mRecompute = true;
    }
    float GetAnimationFactor() const { return o.mAnimationFactor; }
    // Whether the next drawing still tells the followers its window.
    bool IsZoomDue() const { return Inside(o.mPendingZoom).IsDue(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::WaveformDisplay>
{
    Veloran::JuceVeloranLib::WaveformDisplay& o;

    int GetWaveShape() const { return o.mShape; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LumoraShared::KeyMapView>
{
    Veloran::JuceVeloranLib::LumoraShared::KeyMapView& o;

    const std::array<bool, 12>& GetFlags() const { return o.mFlags; }
};
