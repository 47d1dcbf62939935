// The browser combobox under the real browser controller: its bank menu
// lists the user banks, its type menu every type with its subtypes and
// " + New", and its text box takes what is picked or typed.

#include "SavePopupTestSupport.h"
#include "juceveloranlib/src/BrowserPage/SavePopup/BrowserCombobox.h"
#include "juceveloranlib/src/BrowserPage/SavePopup/tests/Inside.h"
#include "juceveloranlib/src/Preset/PresetTypeTaxonomy.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/TextBox.h"
#include "juceveloranlib/src/windows/InputPopups.h"
#include "juceveloranlib/src/windows/tests/gui/Inside.h"

using namespace SavePopupTest;
using JVL::BrowserCombobox;
using Names = std::vector<std::string>;
using Veloran::Inside;

namespace
{
// The fixture has the same name as the XML helper, which is why the tests call that one as
// SavePopupTest::Combobox.
class Combobox : public SavePopupFixture
{
protected:
    BrowserCombobox& BuildOne(const std::string& kind, const std::string& extra = {})
    {
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value. After a
        // failed build the Find below throws if the box is not there.
        EXPECT_TRUE(Build(SavePopupTest::Combobox("Bank Box", kind, 20, extra))) << Error();
        return Find<BrowserCombobox>("Bank Box");
    }
    void ClickButton(BrowserCombobox& box)
    {
        mScreen.Click(*Inside(box).GetButton(), Inside(box).GetButton()->getLocalBounds().getCentre());
    }
    // Near the left end and halfway down the 26 pixel high text box, well clear of the button that
    // starts at 254.
    void ClickText(BrowserCombobox& box) { mScreen.Click(*box.GetTextBox(), {20, 13}); }
};

// Records what the combobox tells its own listeners.
class Edits : public UI::ISmartComponentListener
{
public:
    Edits() : ISmartComponentListener("Edits") {}
    void OnClick(UI::SmartComponent*, const juce::MouseEvent&) override { ++mClicks; }
    void OnMouseUp(UI::SmartComponent*, const juce::MouseEvent&) override { ++mUps; }
    void OnTextEditEnded(UI::SmartComponent*, bool accepted) override { mEnded.push_back(accepted); }
    int mClicks = 0;
    int mUps = 0;
    std::vector<bool> mEnded;
};

// Flattens entries into one comparable line apiece: text, id and tick, such as "Sub Bass[2]" or
// "Warm Pads[2 ticked]".
std::vector<std::string> Texts(const std::vector<MenuEntry>& entries)
{
    std::vector<std::string> texts;
    for (const MenuEntry& entry : entries)
        texts.push_back(entry.mText + "[" + std::to_string(entry.mId) + (entry.mTicked ? " ticked" : "") + "]");
    return texts;
}
} // namespace

TEST_F(Combobox, ItsBankMenuListsTheUserBanksTicksTheCurrentOneAndAPickFillsTheText)
{
    // Saving a preset is what brings a user bank into being, so both banks need one before the
    // menu opens.
    AddUserPreset("My Bank", "One");
    AddUserPreset("Warm Pads", "Two");
    BrowserCombobox& box = BuildOne("Packs");
    Edits edits;
    box.AddListener(&edits);
    box.SetText("Warm Pads");
    MenuRecorder menus;
    ClickButton(box);
    ASSERT_TRUE(menus.IsOpen());
    EXPECT_EQ(menus.mLines, (Names{"My Bank[1]", "Warm Pads[2 ticked]"}));
    EXPECT_EQ(edits.mClicks, 1);
    // The click reaches the combobox's own listeners as its mouse-up as well.
    EXPECT_EQ(edits.mUps, 1);
    // Menu ids start at 1 while mSelectedIndex starts at 0, so answering 1 picks "My Bank" at
    // index 0.
    menus.Answer(1);
    EXPECT_EQ(box.GetComboText(), "My Bank");
    EXPECT_EQ(box.mSelectedIndex, 0);
    // A pick is reported like a finished edit, accepted and once; the SetText above reported
    // nothing.
    EXPECT_EQ(edits.mEnded, std::vector<bool>{true});
    // The box lives until TearDown but edits ends with this test, so it has to be removed before
    // it goes out of scope.
    box.RemoveListener(&edits);
}

