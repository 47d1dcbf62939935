// The effect screens: their arithmetic at known points, then each built from
// GUI XML by the real builder over the in-memory instrument, drawn into a
// recording canvas, driven by synthesised mouse events in a window, with
// their errors, and one OpenGL frame.

#include "basictools/math/mapping/PotardMappingUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLContextHolder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/Inside.h"
#include "juceveloranlib/src/widgets/fxscreens/BitCrusherScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/CompressorScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/DelayScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/DriveScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/FXScreenFactory.h"
#include "juceveloranlib/src/widgets/fxscreens/FlangerScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/MultiBandCompScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/MultiDistScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/PitchShiftDelayScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/ReverbScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/StereoPanScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/UnisonScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/Vosk6ChorusScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/WaveFolderScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/tests/Inside.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

using namespace ViewsTest;
using Veloran::Inside;
namespace Kr = JVL::KrCommon;
namespace Curves = JVL::KrCommon::FXCurves;
using Veloran::Inside;

namespace
{
constexpr float kPi = 3.14159265f;

// Maps a 0..1 parameter value evenly onto min..max: Linear(-60, 0) turns 0.5 into -30.
Veloran::ParamMapping Linear(float min, float max)
{
    return Veloran::ParamMapping(min, max, Veloran::PotardMappingUtils::kMappingLinear, 1.0f);
}

// The margins are where the drawing starts and the width and height exclude them. MakeArea(5, 10,
// 101, 80) is a curve area whose y runs from 10 to 90.
Curves::Area MakeArea(float mx, float my, float dw, float dh)
{
    Curves::Area area;
    area.mMarginX = mx;
    area.mMarginY = my;
    area.mWidth = dw;
    area.mHeight = dh;
    return area;
}
} // namespace

// ---- Arithmetic ------------------------------------------------------------------------------

