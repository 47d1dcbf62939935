// The multi-part loader's gallery page over the real preset manager and a
// browser controller on a database of the demo's factory presets: four voice
// strips whose parts are values of the page's own parameters; groups, loads,
// assignments, renames, steps, resets and saves driven by clicks and slots.

#include "GalleryPresetsSupport.h"
#include "GalleryTestSupport.h"
#include "juceveloranlib/src/BrowserPage/MultiLoader/PresetMultiLoaderComponent.h"
#include "juceveloranlib/src/BrowserPage/SavePopup/PresetSavePopup.h"
#include "juceveloranlib/src/BrowserPage/SavePopup/tests/Inside.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/PresetLoaderComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserManagerLink.h"
#include "juceveloranlib/src/actions/tests/ActionsTestSupport.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/tests/ButtonsTestSupport.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

using namespace GalleryTest;
using Veloran::Inside;

namespace
{
// Ids step by ten per voice, so the last digit is the value's index and the rest is the voice:
// 33021 less 33000 is 21, which splits into voice 2 and index 1, "Brightness". ParamId and the
// wrapper's GetParamName and GetParamSingleId must keep to the same step.
constexpr std::uint32_t kFirstId = 33000;
const std::vector<std::string> kVoiceParams = {"Filter Cutoff", "Brightness", "Breath"};

// Voice and index both count from 0, and k must stay below 10 or the id falls into the next
// voice's range. Voice 3, k 2 gives 33032.
std::uint32_t ParamId(int voice, int k)
{
    return kFirstId + static_cast<std::uint32_t>(voice * 10 + k);
}

// The parts' values are the page's parameters 33000 + 10 * voice + k; a
// value missing from what is applied takes the parameter's default.
class VoiceWrapper : public JVL::IPresetParamWrapper
{
public:
    VoiceWrapper(JVL::IPresetManager* manager, MemoryGenerator& generator)
        : IPresetParamWrapper(manager), mGenerator(generator)
    {}
    // Looks the value up by the name that the id shares with the same value of the other voices,
    // so one preset can be applied to any part. The at() throws for an id that has no parameter,
    // so the page's parameters must be registered before anything is applied.
    void ApplyParamValue(const JVL::PresetData& preset, std::uint32_t id, std::int32_t, std::int32_t) override
    {
        const auto found = preset.mFloatValues.find(GetParamName(id));
        ViewsTest::MemoryParam& param = mGenerator.mParams.at(id);
        param.mValue = found != preset.mFloatValues.end() ? found->second : param.mDefault;
    }
    // Stores the value under its name without the voice. Voice 1's cutoff (33010) and voice 2's
    // (33020) both go under "Filter Cutoff", which is what lets the values of one voice be applied
    // to another.
    void ReadParamValue(JVL::PresetData& preset, std::uint32_t id, std::int32_t) override
    {
        preset.mFloatValues[GetParamName(id)] = mGenerator.mParams.at(id).mValue;
    }
    std::string GetParamDisplayName(std::uint32_t id) override { return GetParamName(id); }
    // The voice is dropped from the name: 33012 gives 12 % 10 = 2, "Breath". A last digit above 2
    // makes at() throw.
    std::string GetParamName(std::uint32_t id) override { return kVoiceParams.at((id - kFirstId) % 10); }
    // The part an id belongs to, from 0: 33012 gives 12 / 10 = 1.
    std::int32_t GetParamSingleId(std::uint32_t id) override { return static_cast<std::int32_t>((id - kFirstId) / 10); }
    // Appends the twelve ids of voices 0 to 3 whatever voice or filter is asked for, without
    // clearing what the list already holds. A voice from 4 on has no parameters here.
    void ListParamIds(std::vector<std::uint32_t>& ids, std::uint32_t, std::int32_t,
                      const JVL::PresetParamFilter&) override
    {
        for (int voice = 0; voice < 4; ++voice)
            for (int k = 0; k < 3; ++k)
                ids.push_back(ParamId(voice, k));
    }
    std::string GetInstrumentVersion(std::int32_t) override { return "1.0.0"; }

private:
    // Not owned. The wrapper writes straight into the generator that the page's controls use, and
    // MultiPage::Value reads the result back from there.
    MemoryGenerator& mGenerator;
};

// The history as the instrument keeps it: in a transaction between begin and end.
class TransactionUndo : public ActionsTest::RecordingUndo
{
public:
    // The depth rises after the base class has recorded the call, so during that recording
    // IsInTransaction still gives the state from before it.
    void BeginTransaction(const std::string& name, bool newestFirst) override
    {
        RecordingUndo::BeginTransaction(name, newestFirst);
        ++mDepth;
    }
    void EndTransaction(bool merge) override
    {
        RecordingUndo::EndTransaction(merge);
        --mDepth;
    }
    // A count and not a flag, so that with one transaction nested in another the end of the inner
    // one, 2 to 1, still leaves the history in a transaction.
    bool IsInTransaction() const override { return mDepth > 0; }
    int mDepth = 0;
};

// A preset manager whose undo system is the recording one, kept as a public member so that tests
// can read the recorded calls and replay the changes.
class UndoManager : public JVL::IPresetManager
{
public:
    JVL::IUndoSystem* GetUndoSystem() override { return &mUndo; }
    TransactionUndo mUndo;
};

// The fixture of these tests: the demo presets, a manager holding a multi of four parts, and the
// page built over both. Tests act through Click or the loader's slots, then compare what the
// manager holds (PartNames), what the parameters hold (Value) and what the page shows (Groups,
// Loader).
struct MultiPage
{
    // The order matters. The controller comes first because EditMulti finds its parts in the
    // controller's list, the parameters exist before the wrapper that reaches into them, and the
    // multi is in place before the page is built, so the loader starts with four parts.
    MultiPage()
    {
        mController = AttachDemoPresets(mManager, mPresets.Path(), mLink);
        // Value and default are both 0.5, so a test can read 0.5 as "not touched", and one that
        // checks a reset has to move the value away first.
        for (int voice = 0; voice < 4; ++voice)
            for (int k = 0; k < 3; ++k)
                mGenerator.mParams[ParamId(voice, k)] =
                    MakeParam("Voice " + std::to_string(voice + 1) + " " + kVoiceParams[k], 0.5f, 0.5f);
        mManager.SetPresetParamWrapper(std::make_unique<VoiceWrapper>(&mManager, mGenerator));
        // The first and third names are equal on purpose: voices 0 and 2 form one group, while
        // voices 1 and 3 are alone in theirs.
        EditMulti({"Breathy Pad", "Growl Bass", "Breathy Pad", "Night Session"});
        mResult = mBuilder.BuildGalleryPage("multiloader");
        mLoader = dynamic_cast<JVL::PresetMultiLoaderComponent*>(mBuilder.FindComponent("Multi Loader"));
    }
    // Takes the page down while everything it uses still exists: the window first, then the
    // components, and last the manager's pointer to the controller. The members go after this
    // body, in reverse order of declaration, so the components would otherwise outlive the
    // builder.
    ~MultiPage()
    {
        mScreen.Close();
        mRoot.ClearSmartChildren();
        mManager.SetPresetBrowserController(nullptr);
    }
    // Gives the first row of that name in the controller's current results. An unknown name fails
    // the test but does not stop it: the caller goes on with an empty identity.
    JVL::PresetDataId Listed(const std::string& name)
    {
        for (const JVL::PresetResultRow& row : mController->GetModel().mResults)
            if (row.mId.mName == name)
                return row.mId;
        ADD_FAILURE() << "no preset " << name;
        return {};
    }
    // The edited preset becomes a multi of these parts.
    void EditMulti(const std::vector<std::string>& parts, bool multi = true)
    {
        JVL::PresetData preset;
        preset.mId = Listed(parts.front());
        // Only the name and mode are replaced; the rest of the identity stays that of the first
        // part.
        preset.mId.mName = "Layered";
        // Mode 1 marks a multi and 0 a single. With multi false the four children stay in the
        // data, so the mode alone decides how the loader groups them.
        preset.mId.mMode = multi ? 1 : 0;
        for (const std::string& part : parts)
            preset.mChildren.push_back(Listed(part));
        // One group entry per part, left at its default value. The numbers the page shows follow
        // from equal part names.
        preset.mChildGroups.resize(preset.mChildren.size());
        mManager.EditPresetState([&](JVL::IPresetManager::SPresetState& state) {
            state.mPresetData = preset;
            state.mModified = false;
        });
        // Sent after the edit has returned, so listeners find the finished preset. A page that is
        // already built follows a later EditMulti through this call.
        mManager.NotifyCurrentPresetChanged();
    }
    template <class Kind = UI::SmartComponent>
    Kind& Part(const std::string& name, int voice)
    {
        // Voices count from 0 in the tests and from 1 in the titles: voice 2 of
        // "PresetMultiLoader_SC_Group" is "PresetMultiLoader_SC_Group3".
        auto* found = dynamic_cast<Kind*>(mBuilder.FindComponent(name + std::to_string(voice + 1)));
        EXPECT_NE(found, nullptr) << name << voice + 1;
        return *found;
    }
    JVL::PresetLoaderComponent& Loader(int voice)
    {
        return Part<JVL::PresetLoaderComponent>("PresetMultiLoader_Preset_Single", voice);
    }
    // The group texts the four strips show, in voice order. They count from 1, while the loader's
    // own group numbers count from 0, so its group 0 reads "1".
    std::vector<std::string> Groups()
    {
        std::vector<std::string> texts;
        for (int voice = 0; voice < 4; ++voice)
            texts.push_back(Part("PresetMultiLoader_SC_Group", voice).GetText());
        return texts;
    }
    // Read from the manager and not from the strips, so it shows what the edited preset really
    // holds. A marker such as the "*" on a loader's text does not appear here.
    std::vector<std::string> PartNames()
    {
        std::vector<std::string> names;
        for (const JVL::PresetDataId& id : mManager.GetCurrentChildList())
            names.push_back(id.mName);
        return names;
    }
    float Value(int voice, int k) { return mGenerator.mParams.at(ParamId(voice, k)).mValue; }
    // Goes through the screen's mouse, so the tests that click call Show() first; those that just
    // call slots do without it.
    void Click(UI::SmartComponent& component) { mScreen.Click(component, component.getLocalBounds().getCentre()); }
    void Show() { mScreen.Show(mRoot, 640, 400); }