TEST_F(Combobox, WithoutUserBanksTheBankMenuIsEmptyAndANewBankIsTyped)
{
    BrowserCombobox& box = BuildOne("Packs");
    MenuRecorder menus;
    ClickButton(box);
    ASSERT_TRUE(menus.IsOpen());
    EXPECT_TRUE(menus.mLines.empty());
    // Zero stands for a menu dismissed without a choice, as in JUCE's own pop-up menus.
    menus.Answer(0);
    ClickText(box);
    // Keys typed before the editor has the focus would not reach it.
    ASSERT_TRUE(EditorWindow::WaitFor([&] { return box.GetTextBox()->EditorHasFocus(); }));
    mScreen.Type("New Bank");
    mScreen.Key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(EditorWindow::WaitFor([&] { return box.GetComboText() == "New Bank"; })) << box.GetComboText();
}

TEST_F(Combobox, ItsTypeMenuHoldsEveryTypeWithItsSubtypesAndNewAndAPickSetsTheType)
{
    AddUserPreset("My Bank", "One");
    BrowserCombobox& box = BuildOne("Types");
    MenuRecorder menus;
    // A click on the text of a type box opens the menu, where a bank box starts an edit.
    ClickText(box);
    ASSERT_TRUE(menus.IsOpen());
    const std::vector<MenuEntry>& top = menus.mMenus.back();
    const std::vector<std::string> types = JVL::GetProductTypeNames();
    ASSERT_EQ(top.size(), types.size());
    const int subtypes = static_cast<int>(box.mSubtypes.size());
    // Subtype ids run on from one type to the next without a gap, and the " + New" entries follow
    // after the last of them, in type order. With 40 subtypes in all, the subtypes have ids 1 to
    // 40 and the third type's " + New" has 40 + 1 + 2 = 43. An id alone therefore tells both the
    // type and the kind of entry.
    int next = 1;
    for (std::size_t t = 0; t < types.size(); ++t)
    {
        EXPECT_EQ(top[t].mText, types[t]);
        ASSERT_FALSE(top[t].mSubMenu.empty());
        // Stops before the last entry, which is " + New" and is numbered by the other rule.
        for (std::size_t s = 0; s + 1 < top[t].mSubMenu.size(); ++s)
            EXPECT_EQ(top[t].mSubMenu[s].mId, next++) << types[t];
        EXPECT_EQ(top[t].mSubMenu.back().mText, " + New");
        EXPECT_EQ(top[t].mSubMenu.back().mId, subtypes + 1 + static_cast<int>(t));
    }
    // next ends one past the last id, so this proves that the menu holds as many subtypes as the
    // box knows.
    EXPECT_EQ(next - 1, subtypes);
    // "Bass": the subtypes presets use (the demo's and the user's), then the other listed ones.
    ASSERT_EQ(types.front(), "Bass");
    EXPECT_EQ(Texts(top.front().mSubMenu), (Names{"Hard Bass[1]", "Sub Bass[2]", "Bass Line[3]", "Plucked Bass[4]",
                                                  "Soft Bass[5]", " + New[" + std::to_string(subtypes + 1) + "]"}));
    // The first subtype of a later type: its id follows those of the types before.
    std::size_t later = 1;
    // A submenu with fewer than two entries holds just " + New" and has no subtype to pick.
    while (later < top.size() && top[later].mSubMenu.size() < 2)
        ++later;
    ASSERT_LT(later, top.size());
    menus.Answer(top[later].mSubMenu.front().mId);
    EXPECT_EQ(box.GetComboText(), top[later].mSubMenu.front().mText);
    EXPECT_EQ(box.mPickedType, types[later]);
    EXPECT_FALSE(box.mNewSubtype);
}

