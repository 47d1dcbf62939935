// The gallery page of the meters, the scopes and the keyboards that no
// instrument GUI shows, built as the editor builds it with every family: the
// meters follow their levels, the scopes read a test stream by id, the keys
// show their notes, and the page's picture at both resolutions.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/widgets/keyboards/Keyboard.h"
#include "juceveloranlib/src/widgets/keyboards/KeyboardKey.h"
#include "juceveloranlib/src/widgets/keyboards/tests/KeyboardTestPictures.h"
#include "juceveloranlib/src/widgets/meters/Oscilloscope.h"
#include "juceveloranlib/src/widgets/meters/SoftVuMeter.h"
#include "juceveloranlib/src/widgets/meters/tests/Inside.h"
#include "juceveloranlib/src/widgets/meters/tests/MeterTestSupport.h"

using namespace BuilderTest;
using namespace GalleryTest;
using Veloran::Inside;

namespace
{
// Note n, counted from zero, has the id kFirstKey + n, while the parameter names count from one:
// note 0 is 14100, KeyboardNote1, and note 127 is 14227, KeyboardNote128.
constexpr std::uint32_t kFirstKey = 14100; // KeyboardNote1 .. 128
constexpr std::uint32_t kStream = 14005;
constexpr std::uint32_t kFrequencies = 14006;

float NoteValue(int note)
{
    // The factor is about 1/127, which spreads notes 0 to 127 over 0 to 1: note 48 gives about
    // 0.378 and note 64 about 0.504.
    return static_cast<float>(note) * 0.007874016f;
}

void AddMeterPageParameters(MemoryGenerator& generator)
{
    generator.mParams[14001] = MakeParam("Level left", 0.0f, 0.0f);
    generator.mParams[14002] = MakeParam("Level right", 0.0f, 0.0f);
    generator.mParams[14003] = MakeParam("Peak", 0.0f, 0.0f);
    generator.mParams[kStream] = MakeParam("Scope stream", 0.0f, 0.0f, 0, 8);
    generator.mParams[kFrequencies] = MakeParam("Scope frequencies", 0.0f, 0.0f, 0, 16);
    // The block holds sixteen zero bytes until FeedScopes replaces them.
    generator.mParams[kFrequencies].mData.assign(16, 0);
    generator.mParams[14010] = MakeParam("Zone first", NoteValue(48), 0.0f);
    generator.mParams[14011] = MakeParam("Zone last", NoteValue(64), 1.0f);
    generator.mParams[14012] = MakeParam("Zone root", NoteValue(55), 0.0f);
    generator.mParams[14013] = MakeParam("Range start", 0.2f, 0.0f);
    generator.mParams[14014] = MakeParam("Range stop", 0.7f, 1.0f);
    for (std::uint32_t note = 0; note < 128; ++note)
        generator.mParams[kFirstKey + note] = MakeParam("KeyboardNote" + std::to_string(note + 1), 0.0f, 0.0f);
}

struct MeterPage : GalleryPage
{
    MeterPage()
    {
        // The names below are appended without a separator, so this path has to end in a slash.
        // The pictures are written before Build, so that they are on disk when the components are
        // made.
        const std::string resources = CSingleton<Veloran::Resources>::GetInstance()->GetResourcesFolder();
        KeyboardTest::WriteOctave(resources + "piano");
        KeyboardTest::WriteEightPositions(resources + "eight");
        MeterTest::WriteMeterPictures(resources);
        AddMeterPageParameters(mGenerator);
        // Set before Build, so that the context already holds the table when the scopes are made.
        // The members are constructed before this body runs, so the address is that of a finished
        // object.
        mBuilder.GetBuildContext().mSampleStreams = &mStreams;
        Build("meters");
    }
    // The bytes go in before HostSets, so that whatever reacts to the change reads the new data.
    // The 0 passed there is only the parameter's plain value, the content is in mData.
    void SetData(std::uint32_t id, std::vector<std::uint8_t> data)
    {
        mGenerator.mParams[id].mData = std::move(data);
        mGenerator.HostSets(id, 0.0f);
    }
    // The scopes on a 220 Hz sine of the test stream, read over four frames.
    // Only a showing scope reads its stream.
    void Show() { ASSERT_TRUE(GalleryPage::Show(mRoot.getBounds())); }
    // After a change of size: a new size starts the scopes' columns again.
    void FeedScopes()
    {
        std::vector<JVL::Oscilloscope*> scopes;
        for (const char* name : {"Scope", "Glow Scope"})
        {
            auto* scope = dynamic_cast<JVL::Oscilloscope*>(mBuilder.FindComponent(name));
            // A failed assertion here returns from this helper only: no data is fed, and the
            // calling test goes on.
            ASSERT_NE(scope, nullptr) << name;
            // The scopes read mNow instead of the real time, so their steps do not depend on how
            // fast the test runs.
            Inside(*scope).SetClock([this] { return mNow; });
            scopes.push_back(scope);
        }
        SetData(kFrequencies, MeterTest::FrequenciesValue({220.0f}, 4));
        // The 1 is the id given to mStream below; it has to be the same for the scopes to find
        // that stream.
        SetData(kStream, MeterTest::StreamValue(1));
        for (int tick = 0; tick < 4; ++tick)
        {
            // Both scopes read the one stream: each frame gives each its share.
            mStream.PushSine(220.0f, 0.7f, 2 * 882);
            // 20 ms in nanoseconds, as long as 882 samples last at 44100 Hz (882 / 44100 = 0.02
            // s), so the clock and each scope's share of the stream advance together.
            mNow += 20'000'000;
            for (JVL::Oscilloscope* scope : scopes)
                scope->timerCallback();
        }
    }
    // Declared before mStream, whose constructor takes it: members are built in the order of their
    // declaration and destroyed in reverse.
    MeterTest::SampleStreamTable mStreams;
    MeterTest::TestStream mStream{mStreams, 1, 44100.0f};
    // Kept between calls of FeedScopes, so the clock goes on from where it was when the scopes are
    // fed again at another size.
    std::int64_t mNow = 0;
};
} // namespace

