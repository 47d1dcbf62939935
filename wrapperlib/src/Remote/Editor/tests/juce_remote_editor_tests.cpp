// Console lines acting on an editor built from GUI XML: widgets found by their
// title, clicked, hovered, typed into and sent slots, through the real widgets
// and their parameter controllers.
#include "juceveloranlib/src/DeclarativeUI/Signals/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledComponent.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/tests/FilterPanelsTestSupport.h"
#include "juceveloranlib/src/buttons/ButtonControlled.h"
#include "juceveloranlib/src/buttons/TextBox.h"
#include "wrapperlib/src/Remote/Editor/RemoteEditor.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/Remote/tests/FakeRemoteHost.h"

#include <gtest/gtest.h>

using namespace FilterPanelsTest;
using Veloran::WrapperLib::RemoteController;
using Veloran::WrapperLib::RemoteEditor;
using Veloran::WrapperLib::Testing::FakeRemoteHost;

namespace
{
// One widget for each kind of command, addressed by its title: a button bound to parameter 1, an
// editable text box, a plain panel for signals and a filled panel laid out three to a row. There
// is deliberately no playlists menu, which the last test relies on.
const std::string kGui =
    R"(<buttoncontrolled title="Power" x="10" y="10" w="60" h="24" param="1" bg-color="FF404040")"
    R"( bg-active-color="FF2E7D32" hover-color="60FFFFFF"/>)"
    R"(<textbox title="Name" x="80" y="10" w="120" h="24" editable="1")" +
    kFont +
    R"(/>)"
    R"(<smartcomponent title="MyPanel" x="210" y="10" w="80" h="24" bg-color="FF305070")" +
    kFont +
    R"(/>)"
    R"(<smartfilledcomponent title="Types" x="10" y="50" w="360" h="40" item-h="24" elem-by-row="3" padding="4")"
    R"( item-bg-color="FF303030" item-active-color="FFE8A33D" text-color-active="FF111111")" +
    kFont + "/>";

// Joins a real editor built from kGui to a console through a fake host. mRemote is declared before
// mHost and mConsole, so it is destroyed after them and the raw pointer held by the host stays
// valid.
struct RemoteEditorTest : Editor
{
    void SetUp() override
    {
        // Parameter 1 is in place before Build, because the button in the XML refers to it.
        generator.mParams[1] = MakeParam("power", 0.0f, 0.0f, 2);
        generator.mParams[1].mItemTexts = {"Off", "On"};
        // A failed build leaves SetUp here, and the test body is then not run, so no test works on
        // a half-made editor.
        ASSERT_TRUE(Build(kGui)) << Error();
        mRemote = std::make_unique<RemoteEditor>(builder);
        mHost.mEditor = mRemote.get();
        // Three elements, so the valid indexes are 0 to 2.
        Find<JVL::SmartFilledComponent>("Types").FillWithNames({"Bass", "Lead", "Pad"}, false, true);
    }
    // Returns only the reply of the line; what the console prints meanwhile is captured and
    // dropped. Each capture has to be ended before the next one starts, as gtest allows one at a
    // time.
    std::string Run(const std::string& line)
    {
        testing::internal::CaptureStdout();
        std::string reply = mConsole.Execute(line);
        testing::internal::GetCapturedStdout();
        return reply;
    }
    // Read from the generator's parameter and not from the widget, so a check on it proves that
    // the click reached the parameter.
    float Power() { return generator.mParams[1].mValue; }

