// The save pop-up over the real preset manager and browser controller: it
// opens filled from an identity, refuses what may not be saved with its
// messages, asks before it overwrites, and hands a good identity to its
// listener, whose save lands in the user folder and in the database.

#include "SavePopupTestSupport.h"
#include "juceveloranlib/src/BrowserPage/SavePopup/BrowserCombobox.h"
#include "juceveloranlib/src/BrowserPage/SavePopup/PresetSavePopup.h"
#include "juceveloranlib/src/BrowserPage/SavePopup/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/Preset/InstrumentPartNames.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledComponent.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/TextBox.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/windows/MessagePopup.h"
#include "juceveloranlib/src/windows/tests/gui/Inside.h"

using namespace SavePopupTest;
using JVL::PresetSavePopup;
using Veloran::Inside;

namespace
{
// Builds the pop-up with its children and a message pop-up, and wires it to a listener that really
// saves, so tests can check the message shown, the identity handed over and the resulting file.
class SavePopup : public SavePopupFixture
{
protected:
    PresetSavePopup& BuildPopup(const std::string& extra = {})
    {
        EXPECT_TRUE(Build(SavePopupXml(extra))) << Error();
        return Find<PresetSavePopup>("PresetSavePopup");
    }
    // Leaves mType unset on purpose: the pop-up has to work out the type from the subtype, so "Sub
    // Bass" comes back under "Bass".
    JVL::PresetDataId Identity(const std::string& name, const std::string& bank, bool factory = false)
    {
        JVL::PresetDataId identity;
        identity.mName = name;
        identity.mPackName = bank;
        identity.mInstrumentIndex = 84;
        identity.mSoundDesigner = "Ann";
        identity.mFactory = factory;
        identity.mSubtype = "Sub Bass";
        return identity;
    }
    PresetSavePopup& OpenFor(const JVL::PresetDataId& identity)
    {
        // Open fills the fields and remembers the listener, Show puts the pop-up on the screen.
        // Open alone does not show it.
        PresetSavePopup& popup = BuildPopup();
        popup.Open(identity, &mListener, 0);
        popup.Show();
        return popup;
    }
    void ClickOk(PresetSavePopup&)
    {
        auto& ok = Find<JVL::Button>("Save Buttons Ok");
        mScreen.Click(ok, ok.getLocalBounds().getCentre());
    }
    JVL::MessagePopup& Message() { return Find<JVL::MessagePopup>("MessagePopup"); }
    std::string MessageTitle() { return Message().GetTitleComponent()->GetText(); }
    std::string MessageText() { return Message().GetMessageComponent()->GetText(); }

    // Holds a reference to the fixture's manager, which is a base class member and so is
    // constructed earlier and destroyed later.
    SavingListener mListener{mManager};
};
} // namespace

TEST_F(SavePopup, ItOpensFilledFromTheIdentity)
{
    // Makes "My Bank" a listed user bank; without it the first case would fall back to "User" as
    // well.
    AddUserPreset("My Bank", "One");
    struct Case
    {
        std::string mBank;
        std::string mSubtype;
        bool mSoundDesign;
        std::string mShownBank;
        std::string mShownType;
    };
    // A listed user bank is kept, while a factory bank or an unknown one is replaced by "User",
    // because the user cannot save there or it does not exist yet. In sound design mode the bank
    // is taken as it is, so "Stage" stays. An empty subtype is shown as "Default".
    const std::vector<Case> cases = {
        {"My Bank", "Sub Bass", false, "My Bank", "Sub Bass"},
        {"Factory", "Sub Bass", false, "User", "Sub Bass"},
        {"Not A Bank", "", false, "User", "Default"},
        {"Stage", "Hard Bass", true, "Stage", "Hard Bass"},
    };
    // One pop-up serves all cases, so Open also has to replace whatever the case before left in
    // the fields.
    PresetSavePopup& popup = BuildPopup();
    for (const Case& c : cases)
    {
        mManager.mSoundDesign = c.mSoundDesign;
        JVL::PresetDataId identity = Identity("Warm One", c.mBank);
        identity.mSubtype = c.mSubtype;
        identity.mComment = "A comment";
        popup.Open(identity, &mListener, 0);
        EXPECT_EQ(Inside(popup).GetNameEditor()->GetStoredText(), "Warm One");
        EXPECT_EQ(Inside(popup).GetAuthorEditor()->GetStoredText(), "Ann");
        EXPECT_EQ(Inside(popup).GetCommentEditor()->GetStoredText(), "A comment");
        EXPECT_EQ(Inside(popup).GetBankSelector()->GetComboText(), c.mShownBank) << c.mBank;
        EXPECT_EQ(Inside(popup).GetTypeSelector()->GetComboText(), c.mShownType) << c.mBank;
        EXPECT_EQ(Find<JVL::Button>("Toolbar_Save_Title").GetText(), "Save As");
    }
}

