// The toolbar's MIDI configuration menu built from GUI XML by the real
// builder over a real configuration manager: the menu's entries follow the
// current configuration, a switch publishes the assignments to the parameter
// views, unsaved changes are asked about first, names are saved, refused or
// overwritten, configurations are deleted, exported and imported.

#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/MidiViews/MidiViewsFactory.h"
#include "juceveloranlib/src/MidiViews/VeloranToolbarMidiConfig.h"
#include "juceveloranlib/src/MidiWidgets/tests/RecordingMidiManager.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/buttons/TextBox.h"
#include "juceveloranlib/src/buttons/tests/MenuRecorder.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/tools/tests/FamilyTestSupport.h"
#include "juceveloranlib/src/windows/MessagePopup.h"
#include "juceveloranlib/src/windows/WindowFactory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
using namespace FamilyTest;
using JVL::VeloranToolbarMidiConfig;

// The same id has to be used for the generator's entry and by the manager, since the records
// published on a switch are looked for under it.
constexpr std::uint32_t kChangeParam = 40;

// The component's side with a real removal and the reserved parameter's id.
class Manager : public MidiTest::RecordingMidiManager
{
public:
    // These names follow "User", which is present from the start. The order fixes the menu
    // entries: kFirstConfigItem + 0 is User, + 1 Default, + 2 Empty and + 3 Studio.
    Manager()
    {
        AddUserConfig("Default");
        AddUserConfig("Empty");
        AddUserConfig("Studio");
    }
    std::int32_t RemoveMIDIConfig(const std::string& name) override
    {
        // The index is looked up first, because after the removal the name can no longer be found.
        const std::int32_t index = FindMIDIConfigIndex(name, GetUserConfigs());
        MidiConfigManager::RemoveMIDIConfig(name);
        return index;
    }
    std::uint32_t GetAssignmentChangedParamId() override { return kChangeParam; }
};

// The file choosers of the test: what they were asked, answered with mAnswer.
struct ChooserCatcher
{
    // Replaces the toolbar's shared file chooser for as long as this object lives. The function
    // captures this object's address, so the object must not be moved or outlived by the
    // replacement.
    ChooserCatcher()
    {
        mPrevious = VeloranToolbarMidiConfig::GetFileChooser();
        VeloranToolbarMidiConfig::GetFileChooser() = [this](const std::string& title, const std::string&,
                                                            const std::string& pattern, bool save,
                                                            std::function<void(std::string)> done) {
            mAsked.push_back(title + "|" + pattern + "|" + (save ? "save" : "open"));
            // The answer is given within the call, so an export or import is finished when the
            // menu's Answer returns. An empty mAnswer plays the part of a cancelled chooser.
            done(mAnswer);
        };
    }
    // The chooser is shared state, so it must be put back or later tests would call into a
    // destroyed object.
    ~ChooserCatcher() { VeloranToolbarMidiConfig::GetFileChooser() = mPrevious; }
    std::vector<std::string> mAsked;
    std::string mAnswer;
    VeloranToolbarMidiConfig::FileChooser mPrevious;
};

const std::string kFont = R"( font="Inter-Regular.ttf" fontsize="13" text-color="FFE0E0E0")";

// The two inner titles are the ones the tests use to open the menu and to read the name shown.
// Passing an empty extension leaves the attribute out, and the file chooser is then asked for "*"
// instead of "*.xml".
std::string Toolbar(const std::string& extension = " extension=\"xml\"")
{
    return R"(<toolbar_midiconfig title="Midi Toolbar" x="10" y="10" w="300" h="30" bg-color="FF23262B")" + extension +
           R"(>
  <button title="Toolbar_MidiConfig_MidiMenu" x="0" y="0" w="80" h="30" text="MIDI" bg-color="FF3A7BD5")" +
           kFont + R"(/>
  <label title="Toolbar_MidiConfig_ConfigName" x="90" y="0" w="210" h="30" text-justify="33")" +
           kFont + R"(/>
</toolbar_midiconfig>
)";
}

// The toolbar needs this popup at build time and fails without it. The Discard button is part of
// the XML, but it shows only when the popup was opened by a switch with unsaved changes.
const std::string kSavePopup = R"(<toplevel title="MidiSavePopup" x="40" y="60" w="320" h="150" bg-color="FF2A2D33">
  <label title="MidiConfig_Save_Title" x="0" y="0" w="320" h="26" text="Save Current Config As..." bg-color="FF1A1E24")" +
                               kFont + R"(/>
  <label title="Save MidiConfig Name Label" x="10" y="32" w="300" h="22" text="Enter a name")" +
                               kFont + R"(/>
  <textbox title="Save MidiConfig Name Editor" x="10" y="60" w="300" h="26" editable="1" bg-color="FF101216")" +
                               kFont + R"(/>
  <button title="MidiConfig Save Buttons Ok" x="230" y="110" w="80" h="30" text="Ok" bg-color="FF3A3F47")" +
                               kFont + R"(/>
  <button title="MidiConfig Save Buttons Cancel" x="140" y="110" w="80" h="30" text="Cancel" bg-color="FF3A3F47")" +
                               kFont + R"(/>
  <button title="MidiConfig Save Buttons Discard" x="10" y="110" w="80" h="30" text="Discard" bg-color="FF3A3F47")" +
                               kFont + R"(/>
