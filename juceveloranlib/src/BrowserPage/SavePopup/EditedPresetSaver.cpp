/*
 * Puts the given identity on a copy of the edited preset and saves that copy for the part in
 * mPart.
 */
#include "juceveloranlib/src/BrowserPage/SavePopup/EditedPresetSaver.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"

namespace Veloran::JuceVeloranLib
{
void EditedPresetSaver::PopupSaveOk(const PresetDataId& identity, bool /*directSave*/)
{
    PresetData preset = mManager.GetEditedPreset();
    preset.mId = identity;
    // Cleared first, so a save that throws also counts as failed; that case logs the reason and
    // then the general line.
    mLastSaved = false;
    try
    {
        mLastSaved = mManager.Save(preset, static_cast<std::uint32_t>(mPart), true);
    }
    catch (const std::exception& error)
    {
        VLOG("preset", kLogError, "could not save preset ", identity.ToDebugString(), " : ", error.what());
    }
    if (!mLastSaved)
        VLOG("preset", kLogError, "could not save preset ", identity.ToDebugString());
}
} // namespace Veloran::JuceVeloranLib
