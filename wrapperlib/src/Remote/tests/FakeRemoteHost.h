/*
 * Plays the component and its preset browser, so that console commands can run without either.
 * Queries are answered from plain public containers that a test may change before a command, and
 * requests with an effect, such as an edit, a load or an import, are noted in vectors that the
 * test reads afterwards. Refusals are switched on by flags or by words in a path or bank name.
 * Calls posted to the message thread pass through a locked queue to a thread that a test has to
 * start. The notes and tables have no lock, so a test reads them once the command has ended.
 */
#pragma once

#include "juceveloranlib/src/Midi/StandaloneHost.h"
#include "wrapperlib/src/Remote/IRemoteControllerHost.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <vector>

namespace Veloran::WrapperLib::Testing
{

// mId is the id for slot 0. Ids of the other slots are reduced to it before they are compared.
struct FakeParam
{
    RemoteParamInfo mInfo;
    ParamId mId = 0;
};

// A preset browser with a fixed list of presets.
class FakePresetBrowser : public IRemotePresetBrowser
{
public:
    // Names need not be unique: two presets may share mName and differ in mBank or mInstrument,
    // which is how an ambiguous load is reached.
    struct Preset
    {
        std::string mName;
        std::string mBank;
        std::uint32_t mInstrument = 0;
        std::string mPath;
    };

    int GetResultCount() override { return static_cast<int>(mResults.size()); }
    int GetCurrentResultIndex() override { return mCurrent; }
    bool SelectResultAt(int index) override
    {
        // A bad index leaves mCurrent alone, so the console has to wrap around by itself: with
        // three results, 3 and -1 are both refused.
        if (index < 0 || index >= GetResultCount() || mRefuseSelect)
            return false;
        mCurrent = index;
        return true;
    }
    std::string GetCurrentPresetName() override
    {
        // mCurrent may be -1, or lie past the end of a list that a test has shortened; both give
        // an empty name.
        return mCurrent >= 0 && mCurrent < GetResultCount() ? mResults[size_t(mCurrent)] : std::string();
    }
    bool LoadPresetFromPath(int mode, int slot, const std::string& path, int source, bool flag) override
    {
        // Noted before the refusal, so mLoads holds refused loads too.
        mLoads.emplace_back(mode, slot, path, source, flag);
        return !mRefuseLoad;
    }
    bool PackNameExists(const std::string& bank) override
    {
        return std::any_of(mPresets.begin(), mPresets.end(), [&](const Preset& p) { return p.mBank == bank; });
    }
    bool PresetNameExists(const std::string& preset) override
    {
        return std::any_of(mPresets.begin(), mPresets.end(), [&](const Preset& p) { return p.mName == preset; });
    }
    std::vector<RemoteFoundPreset> FindPresets(const std::string& preset, const std::string& bank,
                                               std::uint32_t instrumentId) override
    {
        std::vector<RemoteFoundPreset> found;
        for (const auto& p : mPresets)
        {
            // The preset name must match exactly, while an empty bank or instrument id 0 leaves
            // that filter out. "Saw" alone finds two presets, "Saw" in bank "User" finds one.
            if (p.mName == preset && (bank.empty() || p.mBank == bank) &&
                (instrumentId == 0 || p.mInstrument == instrumentId))
                found.push_back({p.mPath, p.mInstrument});
        }
        return found;
    }
    std::vector<std::string> FindPresetNames(const std::string& partial, const std::string& bank,
                                             std::uint32_t instrumentId) override
    {
        // The filters as they were received, with the id as text so that one vector serves the
        // three name queries. The second entry is the bank here and the preset in the other two.
        mLastFilter = {partial, bank, std::to_string(instrumentId)};
        return Names(partial, [&](const Preset& p) {
            return std::make_pair(p.mName, (bank.empty() || p.mBank == bank) &&
                                               (instrumentId == 0 || p.mInstrument == instrumentId));
        });
    }
    std::vector<std::string> FindBankNames(const std::string& partial, const std::string& preset,
                                           std::uint32_t instrumentId) override
    {
        mLastFilter = {partial, preset, std::to_string(instrumentId)};
        return Names(partial, [&](const Preset& p) {
            return std::make_pair(p.mBank, (preset.empty() || p.mName == preset) &&
                                               (instrumentId == 0 || p.mInstrument == instrumentId));
        });
    }
    std::vector<std::string> FindInstrumentNames(const std::string& partial, const std::string& preset,
                                                 const std::string& bank) override
    {
        mLastFilter = {partial, preset, bank};
        return Names(partial, [&](const Preset& p) {
            const std::string name = p.mInstrument == 12 ? "Ostrel" : p.mInstrument == 60 ? "Ondine" : "Brenn";
            return std::make_pair(name, (preset.empty() || p.mName == preset) && (bank.empty() || p.mBank == bank));
        });
    }
    bool DeleteBank(const std::string& bank) override
    {
        // Noted even for the one bank whose deletion is refused.
        mDeleted.push_back(bank);
        return bank != "Factory";
    }