</toplevel>
)";

// The popup lies exactly over the save popup's area, so one can hide the other. Buttons 1 and 2 of
// the titles are GetButton(0) and GetButton(1) in the code.
const std::string kMessagePopup =
    R"(<message-popup title="MessagePopup" x="40" y="60" w="320" h="150" bg-color="FF2A2D33">
  <label title="MessagePopup Title" x="0" y="0" w="320" h="26")" +
    kFont + R"(/>
  <label title="MessagePopup Message" x="10" y="34" w="300" h="60" text-justify="9")" +
    kFont + R"(/>
  <button title="MessagePopup Buttons 1" x="230" y="110" w="80" h="30" bg-color="FF3A3F47")" +
    kFont + R"(/>
  <button title="MessagePopup Buttons 2" x="140" y="110" w="80" h="30" bg-color="FF3A3F47")" +
    kFont + R"(/>
</message-popup>
)";

// Unlike a builder with presets, this one passes none, as the toolbar works from the MIDI manager
// alone. The window rows are added for the two popups of the XML.
class MidiBuilder : public MemoryBuilder
{
public:
    MidiBuilder(UI::SmartComponent* root, MemoryGenerator& generator, JVL::IMidiAssignmentManager* manager)
        : MemoryBuilder(root, generator, nullptr, kByNumber, manager)
    {
        AddWidgetFactoryRows(JVL::GetMidiViewsFactoryRows());
        AddWidgetFactoryRows(JVL::GetButtonFactoryRows());
        AddWidgetFactoryRows(JVL::GetWindowFactoryRows());
    }
};

// One complete editor for a test or for one case of it: manager, built XML, desktop window and
// mouse. Most tests use the default build and must check mOk first, because after a failed build
// there is neither a window nor a mouse.
struct ToolbarEditor
{
    explicit ToolbarEditor(const std::string& components, bool hosted = false)
        : mRoot(std::make_unique<Root>()), mBuilder(mRoot.get(), mGenerator, &mManager)
    {
        // The 24 is the length of an encoded MidiAssignmentChange, the record that the toolbar
        // sends through this parameter.
        mGenerator.mParams[kChangeParam] = MakeParam("ParamIdMidiAssignmentChanged", 0.0f, 0.0f, 0, 24);
        mGenerator.mParams[5] = MakeParam("Cutoff", 0.0f, 0.0f);
        mGenerator.mParams[6] = MakeParam("Level", 0.0f, 0.0f);
        mRoot->setSize(400, 240);
        // The flag has to be set before BuildUI, since it decides what is built for the toolbar
        // element.
        mBuilder.GetBuildContext().mHosted = hosted;
        mOk = mBuilder.BuildUI(WriteGui(mFolder.Path(), ComponentsGui(components, 400, 240)));
        if (!mOk)
            return;
        // The cast gives null when the element was built as a plain component, which is what the
        // hosted case expects.
        mToolbar = dynamic_cast<VeloranToolbarMidiConfig*>(mBuilder.FindComponent("Midi Toolbar"));
        mWindow = std::make_unique<juce::Component>();
        mWindow->setBounds(10, 150, 400, 240);
        mWindow->addAndMakeVisible(*mRoot);
        mWindow->addToDesktop(0);
        mWindow->setVisible(true);
        Pump(2000, [this] { return mWindow->isShowing() && mWindow->getPeer() != nullptr; });
        mMouse = std::make_unique<Mouse>(*mWindow);
    }
    // The root leaves the window before its children are destroyed, and both happen while the
    // builder, generator and manager still exist. The root is made in the initializer list, so it
    // needs no check.
    ~ToolbarEditor()
    {
        if (mWindow != nullptr)
            mWindow->removeAllChildren();
        mRoot->ClearSmartChildren();
    }
    UI::SmartComponent& Part(const std::string& name)
    {
        UI::SmartComponent* part = mBuilder.FindComponent(name);
        // A missing part ends the test with its name in the message, where a null reference would
        // give no hint of the cause.
        if (part == nullptr)
            throw std::runtime_error("no part " + name);
        return *part;
    }
    void Click(const std::string& name)
    {
        UI::SmartComponent& part = Part(name);
        const juce::Point<int> at = part.getLocalBounds().getCentre();
        // Asks the window what really lies at the part's centre. A popup left open over a button
        // would be found here, and a child of the part counts as the part itself. The click is
        // still sent after a failure, so the test goes on to show its effects.
        juce::Component* hit = mWindow->getComponentAt(mWindow->getLocalPoint(&part, at));
        EXPECT_TRUE(hit == &part || part.isParentOf(hit))
            << name << " is covered by " << (hit != nullptr ? hit->getName() : "nothing");
        mMouse->Click(part, at);
    }
    void OpenMenu()
    {
        Click("Toolbar_MidiConfig_MidiMenu");
        // The menu may open after the click has returned, so the messages run until the recorder
        // has it.
        Pump(2000, [this] { return mMenus.IsOpen(); });
    }
    std::string Shown() { return Part("Toolbar_MidiConfig_ConfigName").GetText(); }
    std::string MessageTitle() { return Message()->GetTitleComponent()->GetText(); }
    JVL::MessagePopup* Message() { return dynamic_cast<JVL::MessagePopup*>(&Part("MessagePopup")); }
    bool SaveOpen() { return Part("MidiSavePopup").isVisible(); }
    void TypeNameAndReturn(const std::string& name)
    {
        auto& editor = dynamic_cast<JVL::TextBox&>(Part("Save MidiConfig Name Editor"));
        editor.SetActive(true);
        // The names are UTF-8, and one test types a two-byte character, so the conversion must be
        // explicit.
        editor.GetEditor().setText(juce::String::fromUTF8(name.c_str()), true);
        editor.GetEditor().keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        // The editor posts its Return to itself.
        Pump(2000, [this] { return !SaveOpen(); });
    }
    logtest::TempDir mFolder;
    Manager mManager;
    MemoryGenerator mGenerator;
    ButtonsTest::MenuRecorder mMenus;
    std::unique_ptr<Root> mRoot;
    // The constructor hands the builder the root, generator and manager, so this member has to be
    // declared after them.
    MidiBuilder mBuilder;
    bool mOk = false;
    VeloranToolbarMidiConfig* mToolbar = nullptr;
    std::unique_ptr<juce::Component> mWindow;
    std::unique_ptr<Mouse> mMouse;
};

