// The component's preset side over the demo content in a temporary folder:
// the preset manager and browser made at initialize, presets loaded through
// the manager, the state with the preset's identity, the slot preferences,
// and the manager's end at terminate.

#include "basictools/Resources.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Preset/PresetArchive.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/tests/ControllerTestFixture.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"
#include "wrapperlib/src/AsyncPresetLoader.h"
#include "wrapperlib/src/Macros/IParamMappingHost.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/ControllerNames.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST2/Vst2Streams.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/tests/EditTestSupport.h"
#include "wrapperlib/src/VST3/tests/Inside.h"
#include "wrapperlib/src/VST3/tests/LockedLog.h"
#include "wrapperlib/src/VST3/tests/ProductComponentTest.h"
#include "wrapperlib/src/VeloranProcessor/HostApplicationDetection.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VeloranProcessor/tests/Inside.h"
#include "wrapperlib/src/tests/Inside.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
namespace fs = std::filesystem;
using JuceVeloranLib::PresetData;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;

// Component under test for most of this fixture. It replaces two hooks of the base with members
// the test can set or read, so that the rest of initialize, load and terminate runs as it does in
// the product.
class PresetComponent : public BaseController
{
public:
    bool UsesAsyncBrowserPopulation() const override { return mAsyncPopulation; }
    void RefreshViewsAfterPreset() override { ++mViewRefreshes; }
    // Read through UsesAsyncBrowserPopulation, so a test that wants the other mode sets it between
    // construction and initialize. With the default false, the browser's list can be counted
    // straight after initialize and a refresh.
    bool mAsyncPopulation = false;
    // Counts from construction on. A check compares it with a value noted beforehand and not with
    // zero, because earlier steps may already have refreshed the views.
    int mViewRefreshes = 0;
};

// Records how initialize selects the hardware filter display's item (the
// product's description has no such display: the test names one).
class FilterDisplayComponent : public PresetComponent
{
public:
    // 0x80000000 + 999999 is 2148483647 (0x800F423F), which fits 32 unsigned bits but not a signed
    // 32-bit integer. That is why the id is kept unsigned here and handed out below as a 64-bit
    // value, where it stays positive.
    static constexpr std::uint32_t kDisplayId = 0x80000000u + 999999u;
    // A snapshot taken at the moment of the edit. The two flags are copied because both have
    // changed by the time initialize returns, so the order of events could not be checked
    // afterwards.
    struct Selection
    {
        std::int32_t mSource;
        float mValue;
        bool mInitialized;
        bool mEndHookRan;
    };
    // Claims the display's name for part 0 alone. Other names, and the same name on another part,
    // go to the base, so the product's own reserved ids are unaffected.
    std::int64_t GetReservedParamId(const std::string& name, std::int32_t part) const override
    {
        if (name == "Hardware TrelvoMk2 Filter Display" && part == 0)
            return kDisplayId;
        return PresetComponent::GetReservedParamId(name, part);
    }
    // A count above zero gives the display a first item to select. Other ids keep the item counts
    // of the product.
    std::int32_t GetParamItemCount(std::uint32_t id) const override
    {
        return id == kDisplayId ? 3 : PresetComponent::GetParamItemCount(id);
    }
    using PresetComponent::PerformEdit;
    // Overrides one PerformEdit overload; the using-declaration above keeps the base's other
    // overloads visible, which this declaration would otherwise hide. Edits of the display are
    // recorded and stop here, since the base has no parameter behind that id, and all others pass
    // through unchanged. The recorded mInitialized and mEndHookRan are the component's values
    // during the call.
    void PerformEdit(std::int32_t source, std::uint32_t id, float value) override
    {
        if (id == kDisplayId)
            mSelections.push_back({source, value, mInitialized, mEndHookRan});
        else
            PresetComponent::PerformEdit(source, id, value);
    }
    void OnInitializeEnd() override { mEndHookRan = true; }
    std::vector<Selection> mSelections;
    bool mEndHookRan = false;
};

class ComponentPresetsTest : public Testing::ProductComponentTest<PresetComponent>
{
protected:
    // The base's SetUp has to run first: mUserFolder is built from mUserData, which belongs to the
    // base fixture.
    void SetUp() override
    {
        ProductComponentTest::SetUp();
        mUserFolder = mUserData / "Corvane DORER";
    }
    // Returns the demo instrument's entry in the process-wide description list and dereferences
    // the lookup directly. The description is read by a component, so a test calls this after its
    // first component has been initialised.
    static const InstrumentParamDesc& Demo()
    {
        return *CSingleton<InstrumentParamDescArray>::GetInstance()->Find(kInstrumentId);
    }
    // A host-visible float of the preset that a load sets as it is, with a
    // value that differs from the parameter's current one.
    static bool FindPlainValue(BaseController& component, const PresetData& preset, ParamId& outId, float& outValue)
    {
        const InstrumentParamDesc& demo = Demo();
        // The position in the descriptor list doubles as the parameter id: k indexes the
        // descriptor, reads the current value and is returned as outId.
        for (std::uint32_t k = 0; k < demo.mVstParamDescriptors.size(); ++k)
        {
            const ParameterDescriptor& d = demo.mVstParamDescriptors[k];
            // Rejects a parameter whose value after a load need not equal the number in the file:
            // not saved in presets, under one of the three special load flags, not a float, or
            // converted through versioned mappings. What remains can be compared directly with the
            // file.
            if ((d.mFlags & kParamFlagSavedInPreset) == 0 ||
                (d.mFlags &
                 (kParamFlagResetOnLoad | kParamFlagSavedInPresetIfUserChangeMacro | kParamFlagOptimizeLoad)) != 0 ||
                !d.mDefaultValue.IsFloat() || !d.mVersionedMappings.empty())
                continue;
            // Presets key their values by parameter name. A value within 0.001 of the current one
            // is skipped, as a load of it could not be told from no load at all: with 0.5 current,
            // 0.5004 is passed over and 0.51 is taken.
            const auto found = preset.mFloatValues.find(d.mName);
            if (found == preset.mFloatValues.end() || std::abs(component.GetParamValue(k) - found->second) < 1e-3f)
                continue;
            // The outputs are written on success alone. After false, the caller's variables hold
            // what they held before, so the return value has to be checked first.
            outId = k;
            outValue = found->second;
            return true;
        }
        return false;
    }
    // mId and mValue mean something when mIndex is below the list's size. Without a match, mPreset
    // is simply the last preset that was read, so callers assert on mIndex before using the rest.
    struct OtherPreset
    {
        std::size_t mIndex; // the list's size when there is none
        PresetData mPreset;
        ParamId mId = 0;
        float mValue = 0.0f;
    };
    // The first listed preset other than the edited one with a value that
    // FindPlainValue finds, after the browser's list is refreshed.
    static OtherPreset FindOtherPreset(BaseController& component)
    {
        JuceVeloranLib::PresetBrowserController* browser = component.GetPresetBrowserController();
        // Waits for the refresh on the message thread before the results are read, because the
        // indexes handed back refer to the list as it stands after this call.
        OnMessageThread([&] { browser->UpdatePresetList(true, false); });
        const auto& results = browser->GetModel().mResults;
        OtherPreset other{results.size(), {}, 0, 0.0f};
        for (std::size_t index = 0; index < results.size(); ++index)
        {
            other.mPreset = ReadPreset(results[index].filePath);
            // The name is compared first, so the parameter search is skipped for the edited
            // preset. Loading the edited preset again would not show a change of identity, which
            // the tests check.
            if (other.mPreset.mId.mName != component.GetPresetManager()->GetEditedIdentity().mName &&
                FindPlainValue(component, other.mPreset, other.mId, other.mValue))
            {
                // Set on a match and nowhere else. Otherwise mIndex keeps results.size(), the
                // value that makes the caller's ASSERT_LT stop the test.
                other.mIndex = index;
                break;
            }
        }
        return other;
    }
    // Reads the archive straight from disk, past the preset manager and the instrument's
    // converter, so a test gets the stored values to compare with what a load produced. Binary
    // mode keeps the bytes untouched on platforms that translate line ends.
    static PresetData ReadPreset(const std::string& path)
    {
        PresetData preset;
        std::ifstream file(path, std::ios::binary);
        JuceVeloranLib::ReadPresetDataFromArchive(preset, file);
        return preset;
    }
    // Loads the file into the current parameter set through the preset
    // manager, not through the browser (the caller is on the message thread).
    static void LoadFile(BaseController& component, const std::string& path)
    {
        // The path and the target instrument are filled in; the other fields keep their defaults,
        // which select a load into the current parameter set.
        JuceVeloranLib::PresetToLoadInfo request;
        request.mPresetPathToLoad = path;
        request.mTargetInstrument = static_cast<std::int32_t>(kInstrumentId);
        EXPECT_EQ(component.GetPresetManager()->LoadPresetFromInfo(request), 1);
    }
    // Loads the file of browser result `index` into the current parameter
    // set through the preset manager, on the message thread; its path.
    static std::string LoadResult(BaseController& component, std::size_t index)
    {
        std::string path;
        // The assertion inside the lambda leaves the lambda and not LoadResult. If index is out of
        // range, the failure is recorded, nothing is loaded and the returned path is empty.
        OnMessageThread([&] {
            JuceVeloranLib::PresetBrowserController* browser = component.GetPresetBrowserController();
            // The list is refreshed before it is indexed, so `index` counts in the same fresh list
            // that FindOtherPreset used.
            browser->UpdatePresetList(true, false);
            ASSERT_LT(index, browser->GetModel().mResults.size());
            path = browser->GetModel().mResults[index].filePath;
            LoadFile(component, path);
        });
        return path;
    }
    fs::path mUserFolder;
};
} // namespace

