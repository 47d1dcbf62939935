#pragma once

// The user's imports of preset bundles (the browser's, the console's and the
// sound-design window's) read a bundle one way.

#include "juceveloranlib/src/Preset/PresetBundle.h"
#include "juceveloranlib/src/Preset/PresetData.h"

#include <filesystem>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;

// Whether the bank and the preset name a bundle gives may become a folder
// and a file name (IsSafeFileNameComponent).
bool HasImportableNames(const PresetData& preset);

// Reads the bundle into presets with Import: the manager places the samples,
// the carried files go to its bundle files folder. A preset whose names fail
// HasImportableNames, or `check` when one is given, refuses the bundle before
// anything is written; without a manager nothing is written. True when the
// import was clean; what Import throws is thrown.
bool ImportUserBundle(IPresetManager* manager, const std::filesystem::path& bundle, std::vector<PresetData>& presets,
                      const ImportCheck& check = {});
} // namespace Veloran::JuceVeloranLib