// Joined from the constants above, which is valid because variables of one source file are
// initialized in the order of their definitions.
const std::string kGui = Toolbar() + kSavePopup + kMessagePopup;
} // namespace

// Fixes the record byte by byte: six fields of four bytes each make the 24. The boolean takes four
// bytes as well, so no field needs padding.
TEST(MidiAssignmentChangeRecord, LittleEndianLayout)
{
    JVL::MidiAssignmentChange change;
    // Four different bytes show the order: 0x01020304 must come out as 4, 3, 2, 1. With equal
    // bytes a swapped order would pass.
    change.mParamId = 0x01020304;
    change.mController = 129;
    change.mChannel = 15;
    change.mMin = 0.25f;
    change.mMax = 1.0f;
    change.mRelative = true;
    const auto bytes = change.Encode();
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 12)),
              (std::vector<std::uint8_t>{4, 3, 2, 1, 129, 0, 0, 0, 15, 0, 0, 0}));
    // 0.25 is 0x3E800000 and 1.0 is 0x3F800000 as 32-bit floats, so the low zero bytes come first
    // here too.
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 12, bytes.end())),
              (std::vector<std::uint8_t>{0, 0, 0x80, 0x3E, 0, 0, 0x80, 0x3F, 1, 0, 0, 0}));
    EXPECT_EQ(bytes.size(), 24u);
}

TEST(ToolbarMidiConfig, MenuEntriesFollowTheCurrentConfiguration)
{
    struct Case
    {
        const char* mCurrent;
        bool mModified;
        std::vector<std::string> mExpected;
    };
    // Saving in place needs a configuration that is neither reserved nor unchanged, so just the
    // last case offers it. Deleting needs only a name that is not reserved. The tick disappears as
    // soon as the current configuration is modified.
    const std::vector<Case> cases = {
        {"Default",
         false,
         {"Save Current Config[2 disabled]", "Delete Current Config[3 disabled]", "Default[7 ticked]"}},
        {"Empty", true, {"Save Current Config[2 disabled]", "Delete Current Config[3 disabled]", "Empty[8]"}},
        {"Studio", false, {"Save Current Config[2 disabled]", "Delete Current Config[3]", "Studio[9 ticked]"}},
        {"Studio", true, {"Save Current Config[2]", "Delete Current Config[3]", "Studio[9]"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mCurrent) + (c.mModified ? " modified" : ""));
        ToolbarEditor editor(kGui);
        ASSERT_TRUE(editor.mOk) << editor.mBuilder.GetLastError();
        editor.mManager.SetCurrentMIDIConfig(c.mCurrent);
        // Sets the flag without an edit, so each case differs in this state alone.
        editor.mManager.GetCurrentConfig()->mModified = c.mModified;
        editor.OpenMenu();
        const std::vector<std::string>& e = editor.mMenus.mLines;
        // The count guards the fixed indexes below. It covers the actions, the heading and the
        // four configurations, so a new entry in the menu changes it.
        ASSERT_EQ(e.size(), 12u);
        EXPECT_EQ(e[0], "# MIDI Controller Configs");
        EXPECT_EQ(e[1], "Save Current Config As... [1]");
        EXPECT_EQ(e[2], c.mExpected[0]);
        EXPECT_EQ(e[3], c.mExpected[1]);
        EXPECT_EQ(e[5], "Import Config[4]");
        EXPECT_EQ(e[6], "Export Current Config[5]");
        const std::string config = c.mExpected[2];
        // The configuration's entry is searched for, not indexed, because its place differs from
        // case to case.
        EXPECT_NE(std::find(e.begin(), e.end(), config), e.end()) << config;
        editor.mMenus.Answer(0);
    }
}