TEST_F(SavePopup, TheTitleNamesThePartOrTheHostProductsMulti)
{
    struct Case
    {
        std::int32_t mInstrument;
        std::int32_t mMode;
        std::int32_t mPart;
        std::string mTitle;
    };
    // Part 0 is the whole preset and part n the one at index n - 1: part 2 of instrument 60 takes
    // its name from index 1, part 1 of instrument 84 from index 0. The product's name appears just
    // for the whole preset in mode 1; the same instrument in mode 0 gets the plain title.
    const std::vector<Case> cases = {
        {84, 0, 0, "Save As"},
        {60, 0, 0, "Save As"},
        {60, 1, 0, "Save As Ondine Preset"},
        {60, 1, 2, "Save As (" + JVL::GetPartNaming(1, 60).second + ")"},
        {84, 0, 1, "Save As (" + JVL::GetPartNaming(0, 84).second + ")"},
    };
    PresetSavePopup& popup = BuildPopup();
    for (const Case& c : cases)
    {
        JVL::PresetDataId identity = Identity("Warm One", "User");
        identity.mInstrumentIndex = c.mInstrument;
        identity.mMode = c.mMode;
        popup.Open(identity, &mListener, c.mPart);
        EXPECT_EQ(Find<JVL::Button>("Toolbar_Save_Title").GetText(), c.mTitle) << c.mInstrument << " " << c.mPart;
    }
}

