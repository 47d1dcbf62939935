// The effect screens gallery page: the twelve effect screens, the multiband
// compressor, the eight filter model responses, a shape screen and a step
// sequencer, built as the editor builds them with every family, and the
// page's picture.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/widgets/filterScreen/IFilterScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/CompressorScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/DelayScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/FXScreenFactory.h"
#include "juceveloranlib/src/widgets/fxscreens/MultiBandCompScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/UnisonScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/tests/Inside.h"
#include "juceveloranlib/src/widgets/rolls/GYXSequencer.h"
#include "juceveloranlib/src/widgets/rolls/tests/Inside.h"

#include <cmath>

using namespace BuilderTest;
using namespace GalleryTest;
using Veloran::Inside;
namespace Kr = JVL::KrCommon;

namespace
{
void AddFXScreensPageParameters(MemoryGenerator& generator)
{
    // Builds a straight mapping from the normalised range to min and max: a value v stands for min
    // + v * (max - min).
    const auto linear = [](float min, float max) {
        return Veloran::ParamMapping(min, max, Veloran::PotardMappingUtils::kMappingLinear, 1.0f);
    };
    // Captures the generator by reference and fills in what the page's parameters share. Zero
    // items, the default, makes a continuous parameter.
    const auto param = [&](std::uint32_t id, const std::string& name, float value, std::int32_t items = 0) {
        generator.mParams[id] = MakeParam(name, value, 0.5f, items);
    };
    param(39001, "Reverb decay shape", 0.4f);
    param(39002, "Reverb decay", 0.6f);
    param(39003, "Reverb decay control", 0.6f);
    param(39004, "Reverb fill", 0.7f);
    param(39010, "Stereo width", 0.6f);
    param(39020, "Bit depth", 0.75f);
    param(39021, "Downsampling", 0.1f);
    param(39030, "Distortion drive", 0.5f);
    // Stepped values are often written as (index + 0.5) / count, which puts them in the middle of
    // their step and clear of rounding at its edges. Here 6.5 / 13 is index 6.
    param(39031, "Distortion type", 6.5f / 13.0f, 13);
    param(39040, "Drive", 0.4f);
    param(39050, "Fold amount", 0.5f);
    param(39051, "Fold type", 0.5f, 3);
    param(39060, "Threshold", 0.4f);
    param(39061, "Ratio", 0.4f);
    // 0.4 on the range from 1 to 8 gives 1 + 7 * 0.4 = 3.8, the ratio that the test reads back
    // from the compressor.
    generator.mParams[39061].mMapping = linear(1.0f, 8.0f);
    param(39062, "Make-up", 1.0f);
    param(39070, "Delay time", 0.4f);
    param(39071, "Delay synced time", 0.3f, 8);
    // Its description's flag gives the delay one step per note value.
    generator.mParams[39071].mDescriptorFlag = 1;
    param(39072, "Delay sync", 0.0f);
    param(39073, "Delay feedback", 0.6f);
    param(39074, "Delay vertical", 0.5f);
    param(39075, "Delay brightness", 0.8f);
    param(39076, "Delay ping-pong", 0.4f);
    param(39080, "Pitch delay time", 0.5f);
    param(39081, "Pitch delay synced time", 0.3f, 8);
    param(39082, "Pitch delay sync", 0.0f);
    param(39083, "Pitch delay feedback", 0.5f);
    param(39084, "Pitch", 0.7f);
    param(39085, "Pitch delay vertical", 0.5f);
    param(39086, "Pitch delay spread", 0.8f);
    param(39090, "Chorus rate", 0.6f);
    param(39091, "Chorus synced rate", 0.3f);
    param(39092, "Chorus mode", 0.0f, 2);
    param(39093, "Chorus depth", 0.5f);
    param(39100, "Flanger offset", 0.5f);
    param(39101, "Flanger feedback", 0.6f);
    // Index 3 of eight. The voices count from 1, so the screen has to show 4.
    param(39110, "Unison voices", 3.5f / 8.0f, 8);
    param(39111, "Unison floor", 0.3f);
    param(39112, "Unison spread", 0.7f);
    // Per band: below threshold, below ratio, above threshold, above ratio.
    const float bands[12] = {0.35f, 0.6f, 0.7f, 0.5f, 0.25f, 0.9f, 0.8f, 0.3f, 0.45f, 0.4f, 0.6f, 1.0f};
    // Fifteen consecutive ids in the order of RoleNames, which therefore needs at least fifteen
    // entries. The first twelve take their values from the table and the last three start at 1.0.
    for (std::uint32_t i = 0; i < 15; ++i)
    {
        const std::uint32_t id = 39200 + i;
        param(id, "Bands " + Kr::MultiBandCompScreen::RoleNames()[i], i < 12 ? bands[i] : 1.0f);
        // Thresholds sit at even places and ratios at odd ones. The first threshold, 0.35, maps to
        // -60 + 0.35 * 60 = -39, and the first ratio, 0.6, to 0.2 + 0.6 * 0.8 = 0.68.
        if (i < 12)
            generator.mParams[id].mMapping = i % 2 == 0 ? linear(-60.0f, 0.0f) : linear(0.2f, 1.0f);
    }
    // This is the last of the fifteen, so it has to come after the loop, which has just set it to
    // 1.0.
    generator.mParams[39214].mValue = 0.0f; // both sections
    // The filter models share a cutoff of 1 kHz and a resonance.
    param(39300, "Filter cutoff", 0.5f);
    param(39301, "Filter resonance", 0.7f);
    param(39310, "Tolk mode", 0.6f);
    param(39311, "Skarn mode", 0.6f, 4);
    param(39312, "Skarn width", 0.6f);
    param(39313, "Phaser order", 0.3f, 4);
    param(39314, "Brenn drive", 0.5f);
    param(39315, "Q47 type", 0.1f, 7);
    param(39316, "Formant shift", 0.5f);
    // 0.5 on the range from 0.5 to 2 gives a shift of 1.25.
    generator.mParams[39316].mMapping = linear(0.5f, 2.0f);
    param(39317, "Formant Q", 0.5f);
    generator.mParams[39317].mMapping = linear(0.5f, 4.0f);
    param(39318, "Vowel", 0.3f);
    param(39319, "Gate mode", 0.0f, 3);
    param(39320, "Gate level", 0.6f);
    param(39321, "Dask8 type", 0.0f, 2);
    param(39400, "Shape type", 3.5f / 8.0f, 8);
    param(39401, "Shape", 0.4f);
    param(39402, "Shape edit", 0.4f);
    // Index 10 of sixteen is the length the test expects. The selector below is at 0, which picks
    // length A over length B, here 5.
    param(39500, "Sequence length A", 10.5f / 16.0f, 16);
    param(39501, "Sequence length B", 5.5f / 16.0f, 16);
    param(39502, "Sequence length selector", 0.0f, 2);
    param(39503, "Playing step", 2.5f / 16.0f, 16);
    // Sixteen steps along a sine, from 39510 to 39525. The values stay between 0.1 and 0.9, so no
    // step lies at the edge of its range.
    for (std::uint32_t i = 0; i < 16; ++i)
        param(39510 + i, "Step " + std::to_string(i + 1), 0.5f + 0.4f * std::sin(0.7f * static_cast<float>(i)));
}

struct FXScreensPage : GalleryPage
{
    FXScreensPage()
    {
        AddFXScreensPageParameters(mGenerator);
        Build("fxscreens");
    }
};
} // namespace

