// The bank lists as a user meets them: built from GUI XML, a left click on a
// bank filters the results, a right click on a user bank opens its menu whose
// choices delete, rename or export it through the preset browser controller.

#include "FilterPanelsTestSupport.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledBank.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/tests/ControllerTestFixture.h"
#include "juceveloranlib/src/buttons/TextBox.h"
#include "juceveloranlib/src/windows/InputPopups.h"

#include <algorithm>
#include <filesystem>
#include <set>

using namespace FilterPanelsTest;
using JVL::BankMenu;
using JVL::EditableButton;
using JVL::SimpleFilledComponent;
using JVL::SmartFilledBankImage;
using JVL::SmartFilledBankList;
using Names = std::vector<std::string>;
using Veloran::Inside;

namespace
{
// Writes one list element. Position and size are fixed except for y, so lists that share a GUI
// need y values at least 40 apart to stay clickable. The extra attributes go in as they are and
// must already be well-formed XML.
std::string Banks(const std::string& element, const std::string& title, int y, const std::string& attributes)
{
    return "<" + element + " title=\"" + title + "\" x=\"10\" y=\"" + std::to_string(y) +
           "\" w=\"360\" h=\"40\" bg-color=\"FF202226\" item-bg-color=\"FF303030\" item-active-color=\"FF55C1FF\"" +
           kFont + " " + attributes + "/>";
}

// A list without item-h is not built at all, so the tests that only need a working list pass this.
const std::string kGrid = R"(item-h="24" elem-by-row="3" padding="4")";

// Finds the first entry with exactly this text, hidden ones included. It throws instead of
// returning null, so a missing bank ends the test here with its name rather than in a later click.
EditableButton& Entry(const SimpleFilledComponent& list, const std::string& text)
{
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        if (list.GetElement(i)->GetText() == text)
            return *list.GetElement(i);
    throw std::runtime_error("no entry " + text);
}

// Keeps the list's order and leaves out hidden entries, which still count in GetCount().
// isVisible() is the entry's own flag: it says nothing about whether the parents are showing.
Names Shown(const SimpleFilledComponent& list)
{
    Names texts;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        if (list.GetElement(i)->isVisible())
            texts.push_back(list.GetElement(i)->GetText());
    return texts;
}

// For checks where the order of the banks does not matter. Duplicates collapse too, so a bank
// listed twice would go unnoticed here; compare Shown() where that counts.
std::set<std::string> ShownSet(const SimpleFilledComponent& list)
{
    const Names shown = Shown(list);
    return {shown.begin(), shown.end()};
}

// Reduces a recorded menu to its item texts in order, so one comparison covers both which items
// are offered and how they are arranged.
Names Texts(const std::vector<MenuEntry>& menu)
{
    Names texts;
    for (const MenuEntry& entry : menu)
        texts.push_back(entry.mText);
    return texts;
}

// The preset host's factory bank (read once the tables are made).
std::string HostFactory()
{
    return JVL::InstrumentsTable[JVL::PresetHostInstrumentIndex].name + " Factory";
}
} // namespace

// ---- Construction from GUI XML -----------------------------------------------------------------------------

TEST_F(Editor, BothBankListsAreBuiltWithTheirNavigation)
{
    ASSERT_TRUE(Build(Banks("smartfilledbanklist", "List Packs Filter", 10, kGrid) +
                      Banks("smartfilledbankimage", "Grid Packs Filter", 60,
                            R"(item-h="80" elem-by-row="3" image-corner="4" image-top-padding="2*3")")))
        << Error();
    auto& list = Find<SmartFilledBankList>("List Packs Filter");
    auto& grid = Find<SmartFilledBankImage>("Grid Packs Filter");
    EXPECT_TRUE(list.mArrowKeyNavigation);
    EXPECT_FALSE(list.mFocusResultsAfterClick);
    EXPECT_EQ(list.createAccessibilityHandler()->getRole(), juce::AccessibilityRole::button);
    EXPECT_FALSE(grid.mArrowKeyNavigation);
    EXPECT_TRUE(grid.mFocusResultsAfterClick);
    EXPECT_EQ(grid.mImageCorner, 4);
    // The XML says "2*3": numeric attributes are evaluated as expressions, hence 6.
    EXPECT_EQ(grid.mImageTopPadding, 6);
    // The XML gives no horizontal padding, so 15 is the value a grid has by itself.
    EXPECT_EQ(grid.mImageHorizontalPadding, 15);
    EXPECT_EQ(grid.mNavigationHint, ", use tab to navigate through.");
    EXPECT_EQ(grid.createAccessibilityHandler()->getRole(), juce::AccessibilityRole::ignored);
    // Filling the grid also replaces its navigation hint, which is why the hint is checked once
    // before this call and once after it.
    grid.FillWithNames(Names{"My Bank"}, false, true);
    EXPECT_EQ(grid.mNavigationHint,
              ": preset bank. Navigate through banks with Tab, Press Enter to select one or Escape to stop browsing.");
    // Both offer the export signal to the GUI's connections.
    RecordTexts(list, "ExportPack");
    RecordTexts(grid, "ExportPack");
}