TEST_F(SavePopup, EachFieldThatMayNotBeSavedIsRefusedWithItsMessage)
{
    struct Case
    {
        std::string mName;
        std::string mAuthor;
        std::string mBank;
        std::string mType;
        std::string mTitle;
        std::string mMessage;
    };
    // Fields of nothing but spaces count as missing. The reserved bank word is matched in any case
    // and the message repeats it as typed. Names such as com3, LPT1 and NUL are device names on
    // Windows and cannot be used as files or folders there; they too are matched in any case. ".."
    // is caught by the rule about dots, which keeps it from being used as a path to the parent
    // folder.
    const std::vector<Case> cases = {
        {"   ", "Ann", "Mine", "Sub Bass", "Missing information", "Preset Name's name is mandatory."},
        {"Lead", "  ", "Mine", "Sub Bass", "Missing information", "Author's name is mandatory."},
        {"Lead", "Ann", "  ", "Sub Bass", "Missing information", "Bank's name is mandatory."},
        {"Lead", "Ann", "Mine", "", "Missing information", "Type's name is mandatory."},
        {"Lead", "Ann", "FACTORY", "Sub Bass", "Reserved bank name", "FACTORY is a reserved bank name"},
        {"Lead", "Ann", "factory", "Sub Bass", "Reserved bank name", "factory is a reserved bank name"},
        {"Lead", "Ann", "com3", "Sub Bass", "Action canceled",
         "This bank name cannot be used because it's reserved by the system."},
        {"Lead", "Ann", "LPT1", "Sub Bass", "Action canceled",
         "This bank name cannot be used because it's reserved by the system."},
        {"Lead", "Ann", ".Mine", "Sub Bass", "Action canceled", "This bank name cannot start or end with a dot."},
        {"Lead.", "Ann", "Mine", "Sub Bass", "Action canceled", "This preset name cannot start or end with a dot."},
        {"NUL", "Ann", "Mine", "Sub Bass", "Action canceled",
         "This preset name cannot be used because it's reserved by the system."},
        {"..", "Ann", "Mine", "Sub Bass", "Action canceled", "This preset name cannot start or end with a dot."},
    };
    PresetSavePopup& popup = OpenFor(Identity("Lead", "Mine"));
    for (const Case& c : cases)
    {
        popup.Show();
        // All four fields are set in every round, so exactly one is wrong at a time and the
        // message can be tied to it.
        Inside(popup).GetNameEditor()->SetText(c.mName);
        Inside(popup).GetAuthorEditor()->SetText(c.mAuthor);
        Inside(popup).GetBankSelector()->SetText(c.mBank);
        Inside(popup).GetTypeSelector()->SetText(c.mType);
        // Hides the message of the round before; otherwise its open state would satisfy the check
        // below even if this round showed nothing.
        Message().Hide();
        ClickOk(popup);
        EXPECT_TRUE(Veloran::Inside<Veloran::JuceVeloranLib::ZTopLevelComponent>(Message()).IsOpen()) << c.mMessage;
        EXPECT_EQ(MessageTitle(), c.mTitle) << c.mMessage;
        EXPECT_EQ(MessageText(), c.mMessage);
        // A refusal leaves the pop-up open, so the user can correct the field without typing the
        // others again.
        EXPECT_TRUE(Veloran::Inside<Veloran::JuceVeloranLib::ZTopLevelComponent>(popup).IsOpen()) << c.mMessage;
    }
    EXPECT_TRUE(mListener.mSaved.empty());
    // The name and bank are shown trimmed.
    Inside(popup).GetNameEditor()->SetText("  Lead  ");
    // A reserved name again, so the save is refused and the pop-up stays open with the trimmed
    // text to look at: " com3 " becomes "com3" before it is judged.
    Inside(popup).GetBankSelector()->SetText(" com3 ");
    ClickOk(popup);
    EXPECT_EQ(Inside(popup).GetNameEditor()->GetStoredText(), "Lead");
    EXPECT_EQ(Inside(popup).GetBankSelector()->GetComboText(), "com3");
}

TEST_F(SavePopup, AGoodPresetIsSavedIntoTheUserFolderAndListedInTheDatabase)
{
    // Opened from a factory preset, which is then renamed and moved to a user bank. The identity
    // that comes out must be a user preset and still say where it came from.
    PresetSavePopup& popup = OpenFor(Identity("Stage Growl", "Stage", true));
    Inside(popup).GetNameEditor()->SetText("My Growl");
    Inside(popup).GetBankSelector()->SetText("Mine");
    Inside(popup).GetAuthorEditor()->SetText("Bob  ");
    ClickOk(popup);
    // The message is printed on failure because a refusal shows up there and not in the listener.
    ASSERT_EQ(mListener.mSaved.size(), 1u) << MessageTitle() << " " << MessageText();
    // A save through the pop-up arrives with directSave false.
    EXPECT_EQ(mListener.mDirect, std::vector<bool>{false});
    EXPECT_EQ(mListener.mResults, std::vector<bool>{true});
    EXPECT_EQ(mListener.mClosed, 1);
    EXPECT_FALSE(Veloran::Inside<Veloran::JuceVeloranLib::ZTopLevelComponent>(popup).IsOpen());
    const JVL::PresetDataId& saved = mListener.mSaved.front();
    // The spaces after "Bob" are gone: the author is trimmed like the name and the bank.
    EXPECT_EQ(saved.mSoundDesigner, "Bob");
    EXPECT_EQ(saved.mType, "Bass");
    EXPECT_EQ(saved.mSubtype, "Sub Bass");
    EXPECT_FALSE(saved.mFactory);
    // The original fields keep the bank, the name and the factory flag as they were when the
    // pop-up was opened, not as edited.
    EXPECT_TRUE(saved.mOriginalFactory);
    EXPECT_EQ(saved.mOriginalPackName, "Stage");
    EXPECT_EQ(saved.mOriginalPresetName, "Stage Growl");
    const std::string path = UserPresetPath("Mine", "My Growl");
    EXPECT_TRUE(fs::exists(path)) << path;
    // Written beside under another name and renamed: nothing else is left in the folder.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"My Growl"});
    // The file alone is not enough: the browser reads the database, so the new preset and its new
    // bank have to be found there too.
    EXPECT_TRUE(mController->CountPresetsNamed(saved, true));
    const std::vector<std::string> banks = mController->GetPackNames(1);
    EXPECT_NE(std::find(banks.begin(), banks.end(), "Mine"), banks.end());
}

