/*
 * Gives pack tests a complete working environment in a temporary folder and records what the
 * sound-design code does to it. A test writes preset files first; Open then builds the browser,
 * fills its database from those files, starts a message thread and creates the designer on top.
 * Presets written later are only listed after another Populate. The recording classes keep calls
 * and counts in public members, which tests read, clear or preset to steer the answers. Operations
 * go through RunAndWait, so files, status and outcome are inspected only after the task has ended.
 */
#pragma once
// A presets folder with a preset database and a browser controller over it,
// a preset manager that records what the sound-design tools ask of the
// instrument, a message thread of its own, and the sound-design manager
// working on that.
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/PresetBundle.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/Preset/tests/Inside.h"
#include "juceveloranlib/src/Preset/tests/PresetTestSupport.h"
#include "juceveloranlib/src/Preset/tests/QueueMessageThread.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetDatabasePopulation.h"
#include "juceveloranlib/src/PresetBrowser/tests/ControllerTestFixture.h"
#include "juceveloranlib/src/SoundDesignManager/ControllerSoundDesigner.h"
#include "juceveloranlib/src/SoundDesignManager/SpellChecker.h"
#include "juceveloranlib/src/SoundDesignManager/tests/Inside.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
{
namespace fs = std::filesystem;
using JuceVeloranLib::Testing::FakeBrowserView;
using JuceVeloranLib::Testing::FakePresetManager;

// The instrument's folder name below the presets root; paths are built from it as text, so the
// preset files and the browser's folder list must use the same name.
inline constexpr const char* kInstrumentFolder = "Corvane DORER";

// A message thread of its own: posted work runs there in order.
class QueueMessageThread : public IMessageThread
{
public:
    // The thread starts while the object is still being constructed. This works because mThread is
    // the last member: the mutex, the condition variable, the queue and mStop already exist when
    // Loop first touches them.
    QueueMessageThread() : mThread([this] { Loop(); }) {}
    // Work queued before the stop still runs, because Loop returns only on an empty queue; the
    // join waits for it. It must not run on the message thread itself, since a thread cannot join
    // itself.
    ~QueueMessageThread() override
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mStop = true;
        }
        mWake.notify_all();
        mThread.join();
    }
    bool IsMessageThread() const override { return std::this_thread::get_id() == mThread.get_id(); }
    bool Post(std::function<void()> work) override
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            // Once the stop is set, new work is refused with false, so the queue can only shrink
            // while the destructor waits.
            if (mStop)
                return false;
            mQueue.push_back(std::move(work));
        }
        mWake.notify_all();
        return true;
    }
    // Runs the work there and waits for it.
    void Run(const std::function<void()>& work)
    {
        std::mutex doneMutex;
        std::condition_variable doneWake;
        bool done = false;
        // The lambda refers to locals of this call, which stay alive because the call waits below.
        // Call it from another thread: on the message thread the new work would queue behind its
        // own caller and never start.
        Post([&] {
            work();
            // Flag and notification both happen under the lock, so the waiter cannot return and
            // destroy the condition variable while notify_all is still using it.
            std::lock_guard<std::mutex> lock(doneMutex);
            done = true;
            doneWake.notify_all();
        });
        std::unique_lock<std::mutex> lock(doneMutex);
        // The predicate covers work that finishes before the wait begins, and spurious wake-ups.
        doneWake.wait(lock, [&] { return done; });
    }

private:
    void Loop()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        while (true)
        {
            // Wakes for a stop or for work. Work comes first: after a stop the loop goes on until
            // the queue is empty.
            mWake.wait(lock, [this] { return mStop || !mQueue.empty(); });
            if (mQueue.empty())
                return;
            std::function<void()> work = std::move(mQueue.front());
            mQueue.pop_front();
            // The lock is released while the work runs, so that the work can itself call Post
            // without blocking on mMutex.
            lock.unlock();
            work();
            lock.lock();
        }
    }

    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<std::function<void()>> mQueue;
    bool mStop = false;
    std::thread mThread;
};

// A message thread that holds posted work until the test runs it.
using HeldMessageThread = Veloran::JuceVeloranLib::Testing::QueueMessageThread;

