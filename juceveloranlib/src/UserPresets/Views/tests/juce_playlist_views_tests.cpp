/*
 * Drives the playlist views the way a user does, with clicks, keys, menus and drags sent to a real
 * window, and checks the outcome in the views, the controller and the recorded preset loads. A
 * test usually picks the current playlist, builds the XML, sends events and compares lists of row
 * names. Some effects arrive through the message loop, so the tests wait for a condition before
 * they compare. Drags from outside the panel are given straight to the drop target's methods,
 * while drags of the views' own rows use the pointer.
 */
#include "juceveloranlib/src/UserPresets/Views/NewPlaylistButton.h"
#include "juceveloranlib/src/UserPresets/Views/PlaylistComponent.h"
#include "juceveloranlib/src/UserPresets/Views/PlaylistLiveView.h"
#include "juceveloranlib/src/UserPresets/Views/PlaylistViewSupport.h"
#include "juceveloranlib/src/UserPresets/Views/PlaylistsMenu.h"
#include "juceveloranlib/src/UserPresets/Views/tests/Inside.h"
#include "juceveloranlib/src/UserPresets/Views/tests/PlaylistViewsTestSupport.h"
#include "juceveloranlib/src/UserPresets/tests/Inside.h"
#include "juceveloranlib/src/buttons/TextBox.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/windows/InputPopups.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <gtest/gtest.h>

namespace
{
using namespace PlaylistViewsTest;

// Reads the buttons themselves, so a comparison also checks the order and the number of items the
// user sees.
std::vector<std::string> ItemTexts(const JVL::UserPresetsViewBase& list)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < list.GetItemCount(); ++i)
        texts.push_back(list.GetItem(static_cast<std::int32_t>(i))->GetText());
    return texts;
}

// One flag for each item in list order; for the menu {true, false} says that the first playlist is
// marked and the second is not.
std::vector<bool> ItemStates(const JVL::UserPresetsViewBase& list)
{
    std::vector<bool> states;
    for (std::size_t i = 0; i < list.GetItemCount(); ++i)
        states.push_back(list.GetItem(static_cast<std::int32_t>(i))->GetToggleState());
    return states;
}

// The panel's rows as "#song" and "preset" names.
std::vector<std::string> PanelRows(const JVL::PlaylistComponent& panel)
{
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < panel.GetItemCount(); ++i)
    {
        // The item's type decides how it is written: a song header becomes "#A", a preset row its
        // bare name. An item of neither type adds nothing, so the result could then be shorter
        // than GetItemCount.
        const JVL::Button* item = panel.GetItem(static_cast<std::int32_t>(i));
        if (const auto* song = dynamic_cast<const JVL::SongDetailComponent*>(item))
            rows.push_back("#" + song->GetSong().name);
        else if (const auto* preset = dynamic_cast<const JVL::PresetsDetailComponent*>(item))
            rows.push_back(preset->GetPreset().name);
    }
    return rows;
}

// The constructor fills the playlists but builds no window, so that a test can choose the current
// playlist or change the XML first. The window gets the address of the preset manager inside
// presets; presets is therefore declared before it and destroyed after it.
class PlaylistViews : public testing::Test
{
protected:
    PlaylistViews() { presets.MakePlaylists(); }

    bool BuildBrowser() { return window.Build(BrowserXml()); }
    JVL::PlaylistsMenu& Menu() { return window.Find<JVL::PlaylistsMenu>("Playlists Menu"); }
    JVL::PlaylistComponent& Panel() { return window.Find<JVL::PlaylistComponent>("Playlist Panel"); }
    JVL::TextInputPopup& Input() { return window.Find<JVL::TextInputPopup>("TextInputPopup"); }
    JVL::MessagePopup& Message() { return window.Find<JVL::MessagePopup>("MessagePopup"); }
    JVL::PlaylistController& Controller() { return *presets.mController; }

    // Takes the item by index at the time of the click, because a list may have replaced its
    // buttons since the last one. The point is in the item's own coordinates: 20 pixels in and
    // half way down.
    void ClickItem(JVL::UserPresetsViewBase& list, int index, bool right = false)
    {
        JVL::Button* item = list.GetItem(index);
        ASSERT_NE(item, nullptr) << index;
        window.screen.Click(*item, {20, item->getHeight() / 2}, right);
    }
    // Types the name into the shown text-input pop-up and confirms it.
    void EnterName(const std::string& name)
    {
        // Waits on both sides: the pop-up may still be about to open, and what the name causes is
        // compared after it has closed. Button 0 is the one that confirms. The cast to a reference
        // throws if the entry field is not a TextBox.
        JVL::TextInputPopup& input = Input();
        ASSERT_TRUE(PlaylistWindow::WaitFor([&] { return input.isVisible(); }));
        auto& entry = dynamic_cast<JVL::TextBox&>(*input.GetTextBox());
        entry.SetEntryText(name);
        window.screen.Click(*input.GetButton(0), {10, 10});
        ASSERT_TRUE(PlaylistWindow::WaitFor([&] { return !input.isVisible(); }));
    }
    // In the delete questions button 0 confirms and button 1 cancels. It returns once the pop-up
    // is gone, so the next pop-up a test waits for is a new one.
    void PressMessageButton(int index)
    {
        JVL::MessagePopup& popup = Message();
        ASSERT_TRUE(PlaylistWindow::WaitFor([&] { return popup.isVisible(); }));
        window.screen.Click(*popup.GetButton(index), {10, 10});
        ASSERT_TRUE(PlaylistWindow::WaitFor([&] { return !popup.isVisible(); }));
    }

    Presets presets;
    PlaylistWindow window{&presets.mPresetManager};
    // Records the lines of an opened pop-up menu as text with the item id in brackets, and answers
    // the menu with such an id.
    MenuRecorder menus;
};

// Follows one click from the menu through the controller to the panel and the two labels, then a
// second click that has to replace what the first one showed.
TEST_F(PlaylistViews, TheMenuListsThePlaylistsAndAClickOpensOneInThePanel)
{
    ASSERT_TRUE(BuildBrowser()) << window.builder.GetLastError();
    JVL::PlaylistsMenu& menu = Menu();
    EXPECT_EQ(ItemTexts(menu), (std::vector<std::string>{"Live", "Rehearsal"}));
    // Items are named after their list's title and their index counted from 0, so the second
    // playlist ends in 1.
    EXPECT_EQ(menu.GetItem(1)->getName().toStdString(), "Playlists Menu_Item_1");
    // No playlist is current yet, so no item is marked and the panel has no rows, although two
    // playlists exist.
    EXPECT_EQ(ItemStates(menu), (std::vector<bool>{false, false}));
    EXPECT_TRUE(PanelRows(Panel()).empty());

    ClickItem(menu, 0);
    EXPECT_EQ(Controller().GetCurrentPlaylist(), "Live");
    EXPECT_EQ(ItemStates(menu), (std::vector<bool>{true, false}));
    EXPECT_EQ(PanelRows(Panel()), (std::vector<std::string>{"#A", "Breathy Pad", "Bright Solo", "Muted Lead", "#B",
                                                            "#C", "Big Unison Lead", "Growl Bass"}));
    EXPECT_EQ(window.Find<UI::SmartComponent>("Current Playlist Name").GetText(), "Live");
    EXPECT_EQ(window.Find<UI::SmartComponent>("Current Playlist Info").GetText(),
              Controller().GetCurrentPlaylistInfo());
    // Rows stack at the row height; song headers get the larger font.
    EXPECT_EQ(Panel().GetItem(1)->getY(), 28);
    // Eight rows of 28 make 224, less than the 340 that the XML gives the panel: the height comes
    // from the rows, not from the attribute.
    EXPECT_EQ(Panel().getHeight(), 8 * 28);

    // Opening the second playlist has to clear the first one's mark and replace the eight rows
    // with its two.
    ClickItem(menu, 1);
    EXPECT_EQ(ItemStates(menu), (std::vector<bool>{false, true}));
    EXPECT_EQ(PanelRows(Panel()), (std::vector<std::string>{"#Warm up", "Breathy Pad"}));
}

