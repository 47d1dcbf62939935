#pragma once

#include <cstdint>
#include <string>

namespace Veloran::JuceVeloranLib
{
// The part of the preset browser controller that loads a preset file on
// request; the undo history replays preset changes through it.
class IPresetBrowserLoader
{
public:
    // async false loads on the calling thread before returning; slot 0 is the
    // whole instrument. With slot 0 and an empty path nothing is loaded and
    // the result is false.
    virtual bool LoadPresetFromPath(bool async, std::int32_t slot, const std::string& path, std::int32_t readFlags) = 0;

protected:
    ~IPresetBrowserLoader() = default;
};
} // namespace Veloran::JuceVeloranLib