    GalleryFolders mFolders;
    logtest::TempDir mPresets;
    UndoManager mManager;
    std::unique_ptr<JVL::PresetManagerBrowserLink> mLink;
    // Not owned here. It is the controller AttachDemoPresets gave back, and the destructor takes
    // it away from the manager.
    JVL::PresetBrowserController* mController = nullptr;
    MemoryGenerator mGenerator;
    UI::ViewComp mRoot;
    // Built from the root, the generator and the manager, so it has to stay declared after all
    // three.
    GalleryBuilder mBuilder{&mRoot, mGenerator, &mManager};
    ButtonsTest::Screen mScreen;
    // Kept for the test to check, because a constructor cannot use the ASSERT macros. Each test
    // that relies on the page asserts it before touching mLoader.
    bool mResult = false;
    JVL::PresetMultiLoaderComponent* mLoader = nullptr;
};

// Equal names share a group, and groups are numbered in the order their names first appear:
// Breathy, Growl, Breathy, Night gives 1, 2, 1, 3.
TEST(GalleryMultiLoaderTest, GroupsThePartsByNameAndShowsThem)
{
    MultiPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_NE(page.mLoader, nullptr);
    EXPECT_EQ(page.Groups(), (std::vector<std::string>{"1", "2", "1", "3"}));
    // Counted from 0, so this is the group whose "Group Id" text reads "1".
    EXPECT_EQ(Inside(*page.mLoader).GetCurrentGroup(), 0);
    EXPECT_EQ(page.mBuilder.FindComponent("Group Name")->GetText(), "Breathy Pad");
    EXPECT_EQ(page.mBuilder.FindComponent("Group Id")->GetText(), "1");
    EXPECT_EQ(page.Loader(3).GetText(), "Night Session");

    // A modified preset carries the marker in the group's name.
    auto states = std::make_shared<std::vector<std::pair<int, int>>>();
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(page.mLoader->GetSignal("Children_State_Changed", entry));
    // The any_cast must name the signal's exact type or it throws. The list is shared with the
    // slot by value, so it stays alive for as long as the connection does, even while the page is
    // being destroyed.
    boost::any_cast<boost::signals2::signal<void(int, int)>*>(entry.mValue)->connect([states](int v, int on) {
        states->emplace_back(v, on);
    });
    page.mManager.SetModified(true);
    page.mManager.NotifyCurrentPresetChanged();
    EXPECT_EQ(page.mBuilder.FindComponent("Group Name")->GetText(), "Breathy Pad*");
    // One report per voice: 1 for the voices of the current group, here 0 and 2, and 0 for the
    // others.
    EXPECT_EQ(*states, (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {2, 1}, {3, 0}}));

