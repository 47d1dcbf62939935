// The local preset drop-downs built from GUI XML with a real local preset
// manager: a click opens the menu of factory and user presets, choosing one
// loads it into the target's parameters as one undo step, a press on a user
// entry's delete mark asks before the file goes, "Save As" writes a user
// preset, the slots step through the presets, and the controlled variant
// follows its parameter.

#include "GraphicsWidgetsTestSupport.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/buttons/tests/Inside.h"
#include "juceveloranlib/src/buttons/tests/MenuRecorder.h"
#include "juceveloranlib/src/widgets/graphicswidgets/LocalPresetComboboxBrowser.h"
#include "juceveloranlib/src/widgets/graphicswidgets/LocalPresetManager.h"
#include "juceveloranlib/src/widgets/graphicswidgets/tests/Inside.h"
#include "juceveloranlib/src/windows/InputPopups.h"
#include "juceveloranlib/src/windows/MessagePopup.h"
#include "juceveloranlib/src/windows/PopupButton.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

using namespace GraphicsWidgetsTest;
using JVL::LocalPresetComboboxBrowser;
using JVL::LocalPresetComboboxBrowserControlled;
using JVL::LocalPresetManager;
using JVL::LocalPresetPopupItem;
using Veloran::Inside;
namespace fs = std::filesystem;
using Veloran::Inside;

namespace
{
// Keys of the in-memory parameters. The GUI XML refers to the same parameters by name, while the
// tests read and set them by these ids.
constexpr std::uint32_t kAttack = 1;
constexpr std::uint32_t kRelease = 2;
constexpr std::uint32_t kName = 3;
constexpr std::uint32_t kTarget = 4;
constexpr std::uint32_t kLevel = 5;

// The stream is a temporary, so the file is flushed and closed by the end of the statement and can
// be read at once. Creating the parent folders lets a preset name such as "Pads/Warm" make its own
// subfolder.
void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A preset of the target (attack, release) with its protection flag.
std::string PresetFile(const std::string& flag, float attack, float release)
{
    // The ids 0 and 1 are positions inside a target's block, not the parameter ids above, so the
    // same file sets Attack and Release in target 0 but Attack and Level in target 1.
    // std::to_string writes six decimals, as in 0.200000.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n<protection flag=\"" + flag +
           "\"/>\n<size nb-params=\"2\"/>\n<param id=\"0\" value=\"" + std::to_string(attack) +
           "\"/>\n<param id=\"1\" value=\"" + std::to_string(release) + "\"/>\n</rootnode>\n";
}

// The pop-ups the drop-down needs.
const std::string kPopups = R"(
<message-popup title="MessagePopup" x="60" y="60" w="280" h="150" bg-color="FF2A2D33">
  <label title="MessagePopup Title" x="0" y="0" w="280" h="26")" +
                            kFont + R"(/>
  <label title="MessagePopup Message" x="10" y="34" w="260" h="60" text-justify="9")" +
                            kFont + R"(/>
  <button title="MessagePopup Buttons 1" x="190" y="110" w="80" h="30")" +
                            kFont + R"(/>
  <button title="MessagePopup Buttons 2" x="100" y="110" w="80" h="30")" +
                            kFont + R"(/>
</message-popup>
<text-input-popup title="TextInputPopup" x="50" y="50" w="300" h="170" bg-color="FF2A2D33">
  <label title="TextInputPopup Title" x="0" y="0" w="300" h="30")" +
                            kFont + R"(/>
  <label title="TextInputPopup Message" x="10" y="40" w="280" h="40")" +
                            kFont + R"(/>
  <textbox title="TextInputPopup Text Entry" x="10" y="90" w="280" h="28")" +
                            kFont + R"(/>
  <button title="TextInputPopup Buttons 1" x="210" y="130" w="80" h="30")" +
                            kFont + R"(/>
  <button title="TextInputPopup Buttons 2" x="120" y="130" w="80" h="30")" +
                            kFont + R"(/>
</text-input-popup>
)";

// Declares two targets that share Attack and differ in their second parameter, which lets a test
// tell from Release or Level which target was loaded. The handler has to be the title of a browser
// in the components text, and the extra attributes go into the opening tag.
std::string Manager(const std::string& handler, const std::string& attributes = std::string())
{
    return R"(<localpresetmanager title="Env Presets" extension="env" path="Presets/Env" handler=")" + handler + "\" " +
           attributes + R"(>
  <controlled-block preset-name-param="Env Name">
    <controlled param="Attack"/>
    <controlled param="Release"/>
  </controlled-block>
  <controlled-block>
    <controlled param="Attack"/>
    <controlled param="Level"/>
  </controlled-block>