// Compares three states: the browser's node before the window is built, the menu's items and the
// node afterwards. The extra playlist is in the model from the start but enters the node when the
// menu is built.
TEST_F(PlaylistViews, TheMenuBringsTheBrowsersPlaylistNodeUpToTheStoredPlaylists)
{
    // Stored behind the controller's back, as the start-up migration does.
    presets.mBrowser->GetModel().AddPlaylist("Imported", Veloran::Inside(Controller()).GetInstrumentKey(), 100);
    // Walks the browser's tree anew on each call, so the same lambda shows the node before and
    // after the build.
    const auto nodeNames = [&] {
        std::vector<std::string> names;
        for (const auto& child : presets.mBrowser->GetRootNode().children)
            if (child->name == "My Playlists")
                for (const auto& playlist : child->children)
                    names.push_back(playlist->name);
        return names;
    };
    // The starting point has to be proven: if the node already held "Imported", the last
    // comparison would say nothing about the menu.
    ASSERT_EQ(nodeNames(), (std::vector<std::string>{"Live", "Rehearsal"}));
    ASSERT_TRUE(BuildBrowser()) << window.builder.GetLastError();
    EXPECT_EQ(ItemTexts(Menu()), (std::vector<std::string>{"Live", "Rehearsal", "Imported"}));
    EXPECT_EQ(nodeNames(), (std::vector<std::string>{"Live", "Rehearsal", "Imported"}));
}

// What the new-playlist button makes of a typed name.
struct NewPlaylistCase
{
    std::string mTyped;
    std::vector<std::string> mPlaylists;
    // Works as a flag. Empty means that no message may appear; anything else means that an error
    // has to appear, and its text is checked for not being empty, not compared with this value.
    std::string mError;
};

// The cases run in one window and build on each other, so the lists grow: "Gig" from the first
// case is still there in the second, where the typed "Live" becomes "Live (1)". Their order cannot
// be changed without changing the lists.
TEST_F(PlaylistViews, TheNewPlaylistButtonCreatesFromTheTypedNameOrSaysWhyNot)
{
    const std::vector<NewPlaylistCase> cases = {
        {"Gig", {"Live", "Rehearsal", "Gig"}, ""},
        // Taken names are made unique, not refused.
        {"Live", {"Live", "Rehearsal", "Gig", "Live (1)"}, ""},
        {"", {"Live", "Rehearsal", "Gig", "Live (1)"}, "?"},
    };
    ASSERT_TRUE(BuildBrowser()) << window.builder.GetLastError();
    auto& button = window.Find<JVL::NewPlaylistButton>("New Playlist Button");
    for (const NewPlaylistCase& c : cases)
    {
        SCOPED_TRACE(c.mTyped);
        // The same button is clicked for each case, which also shows that the pop-up comes back
        // with its title and its suggested name after it was used.
        window.screen.Click(button, {20, 10});
        JVL::TextInputPopup& input = Input();
        ASSERT_TRUE(PlaylistWindow::WaitFor([&] { return input.isVisible(); }));
        EXPECT_EQ(input.GetTitleComponent()->GetText(), "New Playlist");
        EXPECT_EQ(dynamic_cast<JVL::TextBox&>(*input.GetTextBox()).GetEntryText(), "New Playlist");
        // The opener's icon is a title button's; Ok stays Ok.
        EXPECT_EQ(input.GetButton(0)->GetText(), "Ok");
        EnterName(c.mTyped);
        // Read once more after closing, so that neither opening nor confirming has replaced the
        // button's text.
        EXPECT_EQ(input.GetButton(0)->GetText(), "Ok");
        EXPECT_EQ(ItemTexts(Menu()), c.mPlaylists);
        // An empty name leaves the list as it was and brings the error. The message has to be
        // closed here, or it would still be up when a later click needs the button.
        if (!c.mError.empty())
        {
            ASSERT_TRUE(Message().isVisible());
            EXPECT_EQ(Message().GetTitleComponent()->GetText(), "Error");
            EXPECT_FALSE(Message().GetMessageComponent()->GetText().empty());
            PressMessageButton(0);
        }
        else
            EXPECT_FALSE(Message().isVisible());
    }
}

// Goes through the item menu's commands except Export. The expected lists carry over from one step
// to the next, so the indexes clicked refer to the list as the step before left it.
TEST_F(PlaylistViews, TheMenuRenamesDuplicatesAndDeletesAPlaylist)
{
    ASSERT_TRUE(BuildBrowser()) << window.builder.GetLastError();
    ClickItem(Menu(), 0, true);
    // The number in brackets is the id that Answer takes below: 1 renames, 2 duplicates and 3
    // deletes.
    EXPECT_EQ(menus.mLines, (std::vector<std::string>{"Rename[1]", "Duplicate[2]", "Delete[3]", "Export[4]"}));
    menus.Answer(1);
    EXPECT_EQ(Input().GetTitleComponent()->GetText(), "Rename Playlist");
    EnterName("Encore");
    // The renamed playlist keeps its place at the top instead of moving to the end.
    EXPECT_EQ(ItemTexts(Menu()), (std::vector<std::string>{"Encore", "Rehearsal"}));

    ClickItem(Menu(), 1, true);
    menus.Answer(2);
    EXPECT_EQ(Input().GetTitleComponent()->GetText(), "Duplicate Playlist");
    EnterName("Rehearsal 2");
    EXPECT_EQ(ItemTexts(Menu()), (std::vector<std::string>{"Encore", "Rehearsal", "Rehearsal 2"}));

    // A refused rename keeps the name and says why.
    ClickItem(Menu(), 0, true);
    menus.Answer(1);
    // "Rehearsal" belongs to another playlist. A rename to a taken name is refused, unlike a new
    // playlist, which gets a number added.
    EnterName("Rehearsal");
    ASSERT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetTitleComponent()->GetText(), "Error");
    PressMessageButton(0);
    EXPECT_EQ(ItemTexts(Menu()), (std::vector<std::string>{"Encore", "Rehearsal", "Rehearsal 2"}));

    // Cancel keeps it, Ok deletes it.
    ClickItem(Menu(), 2, true);
    menus.Answer(3);
    EXPECT_EQ(Message().GetMessageComponent()->GetText(), "Are you sure you want to delete Rehearsal 2 ?");
    PressMessageButton(1);
    // Three items are left after Cancel, so the question alone deletes nothing.
    EXPECT_EQ(ItemTexts(Menu()).size(), 3u);
    ClickItem(Menu(), 2, true);
    menus.Answer(3);
    PressMessageButton(0);
    EXPECT_EQ(ItemTexts(Menu()), (std::vector<std::string>{"Encore", "Rehearsal"}));
    // The controller is asked as well, since the item could be gone from the menu while the
    // playlist still existed.
    EXPECT_FALSE(Controller().PlaylistExists("Rehearsal 2"));
}

// An open menu takes the pointer's events, so the item gets no exit event that would end its hover
// colour. The view has to end it itself, and this checks that it does.
TEST_F(PlaylistViews, TheItemMenuEndsTheHoverLookOfItsPlaylist)
{
    std::string xml = BrowserXml();
    const std::string menuElement = "<playlistsmenu ";
    // The attribute goes in right behind the element's name. The search text ends with the space
    // that separates the two, so the inserted text has to bring its own space at the end.
    xml.insert(xml.find(menuElement) + menuElement.size(), "text-color-hover=\"FFFFD060\" ");
    ASSERT_TRUE(window.Build(xml)) << window.builder.GetLastError();
    JVL::PlaylistsMenu& menu = Menu();
    JVL::Button& live = *menu.GetItem(0);
    const juce::Point<int> at(20, live.getHeight() / 2);
    window.screen.Warp(live, at);
    // A move with no button held, which is what makes the item take its hover colour.
    window.screen.Send(live, at, {});
    // The second item is not under the pointer, so its colour serves as the normal one. It is read
    // while the first item is hovered.
    const juce::Colour plain = menu.GetItem(1)->mTextColour;
    // Without this the later comparison would also pass if the hover colour had never been
    // applied.
    ASSERT_EQ(live.mTextColour.getARGB(), 0xFFFFD060u) << "the pointer rests on the item";
    window.screen.Click(live, at, true);
    ASSERT_TRUE(menus.IsOpen());
    EXPECT_EQ(live.mTextColour.getARGB(), plain.getARGB()) << "the pointer is still there, the menu has it";
    // The right click opens the menu but does not open or mark the playlist.
    EXPECT_FALSE(live.GetToggleState());
    // Id 0 is the answer of a menu closed without a choice, so nothing is renamed or deleted and
    // no menu stays open.
    menus.Answer(0);
}