TEST(GalleryMeters, TheMetersFollowTheirLevelsAndTheScopesTheirStream)
{
    MeterPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    auto* meter = dynamic_cast<JVL::SoftVuMeter*>(page.mBuilder.FindComponent("Level Left"));
    ASSERT_NE(meter, nullptr);
    page.mGenerator.HostSets(14001, 0.1f);
    // Stepped by hand, as the page is not shown yet. A level of 0.1 is 20 * log10(0.1) = -20 dB.
    meter->UpdateLevels();
    EXPECT_NEAR(Inside<JVL::IVuMeter>(*meter).GetDisplayedLevel(), 0.5f, 1e-5f) << "-20 dB is half the bar";

    page.Show();
    page.FeedScopes();
    auto* scope = dynamic_cast<JVL::Oscilloscope*>(page.mBuilder.FindComponent("Scope"));
    // One period of the sine is 44100 / 220 = 200.45 samples, which gives 200 whole ones.
    EXPECT_EQ(Inside(*scope).GetPeriodSamples(), 200);

    // The keyboards are built, each key bound inside the KeyboardNote block.
    auto* piano = dynamic_cast<JVL::Keyboard*>(page.mBuilder.FindComponent("Piano"));
    ASSERT_NE(piano, nullptr);
    ASSERT_NE(piano->GetKey(60), nullptr);
    page.mGenerator.HostSets(kFirstKey + 60, 1.0f);
    EXPECT_TRUE(piano->GetKey(60)->GetToggleState()) << "the key shows its parameter";
}

TEST(GalleryMeters, Picture)
{
    MeterPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.mGenerator.HostSets(14001, 0.5f);
    page.mGenerator.HostSets(14002, 0.2f);
    page.mGenerator.HostSets(14003, 1.0f);
    page.mGenerator.HostSets(kFirstKey + 62, 1.0f);
    // The levels set above reach the picture through this direct step, without waiting for a
    // timer.
    for (const char* name : {"Level Left", "Level Right", "Level Glow", "Level Leds", "Level Across"})
        dynamic_cast<JVL::IVuMeter&>(*page.mBuilder.FindComponent(name)).UpdateLevels();
    page.Show();
    for (const char* resolution : {"100%", "50%"})
    {
        page.mBuilder.SetResolution(resolution);
        page.FeedScopes();
        // The first character is enough to tell the two resolutions apart: "100%" gives
        // gallery_meters_100 and "50%" gives gallery_meters_50.
        const std::string name = std::string("gallery_meters_") + (resolution[0] == '1' ? "100" : "50");
        EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), name)) << name;
    }
}

TEST(GalleryMeters, NoTimerRunsOnceThePageLeavesTheScreen)
{
    MeterPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.Show();
    page.FeedScopes();
    page.mGenerator.HostSets(14001, 0.5f);
    std::vector<juce::Timer*> timers;
    // A std::function, because the lambda calls itself by name to walk down the tree. It finds the
    // components that are timers themselves, not timers that a component holds as members.
    std::function<void(juce::Component&)> collect = [&](juce::Component& component) {
        if (auto* timer = dynamic_cast<juce::Timer*>(&component))
            timers.push_back(timer);
        for (juce::Component* child : component.getChildren())
            collect(*child);
    };
    collect(page.mRoot);
    std::vector<JVL::Oscilloscope*> scopes;
    for (const char* name : {"Scope", "Glow Scope"})
        scopes.push_back(dynamic_cast<JVL::Oscilloscope*>(page.mBuilder.FindComponent(name)));
    // A scope can count in both sums, once for its timer and once for its search for a stream, so
    // only zero or more than zero has a meaning here.
    const auto running = [&] {
        return std::count_if(timers.begin(), timers.end(), [](juce::Timer* t) { return t->isTimerRunning(); }) +
               std::count_if(scopes.begin(), scopes.end(),
                             [](JVL::Oscilloscope* s) { return Inside(*s).IsLookingForStream(); });
    };
    // Without this check the test would also pass if the walk had found no timers at all.
    EXPECT_GT(running(), 0) << "the meters and scopes step while shown";
    // This takes the window away but deletes no component, so the collected pointers stay valid.
    page.mRoot.removeFromDesktop();
    // The stop may need messages to be handled first, so the wait ends as soon as the count is
    // zero; if it never is, the check below reports how many still run.
    Pump(5000, [&] { return running() == 0; });
    EXPECT_EQ(running(), 0);
}
