/*
 * Tests cutting one host process block into shorter slices that can be processed one after the
 * other. Begin takes the host's ProcessData and the greatest slice length and returns false for
 * what it can't handle; Slice then gives a ProcessData whose buffers point into the block and
 * whose transport, events and automation count from the slice's own start. Events sent on a slice
 * travel the other way, into the host's list at block offsets. The fixture sets up the host's
 * side, and each test adds its events or points before calling Begin.
 */
#include "wrapperlib/src/VST3/HostBlockSlicer.h"
#include "wrapperlib/src/VST3/testing/HostProcessData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using Veloran::WrapperLib::HostBlockSlicer;
using Veloran::WrapperLib::HostEventList;
using Veloran::WrapperLib::HostParameterChanges;
using Points = std::vector<std::pair<int32, double>>;

// A 10000-frame stereo block cut into slices of 4096 frames.
class HostBlockSlicerTest : public ::testing::Test
{
protected:
    // 10000 is 4096 + 4096 + 1808, so the slice borders lie at frames 4096 and 8192 and the last
    // slice is a short one.
    static constexpr int32 kFrames = 10000;
    static constexpr int32 kSlice = 4096;

    HostBlockSlicerTest()
    {
        // mData refers to the fixture's members by raw pointer throughout. The sample vectors must
        // not be resized after this, or these channel pointers would dangle.
        mChannels[0] = mLeft.data();
        mChannels[1] = mRight.data();
        mOutput.numChannels = 2;
        mOutput.channelBuffers32 = mChannels;
        mData.symbolicSampleSize = kSample32;
        mData.numSamples = kFrames;
        mData.numOutputs = 1;
        mData.outputs = &mOutput;
        mData.inputEvents = &mEvents;
        mData.outputEvents = &mSent;
        mData.inputParameterChanges = &mChanges;
        // The valid flags tell a reader of the context that tempo and musical position may be
        // used; both are needed to move the musical position from slice to slice.
        mContext.state =
            ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid;
        mContext.sampleRate = 48000.0;
        mContext.tempo = 120.0;
        mContext.projectTimeSamples = 1000;
        mContext.continousTimeSamples = 2000;
        mContext.projectTimeMusic = 3.0;
        mData.processContext = &mContext;
    }

    // The points of the slice's queue for id; none when it has no queue.
    static Points PointsOf(ProcessData& slice, ParamID id)
    {
        Points points;
        for (int32 q = 0; q < slice.inputParameterChanges->getParameterCount(); ++q)
        {
            IParamValueQueue* queue = slice.inputParameterChanges->getParameterData(q);
            // Matched by id, since a parameter with no points in a slice may have no queue there
            // and positions can differ from the host's list.
            if (queue->getParameterId() != id)
                continue;
            for (int32 p = 0; p < queue->getPointCount(); ++p)
            {
                int32 offset = 0;
                ParamValue value = 0.0;
                EXPECT_EQ(queue->getPoint(p, offset, value), kResultOk);
                points.emplace_back(offset, value);
            }
        }
        return points;
    }

    std::vector<float> mLeft = std::vector<float>(kFrames);
    std::vector<float> mRight = std::vector<float>(kFrames);
    float* mChannels[2] = {};
    AudioBusBuffers mOutput{};
    HostEventList mEvents;
    HostEventList mSent;
    HostParameterChanges mChanges;
    ProcessContext mContext{};
    ProcessData mData{};
    // Room for 16 parameters. No test gives this slicer more than five, so nothing is dropped
    // here.
    HostBlockSlicer mSlicer{16};
};

TEST_F(HostBlockSlicerTest, SlicesPointIntoTheBlocksBuffersAndMoveTheTransport)
{
    ASSERT_TRUE(mSlicer.Begin(mData, kSlice));
    ASSERT_EQ(mSlicer.GetSliceCount(), 3);
    const int32 lengths[] = {4096, 4096, 1808};
    for (int32 i = 0; i < 3; ++i)
    {
        ProcessData& slice = mSlicer.Slice(i);
        EXPECT_EQ(slice.numSamples, lengths[i]);
        EXPECT_EQ(slice.outputs[0].numChannels, 2);
        // The same memory, not a copy: what is written to a slice lands in the host's buffer at
        // once.
        EXPECT_EQ(slice.outputs[0].channelBuffers32[0], mLeft.data() + i * kSlice);
        EXPECT_EQ(slice.outputs[0].channelBuffers32[1], mRight.data() + i * kSlice);
        EXPECT_EQ(slice.processContext->projectTimeSamples, 1000 + i * kSlice);
        EXPECT_EQ(slice.processContext->continousTimeSamples, 2000 + i * kSlice);
        // 120 beats a minute at 48 kHz: a quarter note every 24000 frames.
        EXPECT_DOUBLE_EQ(slice.processContext->projectTimeMusic, 3.0 + i * kSlice / 24000.0);
    }
    // The host's own context is left as it was.
    EXPECT_EQ(mContext.projectTimeSamples, 1000);
}