TEST(FXCurves, AlphaFractionsBecomeBytesRoundedHalfToEven)
{
    // 0.9 and 0.3 are the deciding cases: 0.9 * 255 = 229.5 goes up to the even 230, while 0.3 *
    // 255 = 76.5 goes down to the even 76, where rounding halves away from zero would give 77.
    // Fractions outside 0..1 are clamped, and a NaN must end as 0.
    const struct
    {
        float mFraction;
        int mByte;
    } cases[] = {{0.9f, 230}, {0.3f, 76}, {0.15f, 38}, {0.0f, 0},
                 {1.0f, 255}, {-0.5f, 0}, {7.0f, 255}, {std::nanf(""), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Curves::AlphaByte(c.mFraction), c.mByte) << c.mFraction;
}

TEST(FXCurves, DistortionShapesAtKnownPoints)
{
    // Each shape is sampled where its formula changes or saturates. Type 1, for example, doubles
    // 0.2 to 0.4, bends 0.5 to 2.75 / 3 = 0.917 and has reached -1 at -0.9. Negative inputs check
    // that the sign is kept, and inputs beyond 1 that the output stays bounded.
    const struct
    {
        std::int64_t mType;
        float mX, mY;
    } cases[] = {
        {0, 1.0f, 2.0501223f / (2.055593f * 0.83233666f + 0.5536444f)},
        {0, 0.0f, 0.0f},
        {1, 0.2f, 0.4f},
        {1, 0.5f, (3.0f - 0.25f) / 3.0f},
        {1, -0.9f, -1.0f},
        {2, 0.25f, 0.5f},
        {2, 0.6f, 1.0f},
        {3, 0.0f, 0.0f},
        {3, -1.5f, -1.0f},
        {4, -2.0f, -0.5821325f},
        {4, 0.05f, 5.4193144f * 0.05f},
        {4, 3.0f, 0.9052924f},
        {5, 0.3f, 0.4f},
        {5, -0.1f, -0.4f},
        {6, 0.05625f, 0.09375f},
        {6, -0.1125f, -0.1875f},
        {6, 2.0f, 1.0f},
        {7, 0.25f, 1.0f},
        {8, 0.5f, 8.0f / 16.0f},
        {8, 0.99f, 1.0f},
        {11, 0.15f, 0.25f},
        {12, 0.1f, 0.2f},
        {13, 3.0f, 1.0f}, // any other type clips hard
        {-1, -0.4f, -0.4f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Curves::DistortionShape(c.mType, c.mX), c.mY, 2e-4f) << c.mType << " at " << c.mX;
    // Type 8 moves in steps of 1/16.
    for (float x = -1.0f; x <= 1.0f; x += 0.013f)
    {
        // Scaled by 16, a value on a step is a whole number. The stride of 0.013 is no multiple of
        // 1/16 = 0.0625, so the samples land between the step edges as well as near them.
        const float y = Curves::DistortionShape(8, x) * 16.0f;
        EXPECT_FLOAT_EQ(y, std::round(y)) << x;
    }
}

TEST(FXCurves, FoldTablesWrapAndInterpolate)
{
    // A table holds one period in 2048 entries, so 512 is a quarter period and adding 3 * 2048
    // must read the same entry. In table 1 an entry is 4 / 2048 = 0.00195 from the next, so half
    // an entry further adds 0.00098. That is well over the tolerance of 1e-4, so a lookup without
    // interpolation would fail.
    const struct
    {
        int mType;
        float mPosition, mValue;
    } cases[] = {
        {0, 512.0f, 1.0f},
        {0, 512.0f + 2048.0f * 3.0f, 1.0f},
        {0, 1536.0f, -1.0f},
        {1, 256.0f, 0.5f},
        {1, 256.5f, 0.5f + 0.5f * 4.0f / 2048.0f},
        {1, 1024.0f, 0.0f},
        {2, 512.0f, 0.81f - 0.405f},
        {7, 512.0f, 1.0f},                             // no such table: the sine
        {1, 2047.7f, 4.0f * 2047.0f / 2048.0f - 4.0f}, // the last entry is not interpolated
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Curves::FoldLookup(c.mType, c.mPosition), c.mValue, 1e-4f) << c.mType << " " << c.mPosition;
    // A NaN position cannot be wrapped into the table, so the lookup has to answer 0 instead of
    // reading an entry.
    EXPECT_EQ(Curves::FoldLookup(0, std::nanf("")), 0.0f);
}

TEST(FXCurves, TheWaveFolderBlendsFromTheSineToOneFold)
{
    // A width of 101 gives 102 points, one more than the pixels, and the phase runs over width - 1
    // = 100. The last point therefore lies slightly past one full period.
    const Curves::Area area = MakeArea(5.0f, 10.0f, 101.0f, 80.0f);
    const Curves::Points plain = Curves::WaveFolderCurve(area, 0, 0.0f);
    const Curves::Points folded = Curves::WaveFolderCurve(area, 0, 1.0f);
    // An amount just below 1 is compared with exactly 1 to show that the curve does not jump where
    // the other formula takes over.
    const Curves::Points almost = Curves::WaveFolderCurve(area, 0, 0.99999f);
    ASSERT_EQ(plain.size(), 102u);
    for (std::size_t i = 0; i < plain.size(); ++i)
    {
        // At i = 25 the phase is 0.25 and u is 1: the plain sine is at its top, 10 + 80 = 90,
        // while the folded wave is sin(pi) = 0 and sits in the middle at 50.
        const float t = static_cast<float>(i) / 100.0f;
        const float u = std::sin(2.0f * kPi * t);
        EXPECT_NEAR(plain[i].y, 10.0f + 80.0f * (u + 1.0f) / 2.0f, 1e-3f) << i;
        EXPECT_NEAR(folded[i].y, 10.0f + 80.0f * (std::sin(kPi * u) + 1.0f) / 2.0f, 0.02f) << i;
        EXPECT_NEAR(folded[i].y, almost[i].y, 0.02f) << "both formulas agree at 1: " << i;
    }
}

TEST(FXCurves, BitCrusherHoldsStepsAndQuantisesLevels)
{
    // With no margins and a height of 100, a wave value v is drawn at y = 50 * (v + 1). The checks
    // below undo this with y / 50 - 1.
    const Curves::Area area = MakeArea(0.0f, 0.0f, 160.0f, 100.0f);
    // Bit depth 16, no downsampling: one step per pixel at scale 1, 16 levels per half wave.
    const Curves::Points fine = Curves::BitCrusherCurve(area, 1.0f, 16.0f, 1.0f);
    ASSERT_EQ(fine.size(), 161u);
    for (const auto& p : fine)
    {
        // With 16 levels per half wave, the value times 16 must be a whole number at every point.
        const float level = (p.y / 50.0f - 1.0f) * 16.0f;
        EXPECT_NEAR(level, std::round(level), 1e-3f);
    }
    // Bit depth 1.5: only 0, +-2/3 and +-1.
    for (const auto& p : Curves::BitCrusherCurve(area, 1.0f, 1.5f, 8.0f))
    {
        // Rounding to multiples of 1 / 1.5 gives 0, 0.667 and 1.333, and the last is clamped to 1.
        // That is why the expected value is clamped too.
        const float y = p.y / 50.0f - 1.0f;
        const float nearest = std::round(y * 1.5f) / 1.5f;
        EXPECT_NEAR(y, std::clamp(nearest, -1.0f, 1.0f), 1e-4f);
    }
    // A downsampling of 20 pixels holds the wave in 8 steps.
    std::set<float> heights;
    // 160 pixels / 20 = 8 steps. The set compares floats exactly, so points within a step must
    // share the very same height. Fewer than 8 heights are fine, since a sine can pass the same
    // height twice.
    for (const auto& p : Curves::BitCrusherCurve(area, 1.0f, 16.0f, 20.0f))
        heights.insert(p.y);
    EXPECT_LE(heights.size(), 8u);
    // Steps narrower than a pixel (a small GUI scale) hold nothing: with fine
    // levels the wave is the plain sine.
    const Curves::Points smooth = Curves::BitCrusherCurve(area, 0.01f, 10000.0f, 1.0f);
    ASSERT_EQ(smooth.size(), 161u);
    for (std::size_t i = 0; i < smooth.size(); ++i)
    {
        // The phase runs over width - 1 = 159, as in the wave folder, so the expected sine has to
        // use the same divisor.
        const float t = static_cast<float>(i) / 159.0f;
        EXPECT_NEAR(smooth[i].y, 50.0f * (std::sin(2.0f * kPi * t) + 1.0f), 0.05f) << i;
    }
    EXPECT_TRUE(Curves::BitCrusherCurve(area, 1.0f, 0.0f, 0.0f).size() == 161u) << "zero mappings draw, finite";
}

TEST(FXCurves, TheCompressorIsADiagonalBentAtTheThreshold)
{
    // Above the threshold the slope is 1 / ratio. With threshold 0.5 and ratio 4 the end is at 0.5
    // + 0.5 / 4 = 0.625 of the height, y = 10 + 50 = 60, against 90 for the straight line. The x
    // values start at 0 despite the margin of 13, while y includes its margin.
    const Curves::Area area = MakeArea(13.0f, 10.0f, 74.0f, 80.0f);
    const Curves::Points straight = Curves::CompressorCurve(area, 0.5f, 1.0f, false);
    ASSERT_EQ(straight.size(), 75u);
    EXPECT_EQ(straight.front(), juce::Point<float>(0.0f, 10.0f));
    EXPECT_NEAR(straight.back().y, 10.0f + 80.0f, 1e-4f);
    const Curves::Points bent = Curves::CompressorCurve(area, 0.5f, 4.0f, false);
    EXPECT_NEAR(bent.back().y, 10.0f + 80.0f * (0.5f + 0.5f / 4.0f), 1e-4f);
    // Make-up raises the curve by half the gain lost at full input.
    const Curves::Points raised = Curves::CompressorCurve(area, 0.5f, 4.0f, true);
    // 1 - 0.625 = 0.375 is lost at full input, so make-up lifts the points by 80 * 0.5 * 0.375 =
    // 15 pixels. The lift is the same along the whole curve, below the threshold as well.
    const float lost = 1.0f - (0.5f / 4.0f + 0.5f);
    for (std::size_t i = 0; i < bent.size(); ++i)
        EXPECT_NEAR(raised[i].y - bent[i].y, 80.0f * 0.5f * lost, 1e-3f);
    // With a ratio of 1 nothing is lost, so make-up adds nothing and the end must equal the
    // straight line's exactly.
    EXPECT_EQ(Curves::CompressorCurve(area, 0.5f, 0.0f, true).back().y, straight.back().y)
        << "a ratio of 0 is taken as 1";
}

TEST(FXCurves, DelayEchoCountsAndHeights)
{
    // The first argument selects the synced time. The same free time of 1 gives 2 echoes when free
    // but all 10 when synced, where the third argument decides: 0 keeps ten and 8 leaves two.
    EXPECT_FLOAT_EQ(Curves::DelayEchoCount(false, 1.0f, 0.0f, 10.0f), 2.0f);
    EXPECT_FLOAT_EQ(Curves::DelayEchoCount(false, 0.0f, 0.0f, 10.0f), 10.0f);
    EXPECT_FLOAT_EQ(Curves::DelayEchoCount(true, 1.0f, 0.0f, 10.0f), 10.0f);
    EXPECT_FLOAT_EQ(Curves::DelayEchoCount(true, 0.0f, 8.0f, 10.0f), 2.0f);
    const Curves::Area area = MakeArea(0.0f, 10.0f, 200.0f, 80.0f);
    // A count of 4.5 yields five bars, so a started echo is drawn as a whole one. A bar reaches
    // mLower down and mUpper up, and ping-pong shortens these sides in turn.
    const auto echoes = Curves::DelayEchoes(area, 200.0f, 4.5f, 8.0f, 0.5f, 0.5f);
    ASSERT_EQ(echoes.size(), 5u);
    EXPECT_FLOAT_EQ(echoes.front().mX, 0.0f);
    EXPECT_FLOAT_EQ(echoes.front().mLower, 40.0f) << "the first echo reaches half the height";
    EXPECT_FLOAT_EQ(echoes.front().mUpper, 20.0f) << "ping-pong halves the even echoes' upper side";
    EXPECT_FLOAT_EQ(echoes[1].mLower, echoes[1].mUpper * 0.5f) << "and the odd echoes' lower side";
    // The total reach may not grow from one echo to the next. The small allowance is for float
    // rounding.
    for (std::size_t i = 1; i < echoes.size(); ++i)
        EXPECT_LT(echoes[i].mLower + echoes[i].mUpper, echoes[i - 1].mLower + echoes[i - 1].mUpper + 1e-3f);
    // Alphas of the bar ends: brightest at half the height's reach.
    EXPECT_EQ(Curves::EchoAlpha(0.0f, 80.0f, 100), 0);
    EXPECT_EQ(Curves::EchoAlpha(40.0f, 80.0f, 100), 100);
    EXPECT_EQ(Curves::EchoAlpha(80.0f, 80.0f, 200), 0) << "(2 - 2) * 2";
}

TEST(FXCurves, TheStereoArcGoesFromNarrowToAHalfEllipse)
{
    // The margins and width make up the full 200 pixels: 8 + 184 + 8. The arc's centre is x = 100
    // and its horizontal radius 92, so the half ellipse runs from 192 to 8 and peaks at y = 20 +
    // 60 = 80.
    const Curves::Area area = MakeArea(8.0f, 20.0f, 184.0f, 60.0f);
    const float narrow = Curves::StereoPanAngle(0.0f);
    EXPECT_NEAR(narrow, 0.0157f, 1e-4f);
    // The number of steps follows the width the arc spans: 184 * sin(0.0157) = 2.89, rounded to 3,
    // plus the closing point. At the widest angle the sine is 1, which gives 184 steps and 185
    // points.
    const Curves::Points few = Curves::StereoPanArc(area, 200.0f, narrow);
    EXPECT_EQ(few.size(), 4u) << "round(184 sin 0.0157) = 3 steps";
    const Curves::Points half = Curves::StereoPanArc(area, 200.0f, Curves::StereoPanAngle(1.0f));
    ASSERT_EQ(half.size(), 185u);
    EXPECT_NEAR(half.front().x, 192.0f, 1e-3f);
    EXPECT_NEAR(half.front().y, 20.0f, 1e-3f);
    EXPECT_NEAR(half[92].x, 100.0f, 1e-2f);
    EXPECT_NEAR(half[92].y, 80.0f, 1e-3f);
    EXPECT_NEAR(half.back().x, 8.0f, 1e-3f);
    // An area without width leaves no steps, and the result must be an empty list rather than a
    // lone or undefined point.
    EXPECT_TRUE(Curves::StereoPanArc(MakeArea(0, 0, 0, 0), 0.0f, narrow).empty());
}

TEST(FXCurves, OneUnisonVoiceIsThreeBarsWithAFullMiddle)
{
    // A full bar is 100 - 8 = 92 high, the screen without its lower margin. The two side bars of a
    // single voice reach 0.2 * 92 = 18.4.
    const Curves::Area area = MakeArea(6.0f, 8.0f, 88.0f, 84.0f);
    const auto bars = Curves::UnisonBars(area, 100.0f, 100.0f, 1, 0.0f, 1.0f, 2.0f);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_FLOAT_EQ(bars[1].mUpper, 92.0f);
    EXPECT_FLOAT_EQ(bars[0].mUpper, 0.2f * 92.0f);
    EXPECT_FLOAT_EQ(bars[2].mUpper, bars[0].mUpper);
    // Half the bar thickness of 2 is taken off so that bars are centred on their position: the
    // first starts at -1 + 6 = 5 and the third 88 further, at 93.
    EXPECT_FLOAT_EQ(bars[0].mX, (88.0f - 88.0f - 2.0f) / 2.0f + 6.0f);
    EXPECT_FLOAT_EQ(bars[2].mX - bars[0].mX, 88.0f);
    EXPECT_TRUE(Curves::UnisonBars(area, 100.0f, 100.0f, 0, 0.0f, 1.0f, 2.0f).empty()) << "no voice, no bar";
    const auto floor = Curves::UnisonBars(area, 100.0f, 100.0f, 3, 1.0f, 0.0f, 2.0f);
    for (const auto& bar : floor)
        EXPECT_FLOAT_EQ(bar.mUpper, 92.0f) << "a floor of 1 raises every voice";
}

TEST(FXCurves, DistortionCurvesTouchTheTopOrTheBottom)
{
    // The middle of the area is y = 10 + 40 = 50, so a curve that touches an edge is 40 away from
    // it. This must hold for each type and drive, because the curve is scaled by its own largest
    // value and a weak drive still fills the height.
    const Curves::Area area = MakeArea(5.0f, 10.0f, 90.0f, 80.0f);
    for (std::int64_t type = 0; type <= 13; ++type)
        for (float drive : {0.0f, 0.5f, 1.0f})
        {
            const Curves::Points points = Curves::MultiDistCurve(area, type, Curves::MultiDistGain(drive));
            ASSERT_EQ(points.size(), 91u);
            float largest = 0.0f;
            for (const auto& p : points)
                largest = std::max(largest, std::fabs(p.y - 50.0f));
            EXPECT_NEAR(largest, 40.0f, 1e-3f) << type << " " << drive;
        }
}

// ---- Widgets built from GUI XML ------------------------------------------------------------------

namespace
{
// Names the scratch file of the running test. It works only while a test is running, because
// GoogleTest has no current test info at other times.
std::string TestName()
{
    return testing::UnitTest::GetInstance()->current_test_info()->name();
}

// The order of the ids matters: the screens give a parameter its role by its position, so {11, 12,
// 10, 13} makes parameter 10 the third one.
std::string ParamsXml(std::initializer_list<int> ids)
{
    std::string xml;
    for (int id : ids)
        xml += "<multiple_params param=\"" + std::to_string(id) + "\"/>";
    return xml;
}

// Builds one screen element, 200 by 100 by default. The attributes are pasted into the start tag
// as they are, so they must be complete name="value" pairs.
std::string Screen(const std::string& element, const std::string& title, std::initializer_list<int> ids,
                   const std::string& attributes = "", int x = 0, int y = 0, int w = 200, int h = 100)
{
    return "<" + element + " title=\"" + title + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) +
           "\" fg-color=\"FF55C1FF\" bg-color=\"FF50555C\" border-color=\"FFB0B0B0\" " + attributes + ">" +
           ParamsXml(ids) + "</" + element + ">";
}

// What a screen draws, call by call.
struct Recorder : Kr::FXCanvas
{
    // Which fields are filled depends on mKind: mVertices for quads and fans, mStrip for strips
    // and fill outlines, mRect for rectangles and ellipses. Colours of quads and fans are not in
    // mColour but stay with their vertices.
    struct Call
    {
        std::string mKind;
        std::vector<Kr::FXVertex> mVertices;
        std::vector<float> mStrip;
        juce::Colour mColour;
        float mOffset = 0.0f;
        juce::Rectangle<float> mRect;
        bool mInsideFill = false;
    };
    void Rect(float x0, float y0, float x1, float y1, juce::Colour colour) override
    {
        // The canvas passes two corners, the record keeps position and size.
        Add("rect").mRect = {x0, y0, x1 - x0, y1 - y0};
        mCalls.back().mColour = colour;
    }
    void QuadStrip(const std::vector<Kr::FXVertex>& vertices) override { Add("quads").mVertices = vertices; }
    void TriangleFan(const std::vector<Kr::FXVertex>& vertices) override { Add("fan").mVertices = vertices; }
    void TriangleStrip(const std::vector<float>& vertices, juce::Colour colour) override
    {
        Add("strip").mStrip = vertices;
        mCalls.back().mColour = colour;
    }
    void Ellipse(juce::Point<float> centre, float rx, float ry, juce::Colour colour) override
    {
        // For an ellipse mRect holds the centre and the two radii, not a bounding box.
        Add("ellipse").mRect = {centre.x, centre.y, rx, ry};
        mCalls.back().mColour = colour;
    }
    void FillInside(const std::vector<float>& polygon, const std::function<void()>& painter) override
    {
        // The painter runs at once, so what it draws is recorded after the outline and marked as
        // inside the fill. A recorder that kept just the outline would lose those calls.
        Add("fill").mStrip = polygon;
        mInside = true;
        painter();
        mInside = false;
    }
    // Stores the running total rather than the step, so pushing 60 and then 10 makes the offset 70
    // and one Pop brings back 60. Pop needs an earlier push, since the list must not be empty.
    void PushTranslation(float dx) override { mOffsets.push_back(Offset() + dx); }
    void Pop() override { mOffsets.pop_back(); }
    float Offset() const { return mOffsets.empty() ? 0.0f : mOffsets.back(); }
    // Stamps the new record with the offset and fill state of this moment. The reference points
    // into mCalls and may dangle after the next Add, so callers use it at once.
    Call& Add(const std::string& kind)
    {
        mCalls.push_back({});
        mCalls.back().mKind = kind;
        mCalls.back().mOffset = Offset();
        mCalls.back().mInsideFill = mInside;
        return mCalls.back();
    }
    // The pointers refer to records in mCalls, so finish drawing into the recorder before asking
    // for them.
    std::vector<const Call*> Of(const std::string& kind) const
    {
        std::vector<const Call*> found;
        for (const Call& call : mCalls)
            if (call.mKind == kind)
                found.push_back(&call);
        return found;
    }
    std::vector<Call> mCalls;
    std::vector<float> mOffsets;
    bool mInside = false;
};

// Fixture with an instrument in memory, a root view and a builder that connects them. A test
// prepares parameters, calls Build, optionally Show, and then acts either as the host through
// HostSets or as the user through Send and Drag.
struct FXScreens : testing::Test
{
    FXScreens()
    {
        // The screens' element names have to be known to the builder before a test builds its XML.
        mBuilder.AddWidgetFactoryRows(JVL::GetFXScreenFactoryRows());
        for (std::uint32_t id = 1; id <= 20; ++id)
            generator.mParams[id] = MakeParam("Param " + std::to_string(id), 0.0f, 0.0f);
        // The multiband compressor: thresholds in dB, ratios, switches.
        for (std::uint32_t i = 0; i < 15; ++i)
        {
            // Ids follow the order of RoleNames. Thresholds are at 100 + 4 * band + 2 * side, with
            // side 0 for below and 1 for above, and the ratio is the next id. Band 2 above, for
            // example, has threshold 110 and ratio 111. The last three ids are the switches.
            const std::uint32_t id = 100 + i;
            generator.mParams[id] = MakeParam(Kr::MultiBandCompScreen::RoleNames()[i], 0.5f, 0.5f);
            if (i < 12)
                generator.mParams[id].mMapping = i % 2 == 0 ? Linear(-60.0f, 0.0f) : Linear(0.0f, 1.0f);
        }
        generator.mParams[112].mValue = 1.0f; // low on
        generator.mParams[113].mValue = 1.0f; // high on
        generator.mParams[114].mValue = 0.0f; // mode off
    }
    ~FXScreens() override
    {
        // A test that called Show leaves a window open, so it is closed before its contents go.
        // The screens are cleared here because the builder and the generator, being members, are
        // still alive until this body has ended.
        if (mRoot.getPeer() != nullptr)
            mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
    }
    // Writes the components as a complete GUI file and returns its path. The file is named after
    // the test, so different tests do not overwrite each other, while a second call in the same
    // test replaces the first file.
    static std::string WriteGui(const std::string& components, int width, int height)
    {
        const std::filesystem::path folder = std::filesystem::path(PICTURE_OUTPUT_DIR) / "scratch";
        std::filesystem::create_directories(folder);
        const std::string path = (folder / (TestName() + ".xml")).string();
        // The stream is a temporary: it is closed at the end of this statement, so the file is
        // complete before the builder opens it.
        std::ofstream(path, std::ios::binary) << "<rootnode><components x=\"0\" y=\"0\" w=\"" << width << "\" h=\""
                                              << height << "\">" << components << "</components></rootnode>";
        return path;
    }
    // Builds into the fixture's own root, where Find and Show work. On false, GetLastError tells
    // why.
    bool Build(const std::string& components, int width = 420, int height = 300)
    {
        return mBuilder.BuildUI(WriteGui(components, width, height));
    }
    // Builds into a root and builder of their own: "built" or the error,
    // after inspect saw the builder.
    std::string BuildFresh(
        const std::string& components, const std::function<void(MemoryBuilder&)>& inspect = [](MemoryBuilder&) {})
    {
        UI::ViewComp root;
        MemoryBuilder builder(&root, generator);
        builder.AddWidgetFactoryRows(JVL::GetFXScreenFactoryRows());
        const bool built = builder.BuildUI(WriteGui(components, 420, 300));
        // inspect runs only after a successful build, so expectations inside it are skipped on
        // failure. Callers therefore also compare the result with "built". The screens are cleared
        // right after, so inspect must copy out what it wants to keep.
        if (built)
            inspect(builder);
        const std::string result = built ? "built" : builder.GetLastError();
        root.ClearSmartChildren();
        return result;
    }
    std::string BuildError(const std::string& components) { return BuildFresh(components); }
    template <class Kind>
    Kind* Find(const std::string& title)
    {
        // A wrong type counts as not found. The failed expectation does not end the test, so a
        // caller that goes on to use the pointer should assert it first.
        auto* found = dynamic_cast<Kind*>(mBuilder.FindComponent(title));
        EXPECT_NE(found, nullptr) << title;
        return found;
    }
    // Puts the root into a real window and waits until it is showing. Call it after Build and
    // before mouse events, which are sent through this window.
    void Show()
    {
        mRoot.setBounds(10, 150, mRoot.getWidth(), mRoot.getHeight());
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        Pump(5000, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
    }
    void Send(juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods)
    {
        // Events lie 20 apart on a clock of the fixture's own, so click timing does not depend on
        // how fast the test runs.
        mTime += 20;
        SendMouse(mRoot, target, at, mods, mTime);
    }
    // A press at from, moves through the points, a release at the last one.
    void Drag(juce::Component& target, juce::Point<int> from, const std::vector<juce::Point<int>>& through,
              juce::ModifierKeys button = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier))
    {
        // The large gap keeps this press from counting as a double click with an earlier one.
        mTime += 1000;
        // A move without a button comes first, so the screen knows what is under the pointer
        // before the press.
        Send(target, from, {});
        Send(target, from, button);
        for (const auto& p : through)
            Send(target, p, button);
        // Sending no button at the last point is the release. The global modifier state is then
        // cleared so that no button seems held in the next step.
        Send(target, through.empty() ? from : through.back(), {});
        juce::ModifierKeys::currentModifiers = {};
    }
    // Hands over the log and leaves it empty, so a bare Calls() discards what happened so far.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        calls.swap(generator.mCalls);
        return calls;
    }

    MemoryGenerator generator;
    UI::ViewComp mRoot;
    // Initialised from the two members above, so it has to stay below them. It is also destroyed
    // before them.
    MemoryBuilder mBuilder{&mRoot, generator};
    // Only ever moves forward, in Send and Drag.
    juce::int64 mTime = 100000;
};

// Unlike the other screens, this one finds its parameters by title, so each id from 100 to 114
// carries its role name. The ids match those the fixture's constructor creates.
std::string MultiBandXml(int w = 300, int h = 200)
{
    std::string xml = "<multibandcompscreen title=\"Bands\" x=\"0\" y=\"0\" w=\"" + std::to_string(w) + "\" h=\"" +
                      std::to_string(h) + "\" fg-color=\"FFFFFFFF\" border-color=\"FF808080\">";
    for (int i = 0; i < 15; ++i)
        xml += "<multiple_params param=\"" + std::to_string(100 + i) + "\" title=\"" +
               Kr::MultiBandCompScreen::RoleNames()[static_cast<std::size_t>(i)] + "\"/>";
    return xml + "</multibandcompscreen>";
}
} // namespace

