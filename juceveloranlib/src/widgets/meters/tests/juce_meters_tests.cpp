// The meters and scopes built from GUI XML by the real builder over the
// in-memory instrument: the PPM scale, the ballistics of the bar and the
// peak, bands and clipping, pictures and strips, the clip lamp and the peak
// text, the scope's period, trigger and its reading of a test stream by id,
// the errors, and the picture of the family.

#include "MeterTestSupport.h"
#include "basictools/Resources.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLContextHolder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/Inside.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/meters/ImageVuMeter.h"
#include "juceveloranlib/src/widgets/meters/MetersFactory.h"
#include "juceveloranlib/src/widgets/meters/Oscilloscope.h"
#include "juceveloranlib/src/widgets/meters/SoftVuMeter.h"
#include "juceveloranlib/src/widgets/meters/VuMeter.h"
#include "juceveloranlib/src/widgets/meters/VuMeterClip.h"
#include "juceveloranlib/src/widgets/meters/tests/Inside.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using namespace ViewsTest;
using JVL::ImageVuMeter;
using JVL::Oscilloscope;
using JVL::SoftVuMeter;
using JVL::VuMeter;
using JVL::VuMeterClip;
using JVL::VuMeterPeakDisplay;
using Veloran::Inside;

namespace
{
// Builds meters from XML against a scratch resource folder and an in-memory parameter generator. A
// test calls Build, fetches widgets with Find, sets parameters through the generator and steps the
// widgets by hand, so most checks need no real time to pass.
struct Meters : testing::Test
{
    Meters()
    {
        generator.mParams[1] = MakeParam("Level", 0.0f, 0.0f);
        generator.mParams[2] = MakeParam("Level dB", 0.0f, 0.0f);
        // Parameter 2 runs linearly from -60 to 6 dB, a span of 66 dB, which the threshold test
        // relies on for its 40/66.
        generator.mParams[2].mMapping =
            Veloran::ParamMapping(-60.0f, 6.0f, Veloran::PotardMappingUtils::kMappingLinear, 1.0f);
        generator.mParams[3] = MakeParam("Reset Mode", 0.0f, 0.0f, 4);
        generator.mParams[4] = MakeParam("Right", 0.0f, 0.0f);
        generator.mParams[5] = MakeParam("Scope stream", 0.0f, 0.0f, 0, 8);
        // The 16 bytes hold four float frequencies and the 8 bytes of parameter 5 a stream value,
        // the sizes FrequenciesValue(…, 4) and StreamValue produce.
        generator.mParams[6] = MakeParam("Scope frequencies", 0.0f, 0.0f, 0, 16);
        generator.mParams[6].mData.assign(16, 0);
        auto* resources = CSingleton<Veloran::Resources>::GetInstance();
        // The previous folder is kept for the destructor, because Resources is a singleton shared
        // with the other tests of the process.
        mPrevious = resources->GetResourcesFolder();
        mFolder = GraphicsTest::ScratchFolder();
        MeterTest::WriteMeterPictures(mFolder);
        resources->SetResourcesFolder(mFolder);
        // Dropped after the folder has changed, so that no image manager set up under the earlier
        // folder serves this test.
        CSingleton<JVL::VeloranImageManager>::DestroyInstance();
    }
    ~Meters() override
    {
        // The widgets go first, while the image manager and the folder they were built with are
        // still in place; the shared folder is put back last.
        mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
        CSingleton<JVL::VeloranImageManager>::DestroyInstance();
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(mPrevious);
    }
    std::unique_ptr<MemoryBuilder> MakeBuilder()
    {
        auto builder = std::make_unique<MemoryBuilder>(&mRoot, generator);
        // The meter elements are known to the builder only through these rows, and the scopes find
        // their streams only through the table set on the next line.
        builder->AddWidgetFactoryRows(JVL::GetMetersFactoryRows());
        builder->GetBuildContext().mSampleStreams = &mStreams;
        return builder;
    }
    // Another GUI in place of the one shown: its names are new again.
    void Rebuild()
    {
        // The old widgets are cleared before the new builder fills the same root. Pointers
        // obtained from Find before this call must not be used after it.
        mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
        mBuilder = MakeBuilder();
    }
    bool Build(const std::string& components, int width = 400, int height = 200)
    {
        // The ofstream is a temporary that closes at the end of its statement, so the file is
        // complete on disk before BuildUI reads it. Each call overwrites the same file.
        const std::string path = mFolder + "meters.xml";
        std::ofstream(path, std::ios::binary)
            << "<rootnode><components x=\"0\" y=\"0\" w=\"" << width << "\" h=\"" << height
            << "\" bg-color=\"FF15181D\">" << components << "</components></rootnode>";
        return mBuilder->BuildUI(path);
    }
    template <class T>
    T* Find(const std::string& name)
    {
        // A failure is recorded but the function still returns, since a fatal assertion needs a
        // void function. Callers that go on to use the pointer therefore assert that it is not
        // null.
        auto* found = dynamic_cast<T*>(mBuilder->FindComponent(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void Show()
    {
        // A component counts as showing only once it is on the desktop and visible, so tests of
        // behaviour that depends on showing call this first. It gives the root a height of 200
        // whatever size was built.
        mRoot.setBounds(10, 150, 400, 200);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        Pump(5000, [&] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
    }
    void SetData(std::uint32_t id, std::vector<std::uint8_t> data)
    {
        // The bytes are stored before the host's change is announced, so a widget that reads them
        // during the update sees the new data and not the old.
        generator.mParams[id].mData = std::move(data);
        generator.HostSets(id, 0.0f);
    }

    MeterTest::SampleStreamTable mStreams;
    MemoryGenerator generator;
    UI::ViewComp mRoot;
    // Declared after the streams, the generator and the root because MakeBuilder uses all three in
    // this initialiser. It is also destroyed before them.
    std::unique_ptr<MemoryBuilder> mBuilder = MakeBuilder();
    std::string mFolder;
    std::string mPrevious;
};

// A vertical meter on the parameter's own value, 10 px wide and 100 high.
std::string Soft(const std::string& extra, const std::string& children = "")
{
    // The first argument adds attributes to the start tag and the second nests elements inside it.
    // With the "param" mapping the level equals the parameter value, so the tests can state levels
    // directly.
    return R"(<softvumeter title="Meter" x="10" y="10" w="10" h="100" param="1" vu-mapping="param" )" + extra + ">" +
           children + "</softvumeter>";
}
} // namespace

// The amplitudes are 0, -20, -30, -40, -50, -60 and -70 dB, the corners of the scale. From -20 to
// 0 dB the position rises 0.025 per dB, and 10.0, which is +20 dB, continues that slope to 1.5:
// the scale itself has no upper limit. Zero, negative values and NaN give 0.
TEST(PpmScale, IsPiecewiseLinearInDecibels)
{
    struct Case
    {
        float amplitude;
        float position;
    };
    const Case cases[] = {
        {1.0f, 1.0f},          {0.1f, 0.5f},           {0.031622775f, 0.3f}, {0.01f, 0.15f}, {0.0031622776f, 0.075f},
        {0.001f, 0.05f},       {0.00031622776f, 0.0f}, {0.0001f, 0.0f},      {0.0f, 0.0f},   {-1.0f, 0.0f},
        {std::nanf(""), 0.0f}, {10.0f, 1.5f}};
    for (const Case& c : cases)
        EXPECT_NEAR(JVL::PpmScale(c.amplitude), c.position, 1e-5f) << c.amplitude;
}

TEST_F(Meters, TheDefaultsReleaseOverTenStepsWithoutPeakAndTheTimerRuns)
{
    ASSERT_TRUE(Build(R"(<softvumeter title="Meter" x="10" y="10" w="10" h="100" param="1"/>)"))
        << mBuilder->GetLastError();
    SoftVuMeter* meter = Find<SoftVuMeter>("Meter");
    ASSERT_NE(meter, nullptr);
    // Ten steps of 40 ms each, so the default release takes 400 ms.
    EXPECT_EQ(Inside<JVL::IVuMeter>(*meter).GetReleaseSteps(), 10);
    EXPECT_EQ(Inside<JVL::IVuMeter>(*meter).GetPeakReleaseSteps(), 10);
    EXPECT_FALSE(Inside<JVL::IVuMeter>(*meter).ShowsPeak());
    EXPECT_TRUE(meter->isTimerRunning());
    // "ppm" by default: 0.1 is -20 dB, half the bar; 0.01 is 0.15.
    generator.HostSets(1, 0.1f);
    meter->UpdateLevels();
    EXPECT_NEAR(Inside<JVL::IVuMeter>(*meter).GetDisplayedLevel(), 0.5f, 1e-5f);
    generator.HostSets(1, 0.01f);
    // No step is taken before this check: the target follows the parameter at once, while the
    // displayed level would still be on its way down from 0.5.
    EXPECT_NEAR(Inside<JVL::IVuMeter>(*meter).GetTargetLevel(), 0.15f, 1e-5f);
}

TEST_F(Meters, TheBarRisesAtOnceAndFallsOverTheReleaseSteps)
{
    ASSERT_TRUE(Build(Soft(""))) << mBuilder->GetLastError();
    SoftVuMeter* meter = Find<SoftVuMeter>("Meter");
    ASSERT_NE(meter, nullptr);
    generator.HostSets(1, 1.0f);
    meter->UpdateLevels();
    EXPECT_EQ(Inside<JVL::IVuMeter>(*meter).GetDisplayedLevel(), 1.0f) << "a rise shows at once";
    generator.HostSets(1, 0.0f);
    // One tenth of the full scale per step: 0.9 after the first, 0.8 after the second and about 0
    // after the tenth. The repeated subtraction leaves a rounding error, hence the tolerance.
    for (int step = 1; step <= 10; ++step)
    {
        meter->UpdateLevels();
        EXPECT_NEAR(Inside<JVL::IVuMeter>(*meter).GetDisplayedLevel(), 1.0f - 0.1f * static_cast<float>(step), 1e-5f)
            << step;
    }
    // One more step has to land on exactly 0, so the fall ends at the target and neither passes it
    // nor leaves a remainder.
    meter->UpdateLevels();
    EXPECT_EQ(Inside<JVL::IVuMeter>(*meter).GetDisplayedLevel(), 0.0f);

    // 30 ms is no step: no release, no timer, the bar follows the value.
    Rebuild();
    ASSERT_TRUE(Build(R"(<softvumeter title="Quick" x="10" y="10" w="10" h="100" param="1" vu-mapping="param"
        release-time="30"/>)"))
        << mBuilder->GetLastError();
    SoftVuMeter* quick = Find<SoftVuMeter>("Quick");
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(Inside<JVL::IVuMeter>(*quick).GetReleaseSteps(), 0);
    EXPECT_FALSE(quick->isTimerRunning());
    // Without a timer each change has to step the meter itself. With a ten-step release the bar
    // would show 0.6 after this fall, so 0.3 proves there is none.
    generator.HostSets(1, 0.7f);
    generator.HostSets(1, 0.3f);
    EXPECT_FLOAT_EQ(Inside<JVL::IVuMeter>(*quick).GetDisplayedLevel(), 0.3f) << "each change steps it once";
}

// An idle editor's meter costs nothing: once the bar and the peak show the
// value the timer stops, and only a value that moves them starts it again.
TEST_F(Meters, AtRestTheMeterStopsItsTimerUntilAValueMovesIt)
{
    // In 40 ms steps the peak holds for 2 and takes 5 for a full-scale release, so it falls 0.2 at
    // a time.
    ASSERT_TRUE(Build(Soft(R"(peak-cursor-size="4" peak-hold-time="80" peak-release-time="200")")))
        << mBuilder->GetLastError();
    SoftVuMeter* meter = Find<SoftVuMeter>("Meter");
    ASSERT_NE(meter, nullptr);
    Show();
    // Calls the callback directly instead of waiting for real ticks and counts the calls until the
    // meter stops its timer. The cap of 1000 turns a meter that never rests into a failed check
    // instead of an endless loop.
    const auto ticksToRest = [&] {
        int ticks = 0;
        while (meter->isTimerRunning() && ticks < 1000)
        {
            meter->timerCallback();
            ++ticks;
        }
        return ticks;
    };
    ticksToRest();
    EXPECT_FALSE(meter->isTimerRunning()) << "silence at rest";
    generator.HostSets(1, 0.0f);
    EXPECT_FALSE(meter->isTimerRunning()) << "the same value again moves nothing";

    // The timer is stopped here and nobody steps the meter, so the rise is shown by the parameter
    // update alone.
    generator.HostSets(1, 0.8f);
    EXPECT_EQ(Inside<JVL::IVuMeter>(*meter).GetDisplayedLevel(), 0.8f) << "a rise shows at once";
    generator.HostSets(1, 0.2f);
    EXPECT_TRUE(meter->isTimerRunning()) << "the bar and the peak fall towards the new value";
    // The bar falls 0.1 a step (the first done), the peak holds two steps,
    // then falls 0.2 a step: about six steps to rest, rounding aside.
    const int ticks = ticksToRest();
    EXPECT_GE(ticks, 4);
    EXPECT_LE(ticks, 7);
    EXPECT_FLOAT_EQ(Inside<JVL::IVuMeter>(*meter).GetDisplayedLevel(), 0.2f);
    EXPECT_FLOAT_EQ(Inside<JVL::IVuMeter>(*meter).GetPeakLevel(), 0.2f);

    // Hidden, the meter stops at its next step, and showing again starts it.
    generator.HostSets(1, 0.9f);
    generator.HostSets(1, 0.1f);
    ASSERT_TRUE(meter->isTimerRunning());
    mRoot.setVisible(false);
    meter->timerCallback();
    EXPECT_FALSE(meter->isTimerRunning());
    mRoot.setVisible(true);
    // The root is visible again, and the meter itself is hidden and shown so that its own
    // visibility changes too. The timer must then resume the unfinished fall, which ends at 0.1.
    meter->setVisible(false);
    meter->setVisible(true);
    EXPECT_TRUE(meter->isTimerRunning());
    ticksToRest();
    EXPECT_FLOAT_EQ(Inside<JVL::IVuMeter>(*meter).GetDisplayedLevel(), 0.1f);
}

TEST_F(Meters, ThePeakHoldsThenFallsToTheLevel)
{
    // The 200 ms of hold are 5 steps, and the 400 ms of release are 10 steps for the full scale,
    // thus 0.1 per step.
    ASSERT_TRUE(Build(Soft(R"(peak-cursor-size="4" peak-hold-time="200" peak-release-time="400")")))
        << mBuilder->GetLastError();
    SoftVuMeter* meter = Find<SoftVuMeter>("Meter");
    ASSERT_NE(meter, nullptr);
    ASSERT_TRUE(Inside<JVL::IVuMeter>(*meter).ShowsPeak());
    EXPECT_EQ(Inside<JVL::IVuMeter>(*meter).GetPeakHoldSteps(), 5);
    generator.HostSets(1, 0.8f);
    meter->UpdateLevels();
    generator.HostSets(1, 0.2f);
    // The bar starts falling at the first of these steps, while the peak has to stay at 0.8 for
    // all five.
    for (int step = 0; step < 5; ++step)
    {
        meter->UpdateLevels();
        EXPECT_FLOAT_EQ(Inside<JVL::IVuMeter>(*meter).GetPeakLevel(), 0.8f) << "held, step " << step;
    }
    std::vector<float> falls;
    for (int step = 0; step < 8; ++step)
    {
        meter->UpdateLevels();
        falls.push_back(Inside<JVL::IVuMeter>(*meter).GetPeakLevel());
    }
    // Six steps bring the peak from 0.8 down to 0.2. The last two entries check that it then rests
    // on the level and does not sink below it.
    const std::vector<float> expected = {0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.2f, 0.2f};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(falls[i], expected[i], 1e-5f) << i;
}

TEST_F(Meters, ThresholdsBecomePositionsByTheMapping)
{
    // -20 dB is half the PPM bar; in "param" mode -20 on -60..6 dB is 40/66.
    ASSERT_TRUE(Build(R"(<softvumeter title="Ppm" x="0" y="0" w="10" h="100" param="1">
        <optionnalcolor color="FFFFFF00" threshold="-20"/></softvumeter>
      <softvumeter title="Param" x="20" y="0" w="10" h="100" param="2" vu-mapping="param">
        <optionnalcolor color="FFFFFF00" threshold="-20"/></softvumeter>)"))
        << mBuilder->GetLastError();
    // The at(0) throws if no colour step was read, so a missing step fails the test and does not
    // read past the end of the list.
    EXPECT_NEAR(Inside(*Find<SoftVuMeter>("Ppm")).GetColourSteps().at(0).mPosition, 0.5f, 1e-5f);
    EXPECT_NEAR(Inside(*Find<SoftVuMeter>("Param")).GetColourSteps().at(0).mPosition, 40.0f / 66.0f, 1e-5f);
    EXPECT_EQ(Inside(*Find<SoftVuMeter>("Ppm")).GetClippingPosition(), 1.0f) << "no clipping colour";
}

TEST_F(Meters, TheBarIsCutIntoBandsAndClippingColoursThemAll)
{
    // Three cuts at 0.5, 0.8 and 0.95. The first two start a new colour above them, while the last
    // is no cut in the bar: reaching it changes the colour of every band.
    ASSERT_TRUE(Build(Soft(R"(fg-color="FF00FF00")", R"(<optionnalcolor color="FFFFFF00" threshold="0.5"/>
        <optionnalcolor color="FFFF0000" threshold="0.8"/>
        <optionnalclippingcolor color="FFFF00FF" threshold="0.95"/>)")))
        << mBuilder->GetLastError();
    SoftVuMeter* meter = Find<SoftVuMeter>("Meter");
    ASSERT_NE(meter, nullptr);
    using Bands = std::vector<std::tuple<float, float, juce::uint32>>;
    // Bands are turned into tuples so that whole lists compare with ==, colours as plain ARGB
    // numbers.
    const auto bands = [&](float level, float peak) {
        Bands out;
        for (const SoftVuMeter::Band& band : meter->ComputeBands(level, peak))
            out.emplace_back(band.mFrom, band.mTo, band.mColour.getARGB());
        return out;
    };
    // The bar is cut at each colour position below the level and ends at the level itself: 0.9
    // gives green up to 0.5, yellow up to 0.8 and red for the last 0.1.
    EXPECT_EQ(bands(0.9f, 0.0f),
              (Bands{{0.0f, 0.5f, 0xFF00FF00u}, {0.5f, 0.8f, 0xFFFFFF00u}, {0.8f, 0.9f, 0xFFFF0000u}}));
    EXPECT_EQ(bands(0.3f, 0.0f), (Bands{{0.0f, 0.3f, 0xFF00FF00u}}));
    EXPECT_EQ(bands(0.6f, 0.0f), (Bands{{0.0f, 0.5f, 0xFF00FF00u}, {0.5f, 0.6f, 0xFFFFFF00u}}));
    // A level of exactly 0.5 reaches the first cut without passing it, so there is one band and no
    // empty second one. The level is far from clipping here; the peak of 0.97 alone passes 0.95.
    EXPECT_EQ(bands(0.5f, 0.97f), (Bands{{0.0f, 0.5f, 0xFFFF00FFu}}))
        << "the peak reaching the clipping position clips the bar";
    // The cuts stay where they were and only the colours change. There is no cut at 0.95: the
    // third band runs from 0.8 right up to 0.97.
    EXPECT_EQ(bands(0.97f, 0.0f),
              (Bands{{0.0f, 0.5f, 0xFFFF00FFu}, {0.5f, 0.8f, 0xFFFF00FFu}, {0.8f, 0.97f, 0xFFFF00FFu}}));
    EXPECT_EQ(meter->PeakColour(0.5f, 0.97f).getARGB(), 0xFFFF0000u) << "the cursor keeps its step's colour";
    // Below the first colour step the cursor takes the foreground colour.
    EXPECT_EQ(meter->PeakColour(0.1f, 0.3f).getARGB(), 0xFF00FF00u);
    // A fall to 0 always repaints; a change inside one pixel does not.
    EXPECT_TRUE(meter->NeedsRepaint(0.001f, 0.0f, false));
    // On a bar 100 px high these two levels are 0.4 px apart, and the pair on the next line is 2
    // px apart.
    EXPECT_FALSE(meter->NeedsRepaint(0.501f, 0.505f, false));
    EXPECT_TRUE(meter->NeedsRepaint(0.50f, 0.52f, false));
}

TEST_F(Meters, AStripShowsTheFrameOfTheLevelAndItsLastFrameIsThePeak)
{
    ASSERT_TRUE(Build(R"(<imagevumeter title="Leds" x="0" y="0" w="12" h="100" param="1" vu-mapping="param"
        image-nb="10" fg-image="meters/led.png"/>
      <imagevumeter title="Bar" x="20" y="0" w="12" h="100" param="1" vu-mapping="param" image-nb="1"
        fg-image="meters/bar.png" peak-hold-time="0"/>
      <imagevumeter title="Segments" x="40" y="0" w="12" h="100" param="1" vu-mapping="param" image-nb="4"
        fg-image="meters/led.png" peak-image="meters/peak.png" peak-image-overlap="2"/>)"))
        << mBuilder->GetLastError();
    ImageVuMeter* leds = Find<ImageVuMeter>("Leds");
    ASSERT_NE(leds, nullptr);
    // The strip names no peak picture, so its tenth frame stands in for it. The last nine
    // characters are compared because the path before them depends on the scratch folder.
    EXPECT_EQ(leds->GetImageEntryPath("peak-image").substr(leds->GetImageEntryPath("peak-image").size() - 9),
              "led10.png");
    EXPECT_TRUE(Inside<JVL::IVuMeter>(*leds).ShowsPeak()) << "a hold time alone shows the peak";
    // The frame shown is the first one that covers the level: 0.55 of ten frames is 5.5, so frame
    // 6.
    generator.HostSets(1, 0.55f);
    leds->UpdateLevels();
    EXPECT_EQ(Inside(*leds).GetImages().mLevelFrameIndex, 6);
    generator.HostSets(1, 1.0f);
    leds->UpdateLevels();
    EXPECT_EQ(Inside(*leds).GetImages().mPeakSegmentIndex, 8);
    // Within the frame last shown nothing repaints; the next frame does.
    leds->NeedsRepaint(0.0f, 0.95f, false);
    // Called above for its effect: the meter remembers the frame for 0.95, which is frame 10. The
    // level 0.92 is still frame 10, while 0.85 falls into frame 9 and must repaint.
    EXPECT_FALSE(leds->NeedsRepaint(0.95f, 0.92f, false));
    EXPECT_TRUE(leds->NeedsRepaint(0.92f, 0.85f, false));

    ImageVuMeter* bar = Find<ImageVuMeter>("Bar");
    ASSERT_NE(bar, nullptr);
    // A hold time of 0 switches the peak off, in contrast to "Leds", which leaves the attribute
    // out and shows it.
    EXPECT_FALSE(Inside<JVL::IVuMeter>(*bar).ShowsPeak());
    EXPECT_EQ(bar->GetImageEntryPath("peak-image"), bar->GetImageEntryPath("fg-image")) << "the peak is the bar itself";

    // Frames of 20, 20 and 30 overlapping by 2: 66 in all, the highest segment first.
    const auto& segments = Inside(*Find<ImageVuMeter>("Segments")).GetImages().mPeakSegments;
    ASSERT_EQ(segments.size(), 3u);
    // The two overlaps take 4 from the sum of 70. Starting at 66 - 20 = 46, each further offset is
    // the previous one less the frame's own height plus 2: 46 - 20 + 2 = 28, then 28 - 30 + 2 = 0.
    // The meter keeps them as fractions of the 66.
    const float offsets[] = {46.0f, 28.0f, 0.0f};
    const float sizes[] = {20.0f, 20.0f, 30.0f};
    for (std::size_t k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(segments[k].mOffset, offsets[k] / 66.0f, 1e-6f) << k;
        EXPECT_NEAR(segments[k].mSize, sizes[k] / 66.0f, 1e-6f) << k;
    }
}

TEST_F(Meters, TheOlderMeterFallsBackToZeroAfterEachRise)
{
    // The style's peak values count only where "show-peak" is given.
    const std::string path = mFolder + "older.xml";
    // Written by hand and not through Build, because the styles have to stand outside the
    // components element that Build wraps around its text.
    std::ofstream(path, std::ios::binary) << R"(<rootnode><predefined-styles>
        <predefined-style title="old" peak-cursor-size="9" time-show-peak="800" edge-color="FFFFFFFF"/>
      </predefined-styles><components x="0" y="0" w="100" h="120">
      <vumeter title="Old" x="0" y="0" w="10" h="100" param="1" use-param-mapping="1" predefined-style="old"/>
      <vumeter title="Peaked" x="20" y="0" w="10" h="100" param="1" use-param-mapping="1" show-peak="1"
        predefined-style="old"/></components></rootnode>)";
    ASSERT_TRUE(mBuilder->BuildUI(path)) << mBuilder->GetLastError();
    VuMeter* old = Find<VuMeter>("Old");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(Inside(*old).GetFallSteps(), 10);
    // Both meters use the same style, but this one has no "show-peak", so the style's 9 and 800
    // are ignored and the defaults of 3 and 10 remain.
    EXPECT_FALSE(Inside(*old).ShowsPeak());
    EXPECT_EQ(Inside(*old).GetPeakCursorSize(), 3);
    EXPECT_EQ(Inside(*old).GetPeakHoldSteps(), 10);
    EXPECT_EQ(Inside(*Find<VuMeter>("Peaked")).GetPeakCursorSize(), 9);
    // The 800 ms of the style are 20 steps of 40 ms.
    EXPECT_EQ(Inside(*Find<VuMeter>("Peaked")).GetPeakHoldSteps(), 20);
    generator.HostSets(1, 0.8f);
    // The decrement is a tenth of the level, 0.8 / 10 = 0.08. While the value is held, each step
    // starts again from 0.8 and takes one decrement off, so 0.72 is shown every time and not a
    // falling series.
    for (int step = 0; step < 3; ++step)
    {
        old->UpdateLevels();
        EXPECT_NEAR(Inside(*old).GetDisplayedLevel(), 0.72f, 1e-5f) << "a held level shows less its fall step";
    }
    // Set directly, without an announcement from the host: the meter has to read the parameter by
    // itself in UpdateLevels. The decrement of the last rise stays in force, so nine steps of 0.08
    // use up the 0.72.
    generator.mParams[1].mValue = 0.0f;
    for (int step = 1; step <= 9; ++step)
    {
        old->UpdateLevels();
        EXPECT_NEAR(Inside(*old).GetDisplayedLevel(), 0.72f - 0.08f * static_cast<float>(step), 1e-5f) << step;
    }
    old->UpdateLevels();
    EXPECT_EQ(Inside(*old).GetDisplayedLevel(), 0.0f);
}

TEST_F(Meters, TheClipLampLatchesAtFullScaleAndGoesOutAfterItsResetTime)
{
    ASSERT_TRUE(Build(R"(<vumeterclip title="Clip" x="0" y="0" w="16" h="16" reset-time="500"
        img-on="meters/clipOn.png" img-off="meters/clipOff.png">
        <multiple_params param="1" title="Peak"/><multiple_params param="3" title="Reset Mode"/></vumeterclip>)"))
        << mBuilder->GetLastError();
    VuMeterClip* lamp = Find<VuMeterClip>("Clip");
    ASSERT_NE(lamp, nullptr);
    // The attribute's time holds because the "Reset Mode" parameter has not changed yet; its first
    // change will replace it.
    EXPECT_EQ(Inside(*lamp).GetResetTime(), 500);
    struct Case
    {
        float value;
        bool lit;
    };
    for (const Case c : {Case{0.998f, false}, Case{0.9995f, true}})
    {
        // Clicking first puts the lamp out, so each case starts dark and does not inherit the
        // latch of the one before.
        lamp->mouseDown(UI::SmartComponent::MakeSyntheticMouseEvent(lamp));
        generator.HostSets(1, c.value);
        EXPECT_EQ(Inside(*lamp).IsClipped(), c.lit) << c.value;
        EXPECT_EQ(lamp->GetToggleState(), c.lit) << c.value;
    }
    EXPECT_FALSE(lamp->isTimerRunning()) << "lit while at full scale";
    // The first lower value starts the countdown of 500 ms. The second one must neither put the
    // lamp out nor start the countdown again.
    generator.HostSets(1, 0.5f);
    EXPECT_TRUE(lamp->isTimerRunning());
    generator.HostSets(1, 0.4f);
    EXPECT_TRUE(Inside(*lamp).IsClipped());
    // This one waits for the real timer; the generous limit only matters when the lamp fails to go
    // out.
    Pump(20000, [&] { return !Inside(*lamp).IsClipped(); });
    EXPECT_FALSE(Inside(*lamp).IsClipped()) << "out after its reset time";
    EXPECT_FALSE(lamp->GetToggleState());

    // Reset mode 1: no automatic reset; only a click puts it out.
    generator.HostSets(3, 0.3f);
    EXPECT_FALSE(Inside(*lamp).IsAutomaticReset());
    // Lights the lamp and lets the level fall again. In this mode the fall starts no timer, so the
    // latch holds until the click below.
    generator.HostSets(1, 1.0f);
    generator.HostSets(1, 0.2f);
    EXPECT_FALSE(lamp->isTimerRunning());
    EXPECT_TRUE(Inside(*lamp).IsClipped());
    lamp->mouseDown(UI::SmartComponent::MakeSyntheticMouseEvent(lamp));
    EXPECT_FALSE(Inside(*lamp).IsClipped());
    // Mode 2 is 1500 ms, automatic.
    generator.HostSets(3, 0.6f);
    // 0.6 selects index 2 of the four modes, as 0.3 selected index 1 above.
    EXPECT_TRUE(Inside(*lamp).IsAutomaticReset());
    EXPECT_EQ(Inside(*lamp).GetResetTime(), 1500);
}

TEST_F(Meters, ThePeakTextShowsDecibelsSilenceAndClipping)
{
    struct Case
    {
        float value;
        bool unit;
        const char* text;
    };
    // The value 0.25 is -12.04 dB and 0.9995 is about -0.004 dB, which rounds to "-0.0": near full
    // scale is not yet "CLIP". The numbers end in a newline, while "CLIP" and "-inf" do not.
    const Case cases[] = {{0.25f, false, "-12.0\n"},    {1.0f, true, "CLIP"}, {0.9995f, true, "-0.0 dB\n"},
                          {0.5f, true, "-6.0 dB\n"},    {0.0f, true, "-inf"}, {-0.5f, true, "-inf"},
                          {std::nanf(""), true, "-inf"}};
    for (const Case& c : cases)
        EXPECT_EQ(VuMeterPeakDisplay::FormatLevel(c.value, c.unit), c.text) << c.value;

    // The element's own parameter 3 differs from the first listed level, 1, so it becomes the
    // reset mode; the levels are 1 and 4.
    ASSERT_TRUE(Build(R"(<vumeterpeak title="Peak" x="0" y="0" w="80" h="20" param="3">
        <multiple_params param="1"/><multiple_params param="4"/></vumeterpeak>)"))
        << mBuilder->GetLastError();
    VuMeterPeakDisplay* peak = Find<VuMeterPeakDisplay>("Peak");
    ASSERT_NE(peak, nullptr);
    EXPECT_EQ(peak->GetText(), "-inf");
    generator.HostSets(4, 0.5f);
    EXPECT_EQ(peak->GetText(), "-inf") << "a value below full scale waits";
    generator.HostSets(1, 1.0f);
    EXPECT_EQ(peak->GetText(), "CLIP");
    // Parameter 4 still stands at 0.5 from before, so the double-click shows -6.0 dB and not the
    // -12.0 dB of the value just set.
    generator.HostSets(1, 0.25f);
    peak->mouseDoubleClick(UI::SmartComponent::MakeSyntheticMouseEvent(peak));
    EXPECT_EQ(peak->GetText(), "-6.0 dB\n") << "the largest current level";
    // Reset mode index 2: 1500 ms after a lower value it shows the largest level.
    generator.HostSets(3, 0.6f);
    EXPECT_TRUE(Inside(*peak).IsAutomaticReset());
    EXPECT_EQ(Inside(*peak).GetResetTime(), 1500);
    // Parameter 1 is still at 0.25. The text keeps its old -6.0 dB until the timer fires, then
    // shows the larger of the two levels and not the one that changed last.
    generator.HostSets(4, 0.125f);
    EXPECT_TRUE(peak->isTimerRunning());
    Pump(20000, [&] { return peak->GetText() == "-12.0 dB\n"; });
    EXPECT_EQ(peak->GetText(), "-12.0 dB\n") << "the largest of 0.25 and 0.125";
}

TEST_F(Meters, ThePeakTextsResetTimeIsItsOwnLeadingDigits)
{
    ASSERT_TRUE(Build(R"(<vumeterpeak title="A" x="0" y="0" w="80" h="20" param="1" reset-time="750ms"/>
      <vumeterpeak title="B" x="0" y="20" w="80" h="20" param="1" reset-time="99999999999999999999"/>
      <vumeterpeak title="C" x="0" y="40" w="80" h="20" param="1" reset-time="-5"/>
      <vumeterpeak title="D" x="0" y="60" w="80" h="20" param="1"/>)"))
        << mBuilder->GetLastError();
    // The digits before "ms" count, a number too large for an int stops at the largest int, a
    // negative one becomes 0, and without the attribute the default of 1500 stays.
    EXPECT_EQ(Inside(*Find<VuMeterPeakDisplay>("A")).GetResetTime(), 750);
    EXPECT_EQ(Inside(*Find<VuMeterPeakDisplay>("B")).GetResetTime(), 2147483647);
    EXPECT_EQ(Inside(*Find<VuMeterPeakDisplay>("C")).GetResetTime(), 0);
    EXPECT_EQ(Inside(*Find<VuMeterPeakDisplay>("D")).GetResetTime(), 1500);
}

TEST(OscilloscopePeriod, IsACommonPeriodOfTheFrequenciesAtMost80Ms)
{
    struct Case
    {
        std::vector<float> frequencies;
        float rate;
        int samples;
    };
    // 220 and 440 Hz share 1/220 s, which is 200.45 samples and rounds down to 200. A 10 Hz tone
    // would need 100 ms and is cut to 80 ms, 3528 samples. Without a usable frequency the 20 ms
    // given as fallback apply: 882 samples at 44100 Hz, 960 at 48000 Hz. NaN beside a good
    // frequency is ignored.
    const Case cases[] = {
        {{220.0f, 440.0f}, 44100.0f, 200}, {{440.0f}, 44100.0f, 100}, {{10.0f}, 44100.0f, 3528},
        {{0.0f, -5.0f}, 44100.0f, 882},    {{}, 48000.0f, 960},       {{std::nanf(""), 440.0f}, 44100.0f, 100}};
    for (const Case& c : cases)
    {
        const float period = Oscilloscope::ComputePeriodOf(c.frequencies, 0.02f);
        EXPECT_EQ(static_cast<int>(std::floor(period * c.rate)), c.samples) << c.frequencies.size();
        EXPECT_LE(period, 0.08f);
    }
    EXPECT_FLOAT_EQ(Oscilloscope::ComputePeriodOf({220.0f, 440.0f}, 0.02f), 1.0f / 220.0f);
    // Three notes of a chord give one period that all of them nearly repeat in.
    const float chord = Oscilloscope::ComputePeriodOf({261.63f, 329.63f, 392.0f}, 0.02f);
    // The notes have no simple ratio, so the result must be longer than one period of the lowest
    // note yet still within the limit.
    EXPECT_GT(chord, 1.0f / 261.63f);
    EXPECT_LE(chord, 0.08f);
}

TEST(OscilloscopeTrigger, FindsTheRisingCrossingOrZero)
{
    // The second argument is the sample where the search starts: from 0 the first rise lies at
    // 1.5, from 2 the next one at 3.5. Flat or empty input has no crossing and gives 0.
    EXPECT_EQ(Oscilloscope::FindTriggerIn({0.5f, 0.5f, 0.5f}, 0), 0.0f) << "no crossing";
    EXPECT_EQ(Oscilloscope::FindTriggerIn({}, 0), 0.0f);
    // Level 0 between -1 and 1: the crossing lies halfway between samples 1 and 2.
    EXPECT_FLOAT_EQ(Oscilloscope::FindTriggerIn({1.0f, -1.0f, 1.0f, -1.0f, 1.0f}, 0), 1.5f);
    EXPECT_FLOAT_EQ(Oscilloscope::FindTriggerIn({1.0f, -1.0f, 1.0f, -1.0f, 1.0f}, 2), 3.5f);
}

TEST(OpenGLOscilloscopeBands, AreGradientQuadsAlongTheWave)
{
    using Vertex = JVL::OpenGLOscilloscope::Vertex;
    // 30 columns of a flat wave at the middle of 20 rows: 28 segments per
    // band along the wave, 2 segments per envelope band (one point every 2 px).
    const std::vector<float> flat(30, 0.0f);
    const std::vector<Vertex> quads = JVL::OpenGLOscilloscope::BuildBands(flat, 30, 20, 1.0f, 1.0f);
    const std::size_t envelopeSegments = 14 + 1;
    // Four vertices per quad, two envelope bands of 15 segments and four wave bands of 28: 4 * (30
    // + 112) = 568.
    ASSERT_EQ(quads.size(), 4u * (2 * envelopeSegments + 4 * 28));
    for (const Vertex& v : quads)
    {
        EXPECT_TRUE(std::isfinite(v.mX) && std::isfinite(v.mY));
        EXPECT_EQ(v.mColour.getRed(), 0x46);
    }
    // The line's inner edge is the opaque wave, its outer edge 3.4 px off it.
    const Vertex& inner = quads[quads.size() - 2];
    const Vertex& outer = quads[quads.size() - 4];
    EXPECT_EQ(inner.mColour.getAlpha(), 0xFF);
    EXPECT_FLOAT_EQ(inner.mY, 10.0f);
    EXPECT_NEAR(outer.mY, 10.0f - 3.4f, 1e-4f);
    // Narrow, empty or mad values draw nothing wrong.
    EXPECT_FALSE(JVL::OpenGLOscilloscope::BuildBands(std::vector<float>(10, 0.5f), 10, 20, 1.0f, 1.0f).empty());
    EXPECT_TRUE(JVL::OpenGLOscilloscope::BuildBands({}, 30, 20, 1.0f, 1.0f).empty());
    // A wave of NaN must still give finite heights, because these vertices go straight to the
    // drawing.
    for (const Vertex& v :
         JVL::OpenGLOscilloscope::BuildBands(std::vector<float>(30, std::nanf("")), 30, 20, 1.0f, 1.0f))
        EXPECT_TRUE(std::isfinite(v.mY));
}

TEST_F(Meters, TheScopeReadsItsStreamByIdAndHoldsTheWaveStill)
{
    ASSERT_TRUE(Build(R"(<oscilloscope title="Scope" x="0" y="0" w="200" h="100">
        <multiple_params param="5"/><multiple_params param="6"/></oscilloscope>)"))
        << mBuilder->GetLastError();
    Oscilloscope* scope = Find<Oscilloscope>("Scope");
    ASSERT_NE(scope, nullptr);
    std::int64_t now = 0;
    // From here the scope's time moves only when the test adds to now, counted in nanoseconds.
    Inside<JVL::Oscilloscope>(*scope).SetClock([&] { return now; });
    MeterTest::TestStream stream(mStreams, 7, 44100.0f);
    // The frequencies are set before the stream, so the period is already known from them when
    // reading begins.
    SetData(6, MeterTest::FrequenciesValue({440.0f}, 4));
    // An id that names no stream reads nothing.
    SetData(5, MeterTest::StreamValue(99));
    EXPECT_FALSE(Inside(*scope).IsReading());
    SetData(5, MeterTest::StreamValue(7));
    ASSERT_TRUE(Inside(*scope).IsReading());
    Show();
    scope->timerCallback(); // the frequencies' period, while showing
    // 44100 / 440 is 100.2 samples, rounded down.
    EXPECT_EQ(Inside(*scope).GetPeriodSamples(), 100);
    const GraphicsTest::RepaintRecorder& repaints = GraphicsTest::RecordRepaints(*scope);
    for (int tick = 0; tick < 4; ++tick)
    {
        // At 44100 Hz, 882 samples are exactly the 20 ms the clock advances, so each tick finds as
        // much new sound as time has passed.
        stream.PushSine(440.0f, 0.8f, 882);
        now += 20'000'000;
        scope->timerCallback();
    }
    ASSERT_GT(repaints.mFullRepaints, 0);
    const std::vector<float>& values = Inside(*scope).GetDisplayValues();
    // One value for each pixel of the 200 px width.
    ASSERT_EQ(values.size(), 200u);
    // One period from a rising crossing of the middle: a sine across the width.
    for (std::size_t k = 0; k < values.size(); k += 25)
        EXPECT_NEAR(values[k], 0.8f * std::sin(2.0f * 3.1415927f * static_cast<float>(k) / 200.0f), 0.05f) << k;
    // Four ticks pushed 3528 samples in all; fewer than 2646 may remain, so the history does not
    // grow with time.
    EXPECT_LT(Inside(*scope).GetHistorySize(), 882u * 3u) << "trimmed to what a frame needs";

    // Silence is drawn once, then not again.
    const auto silentTicks = [&](int ticks) {
        for (int tick = 0; tick < ticks; ++tick)
        {
            stream.PushSilence(882);
            now += 20'000'000;
            scope->timerCallback();
        }
    };
    // Four ticks let the silence replace the sine left in the history. Only then is the count
    // taken, and the three ticks after it must add no repaint.
    silentTicks(4);
    const int drawn = repaints.mFullRepaints;
    silentTicks(3);
    EXPECT_EQ(repaints.mFullRepaints, drawn);
    // A long pause reads no more than the ring holds.
    stream.PushSine(440.0f, 0.8f, 882);
    // Ten seconds would be 441000 samples, while only 882 new ones were pushed. The tick has to
    // cope with the difference and still draw.
    now += 10'000'000'000;
    scope->timerCallback();
    EXPECT_GT(repaints.mFullRepaints, drawn);
    // A stream with a rate no audio interface has keeps the rate the scope had.
    {
        MeterTest::TestStream broken(mStreams, 8, 1e7f);
        SetData(5, MeterTest::StreamValue(8));
        EXPECT_TRUE(Inside(*scope).IsReading());
        EXPECT_EQ(Inside(*scope).GetSampleRate(), 44100.0f);
        EXPECT_EQ(Inside(*scope).GetPeriodSamples(), 100);
        // The scope goes back to stream 7 before the block ends, because the other stream takes
        // its id out of the table when it is destroyed.
        SetData(5, MeterTest::StreamValue(7));
    }
    // The stream going stops the reading.
    mStreams.Remove(7);
    now += 20'000'000;
    scope->timerCallback();
    EXPECT_FALSE(Inside(*scope).IsReading());
}

TEST_F(Meters, BadAttributesGiveClearErrors)
{
    struct Case
    {
        std::string xml;
        std::string error;
    };
    // The messages are compared as whole strings, spacing and spelling included, so a change of
    // wording in a widget has to be repeated here. The first case also shows that mapping names
    // are case-sensitive: "PPM" is refused.
    const Case cases[] = {
        {R"(<softvumeter title="Meter" x="0" y="0" w="10" h="100" param="1" vu-mapping="PPM"/>)",
         "vu-mappingargument for component Meteris not a valid vu-meter mapping."},
        {Soft("", R"(<optionnalcolor threshold="0.5"/>)"), "Attribute (color) required not defined"},
        {R"(<imagevumeter title="Img" x="0" y="0" w="10" h="10" param="1" image-nb="3" fg-image="nowhere.png"/>)",
         "Can't find image strip nowhere.png for vumeter Img"},
        {R"(<imagevumeter title="Img" x="0" y="0" w="10" h="10" param="1" fg-image="meters/bar.png"
           peak-image="missing.png"/>)",
         "Can't find image missing.png for vumeter Img"},
        {R"(<oscilloscope title="Scope" x="0" y="0" w="10" h="10"><multiple_params param="5"/>
           <multiple_params param="1"/></oscilloscope>)",
         "[Oscilloscope] Paremeter used for frequencies data is not a data."},
        {R"(<oscilloscope title="Scope" x="0" y="0" w="10" h="10" param="5"/>)",
         "Scope: needs a stream parameter and a frequencies parameter"},
        // Flags are "0" or "1" (or a GUI constant standing for one), never another number.
        {Soft(R"(horizontal="2")"),
         "Invalid argument for attribute horizontal in node softvumeter: required 0 or 1 instead of : 2"},
        {Soft(R"(invert="0.5")"),
         "Invalid argument for attribute invert in node softvumeter: required 0 or 1 instead of : 0.5"},
        {R"(<imagevumeter title="Img" x="0" y="0" w="10" h="10" param="1" invert="2"/>)",
         "Invalid argument for attribute invert in node imagevumeter: required 0 or 1 instead of : 2"},
        {R"(<vumeter title="Old" x="0" y="0" w="10" h="10" param="1" show-peak="0.5"/>)",
         "Invalid argument for attribute show-peak in node vumeter: required 0 or 1 instead of : 0.5"},
        {R"(<vumeter title="Old" x="0" y="0" w="10" h="10" param="1" go-back-to-zero="2"/>)",
         "Invalid argument for attribute go-back-to-zero in node vumeter: required 0 or 1 instead of : 2"},
        {R"(<vumeterpeak title="Peak" x="0" y="0" w="10" h="10" param="1" display-dB="2"/>)",
         "Invalid argument for attribute display-dB in node vumeterpeak: required 0 or 1 instead of : 2"},
    };
    for (const Case& c : cases)
    {
        // The cases reuse titles such as "Meter" and "Img", so each starts with a fresh builder
        // and an empty root.
        Rebuild();
        EXPECT_FALSE(Build(c.xml)) << c.xml;
        EXPECT_EQ(GraphicsTest::BuiltErrorMessage(mBuilder->GetLastError()), c.error) << mBuilder->GetLastError();
    }
}

TEST_F(Meters, ThePictureOfTheFamily)
{
    ASSERT_TRUE(Build(R"(
      <softvumeter title="Plain" x="10" y="10" w="14" h="120" param="1" fg-color="FF30C070" bg-color="FF262B33"
        peak-cursor-size="3"><optionnalcolor color="FFE0C030" threshold="-12"/>
        <optionnalcolor color="FFE04030" threshold="-3"/></softvumeter>
      <softvumeter title="Glow" x="34" y="10" w="24" h="120" param="1" fg-color="FF55C1FF" bg-color="FF262B33"
        glow="0.25" glow-alpha="0.5" backlight="2" rounded-corners-size="3"/>
      <softvumeter title="Across" x="70" y="10" w="200" h="12" param="1" horizontal="1" fg-color="FF30C070"
        bg-color="FF262B33" separation-thickness="2">
        <optionnalcolor color="FFE0C030" threshold="-12"/><optionnalclippingcolor color="FFFF3030" threshold="-1"/>
      </softvumeter>
      <imagevumeter title="Leds" x="70" y="34" w="12" h="100" param="1" image-nb="10" fg-image="meters/led.png"/>
      <imagevumeter title="Bar" x="90" y="34" w="12" h="100" param="1" image-nb="1" fg-image="meters/bar.png"
        peak-hold-time="0"/>
      <vumeter title="Old" x="130" y="80" w="12" h="54" param="1" bg-color="FF30C070" edge-color="FFE8ECF1"
        go-back-to-zero="0"/>
      <vumeterclip title="Clip" x="110" y="34" w="16" h="16" img-on="meters/clipOn.png"
        img-off="meters/clipOff.png" param="4"/>
      <vumeterpeak title="Peak" x="110" y="56" w="90" h="20" param="4" text-color="FFE8ECF1" fontsize="13"/>
      <oscilloscope title="Scope" x="210" y="34" w="180" h="100" bg-color="FF101418" fontsize="11">
        <multiple_params param="5"/><multiple_params param="6"/></oscilloscope>)",
                      400, 150))
        << mBuilder->GetLastError();
    // Full scale on parameter 4 lights the lamp and makes the peak text read "CLIP", so both
    // appear in the picture in their overload state.
    generator.HostSets(4, 1.0f);
    // A level that fell from 0.5 to 0.3 three steps ago: the peaks stay above the bars.
    const auto step = [&](int steps) {
        // Stepping by hand fixes the levels in the picture. "Old" is stepped separately because
        // its class does not derive from IVuMeter.
        for (int i = 0; i < steps; ++i)
        {
            for (const char* name : {"Plain", "Glow", "Across", "Leds", "Bar"})
                Find<JVL::IVuMeter>(name)->UpdateLevels();
            Find<VuMeter>("Old")->UpdateLevels();
        }
    };
    generator.HostSets(1, 0.5f);
    step(1);
    generator.HostSets(1, 0.3f);
    step(3);
    Oscilloscope* scope = Find<Oscilloscope>("Scope");
    std::int64_t now = 0;
    Inside<JVL::Oscilloscope>(*scope).SetClock([&] { return now; });
    MeterTest::TestStream stream(mStreams, 3, 44100.0f);
    SetData(6, MeterTest::FrequenciesValue({220.0f}, 4));
    SetData(5, MeterTest::StreamValue(3));
    Show();
    // Show gives the root a height of 200, while this page is laid out for 150; the reference
    // picture has the smaller size.
    mRoot.setSize(400, 150);
    // Four ticks give the scope 3528 samples, many periods of about 200 samples each, so it has a
    // full wave to draw.
    for (int tick = 0; tick < 4; ++tick)
    {
        stream.PushSine(220.0f, 0.7f, 882);
        now += 20'000'000;
        scope->timerCallback();
    }
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mRoot), "meters"));
}

TEST_F(Meters, OneOpenGLFrameDrawsTheGlowingScope)
{
    ASSERT_TRUE(Build(R"(<opengl_oscilloscope title="Glow" x="10" y="10" w="200" h="100" bg-color="FF101418">
        <multiple_params param="5"/><multiple_params param="6"/></opengl_oscilloscope>)"))
        << mBuilder->GetLastError();
    auto* scope = Find<JVL::OpenGLOscilloscope>("Glow");
    ASSERT_NE(scope, nullptr);
    EXPECT_TRUE(scope->IsOpenGLRendered());
    std::int64_t now = 0;
    Inside<JVL::Oscilloscope>(*scope).SetClock([&] { return now; });
    MeterTest::TestStream stream(mStreams, 2, 44100.0f);
    SetData(6, MeterTest::FrequenciesValue({220.0f}, 4));
    SetData(5, MeterTest::StreamValue(2));
    Show();
    // Away from the other tests' windows, which would cover it on a shared display.
    mRoot.setTopLeftPosition(450, 400);
    UI::OpenGLContextHolder holder(Inside<UI::ViewComp>(mRoot).GetViewContext(), mRoot);
    holder.Attach(mRoot);
    // Ends as soon as frames are being drawn or the context has gone. Without a usable display the
    // test is skipped and not failed.
    Pump(20000, [&] { return holder.IsRendering() || !Inside(holder).HasContext(); });
    if (!holder.IsRendering())
        GTEST_SKIP() << "no OpenGL context on this display";
    for (int tick = 0; tick < 4; ++tick)
    {
        stream.PushSine(220.0f, 0.7f, 882);
        now += 20'000'000;
        scope->timerCallback();
    }
    // The count is taken before the repaint is asked for, so that the wait ends only with a frame
    // drawn afterwards and not with one already finished.
    const int before = holder.GetFramesRendered();
    mRoot.repaint();
    Pump(10000, [&] { return holder.GetFramesRendered() > before; });
    ASSERT_GT(holder.GetFramesRendered(), before);
    EXPECT_FALSE(scope->HasOpenGLFailed());
    EXPECT_TRUE(scope->IsDrawnWithOpenGL());
    // The wave's colour shows where the scope is, once the frame reached the window.
    const auto greenPixels = [&] {
        // Captures the window itself and searches the scope's rectangle, 200 by 100 px from (10,
        // 10). The dark background has far too little green to count, and the limit on red leaves
        // out white and grey.
        const juce::Image shown = CaptureWindow(mRoot);
        int green = 0;
        for (int y = 10; y < 110; ++y)
            for (int x = 10; x < 210; ++x)
            {
                const juce::Colour c = shown.getPixelAt(x, y);
                green += c.getGreen() > 150 && c.getRed() < 150 ? 1 : 0;
            }
        return green;
    };
    // A rendered frame may reach the window later than the frame counter says, so the capture is
    // repeated until the wave appears; the check after it takes a new one.
    Pump(20000, [&] { return greenPixels() > 50; });
    EXPECT_GT(greenPixels(), 50);
    // The context is detached while the root and its scope still exist.
    holder.Detach();
}
