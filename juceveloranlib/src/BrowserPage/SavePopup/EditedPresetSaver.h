#pragma once
// The save pop-up's listener where no toolbar opens it: the edited sound is
// saved under the identity the user gave, and becomes the edited preset.
#include "juceveloranlib/src/BrowserPage/Toolbar/SavePopupListener.h"

#include <cstdint>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;

class EditedPresetSaver : public SavePopupListener
{
public:
    explicit EditedPresetSaver(IPresetManager& manager) : mManager(manager) {}
    void PopupSaveOk(const PresetDataId& identity, bool directSave) override;

    std::int32_t mPart = 0;
    // The answer of the last save.
    bool mLastSaved = false;

private:
    IPresetManager& mManager;
};
} // namespace Veloran::JuceVeloranLib
