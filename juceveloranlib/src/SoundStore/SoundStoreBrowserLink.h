#pragma once
// The browser's view of the preset manager in a product that may hold a
// sound store: beside what the plain link forwards, the browser learns from
// it whether the held controller is a store showing its listing and the
// store side of the active filters.
#include "juceveloranlib/src/PresetBrowser/PresetBrowserManagerLink.h"

namespace Veloran::JuceVeloranLib
{
class SoundStoreController;

class SoundStoreBrowserLink : public PresetManagerBrowserLink
{
public:
    using PresetManagerBrowserLink::PresetManagerBrowserLink;

    // Each answers as without a store when the manager holds a plain browser.
    bool IsStoreListingShown() const override;
    IActiveFilterStore* GetActiveFilterStore() override;

private:
    SoundStoreController* Store() const;
};
} // namespace Veloran::JuceVeloranLib