    page.Show();
    page.mBuilder.SetResolution("100%");
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_multiloader"));

    // A single preset: every voice in group 0, only voice 0 reported in it.
    states->clear();
    page.EditMulti({"Breathy Pad", "Growl Bass", "Breathy Pad", "Night Session"}, false);
    EXPECT_EQ(page.Groups(), (std::vector<std::string>{"1", "1", "1", "1"}));
    EXPECT_EQ(*states, (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {2, 0}, {3, 0}}));
}

// The pick is made on voice 2, but voice 0 is in the same group and must load the preset too,
// while voices 1 and 3 stay as they are.
TEST(GalleryMultiLoaderTest, APickLoadsIntoEveryVoiceOfTheGroupInOneTransaction)
{
    MultiPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.Show();
    ButtonsTest::MenuRecorder menus;
    page.Click(page.Loader(2));
    ASSERT_TRUE(menus.IsOpen());
    const auto& entries = page.Loader(2).GetPopupMenu().mEntries;
    // The list's size stands for "not found", which the ASSERT_LT below catches before the index
    // is used.
    std::size_t stab = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].mPreset.mName == "Punchy Stab")
            stab = i;
    ASSERT_LT(stab, entries.size());
    JVL::PresetData file;
    // The preset's file is read on its own, so the expected cutoff comes from the file and not
    // from what the loader did with it.
    ASSERT_TRUE(JVL::PresetData::ReadPresetFile(page.mController->GetPresetFilePath(page.Listed("Punchy Stab"), true),
                                                file, 0));
    // Menu answers count from 1 because 0 means the menu was dismissed, so the entry at index 4 is
    // answered with 5.
    menus.Answer(static_cast<int>(stab) + 1);

    EXPECT_EQ(page.PartNames(),
              (std::vector<std::string>{"Punchy Stab", "Growl Bass", "Punchy Stab", "Night Session"}));
    for (int voice : {0, 2})
    {
        EXPECT_EQ(page.Loader(voice).GetText(), "Punchy Stab");
        EXPECT_FLOAT_EQ(page.Value(voice, 0), file.mFloatValues.at("Filter Cutoff"));
    }
    EXPECT_FLOAT_EQ(page.Value(1, 0), 0.5f);
    // Two voices were loaded, yet the history holds one begin and one end with no change recorded
    // between them. The group in the text counts from 1.
    EXPECT_EQ(page.mManager.mUndo.mCalls,
              (std::vector<std::string>{"begin Group 1 Load : Punchy Stab newest-first", "end 0"}));
    EXPECT_TRUE(page.mManager.IsModified());
    EXPECT_EQ(page.mBuilder.FindComponent("Group Name")->GetText(), "Punchy Stab*");
}

