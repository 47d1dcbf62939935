// The gallery page of the actions over blocks and groups of parameters, built
// as the editor builds it with every family: one pair of faders that three
// voice buttons rebind to each voice's block, pads that clicks in edit mode
// sort into groups, and voices whose edit buttons light their whole group,
// each driven with the mouse, and the page's picture.

#include "MousePageSupport.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/widgets/tools/tests/FamilyTestSupport.h"

using namespace BuilderTest;
using namespace GalleryTest;

namespace
{
void AddGroupPageParameters(MemoryGenerator& generator)
{
    generator.mParams[43000] = MakeParam("Edited voice", 0.0f, 0.0f, 3);
    generator.mParams[43000].mItemTexts = {"Voice 1", "Voice 2", "Voice 3"};
    for (std::uint32_t voice = 1; voice <= 3; ++voice)
    {
        const std::string name = "Voice " + std::to_string(voice);
        generator.mParams[43000 + 100 * voice] = MakeParam(name + " level", 0.2f * static_cast<float>(voice), 0.5f);
        generator.mParams[43001 + 100 * voice] =
            MakeParam(name + " tone", 0.9f - 0.2f * static_cast<float>(voice), 0.5f);
    }
    for (std::uint32_t pad = 1; pad <= 4; ++pad)
        generator.mParams[43500 + pad] = MakeParam("Pad " + std::to_string(pad) + " group", 0.0f, 0.0f, 5);
    generator.mParams[43510] = MakeParam("Group edit", 0.0f, 0.0f, 2);
    // Voices 1 and 3 in group 1, voice 2 in group 2.
    for (std::uint32_t voice = 0; voice < 3; ++voice)
    {
        generator.mParams[43600 + voice] =
            MakeParam("Voice " + std::to_string(voice + 1) + " group", voice == 1 ? 1.0f / 3.0f : 0.0f, 0.0f, 4);
        generator.mParams[43600 + voice].mItemTexts = {"1", "2", "3", "4"};
    }
    generator.mParams[43620] = MakeParam("Edited group", 0.0f, 0.0f, 4);
}

struct GroupsPage : MousePage
{
    GroupsPage() : MousePage({0, 0, 640, 200})
    {
        AddGroupPageParameters(mGenerator);
        UI::AddAllActionFamilies(mBuilder);
        Build("groups");
    }
    void DragUp(const std::string& name)
    {
        UI::SmartComponent& fader = Get(name);
        const juce::Point<int> from = fader.getLocalBounds().getCentre();
        mMouse->Drag(fader, from, from - juce::Point<int>(0, 30));
    }
    // Which voices' edit buttons are lit, as "101".
    std::string Lit()
    {
        std::string text;
        for (int voice = 0; voice < 3; ++voice)
            text += Find<JVL::Button>("Voice " + std::to_string(voice) + " edit").GetToggleState() ? "1" : "0";
        return text;
    }
};
} // namespace

// The faders edit the first voice, then the second once its button is
// clicked; the label names the voice.
TEST(GalleryGroups, TheVoiceButtonsRebindTheFadersToTheirBlock)
{
    GroupsPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    EXPECT_EQ(page.Get("Edited voice").GetText(), "Voice 1");
    page.DragUp("Block level");
    EXPECT_GT(page.Value(43100), 0.2f);
    EXPECT_FLOAT_EQ(page.Value(43200), 0.4f);
    page.ClickOn("Voice tab 2");
    EXPECT_EQ(page.Get("Edited voice").GetText(), "Voice 2");
    const float first = page.Value(43100);
    page.DragUp("Block tone");
    EXPECT_GT(page.Value(43201), 0.5f);
    EXPECT_FLOAT_EQ(page.Value(43101), 0.7f) << "the first voice's tone is left";
    page.DragUp("Block level");
    EXPECT_GT(page.Value(43200), 0.4f);
    EXPECT_FLOAT_EQ(page.Value(43100), first);
}

// Outside edit mode a click sorts nothing; in it, once a group is picked, a
// click puts the pad into that group and a second takes it out; clear
// empties the group.
TEST(GalleryGroups, ClicksInEditModeSortThePadsIntoGroups)
{
    GroupsPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    page.ClickOn("Pad 1");
    EXPECT_FLOAT_EQ(page.Value(43501), 0.0f) << "not in edit mode";
    // Edit mode, then the group the clicks fill.
    page.ClickOn("Group edit");
    page.ClickOn("Group two");
    page.ClickOn("Pad 1");
    page.ClickOn("Pad 3");
    EXPECT_FLOAT_EQ(page.Value(43501), 0.5f) << "group 2 of the five steps";
    EXPECT_FLOAT_EQ(page.Value(43503), 0.5f);
    page.ClickOn("Group one");
    page.ClickOn("Pad 2");
    EXPECT_FLOAT_EQ(page.Value(43502), 0.25f);
    page.ClickOn("Pad 2");
    EXPECT_FLOAT_EQ(page.Value(43502), 0.0f) << "the second click takes it out";
    page.ClickOn("Group two");
    page.ClickOn("Group clear");
    EXPECT_FLOAT_EQ(page.Value(43501), 0.0f);
    EXPECT_FLOAT_EQ(page.Value(43503), 0.0f);
}

// A voice's edit button edits its group: every voice of that group lights.
TEST(GalleryGroups, AnEditButtonLightsItsWholeGroup)
{
    GroupsPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    EXPECT_EQ(page.Lit(), "101") << "the first voice's group is edited at first";
    page.ClickOn("Voice 1 edit");
    EXPECT_EQ(page.Lit(), "010");
    page.ClickOn("Voice 2 edit");
    EXPECT_EQ(page.Lit(), "101");
}

TEST(GalleryGroups, Picture)
{
    GroupsPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    page.ClickOn("Voice tab 3");
    page.ClickOn("Group edit");
    page.ClickOn("Group two");
    page.ClickOn("Pad 2");
    page.ClickOn("Pad 4");
    page.ClickOn("Group one");
    page.ClickOn("Pad 1");
    page.ClickOn("Voice 1 edit");
    juce::Desktop::setMousePosition({1, 1});
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_groups"));
    page.mBuilder.SetResolution("50%");
    EXPECT_FLOAT_EQ(page.mBuilder.GetBuildContext().mScaleFactor, 0.5f);
}