// The instrument's preset manager as far as the sound-design tools use it.
class RecordingPresetManager : public IPresetManager
{
public:
    bool IsSoundDesignMode() const override { return mSoundDesign; }
    bool IsValidatorMode() const override { return mValidator; }
    bool GetPreferenceText(const std::string& key, std::string& value, std::int32_t slot) override
    {
        // Key and slot form one map key: "Folder" in slot 0 is stored as "Folder#0". Tests that
        // fill mTextPreferences directly must use the same form.
        const auto found = mTextPreferences.find(key + "#" + std::to_string(slot));
        if (found == mTextPreferences.end())
            return false;
        value = found->second;
        return true;
    }
    void SetPreferenceText(const std::string& key, const std::string& value, std::int32_t slot) override
    {
        mTextPreferences[key + "#" + std::to_string(slot)] = value;
    }
    void CheckPresetSamples(PresetCheckReport& report, const PresetData& preset, std::int32_t index) override
    {
        mCalls.push_back("samples:" + preset.mId.mName);
        // Without a hook the check reports nothing and only leaves its entry in mCalls.
        if (mSampleCheck)
            mSampleCheck(report, preset, index);
    }
    void CollectPresetSamples(PresetData& preset, std::vector<FileToExport>& out, bool) override
    {
        // Files are appended to what the caller already has; a preset name without an entry in
        // mSamples adds none.
        const auto found = mSamples.find(preset.mId.mName);
        if (found != mSamples.end())
            out.insert(out.end(), found->second.begin(), found->second.end());
    }
    bool SetStateFromPresetData(const PresetData& preset) override
    {
        mCalls.push_back("load:" + preset.mId.mName);
        // The preset becomes the current one even when mCanLoad is false, so a test can see what
        // was offered in a refused load.
        mCurrent = preset;
        return mCanLoad;
    }
    bool GenerateDefaultMacros(std::int32_t part, std::optional<std::size_t> macro) override
    {
        mCalls.push_back("macros:" + std::to_string(part) + ":" + (macro ? std::to_string(*macro) : "all"));
        return true;
    }
    bool LoadMacroSlot(std::int32_t part, std::optional<std::size_t> macro) override
    {
        // Part 1 with macro 0 is recorded as "mapping:1:0", and part 1 without a macro as
        // "mapping:1:all".
        mCalls.push_back("mapping:" + std::to_string(part) + ":" + (macro ? std::to_string(*macro) : "all"));
        return true;
    }
    PresetData GetCurrentPresetData() override { return mCurrent; }
    void ListParamIds(std::vector<std::uint32_t>& ids, std::uint32_t part) override
    {
        // The part is only recorded; the same parameter list is returned for each part.
        mListedParts.push_back(part);
        for (const auto& param : mParams)
            ids.push_back(param.first);
    }
    std::string GetParamName(std::uint32_t paramId) override
    {
        // The first entry with the id wins, and an unknown id gives an empty name.
        for (const auto& [id, name] : mParams)
            if (id == paramId)
                return name;
        return {};
    }

    bool mSoundDesign = true;
    bool mValidator = false;
    bool mCanLoad = true;
    std::map<std::string, std::string> mTextPreferences;
    std::vector<std::string> mCalls;
    std::function<void(PresetCheckReport&, const PresetData&, std::int32_t)> mSampleCheck;
    std::map<std::string, std::vector<FileToExport>> mSamples;
    PresetData mCurrent;
    // The instrument's parameters in the order it lists them.
    std::vector<std::pair<std::uint32_t, std::string>> mParams;
    std::vector<std::uint32_t> mListedParts;
};

// A browser view that counts the result-list announcements.
class CountingBrowserView : public FakeBrowserView
{
public:
    // With every panel the controller looks for.
    static std::unique_ptr<CountingBrowserView> Make()
    {
        auto view = std::make_unique<CountingBrowserView>();
        // The ready-made fake has the base type, so its panel names are copied into a counting
        // view. The active-filters panel is a separate member and is made by hand.
        const std::unique_ptr<FakeBrowserView> model = FakeBrowserView::WithAllPanels();
        for (const auto& [name, panel] : model->mPanels)
            view->AddPanel(name);
        view->mActive = std::make_unique<JuceVeloranLib::Testing::FakePanel>("Active Filters");
        return view;
    }
    void OnResultsChanged() override { ++mResultsChanged; }
    void ResultSelectionChanged() override { ++mSelectionsChanged; }
    int mResultsChanged = 0;
    int mSelectionsChanged = 0;
};