TEST_F(SavePopup, SavingOverAListedPresetAsksAndCancelBringsThePopupBack)
{
    // Also makes "Mine" a listed bank, so Open keeps it and the test need not type it.
    AddUserPreset("Mine", "Lead");
    PresetSavePopup& popup = OpenFor(Identity("Lead", "Mine"));
    // Edited after opening, so the checks below can tell a pop-up that comes back from one that is
    // filled again from its identity.
    Inside(popup).GetCommentEditor()->SetText("kept");
    ClickOk(popup);
    ASSERT_TRUE(Veloran::Inside<Veloran::JuceVeloranLib::ZTopLevelComponent>(Message()).IsOpen());
    EXPECT_EQ(MessageTitle(), "Overwrite existing file ?");
    EXPECT_EQ(MessageText(),
              "The preset you chose already exists. Are you sure you want to overwrite it ? This operation cannot be "
              "reverted.");
    EXPECT_FALSE(Veloran::Inside<Veloran::JuceVeloranLib::ZTopLevelComponent>(popup).IsOpen());
    // The pop-up steps aside for the question, and the listener hears of the close before the user
    // has answered. PopupClosed therefore does not mean that the dialogue is over, and a listener
    // must not forget its state on it.
    EXPECT_EQ(mListener.mClosed, 1);
    // Button 0 of the question confirms and button 1 cancels.
    auto* cancel = Message().GetButton(1);
    mScreen.Click(*cancel, cancel->getLocalBounds().getCentre());
    EXPECT_TRUE(Veloran::Inside<Veloran::JuceVeloranLib::ZTopLevelComponent>(popup).IsOpen());
    EXPECT_EQ(Inside(popup).GetCommentEditor()->GetStoredText(), "kept");
    EXPECT_TRUE(mListener.mSaved.empty());
    // A second attempt asks again, since the cancelled one changed nothing; after the confirmation
    // the identity is handed over once.
    ClickOk(popup);
    auto* ok = Message().GetButton(0);
    mScreen.Click(*ok, ok->getLocalBounds().getCentre());
    ASSERT_EQ(mListener.mSaved.size(), 1u);
    EXPECT_EQ(mListener.mSaved.front().mComment, "kept");
}

TEST_F(SavePopup, AFileThatNoListedPresetMatchesIsNeverOverwritten)
{
    const std::string path = UserPresetPath("Mine", "Lead");
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the pop-up looks. The file goes around the manager, so the database knows nothing of it.
    std::ofstream(path) << "not a preset";
    PresetSavePopup& popup = OpenFor(Identity("Lead", "Mine"));
    // Needed because a bank that exists just as a folder is not listed, and Open has put "User" in
    // its place.
    Inside(popup).GetBankSelector()->SetText("Mine");
    ClickOk(popup);
    EXPECT_EQ(MessageTitle(), "Overwriting (Case-Sensitive)");
    EXPECT_EQ(MessageText(), "You are trying to update to an existing preset.\nOperation not permitted.");
    // Here there is no question to answer: the save is refused outright and the pop-up stays,
    // unlike for a listed preset.
    EXPECT_TRUE(Veloran::Inside<Veloran::JuceVeloranLib::ZTopLevelComponent>(popup).IsOpen());
    EXPECT_TRUE(mListener.mSaved.empty());
    std::ifstream in(path);
    // Read back in full, to show that the refusal came before anything was written.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a preset");
}