TEST_F(FXScreens, EveryElementNameBuildsItsScreen)
{
    // The ids are as many as the screen asks for at least, so this also shows that the smallest
    // valid list is accepted.
    const struct
    {
        const char* mElement;
        std::initializer_list<int> mIds;
        std::function<bool(UI::SmartComponent*)> mIs;
    } cases[] = {
        {"reverbscreen", {1, 2, 3, 4}, [](auto* c) { return dynamic_cast<Kr::ReverbScreen*>(c) != nullptr; }},
        {"stereopanscreen", {1, 2}, [](auto* c) { return dynamic_cast<Kr::StereoPanScreen*>(c) != nullptr; }},
        {"bitcrusherscreen", {1, 2, 3, 4}, [](auto* c) { return dynamic_cast<Kr::BitCrusherScreen*>(c) != nullptr; }},
        {"multidistscreen", {1, 2, 3}, [](auto* c) { return dynamic_cast<Kr::MultiDistScreen*>(c) != nullptr; }},
        {"pitchshiftdelayscreen",
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         [](auto* c) { return dynamic_cast<Kr::PitchShiftDelayScreen*>(c) != nullptr; }},
        {"delayscreen",
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         [](auto* c) { return dynamic_cast<Kr::DelayScreen*>(c) != nullptr; }},
        {"drivescreen", {1}, [](auto* c) { return dynamic_cast<Kr::DriveScreen*>(c) != nullptr; }},
        {"wavefolderscreen", {1, 2, 3}, [](auto* c) { return dynamic_cast<Kr::WaveFolderScreen*>(c) != nullptr; }},
        {"compressorscreen",
         {1, 2, 3, 4, 5},
         [](auto* c) { return dynamic_cast<Kr::CompressorScreen*>(c) != nullptr; }},
        {"flangerscreen", {1, 2, 3, 4}, [](auto* c) { return dynamic_cast<Kr::FlangerScreen*>(c) != nullptr; }},
        {"vosk6chorusscreen", {1, 2, 3, 4}, [](auto* c) { return dynamic_cast<Kr::Vosk6ChorusScreen*>(c) != nullptr; }},
        {"unison-screen", {1, 2, 3}, [](auto* c) { return dynamic_cast<Kr::UnisonScreen*>(c) != nullptr; }},
    };
    for (const auto& c : cases)
    {
        // Each name gets its own root and builder, so the title "S" can be used again and one
        // failure does not affect the next case.
        const std::string result = BuildFresh(Screen(c.mElement, "S", c.mIds), [&](MemoryBuilder& builder) {
            auto* screen = builder.FindComponent("S");
            EXPECT_TRUE(c.mIs(screen)) << c.mElement;
            EXPECT_TRUE(screen != nullptr && screen->IsOpenGLRendered()) << c.mElement;
        });
        EXPECT_EQ(result, "built") << c.mElement;
    }
    ASSERT_TRUE(Build(MultiBandXml())) << mBuilder.GetLastError();
    EXPECT_FALSE(Find<Kr::MultiBandCompScreen>("Bands")->IsOpenGLRendered()) << "painted in software";
    // The twelve names in the table and the multiband compressor.
    EXPECT_EQ(Kr::FXScreenElementNames().size(), 13u);
    // Without the hyphen the name is no screen's.
    const std::string error = BuildError(Screen("unisonscreen", "U", {1, 2, 3}));
    EXPECT_NE(error, "built");
    EXPECT_NE(error.find("unisonscreen"), std::string::npos) << error;
}