</localpresetmanager>)";
}

// The title matches the handler that Make passes by default. The header, the save entries and the
// custom item are all switched on, so the menu of this browser shows each kind of row.
const std::string kBrowser =
    R"(<localpresetcombobrowser title="Env Browser" x="10" y="10" w="200" h="26" bg-color="FF23262B" text-color="FFE0E0E0")" +
    kFont +
    R"( show-preset-name="1" show-save="1" browser-header="Envelopes" custom-item="Init" browser-hover-color="FF3A7BD5"
       browser-text-color="FFFFFFFF" none-text="No preset"/>)";

// An editor with five parameters, its own preset folders and a recorder in place of the real menu.
// The order of use is: Presets writes the files, Make builds the GUI, a click on the browser opens
// the menu, and menus.Answer picks an entry by its id. Presets has to come before Make where the
// first listing matters, because the manager already lists the files when it is created.
struct BrowserEditor : Editor
{
    BrowserEditor()
    {
        // The folder is named after the running test, so this constructor works only inside a test
        // body. Tests that loop over cases build a new editor for each one in the same folder, and
        // the removal below keeps files of the previous case out of the next.
        mScratch = fs::path(PICTURE_OUTPUT_DIR) / "scratch" / "localbrowser" /
                   testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(mScratch);
        fs::create_directories(mScratch / "resources");
        auto& params = mGenerator.mParams;
        params[kAttack] = MakeParam("Attack", 0.2f, 0.1f);
        params[kRelease] = MakeParam("Release", 0.4f, 0.3f);
        params[kName] = MakeParam("Env Name", 0.0f, 0.0f, 0, 16);
        params[kTarget] = MakeParam("Target", 0.0f, 0.0f, 4);
        params[kLevel] = MakeParam("Level", 0.5f, 0.5f);
        // The button rows have to be known before Build runs, since the pop-ups and some tests'
        // views are declared with button elements.
        mBuilder->AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
        mBuilder->GetBuildContext().mResourcesFolder = (mScratch / "resources").string() + "/";
        mBuilder->GetBuildContext().mUserFolder = UserData().string() + "/";
    }
    fs::path Folder() const { return mScratch / "resources" / "Presets" / "Env"; }
    // The user's presets, in the user data folder.
    fs::path UserData() const { return mScratch / "data"; }
    // Mirrors the manager's path attribute, "Presets/Env", below the user data folder, with user
    // presets in "User". Factory presets lie under the same relative path in the resources folder.
    fs::path UserFolder() const { return UserData() / "Presets" / "Env" / "User"; }
    void Presets(const std::vector<std::string>& factory, const std::vector<std::string>& user)
    {
        // The attack value keeps rising across both lists, so it identifies the file that was
        // loaded. For two factory and three user presets the attacks are 0.2, 0.3, then 0.4, 0.5,
        // 0.6; release is 0.9 for factory files and 0.8 for user files.
        float x = 0.1f;
        for (const std::string& name : factory)
            Write(Folder() / "Factory" / (name + ".env"), PresetFile("Factory", x += 0.1f, 0.9f));
        for (const std::string& name : user)
            Write(UserFolder() / (name + ".env"), PresetFile("User", x += 0.1f, 0.8f));
    }
    // Returns null when the build is refused, and also when the component found under the
    // handler's title is not a browser. Tests check the result first and print Error() for the
    // reason.
    LocalPresetComboboxBrowser* Make(const std::string& browser = kBrowser, const std::string& handler = "Env Browser",
                                     const std::string& attributes = std::string())
    {
        if (!Build(browser + mPopups, Manager(handler, attributes)))
            return nullptr;
        manager = Action<LocalPresetManager>("Env Presets");
        return Find<LocalPresetComboboxBrowser>(handler);
    }
    JVL::MessagePopup& Popup() { return *Find<JVL::MessagePopup>("MessagePopup"); }
    float Value(std::uint32_t id) { return mGenerator.mParams[id].mValue; }
    // The view of entry i among the preset entries of the open menu.
    LocalPresetPopupItem& Item(LocalPresetComboboxBrowser&, std::size_t i)
    {
        // The index is zero-based and counts preset entries only, skipping headers and separators,
        // whereas Answer takes the entry's id, which starts at 1. Entry 3 is therefore chosen with
        // Answer(4).
        juce::PopupMenu::CustomComponent* entry = menus.mCustomComponents.at(i);
        auto* item = entry->getNumChildComponents() > 0
                         ? dynamic_cast<LocalPresetPopupItem*>(entry->getChildComponent(0))
                         : nullptr;
        // The method returns a reference and cannot use an ASSERT macro, which needs a void
        // function, so a wrong entry ends the test by exception.
        if (item == nullptr)
            throw std::runtime_error("entry " + std::to_string(i) + " is not a preset entry");
        return *item;
    }
    // A press at x of an entry of the menu, as the menu hands it over.
    void PressItem(LocalPresetPopupItem& item, float x)
    {
        // The event is built by hand with the item as both its component and its originator, so x
        // is measured from the item's left edge. This only delivers the press; the choice itself
        // still has to follow through menus.Answer.
        const juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(), {x, 5.0f},
                                     juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &item, &item,
                                     juce::Time::getCurrentTime(), {x, 5.0f}, juce::Time::getCurrentTime(), 1, false);
        item.mouseDown(press);
    }
    // The pop-up hears a click on its button as its listener does.
    void ClickPopupButton(JVL::TextInputPopup& popup, int index)
    {
        UI::SmartComponent& button = *popup.GetButton(index);
        popup.OnClick(&button, UI::SmartComponent::MakeSyntheticMouseEvent(&button));
    }
    // Function must be the slot's exact signature, such as void(), because CallSlot looks for a
    // std::function of just that type. A missing slot or another signature is recorded as a test
    // failure and nothing is called.
    template <class Function, class... Args>
    void Call(UI::Slots& owner, const std::string& slot, Args... args)
    {
        CallSlot<Function>(owner, slot, args...);
    }

    fs::path mScratch;
    // A copy of the shared text, so that one test can alter its pop-ups before Make puts them into
    // the XML.
    std::string mPopups = kPopups;
    // Not owned, and null until Make has succeeded. Tests that call Build directly leave it null
    // and look the manager up themselves.
    LocalPresetManager* manager = nullptr;
    ButtonsTest::MenuRecorder menus;
};
} // namespace

