/*
 * Opens private state of the tracer widgets to the tests by specialising TestAccess for each type;
 * Inside(widget) in the tests then reaches these getters. Values shared with rendering are copied
 * under the widget's mutex, while the other getters read the live members without a lock and so
 * belong on the thread that changes them.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/tracers/CircularBandsViewer.h"
#include "juceveloranlib/src/widgets/tracers/FeedbackTracer.h"
#include "juceveloranlib/src/widgets/tracers/StreamFeedbackTracer.h"

#include <mutex>
#include <utility>
#include <vector>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::CircularBandsViewer>
{
    Veloran::JuceVeloranLib::CircularBandsViewer& o;

    bool IsDirty() const { return o.mDirty; }
    std::vector<float> GetValues() const
    {
        // The return value is copied before the lock is released, so the caller never reads the
        // vector while another holder of the mutex changes it.
        std::lock_guard<std::mutex> lock(o.mShared);
        return o.mValues;
    }
    // The shape as the last frame built it.
    Veloran::JuceVeloranLib::CircularBandsViewer::Shape GetShape() const
    {
        std::lock_guard<std::mutex> lock(o.mShared);
        return o.mShape;
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::FeedbackTracer::History>
{
    Veloran::JuceVeloranLib::FeedbackTracer::History& o;

    float GetFlatValue() const { return o.mFlatValue; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::FeedbackTracer>
{
    Veloran::JuceVeloranLib::FeedbackTracer& o;

    const JuceVeloranLib::FeedbackTracer::History& GetHistory() const { return o.mHistory; }
    bool IsShowingFeedback() const { return o.mShowFeedback; }
    bool IsBipolar() const { return o.mBipolar; }
    juce::Colour GetFeedbackColour() const { return o.mFeedbackColour; }
    // The copy the next render pass draws.
    std::pair<std::vector<float>, JuceVeloranLib::FeedbackTracer::Layout> GetRenderCopy() const
    {
        // One lock covers both members, so the vertices and the layout belong to the same update.
        std::lock_guard<std::mutex> lock(o.mShared);
        return {o.mRenderVertices, o.mRenderLayout};
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::StreamFeedbackTracer>
{
    Veloran::JuceVeloranLib::StreamFeedbackTracer& o;

    std::uint64_t GetNewColumns() const { return o.mNewColumns; }
    // A reference to the live streams: later pulls and frames show through it.
    const std::vector<JuceVeloranLib::StreamFeedbackTracer::Stream>& GetStreams() const { return o.mStreams; }
    float GetSampleRate() const { return o.mSampleRate; }
};
