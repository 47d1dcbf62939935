// The sample views' gallery page: a sample file's waveform under its
// markers, the two slots of a sample memory and two computed oscillator
// shapes, built as the editor builds it from sound files the test writes,
// and its picture.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/widgets/samples/MultiSampleMemory.h"
#include "juceveloranlib/src/widgets/samples/SampleMarker.h"
#include "juceveloranlib/src/widgets/samples/SampleWaveformViewer.h"
#include "juceveloranlib/src/widgets/samples/tests/Inside.h"
#include "juceveloranlib/src/widgets/samples/tests/SamplesTestSupport.h"

using namespace GalleryTest;
using Veloran::Inside;

namespace
{
// The file's path and the two memory slots carry data; the markers follow the path at 16002 to
// 16007, and the oscillator values start at 16020 and 16030.
constexpr std::uint32_t kPath = 16001;
constexpr std::uint32_t kSlots = 16010;

struct SampleViewsPage : GalleryPage
{
    SampleViewsPage()
    {
        mGenerator.mParams[kPath] = MakeParam("Sample file", 0.0f, 0.0f, 0, 1024);
        const std::pair<const char*, float> markers[] = {{"Sample start", 0.05f}, {"Sample end", 0.95f},
                                                         {"Loop start", 0.4f},    {"Loop end", 0.8f},
                                                         {"Loop on", 1.0f},       {"Tune", 0.3f}};
        // Each marker starts at its default, the same number being passed for both. The order of
        // the table sets the ids: "Sample start" is 16002 and "Tune" is 16007.
        for (std::uint32_t i = 0; i < 6; ++i)
            mGenerator.mParams[16002 + i] = MakeParam(markers[i].first, markers[i].second, markers[i].second);
        // This is "Loop on", entry 4 of the table at 16002 + 4. The loop makes all six continuous,
        // so the two items that turn this one into a switch are set afterwards.
        mGenerator.mParams[16006].mItems = 2;
        for (std::uint32_t i = 0; i < 2; ++i)
            mGenerator.mParams[kSlots + i] = MakeParam("Slot " + std::to_string(i + 1), 0.0f, 0.0f, 0, 1024);
        const float shapes[] = {0.0f, 0.0f, 0.5f, 0.25f};
        for (std::uint32_t i = 0; i < 4; ++i)
            mGenerator.mParams[16020 + i] = MakeParam("Shape " + std::to_string(i), shapes[i], 0.0f);
        // Harmonic n has the level 1/n when n is odd and half of that when it is even. Index 0
        // gives 1, index 1 gives 1/(2 * 2) = 0.25, index 2 gives 1/3 and index 3 gives 1/(4 * 2) =
        // 0.125.
        for (std::uint32_t i = 0; i < 16; ++i)
            mGenerator.mParams[16030 + i] = MakeParam("Harmonic " + std::to_string(i + 1),
                                                      1.0f / static_cast<float>((i + 1) * (i % 2 == 0 ? 1 : 2)), 0.0f);
        Build("sampleviews");
    }
    // The bytes go in before the host's call, since that call carries a number and not the path.
    // The views told by it then find the new path in the parameter.
    void SetPath(std::uint32_t id, const std::string& path)
    {
        mGenerator.mParams[id].mData.assign(path.begin(), path.end());
        mGenerator.HostSets(id, 0.0f);
    }
};
} // namespace

TEST(GallerySampleViews, Picture)
{
    SampleViewsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.mBuilder.SetResolution("100%");
    // The editor tells every view its parameters once built; the page does it here.
    for (const auto& [id, param] : page.mGenerator.mParams)
        if (id >= 16000 && id < 17000 && param.mDataSize == 0)
            page.mGenerator.HostSets(id, param.mValue);
    // The names below are joined to the folder without a separator, so the string has to end with
    // one.
    const std::string folder = GraphicsTest::ScratchFolder();
    // WriteSine hands back the path it wrote, which goes straight into the parameter. The files
    // differ in length, channels and pitch, so the waveforms in the picture can be told apart; the
    // 30000 frames of the second slot's file are what the wait below looks for.
    page.SetPath(kPath, SamplesTest::WriteSine(folder + "file.wav", 44100, 1, 44100, 4.0));
    page.SetPath(kSlots, SamplesTest::WriteSine(folder + "one.wav", 22050, 2, 44100, 500.0, true));
    page.SetPath(kSlots + 1, SamplesTest::WriteSine(folder + "two.wav", 30000, 1, 44100, 9.0, true));
    auto* viewer = dynamic_cast<JVL::SampleWaveformViewer*>(page.mBuilder.FindComponent("Sample file waveform"));
    ASSERT_NE(viewer, nullptr);
    // The memory is not a view with a title to look up; it is taken from the builder's own list,
    // where at() throws if the page made none.
    auto* memory = dynamic_cast<JVL::MultiSampleMemory*>(
        Inside<UI::UIBuilder>(page.mBuilder).GetMultiSampleMemories().at(0).get());
    ASSERT_NE(memory, nullptr);
    // Four things must have settled. The viewer needs its samples and an animation that has
    // reached exactly 1, or the picture would catch the waveform halfway. The memory must be idle,
    // and slot 1 must hold 30000 frames, because an idle memory may also be one that has not
    // started yet.
    const auto loaded = [&] {
        return Inside(*viewer).HasSamples() && Inside(*viewer).GetAnimationFactor() == 1.0f &&
               !Inside(*memory).IsLoading() && memory->GetSample(1)->mFrames == 30000;
    };
    ComponentsTest::Pump(10000, loaded);
    // Asked again because the pump also returns when its time runs out; the picture would then
    // show unfinished waveforms.
    ASSERT_TRUE(loaded());
    auto* markers = dynamic_cast<JVL::SampleMarker*>(page.mBuilder.FindComponent("Sample file markers"));
    ASSERT_NE(markers, nullptr);
    EXPECT_EQ(Inside(*markers).GetMinLoopWidth(), 0.0f) << "no minimum width in frames: the sample length gives none";
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_sampleviews"));
}