TEST(ToolbarMidiConfig, SwitchingPublishesTheAssignmentsOfTheNewConfiguration)
{
    ToolbarEditor editor(kGui);
    ASSERT_TRUE(editor.mOk) << editor.mBuilder.GetLastError();
    EXPECT_EQ(editor.Shown(), "User");
    editor.mManager.SetCurrentMIDIConfig("Studio");
    editor.mManager.MidiConfigManager::SetMIDICCAssigned(5, 7, 2);
    editor.mManager.MidiConfigManager::SetMIDICCAssigned(6, 64, 1);
    // Both configurations are stored before the next switch, so the changes are not unsaved and
    // the menu choice below switches without a question.
    editor.mManager.StoreCurrentMIDIConfig();
    editor.mManager.SetCurrentMIDIConfig("User");
    editor.mManager.MidiConfigManager::SetMIDICCAssigned(6, 10, 0);
    editor.mManager.StoreCurrentMIDIConfig();
    // The calls made while setting up are dropped, so the count below covers the switch alone.
    editor.mGenerator.mCalls.clear();

    editor.OpenMenu();
    editor.mMenus.Answer(VeloranToolbarMidiConfig::kFirstConfigItem + 3);
    EXPECT_EQ(editor.mManager.GetCurrentMIDIConfigName(), "Studio");
    EXPECT_EQ(editor.Shown(), "Studio");
    // Withdrawn: User's one record and the reset-all one; then Studio's two,
    // controllers first.
    EXPECT_EQ(editor.mGenerator.mCalls, std::vector<std::string>(4, "data " + std::to_string(kChangeParam) + " 24"));
    JVL::MidiAssignmentChange last;
    last.mParamId = 6;
    last.mController = 64;
    last.mChannel = 1;
    const auto expected = last.Encode();
    // The parameter keeps the data written last, which reveals the order. Controller 64 on channel
    // 1 comes after controller 7 on channel 2, so records go by controller first, whereas the
    // assignment list sorts by channel first.
    EXPECT_EQ(editor.mGenerator.mParams[kChangeParam].mData,
              std::vector<std::uint8_t>(expected.begin(), expected.end()))
        << "controller 64 is published after controller 7";
}

TEST(ToolbarMidiConfig, UnsavedChangesAreAskedAboutBeforeASwitch)
{
    ToolbarEditor editor(kGui);
    ASSERT_TRUE(editor.mOk) << editor.mBuilder.GetLastError();
    editor.mManager.SetMIDICCAssigned(5, 7, 0, false, true);
    // The star after the name marks unsaved changes. It is gone again once the switch has been
    // made.
    EXPECT_EQ(editor.Shown(), "User*");

    editor.OpenMenu();
    editor.mMenus.Answer(VeloranToolbarMidiConfig::kFirstConfigItem + 3);
    EXPECT_EQ(editor.mManager.GetCurrentMIDIConfigName(), "User") << "nothing switches before the answer";
    ASSERT_TRUE(editor.Message()->isVisible());
    EXPECT_EQ(editor.MessageTitle(), "Unsaved changes will be lost when loading a new MIDI config.");
    // This question puts Discard on the first button and Save on the second, so the click on
    // "MessagePopup Buttons 1" below gives up the changes.
    EXPECT_EQ(editor.Message()->GetButton(0)->GetText(), "Discard");
    EXPECT_EQ(editor.Message()->GetButton(1)->GetText(), "Save");
    editor.Click("MessagePopup Buttons 1");
    EXPECT_EQ(editor.mManager.GetCurrentMIDIConfigName(), "Studio");
    EXPECT_EQ(editor.Shown(), "Studio");
    EXPECT_FALSE(editor.Message()->isVisible());
}

