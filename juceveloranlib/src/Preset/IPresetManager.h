#pragma once

#include "juceveloranlib/src/Preset/PresetData.h"

#include <cstdint>
#include <string>

namespace Veloran::JuceVeloranLib
{
class IPresetBrowserLoader;

// The preset manager as the parameter model and the undo history see it.
// Operations keep the relative order of the manager's full interface.
class IPresetManager
{
public:
    // The edited preset and whether it differs from the preset it came from.
    struct SPresetState
    {
        PresetData mPresetData;
        bool mModified = false;
    };

    // Receivers of the manager's notifications, always on the message thread.
    class IListener
    {
    public:
        // Does not unregister; the owner removes the listener first.
        virtual ~IListener() = default;
        // The manager itself changed.
        virtual void PresetManagerChangedNotification() = 0;
        // A preset became the edited preset and its values are in the parameters.
        virtual void PresetLoaded() = 0;
        // The preset-loading state ended.
        virtual void PresetLoadingEndedNotification() {}
        // The identity announced for a part changed.
        virtual void EditedIdentityChangedNotification(const PresetDataId& /*identity*/,
                                                       std::int32_t /*part*/,
                                                       std::int32_t /*index*/)
        {
        }
    };

    virtual ~IPresetManager() = default;

    // The listener set is ordered and holds a listener at most once; not owned.
    virtual void AddListener(IListener* listener) = 0;
    virtual void RemoveListener(IListener* listener) = 0;

    // True while a preset load is in progress.
    virtual bool IsLoadingPreset() const = 0;

    // An ordinary edit of a preset-saved parameter: marks the slot's current
    // preset as modified.
    virtual void ReportParameterModified(std::uint32_t paramId, std::int32_t slot,
                                         std::int32_t singleId) = 0;

    // Sets the modified flag of the current preset; when one exists, refreshes
    // its record and posts the change notification to the listeners.
    virtual void MarkCurrentPresetModified() = 0;

    // Writes the preset as a file into the temporary preset folder and gives
    // its path in `outPath`.
    virtual bool WriteTemporaryPreset(std::string& outPath, const PresetData& preset) = 0;
    // Removes the temporary preset folder with everything in it; true when
    // anything was removed.
    virtual bool RemoveTemporaryPresetFolder() = 0;

    // Set while the undo history applies a preset change.
    virtual void SetLoadingFromUndo(bool loadingFromUndo) = 0;
    virtual bool IsLoadingFromUndo() const = 0;

    // The browser's loader; null until the preset browser exists.
    virtual IPresetBrowserLoader* GetPresetBrowserController() const = 0;
};
} // namespace Veloran::JuceVeloranLib