TEST_F(ComponentPresetsTest, InitializeMakesTheManagerAndAPopulatedBrowser)
{
    PresetComponent* component = MakeInitialized();
    PresetManager* manager = component->GetPresetManager();
    ASSERT_NE(manager, nullptr);
    // The presets and the database live in the user's data folder; the
    // shipped folder is only read.
    EXPECT_EQ(fs::path(manager->GetPresetsRoot()), mUserPresets);
    // The database file is made next to the user's presets. The checks look at both folders, since
    // a database written into the shipped folder would fail on an installation that is read-only.
    JuceVeloranLib::PresetBrowserController* browser = component->GetPresetBrowserController();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->GetDatabaseFilePath(), (mUserPresets / "db.db3").string());
    EXPECT_TRUE(fs::exists(mUserPresets / "db.db3"));
    EXPECT_FALSE(fs::exists(mShipped / "db.db3"));
    OnMessageThread([&] { browser->UpdatePresetList(true, false); });
    // Twelve is the number of presets in the demo content. Adding or removing a demo preset
    // changes this number and the one at the end of TerminateWhilePopulatingEndsCleanly.
    EXPECT_EQ(browser->GetModel().mResults.size(), 12u);

    // The default preset became the current preset.
    const PresetData pending = Inside(*component).GetPendingPresetData();
    // The pending preset and the manager's edited preset are two separate records. After start-up
    // they must agree by name, with no modified mark and no load still open.
    EXPECT_FALSE(pending.mId.mName.empty());
    EXPECT_EQ(manager->GetEditedIdentity().mName, pending.mId.mName);
    EXPECT_FALSE(manager->IsModified());
    EXPECT_FALSE(manager->IsPresetLoading());
    EXPECT_TRUE(component->GetInitialStateResult());

    // The record is read while the manager exists; the same name is looked for again in the text
    // logged at terminate.
    const nlohmann::json stats = Inside(*manager).GetStatsRecord();
    EXPECT_EQ(stats["session_data"]["AppName"], "Corvane DORER");
    EXPECT_EQ(stats["session_data"]["Version_Id"], "1.0.0.3538");
    EXPECT_EQ(stats["session_data"]["is_64"], true);

    // Terminate sends the session with its duration and deletes the manager.
    {
        // The log has to be in place before terminate, because the session line is written during
        // that call. The text is copied while the log still lives, and the block ends its capture
        // before the last checks.
        Testing::LockedLog log("LogInRelease 1\nLogOutputColors 0\nstats debug\n");
        EXPECT_EQ(component->terminate(), kResultOk);
        const std::string text = log.Text();
        EXPECT_NE(text.find("session statistics: "), std::string::npos) << text;
        EXPECT_NE(text.find("\"AppName\":\"Corvane DORER\""), std::string::npos) << text;
        EXPECT_NE(text.find("\"duration_s\":"), std::string::npos) << text;
    }
    // The component object outlives terminate and can still be asked. Both getters must then give
    // null and not a pointer to something deleted, and the pending preset must be emptied.
    EXPECT_EQ(component->GetPresetManager(), nullptr);
    EXPECT_EQ(component->GetPresetBrowserController(), nullptr);
    EXPECT_TRUE(Inside(*component).GetPendingPresetData().mId.mName.empty());
}

// The display shows its first item as part of the start-up, before the end
// hook runs and the component counts as initialised.
TEST_F(ComponentPresetsTest, TheFilterDisplaySelectsItsFirstItemBeforeInitializeEnds)
{
    FilterDisplayComponent* component = Make<FilterDisplayComponent>();
    // Initialised by hand, so that its result is checked before the recorded selections are read.
    ASSERT_EQ(component->initialize(&mContext), kResultOk);
    // Exactly one selection: a second one during start-up would mean that the item is chosen
    // twice. The size is asserted because the next line takes element 0.
    ASSERT_EQ(component->mSelections.size(), 1u);
    const FilterDisplayComponent::Selection& selection = component->mSelections[0];
    EXPECT_EQ(selection.mSource, 2);
    EXPECT_FLOAT_EQ(selection.mValue, 0.0f);
    // The order is proved by comparing the snapshot with the end state: both flags are false in
    // the recorded edit and true on the component afterwards, so the edit came before the hook and
    // before the component counted as initialised.
    EXPECT_FALSE(selection.mInitialized);
    EXPECT_FALSE(selection.mEndHookRan);
    EXPECT_TRUE(component->mEndHookRan);
    EXPECT_TRUE(component->mInitialized);
}

// The host is told by its executable: the family code, the quirks and the
// session record's "host" follow from it, whatever name the host gives.
TEST_F(ComponentPresetsTest, TheHostsExecutableDecidesTheHostFamilyAndItsQuirks)
{
    // One executable path with what must follow from it. Family 0 covers more than one host: the
    // sixth case and the last case share it but differ in name and in MIDI output, so the family
    // code alone does not decide the quirk.
    struct Case
    {
        const char* mExecutable;
        std::int32_t mFamily;
        const char* mHost;
        bool mMidiOut;
    };
    const Case cases[] = {
        {"/usr/local/bin/reaper", 10, "Reaper", true},
        {"/opt/Ableton/Live 8.1", 1, "Ableton Live 8", true},
        {"/opt/FL Studio/FL64", 3, "FruityLoops", true},
        {"/opt/Studio One 6/Studio One", 6, "Studio One", true},
        // This host takes the plug-in's MIDI output for its own input.
        {"/Applications/Digital Performer 11/DP", 0, "DigitalPerformer", false},
        {"/opt/other/somehost", 0, "somehost", true},
    };
    // The path is set through a static call and outlives the component. The destructor clears it
    // even when an ASSERT leaves the test early, so later tests do not run under the last case's
    // host.
    struct PathGuard
    {
        ~PathGuard() { TestAccess<HostExecutable>::SetHostFullPath(""); }
    } guard;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mExecutable);
        // Set before the component is made, because the host is worked out on the way through
        // initialize. An unlisted executable falls back to its own file name: /opt/other/somehost
        // gives family 0, host "somehost" and MIDI output enabled.
        TestAccess<HostExecutable>::SetHostFullPath(c.mExecutable);
        PresetComponent* component = MakeInitialized();
        EXPECT_EQ(component->GetHostKind(), c.mFamily);
        ASSERT_NE(component->GetProcessDataManager(), nullptr);
        EXPECT_EQ(Inside(*component->GetProcessDataManager()).IsMidiOutEnabled(), c.mMidiOut);
        PresetManager* manager = component->GetPresetManager();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(Inside(*manager).GetStatsRecord()["session_data"]["host"], c.mHost);
        // Ends this component before the next case changes the path, so no two cases have a live
        // component at the same time.
        Terminate(component);
    }
}

TEST_F(ComponentPresetsTest, TheManagersRequestsReachTheComponent)
{
    PresetComponent* component = MakeInitialized();
    PresetManager* manager = component->GetPresetManager();
    ASSERT_NE(manager, nullptr);
    // The manager's requests end in the component and its macro manager, and the whole exchange is
    // made in one visit to the message thread, so no other message can come between two steps.
    OnMessageThread([&] {
        EXPECT_EQ(manager->GetControllerName(), KeyboardControllerName);
        // The instrument takes every hook and shows the style and genre sets.
        EXPECT_TRUE(manager->InstrumentHookA());
        EXPECT_TRUE(manager->InstrumentHookB());
        EXPECT_TRUE(manager->InstrumentHookC());
        EXPECT_FALSE(manager->SkipsStyleAndGenreSets());
        ParamMappingMgr* mapping = component->GetParamMappingMgr();
        ASSERT_NE(mapping, nullptr);
        // The macro manager answers: a macro past the instrument's refused,
        // every macro generated, the slot loaded.
        EXPECT_FALSE(manager->GenerateDefaultMacros(0, 99));
        // An empty optional asks for every macro, where the call before it named number 99 and was
        // refused.
        EXPECT_TRUE(manager->GenerateDefaultMacros(1, std::nullopt));
        EXPECT_TRUE(manager->LoadMacroSlot(0, std::nullopt));
        // The edited part follows the manager's current part.
        manager->SetCurrentSlot(2);
        // Setting the part on the manager must move the macro manager along. Going to 2 and then
        // back to 0 shows that it follows in both directions, and 0 alone would also pass if
        // nothing happened.
        EXPECT_EQ(mapping->GetEditedSlot(), 2);
        manager->SetCurrentSlot(0);
        EXPECT_EQ(mapping->GetEditedSlot(), 0);
    });
}

