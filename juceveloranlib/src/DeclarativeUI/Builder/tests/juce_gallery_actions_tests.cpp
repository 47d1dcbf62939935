// The gallery page of the actions that tie controls together, built as the
// editor builds it with every family: a dispatched fader, linked faders and a
// link group, linked oscillator switches, a mode named in a label and set by
// buttons, exclusive bus sources, the unison and poly constraint, a swept
// fader, and panels that envelope managers and pages switch, each driven with
// the mouse as a user drives it, and the page's picture.

#include "MousePageSupport.h"
#include "juceveloranlib/src/actions/FunctionGenerator.h"
#include "juceveloranlib/src/buttons/Combobox.h"
#include "juceveloranlib/src/buttons/tests/Inside.h"
#include "juceveloranlib/src/widgets/tools/tests/FamilyTestSupport.h"

using namespace BuilderTest;
using namespace GalleryTest;
using Veloran::Inside;

namespace
{
void AddActionPageParameters(MemoryGenerator& generator)
{
    const auto param = [&](std::uint32_t id, const std::string& name, float value, std::int32_t items = 0,
                           std::vector<std::string> texts = {}) {
        generator.mParams[id] = MakeParam(name, value, 0.0f, items);
        generator.mParams[id].mItemTexts = std::move(texts);
    };
    param(40001, "Dispatch source", 0.3f);
    param(40002, "Dispatch copy", 0.0f);
    param(40010, "Linked A", 0.2f);
    param(40011, "Linked B", 0.7f);
    param(40020, "Controlled A", 0.4f);
    param(40021, "Controlled B", 0.4f);
    param(40022, "Link switch", 1.0f, 2);
    param(40030, "Group A", 0.25f);
    param(40031, "Group B", 0.5f);
    param(40032, "Group C", 0.75f);
    for (std::uint32_t osc = 1; osc <= 3; ++osc)
        param(40110 + osc, "Osc " + std::to_string(osc) + " on", 0.0f, 2);
    param(40040, "Mode", 0.0f, 4, {"Saw", "Square", "Sine", "Noise"});
    for (std::uint32_t bus = 0; bus < 2; ++bus)
        param(40050 + bus, "Bus " + std::to_string(bus + 1) + " source", 0.0f, 5,
              {"Off", "Osc 1", "Osc 2", "Noise", "Input"});
    param(40060, "Poly mode", 1.0f, 2);
    param(40061, "Unison voices", 0.0f, 5, {"1", "2", "3", "4", "8"});
    param(40062, "Poly voices", 1.0f, 5, {"1", "2", "4", "8", "16"});
    param(40063, "Unison", 0.0f, 2);
    param(40100, "Sweep", 0.0f);
    param(40070, "Envelope edit", 0.0f, 2);
    param(40071, "Envelope type", 0.0f, 3);
    param(40080, "Mseg edit", 0.0f, 2);
    param(40081, "Mseg drawn", 0.0f, 2);
    param(40090, "Envelope page", 0.0f, 3);
    param(40091, "Envelope synced", 0.0f, 2);
}

struct ActionsPage : MousePage
{
    ActionsPage() : MousePage({0, 0, 800, 540})
    {
        AddActionPageParameters(mGenerator);
        UI::AddAllActionFamilies(mBuilder);
        Build("actions");
        // The sweep runs on its own clock; the tests move it by hand.
        if (auto* sweeper = dynamic_cast<JVL::FunctionGenerator*>(mBuilder.FindAction("Sweeper")))
            sweeper->stopTimer();
    }
    // A vertical fader dragged from its middle by dy pixels.
    void DragFader(const std::string& name, int dy)
    {
        UI::SmartComponent& fader = Get(name);
        const juce::Point<int> from = fader.getLocalBounds().getCentre();
        mMouse->Drag(fader, from, from + juce::Point<int>(0, dy));
    }
    std::string Shown(const std::vector<std::string>& names)
    {
        std::string text;
        for (const std::string& name : names)
            text += Get(name).isVisible() ? "1" : "0";
        return text;
    }
};
} // namespace

