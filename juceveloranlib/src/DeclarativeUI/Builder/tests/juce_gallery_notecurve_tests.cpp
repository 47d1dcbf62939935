// The note curve gallery page: a key-tracking curve over the 128 notes with
// two notes being played, built as the editor builds it, and its picture.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/widgets/envelopes/NoteCurveEditor.h"

#include <cstring>

using namespace BuilderTest;
using namespace GalleryTest;

namespace
{
constexpr std::uint32_t kFirstNote = 12000;
constexpr std::uint32_t kRecord = 12128;
constexpr std::uint32_t kTable = 12129;

// Four points rising from the low keys, bent towards the top keys.
std::vector<std::uint8_t> KeyTrackingRecord()
{
    const std::int32_t count = 4;
    const float xs[4] = {0.0f, 0.3f, 0.65f, 1.0f};
    const float levels[4] = {0.85f, 0.6f, 0.35f, 0.1f};
    const float bends[3] = {0.0f, -3.0f, 2.0f};
    std::vector<std::uint8_t> bytes(Veloran::JuceVeloranLib::NoteCurveEditor::kRecordBytes, 0);
    std::memcpy(bytes.data(), &count, 4);
    for (std::size_t i = 0; i < 4; ++i)
    {
        std::memcpy(bytes.data() + 4 * (1 + i), &xs[i], 4);
        std::memcpy(bytes.data() + 4 * (33 + i), &levels[i], 4);
        if (i < 3)
            std::memcpy(bytes.data() + 4 * (65 + i), &bends[i], 4);
    }
    return bytes;
}

void AddNoteCurveParameters(MemoryGenerator& generator)
{
    for (std::uint32_t i = 0; i < 128; ++i)
        generator.mParams[kFirstNote + i] = MakeParam("Note played " + std::to_string(i), 0.0f, 0.0f);
    generator.mParams[kRecord] = MakeParam("Key tracking curve", 0.0f, 0.0f, 0, 384);
    generator.mParams[kRecord].mData = KeyTrackingRecord();
    generator.mParams[kTable] = MakeParam("Key tracking table", 0.0f, 0.0f, 0, 512);
}

struct Page : GalleryPage
{
    Page()
    {
        AddNoteCurveParameters(mGenerator);
        Build("notecurve");
    }
};
} // namespace

TEST(GalleryNoteCurve, Picture)
{
    Page page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    auto* editor = dynamic_cast<Veloran::JuceVeloranLib::NoteCurveEditor*>(page.mBuilder.FindComponent("Note curve"));
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->GetCount(), 4);
    // Middle C at full height and the G above at half, as the engine reports them.
    page.mGenerator.HostSets(kFirstNote + 60, 1.0f);
    page.mGenerator.HostSets(kFirstNote + 67, 0.5f);
    for (const char* resolution : {"100%", "50%"})
    {
        page.mBuilder.SetResolution(resolution);
        if (resolution[0] == '1')
        {
            EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_notecurve"));
        }
    }
    EXPECT_FLOAT_EQ(page.mBuilder.GetBuildContext().mScaleFactor, 0.5f);
    EXPECT_EQ(editor->GetCount(), 4) << "the points survive the resolution change";
}