TEST_F(FXScreens, BadParameterListsAndAttributesGiveClearErrors)
{
    const std::string reverb = "[ReverbScreen] reverbscreen should declare 4 parameter (no more no less). If there is "
                               "no decay modulation feedback, the same paramter can be used for eDecayView and "
                               "eDecayCont";
    // The reverb takes exactly four parameters, so both three and five must fail with the same
    // text. The others give a minimum and name the count they found. The last two cases are
    // attributes whose values cannot be used: a word where a number belongs, and a far too large
    // thickness.
    const struct
    {
        std::string mXml;
        std::string mError;
    } cases[] = {
        {Screen("reverbscreen", "R", {1, 2, 3}), reverb},
        {Screen("reverbscreen", "R", {1, 2, 3, 4, 5}), reverb},
        {Screen("delayscreen", "Echo", {1, 2, 3}),
         "[DelayScreen] delayscreen \"Echo\" should declare at least 9 parameters, it declares 3"},
        {Screen("pitchshiftdelayscreen", "P", {1, 2, 3, 4, 5, 6, 7, 8}), "should declare at least 9 parameters"},
        {Screen("compressorscreen", "C", {1, 2, 3, 4}),
         "[CompressorScreen] compressorscreen \"C\" should declare at least 5 parameters, it declares 4"},
        {Screen("bitcrusherscreen", "B", {1, 2, 3}), "[BitCrusherScreen] bitcrusherscreen \"B\" should declare"},
        {Screen("stereopanscreen", "W", {1}), "at least 2 parameters, it declares 1"},
        {Screen("unison-screen", "U", {1, 2}), "at least 3 parameters"},
        {Screen("drivescreen", "D", {}), "at least 1 parameters, it declares 0"},
        {Screen("bitcrusherscreen", "B", {1, 2, 3, 4}, "default-bitdepth-mapping=\"yes\""), "default-bitdepth-mapping"},
        {Screen("flangerscreen", "F", {1, 2, 3, 4}, "line-thickness=\"10000000000000000000000000000000000000000\""),
         "line-thickness"},
    };
    for (const auto& c : cases)
    {
        // Looks for a part of the message, so a case may list just the piece that matters to it.
        const std::string error = BuildError(c.mXml);
        EXPECT_NE(error.find(c.mError), std::string::npos) << error << "\n expected: " << c.mError;
    }
    // The counterpart to the first two cases: with four parameters the same element builds.
    EXPECT_EQ(BuildError(Screen("reverbscreen", "R", {1, 2, 3, 4})), "built");
    // Having a parameter with an unknown title is an error of its own, reported with that title.
    EXPECT_NE(BuildError(MultiBandXml() + "<multibandcompscreen title=\"M\" x=\"0\" y=\"0\" w=\"9\" h=\"9\">"
                                          "<multiple_params param=\"100\" title=\"low-thresh\"/>"
                                          "</multibandcompscreen>")
                  .find("unsupported parameter low-thresh"),
              std::string::npos);
}