// Sets a selection in the loader's menu by hand and then calls the slot, which lets the test pick
// something the list does not offer. After a refused pick the parts, the values, the shown name
// and the modified state must all be as before.
TEST(GalleryMultiLoaderTest, APickThatCannotLoadLeavesThePartsAsTheyWere)
{
    MultiPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    struct Case
    {
        const char* name;
        std::int32_t mode;
        std::int32_t child;
    };
    // A preset whose file is gone, and a whole multi.
    for (const Case& c : {Case{"Gone Preset", 0, 0}, Case{"Breathy Pad", 1, -1}})
    {
        // Starts from a real identity and changes just the name and mode, so each case differs
        // from a good pick in one respect: a name with no file, or mode 1 with child -1, which
        // picks the multi as a whole.
        JVL::PresetDataId picked = page.Listed("Breathy Pad");
        picked.mName = c.name;
        picked.mMode = c.mode;
        page.Loader(0).GetPopupMenu().mSelectedPreset = picked;
        page.Loader(0).GetPopupMenu().mSelectedChildIndex = c.child;
        // Made anew for each case, so lines logged by the first pick are not counted for the
        // second.
        GraphicsTest::ChannelLog log("gui");
        ButtonsTest::CallSlot<void(const std::string&)>(*page.mLoader, "presetchanged",
                                                        std::string("PresetMultiLoader_Preset_Single1"));
        // Refusing a whole multi is an error of the pick, not a warning.
        int refusals = 0;
        for (const logtest::LogLine& line : log.mLines)
            refusals += line.level == "error" && line.message.find("Cannot copy a complete multi into a part of a "
                                                                   "multi") != std::string::npos;
        // The missing file must not produce this error; the whole multi must produce it exactly
        // once.
        EXPECT_EQ(refusals, c.mode == 1 ? 1 : 0) << c.name;
        EXPECT_EQ(page.PartNames(),
                  (std::vector<std::string>{"Breathy Pad", "Growl Bass", "Breathy Pad", "Night Session"}))
            << c.name;
        EXPECT_FLOAT_EQ(page.Value(0, 0), 0.5f) << c.name;
        // The menu's selection was changed above, so this shows that the loader's text follows the
        // part and not the refused selection.
        EXPECT_EQ(page.Loader(0).GetText(), "Breathy Pad") << c.name;
        EXPECT_FALSE(page.mManager.IsModified()) << c.name;
    }
}

// Follows voice 2 through a dismissed menu, a new group, a move into an existing group, an undo,
// and a replay after the editor is gone. Each step starts from the state the one before left.
TEST(GalleryMultiLoaderTest, TheAssignMenuMovesAVoiceAndIsUndoable)
{
    MultiPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.Show();
    ButtonsTest::MenuRecorder menus;
    // Dismissed: nothing changes, nothing is recorded.
    page.Click(page.Part("PresetMultiLoader_SC_Group", 2));
    ASSERT_TRUE(menus.IsOpen());
    // The number in brackets is the answer that picks the line. Three groups are in use, so the
    // new one is offered as 4.
    EXPECT_EQ(menus.mLines, (std::vector<std::string>{"# Assign To", "G1: Breathy Pad[1]", "G2: Growl Bass[2]",
                                                      "G3: Night Session[3]", "--", "Create New group[4]"}));
    menus.Answer(0);
    EXPECT_TRUE(page.mManager.mUndo.mCalls.empty());

    // A new group: the voice's preset name no longer matches its old group's.
    page.Click(page.Part("PresetMultiLoader_SC_Group", 2));
    menus.Answer(4);
    EXPECT_EQ(page.Groups(), (std::vector<std::string>{"1", "2", "4", "3"}));
    EXPECT_EQ(page.PartNames(),
              (std::vector<std::string>{"Breathy Pad", "Growl Bass", "Breathy Pad (3)", "Night Session"}));
    EXPECT_EQ(page.mManager.mUndo.mCalls, (std::vector<std::string>{"change Assign Voice 3 to Group : 1 --> 4"}));

    // Into group 2: voice 1's preset and values are copied onto part 2.
    page.mGenerator.mParams.at(ParamId(1, 0)).mValue = 0.9f;
    page.Click(page.Part("PresetMultiLoader_SC_Group", 2));
    menus.Answer(2);
    EXPECT_EQ(page.Groups(), (std::vector<std::string>{"1", "2", "2", "3"}));
    // Joining an existing group gives the part that group's plain name, with no suffix.
    EXPECT_EQ(page.PartNames(), (std::vector<std::string>{"Breathy Pad", "Growl Bass", "Growl Bass", "Night Session"}));
    EXPECT_FLOAT_EQ(page.Value(2, 0), 0.9f);

    // Undoing the move puts the voice back into group 4 under its suffixed name.
    ASSERT_EQ(page.mManager.mUndo.mUndo.size(), 2u);
    page.mManager.mUndo.Replay(1, false);
    EXPECT_EQ(page.Groups(), (std::vector<std::string>{"1", "2", "4", "3"}));
    // The undo restores the group but not the preset: the voice keeps the Growl Bass it copied
    // from group 2 and takes the suffix of group index 3.
    EXPECT_EQ(page.PartNames()[2], "Growl Bass (3)");

    // The history outlives the editor: its changes then do nothing.
    page.mScreen.Close();
    page.mRoot.ClearSmartChildren();
    // Clearing the root destroyed the loader, while the history lives on in the manager. A
    // recorded change must notice that its loader is gone, report false and leave the parts alone.
    EXPECT_FALSE(page.mManager.mUndo.Replay(0, true));
    EXPECT_EQ(page.PartNames()[2], "Growl Bass (3)");
}

