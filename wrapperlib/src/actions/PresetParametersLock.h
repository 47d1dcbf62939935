#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/actions/ParamAction.h"

#include <memory>
#include <unordered_map>

namespace Veloran::WrapperLib
{
struct ActionCreation;

// "preset_parameters_lock": while the lock parameter is on, the listed float
// parameters keep through a preset load the last values the user gave them.
class PresetParametersLock : public IParamAction
{
public:
    // Registers on every remembered parameter (not on the lock parameter).
    PresetParametersLock(ParamId lockId, std::unordered_map<ParamId, float> remembered,
                         const ActionComponent& component);
    ~PresetParametersLock() override = default;

    // Throws Veloran::CException on a fault of the element.
    static std::unique_ptr<PresetParametersLock> Create(const ActionCreation& creation);

    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override;

    // After a preset was applied to the slot: with the lock parameter above
    // 0.5, puts every remembered value back that the preset changed (change
    // source 4) and reports the parameter as modified. True when a value was
    // restored.
    virtual bool ApplyLock();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    ParamId mLockId;
    std::unordered_map<ParamId, float> mRemembered;
    ActionComponent mComponent;
};
} // namespace Veloran::WrapperLib