// The faders that others follow: the dispatched copy, the plain link, the
// switched link on and off, and the group that a button forms.
TEST(GalleryActions, DraggedFadersCarryTheirPartners)
{
    ActionsPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();

    page.DragFader("Dispatch source", -40);
    EXPECT_GT(page.Value(40001), 0.35f);
    EXPECT_FLOAT_EQ(page.Value(40002), page.Value(40001)) << "the dispatcher copies the source";

    page.DragFader("Linked B", 30);
    EXPECT_LT(page.Value(40011), 0.7f);
    EXPECT_FLOAT_EQ(page.Value(40010), page.Value(40011));

    page.DragFader("Controlled A", -30);
    EXPECT_GT(page.Value(40020), 0.4f);
    EXPECT_FLOAT_EQ(page.Value(40021), page.Value(40020)) << "linked while the switch is on";
    page.ClickOn("Link switch");
    EXPECT_FLOAT_EQ(page.Value(40022), 0.0f);
    const float held = page.Value(40021);
    page.DragFader("Controlled A", 40);
    EXPECT_FLOAT_EQ(page.Value(40021), held) << "the switch is off";

    // Before the button the three faders are in no group.
    page.DragFader("Group A", -20);
    EXPECT_FLOAT_EQ(page.Value(40031), 0.5f);
    page.ClickOn("Join group");
    page.DragFader("Group C", 20);
    EXPECT_LT(page.Value(40032), 0.75f);
    EXPECT_FLOAT_EQ(page.Value(40030), page.Value(40032));
    EXPECT_FLOAT_EQ(page.Value(40031), page.Value(40032));
}

// The oscillators' switches: nothing follows before a reference is named,
// then the linked ones take the reference's state and the unlinked one not.
TEST(GalleryActions, LinkedOscillatorsFollowTheReference)
{
    ActionsPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    page.ClickOn("Osc 1 on");
    EXPECT_FLOAT_EQ(page.Value(40111), 1.0f);
    EXPECT_FLOAT_EQ(page.Value(40112), 0.0f) << "no reference yet";
    page.ClickOn("Osc reference");
    page.ClickOn("Osc link 3");
    page.ClickOn("Osc 1 on");
    page.ClickOn("Osc 1 on");
    EXPECT_FLOAT_EQ(page.Value(40111), 1.0f);
    EXPECT_FLOAT_EQ(page.Value(40113), 1.0f) << "linked";
    EXPECT_FLOAT_EQ(page.Value(40112), 0.0f) << "not linked";
    page.ClickOn("Osc link 2");
    page.ClickOn("Osc 1 on");
    EXPECT_FLOAT_EQ(page.Value(40112), 0.0f);
    EXPECT_FLOAT_EQ(page.Value(40113), 0.0f);
    EXPECT_FLOAT_EQ(page.Value(40111), 0.0f);
}

// The mode's buttons set its steps and the label names it; the caption was
// set once by the constant converter.
TEST(GalleryActions, ModeButtonsSetTheStepAndTheLabelNamesIt)
{
    ActionsPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    EXPECT_EQ(page.Get("Constant caption").GetText(), "Oscillator mode");
    EXPECT_EQ(page.Get("Mode name").GetText(), "Saw");
    page.ClickOn("Mode 2");
    EXPECT_NEAR(page.Value(40040), 2.0f / 3.0f, 1e-6);
    EXPECT_EQ(page.Get("Mode name").GetText(), "Sine");
    page.ClickOn("Mode 3");
    EXPECT_EQ(page.Get("Mode name").GetText(), "Noise");
}