// The slot takes a voice counted from 0, and the name goes to all parts in that voice's group:
// naming voice 2 renames voice 0 as well.
TEST(GalleryMultiLoaderTest, RenameNamesEveryPartOfTheGroup)
{
    MultiPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ButtonsTest::CallSlot<void(const std::string&, int)>(*page.mLoader, "SetSingleName", std::string("Airy"), 2);
    EXPECT_EQ(page.PartNames(), (std::vector<std::string>{"Airy", "Growl Bass", "Airy", "Night Session"}));
    EXPECT_EQ(page.Loader(0).GetText(), "Airy*");
    // The group has two voices and the history gets two equal lines, both naming the voice the
    // call was made on, counted from 1.
    EXPECT_EQ(page.mManager.mUndo.mCalls, (std::vector<std::string>{"change Single 3 rename : Breathy Pad --> Airy",
                                                                    "change Single 3 rename : Breathy Pad --> Airy"}));
    // The name already shown records nothing but still renames.
    page.mManager.mUndo.mCalls.clear();
    ButtonsTest::CallSlot<void(const std::string&, int)>(*page.mLoader, "SetSingleName", std::string("Airy"), 0);
    EXPECT_TRUE(page.mManager.mUndo.mCalls.empty());
    EXPECT_EQ(page.PartNames()[2], "Airy");
    // Out of range: nothing.
    ButtonsTest::CallSlot<void(const std::string&, int)>(*page.mLoader, "SetSingleName", std::string("X"), 9);
    EXPECT_EQ(page.PartNames()[0], "Airy");
}

// Reporting voice 2 as modified also marks voice 0 of the same group. The signal with the current
// group's name is sent once for the change, not once per voice.
TEST(GalleryMultiLoaderTest, AModifiedVoiceMarksEveryLoaderOfItsGroup)
{
    MultiPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    const auto names = ButtonsTest::RecordTexts(*page.mLoader, "CurrentGroupChanged_PresetName");
    ButtonsTest::CallSlot<void(int)>(*page.mLoader, "presetmodified", 2);
    EXPECT_TRUE(page.mManager.IsModified());
    EXPECT_EQ(page.Loader(0).GetText(), "Breathy Pad*");
    EXPECT_EQ(page.Loader(2).GetText(), "Breathy Pad*");
    EXPECT_EQ(page.Loader(1).GetText(), "Growl Bass");
    EXPECT_EQ(*names, std::vector<std::string>{"Breathy Pad*"});
    // Marked already: told once only; a voice outside the current group is not told.
    ButtonsTest::CallSlot<void(int)>(*page.mLoader, "presetmodified", 0);
    // Voice 3 is in another group than the current one: its own loader gets the marker, as the
    // last check shows, but the group name signal stays silent.
    ButtonsTest::CallSlot<void(int)>(*page.mLoader, "presetmodified", 3);
    EXPECT_EQ(*names, std::vector<std::string>{"Breathy Pad*"});
    EXPECT_EQ(page.Loader(3).GetText(), "Night Session*");
}

// A group can be made current when the single button of one of its voices is on. The test steps
// with none on, with all four on, and with just the last group on.
TEST(GalleryMultiLoaderTest, GroupNavigationSkipsGroupsWhoseSingleIsOff)
{
    MultiPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.Show();
    const auto ids = ButtonsTest::RecordTexts(*page.mLoader, "CurrentGroupChanged_Id");
    // No single is on: no group may be made current, the state is sent again.
    ButtonsTest::CallSlot<void(const std::string&)>(*page.mLoader, "EditNextGroup", std::string());
    EXPECT_EQ(Inside(*page.mLoader).GetCurrentGroup(), 0);
    for (int voice = 0; voice < 4; ++voice)
        page.Click(page.Part<JVL::Button>("PresetMultiLoader_Button_Single", voice));
    ASSERT_TRUE(page.Part<JVL::Button>("PresetMultiLoader_Button_Single", 3).GetToggleState());
    // Drops the ids sent so far, so that the list compared below holds nothing but the four steps.
    ids->clear();
    ButtonsTest::CallSlot<void(const std::string&)>(*page.mLoader, "EditNextGroup", std::string());
    ButtonsTest::CallSlot<void(const std::string&)>(*page.mLoader, "EditNextGroup", std::string());
    ButtonsTest::CallSlot<void(const std::string&)>(*page.mLoader, "EditNextGroup", std::string());
    ButtonsTest::CallSlot<void(const std::string&)>(*page.mLoader, "EditPreviousGroup", std::string());
    // From group 1 the three steps forward give 2, 3 and then 1 again, and the step back from 1
    // wraps round to 3.
    EXPECT_EQ(*ids, (std::vector<std::string>{"2", "3", "1", "3"}));
    EXPECT_EQ(page.mBuilder.FindComponent("Group Name")->GetText(), "Night Session");
    // Groups 1 and 2 switched off: group 3 stays current.
    page.Click(page.Part<JVL::Button>("PresetMultiLoader_Button_Single", 0));
    page.Click(page.Part<JVL::Button>("PresetMultiLoader_Button_Single", 1));
    page.Click(page.Part<JVL::Button>("PresetMultiLoader_Button_Single", 2));
    ids->clear();
    ButtonsTest::CallSlot<void(const std::string&)>(*page.mLoader, "EditNextGroup", std::string());
    // With nowhere else to go the current group stays, but its id is still sent once more.
    EXPECT_EQ(*ids, (std::vector<std::string>{"3"}));
}