TEST_F(FXScreens, AttributesChooseMappingsThicknessAndFill)
{
    // The first and third parameters supply the values, the second and fourth lend their mappings.
    // Parameter 1 at 0 on the scale 1..24 gives 1 bit, and parameter 3 at 1 on 1..10 gives a
    // downsampling of 10.
    generator.mParams[2].mMapping = Linear(1.0f, 24.0f);
    generator.mParams[4].mMapping = Linear(1.0f, 10.0f);
    generator.mParams[1].mValue = 0.0f;
    generator.mParams[3].mValue = 1.0f;
    ASSERT_TRUE(
        Build(Screen("bitcrusherscreen", "Own", {1, 2, 3, 4}) +
              Screen("bitcrusherscreen", "Default", {1, 2, 3, 4},
                     "default-bitdepth-mapping=\"1\" default-downsample-mapping=\"1\" line-thickness=\"5\"", 0, 100)))
        << mBuilder.GetLastError();
    // The control parameters' mappings, or the defaults 16 .. 1.5 and 1 .. 80.
    EXPECT_FLOAT_EQ(Inside(*Find<Kr::BitCrusherScreen>("Own")).GetBits(), 1.0f);
    EXPECT_FLOAT_EQ(Inside(*Find<Kr::BitCrusherScreen>("Own")).GetDownsampling(), 10.0f);
    EXPECT_FLOAT_EQ(Inside(*Find<Kr::BitCrusherScreen>("Default")).GetBits(), 16.0f);
    EXPECT_FLOAT_EQ(Inside(*Find<Kr::BitCrusherScreen>("Default")).GetDownsampling(), 80.0f);
    // The default bit depth falls as the parameter rises: 16 at 0, 1.5 at 1.
    generator.HostSets(1, 1.0f);
    EXPECT_FLOAT_EQ(Inside(*Find<Kr::BitCrusherScreen>("Default")).GetBits(), 1.5f);
    Recorder thin;
    Recorder thick;
    Find<Kr::BitCrusherScreen>("Own")->DrawInto(thin);
    Find<Kr::BitCrusherScreen>("Default")->DrawInto(thick);
    const auto width = [](const Recorder& r) {
        // The first two vertices of the strip lie on opposite edges of the line, so their distance
        // is its thickness. Without the attribute it is 3.
        const std::vector<float>& s = r.Of("strip").front()->mStrip;
        return std::hypot(s[2] - s[0], s[3] - s[1]);
    };
    EXPECT_NEAR(width(thin), 3.0f, 0.5f);
    EXPECT_NEAR(width(thick), 5.0f, 0.5f);
}