// Keeps pack and model notifications in one list, so their relative order can be checked: a change
// of tab 2 appears as "model:2".
class RecordingObserver : public ObserverSoundDesigner
{
public:
    void PackChanged() override { mCalls.push_back("pack"); }
    void ModelChanged(std::int32_t tab) override { mCalls.push_back("model:" + std::to_string(tab)); }
    std::vector<std::string> mCalls;
};

class RecordingStatusBar : public IStatusBar
{
public:
    void StatusChanged() override { ++mChanges; }
    int mChanges = 0;
};

// A preset that passes every check of a pack named `pack`.
inline PresetData MakeValidPreset(const std::string& name, const std::string& pack)
{
    PresetData preset = presettest::MakeDemoInstrumentPreset(name);
    PresetDataId& id = preset.mId;
    id.mName = name;
    id.mPackName = pack;
    id.mInstrumentIndex = OwnInstrumentIndex;
    // Factory presets land under the instrument's "Factory" folder, in a subfolder named after the
    // pack.
    id.mFactory = true;
    id.mFavorite = false;
    id.mSoundDesigner = "Lena Voss";
    id.mComment = "A warm and wide pad for slow pieces.";
    id.mType = "Pad";
    id.mSubtype = "Evolving Pad";
    id.mMode = 0;
    id.mCharacteristics = {{"Styles", {"Dark"}}};
    return preset;
}

class PackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // canonical needs an existing path, so it resolves the temporary folder and the subfolder
        // names are appended afterwards. With links resolved, the paths can be compared as text.
        mRoot = fs::canonical(mDir.Path()).generic_string() + "/presets";
        mResources = fs::canonical(mDir.Path()).generic_string() + "/resources";
        mExport = fs::canonical(mDir.Path()).generic_string() + "/export";
        fs::create_directories(mRoot);
        fs::create_directories(mResources);
        fs::create_directories(mExport);
        mManager.SetPresetsRoot(mRoot);
        // Fills slot 0 of the export folder preference directly, in the "key#slot" form that
        // GetPreferenceText looks up.
        mManager.mTextPreferences[std::string(kExportFolderPreference) + "#0"] = mExport;
    }

    void TearDown() override
    {
        // The write hook outlives a test object. An assertion that leaves a test early would skip
        // the test's own reset, so it is cleared here too.
        Veloran::TestAccess<Veloran::JuceVeloranLib::PresetWriteFaults>::SetHook(nullptr);
        // The designer goes before the fixture's hold on the message thread, and while the
        // manager, observer and status bar it was given still exist.
        mDesigner.reset();
        mMessageThread.reset();
    }

    std::string PresetPath(const PresetDataId& id) const
    {
        // Uses the fixture's instrument folder whatever instrument index the id has, so presets of
        // other products need another way of being saved.
        return id.GetPresetFilePath(mRoot + "/" + kInstrumentFolder, id.mFactory);
    }

    std::string Write(PresetData preset)
    {
        const std::string path = PresetPath(preset.mId);
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset)) << path;
        return path;
    }

    // The browser over the presets written so far, the message thread and the manager.
    void Open(bool withMessageThread = true)
    {
        auto controller = std::make_unique<PresetBrowserController>(mRoot + "/db.db3", &mBrowserManager,
                                                                    std::vector<std::string>{kInstrumentFolder});
        ASSERT_TRUE(controller->GetModel().mDatabase.IsLoaded());
        controller->Init(false);
        // The plain pointer is taken before the manager receives the controller; it is valid only
        // as long as the manager keeps that controller.
        mBrowser = controller.get();
        mManager.SetPresetBrowserController(std::move(controller));
        Populate();
        // With false, neither the manager nor mMessageThread gets a thread from the fixture.
        if (withMessageThread)
        {
            mMessageThread = std::make_shared<QueueMessageThread>();
            mManager.SetMessageThread(mMessageThread);
        }
        mDesigner = std::make_unique<ControllerSoundDesigner>(&mManager, OwnInstrumentIndex);
        // Puts in a checker built from the test dictionaries, so spelling results do not depend on
        // what the constructor set up.
        Veloran::Inside(*mDesigner).SetSpellChecker(MakeSpellChecker());
        // Observer and status bar are attached last, so they hold nothing from the construction
        // itself.
        mDesigner->AddObserver(&mObserver);
        mDesigner->SetStatusBar(&mStatusBar);
    }

    void Populate()
    {
        PopulationFlags flags;
        PopulationOptions options;
        options.mResourcesFolder = mResources;
        // Reads the preset files into the model of the open browser, so mBrowser must be set. It
        // can be called again after more files are written.
        PresetDatabasePopulator populator(mBrowser->GetModel(), flags, options);
        const PopulationResult result = populator.populateDatabase();
        ASSERT_TRUE(result.mCompleted);
    }

    static std::unique_ptr<SpellChecker> MakeSpellChecker()
    {
        auto checker = std::make_unique<SpellChecker>(std::string(DICTIONARY_DIR) + "/en_US.aff",
                                                      std::string(DICTIONARY_DIR) + "/en_US.dic");
        checker->AddDictionary(std::string(DICTIONARY_DIR) + "/en_US_veloran.dic");
        return checker;
    }

    // Runs an operation as the window does and waits for its end.
    void RunAndWait(const std::function<void()>& task)
    {
        // The steps depend on each other: the task must be accepted, waited for, seen as finished
        // and then acknowledged. A test can then start its next operation.
        ASSERT_TRUE(mDesigner->RunTask(task, true));
        mDesigner->WaitForTask();
        ASSERT_EQ(mDesigner->GetTaskState(), kTaskFinished);
        ASSERT_TRUE(mDesigner->AcknowledgeFinishedTask());
    }

    ControllerSoundDesigner::Status Status() const { return mDesigner->GetStatus(); }

    std::vector<std::int32_t> Codes(const PresetCheckReport& report) const
    {
        std::vector<std::int32_t> codes;
        // A code is repeated for each of its issues: two issues under code 3 and one under code 7
        // give 3, 3, 7.
        for (const auto& [code, issues] : report.mFindings)
            for (std::size_t i = 0; i < issues.size(); ++i)
                codes.push_back(code);
        return codes;
    }

    static PresetData Read(const std::string& path)
    {
        PresetData preset;
        EXPECT_TRUE(PresetData::ReadPresetFile(path, preset, 0)) << path;
        return preset;
    }
    static bool Exists(const std::string& path)
    {
        // The overload with an error code makes a failed query count as "not there" instead of
        // throwing.
        std::error_code ignored;
        return fs::exists(path, ignored);
    }
    static std::string Bytes(const std::string& path) { return logtest::ReadFile(path); }

    // Every regular file below the folder, relative, sorted.
    static std::vector<std::string> FilesBelow(const std::string& folder)
    {
        std::vector<std::string> files;
        std::error_code ignored;
        // A missing folder gives the end iterator at once and so an empty list, which lets tests
        // check that a pack folder is empty or gone in one step.
        for (auto it = fs::recursive_directory_iterator(folder, ignored); it != fs::recursive_directory_iterator();
             ++it)
            if (it->is_regular_file())
                files.push_back(fs::relative(it->path(), folder).generic_string());
        // Directory order is unspecified, so the list is sorted to compare with a fixed one.
        std::sort(files.begin(), files.end());
        return files;
    }

    logtest::TempDir mDir;
    std::string mRoot;
    std::string mResources;
    std::string mExport;
    FakePresetManager mBrowserManager;
    RecordingPresetManager mManager;
    PresetBrowserController* mBrowser = nullptr;
    std::shared_ptr<IMessageThread> mMessageThread;
    RecordingObserver mObserver;
    RecordingStatusBar mStatusBar;
    // Declared last and so destroyed first, before the manager, observer and status bar it points
    // to.
    std::unique_ptr<ControllerSoundDesigner> mDesigner;
};
} // namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
