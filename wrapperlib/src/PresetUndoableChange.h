#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "wrapperlib/src/UndoableChange.h"

#include <string>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;
}

namespace Veloran::WrapperLib
{
// A preset load: undo and redo load the whole preset state before or after
// it through the preset browser.
class PresetUndoableChange : public UndoableChange
{
public:
    // The read flags the history loads its presets with.
    static constexpr std::int32_t kPresetReadFlags = 3;

    // An empty name is replaced by "Preset Load : <preset>" for part 0 and
    // "Preset Load (Part <p>) : <name of part p>" otherwise.
    PresetUndoableChange(JuceVeloranLib::IPresetManager* presetManager, bool modifiedAfter,
                         JuceVeloranLib::PresetData stateBefore, JuceVeloranLib::PresetData stateAfter, int partIndex,
                         const std::string& name = {}, bool modifiedBefore = false, std::string nameBefore = {},
                         std::string nameAfter = {});

    // Throw std::runtime_error "The preset Browser Controller hasn't been
    // created yet" when there is no preset browser; answer true otherwise.
    bool Redo() override;
    bool Undo() override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void Apply(const JuceVeloranLib::PresetData& state, bool modified);

    JuceVeloranLib::IPresetManager* mPresetManager;
    JuceVeloranLib::PresetData mStateBefore;
    JuceVeloranLib::PresetData mStateAfter;
    bool mModifiedAfter;
    bool mModifiedBefore;
    int mPartIndex;
    std::string mNameBefore;
    std::string mNameAfter;
};
} // namespace Veloran::WrapperLib