TEST_F(HostBlockSlicerTest, EventsGoToTheirSliceAtTheirPlace)
{
    // 4095 and 4096 are the two sides of the first border; -5 and 12000 lie outside the block.
    for (const auto& [pitch, offset] : {std::pair{60, -5}, {61, 0}, {62, 4095}, {63, 4096}, {64, 9999}, {65, 12000}})
        mEvents.AddNote(true, pitch, 1.0f, offset);
    ASSERT_TRUE(mSlicer.Begin(mData, kSlice));
    // Events before the block go with the first slice, after it with the last.
    const std::vector<std::vector<std::pair<int, int32>>> expected = {
        {{60, -5}, {61, 0}, {62, 4095}}, {{63, 0}}, {{64, 9999 - 8192}, {65, 12000 - 8192}}};
    for (int32 i = 0; i < 3; ++i)
    {
        const auto& wanted = expected[static_cast<std::size_t>(i)];
        IEventList* events = mSlicer.Slice(i).inputEvents;
        ASSERT_EQ(events->getEventCount(), static_cast<int32>(wanted.size())) << i;
        for (int32 e = 0; e < events->getEventCount(); ++e)
        {
            Event event{};
            ASSERT_EQ(events->getEvent(e, event), kResultOk);
            EXPECT_EQ(event.noteOn.pitch, wanted[static_cast<std::size_t>(e)].first);
            // Offsets count from the slice's start and aren't clamped: 9999 becomes 1807, the last
            // frame, and 12000 becomes 3808, beyond the 1808 frames of the slice.
            EXPECT_EQ(event.sampleOffset, wanted[static_cast<std::size_t>(e)].second);
        }
    }
}

TEST_F(HostBlockSlicerTest, EventsThePlugInSendsReachTheHostAtTheirPlaceInTheBlock)
{
    ASSERT_TRUE(mSlicer.Begin(mData, kSlice));
    Event event{};
    event.type = Event::kNoteOnEvent;
    event.sampleOffset = 10;
    // The offset is given in slice time, as the plug-in knows nothing of the block around it.
    ASSERT_EQ(mSlicer.Slice(0).outputEvents->addEvent(event), kResultOk);
    ASSERT_EQ(mSlicer.Slice(2).outputEvents->addEvent(event), kResultOk);
    // Both events are in the host's list already, without a closing call after the last slice.
    ASSERT_EQ(mSent.mEvents.size(), 2u);
    EXPECT_EQ(mSent.mEvents[0].sampleOffset, 10);
    // The third slice starts at 8192, so its offset 10 is frame 8202 of the block.
    EXPECT_EQ(mSent.mEvents[1].sampleOffset, 8192 + 10);
}