TEST(LocalPresetComboboxBrowser, TheMenuListsFactoryThenUserPresetsAndChoosingOneLoadsIt)
{
    BrowserEditor editor;
    editor.Presets({"Default", "Bright"}, {"Mine", "Soft", "Zed"});
    LocalPresetComboboxBrowser* browser = editor.Make();
    ASSERT_NE(browser, nullptr) << editor.Error();
    EXPECT_EQ(browser->GetText(), "No preset");

    editor.Click(*browser);
    // Ids run on through the whole menu while headers and separators take none: five presets get 1
    // to 5, then come Save 6, Save As 7 and Init 8. Save is disabled because no preset is current
    // yet.
    EXPECT_EQ(editor.menus.mLines,
              (std::vector<std::string>{"# Envelopes", "[custom 1]", "[custom 2]", "--", "[custom 3]", "[custom 4]",
                                        "[custom 5]", "--", "Save[6 disabled]", "Save As[7]", "--", "Init[8]"}));
    // Factory entries carry no delete mark, user entries do.
    EXPECT_FALSE(Inside(editor.Item(*browser, 1)).IsDeletable());
    // Entry 2 follows the two factory entries, so it is the first user preset.
    EXPECT_TRUE(Inside(editor.Item(*browser, 2)).IsDeletable());
    EXPECT_EQ(editor.Item(*browser, 3).getName(), "Soft");

    // Drops whatever was recorded so far, so the comparison below sees the calls of this load
    // alone.
    editor.mPresets.mUndo.mCalls.clear();
    editor.menus.Answer(4);
    // Soft is the fourth file written, which gives it an attack of 0.1 + 4 * 0.1 = 0.5.
    EXPECT_FLOAT_EQ(editor.Value(kAttack), 0.5f);
    EXPECT_FLOAT_EQ(editor.Value(kRelease), 0.8f);
    // The list has to match exactly: one transaction is opened and closed, and no separate change
    // is added in between. The zeros are the newestFirst and merge flags, both false.
    EXPECT_EQ(editor.mPresets.mUndo.mCalls, (std::vector<std::string>{"begin 'Load Soft' 0", "end 0"}));
    EXPECT_EQ(Inside(*browser).GetCurrentIndex(), 3);
    EXPECT_EQ(browser->GetText(), "Soft");

    // The current user preset can now be saved over.
    editor.Click(*browser);
    EXPECT_EQ(editor.menus.mLines.at(8), "Save[6]");
    EXPECT_TRUE(Inside(editor.Item(*browser, 3)).IsCurrent());
    // An answer of 0 is no entry's id and stands for a menu closed without a choice.
    editor.menus.Answer(0);
    EXPECT_FLOAT_EQ(editor.Value(kAttack), 0.5f) << "a dismissed menu changes nothing";
}

