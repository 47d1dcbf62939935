// The views of a sample memory's slots: the mini waveform button, the sample
// view with its trim, loop, start and grains, the slot ring, the two key map
// views and the snapping sample marker. Their geometry is checked without a
// component; the views are built from GUI XML by the real builder over the
// in-memory instrument, fed by the memory and driven by the mouse.

#include "SamplesTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/samples/GYXSampleMarker.h"
#include "juceveloranlib/src/widgets/samples/KeyMapKBD.h"
#include "juceveloranlib/src/widgets/samples/KeyMapView.h"
#include "juceveloranlib/src/widgets/samples/LumoraSampleView.h"
#include "juceveloranlib/src/widgets/samples/MultiSampleMemory.h"
#include "juceveloranlib/src/widgets/samples/SampleMiniView.h"
#include "juceveloranlib/src/widgets/samples/SampleRingView.h"
#include "juceveloranlib/src/widgets/samples/SampleSlotGeometry.h"
#include "juceveloranlib/src/widgets/samples/SamplesFactory.h"
#include "juceveloranlib/src/widgets/samples/tests/Inside.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using Veloran::Inside;

using namespace ViewsTest;
using namespace SamplesTest;
namespace Geometry = JVL::SampleSlotGeometry;
namespace LS = JVL::LumoraShared;
using JVL::MultiSampleMemory;
using JVL::SampleAudio;
using Veloran::Inside;

namespace
{
constexpr float kPi = juce::MathConstants<float>::pi;

SampleAudio Mono(std::vector<float> samples)
{
    SampleAudio audio;
    audio.mChannels = 1;
    // Must come before the move below, which would leave samples without its frames.
    audio.mFrames = static_cast<std::int64_t>(samples.size());
    audio.mLeft = std::move(samples);
    return audio;
}

// The frame count comes from the left channel alone, so right must be given the same length.
SampleAudio Stereo(std::vector<float> left, std::vector<float> right)
{
    SampleAudio audio = Mono(std::move(left));
    audio.mChannels = 2;
    audio.mRight = std::move(right);
    return audio;
}

// Dividing by frames rather than frames - 1 makes frame 0 the start of a cycle and leaves its
// repeat out. The full amplitude is hit when a quarter cycle is a whole number of frames:
// Sine(4000, 0.5, 4) has 1000 frames a cycle and reaches 0.5 at frame 250.
std::vector<float> Sine(std::size_t frames, float amplitude, double cycles)
{
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i)
        samples[i] =
            amplitude *
            static_cast<float>(std::sin(2.0 * M_PI * cycles * static_cast<double>(i) / static_cast<double>(frames)));
    return samples;
}
} // namespace

// ---- Geometry ---------------------------------------------------------------------------------

TEST(SampleSlotGeometry, AlphaFactorsRoundToTheNearestByteTiesToEven)
{
    // 0.9 and 0.3 are the ties: 229.5 goes up to 230 and 76.5 down to 76, the even neighbour in
    // both cases. 0.15 gives 38.25 and so 38. The last two factors lie outside [0, 1] and are
    // limited.
    const std::pair<double, int> cases[] = {{0.9, 230}, {0.3, 76},  {0.15, 38}, {0.2, 51},
                                            {0.0, 0},   {1.0, 255}, {-1.0, 0},  {2.0, 255}};
    for (const auto& [factor, byte] : cases)
        EXPECT_EQ(Geometry::AlphaFactorByte(factor), byte) << factor;
}

TEST(SampleSlotGeometry, DiscreteIndicesAndNormalisedValues)
{
    // A single step has no span to divide by, so it must give 0 and not 0 / 0; with more steps the
    // index is divided by count - 1, 1 of 5 being 1 / 4.
    EXPECT_EQ(Geometry::DiscreteIndexToNormalized(0, 1), 0.0f);
    EXPECT_EQ(Geometry::DiscreteIndexToNormalized(3, 4), 1.0f);
    EXPECT_FLOAT_EQ(Geometry::DiscreteIndexToNormalized(1, 5), 0.25f);
    // 1.0 must stay on the last index, 3 of 4, instead of running one past it. NaN and 1e30 have
    // no defined conversion to int, so both are expected as 0, as is a count of zero or less.
    const std::tuple<float, int, int> cases[] = {{1.0f, 4, 3},  {0.5f, 4, 2},  {0.0f, 4, 0}, {-0.5f, 4, 0},
                                                 {0.99f, 4, 3}, {1e30f, 4, 0}, {0.5f, 0, 0}, {0.5f, -3, 0},
                                                 {NAN, 4, 0},   {0.74f, 13, 9}};
    for (const auto& [value, count, index] : cases)
        EXPECT_EQ(Geometry::NormalizedToDiscreteIndex(value, count), index) << value << " of " << count;
}

TEST(SampleSlotGeometry, KeyMapZonesAndOctaves)
{
    // Two zones from flags 1 and 4. Letters follow the flag's index, 1 being B and 4 being E,
    // while the first zone is widened down to cell 0 so that no cell on the left is without a
    // zone.
    std::array<bool, 12> flags{};
    flags[1] = flags[4] = true;
    auto rows = Geometry::KeyMapRows(flags, false);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 2u);
    EXPECT_EQ(rows[0][0].mStartCell, 0) << "the first zone starts at the left edge";
    EXPECT_EQ(rows[0][0].mLetter, 'B');
    EXPECT_EQ(rows[0][1].mStartCell, 4);
    EXPECT_EQ(rows[0][1].mLetter, 'E');

    // Split into two rows, slots 0 to 2 keep their position and later ones move up by three, so
    // slot 4 lands on flag 7. Row 0 of the result is the top row, which is why E appears there and
    // row 1 is empty.
    flags = {};
    flags[static_cast<std::size_t>(Geometry::KeyMapFlagPosition(4, true))] = true;
    EXPECT_EQ(Geometry::KeyMapFlagPosition(4, true), 7);
    EXPECT_EQ(Geometry::KeyMapFlagPosition(2, true), 2);
    EXPECT_EQ(Geometry::KeyMapFlagPosition(4, false), 4);
    rows = Geometry::KeyMapRows(flags, true);
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].size(), 1u) << "the top row holds D to F";
    EXPECT_EQ(rows[0][0].mLetter, 'E');
    EXPECT_TRUE(rows[1].empty());

    // The first octave is not simply proportional to the value: it climbs by one from step to step
    // and then drops to -2. Unsplit, 4 gives 2 but 5 gives -2; split, 7 still gives 5 and 8 gives
    // -2.
    const std::tuple<int, bool, int> octaves[] = {{3, false, 1}, {5, false, -2}, {4, false, 2},
                                                  {7, true, 5},  {8, true, -2},  {0, true, -2}};
    for (const auto& [value, split, first] : octaves)
        EXPECT_EQ(Geometry::KeyMapFirstOctave(value, split), first) << value << (split ? " split" : "");
}

TEST(SampleSlotGeometry, RingSectorsOnlyForFilledSlots)
{
    // Sectors are placed by their rank among the filled slots and not by slot number. A, C and F
    // start at 225, 135 and 45 degrees, and each label sits 45 degrees further on, in the middle
    // of its sector: 180, 90 and 0.
    const std::array<bool, 6> filled{true, false, true, false, false, true};
    const auto sectors = Geometry::RingSectors(filled);
    ASSERT_EQ(sectors.size(), 3u);
    const char letters[] = {'A', 'C', 'F'};
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(sectors[i].mLetter, letters[i]);
        EXPECT_NEAR(sectors[i].mStart, 1.25f * kPi - static_cast<float>(i) * kPi / 2.0f, 1e-5f) << "90° each";
        EXPECT_NEAR(sectors[i].mLabelAngle, sectors[i].mStart - kPi / 4.0f, 1e-5f);
    }
    EXPECT_TRUE(Geometry::RingSectors({}).empty());
}