// Where a ramp crosses a border, the slicer adds a point on the last frame before it and one on
// the first frame after it, with values from the straight line between the host's points. Without
// them each slice would lose the part of the ramp that runs to or from its neighbour.
TEST_F(HostBlockSlicerTest, AutomationKeepsItsShapeAcrossSlices)
{
    // 1: a ramp across the first border; 2: a step at the second; 3: one
    // point in the first slice; 4: points up to beyond the block's end;
    // 5: a ramp over the whole block.
    mChanges.Add(1, {{1000, 0.0}, {5096, 1.0}});
    mChanges.Add(2, {{0, 0.2}, {8191, 0.2}, {8192, 0.9}});
    mChanges.Add(3, {{100, 0.5}});
    mChanges.Add(4, {{9000, 0.1}, {10500, 0.3}});
    mChanges.Add(5, {{0, 0.0}, {9999, 1.0}});
    ASSERT_TRUE(mSlicer.Begin(mData, kSlice));

    ProcessData& first = mSlicer.Slice(0);
    // Frame 4095 is 3095 frames into a ramp of 4096 frames, hence 3095/4096. The next slice goes
    // on at frame 4096 with 3096/4096 and reaches 1.0 at 5096 - 4096 = 1000.
    EXPECT_EQ(PointsOf(first, 1), (Points{{1000, 0.0}, {4095, 3095.0 / 4096.0}}));
    EXPECT_EQ(PointsOf(first, 2), (Points{{0, 0.2}, {4095, 0.2}}));
    // No later point follows, so there is no ramp to carry on and no point is added at the border.
    EXPECT_EQ(PointsOf(first, 3), (Points{{100, 0.5}}));
    // The first point is at 9000, so nothing leads into it and the first two slices get no points.
    EXPECT_TRUE(PointsOf(first, 4).empty());
    const Points whole0 = PointsOf(first, 5);
    ASSERT_EQ(whole0.size(), 2u);
    EXPECT_NEAR(whole0[1].second, 4095.0 / 9999.0, 1e-12);

    ProcessData& second = mSlicer.Slice(1);
    const Points ramp = PointsOf(second, 1);
    ASSERT_EQ(ramp.size(), 2u);
    EXPECT_EQ(ramp[0].first, 0);
    EXPECT_NEAR(ramp[0].second, 3096.0 / 4096.0, 1e-12);
    EXPECT_EQ(ramp[1], (std::pair<int32, double>{1000, 1.0}));
    // Frame 8191 is this slice's offset 4095, so the host's own point already sits on the border
    // and isn't doubled.
    EXPECT_EQ(PointsOf(second, 2), (Points{{0, 0.2}, {4095, 0.2}}));
    EXPECT_TRUE(PointsOf(second, 3).empty());
    EXPECT_TRUE(PointsOf(second, 4).empty());
    // None of the host's points for this parameter falls into the middle slice, so both points
    // here are added ones.
    const Points whole1 = PointsOf(second, 5);
    ASSERT_EQ(whole1.size(), 2u);
    EXPECT_EQ(whole1[0].first, 0);
    EXPECT_NEAR(whole1[0].second, 4096.0 / 9999.0, 1e-12);
    EXPECT_EQ(whole1[1].first, 4095);
    EXPECT_NEAR(whole1[1].second, 8191.0 / 9999.0, 1e-12);

    ProcessData& last = mSlicer.Slice(2);
    EXPECT_TRUE(PointsOf(last, 1).empty());
    // The step stays sharp: 0.9 starts on frame 8192, the first of this slice, with no trace of
    // the 0.2 before it.
    EXPECT_EQ(PointsOf(last, 2), (Points{{0, 0.9}}));
    // The last slice keeps what lies beyond the block, as the whole block would.
    EXPECT_EQ(PointsOf(last, 4), (Points{{9000 - 8192, 0.1}, {10500 - 8192, 0.3}}));
    EXPECT_EQ(PointsOf(last, 5).back(), (std::pair<int32, double>{9999 - 8192, 1.0}));
}

// Too many parameters is a partial loss: Begin succeeds and counts what was left out. A sample
// format, bus count or slice length it can't work with makes Begin fail instead.
TEST_F(HostBlockSlicerTest, WhatDoesNotFitIsCountedOrRefused)
{
    HostBlockSlicer small(2);
    for (ParamID id = 1; id <= 3; ++id)
        mChanges.Add(id, {{0, 0.5}});
    ASSERT_TRUE(small.Begin(mData, kSlice));
    EXPECT_EQ(small.Slice(0).inputParameterChanges->getParameterCount(), 2);
    EXPECT_EQ(small.GetDroppedCount(), 1u);

    // A copy, so the fixture's own data stays valid for the last check.
    ProcessData doubles = mData;
    doubles.symbolicSampleSize = kSample64;
    EXPECT_FALSE(mSlicer.Begin(doubles, kSlice));
    // One bus more than allowed. They all share the same channels, as only their number matters
    // here.
    std::vector<AudioBusBuffers> buses(HostBlockSlicer::kMaxBuses + 1, mOutput);
    ProcessData many = mData;
    many.numOutputs = static_cast<int32>(buses.size());
    many.outputs = buses.data();
    EXPECT_FALSE(mSlicer.Begin(many, kSlice));
    EXPECT_FALSE(mSlicer.Begin(mData, 0));
}
} // namespace
