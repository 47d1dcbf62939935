// The gallery page of the tracers, built as the editor builds it with every
// family: two feedback tracers fed blocks of a sine and of a byte ramp, the
// stream tracer reading a test audio stream and a test value stream by id,
// and the circular bands viewer on six levels; each trace follows the data it
// was given, and the page's picture.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/widgets/meters/tests/MeterTestSupport.h"
#include "juceveloranlib/src/widgets/meters/tests/SampleStreamTable.h"
#include "juceveloranlib/src/widgets/tracers/CircularBandsViewer.h"
#include "juceveloranlib/src/widgets/tracers/FeedbackTracer.h"
#include "juceveloranlib/src/widgets/tracers/StreamFeedbackTracer.h"
#include "juceveloranlib/src/widgets/tracers/tests/Inside.h"

#include <cmath>
#include <cstring>

using namespace BuilderTest;
using namespace GalleryTest;
using Veloran::Inside;

namespace
{
constexpr std::uint32_t kLfo = 23001;
constexpr std::uint32_t kEnvelope = 23002;
constexpr std::uint32_t kAudioStream = 23010;
constexpr std::uint32_t kValueStream = 23011;
constexpr std::uint32_t kFirstBand = 23020;
const float kBandLevels[] = {0.9f, 0.3f, 0.5f, 1.0f, 0.2f, 0.4f};

void AddTracerPageParameters(MemoryGenerator& generator)
{
    generator.mParams[kLfo] = MakeParam("Lfo output", 0.0f, 0.0f, 0, 100 * 4);
    generator.mParams[kEnvelope] = MakeParam("Envelope output", 0.0f, 0.0f, 0, 50);
    for (const std::uint32_t id : {kAudioStream, kValueStream})
    {
        generator.mParams[id] = MakeParam("Output stream " + std::to_string(id), 0.0f, 0.0f, 0, 8);
        generator.mParams[id].mStream = true;
        generator.mParams[id].mData = MeterTest::StreamValue(id - kAudioStream + 1);
    }
    for (std::uint32_t j = 0; j < 6; ++j)
        generator.mParams[kFirstBand + j] = MakeParam("Band level " + std::to_string(j), kBandLevels[j], 0.0f);
}

// The sine the modulator writes: one period per 300 samples, 0.75 +- 0.2
// (a unipolar tracer shows 0.5 .. 1).
float LfoValue(std::size_t sample)
{
    return 0.75f + 0.2f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * static_cast<double>(sample) / 300.0));
}

struct TracerPage : GalleryPage
{
    TracerPage()
    {
        AddTracerPageParameters(mGenerator);
        mBuilder.GetBuildContext().mSampleStreams = &mStreams;
        Build("tracers");
    }
    template <class T>
    T& Find(const char* name)
    {
        auto* found = dynamic_cast<T*>(mBuilder.FindComponent(name));
        if (found == nullptr)
            throw std::runtime_error(std::string("no ") + name);
        return *found;
    }
    void SetData(std::uint32_t id, std::vector<std::uint8_t> data)
    {
        mGenerator.mParams[id].mData = std::move(data);
        mGenerator.HostSets(id, 0.0f);
    }
    void Show() { ASSERT_TRUE(GalleryPage::Show(mRoot.getBounds())); }
    // Six blocks of 100 floats of the sine, then a byte ramp that fills half the envelope's history.
    void FeedTracers()
    {
        for (std::size_t block = 0; block < 6; ++block)
        {
            std::vector<float> values(100);
            for (std::size_t i = 0; i < values.size(); ++i)
                values[i] = LfoValue(100 * block + i);
            std::vector<std::uint8_t> bytes(values.size() * sizeof(float));
            std::memcpy(bytes.data(), values.data(), bytes.size());
            SetData(kLfo, bytes);
        }
        for (std::size_t block = 0; block < 4; ++block)
        {
            std::vector<std::uint8_t> ramp(50);
            for (std::size_t i = 0; i < ramp.size(); ++i)
                ramp[i] = static_cast<std::uint8_t>(64 + (50 * block + i) * 191 / 199);
            SetData(kEnvelope, ramp);
        }
    }
    // Two seconds of a 1 kHz tone whose level rises and falls, and a slow
    // 0.5 Hz value, pulled a tenth of a second at a time.
    void FeedStreams()
    {
        auto& tracer = Find<JVL::StreamFeedbackTracer>("Stream Trace");
        for (int step = 0; step < 20; ++step)
        {
            const float level = 0.15f + 0.8f * static_cast<float>(std::sin(3.14159265 * step / 20.0));
            mAudio.PushSine(1000.0f, level, 4800);
            mValue.PushSine(0.5f, 0.8f, 4800);
            tracer.PullStreams();
            tracer.BuildFrame();
        }
    }
    MeterTest::SampleStreamTable mStreams;
    MeterTest::TestStream mAudio{mStreams, 1, 48000.0f};
    MeterTest::TestStream mValue{mStreams, 2, 48000.0f};
};
} // namespace