TEST_F(Editor, BadBankListAttributesNameTheList)
{
    // The readers' and the conversions' own texts, whole; only the list's own
    // checks name the list.
    struct Case
    {
        std::string element;
        std::string attributes;
        std::string expected;
    };
    // Each row breaks one thing: a required attribute left out, a flag that is neither 0 nor 1, a
    // bound that is not a number, an expression with a stray character, and a malformed colour.
    const std::vector<Case> cases = {
        {"smartfilledbanklist", R"(padding="2")", "Attribute (item-h) required not defined"},
        {"smartfilledbanklist", R"(item-h="20" close-on-click="yes")",
         "Invalid argument for attribute close-on-click in node close-on-click: required 0 or 1 instead of : yes"},
        {"smartfilledbanklist", R"(item-h="20" element-bounds="x,1,2,3")",
         "Bank Lists: attribute element-bounds holds no number in \"x\""},
        {"smartfilledbankimage", R"(padding="2")", "Attribute (item-h) required not defined"},
        {"smartfilledbankimage", R"(item-h="20" image-corner="4$")", "Unknown character in expression 4$"},
        {"smartfilledbankimage", R"(item-h="20" item-hover-color="not a colour")",
         "Attribute color malformed not a colour"},
    };
    for (const Case& c : cases)
    {
        // A fresh window per case, hiding the fixture's own members, keeps one case's components
        // and last error out of the next.
        EditorWindow editor;
        EXPECT_FALSE(editor.Build(Banks(c.element, "Bank Lists", 10, c.attributes))) << c.attributes;
        EXPECT_EQ(GraphicsTest::BuiltErrorMessage(editor.Error()), c.expected) << c.attributes;
    }
}

TEST_F(Editor, WithoutABrowserTheMenuOnlyDeletesAndConfirmingDeletesNothing)
{
    // Menus are recorded instead of answered by a user, so the test can read their items and
    // targets and then pick one through Choose().
    MenuRecorder menus;
    ASSERT_TRUE(Build(Banks("smartfilledbanklist", "List Packs Filter", 10, kGrid))) << Error();
    auto& list = Find<SmartFilledBankList>("List Packs Filter");
    list.FillWithNames(Names{"Factory", "My Bank"}, false, true);
    // The last argument makes it a right click. "Factory" offers nothing even without a
    // controller, so no menu may be recorded.
    screen.Click(Entry(list, "Factory"), {20, 10}, true);
    EXPECT_TRUE(menus.mMenus.empty());
    EditableButton& mine = Entry(list, "My Bank");
    screen.Click(mine, {20, 10}, true);
    ASSERT_EQ(menus.mMenus.size(), 1u);
    EXPECT_EQ(Texts(menus.mMenus[0]), (Names{"Delete bank My Bank"}));
    EXPECT_EQ(menus.mTargets[0], &mine);
    // Choosing the item deletes nothing yet. It opens the confirmation and leaves the bank's name
    // pending in the menu object, where the answer will look for it.
    menus.Choose(BankMenu::kDeleteItem);
    JVL::MessagePopup& popup = Find<JVL::MessagePopup>("MessagePopup");
    ASSERT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.GetTitleComponent()->GetText(), "Delete");
    EXPECT_EQ(popup.GetMessageComponent()->GetText(),
              "Are you sure you want to delete bank My Bank ? This will delete any presets it contains. This "
              "process cannot be undone.");
    EXPECT_EQ(Inside(Inside(list).GetBankMenu()).GetPendingBankName(), "My Bank");
    // Ok has nobody to ask: the pop-up stays.
    screen.Click(*popup.GetButton(0), {10, 10});
    EXPECT_TRUE(popup.isVisible());
    // Button 1 is the cancelling one. The pop-up may take some turns of the message loop to hide,
    // hence the wait.
    screen.Click(*popup.GetButton(1), {10, 10});
    EXPECT_TRUE(WaitFor([&] { return !popup.isVisible(); }));
    // A GUI without the name pop-up ignores a rename.
    EXPECT_EQ(list.mTextInputPopup, nullptr);
    // The menu offered no rename here, so the result is handed to the menu object directly. With
    // no pop-up to ask for a name, the list must stay as it was.
    Inside(list).GetBankMenu().OnMenuResult(BankMenu::kRenameItem, "My Bank", mine.getName().toStdString());
    EXPECT_EQ(Shown(list), (Names{"Factory", "My Bank"}));
}