TEST(LocalPresetComboboxBrowser, APressOnTheDeleteMarkAsksBeforeTheFileGoes)
{
    struct Case
    {
        float mAtWidth;
        bool mAsks;
    };
    // The mark's zone begins just beyond 0.85 of the entry's width. Rounding down to a whole pixel
    // keeps the middle case on the loading side; in an entry 200 pixels wide the presses would
    // land at 180, 170 and 40.
    for (const Case& c : {Case{0.9f, true}, Case{0.85f, false}, Case{0.2f, false}})
    {
        BrowserEditor editor;
        editor.Presets({"Default"}, {"Mine"});
        LocalPresetComboboxBrowser* browser = editor.Make();
        ASSERT_NE(browser, nullptr) << editor.Error();
        editor.Click(*browser);
        LocalPresetPopupItem& mine = editor.Item(*browser, 1);
        // At exactly 0.85 of the width the press still loads.
        editor.PressItem(mine, std::floor(c.mAtWidth * static_cast<float>(mine.getWidth())));
        // Both kinds of press end in the same answer, id 2 for the entry at index 1. Only the
        // position of the press before it decides between loading and asking.
        editor.menus.Answer(2);
        const fs::path file = editor.UserFolder() / "Mine.env";
        if (!c.mAsks)
        {
            EXPECT_FALSE(editor.Popup().isVisible()) << c.mAtWidth;
            EXPECT_EQ(Inside(*browser).GetCurrentIndex(), 1) << "loaded";
            continue;
        }
        ASSERT_TRUE(editor.Popup().isVisible());
        EXPECT_EQ(editor.Popup().GetTitleComponent()->GetText(), "Delete Preset");
        EXPECT_EQ(editor.Popup().GetMessageComponent()->GetText(), "Are you sure you want to remove this preset ?");
        // The file has to survive until the question is confirmed, so it is checked both before
        // and after the button's click.
        EXPECT_TRUE(fs::exists(file));
        // The pointer of the display is not where the test clicks: the pop-up hears the button's click.
        UI::SmartComponent& ok = *editor.Popup().GetButton(0);
        editor.Popup().OnClick(&ok, UI::SmartComponent::MakeSyntheticMouseEvent(&ok));
        EXPECT_FALSE(fs::exists(file));
        // The manager's own list must drop the preset too, not just the folder.
        EXPECT_EQ(editor.manager->GetUserPresets(), std::vector<std::string>{});
    }
}

TEST(LocalPresetComboboxBrowser, SaveAsWritesAUserPresetAndSelectsIt)
{
    BrowserEditor editor;
    // A title that is an icon button shows the save glyph.
    const std::string label = R"(<label title="TextInputPopup Title")";
    // This has to run before Make, which copies the text into the GUI XML. Only the start of the
    // tag is replaced, which is enough because the element closes itself and has no end tag.
    editor.mPopups.replace(editor.mPopups.find(label), label.size(), R"(<icon-button title="TextInputPopup Title")");
    editor.Presets({"Default"}, {});
    LocalPresetComboboxBrowser* browser = editor.Make();
    ASSERT_NE(browser, nullptr) << editor.Error();
    editor.mGenerator.HostSets(kAttack, 0.65f);
    editor.Click(*browser);
    // The id of Save As depends on how many presets the menu lists, so it is read from the browser
    // after the menu has opened.
    editor.menus.Answer(Inside(*browser).GetSaveAsId());
    auto* popup = editor.Find<JVL::TextInputPopup>("TextInputPopup");
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetTitleComponent()->GetText(), "Save As");
    auto* titleIcon = dynamic_cast<JVL::Button*>(popup->GetTitleComponent());
    ASSERT_NE(titleIcon, nullptr);
    // The icon's text is held as UTF-8, so it is decoded before it is compared with the single
    // character expected.
    EXPECT_EQ(juce::String::fromUTF8(Inside(*titleIcon).GetIcon().mText.c_str()), juce::String::charToString(0xEA1C));
    auto* entry = dynamic_cast<JVL::IPopupTextEntry*>(popup->GetTextBox());
    ASSERT_NE(entry, nullptr);
    entry->SetEntryText("Swell");
    editor.ClickPopupButton(*popup, 0);
    EXPECT_TRUE(fs::is_regular_file(editor.UserFolder() / "Swell.env"));
    // Default is the only factory preset and takes index 0, which puts the first user preset at 1.
    EXPECT_EQ(Inside(*browser).GetCurrentIndex(), 1);
    EXPECT_EQ(browser->GetText(), "Swell");

    // The same name again: the error pop-up, the selection stays.
    editor.Click(*browser);
    // The menu was opened again first, because the saved preset adds an entry and moves the id of
    // Save As. The pop-up is the same component as before, so the entry pointer is still good.
    editor.menus.Answer(Inside(*browser).GetSaveAsId());
    entry->SetEntryText("Swell");
    editor.ClickPopupButton(*popup, 0);
    ASSERT_TRUE(editor.Popup().isVisible());
    EXPECT_EQ(editor.Popup().GetTitleComponent()->GetText(), "Error");
    EXPECT_EQ(editor.Popup().GetMessageComponent()->GetText(), "Preset already existing. Please choose another name.");
    EXPECT_EQ(Inside(*browser).GetCurrentIndex(), 1);
}