TEST(GalleryFXScreens, EveryScreenIsBuiltFromThePage)
{
    FXScreensPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    // Find throws for a missing name or a wrong class. Catching that for each name reports the
    // screen that failed and still checks the others.
    for (const char* name : {"Reverb", "Stereo", "Crusher", "Distortion", "Drive", "Folder", "Compressor", "Delay",
                             "Pitch delay", "Chorus", "Flanger", "Unison"})
        EXPECT_NO_THROW(page.Find<Kr::IFXScreen>(name)) << name;
    EXPECT_FLOAT_EQ(Inside(page.Find<Kr::CompressorScreen>("Compressor")).GetRatio(), 1.0f + 7.0f * 0.4f);
    // GetSteps is reached through the base class EchoScreen, so the screen is passed on as that
    // type.
    EXPECT_FLOAT_EQ(Inside<Kr::EchoScreen>(page.Find<Kr::DelayScreen>("Delay")).GetSteps(), 9.0f);
    EXPECT_EQ(Inside(page.Find<Kr::UnisonScreen>("Unison")).GetVoices(), 4);
    EXPECT_FALSE(Inside(page.Find<Kr::MultiBandCompScreen>("Bands")).GetHandle(1, 0).isEmpty());
    // A response that could not be worked out would leave its curve without points, so each model
    // has to yield some.
    for (const char* name : {"Tolk", "Skarn", "Phaser", "Brenn", "Q47", "Formant", "Gate", "Dask8"})
        EXPECT_FALSE(Inside(page.Find<JVL::IFilterScreen>(name)).GetCurvePoints().empty()) << name;
    auto& sequencer = page.Find<JVL::LumoraShared::GYXSequencer>("Seq");
    EXPECT_EQ(Inside(sequencer).GetLength(), 10);
    EXPECT_EQ(Inside(sequencer).GetPlayingStep(), 0) << "until the engine reports one";
    // The parameter already held this value when the page was built, but the sequencer takes up
    // step 2 only when the host sets it.
    page.mGenerator.HostSets(39503, 2.5f / 16.0f);
    EXPECT_EQ(Inside(sequencer).GetPlayingStep(), 2);
}

TEST(GalleryFXScreens, Picture)
{
    FXScreensPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show(page.mRoot.getBounds()));
    // Fetched once and used in both passes, so a resolution change has to resize this screen and
    // not replace it.
    auto& reverb = page.Find<Kr::IFXScreen>("Reverb");
    page.mGenerator.HostSets(39503, 2.5f / 16.0f);
    // Half size comes first, so the full-size picture is of a page that has already been scaled
    // down and brought back.
    for (const char* resolution : {"50%", "100%"})
    {
        page.mBuilder.SetResolution(resolution);
        const float scale = resolution[0] == '1' ? 1.0f : 0.5f;
        // The area is 84% of the screen's width of 152: 63.84 at half size and 127.68 at full
        // size.
        EXPECT_FLOAT_EQ(Inside(reverb).GetArea().mWidth, 152.0f * scale * 0.84f) << "the margins follow the size";
        // Taken in both passes, so the page is also painted at half size, though only the
        // full-size picture is compared.
        const juce::Image picture = GraphicsTest::Snapshot(page.mRoot);
        if (scale == 1.0f)
        {
            EXPECT_TRUE(GraphicsTest::MatchesGolden(picture, "gallery_fxscreens"));
        }
    }
}