// ---- Under the browser controller ----------------------------------------------------------------------------------

namespace
{
// Runs a list, a grid and a plain panel under a real controller. Both bank lists show the same
// banks and act on the same packs filter, so a selection made in one has to be taken back before
// the other is tested.
class BankLists : public JVL::Testing::ControllerTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, as everything below uses its controller and database.
        ControllerTest::SetUp();
        Add({"Alpha", "Factory", true});
        Add({"Host", HostFactory(), true});
        // The third value is the factory flag. This bank has it without bearing a factory bank's
        // name, which gives it a menu of its own. "My Bank" below holds two presets, so filtering
        // by it must leave exactly Gamma and Delta.
        Add({"Beta", "Old Bank", true});
        Add({"Gamma", "My Bank", false});
        Add({"Delta", "My Bank", false});
        Add({"Epsilon", "Second Bank", false});
        // Build() adds the message pop-up itself, but the name pop-up has to be passed in. A throw
        // in SetUp makes the test fail with the builder's error and skips its body.
        if (!editor.Build(Banks("smartfilledbanklist", "List Packs Filter", 10, kGrid) +
                              Banks("smartfilledbankimage", "Grid Packs Filter", 80, kGrid) +
                              Banks("smartfilledcomponent", "List Types Filter", 150, kGrid) + TextInputPopupXml(),
                          400, 300))
            throw std::runtime_error(editor.Error());
        mView = std::make_unique<GuiBrowserView>(editor.builder);
        // The GUI must be built by now, because the controller finds its panels by name through
        // this view.
        mController->setBrowserComponent(mView.get());
        mController->SetBrowserOpen(true);
        // The presets were added after the controller started, so its panels have to be refilled.
        // The refill alone shows just selected names; refreshing the enabling then brings up the
        // rest.
        mController->UpdateSmartFilledControllers(true);
        mController->RefreshFilterEnabling();
    }
    void TearDown() override
    {
        // The controller refers to the panels, so it goes before the window is closed and the
        // components are removed.
        ControllerTest::TearDown();
        editor.screen.Close();
        editor.root.ClearSmartChildren();
    }
    SmartFilledBankList& List() { return editor.Find<SmartFilledBankList>("List Packs Filter"); }
    JVL::MessagePopup& Message() { return editor.Find<JVL::MessagePopup>("MessagePopup"); }
    JVL::TextInputPopup& NameInput() { return editor.Find<JVL::TextInputPopup>("TextInputPopup"); }
    // A right click on the bank, then the menu's choice.
    void Choose(SimpleFilledComponent& list, const std::string& bank, int item)
    {
        editor.screen.Click(Entry(list, bank), {20, 10}, true);
        // A failed ASSERT leaves only this helper: no item is chosen, but the calling test carries
        // on.
        ASSERT_TRUE(menus.IsOpen()) << bank;
        menus.Choose(item);
    }

    // Members are destroyed in reverse order, so the declaration order matters: the view refers to
    // the editor's builder and goes first, and the recorder outlasts the lists that open menus.
    MenuRecorder menus;
    EditorWindow editor;
    std::unique_ptr<GuiBrowserView> mView;
};
} // namespace

