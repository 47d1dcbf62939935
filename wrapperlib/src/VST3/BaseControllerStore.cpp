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

#include <algorithm>
#include <chrono>

namespace Veloran::WrapperLib
{
using JuceVeloranLib::PresetPack;
using JuceVeloranLib::SoundStoreController;

namespace
{
using Tree = boost::property_tree::ptree;
constexpr char kPathSeparator = '.';

std::string TreeText(const Tree& tree, const std::string& path)
{
    return tree.get<std::string>(Tree::path_type(path, kPathSeparator), std::string());
}

// A list of names from an array property, sorted, without duplicates; none
// when the property is absent.
std::optional<std::vector<std::string>> TreeNames(const Tree& tree, const std::string& path)
{
    const auto child = tree.get_child_optional(Tree::path_type(path, kPathSeparator));
    if (!child)
        return std::nullopt;
    std::vector<std::string> names;
    for (const auto& [key, value] : *child)
        names.push_back(value.get_value<std::string>());
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string DollarPrice(std::string price)
{
    for (std::size_t at = price.find("US$"); at != std::string::npos; at = price.find("US$", at + 1))
        price.replace(at, 3, "$");
    return price;
}
} // namespace

SoundStoreController* BaseController::GetSoundStore() const
{
    return dynamic_cast<SoundStoreController*>(GetPresetBrowserController());
}

bool BaseController::RequestPurchasableContent(std::vector<Zentra::PurchasableContent>& content)
{
    Zentra::ZentraLink::Ref link;
    bool received = false;
    const bool ran = link->WithChannel([&](Zentra::ZentraChannel& channel) {
        std::vector<Zentra::PurchasableContent> list;
        received = channel.GetPurchasableContent(list);
        if (received)
            content = std::move(list);
    });
    return ran && received;
}

bool BaseController::SendStoreDownload(const Zentra::DownloadArgs& args)
{
    Zentra::ZentraLink::Ref link;
    bool sent = false;
    const bool ran = link->WithChannel([&](Zentra::ZentraChannel& channel) { sent = channel.Download(args); });
    return ran && sent;
}

void BaseController::WaitForStoreTask()
{
    if (mStoreTask.valid())
        mStoreTask.wait();
}

void BaseController::AskPurchasableContentAtInit()
{
    if (HasSoundStore())
    {
        VLOG("internal", 2, "Init : Ask Zentra Purchasable Content");
        if (!RequestPurchasableContent(mPurchasableContent))
            VLOG("internal", 4, "UpdatePurchasableContent : Fail to GetPurchasableContent");
    }
    if (PluginMessageLoop::GetInstance().IsMessageThreadOrLocked())
        LoadPurchasableContentIntoStore(true, false);
    else
        PostControllerMessage(BaseControllerMessageListener::kStoreContent, 0, 0, ParamValue(1.0f));
}

void BaseController::StartPurchasableContentUpdate(const std::vector<std::uint32_t>& /*instrumentIds*/)
{
    // The store's request waits for the companion: off the message thread.
    if (!HasSoundStore() || mStoreTask.valid())
        return;
    mStoreTask = std::async(std::launch::async, [this] { AskPurchasableContentAtInit(); });
}

void BaseController::UpdatePurchasableContent()
{
    VLOG("internal", 2, "Update : Ask Zentra Purchasable Content");
    if (!RequestPurchasableContent(mPurchasableContent))
        VLOG("internal", 4, "UpdatePurchasableContent : Fail to GetPurchasableContent");
    LoadPurchasableContentIntoStore(true, true);
}

PresetPack BaseController::MakeStorePack(const Zentra::PurchasableContent& content, const SoundStoreController& store)
{
    PresetPack pack;
    pack.mId = content.mId;
    pack.mName = content.mName;
    const std::string intro = TreeText(content.mDetails, "intro_phrase");
    pack.mDescription = intro.empty() ? content.mDescription : intro + "\n" + content.mDescription;
    pack.mPrice = DollarPrice(content.mPrice);
    pack.mBasePrice = DollarPrice(content.mBasePrice);
    pack.mIsFree = content.mIsFree;
    pack.mIsCurrentlyFree = content.mIsCurrentlyFree;
    pack.mSoundDesigner = TreeText(content.mDetails, "sound_designer");
    pack.mPresetCount = content.mDetails.get<std::int32_t>("preset_count", 0);
    for (const std::int32_t product : content.mIdList)
        pack.mRequiredProducts.emplace_back(
            product,
            product > 0 ? JuceVeloranLib::GetInstrumentName(static_cast<std::uint32_t>(product), true) : std::string());
    for (const auto& [tag, texts] : content.mTextSets)
    {
        auto& merged = pack.mTags[tag];
        merged.insert(merged.end(), texts.begin(), texts.end());
    }
    pack.mPreviewablePresets = TreeNames(content.mDetails, "previewable").value_or(std::vector<std::string>());
    if (auto all = TreeNames(content.mDetails, "all_presets"))
        pack.mAllPresets = std::move(*all);
    else if (const PresetPack* known = store.FindPackByName(content.mName))
        pack.mAllPresets = known->mAllPresets;
    return pack;
}

void BaseController::LoadPurchasableContentIntoStore(bool contentChanged, bool refilter)
{
    WaitForStoreTask();
    SoundStoreController* store = GetSoundStore();
    if (store == nullptr || store->IsBusy())
        return;
    if (HasSoundStore() && contentChanged)
    {
        CTiming timing("LoadPurchasableContentIntoStore", 2, true);
        VLOG("internal", 2, "Loading Purchasable Content into Sound Store Controller");
        const std::string kind = SoundStoreController::GetContentKind();
        std::vector<PresetPack> packs;
        for (const auto& content : mPurchasableContent)
            if (content.mKind == kind)
                packs.push_back(MakeStorePack(content, *store));
        store->SynchronizePacks(std::move(packs));
        const std::int32_t shown = store->GetShownPackId();
        if (shown != 0 && store->IsPackDownloaded(shown))
            store->RefreshPackView();
    }
    if (refilter && !store->IsRefreshPending())
        store->UpdateSmartFilledControllers(true);
}

bool BaseController::StartPresetPackDownload(std::int32_t packId, const std::string& folder, const std::string& name)
{
    VLOG("internal", 2, "Start Zentra Preset Pack download ", name, " ", folder);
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

void BaseController::OnPackContentChanged(const std::set<std::int32_t>& /*packIds*/)
{
    if (GetSoundStore() == nullptr)
        return;
    WaitForStoreTask();
    LoadPurchasableContentIntoStore(true, true);
}

void BaseController::OnDownloadProgress(std::int32_t packId, float progress)
{
    if (SoundStoreController* store = GetSoundStore())
        store->SetDownloadProgress(packId, progress);
}

void BaseController::OnDownloadDone(const Zentra::DownloadInfo& info)
{
    SoundStoreController* store = GetSoundStore();
    if (store == nullptr)
        return;
    VLOG("internal", 2, "Zentra Download Done!");
    if (info.mId == 0)
        return;
    store->CompleteDownload(info.mId, info.mFlag, info.mComponent);
}

void BaseController::OnSyncDone()
{
    if (GetSoundStore() == nullptr)
        return;
    VLOG("internal", 2, "Zentra Sync Done!");
    UpdatePurchasableContent();
}

void BaseController::OnPacksAvailable(bool success, const std::vector<std::int32_t>& packIds)
{
    SoundStoreController* store = GetSoundStore();
    if (store == nullptr || !success)
        return;
    for (const std::int32_t id : packIds)
    {
        store->AddToCart(id);
        store->AddAvailablePack(id);
        store->RefreshPack(id);
    }
    store->RefreshPackView();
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
    store->RefreshPack(packId);
    if (store->IsPackDownloaded(packId) && !store->IsPackFolderInstalled(packId))
        store->InstallPack(packId);
    if (store->GetShownPackId() == packId)
        store->RefreshPackView();
}

void BaseController::RefreshStoreAndSlotViews()
{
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
    const std::string pack = store->GetShownPackFolderName();
    const std::string folder = pack.empty() || store->GetSamplesRootFolder().empty()
                                   ? std::string()
                                   : store->GetSamplesRootFolder() + "/" + pack;
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
        if (auto* samples = dynamic_cast<SamplesManager*>(mInstrumentSlots[0][slot].mRecord.mSamplesManager.get()))
            samples->SetStorePackFolder(folder);
}
} // namespace Veloran::WrapperLib
