// The oscillators' gallery page: one cycle of the demo wavetable, the whole
// table stacked, and a harmonic oscillator's partials with its effect
// window, built as the editor builds it, and its picture.

#include "GalleryTestSupport.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "juceveloranlib/src/widgets/oscillators/HarmonicOscViewer.h"
#include "juceveloranlib/src/widgets/oscillators/WaveTable3DViewer.h"
#include "juceveloranlib/src/widgets/oscillators/WaveTableViewer.h"
#include "juceveloranlib/src/widgets/oscillators/tests/Inside.h"

#include <cmath>
#include <cstring>

using namespace GalleryTest;
using Veloran::Inside;

namespace
{
// Parameters for two sources are laid out in one id range: a wavetable path with seven settings
// from 38100, and a block of partials with ten settings from 38110. The page builds its views from
// them, and the test then replays the values through the host route so that the views take them
// in. It checks what each view derived from its data, compares the picture, and repeats the size
// checks at half resolution. The full-size measurements have to be taken before that switch.
constexpr std::uint32_t kPath = 38100;
constexpr std::uint32_t kFeedback = 38110;
// CONTENT_DIR must be a string literal, since it is joined to the path at compile time.
const std::string kDemoTable = CONTENT_DIR "/Wavetables/Factory/Demo/Morph.wav";

Veloran::ParamMapping Linear(float min, float max)
{
    return Veloran::ParamMapping(min, max, Veloran::PotardMappingUtils::kMappingLinear, 1.0f);
}

// A bright spectrum: odd partials strong, even ones weaker, falling with frequency.
std::vector<std::uint8_t> Partials()
{
    // There is room for 512 records of three floats, and those after the first 96 stay zero.
    std::vector<float> records(512 * 3, 0.0f);
    for (std::size_t i = 0; i < 96; ++i)
    {
        const float n = static_cast<float>(i + 1);
        records[i * 3] = 65.41f * n;
        // The index starts at 0, so an even i is an odd partial. For i = 1, n is 2 and the record
        // is 130.82, 0.4 / 2 = 0.2 and 0.7 / sqrt(2), about 0.495.
        records[i * 3 + 1] = (i % 2 == 0 ? 1.0f : 0.4f) / n;
        records[i * 3 + 2] = (i % 2 == 0 ? 0.5f : 0.7f) / std::sqrt(n);
    }
    std::vector<std::uint8_t> bytes(records.size() * sizeof(float));
    // The floats are copied as raw bytes in the machine's own byte order.
    std::memcpy(bytes.data(), records.data(), bytes.size());
    return bytes;
}

struct OscillatorsPage : GalleryPage
{
    OscillatorsPage()
    {
        mGenerator.mParams[kPath] = MakeParam("Wavetable", 0.0f, 0.0f, 0, 256);
        // The path is stored as its characters alone, with no terminating zero.
        mGenerator.mParams[kPath].mData.assign(kDemoTable.begin(), kDemoTable.end());
        const std::pair<const char*, float> wave[] = {
            {"Position", 0.5f},          {"Shown position", 0.5f}, {"Morph", 1.0f},     {"Modulator shape", 0.0f},
            {"Phase modulation", 0.08f}, {"Fold", 0.15f},          {"Fold shape", 0.0f}};
        // The settings take 38101 to 38107, which leaves them clear of the partials at 38110. The
        // bound must match the length of the table above.
        for (std::uint32_t i = 0; i < 7; ++i)
            mGenerator.mParams[kPath + 1 + i] = MakeParam(wave[i].first, wave[i].second, 0.0f);
        // This is Fold, the sixth entry. Its stored 0.15 stands for 0.6 on a linear range of 0 to
        // 4.
        mGenerator.mParams[kPath + 6].mMapping = Linear(0.0f, 4.0f);
        // 6144 bytes is exactly 512 records of three 4-byte floats, the size Partials returns.
        mGenerator.mParams[kFeedback] = MakeParam("Partials", 0.0f, 0.0f, 0, 6144);
        mGenerator.mParams[kFeedback].mData = Partials();
        const char* harmonic[] = {"Stream",         "Effect mode",   "Window position", "Window size",
                                  "Cluster centre", "Cluster size",  "Shepard centre",  "Shepard size",
                                  "Partials count", "Partials limit"};
        for (std::uint32_t i = 0; i < 10; ++i)
            mGenerator.mParams[kFeedback + 1 + i] = MakeParam(harmonic[i], 0.0f, 0.0f);
        mGenerator.mParams[kFeedback + 2].mItems = 3;
        mGenerator.mParams[kFeedback + 10].mItems = 7;
        mGenerator.mParams[kFeedback + 10].mValue = 1.0f;
        // Entries 3 to 9 count in partials, so their values are written below as a number over
        // 512.
        for (std::uint32_t i = 3; i <= 9; ++i)
            mGenerator.mParams[kFeedback + i].mMapping = Linear(0.0f, 512.0f);
        mGenerator.mParams[kFeedback + 3].mValue = 10.0f / 512.0f;
        mGenerator.mParams[kFeedback + 4].mValue = 16.0f / 512.0f;
        // 96 matches the number of records Partials fills, and the test expects that many to be
        // shown.
        mGenerator.mParams[kFeedback + 9].mValue = 96.0f / 512.0f;
        Build("oscillators");
    }
};
} // namespace

