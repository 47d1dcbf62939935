#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"
#include "wrapperlib/src/actions/ParamAction.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Veloran::WrapperLib
{
// Connects a target parameter to one of several internal proxies, the one a
// discrete selector chooses: the target follows the chosen proxy and the
// chosen proxy follows the target; choosing another item copies the target's
// value into the newly chosen proxy. Element "discrete_param_swapper".
class DiscreteParamSwapper : public IParamAction
{
public:
    // Throws Veloran::CException on a fault.
    static std::unique_ptr<DiscreteParamSwapper> Create(const ActionCreation& creation);

    // A host-visible proxy throws (elementName names the element in the
    // message). With a valid component: registers on the selector, the
    // target and each proxy, and takes a change source of its own from the
    // component's counter, so that view controllers see its writes.
    DiscreteParamSwapper(ParamId selector, ParamId target, std::vector<ParamId> proxies,
                         const ActionComponent& component, const std::string& elementName);
    ~DiscreteParamSwapper() override = default;

    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void Handle(ParamId id, const ParamValue& value);

    std::int32_t mCurrentIndex = 0;
    std::int32_t mProxyCount;
    ParamId mSelector;
    ParamId mTarget;
    std::vector<ParamId> mProxies;
    ActionComponent mComponent;
    bool mBusy = false;
    // Without a component: the first code the counter hands out.
    ChangeSource mChangeSource = kChangeSourceFirstController;
};
} // namespace Veloran::WrapperLib