    std::unique_ptr<RemoteEditor> mRemote;
    FakeRemoteHost mHost;
    // No message server is given; the tests hand their lines straight to Execute.
    RemoteController mConsole{&mHost, std::unique_ptr<Veloran::IPC::IMessageServer>()};
};

TEST_F(RemoteEditorTest, AClickByTitleTogglesTheBoundButtonsParameter)
{
    auto& power = Find<JVL::ButtonControlled>("Power");
    // The reply carries the component's own name, not the title of the command, so the expected
    // text is taken from the widget.
    const std::string reply = "MouseClick " + power.getName().toStdString();
    EXPECT_EQ(Run("click Power"), reply);
    EXPECT_FLOAT_EQ(Power(), 1.0f);
    EXPECT_TRUE(power.mToggleState);
    EXPECT_FALSE(power.mForcedHover) << "the hover of the click ends with it";
    // The same click again takes the parameter back from 1 to 0.
    EXPECT_EQ(Run("click Power"), reply);
    EXPECT_FLOAT_EQ(Power(), 0.0f);
    // The null lookup travels through to SimulateClick, whose error does not mention the title.
    EXPECT_EQ(Run("click Nobody"), "Error: Component doesn't exists ");
    EXPECT_EQ(Run("click Power Nobody"), "Error: incorrect number of arguments in command 'click'.\n");
}

// For "down" and "up" the title is the last word, while "hover" takes the title first and its
// state after it.
TEST_F(RemoteEditorTest, MouseDownAndUpAreTheWidgetsOwnHandlers)
{
    auto& power = Find<JVL::ButtonControlled>("Power");
    // A release away from the button does not toggle it, as with a real mouse.
    EXPECT_EQ(Run("mouse down x Power"), "Simulated down");
    EXPECT_EQ(Run("mouse up x Power"), "Simulated up");
    EXPECT_FLOAT_EQ(Power(), 0.0f);
    // Hovered by the console, the same press and release toggle.
    EXPECT_EQ(Run("mouse hover Power true"), "Simulated hover");
    EXPECT_TRUE(power.mForcedHover);
    EXPECT_EQ(Run("mouse down x Power"), "Simulated down");
    EXPECT_EQ(Run("mouse up x Power"), "Simulated up");
    EXPECT_FLOAT_EQ(Power(), 1.0f);
    EXPECT_EQ(Run("mouse hover Power false"), "Simulated hover");
    EXPECT_FALSE(power.mForcedHover);

    EXPECT_EQ(Run("mouse shake x Power"), "Error:  Action not found shake");
    // Both the action and the title are wrong here; the title is reported, since the component is
    // looked up first.
    EXPECT_EQ(Run("mouse shake x Nobody"), "Error: Component doesn't exist Nobody");
    EXPECT_EQ(Run("mouse hover Nobody true"), "Error: Component doesn't exist Nobody");
    // The refused lines left the parameter as the hovered click had set it.
    EXPECT_FLOAT_EQ(Power(), 1.0f);
}

TEST_F(RemoteEditorTest, TheSyntheticEventIsAtTheComponentsOrigin)
{
    auto& power = Find<JVL::ButtonControlled>("Power");
    const juce::MouseEvent event = RemoteEditor::MakeMouseEvent(power);
    EXPECT_EQ(event.position, juce::Point<float>(0.0f, 0.0f));
    // Handlers may place the pointer relative to this component, so it must not be null.
    EXPECT_EQ(event.eventComponent, &power);
    EXPECT_FALSE(event.mods.isAnyModifierKeyDown());
    EXPECT_FALSE(event.mods.isAnyMouseButtonDown());
    EXPECT_EQ(event.pressure, 0.0f);
    EXPECT_EQ(event.eventTime, juce::Time(0));
    EXPECT_EQ(event.getNumberOfClicks(), 0);
    EXPECT_TRUE(event.source.isMouse());
}

TEST_F(RemoteEditorTest, TextBoxesTakeTheText)
{
    // The quotes keep the two words together as one argument.
    EXPECT_EQ(Run("click textbox Name \"new name\""), "Name");
    EXPECT_EQ(Find<JVL::TextBox>("Name").GetText(), "new name");
    // Power exists but is no text box, which is answered like an unknown title.
    EXPECT_EQ(Run("click textbox Power x"), "Error: Component Power doesn't exists");
    EXPECT_EQ(Run("click textbox Nobody x"), "Error: Component Nobody doesn't exists");
}

TEST_F(RemoteEditorTest, FilledPanelItemsAreClickedByIndex)
{
    auto& panel = Find<JVL::SmartFilledComponent>("Types");
    // The recorder is attached before the first click, so the list holds every element text the
    // panel sends from here on.
    const auto clicked = RecordTexts(panel, "ElementClickedString");
    EXPECT_EQ(Run("click smartfilled Types 1"), "MouseClick " + panel.GetElement(1)->getName().toStdString());
    EXPECT_TRUE(panel.GetElement(1)->GetToggleState());
    EXPECT_EQ(*clicked, (std::vector<std::string>{"Lead"}));
    struct Case
    {
        const char* mLine;
        std::string mReply;
    };
    // Index 3 is one past the end and -1 is below the start: both give a null item and no
    // exception. The word x does not parse and 99999999999 does not fit an int, so these two go
    // through the catch. Replies are compared to the letter, spaces included.
    const std::vector<Case> cases = {
        {"click smartfilled Types 3", "Error: Component doesn't exists "},
        {"click smartfilled Types -1", "Error: Component doesn't exists "},
        {"click smartfilled Types x", "Error: Wrong indexx"},
        {"click smartfilled Types 99999999999", "Error: Wrong index99999999999"},
        {"click smartfilled Power 1", "Error: Component Power doesn't exists"},
        {"click smartfilledchild Types 3", "Error: Component not found"},
        {"click smartfilledchild Types -1", "Error: Component not found"},
        {"click smartfilledchild Types x", "Error: Wrong index x"},
        {"click smartfilledchild Nobody 0", "Error: Component Nobody doesn't exists"},
        // The elements are plain buttons without children of their own.
        {"click smartfilledchild Types 0", "Error: Component doesn't exists "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(c.mLine), c.mReply) << c.mLine;
    // Still only the "Lead" of the first click: none of the failing lines reached an element.
    EXPECT_EQ(clicked->size(), 1u);
}

TEST_F(RemoteEditorTest, SignalsRunASlotOnceWithConstantArguments)
{
    auto& panel = Find<UI::SmartComponent>("MyPanel");
    // The reply is the slot text followed directly by the target, without a separator.
    EXPECT_EQ(Run("signal \"SetText('hello')\" MyPanel"), "SetText('hello')MyPanel");
    EXPECT_EQ(panel.GetText(), "hello");
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(Run("signal CloseComponentVoid MyPanel"), "CloseComponentVoidMyPanel");
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(Run("signal OpenComponentVoid MyPanel"), "OpenComponentVoidMyPanel");
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(Run("signal NoSuchSlot MyPanel"), "Error");
    EXPECT_EQ(Run("signal CloseComponentVoid Nobody"), "Error while sending signal : Nobody");
    // The panel was open before the two failing signals, and neither has closed it.
    EXPECT_TRUE(panel.isVisible());
    // Sending a signal leaves no connection behind on the console, so a slot cannot run again
    // later.
    EXPECT_TRUE(Veloran::JuceVeloranLib::DeclarativeUI::ConnectionsOf(mConsole).empty());
}

TEST_F(RemoteEditorTest, PictureOfAnEditorDrivenByTheConsole)
{
    // Power on and hovered, the second type chosen, the panel's text set.
    EXPECT_EQ(Run("click Power").rfind("MouseClick ", 0), 0u);
    // The click before this ended with its own hover switched off, so the hover is set again for
    // the picture.
    EXPECT_EQ(Run("mouse hover Power true"), "Simulated hover");
    EXPECT_EQ(Run("click smartfilled Types 1").rfind("MouseClick ", 0), 0u);
    EXPECT_EQ(Run("signal \"SetText('Hi')\" MyPanel"), "SetText('Hi')MyPanel");
    EXPECT_EQ(Run("click textbox Name Console"), "Name");
    // Taken after all five commands, so the image shows their combined result.
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(root), "console_driven"));
}

TEST_F(RemoteEditorTest, PlaylistChoiceNeedsThePlaylistsMenu)
{
    // kGui has no component with the menu's title, so a valid index gets as far as the lookup and
    // fails there.
    EXPECT_EQ(Run("click playlist 3"), "Error: Couldn't get [Playlist Titles] (playlistsmenu) component ");
    // The word fails to parse before the menu is looked for, hence a different error in the same
    // GUI.
    EXPECT_EQ(Run("click playlist a"), "Error: Wrong index");
    // This text is not one of the editor's replies: a number outside 0 to 9 is refused before
    // SelectPlaylist is reached.
    EXPECT_EQ(Run("click playlist 12"), "Error, should be a number between 0-9");
}
} // namespace