// Steps voice 1 one entry forward and back through its loader's menu list, then checks that there
// is no wrap at the front.
TEST(GalleryMultiLoaderTest, NextAndPreviousStepTheVoiceThroughTheList)
{
    MultiPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.Show();
    JVL::PresetLoaderComponent& loader = page.Loader(1);
    page.Click(page.Part("PresetMultiLoader_Button_next", 1));
    const auto& entries = loader.GetPopupMenu().mEntries;
    ASSERT_GE(entries.size(), 3u);
    // A preset listed in several sections steps from its first place.
    std::size_t growl = entries.size();
    // Runs from the end to the front, so the last match kept is the lowest index. Testing i before
    // lowering it lets the unsigned counter stop at 0 without wrapping.
    for (std::size_t i = entries.size(); i-- > 0;)
        if (entries[i].mPreset.mName == "Growl Bass")
            growl = i;
    // Covers two cases at once: the preset was not found, where growl is the size, or it is the
    // last entry and has nothing after it.
    ASSERT_LT(growl + 1, entries.size());
    EXPECT_EQ(page.PartNames()[1], entries[growl + 1].mPreset.mName);
    EXPECT_EQ(loader.GetText(), entries[growl + 1].mPreset.mName);
    page.Click(page.Part("PresetMultiLoader_Button_previous", 1));
    EXPECT_EQ(page.PartNames()[1], "Growl Bass");
    // The first entry: previous does nothing.
    loader.GetPopupMenu().mSelectedPreset = entries.front().mPreset;
    ButtonsTest::CallSlot<void(const std::string&)>(*page.mLoader, "presetchanged",
                                                    std::string("PresetMultiLoader_Preset_Single2"));
    // Fatal, because if this pick had not loaded, the check after the click on previous would say
    // nothing.
    ASSERT_EQ(page.PartNames()[1], entries.front().mPreset.mName);
    page.Click(page.Part("PresetMultiLoader_Button_previous", 1));
    EXPECT_EQ(page.PartNames()[1], entries.front().mPreset.mName);
}

// The button must ask first: the signal list stays empty until the pop-up's button is clicked, and
// then holds the voice counted from 0.
TEST(GalleryMultiLoaderTest, ResetAsksThenGivesThePartItsDefaults)
{
    MultiPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.Show();
    const auto resets = ButtonsTest::RecordInts(*page.mLoader, "SingleWasReset");
    // The values start at their default of 0.5, so they are moved to 0.1 first; otherwise the
    // reset would leave nothing to see.
    for (int k = 0; k < 3; ++k)
        page.mGenerator.mParams.at(ParamId(3, k)).mValue = 0.1f;
    page.Click(page.Part("PresetMultiLoader_Button_reset", 3));
    auto* popup = dynamic_cast<JVL::MessagePopup*>(page.mBuilder.FindComponent("MessagePopup"));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetMessageComponent()->GetText(), "Are you sure you want to reset this voice ?");
    EXPECT_TRUE(resets->empty());
    page.Click(*page.mBuilder.FindComponent("MessagePopup Buttons 1"));
    EXPECT_EQ(*resets, std::vector<int>{3});
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(page.Value(3, k), 0.5f);
    EXPECT_FLOAT_EQ(page.Value(2, 0), 0.5f);
}

