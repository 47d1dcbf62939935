#include "wrapperlib/src/Params/GuiParamController.h"

#include "wrapperlib/src/Params/IParamManager.h"

namespace Veloran::WrapperLib
{
GuiParamController::GuiParamController(IParamManager& manager, ParamId id, void* viewReference)
    : mParamManager(&manager), mParamId(id), mChangeSource(0), mViewReference(viewReference)
{
    mChangeSource = static_cast<ChangeSource>(manager.RegisterController(id, this));
}

GuiParamController::~GuiParamController()
{
    mParamManager->UnregisterController(mParamId, this);
}

void GuiParamController::ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source)
{
    if (id != mParamId || source == mChangeSource)
        return;
    if (source == kChangeSourceShowOnly)
        OnValueShown(value);
    else
        OnValueChanged(value, source);
}

void GuiParamController::OnValueShown(const ParamValue&) {}
} // namespace Veloran::WrapperLib
