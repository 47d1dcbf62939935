#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"
#include "wrapperlib/src/actions/ParamAction.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
// Pins parameters to a fixed normalized value: whatever changes one of them,
// it is set back at once, with the change source of that change.
// Element "param_forcer".
class ParamForcer : public IParamAction
{
public:
    // Throws Veloran::CException on a fault.
    static std::unique_ptr<ParamForcer> Create(const ActionCreation& creation);

    // The "param" of every "multiple_params" child (after template
    // expansion), text constants expanded and resolved; an unknown name
    // throws "ParamForcer: unknown param ". Proxies read their list the same way.
    static std::vector<ParamId> ReadParamList(const ActionCreation& creation);


    // Registers on every parameter, in order, when the component is valid.
    ParamForcer(float forcedValue, std::vector<ParamId> params, const ActionComponent& component);
    ~ParamForcer() override = default;

    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    float mForcedValue;
    std::vector<ParamId> mParams;
    ActionComponent mComponent;
    bool mBusy = false;
};
} // namespace Veloran::WrapperLib
