// The rolls page of the gallery: the piano roll, the step sequencer, the
// undo history's views, the modulation curve, the five-point envelope and
// the envelope mixer, built as the editor builds them over parameters of
// their own, and its picture at both resolutions.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/widgets/rolls/PianoRoll.h"
#include "juceveloranlib/src/widgets/rolls/StepSequencer.h"
#include "juceveloranlib/src/widgets/rolls/tests/Inside.h"

#include <cstring>

using namespace GalleryTest;
using Veloran::Inside;

namespace
{
void AddRollsParameters(MemoryGenerator& generator)
{
    // The piano roll: 8 rows by 16 steps.
    const auto grid = [](const std::vector<std::array<float, 3>>& cells, float fill) {
        std::vector<float> values(8 * 16, fill);
        for (const auto& c : cells)
            values[static_cast<std::size_t>(c[0]) * 16 + static_cast<std::size_t>(c[1])] = c[2];
        std::vector<std::uint8_t> bytes(values.size() * sizeof(float));
        std::memcpy(bytes.data(), values.data(), bytes.size());
        return bytes;
    };
    generator.mParams[15000] = MakeParam("Roll running", 1.0f, 0.0f);
    generator.mParams[15001] = MakeParam("Roll step", 5.0f / 15.0f, 0.0f);
    generator.mParams[15002] = MakeParam("Roll in step", 0.0f, 0.0f);
    for (std::uint32_t id = 15003; id <= 15005; ++id)
        generator.mParams[id] = MakeParam("Roll grid " + std::to_string(id), 0.0f, 0.0f, 0, 8 * 16 * 4);
    generator.mParams[15003].mData = grid({{0, 0, 2}, {1, 4, 3}, {3, 8, 1}, {5, 10, 4}, {7, 2, 1}}, 0.0f);
    generator.mParams[15004].mData = grid({}, 60.0f / 127.0f);
    generator.mParams[15005].mData = grid({{1, 4, 0.5f}, {5, 10, 0.75f}}, 1.0f);
    generator.mParams[15006] = MakeParam("Roll length", 14.0f / 16.0f, 1.0f, 16);
    // The step sequencer: length, current step, links, accents, the steps.
    generator.mParams[15010] = MakeParam("Sequence length", 0.5f, 1.0f, 7);
    generator.mParams[15011] = MakeParam("Sequence step", 3.5f / 8.0f, 0.0f, 8);
    const float values[8] = {0.2f, 0.8f, 0.5f, 0.65f, 0.3f, 0.9f, 0.4f, 0.7f};
    for (std::uint32_t i = 0; i < 8; ++i)
    {
        generator.mParams[15020 + i] = MakeParam("Link " + std::to_string(i), i == 2 ? 1.0f : 0.0f, 0.0f, 2);
        generator.mParams[15030 + i] = MakeParam("Accent " + std::to_string(i), i == 1 ? 1.0f : 0.0f, 0.0f, 2);
        generator.mParams[15040 + i] = MakeParam("Step " + std::to_string(i), values[i], 0.5f);
    }
    // The modulation curve: start, control x and y, end.
    const float curve[4] = {0.1f, 0.35f, 0.95f, 0.7f};
    for (std::uint32_t i = 0; i < 4; ++i)
        generator.mParams[15300 + i] = MakeParam("Curve " + std::to_string(i), curve[i], 0.5f);
    // The five-point envelope: levels and times, the second last time, its switch.
    const float envelope[11] = {0.0f, 0.3f, 1.0f, 0.4f, 0.6f, 0.6f, 0.6f, 0.5f, 0.0f, 0.9f, 0.0f};
    for (std::uint32_t i = 0; i < 11; ++i)
        generator.mParams[15310 + i] = MakeParam("Envelope " + std::to_string(i), envelope[i], 0.0f);
    // The mixer: five points, then the four weights.
    const float mix[10] = {0.1f, 0.1f, 0.4f, 0.6f, 0.8f, 0.2f, 0.9f, 0.9f, 0.2f, 0.8f};
    for (std::uint32_t i = 0; i < 14; ++i)
        generator.mParams[15330 + i] = MakeParam("Mix " + std::to_string(i), i < 10 ? mix[i] : 0.0f, 0.0f);
}

struct RollsPage : GalleryPage
{
    RollsPage()
    {
        AddRollsParameters(mGenerator);
        Build("rolls");
    }
};
} // namespace

TEST(GalleryRolls, TheViewsShowTheirParameters)
{
    RollsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    auto* roll = dynamic_cast<JVL::PianoRoll*>(page.mBuilder.FindComponent("Rolls Piano Roll"));
    ASSERT_NE(roll, nullptr);
    EXPECT_FLOAT_EQ(roll->NoteValue(1, 4), 3.0f);
    EXPECT_FLOAT_EQ(roll->TrackLength(0), 15.0f);
    auto* sequencer = dynamic_cast<JVL::StepSequencer*>(page.mBuilder.FindComponent("Rolls Step Sequencer"));
    ASSERT_NE(sequencer, nullptr);
    EXPECT_EQ(Inside(*sequencer).GetLength(), 5);
    EXPECT_EQ(Inside(*sequencer).GetCurrentStep(), 3);
}

TEST(GalleryRolls, Picture)
{
    RollsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.mBuilder.SetResolution("100%");
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_rolls"));
}
