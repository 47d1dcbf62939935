// The EQ editors' gallery page: the five-band and the multi-band EQ built as
// the editor builds them with every family, a band dragged on each, and the
// page's picture.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/widgets/eq/MultiBandEQ.h"
#include "juceveloranlib/src/widgets/eq/ParamEQEditor.h"
#include "juceveloranlib/src/widgets/eq/tests/Inside.h"
#include "juceveloranlib/src/widgets/tools/tests/FamilyTestSupport.h"

using namespace BuilderTest;
using namespace GalleryTest;
using Veloran::Inside;

namespace
{
constexpr const char* kProduct = "CORVANE";
// The first id of the five-band EQ's block. The test reads its parameters as offsets from here.
constexpr std::uint32_t kParamEq = 22000;
constexpr std::uint32_t kEditedBand = 22100;

void AddEqPageParameters(MemoryGenerator& generator)
{
    AddParamEqParameters(generator, kParamEq);
    // 1/3 is index 1 of four items, so handle 1 of the multi-band EQ starts out selected.
    generator.mParams[kEditedBand] = MakeParam("Edited band", 1.0f / 3.0f, 0.0f, 4);
    // Each row is one band: frequency, gain, Q and on, in the order in which the loop hands out
    // the ids.
    const float bands[4][4] = {
        {0.2f, 0.65f, 0.5f, 1.0f}, {0.45f, 0.8f, 0.4f, 1.0f}, {0.7f, 0.3f, 0.8f, 1.0f}, {0.88f, 0.6f, 0.5f, 1.0f}};
    for (std::uint32_t b = 0; b < 4; ++b)
    {
        // The blocks lie ten ids apart, so band 2 starts at 22130 and has its gain at 22131, the
        // parameter that the second drag checks.
        const std::uint32_t first = 22110 + 10 * b;
        generator.mParams[first] = MakeParam("Band freq", bands[b][0], 0.5f);
        generator.mParams[first + 1] = MakeParam("Band gain", bands[b][1], 0.5f);
        generator.mParams[first + 2] = MakeParam("Band Q", bands[b][2], 0.5f);
        generator.mParams[first + 3] = MakeParam("Band on", bands[b][3], 1.0f);
    }
}

struct EqPage : GalleryPage
{
    EqPage()
    {
        AddEqPageParameters(mGenerator);
        // This page calls BuildUI itself, because it passes a product name. The result has to be
        // stored in mResult, which the test asserts before it touches any component.
        mResult = mBuilder.BuildUI(BuilderTest::DataDir() + "gallery_eq.xml", kProduct);
    }
};
} // namespace

TEST(GalleryEqTest, PictureAndDrags)
{
    EqPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    auto* paramEq = dynamic_cast<Veloran::JuceVeloranLib::ParamEQ*>(page.mBuilder.FindComponent("Param EQ"));
    auto* multi = dynamic_cast<Veloran::JuceVeloranLib::MultiBandEQ*>(page.mBuilder.FindComponent("Multi EQ"));
    ASSERT_NE(paramEq, nullptr);
    ASSERT_NE(multi, nullptr);
    page.mBuilder.SetResolution("100%");
    EXPECT_EQ(Inside(*paramEq).GetSelectedBand(), 1);
    // The selection comes from the edited band parameter, set to index 1 above.
    EXPECT_TRUE(Inside(*multi).GetHandle(1).IsSelected());
    ASSERT_TRUE(page.Show({10, 150, 640, 300}));

    // One drag on each editor moves its band's parameters.
    FamilyTest::Mouse mouse(page.mRoot);
    auto& handle = paramEq->GetHandle(3);
    // The drag's points are in the handle's own coordinates, so it starts from the middle of the
    // handle.
    const juce::Point<int> middle(handle.getWidth() / 2, handle.getHeight() / 2);
    // Read before the drag, so the check needs only the direction of the change and not an exact
    // value.
    const float frequency = page.mGenerator.mParams[kParamEq + 11].mValue;
    // 20 pixels to the left lower the frequency. The drag also selects the band: index 3 of five
    // is 3 / 4, the 0.75 expected below.
    mouse.Drag(handle, middle, middle + juce::Point<int>(-20, 30));
    EXPECT_LT(page.mGenerator.mParams[kParamEq + 11].mValue, frequency);
    EXPECT_FLOAT_EQ(page.mGenerator.mParams[kParamEq + 18].mValue, 0.75f);
    auto& band = Inside(*multi).GetHandle(2);
    const juce::Point<int> centre(band.getWidth() / 2, band.getHeight() / 2);
    // Screen y grows downwards, so -20 drags the handle up and raises the gain from the 0.3 it was
    // given.
    mouse.Drag(band, centre, centre + juce::Point<int>(0, -20));
    EXPECT_GT(page.mGenerator.mParams[22131].mValue, 0.3f);
    // Dragging band 2 also makes it the edited one: index 2 of four items is 2/3.
    EXPECT_FLOAT_EQ(page.mGenerator.mParams[kEditedBand].mValue, 2.0f / 3.0f);

    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_eq"));
    // Changed only after the picture, which is meant for full size.
    page.mBuilder.SetResolution("50%");
    EXPECT_EQ(Inside(*multi).GetBandCount(), 4u) << "the bands survive the resolution change";
}