TEST(ToolbarMidiConfig, DiscardingDropsTheEditsOfTheWorkingCopy)
{
    // Through the question for a named configuration and through the save
    // popup's Discard for a reserved one.
    struct Case
    {
        const char* edited;
        const char* discard;
    };
    for (const Case& c : {Case{"Studio", "MessagePopup Buttons 1"}, Case{"Default", "MidiConfig Save Buttons Discard"}})
    {
        ToolbarEditor editor(kGui);
        ASSERT_TRUE(editor.mOk) << editor.mBuilder.GetLastError();
        editor.mManager.SetCurrentMIDIConfig(c.edited);
        // AssignCC takes controller, channel and parameter, while SetMIDICCAssigned takes the
        // parameter first. This call therefore gives controller 7 on channel 2 to parameter 5.
        editor.mManager.GetCurrentConfig()->AssignCC(7, 2, 5, false);
        editor.mManager.GetCurrentConfig()->mModified = true;
        // The store sets the point to which a discard goes back: the assignment of controller 7 is
        // part of it, the one of controller 64 made afterwards is not.
        editor.mManager.StoreCurrentMIDIConfig();
        // Edited after the store.
        editor.mManager.GetCurrentConfig()->AssignCC(64, 1, 6, false);
        editor.mManager.GetCurrentConfig()->mModified = true;

        editor.OpenMenu();
        editor.mMenus.Answer(VeloranToolbarMidiConfig::kFirstConfigItem + 0); // "User"
        editor.Click(c.discard);
        EXPECT_EQ(editor.mManager.GetCurrentMIDIConfigName(), "User") << c.edited;
        // The edited configuration is read by its name after the switch, so this is its stored
        // state and no longer the working copy.
        const JVL::MidiAssignmentConfig& stored = editor.mManager.GetMIDIConfig(c.edited);
        EXPECT_EQ(stored.GetParamId(7, 2), 5) << c.edited;
        EXPECT_EQ(stored.GetParamId(64, 1), -1) << c.edited << ": the discarded edit is gone";
        EXPECT_FALSE(stored.mModified) << c.edited;
    }
}

TEST(ToolbarMidiConfig, SaveAsKeepsTheEditsUnderTheNewNameOnly)
{
    ToolbarEditor editor(kGui);
    ASSERT_TRUE(editor.mOk) << editor.mBuilder.GetLastError();
    // Puts the store file into the test's temporary folder before anything is saved.
    editor.mManager.SetStoreFile(editor.mFolder.Path() + "/plugin.prefmidi.xml");
    editor.mManager.SetCurrentMIDIConfig("Studio");
    // Stores Studio before the edit, so there is a stored state without controller 64 to compare
    // with at the end.
    editor.mManager.StoreCurrentMIDIConfig();
    editor.mManager.GetCurrentConfig()->AssignCC(64, 1, 6, false);
    editor.mManager.GetCurrentConfig()->mModified = true;
    editor.OpenMenu();
    editor.mMenus.Answer(VeloranToolbarMidiConfig::kSaveAsItem);
    ASSERT_TRUE(editor.SaveOpen());
    editor.TypeNameAndReturn("Live");
    EXPECT_EQ(editor.mManager.GetCurrentMIDIConfigName(), "Live");
    EXPECT_EQ(editor.mManager.GetMIDIConfig("Live").GetParamId(64, 1), 6);
    // The edit belongs to the new name alone. Studio returns to what was stored and is no longer
    // marked as modified.
    EXPECT_EQ(editor.mManager.GetMIDIConfig("Studio").GetParamId(64, 1), -1);
    EXPECT_FALSE(editor.mManager.GetMIDIConfig("Studio").mModified);
}

