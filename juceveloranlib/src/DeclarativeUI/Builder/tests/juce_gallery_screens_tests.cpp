// The screens gallery page: the distortion and reverb screens, the voice
// lamps, the stackable jacks, two stomp slots joined by a cable and three
// module slots, built as the editor builds them with every family, and the
// page's picture.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/widgets/CableManager/StackableCableJacks.h"
#include "juceveloranlib/src/widgets/screens/DistortionScreen.h"
#include "juceveloranlib/src/widgets/screens/ModuleManager.h"
#include "juceveloranlib/src/widgets/screens/Stomps.h"
#include "juceveloranlib/src/widgets/screens/VoiceModulator.h"
#include "juceveloranlib/src/widgets/screens/tests/Inside.h"

using namespace BuilderTest;
using namespace GalleryTest;
using Veloran::Inside;

namespace
{
// The eight voices follow one another from here, so voice index v is the parameter 34010 + v,
// titled "Voice" v + 1.
constexpr std::uint32_t kFirstVoice = 34010;

// Used by the page below and also by the stomp reset test, which builds its own description over
// the same ids. A changed id or start value therefore affects both.
void AddScreensPageParameters(MemoryGenerator& generator)
{
    generator.mParams[34001] = MakeParam("Drive", 0.55f, 0.0f);
    generator.mParams[34002] = MakeParam("Room size", 0.4f, 0.5f);
    generator.mParams[34003] = MakeParam("Room fill", 0.6f, 0.5f);
    for (std::uint32_t i = 0; i < 8; ++i)
        generator.mParams[kFirstVoice + i] = MakeParam("Voice " + std::to_string(i + 1), 0.0f, 0.0f);
    // Subtracting 34019 numbers the slots 1 and 2. The three texts are in the order of the items,
    // and that order is also the order of a slot's panels: none, delay, chorus.
    for (std::uint32_t id : {34020u, 34021u})
    {
        generator.mParams[id] = MakeParam("Stomp slot " + std::to_string(id - 34019), 0.0f, 0.0f, 3);
        generator.mParams[id].mItemTexts = {"None", "Delay", "Chorus"};
    }
    // A value picks the item at value times the number of items, rounded down: 0.7 * 3 = 2.1 is
    // item 2, and below 0.4 * 3 = 1.2 is item 1.
    generator.mParams[34020].mValue = 0.7f; // Chorus
    generator.mParams[34021].mValue = 0.4f; // Delay
    generator.mParams[34022] = MakeParam("Start Loading Stomps", 0.0f, 0.0f);
    generator.mParams[34023] = MakeParam("Stop Loading Stomps", 0.0f, 0.0f);
    // With four items, 0.25 * 4 picks item 1, 0 picks item 0 and 0.75 * 4 picks item 3. These are
    // the module numbers the test asks for.
    const float modules[3] = {0.25f, 0.0f, 0.75f}; // filter, empty, echo
    for (std::uint32_t i = 0; i < 3; ++i)
        generator.mParams[34030 + i] = MakeParam("Module slot " + std::to_string(i + 1), modules[i], 0.0f, 4);
    for (std::uint32_t id : {34040u, 34041u})
        generator.mParams[id] = MakeParam("Stack input " + std::to_string(id - 34039), 0.0f, 0.0f, 3);
}

// The parameters have to be in the generator before the build, as the views are bound to them by
// id while the page is made.
struct ScreensPage : GalleryPage
{
    ScreensPage()
    {
        AddScreensPageParameters(mGenerator);
        Build("screens");
    }
};
} // namespace

TEST(GalleryScreens, EveryScreenIsBuiltFromThePage)
{
    ScreensPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    EXPECT_FLOAT_EQ(Inside(page.Find<JVL::DistortionScreen>("Drive")).GetDrive(), 0.55f);
    auto& stomps = page.Find<JVL::Stomps>("Stomps");
    // The first index is the slot and the second the item, so the panel at 2 is the chorus that
    // 0.7 picked.
    EXPECT_TRUE(Inside(stomps).GetPanels(0)[2]->isVisible()) << "the chorus in the first slot";
    EXPECT_TRUE(Inside(stomps).GetPanels(1)[1]->isVisible()) << "the delay in the second";
    EXPECT_EQ(page.Find<JVL::StompCable>("Stomp cable").mFromSlot, 1);
    auto& modules = page.Find<JVL::ModuleManager>("Modules");
    // Module 0 is the empty choice: the second slot picks it, yet it stays hidden. The filter sits
    // at the left edge and the echo at 205.
    EXPECT_FALSE(Inside(modules).GetModule(0)->isVisible());
    EXPECT_EQ(Inside(modules).GetModule(1)->getX(), 0);
    EXPECT_EQ(Inside(modules).GetModule(3)->getX(), 205);
    EXPECT_EQ(page.Find<JVL::StackableCableOutput>("Stack Out 1").mMaximum, 3);
    EXPECT_TRUE(Inside(page.Find<JVL::VoiceModulator>("Voices")).IsMultiMode());
}

