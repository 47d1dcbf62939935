// The shapes gallery page: an envelope with drawn grid columns, a
// regenerated loopable envelope, three grain shapes and the voice
// dispersion panel, built as the editor builds it, and its picture.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/widgets/shapes/DispersionPanel.h"
#include "juceveloranlib/src/widgets/shapes/GrainShapeScreen.h"
#include "juceveloranlib/src/widgets/shapes/MsegRegenDrawingFeature.h"
#include "juceveloranlib/src/widgets/shapes/tests/Inside.h"

#include <cstring>

using namespace BuilderTest;
using namespace GalleryTest;
using Veloran::Inside;

namespace
{
namespace JVL = Veloran::JuceVeloranLib;

// The bytes are the floats' own memory, four for each, in the machine's byte order. That is the
// form in which the dispersion values are put into their data parameters.
std::vector<std::uint8_t> Floats(const std::vector<float>& values)
{
    std::vector<std::uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// An envelope's parameters from first: x and level per point, the tensions, the
// count, then the snap, regeneration and drawing roles (and the loop's).
void AddEnvelope(MemoryGenerator& generator, std::uint32_t first, int maxPoints, const std::vector<float>& xs,
                 const std::vector<float>& levels, bool loop)
{
    const auto m = static_cast<std::uint32_t>(maxPoints);
    for (std::uint32_t i = 0; i < m; ++i)
    {
        // Points beyond the given ones still need parameters; they wait at x 1 and level 0. The
        // levels are read with the same index as the xs, so both lists must have the same length.
        const bool used = i < xs.size();
        generator.mParams[first + 2 * i] = MakeParam("Point x " + std::to_string(i), used ? xs[i] : 1.0f, 0.0f);
        generator.mParams[first + 2 * i + 1] = MakeParam("Point y " + std::to_string(i), used ? levels[i] : 0.0f, 0.0f);
    }
    // There is one tension fewer than there are points, one for each stretch between neighbours.
    // Writing j + 1 < m avoids m - 1, which would wrap around for an unsigned zero.
    for (std::uint32_t j = 0; j + 1 < m; ++j)
        generator.mParams[first + 2 * m + j] = MakeParam("Tension " + std::to_string(j), 0.5f, 0.5f);
    // Two ids per point and m - 1 tensions come first, so the roles start at first + 2m + (m - 1).
    // For the first envelope that is 26000 + 47 = 26047, for the second 26100 + 23 = 26123. The
    // literal ids in the test below depend on this sum.
    const std::uint32_t roles = first + 3 * m - 1;
    // The value is the middle of the last used point's item: three points of 16 give 2.5 / 16,
    // which is item 2, and five points of 8 give 4.5 / 8, item 4. Aiming at the middle keeps
    // rounding from slipping to a neighbour.
    const float count = (static_cast<float>(xs.size()) - 0.5f) / static_cast<float>(maxPoints);
    generator.mParams[roles] = MakeParam("EnvelopLastActivePointIndex", count, 0.0f, maxPoints);
    generator.mParams[roles + 1] = MakeParam("Shapes Snap To Grid", 0.0f, 0.0f, 2);
    generator.mParams[roles + 2] = MakeParam("Regen On", 0.0f, 0.0f, 2);
    generator.mParams[roles + 3] = MakeParam("Shapes Regen Amount", 0.0f, 0.0f);
    generator.mParams[roles + 4] = MakeParam("Drawing Tool", 0.0f, 0.0f, 4);
    // With 8 points the loop start is 1.5 / 8, point 1, and the sustain is 3.5 / 8, point 3, so
    // the loop lies within the five points in use.
    if (loop)
    {
        generator.mParams[roles + 5] =
            MakeParam("Shapes Loop Start", 1.5f / static_cast<float>(maxPoints), 0.0f, maxPoints);
        generator.mParams[roles + 6] =
            MakeParam("Shapes Sustain Point", 3.5f / static_cast<float>(maxPoints), 0.0f, maxPoints);
    }
}

// The blocks must not overlap: the envelopes end at 26051 and 26129, the grains take nine ids from
// 26200 and the dispersion starts at 26300.
void AddShapesParameters(MemoryGenerator& generator)
{
    AddEnvelope(generator, 26000, 16, {0.0f, 0.3f, 1.0f}, {0.1f, 0.6f, 0.2f}, false);
    AddEnvelope(generator, 26100, 8, {0.0f, 0.15f, 0.4f, 0.7f, 1.0f}, {0.0f, 1.0f, 0.45f, 0.6f, 0.0f}, true);
    // Item 3 of the plain order (the Gaussian), items 0 and 2 of "4,0,7" (the sinc, the release).
    const float grains[3][2] = {{3.5f / 9.0f, 0.55f}, {0.5f / 9.0f, 0.3f}, {2.5f / 9.0f, 0.4f}};
    // Each grain has three ids in a row, so the types are at 26200, 26203 and 26206. The edit
    // value starts equal to the shape value.
    for (std::uint32_t g = 0; g < 3; ++g)
    {
        generator.mParams[26200 + 3 * g] = MakeParam("Grain type " + std::to_string(g), grains[g][0], 0.0f, 9);
        generator.mParams[26201 + 3 * g] = MakeParam("Grain shape " + std::to_string(g), grains[g][1], 0.0f);
        generator.mParams[26202 + 3 * g] = MakeParam("Grain shape edit " + std::to_string(g), grains[g][1], 0.0f);
    }
    // Half of three items is 1.5, so the panel opens on item 1, "Pan".
    generator.mParams[26300] = MakeParam("Dispersion_ParameterSelection", 0.5f, 0.0f, 3);
    generator.mParams[26300].mItemTexts = {"Pitch", "Pan", "Cutoff"};
    const char* names[3] = {"Pitch dispersion", "Pan dispersion", "Cutoff dispersion"};
    for (std::uint32_t k = 0; k < 3; ++k)
    {
        generator.mParams[26301 + k] = MakeParam(names[k], 0.0f, 0.0f, 0, 16);
        // Four floats fill the 16 bytes declared above. The first differs by parameter, 0, 0.1 and
        // 0.2, while the other three are the same in each.
        generator.mParams[26301 + k].mData = Floats({0.1f * static_cast<float>(k), -0.6f, 0.85f, -0.2f});
    }
    // Voices 0 and 2 start at 1 and voices 1 and 3 at 0.2. The test later sends 0.3 to the second
    // pair, so their report is a real change.
    for (std::uint32_t j = 0; j < 4; ++j)
        generator.mParams[26304 + j] = MakeParam("Voice active " + std::to_string(j), j % 2 == 0 ? 1.0f : 0.2f, 0.0f);
}

struct Page : GalleryPage
{
    Page()
    {
        AddShapesParameters(mGenerator);
        Build("shapes");
    }
};
} // namespace

TEST(GalleryShapes, Picture)
{
    Page page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    // The casts check the whole type: the drawing and regeneration feature wrapped around the
    // basic editor here and around the loopable one next. Either envelope built on the other base
    // would come back null.
    auto* drawn = dynamic_cast<JVL::MsegRegenDrawingFeature<JVL::BasicMultiPointEnvelopEditor>*>(
        page.mBuilder.FindComponent("Drawn envelope"));
    auto* regenerated = dynamic_cast<JVL::MsegRegenDrawingFeature<JVL::LoopableMultipointEnvelopEditor>*>(
        page.mBuilder.FindComponent("Regenerated envelope"));
    auto* sinc = dynamic_cast<JVL::GrainShapeScreen*>(page.mBuilder.FindComponent("Grain sinc"));
    ASSERT_NE(drawn, nullptr);
    ASSERT_NE(regenerated, nullptr);
    ASSERT_NE(sinc, nullptr);
    ASSERT_NE(dynamic_cast<JVL::DispersionPanel*>(page.mBuilder.FindComponent("Dispersion")), nullptr);
    // The value picked item 0, and the screen's own order "4,0,7" turns that into shape 4. In the
    // same way item 2 becomes shape 7 for the release below.
    EXPECT_EQ(Inside(*sinc).GetShapeNumber(), 4);
    auto* release = dynamic_cast<JVL::GrainShapeScreen*>(page.mBuilder.FindComponent("Grain release"));
    ASSERT_NE(release, nullptr);
    EXPECT_EQ(Inside(*release).GetShapeNumber(), 7);
    // The mouse events that follow go through the page's window, so it has to be open before the
    // first stroke.
    ASSERT_TRUE(page.Show({20, 20, 900, 660}));

    // A ramp up, a flat step and a ramp down drawn into columns 1, 3 and 5.
    juce::int64 time = juce::Time::currentTimeMillis();
    // The point is given in the envelope's coordinates and converted to the root's, where the
    // events are sent. Each stroke is a move, a press and a release. The time is shared by all
    // strokes and grows by 2000 ms per event, so two presses are not taken for a double click.
    const auto draw = [&](int tool, juce::Point<int> at) {
        // Sets the first envelope's drawing tool, 26047 + 4, to the middle of its item: tool 2 of
        // four gives 2.5 / 4 = 0.625.
        page.mGenerator.HostSets(26051, (static_cast<float>(tool) + 0.5f) / 4.0f);
        const juce::ModifierKeys down = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
        const juce::Point<int> p = page.mRoot.getLocalPoint(drawn, at);
        for (const juce::ModifierKeys& mods : {juce::ModifierKeys(), down, juce::ModifierKeys()})
            ComponentsTest::SendMouse(page.mRoot, page.mRoot, p, mods, time += 2000);
        // The current modifiers are shared by the whole process, so they are emptied here to keep
        // a held button from leaking into later steps or tests.
        juce::ModifierKeys::currentModifiers = {};
    };
    // Tool 2 draws the ramp up, 1 the flat step and 3 the ramp down. The strokes are 110 pixels
    // apart, which leaves an undrawn column between them.
    draw(2, {80, 50});
    draw(1, {190, 90});
    draw(3, {300, 60});
    // The envelope began with three points, so the strokes must have inserted at least nine; its
    // 16 points are the upper limit.
    EXPECT_GE(drawn->GetCount(), 12);
    // Regeneration switched on and half applied.
    page.mGenerator.HostSets(26125, 1.0f);
    // The second envelope's roles start at 26123, so 26125 above is its switch and 26126 its
    // amount. Target levels are expected as soon as both are set.
    page.mGenerator.HostSets(26126, 0.5f);
    EXPECT_FALSE(Inside(*regenerated).GetTargetLevels().empty());
    // The engine reports voices 0 and 2 playing, 1 and 3 fading.
    for (std::uint32_t j = 0; j < 4; ++j)
        page.mGenerator.HostSets(26304 + j, j % 2 == 0 ? 1.0f : 0.3f);

    // The pointer away from the page: nothing is drawn hovered.
    juce::Desktop::setMousePosition({1, 1});
    // The full size is pictured first and the half size comes last, because the scale checked
    // after the loop is the one the final pass leaves behind. Reversing the list would make that
    // check fail.
    for (const char* resolution : {"100%", "50%"})
    {
        page.mBuilder.SetResolution(resolution);
        if (resolution[0] == '1')
        {
            EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_shapes"));
        }
    }
    EXPECT_FLOAT_EQ(page.mBuilder.GetBuildContext().mScaleFactor, 0.5f);
}