// The real file chooser is replaced by a function that stores its callback. The test can then look
// at the waiting message while the choice is still open and answer when it likes, first with no
// path, then with a good one and last with one that cannot be written.
TEST_F(PlaylistViews, ExportAsksWhereWithoutWaitingAndCancellingWritesNothing)
{
    ASSERT_TRUE(BuildBrowser()) << window.builder.GetLastError();
    std::vector<std::string> asked;
    std::function<void(const std::string&)> answer;
    // Kept so that the chooser can be put back at the end; the replacement refers to local
    // variables of this test.
    JVL::PlaylistFileChooser previous = JVL::GetPlaylistFileChooser();
    JVL::GetPlaylistFileChooser() = [&](const std::string& title, const std::string& start, const std::string& pattern,
                                        std::function<void(const std::string&)> done) {
        // Just the file name of the start path is kept, because its folder depends on the machine.
        // For the playlist "Live" the name is "Live".
        asked = {title, fs::path(start).filename().string(), pattern};
        answer = std::move(done);
    };
    const std::string target = presets.mDir.Path() + "/Live.vplst";
    // An empty path means that the user cancelled. It has to come first: the target must not exist
    // after that pass and must exist after the second.
    for (const std::string& chosen : {std::string(), target})
    {
        ClickItem(Menu(), 0, true);
        menus.Answer(4);
        // The chooser is open, the waiting message shows meanwhile.
        ASSERT_TRUE(answer);
        EXPECT_EQ(asked, (std::vector<std::string>{"Export Playlist Live", "Live", "*.vplst"}));
        EXPECT_TRUE(Message().isVisible());
        EXPECT_EQ(Message().GetMessageComponent()->GetText(), "Exporting, please wait . . .");
        // The callback is moved out and the variable set to null by hand, since a moved-from
        // std::function has an unspecified state. The check for an answer in the next pass then
        // proves that the chooser was opened again.
        auto done = std::move(answer);
        answer = nullptr;
        done(chosen);
        EXPECT_TRUE(PlaylistWindow::WaitFor([&] { return !Message().isVisible(); }));
        // Both passes in one line: for the empty path the file must be absent, for the target it
        // must be there.
        EXPECT_EQ(fs::exists(target), !chosen.empty());
    }
    // A folder that cannot be written turns the waiting message into the error.
    ClickItem(Menu(), 0, true);
    menus.Answer(4);
    ASSERT_TRUE(answer);
    // The parent folders do not exist, so writing fails. The same pop-up stays up and changes its
    // title and text, so nothing has to be waited for.
    answer(presets.mDir.Path() + "/missing/folder/Live.vplst");
    EXPECT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetTitleComponent()->GetText(), "Error");
    EXPECT_EQ(Message().GetMessageComponent()->GetText(), "An error occured while exporting the bank.");
    JVL::GetPlaylistFileChooser() = previous;
}