TEST(SampleSlotGeometry, GrainFeedbackIsLimitedToTwentyGrains)
{
    Geometry::GrainFeedback grains;
    grains.mCount = 2;
    grains.mSlots[0] = 1.0f;
    grains.mPositions[0] = 0.25f;
    std::vector<std::uint8_t> bytes = SamplesTest::EncodeGrainFeedback(grains);
    // A count of 4 bytes, then 20 slot values and 20 positions of 4 bytes each: 4 + 80 + 80.
    ASSERT_EQ(bytes.size(), 164u);
    EXPECT_EQ(Geometry::DecodeGrainFeedback(bytes), grains);
    // Only the count in the block is overwritten, as a damaged or hostile-looking value would
    // arrive. The decoder must limit it before using it as an index bound: 21 and the largest int
    // give 20, -1 gives 0.
    for (const auto& [count, kept] : {std::pair{21, 20}, {-1, 0}, {2147483647, 20}, {20, 20}})
    {
        std::memcpy(bytes.data(), &count, 4);
        EXPECT_EQ(Geometry::DecodeGrainFeedback(bytes).mCount, kept) << count;
    }
    bytes.resize(100);
    EXPECT_EQ(Geometry::DecodeGrainFeedback(bytes).mCount, 0) << "a short block holds no grain";
}

TEST(SampleSlotGeometry, ZeroCrossingsAreSearchedOutwardForwardFirst)
{
    // Position 0.102 of 100 frames is frame 10. The pairs near it stay positive until 11-12, where
    // the level goes from 0.25 to -0.25, so the crossing lies at 11.5.
    std::vector<float> samples(100, 1.0f);
    samples[9] = 0.75f;
    samples[10] = 0.5f;
    samples[11] = 0.25f;
    for (std::size_t i = 12; i < 100; ++i)
        samples[i] = -0.25f;
    EXPECT_FLOAT_EQ(Geometry::SnapToZeroCrossing(Mono(samples), 0.102f), 0.115f) << "pair 11-12 at 11.5";

    // Crossings only at pairs 21-22 and 18-19: 20-21, 19-20, then 21-22 wins.
    std::vector<float> two(100, 1.0f);
    for (std::size_t i = 19; i <= 21; ++i)
        two[i] = -1.0f;
    EXPECT_FLOAT_EQ(Geometry::SnapToZeroCrossing(Mono(two), 0.2f), 0.215f);

    const std::vector<float> positive(100, 0.5f);
    // Without a crossing the position comes back unchanged except for the limits 0 and 1.
    const std::pair<float, float> unsnapped[] = {{0.37f, 0.37f}, {1.2f, 1.0f}, {-0.1f, 0.0f}};
    for (const auto& [from, to] : unsnapped)
        EXPECT_FLOAT_EQ(Geometry::SnapToZeroCrossing(Mono(positive), from), to) << "never crosses: " << from;
    EXPECT_FLOAT_EQ(Geometry::SnapToZeroCrossing(SampleAudio(), 1.2f), 1.0f) << "no sample";

    // Stereo: the left channel crosses at 30-31 and 60-61, the right only at 60-61.
    std::vector<float> left(100, 1.0f);
    std::vector<float> right(100, 1.0f);
    // The left channel is negative from 31 to 60, which gives it two crossings; the right one
    // changes sign once, after frame 60. The pair 60-61 is therefore the first that suits both
    // channels.
    for (std::size_t i = 31; i <= 60; ++i)
        left[i] = -1.0f;
    for (std::size_t i = 61; i < 100; ++i)
        right[i] = -1.0f;
    // Level at 0.5 across the pair, the right channel neither crosses there nor comes near zero,
    // so the search has to go on.
    right[30] = 0.5f;
    right[31] = 0.5f;
    EXPECT_FLOAT_EQ(Geometry::SnapToZeroCrossing(Stereo(left, right), 0.3f), 0.605f)
        << "the right channel is at 0.5 where the left crosses at 30.5";
    // The same pair now passes although the right channel still does not change sign: 0.0005 is
    // close enough to silence.
    right[30] = 0.0005f;
    right[31] = 0.0005f;
    EXPECT_FLOAT_EQ(Geometry::SnapToZeroCrossing(Stereo(left, right), 0.3f), 0.305f)
        << "within 0.001 of zero: accepted";
}

TEST(SampleSlotGeometry, ColumnsHoldTheExtremesOfTheirFrames)
{
    // A fixed seed keeps the samples, and so a failure, the same on each run.
    juce::Random random(7);
    // 5003 is no multiple of 8, so columns that end with the sample leave frames for the scalar
    // loop after the lanes.
    std::vector<float> samples(5003);
    for (float& v : samples)
        v = random.nextFloat() * 2.0f - 1.0f;
    // Levels beyond 1 show that the columns hold raw extremes; limiting them is left to the
    // caller.
    samples[4321] = 1.5f;
    samples[17] = -1.5f;
    // (start, frames per column, columns): whole lanes, remainders, a window past the end.
    const std::tuple<float, float, int> cases[] = {
        {0.0f, 50.03f, 100}, {3.0f, 9.0f, 300}, {0.0f, 1.0f, 64}, {4990.0f, 7.0f, 4}, {100.0f, 2500.0f, 2}};
    // Steps of 9 frames make one block of eight and one left over. A step of exactly 1 still takes
    // extremes and does not interpolate. From 4990 in steps of 7 the columns cover 4990 to 4996
    // and 4997 to 5002, then two lie past the end and stay at 0.
    for (const auto& [start, step, count] : cases)
        for (bool fromZero : {false, true})
        {
            const auto columns = JVL::ComputeSampleColumns(samples.data(), static_cast<std::int64_t>(samples.size()),
                                                           start, step, count, fromZero);
            // p is summed step by step as in ComputeSampleColumns. Computing start + column * step
            // would round differently for 50.03 and could move a column's bounds by a frame.
            float p = start;
            for (const JVL::SampleColumn& column : columns)
            {
                const auto from = static_cast<std::size_t>(p);
                const auto to = std::min(samples.size(), static_cast<std::size_t>(p + step));
                float top = 0.0f;
                float bottom = 0.0f;
                if (from < to)
                {
                    const auto [lo, hi] = std::minmax_element(samples.begin() + static_cast<std::ptrdiff_t>(from),
                                                              samples.begin() + static_cast<std::ptrdiff_t>(to));
                    top = fromZero ? std::max(*hi, 0.0f) : *hi;
                    bottom = fromZero ? std::min(*lo, 0.0f) : *lo;
                }
                // Exact equality is right here, since both sides only compare and copy samples and
                // do no arithmetic on them.
                EXPECT_EQ(column.mTop, top) << start << " " << step << " at " << p;
                EXPECT_EQ(column.mBottom, bottom) << start << " " << step << " at " << p;
                p += step;
            }
        }
}