// Saves voice 1 out of the multi. The pop-up is opened with the button, but its answer is given by
// calling PopupSaveOk directly.
TEST(GalleryMultiLoaderTest, SaveWritesTheVoiceAsASinglePreset)
{
    MultiPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.Show();
    // The value changes after the preset was loaded, so finding 0.25 in the file shows that the
    // save takes the live parameter.
    page.mGenerator.mParams.at(ParamId(1, 0)).mValue = 0.25f;
    page.Click(page.Part("PresetMultiLoader_Button_save", 1));
    auto* popup = dynamic_cast<JVL::PresetSavePopup*>(page.mBuilder.FindComponent("PresetSavePopup"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Inside(*popup).GetOpenedIdentity().mName, "Growl Bass");

    // Without a pack nothing is saved.
    JVL::PresetDataId identity = page.Listed("Growl Bass");
    identity.mName = "My Growl";
    identity.mPackName.clear();
    page.mLoader->PopupSaveOk(identity, false);
    EXPECT_EQ(page.PartNames()[1], "Growl Bass");

    identity.mPackName = "Mine";
    identity.mFactory = false;
    page.mLoader->PopupSaveOk(identity, false);
    const std::string path = page.mController->GetPresetFilePath(identity, true);
    ASSERT_FALSE(path.empty());
    JVL::PresetData saved;
    ASSERT_TRUE(JVL::PresetData::ReadPresetFile(path, saved, 0));
    // The edited preset is a multi, but the file must hold a single: mode 0 and no children.
    EXPECT_EQ(saved.mId.mMode, 0);
    EXPECT_TRUE(saved.mChildren.empty());
    EXPECT_FLOAT_EQ(saved.mFloatValues.at("Filter Cutoff"), 0.25f);
    // The part now refers to the preset just saved, not to the one it was loaded from.
    EXPECT_EQ(page.PartNames()[1], "My Growl");
}

// Builds a small GUI for each case with one thing missing or wrong, and expects the build to fail
// with an error that names it.
TEST(GalleryMultiLoaderTest, BadGuiGivesAnErrorNamingTheElement)
{
    struct Case
    {
        std::string strip;
        std::string attributes;
        std::string error;
    };
    const std::string loader = R"(<presetloader title="PresetMultiLoader_Preset_Single1" x="0" y="0" w="100" h="20"/>)";
    const std::string reset = R"(<button title="PresetMultiLoader_Button_reset1" x="0" y="20" w="40" h="20"/>)";
    // The page's own save pop-up, which the loader needs once the GUI is loaded.
    MultiPage page;
    std::ifstream pageFile(BuilderTest::DataDir() + "gallery_multiloader.xml");
    const std::string text((std::istreambuf_iterator<char>(pageFile)), std::istreambuf_iterator<char>());
    const std::size_t from = text.find("<preset-save-popup");
    const std::string end = "</preset-save-popup>";
    // Cuts the element out with its closing tag. If it starts at 100 and the 20 characters of the
    // closing tag start at 400, the length is 400 + 20 - 100 = 320.
    const std::string savePopup = text.substr(from, text.find(end) + end.size() - from);
    // The cases are no count, a negative count, a count of 1 without its preset loader, and a
    // reset button without a message pop-up. The save pop-up is in every GUI, so its absence
    // cannot be the error that is reported.
    for (const Case& c : {Case{loader, "", "Bad Loader: Attribute (nb-child) required not defined"},
                          Case{loader, R"(nb-child="-1")", "Bad Loader: attribute nb-child must not be negative"},
                          Case{"", R"(nb-child="1")",
                               "The PresetLoaderComponent has not been defined - PresetMultiLoader_Preset_Single1"},
                          Case{loader + reset, R"(nb-child="1")",
                               "PresetMultiLoaderComponent: Mandatory component MessagePopup not found. (Required "
                               "if you have Reset buttons)"}})
    {
        // A fresh root and builder for each case keep one error from showing up in the next. The
        // generator and manager are those of the page above, so that page must outlive the loop.
        UI::ViewComp root;
        GalleryBuilder builder(&root, page.mGenerator, &page.mManager);
        const std::string xml = R"(<rootnode><resolutions><resolution name="100%" w="200" h="100"/></resolutions>)"
                                R"(<predefined-styles><predefined-style title="key"/></predefined-styles>)"
                                R"(<components x="0" y="0" w="200" h="100">)"
                                R"(<presetmultiloader title="Bad Loader" x="0" y="0" w="200" h="60" )" +
                                c.attributes + ">" + c.strip + "</presetmultiloader>" + savePopup +
                                "</components><actions></actions></rootnode>";
        logtest::TempDir dir;
        std::ofstream(dir / "bad.xml") << xml;
        EXPECT_FALSE(builder.BuildUI(dir / "bad.xml", kLegacyProduct)) << c.error;
        SCOPED_TRACE(c.error);
        // Looks for the text inside the last error, so words the builder puts around it do not
        // matter.
        EXPECT_NE(builder.GetLastError().find(c.error), std::string::npos) << builder.GetLastError();
        // The root was declared before the builder and would outlive it, so its components are
        // removed here while the builder still exists.
        root.ClearSmartChildren();
    }
}
} // namespace

