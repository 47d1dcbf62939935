/*
 * The controller under test is real, as are its model and database; what surrounds it is faked.
 * The fakes answer queries from public fields that a test may set beforehand, and record calls in
 * public lists, counters and last-value fields that it reads afterwards. Preset rows enter the
 * database through Add, Refilter runs the search, and ResultNames or ResultSet reads the rows the
 * model then holds. SetUp attaches no view, so a test that needs one builds a FakeBrowserView and
 * hands it to the controller itself.
 */
#pragma once
// Recording fakes of the views and the preset manager the browser controller
// talks to, and a controller over a fresh database in a temporary folder.
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::Testing
{
class FakePresetManager : public IBrowserPresetManager
{
public:
    PresetDataId GetCurrentPresetId() const override { return mCurrent; }
    // Each event as category|event|content as JSON text|revision.
    void SendStatsEvent(const std::string& category, const std::string& event, const nlohmann::json& content,
                        std::int32_t revision) override
    {
        // A searched text need not be UTF-8: the manager keeps it as it came.
        mStats.push_back(category + "|" + event + "|" +
                         content.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "|" +
                         std::to_string(revision));
    }
    // The third argument is ignored, so a preference has the same value whatever is passed there.
    bool GetNamedPreference(const std::string& name, float& value, std::int32_t) override
    {
        const auto found = mPreferences.find(name);
        // An unknown name leaves `value` untouched, so a default the caller stored there
        // beforehand survives.
        if (found == mPreferences.end())
            return false;
        value = found->second;
        return true;
    }
    bool IsSoundDesignMode() const override { return mSoundDesign; }
    std::string GetPresetsFolderPath() const override { return mPresetsFolder; }
    void SetPresetLoading(bool loading, bool notify) override { mLoading.push_back({loading, notify}); }
    bool IsStoreListingShown() const override { return mStoreShown; }
    std::string GetBrowserDatabasePath() const override { return mDatabasePath; }
    std::shared_ptr<IMessageThread> GetMessageThread() const override { return mMessageThread; }

    PresetDataId mCurrent;
    // Null: the controller searches on the calling thread.
    std::shared_ptr<IMessageThread> mMessageThread;
    // For example, content {"b":1,"a":2} sent with revision 3 ends in |{"a":2,"b":1}|3, because
    // nlohmann::json sorts object keys by default and an indent of -1 prints without line breaks
    // or blanks.
    std::vector<std::string> mStats;
    std::map<std::string, float> mPreferences;
    bool mSoundDesign = false;
    bool mStoreShown = false;
    std::string mPresetsFolder = "/presets-root";
    // Stays empty unless a test sets it: the fixtures pass the database path to the controller's
    // constructor and do not copy it here.
    std::string mDatabasePath;
    // Pairs of loading and notify, in the order of the calls.
    std::vector<std::pair<bool, bool>> mLoading;
};

// Implements both panel interfaces, so one class can stand for the filter panels and for the
// active filters panel.
class FakePanel : public IActiveFiltersPanel, public IFilterPanel
{
public:
    explicit FakePanel(std::string name = {}) : mName(std::move(name)) {}
    void FillWithNames(const std::vector<std::string>& names) override
    {
        // Each fill replaces the names of the one before; only mFillCount tells that there were
        // several.
        mFilled = names;
        ++mFillCount;
        // Panels that share one vector here reveal the order in which they were filled, which the
        // counter of a single panel cannot show.
        if (mEvents != nullptr)
            mEvents->push_back(mName);
    }
    void HighlightElement(std::int32_t, std::int32_t) override {}
    void ScrollToElement(std::int32_t) override {}
    void UpdateElement(std::int32_t) override {}
    std::string GetElementImagePath(const std::string&, bool, bool) override { return {}; }
    bool IsEnabledInTree() const override { return true; }
    void ShowIf(bool show) override { mShown.push_back(show); }
    void SetVisible(bool visible) override { mVisible = visible; }
    void SetShowSelectedOnly(bool selectedOnly) override { mSelectedOnly = selectedOnly; }
    void UpdateListenersColour() override {}
    void RemoveFromParent() override {}
    std::vector<std::string> GetNames() const override { return mFilled; }
    // Selection and disabled names are not modelled: whoever asks this panel learns that nothing
    // is selected and nothing disabled. A test of those answers needs RecordingView.
    std::vector<std::string> GetSelectedNames() const override { return {}; }
    bool IsSelected(const std::string&) const override { return false; }
    bool IsNameDisabled(const std::string&) const override { return false; }
    void SetController(SmartFilledController* controller) override { mController = controller; }
    void SetOwnerList(ActiveFilterList* list) override { mOwnerList = list; }

    std::string mName;
    std::vector<std::string> mFilled;
    int mFillCount = 0;
    // Holds only the latest SetVisible value and starts true, so SetVisible(true) cannot be told
    // from no call. ShowIf calls are kept apart as a full history in mShown.
    bool mVisible = true;
    std::vector<bool> mShown;
    bool mSelectedOnly = false;
    // Stored as handed over, and never called through by the fake.
    SmartFilledController* mController = nullptr;
    ActiveFilterList* mOwnerList = nullptr;
    // Not owned; each fill appends the panel's name.
    std::vector<std::string>* mEvents = nullptr;
};

class FakeResultView : public IPresetResultView
{
public:
    std::int32_t GetColumnCount() const override { return mColumns; }
    std::vector<std::string> GetColumnTypes(std::int32_t column) const override
    {
        // Only the column with index 2 offers types. Other indexes get an empty list, even those
        // below mColumns.
        return column == 2 ? mTypes : std::vector<std::string>();
    }
    void SetColumnTypeIndex(std::int32_t column, std::int32_t index) override
    {
        mCalls.push_back("type" + std::to_string(column) + "=" + std::to_string(index));
        // Keeps the last index whatever the column was, while mCalls keeps both:
        // SetColumnTypeIndex(2, 1) leaves 1 here and "type2=1" there.
        mTypeIndex = index;
    }
    void SetColumnTitle(std::int32_t column, const std::string& title) override
    {
        mCalls.push_back("title" + std::to_string(column) + "=" + title);
    }
    bool HasFavoritesToggle() const override { return mHasFavorites; }
    void SetFavoritesToggle(bool on) override { mCalls.push_back(std::string("favorites=") + (on ? "1" : "0")); }
    bool HasFeaturedToggle() const override { return mHasFeatured; }
    void SetFeaturedToggle(bool on) override { mCalls.push_back(std::string("featured=") + (on ? "1" : "0")); }
    void SetRowLiked(const std::string& presetName, const std::string& typeLabel, bool liked) override
    {
        mLikedRows.push_back(presetName + "|" + typeLabel + "|" + (liked ? "1" : "0"));
    }
    void SelectFirstRowAndFocus() override { ++mFirstRowFocusCount; }

    std::int32_t mColumns = 4;
    std::vector<std::string> mTypes = {"Type", "Subtype", "Designer"};
    // Starts at -1 so that an untouched view differs from one that was set to index 0.
    std::int32_t mTypeIndex = -1;
    // Setting this to false only changes the answer of HasFavoritesToggle. SetFavoritesToggle
    // still records, so a call made in spite of that answer shows up in mCalls. The featured
    // toggle works the same way.
    bool mHasFavorites = true;
    bool mHasFeatured = true;
    int mFirstRowFocusCount = 0;
    // Type, title and toggle calls share this list, so their relative order can be checked. Liked
    // rows and focus requests are recorded elsewhere and have no order relative to these.
    std::vector<std::string> mCalls;
    std::vector<std::string> mLikedRows;
};

// Owns its panels and result list and hands out raw pointers to them, so it must live as long as
// anything still uses those pointers.
class FakeBrowserView : public IPresetBrowserView
{
public:
    // A view with every panel the controller looks for.
    static std::unique_ptr<FakeBrowserView> WithAllPanels()
    {
        auto view = std::make_unique<FakeBrowserView>();
        for (const char* name :
             {"List Packs Filter", "Grid Packs Filter", "Home Banks Filter", "List Types Filter", "Grid Types Filter",
              "Home Types Filter", "List Subtypes Filter", "List Designers Filter", "Grid Designers Filter",
              "Home Designers Filter", "Home Instruments Filter", "Browser Sound Banks Filter",
              "List Characteristics Styles Filter", "Grid Characteristics Styles Filter",
              "List Characteristics Genres Filter", "Grid Characteristics Genres Filter",
              "List Characteristics Characteristics Filter", "Grid Characteristics Characteristics Filter"})
            view->AddPanel(name);
        // Kept outside mPanels: Panel("Active Filters") finds nothing in this view, and only
        // FindActiveFiltersPanel reaches it.
        view->mActive = std::make_unique<FakePanel>("Active Filters");
        return view;
    }

    FakePanel& AddPanel(const std::string& name)
    {
        auto& panel = mPanels[name];
        // Adding a name again destroys the earlier panel, and references to it die with it.
        // References to other panels stay valid, since each panel is its own heap object.
        panel = std::make_unique<FakePanel>(name);
        return *panel;
    }
    FakePanel* Panel(const std::string& name)
    {
        // Looks up with find rather than operator[], so asking for an unknown name gives null and
        // adds no empty entry. On a view built without WithAllPanels or AddPanel each name gives
        // null.
        const auto found = mPanels.find(name);
        return found != mPanels.end() ? found->second.get() : nullptr;
    }

    IFilterPanel* FindFilterPanel(const std::string& name) override { return Panel(name); }
    IActiveFiltersPanel* FindActiveFiltersPanel(const std::string& name) override
    {
        return name == "Active Filters" ? mActive.get() : nullptr;
    }
    IPresetResultView* GetResultList() override { return mResultList.get(); }
    void BuildResultRows(const std::vector<PresetResultRow>& results) override
    {
        ++mBuildCount;
        // Only the latest build is kept, and only the preset names of its rows, in the order
        // given.
        mRows.clear();
        for (const PresetResultRow& row : results)
            mRows.push_back(row.mId.mName);
        // Runs last, so the hook already sees the new count and names. It runs inside the caller's
        // BuildResultRows call, which lets a test look at or act on the state in the middle of an
        // update.
        if (mOnBuild)
            mOnBuild();
    }
    void RevealCurrentPreset() override { ++mRevealCount; }
    void SelectResultIndex(std::int32_t index) override { mSignals.push_back("select" + std::to_string(index)); }
    void ClearSearchBar() override { mSignals.push_back("clearsearch"); }
    void EmitBankSelected(std::int32_t selected) override { mSignals.push_back("bank" + std::to_string(selected)); }
    void ShowHideResultButton(bool show) override { mSignals.push_back(show ? "result+" : "result-"); }
    void CloseFilterPanels() override { mSignals.push_back("close"); }
    bool IsCtrlDown() const override { return false; }
    void OnPresetLoadedHook() override { ++mLoadedHooks; }

    std::map<std::string, std::unique_ptr<FakePanel>> mPanels;
    std::unique_ptr<FakePanel> mActive;
    // Present from the start. A test resets it to get a browser view whose GetResultList returns
    // null.
    std::unique_ptr<FakeResultView> mResultList = std::make_unique<FakeResultView>();
    int mBuildCount = 0;
    int mRevealCount = 0;
    int mLoadedHooks = 0;
    std::vector<std::string> mRows;
    // One list for several kinds of call, so it shows their order: SelectResultIndex(-1) followed
    // by CloseFilterPanels gives "select-1", "close".
    std::vector<std::string> mSignals;
    std::function<void()> mOnBuild;
};

class FakeToolbar : public IPresetToolbarView
{
public:
    bool IsSavePopupShowing() const override { return mSave; }
    bool IsMessagePopupShowing() const override { return mMessage; }
    bool mSave = false;
    bool mMessage = false;
};

// One preset row to add, with its lookup rows.
struct PresetRowInput
{
    // Only the name is required: PresetRowInput("Kick") is a visible, unliked factory preset in
    // Pack A. The arguments are positional, so setting `hidden` means spelling out those before
    // it, or assigning the field afterwards.
    PresetRowInput(std::string name_, std::string pack_ = "Pack A", bool factory_ = true, std::string type_ = "Bass",
                   std::string subtype_ = "Sub Bass", std::string designer_ = "Designer A",
                   std::uint32_t instrument_ = OwnInstrumentIndex, std::int32_t mode_ = 0, bool favorite_ = false,
                   bool hidden_ = false, std::string comment_ = {}, CharacteristicsMap characteristics_ = {})
        : name(std::move(name_)), pack(std::move(pack_)), factory(factory_), type(std::move(type_)),
          subtype(std::move(subtype_)), designer(std::move(designer_)), instrument(instrument_), mode(mode_),
          favorite(favorite_), hidden(hidden_), comment(std::move(comment_)),
          characteristics(std::move(characteristics_))
    {}
    std::string name;
    std::string pack;
    bool factory;
    std::string type;
    std::string subtype;
    std::string designer;
    std::uint32_t instrument;
    std::int32_t mode;
    bool favorite;
    bool hidden;
    std::string comment;
    CharacteristicsMap characteristics;
    // Not a constructor parameter; a test fills it on the object before passing it to Add.
    std::map<std::string, std::string> metadata;
};

class ControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device device;
        // Two random numbers make it unlikely that test processes running at the same time pick
        // the same folder.
        mFolder = std::filesystem::temp_directory_path() /
                  ("presetcontroller_" + std::to_string(device()) + "_" + std::to_string(device()));
        // The folder has to exist before the controller opens its database, since SQLite creates a
        // missing file but not a missing directory.
        std::filesystem::create_directories(mFolder);
        mDatabasePath = (mFolder / "db.db3").string();
        // Called from SetUp and not from a constructor, because a virtual call in the base
        // constructor would not reach a derived fixture's override.
        mController = MakeController(mDatabasePath, &mManager, {"Corvane DORER"});
        // A fatal failure in SetUp makes GoogleTest skip the test body, but TearDown still runs.
        ASSERT_TRUE(Model().mDatabase.IsLoaded());
        mController->Init(false);
        Model().AddInstrumentSet({OwnInstrumentIndex, 26, 2, 60});
        Model().GetOrAddVariation(0, OwnInstrumentIndex, true);
        // Only this second key is kept, so the rows written by Add carry this variation, those of
        // factory presets included.
        mVariation = Model().GetOrAddVariation(0, OwnInstrumentIndex, false);
    }

    void TearDown() override
    {
        // The controller goes first so that the database is no longer in use when its folder is
        // deleted; Windows refuses to delete a file that is open.
        mController.reset();
        std::error_code ignored;
        // The error_code overload does not throw on a file system error, so a leftover folder does
        // not fail the test.
        std::filesystem::remove_all(mFolder, ignored);
    }

    // A fixture that needs a controller of its own kind makes it here.
    virtual std::unique_ptr<PresetBrowserController> MakeController(const std::string& databasePath,
                                                                    IBrowserPresetManager* manager,
                                                                    const std::vector<std::string>& instruments)
    {
        return std::make_unique<PresetBrowserController>(databasePath, manager, instruments);
    }

    PresetBrowserModel& Model() { return mController->GetModel(); }

    // Writes the preset's row and lookup rows and returns the row's key. The model's result rows
    // are not refreshed here, so call Refilter before reading them.
    std::uint32_t Add(const PresetRowInput& input)
    {
        PresetBrowserModel& model = Model();
        PresetDataId id;
        id.mName = input.name;
        id.mPackName = input.pack;
        id.mFactory = input.factory;
        id.mInstrumentIndex = static_cast<std::int32_t>(input.instrument);
        id.mMode = input.mode;
        const std::int32_t type = model.GetOrAddType(input.type);
        const std::int32_t subtype = model.GetOrAddSubtype(input.subtype, input.type);
        const std::int32_t designer = model.GetOrAddSoundDesigner(input.designer);
        const std::int32_t pack = model.GetOrAddPack(input.pack, input.factory);
        // The serial number gives two presets of the same name different paths. The first one
        // added, "Kick" in the factory pack "Pack A", gets Corvane DORER/Factory/Pack A/Kick1
        // below mFolder. No file is written there.
        const std::string path = (mFolder / "Corvane DORER" / (input.factory ? "Factory" : "User") / input.pack /
                                  (input.name + std::to_string(++mSerial)))
                                     .generic_string();
        const std::uint32_t key = model.AddPreset(id, type, subtype, input.instrument, designer, pack, mVariation, path,
                                                  input.comment, 1700000000, std::to_string(input.mode), input.favorite,
                                                  input.metadata, input.hidden, 0, 0, 1, 1, 0);
        // A key of 0 counts as failure. EXPECT is used because the ASSERT macros need a function
        // returning void, so the test goes on with key 0.
        EXPECT_GT(key, 0u) << input.name;
        if (!input.characteristics.empty())
        {
            model.AddCharacteristicsOfPreset(input.characteristics);
            // Loaded only after the names were added, because keys.at throws for a pair that is
            // not in the map. The lookup is by {name, kind}, the reverse of the input map, which
            // goes from kind to names.
            const auto keys = model.LoadCharacteristics();
            for (const auto& [kind, names] : input.characteristics)
                for (const auto& name : names)
                    model.mDatabase.execute(
                        "INSERT OR IGNORE INTO Preset_Characteristics (preset_key, characteristic_key) VALUES (?, ?)",
                        {static_cast<long long>(key), keys.at({name, kind})}, nullptr, nullptr);
        }
        // Keyed by name alone: a second preset of the same name replaces the first one's path.
        mPaths[input.name] = path;
        return key;
    }

    // The names of the model's result rows, in order.
    std::vector<std::string> ResultNames()
    {
        std::vector<std::string> names;
        for (const PresetResultRow& row : Model().mResults)
            names.push_back(row.mId.mName);
        return names;
    }
    // For checks where order does not matter. Presets with equal names collapse into one entry, so
    // count with ResultNames instead.
    std::set<std::string> ResultSet()
    {
        const auto names = ResultNames();
        return {names.begin(), names.end()};
    }
    // With no message thread set in mManager the search is done when this returns, so the result
    // rows can be read straight away.
    void Refilter() { mController->UpdatePresetList(true, false); }

    std::filesystem::path mFolder;
    std::string mDatabasePath;
    // Declared before mController, which gets a pointer to it, so it is destroyed after the
    // controller.
    FakePresetManager mManager;
    std::unique_ptr<PresetBrowserController> mController;
    int mVariation = 0;
    int mSerial = 0;
    std::map<std::string, std::string> mPaths;
};
} // namespace Veloran::JuceVeloranLib::Testing