TEST_F(FXScreens, DragsEditOneParameterPerAxisAsOneGesture)
{
    ASSERT_TRUE(Build(Screen("compressorscreen", "Comp", {1, 2, 3, 4, 5}) +
                      Screen("stereopanscreen", "Pan", {6, 7}, "", 0, 100)))
        << mBuilder.GetLastError();
    auto* comp = Find<Kr::CompressorScreen>("Comp");
    auto* pan = Find<Kr::StereoPanScreen>("Pan");
    ASSERT_TRUE(comp != nullptr && pan != nullptr);
    Show();
    // 750 pixels make the full range, so 75 / 750 = 0.1 is added to the 0.5 set before each case.
    // In the first path the point at 110 is within the 15 pixels and has no effect, 116 becomes
    // the new reference and 191 is 75 beyond it. Upward and rightward moves raise the value.
    const struct
    {
        juce::Component* mScreen;
        std::vector<juce::Point<int>> mPath;
        std::uint32_t mEdited;
        float mExpected;
    } cases[] = {
        // Past 15 pixels the reference moves there; 75 pixels more are 0.1.
        {comp, {{110, 50}, {116, 50}, {191, 50}}, 2, 0.6f},
        {comp, {{100, 40}, {100, 34}, {100, -41}}, 4, 0.6f},
        {comp, {{90, 50}, {84, 50}, {9, 50}}, 2, 0.4f},
        {pan, {{100, 40}, {100, 34}, {100, -41}}, 7, 0.6f},
    };
    for (const auto& c : cases)
    {
        // All values start equal, so an edit that reached a second parameter would show up below.
        for (std::uint32_t id = 1; id <= 7; ++id)
            generator.mParams[id].mValue = 0.5f;
        Calls();
        Drag(*c.mScreen, {100, 50}, c.mPath);
        EXPECT_NEAR(generator.mParams[c.mEdited].mValue, c.mExpected, 1e-4f) << c.mEdited;
        for (std::uint32_t id = 1; id <= 7; ++id)
            if (id != c.mEdited)
            {
                EXPECT_FLOAT_EQ(generator.mParams[id].mValue, 0.5f) << id;
            }
        const std::vector<std::string> calls = Calls();
        ASSERT_FALSE(calls.empty());
        // One gesture means a single begin for the parameter, before its changes, and the end
        // after them.
        EXPECT_EQ(calls.front(), "begin " + std::to_string(c.mEdited));
        EXPECT_EQ(calls.back(), "end " + std::to_string(c.mEdited));
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin " + std::to_string(c.mEdited)), 1);
    }
    // 15 pixels or less along both axes change nothing; the pan has no horizontal parameter.
    Drag(*comp, {100, 50}, {{115, 65}, {85, 35}});
    Drag(*pan, {100, 50}, {{130, 50}, {300, 52}});
    EXPECT_TRUE(Calls().empty());
    // 750 pixels cover the whole range and values stop at the ends.
    generator.mParams[2].mValue = 0.0f;
    // The step to 116 sets the reference, 866 is exactly 750 pixels beyond it, and 1400 would
    // overshoot, so the value must stay at 1.
    Drag(*comp, {100, 50}, {{116, 50}, {500, 50}, {866, 50}, {1400, 50}});
    EXPECT_FLOAT_EQ(generator.mParams[2].mValue, 1.0f);
    // The pointer is back where it was pressed.
    const juce::Point<int> pressed = comp->localPointToGlobal(juce::Point<int>(100, 50));
    // The move of the real pointer may take a while to be reported, hence the wait before the
    // check.
    Pump(5000, [&] { return juce::Desktop::getMousePosition() == pressed; });
    EXPECT_EQ(juce::Desktop::getMousePosition(), pressed);
}

TEST_F(FXScreens, TheDelaysStepCountFollowsTheSyncedTimesFlag)
{
    const struct
    {
        std::int32_t mItems;
        std::uint8_t mFlag;
        float mSteps;
    } cases[] = {
        {4, 0, 10.0f}, // the flag clear: ten whatever the list holds
        {0, 0, 10.0f}, {4, 1, 5.0f}, {17, 2, 18.0f}, {0, 1, 1.0f},
    };
    for (const auto& c : cases)
    {
        // Parameter 4 is the list of synced times. With a non-zero flag the step count is its
        // items plus one: 4 gives 5, 17 gives 18, and an empty list still gives 1.
        generator.mParams[4].mItems = c.mItems;
        generator.mParams[4].mDescriptorFlag = c.mFlag;
        // No case expects -1, so a screen that was not found makes the comparison below fail.
        float steps = -1.0f;
        EXPECT_EQ(BuildFresh(Screen("delayscreen", "Delay", {1, 2, 3, 4, 5, 6, 7, 8, 9}),
                             [&](MemoryBuilder& builder) {
                                 if (auto* delay = dynamic_cast<Kr::DelayScreen*>(builder.FindComponent("Delay")))
                                     steps = Inside<Kr::EchoScreen>(*delay).GetSteps();
                             }),
                  "built");
        EXPECT_FLOAT_EQ(steps, c.mSteps) << c.mItems << " items, flag " << int(c.mFlag);
    }
}

TEST_F(FXScreens, CurvesAreRecomputedOnlyWhenDue)
{
    generator.mParams[4].mItems = 4;
    generator.mParams[4].mDescriptorFlag = 1;
    ASSERT_TRUE(Build(Screen("delayscreen", "Delay", {1, 2, 3, 4, 5, 6, 7, 8, 9}) +
                      Screen("vosk6chorusscreen", "Chorus", {10, 11, 12, 13}, "", 0, 100) +
                      Screen("reverbscreen", "Reverb", {14, 15, 16, 17}, "", 0, 200)))
        << mBuilder.GetLastError();
    auto* delay = Find<Kr::DelayScreen>("Delay");
    auto* chorus = Find<Kr::Vosk6ChorusScreen>("Chorus");
    auto* reverb = Find<Kr::ReverbScreen>("Reverb");
    ASSERT_TRUE(delay && chorus && reverb);
    EXPECT_FLOAT_EQ(Inside<Kr::EchoScreen>(*delay).GetSteps(), 5.0f) << "the synced list's items and one";
    // Reading the points computes them, and that must clear the flag. From here on a set flag can
    // come only from the changes made below.
    for (Kr::IFXScreen* screen : std::initializer_list<Kr::IFXScreen*>{delay, chorus, reverb})
    {
        Inside<Kr::IFXScreen>(*screen).GetCurvePoints();
        EXPECT_FALSE(Inside(*screen).IsDirty());
    }
    // Taken after the first computation. Two reads after the resize must add one, not two, because
    // the second read finds nothing due.
    const int reverbComputes = Inside<Kr::IFXScreen>(*reverb).GetComputeCount();
    // A resize computes again, once.
    reverb->setSize(150, 100);
    EXPECT_TRUE(Inside<Kr::IFXScreen>(*reverb).IsDirty());
    Inside<Kr::IFXScreen>(*reverb).GetCurvePoints();
    Inside<Kr::IFXScreen>(*reverb).GetCurvePoints();
    EXPECT_EQ(Inside<Kr::IFXScreen>(*reverb).GetComputeCount(), reverbComputes + 1);
    // The decay control is not drawn; the fill strength is.
    generator.HostSets(16, 0.7f);
    // The reverb's ids 14 to 17 are its four roles in order, so 16 is the third and 17 the fourth.
    EXPECT_FALSE(Inside<Kr::IFXScreen>(*reverb).IsDirty());
    generator.HostSets(17, 0.7f);
    EXPECT_TRUE(Inside<Kr::IFXScreen>(*reverb).IsDirty());
    EXPECT_FLOAT_EQ(Inside(*reverb).GetFillStrength(), 0.7f);
    // The brightness of the echoes only repaints.
    generator.HostSets(8, 0.9f);
    EXPECT_FALSE(Inside<Kr::IFXScreen>(*delay).IsDirty());
    // This parameter changes the shape of the echoes, so a repaint alone would show old bars.
    generator.HostSets(6, 0.5f);
    EXPECT_TRUE(Inside<Kr::IFXScreen>(*delay).IsDirty());
    // The chorus keeps its wave until its size changes.
    const auto wave = Inside<Kr::IFXScreen>(*chorus).GetCurvePoints();
    // Depth moves the copies by an offset when they are drawn, so the stored points must stay
    // equal.
    generator.HostSets(13, 1.0f);
    EXPECT_EQ(Inside<Kr::IFXScreen>(*chorus).GetCurvePoints(), wave);
    chorus->setSize(100, 50);
    EXPECT_NE(Inside<Kr::IFXScreen>(*chorus).GetCurvePoints().size(), wave.size());
}