TEST(LocalPresetComboboxBrowser, TheSlotsStepThroughThePresetsAndWrap)
{
    struct Case
    {
        int mStart;
        const char* mSlot;
        int mIndex;
    };
    // Five presets give the indices 0 to 4, and stepping past either end wraps around. With
    // nothing selected (-1), next goes to 0 while previous goes to 3, which is -1 - 1 + 5.
    for (const Case& c : {Case{-1, "SetNextItem", 0}, Case{-1, "SetPreviousItem", 3}, Case{4, "SetNextItem", 0},
                          Case{0, "SetPreviousItem", 4}, Case{2, "SetNextItem", 3}})
    {
        BrowserEditor editor;
        editor.Presets({"Default", "Bright"}, {"Mine", "Soft", "Zed"});
        LocalPresetComboboxBrowser* browser = editor.Make();
        ASSERT_NE(browser, nullptr) << editor.Error();
        if (c.mStart >= 0)
        {
            // The starting preset is chosen through the menu, where the id is one more than the
            // index. A start of -1 skips this and leaves the browser without a selection.
            editor.Click(*browser);
            editor.menus.Answer(c.mStart + 1);
        }
        editor.Call<void()>(*browser, c.mSlot);
        EXPECT_EQ(Inside(*browser).GetCurrentIndex(), c.mIndex) << c.mSlot << " from " << c.mStart;
        // Browser and manager each keep an index, and a step has to move both to the same preset.
        EXPECT_EQ(Inside(*editor.manager).GetCurrentPreset(), static_cast<std::size_t>(c.mIndex));
    }
}

TEST(LocalPresetComboboxBrowser, WithNoPresetsTheStepSlotsDoNothing)
{
    // Presets is not called, so neither preset folder exists; the build still has to succeed, and
    // stepping must leave the selection at -1.
    BrowserEditor editor;
    LocalPresetComboboxBrowser* browser = editor.Make();
    ASSERT_NE(browser, nullptr) << editor.Error();
    editor.Call<void()>(*browser, "SetNextItem");
    editor.Call<void()>(*browser, "SetPreviousItem");
    EXPECT_EQ(Inside(*browser).GetCurrentIndex(), -1);
}

