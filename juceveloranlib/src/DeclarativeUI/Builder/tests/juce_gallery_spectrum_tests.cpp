// The spectrum gallery page: the analyser on a test stream's 1 kHz sine and
// the EQ spectrum in each of its curve modes, built as the editor builds it
// with every family, a handle dragged on the page, and its picture.

#include "GalleryTestSupport.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "juceveloranlib/src/widgets/meters/tests/MeterTestSupport.h"
#include "juceveloranlib/src/widgets/spectrum/EQSpectrum.h"
#include "juceveloranlib/src/widgets/spectrum/Spectrum.h"
#include "juceveloranlib/src/widgets/spectrum/tests/Inside.h"

#include <algorithm>
#include <cstring>

using namespace BuilderTest;
using namespace GalleryTest;
using Veloran::Inside;

namespace
{

// Builds the "spectrum" gallery page over an in-memory parameter generator and five test streams,
// then checks it by numbers and against a golden picture. SpectrumPage fills the generator and
// hands the stream table to the build context before it calls Build. Feed then writes stream
// values and curves into the parameters, pushes a sine and ticks each view by hand. Shared
// numbering ties this together: parameter 21001 + i names stream 100 + i, which is the one ticked
// with kViews[i], so the three must change in step.
constexpr std::uint32_t kFirstStream = 21001; // 21001 .. 21005
constexpr std::uint32_t kFeedbackCurves = 21040;
const char* const kViews[] = {"Analyser", "Force EQ", "Force Filter", "Simple HP LP", "Feedback"};

Veloran::ParamMapping Frequency()
{
    return Veloran::ParamMapping(20.0f, 20000.0f, Veloran::PotardMappingUtils::kMappingExponential, 6.0f);
}

Veloran::ParamMapping Linear(float min, float max)
{
    return Veloran::ParamMapping(min, max, Veloran::PotardMappingUtils::kMappingLinear, 1.0f);
}

void AddSpectrumPageParameters(MemoryGenerator& generator)
{
    // Values are normalized ones, hence the MappedToNormalized calls. On a straight -15 to 15
    // line, a gain of -9 sits at (-9 + 15) / 30 = 0.2. The mapping is set second because assigning
    // MakeParam's result replaces the whole entry.
    const auto param = [&](std::uint32_t id, const std::string& name, float value, Veloran::ParamMapping mapping) {
        generator.mParams[id] = MakeParam(name, value, value);
        generator.mParams[id].mMapping = mapping;
    };
    for (std::uint32_t i = 0; i < 5; ++i)
    {
        generator.mParams[kFirstStream + i] = MakeParam("Spectrum stream " + std::to_string(i + 1), 0.0f, 0.0f, 0, 8);
        generator.mParams[kFirstStream + i].mStream = true;
    }
    const Veloran::ParamMapping gain = Linear(-15.0f, 15.0f);
    param(21010, "Low shelf frequency", Frequency().MappedToNormalized(120.0f), Frequency());
    param(21011, "Low shelf gain", gain.MappedToNormalized(6.0f), gain);
    param(21012, "Low shelf curve", 0.3f, {});
    param(21013, "Bell frequency", Frequency().MappedToNormalized(1000.0f), Frequency());
    param(21014, "Bell gain", gain.MappedToNormalized(-9.0f), gain);
    param(21015, "Bell Q", 0.45f, {});
    param(21016, "High shelf frequency", Frequency().MappedToNormalized(6000.0f), Frequency());
    param(21017, "High shelf gain", gain.MappedToNormalized(4.0f), gain);
    param(21018, "High shelf curve", 0.0f, {});
    param(21020, "Low pass frequency", Frequency().MappedToNormalized(3000.0f), Frequency());
    param(21021, "Low pass resonance", 0.85f, {});
    param(21022, "High pass frequency", Frequency().MappedToNormalized(80.0f), Frequency());
    param(21023, "High pass resonance", 0.2f, {});
    param(21030, "Simple high pass", Frequency().MappedToNormalized(150.0f), Frequency());
    param(21031, "Simple low pass", Frequency().MappedToNormalized(6000.0f), Frequency());
    // 4 * 308 equals the byte count FeedbackCurve returns for a view 308 columns wide, with
    // four-byte floats.
    generator.mParams[kFeedbackCurves] = MakeParam("Feedback curve 1", 0.0f, 0.0f, 0, 4 * 308);
    generator.mParams[kFeedbackCurves + 1] = MakeParam("Feedback curve 2", 0.0f, 0.0f, 0, 4 * 308);
    param(21042, "Feedback width", 0.0f, Linear(0.0f, 4096.0f));
}

// The engine's two feedback curves, one value per column: a gentle tilt and a dip.
std::vector<std::uint8_t> FeedbackCurve(int which, int width)
{
    std::vector<float> values(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
    {
        // Runs from 0 at the first column to exactly 1 at the last, so width must be at least 2.
        // The tilt falls from 8 to -6; the dip rests near -2 and reaches -14 at t = 0.45.
        const float t = static_cast<float>(x) / static_cast<float>(width - 1);
        values[static_cast<std::size_t>(x)] =
            which == 0 ? 8.0f - 14.0f * t : -12.0f * std::exp(-std::pow((t - 0.45f) / 0.12f, 2.0f)) - 2.0f;
    }
    std::vector<std::uint8_t> bytes(values.size() * sizeof(float));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

struct SpectrumPage : GalleryPage
{
    SpectrumPage()
    {
        AddSpectrumPageParameters(mGenerator);
        for (std::uint32_t i = 0; i < 5; ++i)
            mTestStreams.push_back(std::make_unique<MeterTest::TestStream>(mStreams, 100 + i, 44100.0f));
        mBuilder.GetBuildContext().mSampleStreams = &mStreams;
        Build("spectrum");
    }
    template <class T = JVL::Spectrum>
    T* Find(const std::string& name)
    {
        // Null means either an unknown name or a component of another type. Feed dereferences the
        // result unchecked, so the names in kViews must exist on the page.
        return dynamic_cast<T*>(mBuilder.FindComponent(name));
    }
    void SetData(std::uint32_t id, std::vector<std::uint8_t> data)
    {
        // The bytes go in before HostSets, so whatever that call sets off already finds the new
        // data.
        mGenerator.mParams[id].mData = std::move(data);
        mGenerator.HostSets(id, 0.0f);
    }
    // Each view's stream names its test stream; the feedback curves arrive; a
    // 1 kHz sine at -6 dBFS runs through every stream for a dozen hops.
    void Feed()
    {
        for (std::uint32_t i = 0; i < 5; ++i)
            SetData(kFirstStream + i, MeterTest::StreamValue(100 + i));
        // Read on every Feed, since the width can change with the resolution and the curves carry
        // one value per column.
        const int width = Find("Feedback")->getWidth();
        SetData(kFeedbackCurves, FeedbackCurve(0, width));
        SetData(kFeedbackCurves + 1, FeedbackCurve(1, width));
        for (int tick = 0; tick < 12; ++tick)
            for (std::size_t i = 0; i < 5; ++i)
            {
                mTestStreams[i]->PushSine(1000.0f, 0.5f, 2048);
                Find(kViews[i])->timerCallback();
            }
    }

    // Declared before mTestStreams, whose elements are constructed with it, so it is destroyed
    // after them.
    MeterTest::SampleStreamTable mStreams;
    std::vector<std::unique_ptr<MeterTest::TestStream>> mTestStreams;
};
} // namespace

TEST(GallerySpectrum, TheAnalysersPeakIsAtTheSinesColumnAndAHandleDragsItsBand)
{
    SpectrumPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show(page.mRoot.getBounds()));
    page.Feed();
    JVL::Spectrum* analyser = page.Find("Analyser");
    ASSERT_NE(analyser, nullptr);
    const std::vector<float>& levels = Inside(*analyser).GetAnalyser().GetLevels(0);
    const auto peak = static_cast<std::size_t>(std::max_element(levels.begin(), levels.end()) - levels.begin());
    EXPECT_NEAR(static_cast<float>(peak), analyser->FrequencyToPosition(1000.0f), 1.5f);
    // 20 * log10(0.5) is -6.02, the level of the 0.5 amplitude Feed pushes.
    EXPECT_NEAR(levels[peak], -6.02f, 0.5f) << "half of full scale";

    // The bell handle of the EQ dragged up by a quarter of the height: one gesture.
    auto* eq = page.Find<JVL::EQSpectrum>("Force EQ");
    ASSERT_NE(eq, nullptr);
    const juce::Point<float> bell = eq->GetHandlePosition(1);
    // The handle's y counts up from the bottom and the mouse's down from the top: in a height of
    // 148, a handle at 30 is clicked at 118.
    const juce::Point<int> at(juce::roundToInt(bell.x), eq->getHeight() - juce::roundToInt(bell.y));
    // Drops the calls recorded while building and feeding, so the counts below cover the drag
    // alone.
    page.mGenerator.mCalls.clear();
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    // Hover, press, drag, release: the button state passed with each event makes the gesture.
    SendMouse(page.mRoot, *eq, at, {});
    SendMouse(page.mRoot, *eq, at, left);
    SendMouse(page.mRoot, *eq, {at.x, at.y - 37}, left);
    SendMouse(page.mRoot, *eq, {at.x, at.y - 37}, {});
    // 37 is a quarter of 148, the view height this check relies on. From y = 118 the drag ends at
    // 81, giving 1 - 81 / 148, about 0.453.
    EXPECT_NEAR(page.mGenerator.mParams[21014].mValue, 1.0f - static_cast<float>(at.y - 37) / 148.0f, 1e-5f);
    const auto& calls = page.mGenerator.mCalls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin 21014"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "end 21014"), 1);
    ASSERT_FALSE(calls.empty());
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(calls.back().rfind("end ", 0), 0u) << calls.back();
}

TEST(GallerySpectrum, Picture)
{
    SpectrumPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show(page.mRoot.getBounds()));
    page.mBuilder.SetResolution("50%");
    page.Feed();
    page.mBuilder.SetResolution("100%");
    // Fed again after the resolution change, so the curves fit the final width before the
    // snapshot.
    page.Feed();
    for (const char* name : kViews)
        ASSERT_NE(page.Find(name), nullptr) << name;
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_spectrum"));
}
