// The pure computations of the oscillator views: wave choice, interpolation,
// warp and fold tables, the modulator and phase, the 3-D mesh, the
// harmonic axis, bars and band, against the values they must give.

#include "basictools/SoundFile.h"
#include "juceveloranlib/src/widgets/oscillators/HarmonicMath.h"
#include "juceveloranlib/src/widgets/oscillators/WaveTableMath.h"
#include "juceveloranlib/src/widgets/oscillators/WaveTableMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace WT = Veloran::JuceVeloranLib::WaveTableMath;
namespace WM = Veloran::JuceVeloranLib::WaveTableMesh;
namespace HM = Veloran::JuceVeloranLib::HarmonicMath;

TEST(WaveTableMath, TheWaveShownAtAPosition)
{
    struct Case
    {
        float position;
        bool morph;
        std::size_t waves;
        std::size_t first, second;
        float firstWeight, secondWeight;
    };
    // Without morphing the range is shared out evenly: 4 waves span 0 to 3, so each gets 0.75, and
    // 0.74 still shows wave 0 while 0.75 shows wave 1. With 8 waves the share is 0.875, and 3.5
    // lands on wave 4. With morphing the fraction is the second wave's weight: 2.25 blends waves 2
    // and 3 by 0.75 and 0.25. A whole position names the same wave twice with weight 0 for the
    // second, and NaN falls back to the first wave.
    const Case cases[] = {
        {0.0f, false, 1, 0, 0, 1.0f, 0.0f},  {0.7f, true, 1, 0, 0, 1.0f, 0.0f},
        {0.0f, false, 4, 0, 0, 1.0f, 0.0f},  {0.74f, false, 4, 0, 0, 1.0f, 0.0f},
        {0.75f, false, 4, 1, 1, 1.0f, 0.0f}, {1.49f, false, 4, 1, 1, 1.0f, 0.0f},
        {1.5f, false, 4, 2, 2, 1.0f, 0.0f},  {2.24f, false, 4, 2, 2, 1.0f, 0.0f},
        {2.25f, false, 4, 3, 3, 1.0f, 0.0f}, {3.0f, false, 4, 3, 3, 1.0f, 0.0f},
        {2.0f, true, 4, 2, 2, 1.0f, 0.0f},   {2.25f, true, 4, 2, 3, 0.75f, 0.25f},
        {3.0f, true, 4, 3, 3, 1.0f, 0.0f},   {3.5f, false, 8, 4, 4, 1.0f, 0.0f},
        {3.5f, true, 8, 3, 4, 0.5f, 0.5f},   {std::nanf(""), true, 4, 0, 0, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        const WT::WaveChoice choice = WT::ChooseWave(c.position, c.morph, c.waves);
        EXPECT_EQ(choice.mFirst, c.first) << c.position << " " << c.morph << " " << c.waves;
        EXPECT_EQ(choice.mSecond, c.second) << c.position << " " << c.morph << " " << c.waves;
        EXPECT_FLOAT_EQ(choice.mFirstWeight, c.firstWeight) << c.position;
        EXPECT_FLOAT_EQ(choice.mSecondWeight, c.secondWeight) << c.position;
    }
}

TEST(WaveTableMath, TheDefaultTableAndTheInterpolator)
{
    const std::vector<float>& table = WT::DefaultWaveTable();
    // Four waves in one block: sine, triangle, saw and square. Index 512 is a quarter of a cycle,
    // where the sine and the triangle peak.
    ASSERT_EQ(table.size(), 4u * WT::kWaveSize);
    const float* sine = table.data();
    const float* triangle = sine + WT::kWaveSize;
    const float* saw = triangle + WT::kWaveSize;
    const float* square = saw + WT::kWaveSize;
    EXPECT_NEAR(sine[512], 1.0f, 1e-6f);
    EXPECT_NEAR(triangle[512], 1.0f, 1e-6f);
    EXPECT_NEAR(triangle[1536], -1.0f, 1e-6f);
    EXPECT_NEAR(saw[0], 1.0f, 1e-6f);
    EXPECT_NEAR(saw[2047], -1.0f, 0.006f);
    EXPECT_EQ(square[1023], 1.0f);
    EXPECT_EQ(square[1024], -1.0f);
    // At whole positions the interpolator gives the samples; past the end it reads zeros.
    for (float p : {0.0f, 100.0f, 777.0f, 2047.0f})
        EXPECT_NEAR(WT::Interpolate(sine, p), sine[static_cast<int>(p)], 1e-6f) << p;
    // The triangle climbs from 0 to 1 in 512 samples, so position 100.5 must give 100.5 / 512,
    // about 0.196.
    EXPECT_NEAR(WT::Interpolate(triangle, 100.5f), 100.5f / 512.0f, 1e-5f) << "straight lines stay straight";
    // Halfway between the last sample, -1, and a 0 behind it. A read that wrapped round would meet
    // the square's high half and give about 0 instead.
    EXPECT_NEAR(WT::Interpolate(square, 2047.5f), -0.5f, 0.1f) << "the sample after the last reads 0";
    // Resampling a sine to 100 columns keeps its shape.
    std::vector<float> out(100);
    // 100 columns over 2048 samples are 20.48 samples apart, so column 25 falls on sample 512, the
    // peak.
    WT::Resample(sine, out.size(), out.data());
    for (std::size_t j = 0; j < out.size(); ++j)
        EXPECT_NEAR(out[j], std::sin(6.2831853f * static_cast<float>(j) / 100.0f), 1e-3f) << j;
}

TEST(WaveTableMath, WarpTablesUnwrapIntoPhaseCurves)
{
    for (std::size_t t = 0; t < WT::kWarpTableCount; ++t)
    {
        const WT::ExtendedWarpTable& e = WT::ExtendedWarp(t);
        // After unwrapping, neighbours differ by at most half a turn. The last index is kWaveSize
        // itself, so these tables hold one entry more than a wave.
        for (std::size_t j = 1; j <= WT::kWaveSize; ++j)
            EXPECT_LE(std::abs(e[j] - e[j - 1]), 0.5f) << t << " " << j;
        // Table 5 climbs through eight whole turns; the others end close to one.
        EXPECT_NEAR(e[WT::kWaveSize], t == 5 ? 8.0f : 1.0f, t == 5 ? 1e-6f : 0.06f) << t;
    }
    // W1 is odd around its middle and rises by less than half a turn a step, so unwrapping keeps it.
    EXPECT_FLOAT_EQ(WT::ExtendedWarp(1)[2047 - 100], 1.0f - WT::ExtendedWarp(1)[100]);
    // W5's sixth ramp (768 .. 1023) halfway, after five whole turns.
    EXPECT_FLOAT_EQ(WT::ExtendedWarp(5)[768 + 128], 5.5f);
}

TEST(WaveTableMath, FoldTablesAndTheInactiveFold)
{
    const WT::FoldTable& folded = WT::Fold(2);
    const std::pair<int, float> points[] = {{128, 0.8866f}, {256, 0.8591f}, {384, 0.3909f}, {512, 0.4050f},
                                            {640, 0.7959f}, {768, 0.8591f}, {896, 0.4816f}};
    for (const auto& [i, v] : points)
        EXPECT_NEAR(folded[i], v, 1e-4f) << i;
    // The table is odd around its middle. At i = 1024 an entry is its own mirror, which forces it
    // to 0; i = 0 is left out because its mirror would be index 2048.
    for (int i = 1; i < 2048; ++i)
    {
        EXPECT_FLOAT_EQ(folded[2048 - i], -folded[i]) << i;
        EXPECT_LE(std::abs(folded[i]), 0.992f) << i;
    }
    // Without fold amount or fold modulation the curve is the wave itself, whatever the shape.
    std::vector<std::vector<float>> waves(1, std::vector<float>(64));
    for (std::size_t j = 0; j < 64; ++j)
        waves[0][j] = std::sin(0.1f * static_cast<float>(j));
    // Positions equal to their column read the wave straight, and the modulator is non-zero so
    // that the test would notice if it leaked into an inactive fold.
    std::vector<float> positions(64), modulator(64, 0.7f);
    for (std::size_t j = 0; j < 64; ++j)
        positions[j] = static_cast<float>(j);
    for (std::size_t shape = 0; shape < 3; ++shape)
    {
        WT::FoldSettings fold;
        fold.mShape = shape;
        std::vector<float> values;
        WT::BuildCurveValues(waves, {}, positions, modulator, fold, values);
        EXPECT_EQ(values, waves[0]) << shape;
        // The amount alone, with fold modulation still 0, must be enough to change the curve.
        fold.mAmount = 0.5f;
        WT::BuildCurveValues(waves, {}, positions, modulator, fold, values);
        EXPECT_NE(values, waves[0]) << shape;
    }
}

TEST(WaveTableMath, ModulatorPhaseAndDistortion)
{
    // The three values fit 2^(12x - 6): six octaves down at 0, unison at 0.5 and six octaves up at
    // 1.
    EXPECT_FLOAT_EQ(WT::HarmonicRatio(0.0f), 1.0f / 64.0f);
    EXPECT_FLOAT_EQ(WT::HarmonicRatio(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(WT::HarmonicRatio(1.0f), 64.0f);
    // A fixed seed makes the noise below the same in every run.
    juce::Random random(1);
    std::vector<float> modulator;
    // Shape 2 with both ratios at 1 gives one cycle in 8 columns, falling by 2 / 8 = 0.25 a
    // column.
    WT::BuildModulator({2, 1.0f, 1.0f}, 8, random, modulator);
    EXPECT_EQ(modulator, (std::vector<float>{1.0f, 0.75f, 0.5f, 0.25f, 0.0f, -0.25f, -0.5f, -0.75f}))
        << "one falling saw cycle across the view";
    // Without modulation every column reads its own position.
    WT::PhaseSettings plain;
    std::vector<float> positions;
    WT::BuildPhasePositions(modulator, plain, positions);
    for (std::size_t i = 0; i < positions.size(); ++i)
        EXPECT_FLOAT_EQ(positions[i], static_cast<float>(i));
    // Phase distortion without a target does nothing; with one it bends the phase.
    WT::PhaseSettings distorted = plain;
    distorted.mDistortion = 1.0f;
    std::vector<float> bent;
    WT::BuildPhasePositions(modulator, distorted, bent);
    EXPECT_EQ(bent, positions);
    distorted.mDistortionTarget = 4;
    WT::BuildPhasePositions(modulator, distorted, bent);
    EXPECT_NE(bent, positions);
    // Bent positions must stay inside the view's 8 columns, since they are used to read a wave of
    // that width.
    for (float p : bent)
        EXPECT_TRUE(p >= 0.0f && p < 8.0f) << p;
    // Noise stays within the range and is smoothed by the slow shapes.
    const float coefficient = WT::BuildModulator({9, 1.0f, 1.0f}, 64, random, modulator);
    // The expected value is about 0.235.
    EXPECT_NEAR(coefficient, 1.0f - std::exp(0.003822256f * -70.0f), 1e-6f);
    for (float v : modulator)
        EXPECT_LE(std::abs(v), 1.0f);
}

TEST(WaveTableMesh, LayoutRibbonsAndNormals)
{
    const WM::Layout layout = WM::MakeLayout(400, 200);
    // The margin is taken on both sides: 400 - 2 * 20 = 360.
    EXPECT_EQ(layout.mMargin, 20);
    EXPECT_EQ(layout.mInnerWidth, 360);
    WM::Mesh mesh;
    WM::BuildMesh(WT::DefaultWaveTable(), 1, layout, mesh);
    EXPECT_EQ(mesh.mPoints, 252u);
    // A single wave has no neighbour to keep a distance from, so both steps are 0.
    EXPECT_EQ(mesh.mXStep, 0.0f);
    EXPECT_EQ(mesh.mYStep, 0.0f);
    // The first wave is also the last here and must not be listed twice.
    EXPECT_EQ(WM::RibbonWaves(1, mesh.mYStep), std::vector<std::size_t>{0});

    std::vector<float> table(256 * WT::kWaveSize);
    // Repeats the four default waves 64 times to fill the largest table BuildMesh accepts.
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = WT::DefaultWaveTable()[i % (4 * WT::kWaveSize)];
    WM::BuildMesh(table, 256, layout, mesh);
    EXPECT_NEAR(mesh.mYStep, 0.447f, 0.001f);
    const std::vector<std::size_t> ribbons = WM::RibbonWaves(256, mesh.mYStep);
    // Ribbons stand 10 waves apart, which is 10 * 0.447 or about 4.5 pixels. Waves 0, 10 and so on
    // to 250 make 26, and the last wave, 255, is added as the 27th.
    ASSERT_EQ(ribbons.size(), 27u);
    EXPECT_EQ(ribbons[1], 10u);
    EXPECT_EQ(ribbons[25], 250u);
    EXPECT_EQ(ribbons.back(), 255u);
    ASSERT_EQ(mesh.mVertices.size(), 256u * 252u);
    // BuildRibbon pushes points out along these directions, so a normal of length 0 or one flipped
    // in y must not occur.
    for (const WM::Vec3& n : mesh.mNormals)
    {
        EXPECT_LT(n.y, 0.0f);
        EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0f, 1e-4f);
    }
    // Later waves lie deeper, to the right and higher.
    EXPECT_GT(mesh.Vertex(255, 0).z, mesh.Vertex(0, 0).z);
    EXPECT_GT(mesh.Vertex(255, 0).x, mesh.Vertex(0, 0).x);
    // The blended highlight lies halfway between its two waves, in front.
    std::vector<float> strip;
    // With a half width of 0 both sides of the strip fall on the line itself, so strip[1] can be
    // compared with the blended height directly.
    WM::BuildHighlight(mesh, 3, 4, 0.5f, 0.5f, 0.0f, strip);
    // 252 points with two vertices of three floats each.
    ASSERT_EQ(strip.size(), 252u * 6u);
    EXPECT_NEAR(strip[1], 0.5f * (mesh.Vertex(3, 0).y + mesh.Vertex(4, 0).y), 1e-4f);
    EXPECT_EQ(strip[2], 0.0f);
    // A view without height or width builds nothing to draw and does not divide by zero.
    WM::BuildMesh(table, 256, WM::MakeLayout(0, 0), mesh);
    // The mesh still held 256 waves from before, so this also shows that BuildMesh clears what it
    // was given.
    EXPECT_TRUE(mesh.mVertices.empty());
    EXPECT_EQ(WM::RibbonWaves(256, 0.0f), (std::vector<std::size_t>{0, 255}));
    // The table holds samples for 256 waves only, so BuildMesh has to refuse the count before
    // reading.
    WM::BuildMesh(table, 257, layout, mesh);
    EXPECT_TRUE(mesh.mVertices.empty()) << "more waves than a wavetable holds";
}

TEST(HarmonicMath, AxisBarsAndCounts)
{
    const HM::Axis axis = HM::MakeAxis(20.0f, 20000.0f, 1000);
    EXPECT_NEAR(axis.X(20.0f), 0.0f, 1.0f);
    // 632 is close to the geometric mean of the limits, sqrt(20 * 20000), and so lies in the
    // middle of a logarithmic axis.
    EXPECT_NEAR(axis.X(632.0f), 500.0f, 3.0f);
    EXPECT_NEAR(axis.X(20000.0f), 999.0f, 1.0f);
    for (float v : {1.0f, 2.0f, 10.0f, 632.0f, 22050.0f})
        EXPECT_NEAR(HM::FastLog10(v), std::log10(v), 2e-3f) << v;
    // These widths leave no distance to spread the range over, so only a finite result is asked
    // for.
    for (int width : {0, 1})
    {
        const HM::Axis flat = HM::MakeAxis(20.0f, 20000.0f, width);
        EXPECT_TRUE(std::isfinite(flat.X(440.0f))) << width;
    }
    EXPECT_TRUE(std::isfinite(HM::MakeAxis(100.0f, 100.0f, 500).X(440.0f))) << "an empty range";

    // The heights fit 1 + log10(amplitude) / 3, clamped to 0 and 1: amplitude 0.1 gives 1 - 1 / 3.
    // Negative amplitudes and NaN give no bar.
    const std::pair<float, float> heights[] = {{1.0f, 1.0f},    {2.0f, 1.0f},  {0.1f, 2.0f / 3.0f},  {0.001f, 0.0f},
                                               {0.0005f, 0.0f}, {-1.0f, 0.0f}, {std::nanf(""), 0.0f}};
    for (const auto& [amplitude, height] : heights)
        EXPECT_NEAR(HM::BarHeight(amplitude), height, 1e-5f) << amplitude;
    // 0.9 * 255 = 229.5 becomes 230, but 0.3 * 255 = 76.5 becomes 76: the expected ties go to the
    // even number.
    const std::pair<float, int> alphas[] = {{0.9f, 230}, {0.3f, 76}, {0.15f, 38}, {0.0f, 0}, {1.5f, 255}};
    for (const auto& [factor, byte] : alphas)
        EXPECT_EQ(HM::AlphaByte(factor), byte) << factor;
    // The second number selects a cap and is not the cap itself: 2 stops at 32 and 6 at 512.
    // Fractions round up, so 7.2 shows 8 partials, and negative counts show none.
    const std::tuple<float, int, int> counts[] = {
        {100.0f, 2, 32}, {100.0f, 6, 100}, {7.2f, 6, 8}, {600.0f, 6, 512}, {-3.0f, 6, 0}};
    for (const auto& [count, limit, shown] : counts)
        EXPECT_EQ(HM::ShownPartials(count, limit), shown) << count << " " << limit;
    const HM::Window cluster = HM::MakeWindow(1, 10.0f, 4.0f);
    EXPECT_EQ(cluster.mStart, cluster.mEnd);
    EXPECT_FLOAT_EQ(HM::MakeWindow(0, 10.0f, 4.0f).mEnd, 11.0f);
}

TEST(HarmonicMath, BarsTakeTheSelectedColourInTheWindowAndTheBandNeedsPartials)
{
    HM::Partials partials;
    for (std::size_t i = 0; i < HM::kPartialCount; ++i)
        partials[i] = {100.0f * static_cast<float>(i + 1), 1.0f, 0.1f};
    // One infinite frequency among the shown partials must not spoil the rest of the frame.
    partials[5].mFrequency = std::numeric_limits<float>::infinity();
    HM::FrameInput input;
    input.mWidth = 1000.0f;
    input.mHeight = 200.0f;
    input.mMinFrequency = 20.0f;
    input.mAxis = HM::MakeAxis(20.0f, 20000.0f, 1000);
    input.mWindow = HM::MakeWindow(1, 10.5f, 0.0f); // a cluster around partial 9.5
    input.mShown = 32;
    input.mBarColour = juce::Colour(0xFF0000FFu);
    input.mSelectedColour = juce::Colour(0xFFFF0000u);
    const HM::Frame frame = HM::BuildFrame(input, &partials);
    int selected = 0;
    for (const HM::Rect& rect : frame.mRects)
        if (rect.mColour == input.mSelectedColour)
        {
            ++selected;
            // The view is 200 high with its centre at 100. A bar for amplitude 1 reaches 200, and
            // one for amplitude 0.1 has height 2 / 3 and ends at 100 - 66.7 = 33.3.
            EXPECT_TRUE(rect.mY1 == 200.0f || std::abs(rect.mY1 - (100.0f - 200.0f / 3.0f)) < 1e-3f) << rect.mY1;
        }
    EXPECT_EQ(selected, 4) << "partials 9 and 10, up and down";
    EXPECT_FALSE(frame.mBand.empty());
    // Fading out takes the alpha away; no shown partials give no band.
    input.mProgress = 1.0f;
    input.mShown = 0;
    const HM::Frame faded = HM::BuildFrame(input, &partials);
    EXPECT_TRUE(faded.mBand.empty());
    // Starts at 1 because the first rectangle is the centre line, which does not fade with the
    // bars.
    for (std::size_t i = 1; i < faded.mRects.size(); ++i)
        EXPECT_EQ(faded.mRects[i].mColour.getAlpha(), 0);
    EXPECT_EQ(HM::BuildFrame(input, nullptr).mRects.size(), 1u) << "the centre line alone";
}

TEST(WaveTableMath, LoadingFallsBackToTheDefaultTable)
{
    // The explicit length keeps both null bytes in the view, much as the viewer hands over its
    // whole padded buffer. Having no path is not a failure.
    const WT::LoadedTable empty = WT::LoadTable(std::string_view("\0\0", 2));
    EXPECT_EQ(empty.mWaveCount, 4u);
    EXPECT_FALSE(empty.mFailed);
    const WT::LoadedTable missing = WT::LoadTable("/nonexistent/table.wav");
    EXPECT_EQ(missing.mWaveCount, 4u);
    // This flag makes the viewer emit LoadingFailed, while the default samples give it something
    // to draw.
    EXPECT_TRUE(missing.mFailed);
    EXPECT_EQ(missing.mSamples, WT::DefaultWaveTable());
    // A path that exists but is a folder counts as a failure too.
    const WT::LoadedTable folder = WT::LoadTable("/tmp");
    EXPECT_TRUE(folder.mFailed);
    // The demo content's table.
    const WT::LoadedTable demo = WT::LoadTable(CONTENT_DIR "/Wavetables/Factory/Demo/Morph.wav");
    EXPECT_FALSE(demo.mFailed);
    EXPECT_EQ(demo.mWaveCount, 6u);
    // Sample 512 is the sine's peak, so it shows the wave's amplitude, 0.9.
    EXPECT_NEAR(demo.mSamples[512], 0.9f, 1e-3f) << "the first wave is a sine";
}
