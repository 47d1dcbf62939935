// The current pack's state machine and the packs' status codes.
#include "basictools/Log.h"
#include "juceveloranlib/src/SoundStore/SoundStoreController.h"

#include <filesystem>

namespace Veloran::JuceVeloranLib
{
namespace
{
// Every pass either rests or moves the state forward; a few more than the
// longest course (selected, downloaded, ready, installed).
constexpr int kMaxAdvancePasses = 8;
} // namespace

void SoundStoreController::SetStoreState(std::int32_t state)
{
    if (state == mStoreState)
        return;
    // Worked out before mStoreState is overwritten, since it compares the old state with the new
    // one. The two downloaded states still count as part of the download: Downloading to
    // ContentDownloaded emits nothing, and the step from ContentDownloaded to ContentReady emits
    // PackDownloading 0.
    const bool leave =
        (mStoreState == kStoreDownloading && state != kStoreContentDownloaded && state != kStorePreviewDownloaded) ||
        mStoreState == kStoreContentDownloaded || mStoreState == kStorePreviewDownloaded;
    mStoreState = state;
    // The pack is cleared before the viewer and status calls below, so they no longer see the old
    // one. UpdateCurrentPackStatus then returns early and writes no status.
    if (state == kStoreNoPack)
    {
        mCurrentPackInfo = PresetPackInfo();
        mCurrentPackName.clear();
    }
    if (mSoundStore != nullptr)
    {
        if (leave)
            mSoundStore->EmitIntSignal("PackDownloading", 0);
        else if (state == kStoreDownloading)
        {
            if (mPackInfoViewer != nullptr)
                if (IStoreStatusBar* bar = mPackInfoViewer->GetStatusBar())
                    bar->StopAnimation();
            mSoundStore->EmitIntSignal("PackDownloading", 1);
        }
    }
    if (mPackInfoViewer != nullptr)
        mPackInfoViewer->UpdatePriceAndCount(state);
    UpdateCurrentPackStatus();
}

// The status comes from the state alone: kStoreInstalled gives kPackStatusInstalled, and any other
// state with a pack, downloading included, gives kPackStatusInstall.
void SoundStoreController::UpdateCurrentPackStatus()
{
    if (mCurrentPackInfo.mProductId == 0 || mStoreState == kStoreNoPack)
        return;
    SetPackStatus(mCurrentPackInfo.mProductId,
                  mStoreState == kStoreInstalled ? kPackStatusInstalled : kPackStatusInstall);
}

void SoundStoreController::UpdatePackStatus(std::int32_t productId)
{
    if (productId == 0)
        return;
    // The current pack is judged by the state machine and other packs by IsPackInstalled, so the
    // current pack's status cannot run ahead of its state.
    if (productId == mCurrentPackInfo.mProductId)
    {
        UpdateCurrentPackStatus();
        return;
    }
    SetPackStatus(productId, IsPackInstalled(GetPackName(productId)) ? kPackStatusInstalled : kPackStatusInstall);
}

void SoundStoreController::SetPackStatus(std::int32_t productId, std::int32_t status)
{
    // operator[] creates a missing entry as 0, so old is 0 for a pack met for the first time. The
    // viewer is refreshed only on a change, while the three lists below get the status on each
    // call.
    std::int32_t& entry = mPackStatuses[productId];
    const std::int32_t old = entry;
    entry = status;
    if (productId != 0 && productId == mCurrentPackInfo.mProductId && status != old)
    {
        mCurrentPackInfo.mStatus = status;
        if (mPackInfoViewer != nullptr)
        {
            mPackInfoViewer->UpdateActionButton(status);
            mPackInfoViewer->UpdatePriceAndCount(mStoreState);
        }
    }
    const std::string name = productId == mCurrentPackInfo.mProductId ? mCurrentPackName : GetPackName(productId);
    for (PurchasablePacksController* list : {&mPromotionPacks, &mAllPacks, &mFreePacks})
        list->SetPackStatus(name, status);
}

// A continue acts on the state just set; a return waits for a later call. With full content
// present and the pack installed, pass 0 goes from selected to downloaded, pass 1 to ready, and
// pass 2 to installed, where it returns.
void SoundStoreController::AdvanceCurrentPack()
{
    for (int pass = 0; pass < kMaxAdvancePasses; ++pass)
    {
        const std::int32_t id = mCurrentPackInfo.mProductId;
        const std::string name = mCurrentPackName;
        switch (mStoreState)
        {
        case kStorePackSelected:
            if (CurrentPackHasPreviewOnly())
            {
                SetStoreState(kStorePreviewDownloaded);
                continue;
            }
            if (!CurrentPackHasFullContent())
            {
                DownloadPack(id, name, 1);
                return;
            }
            SetStoreState(kStoreContentDownloaded);
            continue;
        case kStoreContentDownloaded:
            SetStoreState(kStoreContentReady);
            continue;
        case kStoreContentReady:
            // Ready with only a preview starts a download and does not reach the install check
            // below.
            if (CurrentPackHasPreviewOnly())
            {
                DownloadPack(id, name, 1);
                return;
            }
            if (IsPackInstalled(name))
            {
                // What a full download left beside the installed pack goes.
                if (DownloadedPackIsPreview(name, false))
                {
                    RemoveDownloadedParts(name);
                    RemoveMissingPresetFiles();
                }
                SetStoreState(kStoreInstalled);
                // The request is met. Left set, the flag would start an install the next time a
                // pack is ready but not installed.
                mInstallWhenReady = false;
                return;
            }
            if (mInstallWhenReady)
                InstallCurrentPack();
            return;
        case kStorePreviewDownloaded:
            DownloadPack(id, name, 1);
            return;
        default:
            return;
        }
    }
    VLOG("internal", kLogError, "[SoundStore] the state of pack ", mCurrentPackName, " did not come to rest");
}
} // namespace Veloran::JuceVeloranLib