// A preset load that leaves the slot empty places the delay and resets the
// views of its panel through each view's own reset: a vocal pad resets the
// pad inside it too.
TEST(GalleryScreens, AStompResetGoesThroughEachViewsOwnReset)
{
    // The plain page is used because this test builds from a file of its own. No build has run
    // yet, so the parameters can still be added.
    GalleryPage page;
    AddScreensPageParameters(page.mGenerator);
    // The pads start at 0.9 with a default of 0.25, so a pad the reset did not reach would show up
    // as 0.9 at the end.
    for (std::uint32_t id = 25001; id <= 25004; ++id)
        page.mGenerator.mParams[id] = MakeParam("Pad value " + std::to_string(id), 0.9f, 0.25f);
    const logtest::TempDir folder;
    const std::string path = folder.Path() + "/stomp_pads.xml";
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before BuildUI reads it. The outer pad has 25001 and 25002 and the pad nested in it
    // 25003 and 25004, which lets the last loop tell a reset of the outer pad alone from one that
    // reaches both.
    std::ofstream(path) << R"(<rootnode><components x="0" y="0" w="320" h="220">
      <stomps title="Stomps" x="0" y="0" w="320" h="220" nb-effects="1" empty-index="0">
        <multiple_params param="34020" title="Slot 1"/>
        <multiple_params param="34022" title="Start Loading Stomps"/>
        <multiple_params param="34023" title="Stop Loading Stomps"/>
        <smartcomponent title="EffectNone1" x="0" y="0" w="200" h="200"/>
        <smartcomponent title="EffectDelay1" x="0" y="0" w="200" h="200">
          <vocalfilter title="Outer" x="0" y="0" w="200" h="200">
            <multiple_params param="25001"/><multiple_params param="25002"/>
            <vocalfilter title="Inner" x="50" y="50" w="100" h="100">
              <multiple_params param="25003"/><multiple_params param="25004"/>
            </vocalfilter>
          </vocalfilter>
        </smartcomponent>
        <smartcomponent title="EffectChorus1" x="0" y="0" w="200" h="200"/>
      </stomps></components></rootnode>)";
    ASSERT_TRUE(page.mBuilder.BuildUI(path)) << page.mBuilder.GetLastError();
    // The order imitates a preset load: the start mark, the slot's new value, then the stop mark.
    // The slot goes from the chorus at 0.7 to the empty item at 0 between the two marks.
    page.mGenerator.HostSets(34022, 1.0f);
    page.mGenerator.HostSets(34020, 0.0f);
    page.mGenerator.HostSets(34023, 1.0f);
    // The middle of item 1 of three is (1 + 0.5) / 3 = 0.5. Neither the chorus's 0.7 nor the 0
    // just sent could be mistaken for it.
    EXPECT_FLOAT_EQ(page.mGenerator.mParams[34020].mValue, 0.5f) << "the empty slot takes the delay";
    for (std::uint32_t id = 25001; id <= 25004; ++id)
        EXPECT_FLOAT_EQ(page.mGenerator.mParams[id].mValue, 0.25f) << "parameter " << id;
}

TEST(GalleryScreens, Picture)
{
    ScreensPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    // Opens the window before the rings are switched on below, so they are set on a page that is
    // already showing.
    ASSERT_TRUE(page.Show(page.mRoot.getBounds()));
    // A patch bay would show the rings; here the page shows them itself.
    for (const char* name : {"Stack In 1", "Stack In 2"})
        page.Find<JVL::StackableCableInput>(name).mShown = true;
    auto& out = page.Find<JVL::StackableCableOutput>("Stack Out 1");
    out.mShown = true;
    out.mHighlighted = true;
    auto& voices = page.Find<JVL::VoiceModulator>("Voices");
    // The half size comes first and is checked by numbers; the full size, last, is also compared
    // with the stored picture.
    for (const char* resolution : {"50%", "100%"})
    {
        page.mBuilder.SetResolution(resolution);
        // The first character tells the two apart: "100%" gives 1 and "50%" gives 0.5, for which
        // the gap checked next is 3 * 0.5 = 1.5.
        const float scale = resolution[0] == '1' ? 1.0f : 0.5f;
        EXPECT_FLOAT_EQ(Inside(page.Find<JVL::DistortionScreen>("Drive")).GetGap(), 3.0f * scale)
            << "the cross and the curve follow the scale";
        // Two voices start; the picture is taken before their 300 ms end.
        page.mGenerator.HostSets(kFirstVoice + 2, 1.0f);
        // Voices count from 0 here, so offsets 2 and 5 are the parameters titled "Voice 3" and
        // "Voice 6", and the lamps asked about next have the same indices.
        page.mGenerator.HostSets(kFirstVoice + 5, 1.0f);
        EXPECT_TRUE(voices.IsLit(2));
        EXPECT_TRUE(voices.IsLit(5));
        // Taken at both sizes, so the half size is painted as well even though its image is not
        // compared.
        const juce::Image picture = GraphicsTest::Snapshot(page.mRoot);
        if (scale == 1.0f)
        {
            EXPECT_TRUE(GraphicsTest::MatchesGolden(picture, "gallery_screens"));
        }
        // Firing the timer by hand saves waiting out the 300 ms. With the values then back at 0,
        // the next pass starts the voices with a rise from 0 to 1, as this one did.
        Inside(voices).FireOffTimer();
        page.mGenerator.HostSets(kFirstVoice + 2, 0.0f);
        page.mGenerator.HostSets(kFirstVoice + 5, 0.0f);
    }
}