TEST_F(BankLists, ALeftClickFiltersAndARightClickOffersWhatTheBankAllows)
{
    for (const char* name : {"List Packs Filter", "Grid Packs Filter"})
    {
        SCOPED_TRACE(name);
        menus.mMenus.clear();
        auto& list = editor.Find<SimpleFilledComponent>(name);
        ASSERT_EQ(ShownSet(list),
                  (std::set<std::string>{"Factory", HostFactory(), "My Bank", "Old Bank", "Second Bank"}));
        EditableButton& mine = Entry(list, "My Bank");
        // A plain click selects the bank, and the results shrink to its two presets.
        editor.screen.Click(mine, {20, 10});
        EXPECT_EQ(mController->GetPacksFilter()->GetSelectedNames(), (Names{"My Bank"}));
        EXPECT_EQ(ResultSet(), (std::set<std::string>{"Gamma", "Delta"}));
        // A second click on the same bank takes the filter back. This also leaves the shared
        // filter empty for the right clicks below and for the second list.
        editor.screen.Click(mine, {20, 10});
        EXPECT_TRUE(mController->GetPacksFilter()->GetSelectedNames().empty());
        EXPECT_TRUE(menus.mMenus.empty());

        struct Case
        {
            std::string bank;
            Names items;
        };
        // An empty item list means that no menu opens at all, not that an empty one is shown.
        const std::vector<Case> cases = {
            {"Factory", {}},
            {HostFactory(), {}},
            // Flagged factory in the database under another name: it can only go.
            {"Old Bank", {"Delete bank Old Bank"}},
            {"My Bank", {"Delete bank My Bank", "Rename bank My Bank", "Export bank My Bank"}},
        };
        for (const Case& c : cases)
        {
            // Clearing first makes the count below cover this click alone.
            menus.mMenus.clear();
            EditableButton& entry = Entry(list, c.bank);
            editor.screen.Click(entry, {20, 10}, true);
            if (c.items.empty())
                EXPECT_TRUE(menus.mMenus.empty()) << c.bank;
            else
            {
                ASSERT_EQ(menus.mMenus.size(), 1u) << c.bank;
                EXPECT_EQ(Texts(menus.mMenus[0]), c.items);
            }
            // A right click selects nothing.
            EXPECT_FALSE(entry.GetToggleState()) << c.bank;
            EXPECT_TRUE(mController->GetPacksFilter()->GetSelectedNames().empty());
            // 0 is JUCE's result for a menu dismissed without a choice, so no bank is touched
            // before the next case.
            menus.Choose(0);
        }
    }
}

TEST_F(BankLists, DeletingAsksFirstThenTheBankAndItsPresetsGo)
{
    JVL::MessagePopup& popup = Message();
    Choose(List(), "Second Bank", BankMenu::kDeleteItem);
    ASSERT_TRUE(popup.isVisible());
    // First round: cancelling must keep the bank. Epsilon is the only preset in "Second Bank", so
    // its presence in the results tells whether the bank's presets survived.
    editor.screen.Click(*popup.GetButton(1), {10, 10});
    EXPECT_TRUE(EditorWindow::WaitFor([&] { return !popup.isVisible(); }));
    EXPECT_TRUE(ResultSet().count("Epsilon") != 0);
    Choose(List(), "Second Bank", BankMenu::kDeleteItem);
    // Second round, through the same pop-up object: Ok removes the bank from the list and its
    // preset from the results.
    editor.screen.Click(*popup.GetButton(0), {10, 10});
    EXPECT_TRUE(EditorWindow::WaitFor([&] { return !popup.isVisible(); }));
    EXPECT_EQ(ShownSet(List()), (std::set<std::string>{"Factory", HostFactory(), "My Bank", "Old Bank"}));
    EXPECT_EQ(ResultSet().count("Epsilon"), 0u);
}

TEST_F(BankLists, ABankThatWentMeanwhileSaysItCouldNotBeDeleted)
{
    JVL::MessagePopup& popup = Message();
    // The confirmation stays open after this, with the bank's name already taken, so the bank can
    // vanish between question and answer.
    Choose(List(), "Second Bank", BankMenu::kDeleteItem);
    // Another instance deletes it first.
    ASSERT_TRUE(mController->DeleteBank("Second Bank"));
    // The same pop-up is reused for the refusal. It is therefore still visible after Ok, now with
    // another title and message, and a further click on button 0 closes it.
    editor.screen.Click(*popup.GetButton(0), {10, 10});
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.GetTitleComponent()->GetText(), "Operation canceled");
    EXPECT_EQ(popup.GetMessageComponent()->GetText(), "The bank Second Bank could not be deleted.");
    editor.screen.Click(*popup.GetButton(0), {10, 10});
    EXPECT_TRUE(EditorWindow::WaitFor([&] { return !popup.isVisible(); }));
}

