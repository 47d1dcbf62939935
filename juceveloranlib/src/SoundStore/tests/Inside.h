/*
 * Gives tests a window onto the sound store controller's internal state by specialising TestAccess
 * for it. The accessors mostly return references to the controller's own members, so a test sees
 * later changes without fetching again.
 */
#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/SoundStore/SoundStoreController.h"

// Holds only a reference, so the controller must outlive this object and anything obtained from
// it.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SoundStoreController>
{
    Veloran::JuceVeloranLib::SoundStoreController& o;

    const Veloran::JuceVeloranLib::StoreFolders& GetFolders() const { return o.mFolders; }
    const std::string& GetTemporaryFolder() const { return o.mTemporaryFolder; }
    const std::deque<std::int32_t>& GetInstallQueue() const { return o.mInstallQueue; }
    bool IsInstallWhenReady() const { return o.mInstallWhenReady; }
    // Looks up with find, so asking about an unknown product reports kPackStatusNone without
    // inserting an entry.
    std::int32_t GetPackStatus(std::int32_t productId) const
    {
        const auto found = o.mPackStatuses.find(productId);
        return found != o.mPackStatuses.end() ? found->second : Veloran::JuceVeloranLib::kPackStatusNone;
    }
    Veloran::JuceVeloranLib::PurchasablePacksController& GetAllPacks() { return o.mAllPacks; }
    auto& GetPromotionPacks() { return o.mPromotionPacks; }
    auto& GetLibraryPacks() { return o.mLibraryPacks; }
    auto& GetFreePacks() { return o.mFreePacks; }
    auto* GetCurrentPackList() const { return o.mCurrentPackList; }
    // Starts the browser's population again (async: on its task).
    void StartPopulation(bool async) { o.StartPopulation(async); }
};
