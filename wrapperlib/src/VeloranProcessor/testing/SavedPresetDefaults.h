#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Veloran::WrapperLib
{
// What the component writes when it saves a preset of a new patch: each float
// parameter that presets save, at its default, under the name the loaded
// description gives it (block parameters included). Data parameters are left
// out: a preset without them loads their defaults. Loads the instrument's
// description from `contentFolder`; false with `error` set when it cannot.
bool ReadSavedPresetDefaults(const std::string& contentFolder, std::uint32_t instrument,
                             std::map<std::string, float>& values, std::string& error);
} // namespace Veloran::WrapperLib