TEST(LocalPresetComboboxBrowser, SubfoldersGetHeadersAndTheGlobalPresetKeepsItsMark)
{
    BrowserEditor editor;
    editor.Presets({"Pads/Warm", "Pads/Cold", "Lead"}, {"Global", "Pads/Soft"});
    const std::string browser =
        R"(<localpresetcombobrowser title="Env Browser" x="10" y="10" w="200" h="26" use-global="1")" + kFont + "/>";
    // Subfolders are switched on at the manager, while use-global belongs to the browser.
    LocalPresetComboboxBrowser* view = editor.Make(browser, "Env Browser", R"(show-subfolders="1")");
    ASSERT_NE(view, nullptr) << editor.Error();
    // The listing made at creation holds the top-level files only; the
    // drop-down refreshes before it shows the lists.
    EXPECT_EQ(editor.manager->GetFactoryPresets(), std::vector<std::string>{"Lead"});
    EXPECT_EQ(editor.manager->GetUserPresets(), std::vector<std::string>{"Global"});
    editor.Click(*view);
    // In each group the top-level files come first, followed by a header for the subfolder and its
    // files. Headers take no id, so numbering continues from Lead at 1 to Soft at 5. This browser
    // does not declare show-save or a custom item, so no rows follow.
    EXPECT_EQ(editor.menus.mLines, (std::vector<std::string>{"[custom 1]", "# Pads", "[custom 2]", "[custom 3]", "--",
                                                             "[custom 4]", "# Pads", "[custom 5]"}));
    // Warm was written before Cold, yet Cold is listed first: the order is by name, not by
    // creation.
    EXPECT_EQ(editor.Item(*view, 1).getName(), "Cold");
    EXPECT_FALSE(Inside(editor.Item(*view, 3)).IsDeletable()) << "Global, with use-global";
    EXPECT_TRUE(Inside(editor.Item(*view, 4)).IsDeletable());
    editor.menus.Answer(0);
}

TEST(LocalPresetComboboxBrowser, TheControlledVariantTakesItsTargetFromItsParameter)
{
    BrowserEditor editor;
    editor.Presets({"Default"}, {});
    // The offset may come from the element's style.
    editor.mStyles =
        R"(<predefined-styles><predefined-style title="offset2" target-id-offset="2"/></predefined-styles>)";
    const std::string browser =
        R"(<localpresetcombobrowser_controlled title="Env Browser" x="10" y="10" w="200" h="26" param="Target"
           predefined-style="offset2" show-preset-name="1")" +
        kFont + "/>";
    // A failed Make gives null, and the cast keeps it null, so the check below covers both a
    // refused build and a wrong class.
    auto* view = dynamic_cast<LocalPresetComboboxBrowserControlled*>(editor.Make(browser));
    ASSERT_NE(view, nullptr) << editor.Error();
    struct Case
    {
        float mValue;
        int mTarget;
    };
    // With the offset of 2, the values 0.0 and 0.25 stay at target 0 instead of going negative,
    // and 0.75 reaches target 1. The last case shows that the target also moves back down.
    for (const Case& c : {Case{0.25f, 0}, Case{0.75f, 1}, Case{0.0f, 0}})
    {
        editor.mGenerator.HostSets(kTarget, c.mValue);
        EXPECT_EQ(view->GetTarget(), c.mTarget) << c.mValue;
    }
    // The loop ended at target 0, so target 1 has to be set again before the load.
    editor.mGenerator.HostSets(kTarget, 0.75f);
    editor.Click(*view);
    editor.menus.Answer(1);
    // Default is the first file written, with attack 0.2 and release 0.9. Its second value goes to
    // the second parameter of the chosen block, which is Level here.
    EXPECT_FLOAT_EQ(editor.Value(kAttack), 0.2f);
    EXPECT_FLOAT_EQ(editor.Value(kLevel), 0.9f) << "target 1 is attack and level";
}

TEST(LocalPresetComboboxBrowser, BadDeclarationsAreRefusedWithTheirReason)
{
    struct Case
    {
        std::string mBrowser;
        std::string mHandler;
        std::string mError;
    };
    // In the first case the manager does find its handler, "Env Browser"; the build fails because
    // of the other browser, which no manager names. Attack serves as the parameter that is not
    // discrete.
    const std::vector<Case> cases{
        {R"(<localpresetcombobrowser title="Lonely" x="0" y="0" w="100" h="20"/>)"
         R"(<localpresetcombobrowser title="Env Browser" x="0" y="30" w="100" h="20"/>)",
         "Env Browser", "Local Preset Combo Browser : no manager linked."},
        {R"(<localpresetcombobrowser_controlled title="Env Browser" x="0" y="0" w="100" h="20" param="Attack"/>)",
         "Env Browser", "Local Preset Combo Browser Controlled: parameter must be discrete."},
        {R"(<localpresetcombobrowser title="Env Browser" x="0" y="0" w="100" h="20" target-id="-1"/>)", "Env Browser",
         "Env Browser: target-id must be a target index, not -1"},
    };
    for (const Case& c : cases)
    {
        BrowserEditor editor;
        EXPECT_EQ(editor.Make(c.mBrowser, c.mHandler), nullptr) << c.mError;
        // Error() may hold more than the message itself, so the reason is searched for inside it.
        EXPECT_NE(editor.Error().find(c.mError), std::string::npos) << editor.Error();
    }
}

