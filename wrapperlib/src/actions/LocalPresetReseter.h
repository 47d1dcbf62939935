#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"
#include "wrapperlib/src/actions/ParamAction.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
// "local_preset_reseter": after every preset load, sets a fixed group of float
// parameters from a small XML file (the local preset), optionally only while
// an enabling parameter is on. Listens to the preset manager, not to
// parameters.
class LocalPresetReseter : public IParamAction, public JuceVeloranLib::IPresetManager::IListener
{
public:
    static constexpr const char* kMessagePrefix = "[LocalPresetReseter] ";
    static constexpr const char* kLogChannel = "LocalPresetReseter";

    // Validates the element; throws Veloran::CException. Registers with the
    // component's preset manager when there is one.
    static std::unique_ptr<LocalPresetReseter> Create(const ActionCreation& creation);

    LocalPresetReseter(const ActionComponent& component, std::vector<ParamId> parameters, std::string path,
                       ParamId enableParam);
    ~LocalPresetReseter() override;

    // IPresetManager::IListener
    void PresetManagerChangedNotification() override {}
    // Never throws: a fault of the local preset is logged.
    void CurrentPresetChangedNotification() override;

    // Reads the local preset file and writes the parameters (change source 2).
    // A malformed file throws the XML parse error.
    void LoadLocalPreset();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    ActionComponent mComponent;
    std::vector<ParamId> mParameters;
    std::string mLocalPresetPath;
    ParamId mEnableParam;
    // The manager this action registered with, removed from in the destructor.
    JuceVeloranLib::IPresetManager* mPresetManager = nullptr;
};
} // namespace Veloran::WrapperLib
