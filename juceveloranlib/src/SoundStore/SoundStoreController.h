#pragma once

#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{

// One pack of the store as built from the companion's purchasable content.
struct PresetPack
{
    std::int32_t mId = 0;
    std::string mName;
    std::string mDescription;
    std::string mPrice;
    std::string mBasePrice;
    bool mIsFree = false;
    bool mIsCurrentlyFree = false;
    std::string mSoundDesigner;
    std::int32_t mPresetCount = 0;
    // {product id, product name}
    std::vector<std::pair<std::int32_t, std::string>> mRequiredProducts;
    std::map<std::string, std::vector<std::string>> mTags;
    std::vector<std::string> mPreviewablePresets;
    std::vector<std::string> mAllPresets;
    // Store-side fields.
    std::int32_t mState = -2;
    std::int32_t mNumber = 0;
    bool mFlag = false;
};

// The preset browser of a product with a store. It keeps the store's packs,
// the cart, the available packs and the download state; its views come with
// the editor, so here a view refresh is only counted.
class SoundStoreController : public PresetBrowserController
{
public:
    SoundStoreController(const std::string& databasePath, IBrowserPresetManager* presetManager,
                         const std::vector<std::string>& instrumentNames);
    ~SoundStoreController() override;

    // The kind text that marks a preset pack among the purchasable content.
    static std::string GetContentKind();

    // Replaces the pack table; the store-side fields of packs already known
    // are kept.
    void SynchronizePacks(std::vector<PresetPack> packs);
    const std::vector<PresetPack>& GetPacks() const { return mPacks; }
    const PresetPack* FindPack(std::int32_t id) const;
    const PresetPack* FindPackByName(const std::string& name) const;

    void SetDownloadProgress(std::int32_t id, float progress);
    // -1 when no download of the pack is known.
    float GetDownloadProgress(std::int32_t id) const;
    void CompleteDownload(std::int32_t id, bool success, const std::string& component);

    void AddToCart(std::int32_t id) { mCart.insert(id); }
    void AddAvailablePack(std::int32_t id) { mAvailable.insert(id); }
    bool IsInCart(std::int32_t id) const { return mCart.count(id) != 0; }
    bool IsAvailable(std::int32_t id) const { return mAvailable.count(id) != 0; }

    void RefreshPack(std::int32_t id);
    bool IsPackDownloaded(std::int32_t id) const { return mDownloaded.count(id) != 0; }
    // The pack's folder under the local folder; empty for an unknown pack or
    // a name that is not one plain path component.
    std::string GetPackFolder(std::int32_t id) const;
    bool IsPackFolderInstalled(std::int32_t id) const;
    bool InstallPack(std::int32_t id);

    std::int32_t GetShownPackId() const { return mShownPack; }
    void ShowPack(std::int32_t id) { mShownPack = id; }
    void RefreshPackView() { ++mPackViewRefreshes; }
    int GetPackViewRefreshCount() const { return mPackViewRefreshes; }
    int GetPackRefreshCount(std::int32_t id) const;

    bool IsStoreListShown() const { return mStoreListShown; }
    void SetStoreListShown(bool shown) { mStoreListShown = shown; }

    void SetFolders(const std::string& localFolder, const std::string& samplesRoot);
    const std::string& GetLocalFolder() const { return mLocalFolder; }
    const std::string& GetSamplesRootFolder() const { return mSamplesRoot; }
    // The store pack of the shown pack, or empty.
    std::string GetShownPackFolderName() const;

    bool IsBusy() const { return mBusy; }
    void SetBusy(bool busy) { mBusy = busy; }
    bool IsRefreshPending() const { return mRefreshPending; }
    void SetRefreshPending(bool pending) { mRefreshPending = pending; }

private:
    std::vector<PresetPack> mPacks;
    std::set<std::int32_t> mCart;
    std::set<std::int32_t> mAvailable;
    std::set<std::int32_t> mDownloaded;
    std::map<std::int32_t, float> mProgress;
    std::map<std::int32_t, std::string> mDownloadedComponents;
    std::map<std::int32_t, int> mPackRefreshes;
    std::int32_t mShownPack = 0;
    int mPackViewRefreshes = 0;
    bool mStoreListShown = false;
    bool mBusy = false;
    bool mRefreshPending = false;
    std::string mLocalFolder;
    std::string mSamplesRoot;
};
} // namespace Veloran::JuceVeloranLib