// A source that one bus takes is disabled in both menus, but "Off" never;
// with unison on, the unison voices past what the poly voices allow are
// disabled in their menu.
TEST(GalleryActions, MenusDisableTheItemsTheirNeighboursHoldOrForbid)
{
    ActionsPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    auto& bus1 = page.Find<JVL::Combobox>("Bus 1 source");
    auto& bus2 = page.Find<JVL::Combobox>("Bus 2 source");
    page.mGenerator.HostSets(40050, 0.5f);
    EXPECT_TRUE(Inside(bus2).IsItemDisabled(2));
    EXPECT_TRUE(Inside(bus1).IsItemDisabled(2));
    page.mGenerator.HostSets(40050, 0.0f);
    page.mGenerator.HostSets(40051, 0.0f);
    EXPECT_FALSE(Inside(bus1).IsItemDisabled(2)) << "freed";
    EXPECT_FALSE(Inside(bus1).IsItemDisabled(0)) << "off is not exclusive";

    // Sixteen voices share out among four unison voices: four poly voices at
    // most, eight and sixteen are disabled, and come back with unison off.
    auto& poly = page.Find<JVL::Combobox>("Poly voices box");
    page.mGenerator.HostSets(40062, 1.0f); // sixteen chosen in the poly menu
    page.ClickOn("Unison switch");
    EXPECT_FLOAT_EQ(page.Value(40063), 1.0f);
    page.mGenerator.HostSets(40061, 0.75f); // the unison menu's "4"
    EXPECT_FLOAT_EQ(page.Value(40062), 0.5f) << "four poly voices";
    EXPECT_EQ(poly.GetText(), "4");
    std::string disabled;
    for (int item = 0; item < 5; ++item)
        disabled += Inside(poly).IsItemDisabled(item) ? "x" : ".";
    EXPECT_EQ(disabled, "...xx");
    page.ClickOn("Unison switch");
    EXPECT_FLOAT_EQ(page.Value(40062), 1.0f) << "the voices before the limit";
    EXPECT_EQ(poly.GetText(), "16");
    for (int item = 0; item < 5; ++item)
        EXPECT_FALSE(Inside(poly).IsItemDisabled(item)) << item;
}

// The function generator moves its fader on its own clock.
TEST(GalleryActions, TheGeneratorSweepsItsFader)
{
    ActionsPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    auto* sweeper = dynamic_cast<JVL::FunctionGenerator*>(page.mBuilder.FindAction("Sweeper"));
    ASSERT_NE(sweeper, nullptr);
    sweeper->startTimer(20);
    std::set<float> seen;
    ComponentsTest::Pump(5000, [&] {
        seen.insert(page.Value(40100));
        return seen.size() >= 5;
    });
    sweeper->stopTimer();
    EXPECT_GE(seen.size(), 5u);
}

// The envelope's buttons pick its type's panel and the watcher names the
// panel shown; the drawn switch changes the multi-segment panel and its
// presets; the page buttons and the sync switch pick the envelope page.
TEST(GalleryActions, ManagersSwitchThePanels)
{
    ActionsPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    const std::vector<std::string> envelopes = {"ADSR panel", "Multi panel", "Free panel"};
    EXPECT_EQ(page.Shown(envelopes), "100");
    page.ClickOn("Envelope edit");
    page.ClickOn("Type Free");
    EXPECT_EQ(page.Shown(envelopes), "001");
    EXPECT_EQ(page.Get("Shown envelope").GetText(), "Free");
    page.ClickOn("Type Multi");
    EXPECT_EQ(page.Shown(envelopes), "010");
    EXPECT_EQ(page.Get("Shown envelope").GetText(), "Multi");

    const std::vector<std::string> msegs = {"Mseg plain", "Mseg drawing", "Mseg plain presets", "Mseg drawing presets"};
    EXPECT_EQ(page.Shown(msegs), "1010");
    page.ClickOn("Mseg edit");
    page.ClickOn("Mseg drawn");
    EXPECT_EQ(page.Shown(msegs), "0101");

    const std::vector<std::string> pages = {"Page amp", "Page filter", "Page free", "Page tempo"};
    EXPECT_EQ(page.Shown(pages), "1000");
    page.ClickOn("Page 1");
    EXPECT_EQ(page.Shown(pages), "0100");
    page.ClickOn("Page 2");
    EXPECT_EQ(page.Shown(pages), "0010");
    page.ClickOn("Page synced");
    EXPECT_EQ(page.Shown(pages), "0001");
}

TEST(GalleryActions, Picture)
{
    ActionsPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    page.DragFader("Dispatch source", -40);
    page.ClickOn("Join group");
    page.DragFader("Group A", 30);
    page.ClickOn("Mode 1");
    page.ClickOn("Envelope edit");
    page.ClickOn("Type Free");
    page.ClickOn("Mseg edit");
    page.ClickOn("Mseg drawn");
    page.ClickOn("Page 2");
    page.mGenerator.HostSets(40100, 0.6f);
    juce::Desktop::setMousePosition({1, 1});
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_actions"));
    page.mBuilder.SetResolution("50%");
    EXPECT_FLOAT_EQ(page.mBuilder.GetBuildContext().mScaleFactor, 0.5f);
}
