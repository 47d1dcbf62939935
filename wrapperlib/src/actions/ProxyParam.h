#pragma once

#include "wrapperlib/src/actions/ActionFileParsingHelper.h"
#include "wrapperlib/src/actions/ParamAction.h"

#include <memory>
#include <vector>

namespace Veloran::WrapperLib
{
// Makes several parameters copies of one another: a change of one is written
// to every other one that does not hold that value yet. At most one of them
// is host-visible (as a rule the one the engine uses). Element "proxy_param".
class ProxyParam : public IParamAction
{
public:
    // Throws Veloran::CException on a fault.
    static std::unique_ptr<ProxyParam> Create(const ActionCreation& creation);

    // A second host-visible parameter throws; registers on every parameter,
    // in order, when the component is valid.
    ProxyParam(std::vector<ParamId> params, const ActionComponent& component);
    ~ProxyParam() override = default;

    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override;

private:
    // The float value; -1 for an unknown parameter or one holding data.
    float ReadValue(ParamId id) const;

    bool mBusy = false;
    ActionComponent mComponent;
    std::vector<ParamId> mParams;
};
} // namespace Veloran::WrapperLib
