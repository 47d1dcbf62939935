/*
 * Feeds the sound store with the preset packs offered by the companion application, and carries
 * the store's requests and timers back to the component. Pack data is fetched through a shared
 * companion link, often on a background task, kept in mPurchasableContent, then turned into store
 * packs by one load method. That load waits for the background task first, so the list is not read
 * while the task fills it. Download notices come in through a process-wide listener that passes
 * them to the registered components. The companion link is started on demand and has its own
 * mutex.
 */
#include "basictools/Log.h"
#include "basictools/Timing.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/SoundStore/SoundStoreController.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include <boost/property_tree/ptree.hpp>
#include <juce_events/juce_events.h>
#include <utf8.h>

#include <algorithm>
#include <chrono>
#include <iterator>

namespace Veloran::WrapperLib
{
using JuceVeloranLib::PresetPackInfo;
using JuceVeloranLib::SoundStoreController;

namespace
{
using Tree = boost::property_tree::ptree;
constexpr char kPathSeparator = '.';

// A missing node gives an empty string, so callers need no check of their own.
std::string TreeText(const Tree& tree, const std::string& path)
{
    return tree.get<std::string>(Tree::path_type(path, kPathSeparator), std::string());
}

// A list of names from an array property, sorted, without duplicates.
std::vector<std::string> TreeNames(const Tree& tree, const std::string& path)
{
    // The entries of an array have empty keys in a property tree, so the keys are ignored and the
    // values taken.
    std::vector<std::string> names;
    if (const auto child = tree.get_child_optional(Tree::path_type(path, kPathSeparator)))
        for (const auto& [key, value] : *child)
            names.push_back(value.get_value<std::string>());
    // std::unique drops neighbouring duplicates only, so the sort has to come first: B, A, B
    // becomes A, B, B and then A, B.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string DollarPrice(std::string price)
{
    // The search goes on one character after the "$" just written. "US$5 US$3" becomes "$5 US$3",
    // and the search from index 1 then finds the second price.
    for (std::size_t at = price.find("US$"); at != std::string::npos; at = price.find("US$", at + 1))
        price.replace(at, 3, "$");
    return price;
}

// wchar_t holds code points on Linux; one that is none is left out.
std::string Utf8(const std::wstring& text)
{
    std::string bytes;
    for (const wchar_t c : text)
    {
        // As an unsigned number, a negative wchar_t becomes a huge value that fits none of the
        // ranges below and is dropped.
        const auto code = static_cast<std::uint32_t>(c);
        if (code < 0x80)
            bytes.push_back(static_cast<char>(code));
        else if (code < 0x800)
        {
            // Two bytes, for example U+00E9: 0xE9 >> 6 is 3, giving 0xC3, and the low six bits
            // 0x29 give 0xA9.
            bytes.push_back(static_cast<char>(0xC0 | (code >> 6)));
            bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else if (code < 0x10000 && (code < 0xD800 || code > 0xDFFF))
        {
            // Three bytes, for example U+20AC gives E2 82 AC. The surrogates D800 to DFFF are no
            // code points of their own, so the condition keeps them out.
            bytes.push_back(static_cast<char>(0xE0 | (code >> 12)));
            bytes.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else if (code >= 0x10000 && code < 0x110000)
        {
            // Four bytes, for example U+1F600 gives F0 9F 98 80.
            bytes.push_back(static_cast<char>(0xF0 | (code >> 18)));
            bytes.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return bytes;
}

// The reverse, for texts that are valid UTF-8 (false, and nothing set, otherwise).
bool WideFromUtf8(const std::string& text, std::wstring& wide)
{
    // Checked first because utf8to32 throws on malformed text; the caller gets false instead and
    // wide stays as it was.
    if (!utf8::is_valid(text.begin(), text.end()))
        return false;
    std::u32string codes;
    utf8::utf8to32(text.begin(), text.end(), std::back_inserter(codes));
    wide.assign(codes.begin(), codes.end());
    return true;
}

// The companion link has one listener; every component with a store hears
// its download notices through this one (a store takes only the notices of
// downloads it asked for).
class StoreLinkListeners final : public Zentra::IZentraLinkListener
{
public:
    static StoreLinkListeners& Get()
    {
        // Built on the first call; C++ makes that initialization safe when several threads get
        // here at once.
        static StoreLinkListeners listeners;
        return listeners;
    }

    void Add(Zentra::ZentraLink& link, BaseController* component)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // A component added twice is stored once, so it does not hear a notice twice.
        if (std::find(mComponents.begin(), mComponents.end(), component) == mComponents.end())
            mComponents.push_back(component);
        // Set with the mutex held, as in Remove, so the link's listener and the list change
        // together. Setting it again for a later component just repeats the same pointer.
        link.SetListener(this);
    }

    void Remove(Zentra::ZentraLink& link, BaseController* component)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mComponents.erase(std::remove(mComponents.begin(), mComponents.end(), component), mComponents.end());
        // The listener stays on the link until the last component has left.
        if (mComponents.empty())
            link.SetListener(nullptr);
    }

    // Message thread.
    void OnDownloadProgress(std::int32_t productNumber, float progress) override
    {
        ForEach([&](BaseController& component) { component.OnDownloadProgress(productNumber, progress); });
    }
    void OnDownloadFinished(std::int32_t productNumber, bool flag, const std::string& component) override
    {
        ForEach([&](BaseController& each) { each.OnDownloadFinished(productNumber, flag, component); });
    }

private:
    template <class Function>
    void ForEach(Function function)
    {
        // The calls run on a copy with the mutex released. A component that adds or removes itself
        // from within a notice would otherwise lock a mutex its own thread already holds, and
        // erasing from the list would upset the loop.
        std::vector<BaseController*> components;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            components = mComponents;
        }
        for (BaseController* component : components)
        {
            {
                // One that went meanwhile is left out.
                std::lock_guard<std::mutex> lock(mMutex);
                if (std::find(mComponents.begin(), mComponents.end(), component) == mComponents.end())
                    continue;
            }
            function(*component);
        }
    }

    std::mutex mMutex;
    // Plain pointers that are not owned: a component has to be removed before it is destroyed,
    // which ReleaseCompanionLink does.
    std::vector<BaseController*> mComponents;
};
} // namespace

// What the store controller reaches of the component: downloads, the
// offered packs, presets, preferences and statistics; and its timers, which
// run on the message thread whether an editor is open or not.
class BaseController::SoundStoreLink final : public JuceVeloranLib::ISoundStoreHost,
                                             public JuceVeloranLib::IControllerTimer,
                                             private juce::MultiTimer
{
public:
    explicit SoundStoreLink(BaseController& component) : mComponent(component) {}
    ~SoundStoreLink() override
    {
        // Cleared before the timers stop, so a callback that still comes finds no store and
        // returns.
        mStore = nullptr;
        for (const int id : mStarted)
            juce::MultiTimer::stopTimer(id);
    }
    // The store keeps the address of this object as its host and its timer, so a copy would not be
    // connected to anything.
    SoundStoreLink(const SoundStoreLink&) = delete;
    SoundStoreLink& operator=(const SoundStoreLink&) = delete;

    // Null detaches the store; timers that still run then do nothing.
    void SetStore(SoundStoreController* store) { mStore = store; }

    // ISoundStoreHost.
    // The store reaches the component through the preset manager, which
    // holds its pack download request and its content refresh.
    bool RequestPackDownload(std::int32_t productId, const std::string& destination,
                             const std::string& component) override
    {
        std::wstring wideDestination;
        std::wstring wideComponent;
        // Without a preset manager, or when one of the texts is not valid UTF-8, the request goes
        // straight to the component with its bytes unchanged.
        if (mComponent.mPresetManager == nullptr || !WideFromUtf8(destination, wideDestination) ||
            !WideFromUtf8(component, wideComponent))
            return mComponent.StartPresetPackDownload(productId, destination, component);
        return mComponent.mPresetManager->StartPresetPackDownload(productId, wideDestination, wideComponent);
    }
    void LoadStoreContent() override
    {
        // The direct way loads the packs too, but without filtering the preset list again.
        if (mComponent.mPresetManager != nullptr)
            mComponent.mPresetManager->RefreshStoreContent();
        else
            mComponent.RefreshStoreContent(true, false);
    }
    bool IsPresetLoaded() const override
    {
        return mComponent.mPresetManager != nullptr && mComponent.mPresetManager->IsPresetLoaded();
    }
    bool SaveEditedPresetToTemporaryFile(std::string& path, std::int32_t part) override
    {
        return mComponent.mPresetManager != nullptr && mComponent.mPresetManager->SavePartToTempFile(path, part);
    }
    void SetPreferenceValue(const std::string& key, float value, bool saveNow, std::int32_t slot) override
    {
        if (mComponent.mPresetManager != nullptr)
            mComponent.mPresetManager->SetPreferenceValue(key, value, saveNow, slot);
    }
    void LoadPresetState(const JuceVeloranLib::StorePresetRestore& restore) override
    {
        if (mComponent.mPresetManager != nullptr)
            mComponent.mPresetManager->LoadPresetState(restore);
    }
    void SendStatsEvent(const std::string& category, const std::string& event, const nlohmann::json& content,
                        std::int32_t revision) override
    {
        if (mComponent.mPresetManager != nullptr)
            mComponent.mPresetManager->SendStatsEvent(category, event, content, revision);
    }

    // IControllerTimer.
    void StartTimer(std::int32_t timerId, std::int32_t intervalMs) override
    {
        // The set keeps one entry for an id started several times. JUCE restarts a running timer
        // with the new interval.
        mStarted.insert(timerId);
        juce::MultiTimer::startTimer(timerId, intervalMs);
    }
    void StopTimer(std::int32_t timerId) override { juce::MultiTimer::stopTimer(timerId); }

private:
    void timerCallback(int timerId) override
    {
        if (mStore == nullptr)
            return;
        // An exception must not pass into the JUCE message loop that calls this, so it is logged
        // here and the timer keeps running.
        try
        {
            mStore->timerCallback(timerId);
        }
        catch (const std::exception& e)
        {
            VLOG("internal", 4, "store timer ", timerId, " failed: ", e.what());
        }
        catch (...)
        {
            VLOG("internal", 4, "store timer ", timerId, " failed");
        }
    }

    BaseController& mComponent;
    SoundStoreController* mStore = nullptr;
    // Ids that were started at some time. StopTimer leaves them in, as stopping a stopped timer
    // again does no harm in the destructor.
    std::set<int> mStarted;
};

std::unique_ptr<JuceVeloranLib::PresetBrowserController> BaseController::MakeSoundStore(
    const std::string& databasePath, const std::vector<std::string>& instrumentNames)
{
    // The previous store is gone by now: its link may go too.
    ReleaseStoreLink();
    // The store is kept in its own type until the return, because the calls below need more than
    // the browser interface that the caller receives.
    auto store = std::make_unique<SoundStoreController>(databasePath, mBrowserManagerLink.get(), instrumentNames);
    mStoreLink = std::make_shared<SoundStoreLink>(*this);
    // Both directions are wired here: the link reaches the store for timer callbacks, and the
    // store reaches the link for requests and timers. The store gets plain pointers, so mStoreLink
    // has to stay until the store is gone.
    mStoreLink->SetStore(store.get());
    store->SetStoreHost(mStoreLink.get());
    store->SetTimer(mStoreLink.get());
    return store;
}

void BaseController::ReleaseStoreLink()
{
    // Detached before the reset: should something else still hold the shared link, its timers no
    // longer reach the store.
    if (mStoreLink)
        mStoreLink->SetStore(nullptr);
    mStoreLink.reset();
}

// Can be called before any request: the first call starts the link, later ones return at the
// check. The lock spans the whole start, so two threads cannot both start it.
void BaseController::EnsureCompanionLink()
{
    std::lock_guard<std::mutex> lock(mCompanionLinkMutex);
    if (mCompanionLink)
        return;
    // This reference keeps the link running between requests, whose local Ref objects share it.
    // Start also gets a function that posts tasks to the message loop, and the session's start
    // time unless that is 0.
    mCompanionLink = std::make_unique<Zentra::ZentraLink::Ref>();
    (*mCompanionLink)
        ->Start(
            JuceVeloranLib::GetInstrumentName(kInstrumentId, true),
            [](std::function<void()> task) { PluginMessageLoop::GetInstance().Post(std::move(task)); },
            mSessionStartTime != 0 ? std::optional<std::int64_t>(mSessionStartTime) : std::nullopt);
    StoreLinkListeners::Get().Add(**mCompanionLink, this);
}

void BaseController::ReleaseCompanionLink()
{
    // Taken out under the lock but released outside it, so stopping the link does not block a
    // thread that wants the mutex. A second call finds nothing and returns.
    std::unique_ptr<Zentra::ZentraLink::Ref> link;
    {
        std::lock_guard<std::mutex> lock(mCompanionLinkMutex);
        link = std::move(mCompanionLink);
    }
    if (!link)
        return;
    // The listener goes while the link still exists, so no notice reaches a component on its way
    // out.
    StoreLinkListeners::Get().Remove(**link, this);
    // The last reference stops the link (and its I/O thread) here.
    link.reset();
}

void BaseController::SendStats(const nlohmann::json& record)
{
    VLOG("stats", 1, "session statistics: ", record.dump());
    bool started = false;
    {
        // The lock covers just this look: EnsureCompanionLink takes the same mutex below and would
        // block if it were still held.
        std::lock_guard<std::mutex> lock(mCompanionLinkMutex);
        started = mCompanionLink != nullptr;
    }
    if (!started)
    {
        // Starting the companion can hold the host for a while (host scans
        // included): only a session whose statistics go out starts it.
        bool sent = false;
        try
        {
            // The duration read from the record decides whether its statistics go out. A record
            // without one throws, and sent stays false.
            sent = Zentra::AddStatsCommand::IsSentAfter(Zentra::AddStatsCommand::ReadSessionDuration(record));
        }
        catch (const nlohmann::json::exception&)
        {
            // No duration: nothing would go out.
        }
        if (!sent)
            return;
        EnsureCompanionLink();
    }
    Zentra::ZentraLink::Ref link;
    // SendStats takes no record of its own, so the record is set first.
    link->SetStats(record);
    link->SendStats();
}

bool BaseController::GetResources(nlohmann::json& out, std::int32_t productId)
{
    EnsureCompanionLink();
    Zentra::ZentraLink::Ref link;
    // Stays false when WithChannel does not run the function. The result therefore needs both
    // flags: the channel was reached and the request succeeded.
    bool received = false;
    const bool ran =
        link->WithChannel([&](Zentra::ZentraChannel& channel) { received = channel.GetResources(out, productId); });
    return ran && received;
}

void BaseController::OpenCompanionWindow()
{
    // A zero wait merely asks whether the earlier request has ended. While it runs, a further
    // click is ignored; replacing its future would block here, since a future from std::async
    // waits when it is let go.
    if (mCompanionWindowTask.valid() &&
        mCompanionWindowTask.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    EnsureCompanionLink();
    // The task captures nothing of the component and takes its own reference to the link, which
    // keeps the link alive while it works.
    mCompanionWindowTask = std::async(std::launch::async, [] {
        Zentra::ZentraLink::Ref link;
        // After the start-up's version request, which holds the channel first.
        link->WaitForStartUp();
        link->WithChannel([](Zentra::ZentraChannel& channel) { channel.OpenGui(); });
    });
    ListCompanionTasks();
}

void BaseController::ListCompanionTasks()
{
    // The function waits for both tasks, whichever caller registered it. The store task works on
    // this component, so it must end before the component does.
    mCompanionTasksTeardown.Set("companion requests", [this] {
        if (mStoreTask.valid())
            mStoreTask.wait();
        if (mCompanionWindowTask.valid())
            mCompanionWindowTask.wait();
    });
}

SoundStoreController* BaseController::GetSoundStore() const
{
    // Null when there is no browser or it is one without a store, so callers test the result.
    return dynamic_cast<SoundStoreController*>(GetPresetBrowserController());
}

bool BaseController::RequestPurchasableContent(std::vector<Zentra::PurchasableContent>& content)
{
    EnsureCompanionLink();
    Zentra::ZentraLink::Ref link;
    // Off the message thread: the agent's version, which the request needs,
    // is asked for first, or the request would find none and fail.
    link->WaitForStartUp();
    bool received = false;
    const bool ran = link->WithChannel([&](Zentra::ZentraChannel& channel) {
        // Received into a local list, so a failed request leaves the caller's earlier content
        // untouched.
        std::vector<Zentra::PurchasableContent> list;
        received = channel.GetPurchasableContent(list);
        if (received)
            content = std::move(list);
    });
    return ran && received;
}

bool BaseController::SendStoreDownload(const Zentra::DownloadArgs& args)
{
    EnsureCompanionLink();
    Zentra::ZentraLink::Ref link;
    bool sent = false;
    const bool ran = link->WithChannel([&](Zentra::ZentraChannel& channel) { sent = channel.Download(args); });
    // True means that the request was handed over, not that the download has ended; its progress
    // and end come later as notices.
    return ran && sent;
}

void BaseController::WaitForStoreTask()
{
    // wait() leaves the future valid, so this can be called any number of times. The store task
    // must not call it, as it would wait for itself.
    if (mStoreTask.valid())
        mStoreTask.wait();
}

void BaseController::AskPurchasableContentAtInit()
{
    // A failed request is logged and the previous list kept; the load below takes place either
    // way.
    if (HasSoundStore())
    {
        VLOG("internal", 2, "Init : Ask Zentra Purchasable Content");
        if (!RequestPurchasableContent(mPurchasableContent))
            VLOG("internal", 4, "UpdatePurchasableContent : Fail to GetPurchasableContent");
    }
    // On the background task the load has to be posted: it begins by waiting for that very task,
    // and it touches the editor and the store.
    if (PluginMessageLoop::GetInstance().IsMessageThreadOrLocked())
        LoadPurchasableContentIntoStore(true, false);
    else
        PostControllerMessage(BaseControllerMessageListener::kStoreContent, 0, 0, ParamValue(1.0f));
}

void BaseController::StartPurchasableContentUpdate(const std::vector<std::uint32_t>& /*instrumentIds*/)
{
    // One request at a time; a later one still runs once the earlier ended.
    WaitForStoreTask();
    // The store's request waits for the companion: off the message thread.
    // Without a store it asks nothing, but its load still tells the editor
    // which extra parts hold an instrument.
    mStoreTask = std::async(std::launch::async, [this] { AskPurchasableContentAtInit(); });
    // Registered once the future is stored, so that the teardown has a task to wait for.
    ListCompanionTasks();
}

void BaseController::UpdatePurchasableContent()
{
    VLOG("internal", 2, "Update : Ask Zentra Purchasable Content");
    if (!RequestPurchasableContent(mPurchasableContent))
        VLOG("internal", 4, "UpdatePurchasableContent : Fail to GetPurchasableContent");
    // Loads even after a failed request, with the list received earlier, and filters the preset
    // list again.
    LoadPurchasableContentIntoStore(true, true);
}

PresetPackInfo BaseController::MakeStorePack(const Zentra::PurchasableContent& content, SoundStoreController* store)
{
    PresetPackInfo pack;
    pack.mProductId = content.mId;
    pack.mName = content.mName;
    pack.mBaseline = content.mBaseline;
    // The intro phrase, if present, becomes the first line: "Warm pads" and "40 presets" give
    // "Warm pads", a line break, then "40 presets".
    const std::string intro = TreeText(content.mDetails, "intro_phrase");
    pack.mDescription = intro.empty() ? content.mDescription : intro + "\n" + content.mDescription;
    pack.mIssueDate = content.mIssuedOn;
    pack.mPrice = DollarPrice(content.mPrice);
    pack.mBasePrice = DollarPrice(content.mBasePrice);
    pack.mIsFree = content.mIsFree;
    pack.mIsCurrentlyFree = content.mIsCurrentlyFree;
    pack.mDiscount = content.mDiscount;
    pack.mIconsFolder = content.mIconsFolder;
    pack.mSoundDesigner = TreeText(content.mDetails, "sound_designer");
    // Falls back to 0 when the count is missing or is not a number.
    pack.mPresetCount = content.mDetails.get<std::int32_t>("preset_count", 0);
    // The product's name as this library knows it, whatever the companion calls it.
    for (const Zentra::PurchasableParent& parent : content.mParents)
        pack.mParents.emplace_back(
            parent.mId, parent.mId > 0 ? JuceVeloranLib::GetInstrumentName(static_cast<std::uint32_t>(parent.mId), true)
                                       : std::string());
    // The index creates the genre even when it has no subgenres, and the set drops repeated ones.
    for (const auto& [genre, subgenres] : content.mTextSets)
        pack.mGenres[genre].insert(subgenres.begin(), subgenres.end());
    pack.mPreviews = TreeNames(content.mDetails, "previewable");
    // Without its list the pack would lose the presets the store has for it.
    if (store != nullptr && !content.mDetails.get_child_optional(Tree::path_type("all_presets", kPathSeparator)))
        pack.mPresets = store->GetPackPresetNames(pack.mName);
    else
        pack.mPresets = TreeNames(content.mDetails, "all_presets");
    // Computed last, from the filled pack: a field set after this point would not be part of the
    // hash.
    pack.mContentHash = JuceVeloranLib::ComputePackContentHash(pack);
    pack.mHashComputed = true;
    return pack;
}

void BaseController::LoadPurchasableContentIntoStore(bool contentChanged, bool refilter)
{
    // The background task writes mPurchasableContent, so it has to end before the list is read
    // below.
    WaitForStoreTask();
    // Done before the store is looked up, so an editor learns about slots 1 and 2 even when there
    // is no store or it is busy.
    if (mEditorHost != nullptr)
        mEditorHost->SetSlotsAvailable(SlotHasContent(1), SlotHasContent(2));
    SoundStoreController* store = GetSoundStore();
    if (store == nullptr || store->IsBusy())
        return;
    // While the database is populated the store reads its packs at its next opening.
    if (HasSoundStore() && contentChanged && !store->IsPopulating())
    {
        CTiming timing("ActivatedProductsChanged", 2, true);
        VLOG("internal", 2, "Loading Purchasable Content into Sound Store Controller");
        const std::string kind = SoundStoreController::GetContentKind();
        // The companion's list can hold other kinds of content; those entries are passed over and
        // do not reach the sync.
        std::vector<PresetPackInfo> packs;
        for (const auto& content : mPurchasableContent)
            if (content.mKind == kind)
                packs.push_back(MakeStorePack(content, store));
        // The order matters: the packs are synchronized, the lists are rebuilt from them, and then
        // the current pack may advance, unless the store is in its no-pack state.
        store->SyncPurchasablePacks(packs);
        store->RefreshPackLists();
        if (store->GetStoreState() != JuceVeloranLib::kStoreNoPack)
            store->AdvanceCurrentPack();
    }
    // Independent of the block above, so it also runs when no packs were loaded. With a refresh
    // pending it is left out.
    if (refilter && !store->IsRefreshPending())
        store->UpdateSmartFilledControllers(true);
}

void BaseController::RefreshStoreContent(bool load, bool refilter)
{
    // Without load nothing happens, whatever refilter says.
    if (load)
        LoadPurchasableContentIntoStore(true, refilter);
}

bool BaseController::StartPresetPackDownload(std::int32_t packId, const std::string& folder, const std::string& name)
{
    VLOG("internal", 2, "Start Zentra Preset Pack download ", name, " ", folder);
    // Id 0 names no pack, so the request is refused before the companion is started for it.
    if (packId == 0)
        return false;
    Zentra::DownloadArgs args;
    args.mId = packId;
    args.mKind = "inapp";
    args.mFlag1 = true;
    args.mFlag2 = true;
    args.mDestinationFolder = folder;
    args.mFlag3 = true;
    args.mFlag4 = false;
    args.mAuxText = name;
    return SendStoreDownload(args);
}

bool BaseController::RequestPackDownload(std::int32_t pack, const std::wstring& destination,
                                         const std::wstring& component)
{
    // Converts both texts to UTF-8 for the companion. Utf8 leaves out values that are no code
    // points, so the result can be shorter than the input.
    return StartPresetPackDownload(pack, Utf8(destination), Utf8(component));
}

void BaseController::OnPackContentChanged(const std::set<std::int32_t>& /*packIds*/)
{
    if (GetSoundStore() == nullptr)
        return;
    WaitForStoreTask();
    // Works from the list already received, without asking the companion again. The whole list is
    // synchronized, so the ids are not needed.
    LoadPurchasableContentIntoStore(true, true);
}

void BaseController::OnDownloadProgress(std::int32_t packId, float progress)
{
    // Without a store there is nowhere to show progress, and the notice is dropped.
    if (SoundStoreController* store = GetSoundStore())
        store->SetPackDownloadProgress(packId, progress);
}

void BaseController::OnDownloadDone(const Zentra::DownloadInfo& info)
{
    SoundStoreController* store = GetSoundStore();
    if (store == nullptr)
        return;
    VLOG("internal", 2, "Zentra Download Done!");
    // A finished download with id 0 belongs to no pack, so the store is not told.
    if (info.mId == 0)
        return;
    store->OnPackDownloadDone(info.mId, info.mFlag, info.mComponent);
}

void BaseController::OnSyncDone()
{
    if (GetSoundStore() == nullptr)
        return;
    VLOG("internal", 2, "Zentra Sync Done!");
    // The companion's data may differ after a sync, so the list is requested again and not just
    // reloaded. The request runs on the calling thread and waits for the link's start-up.
    UpdatePurchasableContent();
}

void BaseController::OnPacksAvailable(bool success, const std::vector<std::int32_t>& packIds)
{
    SoundStoreController* store = GetSoundStore();
    if (store == nullptr || !success)
        return;
    // All statuses are updated before the lists are rebuilt once, not after every pack.
    for (const std::int32_t id : packIds)
        store->UpdatePackStatus(id);
    store->RefreshPackLists();
}

void BaseController::OnPackAvailable(std::int32_t packId)
{
    if (GetSoundStore() == nullptr)
        return;
    UpdatePurchasableContent();
    // The update may have replaced the browser; take it again.
    SoundStoreController* store = GetSoundStore();
    if (store == nullptr)
        return;
    const std::string name = store->GetPackName(packId);
    // Both tests are needed: a pack without its download cannot be installed, and one already
    // installed is not installed again when the notice repeats.
    if (store->IsPackDownloaded(name) && !store->IsPackInstalled(name))
        store->InstallPack(packId, name);
    // Comes after a possible installation, so the status is worked out with that step already
    // requested.
    store->UpdatePackStatus(packId);
}

void BaseController::RefreshStoreAndSlotViews()
{
    // One function serves both ways below. The content counts as unchanged, so the packs are not
    // synchronized again, only the list is filtered.
    auto refresh = [this] {
        LoadPurchasableContentIntoStore(false, true);
        if (mPresetManager != nullptr)
            mPresetManager->ForEachListener([](JuceVeloranLib::IPresetManager::IListener& listener) {
                listener.PresetManagerChangedNotification();
            });
        CloseExtraSlotViews();
    };
    PluginMessageLoop& loop = PluginMessageLoop::GetInstance();
    if (!loop.IsMessageThreadOrLocked())
    {
        // The posted call holds a reference, so the component outlives it.
        addRef();
        // The reference is given back last, since releasing it may destroy the component that the
        // refresh still uses.
        loop.Post([this, refresh] {
            refresh();
            release();
        });
        return;
    }
    refresh();
}

void BaseController::UpdateStorePackSamplesFolders()
{
    SoundStoreController* store = GetSoundStore();
    if (store == nullptr)
        return;
    // The samples of the current pack's download, before it is installed.
    const std::string folder = store->GetCurrentPackDownloadFolder();
    // Covers the slots of the first row. The cast gives null for a slot with no samples manager or
    // one of another type, and that slot is skipped.
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
        if (auto* samples = dynamic_cast<SamplesManager*>(mInstrumentSlots[0][slot].mRecord.mSamplesManager.get()))
            samples->SetStorePackFolder(folder);
}
} // namespace Veloran::WrapperLib