TEST(ToolbarMidiConfig, SaveAsTakesReservedExistingAndNewNames)
{
    struct Case
    {
        std::string mName;
        std::string mMessage; // empty: saved at once
        std::string mCurrentAfter;
    };
    // Names are compared with their case: "default" is an ordinary new name, while "Default" and
    // "Empty" are reserved. Studio exists and may be overwritten after a question.
    const std::vector<Case> cases = {
        {"default", "", "default"},
        {"Default", "This config name is reserved", "User"},
        {"Empty", "This config name is reserved", "User"},
        {"Studio", "This config name is already in use. Overwrite ?", "User"},
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("'" + c.mName + "'");
        ToolbarEditor editor(kGui);
        ASSERT_TRUE(editor.mOk) << editor.mBuilder.GetLastError();
        const std::size_t before = editor.mManager.GetUserConfigs().size();
        editor.OpenMenu();
        editor.mMenus.Answer(VeloranToolbarMidiConfig::kSaveAsItem);
        ASSERT_TRUE(editor.SaveOpen());
        // Nothing is being switched when the popup is opened from Save As, so there is nothing to
        // discard and the button stays hidden.
        EXPECT_FALSE(editor.Part("MidiConfig Save Buttons Discard").isVisible());
        EXPECT_EQ(dynamic_cast<JVL::TextBox&>(editor.Part("Save MidiConfig Name Editor")).GetEditor().getText(),
                  "User");
        editor.TypeNameAndReturn(c.mName);
        // The popup closes for refused names too. The message then takes its place, and the user
        // starts again from the menu.
        EXPECT_FALSE(editor.SaveOpen());
        EXPECT_EQ(editor.mManager.GetCurrentMIDIConfigName(), c.mCurrentAfter);
        if (c.mMessage.empty())
        {
            EXPECT_EQ(editor.mManager.GetUserConfigs().size(), before + 1);
            EXPECT_EQ(editor.Shown(), c.mCurrentAfter);
            continue;
        }
        ASSERT_TRUE(editor.Message()->isVisible());
        // The message's title ends with a space that the menu entry, followed by its id in the
        // recorder's text, does not reveal.
        EXPECT_EQ(editor.MessageTitle(), "Save Current Config As... ");
        EXPECT_EQ(editor.Message()->GetMessageComponent()->GetText(), c.mMessage);
        // Ok on the reserved message, Cancel on the overwrite question.
        editor.Click(c.mName == "Studio" ? "MessagePopup Buttons 2" : "MessagePopup Buttons 1");
        EXPECT_EQ(editor.mManager.GetUserConfigs().size(), before);
        EXPECT_EQ(editor.mManager.GetCurrentMIDIConfigName(), "User");
    }
}

TEST(ToolbarMidiConfig, OverwriteAfterThePromptStoresTheEditedConfigurationBeforeTheSwitch)
{
    ToolbarEditor editor(kGui);
    ASSERT_TRUE(editor.mOk) << editor.mBuilder.GetLastError();
    editor.mManager.SetCurrentMIDIConfig("Default");
    // Edited in place (a learn on "Default" would start a configuration of its own).
    editor.mManager.GetCurrentConfig()->AssignCC(21, 3, 5, false);
    editor.mManager.GetCurrentConfig()->mModified = true;
    editor.OpenMenu();
    // Choosing User while a modified reserved configuration is current opens the save popup
    // instead of the question used for other names, because Default cannot be saved under its own
    // name.
    editor.mMenus.Answer(VeloranToolbarMidiConfig::kFirstConfigItem + 0); // "User"
    ASSERT_TRUE(editor.SaveOpen()) << "a reserved current name asks for a new one";
    EXPECT_TRUE(editor.Part("MidiConfig Save Buttons Discard").isVisible());
    EXPECT_EQ(editor.Part("MidiConfig_Save_Title").GetText(),
              "Unsaved changes will be lost when loading a new MIDI config.");
    // The name typed here is taken as well, so a second question follows. Until it is answered,
    // neither the save nor the switch may happen.
    editor.TypeNameAndReturn("Studio");
    ASSERT_TRUE(editor.Message()->isVisible());
    EXPECT_EQ(editor.mManager.GetCurrentMIDIConfigName(), "Default") << "the switch waits for the answer";
    editor.Click("MessagePopup Buttons 1"); // Overwrite
    // Assigning controller 21 to parameter 5 was done in Default, so finding it in Studio shows
    // that the save ran before the switch to User replaced the working copy.
    EXPECT_EQ(editor.mManager.GetMIDIConfig("Studio").GetParamId(21, 3), 5);
    EXPECT_EQ(editor.mManager.GetCurrentMIDIConfigName(), "User") << "then the chosen configuration";
}

TEST(ToolbarMidiConfig, LongNamesAreCutOnACharacterBoundaryBeforeTheyAreLookedUp)
{
    ToolbarEditor editor(kGui);
    ASSERT_TRUE(editor.mOk) << editor.mBuilder.GetLastError();
    // The two bytes of the accented letter are the 127th and 128th. The expected name ends after
    // the 126th, so no half of the letter may remain.
    const std::string name = std::string(126, 'a') + "\xC3\xA9" + "tail";
    // The second round types the same long name. It must be shortened before the lookup, or the
    // first save would not be found and no overwrite question would come.
    for (int round = 0; round < 2; ++round)
    {
        editor.OpenMenu();
        editor.mMenus.Answer(VeloranToolbarMidiConfig::kSaveAsItem);
        editor.TypeNameAndReturn(name);
        if (editor.Message()->isVisible())
            editor.Click("MessagePopup Buttons 1"); // the second save overwrites
    }
    EXPECT_EQ(editor.mManager.GetCurrentMIDIConfigName(), std::string(126, 'a'));
    // Four configurations from the start and one saved. A second copy under the same or the uncut
    // name would make six.
    EXPECT_EQ(editor.mManager.GetUserConfigs().size(), 5u) << "saved once, then overwritten";
}