TEST_F(SavePopup, CancelAndEscapeCloseItAndTellTheListenerAndAClickBesideItDoesNot)
{
    PresetSavePopup& popup = OpenFor(Identity("Lead", "Mine"));
    // The pop-up starts at 50, 40, so this point in the panel behind it lies outside the pop-up.
    mScreen.Click(Inside<Veloran::JuceVeloranLib::ZTopLevelComponent>(popup).GetTransparentPanel(), {5, 5});
    EXPECT_TRUE(Veloran::Inside<Veloran::JuceVeloranLib::ZTopLevelComponent>(popup).IsOpen());
    EXPECT_EQ(mListener.mClosed, 0);
    const auto reopen = [&] {
        popup.Open(Identity("Lead", "Mine"), &mListener, 0);
        popup.Show();
    };
    // Escape goes to whichever component has the focus, so the test waits until the name editor
    // holds it. This covers the key travelling from the editor up to the pop-up.
    ASSERT_TRUE(EditorWindow::WaitFor([&] { return Inside(popup).GetNameEditor()->EditorHasFocus(); }));
    mScreen.Key(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(EditorWindow::WaitFor([&] {
        return !Veloran::Inside<Veloran::JuceVeloranLib::ZTopLevelComponent>(popup).IsOpen();
    })) << "Escape closes it";
    EXPECT_EQ(mListener.mClosed, 1);
    EXPECT_TRUE(mListener.mSaved.empty());
    reopen();
    // Counted from here, so that the check on Cancel looks at its own close and not at the one
    // Escape caused.
    const int closed = mListener.mClosed;
    auto& cancel = Find<JVL::Button>("Save Buttons Cancel");
    mScreen.Click(cancel, cancel.getLocalBounds().getCentre());
    EXPECT_FALSE(Veloran::Inside<Veloran::JuceVeloranLib::ZTopLevelComponent>(popup).IsOpen());
    EXPECT_EQ(mListener.mClosed, closed + 1);
    EXPECT_TRUE(mListener.mSaved.empty());
}

TEST_F(SavePopup, ReturnInTheNameSavesAndTheNameTakesTheFocus)
{
    PresetSavePopup& popup = OpenFor(Identity("Lead", "Mine"));
    ASSERT_TRUE(EditorWindow::WaitFor([&] { return Inside(popup).GetNameEditor()->EditorHasFocus(); }));
    // The typed text replaces "Lead" completely instead of being added to it, so the name has to
    // be selected when it takes the focus.
    mScreen.Type("Bright");
    mScreen.Key(juce::KeyPress(juce::KeyPress::returnKey));
    // Return in the name field does the same as the Ok button, with all the checks; no button is
    // clicked in this test.
    ASSERT_TRUE(EditorWindow::WaitFor([&] { return !mListener.mSaved.empty(); }));
    EXPECT_EQ(mListener.mSaved.front().mName, "Bright");
    // "Mine" is no user bank yet: the pop-up offers "User".
    EXPECT_TRUE(fs::exists(UserPresetPath("User", "Bright")));
}

TEST_F(SavePopup, ATypedSubtypeOfAnyCharacterOfTheTypeSetIsSavedUnderItsType)
{
    PresetSavePopup& popup = OpenFor(Identity("Lead", "Mine"));
    JVL::BrowserCombobox& type = *Inside(popup).GetTypeSelector();
    MenuRecorder menus;
    mScreen.Click(*Inside(type).GetButton(), Inside(type).GetButton()->getLocalBounds().getCentre());
    ASSERT_TRUE(menus.IsOpen());
    // The last entry of the first type's submenu is " + New", and the first type is "Bass".
    menus.Answer(menus.mMenus.back().front().mSubMenu.back().mId);
    ASSERT_TRUE(EditorWindow::WaitFor([&] { return type.GetTextBox()->EditorHasFocus(); }));
    mScreen.Type("Sub+Grit");
    mScreen.Key(juce::KeyPress(juce::KeyPress::returnKey));
    // The plus sign survives here, although a combobox on its own drops it: inside the pop-up the
    // type box accepts a wider set of characters.
    ASSERT_TRUE(EditorWindow::WaitFor([&] { return type.GetComboText() == "Sub+Grit"; })) << type.GetComboText();
    ClickOk(popup);
    ASSERT_EQ(mListener.mSaved.size(), 1u) << MessageText();
    // A subtype that no list contains cannot be looked up, so the type has to come from the
    // submenu in which " + New" was picked.
    EXPECT_EQ(mListener.mSaved.front().mType, "Bass");
    EXPECT_EQ(mListener.mSaved.front().mSubtype, "Sub+Grit");
}

// Layouts group the characteristics viewers in containers: each is still
// found under its kind, filled, and what the user picks in it is saved.
TEST_F(SavePopup, CharacteristicsViewersInsideContainersAreFilledAndTheirChoiceSaved)
{
    struct Case
    {
        std::string mKind;
        int mDepth;
    };
    // The depth is the number of containers around the viewer: none for "Genres", one for
    // "Styles", two for "Characteristics". A search among the pop-up's direct children would find
    // just the first.
    const std::vector<Case> cases = {{"Genres", 0}, {"Styles", 1}, {"Characteristics", 2}};
    // Side by side below the buttons: a viewer grows downwards to show all its
    // names, and must cover neither the buttons nor another viewer.
    std::string viewers;
    int x = 0;
    for (const Case& c : cases)
    {
        // Gives the real position to the outermost element and 0 to those inside it, since a child
        // is placed relative to its parent. "Styles" has depth 1 and x 100: its viewer sits at 0,
        // 0 and its box at 100, 224.
        const auto at = [&](int level, int position) {
            return std::string(level == c.mDepth ? std::to_string(position) : "0");
        };
        std::string xml = "<smartfilledcomponent title=\"Save Viewer Characteristics " + c.mKind + "\" x=\"" +
                          at(0, x) + "\" y=\"" + at(0, 224) +
                          "\" w=\"96\" h=\"20\" item-h=\"20\" elem-by-row=\"2\" padding=\"2\"/>";
        // Wraps from the inside out, so the box with the highest number ends up outermost.
        for (int level = 1; level <= c.mDepth; ++level)
            xml = "<smartcomponent title=\"" + c.mKind + " Box " + std::to_string(level) + "\" x=\"" + at(level, x) +
                  "\" y=\"" + at(level, 224) + "\" w=\"96\" h=\"20\">" + xml + "</smartcomponent>";
        viewers += xml + "\n";
        // Viewers are 96 wide, which leaves a gap of 4 between neighbours.
        x += 100;
    }
    std::string popupXml = SavePopupXml(" editable-characteristics=\"0\"");
    // The searched text is 7 characters long, and its first match is the height of the pop-up's
    // own element. The extra height makes room under y 224, where the viewers begin.
    popupXml.replace(popupXml.find("h=\"230\""), 7, "h=\"296\"");
    // Puts the viewers right before the closing tag, as the last children.
    popupXml.insert(popupXml.rfind("</preset-save-popup>"), viewers);
    ASSERT_TRUE(Build(popupXml)) << Error();
    PresetSavePopup& popup = Find<PresetSavePopup>("PresetSavePopup");

    JVL::PresetDataId identity = Identity("Chosen", "Mine");
    const JVL::CharacteristicsMap offered = mController->GetCharacteristicsByType();
    for (const Case& c : cases)
    {
        ASSERT_GE(offered.count(c.mKind), 1u) << c.mKind;
        // Two names per kind are needed: the first is chosen in the identity, the second is there
        // for the user to add.
        ASSERT_GE(offered.at(c.mKind).size(), 2u) << c.mKind;
        identity.mCharacteristics[c.mKind] = {offered.at(c.mKind).front()};
    }
    popup.Open(identity, &mListener, 0);
    popup.Show();
    for (const Case& c : cases)
    {
        const auto& viewer = Find<JVL::SmartFilledComponent>("Save Viewer Characteristics " + c.mKind);
        // The viewer lists everything the controller offers for the kind, and of those just the
        // identity's choice is selected.
        EXPECT_EQ(viewer.GetNames(), offered.at(c.mKind)) << c.mKind;
        EXPECT_EQ(viewer.GetSelectedNames(), identity.mCharacteristics.at(c.mKind)) << c.mKind;
        // A name typed into it obeys the characteristic limit.
        EXPECT_EQ(viewer.mNameMaxLength, 16) << c.mKind;
        EXPECT_EQ(viewer.mNameAllowedCharacters,
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'")
            << c.mKind;
    }
    // The user adds a second characteristic in the most deeply nested viewer.
    auto& deepest = Find<JVL::SmartFilledComponent>("Save Viewer Characteristics Characteristics");
    // Index 0 is already selected from the identity, so index 1 is the one a click adds; a click
    // on the first would not test an addition.
    JVL::EditableButton* second = deepest.GetElement(1);
    ASSERT_NE(second, nullptr);
    mScreen.Click(*second, second->getLocalBounds().getCentre());
    std::vector<std::string> picked = {offered.at("Characteristics")[0], offered.at("Characteristics")[1]};
    // The viewer returns its selected names in sorted order, so the expected list is sorted as
    // well.
    std::sort(picked.begin(), picked.end());
    ASSERT_TRUE(EditorWindow::WaitFor([&] { return deepest.GetSelectedNames() == picked; }));

    // "Mine" is not listed yet, so Open has replaced it with "User".
    Inside(popup).GetBankSelector()->SetText("Mine");
    ClickOk(popup);
    ASSERT_EQ(mListener.mSaved.size(), 1u) << MessageTitle() << " " << MessageText();
    EXPECT_EQ(mListener.mResults, std::vector<bool>{true});
    const JVL::PresetDataId& saved = mListener.mSaved.front();
    // No further kinds may appear, and the two viewers that were not touched must give back what
    // they were filled with.
    EXPECT_EQ(saved.mCharacteristics.size(), cases.size());
    for (const Case& c : {cases[0], cases[1]})
        EXPECT_EQ(saved.mCharacteristics.at(c.mKind), identity.mCharacteristics.at(c.mKind)) << c.mKind;
    EXPECT_EQ(saved.mCharacteristics.at("Characteristics"), picked);
}

TEST_F(SavePopup, ABadElementIsRefusedWithItsError)
{
    struct Case
    {
        std::string mXml;
        std::string mError;
    };
    // The wording is the same whichever mandatory child is missing here, even for the type
    // selector, which is no button. The flag for editable characteristics takes 0 or 1, so 2 is
    // refused with an error that names the pop-up.
    const std::vector<Case> cases = {
        {SavePopupXml({}, "Save Buttons Ok"),
         "Missing mandatory button in PresetSavePopup(juceveloranlib/src/PresetBrowser/PresetSavePopup:"},
        {SavePopupXml({}, "Save Type Selector"),
         "Missing mandatory button in PresetSavePopup(juceveloranlib/src/PresetBrowser/PresetSavePopup:"},
        {SavePopupXml(" editable-characteristics=\"2\""), "PresetSavePopup"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(Build(c.mXml));
        EXPECT_NE(Error().find(c.mError), std::string::npos) << Error();
        mScreen.Close();
        mRootView.ClearSmartChildren();
    }
    PresetSavePopup& popup = BuildPopup();
    // Removed after a good build, so the failure comes from Open itself and not from building the
    // comboboxes.
    mManager.SetPresetBrowserController(nullptr);
    // Written out as a try block because the text of the exception is checked too. If Open
    // returns, ADD_FAILURE reports it; an exception of another type would fail the test by
    // escaping.
    try
    {
        popup.Open(Identity("Lead", "Mine"), &mListener, 0);
        ADD_FAILURE() << "opened without a controller";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
}

TEST_F(SavePopup, PictureOfTheOpenSavePopup)
{
    PresetSavePopup& popup = OpenFor(Identity("Warm Lead", "Mine"));
    Inside(popup).GetCommentEditor()->SetText("Bright and wide");
    // The focus changes how the name field is drawn, so the picture is taken after it has arrived;
    // otherwise it would depend on timing.
    ASSERT_TRUE(EditorWindow::WaitFor([&] { return Inside(popup).GetNameEditor()->EditorHasFocus(); }));
    Pump(20);
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mRootView), "save_popup"));
}
