#pragma once

#include "juceveloranlib/src/Preset/PresetData.h"

namespace Veloran::JuceVeloranLib
{
// Told by the save pop-up what to save and that it closed; it writes the preset.
class SavePopupListener
{
public:
    virtual ~SavePopupListener() = default;
    // The pop-up always passes false for directSave.
    virtual void PopupSaveOk(const PresetDataId& identity, bool directSave) = 0;
    virtual void PopupClosed() {}
};
} // namespace Veloran::JuceVeloranLib