TEST(GalleryTracers, EachTraceFollowsItsData)
{
    TracerPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.Show();
    page.FeedTracers();
    page.FeedStreams();

    // The full sine: 600 samples over 300 pixels, its last value at the right edge.
    auto& lfo = page.Find<JVL::FeedbackTracer>("Lfo Trace");
    ASSERT_EQ(Inside(lfo).GetHistory().GetReceived(), 600u);
    const JVL::FeedbackTracer::Layout layout{300.0f, 104.0f, lfo.GetThickness(), false};
    const std::vector<float> v = JVL::FeedbackTracer::BuildVertices(Inside(lfo).GetHistory(), layout);
    const std::size_t n = Inside(lfo).GetHistory().GetSegments().size();
    EXPECT_FLOAT_EQ(v[0], 0.0f);
    EXPECT_NEAR(v[4 * (n - 1) + 2], 300.0f, 1e-3f);
    EXPECT_NEAR(v[4 * (n - 1) + 3], JVL::FeedbackTracer::ValueToY(LfoValue(599), layout), 1e-3f);
    EXPECT_LT(n, 600u / 2) << "the sine is held as segments of several samples";
    // The ramp half fills its history: it starts at the middle.
    auto& envelope = page.Find<JVL::FeedbackTracer>("Envelope Trace");
    EXPECT_EQ(Inside(envelope).GetHistory().GetReceived(), 200u);
    const std::vector<float> e = JVL::FeedbackTracer::BuildVertices(Inside(envelope).GetHistory(),
                                                                    {316.0f, 104.0f, envelope.GetThickness(), true});
    EXPECT_FLOAT_EQ(e[0], 158.0f);

    // The stream tracer's newest four columns (about 19 periods of the tone) reach
    // the last level pushed, up and down from the centre.
    auto& streams = page.Find<JVL::StreamFeedbackTracer>("Stream Trace");
    const auto& audio = Inside(streams).GetStreams()[0];
    ASSERT_EQ(audio.mPoints.size(), 2u * 424u);
    const float level = 0.15f + 0.8f * static_cast<float>(std::sin(3.14159265 * 19 / 20.0));
    const float f = 216.0f * 0.9f / 2.0f;
    float top = 0.0f;
    float bottom = 216.0f;
    for (std::size_t column = 420; column < 424; ++column)
    {
        top = std::max(top, audio.mPoints[column].y);
        bottom = std::min(bottom, audio.mPoints[2 * 424 - 1 - column].y);
    }
    EXPECT_NEAR(top, 108.0f + f * level, 0.5f);
    EXPECT_NEAR(bottom, 108.0f - f * level, 0.5f);
    // The value stream is the slow sine's midrange per column, inside the drawing height.
    for (const auto& p : Inside(streams).GetStreams()[1].mPoints)
        ASSERT_TRUE(p.y >= 108.0f - f * 0.8f - 0.01f && p.y <= 108.0f + f * 0.8f + 0.01f) << p.y;

    // The blob's level is that of the six band values.
    auto& blob = page.Find<JVL::CircularBandsViewer>("Band Blob");
    blob.CreateBufferedImage();
    const float mean = (0.9f + 0.3f + 0.5f + 1.0f + 0.2f + 0.4f) / 6.0f;
    EXPECT_NEAR(Inside(blob).GetShape().mLevel, std::pow(mean - 1.0f, 3.0f) + 1.0f, 1e-5f);
}

TEST(GalleryTracers, Picture)
{
    TracerPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.Show();
    page.FeedTracers();
    page.FeedStreams();
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_tracers"));
}
