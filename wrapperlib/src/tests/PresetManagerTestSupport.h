/*
 * Lets tests drive a preset manager without a real plug-in around it. FakePresetComponent answers
 * the manager's questions from public members set by the test and writes many of the calls as text
 * lines, with a second list for those made on the loader thread, so both order and thread can be
 * checked. Its hook can park the calling thread in a Gate: the test waits until the gate is
 * reached, looks at the half-done load, then opens it. LoadDemoDescriptions has to run before
 * PlainDemoParams and MakeDemoPreset, because both read the process-wide descriptions and yield no
 * parameters without them.
 */
#pragma once

// Shared by the loader and manager tests and the loader benchmark: a
// component that records what the preset manager asks of it, a message
// thread pumped by the test, the demo instrument's descriptions and a preset
// file of the demo instrument.

#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/MessageThread.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/Preset/tests/QueueMessageThread.h"
#include "wrapperlib/src/AsyncPresetLoader.h"
#include "wrapperlib/src/IPresetManagerHost.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamHelpers.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Veloran::WrapperLib::Testing
{
using JuceVeloranLib::Testing::QueueMessageThread;

// Waits (polling) until the condition holds; false after the limit. Only to
// keep a broken test from hanging, never a timing check.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    // The steady clock keeps the limit right when the system time is changed during a test.
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so one that already holds gives true even with
    // a limit of zero.
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Records every call as one line; an optional hook runs on each call (on
// the calling thread) before it returns, for gates and faults.
class FakePresetComponent : public IPresetManagerHost
{
public:
    std::vector<std::string> Calls() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mCalls;
    }
    // A subset of Calls() in the same order: Record adds a line here in addition to the main list,
    // not instead of it.
    std::vector<std::string> CallsOnLoaderThread() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLoaderThreadCalls;
    }
    void ClearCalls()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mCalls.clear();
        mLoaderThreadCalls.clear();
    }
    // Compares whole lines, arguments included: after PauseSlotProcessing(1), "PauseSlotProcessing
    // 1" counts 1 and "PauseSlotProcessing" counts 0.
    std::size_t Count(const std::string& call) const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        std::size_t n = 0;
        for (const std::string& c : mCalls)
            n += c == call ? 1 : 0;
        return n;
    }

    // One flag answers both engine questions, so a test cannot make them differ. These plain
    // queries leave no line in the record and do not run the hook.
    bool CanSwitchPartEngines() const override { return mCanSwitch; }
    bool HasSwitchingEngineHost() const override { return mCanSwitch; }
    bool IsProcessingActive() const override { return mProcessingActive; }
    void SetPartInstrument(std::int32_t part, std::int32_t instrument) override
    {
        Record("SetPartInstrument " + std::to_string(part) + " " + std::to_string(instrument));
    }
    void PauseSlotProcessing(std::int32_t part) override { Record("PauseSlotProcessing " + std::to_string(part)); }
    void ClearPauseRequest(std::int32_t part) override { Record("ClearPauseRequest " + std::to_string(part)); }
    void CompleteSlotSwitches() override { Record("CompleteSlotSwitches"); }
    void SwitchSlotInstruments(const std::array<std::int32_t, 3>& instruments, std::int32_t table) override
    {
        // Instruments 4, 5, 6 with table 1 give "SwitchSlotInstruments 4 5 6 table 1".
        Record("SwitchSlotInstruments " + std::to_string(instruments[0]) + " " + std::to_string(instruments[1]) + " " +
               std::to_string(instruments[2]) + " table " + std::to_string(table));
    }
    bool IsPartPresent(std::int32_t, std::int32_t) const override { return true; }
    bool RequestPartSwitch(std::int32_t part, std::int32_t instrument) override
    {
        Record("RequestPartSwitch " + std::to_string(part) + " " + std::to_string(instrument));
        // The audio thread of the test answers at once.
        return true;
    }
    // Goes with RequestPartSwitch, which accepts each request: nothing is ever pending, so a
    // caller that polls this is done at its first look.
    bool IsPartSwitchPending(std::int32_t) const override { return false; }
    void SwitchSlotEngineNow(std::int32_t part) override { Record("SwitchSlotEngineNow " + std::to_string(part)); }
    void ClearSwitchRequest(std::int32_t part) override { Record("ClearSwitchRequest " + std::to_string(part)); }
    void SyncAlternateParameters(std::int32_t part) override
    {
        Record("SyncAlternateParameters " + std::to_string(part));
    }
    void ClearMacroBaseValues() override { Record("ClearMacroBaseValues"); }
    bool HasEngineSlots() const override { return true; }
    std::int32_t GetEngineSlotCount() const override { return 3; }
    void LockSlotProcessing(bool lock, std::int32_t slot) override
    {
        // Flags print as 1 or 0 through std::to_string, so locking slot 2 reads
        // "LockSlotProcessing 1 2".
        Record("LockSlotProcessing " + std::to_string(lock) + " " + std::to_string(slot));
    }
    void ReleaseSlotProcessing(bool flag, std::int32_t part) override
    {
        Record("ReleaseSlotProcessing " + std::to_string(flag) + " " + std::to_string(part));
    }
    void FinishSlotLoad(std::int32_t part, std::int32_t table) override
    {
        Record("FinishSlotLoad " + std::to_string(part) + " " + std::to_string(table));
    }
    bool ReapplyLockedValues(std::int32_t part) override
    {
        Record("ReapplyLockedValues " + std::to_string(part));
        // Read after Record, so a hook on this very call can still choose the answer.
        return mLockedValuesChange;
    }
    bool BindSlotParameters(std::int32_t part) override
    {
        Record("BindSlotParameters " + std::to_string(part));
        return true;
    }
    void PostParameterRefresh(std::int32_t kind, std::int32_t part) override
    {
        // Recorded first, so this line comes before whatever closing the bracket records, and a
        // hook that blocks here keeps the bracket open. Without mManager the call is just recorded
        // and the bracket stays as it is.
        Record("PostParameterRefresh " + std::to_string(kind) + " " + std::to_string(part));
        // The component ends the load's refresh by closing the loading bracket.
        if (mManager)
            mManager->SetPresetLoading(false, part);
    }
    std::int32_t GetPartInstrument(std::int32_t, std::int32_t) const override
    {
        return JuceVeloranLib::OwnInstrumentIndex;
    }

    bool IsRestoringState() const override
    {
        Record("IsRestoringState");
        // Also read after the hook has run, which lets a test flip the state exactly when the
        // manager asks for it.
        return mRestoringState;
    }
    bool IsPresetLoadingFlag() const override { return mPresetLoading; }
    void SetPresetLoadingFlag(bool loading) override
    {
        // Stored before the call is recorded, so a hook that looks at mPresetLoading sees the new
        // value.
        mPresetLoading = loading;
        Record("SetPresetLoadingFlag " + std::to_string(loading));
    }
    bool RestartHost(std::int32_t flags) override
    {
        Record("RestartHost " + std::to_string(flags));
        return true;
    }
    bool SetStateFromPresetData(const JuceVeloranLib::PresetData& preset, bool flag) override
    {
        Record("SetStateFromPresetData " + preset.mId.mName + " " + std::to_string(flag));
        return true;
    }
    JuceVeloranLib::PresetData GetCurrentPresetData() override { return mCurrent; }

    std::int64_t GetReservedParamId(const std::string& name, std::int32_t part) const override
    {
        // Keys in mReserved join name and part with '#': the entry for "Volume" in part 1 is
        // "Volume#1". A name without an entry gives -1.
        const auto found = mReserved.find(name + "#" + std::to_string(part));
        return found == mReserved.end() ? -1 : found->second;
    }
    void PerformEdit(std::int32_t source, std::uint32_t id, float value) override
    {
        // std::to_string writes a float with six decimals, so an expected line reads "PerformEdit
        // 2 7 0.500000", not "PerformEdit 2 7 0.5".
        Record("PerformEdit " + std::to_string(source) + " " + std::to_string(id) + " " + std::to_string(value));
    }
    // Two levels of "nothing": an empty outer optional means there is no object under this id,
    // while a filled outer one with an empty inner one means the object is there but has no float.
    // A test gets the second case with an mObjects entry holding std::nullopt.
    std::optional<std::optional<float>> GetParamObjectFloat(std::uint32_t id) const override
    {
        const auto found = mObjects.find(id);
        if (found == mObjects.end())
            return std::nullopt;
        return found->second;
    }
    std::int32_t GetParamItemCount(std::uint32_t) const override { return mItemCount; }
    const ParameterDescriptor& GetDefaultDescriptor() const override { return mDefaultDescriptor; }

    JuceVeloranLib::IUndoSystem* GetUndoSystem() override { return nullptr; }
    JuceVeloranLib::IUndoSystemGetter* GetUndoSystemGetter() override { return nullptr; }
    void BeginPresetChange(std::int32_t part) override { Record("BeginPresetChange " + std::to_string(part)); }
    void EndPresetChange() override { Record("EndPresetChange"); }
    void CancelPresetChange() override { Record("CancelPresetChange"); }

    void SendTextToHardwareDisplay(const std::string& text) override { Record("Display " + text); }
    bool RequestPackDownload(std::int32_t pack, const std::wstring&, const std::wstring&) override
    {
        // The two strings are not part of the line; a test can check which pack was asked for, not
        // the texts passed along.
        Record("RequestPackDownload " + std::to_string(pack));
        return true;
    }
    void RefreshStoreContent(bool first, bool second) override
    {
        // No space between the two flags: true and false give "RefreshStoreContent 10".
        Record("RefreshStoreContent " + std::to_string(first) + std::to_string(second));
    }
    void CollectPresetSamples(JuceVeloranLib::PresetData& preset, std::vector<JuceVeloranLib::FileToExport>&,
                              bool) override
    {
        // Neither the preset nor the list of files is touched, so the caller goes on with what it
        // passed in.
        Record("CollectPresetSamples " + preset.mId.mName);
    }
    void ImportPresetSamples(JuceVeloranLib::PresetData& preset, std::vector<JuceVeloranLib::FileToImport>&,
                             bool) override
    {
        Record("ImportPresetSamples " + preset.mId.mName);
    }
    // Keeps the last record sent and adds no line to the calls; an earlier record is overwritten.
    void SendStats(const nlohmann::json& record) override { mSentStats = record; }
    bool GetResources(nlohmann::json& out, std::int32_t productId) override
    {
        out = {{"product", productId}};
        return true;
    }
    void ShowSlotEditor(std::int32_t part) override { Record("ShowSlotEditor " + std::to_string(part)); }
    void SetMacroCurrentPart(std::int32_t part) override { Record("SetMacroCurrentPart " + std::to_string(part)); }
    bool GenerateDefaultMacros(std::int32_t number, std::optional<std::size_t>) override
    {
        // The optional third argument is left out of the line, here and in LoadMacroSlot, and both
        // report false to the caller.
        Record("GenerateDefaultMacros " + std::to_string(number));
        return false;
    }
    bool LoadMacroSlot(std::int32_t mode, std::int32_t number, std::optional<std::size_t>) override
    {
        Record("LoadMacroSlot " + std::to_string(mode) + " " + std::to_string(number));
        return false;
    }

    std::map<std::string, std::string>* GetPartStringValues(std::int32_t part) override
    {
        // The caller gets the part's own map and edits it in place, so a test reads the result
        // straight from mStrings. Parts outside 0 to 2 give null; GetPartFloatValues follows the
        // same rule.
        return part >= 0 && part < 3 ? &mStrings[static_cast<std::size_t>(part)] : nullptr;
    }
    std::map<std::string, float>* GetPartFloatValues(std::int32_t part) override
    {
        return part >= 0 && part < 3 ? &mFloats[static_cast<std::size_t>(part)] : nullptr;
    }
    void RefreshPartValues(std::int32_t part) override { Record("RefreshPartValues " + std::to_string(part)); }
    bool InstrumentHookA() override { return Answer("InstrumentHookA"); }
    bool InstrumentHookB() override { return Answer("InstrumentHookB"); }
    bool InstrumentHookC() override { return Answer("InstrumentHookC"); }
    bool SkipsStyleAndGenreSets() override { return Answer("SkipsStyleAndGenreSets"); }
    bool Answer(const std::string& question) const
    {
        // A question without an entry counts as false. With the initial mAnswers the three hooks
        // say true and SkipsStyleAndGenreSets says false until a test adds it.
        const auto found = mAnswers.find(question);
        return found != mAnswers.end() && found->second;
    }

    // Not owned. Set by the test once the manager exists, as the manager in turn needs this host;
    // it has to stay valid for as long as PostParameterRefresh can be called.
    PresetManager* mManager = nullptr;
    // The answers of the questions the manager passes on, by operation.
    std::map<std::string, bool> mAnswers{
        {"InstrumentHookA", true}, {"InstrumentHookB", true}, {"InstrumentHookC", true}};
    // The flags are atomic so that a test may change them while a load runs on another thread. The
    // maps, mCurrent, mItemCount and mOnCall have no lock, so set them up before such a load
    // starts.
    std::atomic<bool> mCanSwitch{false};
    std::atomic<bool> mProcessingActive{true};
    std::atomic<bool> mRestoringState{false};
    std::atomic<bool> mPresetLoading{false};
    std::atomic<bool> mLockedValuesChange{false};
    std::map<std::string, std::int64_t> mReserved;
    std::map<std::uint32_t, std::optional<float>> mObjects;
    std::int32_t mItemCount = 1;
    ParameterDescriptor mDefaultDescriptor;
    JuceVeloranLib::PresetData mCurrent;
    nlohmann::json mSentStats;
    std::array<std::map<std::string, std::string>, 3> mStrings;
    std::array<std::map<std::string, float>, 3> mFloats;
    // Runs on every recorded call, outside the record lock.
    std::function<void(const std::string&)> mOnCall;