TEST_F(FXScreens, TheDrawingsFollowTheirValues)
{
    generator.mParams[4].mItems = 9; // steps: 10
    generator.mParams[10].mItems = 4;
    // Parameter 10 is shared on purpose: it is the chorus mode and also the unison voice count.
    // Setting it affects both screens.
    ASSERT_TRUE(Build(Screen("delayscreen", "Delay", {1, 2, 3, 4, 5, 6, 7, 8, 9}, "", 0, 0, 200, 100) +
                      Screen("vosk6chorusscreen", "Chorus", {11, 12, 10, 13}, "", 0, 100, 200, 100) +
                      Screen("unison-screen", "Unison", {10, 14, 15}, "", 0, 200, 200, 100)))
        << mBuilder.GetLastError();
    auto* delay = Find<Kr::DelayScreen>("Delay");
    ASSERT_NE(delay, nullptr);
    // Free time 1 shows 2 echoes, 0 shows all ten.
    generator.HostSets(1, 1.0f);
    EXPECT_EQ(Inside(*delay).GetEchoes().size(), 2u);
    generator.HostSets(1, 0.0f);
    EXPECT_EQ(Inside(*delay).GetEchoes().size(), 10u);
    // Synced at S = 0: ten again; synced halfway: fewer.
    generator.HostSets(5, 1.0f);
    generator.HostSets(2, 0.0f);
    EXPECT_EQ(Inside(*delay).GetEchoes().size(), 10u);
    generator.HostSets(2, 0.5f);
    EXPECT_EQ(Inside(*delay).GetEchoes().size(), 6u);
    Recorder echoes;
    delay->DrawInto(echoes);
    // One strip of quads is drawn for each echo.
    EXPECT_EQ(echoes.Of("quads").size(), 6u);
    EXPECT_EQ(echoes.Of("fill").size(), 0u) << "echoes have no fill";
    // The chorus copies sit on the second curve at depth 0, spread with depth.
    auto* chorus = Find<Kr::Vosk6ChorusScreen>("Chorus");
    ASSERT_NE(chorus, nullptr);
    generator.HostSets(11, 0.8f);
    Recorder flat;
    chorus->DrawInto(flat);
    const auto strips = flat.Of("strip");
    ASSERT_EQ(strips.size(), 12u) << "two curves and ten copies";
    EXPECT_FLOAT_EQ(strips[0]->mOffset, 0.0f);
    // The second curve is the same wave shifted by 60 pixels. The copies are drawn after it, so
    // they start at index 2.
    EXPECT_FLOAT_EQ(strips[1]->mOffset, 60.0f);
    for (std::size_t i = 2; i < strips.size(); ++i)
        EXPECT_FLOAT_EQ(strips[i]->mOffset, 60.0f) << i;
    // Index 6 is the fifth copy. Its fraction is 0.16 * 0.8 * 5 = 0.64, which becomes the byte
    // 163.
    EXPECT_EQ(strips[6]->mColour.getAlpha(), Curves::AlphaByte(1.6f / 10.0f * 0.8f * 5.0f));
    EXPECT_FLOAT_EQ(flat.Of("fill").front()->mOffset, 60.0f) << "the fill under the second curve";
    generator.HostSets(13, 1.0f);
    Recorder spread;
    chorus->DrawInto(spread);
    // At full depth the first copy is moved left by 60 * 0.7 / 5 = 8.4, to an offset of 51.6.
    EXPECT_FLOAT_EQ(spread.Of("strip")[2]->mOffset, 60.0f - 60.0f * 0.7f / 5.0f);
    // The mode switches to the synced rate.
    generator.HostSets(12, 0.25f);
    // Half way already counts as on. The rate is then the 0.25 of parameter 12 and no longer the
    // 0.8 of parameter 11.
    generator.HostSets(10, 0.5f);
    EXPECT_TRUE(Inside(*chorus).GetMode());
    EXPECT_FLOAT_EQ(Inside(*chorus).GetRate(), 0.25f);
    // One unison voice: three bars, the middle one full height.
    auto* unison = Find<Kr::UnisonScreen>("Unison");
    ASSERT_NE(unison, nullptr);
    generator.HostSets(10, 0.0f);
    const auto bars = Inside(*unison).GetBars();
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_FLOAT_EQ(bars[1].mUpper, 100.0f - 8.0f);
}

TEST_F(FXScreens, EmptyScreensAndValuesOutsideTheRangeStayFinite)
{
    ASSERT_TRUE(Build(Screen("multidistscreen", "Dist", {1, 2, 3}) +
                      Screen("stereopanscreen", "Pan", {4, 5}, "", 0, 100) +
                      Screen("unison-screen", "Unison", {6, 7, 8}, "", 0, 200)))
        << mBuilder.GetLastError();
    std::vector<Kr::IFXScreen*> screens = {Find<Kr::MultiDistScreen>("Dist"), Find<Kr::StereoPanScreen>("Pan"),
                                           Find<Kr::UnisonScreen>("Unison")};
    // The values reach the screens one after another and the points are read afterwards. A NaN or
    // infinity that stuck in a screen's state would still spoil the points, even though later
    // values have arrived.
    for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity(), -0.5f, 3.0f})
        for (std::uint32_t id = 1; id <= 8; ++id)
            generator.HostSets(id, bad);
    for (Kr::IFXScreen* screen : screens)
    {
        ASSERT_NE(screen, nullptr);
        for (const auto& p : Inside<Kr::IFXScreen>(*screen).GetCurvePoints())
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << screen->GetName();
        // A size of zero must give no points, and drawing must cope with that instead of dividing
        // by the width.
        screen->setSize(0, 0);
        Recorder nothing;
        screen->DrawInto(nothing);
        EXPECT_TRUE(Inside<Kr::IFXScreen>(*screen).GetCurvePoints().empty()) << screen->GetName();
    }
}

TEST_F(FXScreens, TheMultibandHandlesFollowTheBandsAndTheMode)
{
    ASSERT_TRUE(Build(MultiBandXml())) << mBuilder.GetLastError();
    auto* bands = Find<Kr::MultiBandCompScreen>("Bands");
    ASSERT_NE(bands, nullptr);
    // -30 dB on a scale of -65 .. 5: (1 - 35 / 70) * 200 - 8.
    EXPECT_EQ(Inside(*bands).GetHandle(0, 0), juce::Rectangle<float>(10.0f, 92.0f, 80.0f, 16.0f));
    EXPECT_EQ(Inside(*bands).GetHandle(1, 1), juce::Rectangle<float>(110.0f, 92.0f, 80.0f, 16.0f));
    // Switching the low band off hides its handles and gives its space to the middle one: 10 to
    // 190, width 180. With the high band off as well, the middle spans 10 to 290. The mode hides
    // the below handles and leaves the bands where they were.
    const struct
    {
        float mLow, mHigh, mMode;
        bool mLowShown, mBelowShown;
        float mMidLeft, mMidWidth;
    } cases[] = {
        {0.0f, 1.0f, 0.0f, false, true, 10.0f, 180.0f},
        {0.0f, 0.0f, 0.0f, false, true, 10.0f, 280.0f},
        {1.0f, 1.0f, 1.0f, true, false, 110.0f, 80.0f},
    };
    for (const auto& c : cases)
    {
        generator.HostSets(112, c.mLow);
        generator.HostSets(113, c.mHigh);
        generator.HostSets(114, c.mMode);
        EXPECT_EQ(!Inside(*bands).GetHandle(0, 1).isEmpty(), c.mLowShown);
        EXPECT_EQ(!Inside(*bands).GetHandle(1, 0).isEmpty(), c.mBelowShown);
        EXPECT_FLOAT_EQ(Inside(*bands).GetHandle(1, 1).getX(), c.mMidLeft);
        EXPECT_FLOAT_EQ(Inside(*bands).GetHandle(1, 1).getWidth(), c.mMidWidth);
    }
    // With the mode on, a below threshold moves nothing.
    const juce::Rectangle<float> above = Inside(*bands).GetHandle(1, 1);
    // 104 is the middle band's below threshold. Its handle is hidden, so the change may neither
    // show it nor push the above handle.
    generator.HostSets(104, 0.9f);
    EXPECT_TRUE(Inside(*bands).GetHandle(1, 0).isEmpty());
    EXPECT_EQ(Inside(*bands).GetHandle(1, 1), above);
}