TEST(SampleSlotGeometry, MiniViewOutlines)
{
    // A silent sample: scale 1/0.001 of nothing, a band 2 scaled pixels thick.
    auto outlines = Geometry::BuildMiniViewOutlines(Mono(std::vector<float>(1000, 0.0f)), 0.0f, 1.0f, 100, 50, 1.5f);
    // 80 upper points are followed by 80 lower ones in reverse, so index 159 - i lies below index
    // i. The loops below pair them that way.
    ASSERT_EQ(outlines[0].size(), 160u) << "80 columns from x = 20";
    EXPECT_TRUE(outlines[1].empty());
    EXPECT_FLOAT_EQ(outlines[0][0].x, 20.0f);
    // The upper edge stays on the centre, 50 / 2 = 25, and the lower one is pushed down by 2
    // pixels at scale 1.5, to 22.
    for (std::size_t i = 0; i < 80; ++i)
    {
        EXPECT_FLOAT_EQ(outlines[0][i].y, 25.0f) << i;
        EXPECT_FLOAT_EQ(outlines[0][159 - i].y, 22.0f) << i;
    }

    // Stereo: the first channel fills its span; the second, half as loud, is
    // scaled by the larger peak of both.
    const auto loud = Sine(8000, 0.8f, 4.0);
    auto quiet = loud;
    for (float& v : quiet)
        v *= 0.5f;
    outlines = Geometry::BuildMiniViewOutlines(Stereo(loud, quiet), 0.0f, 1.0f, 100, 50, 1.0f);
    // The greatest y is the highest point, because outlines grow upwards here, unlike screen
    // coordinates.
    const auto top = [](const std::vector<juce::Point<float>>& outline) {
        float highest = -1e9f;
        for (const auto& p : outline)
            highest = std::max(highest, p.y);
        return highest;
    };
    // The centre is 25 and half of the span of 40 is 20, so the louder channel peaks at 45 and the
    // one at half its level at 35.
    EXPECT_NEAR(top(outlines[0]), 45.0f, 0.01f) << "its peak at half the span of 40 above the centre";
    EXPECT_NEAR(top(outlines[1]), 35.0f, 0.05f) << "half of it";
    // Swapped, the two scales differ. The first channel is scaled by its own 0.4, the second by
    // the larger of 0.4 and 0.8, so both now reach 45.
    outlines = Geometry::BuildMiniViewOutlines(Stereo(quiet, loud), 0.0f, 1.0f, 100, 50, 1.0f);
    EXPECT_NEAR(top(outlines[0]), 45.0f, 0.01f) << "scaled by its own peak";
    EXPECT_NEAR(top(outlines[1]), 45.0f, 0.01f);

    // Trimmed to 10 frames over 80 columns: the interpolated curve at minimum thickness.
    outlines = Geometry::BuildMiniViewOutlines(Mono(Sine(100, 0.5f, 1.0)), 0.0f, 0.1f, 100, 50, 1.0f);
    // 10 frames over 80 columns are 0.125 frame per column. An interpolated column has equal top
    // and bottom, so the thickness is the minimum of 2 pixels at scale 1.
    ASSERT_EQ(outlines[0].size(), 160u);
    for (std::size_t i = 0; i < 80; ++i)
        EXPECT_FLOAT_EQ(outlines[0][i].y - outlines[0][159 - i].y, 2.0f) << i;
    EXPECT_TRUE(Geometry::BuildMiniViewOutlines(Mono(Sine(100, 0.5f, 1.0)), 0.5f, 0.5f, 100, 50, 1.0f)[0].empty())
        << "no frame shown";
}