TEST_F(ComponentPresetsTest, APresetOnTheMainSlotResendsEveryValueOnceItsLoadHasEnded)
{
    PresetComponent* component = MakeInitialized();
    OnMessageThread([&] {
        // The baseline for the two comparisons below: unchanged after part 1, one higher after
        // part 0.
        const int refreshes = component->mViewRefreshes;
        // Part 1 is not the main slot, so neither a resend nor a view refresh may follow.
        component->OnSlotPresetApplied(1);
        EXPECT_FALSE(Inside(*component).IsResendAllValuesPending());
        EXPECT_EQ(component->mViewRefreshes, refreshes);
        component->OnSlotPresetApplied(0);
        // The resend stays pending between the preset's application and the end of its load.
        // OnSlotLoadingEnded(0) is what clears it, so values are not sent while the load is still
        // running.
        EXPECT_TRUE(Inside(*component).IsResendAllValuesPending());
        EXPECT_EQ(component->mViewRefreshes, refreshes + 1);
        component->OnSlotLoadingEnded(0);
        EXPECT_FALSE(Inside(*component).IsResendAllValuesPending());
    });
}

TEST(PartToShow, TheOnlyPartHoldingAnInstrumentElseTheConfiguredOne)
{
    // Inputs and expected result of ChoosePartToShow. Parts are numbered from 1 here.
    struct Case
    {
        bool mFirst;
        bool mSecond;
        std::int32_t mConfigured;
        std::int32_t mShown;
    };
    // In the first two rows the configured part is the empty one, so the filled part must win:
    // part 1 filled and 2 configured gives 1. In the last two rows both parts are equal, filled or
    // empty, and the configured number decides.
    const Case cases[] = {{true, false, 2, 1}, {false, true, 1, 2}, {true, true, 2, 2}, {false, false, 1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(ChoosePartToShow(c.mFirst, c.mSecond, c.mConfigured), c.mShown)
            << c.mFirst << " " << c.mSecond << " " << c.mConfigured;
}

namespace
{
// A result list that is a component of the editor.
class ResultListComponent final : public juce::Component, public JuceVeloranLib::Testing::FakeResultView
{};
} // namespace

// The browser's results are searched again unless its list is on screen.
TEST_F(ComponentPresetsTest, BrowserResultsAreRefreshedUnlessTheListIsOnScreen)
{
    PresetComponent* component = MakeInitialized();
    // The four situations of the result list: none, one that is not a juce::Component, a component
    // that is not on the desktop, and one that is showing.
    enum class List
    {
        kNone,
        kPlain,
        kHiddenComponent,
        kComponentOnScreen,
    };
    // With no list there is nothing to refresh, and a list on screen is left alone; the two in
    // between are searched again.
    const struct
    {
        List mList;
        bool mRefreshed;
    } cases[] = {
        {List::kNone, false}, {List::kPlain, true}, {List::kHiddenComponent, true}, {List::kComponentOnScreen, false}};
    for (const auto& c : cases)
        OnMessageThread([&] {
            JuceVeloranLib::PresetBrowserController* browser = component->GetPresetBrowserController();
            ASSERT_NE(browser, nullptr);
            auto view = JuceVeloranLib::Testing::FakeBrowserView::WithAllPanels();
            std::unique_ptr<ResultListComponent> list;
            if (c.mList == List::kNone)
                view->mResultList.reset();
            else if (c.mList != List::kPlain)
            {
                list = std::make_unique<ResultListComponent>();
                list->setBounds(0, 0, 100, 100);
                // Being on screen takes both steps: addToDesktop gives the component a window of
                // its own, and setVisible shows it, as a juce::Component starts out invisible.
                if (c.mList == List::kComponentOnScreen)
                {
                    list->addToDesktop(0);
                    list->setVisible(true);
                }
            }
            // The view is handed over with its original list, and the component list is put in
            // afterwards. The on-screen case therefore relies on the list being looked up when the
            // refresh is asked for.
            browser->setBrowserComponent(view.get());
            // Ownership moves from `list` to the view, which deletes the list when the lambda
            // ends. `list` is empty after release, so there is one owner throughout.
            if (list != nullptr)
                view->mResultList = std::unique_ptr<JuceVeloranLib::Testing::FakeResultView>(list.release());
            // Noted after the view was attached, so a search caused by attaching does not count. A
            // changed generation is the sign that a new search ran.
            const std::uint64_t before = Veloran::Inside(*browser).GetPresetListGeneration();
            component->RefreshBrowserResults();
            EXPECT_EQ(Veloran::Inside(*browser).GetPresetListGeneration() != before, c.mRefreshed)
                << static_cast<int>(c.mList);
            // The browser belongs to the component and lives on into the next case, while `view`
            // is destroyed at the end of this lambda. The browser was given a plain pointer and
            // has to drop it first.
            browser->ForgetViews();
        });
}

TEST_F(ComponentPresetsTest, PresetLoadedThroughTheManagerSetsTheParameters)
{
    PresetComponent* component = MakeInitialized();
    PresetManager* manager = component->GetPresetManager();
    ASSERT_NE(manager, nullptr);
    JuceVeloranLib::PresetBrowserController* browser = component->GetPresetBrowserController();
    // A preset other than the current one with a value that differs.
    const OtherPreset other = FindOtherPreset(*component);
    const std::size_t index = other.mIndex;
    const PresetData& preset = other.mPreset;
    const ParamId id = other.mId;
    const float value = other.mValue;
    ASSERT_LT(index, browser->GetModel().mResults.size());
    // The checks follow without waiting, so this path must have finished when LoadResult returns:
    // values set, identity changed, and both loading marks and the restoring mark cleared.
    LoadResult(*component, index);
    EXPECT_NEAR(component->GetParamValue(id), value, 1e-4f);
    EXPECT_EQ(manager->GetEditedIdentity().mName, preset.mId.mName);
    EXPECT_FALSE(manager->IsPresetLoading());
    EXPECT_FALSE(Inside(*component).IsPresetLoadingMarkSet());
    EXPECT_FALSE(component->IsRestoringState());
}

namespace
{
// Rewrites one named float of every preset it is handed and records what it saw.
class RewritingConverter final : public VersionnedPresetConverter
{
public:
    // Returns true when it changed the preset and false when the named float is absent. The
    // instrument and version are recorded before that decision, so the two vectors stay the same
    // length and match index by index.
    bool Convert(IPresetConverterContext& context) override
    {
        mInstruments.push_back(context.GetInstrumentId());
        mVersions.push_back(context.GetVersionText());
        std::string text;
        // Stays true once one preset held the text, and the lookup is then no longer made.
        // mMissing, two lines on, differs: it reflects the latest call.
        mSawText = mSawText || context.GetText(mTextName, text);
        // GetFloat gives a pointer to the preset's own value, or null for an unknown name. Writing
        // through it changes the preset before its values reach the parameters.
        float* value = context.GetFloat(mName);
        mMissing = context.GetFloat("No Such Parameter Of The Instrument") == nullptr;
        if (value == nullptr)
            return false;
        *value = mValue;
        return true;
    }
    // The test fills in the names and the value after initialize, because the parameter to rewrite
    // depends on which presets the browser lists.
    std::string mName;
    std::string mTextName;
    float mValue = 0.0f;
    std::vector<std::uint32_t> mInstruments;
    std::vector<std::string> mVersions;
    bool mSawText = false;
    bool mMissing = false;
};

class ConvertingComponent final : public PresetComponent
{
public:
    // Hands out a member by reference, so the converter lives exactly as long as the component and
    // the test can read its records after the load.
    VersionnedPresetConverter& GetPresetConverter() override { return mConverter; }
    RewritingConverter mConverter;
};
} // namespace

// A preset read through the manager goes through the instrument's converter
// before its values reach the parameters.
TEST_F(ComponentPresetsTest, PresetLoadedThroughTheManagerRunsTheInstrumentsConverter)
{
    ConvertingComponent* component = MakeInitialized<ConvertingComponent>();
    PresetManager* manager = component->GetPresetManager();
    ASSERT_NE(manager, nullptr);
    JuceVeloranLib::PresetBrowserController* browser = component->GetPresetBrowserController();
    const OtherPreset other = FindOtherPreset(*component);
    ASSERT_LT(other.mIndex, browser->GetModel().mResults.size());
    RewritingConverter& converter = component->mConverter;
    converter.mName = Demo().mVstParamDescriptors[other.mId].mName;
    // The converter's value differs from the preset's and the current one.
    converter.mValue = other.mValue > 0.5f ? 0.125f : 0.875f;
    // Any stored string will do as proof that the converter can read texts. For a preset without
    // strings the name stays unset, and mSawText is expected to be false below.
    if (!other.mPreset.mStringValues.empty())
        converter.mTextName = other.mPreset.mStringValues.begin()->first;
    LoadResult(*component, other.mIndex);
    ASSERT_FALSE(converter.mInstruments.empty());
    EXPECT_EQ(converter.mInstruments.front(), kInstrumentId);
    EXPECT_EQ(converter.mVersions.front(), other.mPreset.mId.mVersion);
    EXPECT_EQ(converter.mSawText, !other.mPreset.mStringValues.empty());
    EXPECT_TRUE(converter.mMissing);
    // The converter's number must arrive and not the file's. A stored 0.7 is rewritten to 0.125
    // and a stored 0.3 to 0.875, so the two are at least 0.375 apart, far beyond the tolerance of
    // 0.0001.
    EXPECT_NEAR(component->GetParamValue(other.mId), converter.mValue, 1e-4f);
}

// The preset toolbar as the browser controller sees it: its heart is recorded.
class RecordingLikeToolbar final : public JuceVeloranLib::IPresetToolbarView, public JuceVeloranLib::IToolbarLikeView
{
public:
    bool IsSavePopupShowing() const override { return false; }
    bool IsMessagePopupShowing() const override { return false; }
    // Pushes to the same list as UpdateFavoriteButton. The test reads the last entry, so it does
    // not matter which of the two ways the controller takes to set the heart.
    void SetLikedButton(bool liked) override { mLiked.push_back(liked); }
    // As the preset toolbar does: the heart shows the manager's current preset.
    void UpdateFavoriteButton() override
    {
        // Without a manager the heart is recorded as off.
        mLiked.push_back(mManager != nullptr && mManager->GetEditedIdentity().mFavorite);
    }

    // Borrowed: the component owns the manager, and the test sets this pointer before the toolbar
    // is attached to the browser.
    PresetManager* mManager = nullptr;
    std::vector<bool> mLiked;
};

TEST_F(ComponentPresetsTest, APresetLoadedOutsideTheBrowserBecomesItsCurrentPresetAndSetsTheHeart)
{
    PresetComponent* component = MakeInitialized();
    PresetManager* manager = component->GetPresetManager();
    ASSERT_NE(manager, nullptr);
    JuceVeloranLib::PresetBrowserController* browser = component->GetPresetBrowserController();
    ASSERT_NE(browser, nullptr);
    RecordingLikeToolbar toolbar;
    toolbar.mManager = manager;
    // The controller forgets the toolbar before the toolbar goes.
    struct Attached
    {
        JuceVeloranLib::PresetBrowserController* mBrowser;
        // `attached` is declared after `toolbar`, and locals are destroyed in reverse order, so
        // the browser lets go of the toolbar while it still exists. This also holds when an ASSERT
        // ends the test early.
        ~Attached()
        {
            OnMessageThread([this] { mBrowser->ForgetViews(); });
        }
    } attached{browser};
    // Two factory presets other than the current one: the first liked in its
    // side file, the second not.
    std::vector<std::size_t> indexes;
    OnMessageThread([&] {
        browser->SetToolbarBrowser(&toolbar);
        browser->UpdatePresetList(true, false);
        const std::string current = manager->GetEditedIdentity().mName;
        // Stops as soon as two presets are found. Fewer than two leaves the vector short, which
        // the assertion after the lambda catches before indexes[1] is used.
        for (std::size_t i = 0; i < browser->GetModel().mResults.size() && indexes.size() < 2; ++i)
            if (browser->GetModel().mResults[i].mId.mName != current)
                indexes.push_back(i);
    });
    ASSERT_EQ(indexes.size(), 2u);

    // Liked comes first and not liked second, so the second round shows that the heart is switched
    // off again and does not merely stay as it was.
    for (const bool liked : {true, false})
    {
        SCOPED_TRACE(liked ? "liked" : "not liked");
        const std::size_t index = liked ? indexes[0] : indexes[1];
        std::string path;
        OnMessageThread([&] { path = browser->GetModel().mResults[index].filePath; });
        PresetData preset = ReadPreset(path);
        ASSERT_TRUE(preset.mId.mFactory);
        preset.mId.mFavorite = liked;
        // The favourite mark is written to the side file before the load. The preset archive
        // itself is untouched, so a liked identity after the load can come from the side file
        // alone.
        ASSERT_TRUE(JuceVeloranLib::WritePresetInfoFile(path, preset.mId));
        // Drops what attaching the toolbar or the previous round recorded, so the last entry
        // belongs to this load.
        toolbar.mLiked.clear();
        OnMessageThread([&] { LoadFile(*component, path); });

        // The load may end on the message thread later.
        bool followed = false;
        // An upper limit of twenty seconds for the wait. The loop leaves as soon as the browser's
        // current path is the loaded file.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!followed && std::chrono::steady_clock::now() < end)
        {
            // The model is read on the message thread, where the load's end arrives. Each visit
            // returns before the short sleep, so a queued completion gets its turn between two
            // polls.
            OnMessageThread([&] { followed = browser->GetModel().mCurrentPresetPath == path; });
            if (!followed)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(followed);
        OnMessageThread([&] {
            const JuceVeloranLib::PresetBrowserModel& model = browser->GetModel();
            EXPECT_EQ(model.mCurrentPresetId.mName, preset.mId.mName);
            // The preset is found at its place in the list although it was not chosen there: the
            // current index follows the file, while no row counts as selected.
            EXPECT_EQ(model.mCurrentIndex, static_cast<std::int32_t>(index));
            EXPECT_EQ(model.mSelectedRow, -1);
        });
        EXPECT_EQ(manager->GetEditedIdentity().mFavorite, liked);
        ASSERT_FALSE(toolbar.mLiked.empty());
        EXPECT_EQ(toolbar.mLiked.back(), liked);
    }
}

TEST_F(ComponentPresetsTest, BrowsedPresetFillsTheAlternateTableThenGoesLive)
{
    PresetComponent* component = MakeInitialized();
    PresetManager* manager = component->GetPresetManager();
    ASSERT_NE(manager, nullptr);
    Testing::RecordingHandler handler;
    // The component keeps this handler until it is replaced, and the handler is a local. The last
    // line of the test sets null for that reason.
    component->setComponentHandler(&handler);
    JuceVeloranLib::PresetBrowserController* browser = component->GetPresetBrowserController();
    OnMessageThread([&] { browser->UpdatePresetList(true, false); });
    // Dereferences the lookup directly, so the name must exist in the instrument's description.
    const auto idOf = [](const std::string& name) { return *Demo().GetParamIdFromName(name); };
    // A preset with a plain value that differs; its "Reverb Mix" (the
    // default when it has none) is not the locked one.
    const ParamId reverbMix = idOf("Reverb Mix");
    std::size_t index = 0;
    ParamId id = 0;
    float value = 0.0f;
    PresetData preset;
    for (; index < browser->GetModel().mResults.size(); ++index)
    {
        preset = ReadPreset(browser->GetModel().mResults[index].filePath);
        // A preset that does not store the mix is counted with 0.25. Such a preset differs from
        // the locked 0.625 and is usable; one storing 0.6255 is not, being within 0.001 of it.
        const auto mix = preset.mFloatValues.find("Reverb Mix");
        const float presetMix = mix != preset.mFloatValues.end() ? mix->second : 0.25f;
        // The mix is going to be locked, so it cannot be the parameter whose change proves the
        // load. If the preset's own mix were 0.625, the check at the end could not tell a kept
        // value from a loaded one.
        if (preset.mId.mName != manager->GetEditedIdentity().mName && FindPlainValue(*component, preset, id, value) &&
            id != reverbMix && std::abs(presetMix - 0.625f) > 1e-3f)
            break;
    }
    ASSERT_LT(index, browser->GetModel().mResults.size());
    const std::string path = browser->GetModel().mResults[index].filePath;
    // Starts at -1, which neither expectation accepts as "not opened yet": the check before the
    // load wants 0, so a query that did not run is noticed.
    const auto openedAt = [&] {
        std::int32_t time = -1;
        OnMessageThread([&] {
            time =
                browser->GetDatabase().ExecuteInt("SELECT time_last_open FROM Preset_Id WHERE file_path = ?", {path});
        });
        return time;
    };
    EXPECT_EQ(openedAt(), 0);
    const ParamId lastTab = idOf("Last Tab");
    Testing::ValueRecorder recorder;
    float before = 0.0f;
    ParamInterface* liveObject = nullptr;
    OnMessageThread([&] {
        // Kept over the preset: a value the preset does not save, and the
        // locked effect values.
        component->performEdit(kChangeSourceInternal, lastTab, ParamValue(1.0f));
        // With the lock on, the effect values are to survive the load. The mix is then set to
        // 0.625, which the chosen preset is known not to hold.
        component->performEdit(kChangeSourceInternal, idOf("FX Lock"), ParamValue(1.0f));
        component->performEdit(kChangeSourceInternal, reverbMix, ParamValue(0.625f));
        // Registered after the three edits, so the recorder sees nothing but the load. The value
        // and the object's address are noted for the comparisons after the swap.
        component->RegisterController(id, &recorder);
        before = component->GetParamValue(id);
        liveObject = &component->GetParamInterface(id);
    });

    // The message thread is held while the loader applies the preset: the
    // live set keeps playing and answering the host, the alternate one holds
    // the preset.
    OnMessageThread([&] {
        // Queues the load through the browser, which prepares the preset on the loader's side. The
        // lambda keeps the message thread occupied from here to its end, so the completion cannot
        // run before the checks below.
        ASSERT_TRUE(browser->LoadPresetFromPath(true, 0, path, 1));
        AsyncPresetLoader* loader = manager->GetAsyncLoader();
        // Sleeps on the message thread on purpose. At most 10000 rounds of one millisecond, about
        // ten seconds, and the assertion after the loop tells a finished loader from an expired
        // limit.
        for (int i = 0; i < 10000 && !Inside(*loader).IsIdle(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(Inside(*loader).IsIdle());
        EXPECT_FLOAT_EQ(component->GetParamValue(id), before);
        EXPECT_NEAR(component->getParamNormalized(id), before, 1e-6);
        // An empty optional would mean that the alternate table has no object for this id. At this
        // point that table holds the preset's value, while the live one still answers with
        // `before`.
        const std::optional<ParamValue> prepared = component->GetParamObjectValue(id, JuceVeloranLib::kAlternateTable);
        ASSERT_TRUE(prepared.has_value());
        EXPECT_NEAR(prepared->GetFloat(), value, 1e-4f);
        // The identity changes with the swap and not with the preparation, and the listener must
        // not have been called yet.
        EXPECT_NE(manager->GetEditedIdentity().mName, preset.mId.mName);
        EXPECT_TRUE(recorder.mSeen.empty());
    });

    // Released: the completion makes the alternate set the live one.
    bool loaded = false;
    // Releases the message thread between polls, which is what lets the completion run. Both
    // conditions are needed, as the new name may be visible before the loading mark is cleared.
    for (int i = 0; i < 10000 && !loaded; ++i)
    {
        OnMessageThread(
            [&] { loaded = manager->GetEditedIdentity().mName == preset.mId.mName && !manager->IsPresetLoading(); });
        if (!loaded)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(loaded);
    OnMessageThread([&] {
        EXPECT_NEAR(component->GetParamValue(id), value, 1e-4f);
        EXPECT_NEAR(component->getParamNormalized(id), value, 1e-4);
        // The same object, so the host's and the editor's registrations hold.
        EXPECT_EQ(&component->GetParamInterface(id), liveObject);
        // The swap tells the listener once; the macro mappings' refresh that
        // follows the load (origin 8) only repeats the loaded value.
        std::size_t fromLoad = 0;
        // Every notification must concern this parameter and carry the loaded value. Those from
        // the macro mappings are allowed but not counted, which leaves exactly one from the swap
        // itself.
        for (const auto& seen : recorder.mSeen)
        {
            ASSERT_EQ(seen.mId, id);
            EXPECT_NEAR(seen.mValue, value, 1e-4f);
            fromLoad += seen.mSource != kMappingSourceInternal ? 1 : 0;
        }
        ASSERT_EQ(fromLoad, 1u);
        EXPECT_NEAR(recorder.mSeen.back().mValue, value, 1e-4f);
        // The former values wait in the alternate set.
        const std::optional<ParamValue> former = component->GetParamObjectValue(id, JuceVeloranLib::kAlternateTable);
        // The swap exchanges the two tables, so the value that was live before is now found in the
        // alternate one.
        ASSERT_TRUE(former.has_value());
        EXPECT_FLOAT_EQ(former->GetFloat(), before);
        EXPECT_FLOAT_EQ(component->GetParamValue(lastTab), 1.0f);
        EXPECT_FLOAT_EQ(component->GetParamValue(reverbMix), 0.625f);
        // The recorder is a local, so it is unregistered before the test ends.
        component->UnregisterController(id, &recorder);
    });
    // The handler may have recorded other calls as well, hence a search for this entry and not a
    // comparison of the whole list.
    EXPECT_NE(std::find(handler.mCalls.begin(), handler.mCalls.end(), "restart 4"), handler.mCalls.end());
    EXPECT_FALSE(Inside(*component).IsPresetLoadingMarkSet());
    EXPECT_NE(openedAt(), 0) << "the database holds the time the preset was opened";
    // The host saves what it now reads.
    PresetData saved;
    // Gathers from the live table. The loaded value here shows that a saved project would get the
    // new preset and not the values that were swapped out.
    OnMessageThread([&] { saved = component->GatherStateData(); });
    EXPECT_NEAR(saved.mFloatValues.at(Demo().mVstParamDescriptors[id].mName), value, 1e-4f);
    component->setComponentHandler(nullptr);
}

// The MIDI CC helpers through a preset load into the alternate set and
// through the host's state: the host sees the same helpers all along, a
// controller still moves its helper afterwards, and none of it makes a
// parameter object for a helper.
TEST_F(ComponentPresetsTest, HelpersStayValuesThroughAnAlternateLoadAndTheState)
{
    PresetComponent* component = MakeInitialized();
    PresetManager* manager = component->GetPresetManager();
    ASSERT_NE(manager, nullptr);
    JuceVeloranLib::PresetBrowserController* browser = component->GetPresetBrowserController();
    // The helpers are a run of neighbouring ids starting here; first + 5 and first + 6 below are
    // two of them.
    const std::uint32_t first = Demo().mFirstMIDIHelper;
    const Steinberg::int32 count = component->getParameterCount();
    // The host sees one parameter per descriptor, helpers included. The same count is asked for
    // again after the load and after the state.
    ASSERT_EQ(count, static_cast<Steinberg::int32>(Demo().mVstParamDescriptors.size()));
    const OtherPreset other = FindOtherPreset(*component);
    const std::size_t index = other.mIndex;
    const PresetData& preset = other.mPreset;
    const ParamId id = other.mId;
    const float value = other.mValue;
    ASSERT_LT(index, browser->GetModel().mResults.size());
    const std::string path = browser->GetModel().mResults[index].filePath;
    OnMessageThread([&] { EXPECT_EQ(component->setParamNormalized(first + 5, 0.5), kResultOk); });
    EXPECT_DOUBLE_EQ(component->getParamNormalized(first + 5), 0.5);

    // Takes the browser's way into the alternate table, as in the test before. The values are
    // compared after the polling loop has seen the end of the load.
    OnMessageThread([&] { ASSERT_TRUE(browser->LoadPresetFromPath(true, 0, path, 1)); });
    bool loaded = false;
    for (int i = 0; i < 10000 && !loaded; ++i)
    {
        OnMessageThread(
            [&] { loaded = manager->GetEditedIdentity().mName == preset.mId.mName && !manager->IsPresetLoading(); });
        if (!loaded)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(loaded);
    EXPECT_NEAR(component->GetParamValue(id), value, 1e-4f);
    // A helper's value is not saved in presets: the controller's last value stays.
    EXPECT_DOUBLE_EQ(component->getParamNormalized(first + 5), 0.5);
    EXPECT_EQ(component->getParameterCount(), count);
    // The first helper, one from the middle and the last one, so a range that is off by one at
    // either end shows up.
    for (const std::uint32_t helper : {first, first + 5, first + InstrumentParamDesc::kNbMidiCCHelpers - 1})
    {
        Steinberg::Vst::ParameterInfo info{};
        ASSERT_EQ(component->getParameterInfo(static_cast<Steinberg::int32>(helper), info), kResultOk);
        // For a helper the index given to the host and its parameter id are the same number, which
        // the loop relies on by using `helper` for both.
        EXPECT_EQ(info.id, helper);
        EXPECT_EQ(HostTextToUtf8(info.title), Demo().mVstParamDescriptors[helper].mDisplayName);
        EXPECT_EQ(info.flags, Demo().mVstParamDescriptors[helper].mVstFlags);
    }
    // A different helper than before the load, so two things show: controllers still work after
    // the swap, and setting one helper leaves its neighbour at 0.5.
    OnMessageThread([&] { EXPECT_EQ(component->setParamNormalized(first + 6, 0.25), kResultOk); });
    EXPECT_DOUBLE_EQ(component->getParamNormalized(first + 6), 0.25);
    EXPECT_DOUBLE_EQ(component->getParamNormalized(first + 5), 0.5);

    Vst2WriteStream out;
    ASSERT_EQ(component->getState(&out), kResultOk);
    const std::vector<std::uint8_t> bytes = out.Data();
    PresetComponent* second = MakeInitialized();
    // Reads from the vector's memory, so `bytes` has to stay alive and unchanged while the stream
    // is used.
    Vst2ReadStream in(bytes.data(), bytes.size());
    ASSERT_EQ(second->setState(&in), kResultOk);
    // setState may return before the values are in place, so reading a parameter has to wait for
    // this.
    ASSERT_TRUE(WaitApplied(*second));
    EXPECT_NEAR(second->GetParamValue(id), value, 1e-4f);
    EXPECT_EQ(second->getParameterCount(), count);
    // The load went through the alternate table and the state through a fresh component. Either
    // could have made an object for a helper, so both components are checked with both settings of
    // the flag.
    for (PresetComponent* each : {component, second})
    {
        EXPECT_EQ(Inside(*each).GetHelperObjectCount(false), 0u);
        EXPECT_EQ(Inside(*each).GetHelperObjectCount(true), 0u);
    }
}

TEST_F(ComponentPresetsTest, StateCarriesThePresetIdentityAndModifiedMark)
{
    PresetComponent* first = MakeInitialized();
    LoadResult(*first, 5);
    const PresetData loaded = first->GetCurrentPresetData();
    ASSERT_FALSE(loaded.mId.mName.empty());
    // Set after the load and before getState. A freshly loaded preset is not modified, so without
    // this line the saved mark would not differ from that of an untouched preset.
    first->GetPresetManager()->SetModified(true);
    Vst2WriteStream out;
    ASSERT_EQ(first->getState(&out), kResultOk);
    const std::vector<std::uint8_t> bytes = out.Data();
    PresetData written;
    {
        // The state's bytes are a preset archive, so they can be read back with the preset reader
        // and examined for their reserved keys.
        std::istringstream text(std::string(bytes.begin(), bytes.end()));
        JuceVeloranLib::ReadPresetDataFromArchive(written, text);
    }
    EXPECT_EQ(written.mId.mName, loaded.mId.mName);
    EXPECT_EQ(written.mId.mPackName, loaded.mId.mPackName);
    EXPECT_EQ(written.mStringValues["__STATE__RESERVED__MODIFIED"], "1");
    // Uses count and not operator[], which would insert the key it is asked for. These two keys
    // are written when there is something to say, and here there is not.
    EXPECT_EQ(written.mStringValues.count("__STATE__RESERVED__STAGE_VIEW"), 0u);
    EXPECT_EQ(written.mStringValues.count("__STATE__RESERVED__PL"), 0u);

    PresetComponent* second = MakeInitialized();
    // The second component starts with its own default preset, so the identity found after
    // setState has replaced an existing one.
    ASSERT_NE(second->GetCurrentPresetData().mId.mName, "");
    Vst2ReadStream in(bytes.data(), bytes.size());
    ASSERT_EQ(second->setState(&in), kResultOk);
    ASSERT_TRUE(WaitApplied(*second));
    PresetManager* manager = second->GetPresetManager();
    EXPECT_EQ(manager->GetEditedIdentity().mName, loaded.mId.mName);
    EXPECT_EQ(manager->GetEditedIdentity().mPackName, loaded.mId.mPackName);
    EXPECT_TRUE(manager->IsModified());
    // The consumed mark never reaches the current preset.
    EXPECT_EQ(manager->GetEditedPreset().mStringValues.count("__STATE__RESERVED__MODIFIED"), 0u);
    // Goes by the names in the state. A name the description does not know is skipped, as are the
    // internal, versioned and multiply mapped parameters, whose values after a load need not match
    // the saved ones.
    for (const auto& [name, value] : written.mFloatValues)
    {
        // Values with versioned mappings are converted on every load; macros
        // take the positions of their destinations when the mappings are
        // refreshed after the state.
        if (const auto index = Demo().GetParamIdFromName(name);
            index && !IsInternalParamId(*index) && Demo().GetDescriptor(*index).mVersionedMappings.empty() &&
            !((Demo().GetDescriptor(*index).mMappingFlags & kMappingFlagMappable) != 0 &&
              Demo().GetDescriptor(*index).mNbMapping > 1))
        {
            // Compares the two components with each other and not with the written number, so both
            // sides have passed through the parameter's own value handling.
            EXPECT_NEAR(second->GetParamValue(*index), first->GetParamValue(*index), 1e-4f) << name;
        }
    }
}

TEST_F(ComponentPresetsTest, ReservedKeysAreConsumedAsTheStateSays)
{
    PresetComponent* component = MakeInitialized();
    // The base of every case: a real preset, to which just the reserved keys are added, so
    // differences in the result come from those keys.
    const PresetData current = component->GetCurrentPresetData();
    // Keys put into the state, whether the modified mark is to be honoured, and what must hold
    // afterwards. mLeft lists the reserved keys that must still be in the data.
    struct Case
    {
        std::map<std::string, std::string> mKeys;
        bool mHonour;
        bool mModifiedAfter;
        bool mBrowserInfo;
        std::vector<std::string> mLeft;
    } cases[] = {
        {{{"__STATE__RESERVED__PL", "Live Set"}, {"__STATE__RESERVED__PL__UUID", "42"}}, true, false, false, {}},
        {{{"__STATE__RESERVED__STAGE_VIEW", "1"}}, true, false, true, {}},
        {{{"__STATE__RESERVED__MODIFIED", "1"}}, true, true, false, {}},
        {{{"__STATE__RESERVED__MODIFIED", "1"}}, false, false, false, {"__STATE__RESERVED__MODIFIED"}},
        {{{"__STATE__RESERVED__MODIFIED", "0"}}, true, false, false, {"__STATE__RESERVED__MODIFIED"}},
    };
    // The cases run on one component in this order. After "1" has been honoured, the next case
    // expects no modified mark, so each restore also has to clear what the one before it left; the
    // same goes for the browser information.
    for (const Case& c : cases)
    {
        PresetData data = current;
        for (const auto& [key, value] : c.mKeys)
            data.mStringValues[key] = value;
        bool result = false;
        // Takes the data by reference and removes the keys it has used. With "1" honoured the key
        // is gone and the mark is set; with "1" not honoured, or with "0", the key stays in the
        // data and the mark is off.
        OnMessageThread([&] { result = component->setStateFromPresetData(data, c.mHonour); });
        EXPECT_TRUE(result);
        std::vector<std::string> left;
        // rfind with position 0 matches at the start or not at all, which makes it a test for the
        // prefix.
        for (const auto& [key, value] : data.mStringValues)
            if (key.rfind("__STATE__RESERVED__", 0) == 0)
                left.push_back(key);
        EXPECT_EQ(left, c.mLeft) << c.mKeys.begin()->first;
        EXPECT_EQ(component->GetPresetManager()->IsModified(), c.mModifiedAfter) << c.mKeys.begin()->first;
        // The component and the browser each hold a mark for restored browser information, and the
        // two must agree in every case.
        EXPECT_EQ(Inside(*component).HasRestoredBrowserInfo(), c.mBrowserInfo) << c.mKeys.begin()->first;
        EXPECT_EQ(component->GetPresetBrowserController()->mBrowserInfoRestored, c.mBrowserInfo)
            << c.mKeys.begin()->first;
        EXPECT_FALSE(component->IsRestoringState());
    }
}

TEST_F(ComponentPresetsTest, StateWithoutBrowserIsStillSavedAndApplied)
{
    PresetComponent* first = MakeInitialized();
    LoadResult(*first, 2);
    const std::string name = first->GetCurrentPresetData().mId.mName;
    // Detaches the browser from the manager before the state is taken, so getState has to manage
    // with the manager alone.
    OnMessageThread([&] { first->GetPresetManager()->SetPresetBrowserController(nullptr); });
    Vst2WriteStream out;
    ASSERT_EQ(first->getState(&out), kResultOk);
    const std::vector<std::uint8_t> bytes = out.Data();

    PresetComponent* second = MakeInitialized();
    OnMessageThread([&] { second->GetPresetManager()->SetPresetBrowserController(nullptr); });
    PresetData state;
    {
        std::istringstream text(std::string(bytes.begin(), bytes.end()));
        JuceVeloranLib::ReadPresetDataFromArchive(state, text);
    }
    // The mark is written for an unmodified preset too, as "0" and not by leaving the key out.
    EXPECT_EQ(state.mStringValues["__STATE__RESERVED__MODIFIED"], "0");
    // Asks for browser information to be restored although no browser is attached. The key must
    // still be consumed and the restore must succeed, but nothing is kept as restored.
    state.mStringValues["__STATE__RESERVED__STAGE_VIEW"] = "1";
    bool result = false;
    OnMessageThread([&] { result = second->setStateFromPresetData(state, true); });
    EXPECT_TRUE(result);
    EXPECT_EQ(second->GetPresetManager()->GetEditedIdentity().mName, name);
    EXPECT_EQ(state.mStringValues.count("__STATE__RESERVED__STAGE_VIEW"), 0u);
    EXPECT_FALSE(Inside(*second).HasRestoredBrowserInfo());
    // The browser links still need the browser.
    OnMessageThread([&] { EXPECT_THROW(second->ToggleLike(), std::runtime_error); });
}

TEST_F(ComponentPresetsTest, PreferenceValuesReturnAtTheNextInitialize)
{
    PresetComponent* first = MakeInitialized();
    const std::optional<std::uint32_t> zoom = Demo().GetParamIdFromName("UI Zoom");
    ASSERT_TRUE(zoom.has_value());
    // An internal id, so the value is kept through the preferences and not among the values the
    // host sees.
    ASSERT_TRUE(IsInternalParamId(*zoom));
    OnMessageThread([&] { first->performEdit(kChangeSourceInternal, *zoom, ParamValue(1.0f)); });
    // Ends the component so that its preferences are written. The file belongs in the user's
    // folder; the second check makes sure that no tmp folder appears beside the content.
    Terminate(first);
    EXPECT_TRUE(fs::exists(mUserFolder / "tmp" / "plugin.pref.xml"));
    EXPECT_FALSE(fs::exists(mContent / "tmp"));

    PresetComponent* second = MakeInitialized();
    std::uint64_t size = 0;
    const std::uint8_t* data = nullptr;
    float value = -1.0f;
    OnMessageThread([&] {
        // Delivers the value as raw bytes with their size. The bytes are copied only if the size
        // is that of a float, otherwise `value` keeps -1 and the check fails; memcpy avoids
        // assuming any alignment.
        second->GetParamDataOnly(*zoom, size, data);
        if (size == sizeof value && data != nullptr)
            std::memcpy(&value, data, sizeof value);
    });
    EXPECT_FLOAT_EQ(value, 1.0f);
    // The value is checked twice: in the parameter, and here in the slot's list of preferences,
    // from which it would be written again.
    const std::vector<ParamPref>& kept = second->GetSlotPreferences(0).mParamPrefs;
    const auto entry = std::find_if(kept.begin(), kept.end(), [](const ParamPref& p) { return p.mName == "UI Zoom"; });
    ASSERT_NE(entry, kept.end());
    EXPECT_FLOAT_EQ(entry->mValue, 1.0f);
}

// A part's preference values are saved when they change and come back when
// the next component loads the part's instrument.
TEST_F(ComponentPresetsTest, PartPreferenceValuesReturnWhenThePartIsLoaded)
{
    // The first component reads the description that Demo() looks in.
    PresetComponent* first = MakeInitialized();
    const std::optional<std::uint32_t> zoom = Demo().GetParamIdFromName("UI Zoom");
    ASSERT_TRUE(zoom.has_value());
    // Turns the id of the first part's zoom into that of part 1, which has its own copy of the
    // instrument's parameters.
    const ParamId partZoom = GetParamIdForSlot(*zoom, 1);
    OnMessageThread([&] {
        first->LoadSlotContent(1, kInstrumentId);
        ASSERT_EQ(first->GetSlotInstrumentId(1), kInstrumentId);
        // Guards the test itself: if the part already started at 1.0, the last check would pass
        // without anything having been saved.
        EXPECT_NE(first->GetParamValue(partZoom), 1.0f);
        EXPECT_TRUE(first->performEdit(kChangeSourceInternal, partZoom, ParamValue(1.0f)));
    });
    Terminate(first);

    PresetComponent* second = MakeInitialized();
    OnMessageThread([&] {
        // The part of the new component is empty until this call. Loading the instrument is the
        // step that brings the saved preference back.
        second->LoadSlotContent(1, kInstrumentId);
        ASSERT_EQ(second->GetSlotInstrumentId(1), kInstrumentId);
        EXPECT_FLOAT_EQ(second->GetParamValue(partZoom), 1.0f);
    });
}

// A part that takes an instrument is marked active, and inactive when it is
// emptied; while the edited preset is a preset host's multi preset with both
// of its parts set, a part taking an instrument stays inactive.
TEST_F(ComponentPresetsTest, APartThatTakesAnInstrumentIsActiveUnlessAFullHostMultiHoldsIt)
{
    PresetComponent* component = MakeInitialized();
    PresetManager* manager = component->GetPresetManager();
    ASSERT_NE(manager, nullptr);
    // Changes the identity of the edited preset in place, without loading anything, so the cases
    // differ in nothing but what the manager believes is being edited.
    const auto edit = [&](std::int32_t mode, std::int32_t instrument, std::uint32_t part1, std::uint32_t part2) {
        manager->EditPresetState([&](JuceVeloranLib::IPresetManager::SPresetState& state) {
            JuceVeloranLib::PresetDataId& id = state.mPresetData.mId;
            id.mMode = mode;
            id.mInstrumentIndex = instrument;
            id.mInstrumentPart1 = part1;
            id.mInstrumentPart2 = part2;
        });
    };
    // Part 1 is set in every row and part 2 decides whether the multi is full. Mode 1, instrument
    // 60 and both parts set keeps the part inactive; the same with part 2 at 0 does not, nor does
    // a full multi that belongs to the instrument itself.
    const struct
    {
        const char* mEdited;
        std::int32_t mMode;
        std::int32_t mInstrument;
        std::uint32_t mPart2;
        bool mActive;
    } cases[] = {
        {"a single preset", 0, static_cast<std::int32_t>(kInstrumentId), 0, true},
        {"a host multi with one part", 1, 60, 0, true},
        {"a host multi with both parts", 1, 60, kInstrumentId, false},
        {"the other host's multi with both parts", 1, 1, kInstrumentId, false},
        {"another instrument's multi with both parts", 1, static_cast<std::int32_t>(kInstrumentId), kInstrumentId,
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mEdited);
        OnMessageThread([&] {
            // Emptied first so that each case starts from an inactive part. The identity is then
            // changed before the instrument is loaded, because the decision is made when the part
            // takes it.
            component->LoadSlotContent(1, 0);
            EXPECT_FALSE(manager->IsPartActive(1)) << "an emptied part";
            edit(c.mMode, c.mInstrument, kInstrumentId, c.mPart2);
            component->LoadSlotContent(1, kInstrumentId);
            ASSERT_EQ(component->GetSlotInstrumentId(1), kInstrumentId);
            EXPECT_EQ(manager->IsPartActive(1), c.mActive);
        });
    }
}

// The browser's number preferences live in the slot's preferences file: kept
// unsaved until terminate, read back by the next component; other slot
// numbers keep nothing.
TEST_F(ComponentPresetsTest, BrowserPreferencesReturnAtTheNextInitialize)
{
    const std::string key = "Pref_presetbrowserresultlist_favorites";
    PresetComponent* first = MakeInitialized();
    float value = -1.0f;
    OnMessageThread([&] {
        PresetManager* manager = first->GetPresetManager();
        // Nothing is stored yet, so the lookup must say so. This also shows that the value found
        // later was put there by this test.
        EXPECT_FALSE(manager->GetPreferenceValue(key, value, 0));
        manager->SetPreferenceValue(key, 1.0f, false, 0);
        // The numbers just outside the valid range at both ends: one below 0 and one past the last
        // slot. The lookup on slot 0 after the loop shows that such values are not redirected
        // there either.
        for (const std::int32_t slot : {-1, static_cast<std::int32_t>(kSlotCount)})
        {
            manager->SetPreferenceValue("Pref_elsewhere", 2.0f, false, slot);
            EXPECT_FALSE(manager->GetPreferenceValue("Pref_elsewhere", value, slot)) << slot;
        }
        EXPECT_FALSE(manager->GetPreferenceValue("Pref_elsewhere", value, 0));
        EXPECT_TRUE(manager->GetPreferenceValue(key, value, 0));
    });
    EXPECT_FLOAT_EQ(value, 1.0f);
    // The value was set without asking for a save, so terminate is what brings it into the file.
    Terminate(first);

    PresetComponent* second = MakeInitialized();
    // Reset, so that the 1.0 expected below has to come from the second component.
    value = -1.0f;
    bool found = false;
    OnMessageThread([&] { found = second->GetPresetManager()->GetPreferenceValue(key, value, 0); });
    EXPECT_TRUE(found);
    EXPECT_FLOAT_EQ(value, 1.0f);
}

// A part's named values (the editor's skin, for one) are its preferences'
// editor settings: the refresh flag saves the file at once with the part's
// parameters, and the next component reads them back.
TEST_F(ComponentPresetsTest, NamedPartValuesAreKeptInThePartsPreferences)
{
    const fs::path file = mUserFolder / "tmp" / "plugin.pref.xml";
    PresetComponent* first = MakeInitialized();
    OnMessageThread([&] {
        PresetManager* manager = first->GetPresetManager();
        // Kept in memory because the flag is false. It still reaches the file below, as the save
        // caused by the next call writes all the part's settings and not just the one being set.
        manager->SetSlotFloatValue("Zoom", 1.5f, false, 0);
        EXPECT_FALSE(fs::exists(file)) << "kept unsaved without the refresh flag";
        manager->SetSlotStringValue("__SKIN__", "Light", true, 0);
    });
    ASSERT_TRUE(fs::exists(file));
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Strings and numbers are stored under different element names, and a number has six decimals:
    // 1.5 becomes 1.500000. The search texts depend on this exact form.
    EXPECT_NE(text.find("<guiStr name=\"__SKIN__\" value=\"Light\""), std::string::npos) << text;
    EXPECT_NE(text.find("<gui name=\"Zoom\" value=\"1.500000\""), std::string::npos) << text;
    EXPECT_NE(text.find("<param name=\"UI Zoom\""), std::string::npos) << "the part's parameters: " << text;
    Terminate(first);

    PresetComponent* second = MakeInitialized();
    std::string skin;
    float zoom = 0.0f;
    OnMessageThread([&] {
        PresetManager* manager = second->GetPresetManager();
        EXPECT_TRUE(manager->GetSlotStringValue("__SKIN__", skin, 0));
        EXPECT_TRUE(manager->GetSlotFloatValue("Zoom", zoom, 0));
    });
    EXPECT_EQ(skin, "Light");
    EXPECT_FLOAT_EQ(zoom, 1.5f);
}

TEST_F(ComponentPresetsTest, GuiDescriptionNamesTheBrowserInstruments)
{
    PresetComponent* component = MakeInitialized();
    enum class Outcome
    {
        kListed,
        kNoBrowser,
        kThrows,
    };
    // A description without a database element, or without its instruments attribute, lists the
    // instrument itself. An empty attribute, an unknown name beside a known one, and broken XML
    // throw. A different root element or a missing file means no browser, which is not an error.
    const struct
    {
        const char* mText; // null: no file
        Outcome mOutcome;
    } cases[] = {
        {"<rootnode><database instruments=\"Corvane DORER\"/></rootnode>", Outcome::kListed},
        {"<rootnode><database/></rootnode>", Outcome::kListed},
        {"<rootnode><other/></rootnode>", Outcome::kListed},
        {"<rootnode><database instruments=\"Corvane DORER,Nowhere\"/></rootnode>", Outcome::kThrows},
        {"<rootnode><database instruments=\"\"/></rootnode>", Outcome::kThrows},
        {"<rootnode><database instruments=", Outcome::kThrows},
        {"<other/>", Outcome::kNoBrowser},
        {nullptr, Outcome::kNoBrowser},
    };
    for (const auto& c : cases)
    {
        const std::string label = c.mText != nullptr ? c.mText : "(no file)";
        std::error_code ignored;
        // Removes the previous case's file. The error code overload is used so that a file that is
        // not there does not throw.
        fs::remove(mContent / "Corvane DORER_gui.xml", ignored);
        if (c.mText != nullptr)
            WriteGui(c.mText);
        // Starts with a value that no case expects, so a list that is merely appended to, or not
        // cleared, is noticed.
        std::vector<std::uint32_t> ids{7};
        bool listed = false;
        bool threw = false;
        OnMessageThread([&] {
            // The exception is caught inside the lambda, on the thread where it is thrown, and
            // carried out as a flag.
            try
            {
                listed = component->InitPresetDatabase(ids);
            }
            catch (const std::exception&)
            {
                threw = true;
            }
        });
        // Both flags are compared for every case: a call that throws leaves `listed` false, and
        // one without a browser returns false without throwing.
        EXPECT_EQ(threw, c.mOutcome == Outcome::kThrows) << label;
        EXPECT_EQ(listed, c.mOutcome == Outcome::kListed) << label;
        if (c.mOutcome == Outcome::kListed)
        {
            EXPECT_EQ(ids, std::vector<std::uint32_t>{kInstrumentId}) << label;
            EXPECT_NE(component->GetPresetBrowserController(), nullptr) << label;
        }
        if (c.mOutcome == Outcome::kNoBrowser)
        {
            EXPECT_TRUE(ids.empty()) << label;
        }
    }
}

TEST_F(ComponentPresetsTest, DefaultPresetOfABankBecomesTheCurrentPreset)
{
    PresetComponent* component = MakeInitialized();
    bool applied = false;
    OnMessageThread([&] {
        // Fills the pending preset only; ApplyPendingPresetData makes it the current one. If the
        // first step fails, the lambda ends and `applied` stays false.
        ASSERT_TRUE(component->LoadDefaultPreset("Stage"));
        applied = component->ApplyPendingPresetData(false);
    });
    EXPECT_TRUE(applied);
    const PresetData pending = Inside(*component).GetPendingPresetData();
    EXPECT_EQ(pending.mId.mPackName, "Stage");
    EXPECT_EQ(component->GetPresetManager()->GetEditedIdentity().mName, pending.mId.mName);
    // A bank without presets leaves the pending preset as it was.
    OnMessageThread([&] { EXPECT_FALSE(component->LoadDefaultPreset("Nowhere")); });
    // The failed lookup must not have cleared or replaced the pending preset.
    EXPECT_EQ(Inside(*component).GetPendingPresetData().mId.mName, pending.mId.mName);
}

TEST_F(ComponentPresetsTest, UnknownBrowserInstrumentFailsInitialize)
{
    // Written before the component is made, as the description is read during initialize. One of
    // the two names is unknown, and that is enough for a failure.
    WriteGui("<rootnode><database instruments=\"Corvane DORER,No Such Organ\"/></rootnode>");
    PresetComponent* component = Make();
    EXPECT_EQ(component->initialize(&mContext), kResultFalse);
    EXPECT_FALSE(component->mInitialized);
    // The manager is made before the browser, so it exists after the failed initialize while the
    // browser does not. terminate must still succeed and remove it.
    ASSERT_NE(component->GetPresetManager(), nullptr);
    EXPECT_EQ(component->GetPresetManager()->GetBrowserController(), nullptr);
    EXPECT_EQ(component->terminate(), kResultOk);
    EXPECT_EQ(component->GetPresetManager(), nullptr);
}

TEST_F(ComponentPresetsTest, TerminateWhilePopulatingEndsCleanly)
{
    PresetComponent* component = Make();
    component->mAsyncPopulation = true;
    ASSERT_EQ(component->initialize(&mContext), kResultOk);
    ASSERT_NE(component->GetPresetBrowserController(), nullptr);
    // Called without waiting for the population to finish, so terminate has to bring running work
    // to its end before the manager goes.
    EXPECT_EQ(component->terminate(), kResultOk);
    EXPECT_EQ(component->GetPresetManager(), nullptr);
    // A second life of the same component starts over.
    component->mAsyncPopulation = false;
    // The same object is initialised again, so terminate must have left nothing behind that stands
    // in the way. With population now synchronous, the list can be counted directly.
    ASSERT_EQ(component->initialize(&mContext), kResultOk);
    ASSERT_NE(component->GetPresetBrowserController(), nullptr);
    OnMessageThread([&] { component->GetPresetBrowserController()->UpdatePresetList(true, false); });
    EXPECT_EQ(component->GetPresetBrowserController()->GetModel().mResults.size(), 12u);
}

// A preset saved before the modulation pairs existed holds no ModPairAmount:
// it loads with every pair neutral, whatever the pairs were before, and its
// row matrix still drives the engine grid.
TEST_F(ComponentPresetsTest, APresetWithoutPairAmountsLoadsWithNoPairModulation)
{
    PresetComponent* component = MakeInitialized();
    const auto idOf = [](const std::string& name) { return *Demo().GetParamIdFromName(name); };
    // Edits as the host would, through the message thread, unlike the internal source used in the
    // tests above.
    const auto set = [&](const std::string& name, float value) {
        OnMessageThread([&] { component->performEdit(kChangeSourceHost, idOf(name), ParamValue(value)); });
    };
    // The row matrix: LFO 1 to Cutoff at full; engine pair (LFO 1, Cutoff) is amount 4.
    set("ModSource1", 1.0f / 3.0f);
    set("ModDest1", 2.0f / 3.0f);
    set("ModAmount1", 1.0f);
    // What the state holds now, less the pairs: a preset from before they existed.
    PresetData old;
    OnMessageThread([&] { old = component->GatherStateData(); });
    std::size_t erased = 0;
    // erase returns the iterator after the removed entry, so the loop advances by hand in the one
    // branch that keeps an entry.
    for (auto it = old.mFloatValues.begin(); it != old.mFloatValues.end();)
    {
        if (it->first.rfind("ModPairAmount", 0) == 0)
        {
            it = old.mFloatValues.erase(it);
            ++erased;
        }
        else if (it->first.rfind("ModEngineAmount", 0) == 0) // kept in the state only, never in a preset
            it = old.mFloatValues.erase(it);
        else
            ++it;
    }
    ASSERT_EQ(erased, 9u) << "a state made now holds the nine pairs";

    // Sets the pairs to 0.1 up to 0.9 after the old state was taken. Eight of them differ from the
    // neutral 0.5, so pairs left alone by the load would be noticed.
    for (int k = 1; k <= 9; ++k)
        set("ModPairAmount" + std::to_string(k), 0.1f * static_cast<float>(k));
    // Loaded from its file as the browser loads a preset.
    old.mId.mName = "Old Matrix";
    // Name and pack match the file's place below, User/Older/Old Matrix, and the preset is marked
    // as a user's own, so file and identity agree.
    old.mId.mPackName = "Older";
    old.mId.mFactory = false;
    const fs::path file = mUserFolder / "User" / "Older" / "Old Matrix";
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(old.SaveToFileFromFullPath(file.string()));
    OnMessageThread([&] {
        JuceVeloranLib::PresetToLoadInfo request;
        request.mPresetPathToLoad = file.string();
        request.mTargetInstrument = static_cast<std::int32_t>(kInstrumentId);
        EXPECT_EQ(component->GetPresetManager()->LoadPresetFromInfo(request), 1);
    });
    // Confirms that the file was really the one loaded; otherwise the pair values below would say
    // nothing about it.
    ASSERT_EQ(component->GetPresetManager()->GetEditedIdentity().mName, "Old Matrix");
    // The preset has no entry for these, so each one must return to 0.5, which is neutral for an
    // amount running from 0 to 1.
    for (int k = 1; k <= 9; ++k)
        EXPECT_FLOAT_EQ(component->GetParamValue(idOf("ModPairAmount" + std::to_string(k))), 0.5f) << k;
    EXPECT_NEAR(component->GetParamValue(idOf("ModAmount1")), 1.0f, 1e-6f);
    EXPECT_NEAR(component->GetParamValue(idOf("ModSource1")), 1.0f / 3.0f, 1e-6f);
    // The row matrix saved in the preset has to be turned into the engine grid again: its single
    // full row lands on amount 4 as 1.0, and the other eight stay neutral at 0.5.
    for (int k = 1; k <= 9; ++k)
        EXPECT_FLOAT_EQ(component->GetParamValue(idOf("ModEngineAmount" + std::to_string(k))), k == 4 ? 1.0f : 0.5f)
            << k;
}
} // namespace Veloran::WrapperLib