TEST_F(FXScreens, MultibandDragsPushThePartnerAndDoubleClicksReset)
{
    ASSERT_TRUE(Build(MultiBandXml())) << mBuilder.GetLastError();
    auto* bands = Find<Kr::MultiBandCompScreen>("Bands");
    ASSERT_NE(bands, nullptr);
    Show();
    // Move over the low band's below handle (centre at y 100) and drag it up by 100 pixels: +0.5.
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    Send(*bands, {50, 100}, {});
    // The hovered number is the role's position in RoleNames, which equals the parameter id minus
    // 100. Here it is 0 for parameter 100.
    EXPECT_EQ(Inside(*bands).GetHovered(), 0);
    Calls();
    Drag(*bands, {50, 100}, {{50, 60}, {50, 0}});
    EXPECT_FLOAT_EQ(generator.mParams[100].mValue, 1.0f);
    EXPECT_FLOAT_EQ(generator.mParams[102].mValue, 1.0f) << "the above threshold is pushed along";
    std::vector<std::string> calls = Calls();
    // Pushing the partner edits a second parameter, which needs a gesture of its own. Each is
    // opened once for the whole drag.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin 100"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin 102"), 1);
    EXPECT_EQ(calls.back().rfind("end ", 0), 0u);
    // Under a below handle: its ratio, 600 pixels for the range, 6000 with the right button.
    generator.HostSets(110, 0.6f);
    generator.HostSets(108, 0.1f);
    const int under = static_cast<int>(Inside(*bands).GetHandle(2, 0).getBottom()) + 20;
    Send(*bands, {250, under}, {});
    EXPECT_EQ(Inside(*bands).GetHovered(), 9);
    generator.mParams[109].mValue = 0.5f;
    Drag(*bands, {250, under}, {{250, under - 60}});
    // 60 pixels up / 600 = 0.1 on top of 0.5. The right button needs 600 pixels for the same 0.1.
    EXPECT_NEAR(generator.mParams[109].mValue, 0.6f, 1e-4f);
    Drag(*bands, {250, under}, {{250, under - 600}}, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    EXPECT_NEAR(generator.mParams[109].mValue, 0.7f, 1e-4f);
    // The pointer is back where the ratio drag was pressed.
    const juce::Point<int> pressed = bands->localPointToGlobal(juce::Point<int>(250, under));
    Pump(5000, [&] { return juce::Desktop::getMousePosition() == pressed; });
    EXPECT_EQ(juce::Desktop::getMousePosition(), pressed);
    // A double click on a handle resets it; elsewhere nothing.
    Send(*bands, {250, static_cast<int>(Inside(*bands).GetHandle(2, 1).getCentreY())}, {});
    EXPECT_EQ(Inside(*bands).GetHovered(), 10);
    generator.mParams[110].mDefault = 0.3f;
    const juce::Point<int> at(250, static_cast<int>(Inside(*bands).GetHandle(2, 1).getCentreY()));
    // The presses are sent directly because Drag puts a long pause before its press. Here the two
    // presses are 40 apart on the test clock, which makes them a double click.
    Send(*bands, at, left);
    Send(*bands, at, {});
    Send(*bands, at, left);
    Send(*bands, at, {});
    EXPECT_FLOAT_EQ(generator.mParams[110].mValue, 0.3f);
    generator.HostSets(114, 1.0f); // mode on: no below handles
    // Near the bottom edge, where a below ratio would be hit if the mode were off.
    Send(*bands, {150, 195}, {});
    EXPECT_EQ(Inside(*bands).GetHovered(), Kr::MultiBandCompScreen::kNoHandle);
    Calls();
    Send(*bands, {150, 195}, left);
    Send(*bands, {150, 195}, {});
    Send(*bands, {150, 195}, left);
    Send(*bands, {150, 195}, {});
    EXPECT_TRUE(Calls().empty());
}

TEST_F(FXScreens, OneOpenGLFrameDrawsEveryScreen)
{
    // Gives the delay's list of synced times some entries.
    generator.mParams[4].mItems = 4;
    std::string xml;
    const struct
    {
        const char* mElement;
        std::initializer_list<int> mIds;
    } screens[] = {{"reverbscreen", {1, 2, 3, 4}},
                   {"stereopanscreen", {1, 2}},
                   {"bitcrusherscreen", {1, 2, 3, 4}},
                   {"multidistscreen", {1, 2, 3}},
                   {"pitchshiftdelayscreen", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                   {"delayscreen", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                   {"drivescreen", {1, 2}},
                   {"wavefolderscreen", {1, 2, 3}},
                   {"compressorscreen", {1, 2, 3, 4, 5}},
                   {"flangerscreen", {1, 2, 3, 4}},
                   {"vosk6chorusscreen", {1, 2, 3, 4}},
                   {"unison-screen", {1, 2, 3}}};
    int i = 0;
    for (const auto& s : screens)
    {
        // Four screens in a row on a grid of 105 by 65, so the sixth is at x 105, y 65. Three rows
        // end within the height of 200 passed to Build.
        xml += Screen(s.mElement, "S" + std::to_string(i), s.mIds, "", (i % 4) * 105, (i / 4) * 65, 100, 60);
        ++i;
    }
    // Different values, so the screens do not all draw their resting shape.
    for (std::uint32_t id = 1; id <= 9; ++id)
        generator.mParams[id].mValue = 0.1f * static_cast<float>(id);
    ASSERT_TRUE(Build(xml, 420, 200)) << mBuilder.GetLastError();
    // A dark background with little blue, so that it cannot be mistaken for the curve in the pixel
    // count at the end.
    mRoot.mBackgroundColour = juce::Colour(0xFF23262Bu);
    mRoot.ResizeDrawables();
    Show();
    UI::OpenGLContextHolder holder(Inside<UI::ViewComp>(mRoot).GetViewContext(), mRoot);
    holder.Attach(mRoot);
    // Ends either when frames are being drawn or when the context is gone, so a machine without
    // OpenGL skips the test instead of waiting for the whole time.
    Pump(20000, [&] { return holder.IsRendering() || !Inside(holder).HasContext(); });
    if (!holder.IsRendering())
        GTEST_SKIP() << "no OpenGL context on this display";
    for (int pass = 0; pass < 2; ++pass)
    {
        if (pass == 1)
            generator.HostSets(1, 0.9f);
        // The count is read before the repaint is asked for, so a frame drawn right away is
        // noticed. The second pass changes a parameter first, so curves have to be computed again
        // while the context is in use.
        const int before = holder.GetFramesRendered();
        mRoot.repaint();
        Pump(10000, [&] { return holder.GetFramesRendered() > before; });
        ASSERT_GT(holder.GetFramesRendered(), before) << pass;
    }
    for (int k = 0; k < i; ++k)
    {
        auto* screen = Find<Kr::IFXScreen>("S" + std::to_string(k));
        ASSERT_NE(screen, nullptr);
        EXPECT_FALSE(screen->HasOpenGLFailed()) << screen->GetName();
        EXPECT_TRUE(screen->IsDrawnWithOpenGL()) << screen->GetName();
        // The test has not read any points itself, so a cleared flag shows that drawing the frame
        // did the computing.
        EXPECT_FALSE(Inside(*screen).IsDirty()) << "the frame computed " << screen->GetName();
    }
    // The curve's colour shows where the first screen is.
    const juce::Image shown = CaptureWindow(mRoot);
    int blue = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
        {
            const juce::Colour c = shown.getPixelAt(x, y);
            // The foreground 55C1FF has red 85 and blue 255 and passes. The grey border has red
            // 176 and the backgrounds too little blue, so they do not count.
            blue += c.getBlue() > 150 && c.getRed() < 150 ? 1 : 0;
        }
    EXPECT_GT(blue, 30);
    // Detached while the root and its window still exist, since the fixture takes them down after
    // the test body.
    holder.Detach();
}