TEST(ToolbarMidiConfig, EscapeAndCancelCloseTheSavePopupWithoutSaving)
{
    for (const bool escape : {true, false})
    {
        ToolbarEditor editor(kGui);
        ASSERT_TRUE(editor.mOk) << editor.mBuilder.GetLastError();
        editor.OpenMenu();
        editor.mMenus.Answer(VeloranToolbarMidiConfig::kSaveAsItem);
        auto& box = dynamic_cast<JVL::TextBox&>(editor.Part("Save MidiConfig Name Editor"));
        box.SetActive(true);
        box.GetEditor().setText("Other", true);
        if (escape)
        {
            // Escape, like Return, takes effect after keyPressed has returned, so the test waits
            // here. The Cancel button needs no wait.
            box.GetEditor().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
            Pump(2000, [&editor] { return !editor.SaveOpen(); });
        }
        else
            editor.Click("MidiConfig Save Buttons Cancel");
        EXPECT_FALSE(editor.SaveOpen());
        // The typed text is cleared on closing, so it does not reappear as a leftover of the
        // cancelled save.
        EXPECT_EQ(box.GetEditor().getText(), "");
        EXPECT_FALSE(editor.mManager.HasMIDIConfig("Other"));
    }
}

// A click reported by a component the toolbar does not handle is a wiring
// mistake: it writes the assertion line and changes nothing.
TEST(ToolbarMidiConfig, AClickOfAnUnhandledComponentOnlyWritesTheAssertionLine)
{
    ToolbarEditor editor(kGui);
    ASSERT_TRUE(editor.mOk) << editor.mBuilder.GetLastError();
    const std::string current = editor.mManager.GetCurrentMIDIConfigName();
    // The log is set up after the build, so its text starts with what the click writes.
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\n");
    UI::SmartComponent& label = editor.Part("Toolbar_MidiConfig_ConfigName");
    // The handler is called directly with a made-up mouse event, because the test is about a
    // sender that the toolbar does not expect, not about how a click gets there.
    editor.mToolbar->OnClick(&label, UI::SmartComponent::MakeSyntheticMouseEvent(&label));
    const std::string text = log.Text();
    const std::size_t head = text.find("| gui         | error   | assert fail  => false\n"
                                       "at file : VeloranToolbarMidiConfig.cpp +");
    ASSERT_NE(head, std::string::npos) << text;
    // The search goes on from the head, which fixes the order of the two parts. The source line
    // numbers lie between the matched pieces, so an edit of the toolbar's code does not break the
    // test.
    const std::size_t tail = text.find("\nVeloranToolbarMidiConfig.cpp:", head);
    ASSERT_NE(tail, std::string::npos) << text;
    EXPECT_NE(text.find(" [ Veloran::JuceVeloranLib::VeloranToolbarMidiConfig::onSmartComponentClicked ] "
                        "No widgets contains the event\n",
                        tail),
              std::string::npos)
        << text;
    EXPECT_FALSE(editor.mMenus.IsOpen());
    EXPECT_FALSE(editor.SaveOpen());
    EXPECT_EQ(editor.mManager.GetCurrentMIDIConfigName(), current);
}

TEST(ToolbarMidiConfig, DeleteAsksAndFallsBackToDefault)
{
    ToolbarEditor editor(kGui);
    ASSERT_TRUE(editor.mOk) << editor.mBuilder.GetLastError();
    editor.mManager.SetCurrentMIDIConfig("Studio");
    editor.OpenMenu();
    editor.mMenus.Answer(VeloranToolbarMidiConfig::kDeleteItem);
    EXPECT_EQ(editor.MessageTitle(), "Delete Current Config");
    EXPECT_EQ(editor.Message()->GetMessageComponent()->GetText(), "Are you sure you want to delete this config?");
    // Cancelling comes first in the same editor, which also shows that the menu and the question
    // work a second time.
    editor.Click("MessagePopup Buttons 2"); // Cancel
    EXPECT_TRUE(editor.mManager.HasMIDIConfig("Studio"));
    editor.OpenMenu();
    editor.mMenus.Answer(VeloranToolbarMidiConfig::kDeleteItem);
    editor.Click("MessagePopup Buttons 1"); // Ok
    EXPECT_FALSE(editor.mManager.HasMIDIConfig("Studio"));
    // With its current configuration gone the manager needs another one, and it is Default, not
    // the neighbour in the list or User.
    EXPECT_EQ(editor.mManager.GetCurrentMIDIConfigName(), "Default");
    EXPECT_EQ(editor.Shown(), "Default");
}

