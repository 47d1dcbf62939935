#pragma once

#include <cstdint>
#include <string>

namespace Veloran::JuceVeloranLib
{
// A preset load request. The empty request is the record with every default.
struct PresetToLoadInfo
{
    // Path of the preset file; empty = no file.
    std::string mPresetPathToLoad;
    // 0 = the whole preset, n = part n of a multi-part preset.
    std::int32_t mTargetPart = 0;
    // Instrument index of the product that loads the preset.
    std::int32_t mTargetInstrument = 0;
    // Flags for PresetData::ReadPresetFile.
    std::uint32_t mReadFlags = 1;
    // After the load the modified flag is set and the listeners are told.
    bool mNotify = false;
    // 0: served on the calling thread; any other value on the loader's
    // worker. 1 selects the alternate part table.
    std::int32_t mTableSelector = 0;

    bool operator==(const PresetToLoadInfo&) const = default;
};

// A browser selection to bring back: the preset file, the instrument, how the
// file is read (the read flags of PresetData::ReadPresetFile) and whether the
// file is a temporary copy of an edited preset.
struct PresetSelectionState
{
    std::string mPath;
    std::int32_t mInstrumentId = 0;
    std::int32_t mLoadKind = 2;
    bool mTemporary = false;
};

// The loader that serves the manager's load requests; the manager owns it.
class IPresetLoader
{
public:
    virtual ~IPresetLoader() = default;
    // Queues or runs the request; 0 when queued or loaded, otherwise the
    // loader's result code.
    virtual std::int32_t LoadPresetFromInfo(const PresetToLoadInfo& request) = 0;
    // Empties the loader's work preset.
    virtual void ResetPresetData() = 0;
    // Replaces the pending request by the empty request, under the loader's
    // request lock.
    virtual void ResetPendingRequest() = 0;
    // Stops the worker, if any.
    virtual void StopLoading() {}
};
} // namespace Veloran::JuceVeloranLib
