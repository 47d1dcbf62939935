#include "wrapperlib/src/PresetUndoableChange.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/IPresetBrowserLoader.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"

#include <stdexcept>
#include <utility>

namespace Veloran::WrapperLib
{
namespace
{
std::string MakePresetChangeName(const JuceVeloranLib::PresetData& stateAfter, int partIndex)
{
    if (partIndex > 0)
        return "Preset Load (Part " + std::to_string(partIndex) +
               ") : " + stateAfter.GetPartName(static_cast<std::size_t>(partIndex));
    return "Preset Load : " + stateAfter.GetPresetName();
}
} // namespace

PresetUndoableChange::PresetUndoableChange(JuceVeloranLib::IPresetManager* presetManager, bool modifiedAfter,
                                           JuceVeloranLib::PresetData stateBefore,
                                           JuceVeloranLib::PresetData stateAfter, int partIndex,
                                           const std::string& name, bool modifiedBefore, std::string nameBefore,
                                           std::string nameAfter)
    : UndoableChange(name.empty() ? MakePresetChangeName(stateAfter, partIndex) : name), mPresetManager(presetManager),
      mStateBefore(std::move(stateBefore)), mStateAfter(std::move(stateAfter)), mModifiedAfter(modifiedAfter),
      mModifiedBefore(modifiedBefore), mPartIndex(partIndex), mNameBefore(std::move(nameBefore)),
      mNameAfter(std::move(nameAfter))
{}

bool PresetUndoableChange::Redo()
{
    Apply(mStateAfter, mModifiedAfter);
    return true;
}

bool PresetUndoableChange::Undo()
{
    Apply(mStateBefore, mModifiedBefore);
    return true;
}

void PresetUndoableChange::Apply(const JuceVeloranLib::PresetData& state, bool modified)
{
    // Checked before anything is written, so no temporary preset is left.
    JuceVeloranLib::IPresetBrowserLoader* browser =
        mPresetManager ? mPresetManager->GetPresetBrowserController() : nullptr;
    if (!browser)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");

    // The temporary folder is removed and the flag cleared on every way out,
    // an exception of the load included.
    struct Cleanup
    {
        JuceVeloranLib::IPresetManager& mManager;
        bool mArmed = true;
        bool mLoadingFromUndo = false;
        ~Cleanup()
        {
            if (!mArmed)
                return;
            try
            {
                mManager.RemoveTemporaryPresetFolder();
                if (mLoadingFromUndo)
                    mManager.SetLoadingFromUndo(false);
            }
            catch (...)
            {
                // Already leaving with an exception; that one is reported.
            }
        }
    } cleanup{*mPresetManager};

    std::string path;
    if (!mPresetManager->WriteTemporaryPreset(path, state))
    {
        // Trying again later would not help; the history moves on.
        CSingleton<CLog>::GetInstance()->Log("internal", kLogError,
                                             "[PresetUndoableChange] Could not write the preset of ", mName);
        return;
    }
    mPresetManager->SetLoadingFromUndo(true);
    cleanup.mLoadingFromUndo = true;
    // A synchronous load: the file is read before the call returns, so the
    // temporary folder may go right after.
    if (!browser->LoadPresetFromPath(false, 0, path, kPresetReadFlags))
        CSingleton<CLog>::GetInstance()->Log("internal", kLogWarning,
                                             "[PresetUndoableChange] The preset browser did not load ", path);
    // Cleanup first, then the modified mark, as a normal load would end.
    mPresetManager->RemoveTemporaryPresetFolder();
    mPresetManager->SetLoadingFromUndo(false);
    cleanup.mArmed = false;
    if (modified)
        mPresetManager->MarkCurrentPresetModified();
}
} // namespace Veloran::WrapperLib