// The flag reader is given the attribute's name as the node's name, and a
// target index above the integers is the number reader's own refusal.
TEST(LocalPresetComboboxBrowser, AttributeErrorsAreTheReadersOwn)
{
    struct Case
    {
        std::string mBrowserAttributes;
        std::string mManagerAttributes;
        std::string mError;
    };
    // Each case spoils one attribute, on the browser or on the manager, and leaves the other's
    // empty. The value 3000000000 lies above 2147483647, the largest 32-bit signed integer.
    const std::vector<Case> cases{
        {R"(show-save="yes")", "",
         "Invalid argument for attribute show-save in node show-save: required 0 or 1 instead of : yes"},
        {R"(use-global="2")", "",
         "Invalid argument for attribute use-global in node use-global: required 0 or 1 instead of : 2"},
        {R"(target-id="3000000000")", "", "attribute target-id too big: 3000000000 (max 2147483647)"},
        {"", R"(show-subfolders="on")",
         "Invalid argument for attribute show-subfolders in node show-subfolders: required 0 or 1 instead of : on"},
    };
    for (const Case& c : cases)
    {
        BrowserEditor editor;
        EXPECT_EQ(editor.Make(R"(<localpresetcombobrowser title="Env Browser" x="0" y="0" w="100" h="20" )" +
                                  c.mBrowserAttributes + "/>",
                              "Env Browser", c.mManagerAttributes),
                  nullptr)
            << c.mError;
        // The message is taken out of the build error first and then compared whole, so its exact
        // wording counts here.
        EXPECT_EQ(GraphicsTest::BuiltErrorMessage(editor.Error()), c.mError);
    }
}

TEST(LocalPresetComboboxBrowser, ThePicture)
{
    BrowserEditor editor;
    editor.Presets({"Default"}, {"Mine"});
    LocalPresetComboboxBrowser* browser = editor.Make();
    ASSERT_NE(browser, nullptr) << editor.Error();
    // The first opening selects Mine (id 2), so that the browser shows a name; the second provides
    // the entries to draw, with Mine as the current one.
    editor.Click(*browser);
    editor.menus.Answer(2);
    editor.Click(*browser);
    // The browser with its name, and the menu's two entries under it as the menu draws them.
    LocalPresetPopupItem& factory = editor.Item(*browser, 0);
    LocalPresetPopupItem& user = editor.Item(*browser, 1);
    // The width is the browser's 200 pixels plus 10 on each side. The height is 40 for the browser
    // with its margins (10 + 26 + 4), then the two entries, then 6 below them.
    juce::Image picture(juce::Image::ARGB, 220, 46 + factory.getHeight() + user.getHeight(), true);
    {
        // The inner block ends the drawing context's life before the picture is compared.
        juce::Graphics g(picture);
        g.fillAll(juce::Colour(0xFF20252Cu));
        g.drawImageAt(GraphicsTest::Snapshot(*browser), 10, 10);
        // The entries take the browser's width before their bounds are read for the snapshots;
        // their heights stay as they were, so the computed picture height still fits.
        user.setSize(200, user.getHeight());
        factory.setSize(200, factory.getHeight());
        g.drawImageAt(factory.createComponentSnapshot(factory.getLocalBounds()), 10, 40);
        g.drawImageAt(user.createComponentSnapshot(user.getLocalBounds()), 10, 40 + factory.getHeight());
    }
    // The menu is answered only after its entries have been drawn, since they belong to the open
    // menu.
    editor.menus.Answer(0);
    EXPECT_TRUE(GraphicsTest::MatchesGolden(picture, "local_preset_browser"));
}

