/*
 * Mirrors a change of one parameter to the others in its group. Creation takes the list of ids
 * from ParamForcer's reader, and the constructor checks it and listens on the entries in order. A
 * notification then compares the other parameters with the new value and edits those that differ,
 * passing on the source of the original change. A busy flag keeps these edits from starting
 * another round of copying.
 */
#include "wrapperlib/src/actions/ProxyParam.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/IParametersModifier.h"
#include "wrapperlib/src/actions/ParamForcer.h"

#include <exception>
#include <stdexcept>
#include <utility>

namespace Veloran::WrapperLib
{
namespace
{
constexpr const char* kLocation = "Veloran::WrapperLib::ProxyParam";
} // namespace

std::unique_ptr<ProxyParam> ProxyParam::Create(const ActionCreation& creation)
{
    if (creation.mElement == nullptr)
        throw CException("ParamForcer: no element", kLocation, __LINE__);
    return std::make_unique<ProxyParam>(ParamForcer::ReadParamList(creation), creation.mComponent);
}

ProxyParam::ProxyParam(std::vector<ParamId> params, const ActionComponent& component)
    : mComponent(component), mParams(std::move(params))
{
    IParamManager* manager = mComponent.mParamManager;
    bool hostVisibleSeen = false;
    for (const ParamId id : mParams)
    {
        // The check counts list entries, so a host-visible id listed twice is refused like two
        // different ones.
        if (!IsInternalParamId(id))
        {
            // A throw here destroys the base, which removes what was registered.
            if (hostVisibleSeen)
                throw CException("ParamForcer: Only one param should be vst(usualy the param used by engine) , "
                                 "others should be internal ",
                                 kLocation, __LINE__);
            hostVisibleSeen = true;
        }
        if (manager != nullptr)
            manager->RegisterParamListener(id, this);
    }
}

float ProxyParam::ReadValue(ParamId id) const
{
    // The modifier is asked first; the parameter object is read only when there is none. That path
    // needs a manager, which the notification checks before it calls here.
    if (mComponent.mParametersModifier != nullptr)
        return mComponent.mParametersModifier->GetParamValue(id);
    try
    {
        const ParamValue& value = mComponent.mParamManager->GetParamInterface(id).GetValue();
        return value.IsFloat() ? value.GetFloat() : -1.0f;
    }
    catch (const std::out_of_range&)
    {
        return -1.0f;
    }
}

void ProxyParam::ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source)
{
    IParamManager* manager = mComponent.mParamManager;
    // The edits below can notify this object again. Without the flag, copying A to B would copy B
    // back to A and on to the rest.
    if (mBusy || manager == nullptr)
        return;
    try
    {
        const float x = value.GetFloat();
        for (const ParamId other : mParams)
        {
            // Skips the parameter that changed and those already equal. One that reads as -1
            // counts as different unless the new value is -1 too.
            if (other == id || ReadValue(other) == x)
                continue;
            mBusy = true;
            try
            {
                manager->performEdit(source, other, value);
            }
            catch (...)
            {
                // The flag has to be cleared before the exception goes on, or later changes would
                // be ignored for good.
                mBusy = false;
                throw;
            }
            mBusy = false;
        }
    }
    catch (const std::exception& error)
    {
        // The failure ends here with a log line; parameters later in the list than the failing one
        // are not written for this change.
        VLOG("parameters", kLogError, "[ProxyParam] error while copying ", id, ": ", error.what());
    }
}

std::unique_ptr<IParamAction> CreateProxyParam(const ActionCreation& creation)
{
    return ProxyParam::Create(creation);
}
} // namespace Veloran::WrapperLib
