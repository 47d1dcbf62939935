// The parameter edit path: every change of a parameter value, whatever its
// origin, and the edit gestures towards the host.

#include "basictools/Log.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

namespace Veloran::WrapperLib
{
namespace
{
constexpr ParamId kNoId = 0xFFFFFFFFu;

NotifyMode NotifyModeFor(ChangeSource source)
{
    return IsStoreWithoutNotify(source) ? kNotifyNever : kNotifyAlways;
}
} // namespace

bool BaseController::performEdit(ChangeSource origin, ParamId id, ParamValue value)
{
    if (!PluginMessageLoop::GetInstance().IsMessageThreadOrLocked())
    {
        PostControllerMessage(BaseControllerMessageListener::kParameterEdit, origin, id, std::move(value));
        return true;
    }
    BaseParameter* param = FindBaseParameter(id);
    if (param == nullptr)
        return false;
    const ParameterDescriptor& descriptor = GetParamDescriptor(id);
    const ParamValue& defaultValue = descriptor.mDefaultValue;
    if (value.IsFloat() != defaultValue.IsFloat())
        return false;
    if (!value.IsFloat() && value.GetSize() > defaultValue.GetSize() &&
        (descriptor.mFlags & kParamFlagVariableSize) == 0)
        return false;
    const bool reportToHost = !IsInternalParamId(id) && GetParamIdSlot(id) == 0 && origin != kChangeSourceHost &&
                              !IsStoreWithoutNotify(origin) && value.IsFloat();
    const float normalized = value.IsFloat() ? value.GetFloat() : 0.0f;
    if (origin == kChangeSourceShowOnly)
        param->NotifyListeners(value, origin);
    else
        param->SetValue(std::move(value), origin, NotifyModeFor(origin));
    if (reportToHost && getComponentHandler() != nullptr)
        SingleComponentEffect::performEdit(id, normalized);
    return true;
}

void BaseController::beginEdit(ChangeSource, ParamId id)
{
    if (id != kNoId && !IsInternalParamId(id) && GetParamIdSlot(id) == 0 && getComponentHandler() != nullptr)
        SingleComponentEffect::beginEdit(id);
}

void BaseController::endEdit(ChangeSource, ParamId id)
{
    if (id != kNoId && !IsInternalParamId(id) && GetParamIdSlot(id) == 0 && getComponentHandler() != nullptr)
        SingleComponentEffect::endEdit(id);
}

} // namespace Veloran::WrapperLib
