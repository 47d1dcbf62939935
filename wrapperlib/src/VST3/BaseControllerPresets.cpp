// The component's preset side at initialize and terminate: the preset
// manager, the preset database and its browser, the pending preset, the
// initial state, the slot preferences and the session record.

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/ProductInfo.h"
#include "basictools/Resources.h"
#include "basictools/StringUtils.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/SoundStore/SoundStoreBrowserLink.h"
#include "juceveloranlib/src/SoundStore/SoundStoreController.h"
#include "wrapperlib/src/AsyncPresetLoader.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/ReservedParamIdTable.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VeloranProcessor/HostApplicationDetection.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace Veloran::WrapperLib
{
using JuceVeloranLib::PresetData;

namespace
{
// Ties a component instance to its preset manager, browser and stored preferences, from start-up
// to shutdown. InitPresetManager comes first, because the browser set-up throws when no manager
// exists; InitPresetBrowser then collects the instrument ids that FinishPresetInit uses.
// LoadDefaultPreset fills the pending preset that ApplyInitialState reads, so it has to run before
// it. Preference values live in per-slot tables, reach the engine through ApplyPreferenceParams
// and are gathered back by SavePreferenceParams. TerminatePresets undoes the set-up in an order
// that keeps each object alive until its users are gone.
constexpr const char* kProductDisplayName = ProductInfo::kName;
constexpr const char* kProductVersion = ProductInfo::kVersion;

// The preset manager's notifications run on the plug-in's message thread;
// a thread that holds the loop still counts as it.
class ComponentMessageThread final : public JuceVeloranLib::IMessageThread
{
public:
    // Holding the loop's lock counts as being on the thread, so code inside RunLocked on another
    // thread also gets true here.
    bool IsMessageThread() const override { return PluginMessageLoop::GetInstance().IsMessageThreadOrLocked(); }
    bool Post(std::function<void()> work) override { return PluginMessageLoop::GetInstance().Post(std::move(work)); }
};

// Splits at commas and keeps every piece as it stands, blanks included: "A, B" gives "A" and " B",
// "A," gives "A" and an empty name, and an empty text gives one empty name. The caller looks up
// empty pieces like the others.
std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t begin = 0;
    while (begin <= text.size())
    {
        const std::size_t comma = text.find(',', begin);
        const std::size_t end = comma == std::string::npos ? text.size() : comma;
        names.push_back(text.substr(begin, end - begin));
        if (comma == std::string::npos)
            break;
        // A comma at the very end makes begin equal to text.size(), which the loop condition still
        // admits; that pass adds the last, empty piece and breaks.
        begin = comma + 1;
    }
    return names;
}

// Accepts either spelling of an instrument, its name first and its key only when the name finds
// nothing. Zero is the answer for unknown, and callers test for it.
std::int32_t KnownInstrument(const std::string& name)
{
    const std::int32_t byName = JuceVeloranLib::GetInstrumentIndexFromName(name);
    return byName != 0 ? byName : JuceVeloranLib::GetInstrumentIndexFromKey(name);
}

// The library test programs populate the browser on the calling thread.
bool IsLibraryTestProgram()
{
    if (IsRunningInWrapperLibTests() || IsRunningInUILibTests())
        return true;
    const std::string name = RemoveExtension(GetFileNameFromPath(GetDyLibFullPath()));
    const auto endsWith = [&name](const std::string& suffix) {
        // The length check comes first because name.size() - suffix.size() is unsigned and would
        // wrap around for a name shorter than the suffix.
        return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    // rfind with position 0 matches at the start only, so this is a prefix test. A module named
    // "wrapperlib_x_tests" passes both halves; "my_wrapperlib_tests" fails this one.
    const bool libraryPrefix = name.rfind("wrapperlib", 0) == 0 || name.rfind("juceveloranlib", 0) == 0;
    return libraryPrefix && endsWith("_tests");
}

// The component's preset manager, whose number preferences are the slots'
// entries of the preferences file (saved with the file at terminate).
class SlotPreferencesPresetManager final : public PresetManager
{
public:
    explicit SlotPreferencesPresetManager(BaseController& component)
        : PresetManager(&component, &component), mComponent(component)
    {}

    // Searches the slot's float entries by exact name. On false, for a bad slot number or a
    // missing entry, value is left as the caller set it, so a default placed there beforehand
    // survives.
    bool GetPreferenceValue(const std::string& key, float& value, std::int32_t slot) override
    {
        if (!IsSlot(slot))
            return false;
        const std::vector<ParamPref>& entries =
            mComponent.GetSlotPreferences(static_cast<std::uint32_t>(slot)).mParamPrefs;
        const auto found =
            std::find_if(entries.begin(), entries.end(), [&](const ParamPref& entry) { return entry.mName == key; });
        if (found == entries.end())
            return false;
        value = found->mValue;
        return true;
    }
    // Changes the entry in memory at once and writes the file only when save is set. An unsaved
    // change still reaches the file with the slot's next save, at the latest from TerminatePresets
    // if the slot holds an instrument and has a file path.
    void SetPreferenceValue(const std::string& key, float value, bool save, std::int32_t slot) override
    {
        if (!IsSlot(slot))
            return;
        Preferences& preferences = mComponent.GetSlotPreferences(static_cast<std::uint32_t>(slot));
        preferences.SetParamPref(key, value);
        if (save)
            preferences.Save();
    }

private:
    // GetSlotPreferences answers slot 0 for any other number: refused here instead.
    static bool IsSlot(std::int32_t slot) { return slot >= 0 && static_cast<std::uint32_t>(slot) < kSlotCount; }

    BaseController& mComponent;
};

// The loader's worker and the browser (which uses the manager through its
// link) stop while the manager is still whole.
void TakeDownPresetManager(std::unique_ptr<PresetManager>& manager)
{
    // An empty pointer is normal here: InitPresetManager calls this on the first initialize too,
    // before a manager has been made.
    if (!manager)
        return;
    if (AsyncPresetLoader* loader = manager->GetAsyncLoader())
        loader->StopLoading();
    manager->SetPresetBrowserController(nullptr);
    manager.reset();
}

// The browser controller's timer 0, which collects a finished population and
// refreshes the results: on the message thread, editor open or not.
class BrowserTimer final : public JuceVeloranLib::IControllerTimer, private juce::MultiTimer
{
public:
    // Stopped while this class is still whole, since the tick arrives through its own
    // timerCallback override.
    ~BrowserTimer() override { juce::MultiTimer::stopTimer(0); }
    // The pointer is borrowed, not owned: the preset manager owns the browser. Until it is set,
    // ticks do nothing.
    void SetBrowser(JuceVeloranLib::PresetBrowserController* browser) { mBrowser = browser; }
    void StartTimer(std::int32_t timerId, std::int32_t intervalMs) override
    {
        // For an id that is already running, JUCE restarts the timer with the new interval instead
        // of adding a second one.
        juce::MultiTimer::startTimer(timerId, intervalMs);
    }
    void StopTimer(std::int32_t timerId) override { juce::MultiTimer::stopTimer(timerId); }

private:
    void timerCallback(int timerId) override
    {
        if (mBrowser == nullptr)
            return;
        // A failed refresh is logged and the timer keeps running, so the next tick tries again.
        // Without the catch the exception would leave through JUCE's timer dispatch on the message
        // thread.
        try
        {
            mBrowser->timerCallback(timerId);
        }
        catch (const std::exception& e)
        {
            VLOG("internal", 4, "browser timer ", timerId, " failed: ", e.what());
        }
    }

    JuceVeloranLib::PresetBrowserController* mBrowser = nullptr;
};
} // namespace

// ---------------------------------------------------------------- initialize

void BaseController::InitPresetManager()
{
    // Both slot tables keep slot 0's preferences in the user's folder, as
    // "tmp/plugin.pref.xml" (the bundle is only read).
    const std::string user = GetUserFolder();
    // An empty user folder gives an empty path, not a bare file name that would land in the
    // current directory. SavePreferenceParams takes an empty path as having nowhere to save and
    // returns false.
    for (auto& table : mInstrumentSlots)
        table[0].mPreferences.SetFilePath(user.empty() ? std::string() : user + Preferences::kFileName);

    // Also serves a repeated initialize: the old manager loses its listener and is taken down
    // before its browser link and timer, which the browser holds as plain pointers.
    if (mPresetManager)
        mPresetManager->RemoveListener(this);
    TakeDownPresetManager(mPresetManager);
    mBrowserManagerLink.reset();
    mBrowserTimer.reset();
    mPresetManager = std::make_unique<SlotPreferencesPresetManager>(*this);
    mPresetMessageThread = std::make_shared<ComponentMessageThread>();
    mPresetManager->SetMessageThread(mPresetMessageThread);
    mPresetManager->AddListener(this);
    mPresetManager->SetPresetsRoot(JuceVeloranLib::GetPresetsFolderPath());

    // A failed read is only logged, as when no file has been written yet. The slot then goes on
    // with the entries it has in memory.
    if (!GetSlotPreferences(0).Load())
        VLOG("preset", 2, "No preferences read from ", GetSlotPreferences(0).mFilePath);
}

// The result is dropped on purpose of the flow: with no readable GUI XML the component starts
// without a browser and with an empty id list. Exceptions for unknown instruments still reach the
// caller.
void BaseController::InitPresetBrowser()
{
    mBrowserInstrumentIds.clear();
    InitPresetDatabase(mBrowserInstrumentIds);
}

// Picks the browser's instruments from the GUI XML in one of three ways: the names listed in the
// database node's "instruments" attribute, the product's own name when the node lacks that
// attribute, or kInstrumentId when there is no such node. The names go to the browser and the ids
// to the caller, added in pairs so both lists keep the same order and length.
bool BaseController::InitPresetDatabase(std::vector<std::uint32_t>& outInstrumentIds)
{
    outInstrumentIds.clear();
    std::unique_ptr<XmlTools::Document> document;
    std::string text;
    // The document and text are declared outside the call because the returned node is read
    // further down and must not outlive them.
    XmlTools::Node* root = mGUIXML.empty() ? nullptr : XmlTools::ParseFileRootNode(mGUIXML, document, text);
    if (root == nullptr)
    {
        VLOG("init", 4, "GUI XML file not found for database initialization ", mGUIXML);
        return false;
    }
    std::string databasePath = JuceVeloranLib::GetPresetsFolderPath() + "/db.db3";
    // Gives the path one form on every platform: "C:\Presets/db.db3" becomes "C:/Presets/db.db3".
    for (char& c : databasePath)
        if (c == '\\')
            c = '/';

    std::vector<std::string> names;
    if (const XmlTools::Node* database = root->first_node("database"))
    {
        if (const XmlTools::Attribute* attribute = database->first_attribute("instruments"))
        {
            for (const std::string& name : SplitList(std::string(attribute->value(), attribute->value_size())))
            {
                const std::int32_t index = KnownInstrument(name);
                if (index == 0)
                    throw CException("Error: Unknown instrument name '" + name + "' in gui xml. ", __FILE__, __LINE__);
                names.push_back(name);
                outInstrumentIds.push_back(static_cast<std::uint32_t>(index));
            }
        }
        else
        {
            const std::string name = kProductDisplayName;
            const std::int32_t index = KnownInstrument(name);
            if (index <= 0)
                throw CException("Error: Unknown default instrument name '" + name + "' for browser config. ", __FILE__,
                                 __LINE__);
            names.push_back(name);
            outInstrumentIds.push_back(static_cast<std::uint32_t>(index));
        }
    }
    else
    {
        names.push_back(JuceVeloranLib::GetInstrumentName(kInstrumentId, true));
        outInstrumentIds.push_back(kInstrumentId);
    }

    // The browser notes itself whether the database existed before it opened it.
    CreatePresetBrowserController(databasePath, names, HasSoundStore());
    // CreatePresetBrowserController returns silently when there is no manager, so this check is
    // what turns a wrong initialize order into an error.
    if (!mPresetManager || mPresetManager->GetBrowserController() == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return true;
}

void BaseController::CreatePresetBrowserController(const std::string& databasePath,
                                                   const std::vector<std::string>& instrumentNames, bool hasSoundStore)
{
    if (!mPresetManager)
        return;
    std::error_code error;
    // The error_code overload does not throw: a path that cannot be examined counts as not
    // existing. It is asked before the new browser is built with that path.
    const bool databaseExisted = std::filesystem::exists(databasePath, error);
    // The previous controller goes before the link it uses.
    mPresetManager->SetPresetBrowserController(nullptr);
    // The store-aware link answers as the plain one while the browser is not a store.
    mBrowserManagerLink = std::make_shared<JuceVeloranLib::SoundStoreBrowserLink>(*mPresetManager, databasePath);
    std::unique_ptr<JuceVeloranLib::PresetBrowserController> browser;
    if (hasSoundStore)
    {
        browser = MakeSoundStore(databasePath, instrumentNames);
        mBrowserTimer.reset();
    }
    else
    {
        // The browser gets the link and the timer as raw pointers, while the component's shared
        // pointers keep both alive. Whoever resets those members must have removed the browser
        // from the manager first.
        browser = std::make_unique<JuceVeloranLib::PresetBrowserController>(databasePath, mBrowserManagerLink.get(),
                                                                            instrumentNames);
        auto timer = std::make_shared<BrowserTimer>();
        timer->SetBrowser(browser.get());
        browser->SetTimer(timer.get());
        mBrowserTimer = std::move(timer);
    }
    // The unique pointer is moved into the manager below, so this plain pointer is kept to reach
    // the browser afterwards.
    JuceVeloranLib::PresetBrowserController* started = browser.get();
    started->mDatabaseExisted = databaseExisted;
    AttachPlaylistController(*started);
    mPresetManager->SetPresetBrowserController(std::move(browser));
    // Init comes last because it may start filling the browser on another thread: the existed
    // flag, the playlist controller, the timer and the manager's ownership must be in place by
    // then.
    started->Init(UsesAsyncBrowserPopulation());
}

bool BaseController::UsesAsyncBrowserPopulation() const
{
    return !IsLibraryTestProgram();
}

// Returns at once when there is no browser, so callers need not check whether the set-up
// succeeded.
void BaseController::WaitForPresetDatabaseTask()
{
    if (JuceVeloranLib::PresetBrowserController* browser = GetPresetBrowserController())
        browser->WaitForPopulation();
}

// Yields null in three cases: no manager, a manager without a browser, and a browser that is not
// of this class.
JuceVeloranLib::PresetBrowserController* BaseController::GetPresetBrowserController() const
{
    if (!mPresetManager)
        return nullptr;
    return dynamic_cast<JuceVeloranLib::PresetBrowserController*>(mPresetManager->GetBrowserController());
}

// Only reads the bank's featured preset into mPendingPresetData; nothing sounds different until
// ApplyInitialState hands it on.
bool BaseController::LoadDefaultPreset(const std::string& bankName)
{
    const std::string presetsFolder = JuceVeloranLib::GetPresetsFolderPath();
    const std::string relative =
        LoadFeaturedPresets(kProductDisplayName, presetsFolder, "presets.featured.xml", bankName);
    return ReadFeaturedPreset(relative, presetsFolder, mPendingPresetData);
}

void BaseController::ApplyInitialState()
{
    // Both the preset name and the pack name are needed. With either one empty the pending data
    // counts as no preset, and the engine is bound with the values the parameters already have.
    const bool named = !mPendingPresetData.mId.mName.empty() && !mPendingPresetData.mId.mPackName.empty();
    if (named)
        mInitialStateResult = setStateFromPresetData(mPendingPresetData, true);
    else
        mPresetLoadingMark.store(true);
    // One hold over the new bindings and the preference values: no block
    // runs in between with the engine bound and the preferences not yet sent.
    PlugInsMixer* const mixer = mMixer.get();
    // The lock is taken and released by hand, so a new early return between here and the end must
    // release it too, as the catch block does.
    if (mixer != nullptr)
        mixer->LockSlot(true, 0);
    try
    {
        if (!named)
        {
            BindSlotEngine(0);
            mPresetLoadingMark.store(false);
        }
        // Runs after the preset's state, so for a parameter held in both, the user's preference is
        // the value that remains.
        ApplyPreferenceParams(0);
    }
    catch (...)
    {
        mPresetLoadingMark.store(false);
        if (mixer != nullptr)
            mixer->LockSlot(false, 0);
        throw;
    }
    if (mixer != nullptr)
        mixer->LockSlot(false, 0);
}

// True can also mean that nothing was bound yet: mSlot0Bound turns true in DoSetupProcessing, and
// until then slot 0 is left to it. Other slots go straight to UpdateEngineBindings.
bool BaseController::BindSlotEngine(std::uint32_t slot)
{
    // Until processing is first set up the engine has no sample rate: the
    // set-up binds slot 0 and sends the values then.
    if (slot == 0 && !mSlot0Bound)
        return true;
    return UpdateEngineBindings(slot);
}

void BaseController::InitFilterDisplay()
{
    // Before the component counts as initialised: a start-up value, not an edit.
    if (mPresetManager)
        mPresetManager->SetHardwareFilterDisplayParam(0);
}

void BaseController::FinishPresetInit(int hostNumber)
{
    if (!mPresetManager)
        return;
    // Slots 1 and 2 are switched on only when they hold an instrument; an id of 0 marks an empty
    // slot. Slot 0 is not touched here.
    for (const std::uint32_t slot : {1u, 2u})
        SetSlotActive(slot, mSlotInstrumentIds[slot] != 0);
    StartPurchasableContentUpdate(mBrowserInstrumentIds);

    nlohmann::json session = {{"AppName", kProductDisplayName},
                              {"Version_Id", kProductVersion},
                              {"wrapper", mHostName},
                              {"host", WrapperLib::GetHostName(hostNumber)},
                              {"Controller", GetCurrentControllerName()},
                              {"is_64", true}};
    // The record stays with this manager, and TerminatePresets calls SendSessionStats on the same
    // one before taking it down.
    mPresetManager->AddStatsEvent({{"session_data", session}});
}

// ---------------------------------------------------------------- preferences

Preferences& BaseController::GetSlotPreferences(std::uint32_t slot, bool alternate)
{
    // Falls back to slot 0 instead of failing, so a caller that may hold a bad slot number has to
    // check it first or it will edit slot 0's preferences.
    return mInstrumentSlots[alternate ? 1 : 0][slot < kSlotCount ? slot : 0].mPreferences;
}

bool BaseController::ApplyPreferenceParams(std::uint32_t slot)
{
    // A preset loader's worker loading a part into the alternate set applies
    // that set's preferences to it; the exchange at the end makes them live.
    if (slot >= kSlotCount)
        return true;
    const std::uint32_t table = GetCurrentTable();
    const bool alternate = table == kAlternateTable;
    const std::uint32_t instrument = GetSlotInstrumentIdInTable(table, slot);
    // An empty slot has nothing to apply, which counts as success. Slot 0 goes on even with id 0
    // and leaves the decision to the description lookup.
    if (slot != 0 && instrument == 0)
        return true;
    const InstrumentParamDesc* descriptions = mInstrumentParamDescProxy.GetInstrumentParamDesc(instrument);
    if (descriptions == nullptr)
        return true;
    Preferences& preferences = GetSlotPreferences(slot, alternate);
    const auto apply = [&](const std::string& name, const ParamValue& value) {
        // Entries are matched by name, so one whose parameter this instrument does not have is
        // passed over, as is one whose parameter is not flagged for the preferences file.
        const std::optional<std::uint32_t> index = mInstrumentParamDescProxy.GetParamIdFromName(instrument, name);
        if (!index)
            return;
        const ParameterDescriptor& descriptor = mInstrumentParamDescProxy.GetParamDescriptor(*index, instrument);
        if ((descriptor.mFlags & kParamFlagSavedInPrefFile) == 0)
            return;
        // Each slot's parameters lie in their own block of a million ids: index 12 is id 12 in
        // slot 0 and 2000012 in slot 2.
        const ParamId id = *index + slot * 1000000u;
        // The alternate set is written directly, without an edit, because performEdit would act on
        // the parameters now playing.
        if (alternate)
            StoreParamValue(id, JuceVeloranLib::kAlternateTable, value, JuceVeloranLib::kApplyModeDirect);
        else
            performEdit(kChangeSourceInternal, id, value);
    };
    for (const ParamPref& preference : preferences.mParamPrefs)
        apply(preference.mName, ParamValue(preference.mValue));
    for (const DataPref& preference : preferences.mDataPrefs)
        apply(preference.mName, ParamValue(preference.mData.data(), preference.mData.size()));
    return true;
}

// With an id, stores that one parameter; without, all of the instrument's preference parameters.
// The entries are updated in memory even when the slot has no file path, though the result is then
// false.
bool BaseController::SavePreferenceParams(std::uint32_t slot, std::optional<ParamId> id)
{
    if (slot >= kSlotCount || (slot != 0 && mSlotInstrumentIds[slot] == 0))
        return false;
    const std::uint32_t instrument = mSlotInstrumentIds[slot];
    Preferences& preferences = GetSlotPreferences(slot);
    const auto store = [&](ParamId paramId, bool onlyWhenChanged) {
        BaseParameter* parameter = FindBaseParameter(paramId);
        if (parameter == nullptr)
            return;
        const ParamValue& value = parameter->GetValue();
        const ParameterDescriptor& descriptor = mInstrumentParamDescProxy.GetParamDescriptor(paramId, instrument);
        if (value.IsFloat())
        {
            // Exact comparison is meant: with a default of 0.5, a value of 0.5 is not stored and
            // 0.51 is. Data values take the other branch and are stored whatever their default.
            if (onlyWhenChanged && descriptor.mDefaultValue.IsFloat() &&
                value.GetFloat() == descriptor.mDefaultValue.GetFloat())
                return;
            preferences.SetParamPref(descriptor.mName, value.GetFloat());
        }
        else
            preferences.SetDataPref(descriptor.mName, value.GetData(), static_cast<std::size_t>(value.GetSize()));
    };
    // A single parameter is stored even at its default value, so setting it back to the default
    // replaces an older entry. In the full pass, only parameters flagged kParamFlagOptimizeSave
    // skip their defaults.
    if (id)
        store(*id, false);
    else if (const InstrumentParamDesc* descriptions = mInstrumentParamDescProxy.GetInstrumentParamDesc(instrument))
    {
        // The description's own list of preference parameters, in the order
        // they were described.
        for (const IndexedDescriptor& entry : descriptions->mPrefFileParams)
            store(entry.mIndex + slot * 1000000u, (entry.mDescriptor->mFlags & kParamFlagOptimizeSave) != 0);
    }
    if (preferences.mFilePath.empty())
        return false;
    return preferences.Save();
}

// ---------------------------------------------------------------- terminate

void BaseController::StopPresetLoading()
{
    // Stops the loader's worker but keeps the manager, so the rest of the shutdown can still use
    // it.
    if (!mPresetManager)
        return;
    if (AsyncPresetLoader* loader = mPresetManager->GetAsyncLoader())
        loader->StopLoading();
}

void BaseController::TerminatePresets()
{
    // Comes first, while the manager and the events collected in it still exist.
    if (mPresetManager)
        mPresetManager->SendSessionStats();
    // Runs before anything is released, since it reads the live parameter values. Empty slots
    // return at once, and one slot's failed save does not hold up the others.
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
        SavePreferenceParams(slot);
    if (mPresetManager)
        mPresetManager->RemoveListener(this);
    ReleaseCompanionLink();
    TakeDownPresetManager(mPresetManager);
    // The store's timers and host go after the store that used them.
    ReleaseStoreLink();
    // The link and timer outlive the browser, which went with the manager above; resetting them
    // earlier would leave it with dangling pointers.
    mBrowserManagerLink.reset();
    mBrowserTimer.reset();
    mPresetMessageThread.reset();
    // Cleared so that a later initialize does not find this session's preset still pending and
    // apply it again.
    mPendingPresetData = PresetData();
}
} // namespace Veloran::WrapperLib