TEST(SampleSlotGeometry, SampleViewRegionsMarkersAndGrains)
{
    // The zoom shows 0 to 0.5 on 500 pixels, so a position p lands at 1000 p. The trim range of
    // 0.1 to 0.8 would run from 100 to 800 and is cut at 500, which leaves a width of 400.
    Geometry::SampleViewState state;
    state.mZoomStart = 0.0;
    state.mZoomEnd = 0.5;
    state.mTrimStart = 0.1f;
    state.mTrimEnd = 0.8f;
    state.mStartBound = true;
    // The start position counts within the trim range: 0.1 + 0.25 * 0.7 = 0.275, hence x = 275.
    state.mStartPosition = 0.25f;
    state.mListenSlot = 1;
    state.mGrains.mCount = 5;
    // Grain by grain: slot 1 at 0.25 is drawn at 250; the second belongs to slot 0; the next two
    // sit exactly on the zoom's bounds, which are excluded; the last has no position. A hidden
    // grain has x = -1.
    state.mGrains.mSlots = {1.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    state.mGrains.mPositions = {0.25f, 0.25f, 0.0f, 0.5f, NAN};
    auto geometry = Geometry::ComputeSampleViewGeometry(state, 500, 100);
    EXPECT_EQ(geometry.mTrim, juce::Rectangle<float>(100.0f, 0.0f, 400.0f, 100.0f)) << "cut at the zoom end";
    EXPECT_FLOAT_EQ(geometry.mStartX, 275.0f) << "a quarter into the trim range";
    EXPECT_FLOAT_EQ(geometry.mGrainX[0], 250.0f);
    EXPECT_EQ(geometry.mGrainX[1], -1.0f) << "another slot's grain";
    EXPECT_EQ(geometry.mGrainX[2], -1.0f) << "exactly at the zoom start";
    EXPECT_EQ(geometry.mGrainX[3], -1.0f) << "exactly at the zoom end";
    EXPECT_EQ(geometry.mGrainX[4], -1.0f) << "not a number";
    EXPECT_TRUE(geometry.mCrossfade.empty()) << "the loop is off";
    // Reversed, the start counts back from the trim end: 0.8 - 0.25 * 0.7 = 0.625, past the zoom
    // end of 0.5.
    state.mReverse = true;
    EXPECT_EQ(Geometry::ComputeSampleViewGeometry(state, 500, 100).mStartX, -1.0f) << "reversed: at 0.625, not shown";

    struct LoopCase
    {
        const char* what;
        bool mode;
        bool reverse;
        std::array<float, 4> xs;
    };
    // Trim 0.1..0.9, loop 0.4..0.6 crossfade 0.5 (c = 0.1), zoom whole, 1000 pixels.
    const LoopCase cases[] = {
        {"mode: both sides", true, false, {300.0f, 400.0f, 600.0f, 700.0f}},
        {"reverse: after the end", false, true, {400.0f, 500.0f, 600.0f, 700.0f}},
        {"forward: before the start", false, false, {300.0f, 400.0f, 500.0f, 600.0f}},
    };
    // The crossfade is half of the loop's 0.2, so 100 pixels. The four x values are two ramps of
    // that length: before the start and after the end with the mode on, from the start and after
    // the end when reversed, before the start and up to the end when playing forward.
    for (const LoopCase& c : cases)
    {
        Geometry::SampleViewState loop;
        loop.mTrimStart = 0.1f;
        loop.mTrimEnd = 0.9f;
        loop.mLoopOn = true;
        loop.mLoopStart = 0.4f;
        loop.mLoopEnd = 0.6f;
        loop.mLoopCrossfade = 0.5f;
        loop.mLoopMode = c.mode;
        loop.mReverse = c.reverse;
        geometry = Geometry::ComputeSampleViewGeometry(loop, 1000, 100);
        EXPECT_NEAR(geometry.mLoop.getX(), 400.0f, 0.01f) << c.what;
        EXPECT_NEAR(geometry.mLoop.getWidth(), 200.0f, 0.01f) << c.what;
        ASSERT_EQ(geometry.mCrossfade.size(), 4u) << c.what;
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(geometry.mCrossfade[i].x, c.xs[i], 0.01f) << c.what << " point " << i;
        EXPECT_EQ(geometry.mCrossfade[1].y, 100.0f);
    }
    // A window without width would mean a division by zero when positions are turned into pixels,
    // so nothing may be placed.
    state.mZoomEnd = state.mZoomStart;
    geometry = Geometry::ComputeSampleViewGeometry(state, 500, 100);
    EXPECT_TRUE(geometry.mTrim.isEmpty()) << "a zoom window without width shows nothing";
    EXPECT_EQ(geometry.mStartX, -1.0f);
}

// ---- The views, built from GUI XML ---------------------------------------------------------------

namespace
{
constexpr std::uint32_t kSlotPaths = 100; // 100 to 105
// Some XML strings below write 14 and 18 out as numbers for kOctave and kPlain, so renumbering
// these constants means changing those strings as well.
constexpr std::uint32_t kTrimStart = 1, kTrimEnd = 2, kGrains = 3, kLoopStart = 4, kLoopEnd = 5, kLoopOn = 6,
                        kCrossfade = 7, kLoopMode = 8, kStartPos = 9, kStartPosCont = 10, kEditMode = 11, kReverse = 12,
                        kGranular = 13, kOctave = 14, kSnap = 15, kMarkStart = 16, kMarkEnd = 17, kPlain = 18,
                        kBadGrains = 19, kTwoViews = 20;

// What the fake reader gives for a path.
SampleAudio AudioFor(const std::string& path)
{
    if (path == "sine")
        return Mono(Sine(4000, 0.5f, 4.0));
    // The right channel is inverted and half as loud, so the two channels have different outlines
    // and peaks.
    if (path == "stereo")
        return Stereo(Sine(4000, 0.8f, 2.0), Sine(4000, -0.4f, 2.0));
    if (path == "steps")
    {
        // Positive, then negative from frame 500 on.
        std::vector<float> samples(1000, 0.5f);
        // The one sign change lies between frames 499 and 500, at 499.5 of 1000; the snapping test
        // expects 0.4995 from it.
        for (std::size_t i = 500; i < samples.size(); ++i)
            samples[i] = -0.5f;
        return Mono(samples);
    }
    // An unknown or empty name gives no frames, which the loader set in Build reports as a failed
    // read.
    return SampleAudio();
}

// Builds views from an XML string over a generator whose parameters the test owns. The usual order
// is Build, then Load for the slots, then Show before mouse input is sent. HostSets plays the
// host's part, and the generator's recorded calls show what a view sent back.
struct SlotViews : testing::Test
{
    SlotViews()
    {
        // The factory rows and the memory creator have to be registered before BuildUI meets the
        // tags that need them.
        mBuilder.AddWidgetFactoryRows(JVL::GetSamplesFactoryRows());
        mBuilder.SetMultiSampleMemoryCreator(MultiSampleMemory::MakeCreator());
        for (std::uint32_t i = 0; i < 6; ++i)
            generator.mParams[kSlotPaths + i] = MakeParam("Slot " + std::to_string(i), 0.0f, 0.0f, 0, 1024);
        generator.mParams[kTrimStart] = MakeParam("Trim start", 0.0f, 0.0f);
        generator.mParams[kTrimEnd] = MakeParam("Trim end", 1.0f, 1.0f);
        // 164 bytes is the size of an encoded grain block; the 100 of the next parameter exists to
        // make a view refuse it.
        generator.mParams[kGrains] = MakeParam("Grains", 0.0f, 0.0f, 0, 164);
        generator.mParams[kBadGrains] = MakeParam("Grains", 0.0f, 0.0f, 0, 100);
        generator.mParams[kLoopStart] = MakeParam("Loop start", 0.4f, 0.0f);
        generator.mParams[kLoopEnd] = MakeParam("Loop end", 0.6f, 0.0f);
        generator.mParams[kLoopOn] = MakeParam("Loop on", 0.0f, 0.0f, 2);
        generator.mParams[kCrossfade] = MakeParam("Crossfade", 0.0f, 0.0f);
        generator.mParams[kLoopMode] = MakeParam("Loop mode", 0.0f, 0.0f, 2);
        generator.mParams[kStartPos] = MakeParam("Start", 0.5f, 0.0f);
        generator.mParams[kStartPosCont] = MakeParam("Start cont", 0.5f, 0.0f);
        generator.mParams[kEditMode] = MakeParam("Edit mode", 0.0f, 0.0f, 3);
        // Same title as the edit mode above but with two steps instead of three, for the case
        // where the view rejects the number of modes.
        generator.mParams[kTwoViews] = MakeParam("Edit mode", 0.0f, 0.0f, 2);
        generator.mParams[kReverse] = MakeParam("Reverse", 0.0f, 0.0f, 2);
        generator.mParams[kGranular] = MakeParam("Granular", 0.0f, 0.0f, 2);
        // Nine steps, so the keyboard's index runs from 0 to 8.
        generator.mParams[kOctave] = MakeParam("Octave", 0.0f, 0.0f, 9);
        generator.mParams[kPlain] = MakeParam("Plain", 0.0f, 0.0f);
        generator.mParams[kSnap] = MakeParam("Snap", 0.0f, 0.0f, 2);
        generator.mParams[kMarkStart] = MakeParam("Marker start", 0.0f, 0.0f);
        generator.mParams[kMarkEnd] = MakeParam("Marker end", 1.0f, 1.0f);
        mFolder = GraphicsTest::ScratchFolder();
    }
    // The child views are released here, while the generator and the builder still exist. Members
    // are destroyed in reverse order, so leaving it to mRoot would release them after the builder
    // had gone.
    ~SlotViews() override
    {
        if (mRoot.getPeer() != nullptr)
            mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
    }
    // Titles count from 1 and slots from 0: slot 0 is parameter 100 with the title sample-path-1.
    // The index 3 must match memory-index in the views.
    std::string Memory() const
    {
        std::string xml = R"(<multi_sample_memory title="Memory" memory-index="3">)";
        for (int i = 0; i < 6; ++i)
            xml += "<multiple_params param=\"" + std::to_string(kSlotPaths + static_cast<std::uint32_t>(i)) +
                   "\" title=\"sample-path-" + std::to_string(i + 1) + "\"/>";
        return xml + "</multi_sample_memory>";
    }
    bool Build(const std::string& components)
    {
        const std::string path = mFolder + "slots.xml";
        // The stream is a temporary, so the file is closed at the end of this statement and
        // complete when BuildUI opens it.
        std::ofstream(path, std::ios::binary) << "<rootnode><sharedcomponents>" << Memory()
                                              << "</sharedcomponents><components x=\"0\" y=\"0\" w=\"600\" h=\"300\">"
                                              << components << "</components></rootnode>";
        const bool built = mBuilder.BuildUI(path);
        mRoot.setSize(600, 300);
        if (built)
            Inside(GetMemory()).SetSampleLoader([](const std::string& p, std::uint64_t, std::uint64_t) {
                JVL::SampleReadResult result;
                result.mAudio = AudioFor(p);
                result.mOk = !result.mAudio.IsEmpty();
                return result;
            });
        return built;
    }
    std::string BuildError(const std::string& components)
    {
        // A build that succeeds by mistake is reported here, but the test goes on and compares the
        // message too.
        EXPECT_FALSE(Build(components));
        return mBuilder.GetLastError();
    }
    MultiSampleMemory& GetMemory()
    {
        // Throws if no memory was built or if it is of another type, so a wrong setup ends the
        // test instead of following a null pointer.
        return dynamic_cast<MultiSampleMemory&>(*Inside<UI::UIBuilder>(mBuilder).GetMultiSampleMemories().at(0));
    }
    // The host names a sample for a slot; waits until the memory holds it.
    void Load(int slot, const std::string& name)
    {
        const auto id = kSlotPaths + static_cast<std::uint32_t>(slot);
        // The name travels in mData and the value sent below is just 0, so the data must be in
        // place before HostSets announces it.
        generator.mParams[id].mData.assign(name.begin(), name.end());
        generator.HostSets(id, 0.0f);
        const std::int64_t frames = AudioFor(name).mFrames;
        // Both conditions are needed: IsLoading is also false before a read has begun, and the
        // frame count alone says nothing about a reader still at work.
        Pump(10000, [&] { return !Inside(GetMemory()).IsLoading() && GetMemory().GetSample(slot)->mFrames == frames; });
        // A failed ASSERT leaves this helper only, not the test that called it, so later failures
        // in the same test may be its consequence.
        ASSERT_EQ(GetMemory().GetSample(slot)->mFrames, frames) << name;
    }
    template <class T>
    T& Find(const std::string& name)
    {
        // A missing component and one of the wrong type both give null here and end in the same
        // exception with the name.
        auto* found = dynamic_cast<T*>(mBuilder.FindComponent(name));
        if (found == nullptr)
            throw std::runtime_error("no " + name);
        return *found;
    }
    void Show()
    {
        // Gives the root a native window, which the destructor takes away again when there is one.
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
    }
    void Drag(juce::Component& target, juce::Point<int> from, juce::Point<int> to)
    {
        // Four events: the pointer arrives without a button, presses, moves with the button held
        // and releases at the target. The first lets the view see the pointer before the press.
        SendMouse(mRoot, target, from, {});
        SendMouse(mRoot, target, from, juce::ModifierKeys::leftButtonModifier);
        SendMouse(mRoot, target, to, juce::ModifierKeys::leftButtonModifier);
        SendMouse(mRoot, target, to, {});
    }
    std::vector<std::string> CallsOf(std::uint32_t id) const
    {
        std::vector<std::string> calls;
        // Keeps the first word of the begin and end calls, in order, and drops the value changes
        // between them, so one clean gesture reads as begin, end.
        for (const std::string& call : generator.mCalls)
            if (call.find(" " + std::to_string(id)) != std::string::npos &&
                (call.rfind("begin", 0) == 0 || call.rfind("end", 0) == 0))
                calls.push_back(call.substr(0, call.find(' ')));
        return calls;
    }

    // The declaration order matters: the builder is constructed from the address of the root and
    // the generator, so both must come before it.
    MemoryGenerator generator;
    UI::ViewComp mRoot;
    MemoryBuilder mBuilder{&mRoot, generator};
    std::string mFolder;
};

// The title names the role a parameter plays in the view; the same parameter can serve different
// roles in different tests.
std::string Params(std::initializer_list<std::pair<std::uint32_t, const char*>> params)
{
    std::string xml;
    for (const auto& [id, title] : params)
        xml += "<multiple_params param=\"" + std::to_string(id) + "\" title=\"" + title + "\"/>";
    return xml;
}

// Listens to slot 1 only and binds thirteen roles. At 600 by 100 pixels, one pixel is 1/600 of the
// visible window, which the numbers in the tests below rest on.
const std::string kSampleView =
    R"(<sgsampleview title="View" x="0" y="0" w="600" h="100" memory-index="3" listen-slot="1" fg-color="80FFFFFF">)" +
    Params({{kTrimStart, "trim-start"},
            {kTrimEnd, "trim-end"},
            {kLoopStart, "loop-start"},
            {kLoopEnd, "loop-end"},
            {kLoopOn, "loop-on"},
            {kCrossfade, "loop-crossfade"},
            {kLoopMode, "loop-mode"},
            {kStartPos, "start-pos"},
            {kStartPosCont, "start-pos-cont"},
            {kEditMode, "edit-mode"},
            {kGrains, "grains-feedback"},
            {kReverse, "reverse"},
            {kGranular, "granular-on"}}) +
    "</sgsampleview>";
} // namespace

TEST_F(SlotViews, BadAttributesAndParametersNameTheView)
{
    struct Case
    {
        const char* what;
        std::string xml;
        const char* message;
    };
    // Each entry must make the build fail. Wrong memories, slots and flags fail on attributes, the
    // others on a parameter of the wrong size, step count or role, or on having none.
    const Case cases[] = {
        {"no such memory",
         R"(<sampleringview title="Ring" x="0" y="0" w="50" h="50" memory-index="9" listen-slot="0"/>)",
         "Ring : no multi_sample_memory of memory-index 9"},
        {"negative slot", R"(<keymapview title="Keys" x="0" y="0" w="50" h="50" memory-index="3" listen-slot="-1"/>)",
         "Keys : listen-slot must be \"all\" or a slot number, not -1"},
        {"slot not a number",
         R"(<keymapview title="Keys" x="0" y="0" w="50" h="50" memory-index="3" listen-slot="second"/>)",
         " : Unknown character in expression second("},
        {"split not a flag", R"(<keymapkbd title="Kbd" x="0" y="0" w="50" h="50" param="14" split="maybe"/>)",
         " : Unknown character in expression maybe("},
        {"no slot", R"(<keymapview title="Keys" x="0" y="0" w="50" h="50" memory-index="3"/>)",
         "Attribute (listen-slot) required not defined"},
        {"mini grains size",
         R"(<sampleminiview title="Mini" x="0" y="0" w="50" h="50" memory-index="3" listen-slot="0">)" +
             Params({{kBadGrains, "grains-feedback"}}) + "</sampleminiview>",
         "SampleMiniView : Grain Feedback param is not a data of valid "
         "size.(lumora_shared/gui/sgosc/SampleMiniView:33)"},
        {"view grains size",
         R"(<sgsampleview title="View" x="0" y="0" w="50" h="50" memory-index="3" listen-slot="0">)" +
             Params({{kPlain, "grains-feedback"}}) + "</sgsampleview>",
         "SGSampleView : Grain Feedback param is not a data of valid "
         "size.(lumora_shared/gui/sgosc/LumoraSampleView:45)"},
        {"two edit modes",
         R"(<sgsampleview title="View" x="0" y="0" w="50" h="50" memory-index="3" listen-slot="0">)" +
             Params({{kTwoViews, "edit-mode"}}) + "</sgsampleview>",
         "SGSampleView : invalid nb of views.(lumora_shared/gui/sgosc/LumoraSampleView:48)"},
        {"unknown role",
         R"(<sgsampleview title="View" x="0" y="0" w="50" h="50" memory-index="3" listen-slot="0">)" +
             Params({{kPlain, "trim"}}) + "</sgsampleview>",
         "View : unsupported parameter trim"},
        {"keyboard not discrete", R"(<keymapkbd title="Kbd" x="0" y="0" w="50" h="50" param="18"/>)",
         "KeyMapKBD : param must be discrete.(lumora_shared/gui/sgosc/KeyMapKBD:26)"},
        {"marker without parameters",
         R"(<gyx-samplemarker title="Marks" x="0" y="0" w="50" h="50" memory-index="3" listen-slot="0"/>)",
         "Missing parameters for component 'Marks'"},
    };
    for (const Case& c : cases)
    {
        // The message is searched for as a part of the error, so text around it may change. The
        // path and number in brackets at the end of some messages belong to the expected text.
        const std::string error = BuildError(c.xml);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(SlotViews, TheMiniViewFollowsItsSlotTrimAndGrain)
{
    ASSERT_TRUE(Build(R"(<sampleminiview title="Mini" x="0" y="0" w="200" h="60" memory-index="3" listen-slot="2"
        bg-color="FF80C0FF" fg-color="20FFFFFF">)" +
                      Params({{kTrimStart, "trim-start"}, {kTrimEnd, "trim-end"}, {kGrains, "grains-feedback"}}) +
                      "</sampleminiview>"))
        << mBuilder.GetLastError();
    // The outlines are read through Inside, which refreshes the view first, so no drawing is
    // needed between a change and its check.
    auto& mini = Find<LS::SampleMiniView>("Mini");
    EXPECT_TRUE(Inside(mini).GetOutlines()[0].empty()) << "an empty slot";
    Load(1, "sine");
    EXPECT_TRUE(Inside(mini).GetOutlines()[0].empty()) << "another slot";
    Load(2, "stereo");
    // A fifth of the 200 pixels is margin on the left, which leaves 160 columns with an upper and
    // a lower point each.
    ASSERT_EQ(Inside(mini).GetOutlines()[0].size(), 320u) << "160 columns from x = 40";
    EXPECT_EQ(Inside(mini).GetOutlines()[1].size(), 320u) << "stereo";
    const auto whole = Inside(mini).GetOutlines()[0];

    generator.HostSets(kTrimStart, 0.5f);
    EXPECT_EQ(Inside(mini).GetTrimStart(), 0.5f);
    // whole is a copy. GetOutlines returns a reference to the live outlines, which would compare
    // equal to themselves after the rebuild.
    EXPECT_NE(Inside(mini).GetOutlines()[0], whole) << "rebuilt for the trim range";

    Geometry::GrainFeedback grains;
    grains.mCount = 3;
    // The first grain belongs to slot 0 and is passed over; of the two in slot 2 the earlier entry
    // wins, not the one nearest the trim start.
    grains.mSlots = {0.0f, 2.0f, 2.0f};
    grains.mPositions = {0.9f, 0.75f, 0.6f};
    generator.mParams[kGrains].mData = SamplesTest::EncodeGrainFeedback(grains);
    generator.HostSets(kGrains, 0.0f);
    EXPECT_EQ(Inside(mini).GetGrainPosition(), 0.75f) << "the first grain of the slot";
    // 0.75 lies 0.25 after the trim start, and that distance counts as a share of the 160 columns:
    // 40 + 40 puts the grain at x = 80.
    EXPECT_FLOAT_EQ(Inside(mini).GetGrainX(), 0.25f * 160.0f + 40.0f);

    // A click toggles the button.
    Show();
    const bool before = mini.GetToggleState();
    // The toolkit asks the display where the pointer is at a release.
    juce::Desktop::setMousePosition(mini.localPointToGlobal(juce::Point<int>(100, 30)));
    // Moves without a button first and waits for the hover state, then presses and releases on the
    // same spot, which makes a click and not a drag.
    SendMouse(mRoot, mini, {100, 30}, {});
    Pump(5000, [&] { return mini.IsHovered(); });
    EXPECT_TRUE(mini.IsHovered());
    SendMouse(mRoot, mini, {100, 30}, juce::ModifierKeys::leftButtonModifier);
    SendMouse(mRoot, mini, {100, 30}, {});
    EXPECT_NE(mini.GetToggleState(), before);
}

TEST_F(SlotViews, TheSampleViewAnnouncesItsSampleAndZoom)
{
    ASSERT_TRUE(Build(kSampleView)) << mBuilder.GetLastError();
    auto& view = Find<LS::LumoraSampleView>("View");
    std::vector<std::string> heard;
    // ZoomChanged carries the length first and the start second; NewZoom further down takes them
    // in the same order.
    Listen<void(double, double)>(view, "ZoomChanged", [&](double l, double s) {
        heard.push_back("zoom " + std::to_string(l) + " " + std::to_string(s));
    });
    Listen<void(double)>(view, "LengthChanged", [&](double s) { heard.push_back("seconds " + std::to_string(s)); });
    Listen<void(int)>(view, "SampleLength", [&](int f) { heard.push_back("frames " + std::to_string(f)); });
    Listen<void(double, double)>(view, "SampleLengthAndSR", [&](double f, double r) {
        heard.push_back("rate " + std::to_string(f) + " " + std::to_string(r));
    });
    int clicks = 0;
    Listen<void()>(view, "ClickOnEmptyWaveform", [&] { ++clicks; });
    // The first zoom is not sent during the build itself, so the message loop has to run before it
    // can be heard.
    Pump(5000, [&] { return !heard.empty(); });
    EXPECT_EQ(heard, std::vector<std::string>{"zoom 1.000000 0.000000"}) << "the zoom announced once built";
    heard.clear();
    Show();
    SendMouse(mRoot, view, {10, 10}, juce::ModifierKeys::leftButtonModifier);
    SendMouse(mRoot, view, {10, 10}, {});
    EXPECT_EQ(clicks, 1) << "no waveform yet";

    Load(1, "sine");
    // 4000 frames at 44100 per second last 0.090703 seconds. The order of the four is part of what
    // is checked: zoom, then seconds, frames, and frames with rate.
    const std::vector<std::string> expected = {"zoom 1.000000 0.000000", "seconds 0.090703", "frames 4000",
                                               "rate 4000.000000 44100.000000"};
    ASSERT_GE(heard.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + 4), expected);
    EXPECT_FLOAT_EQ(Inside(view).GetGain(), 2.0f) << "1 / the peak of 0.5";
    // 600 columns with an upper and a lower point each.
    ASSERT_EQ(view.GetOutlines()[0].size(), 1200u);
    float highest = 0.0f;
    for (const auto& point : view.GetOutlines()[0])
        highest = std::max(highest, point.y);
    // The drawing area is 90 of 100 pixels high, so half of it is 45. Gain 2 lifts the peak of 0.5
    // to 1, and 50 + 45 gives 95.
    EXPECT_NEAR(highest, 95.0f, 0.1f) << "the peak of 0.5 at the top of the area, 0.9 of the height";
    // The fifth announcement comes later than the four sent with the sample, so it is waited for.
    Pump(5000, [&] { return heard.size() == 5; });
    EXPECT_EQ(heard.back(), "zoom 1.000000 0.000000") << "announced once more after the change";

    heard.clear();
    // In edit mode 0 the zoom follows the trim range: a start of 0.25 leaves a length of 0.75, and
    // the trim begins at the left edge.
    generator.HostSets(kTrimStart, 0.25f);
    EXPECT_EQ(heard, std::vector<std::string>{"zoom 0.750000 0.250000"});
    EXPECT_FLOAT_EQ(view.GetGeometry().mTrim.getX(), 0.0f) << "zoomed onto the trim range";
    // 0.5 is the middle one of three modes.
    generator.HostSets(kEditMode, 0.5f);
    EXPECT_EQ(Inside(view).GetEditMode(), 1);
    heard.clear();
    generator.HostSets(kTrimStart, 0.5f);
    EXPECT_TRUE(heard.empty()) << "edit mode 1 keeps the zoom";
    // The zoom still shows 0.25 to 1, so the new trim start lies (0.5 - 0.25) / 0.75 = a third of
    // the way across 600 pixels.
    EXPECT_FLOAT_EQ(view.GetGeometry().mTrim.getX(), 200.0f);

    // The slot for a slot, a NewZoom from a connection.
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(view.GetSlot("NewZoom", entry));
    // Length 0.5 from start 0.5, hence a window of 0.5 to 1. The cast throws if the slot's type
    // differs from this signature.
    boost::any_cast<std::function<void(double, double)>>(entry.mValue)(0.5, 0.5);
    EXPECT_EQ(Inside(view).GetViewState().mZoomStart, 0.5);
    EXPECT_EQ(Inside(view).GetViewState().mZoomEnd, 1.0);

    heard.clear();
    // An emptied name stands for an empty slot. It is announced with 0 frames and a sample rate of
    // 1, not 0.
    generator.mParams[kSlotPaths + 1].mData.clear();
    generator.HostSets(kSlotPaths + 1, 0.0f);
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(heard[1], "frames 0");
    EXPECT_EQ(heard[2], "rate 0.000000 1.000000");
    EXPECT_TRUE(view.GetOutlines()[0].empty());
}

TEST_F(SlotViews, TheSampleViewDrawsTheLoopOnlyWhereItShould)
{
    ASSERT_TRUE(Build(kSampleView)) << mBuilder.GetLastError();
    auto& view = Find<LS::LumoraSampleView>("View");
    // With an opaque colour the resulting alpha shows the factor alone: 38 is 0.15 of 255 and 51
    // is 0.2.
    view.mMarkerColour = juce::Colour(0xFFFFFFFFu);
    struct Case
    {
        float loopOn;
        float editMode;
        float granular;
        int alpha;
    };
    // Read as loop, edit mode, granular. Granular hides the loop except in mode 1, where it is
    // drawn slightly stronger; with the loop off nothing is drawn. Modes 0 and 2 behave alike when
    // granular is off.
    const Case cases[] = {{1.0f, 0.0f, 0.0f, 38},
                          {1.0f, 0.5f, 1.0f, 51},
                          {1.0f, 0.0f, 1.0f, 0},
                          {0.0f, 0.0f, 0.0f, 0},
                          {1.0f, 1.0f, 0.0f, 38}};
    for (const Case& c : cases)
    {
        generator.HostSets(kLoopOn, c.loopOn);
        generator.HostSets(kEditMode, c.editMode);
        generator.HostSets(kGranular, c.granular);
        EXPECT_EQ(view.GetLoopAlpha(), c.alpha) << c.loopOn << " " << c.editMode << " " << c.granular;
    }
}

TEST_F(SlotViews, DraggingTheSampleViewMovesTheStartInOneGesture)
{
    ASSERT_TRUE(Build(kSampleView)) << mBuilder.GetLastError();
    auto& view = Find<LS::LumoraSampleView>("View");
    Show();
    Load(1, "sine");
    // In edit mode 0 this also zooms onto 0 to 0.5, so the 600 pixels stand for half the sample.
    generator.HostSets(kTrimEnd, 0.5f);
    generator.HostSets(kStartPos, 0.5f);
    // Drops what loading and the host's changes recorded, so the gesture check sees the drag
    // alone.
    generator.mCalls.clear();
    Drag(view, {300, 50}, {360, 50});
    // A tenth of the width is 0.1 * 0.5 = 0.05 of the sample, added to the 0.5 the parameter began
    // with.
    EXPECT_FLOAT_EQ(generator.mParams[kStartPosCont].mValue, 0.55f) << "60 pixels of 600 over half the sample";
    EXPECT_EQ(CallsOf(kStartPosCont), (std::vector<std::string>{"begin", "end"}));
    Drag(view, {300, 50}, {-3000, 50});
    EXPECT_EQ(generator.mParams[kStartPosCont].mValue, 0.0f) << "limited to 0";
    // The marker shows kStartPos, still 0.5, and not kStartPosCont, which the drag has just taken
    // to 0.
    EXPECT_FLOAT_EQ(view.GetGeometry().mStartX, 300.0f) << "the start marker at 0.5 of the trim range";

    // The pointer goes to the start marker after a drag of 2 pixels or more, not after one of 1.
    const juce::Point<int> parked = view.localPointToGlobal(juce::Point<int>(100, 20));
    // The target is half-way down the view, whatever height the drag was made at; the drags below
    // run at y = 20.
    const juce::Point<int> marker = view.localPointToGlobal(juce::Point<int>(300, 50));
    // Waits for the pointer to arrive and then reads its position once more, so a wait that ran
    // out gives false.
    const auto pointerAt = [](juce::Point<int> at) {
        Pump(5000, [at] { return juce::Desktop::getMousePosition() == at; });
        return juce::Desktop::getMousePosition() == at;
    };
    juce::Desktop::setMousePosition(parked);
    // Without a confirmed starting point, a pointer that had never moved could pass for one that
    // was left alone.
    ASSERT_TRUE(pointerAt(parked));
    Drag(view, {100, 20}, {101, 20});
    // A warp would be done by now: the release moves the pointer before it returns.
    EXPECT_EQ(juce::Desktop::getMousePosition(), view.localPointToGlobal(juce::Point<int>(101, 20)))
        << "left where it was released";
    Drag(view, {100, 20}, {102, 20});
    EXPECT_TRUE(pointerAt(marker)) << "moved onto the start marker";
}

TEST_F(SlotViews, TheRingAndTheKeyMapShowTheFilledSlots)
{
    ASSERT_TRUE(Build(R"(<sampleringview title="Ring" x="0" y="0" w="100" h="100" memory-index="3" listen-slot="all"/>
      <keymapview title="Keys" x="100" y="0" w="300" h="40" memory-index="3" listen-slot="all"/>
      <keymapview title="Split" x="100" y="50" w="300" h="40" memory-index="3" listen-slot="all" split="1"/>)"))
        << mBuilder.GetLastError();
    // Loads three of six slots one after the other, each waiting for its own sample, so the views
    // have seen all three before the checks.
    for (int slot : {0, 2, 5})
        Load(slot, "sine");
    auto& ring = Find<LS::SampleRingView>("Ring");
    EXPECT_EQ(Inside(ring).GetFilledCount(), 3);
    EXPECT_EQ(Inside(ring).GetFilled(), (std::array<bool, 6>{true, false, true, false, false, true}));
    // Unsplit, a slot's flag has the slot's number. Split, slots 0 and 2 keep theirs and slot 5
    // moves to 8, as KeyMapFlagPosition places it.
    std::array<bool, 12> flags{};
    flags[0] = flags[2] = flags[5] = true;
    EXPECT_EQ(Inside(Find<LS::KeyMapView>("Keys")).GetFlags(), flags);
    flags = {};
    flags[0] = flags[2] = flags[8] = true;
    EXPECT_EQ(Inside(Find<LS::KeyMapView>("Split")).GetFlags(), flags) << "slot 5 on the top row";
    generator.mParams[kSlotPaths + 2].mData.clear();
    generator.HostSets(kSlotPaths + 2, 0.0f);
    // Checked without a wait: emptying a slot has to reach the ring during HostSets itself.
    EXPECT_EQ(Inside(ring).GetFilledCount(), 2) << "an emptied slot";
}

TEST_F(SlotViews, TheKeyboardStepsByWholeOctaves)
{
    ASSERT_TRUE(Build(R"(<keymapkbd title="Kbd" x="0" y="0" w="600" h="40" param="14"/>)")) << mBuilder.GetLastError();
    auto& keyboard = Find<LS::KeyMapKBD>("Kbd");
    EXPECT_EQ(keyboard.GetOctaveCount(), 6);
    // Index 3 of 9 is sent as 3 / 8. The two octaves expected are those of KeyMapFirstOctave for
    // an unsplit map.
    generator.HostSets(kOctave, Geometry::DiscreteIndexToNormalized(3, 9));
    EXPECT_EQ(Inside(keyboard).GetFirstOctave(), 1) << "C1 to C6";
    generator.HostSets(kOctave, Geometry::DiscreteIndexToNormalized(5, 9));
    EXPECT_EQ(Inside(keyboard).GetFirstOctave(), -2);
    Show();
    struct Case
    {
        const char* what;
        int from;
        int to;
        int index;
    };
    // An octave is 100 pixels wide.
    const Case cases[] = {{"less than an octave", 300, 390, 5},
                          {"two and a half octaves left", 400, 150, 3},
                          {"one octave right", 100, 210, 4},
                          {"past the last step", 0, 599, 8}};
    // The cases build on each other, beginning at index 5. 90 pixels are less than an octave and
    // change nothing; 250 to the left take off two whole octaves, giving 3; 110 to the right add
    // one, giving 4; 599 to the right would add five and stop at the last index, 8. Reordering
    // them changes the expected values.
    for (const Case& c : cases)
    {
        generator.mCalls.clear();
        Drag(keyboard, {c.from, 20}, {c.to, 20});
        // The small addition keeps a value rounded to just under its step from being read as the
        // step below.
        EXPECT_EQ(Geometry::NormalizedToDiscreteIndex(generator.mParams[kOctave].mValue + 1e-4f, 9), c.index) << c.what;
        // A drag that leaves the index unchanged still opens and closes one gesture.
        EXPECT_EQ(CallsOf(kOctave), (std::vector<std::string>{"begin", "end"})) << c.what;
        const juce::Point<int> pressed = keyboard.localPointToGlobal(juce::Point<int>(c.from, 20));
        // The pointer's return is waited for, since the desktop may report the new position only
        // after a delay.
        Pump(5000, [&] { return juce::Desktop::getMousePosition() == pressed; });
        EXPECT_EQ(juce::Desktop::getMousePosition(), pressed) << c.what << ": the pointer goes back";
    }
}

// The separators between octaves and the frame belong to "border-color":
// with it they are drawn even while the border flag is off, and "border" with
// "border-thickness" alone changes nothing of the keyboard.
TEST_F(SlotViews, TheKeyboardsSeparatorsFollowItsBorderColour)
{
    // Shared by the three keyboards, so that their border attributes are the one difference in how
    // they look.
    const std::string look = R"( w="600" h="40" param="14" bg-color="FF000000" text-color="FFFFFFFF")";
    ASSERT_TRUE(Build(R"(<keymapkbd title="Coloured" x="0" y="0")" + look +
                      R"( border-color="FFFF0000" border-thickness="4"/>
      <keymapkbd title="Flagged" x="0" y="50")" +
                      look + R"( border="1" border-thickness="4"/>
      <keymapkbd title="Plain" x="0" y="100")" +
                      look + "/>"))
        << mBuilder.GetLastError();
    auto& coloured = Find<LS::KeyMapKBD>("Coloured");
    // Switched off by hand to show that the colour alone is enough for the separators and the
    // frame.
    coloured.mBorder = false;
    const juce::Image framed = GraphicsTest::Snapshot(coloured);
    // Separator of the second octave at x = 4 + 12 x (600 - 7 x 4) / 72, from 0.1 to 0.75 of the height.
    EXPECT_EQ(framed.getPixelAt(101, 20), juce::Colours::red) << "the octave separator";
    EXPECT_EQ(framed.getPixelAt(1, 20), juce::Colours::red) << "the frame";
    const juce::Image flagged = GraphicsTest::Snapshot(Find<LS::KeyMapKBD>("Flagged"));
    const juce::Image plain = GraphicsTest::Snapshot(Find<LS::KeyMapKBD>("Plain"));
    // Equal sizes first, so the loop reads the same pixels from both images.
    ASSERT_EQ(flagged.getBounds(), plain.getBounds());
    int differing = 0;
    for (int y = 0; y < plain.getHeight(); ++y)
        for (int x = 0; x < plain.getWidth(); ++x)
            differing += flagged.getPixelAt(x, y) != plain.getPixelAt(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0) << "no border colour: keys, labels and frame as without a border";
}