TEST(LocalPresetManager, ASaveKeepsToTheShownViewsAndPutsThePrioritaryParameterFirst)
{
    BrowserEditor editor;
    // The manager below names these views instead of parameters, which gives it something whose
    // visibility it can check.
    const std::string views = R"(<buttoncontrolled title="Attack View" x="0" y="0" w="20" h="20" param="Attack"/>)"
                              R"(<buttoncontrolled title="Release View" x="30" y="0" w="20" h="20" param="Release"/>)";
    ASSERT_TRUE(editor.Build(views + kBrowser + kPopups,
                             R"(<localpresetmanager title="Env Presets" extension="env" path="Presets/Env"
                                    handler="Env Browser" save-only-shown-targets="1" prioritary-param="0">
                                  <controlled-block>
                                    <controlled name="Attack View"/>
                                    <controlled name="Release View"/>
                                  </controlled-block>
                                </localpresetmanager>)"))
        << editor.Error();
    LocalPresetManager* manager = editor.Action<LocalPresetManager>("Env Presets");
    ASSERT_NE(manager, nullptr);
    // Hidden before the save, so that Attack is the parameter left out.
    editor.Find("Attack View")->setVisible(false);
    ASSERT_TRUE(manager->SavePreset("Half", 0, true)) << Inside(*manager).GetLastErrorDetail();
    std::ifstream in(editor.UserFolder() / "Half.env", std::ios::binary);
    // Reads the whole file. If it could not be opened the text is empty, which the searches that
    // expect a match report.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The last view's parameter goes first: Release at 0, Attack (hidden) at 1.
    EXPECT_NE(text.find("<size nb-params=\"1\""), std::string::npos) << text;
    // Release keeps its initial 0.4 and sits at position 0, even though its view is declared
    // second.
    EXPECT_NE(text.find("id=\"0\" value=\"0.400000\""), std::string::npos) << text;
    EXPECT_EQ(text.find("id=\"1\""), std::string::npos) << text;
}

// A recursive entry walks the declared children in declaration order,
// whatever order the toolkit keeps them in.
TEST(LocalPresetManager, ARecursiveEntryTakesTheViewsInDeclarationOrder)
{
    BrowserEditor editor;
    // The container raises its first child once its children are built, so the toolkit's order
    // becomes Release, Attack while the declared order stays Attack, Release.
    const std::string views = R"(<test_restack title="Envelope" x="0" y="0" w="60" h="20">)"
                              R"(<buttoncontrolled title="Attack View" x="0" y="0" w="20" h="20" param="Attack"/>)"
                              R"(<buttoncontrolled title="Release View" x="30" y="0" w="20" h="20" param="Release"/>)"
                              R"(</test_restack>)";
    ASSERT_TRUE(editor.Build(views + kBrowser + kPopups,
                             R"(<localpresetmanager title="Env Presets" extension="env" path="Presets/Env"
                                    handler="Env Browser">
                                  <controlled-block><controlled name="Envelope" recursive="1"/></controlled-block>
                                </localpresetmanager>)"))
        << editor.Error();
    // Attack was raised to the end of the toolkit's list while the editor was built.
    ASSERT_EQ(editor.Find("Envelope")->getChildComponent(0), editor.Find("Release View"));
    LocalPresetManager* manager = editor.Action<LocalPresetManager>("Env Presets");
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->SavePreset("Order", 0, true)) << Inside(*manager).GetLastErrorDetail();
    std::ifstream in(editor.UserFolder() / "Order.env", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Attack has the value 0.2 and Release 0.4, so the values show which parameter took which
    // position.
    EXPECT_NE(text.find("id=\"0\" value=\"0.200000\""), std::string::npos) << text;
    EXPECT_NE(text.find("id=\"1\" value=\"0.400000\""), std::string::npos) << text;
}

TEST(LocalPresetManager, SaveAllTargetsLoadsAndSavesEveryTargetAtOnce)
{
    BrowserEditor editor;
    LocalPresetComboboxBrowser* browser = editor.Make(kBrowser, "Env Browser", R"(save-all-targets="1")");
    ASSERT_NE(browser, nullptr) << editor.Error();
    // Target 1 is passed, yet the file must hold both blocks: two parameters each make four
    // entries, with Attack counted in both.
    ASSERT_TRUE(editor.manager->SavePreset("All", 1, true)) << Inside(*editor.manager).GetLastErrorDetail();
    std::ifstream in(editor.UserFolder() / "All.env", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("<size nb-params=\"4\""), std::string::npos) << text;
    // One parameter from each target is changed, Level from target 1 only and Release from target
    // 0 only, so a load of a single target would leave one of them wrong.
    editor.mGenerator.HostSets(kLevel, 0.05f);
    editor.mGenerator.HostSets(kRelease, 0.95f);
    // With no factory presets, index 0 is the preset just saved. Target 0 is requested, but Level
    // must return to 0.5 as well.
    ASSERT_TRUE(editor.manager->LoadPreset(0, 0));
    EXPECT_FLOAT_EQ(editor.Value(kRelease), 0.4f);
    EXPECT_FLOAT_EQ(editor.Value(kLevel), 0.5f);
}