TEST_F(BankLists, RenamingTakesWhatMayBeTypedAndARefusedNameSaysWhy)
{
    const std::filesystem::path user = mFolder / "Corvane DORER" / "User";
    // The rename is expected to move the bank's folder as well, so there has to be one on disk for
    // the checks at the end.
    std::filesystem::create_directories(user / "My Bank");
    JVL::TextInputPopup& input = NameInput();
    Choose(List(), "My Bank", BankMenu::kRenameItem);
    ASSERT_TRUE(input.isVisible());
    EXPECT_EQ(input.GetTitleComponent()->GetText(), "Please choose a new name for this bank :");
    // Casting to a reference throws if the pop-up's entry is not a TextBox, so no null check is
    // needed.
    auto& entry = dynamic_cast<JVL::TextBox&>(*input.GetTextBox());
    EXPECT_EQ(entry.GetEntryText(), "My Bank");
    editor.screen.Click(entry, entry.getLocalBounds().getCentre());
    // Keys go to whatever has the focus, so typing may start only once the editor has it.
    ASSERT_TRUE(EditorWindow::WaitFor([&] { return entry.EditorHasFocus(); }));
    // "My Bank" is seven characters long: with the caret at the end, seven backspaces empty the
    // field.
    editor.screen.Key(juce::KeyPress(juce::KeyPress::endKey));
    for (int i = 0; i < 7; ++i)
        editor.screen.Key(juce::KeyPress(juce::KeyPress::backspaceKey));
    // The slash is refused, and the name stops at 22 characters.
    editor.screen.Type("Warm/Keys 0123456789abcdef");
    ASSERT_TRUE(EditorWindow::WaitFor([&] { return entry.GetEntryText() == "WarmKeys 0123456789abc"; }))
        << entry.GetEntryText();
    // The opener's icon is for a title button; this title is a label, and Ok stays Ok.
    EXPECT_EQ(input.GetButton(0)->GetText(), "Ok");
    editor.screen.Click(*input.GetButton(0), {10, 10});
    EXPECT_TRUE(EditorWindow::WaitFor([&] { return !input.isVisible(); }));
    EXPECT_EQ(input.GetButton(0)->GetText(), "Ok");
    EXPECT_EQ(ShownSet(List()),
              (std::set<std::string>{"Factory", HostFactory(), "Old Bank", "Second Bank", "WarmKeys 0123456789abc"}));
    // Both checks are needed: a copied folder would pass the first one and fail the second.
    EXPECT_TRUE(std::filesystem::is_directory(user / "WarmKeys 0123456789abc"));
    EXPECT_FALSE(std::filesystem::exists(user / "My Bank"));

    // The controller refuses "Factory" as a user bank's name.
    Choose(List(), "WarmKeys 0123456789abc", BankMenu::kRenameItem);
    // Sets the text without typing. What is tested now is the controller's refusal, not the limits
    // on keys.
    entry.SetEntryText("Factory");
    editor.screen.Click(*input.GetButton(0), {10, 10});
    JVL::MessagePopup& popup = Message();
    ASSERT_TRUE(EditorWindow::WaitFor([&] { return popup.isVisible(); }));
    EXPECT_EQ(popup.GetTitleComponent()->GetText(), "Operation canceled");
    EXPECT_EQ(popup.GetMessageComponent()->GetText(), "This bank name is not allowed.");
    // The refusal must leave the bank under its current name, so the controller's own names are
    // read rather than the list on screen.
    const Names users = mController->GetPackNames(1);
    EXPECT_NE(std::find(users.begin(), users.end(), "WarmKeys 0123456789abc"), users.end());
}

TEST_F(BankLists, ExportTellsTheGuiWhichBank)
{
    // Recording has to start before the menu choice, since the signal is sent while the choice is
    // handled. Comparing the whole record also proves that it was sent just once.
    const auto exported = RecordTexts(editor.Find<SmartFilledBankImage>("Grid Packs Filter"), "ExportPack");
    Choose(editor.Find<SimpleFilledComponent>("Grid Packs Filter"), "My Bank", BankMenu::kExportItem);
    EXPECT_EQ(*exported, (Names{"My Bank"}));
}
