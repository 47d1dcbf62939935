// The gallery page of the pads that set two parameters from one pointer,
// built as the editor builds it with every family, and its picture.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/widgets/joystick/JoystickPath.h"
#include "juceveloranlib/src/widgets/joystick/VocalFilterComponentXY.h"
#include "juceveloranlib/src/widgets/joystick/XYPad.h"
#include "juceveloranlib/src/widgets/joystick/XYParameterPin.h"
#include "juceveloranlib/src/widgets/joystick/tests/Inside.h"

using namespace BuilderTest;
using namespace GalleryTest;
using Veloran::Inside;

namespace
{
// Six plain values and a five-point path are put into the generator under fixed ids, and the page
// is built from them. The test first makes sure that each named component has the expected class,
// then shows the page and checks which path points the view took from the parameters. It finishes
// with a picture taken after a trip through half size. The parameters have to exist before Build
// runs.
void AddPadParameters(MemoryGenerator& generator)
{
    const float values[] = {0.7f, 0.35f, 0.25f, 0.8f, 0.72f, 0.62f};
    for (std::uint32_t i = 0; i < 6; ++i)
        generator.mParams[25001 + i] = MakeParam("Pad value " + std::to_string(i), values[i], 0.5f);
    // A closed five-point path, the engine halfway from point 2 to point 3.
    const float xs[] = {0.15f, 0.8f, 0.9f, 0.3f, 0.15f};
    const float ys[] = {0.2f, 0.1f, 0.75f, 0.9f, 0.2f};
    for (std::uint32_t i = 0; i < 5; ++i)
    {
        // X ids run from 25100 and Y ids from 25110, so the two blocks stay apart for up to ten
        // points.
        generator.mParams[25100 + i] = MakeParam("Path X " + std::to_string(i), xs[i], 0.5f);
        generator.mParams[25110 + i] = MakeParam("Path Y " + std::to_string(i), ys[i], 0.5f);
    }
    // These three pick one of five points with a value from 0 to 1. Here 0.9 gives index 4 and 0.5
    // gives index 2, as the test expects.
    generator.mParams[25130] = MakeParam("Path last", 0.9f, 0.0f, 5);
    generator.mParams[25131] = MakeParam("Path edited", 0.5f, 0.0f, 5);
    generator.mParams[25134] = MakeParam("Path next", 0.7f, 0.0f, 5);
    generator.mParams[25135] = MakeParam("Path position", 0.5f, 0.0f);
}

struct PadPage : GalleryPage
{
    PadPage()
    {
        AddPadParameters(mGenerator);
        Build("pads");
    }
};
} // namespace

TEST(GalleryPads, Picture)
{
    PadPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    namespace V = Veloran::JuceVeloranLib;
    ASSERT_NE(dynamic_cast<V::XYPad*>(page.mBuilder.FindComponent("Pad")), nullptr);
    ASSERT_NE(dynamic_cast<V::XYParameterPin*>(page.mBuilder.FindComponent("Pin")), nullptr);
    ASSERT_NE(dynamic_cast<V::VocalFilterComponentXY*>(page.mBuilder.FindComponent("Vocal")), nullptr);
    auto* path = dynamic_cast<V::JoystickPath*>(page.mBuilder.FindComponent("Path"));
    ASSERT_NE(path, nullptr);
    ASSERT_TRUE(page.Show({0, 0, 640, 300}));
    EXPECT_EQ(Inside(*path).GetLastActive(), 4);
    EXPECT_EQ(Inside(*path).GetEditedPoint(), 2);
    // Full size comes last, so the picture also proves that the page returns intact from half
    // size.
    for (const char* resolution : {"50%", "100%"})
        page.mBuilder.SetResolution(resolution);
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_pads"));
}
