// The sample slots' gallery page: a slot editor over its snapping markers,
// three slot buttons, the slot ring and zones and two key ranges, fed with
// the demo's breath samples, built as the editor builds it, and its picture.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/widgets/samples/LumoraSampleView.h"
#include "juceveloranlib/src/widgets/samples/MultiSampleMemory.h"
#include "juceveloranlib/src/widgets/samples/SampleMiniView.h"
#include "juceveloranlib/src/widgets/samples/SampleRingView.h"
#include "juceveloranlib/src/widgets/samples/SampleSlotGeometry.h"
#include "juceveloranlib/src/widgets/samples/tests/Inside.h"
#include "juceveloranlib/src/widgets/samples/tests/SamplesTestSupport.h"

using namespace GalleryTest;
using Veloran::Inside;

namespace
{
// The six slots take the ids from here to 37005. The grain feedback's id lies inside the range of
// the plain values listed below, which leave 37020 out.
constexpr std::uint32_t kSlots = 37000;
constexpr std::uint32_t kGrains = 37020;
// File names are appended directly to this string, so it has to keep its final slash.
const std::string kBreath = TEST_DATA_DIR "/../../../../../../content/Samples/Factory/Breath/";

struct SampleSlotsPage : GalleryPage
{
    SampleSlotsPage()
    {
        // The last argument gives each slot 1024 bytes of data for a path. A data size other than
        // zero also keeps the slots out of the test's loop over plain values.
        for (std::uint32_t i = 0; i < 6; ++i)
            mGenerator.mParams[kSlots + i] = MakeParam("Slot " + std::to_string(i + 1), 0.0f, 0.0f, 0, 1024);
        const std::tuple<std::uint32_t, const char*, float, int> params[] = {
            {37010, "Trim start", 0.05f, 0}, {37011, "Trim end", 0.95f, 0},     {37012, "Loop start", 0.45f, 0},
            {37013, "Loop end", 0.75f, 0},   {37014, "Loop on", 1.0f, 2},       {37015, "Crossfade", 0.3f, 0},
            {37016, "Loop mode", 0.0f, 2},   {37017, "Start", 0.2f, 0},         {37018, "Start cont", 0.2f, 0},
            {37019, "Edit mode", 0.0f, 3},   {37021, "Reverse", 0.0f, 2},       {37022, "Granular", 0.0f, 2},
            {37023, "Snap", 1.0f, 2},        {37030, "Octave", 3.0f / 8.0f, 9}, {37031, "Split octave", 0.6f, 9}};
        // The value is passed twice, as the current value and as the default, so each parameter
        // starts at its own default. The last column is the number of items, 0 for a continuous
        // one.
        for (const auto& [id, name, value, items] : params)
            mGenerator.mParams[id] = MakeParam(name, value, value, items);
        mGenerator.mParams[kGrains] = MakeParam("Grains", 0.0f, 0.0f, 0, 164);
        // Entries at the same index belong to one grain: two lie in slot 0, at 0.3 and 0.62 of it,
        // and one in slot 2, at its middle. Both slots are given a file by the test.
        Veloran::JuceVeloranLib::SampleSlotGeometry::GrainFeedback grains;
        grains.mCount = 3;
        grains.mSlots = {0.0f, 0.0f, 2.0f};
        grains.mPositions = {0.3f, 0.62f, 0.5f};
        mGenerator.mParams[kGrains].mData = SamplesTest::EncodeGrainFeedback(grains);
        Build("sampleslots");
    }
    // The path travels as data and the number sent with it is just 0, so the bytes must be stored
    // before the host's call makes the views read them. No closing zero is added; the length of
    // the data ends the path.
    void SetPath(std::uint32_t id, const std::string& path)
    {
        mGenerator.mParams[id].mData.assign(path.begin(), path.end());
        mGenerator.HostSets(id, 0.0f);
    }
};
} // namespace

TEST(GallerySampleSlots, Picture)
{
    SampleSlotsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.mBuilder.SetResolution("100%");
    // The editor tells every view its parameters once built; the page does it here.
    for (const auto& [id, param] : page.mGenerator.mParams)
        if (id >= 37000 && id < 38000 && param.mDataSize == 0)
            page.mGenerator.HostSets(id, param.mValue);
    // The loop above passed this parameter over because it has a data size, so its feedback,
    // encoded in the constructor, is announced separately.
    page.mGenerator.HostSets(kGrains, 0.0f);
    page.SetPath(kSlots, kBreath + "Breath Noise.wav");
    page.SetPath(kSlots + 2, kBreath + "Soft Air.wav");
    page.SetPath(kSlots + 5, kBreath + "Breath Noise.wav");
    // A page built without a sample memory makes at() throw, which fails the test here instead of
    // going on with nothing to load into.
    auto* memory = dynamic_cast<JVL::MultiSampleMemory*>(
        Inside<UI::UIBuilder>(page.mBuilder).GetMultiSampleMemories().at(0).get());
    ASSERT_NE(memory, nullptr);
    // Loading is asked about first, and the slots are looked at once it is over. The frame counts
    // are needed too: a memory that has not begun, or a file that could not be read, would
    // otherwise pass as finished.
    const auto loaded = [&] {
        if (Inside(*memory).IsLoading())
            return false;
        for (int slot : {0, 2, 5})
            if (memory->GetSample(slot)->mFrames == 0)
                return false;
        return true;
    };
    // Pumping runs the message loop until the condition holds or the time is up. It does not say
    // which here, so the condition is asked again and a failure prints the path slot 0 was given.
    ComponentsTest::Pump(10000, loaded);
    ASSERT_TRUE(loaded()) << Inside(*memory).GetSlotPath(0);
    auto* ring = dynamic_cast<JVL::LumoraShared::SampleRingView*>(page.mBuilder.FindComponent("Slot ring"));
    ASSERT_NE(ring, nullptr);
    // Slots 0, 2 and 5 were filled. Two of them hold the same file, so the ring counts filled
    // slots and not distinct files.
    EXPECT_EQ(Inside(*ring).GetFilledCount(), 3);
    auto* view = dynamic_cast<JVL::LumoraShared::LumoraSampleView*>(page.mBuilder.FindComponent("Slot A view"));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->GetOutlines()[0].empty()) << "the demo sample is shown";
    auto* button = dynamic_cast<JVL::LumoraShared::SampleMiniView*>(page.mBuilder.FindComponent("Slot C button"));
    ASSERT_NE(button, nullptr);
    // Toggled just before the snapshot, so that the picture holds a slot button in its on state
    // beside others that are off.
    button->SetToggleState(true);
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_sampleslots"));
}