private:
    // Const because const queries such as IsRestoringState are recorded too; that is why the lists
    // and their mutex are mutable.
    void Record(const std::string& call) const
    {
        {
            // One lock covers both lists, so a reader never finds a loader thread call that is
            // missing from the main list.
            std::lock_guard<std::mutex> lock(mMutex);
            mCalls.push_back(call);
            if (IsLoaderThread())
                mLoaderThreadCalls.push_back(call);
        }
        // By now the line is in the list and the lock is released. A hook may therefore call
        // Calls() or Count(), which would deadlock on the held mutex, and a hook that blocks does
        // not keep other threads from recording.
        if (mOnCall)
            mOnCall(call);
    }

    mutable std::mutex mMutex;
    mutable std::vector<std::string> mCalls;
    mutable std::vector<std::string> mLoaderThreadCalls;
};

// Blocks the first thread that reaches it until it is opened.
class Gate
{
public:
    void Wait()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        // Announced under the lock before blocking, so a test waiting in WaitReached cannot miss
        // it. The wait below then gives up the mutex, which lets Open get in.
        mReached = true;
        mCondition.notify_all();
        // If the gate is already open the predicate holds and the thread passes at once. There is
        // no time limit: a test has to call Open on each of its paths, or this thread stays
        // blocked and cannot be joined.
        mCondition.wait(lock, [this] { return mOpen; });
    }
    bool WaitReached()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        // False when no thread arrived within ten seconds. Once reached, the gate stays reached
        // and later calls return true immediately.
        return mCondition.wait_for(lock, std::chrono::seconds(10), [this] { return mReached; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Nothing sets this back, so a gate works once; use a new one to stop a second load.
        mOpen = true;
        // Both kinds of waiters share one condition variable, so all are woken and each checks its
        // own predicate.
        mCondition.notify_all();
    }

private:
    std::mutex mMutex;
    std::condition_variable mCondition;
    bool mReached = false;
    bool mOpen = false;
};