namespace
{
// With twelve voices the group numbers reach two digits. A voice moved from group 10 to 11 must
// swap " (10)" for " (11)" and not gather both. Just names and groups are checked, as VoiceWrapper
// has parameters for the first four voices only.
TEST(GalleryMultiLoaderTest, AMovedVoiceKeepsOneGroupSuffixWhateverItsDigits)
{
    MultiPage page;
    // Twelve voices: ten presets of their own, the last two share the first's.
    std::vector<std::string> names;
    for (const JVL::PresetResultRow& row : page.mController->GetModel().mResults)
        if (names.size() < 10)
            names.push_back(row.mId.mName);
    ASSERT_EQ(names.size(), 10u);
    // With ten names for groups 0 to 9 and voices 10 and 11 sharing voice 0's name, group 10 is
    // the first one free.
    names.push_back(names[0]);
    names.push_back(names[0]);
    std::string strips;
    for (int i = 1; i <= 12; ++i)
    {
        const std::string n = std::to_string(i);
        // Strips are 20 high and stacked from 0, so the twelfth starts at 220 and ends at the
        // loader's height of 240.
        const std::string y = std::to_string((i - 1) * 20);
        strips += R"(<smartcomponent title="PresetMultiLoader_SC_Group)" + n + R"(" x="0" y=")" + y +
                  R"(" w="20" h="20"/><presetloader title="PresetMultiLoader_Preset_Single)" + n + R"(" x="20" y=")" +
                  y + R"(" w="100" h="20"/>)";
    }
    std::ifstream pageFile(BuilderTest::DataDir() + "gallery_multiloader.xml");
    const std::string text((std::istreambuf_iterator<char>(pageFile)), std::istreambuf_iterator<char>());
    const std::size_t from = text.find("<preset-save-popup");
    // The page's pop-ups, which the loader and the save pop-up need.
    const std::string end = "</message-popup>";
    const std::string xml = R"(<rootnode><resolutions><resolution name="100%" w="200" h="300"/></resolutions>)"
                            R"(<predefined-styles><predefined-style title="key"/></predefined-styles>)"
                            R"(<components x="0" y="0" w="200" h="300">)"
                            R"(<presetmultiloader title="Wide Loader" x="0" y="0" w="200" h="240" nb-child="12">)" +
                            strips + "</presetmultiloader>" + text.substr(from, text.find(end) + end.size() - from) +
                            "</components><actions></actions></rootnode>";
    logtest::TempDir dir;
    std::ofstream(dir / "wide.xml") << xml;
    // Must come before BuildUI, so that the wide loader finds twelve parts when it is built.
    page.EditMulti(names);
    UI::ViewComp root;
    GalleryBuilder builder(&root, page.mGenerator, &page.mManager);
    ASSERT_TRUE(builder.BuildUI(dir / "wide.xml", kLegacyProduct)) << builder.GetLastError();
    auto* loader = dynamic_cast<JVL::PresetMultiLoaderComponent*>(builder.FindComponent("Wide Loader"));
    ASSERT_NE(loader, nullptr);
    const auto group = [&](int voice) {
        return Inside(*loader).GetVoices().at(static_cast<std::size_t>(voice)).mGroup;
    };
    ASSERT_EQ(group(11), 0);

    // Voice 11 opens group 10 and takes its suffix; voice 10 then joins it and ends up with the
    // same suffixed name. After that, voice 11 can leave for group 11 while group 10 stays in use.
    loader->AssignVoiceToGroup(11, 10);
    loader->AssignVoiceToGroup(10, 10);
    EXPECT_EQ(group(10), 10);
    EXPECT_EQ(Inside(*loader).GetVoices()[10].mPreset.mName, names[0] + " (10)");
    loader->AssignVoiceToGroup(11, 11);
    EXPECT_EQ(group(11), 11);
    EXPECT_EQ(Inside(*loader).GetVoices()[11].mPreset.mName, names[0] + " (11)");
    EXPECT_EQ(page.PartNames()[11], names[0] + " (11)");
    // Outside the voices: nothing happens and nothing is recorded.
    const std::size_t recorded = page.mManager.mUndo.mCalls.size();
    // Twelve voices allow groups 0 to 11 and voices 0 to 11, so here first the group and then the
    // voice is one too high.
    loader->AssignVoiceToGroup(11, 12);
    loader->AssignVoiceToGroup(12, 0);
    EXPECT_EQ(page.mManager.mUndo.mCalls.size(), recorded);
    root.ClearSmartChildren();
}
} // namespace

namespace
{
// With reset-preset-name set, a reset loads that preset into the part in place of plain defaults.
// ResetVoice is called directly, so no question is asked first.
TEST(GalleryMultiLoaderTest, ResetLoadsTheNamedFactoryPresetIntoThePart)
{
    MultiPage page;
    std::ifstream pageFile(BuilderTest::DataDir() + "gallery_multiloader.xml");
    const std::string text((std::istreambuf_iterator<char>(pageFile)), std::istreambuf_iterator<char>());
    const std::size_t from = text.find("<preset-save-popup");
    const std::string end = "</message-popup>";
    std::string strips;
    for (const char* name : {"PresetMultiLoader_Preset_Single", "PresetMultiLoader_Button_reset"})
        for (int i = 1; i <= 2; ++i)
            strips += std::string(name[18] == 'P' ? "<presetloader" : "<button") + " title=\"" + name +
                      std::to_string(i) + "\" x=\"0\" y=\"0\" w=\"40\" h=\"20\"/>";
    // The message pop-up has to be part of this GUI too: a loader with reset buttons does not
    // build without it.
    const std::string xml = R"(<rootnode><resolutions><resolution name="100%" w="200" h="300"/></resolutions>)"
                            R"(<predefined-styles><predefined-style title="key"/></predefined-styles>)"
                            R"(<components x="0" y="0" w="200" h="300">)"
                            R"(<presetmultiloader title="Reset Loader" x="0" y="0" w="200" h="40" nb-child="2" )"
                            R"(reset-preset-name="Muted Lead">)" +
                            strips + "</presetmultiloader>" + text.substr(from, text.find(end) + end.size() - from) +
                            "</components><actions></actions></rootnode>";
    logtest::TempDir dir;
    std::ofstream(dir / "reset.xml") << xml;
    UI::ViewComp root;
    GalleryBuilder builder(&root, page.mGenerator, &page.mManager);
    ASSERT_TRUE(builder.BuildUI(dir / "reset.xml", kLegacyProduct)) << builder.GetLastError();
    auto* loader = dynamic_cast<JVL::PresetMultiLoaderComponent*>(builder.FindComponent("Reset Loader"));
    ASSERT_NE(loader, nullptr);
    JVL::PresetData file;
    ASSERT_TRUE(
        JVL::PresetData::ReadPresetFile(page.mController->GetPresetFilePath(page.Listed("Muted Lead"), true), file, 0));
    loader->ResetVoice(1);
    EXPECT_EQ(page.PartNames()[1], "Muted Lead");
    // The value comes from the preset's file, read above, which tells this reset apart from one
    // that gives the parameter its default.
    EXPECT_FLOAT_EQ(page.Value(1, 0), file.mFloatValues.at("Filter Cutoff"));
    // Voice 0 is in another group than voice 1, so the reset must not reach it.
    EXPECT_EQ(page.PartNames()[0], "Breathy Pad");
    root.ClearSmartChildren();
}
} // namespace