    std::vector<Preset> mPresets;
    std::vector<std::string> mResults;
    // -1 means that no result is selected.
    int mCurrent = -1;
    bool mRefuseSelect = false;
    bool mRefuseLoad = false;
    std::vector<std::tuple<int, int, std::string, int, bool>> mLoads;
    std::vector<std::string> mDeleted;
    std::vector<std::string> mLastFilter;

private:
    // pick returns a pair for a preset: the text to list and whether the filters keep it. The text
    // must start with partial, letter case included. Repeats are dropped and the rest is sorted,
    // so the two presets of bank Factory give that bank once.
    template <class Pick>
    std::vector<std::string> Names(const std::string& partial, Pick pick)
    {
        std::vector<std::string> names;
        for (const auto& p : mPresets)
        {
            const auto [name, keep] = pick(p);
            if (keep && name.compare(0, partial.size(), partial) == 0 &&
                std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The component as the console sees it: two instruments, parameters with linear
// mappings, macros, presets and imports, and a message thread of its own.
class FakeRemoteHost : public IRemoteControllerHost
{
public:
    FakeRemoteHost()
    {
        auto add = [this](std::uint32_t instrument, ParamId id, RemoteParamInfo info) {
            mParams[instrument].push_back({std::move(info), id});
        };
        // A false first flag makes a data parameter, the second flag marks a stepped one, and the
        // number after it says how many values the stepped one has. The last two numbers are the
        // mapped range.
        add(84, 0, {"Cutoff", true, false, 0, 0.0, 1000.0});
        add(84, 1, {"Master Volume", true, false, 0, -60.0, 0.0});
        add(84, 2, {"Mode", true, true, 4, 0.0, 3.0});
        // The bounds are equal, so the linear mapping has no usable quotient here (0 / 0), yet
        // "set Single 0" has to answer 0.000000n.
        add(84, 3, {"Single", true, true, 1, 0.0, 0.0});
        add(84, 4, {"Blob", false, false, 0, 0.0, 1.0});
        add(84, 5, {"__Macro1", true, false, 0, 0.0, 1.0});
        add(84, 6, {"NoObject", true, false, 0, 0.0, 1000.0});
        add(84, 7, {"Empty", true, true, 0, 0.0, 0.0});
        // The flag bit sets this id apart from Cutoff, which is number 0 as well.
        add(84, kInternalParamIdFlag | 0, {"Hidden", true, false, 0, 0.0, 1.0});
        add(7, 0, {"Brightness", true, false, 0, 0.0, 1.0});
        add(7, 1, {"Cutoff", true, false, 0, 0.0, 100.0});
        add(7, 2, {"__Macro1", true, false, 0, 0.0, 1.0});

        // Ids that are not listed, such as 6, 7 and those of slots 1 and 2, have no value:
        // GetNormalizedValue returns nothing and the console prints -1.000000.
        mValues = {{0, 0.5}, {1, 0.9}, {2, 0.6}, {3, 0.0}, {5, 0.25}, {kInternalParamIdFlag, 0.1}};
        // Adding 1000000 or 2000000 moves an id to slot 1 or 2. Macro 5 maps to its copies in both
        // slots; the copy in slot 1 leads on to Cutoff, the one in slot 2 to Brightness, because
        // slot 2 holds instrument 7.
        mMappings[5] = {1000005, 2000002};
        mMappings[1000005] = {1000000};
        mMappings[2000002] = {2000000};
        // Id 5 is in the group twice, so a listing made from it has to drop duplicates.
        mGroupIds = {5, 1000005, 2000002, 5};

        mBrowser.mPresets = {{"Mystic Pluck", "Factory", 84, "/p/Factory/Mystic Pluck.preset"},
                             {"Saw", "Factory", 84, "/p/Factory/Saw.preset"},
                             {"Saw", "User", 12, "/p/User/Saw.preset"},
                             {"Ondi", "Hosted", 60, "/p/Hosted/Ondi.preset"}};
        mBrowser.mResults = {"First", "Second", "Third"};
        // The last of three results: next has to wrap to the first, and prev goes to the second.
        mBrowser.mCurrent = 2;
    }

    // The thread uses the mutex, the condition variable and the queue of this object, so it has to
    // be joined before they are destroyed.
    ~FakeRemoteHost() override { StopMessageThread(); }

    // --- message thread
    void StartMessageThread()
    {
        // Set before the thread exists, because RunMessageThread takes a false flag as the order
        // to stop and would leave at once.
        mThreadRunning = true;
        mThread = std::thread([this] { RunMessageThread(); });
    }
    void StopMessageThread()
    {
        {
            std::lock_guard<std::mutex> lock(mQueueMutex);
            // Makes a second call harmless, such as the one from the destructor after a test has
            // stopped the thread itself.
            if (!mThreadRunning)
                return;
            mThreadRunning = false;
            mPaused = false;
        }
        mQueueChanged.notify_all();
        // Joined without holding the mutex, which the thread needs to leave its wait and to run
        // what is still queued.
        if (mThread.joinable())
            mThread.join();
    }
    // Holds queued calls back but still accepts new ones, which can keep a command waiting past
    // its time-out. A call that is already running goes on.
    void SetPaused(bool paused)
    {
        {
            std::lock_guard<std::mutex> lock(mQueueMutex);
            mPaused = paused;
        }
        mQueueChanged.notify_all();
    }
    size_t QueuedCalls()
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        return mQueue.size();
    }

    // Follows a flag set by the test, not whether the thread has been started.
    bool HasMessageThread() override { return mHasMessageThread; }
    bool IsMessageThread() override { return mThread.joinable() && std::this_thread::get_id() == mThread.get_id(); }
    bool PostToMessageThread(std::function<void()> call) override
    {
        {
            std::lock_guard<std::mutex> lock(mQueueMutex);
            // Before the start and after the stop the call is dropped without being run.
            if (!mThreadRunning)
                return false;
            mQueue.push_back(std::move(call));
        }
        mQueueChanged.notify_all();
        return true;
    }

    // --- parameters
    std::uint32_t GetSlotInstrumentId(std::uint32_t slot) override { return slot < 3 ? mSlotInstruments[slot] : 0; }
    std::optional<ParamId> FindParamId(std::uint32_t instrumentId, const std::string& name) override
    {
        // operator[] adds an empty list for an unknown instrument, so the search there simply
        // finds nothing.
        for (const auto& p : mParams[instrumentId])
        {
            if (p.mInfo.mName == name)
                return p.mId;
        }
        return std::nullopt;
    }
    std::optional<RemoteParamInfo> GetParamInfo(std::uint32_t instrumentId, ParamId id) override
    {
        const FakeParam* p = Find(instrumentId, id);
        return p ? std::optional<RemoteParamInfo>(p->mInfo) : std::nullopt;
    }
    double MappedToNormalized(std::uint32_t instrumentId, ParamId id, double value) override
    {
        // Cutoff at 250 in 0 to 1000 gives 0.25; Master Volume at -6 in -60 to 0 gives 54 / 60 =
        // 0.9. The id must belong to the instrument, since the pointer is used without a test.
        const FakeParam* p = Find(instrumentId, id);
        return (value - p->mInfo.mLower) / (p->mInfo.mUpper - p->mInfo.mLower);
    }
    double NormalizedToMapped(std::uint32_t instrumentId, ParamId id, double normalized) override
    {
        const FakeParam* p = Find(instrumentId, id);
        // Nothing is clamped: the -1 used for an absent value turns into -1000 for NoObject.
        return p->mInfo.mLower + normalized * (p->mInfo.mUpper - p->mInfo.mLower);
    }
    std::optional<double> GetNormalizedValue(ParamId id) override
    {
        const auto it = mValues.find(id);
        return it == mValues.end() ? std::nullopt : std::optional<double>(it->second);
    }
    bool PerformEdit(int changeSource, ParamId id, float value) override
    {
        mEdits.emplace_back(changeSource, id, value);
        // Grows together with mEdits, so an entry here tells the thread of the edit at the same
        // index.
        mEditsOnMessageThread.push_back(IsMessageThread());
        return true;
    }
    std::vector<std::string> GetParamNames(std::uint32_t instrumentId) override
    {
        // Counts the calls, which shows whether the console kept the names it had read.
        ++mNameQueries;
        std::vector<std::string> names;
        for (const auto& p : mParams[instrumentId])
            names.push_back(p.mInfo.mName);
        return names;
    }

    // --- macros
    bool GetMappedParam(ParamId source, ParamId& target, std::uint32_t index) override
    {
        const auto it = mMappings.find(source);
        // An index past the last target gives false and leaves target unchanged.
        if (it == mMappings.end() || index >= it->second.size())
            return false;
        target = it->second[index];
        return true;
    }
    std::vector<ParamId> GetMappingGroupParamIds() override { return mGroupIds; }

    // --- presets
    IRemotePresetBrowser* GetPresetBrowser() override { return mHasBrowser ? &mBrowser : nullptr; }
    std::uint32_t GetInstrumentIndexFromName(const std::string& name) override
    {
        // 0 means an unknown name here but no filter in the preset queries, so a caller has to
        // tell the two apart.
        return name == "Ostrel" ? 12 : name == "Corvane DORER" ? 84 : name == "Ondine" ? 60 : 0;
    }
    std::uint32_t GetInstrumentIndexFromKey(const std::string& key) override
    {
        return key == "DORER" ? 84 : key == "OSTR" ? 12 : 0;
    }
    void AddStatsEvent(const std::string& category, const std::string& name, int count) override
    {
        mStats.push_back(category + "/" + name + "/" + std::to_string(count));
    }
    void ImportSysexFile(const std::string& path, std::vector<std::string>& createdPresets,
                         const std::string& folderKind) override
    {
        mSysexImports.push_back(path + "|" + folderKind);
        // Success shows in createdPresets alone: a path without "good" adds nothing to it.
        if (path.find("good") != std::string::npos)
            createdPresets.push_back(path + ".preset");
    }
    bool ImportPresetBundle(const std::string& path, std::vector<std::string>& importedPresets) override
    {
        // Runs before the import is noted, so a test can block here while the command is under
        // way.
        if (mOnBundleImport)
            mOnBundleImport();
        mBundleImports.push_back(path);
        // Tested before "good", so a path with both words throws.
        if (path.find("throws") != std::string::npos)
            throw std::runtime_error("disk full");
        if (path.find("good") == std::string::npos)
            return false;
        importedPresets.push_back(path + "/a.preset");
        return true;
    }
    void AddPresetsToDataBase(const std::vector<std::string>& presets, bool flag) override
    {
        for (const auto& p : presets)
            mAddedToDataBase.push_back(p + (flag ? "|1" : "|0"));
    }

    // --- standalone application and editor
    bool HasStandaloneHost() override { return mHasStandaloneHost; }
    void NotifyStandaloneHost(std::int32_t code, const void* data) override
    {
        if (!mHasStandaloneHost)
            return;
        // The bytes are copied, because data belongs to the caller. A MIDI code with null data is
        // noted with the other codes.
        if (code == JuceVeloranLib::kStandaloneMidiMessage && data != nullptr)
        {
            const auto* message = static_cast<const JuceVeloranLib::StandaloneMidiMessage*>(data);
            mMidiMessages.emplace_back(message->mData, message->mData + message->mLength);
        }
        else
        {
            mOtherNotifications.push_back(code);
        }
    }
    IRemoteEditor* GetMainUIBuilder() override { return mEditor; }

    bool mHasStandaloneHost = true;
    // Every MIDI message handed to the application, one per notification.
    std::vector<std::vector<std::uint8_t>> mMidiMessages;
    std::vector<std::int32_t> mOtherNotifications;
    // Not owned; null unless a test sets an editor.
    IRemoteEditor* mEditor = nullptr;

    // Slots 0 and 1 hold the same instrument and slot 2 another, so Brightness can be found in
    // slot 2 alone.
    std::uint32_t mSlotInstruments[3] = {84, 84, 7};
    std::map<std::uint32_t, std::vector<FakeParam>> mParams;
    std::map<ParamId, double> mValues;
    std::map<ParamId, std::vector<ParamId>> mMappings;
    std::vector<ParamId> mGroupIds;
    std::vector<std::tuple<int, ParamId, float>> mEdits;
    std::vector<bool> mEditsOnMessageThread;
    int mNameQueries = 0;
    FakePresetBrowser mBrowser;
    bool mHasBrowser = true;
    bool mHasMessageThread = true;
    std::vector<std::string> mStats;
    std::vector<std::string> mSysexImports;
    std::vector<std::string> mBundleImports;
    // Runs on the message thread at the start of each bundle import (a slow import, say).
    std::function<void()> mOnBundleImport;
    std::vector<std::string> mAddedToDataBase;

private:
    const FakeParam* Find(std::uint32_t instrumentId, ParamId id)
    {
        // 0 and 1000000 are one parameter in two slots, so the slot is taken out of the id before
        // the search.
        const ParamId slot0 = GetSlot0ParamId(id);
        for (const auto& p : mParams[instrumentId])
        {
            if (p.mId == slot0)
                return &p;
        }
        return nullptr;
    }

    // Runs calls in the order they were posted. A stop ends the wait even during a pause, and what
    // is left in the queue still runs, so an accepted call is not lost.
    void RunMessageThread()
    {
        std::unique_lock<std::mutex> lock(mQueueMutex);
        for (;;)
        {
            mQueueChanged.wait(lock, [this] { return !mThreadRunning || (!mPaused && !mQueue.empty()); });
            if (!mThreadRunning)
                break;
            auto call = std::move(mQueue.front());
            mQueue.pop_front();
            // The call runs without the mutex, because it may itself post or pause, and both lock
            // it.
            lock.unlock();
            call();
            lock.lock();
        }
        // Calls still queued at the end run, as a message loop's last pass would.
        while (!mQueue.empty())
        {
            // New calls are refused by now, so the queue can only shrink and the loop ends.
            auto call = std::move(mQueue.front());
            mQueue.pop_front();
            lock.unlock();
            call();
            lock.lock();
        }
    }

    std::mutex mQueueMutex;
    std::condition_variable mQueueChanged;
    std::deque<std::function<void()>> mQueue;
    bool mThreadRunning = false;
    bool mPaused = false;
    std::thread mThread;
};

} // namespace Veloran::WrapperLib::Testing