// The controller holds the current row; clicks and keys change it there and the rows' marks
// follow. The playlist is set before the build, so the panel starts with its rows.
TEST_F(PlaylistViews, APresetRowClickLoadsItAndTheCurrentRowFollowsTheController)
{
    Controller().SetCurrentPlaylist("Live");
    ASSERT_TRUE(BuildBrowser()) << window.builder.GetLastError();
    JVL::PlaylistComponent& panel = Panel();
    ClickItem(panel, 0);
    // Row 0 is the header "#A". A click selects it as a song and loads nothing.
    EXPECT_TRUE(presets.mManager.mLoaded.empty());
    EXPECT_EQ(Veloran::Inside(panel).GetSelectionKind(), JVL::PlaylistComponent::kSongs);
    ClickItem(panel, 2);
    // Exactly one request: the click must not load the preset twice, and the header click before
    // it must have added none.
    ASSERT_EQ(presets.mManager.mLoaded.size(), 1u);
    EXPECT_EQ(presets.mManager.mLoaded.back(), "Bright Solo");
    EXPECT_EQ(Controller().GetCurrentRow(), 2);
    // Just row 2 is marked, so the header selected before has lost its mark.
    EXPECT_EQ(ItemStates(panel), (std::vector<bool>{false, false, true, false, false, false, false, false}));

    // The keys step through the presets, over song headers.
    panel.grabKeyboardFocus();
    // The current row is 2. The first press goes to row 3, "Muted Lead"; the second passes the
    // headers #B and #C in rows 4 and 5 and lands on row 6.
    EXPECT_TRUE(window.screen.Key(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_TRUE(window.screen.Key(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(presets.mManager.mLoaded.back(), "Big Unison Lead");
    EXPECT_EQ(Controller().GetCurrentRow(), 6);
    EXPECT_TRUE(ItemStates(panel)[6]);
    // Back from row 6 over both headers to row 3, so the skipping works upwards too.
    EXPECT_TRUE(window.screen.Key(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(presets.mManager.mLoaded.back(), "Muted Lead");
}

// One long session on the panel: copy and paste by keys, rename and delete by the row menu, delete
// by key. Row numbers shift after each step and the comments give the row that is meant.
TEST_F(PlaylistViews, RowsAreCopiedPastedRenamedAndDeletedFromThePanel)
{
    Controller().SetCurrentPlaylist("Live");
    ASSERT_TRUE(BuildBrowser()) << window.builder.GetLastError();
    JVL::PlaylistComponent& panel = Panel();
    // Ctrl-click selects without loading; Ctrl+C and Ctrl+V copy behind the last selected row.
    JVL::Button* breathy = panel.GetItem(1);
    window.screen.Press(*breathy, {20, 10});
    // The press is followed by an event with Ctrl and the button held and one with Ctrl alone,
    // which is the release. Ctrl has to be in both for the panel to take it as a Ctrl-click.
    window.screen.Send(*breathy, {20, 10},
                       juce::ModifierKeys(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier));
    window.screen.Send(*breathy, {20, 10}, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    // The modifiers are shared by the whole process. Without this reset the later clicks would
    // still count as Ctrl-clicks.
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_TRUE(presets.mManager.mLoaded.empty());
    // Row 1 is selected although nothing was loaded, so selecting and loading are separate here.
    EXPECT_EQ(panel.mSelection, (std::set<std::int32_t>{1}));
    panel.grabKeyboardFocus();
    EXPECT_TRUE(window.screen.Key(juce::KeyPress('c', juce::ModifierKeys::ctrlModifier, 'c')));
    EXPECT_TRUE(window.screen.Key(juce::KeyPress('v', juce::ModifierKeys::ctrlModifier, 'v')));
    // The paste shows up through the message loop, so the test waits until the eight rows have
    // become nine.
    ASSERT_TRUE(PlaylistWindow::WaitFor([&] { return panel.GetItemCount() == 9; }));
    // The copy stands in row 2, right behind row 1 that was selected, and the rows after it move
    // down by one.
    EXPECT_EQ(PanelRows(panel), (std::vector<std::string>{"#A", "Breathy Pad", "Breathy Pad", "Bright Solo",
                                                          "Muted Lead", "#B", "#C", "Big Unison Lead", "Growl Bass"}));

    // The row menu of a preset row, then rename through it.
    ClickItem(panel, 3, true);
    // The ids do not follow the order of the lines: Rename comes first but has id 2. The answers
    // below go by id.
    EXPECT_EQ(menus.mLines,
              (std::vector<std::string>{"Rename[2]", "Copy[1]", "Paste[3]", "Delete[4]", "Duplicate[5]"}));
    menus.Answer(2);
    EXPECT_EQ(Input().GetTitleComponent()->GetText(), "Rename preset");
    EnterName("Solo Two");
    EXPECT_EQ(PanelRows(panel)[3], "Solo Two");

    // A song header's menu has no Copy and no Duplicate; Delete asks first.
    ClickItem(panel, 5);
    // Row 5 is "#B". The left click first makes the selection a song, so the menu that the right
    // click opens is the one for songs.
    ClickItem(panel, 5, true);
    EXPECT_EQ(menus.mLines, (std::vector<std::string>{"Rename[2]", "Paste[3]", "Delete[4]"}));
    menus.Answer(4);
    // The question counts what is selected and names its kind, and its text ends with a line break
    // that belongs to the comparison.
    EXPECT_EQ(Message().GetMessageComponent()->GetText(), "Are you sure you want to delete 1 Song ?\n");
    PressMessageButton(0);
    // Song B had no presets, so exactly one row disappears and nine become eight.
    EXPECT_EQ(PanelRows(panel), (std::vector<std::string>{"#A", "Breathy Pad", "Breathy Pad", "Solo Two", "Muted Lead",
                                                          "#C", "Big Unison Lead", "Growl Bass"}));

    // The Delete key removes the selected preset after the same question.
    ClickItem(panel, 2);
    panel.grabKeyboardFocus();
    // Row 2, the pasted "Breathy Pad", is selected. The key asks the same way the menu does, with
    // "Preset" in place of "Song".
    EXPECT_TRUE(window.screen.Key(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(Message().GetMessageComponent()->GetText(), "Are you sure you want to delete 1 Preset ?\n");
    PressMessageButton(0);
    EXPECT_EQ(PanelRows(panel), (std::vector<std::string>{"#A", "Breathy Pad", "Solo Two", "Muted Lead", "#C",
                                                          "Big Unison Lead", "Growl Bass"}));
}

// The panel's slot is called by its name, with no button in the XML for it.
TEST_F(PlaylistViews, TheNewSongSlotAndAddedPresetsShowInThePanel)
{
    Controller().SetCurrentPlaylist("Rehearsal");
    ASSERT_TRUE(BuildBrowser()) << window.builder.GetLastError();
    CallSlot<void()>(Panel(), "CreateNewSong");
    EXPECT_EQ(Input().GetTitleComponent()->GetText(), "New Song");
    EnterName("Set two");
    // No song is named, so the preset joins the last one, "Set two", which was just created. That
    // also shows that the new song was put at the end.
    Controller().AddPresetsToPlaylist({presets.Preset("Stage", "Growl Bass")}, "Rehearsal");
    // Reports the change to the controller's listeners, as the rows are compared right after it.
    Controller().OnPlaylistModified("Rehearsal");
    EXPECT_EQ(PanelRows(Panel()), (std::vector<std::string>{"#Warm up", "Breathy Pad", "#Set two", "Growl Bass"}));
}

// The toolbar's "new playlist" with one preset chosen takes the current preset.
TEST(PlaylistViewsToolbar, ANewPlaylistFromTheToolbarHoldsTheCurrentPreset)
{
    // MakePlaylists is not called here, so the new playlist is the first one.
    Presets presets;
    // Reads a real preset file into the manager's current preset; this has to happen before the
    // slot asks for it.
    ASSERT_TRUE(
        JVL::PresetData::ReadPresetFile(presets.Preset("Factory", "Bright Solo"), presets.mPresetManager.mCurrent, 0));
    PlaylistWindow window(&presets.mPresetManager);
    ASSERT_TRUE(window.Build(BrowserXml())) << window.builder.GetLastError();
    CallSlot<void()>(window.Find<JVL::NewPlaylistButton>("New Playlist Button"), "NewPlaylistFromToolbar");
    auto& input = window.Find<JVL::TextInputPopup>("TextInputPopup");
    ASSERT_TRUE(input.isVisible());
    dynamic_cast<JVL::TextBox&>(*input.GetTextBox()).SetEntryText("Encore");
    window.screen.Click(*input.GetButton(0), {10, 10});
    ASSERT_TRUE(PlaylistWindow::WaitFor([&] { return !input.isVisible(); }));
    // The new playlist is opened by the test itself so that GetRows answers its rows.
    presets.mController->SetCurrentPlaylist("Encore");
    std::vector<std::string> names;
    // The song's name is left out of the comparison; what counts is that one header exists and the
    // preset follows it.
    for (const JVL::PlaylistController::Row& row : presets.mController->GetRows())
        names.push_back(row.isSong ? "#" : row.preset.name);
    EXPECT_EQ(names, (std::vector<std::string>{"#", "Bright Solo"}));
}

// Reuses the playlists and the helpers of the base fixture, but its tests build the stage XML in
// place of the browser's.
class LiveView : public PlaylistViews
{
protected:
    JVL::PlaylistLivePanel& Songs() { return window.Find<JVL::PlaylistLivePanel>("Live Songs"); }
    JVL::PlaylistLiveComponent& Column() { return window.Find<JVL::PlaylistLiveComponent>("Live Playlist Component"); }
    std::vector<std::string> Texts(const std::vector<std::unique_ptr<JVL::PresetLiveComponent>>& buttons)
    {
        std::vector<std::string> texts;
        // Puts a star behind the marked button, so one list shows both the names and the current
        // preset, as in "Muted Lead*".
        for (const auto& button : buttons)
            texts.push_back(button->GetText() + (button->GetToggleState() ? "*" : ""));
        return texts;
    }
};

// The songs panel and the preset column are two views that have to agree. The test changes the
// current preset by the controller, a preset click, a song click, a slot and a key, and checks
// both views and the names the panel sends out.
TEST_F(LiveView, TheStageViewFollowsTheCurrentPresetAndStepsThroughSongs)
{
    Controller().SetCurrentPlaylist("Live");
    ASSERT_TRUE(window.Build(LiveXml())) << window.builder.GetLastError();
    JVL::PlaylistLivePanel& songs = Songs();
    // The recorders are attached before the first load, so they catch the texts it sends.
    const auto names = RecordTexts(songs, "song-preset-name-changed");
    const auto presetNames = RecordTexts(songs, "preset-name-changed");
    ASSERT_EQ(Veloran::Inside(songs).GetSongItems().size(), 3u);
    // Three songs of 30 pixels each; the empty song B takes its place as well.
    EXPECT_EQ(songs.getHeight(), 90);
    // Song A is shown from the start, but no star appears because no preset is loaded yet.
    EXPECT_EQ(Texts(Column().GetPresetButtons()),
              (std::vector<std::string>{"Breathy Pad", "Bright Solo", "Muted Lead"}));

    // Row 3 counts the header: #A is row 0, so this is the third preset of the song.
    ASSERT_TRUE(Controller().LoadRow(3, false));
    EXPECT_EQ(Texts(Column().GetPresetButtons()),
              (std::vector<std::string>{"Breathy Pad", "Bright Solo", "Muted Lead*"}));
    ASSERT_FALSE(names->empty());
    // The song signal carries "song : preset", the other one just the preset's name.
    EXPECT_EQ(names->back(), "A : Muted Lead");
    EXPECT_EQ(presetNames->back(), "Muted Lead");

    // A click on a preset loads it.
    window.screen.Click(*Column().GetPresetButtons()[0], {20, 10});
    EXPECT_EQ(presets.mManager.mLoaded.back(), "Breathy Pad");
    EXPECT_EQ(names->back(), "A : Breathy Pad");

    // A click on song C shows it and loads its first preset; B has none to show.
    window.screen.Click(*Veloran::Inside(songs).GetSongItems()[2], {20, 10});
    // The shown song changes through the message loop after the click. Index 2 is C, counted from
    // 0 over the songs, not over the rows.
    ASSERT_TRUE(PlaylistWindow::WaitFor([&] { return Veloran::Inside(songs).GetShownSong() == 2; }));
    EXPECT_EQ(presets.mManager.mLoaded.back(), "Big Unison Lead");
    EXPECT_EQ(Texts(Column().GetPresetButtons()), (std::vector<std::string>{"Big Unison Lead*", "Growl Bass"}));
    EXPECT_EQ(names->back(), "C : Big Unison Lead");
    // "next-song" on the last song does nothing; "previous-song" shows B, whose column is empty.
    const std::size_t loads = presets.mManager.mLoaded.size();
    // C is the last song. The number of loads stays the same, so the step neither wraps round to A
    // nor loads C's first preset again.
    CallSlot<void()>(songs, "next-song");
    EXPECT_EQ(presets.mManager.mLoaded.size(), loads);
    CallSlot<void()>(songs, "previous-song");
    // Empty songs are not skipped: index 1 is B. Its column has no buttons and is hidden.
    EXPECT_EQ(Veloran::Inside(songs).GetShownSong(), 1);
    EXPECT_TRUE(Column().GetPresetButtons().empty());
    EXPECT_FALSE(Column().isVisible());

    // The arrow keys step, but not with a modifier held.
    songs.grabKeyboardFocus();
    // The key is not taken when Shift is held, so it stays free for other handlers.
    EXPECT_FALSE(window.screen.Key(juce::KeyPress(juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE(window.screen.Key(juce::KeyPress(juce::KeyPress::downKey)));
    // B is shown but has no presets, and the loaded one is still row 6, "Big Unison Lead". The
    // step goes on from there to row 7 and not from the shown song.
    EXPECT_EQ(presets.mManager.mLoaded.back(), "Growl Bass");
}

// Opens the stage's playlist menu twice: the first choice is the playlist already open, the second
// another one.
TEST_F(LiveView, TheStageMenuSwitchesPlaylistsAndLoadsTheFirstPreset)
{
    Controller().SetCurrentPlaylist("Live");
    ASSERT_TRUE(window.Build(LiveXml())) << window.builder.GetLastError();
    window.screen.Click(window.Find<UI::SmartComponent>("Stage Choose Playlist Menu Button"), {20, 10});
    // The current playlist has the tick; ids count from 1 in the order of the playlists.
    EXPECT_EQ(menus.mLines, (std::vector<std::string>{"Live[1 ticked]", "Rehearsal[2]"}));
    menus.Answer(1);
    // Choosing the playlist that is already open must not load its first preset over what is
    // playing.
    EXPECT_TRUE(presets.mManager.mLoaded.empty());
    window.screen.Click(window.Find<UI::SmartComponent>("Stage Choose Playlist Menu Button"), {20, 10});
    menus.Answer(2);
    EXPECT_EQ(Controller().GetCurrentPlaylist(), "Rehearsal");
    // The switch causes one load, and the preset is the first one of the playlist's first song.
    ASSERT_EQ(presets.mManager.mLoaded.size(), 1u);
    EXPECT_EQ(presets.mManager.mLoaded.back(), "Breathy Pad");
    // The three song items of "Live" are replaced by the one of "Rehearsal".
    EXPECT_EQ(Veloran::Inside(Songs()).GetSongItems().size(), 1u);
}

// Bad GUI XML is refused with a message that names the element, or in the
// words of the service that read the value.
struct BadXmlCase
{
    std::string mXml;
    // A part of the expected error; the builder may put more text around it.
    std::string mMessage;
};

// Each case changes one value or leaves out one part of XML that is otherwise complete, so the
// message can be put down to that change. The two heights differ in their limits: the menu refuses
// 0 as well, the stage view's message speaks of negative values.
TEST(PlaylistViewsXml, BadAttributesAndMissingPartsAreRefusedWithTheirElement)
{
    Presets presets;
    const std::vector<BadXmlCase> cases = {
        {BrowserXml("tall"), "Unknown character in expression tall"},
        {BrowserXml("0"), "item-h must be above 0"},
        {BrowserXml("30", "not a colour"), "Attribute color malformed not a colour"},
        {"<playlistcomponent title=\"Lonely Panel\" x=\"0\" y=\"0\" w=\"100\" h=\"100\"/>",
         "Mandatory component User Presets Zoomable not found"},
        {LiveXml("-5"), "item-height must not be negative"},
        {LiveXml("30", false), "Cannot find \"Stage Choose Playlist Menu Button\" button for PlaylistLivePanel."},
        {"<liveplaylistcomponent title=\"Loose Column\" x=\"0\" y=\"0\" w=\"100\" h=\"100\"/>",
         "Cannot find zoomable parent of PlaylistLiveComponent(Loose Column) named Playlist Content Viewport"},
    };
    for (const BadXmlCase& c : cases)
    {
        SCOPED_TRACE(c.mXml);
        // A new window for each case, so neither views nor an error text from the case before can
        // take part.
        PlaylistWindow window(&presets.mPresetManager);
        EXPECT_FALSE(window.Build(c.mXml));
        // Looks for the text inside the error and prints the whole error when it is not found.
        EXPECT_NE(window.builder.GetLastError().find(c.mMessage), std::string::npos) << window.builder.GetLastError();
    }
    // Without a preset browser the views cannot be made.
    JVL::IPresetManager empty;
    // The manager here has no browser at all, and the four elements have to fail with the same
    // message instead of using a null controller.
    for (const std::string element : {"playlistsmenu", "newplaylistbutton", "playlistcomponent", "liveplaylistpanel"})
    {
        PlaylistWindow window(&empty);
        EXPECT_FALSE(window.Build("<" + element + " title=\"Orphan\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"));
        EXPECT_NE(window.builder.GetLastError().find("The preset Browser Controller hasn't been created yet"),
                  std::string::npos)
            << window.builder.GetLastError();
    }
}

// A list that presets are dragged from, as the browser's result list is.
class PresetSource : public UI::SmartComponent, public JVL::IPresetDragSource
{
public:
    explicit PresetSource(std::vector<std::string> paths) : SmartComponent("Preset source"), mPaths(std::move(paths)) {}
    // A single path can be named just when exactly one preset is dragged; for none or several the
    // answer is empty and the target has to ask for the data.
    std::string GetDraggedPresetPath() override { return mPaths.size() == 1 ? mPaths.front() : std::string(); }
    std::vector<JVL::PresetData> GetDraggedPresetsData() override
    {
        std::vector<JVL::PresetData> presets;
        for (const std::string& path : mPaths)
        {
            JVL::PresetData preset;
            // A file that cannot be read is left out, so this list can be shorter than the number
            // GetNbDraggedPresets answers.
            if (JVL::PresetData::ReadPresetFile(path, preset, 3))
                presets.push_back(preset);
        }
        return presets;
    }
    // Counts the paths given, without reading the files.
    std::int32_t GetNbDraggedPresets() override { return static_cast<std::int32_t>(mPaths.size()); }

private:
    std::vector<std::string> mPaths;
};

// The middle of the upper or lower half of a row, in the panel.
juce::Point<int> InRow(const JVL::PlaylistComponent& panel, int row, bool lower)
{
    // A quarter or three quarters down the row. With rows of 28, row 1 starts at 28, so its halves
    // give y 35 and y 49.
    const JVL::Button& item = *panel.GetItem(row);
    return {item.getX() + 20, item.getY() + (lower ? 3 : 1) * item.getHeight() / 4};
}

// The panel decides by two things, the drag's description and the type or identity of the
// component it comes from. The queries pair them in both right and wrong ways.
TEST_F(PlaylistViews, OnlyPresetListsAndThePanelItselfMayDropOnThePanel)
{
    ASSERT_TRUE(BuildBrowser()) << window.builder.GetLastError();
    JVL::PlaylistComponent& panel = Panel();
    // Empty on purpose: interest depends on the source being a preset list, not on how many
    // presets it carries.
    PresetSource list({});
    UI::SmartComponent plain("plain");
    using Details = juce::DragAndDropTarget::SourceDetails;
    EXPECT_TRUE(panel.isInterestedInDragSource(Details("ROW_PRESET_DRAG", &list, {})));
    // The panel's own description is accepted because the source is this very panel; the next
    // query sends the same description from another component.
    EXPECT_TRUE(panel.isInterestedInDragSource(Details(JVL::PlaylistComponent::kDragDescription, &panel, {})));
    EXPECT_FALSE(panel.isInterestedInDragSource(Details(JVL::PlaylistComponent::kDragDescription, &list, {})))
        << "rows of another playlist panel are pasted by the menu, not dropped here";
    EXPECT_FALSE(panel.isInterestedInDragSource(Details("ROW_PRESET_DRAG", &plain, {})));
    // No playlist open: nothing to drop into.
    EXPECT_EQ(panel.InsertionIndexAt({20, 5}), -2);
    panel.itemDropped(Details("ROW_PRESET_DRAG", &list, {20, 5}));
    EXPECT_TRUE(PanelRows(panel).empty());
}

// Hands the drag to the panel's drop methods directly. First comes a move, to see the feedback,
// then the drop at the same point, and then a second drop below the rows.
TEST_F(PlaylistViews, PresetsDroppedFromAListGoWhereTheyAreDropped)
{
    ASSERT_TRUE(BuildBrowser()) << window.builder.GetLastError();
    ClickItem(Menu(), 0);
    JVL::PlaylistComponent& panel = Panel();
    PresetSource list({presets.Preset("Stage", "Punchy Stab"), presets.Preset("Studio", "Night Session")});
    // The lower half of row 1 means the gap behind it, so the presets go in at row 2, between
    // "Breathy Pad" and "Bright Solo".
    const juce::DragAndDropTarget::SourceDetails over("ROW_PRESET_DRAG", &list, InRow(panel, 1, true));
    panel.itemDragMove(over);
    // The gap lies in song A, so its header in row 0 is highlighted rather than the row under the
    // pointer.
    EXPECT_EQ(Veloran::Inside(panel).GetHighlight(), 0) << "the song that takes them";
    EXPECT_TRUE(panel.GetDraggingLine().isVisible());
    // The line sits one pixel above the row it would push down: row 2 starts at 56, so the line is
    // at 55.
    EXPECT_EQ(panel.GetDraggingLine().getY(), panel.GetItem(2)->getY() - 1);
    panel.itemDropped(over);
    // Both presets are inserted as a block and keep the order they have in the list.
    EXPECT_EQ(PanelRows(panel),
              (std::vector<std::string>{"#A", "Breathy Pad", "Punchy Stab", "Night Session", "Bright Solo",
                                        "Muted Lead", "#B", "#C", "Big Unison Lead", "Growl Bass"}));
    EXPECT_EQ(Veloran::Inside(panel).GetHighlight(), -1);
    EXPECT_FALSE(panel.GetDraggingLine().isVisible());
    // The drop also has to end the drag state, or the panel would still behave as if a drag were
    // above it.
    EXPECT_EQ(panel.mDragOver, 0);

    // Below every row: they join the last song at its end.
    PresetSource one({presets.Preset("Stage", "Dirty Sax Lead")});
    // Ten rows reach down to 280, so the point at 285 is below the last one. No song header is
    // there to decide, and the presets go to the end of C.
    panel.itemDropped({"ROW_PRESET_DRAG", &one, {20, panel.getHeight() + 5}});
    EXPECT_EQ(PanelRows(panel).back(), "Dirty Sax Lead");
}

// Drags one row with the pointer. The cases share the window, so the second starts from the order
// that the first one left.
TEST_F(PlaylistViews, RowsDraggedInsideThePanelMove)
{
    ASSERT_TRUE(BuildBrowser()) << window.builder.GetLastError();
    ClickItem(Menu(), 0);
    JVL::PlaylistComponent& panel = Panel();
    struct Case
    {
        int row;
        bool lower;
        std::vector<std::string> rows;
    };
    // In the second case "Muted Lead" leaves A for C: its removal moves the headers up by one, so
    // #C ends in row 4 and the preset right behind it in row 5.
    const std::vector<Case> cases = {
        // The upper half of a preset row goes above it.
        {2, false, {"#A", "Breathy Pad", "Muted Lead", "Bright Solo", "#B", "#C", "Big Unison Lead", "Growl Bass"}},
        // The lower half of a song header goes to its top.
        {5, true, {"#A", "Breathy Pad", "Bright Solo", "#B", "#C", "Muted Lead", "Big Unison Lead", "Growl Bass"}},
    };
    for (const Case& c : cases)
    {
        const std::vector<std::string> before = PanelRows(panel);
        // The row is looked up before each drag because it moves: 3 in the first case, 2 in the
        // second.
        const auto from = static_cast<int>(std::find(before.begin(), before.end(), "Muted Lead") - before.begin());
        JVL::Button& item = *panel.GetItem(from);
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        window.screen.Press(item, {20, 5});
        // Past the threshold the drag starts; then the pointer goes to the drop point.
        window.screen.Send(item, {20, 5 + JVL::PlaylistComponent::kDragThreshold + 4}, left);
        // The target is computed from the rows as they are during the drag; the move itself
        // happens at the release.
        const juce::Point<int> target = InRow(panel, c.row, c.lower);
        window.screen.Warp(panel, target);
        window.screen.Send(panel, target, left);
        EXPECT_EQ(Veloran::Inside(panel).GetDragSourcePlaylist(), "Live");
        // The dragged row is alone, though other rows may have been touched before.
        EXPECT_EQ(panel.GetNbDraggedPresets(), 1);
        EXPECT_TRUE(panel.GetDraggingLine().isVisible()) << c.row;
        // The button is released on the panel, not on the item that was pressed.
        window.screen.Release(panel, target);
        // The rows change after the release has returned, so the test waits until they differ and
        // then checks the order.
        ASSERT_TRUE(PlaylistWindow::WaitFor([&] { return PanelRows(panel) != before; })) << c.row;
        EXPECT_EQ(PanelRows(panel), c.rows) << c.row << (c.lower ? " lower" : " upper");
        EXPECT_FALSE(panel.GetDraggingLine().isVisible());
        // The dragged image goes away after the drop; the next drag starts after it.
        ASSERT_TRUE(PlaylistWindow::WaitFor([&] { return !window.root.isDragAndDropActive(); }));
    }
}

// A drag that starts on a selected row has to carry the whole selection. Two things could break
// it: the press, or the release, could be taken as a click that selects just the row under the
// pointer.
TEST_F(PlaylistViews, SelectedRowsDraggedInsideThePanelMoveTogether)
{
    ASSERT_TRUE(BuildBrowser()) << window.builder.GetLastError();
    ClickItem(Menu(), 0);
    JVL::PlaylistComponent& panel = Panel();
    ASSERT_EQ(PanelRows(panel), (std::vector<std::string>{"#A", "Breathy Pad", "Bright Solo", "Muted Lead", "#B", "#C",
                                                          "Big Unison Lead", "Growl Bass"}));
    // "Bright Solo", then Ctrl-click "Muted Lead": two preset rows selected.
    ClickItem(panel, 2);
    JVL::Button& item = *panel.GetItem(3);
    const juce::ModifierKeys ctrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    window.screen.Warp(item, {20, 5});
    // Ctrl alone, then Ctrl with the button, then Ctrl alone again: a move, a press and a release
    // that together make a Ctrl-click.
    window.screen.Send(item, {20, 5}, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    window.screen.Send(item, {20, 5}, ctrl);
    window.screen.Send(item, {20, 5}, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    juce::ModifierKeys::currentModifiers = {};
    ASSERT_EQ(panel.mSelection, (std::set<std::int32_t>{2, 3}));

    // "Muted Lead" dragged below "Big Unison Lead" carries the other one along.
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    const std::vector<std::string> before = PanelRows(panel);
    // A plain press without Ctrl on a row of the selection. It must not reduce {2, 3} to {3},
    // since the drag that follows needs both.
    window.screen.Press(item, {20, 5});
    window.screen.Send(item, {20, 5 + JVL::PlaylistComponent::kDragThreshold + 4}, left);
    // The lower half of row 6 is the gap between "Big Unison Lead" and "Growl Bass".
    const juce::Point<int> target = InRow(panel, 6, true);
    window.screen.Warp(panel, target);
    window.screen.Send(panel, target, left);
    EXPECT_TRUE(panel.GetDraggingLine().isVisible());
    window.screen.Release(panel, target);
    ASSERT_TRUE(PlaylistWindow::WaitFor([&] { return PanelRows(panel) != before; }));
    // Both rows arrive there in their old order. Taking them out of A moves the later rows up by
    // two, so they end in rows 5 and 6.
    EXPECT_EQ(PanelRows(panel), (std::vector<std::string>{"#A", "Breathy Pad", "#B", "#C", "Big Unison Lead",
                                                          "Bright Solo", "Muted Lead", "Growl Bass"}));
    ASSERT_TRUE(PlaylistWindow::WaitFor([&] { return !window.root.isDragAndDropActive(); }));

    // Released over the dragged row itself: that release is no click, the drop gets the selection whole.
    panel.mSelection = {5, 6};
    // Selection and anchor are set by hand to where the two moved rows are now, 5 and 6, with no
    // clicks that would load a preset.
    panel.mAnchor = 6;
    std::vector<std::set<std::int32_t>> dropped;
    UI::SignalSlotEntry entry;
    // The signal is handed over as an untyped value, and the cast below has to name exactly its
    // type or it throws.
    ASSERT_TRUE(panel.GetSignal("ItemDropped", entry));
    boost::any_cast<boost::signals2::signal<void()>*>(entry.mValue)->connect([&] {
        // Copies the selection at the moment of the signal; read later, it could already have
        // changed.
        dropped.push_back(panel.mSelection);
    });
    JVL::Button& muted = *panel.GetItem(6);
    window.screen.Press(muted, {20, 5});
    window.screen.Send(muted, {20, 5 + JVL::PlaylistComponent::kDragThreshold + 4}, left);
    const juce::Point<int> itself = InRow(panel, 6, true);
    window.screen.Warp(panel, itself);
    window.screen.Send(panel, itself, left);
    // The panel knows of the drag above it before the button goes up.
    ASSERT_EQ(panel.mDragOver, 1);
    window.screen.Release(panel, itself);
    ASSERT_TRUE(PlaylistWindow::WaitFor([&] { return !window.root.isDragAndDropActive(); }));
    // One signal with both rows. Had the release counted as a click on row 6, the selection would
    // have been {6}.
    EXPECT_EQ(dropped, (std::vector<std::set<std::int32_t>>{{5, 6}}));
}

// While a drag rests near the upper or lower edge, a timer scrolls the view. The test scrolls down
// to the end, checks the insertion line, stops in the middle, scrolls up again and drops at the
// bottom, then repeats the start and stop with presets from a list.
TEST_F(PlaylistViews, ADragRestingNearAnEdgeOfTheViewScrollsTheRowsThatWay)
{
    // More rows than the panel's view shows.
    Controller().AddPresetsToPlaylist(
        {presets.Preset("Factory", "Warm Section"), presets.Preset("Stage", "Dirty Sax Lead"),
         presets.Preset("Stage", "Punchy Stab"), presets.Preset("Studio", "Evolving Choir"),
         presets.Preset("Studio", "Night Session"), presets.Preset("Studio", "Soft Flute Air"),
         presets.Preset("Studio", "Synth Brass Keys")},
        "Live");
    ASSERT_TRUE(BuildBrowser()) << window.builder.GetLastError();
    // At the top of the display, so that its pointer reaches the view's bottom edge.
    window.screen.mWindow->setTopLeftPosition(10, 0);
    ClickItem(Menu(), 0);
    JVL::PlaylistComponent& panel = Panel();
    auto& view = window.Find<JVL::ZoomableComponent>("Playlist Zoomable");
    juce::Viewport& viewport = view.GetViewport();
    // How far the view can scroll. "Live" has 8 rows and gets 7 more, so 15 rows of 28 make 420,
    // against a view of less than 340.
    const int hidden = panel.getHeight() - viewport.getViewHeight();
    ASSERT_GT(hidden, 0);
    // The edge bands of the shown rows: the bottom one above the horizontal bar.
    ASSERT_LT(viewport.getViewHeight(), view.getHeight()) << "the rows are wider than the view";
    // Four pixels above the lower end of the shown rows, converted from the viewport's coordinates
    // to those of the zoomable. Measured from the zoomable's own height, the point would lie on
    // the scroll bar.
    const juce::Point<int> bottom = view.getLocalPoint(&viewport, juce::Point<int>(20, viewport.getViewHeight() - 4));
    const juce::Point<int> top(20, 4);
    const juce::Point<int> middle(20, view.getHeight() / 2);
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    // Moves the pointer and sends the matching drag event, so the position that a timer reads and
    // the event agree.
    const auto dragTo = [&](juce::Point<int> at) {
        window.screen.Warp(view, at);
        window.screen.Send(view, at, left);
    };
    // The pointer stays there until the view reaches the position (a stray
    // event of the display cannot stop the scroll for good).
    const auto restUntil = [&](juce::Point<int> at, const std::function<bool()>& reached) {
        // Sends the same position again on each check. That is good enough to reach a scroll
        // position, but it hides whether the line follows by itself, which is checked separately
        // below.
        return PlaylistWindow::WaitFor([&] {
            window.screen.Send(view, at, left);
            return reached();
        });
    };

    JVL::Button& item = *panel.GetItem(1); // "Breathy Pad"
    window.screen.Press(item, {20, 5});
    window.screen.Send(item, {20, 5 + JVL::PlaylistComponent::kDragThreshold + 4}, left);
    // Without a running drag none of the scrolling below would start, so the test stops here if
    // the threshold was not passed.
    ASSERT_TRUE(window.root.isDragAndDropActive());
    dragTo(bottom);
    // Where the insertion line is before the rows have moved far; compared after the scrolling.
    const int lineBefore = panel.GetDraggingLine().getY();
    ASSERT_TRUE(restUntil(bottom, [&] { return viewport.getViewPositionY() > 0; }));
    // The pointer rests: the line follows the rows as they pass under it.
    // Only a stray event of the display that stopped the scroll is answered.
    ASSERT_TRUE(PlaylistWindow::WaitFor([&] {
        // Done when the view is at its end. Until then an event is sent just if the timer has
        // stopped; while it runs the pointer really rests, and the line has to be moved by the
        // scrolling itself.
        if (viewport.getViewPositionY() == hidden)
            return true;
        if (!view.isTimerRunning(JVL::ZoomableComponent::kAutoScrollTimer))
            window.screen.Send(view, bottom, left);
        return false;
    }));
    const juce::Rectangle<int> followed = panel.GetDraggingLine().getBounds();
    EXPECT_TRUE(panel.GetDraggingLine().isVisible());
    // The pointer has not moved, but the rows under it have. The line is measured in the panel, so
    // its y has to be a different one.
    EXPECT_NE(followed.getY(), lineBefore) << "other rows are under the pointer now";
    // Where a move of the pointer to the same place puts it.
    panel.itemDragMove(juce::DragAndDropTarget::SourceDetails(JVL::PlaylistComponent::kDragDescription, &panel,
                                                              panel.getLocalPoint(&view, bottom)));
    // The move just sent recomputes the line for the same point. Equal bounds show that the
    // scrolling had kept it where it belongs.
    EXPECT_EQ(followed, panel.GetDraggingLine().getBounds());
    // Away from the edges the rows stay put; at the top they come back down.
    dragTo(middle);
    // Step and timer are both checked: a timer still running with step 0 would go on for nothing.
    EXPECT_EQ(view.mAutoScrollStep, 0);
    EXPECT_FALSE(view.isTimerRunning(JVL::ZoomableComponent::kAutoScrollTimer));
    dragTo(top);
    // The view is at its end, so a smaller position proves that it scrolls upwards.
    ASSERT_TRUE(restUntil(top, [&] { return viewport.getViewPositionY() < hidden; }));
    // Released in the bottom band once the last row shows: the row goes last.
    dragTo(bottom);
    // The drop has to wait for the end of the rows; released earlier, "Breathy Pad" would land in
    // the middle.
    ASSERT_TRUE(restUntil(bottom, [&] { return viewport.getViewPositionY() == hidden; }));
    window.screen.Release(view, bottom);
    ASSERT_TRUE(PlaylistWindow::WaitFor([&] { return PanelRows(panel).back() == "Breathy Pad"; }))
        << PanelRows(panel).back();
    // Still 8 + 7 rows, so the row was moved and not copied.
    EXPECT_EQ(PanelRows(panel).size(), 15u);
    EXPECT_EQ(view.mAutoScrollStep, 0) << "the drop ends the scrolling";
    ASSERT_TRUE(PlaylistWindow::WaitFor([&] { return !window.root.isDragAndDropActive(); }));

    // Presets dragged from a list scroll the view too; leaving it stops them.
    PresetSource list({presets.Preset("Stage", "Growl Bass")});
    using Details = juce::DragAndDropTarget::SourceDetails;
    panel.itemDragMove(Details("ROW_PRESET_DRAG", &list, panel.getLocalPoint(&view, top)));
    // The step is negative near the top, which moves the view up. The same scrolling works for
    // presets that come from outside the panel.
    EXPECT_EQ(view.mAutoScrollStep, -10);
    EXPECT_TRUE(view.isTimerRunning(JVL::ZoomableComponent::kAutoScrollTimer));
    // Leaving sends no further moves, so the exit itself has to stop the timer.
    panel.itemDragExit(Details("ROW_PRESET_DRAG", &list, {-5, -5}));
    EXPECT_EQ(view.mAutoScrollStep, 0);
    EXPECT_FALSE(view.isTimerRunning(JVL::ZoomableComponent::kAutoScrollTimer));
}

// Covers the three things a preset drag can do in the menu: drop on a playlist with songs, rest on
// one until it opens, and drop on one without songs.
TEST_F(PlaylistViews, PresetsDroppedOnAPlaylistJoinItsLastSongAndARestOpensIt)
{
    std::string error;
    std::string fresh = "Fresh";
    ASSERT_TRUE(Controller().CreatePlaylist(fresh, error)) << error;
    ASSERT_TRUE(BuildBrowser()) << window.builder.GetLastError();
    JVL::PlaylistsMenu& menu = Menu();
    ASSERT_EQ(ItemTexts(menu), (std::vector<std::string>{"Live", "Rehearsal", "Fresh"}));
    // Takes the item again on each call, so the point is right even after the menu has replaced
    // its buttons.
    const auto centre = [&](int i) { return menu.GetItem(i)->getBounds().getCentre(); };
    // Loads the songs of a playlist by name, so the result can be checked without opening it. A
    // playlist without songs answers an empty name and no presets.
    const auto lastSong = [&](const std::string& playlist) {
        std::vector<JVL::PlaylistController::Song> songs;
        EXPECT_TRUE(Controller().LoadSongs(playlist, songs));
        std::vector<std::string> names;
        if (!songs.empty())
            for (const auto& preset : songs.back().presets)
                names.push_back(preset.name);
        return std::make_pair(songs.empty() ? std::string() : songs.back().name, names);
    };
    using Details = juce::DragAndDropTarget::SourceDetails;

    // From the browser's list onto "Rehearsal".
    PresetSource list({presets.Preset("Stage", "Punchy Stab")});
    EXPECT_TRUE(menu.isInterestedInDragSource(Details("ROW_PRESET_DRAG", &list, {})));
    // "Rehearsal" is not the open playlist; the preset joins its last song all the same.
    menu.itemDropped(Details("ROW_PRESET_DRAG", &list, centre(1)));
    EXPECT_EQ(lastSong("Rehearsal"),
              std::make_pair(std::string("Warm up"), std::vector<std::string>{"Breathy Pad", "Punchy Stab"}));
    EXPECT_EQ(Veloran::Inside(menu).GetHover(), -1);
    // Each preset dropped from a list is counted, with its identity.
    const auto& stats = presets.mPresetManager.mStats;
    // stats is a reference, so the check at the end of the test sees whatever the later drops have
    // added.
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].name, "Preset/DropInPlaylsit");
    EXPECT_EQ(stats[0].revision, 1);
    // The event carries the dropped preset's id in the same JSON form that the source's data
    // gives.
    EXPECT_EQ(stats[0].content, list.GetDraggedPresetsData().at(0).mId.ToJson());

    // Resting on "Live" opens it; once open, further moves there change nothing.
    menu.itemDragEnter(Details("ROW_PRESET_DRAG", &list, centre(0)));
    menu.itemDragMove(Details("ROW_PRESET_DRAG", &list, centre(0)));
    // The hover is set at once by the move; the playlist opens some time later, so the next line
    // waits for the controller.
    EXPECT_EQ(Veloran::Inside(menu).GetHover(), 0);
    ASSERT_TRUE(PlaylistWindow::WaitFor([&] { return Controller().GetCurrentPlaylist() == "Live"; }));
    EXPECT_EQ(Veloran::Inside(menu).GetOpened(), 0);
    // The opened index is remembered, so more moves over the same item do not open it again.
    menu.itemDragMove(Details("ROW_PRESET_DRAG", &list, centre(0)));
    EXPECT_EQ(Veloran::Inside(menu).GetOpened(), 0);
    // Leaving resets both indexes to -1, so a later drag over the same playlist starts from the
    // beginning.
    menu.itemDragExit(Details("ROW_PRESET_DRAG", &list, {-5, -5}));
    EXPECT_EQ(Veloran::Inside(menu).GetHover(), -1);
    EXPECT_EQ(Veloran::Inside(menu).GetOpened(), -1);

    // Rows of the panel onto a playlist without songs: a song is made for them.
    JVL::PlaylistComponent& panel = Panel();
    ClickItem(panel, 2); // "Bright Solo"
    // No pointer drag runs here, so the test hands the selected rows to the controller itself
    // before the drop.
    Controller().CopyRows(panel.mSelection);
    menu.itemDropped(Details(JVL::PlaylistComponent::kDragDescription, &panel, centre(2)));
    // "Fresh" had no songs. The drop makes one named "New Song" and puts the row into it.
    EXPECT_EQ(lastSong("Fresh"), std::make_pair(std::string("New Song"), std::vector<std::string>{"Bright Solo"}));
    EXPECT_EQ(stats.size(), 1u) << "rows moved between playlists are not counted as drops";
}

// Which playlists a preset drag over the menu marks.
struct DragMarkCase
{
    const char* mWhat;
    // Whether the controller is in playlist mode; the cases show that the current playlist is
    // marked just then.
    bool mPlaylistMode;
    // The index given to SetHighlightedIndex, with -1 for none.
    std::int32_t mForced;
    std::int32_t mHoverOn; // -1: the drag is outside every playlist
    std::vector<bool> mStates;
};

// Checks which mark wins. The highlight set from outside comes first, then the hovered item, then
// the current playlist, and that last one just in playlist mode. "Live", index 0, is current in
// all the cases.
TEST_F(PlaylistViews, APresetDragMarksThePlaylistUnderItOverTheCurrentOne)
{
    const std::vector<DragMarkCase> cases = {
        {"hover alone", false, -1, 1, {false, true}},
        {"hover over the current playlist", true, -1, 1, {false, true}},
        {"no hover: the current playlist", true, -1, -1, {true, false}},
        {"no hover, no playlist mode", false, -1, -1, {false, false}},
        {"the browser's highlight over the hover", true, 1, 0, {false, true}},
    };
    ASSERT_TRUE(BuildBrowser()) << window.builder.GetLastError();
    JVL::PlaylistsMenu& menu = Menu();
    Controller().SetCurrentPlaylist("Live");
    PresetSource list({presets.Preset("Stage", "Punchy Stab")});
    using Details = juce::DragAndDropTarget::SourceDetails;
    // Five pixels below the menu, so the drag is over the view's methods but over no item.
    const juce::Point<int> outside(menu.getWidth() / 2, menu.getHeight() + 5);
    for (const DragMarkCase& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        Controller().SetPlaylistMode(c.mPlaylistMode);
        menu.SetHighlightedIndex(c.mForced);
        // In the last case the hover is on 0 and the highlight on 1: the hover is still recorded,
        // but the mark goes to 1.
        const juce::Point<int> at = c.mHoverOn >= 0 ? menu.GetItem(c.mHoverOn)->getBounds().getCentre() : outside;
        menu.itemDragEnter(Details("ROW_PRESET_DRAG", &list, at));
        menu.itemDragMove(Details("ROW_PRESET_DRAG", &list, at));
        EXPECT_EQ(Veloran::Inside(menu).GetHover(), c.mHoverOn);
        EXPECT_EQ(ItemStates(menu), c.mStates);
        // Leaving before the rest opens anything.
        menu.itemDragExit(Details("ROW_PRESET_DRAG", &list, {-5, -5}));
        // Takes the highlight away again, so that it cannot decide the next case.
        menu.SetHighlightedIndex(-1);
    }
    // The drags over "Rehearsal" were too short to open it.
    EXPECT_EQ(Controller().GetCurrentPlaylist(), "Live");
}

// A playlist is picked up by its own button and put down behind the other one; the drag must
// reorder and not count as a click.
TEST_F(PlaylistViews, APlaylistDraggedInTheMenuMovesThere)
{
    ASSERT_TRUE(BuildBrowser()) << window.builder.GetLastError();
    JVL::PlaylistsMenu& menu = Menu();
    JVL::Button& live = *menu.GetItem(0);
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    window.screen.Press(live, {20, 5});
    window.screen.Send(live, {20, 5 + JVL::PlaylistComponent::kDragThreshold + 4}, left);
    const JVL::Button& rehearsal = *menu.GetItem(1);
    // Three quarters down the second item, which means behind it.
    const juce::Point<int> target(rehearsal.getX() + 20, rehearsal.getY() + 3 * rehearsal.getHeight() / 4);
    window.screen.Warp(menu, target);
    window.screen.Send(menu, target, left);
    // There are two items and the gap is behind the second, yet the answer is 1: the place "Live"
    // has once it is taken out of its old one.
    EXPECT_EQ(menu.InsertionIndexAt(target), 1);
    EXPECT_TRUE(menu.GetDraggingLine().isVisible());
    window.screen.Release(menu, target);
    // The order changes after the release, so the test waits for "Rehearsal" to come first.
    ASSERT_TRUE(PlaylistWindow::WaitFor([&] { return ItemTexts(menu).front() == "Rehearsal"; }));
    EXPECT_EQ(ItemTexts(menu), (std::vector<std::string>{"Rehearsal", "Live"}));
    EXPECT_TRUE(Controller().GetCurrentPlaylist().empty()) << "a drag opens nothing";
    ASSERT_TRUE(PlaylistWindow::WaitFor([&] { return !window.root.isDragAndDropActive(); }));
}

// The drop does not create the playlist at once. The button has to hold the dropped presets while
// the pop-up asks for a name and add them afterwards.
TEST_F(PlaylistViews, PresetsDroppedOnTheNewPlaylistButtonFillTheNewPlaylist)
{
    ASSERT_TRUE(BuildBrowser()) << window.builder.GetLastError();
    auto& button = window.Find<JVL::NewPlaylistButton>("New Playlist Button");
    PresetSource list({presets.Preset("Stage", "Punchy Stab"), presets.Preset("Studio", "Night Session")});
    using Details = juce::DragAndDropTarget::SourceDetails;
    // The same details serve for entering, moving and dropping, as one drag would send them.
    const Details drop("ROW_PRESET_DRAG", &list, {5, 5});
    EXPECT_TRUE(button.isInterestedInDragSource(drop));
    UI::SmartComponent plain("plain");
    EXPECT_FALSE(button.isInterestedInDragSource(Details("ROW_PRESET_DRAG", &plain, {})));
    button.itemDragEnter(drop);
    button.itemDragMove(drop);
    EXPECT_TRUE(Veloran::Inside(button).IsDragOver());
    button.itemDropped(drop);
    // The drag look ends with the drop and not when the name is confirmed.
    EXPECT_FALSE(Veloran::Inside(button).IsDragOver());
    EnterName("Dropped");
    std::vector<JVL::PlaylistController::Song> songs;
    ASSERT_TRUE(Controller().LoadSongs("Dropped", songs));
    // One song is created for the presets, and they keep the order of the list.
    ASSERT_EQ(songs.size(), 1u);
    std::vector<std::string> names;
    for (const auto& preset : songs.front().presets)
        names.push_back(preset.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Punchy Stab", "Night Session"}));
}

// Compares a picture of the browser's views and the stage view together with a stored one. A
// playlist and a loaded row are set first, so that both show rows and a current preset.
TEST_F(PlaylistViews, Picture)
{
    Controller().SetCurrentPlaylist("Live");
    ASSERT_TRUE(Controller().LoadRow(2, false));
    // The stage part lies in its own component at y 400 with a height of 260, below the browser's
    // 400. The window therefore has to be 660 high to show both.
    ASSERT_TRUE(window.Build(BrowserXml() + "<smartcomponent title=\"Stage\" x=\"0\" y=\"400\" w=\"600\" h=\"260\">" +
                                 LiveXml() + "</smartcomponent>",
                             600, 660))
        << window.builder.GetLastError();
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(window.root), "playlistviews"));
}
} // namespace
