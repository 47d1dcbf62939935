/*
 * Looks up the store afresh on each call by a dynamic_cast of the manager's controller; a plain
 * browser casts to null, which reads as no listing and no filter store.
 */
#include "juceveloranlib/src/SoundStore/SoundStoreBrowserLink.h"

#include "juceveloranlib/src/SoundStore/SoundStoreController.h"

namespace Veloran::JuceVeloranLib
{
SoundStoreController* SoundStoreBrowserLink::Store() const
{
    return dynamic_cast<SoundStoreController*>(GetManager().GetBrowserController());
}

bool SoundStoreBrowserLink::IsStoreListingShown() const
{
    const SoundStoreController* store = Store();
    return store != nullptr && store->IsStoreListingShown();
}

IActiveFilterStore* SoundStoreBrowserLink::GetActiveFilterStore()
{
    return Store();
}
} // namespace Veloran::JuceVeloranLib