// Loads the demo instrument's descriptions into the process-wide array once.
inline void LoadDemoDescriptions(const std::string& contentFolder)
{
    constexpr std::uint32_t kDemo = JuceVeloranLib::OwnInstrumentIndex;
    // Descriptions already in the array are kept, so each test can call this without paying for
    // the load again.
    if (auto* found = CSingleton<InstrumentParamDescArray>::GetInstance()->Find(kDemo);
        found && !found->mVstParamDescriptors.empty())
        return;
    // The process id in the folder name keeps test programs running at the same time from
    // overwriting or removing each other's copies.
    const std::string folder = std::filesystem::temp_directory_path() / ("veloran_demo_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The description file has to carry the instrument's own name. The effects file is copied
    // beside it, and the copy throws if contentFolder lacks either one.
    const std::string name = JuceVeloranLib::GetInstrumentName(kDemo, true) + ".xml";
    for (const std::string& file : {name, std::string("Corvane DORER_effects.xml")})
        std::filesystem::copy_file(std::filesystem::path(contentFolder) / file, std::filesystem::path(folder) / file,
                                   std::filesystem::copy_options::overwrite_existing);
    CSingleton<ProcessorDescriptors>::DestroyInstance();
    auto loader = ContentLoader::CreateContentLoader(static_cast<std::int32_t>(kDemo), true, {});
    const std::string host = "Corvane Test Host";
    loader->Load(folder + "/" + name, const_cast<std::string*>(&host));
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed cleanup does not fail the test.
    std::filesystem::remove_all(folder, ignored);
}

// Host-visible float parameters of the demo instrument that a preset load
// sets plainly (saved in presets, no reset, no macro rule, no versioned
// mapping).
inline std::vector<std::uint32_t> PlainDemoParams()
{
    const InstrumentParamDesc* demo =
        CSingleton<InstrumentParamDescArray>::GetInstance()->Find(JuceVeloranLib::OwnInstrumentIndex);
    // Holds positions in mVstParamDescriptors, not ids made by MakeParamId. Empty when the
    // descriptions have not been loaded.
    std::vector<std::uint32_t> ids;
    if (!demo)
        return ids;
    for (std::uint32_t k = 0; k < demo->mVstParamDescriptors.size(); ++k)
    {
        const ParameterDescriptor& d = demo->mVstParamDescriptors[k];
        // The saved flag must be set and the three others all clear: a parameter that is saved but
        // also reset on load is skipped, since its value after a load would not simply be the
        // preset's.
        if ((d.mFlags & kParamFlagSavedInPreset) == 0 ||
            (d.mFlags & (kParamFlagResetOnLoad | kParamFlagSavedInPresetIfUserChangeMacro | kParamFlagOptimizeLoad)) !=
                0 ||
            !d.mDefaultValue.IsFloat() || !d.mVersionedMappings.empty())
            continue;
        ids.push_back(k);
    }
    return ids;
}

// A preset of the demo instrument with every plain parameter at `value`.
inline JuceVeloranLib::PresetData MakeDemoPreset(const std::string& name, float value)
{
    JuceVeloranLib::PresetData preset;
    const InstrumentParamDesc* demo =
        CSingleton<InstrumentParamDescArray>::GetInstance()->Find(JuceVeloranLib::OwnInstrumentIndex);
    // Values are stored under the descriptor's name. Presets made with 0.25 and 0.75 differ in
    // each plain parameter, so any of them shows which preset was applied last. Without
    // descriptions the preset still has its identity but no values.
    if (demo)
        for (std::uint32_t k : PlainDemoParams())
            preset.mFloatValues[demo->mVstParamDescriptors[k].mName] = value;
    preset.mId.mName = name;
    preset.mId.mPackName = "Dorer";
    preset.mId.mInstrumentIndex = JuceVeloranLib::OwnInstrumentIndex;
    preset.mId.mVersion = "1.0.0";
    return preset;
}
} // namespace Veloran::WrapperLib::Testing