TEST_F(Combobox, NewLetsTheUserTypeASubtypeAndAnEmptyOneGivesBackTheTypeBefore)
{
    BrowserCombobox& box = BuildOne("Types");
    // Collects the values the box sends as "TextIsEditable": 1 when the text opens for typing, 0
    // when it closes again.
    const auto editable = RecordInts(box, "TextIsEditable");
    MenuRecorder menus;
    ClickButton(box);
    // A copy, not a reference as in the test before: the later clicks add menus to the recorder,
    // which may move its storage. The ids stay usable because this test leaves the presets alone.
    const std::vector<MenuEntry> top = menus.mMenus.back();
    menus.Answer(top[0].mSubMenu.front().mId);
    ASSERT_EQ(box.mPickedType, top[0].mText);
    // " + New" of the third type: an empty, editable text with the focus.
    ClickButton(box);
    menus.Answer(top[2].mSubMenu.back().mId);
    EXPECT_TRUE(box.mNewSubtype);
    EXPECT_EQ(box.mPickedType, top[2].mText);
    // The type picked before " + New" is remembered here, so that an edit left empty can go back
    // to it.
    EXPECT_EQ(box.mPreviousType, top[0].mText);
    EXPECT_EQ(box.GetComboText(), "");
    ASSERT_FALSE(editable->empty());
    EXPECT_EQ(editable->back(), 1);
    ASSERT_TRUE(EditorWindow::WaitFor([&] { return box.GetTextBox()->EditorHasFocus(); }));
    // Only the name characters: "+" is dropped.
    mScreen.Type("Glass+(Air)");
    mScreen.Key(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(EditorWindow::WaitFor([&] { return box.GetComboText() == "Glass(Air)"; })) << box.GetComboText();
    EXPECT_EQ(box.mPickedType, top[2].mText);
    EXPECT_EQ(editable->back(), 0);
    // Again, left empty: the type before " + New" comes back.
    ClickButton(box);
    // Moves the picked type on to the fourth one, so the return to the third shows that the
    // remembered type follows the latest pick and not the first.
    menus.Answer(top[3].mSubMenu.back().mId);
    ASSERT_TRUE(EditorWindow::WaitFor([&] { return box.GetTextBox()->EditorHasFocus(); }));
    mScreen.Key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(EditorWindow::WaitFor([&] { return box.mPickedType == top[2].mText; })) << box.mPickedType;
}

TEST_F(Combobox, DownOpensTheMenuAndShiftDownDoesNot)
{
    BrowserCombobox& box = BuildOne("Packs");
    MenuRecorder menus;
    // Whether the shifted key counts as handled is left open; what matters is that no menu opens.
    EXPECT_FALSE(box.keyPressed(juce::KeyPress(juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0)) &&
                 menus.IsOpen());
    EXPECT_FALSE(menus.IsOpen());
    EXPECT_TRUE(box.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_TRUE(menus.IsOpen());
}

TEST_F(Combobox, AnOtherItemTypeOpensAnEmptyMenu)
{
    // An unknown item type is accepted and gives no items, whereas a missing item-type attribute
    // is refused.
    BrowserCombobox& box = BuildOne("Banks");
    EXPECT_EQ(box.mItemKind, BrowserCombobox::kNoItems);
    MenuRecorder menus;
    ClickButton(box);
    ASSERT_TRUE(menus.IsOpen());
    EXPECT_TRUE(menus.mLines.empty());
}

TEST_F(Combobox, ABadElementIsRefusedNamingIt)
{
    const std::string text = "<textbox title=\"Bank Box text\" x=\"0\" y=\"0\" w=\"200\" h=\"26\" editable=\"1\"/>";
    const std::string button = "<button title=\"Bank Box button\" x=\"200\" y=\"0\" w=\"26\" h=\"26\"/>";
    const auto element = [](const std::string& attributes, const std::string& children) {
        return "<browsercombobox title=\"Bank Box\" x=\"0\" y=\"0\" w=\"226\" h=\"26\"" + attributes + ">" + children +
               "</browsercombobox>";
    };
    struct Case
    {
        std::string mXml;
        std::string mError;
    };
    // A child that is absent and a child of the wrong class give different errors: without a
    // button the box asks for its children, but a label under the expected title is found and then
    // fails the cast. The "yes" stands where a number belongs, and the error has to name the box.
    const std::vector<Case> cases = {
        // The bare required text, located in the combobox's source.
        {element("", text + button),
         " : Attribute (item-type) required not defined(juceveloranlib/src/PresetBrowser/BrowserCombobox:"},
        {element(" item-type=\"Packs\" fixed-button-w=\"yes\"", text + button), "Bank Box"},
        {element(" item-type=\"Packs\"", text), "Bank Box: a browsercombobox needs a child textbox"},
        {element(" item-type=\"Packs\"",
                 "<label title=\"Bank Box text\" x=\"0\" y=\"0\" w=\"200\" h=\"26\"/>" + button),
         "TextBox is nullptr"},
        {element(" item-type=\"Packs\"",
                 text + "<label title=\"Bank Box button\" x=\"200\" y=\"0\" w=\"26\" h=\"26\"/>"),
         "button is nullptr"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(Build(c.mXml)) << c.mXml;
        EXPECT_NE(Error().find(c.mError), std::string::npos) << Error();
        // A refused build can leave components behind in the root view; they are cleared so that
        // the next case starts from an empty one.
        mScreen.Close();
        mRootView.ClearSmartChildren();
    }
}

TEST_F(Combobox, WithoutABrowserControllerItIsRefused)
{
    // Taken away before the build, because the box looks for the controller while it is being
    // built.
    mManager.SetPresetBrowserController(nullptr);
    EXPECT_FALSE(Build(SavePopupTest::Combobox("Bank Box", "Packs", 20)));
    EXPECT_NE(Error().find("The preset Browser Controller hasn't been created yet"), std::string::npos) << Error();
}

TEST_F(Combobox, TheComboboxPopupTakesItsText)
{
    // The dialog's children all carry its own title as a prefix, and the combobox nested in it
    // brings its own text box and button.
    const std::string popup =
        "<combobox-popup title=\"BrowserComboboxMessagePopup\" x=\"50\" y=\"50\" w=\"300\" h=\"160\" visible=\"0\">"
        "<label title=\"BrowserComboboxMessagePopup Title\" x=\"0\" y=\"0\" w=\"300\" h=\"30\"/>"
        "<label title=\"BrowserComboboxMessagePopup Message\" x=\"10\" y=\"30\" w=\"280\" h=\"30\"/>" +
        SavePopupTest::Combobox("BrowserComboboxMessagePopup Save Pack Selector", "Packs", 60) +
        "<button title=\"BrowserComboboxMessagePopup Buttons 1\" x=\"210\" y=\"120\" w=\"80\" h=\"30\"/>"
        "<button title=\"BrowserComboboxMessagePopup Buttons 2\" x=\"120\" y=\"120\" w=\"80\" h=\"30\"/>"
        "</combobox-popup>";
    ASSERT_TRUE(Build(popup)) << Error();
    auto& dialog = Find<JVL::BrowserComboboxMessagePopup>("BrowserComboboxMessagePopup");
    std::vector<std::string> values;
    dialog.SetValueCallback([&](const std::string& value) { values.push_back(value); });
    dialog.SetDefaultValue("User");
    auto& box = Find<BrowserCombobox>("BrowserComboboxMessagePopup Save Pack Selector");
    // Set after the default value, so "Imported" has to win over "User" when Return confirms the
    // dialog.
    box.SetText("Imported");
    dialog.Show();
    ASSERT_TRUE(Veloran::Inside<Veloran::JuceVeloranLib::ZTopLevelComponent>(dialog).IsOpen());
    EXPECT_TRUE(dialog.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(values, Names{"Imported"});
}