TEST_F(SlotViews, TheMarkerSnapsDraggedPositionsToZeroCrossingsWhileSnapIsOn)
{
    const std::string marker = R"(<gyx-samplemarker title="Marks" x="0" y="0" w="600" h="100" memory-index="3"
        listen-slot="0">)" + Params({{kMarkStart, "Sample Start"}, {kMarkEnd, "Sample End"}, {kSnap, "ZC Snap"}}) +
                               "</gyx-samplemarker>";
    const std::string plain = R"(<gyx-samplemarker title="Plain" x="0" y="100" w="600" h="100" memory-index="3"
        listen-slot="0">)" + Params({{kTrimStart, "Sample Start"}, {kTrimEnd, "Sample End"}}) +
                              "</gyx-samplemarker>";
    ASSERT_TRUE(Build(marker + plain)) << mBuilder.GetLastError();
    Load(0, "steps");
    auto& marks = Find<LS::GYXSampleMarker>("Marks");
    auto& unsnapped = Find<LS::GYXSampleMarker>("Plain");
    // -1 stands for no parameter in the snap role, which makes SnapPosition limit a position and
    // do nothing else.
    EXPECT_EQ(Inside(unsnapped).GetSnapRole(), -1);
    // Sends the parameters their own values once, so both markers start from what the parameters
    // hold before the first drag.
    for (std::uint32_t id : {kMarkStart, kMarkEnd, kTrimStart, kTrimEnd})
        generator.HostSets(id, generator.mParams[id].mValue);
    Show();
    // The start marker dragged to 0.2: left alone while snap is off.
    Drag(marks, {0, 5}, {120, 5});
    // 120 of 600 pixels are 0.2. One pixel is about 0.0017, so the tolerance allows a little less
    // than two.
    EXPECT_NEAR(generator.mParams[kMarkStart].mValue, 0.2f, 0.003f);
    generator.HostSets(kSnap, 1.0f);
    EXPECT_TRUE(Inside(marks).IsSnapOn());
    // The drag ends at 150 of 600 pixels, 0.25, which is frame 250. No pair changes sign before
    // 499-500, so the start jumps forward to that crossing.
    Drag(marks, {120, 5}, {150, 5});
    EXPECT_FLOAT_EQ(generator.mParams[kMarkStart].mValue, 0.4995f) << "the crossing between frames 499 and 500";
    // 1.2 is first limited to the end of the sample, and the search then runs back from there to
    // the same crossing.
    EXPECT_FLOAT_EQ(marks.SnapPosition(1.2f), 0.4995f);
    EXPECT_FLOAT_EQ(unsnapped.SnapPosition(1.2f), 1.0f) << "no snap parameter: limited only";
    EXPECT_FLOAT_EQ(unsnapped.SnapPosition(-0.1f), 0.0f);
    // kTrimStart serves the marker without snapping, so its value must arrive exactly as sent.
    generator.HostSets(kTrimStart, 0.3f);
    EXPECT_FLOAT_EQ(Inside(unsnapped).GetPosition(JVL::SampleMarker::kSampleStart), 0.3f)
        << "its parameters still arrive";
}
