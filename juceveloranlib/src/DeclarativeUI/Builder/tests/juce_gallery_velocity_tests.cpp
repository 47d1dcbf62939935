// The velocity page of the gallery: the breakpoint curve and the velocity
// curve with two played velocities, built as the editor builds them over
// parameters of their own, and its picture.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/widgets/curves/BasicCurveEditor.h"
#include "juceveloranlib/src/widgets/curves/VelocityCurveEditor.h"

using namespace GalleryTest;

namespace
{
constexpr std::uint32_t kFirstHit = 31000;
constexpr std::uint32_t kCount = 31128;
constexpr std::uint32_t kFirstPair = 31129;

void AddVelocityParameters(MemoryGenerator& generator)
{
    // The velocity curve: 128 reports, the point count (4 of 8), then x/y pairs.
    for (std::uint32_t i = 0; i < 128; ++i)
        generator.mParams[kFirstHit + i] = MakeParam("Velocity played " + std::to_string(i), 0.0f, 0.0f);
    generator.mParams[kCount] = MakeParam("Velocity points", 0.5f, 0.0f, 9);
    const std::vector<float> xy = {0.0f, 0.05f, 0.35f, 0.6f, 0.7f, 0.8f, 1.0f, 0.95f};
    for (std::uint32_t i = 0; i < 16; ++i)
        generator.mParams[kFirstPair + i] =
            MakeParam("Velocity curve " + std::to_string(i), i < xy.size() ? xy[i] : 1.0f, 0.0f);
}

struct Page : GalleryPage
{
    Page()
    {
        AddVelocityParameters(mGenerator);
        // Not the legacy product: its velocity editor is the older one.
        mResult = mBuilder.BuildUI(BuilderTest::DataDir() + "gallery_velocity.xml", "CORVANE");
    }
};
} // namespace

TEST(GalleryVelocity, Picture)
{
    Page page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    auto* breakpoints = dynamic_cast<JVL::BasicCurveEditor*>(page.mBuilder.FindComponent("Breakpoints"));
    ASSERT_NE(breakpoints, nullptr);
    breakpoints->AddPoint(90.0f, 40.0f);
    breakpoints->AddPoint(200.0f, 110.0f);
    breakpoints->ConstrainAllPoints();
    auto* velocity = dynamic_cast<JVL::VelocityCurveEditor*>(page.mBuilder.FindComponent("Velocity curve"));
    ASSERT_NE(velocity, nullptr);
    ASSERT_EQ(velocity->GetPointCount(), 4);
    page.mGenerator.HostSets(kFirstHit + 0, 0.3f);
    page.mGenerator.HostSets(kFirstHit + 1, 0.8f);
    page.mBuilder.SetResolution("50%");
    page.mBuilder.SetResolution("100%");
    EXPECT_EQ(velocity->GetPointCount(), 4) << "the points survive the resolution change";
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_velocity"));
}