TEST(GalleryOscillators, Picture)
{
    OscillatorsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.mBuilder.SetResolution("100%");
    ASSERT_TRUE(page.Show({0, 0, 640, 460}));
    // The editor tells every view its parameters once built; the page does it here.
    for (const auto& [id, param] : page.mGenerator.mParams)
        if (id >= 38000 && id < 39000)
            page.mGenerator.HostSets(id, param.mValue);
    auto* cycle = dynamic_cast<JVL::WaveTableViewer*>(page.mBuilder.FindComponent("Wavetable cycle"));
    auto* stack = dynamic_cast<JVL::WaveTable3DViewer*>(page.mBuilder.FindComponent("Wavetable waves"));
    auto* partials = dynamic_cast<JVL::HarmonicOscViewer*>(page.mBuilder.FindComponent("Harmonic partials"));
    ASSERT_TRUE(cycle != nullptr && stack != nullptr && partials != nullptr);
    EXPECT_EQ(Inside(*cycle).GetWaveCount(), 6u) << "the demo content's table";
    EXPECT_EQ(Inside(*stack).GetMesh().mWaves, 6u);
    // Position 0.5 over six waves runs from index 0 to 5, which gives 2.5, midway between the
    // third and fourth wave.
    EXPECT_FLOAT_EQ(Inside(*cycle).GetPosition(), 2.5f);
    EXPECT_EQ(Inside(*partials).GetShownPartials(), 96);
    // The picture is taken next, so the partials must have settled by now.
    EXPECT_FALSE(Inside(*partials).IsFading());
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_oscillators"));
    // At half size the views take their new widths and rebuild for them.
    const std::size_t fullWidth = Inside(*cycle).GetWidth();
    const std::size_t fullMesh = Inside(*stack).GetMesh().mPoints;
    page.mBuilder.SetResolution("50%");
    // Dividing by 2.0 keeps the half of an odd width, and the margin of 2 absorbs rounding in the
    // layout.
    EXPECT_NEAR(static_cast<double>(Inside(*cycle).GetWidth()), fullWidth / 2.0, 2.0);
    EXPECT_NEAR(static_cast<double>(Inside(*stack).GetMesh().mPoints), fullMesh / 2.0, 2.0);
    // The curve holds one value for each unit of width, so a curve left from the full size would
    // fail here.
    EXPECT_EQ(Inside(*cycle).GetCurveValues().size(), Inside(*cycle).GetWidth());
    // 16000 must land on the last pixel column of the new width, which shows that the frequency
    // axis was rescaled too.
    EXPECT_NEAR(Inside(*partials).GetAxis().X(16000.0f), partials->getWidth() - 1.0f, 2.0f);
}