TEST(ToolbarMidiConfig, ExportAndImportGoThroughTheFileChooser)
{
    for (const std::string& extension : {std::string(" extension=\"xml\""), std::string()})
    {
        ToolbarEditor editor(Toolbar(extension) + kSavePopup + kMessagePopup);
        ASSERT_TRUE(editor.mOk) << editor.mBuilder.GetLastError();
        ChooserCatcher chooser;
        editor.mManager.SetMIDICCAssigned(5, 7, 0, false, true);
        const std::string path = editor.mFolder.Path() + "/Studio.setup.xml";
        // The temporary stream closes at the end of the statement, so the file exists with its old
        // content before the export has to replace it.
        std::ofstream(path) << "old";
        chooser.mAnswer = path;
        editor.OpenMenu();
        editor.mMenus.Answer(VeloranToolbarMidiConfig::kExportItem);
        const std::string pattern = extension.empty() ? "*" : "*.xml";
        ASSERT_EQ(chooser.mAsked, std::vector<std::string>{"Export MIDI Configuration|" + pattern + "|save"});
        std::ifstream written(path);
        const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
        // The configuration is named after the file, without its folder and last extension:
        // "Studio.setup.xml" gives "Studio.setup". The import below must bring back the same name.
        EXPECT_NE(text.find("Studio.setup"), std::string::npos) << text;

        editor.OpenMenu();
        editor.mMenus.Answer(VeloranToolbarMidiConfig::kImportItem);
        EXPECT_EQ(chooser.mAsked.back(), "Import MIDI Configuration File |" + pattern + "|open");
        EXPECT_TRUE(editor.mManager.HasMIDIConfig("Studio.setup"));

        chooser.mAnswer.clear();
        const std::size_t before = editor.mManager.GetUserConfigs().size();
        editor.OpenMenu();
        editor.mMenus.Answer(VeloranToolbarMidiConfig::kImportItem);
        EXPECT_EQ(editor.mManager.GetUserConfigs().size(), before) << "a cancelled chooser changes nothing";
    }
    // A path without an extension loses its folders only.
    EXPECT_EQ(VeloranToolbarMidiConfig::ExportNameOf("/a/b/Studio"), "Studio");
}

TEST(ToolbarMidiConfig, BuildErrorsNameTheMissingPart)
{
    struct Case
    {
        std::string mGui;
        std::string mError;
    };
    // Each case leaves out one of the two popups. The first message names the missing part in the
    // toolbar's own words, the second by its title.
    const std::vector<Case> cases = {
        {Toolbar() + kMessagePopup, "Mandatory component midiconfig save popup not found"},
        {Toolbar() + kSavePopup, "Mandatory component MessagePopup not found in VeloranToolbarMidiConfig"},
    };
    for (const Case& c : cases)
    {
        ToolbarEditor editor(c.mGui);
        EXPECT_FALSE(editor.mOk);
        EXPECT_NE(editor.mBuilder.GetLastError().find(c.mError), std::string::npos) << editor.mBuilder.GetLastError();
    }
    // Without the component's manager the element cannot work.
    logtest::TempDir folder;
    MemoryGenerator generator;
    Root root;
    root.setSize(400, 240);
    // Built by hand here, because ToolbarEditor passes its own manager in every case.
    MidiBuilder builder(&root, generator, nullptr);
    EXPECT_FALSE(builder.BuildUI(WriteGui(folder.Path(), ComponentsGui(kGui, 400, 240))));
    EXPECT_NE(builder.GetLastError().find("toolbar_midiconfig (title = Midi Toolbar) needs the MIDI configuration "
                                          "manager"),
              std::string::npos)
        << builder.GetLastError();
    // Clears the views while the builder and generator still exist, as the ToolbarEditor
    // destructor does for the other tests.
    root.ClearSmartChildren();
}

TEST(ToolbarMidiConfig, InstrumentSlotViewsGetAPlainComponent)
{
    ToolbarEditor editor(kGui, true);
    ASSERT_TRUE(editor.mOk) << editor.mBuilder.GetLastError();
    // The toolbar is absent, yet a component with its title is found, so lookups by that title
    // still succeed in such a view.
    EXPECT_EQ(editor.mToolbar, nullptr);
    EXPECT_NE(editor.mBuilder.FindComponent("Midi Toolbar"), nullptr);
}

TEST(ToolbarMidiConfig, Picture)
{
    ToolbarEditor editor(kGui);
    ASSERT_TRUE(editor.mOk) << editor.mBuilder.GetLastError();
    // The unsaved assignment puts the star behind the name, so the picture shows that state
    // together with the open save popup.
    editor.mManager.SetMIDICCAssigned(5, 7, 0, false, true);
    editor.OpenMenu();
    editor.mMenus.Answer(VeloranToolbarMidiConfig::kSaveAsItem);
    ASSERT_TRUE(editor.SaveOpen());
    editor.mRoot->mBackgroundColour = juce::Colour(0xFF16181Cu);
    EXPECT_TRUE(MatchesGolden(Snapshot(*editor.mRoot), "midiviews"));
}
